// Numeric evaluation: the value of a numeric expression text, with the
// operators, comparisons, "и"/"или" and the built-in functions.
#pragma once

#include <string_view>

#include "driver/interp.h"
#include "store/store.h"

namespace kel {

// Evaluates the text (its first 90 characters). After a report the result
// is meaningless.
Number evalNumberText(Interp& in, std::string_view text);

// The same, with the commonest operands, a one-letter variable and a digit,
// read in place: one character has no split operator. A variable not found
// goes the whole way, which reports it.
inline Number evalNumber(Interp& in, std::string_view text) {
    if (text.size() == 1) {
        char c = text.front();
        if (isDigit(c)) return Number(c - '0');
        if (isLatinLetter(c)) {
            if (NumVar* var = findNumVar(in, text)) return var->value;
        }
    }
    return evalNumberText(in, text);
}

}  // namespace kel
