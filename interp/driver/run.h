// A run from the banner to the release of the program text: the main loop
// and the analysis of each line into a statement.
#pragma once

#include <string_view>

#include "driver/interp.h"
#include "platform/cp866.h"

namespace kel {

// The statement keywords, in the order they are searched; their numbers
// (1-based) are the statements' identities.
enum class Statement : unsigned {
    Alg = 1, Begin, End, If, Else, EndIf, While, Loop, EndLoop, ExitWhen,
};
inline constexpr std::string_view statementKeywords[] = {
    "алг"_cp866, "нач"_cp866, "кон"_cp866, "если"_cp866, "иначе"_cp866,
    "кесли"_cp866, "пока"_cp866, "цикл"_cp866, "кцикл"_cp866, "при"_cp866,
};
constexpr std::string_view keyword(Statement s) {
    return statementKeywords[static_cast<unsigned>(s) - 1];
}

inline constexpr std::string_view procedureNames[] = {"вывод"_cp866, "запрос"_cp866};

// The whole run of the program file named by `argument` (none: the usage
// message). When it returns the run is over; errorRaised tells how.
void runProgram(Interp& in, const char* argument);

// The same for program bytes already in memory (tests and fuzzing).
void runProgramBytes(Interp& in, std::string_view bytes);

// Analyses and executes the statement held in lineText.
void executeLine(Interp& in);

// Releases whatever a run still holds (the stores, the control stack, the
// program text). Nothing observable depends on it; tests that run many
// programs in one process call it after each.
void releaseRun(Interp& in);

}  // namespace kel
