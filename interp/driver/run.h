// A run from the banner to the release of the program text: the main loop,
// and each line's analysis into its executable form and the running of it.
#pragma once

#include <string_view>

#include "base/interp.h"

namespace kel {

// The whole run of the program file named by `argument` (none: the usage
// message). When it returns the run is over; errorRaised tells how.
void runProgram(Interp& in, const char* argument);

// The same for program bytes already in memory (tests and fuzzing).
void runProgramBytes(Interp& in, std::string_view bytes);

// Goes on with a run that ran out of its line budget, from the line it
// stopped before (with the budget set anew), as far as the new budget
// lets it or to its end as runProgram would have. A run can stop on its
// budget before any line and go on one line at a time: every byte it writes
// is what the whole run writes.
void resumeProgram(Interp& in);

// Runs line lineNo as the main loop does: its form, built on its first run
// (with freshAnalysis, on every run).
void executeLine(Interp& in);

// The kept form of line n, built from its text first when the line has not
// run yet: building a form runs nothing and reports nothing (a loop's code
// is made so from lines its body has not run yet). Forms kept only.
struct LineForm;
LineForm& keptFormOf(Interp& in, std::uint32_t n);

// Releases whatever a run still holds (the stores, the control stack, the
// program text). Nothing observable depends on it; tests that run many
// programs in one process call it after each.
void releaseRun(Interp& in);

}  // namespace kel
