// Starting a process of kel or kel-halt.
#include "driver/entry.h"

#include "driver/messages.h"
#include "platform/process.h"

namespace kel {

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
