// A stack that runs out in the Windows edition: started as kel starts, then
// recursing without end, the run must end with kel's one line on standard
// error and status 2, not with the system's crash. Run by tests/windows/wine.
#include "driver/entry.h"
#include "platform/process.h"

namespace {

volatile int depthSeen = 0;

// Each call keeps a frame of its own on the stack; the test of a volatile
// keeps the compiler from seeing that the recursion has no end.
int deeper(int depth) {
    volatile char frame[1024];
    frame[depth % sizeof frame] = static_cast<char>(depth);
    depthSeen = depth;
    if (depthSeen < 0) return 0;
    return deeper(depth + 1) + frame[0];
}

}  // namespace

int main() {
    kel::Session& session = kel::startSession(kel::Edition::Kel);
    kel::consoleWrite(session.console, "start");
    kel::consoleLineEnd(session.console);
    return deeper(0);
}
