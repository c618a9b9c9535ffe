// kel: runs the program file, reports the first error, ends with the end
// banner and status 0 (unless a limit, Ctrl-C or the platform ends it).
#include "driver/entry.h"
#include "platform/process.h"

int main(int argc, char** argv) {
    kel::useCommandLineAsTyped(argc, argv);
    kel::Session& session = kel::startSession(kel::Edition::Kel);
    kel::readCommandLine(session, argc, argv);
    kel::runSession(session);
    kel::writeEndBanner(session);
    kel::endProcess(session.console, 0);
}
