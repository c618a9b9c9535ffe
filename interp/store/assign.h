// Assignment: storing a number or a string into a variable (creating it on
// first use) or into an element of a declared array.
#pragma once

#include <string_view>

#include "driver/interp.h"

namespace kel {

struct Split;

// The target is classified again, its index (for an element) evaluated
// again.
void assignNumber(Interp& in, std::string_view target, Number value);
void assignString(Interp& in, std::string_view target, std::string_view value);
// The same for a target whose analysis the caller has (as classifyTarget
// gives it), which then is not looked up again.
void assignNumber(Interp& in, std::string_view target, const Split& analysis, Number value);
void assignString(Interp& in, std::string_view target, const Split& analysis, std::string_view value);

}  // namespace kel
