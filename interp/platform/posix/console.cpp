// The console on file descriptors 0 and 1: the locale's encoding, writes
// that survive signals and non-blocking descriptors and give way when the
// run is to end, reads that notice the flag while they wait.
#include "platform/console.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <strings.h>
#include <unistd.h>

#include "platform/cp866.h"
#include "platform/device.h"
#include "platform/process.h"

namespace kel {

namespace {

// The locale name setlocale(LC_CTYPE, "") would look up: the first of
// LC_ALL, LC_CTYPE and LANG that is set and not empty, else "C".
const char* localeNameOfEnvironment() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = getenv(variable);
        if (value != nullptr && *value != '\0') return value;
    }
    return "C";
}

// Whether a locale name says UTF-8 by itself: "C", "POSIX", or a code set
// (after the '.', up to any '@') that reads "utf8" once its punctuation is
// dropped, as the C library normalises it ("UTF-8", "utf8").
bool nameSaysUtf8(const char* name) {
    if (std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return true;
    const char* codeset = std::strchr(name, '.');
    if (codeset == nullptr) return false;
    char normal[5];
    std::size_t length = 0;
    for (const char* c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
        if (!std::isalnum(static_cast<unsigned char>(*c))) continue;
        if (length == sizeof normal - 1) return false;
        normal[length++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    normal[length] = '\0';
    return std::strcmp(normal, "utf8") == 0;
}

// A UTF-8 locale, and also the C and POSIX locales (containers, ssh, cron:
// nobody chose an encoding there, and the terminal most likely speaks
// UTF-8), give UTF-8; any other locale code page 866. A name that says
// UTF-8 decides without loading the locale, whose tables would cost the
// run some 150 KiB of memory; whether it loads or not, the answer is the
// same. Any other name is loaded and asked for its code set.
Encoding encodingOfLocale() {
    if (nameSaysUtf8(localeNameOfEnvironment())) return Encoding::Utf8;
    const char* name = setlocale(LC_CTYPE, "");
    if (name == nullptr || std::strcmp(name, "C") == 0 || std::strcmp(name, "POSIX") == 0) return Encoding::Utf8;
    const char* codeset = nl_langinfo(CODESET);
    if (codeset != nullptr && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0)) {
        return Encoding::Utf8;
    }
    return Encoding::Cp866;
}

// Waits until a descriptor set to non-blocking by someone else is ready.
void waitFor(int fd, short events) {
    pollfd p{fd, events, 0};
    poll(&p, 1, -1);
}

// Waits until the input can be read, answering the tick and ending the run
// when it is to end. The flag is tested with the signals that set it
// blocked, and ppoll lets them in only while it waits, so a Ctrl-C that
// comes just before the wait is not missed.
void waitForInput(Console& console) {
    sigset_t flagSignals;
    sigset_t previous;
    sigemptyset(&flagSignals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGALRM}) sigaddset(&flagSignals, signal);
    sigprocmask(SIG_BLOCK, &flagSignals, &previous);
    for (;;) {
        if (interruptRequested()) {
            sigprocmask(SIG_SETMASK, &previous, nullptr);
            answerInterruptFlag(console);
            sigprocmask(SIG_BLOCK, &flagSignals, nullptr);
            continue;
        }
        pollfd p{console.inFd, POLLIN, 0};
        if (ppoll(&p, 1, nullptr, &previous) >= 0 || errno != EINTR) break;
    }
    sigprocmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace

void deviceWrite(Console& console, const char* data, std::size_t size) {
    while (size > 0) {
        if (endRequested()) {
            // What the device has not taken goes back into the buffer, for
            // the end to write out in the time it allows.
            std::memmove(console.buffer, data, size);
            console.pending = size;
            endOnInterrupt(console);
        }
        ssize_t n = write(console.outFd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
            continue;
        }
        // Interrupted (a write that waits for a full pipe ends on any
        // signal, the tick among them), or non-blocking output not ready.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitFor(console.outFd, POLLOUT);
            continue;
        }
        if (n < 0 && errno == EPIPE) {
            // The reader has gone (kel prog | head -1): end quietly.
            console.pending = 0;
            _exit(kExitBrokenPipe);
        }
        console.pending = 0;
        failPlatform(PlatformFailure::ConsoleWrite, n < 0 ? errno : EIO);
    }
}

std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity) {
    for (;;) {
        waitForInput(console);
        ssize_t n = read(console.inFd, buffer, capacity);
        if (n >= 0) return static_cast<std::size_t>(n);
        // Interrupted, or non-blocking input not ready: wait again.
        if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK) continue;
        failPlatform(PlatformFailure::ConsoleRead, errno);
    }
}

void openStandardConsole(Console& console) {
    console.localeEncoding = encodingOfLocale();
    console.outFd = STDOUT_FILENO;
    console.outIsTerminal = isatty(STDOUT_FILENO) == 1;
    // Until a program file decides otherwise, pipes and files too take the
    // locale's encoding.
    console.outEncoding = console.localeEncoding;
    console.inFd = STDIN_FILENO;
    console.inIsTerminal = isatty(STDIN_FILENO) == 1;
    console.inEncoding = console.localeEncoding;
}

}  // namespace kel
