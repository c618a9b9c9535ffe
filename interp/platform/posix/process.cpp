// Signals, exit, platform failures, the clock and memory.
#include "platform/process.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"

namespace kel {

volatile std::sig_atomic_t interruptFlag = 0;

namespace {

// The signal that asked the run to end (the first one), and whether a Ctrl-C
// came from the terminal.
volatile std::sig_atomic_t endSignal = 0;
volatile std::sig_atomic_t interruptFromTerminal = 0;
Console* activeConsole = nullptr;

constexpr int kEndSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr long kTickMicroseconds = 100000;
// At the end, how long the output may take to go out, and how often a
// write that waits for it is cut short.
constexpr long kFinalDeliveryNanoseconds = 50000000;
constexpr long kFinalTickMicroseconds = 5000;

// The handlers only set bits, atomically. They run with all of these
// signals blocked, so the first signal to end the run is the one recorded.
void onEndSignal(int signal, siginfo_t* info, void*) {
    if (endSignal == 0) {
        endSignal = signal;
        interruptFromTerminal = signal == SIGINT && info != nullptr && info->si_code == SI_KERNEL;
    }
    __atomic_fetch_or(&interruptFlag, kInterruptDue, __ATOMIC_RELAXED);
}

void onTick(int) { __atomic_fetch_or(&interruptFlag, kTickDue, __ATOMIC_RELAXED); }

void writeRaw(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// Whether the terminal showed "^C" when Ctrl-C was typed: it echoes control
// characters when both ECHO and ECHOCTL are set.
bool terminalEchoedInterrupt(const Console& console) {
    if (!interruptFromTerminal || !console.outIsTerminal) return false;
    termios t{};
    if (tcgetattr(STDIN_FILENO, &t) != 0) return false;
    return (t.c_lflag & ECHO) != 0 && (t.c_lflag & ECHOCTL) != 0;
}

void startTicks(long microseconds) {
    itimerval every{{0, microseconds}, {0, microseconds}};
    setitimer(ITIMER_REAL, &every, nullptr);
}

long nanosecondsSince(const timespec& start) {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (now.tv_sec - start.tv_sec) * 1000000000L + (now.tv_nsec - start.tv_nsec);
}

// Writes out the pending output for as long as the device takes it within
// the final delivery time. A write that waits is cut short by the quick
// ticks. True when all of it went out.
bool deliverPendingInTime(Console& console) {
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    startTicks(kFinalTickMicroseconds);
    const char* data = console.buffer;
    std::size_t size = console.pending;
    console.pending = 0;
    while (size > 0) {
        long left = kFinalDeliveryNanoseconds - nanosecondsSince(start);
        if (left <= 0) return false;
        ssize_t n = write(console.outFd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{console.outFd, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left / 1000000) + 1);
        } else if (n == 0 || errno != EINTR) {
            return false;  // a closed pipe or a failure: nothing more goes out
        }
    }
    return true;
}

// Writes a few bytes only if the device takes them without waiting.
void writeIfReady(int fd, const char* data, std::size_t size) {
    pollfd p{fd, POLLOUT, 0};
    if (poll(&p, 1, 0) == 1 && (p.revents & POLLOUT) != 0) writeRaw(fd, data, size);
}

// A stack that runs out. The fault comes on an alternate stack; when its
// address lies in the reach of the stack below the frame recorded at the
// start (the limit, plus the gap the kernel keeps below the stack) it is a
// platform failure like memory that runs out. Any other fault is a defect:
// the handler puts back what was there before and returns, the instruction
// faults again and ends the process as it would have. Under AddressSanitizer,
// which reports stack overflows itself, SIGSEGV stays its own.
#if defined(__SANITIZE_ADDRESS__)
#define KEL_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KEL_ADDRESS_SANITIZER 1
#endif
#endif

#ifndef KEL_ADDRESS_SANITIZER
alignas(16) char faultStack[1 << 16];
std::uintptr_t stackStart = 0;
std::uintptr_t stackReach = 0;
struct sigaction previousFault {};

void onFault(int signal, siginfo_t* info, void*) {
    const auto address = reinterpret_cast<std::uintptr_t>(info->si_addr);
    if (address < stackStart && stackStart - address <= stackReach) {
        failPlatform(PlatformFailure::StackOverflow, 0);
    }
    sigaction(signal, &previousFault, nullptr);
}

__attribute__((noinline)) void installStackReport() {
    stackStart = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
    rlimit limit{};
    constexpr std::uintptr_t kGuardGap = (1u << 20) + (1u << 16);
    std::uintptr_t reach = std::uintptr_t{1} << 32;
    if (getrlimit(RLIMIT_STACK, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < reach) {
        reach = static_cast<std::uintptr_t>(limit.rlim_cur);
    }
    stackReach = reach + kGuardGap;
    stack_t alternate{};
    alternate.ss_sp = faultStack;
    alternate.ss_size = sizeof faultStack;
    if (sigaltstack(&alternate, nullptr) != 0) return;
    struct sigaction action {};
    action.sa_sigaction = onFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &previousFault);
}
#else
void installStackReport() {}
#endif

}  // namespace

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_sigaction = onEndSignal;
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a waiting read returns EINTR
    sigemptyset(&action.sa_mask);
    for (int signal : kEndSignals) sigaddset(&action.sa_mask, signal);
    sigaddset(&action.sa_mask, SIGALRM);
    for (int signal : kEndSignals) {
        // A hangup ignored from the start (nohup) stays ignored.
        struct sigaction previous {};
        if (signal == SIGHUP && sigaction(SIGHUP, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        sigaction(signal, &action, nullptr);
    }
    struct sigaction tick = action;
    tick.sa_flags = 0;
    tick.sa_handler = onTick;
    sigaction(SIGALRM, &tick, nullptr);
    startTicks(kTickMicroseconds);
    // A closed output pipe shows as EPIPE on write, which ends the run quietly.
    signal(SIGPIPE, SIG_IGN);
    installStackReport();
}

void setActiveConsole(Console* console) { activeConsole = console; }

void endOnInterrupt(Console& console) {
    // The time limit of --time-limit raises the same word: the output is
    // delivered as for a signal, then its line and status follow.
    const auto limit = static_cast<Limit>(limitReached);
    const bool ctrlC = limit == Limit::None && endSignal != SIGTERM && endSignal != SIGHUP;
    const int status = limit != Limit::None ? limitStatus(limit) : ctrlC ? kExitInterrupted : 128 + endSignal;
    if (limit != Limit::None) {
        deliverPendingInTime(console);
        writeLimitLine(console, limit);
        _exit(status);
    }
    if (console.outFd < 0) {
        consoleFlush(console);
        if (ctrlC && console.captured != nullptr) console.captured->append("^C\n");
        _exit(status);
    }
    // "^C" only behind all of the output, and only for Ctrl-C: SIGTERM and
    // SIGHUP come from outside, and the output holds what the program wrote.
    if (deliverPendingInTime(console) && ctrlC) {
        if (terminalEchoedInterrupt(console)) {
            writeIfReady(console.outFd, "\n", 1);
        } else {
            writeIfReady(console.outFd, "^C\n", 3);
        }
    }
    _exit(status);
}

void endProcess(Console& console, int status) {
    consoleFlush(console);
    std::exit(status);
}

void failPlatform(PlatformFailure failure, int error) {
    const std::string_view what = platformFailureText(failure);
    Console* console = takeConsoleForFailure(activeConsole);
    Encoding encoding = Encoding::Cp866;
    if (console != nullptr) {
        encoding = isatty(STDERR_FILENO) == 1 ? console->localeEncoding : console->outEncoding;
    }
    char line[512];
    std::size_t n = platformFailureLine(what, error, encoding, line, sizeof line);
    writeRaw(STDERR_FILENO, line, n);
    _exit(kExitPlatformFailure);
}

void failOutOfMemory() { failPlatform(PlatformFailure::OutOfMemory, ENOMEM); }

void endOnMemoryLimit() {
    if (activeConsole == nullptr) failOutOfMemory();
    endOnLimit(*activeConsole, Limit::Memory);
}

std::uint64_t clockSeed() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
    return nanoseconds ^ (static_cast<std::uint64_t>(getpid()) << 32);
}

// The arguments are the bytes the shell passed; nothing to convert.
void useCommandLineAsTyped(int&, char**&) {}

}  // namespace kel
