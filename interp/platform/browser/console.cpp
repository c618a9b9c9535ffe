// The console on the page: output handed to the page as it is written,
// input typed into the console pane, and Stop noticed while it waits.
#include "platform/console.h"

#include "platform/browser/host.h"
#include "platform/device.h"
#include "platform/process.h"

namespace kel {

namespace {

bool consoleIsTerminal = true;

}  // namespace

void setConsoleIsTerminal(bool terminal) { consoleIsTerminal = terminal; }

void deviceWrite(Console& console, const char* data, std::size_t size) {
    (void)console;
    if (size > 0) kel_host_write(data, size);
}

std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity) {
    if (interruptRequested()) endOnInterrupt(console);
    int n = kel_host_read(buffer, capacity);
    if (n < 0 || interruptRequested()) endOnInterrupt(console);
    return static_cast<std::size_t>(n);
}

// The page shows and takes UTF-8, as a terminal in a UTF-8 locale does.
void openStandardConsole(Console& console) {
    console.localeEncoding = Encoding::Utf8;
    console.outFd = 1;
    console.outIsTerminal = consoleIsTerminal;
    console.outEncoding = consoleIsTerminal ? Encoding::Utf8 : Encoding::Cp866;
    console.inFd = 0;
    console.inIsTerminal = consoleIsTerminal;
    console.inEncoding = consoleIsTerminal ? Encoding::Utf8 : Encoding::Cp866;
}

}  // namespace kel
