// The process around a run: interrupts, exit status, platform failures,
// the clock and memory.
#pragma once

#include <csignal>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

#include "platform/cp866.h"

namespace kel {

struct Console;
enum class Encoding;

// What a platform failure names before the system's own text of the error
// ("kel: не хватает памяти: Cannot allocate memory").
enum class PlatformFailure {
    OutOfMemory,
    StackOverflow,
    ConsoleWrite,
    ConsoleRead,
    ProgramFileRead,
    ProgramFileTooLarge,
};

inline constexpr std::string_view kPlatformFailureTexts[] = {
    "не хватает памяти"_cp866,
    "переполнение стека"_cp866,
    "ошибка вывода на консоль"_cp866,
    "ошибка чтения с консоли"_cp866,
    "ошибка чтения файла программы"_cp866,
    "файл программы больше 256 МБ"_cp866,
};
static_assert(std::size(kPlatformFailureTexts) == static_cast<std::size_t>(PlatformFailure::ProgramFileTooLarge) + 1);

constexpr std::string_view platformFailureText(PlatformFailure f) {
    return kPlatformFailureTexts[static_cast<int>(f)];
}

inline constexpr int kExitInterrupted = 255;
inline constexpr int kExitPlatformFailure = 2;
inline constexpr int kExitBrokenPipe = 141;  // as if ended by SIGPIPE

// The one word the run tests before every line, at console output and while
// it waits for input: zero while nothing is due, else the bits of what is due.
// Signal handlers (or the page, or a console control thread) set bits
// atomically; the run reads which ones only when the word is set, so the
// main loop spends one load and branch per line on all of them.
extern volatile std::sig_atomic_t interruptFlag;
inline constexpr std::sig_atomic_t kInterruptDue = 1;  // end the run: Ctrl-C, Stop, SIGTERM, SIGHUP
inline constexpr std::sig_atomic_t kTickDue = 2;       // the periodic tick (every 0.1 s)
inline bool interruptRequested() { return interruptFlag != 0; }
inline bool endRequested() { return (interruptFlag & kInterruptDue) != 0; }

// Sets up the process for a run: Ctrl-C and the other requests to end, the
// periodic tick, the report of a stack that runs out. POSIX: SIGINT, SIGTERM
// and SIGHUP (unless ignored at start, as under nohup) set kInterruptDue; a
// timer (setitimer, SIGALRM) sets kTickDue every 0.1 s; SIGSEGV at the stack
// limit is a platform failure. The signals do not restart system calls:
// a call that waits may return EINTR, and is made again. A platform may do
// less: no tick and no stack report, only Stop or Ctrl-C.
void installInterruptHandler();

// What the run does once it has seen interruptRequested(): on a tick, writes
// out the console's pending output (so a pipe or file gets it at least every
// 0.1 s) and returns; when the run is to end, calls endOnInterrupt. Shared by
// all platforms; the only code that clears a bit.
[[gnu::cold]] void answerInterruptFlag(Console& console);

// Ends the run that kInterruptDue asks to end; called by answerInterruptFlag
// and by a platform's own waits and writes, never on interruptRequested()
// alone (the word also carries the tick). Writes out the pending output,
// then for Ctrl-C "^C" and a line end (only the line end when the terminal
// has already echoed "^C" itself) and ends with status 255. POSIX: SIGTERM
// and SIGHUP write no "^C" and end with 143 and 129; output the device does
// not take within 0.05 s is dropped, and "^C" is written only if it goes
// without waiting, so a full pipe nobody reads cannot hold the end.
[[noreturn]] void endOnInterrupt(Console& console);

// Flushes the console and ends the process with the given status.
[[noreturn]] void endProcess(Console& console, int status);

// The platform failed (memory, the stack, file read, console): one line on
// standard error, status 2, nothing else written.
[[noreturn]] void failPlatform(PlatformFailure failure, int error);

// That line: the program's name and ": " (diagnosticName), what (code page 866, written in `encoding`), then ": "
// and the system's text of `error` unless it is 0, and a line end; at most
// `capacity` bytes. Returns its length. Shared by all platforms.
std::size_t platformFailureLine(std::string_view what, int error, Encoding encoding, char* line,
                                std::size_t capacity);

// The console whose pending output a platform failure still writes out.
void setActiveConsole(Console* console);

// How every layer's failPlatform begins: the layer's active console is
// taken (nothing writes to it again) and what it still holds written out.
// Returns it, or nullptr when there was none. Shared by all platforms.
Console* takeConsoleForFailure(Console*& active);

// Memory for the records of a run; exhaustion is a platform failure.
[[noreturn]] void failOutOfMemory();

// The bytes the run's records and element storage take, counted as they are
// made and freed, and the limit of --max-memory (bytes, 0 for none). The
// record that would pass the limit ends the run at it (endOnLimit with
// Limit::Memory, status 6) before it is made. The count is the program's own
// storage, not the process's address space, so a run stops at the same
// declaration on every platform and in every build (a sanitizer's shadow
// memory, a libc's arenas and Wine's own mappings count for nothing).
// runProgram sets the count to zero as a run starts.
extern std::uint64_t memoryInUse;
extern std::uint64_t memoryLimit;
[[noreturn]] void endOnMemoryLimit();
inline void chargeMemory(std::size_t bytes) {
    if (memoryLimit != 0 && memoryInUse + bytes > memoryLimit) endOnMemoryLimit();
    memoryInUse += bytes;
}
inline void refundMemory(std::size_t bytes) { memoryInUse -= bytes < memoryInUse ? bytes : memoryInUse; }

template <typename T>
T* createOrFail() {
    chargeMemory(sizeof(T));
    T* record = new (std::nothrow) T;
    if (record == nullptr) failOutOfMemory();
    return record;
}
template <typename T>
T* createArrayOrFail(std::size_t count) {
    chargeMemory(sizeof(T) * count);
    T* elements = new (std::nothrow) T[count];
    if (elements == nullptr) failOutOfMemory();
    return elements;
}
// Frees what createOrFail and createArrayOrFail made, and takes it off the count.
template <typename T>
void destroyRecord(T* record) {
    if (record == nullptr) return;
    refundMemory(sizeof(T));
    delete record;
}
template <typename T>
void destroyArray(T* elements, std::size_t count) {
    if (elements == nullptr) return;
    refundMemory(sizeof(T) * count);
    delete[] elements;
}

std::uint64_t clockSeed();

// Replaces argc and argv by the command line as the user typed it, each
// argument in UTF-8, where the C runtime hands it over in another form
// (Windows: the ANSI code page, which loses Cyrillic file names); elsewhere
// leaves them as they are.
void useCommandLineAsTyped(int& argc, char**& argv);

}  // namespace kel
