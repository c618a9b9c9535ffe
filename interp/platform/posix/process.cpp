// Signals, exit, platform failures, the clock and memory.
#include "platform/process.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/cp866.h"

namespace kel {

volatile std::sig_atomic_t interruptFlag = 0;

namespace {

volatile std::sig_atomic_t interruptFromTerminal = 0;
Console* activeConsole = nullptr;

void onInterrupt(int, siginfo_t* info, void*) {
    interruptFlag = 1;
    interruptFromTerminal = info != nullptr && info->si_code == SI_KERNEL;
}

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

}  // namespace

void installInterruptHandler() {
    struct sigaction action {};
    action.sa_sigaction = onInterrupt;
    action.sa_flags = SA_SIGINFO;  // no SA_RESTART: a waiting read returns EINTR
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    // A closed output pipe shows as EPIPE on write, which ends the run quietly.
    signal(SIGPIPE, SIG_IGN);
}

void setActiveConsole(Console* console) { activeConsole = console; }

void endOnInterrupt(Console& console) {
    consoleFlush(console);
    if (terminalEchoedInterrupt(console)) {
        writeRaw(console.outFd, "\n", 1);
    } else if (console.outFd >= 0) {
        writeRaw(console.outFd, "^C\n", 3);
    } else if (console.captured != nullptr) {
        console.captured->append("^C\n");
    }
    _exit(kExitInterrupted);
}

void endProcess(Console& console, int status) {
    consoleFlush(console);
    std::exit(status);
}

void failPlatform(std::string_view what, int error) {
    Console* console = activeConsole;
    activeConsole = nullptr;
    if (console != nullptr && console->pending > 0) consoleFlush(*console);
    Encoding encoding = Encoding::Cp866;
    if (console != nullptr) {
        encoding = isatty(STDERR_FILENO) == 1 ? console->localeEncoding : console->outEncoding;
    }
    char line[512];
    std::size_t n = 0;
    auto put = [&](std::string_view text, bool convert) {
        for (char c : text) {
            if (n + kUtf8PerCp866Max >= sizeof line) return;
            if (convert && encoding == Encoding::Utf8) {
                n += encodeUtf8(c, line + n);
            } else {
                line[n++] = c;
            }
        }
    };
    put("kel: ", false);
    put(what, true);
    if (error != 0) {
        put(": ", false);
        put(std::strerror(error), false);
    }
    put("\n", false);
    writeRaw(STDERR_FILENO, line, n);
    _exit(kExitPlatformFailure);
}

void failOutOfMemory() { failPlatform("не хватает памяти"_cp866, ENOMEM); }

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
