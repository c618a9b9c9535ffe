// Hints for common mistakes.
#include "driver/hints.h"

#include <cstdio>

#include "control/stack.h"
#include "base/keywords.h"
#include "base/lines.h"
#include "platform/console.h"
#include "platform/diagnostics.h"
#include "store/store.h"

namespace kel {

namespace {

constexpr std::string_view kHintPrefix = "Подсказка: "_cp866;

// One hint line, built from pieces: texts in code page 866 and numbers.
struct HintLine {
    StringValue text{kHintPrefix};
    HintLine& operator<<(std::string_view piece) {
        text.append(piece);
        return *this;
    }
    HintLine& operator<<(std::uint32_t number) {
        char digits[12];
        int n = std::snprintf(digits, sizeof digits, "%u", number);
        text.append({digits, static_cast<std::size_t>(n)});
        return *this;
    }
};

void hint(Interp& in, const HintLine& line) { writeDiagnostic(*in.console, line.text.view()); }
void hint(Interp& in, std::string_view text) { hint(in, HintLine{} << text); }

// The text of line n as loaded (empty for a line the program has not).
LineText programLine(Interp& in, std::uint32_t n) {
    if (n == 0 || n > in.lineCount) return LineText{};
    return LineText(lineText(in, n));
}

// The part of the line before its first quote: where blanks are the
// program's and not a string's.
std::string_view beforeQuotes(std::string_view line) { return line.substr(0, line.find('"')); }

// Whether a name as the error reports it, its trailing blanks dropped, is a
// variable or an array of the run.
bool isKnownName(Interp& in, std::string_view name) {
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name.empty()) return false;
    if (name.back() == ')') {
        std::string_view array = name.substr(0, name.find('('));
        return findNumArray(in, array) != nullptr || findStrArray(in, array) != nullptr;
    }
    if (name.back() == '$') return findStrVar(in, name) != nullptr;
    return findNumVar(in, name) != nullptr;
}

}  // namespace

void hintAfterLoad(Interp& in, const FileReading& reading) {
    if (reading.windows1251) {
        hint(in, "файл не в UTF-8 и не в кодовой странице 866: прочитан как Windows-1251"_cp866);
    }
    if (reading.strayLine != 0) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", reading.strayByte);
        hint(in, HintLine{} << "файл в UTF-8, но в строке "_cp866 << reading.strayLine << " байт "_cp866 << byte
                            << " не UTF-8, и весь файл прочитан в кодовой странице 866"_cp866);
    }
    for (std::uint32_t i = 0; i < reading.cutLineCount && i < kCutLinesNamed; ++i) {
        hint(in, HintLine{} << "строка "_cp866 << reading.cutLines[i]
                            << " длиннее 90 знаков: читаются только первые 90"_cp866);
    }
    if (reading.cutLineCount > kCutLinesNamed) {
        hint(in, HintLine{} << "всего строк длиннее 90 знаков: "_cp866 << reading.cutLineCount);
    }
}

void hintAfterError(Interp& in, Message message, std::string_view detail) {
    if (!in.showLineNo || in.lineNo == 0 || in.lineNo > in.lineCount) return;
    const LineText text = programLine(in, in.lineNo);
    const std::string_view code = beforeQuotes(text.view());
    const std::size_t assign = code.find(kAssignSign);
    if (assign != std::string_view::npos &&
        ((assign > 0 && code[assign - 1] == ' ') ||
         (assign + kAssignSign.size() < code.size() && code[assign + kAssignSign.size()] == ' '))) {
        hint(in, "вокруг \":=\" пробелы не ставят: x:=5, а не x := 5"_cp866);
        return;
    }
    if ((message == Message::VariableNotFound || message == Message::StringVariableNotFound) &&
        !detail.empty() && detail.back() == ' ' && isKnownName(in, detail)) {
        hint(in, "перед знаком операции стоит пробел; в выражении пробелы не ставят: x+1, а не x + 1"_cp866);
        return;
    }
    if (code.find(", ") != std::string_view::npos) {
        hint(in, "после запятой в списке пробел не ставят: вывод(x,y), а не вывод(x, y)"_cp866);
        return;
    }
    if (message == Message::UnknownStatement) {
        for (std::string_view name : procedureNames) {
            if (code.starts_with(name) && code.substr(name.size()).starts_with(" (")) {
                hint(in, "между именем процедуры и скобкой пробел не ставят: вывод(x)"_cp866);
                return;
            }
        }
    }
}

void hintAtEnd(Interp& in) {
    unsigned named = 0;
    for (const ControlFrame* frame = in.controlTop; frame != nullptr && named < kCutLinesNamed;
         frame = frame->next, ++named) {
        switch (frame->kind) {
            case ControlKind::IfBlock:
                hint(in, HintLine{} << "\"если\" из строки "_cp866 << frame->headerLine
                                    << " не закрыто: нет \"кесли\""_cp866);
                break;
            case ControlKind::WhileLoop:
                hint(in, HintLine{} << "цикл \"пока\" из строки "_cp866 << frame->headerLine
                                    << " не закрыт: нет \"кцикл\""_cp866);
                break;
            default:
                hint(in, HintLine{} << "цикл из строки "_cp866 << frame->headerLine
                                    << " не закрыт: нет \"кцикл\""_cp866);
                break;
        }
    }
}

}  // namespace kel
