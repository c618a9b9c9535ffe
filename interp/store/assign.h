// Assignment: storing a number or a string into a variable (creating it on
// first use) or into an element of a declared array, once the target has
// been classified and its index evaluated.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"
#include "store/store.h"

namespace kel {

// Where an assignment stores: the name as the classification left it (an
// element cut down to its name, a string name still with its "$") and the
// records found for it, kept once found. A variable is never removed; an
// array is looked up again when an array has been declared since.
struct StoreTarget {
    std::string_view name;
    std::uint32_t declarations;  // an array's: the arrays declared when it was found
    union {  // the one the classification's kind stores into
        NumVar* numVar;
        StrVar* strVar;
        NumArray* numArray;
        StrArray* strArray;
    };
};

inline StoreTarget storeTarget(std::string_view name) {
    StoreTarget target;
    target.name = name;
    target.declarations = 0;
    target.numVar = nullptr;
    return target;
}

// kind: what the classification found; index: the element's, evaluated.
void storeNumberWhole(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, Number value);
// The same, a variable or an element of an array found before stored into
// in place.
inline void storeNumber(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, Number value) {
    if (kind == ExprKind::NumericValue && target.numVar != nullptr) {
        target.numVar->value = value;
        return;
    }
    if (kind == ExprKind::NumericElement && target.numArray != nullptr &&
        target.declarations == in.arrayDeclarations && holdsIndex(*target.numArray, index)) {
        elementAt(*target.numArray, index) = value;
        return;
    }
    storeNumberWhole(in, kind, target, index, value);
}
void storeStringWhole(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, std::string_view value);
// The same, a variable found before stored into in place.
inline void storeString(Interp& in, ExprKind kind, StoreTarget& target, std::int32_t index, std::string_view value) {
    if (kind != ExprKind::StringElement && target.strVar != nullptr) {
        target.strVar->value.assign(value);
        return;
    }
    storeStringWhole(in, kind, target, index, value);
}

}  // namespace kel
