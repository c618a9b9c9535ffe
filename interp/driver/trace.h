// --trace: every line as it starts, and every value the line stored
// (assignment, "запрос", the counter of "цикл от"), on standard error, so
// that a run can be followed step by step. The main loop and the stores
// know nothing of tracing, so a run without it costs what it did.
#pragma once

#include <string_view>

#include "base/interp.h"

namespace kel {

// A traced run: the main loop (`loop`) runs one line at a time under a
// budget of one line (within the budget of --max-lines). Before each line
// (its text from `text`) it writes "  12 | текст строки"; after it, for every
// variable or element the line created or changed, oldest first,
// "       x = 5", "       s$ = "текст"" or "       a(3) = 5", found by
// comparing the stores with their state before the line. Returns what the
// loop returns: true at the program's normal end. The loop and the text
// come as pointers so that the ordinary run's loop is compiled as if tracing
// did not exist.
bool runTraced(Interp& in, bool (*loop)(Interp&), std::string_view (*text)(Interp&, std::uint32_t));

}  // namespace kel
