// Standard error, and the time limit on the periodic tick.
#include "platform/diagnostics.h"

#include <cerrno>
#include <ctime>
#include <signal.h>
#include <unistd.h>

#include "platform/process.h"

namespace kel {

namespace {

// The tick's own handler, and the moment the time limit runs out.
struct sigaction tickAction {};
std::uint64_t deadlineNs = 0;

std::uint64_t monotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u + static_cast<std::uint64_t>(ts.tv_nsec);
}

// Every tick (SIGALRM, every 0.1 s) reads the clock once: past the deadline
// it raises the interrupt word as an end with the reason Time, which the run
// notices where it notices Ctrl-C. The line loop itself never reads the clock.
void onTickWithTimeLimit(int signal) {
    if (tickAction.sa_handler != SIG_DFL && tickAction.sa_handler != SIG_IGN) tickAction.sa_handler(signal);
    if (limitReached == 0 && monotonicNs() >= deadlineNs) {
        limitReached = static_cast<std::sig_atomic_t>(Limit::Time);
        __atomic_fetch_or(&interruptFlag, kInterruptDue, __ATOMIC_RELAXED);
    }
}

}  // namespace

void errorStreamWrite(const char* data, std::size_t size) {
    while (size > 0) {
        ssize_t n = write(STDERR_FILENO, data, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool errorStreamIsTerminal() {
    static const bool terminal = isatty(STDERR_FILENO) == 1;
    return terminal;
}

void armTimeLimit(std::uint64_t ms) {
    deadlineNs = monotonicNs() + ms * 1000000u;
    struct sigaction action {};
    sigaction(SIGALRM, nullptr, &tickAction);
    action = tickAction;
    action.sa_flags &= ~SA_SIGINFO;
    action.sa_handler = onTickWithTimeLimit;
    sigaction(SIGALRM, &action, nullptr);
}

}  // namespace kel
