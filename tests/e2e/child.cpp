// Running kel as a child process with limits, memory figures, a closing
// reader or signals.
#include "child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdexcept>
#include <utility>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "support/files.h"

namespace kel::test {

namespace {

// Monotonic, so that setting the wall clock cannot move a deadline; only differences between two
// calls mean anything.
double now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A descriptor of -1 is closed or was never opened. Each started child must reach finish, which
// closes what is left and reaps the process.
struct Spawned {
    pid_t pid = -1;
    int out = -1;
    int err = -1;
    int inWrite = -1;  // the write end of a standard input pipe, if any
};

// Starts the binary with standard input from `inputPath`, or from a pipe
// left open to the caller when `inputPath` is empty; standard output into
// `outputPath`, or into a pipe when that is empty.
struct Limits {
    // In bytes; 0 leaves the inherited limit, since start then skips setrlimit.
    std::uint64_t addressSpace = 0;
    std::uint64_t stack = 0;
    bool ignoreHangup = false;
};

Spawned start(const std::string& binary, const std::vector<std::string>& args, const std::string& inputPath,
              const Limits& limits = {}, const std::string& outputPath = "") {
    int outPipe[2];
    int errPipe[2];
    int inPipe[2] = {-1, -1};
    // Close-on-exec keeps the child from holding spare pipe ends. With a copy of its own output's
    // read end it would never notice that the reader has gone, which runIntoClosedPipe relies on.
    // The dup2 copies on 0, 1 and 2 do not carry the flag and survive the exec.
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    if (inputPath.empty() && pipe2(inPipe, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");

    // Built before the fork, because allocating memory is not allowed in the child. The argv
    // pointers borrow from these strings, so they must live until the exec.
    const std::vector<std::string> words = commandLine(binary, args);
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);

    char** environment = childEnvironment();
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        int in = inputPath.empty() ? inPipe[0] : open(inputPath.c_str(), O_RDONLY);
        // The child leaves by _exit, because exit would run the atexit handler of the harness and
        // remove the temporary directory under the running tests. 126 means that the setup failed,
        // 127 that the exec did.
        if (in < 0) _exit(126);
        dup2(in, 0);
        // Without O_CREAT or O_TRUNC: the output file must exist already, and old content stays.
        // The pipe's write end then closes at the exec, so collect soon sees the end of standard
        // output and goes on with standard error.
        int out = outputPath.empty() ? outPipe[1] : open(outputPath.c_str(), O_WRONLY);
        if (out < 0) _exit(126);
        dup2(out, 1);
        dup2(errPipe[1], 2);
        // Soft and hard limit get the same value, so an unprivileged child cannot raise it again.
        // Set after the fork, they leave the test process alone.
        for (auto [resource, bytes] : {std::pair{RLIMIT_AS, limits.addressSpace}, std::pair{RLIMIT_STACK, limits.stack}}) {
            rlimit limit{bytes, bytes};
            if (bytes != 0 && setrlimit(resource, &limit) != 0) _exit(126);
        }
        // The signals as an interactive shell leaves them, whatever this
        // process was started with.
        for (int signal : {SIGINT, SIGTERM, SIGHUP}) std::signal(signal, SIG_DFL);
        // Must follow the loop above, which would reset it. An ignored signal stays ignored across
        // exec.
        if (limits.ignoreHangup) std::signal(SIGHUP, SIG_IGN);
        // Under a stack limit the environment, which lies on the stack, is
        // left out, so that the limit means the same on every machine.
        char* noEnvironment[] = {nullptr};
        execvpe(argv[0], argv.data(), limits.stack != 0 ? noEnvironment : environment);
        _exit(127);
    }
    // The parent must drop its write ends: while it held them, collect would never see the end of
    // the output and would run to its deadline.
    close(outPipe[1]);
    close(errPipe[1]);
    Spawned s;
    s.pid = pid;
    s.out = outPipe[0];
    s.err = errPipe[0];
    if (inputPath.empty()) {
        close(inPipe[0]);
        s.inWrite = inPipe[1];
    }
    return s;
}

// Reads both pipes until they close or the deadline passes; with `until`,
// stops as soon as the output holds that text.
bool collectRaw(Spawned& s, std::string& out, std::string& err, double deadline, const std::string* until) {
    char buffer[65536];
    for (;;) {
        if (until != nullptr && out.find(*until) != std::string::npos) return true;
        pollfd fds[2] = {{s.out, POLLIN, 0}, {s.err, POLLIN, 0}};
        if (s.out < 0 && s.err < 0) return true;
        int left = static_cast<int>((deadline - now()) * 1000);
        if (left <= 0) return false;
        int ready = poll(fds, 2, left);
        if (ready < 0 && errno == EINTR) continue;
        int* ends[2] = {&s.out, &s.err};
        std::string* sinks[2] = {&out, &err};
        for (int i = 0; i < 2; ++i) {
            if (*ends[i] < 0 || fds[i].revents == 0) continue;
            ssize_t n = read(*ends[i], buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(*ends[i]);
                *ends[i] = -1;
            }
        }
    }
}

// The same, with what the runner writes of its own left out.
bool collect(Spawned& s, std::string& out, std::string& err, double deadline, const std::string* until = nullptr) {
    const bool ended = collectRaw(s, out, err, deadline, until);
    dropRunnerLines(err);
    return ended;
}

// Waits until the file holds the text, reading it every 10 ms.
bool fileComesToHold(const std::string& path, const std::string& text, double deadline) {
    while (readFile(path).find(text) == std::string::npos) {
        // Checked after the read, so the file is looked at once even if the deadline has passed.
        if (now() > deadline) return false;
        timespec pause{0, 10000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

// Whether the process sleeps in an interruptible wait (a read of a pipe
// that has nothing, a write into one that is full).
bool asleep(pid_t pid) {
    // The state follows the command name, which ends at the last ')'.
    const std::string text = readFile("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'S';
}

// Waits until `holds` is true, asking every 10 ms.
bool comesTrue(const std::function<bool()>& holds, double deadline) {
    while (!holds()) {
        if (now() > deadline) return false;
        timespec pause{0, 10000000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

// Closes the pipes before waiting, so that a child still reading standard input gets end of file
// and can exit. Without kill9 the wait has no time limit.
int finish(Spawned& s, bool kill9, long* maxRssKb) {
    if (kill9) kill(s.pid, SIGKILL);
    for (int* fd : {&s.out, &s.err, &s.inWrite}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    int status = 0;
    rusage usage{};
    // wait4 rather than waitpid, because it also gives the resource usage of this one child.
    while (wait4(s.pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (maxRssKb != nullptr) *maxRssKb = usage.ru_maxrss;
    // A death by signal is reported as a shell does: SIGKILL, number 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildResult runChild(const std::string& binary, const std::vector<std::string>& args, const ChildOptions& options) {
    static int counter = 0;
    std::string inputPath = options.inputPath;
    if (inputPath.empty()) inputPath = writeTempFile("child-stdin-" + std::to_string(++counter), options.input);
    ChildResult r;
    // Repeats only when runnerFailed blames the runner, so without a runner there is one run. A
    // timeout is not retried.
    for (int attempt = 0;
         attempt == 0 || (attempt < kRunnerAttempts && !r.timedOut && runnerFailed(r.status, r.out, r.err));
         ++attempt) {
        // Starts afresh, so that output of a failed attempt does not mix with the next.
        r = ChildResult{};
        Spawned s = start(binary, args, inputPath, {options.addressSpace, options.stack}, options.outputPath);
        r.timedOut = !collect(s, r.out, r.err, now() + options.timeoutSeconds);
        r.status = finish(s, r.timedOut, &r.maxRssKb);
    }
    // Only the file made here is removed, after the last attempt that reads it; a path from the
    // caller stays.
    if (options.inputPath.empty()) unlink(inputPath.c_str());
    return r;
}

ClosedPipeResult runIntoClosedPipe(const std::string& binary, const std::vector<std::string>& args) {
    // A named input, because an empty path would give the child a pipe that stays open.
    Spawned s = start(binary, args, "/dev/null");
    ClosedPipeResult r;
    std::string out;
    const std::string lineEnd = "\n";
    const double deadline = now() + 60;
    r.timedOut = !collect(s, out, r.err, deadline, &lineEnd);
    // Without a line end, find gives npos and the whole output is taken.
    r.firstLine = out.substr(0, out.find('\n'));
    // The reader goes away; the program must notice at its next write.
    close(s.out);
    // Marks it closed, so that collect polls standard error alone and finish does not close the
    // number a second time.
    s.out = -1;
    if (!r.timedOut) r.timedOut = !collect(s, out, r.err, deadline);
    r.status = finish(s, r.timedOut, nullptr);
    return r;
}

ChildResult runAndSignal(const std::string& binary, const std::vector<std::string>& args,
                         const SignalOptions& options) {
    Limits limits;
    limits.ignoreHangup = options.ignoreHangup;
    Spawned s = start(binary, args, "", limits, options.outputPath);
    const std::string& input = options.input;
    if (!input.empty() && write(s.inWrite, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        throw std::runtime_error("cannot write the input");
    }
    ChildResult r;
    const double deadline = now() + options.timeoutSeconds;
    if (options.waitFor.empty()) {
        r.timedOut = false;
    } else if (options.outputPath.empty()) {
        r.timedOut = !collect(s, r.out, r.err, deadline, &options.waitFor);
    } else {
        r.timedOut = !fileComesToHold(options.outputPath, options.waitFor, deadline);
    }
    if (!r.timedOut && (options.untilAsleep || options.readyWhen)) {
        r.timedOut = !comesTrue(
            [&] { return (!options.readyWhen || options.readyWhen()) && (!options.untilAsleep || asleep(s.pid)); },
            deadline);
    }
    if (!r.timedOut) {
        if (options.earlierSignal != 0) kill(s.pid, options.earlierSignal);
        if (options.signal != 0) kill(s.pid, options.signal);
        r.timedOut = !collect(s, r.out, r.err, deadline);
    }
    r.status = finish(s, r.timedOut, &r.maxRssKb);
    return r;
}

ChildResult runAndInterrupt(const std::string& binary, const std::vector<std::string>& args,
                            const std::string& waitFor, const std::string& input, bool untilAsleep,
                            int timeoutSeconds) {
    SignalOptions options;
    options.waitFor = waitFor;
    options.input = input;
    options.untilAsleep = untilAsleep;
    options.timeoutSeconds = timeoutSeconds;
    return runAndSignal(binary, args, options);
}

std::string firstDifference(const std::string& actual, const std::string& expected) {
    if (actual == expected) return "";
    // Compares only the shared length. If one text begins the other, the difference is at the end
    // of the shorter: "abc" and "abcd" give 3.
    std::size_t at = std::mismatch(actual.begin(), actual.begin() + std::min(actual.size(), expected.size()),
                                   expected.begin())
                         .first -
                     actual.begin();
    // Up to 40 bytes of context: a difference at byte 50 shows bytes 10 to 109. The start never
    // passes the end of either text, so substr cannot throw.
    std::size_t from = at > 40 ? at - 40 : 0;
    return "sizes " + std::to_string(actual.size()) + " and " + std::to_string(expected.size()) +
           ", first difference at byte " + std::to_string(at) + "\n  actual:   " +
           testing::PrintToString(actual.substr(from, 100)) + "\n  expected: " +
           testing::PrintToString(expected.substr(from, 100));
}

void expectEditions(const RunResult& kel, const RunResult& halt, const std::string& middle, bool error) {
    EXPECT_FALSE(kel.timedOut);
    EXPECT_EQ(firstDifference(kel.out, kelOutput(middle)), "");
    EXPECT_EQ(kel.status, 0);
    EXPECT_EQ(kel.err, "");
    EXPECT_FALSE(halt.timedOut);
    EXPECT_EQ(firstDifference(halt.out, haltOutput(middle)), "");
    EXPECT_EQ(halt.status, error ? 1 : 0);
    EXPECT_EQ(halt.err, "");
}

// GCC defines the macro, Clang answers through __has_feature. The inner #if stays separate because
// a compiler without __has_feature could not parse the call.
bool underAddressSanitizer() {
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

}  // namespace kel::test
