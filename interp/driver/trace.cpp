// The trace of a run: the line, the result of its condition, then what it
// stored, found from the line's text (its targets) and by comparing the
// stores with their state before the line (what else it created).
#include "driver/trace.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/keywords.h"
#include "base/lines.h"
#include "control/stack.h"
#include "driver/aside.h"
#include "platform/cp866.h"
#include "platform/diagnostics.h"
#include "store/store.h"

namespace kel {

namespace {

constexpr std::string_view kValueIndent = "       ";

TraceRange range;
std::vector<std::string> indents;  // of line n at n - 1

// An array as it was: its record and which declaration of its name, since
// a declaration again takes the record of the array it hides.
template <typename Array>
struct ArrayKey {
    const Array* record;
    std::uint32_t declared;
    bool operator==(const ArrayKey&) const = default;
};

// The stores as they were before the line: every record and a copy of its
// value (the elements of arrays too). Kept from line to line, so that the
// copies reuse their memory.
struct Before {
    std::vector<std::pair<const NumVar*, double>> numbers;
    std::vector<std::pair<const StrVar*, StringValue>> strings;
    std::vector<std::pair<ArrayKey<NumArray>, std::vector<double>>> numArrays;
    std::vector<std::pair<ArrayKey<StrArray>, std::vector<StringValue>>> strArrays;
};
Before before;

// What the line's text says it stores into: variables, and elements whose
// index the trace can read (a number, a variable, a sum or difference of
// two such); their values are shown even when they did not change.
struct Stored {
    std::vector<const void*> variables;
    std::vector<std::pair<const void*, std::int32_t>> elements;
    bool has(const void* record) const {
        return std::find(variables.begin(), variables.end(), record) != variables.end();
    }
    bool has(const void* array, std::int32_t index) const {
        return std::find(elements.begin(), elements.end(), std::pair{array, index}) != elements.end();
    }
};

template <typename Key, typename Copy>
const Copy* find(const std::vector<std::pair<Key, Copy>>& list, const Key& key) {
    for (const auto& [k, copy] : list) {
        if (k == key) return &copy;
    }
    return nullptr;
}

std::string_view indentOf(std::uint32_t n) {
    return n >= 1 && n <= indents.size() ? std::string_view(indents[n - 1]) : std::string_view{};
}

// The trace's lines are built as std::string: the ordinary run's code keeps
// the text helpers to itself, as the compiler inlines them there.
void writeValueLine(Interp& in, std::string_view indent, std::string_view name, bool string, const int* index,
                    std::string_view value) {
    std::string text(kValueIndent);
    text += indent;
    text += name;
    if (string) text += '$';
    if (index != nullptr) {
        char digits[16];
        const int n = std::snprintf(digits, sizeof digits, "(%d)", *index);
        text.append(digits, static_cast<std::size_t>(n));
    }
    text += " = ";
    if (string) text += '"';
    text += value;
    if (string) text += '"';
    writeDiagnostic(*in.console, text);
}


// The records of a store list, oldest first (the lists hold the newest first).
template <typename Record>
std::vector<const Record*> oldestFirst(const Record* newest) {
    std::vector<const Record*> records;
    for (const Record* r = newest; r != nullptr; r = r->next) records.push_back(r);
    std::reverse(records.begin(), records.end());
    return records;
}

// What the line stored: every variable or element it stored into, created
// or changed.
void writeStores(Interp& in, std::string_view indent, const Stored& stored) {
    char digits[kFormattedNumberMax];
    for (const NumVar* v : oldestFirst(in.numVars)) {
        const double* old = find(before.numbers, v);
        if (old == nullptr || *old != v->value.value || stored.has(v)) {
            writeValueLine(in, indent, v->name.view(), false, nullptr, tracedNumberText(v->value, digits));
        }
    }
    for (const StrVar* v : oldestFirst(in.strVars)) {
        const StringValue* old = find(before.strings, v);
        if (old == nullptr || old->view() != v->value.view() || stored.has(v)) {
            writeValueLine(in, indent, v->name.view(), true, nullptr, v->value.view());
        }
    }
    // A new array, or one declared again, holds only its first values: its
    // declaration is no store.
    for (const NumArray* a : oldestFirst(in.numArrays)) {
        const std::vector<double>* old = find(before.numArrays, ArrayKey<NumArray>{a, a->declared});
        for (int i = 0; old != nullptr && i <= a->high - a->low; ++i) {
            const int index = a->low + i;
            if ((*old)[static_cast<std::size_t>(i)] == a->elements[i].value && !stored.has(a, index)) continue;
            writeValueLine(in, indent, a->name.view(), false, &index, tracedNumberText(a->elements[i], digits));
        }
    }
    for (const StrArray* a : oldestFirst(in.strArrays)) {
        const std::vector<StringValue>* old = find(before.strArrays, ArrayKey<StrArray>{a, a->declared});
        for (int i = 0; old != nullptr && i <= a->high - a->low; ++i) {
            const int index = a->low + i;
            if ((*old)[static_cast<std::size_t>(i)].view() == a->elements[i].view() && !stored.has(a, index)) continue;
            writeValueLine(in, indent, a->name.view(), true, &index, a->elements[i].view());
        }
    }
}

// The state of the stores before a line.
void rememberStores(const Interp& in) {
    before.numbers.clear();
    for (const NumVar* v = in.numVars; v != nullptr; v = v->next) before.numbers.emplace_back(v, v->value.value);
    before.strings.clear();
    for (const StrVar* v = in.strVars; v != nullptr; v = v->next) before.strings.emplace_back(v, v->value);
    before.numArrays.clear();
    for (const NumArray* a = in.numArrays; a != nullptr; a = a->next) {
        before.numArrays.emplace_back(ArrayKey<NumArray>{a, a->declared}, std::vector<double>(a->high - a->low + 1));
        for (int i = 0; i <= a->high - a->low; ++i) before.numArrays.back().second[static_cast<std::size_t>(i)] = a->elements[i].value;
    }
    before.strArrays.clear();
    for (const StrArray* a = in.strArrays; a != nullptr; a = a->next) {
        before.strArrays.emplace_back(ArrayKey<StrArray>{a, a->declared},
                                      std::vector<StringValue>(a->elements, a->elements + (a->high - a->low + 1)));
    }
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// One target as written ("x", "s$", "a(i+1)", "t$(2)"), found after the
// line; an element's index evaluated again, unless that could give another
// element than the line stored into: a random draw, the array itself, or a
// name that `later` (the targets the line stores into after this one) may
// have changed.
void noteTarget(Interp& in, std::string_view target, Stored& stored, std::string_view later = {}) {
    target = trimmed(target);
    const std::size_t paren = target.find('(');
    if (paren == std::string_view::npos) {
        if (target.empty()) return;
        if (target.back() == '$') {
            if (const StrVar* v = findStrVar(in, target)) stored.variables.push_back(v);
        } else if (const NumVar* v = findNumVar(in, target)) {
            stored.variables.push_back(v);
        }
        return;
    }
    if (target.back() != ')') return;
    const std::string_view name = target.substr(0, paren);
    const std::string_view indexText = target.substr(paren + 1, target.size() - paren - 2);
    // A draw, or an index read from the array the line stored into.
    if (indexText.find(kRandomName) != std::string_view::npos ||
        indexText.find(target.substr(0, paren + 1)) != std::string_view::npos) {
        return;
    }
    for (std::size_t at = 0; at < later.size();) {
        std::size_t end = at;
        while (end < later.size() && (isLatinLetter(later[end]) || isDigit(later[end]))) ++end;
        if (end > at && indexText.find(later.substr(at, end - at)) != std::string_view::npos) return;
        at = end + 1;
    }
    std::int32_t index = 0;
    if (!evaluateAside(in, indexText, index)) return;
    if (!name.empty() && name.back() == '$') {
        if (const StrArray* a = findStrArray(in, name)) stored.elements.emplace_back(a, index);
    } else if (const NumArray* a = findNumArray(in, name)) {
        stored.elements.emplace_back(a, index);
    }
}

std::string_view headWord(std::string_view line) { return line.substr(0, line.find(' ')); }

// The variable a counted loop's header stores into: "цикл от i:=1 до 3".
std::string_view loopVariable(std::string_view header) {
    const std::size_t from = header.find(kFromWord);
    const std::size_t assign = header.find(kAssignSign);
    if (from == std::string_view::npos || assign == std::string_view::npos || assign < from) return {};
    return header.substr(from + kFromWord.size(), assign - from - kFromWord.size());
}

// The targets the line's text names: an assignment's, the items of
// "запрос", the counter of a counted loop's header or of its "кцикл".
Stored storedBy(Interp& in, std::string_view line, const ControlFrame* frame) {
    Stored stored;
    const std::string_view head = headWord(line);
    if (head == keyword(Statement::Loop)) {
        noteTarget(in, loopVariable(line), stored);
    } else if (head == keyword(Statement::EndLoop)) {
        if (frame != nullptr && frame->kind == ControlKind::CountedLoop) {
            noteTarget(in, loopVariable(lineText(in, frame->headerLine)), stored);
        }
    } else if (line.starts_with(procedureNames[1]) && line.substr(procedureNames[1].size()).starts_with('(')) {
        // The items between the parentheses, cut at the commas outside
        // quotes and parentheses.
        std::string_view list = line.substr(procedureNames[1].size() + 1);
        if (!list.empty() && list.back() == ')') list.remove_suffix(1);
        int depth = 0;
        bool quoted = false;
        std::size_t start = 0;
        for (std::size_t i = 0; i <= list.size(); ++i) {
            const char c = i < list.size() ? list[i] : ',';
            if (c == '"') quoted = !quoted;
            if (quoted) continue;
            if (c == '(') ++depth;
            if (c == ')') --depth;
            if (c == ',' && depth == 0) {
                const std::string_view item = trimmed(list.substr(start, i - start));
                const std::string_view later = i < list.size() ? list.substr(i + 1) : std::string_view{};
                if (!item.empty() && item.front() != '"') noteTarget(in, item, stored, later);
                start = i + 1;
            }
        }
    } else {
        const std::size_t assign = line.substr(0, line.find('"')).find(kAssignSign);
        if (assign != std::string_view::npos) noteTarget(in, line.substr(0, assign), stored);
    }
    return stored;
}

// "   12 | текст строки", and the result of a condition.
void writeLine(Interp& in, std::uint32_t n, std::string_view line, int result) {
    char number[16];
    int length = std::snprintf(number, sizeof number, "%4u | ", n);
    std::string shown(number, static_cast<std::size_t>(length));
    shown += indentOf(n);
    shown += line;
    if (result < 0) {
        writeDiagnostic(*in.console, shown);
        return;
    }
    const bool utf8 = diagnosticsInUtf8(*in.console);
    std::string tail = utf8 ? "   \u2192 " : "   -> ";
    for (char c : result != 0 ? "да"_cp866 : "нет"_cp866) {
        char encoded[kUtf8PerCp866Max];
        tail.append(encoded, utf8 ? encodeUtf8(c, encoded) : (encoded[0] = c, 1));
    }
    writeDiagnostic(*in.console, shown, tail);
}

enum class Condition : std::uint8_t { None, If, While, ExitWhen };

Condition conditionOf(std::string_view line) {
    const std::string_view head = headWord(line);
    if (head == keyword(Statement::If)) return Condition::If;
    if (head == keyword(Statement::While)) return Condition::While;
    if (head == keyword(Statement::ExitWhen)) return Condition::ExitWhen;
    return Condition::None;
}

}  // namespace

std::string_view tracedNumberText(Number value, char* digits) {
    std::size_t n = formatNumber(value, digits);
    while (n > 0 && digits[n - 1] == '0') --n;
    if (n > 0 && digits[n - 1] == '.') --n;
    return {digits, n};
}

void setTraceRange(const TraceRange& r) { range = r; }

void rememberIndents(std::string_view bytes) { indents = lineIndents(bytes); }

bool runTraced(Interp& in, bool (*loop)(Interp&), std::string_view (*text)(Interp&, std::uint32_t)) {
    std::uint64_t traced = 0;
    for (;;) {
        const std::optional<std::uint64_t> runBudget = in.lineBudget;
        if (runBudget && *runBudget == 0) return loop(in);  // the loop ends the run at --max-lines
        if (traced == range.limit) return loop(in);  // the rest of the run untraced
        const std::uint32_t n = in.lineNo;
        const bool shown = n >= range.first && n <= range.last;
        std::string_view line;
        Condition condition = Condition::None;
        ControlFrame frame{};  // the innermost block before the line
        if (shown) {
            ++traced;
            line = text(in, n);
            condition = conditionOf(line);
            // A condition's line is written once its result is known.
            if (condition == Condition::None) writeLine(in, n, line, -1);
            if (in.controlTop != nullptr) frame = *in.controlTop;
            rememberStores(in);
        }

        in.lineBudget = 1;
        const bool finished = loop(in);
        // The line ran unless it raised an error (kel-halt ends there).
        if (in.errorRaised) {
            if (condition != Condition::None) writeLine(in, n, line, -1);
            return false;
        }
        in.budgetExhausted = false;
        in.lineBudget = runBudget;
        if (in.lineBudget) --*in.lineBudget;
        if (shown) {
            // Where the run goes on tells the condition: the next line when
            // the block is entered or "при" does not leave the loop.
            const bool onNext = in.lineNo == n + 1;
            if (condition != Condition::None) writeLine(in, n, line, condition == Condition::ExitWhen ? !onNext : onNext);
            const Stored stored = storedBy(in, line, frame.kind == ControlKind::Any ? nullptr : &frame);
            writeStores(in, indentOf(n), stored);
            if (frame.kind == ControlKind::WhileLoop && headWord(line) == keyword(Statement::EndLoop)) {
                writeLine(in, frame.headerLine, lineText(in, frame.headerLine), in.lineNo == frame.headerLine + 1);
            }
        }
        if (finished) return true;
    }
}

}  // namespace kel
