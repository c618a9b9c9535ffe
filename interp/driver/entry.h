// What both programs do around a run: the console on the standard streams,
// the interrupt handler, and the program argument.
#pragma once

#include "driver/interp.h"
#include "platform/console.h"

namespace kel {

struct Session {
    Console console;
    Interp interp;
};

// Starts the console and the interrupt handler; the session lives until the
// process ends.
Session& startSession(Edition edition);

// The program file name: the first argument, or none.
inline const char* programArgument(int argc, char** argv) { return argc > 1 ? argv[1] : nullptr; }

// "--help" or "--version" as the only argument: writes the edition's usage
// text or its version, with no banner, and returns true. Any other command
// line is a program run, and nothing is written.
bool answerInfoRequest(Session& session, int argc, char** argv);

// kel's end banner: a line end, "End of program", a line end.
void writeEndBanner(Session& session);

}  // namespace kel
