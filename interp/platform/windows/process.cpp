// Ctrl-C, exit, platform failures, the clock and memory on Windows.
#include "platform/process.h"

#include <cstdlib>
#include <windows.h>
#include <shellapi.h>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"
#include "platform/windows/wait.h"

namespace kel {

volatile std::sig_atomic_t interruptFlag = 0;

namespace {

Console* activeConsole = nullptr;
volatile LONG deviceWait = static_cast<LONG>(DeviceWait::None);
volatile LONG ending = 0;

// What asked the run to end, the first of them: Ctrl-C or Ctrl-Break as
// SIGINT on Linux, the console window closed as SIGHUP, the session ending
// as SIGTERM; with the same statuses.
enum EndCause : LONG { kNoEnd, kCtrlC, kWindowClosed, kSessionEnds };
volatile LONG endCause = kNoEnd;

constexpr DWORD kTickMs = 100;
// At the end, how long the output may take to go out; what the device has
// not taken by then is dropped. A write the main thread waits in for as
// long after the request to end is taken to be stuck (a full pipe nobody
// reads) and the run is ended without it.
constexpr DWORD kFinalDeliveryMs = 50;
constexpr DWORD kWaitPollMs = 5;
// Kept free below the stack's guard page for the report of a stack that
// runs out.
constexpr ULONG kStackReportReserve = 64 << 10;

constexpr std::string_view kInterruptMark = "^C\n";

// Set once the time limit's line has been written, by whichever thread ends
// the run.
volatile LONG limitLineWritten = 0;
// GetTickCount64 at which the time limit runs out; 0 for none.
volatile ULONGLONG timeLimitDeadline = 0;
volatile LONG watcherStarted = 0;

Limit limitOfRun() { return static_cast<Limit>(limitReached); }

void writeLimitLineOnce(Console& console, Limit limit) {
    if (InterlockedExchange(&limitLineWritten, 1) == 0) writeLimitLine(console, limit);
}

int endStatus() {
    if (limitOfRun() != Limit::None) return limitStatus(limitOfRun());
    switch (endCause) {
        case kWindowClosed: return 128 + 1;  // as SIGHUP
        case kSessionEnds: return 128 + 15;  // as SIGTERM
        default: return kExitInterrupted;
    }
}

// Only the first thread that ends the run does it; a second one waits for
// the process to go.
void claimEnding() {
    if (InterlockedExchange(&ending, 1) != 0) {
        for (;;) Sleep(INFINITE);
    }
}

void startThread(LPTHREAD_START_ROUTINE body) {
    HANDLE thread = CreateThread(nullptr, 0, body, nullptr, 0, nullptr);
    if (thread != nullptr) CloseHandle(thread);
}

DWORD WINAPI finalDeadlineThread(LPVOID) {
    Sleep(kFinalDeliveryMs);
    if (limitOfRun() != Limit::None && activeConsole != nullptr) writeLimitLineOnce(*activeConsole, limitOfRun());
    TerminateProcess(GetCurrentProcess(), endStatus());
    return 0;
}

// From now on the run ends within the final delivery time, whatever the
// device does with the output still to go.
void armFinalDeadline() { startThread(finalDeadlineThread); }

// Another thread ends the run while the main thread sits in a system call:
// a read (nothing else is written then) or a write that is stuck (and the
// mark, which could not be written either, is left out). TerminateProcess
// takes no lock the main thread might hold.
[[noreturn]] void endFromWatcher(bool stuckWriting) {
    if (!stuckWriting) claimEnding();
    armFinalDeadline();
    if (limitOfRun() != Limit::None) {
        if (activeConsole != nullptr) writeLimitLineOnce(*activeConsole, limitOfRun());
    } else if (!stuckWriting && endCause == kCtrlC) {
        writeLastWords(STD_OUTPUT_HANDLE, kInterruptMark, Encoding::Cp866);
    }
    TerminateProcess(GetCurrentProcess(), endStatus());
    for (;;) Sleep(INFINITE);
}

// Watches the main thread once the run is to end, until the process ends.
// The main thread notices the flag before its next line and at its next
// output and ends the run itself; a read never returns by itself, and a
// write into a full pipe may not, so those are ended from here.
[[noreturn]] void watchWaits() {
    for (DWORD writing = 0;;) {
        auto wait = static_cast<DeviceWait>(InterlockedCompareExchange(&deviceWait, 0, 0));
        if (wait == DeviceWait::Input) endFromWatcher(false);
        writing = wait == DeviceWait::Output ? writing + kWaitPollMs : 0;
        if (writing > kFinalDeliveryMs) endFromWatcher(true);
        Sleep(kWaitPollMs);
    }
}

DWORD WINAPI watcherThread(LPVOID) { watchWaits(); }

// Runs on a thread of its own, which watches the run to its end (a closed
// window ends the process as soon as the handler returns).
BOOL WINAPI onConsoleEvent(DWORD event) {
    LONG cause = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? kCtrlC
                 : event == CTRL_CLOSE_EVENT                         ? kWindowClosed
                                                                     : kSessionEnds;
    InterlockedCompareExchange(&endCause, cause, kNoEnd);
    __atomic_fetch_or(&interruptFlag, kInterruptDue, __ATOMIC_RELAXED);
    watchWaits();
}

// Set to stop the tick's thread before the process ends.
HANDLE stopTicks = nullptr;
HANDLE ticker = nullptr;

// Every tick reads the clock once when there is a time limit: past it, the
// run is to end with the reason Time, and a thread watches it end.
DWORD WINAPI tickThread(LPVOID) {
    while (WaitForSingleObject(stopTicks, kTickMs) == WAIT_TIMEOUT) {
        __atomic_fetch_or(&interruptFlag, kTickDue, __ATOMIC_RELAXED);
        if (timeLimitDeadline != 0 && limitReached == 0 && GetTickCount64() >= timeLimitDeadline) {
            limitReached = static_cast<std::sig_atomic_t>(Limit::Time);
            __atomic_fetch_or(&interruptFlag, kInterruptDue, __ATOMIC_RELAXED);
            if (InterlockedExchange(&watcherStarted, 1) == 0) startThread(watcherThread);
        }
    }
    return 0;
}

// The tick's thread ends before the process does: under Wine a thread that
// sits in a wait as the process ends leaves an error line on standard error.
void stopTicking() {
    if (ticker == nullptr) return;
    SetEvent(stopTicks);
    WaitForSingleObject(ticker, kFinalDeliveryMs);
}

DWORD WINAPI stackReportThread(LPVOID) { failPlatform(PlatformFailure::StackOverflow, 0); }

// A stack that runs out: the handler runs on the little that is left of it,
// so the report is made on a thread of its own, which ends the process.
LONG CALLBACK onException(EXCEPTION_POINTERS* exception) {
    if (exception->ExceptionRecord->ExceptionCode == EXCEPTION_STACK_OVERFLOW) {
        HANDLE thread = CreateThread(nullptr, 0, stackReportThread, nullptr, 0, nullptr);
        if (thread != nullptr) WaitForSingleObject(thread, INFINITE);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

// The system's own text for an error code, in code page 866, without the
// final full stop and line end; the number when there is no text.
std::size_t describeError(DWORD error, char* out, std::size_t capacity) {
    wchar_t text[256];
    DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0, text,
                             256, nullptr);
    while (n > 0 && (text[n - 1] == L'\r' || text[n - 1] == L'\n' || text[n - 1] == L' ' || text[n - 1] == L'.')) --n;
    if (n == 0) {
        char digits[16];
        std::size_t k = 0;
        do {
            digits[k++] = static_cast<char>('0' + error % 10);
            error /= 10;
        } while (error > 0);
        std::size_t written = 0;
        while (k > 0 && written < capacity) out[written++] = digits[--k];
        return written;
    }
    if (n > capacity) n = static_cast<DWORD>(capacity);
    return utf16ToCp866({reinterpret_cast<const char16_t*>(text), n}, out);
}

}  // namespace

void beginDeviceWait(Console& console, DeviceWait wait) {
    InterlockedExchange(&deviceWait, static_cast<LONG>(wait));
    if (wait == DeviceWait::Input && endRequested()) {
        endDeviceWait();
        endOnInterrupt(console);
    }
}

void endDeviceWait() { InterlockedExchange(&deviceWait, static_cast<LONG>(DeviceWait::None)); }

void installInterruptHandler() {
    SetConsoleCtrlHandler(onConsoleEvent, TRUE);
    stopTicks = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stopTicks != nullptr) ticker = CreateThread(nullptr, 0, tickThread, nullptr, 0, nullptr);
    ULONG reserve = kStackReportReserve;
    SetThreadStackGuarantee(&reserve);
    AddVectoredExceptionHandler(1, onException);
}

void setActiveConsole(Console* console) { activeConsole = console; }

void endOnInterrupt(Console& console) {
    claimEnding();
    // The time limit raises the same word: the output is delivered as for
    // Ctrl-C, then its line and status follow.
    const Limit limit = limitOfRun();
    const bool ctrlC = limit == Limit::None && endCause != kWindowClosed && endCause != kSessionEnds;
    if (console.outFd < 0) {
        consoleFlush(console);
        if (limit != Limit::None) writeLimitLineOnce(console, limit);
        if (ctrlC && console.captured != nullptr) console.captured->append(kInterruptMark);
        exitRun(endStatus());
    }
    // "^C" only behind all of the output, and only for Ctrl-C: a closed
    // window and an ending session come from outside.
    armFinalDeadline();
    deliverPending(console);
    if (limit != Limit::None) writeLimitLineOnce(console, limit);
    if (ctrlC) writeLastWords(STD_OUTPUT_HANDLE, kInterruptMark, Encoding::Cp866);
    exitRun(endStatus());
}

void exitRun(int status) {
    stopTicking();
    ExitProcess(static_cast<UINT>(status));
}

void armTimeLimit(std::uint64_t ms) { timeLimitDeadline = GetTickCount64() + ms; }

// The bytes come in the encoding writeDiagnostic chose for them.
void errorStreamWrite(const char* data, std::size_t size) {
    Encoding encoding = Encoding::Cp866;
    if (activeConsole != nullptr) {
        encoding = errorStreamIsTerminal() && !activeConsole->encodingFixed ? activeConsole->localeEncoding
                                                                            : activeConsole->outEncoding;
    }
    writeStandardHandle(STD_ERROR_HANDLE, {data, size}, encoding);
}

bool errorStreamIsTerminal() {
    static const bool console = standardHandleIsConsole(STD_ERROR_HANDLE);
    return console;
}

void endProcess(Console& console, int status) {
    consoleFlush(console);
    stopTicking();
    std::exit(status);
}

void failPlatform(PlatformFailure failure, int error) {
    const std::string_view what = platformFailureText(failure);
    Console* console = takeConsoleForFailure(activeConsole);
    char line[512];
    std::size_t n = 0;
    auto put = [&](std::string_view text) {
        for (char c : text) {
            if (n < sizeof line - 1) line[n++] = c;
        }
    };
    put(diagnosticName);
    put(": ");
    put(what);
    if (error != 0) {
        put(": ");
        n += describeError(static_cast<DWORD>(error), line + n, sizeof line - 1 - n);
    }
    put("\n");
    writeLastWords(STD_ERROR_HANDLE, {line, n}, console != nullptr ? console->outEncoding : Encoding::Cp866);
    exitRun(kExitPlatformFailure);
}

void failOutOfMemory() { failPlatform(PlatformFailure::OutOfMemory, ERROR_NOT_ENOUGH_MEMORY); }

void endOnMemoryLimit() {
    if (activeConsole == nullptr) failOutOfMemory();
    endOnLimit(*activeConsole, Limit::Memory);
}

// The wall clock moves in steps of about 15 ms on older Windows; the
// performance counter and the process id tell runs within one step apart.
std::uint64_t clockSeed() {
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    LARGE_INTEGER counter{};
    QueryPerformanceCounter(&counter);
    std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
    return ticks ^ (static_cast<std::uint64_t>(counter.QuadPart) * 0x9E3779B97F4A7C15u) ^
           (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32);
}

void useCommandLineAsTyped(int& argc, char**& argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) return;
    char** utf8 = static_cast<char**>(std::calloc(static_cast<std::size_t>(count) + 1, sizeof(char*)));
    if (utf8 == nullptr) failOutOfMemory();
    for (int i = 0; i < count; ++i) {
        int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
        utf8[i] = static_cast<char*>(std::malloc(size > 0 ? static_cast<std::size_t>(size) : 1));
        if (utf8[i] == nullptr) failOutOfMemory();
        utf8[i][0] = '\0';
        if (size > 0) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], size, nullptr, nullptr);
    }
    LocalFree(wide);
    argc = count;
    argv = utf8;
}

}  // namespace kel
