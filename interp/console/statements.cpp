// вывод and запрос.
#include "console/statements.h"

#include "driver/messages.h"
#include "driver/report.h"
#include "expr/numeric.h"
#include "expr/operand.h"
#include "expr/scan.h"
#include "platform/console.h"
#include "store/assign.h"

namespace kel {

namespace {

// A number as вывод writes it: the fixed-point form without trailing zeros
// and without a trailing point.
void writeNumber(Console& console, Number value) {
    char text[kFormattedNumberMax];
    std::size_t n = formatNumber(value, text);
    while (n > 0 && text[n - 1] == '0') --n;
    if (n > 0 && text[n - 1] == '.') --n;
    consoleWrite(console, {text, n});
}

bool readLine(Interp& in, StringValue& line) {
    std::size_t length = 0;
    if (!consoleReadLine(*in.console, line.chars, kStringMax, length)) {
        reportError(in, Message::EndOfInput);
        return false;
    }
    line.length = static_cast<std::uint8_t>(length);
    return true;
}

}  // namespace

void outputStatement(Interp& in) {
    Console& console = *in.console;
    LineText& item = in.headWord;
    for (;;) {
        bool got = splitArgument(in, item, in.lineText);
        if (in.errorRaised) return;
        if (!got) break;
        classifyOperand(in, item, false);
        if (in.errorRaised) return;
        bool asNumber = !isStringKind(in.operandKind);
        if (!asNumber) {
            // A comparison of strings is written as its number, 1 or 0.
            unsigned p = findSplitOperator(in, item);
            if (in.errorRaised) return;
            asNumber = p > 0 && (item[p - 1] == '=' || item[p - 1] == '<' || item[p - 1] == '>');
        }
        if (asNumber) {
            Number value = evalNumber(in, item.view());
            if (in.errorRaised) return;
            writeNumber(console, value);
        } else {
            StringValue value;
            evalString(in, item.view(), value);
            if (in.errorRaised) return;
            consoleWrite(console, value.view());
        }
    }
    consoleLineEnd(console);
}

void inputStatement(Interp& in) {
    Console& console = *in.console;
    LineText& item = in.headWord;
    for (;;) {
        bool got = splitArgument(in, item, in.lineText);
        if (in.errorRaised || !got) return;
        if (item.front() == '"') {
            // A prompt: the item without its first and its last character.
            std::string_view prompt = item.view().substr(1);
            if (!prompt.empty()) prompt.remove_suffix(1);
            consoleWrite(console, prompt);
            continue;
        }
        classifyOperand(in, item, false);
        if (in.errorRaised) return;
        StringValue line;
        if (isStringKind(in.operandKind)) {
            if (!readLine(in, line)) return;
            assignString(in, item.view(), line.view());
        } else {
            Number value;
            for (;;) {
                if (!readLine(in, line)) return;
                if (parseNumber(line.view(), value)) break;
                if (console.column != 1) consoleLineEnd(console);
                consoleWrite(console, kRetryPrompt);
            }
            assignNumber(in, item.view(), value);
        }
        if (in.errorRaised) return;
    }
}

}  // namespace kel
