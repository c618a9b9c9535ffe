// What both programs do around a run: the console on the standard streams,
// the interrupt handler, the command line and the limits it sets.
#pragma once

#include "base/interp.h"
#include "driver/options.h"
#include "platform/console.h"

namespace kel {

struct Session {
    Console console;
    Interp interp;
    RunOptions options;
};

// Starts the console and the interrupt handler; the session lives until the
// process ends.
Session& startSession(Edition edition);

// Reads the command line. "--help" or "--version" write the edition's usage
// text or its version and end the process with status 0; a bad command line
// ends it with one line on standard error and status 64. Otherwise the
// options are set up for the run, and nothing is written.
void readCommandLine(Session& session, int argc, char** argv);

// The run of the program file the command line named, and the end of the
// process at the line limit.
void runSession(Session& session);

// kel's end banner: a line end, "End of program", a line end.
void writeEndBanner(Session& session);

}  // namespace kel
