// Assignment: storing a number or a string into a variable (creating it on
// first use) or into an element of a declared array.
#pragma once

#include <string_view>

#include "driver/interp.h"

namespace kel {

void assignNumber(Interp& in, std::string_view target, Number value);
void assignString(Interp& in, std::string_view target, std::string_view value);

}  // namespace kel
