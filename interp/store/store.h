// The variable and array store: four singly linked lists in Interp, newest
// record first, and the declaration of arrays.
#pragma once

#include <cstdint>
#include <string_view>
#include <type_traits>

#include "base/interp.h"
#include "base/messages.h"
#include "base/report.h"

namespace kel {

inline constexpr int kArrayLowMax = 254;
inline constexpr int kArrayHighMax = 255;

struct NumVar {
    Name name;
    Number value;
    NumVar* next;
};

struct StrVar {
    Name name;  // without the "$"
    StringValue value;
    StrVar* next;
};

// An array's record lives to the end of the run, one per stored name: a
// declaration of a name already declared reuses its record, heading the
// list again, and gives it new elements (the old ones, which no lookup could
// reach again, are freed or cleared for reuse). So a pointer to a record
// stays valid for the whole run, while its bounds and elements are those of
// the newest declaration of its name; `declared` tells which one.
struct NumArray {
    Name name;
    std::uint8_t low;
    std::uint8_t high;
    double lowBound, highBound;  // low and high as numbers, for heldElementAt
    Number* elements;        // element i at i - low
    std::uint32_t declared;  // Interp::arrayDeclarations when it was declared
    NumArray* next;
};

struct StrArray {
    Name name;  // without the "$"
    std::uint8_t low;
    std::uint8_t high;
    StringValue* elements;
    std::uint32_t declared;
    StrArray* next;
};

// The lookups: the newest record of that name, or nullptr. The string
// lookups take the name with or without its trailing "$".
NumVar* findNumVarByWalk(Interp& in, std::string_view name);
StrVar* findStrVarByWalk(Interp& in, std::string_view name);
inline NumVar* findNumVar(Interp& in, std::string_view name) {
    if (name.size() == 1) return in.oneCharNumVars[static_cast<unsigned char>(name.front())];
    return findNumVarByWalk(in, name);
}
inline StrVar* findStrVar(Interp& in, std::string_view name) {
    if (name.size() == 2 && name.back() == '$') return in.oneCharStrVars[static_cast<unsigned char>(name.front())];
    if (name.size() == 1 && name.front() != '$') return in.oneCharStrVars[static_cast<unsigned char>(name.front())];
    return findStrVarByWalk(in, name);
}
NumArray* findNumArray(Interp& in, std::string_view name);
StrArray* findStrArray(Interp& in, std::string_view name);

// An array a form keeps once found: looked up again (and a miss every time)
// when an array has been declared since, as a newer one of the same name
// hides the older.
template <typename Array>
[[gnu::always_inline]] inline Array* keptArray(Interp& in, Array*& kept, std::uint32_t& declarations, std::string_view name) {
    if (kept == nullptr || declarations != in.arrayDeclarations) {
        if constexpr (std::is_same_v<Array, NumArray>) {
            kept = findNumArray(in, name);
        } else {
            kept = findStrArray(in, name);
        }
        declarations = in.arrayDeclarations;
    }
    return kept;
}

template <typename Array>
bool holdsIndex(const Array& array, std::int32_t index) {
    return index >= array.low && index <= array.high;
}

// The element at an index the array holds: the one place an index becomes
// an element's address. heldElement: the same when the array holds the
// index, else nullptr.
template <typename Array>
[[gnu::always_inline]] inline auto& elementAt(Array& array, std::int32_t index) {
    return array.elements[index - array.low];
}
template <typename Array>
[[gnu::always_inline]] inline auto* heldElement(Array& array, std::int32_t index) {
    return holdsIndex(array, index) ? &elementAt(array, index) : nullptr;
}
// The same for an index as it stands, a Number: one within the bounds as a
// number truncates to a whole number within them (the bounds are whole),
// so the bounds decide it without the truncation's limits; the truncation
// decides any other.
[[gnu::always_inline]] inline Number* heldElementAt(NumArray& array, Number index) {
    if (index.value >= array.lowBound && index.value <= array.highBound) [[likely]] {
        Number* element = &elementAt(array, static_cast<std::int32_t>(index.value));
        // An element's address is never null: callers' tests for a held
        // element then cost nothing on this way.
        if (element == nullptr) __builtin_unreachable();
        return element;
    }
    return heldElement(array, truncateNumber(index));
}
// The same for an index evaluated the whole way: one the array does not
// hold is reported.
template <typename Array>
auto* checkedElement(Interp& in, Array& array, std::int32_t index) {
    auto* element = heldElement(array, index);
    if (element == nullptr) reportError(in, Message::IndexOutOfRange);
    return element;
}

// Whether a name fits the 5 characters a stored name holds ("$" not counted);
// a longer one is reported with the name as written.
bool checkNameLength(Interp& in, std::string_view nameAsWritten);

// Creating variables: the new record heads its list. A string variable is
// given its stored name, the name as written without one "$".
NumVar* createNumVar(Interp& in, std::string_view name);
StrVar* createStrVar(Interp& in, std::string_view stored);

// A declaration "[name(lo..hi)]" or "[name$(lo..hi)]" as its text gives it:
// the array it creates, or what it reports.
struct ArrayDeclaration {
    bool reports;
    Message report;
    std::string_view detail;  // the name, for a name too long
    std::string_view name;    // without the "$"
    bool string;
    std::uint8_t low;
    std::uint8_t high;
};
ArrayDeclaration analyseDeclaration(std::string_view text);

// Executes the declaration: the array of that name, new or declared before,
// heads its list with new elements, all 0 or empty.
void declareArray(Interp& in, const ArrayDeclaration& declaration);

void releaseStores(Interp& in);

}  // namespace kel
