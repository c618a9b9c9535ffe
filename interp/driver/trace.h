// --trace: every line as it starts, and every value an assignment or
// "запрос" stores, on standard error, so that a run can be followed step by
// step. The main loop and the stores call these only when tracing is on.
#pragma once

#include <string_view>

#include "driver/interp.h"

namespace kel {

// "  12 | текст строки" for the line just fetched.
void traceLine(Interp& in);

// "       x = 5", "       s$ = "текст"", "       a(3) = 5".
void traceNumber(Interp& in, std::string_view name, bool element, Number value);
void traceString(Interp& in, std::string_view name, bool element, std::string_view value);

}  // namespace kel
