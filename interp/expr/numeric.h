// Numeric evaluation: the value of a numeric expression text, with the
// operators, comparisons, "и"/"или" and the built-in functions.
#pragma once

#include <string_view>

#include "driver/interp.h"

namespace kel {

// Evaluates the text (its first 90 characters). After a report the result
// is meaningless.
Number evalNumber(Interp& in, std::string_view text);

}  // namespace kel
