// A loop's body as straight code. Once a loop has gone round, its body's
// lines (assignments, output and input, "если" blocks, inner loops) are made
// into one run of steps over the records their forms have found, which the
// loop's "кцикл" runs while the loop goes on, without the main loop.
#pragma once

#include "base/interp.h"

namespace kel {

struct ControlFrame;

// Called by a "кцикл" whose loop goes on (lineNo the header's line, its
// frame on top keeping the loop's form): runs the body and the re-entries
// while every step decides its value.
// Returns with lineNo the line last run and the frames as the lines left
// them, for the main loop to go on: at the loop's end, at an error, before
// a line when an interrupt is due or the budget is spent, and before a
// line that its code cannot run as it stands (a value that needs rounding
// or a report, an element out of range), which the main loop then runs the
// whole way.
void runLoopCode(Interp& in, ControlFrame& frame);

}  // namespace kel
