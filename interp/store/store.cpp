// The four stores, their lookups, and array declarations.
#include "store/store.h"

#include <algorithm>
#include <iterator>

#include "driver/messages.h"
#include "driver/report.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr std::string_view kRange = "..";

std::string_view withoutDollar(std::string_view name) {
    if (!name.empty() && name.back() == '$') name.remove_suffix(1);
    return name;
}

// Stored names have at most five characters: the length is compared first
// and the few bytes after it in place, with no call per record.
template <typename Record>
Record* findIn(Record* head, std::string_view name) {
    if (name.size() > kNameMax) return nullptr;
    const std::size_t length = name.size();
    const char* chars = name.data();
    for (Record* r = head; r != nullptr; r = r->next) {
        if (r->name.length != length) continue;
        std::size_t i = 0;
        while (i < length && r->name.chars[i] == chars[i]) ++i;
        if (i == length) return r;
    }
    return nullptr;
}

template <typename Record>
void releaseList(Record*& head) {
    while (head != nullptr) {
        Record* next = head->next;
        if constexpr (requires { head->elements; }) delete[] head->elements;
        delete head;
        head = next;
    }
}

// One bound: a written number without a fraction.
bool parseBound(Interp& in, std::string_view text, int& bound) {
    Number value;
    if (!parseNumber(text, value)) {
        reportError(in, Message::BadBound);
        return false;
    }
    std::int32_t whole = truncateNumber(value);
    if (numberFromInt(whole) != value) {
        reportError(in, Message::IndexOutOfRange);
        return false;
    }
    bound = whole;
    return true;
}

// Reads "lo..hi" into low and high, with every check on the two bounds.
bool parseBounds(Interp& in, std::string_view bounds, std::uint8_t& low, std::uint8_t& high) {
    std::size_t range = bounds.find(kRange);
    int lo = 0;
    if (!parseBound(in, bounds.substr(0, range), lo)) return false;
    if (lo < 0 || lo > kArrayLowMax) {
        reportError(in, Message::IndexOutOfRange);
        return false;
    }
    int hi = 0;
    if (!parseBound(in, bounds.substr(range + kRange.size()), hi)) return false;
    if (hi > kArrayHighMax || hi <= lo) {
        reportError(in, Message::IndexOutOfRange);
        return false;
    }
    low = static_cast<std::uint8_t>(lo);
    high = static_cast<std::uint8_t>(hi);
    return true;
}

template <typename Array, typename Element>
void createArray(Array*& head, std::string_view name, std::uint8_t low, std::uint8_t high) {
    auto* array = createOrFail<Array>();
    array->name.assign(name);
    array->low = low;
    array->high = high;
    array->elements = createArrayOrFail<Element>(static_cast<std::size_t>(high - low) + 1);
    array->next = head;
    head = array;
}

}  // namespace

NumVar* findNumVarByWalk(Interp& in, std::string_view name) { return findIn(in.numVars, name); }
StrVar* findStrVarByWalk(Interp& in, std::string_view name) { return findIn(in.strVars, withoutDollar(name)); }
NumArray* findNumArray(Interp& in, std::string_view name) { return findIn(in.numArrays, name); }
StrArray* findStrArray(Interp& in, std::string_view name) {
    return findIn(in.strArrays, withoutDollar(name));
}

bool checkNameLength(Interp& in, std::string_view nameAsWritten) {
    if (withoutDollar(nameAsWritten).size() <= kNameMax) return true;
    reportError(in, Message::NameTooLong, nameAsWritten);
    return false;
}

NumVar* createNumVar(Interp& in, std::string_view name) {
    auto* var = createOrFail<NumVar>();
    var->name.assign(name);
    var->next = in.numVars;
    in.numVars = var;
    if (name.size() == 1) in.oneCharNumVars[static_cast<unsigned char>(name.front())] = var;
    return var;
}

StrVar* createStrVar(Interp& in, std::string_view name) {
    auto* var = createOrFail<StrVar>();
    std::string_view stored = withoutDollar(name);
    var->name.assign(stored);
    var->next = in.strVars;
    in.strVars = var;
    if (stored.size() == 1) in.oneCharStrVars[static_cast<unsigned char>(stored.front())] = var;
    return var;
}

void declareArray(Interp& in, LineText& text) {
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    text.dropFront(blanks);
    if (text.empty() || text.front() != '[') {
        reportError(in, Message::MissingOpenBracket);
        return;
    }
    text.dropFront(1);
    if (text.empty() || text.back() != ']') {
        reportError(in, Message::MissingCloseBracket);
        return;
    }
    text.dropBack(1);
    std::string_view declaration = text.view();
    std::size_t open = declaration.find('(');
    if (open == std::string_view::npos) {
        reportError(in, Message::NoArrayBounds);
        return;
    }
    std::string_view bounds = declaration.substr(open + 1);
    if (bounds.empty() || bounds.back() != ')') {
        reportError(in, Message::MissingCloseParen);
        return;
    }
    bounds.remove_suffix(1);
    std::string_view name = declaration.substr(0, open);
    if (bounds.find(kRange) == std::string_view::npos) {
        reportError(in, Message::NoArrayRange);
        return;
    }
    if (!checkNameLength(in, name)) return;
    std::uint8_t low = 0;
    std::uint8_t high = 0;
    if (!parseBounds(in, bounds, low, high)) return;
    if (!name.empty() && name.back() == '$') {
        createArray<StrArray, StringValue>(in.strArrays, withoutDollar(name), low, high);
    } else {
        createArray<NumArray, Number>(in.numArrays, name, low, high);
    }
}

void releaseStores(Interp& in) {
    releaseList(in.numVars);
    releaseList(in.strVars);
    std::fill(std::begin(in.oneCharNumVars), std::end(in.oneCharNumVars), nullptr);
    std::fill(std::begin(in.oneCharStrVars), std::end(in.oneCharStrVars), nullptr);
    releaseList(in.numArrays);
    releaseList(in.strArrays);
}

}  // namespace kel
