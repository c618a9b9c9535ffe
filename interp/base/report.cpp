// Error reporting.
#include "base/report.h"

#include "platform/console.h"

namespace kel {

void reportError(Interp& in, Message message, std::string_view detail) {
    if (in.errorRaised) return;
    ShortText<kMessageMax> text(messageText(message));
    text.append(detail);

    Console& console = *in.console;
    // What вывод holds of its line goes first.
    if (in.heldOutput.size > 0) {
        consoleWrite(console, {in.heldOutput.text, in.heldOutput.size});
        in.heldOutput.size = 0;
    }
    if (console.column != 1) consoleLineEnd(console);
    if (in.showLineNo) {
        char digits[10];
        std::size_t n = 0;
        std::uint32_t value = in.lineNo;
        do {
            digits[sizeof digits - 1 - n++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        consoleWrite(console, kErrorLinePrefix);
        consoleWrite(console, {digits + sizeof digits - n, n});
        consoleWrite(console, kErrorLineSeparator);
    }
    consoleWrite(console, text.view());
    consoleLineEnd(console);
    in.errorRaised = true;
    in.reported = message;
    in.reportedDetail.assign(detail);
}

}  // namespace kel
