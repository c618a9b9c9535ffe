// The run on the page: Stop, the end of a run, platform failures, the clock
// and memory. A run never ends the WebAssembly instance: its end jumps back
// to runToEnd, which returns the status a process would have exited with.
#include "platform/process.h"

#include <csetjmp>
#include <cstring>

#include "platform/browser/host.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"

namespace kel {

// The page sets kInterruptDue in it (an atomic or into the module's shared
// memory) on Stop. The page's console shows every write at once, so there
// is no tick.
volatile std::sig_atomic_t interruptFlag = 0;

namespace {

Console* activeConsole = nullptr;
std::jmp_buf* runEnd = nullptr;
int endStatus = 0;

[[noreturn]] void endRun(int status) {
    endStatus = status;
    if (runEnd == nullptr) __builtin_trap();  // no run to end: a fault of the caller
    std::longjmp(*runEnd, 1);
}

}  // namespace

void startRunState() {
    interruptFlag = 0;
    limitReached = 0;
    runLimits = RunLimits{};
}

int runToEnd(void (*body)(void*), void* context) {
    std::jmp_buf end;
    std::jmp_buf* outer = runEnd;
    runEnd = &end;
    endStatus = kRunPaused;
    if (setjmp(end) == 0) body(context);
    runEnd = outer;
    return endStatus;
}

// The page sets interruptFlag itself: there is no signal to catch. Nor is
// there a stack to watch: the deepest lines kel takes need less than 64 KB,
// and the module's stack is emscripten's 5 MB.
void installInterruptHandler() {}

void setActiveConsole(Console* console) { activeConsole = console; }

// Stop is pressed on the page, which echoes nothing itself: "^C" is written.
// Or the time limit ran out: its line and status instead.
void endOnInterrupt(Console& console) {
    interruptFlag = 0;
    consoleFlush(console);
    const auto limit = static_cast<Limit>(limitReached);
    if (limit != Limit::None) {
        writeLimitLine(console, limit);
        endRun(limitStatus(limit));
    }
    consoleWrite(console, "^C");
    consoleLineEnd(console);
    consoleFlush(console);
    endRun(kExitInterrupted);
}

void endProcess(Console& console, int status) {
    consoleFlush(console);
    endRun(status);
}

void failPlatform(PlatformFailure failure, int error) {
    const std::string_view what = platformFailureText(failure);
    takeConsoleForFailure(activeConsole);
    char line[512];
    std::size_t n = platformFailureLine(what, error, Encoding::Utf8, line, sizeof line);
    errorStreamWrite(line, n);
    endRun(kExitPlatformFailure);
}

void failOutOfMemory() { failPlatform(PlatformFailure::OutOfMemory, ENOMEM); }

void endOnMemoryLimit() {
    if (activeConsole == nullptr) failOutOfMemory();
    endOnLimit(*activeConsole, Limit::Memory);
}

// The page hands the options over as UTF-8 words already.
void useCommandLineAsTyped(int& argc, char**& argv) {
    (void)argc;
    (void)argv;
}

std::uint64_t clockSeed() {
    double ms = kel_host_clock();
    return static_cast<std::uint64_t>(ms * 1000000.0);
}

}  // namespace kel
