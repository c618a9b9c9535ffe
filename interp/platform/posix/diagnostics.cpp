// Standard error and the timer of the time limit.
#include "platform/diagnostics.h"

#include <cerrno>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

#include "platform/process.h"

namespace kel {

namespace {

void onTimeLimit(int) {
    limitReached = static_cast<std::sig_atomic_t>(Limit::Time);
    interruptFlag = 1;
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
    struct sigaction action {};
    action.sa_handler = onTimeLimit;
    sigemptyset(&action.sa_mask);  // no SA_RESTART: a waiting read or write returns EINTR
    sigaction(SIGALRM, &action, nullptr);
    itimerval timer{};
    timer.it_value.tv_sec = static_cast<time_t>(ms / 1000);
    timer.it_value.tv_usec = static_cast<suseconds_t>(ms % 1000 * 1000);
    setitimer(ITIMER_REAL, &timer, nullptr);
}

}  // namespace kel
