// The programs kel-check starts: each with its standard input from a file
// and its standard output and error collected, ended if it outlives a guard
// time, and every one of them ended when kel-check itself is asked to end.
// POSIX: posix_spawn, each child the leader of a process group of its own;
// Windows: CreateProcessW, every child in one job object that ends them all
// when kel-check ends, however it ends. The browser has no such layer.
// File names are UTF-8 on every platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kel {

struct ChildRun {
    std::string out;  // at most the bytes asked for; the rest is read and dropped
    std::string err;
    int status = -1;             // exit status (POSIX: 128 + signal for a signal)
    bool cannotStart = false;    // the program could not be started at all
    bool endedByGuard = false;   // it outlived the guard time and was ended
    double seconds = 0;          // from its start to its end, by the wall clock
};

// Runs `program` with `args` (argv[1..]), standard input from `inputPath`,
// keeping the first `keepOut` and `keepErr` bytes of its output and error;
// after `guardMs` milliseconds it is ended. Safe to call from several
// threads at once.
ChildRun runChild(const std::string& program, const std::vector<std::string>& args, const std::string& inputPath,
                  std::size_t keepOut, std::size_t keepErr, std::uint64_t guardMs);

// From now on a request to end this process (POSIX: SIGINT, SIGTERM, SIGHUP
// unless ignored from the start; Windows: Ctrl-C, Ctrl-Break, the console
// closed, the session ending) ends every child runChild has started and
// then this process, with the status kel gives for it (POSIX: 128 + the
// signal; Windows: 255, 129, 143). Call from the main thread before any
// child starts.
void endChildrenWithProcess();

// How many children to run at once by default: the processors there are
// (the page runs one at a time, inside its module).
unsigned childrenAtOnce();

// An executable named `name` (".exe" added on Windows) beside this
// program's own file, else along PATH; empty when there is none.
std::string programBeside(const std::string& name);

// A new temporary file holding `bytes`; false when none could be made.
bool writeTemporaryFile(const std::string& bytes, std::string& path);
void removeFile(const std::string& path);

}  // namespace kel
