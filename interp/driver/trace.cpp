// The trace of a run.
#include "driver/trace.h"

#include <cstdio>

#include "platform/diagnostics.h"

namespace kel {

namespace {

constexpr std::string_view kValueIndent = "       ";

// The target as the program names it: "x", "s$", "a(3)", "s$(3)".
void appendTarget(StringValue& text, std::string_view name, bool element, bool string, std::int32_t index) {
    text.append(kValueIndent);
    text.append(name);
    if (string && (name.empty() || name.back() != '$')) text.append("$");
    if (element) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "(%d)", index);
        text.append({digits, static_cast<std::size_t>(n)});
    }
    text.append(" = ");
}

}  // namespace

void traceLine(Interp& in) {
    char number[16];
    int n = std::snprintf(number, sizeof number, "%4u | ", in.lineNo);
    StringValue text({number, static_cast<std::size_t>(n)});
    text.append(in.lineText.view());
    writeDiagnostic(*in.console, text.view());
}

void traceNumber(Interp& in, std::string_view name, bool element, Number value) {
    StringValue text;
    appendTarget(text, name, element, false, in.elementIndex);
    // As вывод writes it: no trailing zeros, no trailing point.
    char digits[kFormattedNumberMax];
    std::size_t n = formatNumber(value, digits);
    while (n > 0 && digits[n - 1] == '0') --n;
    if (n > 0 && digits[n - 1] == '.') --n;
    text.append({digits, n});
    writeDiagnostic(*in.console, text.view());
}

void traceString(Interp& in, std::string_view name, bool element, std::string_view value) {
    StringValue text;
    appendTarget(text, name, element, true, in.elementIndex);
    text.append("\"");
    text.append(value);
    text.append("\"");
    writeDiagnostic(*in.console, text.view());
}

}  // namespace kel
