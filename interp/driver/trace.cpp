// The trace of a run: the line, then what it stored, found by comparing the
// stores with their state before the line.
#include "driver/trace.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/diagnostics.h"
#include "store/store.h"

namespace kel {

namespace {

constexpr std::string_view kValueIndent = "       ";

// The stores as they were before the line: every record and a copy of its
// value (the elements of arrays too). Kept from line to line, so that the
// copies reuse their memory.
struct Before {
    std::vector<std::pair<const NumVar*, double>> numbers;
    std::vector<std::pair<const StrVar*, StringValue>> strings;
    std::vector<std::pair<const NumArray*, std::vector<double>>> numArrays;
    std::vector<std::pair<const StrArray*, std::vector<StringValue>>> strArrays;
};
Before before;

template <typename Record, typename Copy>
const Copy* find(const std::vector<std::pair<const Record*, Copy>>& list, const Record* record) {
    for (const auto& [r, copy] : list) {
        if (r == record) return &copy;
    }
    return nullptr;
}

void writeValueLine(Interp& in, std::string_view name, bool string, const int* index, std::string_view value) {
    StringValue text(kValueIndent);
    text.append(name);
    if (string) text.append("$");
    if (index != nullptr) {
        char digits[16];
        int n = std::snprintf(digits, sizeof digits, "(%d)", *index);
        text.append({digits, static_cast<std::size_t>(n)});
    }
    text.append(" = ");
    if (string) text.append("\"");
    text.append(value);
    if (string) text.append("\"");
    writeDiagnostic(*in.console, text.view());
}

// A number as вывод writes it: no trailing zeros, no trailing point.
std::string_view numberText(Number value, char* digits) {
    std::size_t n = formatNumber(value, digits);
    while (n > 0 && digits[n - 1] == '0') --n;
    if (n > 0 && digits[n - 1] == '.') --n;
    return {digits, n};
}

// The records of a store list, oldest first (the lists hold the newest first).
template <typename Record>
std::vector<const Record*> oldestFirst(const Record* newest) {
    std::vector<const Record*> records;
    for (const Record* r = newest; r != nullptr; r = r->next) records.push_back(r);
    std::reverse(records.begin(), records.end());
    return records;
}


// What the line stored: every variable or element it created or changed.
void writeStores(Interp& in) {
    char digits[kFormattedNumberMax];
    for (const NumVar* v : oldestFirst(in.numVars)) {
        const double* old = find(before.numbers, v);
        if (old == nullptr || *old != v->value.value) writeValueLine(in, v->name.view(), false, nullptr, numberText(v->value, digits));
    }
    for (const StrVar* v : oldestFirst(in.strVars)) {
        const StringValue* old = find(before.strings, v);
        if (old == nullptr || old->view() != v->value.view()) writeValueLine(in, v->name.view(), true, nullptr, v->value.view());
    }
    // A new array holds only its first values: its declaration is no store.
    for (const NumArray* a : oldestFirst(in.numArrays)) {
        const std::vector<double>* old = find(before.numArrays, a);
        for (int i = 0; old != nullptr && i <= a->high - a->low; ++i) {
            if ((*old)[static_cast<std::size_t>(i)] == a->elements[i].value) continue;
            const int index = a->low + i;
            writeValueLine(in, a->name.view(), false, &index, numberText(a->elements[i], digits));
        }
    }
    for (const StrArray* a : oldestFirst(in.strArrays)) {
        const std::vector<StringValue>* old = find(before.strArrays, a);
        for (int i = 0; old != nullptr && i <= a->high - a->low; ++i) {
            if ((*old)[static_cast<std::size_t>(i)].view() == a->elements[i].view()) continue;
            const int index = a->low + i;
            writeValueLine(in, a->name.view(), true, &index, a->elements[i].view());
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
        before.numArrays.emplace_back(a, std::vector<double>(a->high - a->low + 1));
        for (int i = 0; i <= a->high - a->low; ++i) before.numArrays.back().second[static_cast<std::size_t>(i)] = a->elements[i].value;
    }
    before.strArrays.clear();
    for (const StrArray* a = in.strArrays; a != nullptr; a = a->next) {
        before.strArrays.emplace_back(a, std::vector<StringValue>(a->elements, a->elements + (a->high - a->low + 1)));
    }
}

}  // namespace

bool runTraced(Interp& in, bool (*loop)(Interp&), std::string_view (*text)(Interp&, std::uint32_t)) {
    for (;;) {
        const std::optional<std::uint64_t> runBudget = in.lineBudget;
        if (runBudget && *runBudget == 0) return loop(in);  // the loop ends the run at --max-lines
        const std::string_view line = text(in, in.lineNo);
        char number[16];
        int n = std::snprintf(number, sizeof number, "%4u | ", in.lineNo);
        StringValue shown({number, static_cast<std::size_t>(n)});
        shown.append(line);
        writeDiagnostic(*in.console, shown.view());
        rememberStores(in);

        in.lineBudget = 1;
        const bool finished = loop(in);
        // The line ran unless it raised an error (kel-halt ends there).
        if (in.errorRaised) return false;
        in.budgetExhausted = false;
        in.lineBudget = runBudget;
        if (in.lineBudget) --*in.lineBudget;
        writeStores(in);
        if (finished) return true;
    }
}

}  // namespace kel
