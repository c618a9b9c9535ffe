// The options of a run: the limits end it with their own status and one
// line on standard error, keeping what the program wrote; --seed fixes the
// draws of "rnd"; --trace follows the run on standard error; --encoding
// overrides the file and the locale.
#include <filesystem>
#include <gtest/gtest.h>

#include "child.h"
#include "harness.h"
#include "support/files.h"

namespace kel::test {
namespace {

TEST(Limits, EachEndsTheRunWithItsStatusAndOneLine) {
    const std::string printing = writeTempFile("limit-printing.kel", "цикл\nвывод(\"строка\")\nкцикл\n");
    const std::string silent = writeTempFile("limit-silent.kel", "вывод(\"до цикла\")\nцикл\nкцикл\n");
    std::string arrays = "вывод(\"до\")\n";
    for (int i = 0; i < 20; ++i) arrays += "[s" + std::to_string(i) + "$(0..255)]\n";
    const std::string declaring = writeTempFile("limit-declaring.kel", arrays + "вывод(\"после\")\n");
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out;  // after the banner
        std::string err;
    } cases[] = {
        // Seven lines: цикл, then вывод and кцикл three times (кцикл runs
        // the loop's head again itself).
        {{"--max-lines", "7", printing}, 3, "строка\nстрока\nстрока\n", "превышен лимит строк: 7\n"},
        {{"--max-lines=1", silent}, 3, "до цикла\n", "превышен лимит строк: 1\n"},
        {{"--time-limit", "0.2", silent}, 4, "до цикла\n", "превышен лимит времени: 0.2 с\n"},
        {{"--time-limit", "1", "--max-lines", "100000000000", silent}, 4, "до цикла\n", "превышен лимит времени: 1 с\n"},
        // Exactly the bytes allowed reach the pipe: the banner (10 bytes),
        // then the 13 of "строка\n" in UTF-8, then one more.
        {{"--max-output", "23", printing}, 5, "строка\n", "превышен лимит вывода: 23 байт\n"},
        {{"--max-output", "24", printing}, 5, "строка\n\xD1", "превышен лимит вывода: 24 байт\n"},
        // Twenty arrays of 256 strings, each under a name of its own, take
        // more than a mebibyte: the declaration that would pass it stops
        // the run before it is made.
        {{"--max-memory", "1", declaring}, 6, "до\n", "превышен лимит памяти: 1 МиБ\n"},
    };
    for (const Program& p : kPrograms) {
        for (const auto& c : cases) {
            SCOPED_TRACE(p.name + " " + testing::PrintToString(c.args));
            RunResult r = runBinary(p.binary, c.args, "");
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.out, haltOutput(c.out));
            EXPECT_EQ(r.err, diagnosticPrefix(p.binary) + c.err);
        }
    }
}

TEST(Limits, TheMemoryLimitCountsOnlyWhatCanStillBeReached) {
    // Declared again with another size, an array's old elements are freed:
    // four thousand declarations of 64 KiB each stay within one mebibyte.
    const std::string program = writeTempFile("limit-redeclaring.kel",
                                              "цикл от i:=1 до 2000\n[s$(0..255)]\n[s$(0..254)]\nкцикл\nвывод(\"всё\")\n");
    RunResult r = runBinary(kKelHalt, {"--max-memory", "1", program}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, haltOutput("всё\n"));
}

TEST(Limits, AProgramWithinItsLimitsRunsAsWithout) {
    const std::string program = writeTempFile("limit-within.kel", "вывод(1)\nвывод(2)\n");
    for (const Program& p : kPrograms) {
        SCOPED_TRACE(p.name);
        RunResult plain = runBinary(p.binary, {program}, "");
        // Two lines run, and kel-halt's output is 14 bytes ("---------\n1\n2\n").
        const std::size_t size = plain.out.size();
        RunResult limited = runBinary(p.binary, {"--max-lines", "2", "--time-limit", "5", "--max-output",
                                                 std::to_string(size), "--max-memory=1", program}, "");
        EXPECT_EQ(limited.out, plain.out);
        EXPECT_EQ(limited.status, 0);
        EXPECT_EQ(limited.err, "");
        RunResult over = runBinary(p.binary, {"--max-output", std::to_string(size - 1), program}, "");
        EXPECT_EQ(over.out, plain.out.substr(0, size - 1));
        EXPECT_EQ(over.status, 5);
    }
}

TEST(Limits, TheTimeLimitEndsAWaitForInput) {
    // Standard input is a pipe that stays open: the run waits in its read.
    const std::string program = writeTempFile("limit-waits.kel", "вывод(\"ждём\")\nзапрос(x)\n");
    const std::string kelHalt = kKelHalt;
    // No signal: the run must end by itself.
    SignalOptions options;
    options.signal = 0;
    ChildResult r = runAndSignal(kelHalt, {"--time-limit", "0.3", program}, options);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(r.out, haltOutput("ждём\n"));
    EXPECT_EQ(r.err, "kel-halt: превышен лимит времени: 0.3 с\n");
}

TEST(Seed, TheSameSeedDrawsTheSameNumbersEverywhere) {
    const std::string program =
        writeTempFile("seed.kel", "цикл от i:=1 до 5\nвывод(int(rnd(1)*1000))\nкцикл\n");
    // The draws of seed 7, fixed: every machine and every build of the core
    // must give these.
    EXPECT_EQ(runBinary(kKelHalt, {"--seed", "7", program}, "").out, haltOutput("16\n582\n249\n328\n413\n"));
    EXPECT_EQ(runBinary(kKel, {"--seed=7", program}, "").out, kelOutput("16\n582\n249\n328\n413\n"));
    EXPECT_NE(runBinary(kKelHalt, {"--seed", "8", program}, "").out, runBinary(kKelHalt, {"--seed", "7", program}, "").out);
    // examples/guess.out is the game with seed 1.
    const std::filesystem::path examples = KEL_EXAMPLES_DIR;
    RunResult guess = runBinary(kKel, {"--seed", "1", (examples / "guess.kel").string()}, readFile(examples / "guess.in"));
    EXPECT_EQ(guess.out, readFile(examples / "guess.out"));
}

TEST(Trace, EveryLineAndEveryStoredValueGoToStandardError) {
    const std::string program = "x:=2\ns$:=\"ок\"\n[a(1..3)]\na(2):=x*3\nзапрос(n)\nвывод(s$,a(2)+n/4)\n";
    for (bool cp866 : {false, true}) {
        SCOPED_TRACE(cp866 ? "code page 866" : "UTF-8");
        const std::string path = writeTempFile("trace.kel", cp866 ? withCrLf(toCp866(program)) : program);
        auto encode = [&](const std::string& text) { return cp866 ? toCp866(text) : text; };
        for (const Program& p : kPrograms) {
            SCOPED_TRACE(p.name);
            RunResult plain = runBinary(p.binary, {path}, "5\n");
            RunResult traced = runBinary(p.binary, {"--trace", path}, "5\n");
            EXPECT_EQ(traced.out, plain.out);
            EXPECT_EQ(traced.status, plain.status);
            EXPECT_EQ(traced.err, encode("   1 | x:=2\n"
                                         "       x = 2\n"
                                         "   2 | s$:=\"ок\"\n"
                                         "       s$ = \"ок\"\n"
                                         "   3 | [a(1..3)]\n"
                                         "   4 | a(2):=x*3\n"
                                         "       a(2) = 6\n"
                                         "   5 | запрос(n)\n"
                                         "       n = 5\n"
                                         "   6 | вывод(s$,a(2)+n/4)\n"));
        }
    }
    // The line of an error is traced before the error; a loop's lines each
    // time they run.
    const std::string loop = writeTempFile("trace-loop.kel", "цикл от i:=1 до 2\nвывод(i)\nкцикл\nвывод(1/0)\n");
    RunResult r = runBinary(kKelHalt, {"--trace", loop}, "");
    EXPECT_EQ(r.err, "   1 | цикл от i:=1 до 2\n       i = 1\n   2 | вывод(i)\n   3 | кцикл\n       i = 2\n"
                     "   2 | вывод(i)\n   3 | кцикл\n       i = 3\n   4 | вывод(1/0)\n");
    EXPECT_EQ(r.status, 1);
    // An array declared again stores nothing, though its elements are 0
    // again; a line's stores into arrays come in the order the arrays were
    // last declared.
    const std::string again = writeTempFile(
        "trace-again.kel", "[a(1..2)]\n[c(1..3)]\nцикл от i:=1 до 2\n[a(1..2)]\nзапрос(c(1),a(1))\nкцикл\n");
    r = runBinary(kKelHalt, {"--trace", again}, "1\n2\n3\n4\n");
    EXPECT_EQ(r.err, "   1 | [a(1..2)]\n   2 | [c(1..3)]\n   3 | цикл от i:=1 до 2\n       i = 1\n   4 | [a(1..2)]\n"
                     "   5 | запрос(c(1),a(1))\n       c(1) = 1\n       a(1) = 2\n   6 | кцикл\n       i = 2\n"
                     "   4 | [a(1..2)]\n   5 | запрос(c(1),a(1))\n       c(1) = 3\n       a(1) = 4\n   6 | кцикл\n"
                     "       i = 3\n");
}

TEST(Trace, ConditionsIndentationEveryStoreAndTheLinesShown) {
    const std::string program = "алг\n"
                                "  x:=6\n"
                                "  если x>5 то\n"
                                "    x:=6\n"
                                "  кесли\n"
                                "  пока x<7\n"
                                "    x:=x+1\n"
                                "  кцикл\n"
                                "  цикл\n"
                                "\tпри x>6 выход\n"
                                "  кцикл\n"
                                "  [a(1..3)]\n"
                                "  a(x*2-12):=0\n"
                                "  запрос(n,a(1))\n"
                                "кон\n";
    const std::string whole = "   1 | алг\n"
                              "   2 |   x:=6\n"
                              "         x = 6\n"
                              "   3 |   если x>5 то   → да\n"
                              "   4 |     x:=6\n"
                              "           x = 6\n"  // stored, though equal to the old value
                              "   5 |   кесли\n"
                              "   6 |   пока x<7   → да\n"
                              "   7 |     x:=x+1\n"
                              "           x = 7\n"
                              "   8 |   кцикл\n"
                              "   6 |   пока x<7   → нет\n"
                              "   9 |   цикл\n"
                              "  10 | \tпри x>6 выход   → да\n"
                              "  12 |   [a(1..3)]\n"
                              "  13 |   a(x*2-12):=0\n"
                              "         a(2) = 0\n"
                              "  14 |   запрос(n,a(1))\n"
                              "         n = 0\n"
                              "         a(1) = 0\n"
                              "  15 | кон\n";
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"--trace"}, whole},
        // Only lines 6 to 8, a "пока" tested again by its "кцикл" with them.
        {{"--trace-lines", "6-8"}, "   6 |   пока x<7   → да\n"
                                   "   7 |     x:=x+1\n"
                                   "           x = 7\n"
                                   "   8 |   кцикл\n"
                                   "   6 |   пока x<7   → нет\n"},
        {{"--trace-lines=13"}, "  13 |   a(x*2-12):=0\n         a(2) = 0\n"},
        // Three lines, then the run goes on untraced.
        {{"--trace-limit", "3"}, whole.substr(0, whole.find("   4 |"))},
        {{"--trace-limit", "0"}, ""},
    };
    for (bool cp866 : {false, true}) {
        const std::string path = writeTempFile("trace-shown.kel", cp866 ? withCrLf(toCp866(program)) : program);
        // A code page 866 console has no arrow.
        auto encode = [&](std::string text) {
            if (!cp866) return text;
            for (std::size_t at = text.find("→"); at != std::string::npos; at = text.find("→", at)) {
                text.replace(at, std::string("→").size(), "->");
            }
            return toCp866(text);
        };
        for (const Program& p : kPrograms) {
            for (const auto& c : cases) {
                SCOPED_TRACE(p.name + " " + testing::PrintToString(c.args) + (cp866 ? " code page 866" : " UTF-8"));
                std::vector<std::string> args = c.args;
                args.push_back(path);
                RunResult plain = runBinary(p.binary, {path}, "0\n0\n");
                RunResult traced = runBinary(p.binary, args, "0\n0\n");
                EXPECT_EQ(traced.out, plain.out);
                EXPECT_EQ(traced.status, plain.status);
                EXPECT_EQ(traced.err, encode(c.err));
            }
        }
    }
    // A bad range is a bad command line.
    for (const char* range : {"0", "5-3", "a-b", "3-", ""}) {
        SCOPED_TRACE(range);
        RunResult r = runBinary(kKel, {"--trace-lines", range, "x.kel"}, "");
        EXPECT_EQ(r.status, 64);
        EXPECT_EQ(r.err, std::string("kel: номера строк пишут так: 12 или 10-20: ") + range + "\nСправка: kel --help\n");
    }
}

TEST(Encoding, TheOptionOverridesTheFileAndTheLocale) {
    const std::string program = "запрос(s$)\nвывод(\"Привет, \",s$)\n";
    const std::string utf8 = writeTempFile("encoding-utf8.kel", program);
    const std::string cp866 = writeTempFile("encoding-866.kel", withCrLf(toCp866(program)));
    const std::string ascii = writeTempFile("encoding-ascii.kel", "x:=1/0\n");
    const struct {
        std::vector<std::string> args;
        std::vector<std::string> environment;
        std::string input;
        std::string out;
    } cases[] = {
        {{utf8}, {}, "Маша\n", haltOutput("Привет, Маша\n")},
        {{cp866}, {}, toCp866("Маша\n"), toCp866(haltOutput("Привет, Маша\n"))},
        {{"--encoding", "cp866", utf8}, {}, toCp866("Маша\n"), toCp866(haltOutput("Привет, Маша\n"))},
        {{"--encoding", "utf8", cp866}, {}, "Маша\n", haltOutput("Привет, Маша\n")},
        // A file of ASCII only: the locale decides; C and POSIX count as UTF-8.
        {{ascii}, {}, "", haltOutput("Ошибка в строке 1: Деление на ноль\n")},
        {{ascii}, {"LC_ALL=C"}, "", haltOutput("Ошибка в строке 1: Деление на ноль\n")},
        {{ascii}, {"LC_ALL=POSIX"}, "", haltOutput("Ошибка в строке 1: Деление на ноль\n")},
        {{ascii}, {"LC_ALL="}, "", haltOutput("Ошибка в строке 1: Деление на ноль\n")},
        {{"--encoding", "cp866", ascii}, {}, "", toCp866(haltOutput("Ошибка в строке 1: Деление на ноль\n"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " " + testing::PrintToString(c.environment));
        RunResult r = runBinary(kKelHalt, c.args, c.input, 20, c.environment);
        EXPECT_EQ(r.out, c.out);
    }
}

}  // namespace
}  // namespace kel::test
