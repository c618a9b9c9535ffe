// The four stores, their lookups, and array declarations.
#include "store/store.h"

#include <algorithm>
#include <type_traits>
#include <iterator>

#include "base/messages.h"
#include "base/report.h"
#include "platform/process.h"

namespace kel {

namespace {

// Keeps variables and arrays as linked records whose heads live in Interp, each new record going
// in front, so a walk meets the newest of a name first. One-character variable names also have
// direct tables, which the create functions fill and the inline lookups in the header read instead
// of walking. Declarations go in two steps: analyseDeclaration turns the text into a result
// without touching Interp, and declareArray then reports its error or creates the array. Each new
// array raises in.arrayDeclarations, which tells holders of a kept array pointer to look again.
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
        if constexpr (requires { head->elements; }) {
            destroyArray(head->elements, static_cast<std::size_t>(head->high - head->low) + 1);
        }
        destroyRecord(head);
        head = next;
    }
}

// One bound: a written number without a fraction; false with the message
// when it is not.
bool parseBound(std::string_view text, int& bound, Message& report) {
    Number value;
    if (!parseNumber(text, value)) {
        report = Message::BadBound;
        return false;
    }
    std::int32_t whole = truncateNumber(value);
    // Converting back exposes a lost fraction: 2.5 truncates to 2, which differs from 2.5, so the
    // bound is refused.
    if (numberFromInt(whole) != value) {
        report = Message::IndexOutOfRange;
        return false;
    }
    bound = whole;
    return true;
}

// Reads "lo..hi" into low and high, with every check on the two bounds.
bool parseBounds(std::string_view bounds, ArrayDeclaration& d) {
    // The caller must have made sure that ".." is present; otherwise range would be npos and the
    // second substr would start at a wrapped position.
    std::size_t range = bounds.find(kRange);
    int lo = 0;
    if (!parseBound(bounds.substr(0, range), lo, d.report)) return false;
    if (lo < 0 || lo > kArrayLowMax) {
        d.report = Message::IndexOutOfRange;
        return false;
    }
    int hi = 0;
    if (!parseBound(bounds.substr(range + kRange.size()), hi, d.report)) return false;
    // At least two elements are required: 5..5 is refused, 5..6 is accepted. With low at most 254
    // and high at most 255, both fit the uint8_t fields.
    if (hi > kArrayHighMax || hi <= lo) {
        d.report = Message::IndexOutOfRange;
        return false;
    }
    d.low = static_cast<std::uint8_t>(lo);
    d.high = static_cast<std::uint8_t>(hi);
    return true;
}

ArrayDeclaration reporting(Message message, std::string_view detail = {}) {
    ArrayDeclaration d{};
    d.reports = true;
    d.report = message;
    d.detail = detail;
    return d;
}

// A declaration hides the array of the same name declared before, which no
// lookup can reach again: its record is taken for the new one and heads the
// list again as the newest, and its elements are cleared when their count
// stays, else freed for new ones. So the list holds one record per name.
template <typename Array, typename Element>
void declareIn(Interp& in, Array*& head, std::uint64_t (&names)[1024], std::string_view name, std::uint8_t low,
               std::uint8_t high) {
    std::uint32_t hash = 2166136261u;  // FNV-1a, cut to the 65536 bits of `names`
    for (char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    std::uint64_t& word = names[(hash >> 6) & 1023];
    const std::uint64_t bit = std::uint64_t{1} << (hash & 63);
    Array* array = (word & bit) != 0 ? findIn(head, name) : nullptr;
    word |= bit;
    if (array != nullptr) {
        Array** link = &head;
        while (*link != array) link = &(*link)->next;
        *link = array->next;
    } else {
        array = createOrFail<Array>();
        array->name.assign(name);
        array->elements = nullptr;
    }
    array->next = head;
    head = array;
    const std::size_t count = static_cast<std::size_t>(high - low) + 1;
    if (array->elements != nullptr && static_cast<std::size_t>(array->high - array->low) + 1 == count) {
        std::fill_n(array->elements, count, Element{});
    } else {
        destroyArray(array->elements, static_cast<std::size_t>(array->high - array->low) + 1);
        array->elements = nullptr;  // no freed storage left in the list, should the memory run out now
        array->elements = createArrayOrFail<Element>(count);
    }
    array->low = low;
    array->high = high;
    if constexpr (std::is_same_v<Array, NumArray>) {
        array->lowBound = low;
        array->highBound = high;
    }
    array->declared = ++in.arrayDeclarations;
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
    if (in.onNewName != nullptr) in.onNewName(in, name, false);
    auto* var = createOrFail<NumVar>();
    var->name.assign(name);
    var->next = in.numVars;
    in.numVars = var;
    if (name.size() == 1) in.oneCharNumVars[static_cast<unsigned char>(name.front())] = var;
    return var;
}

StrVar* createStrVar(Interp& in, std::string_view stored) {
    if (in.onNewName != nullptr) in.onNewName(in, stored, true);
    auto* var = createOrFail<StrVar>();
    var->name.assign(stored);
    var->next = in.strVars;
    in.strVars = var;
    if (stored.size() == 1) in.oneCharStrVars[static_cast<unsigned char>(stored.front())] = var;
    return var;
}

// The checks run from the outside in, and the first that fails decides the message. For
// "[a$(1..10)]" the brackets come off first, then bounds is "1..10" and name is "a$". The name and
// detail in the result are views into text, so text must outlive the declaration.
ArrayDeclaration analyseDeclaration(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    if (text.empty() || text.front() != '[') return reporting(Message::MissingOpenBracket);
    text.remove_prefix(1);
    if (text.empty() || text.back() != ']') return reporting(Message::MissingCloseBracket);
    text.remove_suffix(1);
    std::size_t open = text.find('(');
    if (open == std::string_view::npos) return reporting(Message::NoArrayBounds);
    std::string_view bounds = text.substr(open + 1);
    if (bounds.empty() || bounds.back() != ')') return reporting(Message::MissingCloseParen);
    bounds.remove_suffix(1);
    std::string_view name = text.substr(0, open);
    if (bounds.find(kRange) == std::string_view::npos) return reporting(Message::NoArrayRange);
    if (withoutDollar(name).size() > kNameMax) return reporting(Message::NameTooLong, name);
    ArrayDeclaration d{};
    if (!parseBounds(bounds, d)) {
        d.reports = true;
        return d;
    }
    d.string = !name.empty() && name.back() == '$';
    d.name = withoutDollar(name);
    return d;
}

void declareArray(Interp& in, const ArrayDeclaration& d) {
    if (d.reports) {
        reportError(in, d.report, d.detail);
        return;
    }
    if (d.string) {
        declareIn<StrArray, StringValue>(in, in.strArrays, in.strArrayNames, d.name, d.low, d.high);
    } else {
        declareIn<NumArray, Number>(in, in.numArrays, in.numArrayNames, d.name, d.low, d.high);
    }
}

void releaseStores(Interp& in) {
    releaseList(in.numVars);
    releaseList(in.strVars);
    std::fill(std::begin(in.oneCharNumVars), std::end(in.oneCharNumVars), nullptr);
    std::fill(std::begin(in.oneCharStrVars), std::end(in.oneCharStrVars), nullptr);
    // The names' bits are cleared only where a declaration set some, so
    // that a run without arrays never touches their pages.
    if (in.numArrays != nullptr) std::fill(std::begin(in.numArrayNames), std::end(in.numArrayNames), 0);
    if (in.strArrays != nullptr) std::fill(std::begin(in.strArrayNames), std::end(in.strArrayNames), 0);
    releaseList(in.numArrays);
    releaseList(in.strArrays);
}

}  // namespace kel
