// The ends of a run that come from outside through the built programs:
// SIGTERM, SIGHUP and Ctrl-C with what was written delivered, output that
// reaches a pipe or file while the program runs, a full pipe nobody reads,
// a stack that runs out.
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "child.h"
#include "harness.h"
#include "support/files.h"

namespace kel::test {
namespace {

std::string numbersUpTo(int last) {
    std::string lines;
    for (int i = 1; i <= last; ++i) lines += std::to_string(i) + "\n";
    return lines;
}

// 1000 lines, far less than the output buffer holds, then a loop without end.
const std::string kWritesThenLoops =
    withCrLf(toCp866("цикл от i:=1 до 1000\nвывод(i)\nкцикл\nцикл\nx:=1\nкцикл\n"));
// The same lines, then an inner loop that ends on the outer loop's first
// pass and never on its second, when both loops run as code.
const std::string kWritesThenLoopsInside = withCrLf(toCp866(
    "цикл от i:=1 до 1000\nвывод(i)\nкцикл\nцикл от k:=1 до 2\nx:=k-1\nпока x<1 или k>1\nx:=x+1\nкцикл\nкцикл\n"));

// The same lines, then a one-line counted loop that runs as a loop of its
// own, without end in the time of a test.
const std::string kWritesThenSums =
    withCrLf(toCp866("цикл от i:=1 до 1000\nвывод(i)\nкцикл\ns:=0\nцикл от i:=1 до 1e30\ns:=s+1\nкцикл\n"));

struct Ending {
    int signal;
    int status;
    std::string tail;  // written after the program's own output
};
// SIGTERM and SIGHUP come from outside, not from a key: no "^C".
const Ending kEndings[] = {{SIGTERM, 143, ""}, {SIGHUP, 129, ""}, {SIGINT, 255, "^C\n"}};

TEST(Signals, EndTheRunWithEverythingWritten) {
    // The lines reach the pipe while the loop runs (the program never asks
    // for input), and the signal ends the run with all of them delivered.
    for (const std::string& program : {kWritesThenLoops, kWritesThenLoopsInside, kWritesThenSums})
    for (const std::string& binary : {kKel, kKelHalt}) {
        const std::string path = writeTempFile("writes-then-loops.kel", program);
        for (const Ending& ending : kEndings) {
            SCOPED_TRACE(binary + " signal " + std::to_string(ending.signal) + " program " + program);
            SignalOptions options;
            options.signal = ending.signal;
            options.waitFor = "\n1000\n";
            ChildResult r = runAndSignal(binary, {path}, options);
            EXPECT_FALSE(r.timedOut);
            EXPECT_EQ(r.out, "---------\n" + numbersUpTo(1000) + ending.tail);
            EXPECT_EQ(r.status, ending.status);
            EXPECT_EQ(r.err, "");
        }
    }
}

TEST(Signals, OutputIntoAFileWhileTheProgramRuns) {
    // timeout 1 kel prog > out: the file holds the lines before the end,
    // and all of them after it.
    const std::string program = writeTempFile("writes-then-loops-file.kel", kWritesThenLoops);
    const std::string out = writeTempFile("writes-then-loops.out", "");
    SignalOptions options;
    options.signal = SIGTERM;
    options.outputPath = out;
    options.waitFor = "\n1000\n";
    ChildResult r = runAndSignal(kKel, {program}, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 143);
    EXPECT_EQ(readFile(out), "---------\n" + numbersUpTo(1000));
}

TEST(Signals, AHangupIgnoredAtTheStartStaysIgnored) {
    // Under nohup the run goes on after SIGHUP: a SIGTERM sent after it is
    // what ends the run. A run that took the hangup would have ended with
    // it, the first of the two to arrive, with status 129.
    const std::string path = writeTempFile("writes-then-loops-nohup.kel", kWritesThenLoops);
    for (const std::string& binary : {kKel, kKelHalt}) {
        SCOPED_TRACE(binary);
        SignalOptions options;
        options.earlierSignal = SIGHUP;
        options.signal = SIGTERM;
        options.ignoreHangup = true;
        options.waitFor = "\n1000\n";
        ChildResult r = runAndSignal(binary, {path}, options);
        ASSERT_FALSE(r.timedOut);
        EXPECT_EQ(r.status, 143);
        EXPECT_EQ(r.out, "---------\n" + numbersUpTo(1000));
        EXPECT_EQ(r.err, "");
    }
}

TEST(Signals, AFullPipeNobodyReadsDoesNotHoldTheEnd) {
    // The output goes into a FIFO whose reader never reads: the pipe fills
    // and kel waits in its write. Each ending still ends the run, with what
    // the pipe took before, and no "^C", which cannot go without waiting.
    const std::string path =
        writeTempFile("endless-output.kel", withCrLf(toCp866("цикл\nвывод(\"строка за строкой\")\nкцикл\n")));
    std::string lines;
    while (lines.size() < (1 << 20)) lines += toCp866("строка за строкой\n");
    const std::string expected = "---------\n" + lines;
    for (const std::string& binary : {kKel, kKelHalt}) {
        for (const Ending& ending : kEndings) {
            SCOPED_TRACE(binary + " signal " + std::to_string(ending.signal));
            const std::string fifo = writeTempFile("full.fifo", "");
            ASSERT_EQ(unlink(fifo.c_str()), 0);
            ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
            const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            ASSERT_GE(reader, 0);
            SignalOptions options;
            options.signal = ending.signal;
            options.outputPath = fifo;
            // The pipe full, and the run waiting in its next write.
            options.readyWhen = [reader] {
                int held = 0;
                return ioctl(reader, FIONREAD, &held) == 0 && held == fcntl(reader, F_GETPIPE_SZ);
            };
            options.untilAsleep = true;
            ChildResult r = runAndSignal(binary, {path}, options);
            EXPECT_FALSE(r.timedOut) << "never waited in its write, or still waits after the signal";
            EXPECT_EQ(r.status, ending.status);
            EXPECT_EQ(r.err, "");
            // Nobody has read: the pipe holds as much as it can.
            int held = 0;
            ASSERT_EQ(ioctl(reader, FIONREAD, &held), 0);
            EXPECT_EQ(held, fcntl(reader, F_GETPIPE_SZ));
            std::string got(static_cast<std::size_t>(held), '\0');
            EXPECT_EQ(read(reader, got.data(), got.size()), held);
            EXPECT_EQ(got, expected.substr(0, got.size()));
            close(reader);
            unlink(fifo.c_str());
        }
    }
}

TEST(Stack, RunningOutIsAPlatformFailure) {
    if (underAddressSanitizer()) GTEST_SKIP() << "AddressSanitizer reports a stack that runs out itself";
    // The deepest lines there are, under ever smaller stacks: each run either
    // ends as usual or, once the stack runs out, with what was written, one
    // line on standard error and status 2; never killed by SIGSEGV. (Below
    // about 16 KiB the process may fail to start at all, before kel runs;
    // the lines' forms build and run these lines in 16 to 18 KiB, so the
    // sizes close above that are tried one by one. Where the stack starts
    // within its first pages differs from run to run, so a size that runs
    // out on one run may just do on the next: the sizes are tried again
    // until one has run out, three rounds at the most.)
    struct Case {
        std::string line;
        std::string output;
    } cases[] = {
        {"x:=1" + [] { std::string s; for (int i = 0; i < 43; ++i) s += "+1"; return s; }() + "\nвывод(x)", "44\n"},
        {"вывод(" + std::string(41, '(') + "7" + std::string(41, ')') + ")", "7\n"},
    };
    int failures = 0;
    for (int round = 0; round < 3 && failures == 0; ++round)
    for (std::uint64_t kib : {64, 40, 32, 24, 20, 18, 17, 16}) {
        for (const Case& c : cases) {
            const std::string program = "вывод(\"начало\")\n" + c.line + "\n";
            const std::string path = writeTempFile("deep.kel", withCrLf(toCp866(program)));
            for (const std::string& binary : {kKel, kKelHalt}) {
                SCOPED_TRACE(binary + " " + std::to_string(kib) + " KiB " + c.line);
                ChildOptions options;
                options.stack = kib << 10;
                ChildResult r = runChild(binary, {path}, options);
                EXPECT_FALSE(r.timedOut);
                const std::string middle = toCp866("начало\n" + c.output);
                if (r.status == 2) {
                    ++failures;
                    EXPECT_EQ(r.out, toCp866("---------\nначало\n"));
                    EXPECT_EQ(r.err, diagnosticPrefix(binary) + toCp866("переполнение стека\n"));
                } else {
                    EXPECT_EQ(r.out, binary == kKel ? kelOutput(middle) : haltOutput(middle));
                    EXPECT_EQ(r.status, 0);
                    EXPECT_EQ(r.err, "");
                }
            }
        }
    }
    EXPECT_GT(failures, 0) << "no stack was small enough: the test no longer shows the failure";
}

}  // namespace
}  // namespace kel::test
