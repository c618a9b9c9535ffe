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

// kel's end banner: a line end, "End of program", a line end.
void writeEndBanner(Session& session);

}  // namespace kel
