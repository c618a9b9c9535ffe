// Running the built kel and kel-halt as a user does: a program file, bytes
// on standard input, the exact bytes of standard output and the status.
#pragma once

#include <string>
#include <vector>

#include "support/cp866.h"

namespace kel::test {

struct RunResult {
    std::string out;
    std::string err;
    int status = -1;  // exit status, or 128 + signal
    bool timedOut = false;
};

// The environment of the programs under test: this process's, with the
// locale pinned to C.UTF-8 so that what they write to a pipe does not depend
// on where the tests run, then `extra` ("NAME=value"; "NAME=" removes NAME).
// The pointers stay valid until the next call.
char** childEnvironment(const std::vector<std::string>& extra = {});

// Runs `binary` with `args`, feeding `input` on standard input.
RunResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                    const std::string& input, int timeoutSeconds = 20,
                    const std::vector<std::string>& extraEnvironment = {});

// LF line ends to CR LF.
std::string withCrLf(const std::string& text);

bool hasNonAscii(const std::string& text);

// A file in a temporary folder of this test process, removed at exit.
std::string writeTempFile(const std::string& name, const std::string& bytes);

// The programs under test: the built kel and kel-halt, or the programs that
// KEL_TEST_KEL and KEL_TEST_KEL_HALT name. With KEL_TEST_RUNNER set (words
// split at blanks, e.g. "wine"), each is started through that command: the
// same cases then check the Windows edition under Wine.
std::string programUnderTest(const char* variable, const char* built);
inline const std::string kKel = programUnderTest("KEL_TEST_KEL", KEL_BIN);
inline const std::string kKelHalt = programUnderTest("KEL_TEST_KEL_HALT", KEL_HALT_BIN);

// Whether the programs run through KEL_TEST_RUNNER.
bool throughRunner();

// Whether the runner itself, not the program, failed the run, so that the
// run shows nothing about kel and is made again: Wine's loader now and then
// fails an assertion of glibc's as the process ends (status 127), and under
// a heavy load Wine has been seen to end with a status and no word at all,
// which kel never does (every run writes at least its banner or a line on
// standard error).
bool runnerFailed(int status, const std::string& out, const std::string& err);
inline constexpr int kRunnerAttempts = 3;

// Through the runner, takes out of a run's standard error the lines Wine
// writes of its own now and then on a machine under load, which kel never
// writes: "wine client error:…" (a thread ended in the midst of a call to
// Wine's server as the process ends) and "sendmsg: Socket operation on
// non-socket".
void dropRunnerLines(std::string& err);

// The argument vector that starts `binary` with `args`, the runner first.
std::vector<std::string> commandLine(const std::string& binary, const std::vector<std::string>& args);
#ifdef KEL_CHECK_BIN
inline const std::string kKelCheck = programUnderTest("KEL_TEST_KEL_CHECK", KEL_CHECK_BIN);
#endif

// The two editions with the names they answer to.
struct Program {
    std::string binary;
    std::string name;
};
inline const Program kPrograms[] = {{kKel, "kel"}, {kKelHalt, "kel-halt"}};

// How the lines a program writes of its own on standard error begin.
inline std::string diagnosticPrefix(const std::string& binary) { return binary == kKelHalt ? "kel-halt: " : "kel: "; }

// The output of kel around the program's own: banner and end banner.
inline std::string kelOutput(const std::string& middle) {
    return "---------\n" + middle + "\nEnd of program\n";
}
inline std::string haltOutput(const std::string& middle) { return "---------\n" + middle; }

}  // namespace kel::test
