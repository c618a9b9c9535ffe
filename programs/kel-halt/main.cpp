// kel-halt: runs the program file and ends at the first error with status 1;
// never writes the end banner.
#include "driver/entry.h"
#include "platform/process.h"

namespace {

[[noreturn]] void haltOnReport(kel::Interp& in) { kel::endProcess(*in.console, 1); }

}  // namespace

int main(int argc, char** argv) {
    kel::useCommandLineAsTyped(argc, argv);
    kel::Session& session = kel::startSession(kel::Edition::KelHalt);
    kel::readCommandLine(session, argc, argv);
    session.interp.onReport = haltOnReport;
    kel::runSession(session);
    kel::endProcess(session.console, 0);
}
