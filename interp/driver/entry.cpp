// Starting a process of kel or kel-halt.
#include "driver/entry.h"

#include <string_view>

#include "driver/messages.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr std::string_view kHelpWord = "--help";
constexpr std::string_view kVersionWord = "--version";

constexpr std::string_view kKelName = "kel ";
constexpr std::string_view kKelHaltName = "kel-halt ";

// Writes text line by line, each line end the console's own.
void writeLines(Console& console, std::string_view text) {
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        consoleWrite(console, text.substr(0, end));
        if (end == std::string_view::npos) return;
        consoleLineEnd(console);
        text.remove_prefix(end + 1);
    }
}

}  // namespace

bool answerInfoRequest(Session& session, int argc, char** argv) {
    if (argc != 2) return false;
    const std::string_view word = argv[1];
    const bool halt = session.interp.edition == Edition::KelHalt;
    if (word == kHelpWord) {
        writeLines(session.console, halt ? kKelHaltHelp : kKelHelp);
        return true;
    }
    if (word == kVersionWord) {
        consoleWrite(session.console, halt ? kKelHaltName : kKelName);
        consoleWrite(session.console, KEL_VERSION);
        consoleLineEnd(session.console);
        return true;
    }
    return false;
}

Session& startSession(Edition edition) {
    static Session session;
    openStandardConsole(session.console);
    setActiveConsole(&session.console);
    installInterruptHandler();
    session.interp.console = &session.console;
    session.interp.edition = edition;
    return session;
}

void writeEndBanner(Session& session) {
    consoleLineEnd(session.console);
    consoleWrite(session.console, kEndBanner);
    consoleLineEnd(session.console);
}

}  // namespace kel
