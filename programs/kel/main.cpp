// kel: runs the program file, reports the first error, always ends with the
// end banner and status 0.
#include "driver/entry.h"
#include "driver/run.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    kel::useCommandLineAsTyped(argc, argv);
    kel::Session& session = kel::startSession(kel::Edition::Kel);
    if (kel::answerInfoRequest(session, argc, argv)) kel::endProcess(session.console, 0);
    kel::runProgram(session.interp, kel::programArgument(argc, argv));
    kel::writeEndBanner(session);
    kel::endProcess(session.console, 0);
}
