// The line of a platform failure, the same on every platform.
#include <cstring>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"
#include "platform/process.h"

namespace kel {

// Builds the line for a platform failure in the caller's buffer and hands over the console whose
// output is still to be flushed. Only `what` is converted to the encoding; an error of 0 leaves
// out the system's text. The line is cut near the capacity, newline included, and has no
// terminator, so callers need the returned length.
std::size_t platformFailureLine(std::string_view what, int error, Encoding encoding, char* line,
                                std::size_t capacity) {
    std::size_t n = 0;
    auto put = [&](std::string_view text, bool convert) {
        for (char c : text) {
            if (n + kUtf8PerCp866Max >= capacity) return;
            if (convert && encoding == Encoding::Utf8) {
                n += encodeUtf8(c, line + n);
            } else {
                line[n++] = c;
            }
        }
    };
    put(diagnosticName, false);
    put(": ", false);
    put(what, true);
    if (error != 0) {
        put(": ", false);
        put(std::strerror(error), false);
    }
    put("\n", false);
    return n;
}

// Clears `active` before flushing, so a failure during that flush finds no console and does not
// flush again.
Console* takeConsoleForFailure(Console*& active) {
    Console* console = active;
    active = nullptr;
    if (console != nullptr && console->pending > 0) consoleFlush(*console);
    return console;
}

}  // namespace kel
