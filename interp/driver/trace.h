// --trace: every line as it starts, and every value the line stored
// (assignment, "запрос", the counter of "цикл от"), on standard error, so
// that a run can be followed step by step. The main loop and the stores
// know nothing of tracing, so a run without it costs what it did.
#pragma once

#include "driver/interp.h"

namespace kel {

// A traced run runs the main loop one line at a time. Before the line
// (lineNo): writes "  12 | текст строки", remembers the values of the
// variables and arrays, and gives the main loop a budget of this one line
// (within the budget of --max-lines).
void beginTracedLine(Interp& in);

// After the main loop has returned (finished: the program's end): writes
// "       x = 5", "       s$ = "текст"", "       a(3) = 5" for every variable
// or element the line created or changed, oldest first, and restores the
// run's own budget. True when the run goes on with the next line.
bool endTracedLine(Interp& in, bool finished);

}  // namespace kel
