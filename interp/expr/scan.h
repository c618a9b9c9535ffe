// Expression scanning: the operator at which an expression divides, and the
// first item of an argument list. Both respect quotes and parentheses.
#pragma once

#include <string_view>

#include "driver/interp.h"

namespace kel {

// The 1-based position of the operator at which `text` divides into a left
// and a right operand, 0 when it has none. Five levels are tried, loosest
// first ("и"/"или", comparisons, + -, * /, ^), the left-most operator of a
// level wins; enclosing parentheses are removed from `text` on the way.
// An unmatched ")" reports "Пропущена открывающая скобка".
unsigned findSplitOperator(Interp& in, LineText& text);

// The same search without changing the text: `pairs` enclosing pairs of
// parentheses are to be removed from it, and the position refers to the text
// without them. After a report the result is meaningless.
struct Split {
    unsigned position = 0;
    unsigned pairs = 0;
    // With no split: whether the text without its pairs is a written number
    // (a digit first, and parseNumber accepts it), and its value.
    bool isNumber = false;
    Number number;
};
Split analyseSplit(Interp& in, std::string_view text);

// The text without its enclosing pairs.
inline std::string_view innerText(std::string_view text, const Split& split) {
    return text.substr(split.pairs, text.size() - 2 * split.pairs);
}

// Moves the first top-level item of `list` into `item`, leaving the rest.
// True when the item is not empty.
bool splitArgument(Interp& in, LineText& item, LineText& list);

}  // namespace kel
