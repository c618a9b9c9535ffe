// The process around a run: interrupts, exit status, platform failures,
// the clock and memory.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

namespace kel {

struct Console;

inline constexpr int kExitInterrupted = 255;
inline constexpr int kExitPlatformFailure = 2;
inline constexpr int kExitBrokenPipe = 141;  // as if ended by SIGPIPE

// Ctrl-C sets a flag; the run notices it before each line, at console output
// and while it waits for input.
void installInterruptHandler();
extern volatile std::sig_atomic_t interruptFlag;
inline bool interruptRequested() { return interruptFlag != 0; }

// Writes "^C" and a line end (only the line end when the terminal has already
// echoed "^C" itself) and ends the process with status 255.
[[noreturn]] void endOnInterrupt(Console& console);

// Flushes the console and ends the process with the given status.
[[noreturn]] void endProcess(Console& console, int status);

// The platform failed (memory, file read, console): one line on standard
// error, status 2, nothing else written.
[[noreturn]] void failPlatform(std::string_view what, int error);

// The console whose pending output a platform failure still writes out.
void setActiveConsole(Console* console);

// Memory for the records of a run; exhaustion is a platform failure.
[[noreturn]] void failOutOfMemory();
template <typename T>
T* createOrFail() {
    T* record = new (std::nothrow) T;
    if (record == nullptr) failOutOfMemory();
    return record;
}
template <typename T>
T* createArrayOrFail(std::size_t count) {
    T* elements = new (std::nothrow) T[count];
    if (elements == nullptr) failOutOfMemory();
    return elements;
}

std::uint64_t clockSeed();

// Replaces argc and argv by the command line as the user typed it, each
// argument in UTF-8, where the C runtime hands it over in another form
// (Windows: the ANSI code page, which loses Cyrillic file names); elsewhere
// leaves them as they are.
void useCommandLineAsTyped(int& argc, char**& argv);

}  // namespace kel
