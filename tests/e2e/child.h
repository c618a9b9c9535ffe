// Running kel as a child process under conditions a user's shell can make
// but posix_spawn cannot: a limit on its address space or stack, its peak
// memory measured, a reader that goes away after the first line, signals.
#pragma once

#include <csignal>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace kel::test {

struct ChildResult : RunResult {
    long maxRssKb = 0;  // the child's peak resident memory
};

struct ChildOptions {
    std::string input;                 // standard input
    std::string inputPath;             // or standard input opened from this path
    std::string outputPath;            // standard output into this path instead of a pipe
    std::uint64_t addressSpace = 0;    // RLIMIT_AS in bytes, 0 for none
    std::uint64_t stack = 0;           // RLIMIT_STACK in bytes (ulimit -s), 0 for as it is;
                                       // the child then gets no environment
    int timeoutSeconds = 120;
};

ChildResult runChild(const std::string& binary, const std::vector<std::string>& args,
                     const ChildOptions& options = {});

// Runs the program with its output into a pipe whose reader reads the first
// line and then closes its end, as `kel prog | head -1` does.
struct ClosedPipeResult {
    std::string firstLine;
    std::string err;
    int status = -1;
    bool timedOut = false;
};
ClosedPipeResult runIntoClosedPipe(const std::string& binary, const std::vector<std::string>& args);

// Runs the program until its output holds `waitFor` (through a pipe; with
// an empty `waitFor` it does not wait), then until `readyWhen` holds and,
// with `untilAsleep`, the program sleeps in a read or a write that waits;
// then sends `signal` (first `earlierSignal`, when one is given; none for
// signal 0) and collects the rest until the run ends. Standard input is a
// pipe that holds `input` and stays open. Every wait ends at the timeout,
// with `timedOut` set.
struct SignalOptions {
    int signal = SIGINT;
    int earlierSignal = 0;
    std::string waitFor;
    std::function<bool()> readyWhen;
    bool untilAsleep = false;
    std::string input;
    std::string outputPath;    // standard output into this path instead of a pipe
    bool ignoreHangup = false;  // started with SIGHUP ignored, as under nohup
    int timeoutSeconds = 60;
};
ChildResult runAndSignal(const std::string& binary, const std::vector<std::string>& args,
                         const SignalOptions& options);

// The same with SIGINT.
ChildResult runAndInterrupt(const std::string& binary, const std::vector<std::string>& args,
                            const std::string& waitFor, const std::string& input = "",
                            bool untilAsleep = false, int timeoutSeconds = 60);

// Compares long outputs: on a difference, shows where it starts instead of
// printing megabytes.
std::string firstDifference(const std::string& actual, const std::string& expected);

// The same program file run by kel and by kel-halt: kel shows `middle`
// between its banners with status 0; kel-halt shows it after the banner,
// with status 1 after a report (`error`) and 0 after a normal end. Neither
// writes to standard error.
void expectEditions(const RunResult& kel, const RunResult& halt, const std::string& middle, bool error);

// Whether this test binary was built with AddressSanitizer (and so were the
// programs under test).
bool underAddressSanitizer();

}  // namespace kel::test
