// Starting a process of kel or kel-halt.
#include "driver/entry.h"

#include <string_view>

#include "base/messages.h"
#include "driver/run.h"
#include "driver/trace.h"
#include "platform/diagnostics.h"
#include "platform/process.h"
#include "platform/reference.h"

namespace kel {

namespace {

// Brings a process from its start to the end of its run around one shared session. startSession
// comes first, since reading the command line already needs the console and the edition;
// readCommandLine then fills the options and spreads them over the interpreter, the console and
// the global limits, and runSession takes the program and the time limit from them. Help, version
// and a bad command line end the process before any run.
constexpr std::string_view kKelName = "kel";
constexpr std::string_view kKelHaltName = "kel-halt";

// Writes text line by line, each line end the console's own.
void writeLines(Console& console, std::string_view text) {
    // Only a line feed brings a line end: "a\nb" writes a, a line end and b, while "a\n" leaves
    // nothing after its line end and the loop stops.
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        consoleWrite(console, text.substr(0, end));
        if (end == std::string_view::npos) return;
        consoleLineEnd(console);
        text.remove_prefix(end + 1);
    }
}

// Never returns, so readCommandLine goes on only with options that parsed.
[[noreturn]] void refuseCommandLine(Session& session, const OptionError& error) {
    const bool halt = session.interp.edition == Edition::KelHalt;
    StringValue line(halt ? kKelHaltName : kKelName);
    line.append(": ");
    line.append(error.problem);
    line.append(error.word);
    writeDiagnostic(session.console, line.view());
    line.assign("Справка: "_cp866);
    line.append(halt ? kKelHaltName : kKelName);
    line.append(" --help");
    writeDiagnostic(session.console, line.view());
    endProcess(session.console, kExitBadCommandLine);
}

}  // namespace

void readCommandLine(Session& session, int argc, char** argv) {
    RunOptions& options = session.options;
    OptionError error;
    if (!parseRunOptions(argc, argv, options, error)) refuseCommandLine(session, error);
    Console& console = session.console;
    // Comes before the help and version texts, so that a chosen encoding applies to them too.
    if (options.encoding) fixConsoleEncoding(console, *options.encoding);
    const bool halt = session.interp.edition == Edition::KelHalt;
    if (options.help) {
        writeLines(console, halt ? kKelHaltHelpHead : kKelHelpHead);
        writeLines(console, kOptionsHelp);
        writeLines(console, halt ? kKelHaltHelpTail : kKelHelpTail);
        writeLines(console, kStatusesHelp);
        writeLines(console, referenceHelp(ReferenceOf::Kel));
        endProcess(console, 0);
    }
    if (options.version) {
        consoleWrite(console, halt ? kKelHaltName : kKelName);
        consoleWrite(console, " " KEL_VERSION);
        consoleLineEnd(console);
        endProcess(console, 0);
    }
    Interp& in = session.interp;
    if (options.seed) in.fixedSeed = *options.seed;
    if (options.maxLines) {
        in.lineBudget = *options.maxLines;
        runLimits.maxLines = *options.maxLines;
    }
    if (options.maxOutput) {
        console.outputLimit = *options.maxOutput;
        runLimits.maxOutput = *options.maxOutput;
    }
    if (options.maxMemoryMiB) {
        // memoryLimit counts bytes and runLimits keeps the MiB as given: 64 becomes 64 << 20 =
        // 67108864.
        memoryLimit = *options.maxMemoryMiB << 20;
        runLimits.maxMemoryMiB = *options.maxMemoryMiB;
    }
    in.trace = options.trace;
    // The largest 64-bit value stands when no trace limit was given.
    TraceRange range{options.traceFirst, options.traceLast, UINT64_MAX};
    if (options.traceLimit) range.limit = *options.traceLimit;
    setTraceRange(range);
    // In Auto mode hints depend on standard error being a terminal, so redirecting it turns them
    // off.
    in.hints = options.hints == HintMode::On || (options.hints == HintMode::Auto && errorStreamIsTerminal());
}

Session& startSession(Edition edition) {
    // Static because the active console and the interpreter hold pointers into it after this
    // function returns.
    static Session session;
    openStandardConsole(session.console);
    setActiveConsole(&session.console);
    installInterruptHandler();
    session.interp.console = &session.console;
    session.interp.edition = edition;
    diagnosticName = edition == Edition::KelHalt ? kKelHaltName : kKelName;
    return session;
}

void runSession(Session& session) {
    if (session.options.timeLimitMs) {
        runLimits.timeLimitMs = *session.options.timeLimitMs;
        // Armed just before the run, so reading the command line takes none of the program's time.
        armTimeLimit(*session.options.timeLimitMs);
    }
    runProgram(session.interp, session.options.program);
    // runProgram returns normally when the line budget runs out; the flag tells that from a
    // finished program.
    if (session.interp.budgetExhausted) endOnLimit(session.console, Limit::Lines);
}

void writeEndBanner(Session& session) {
    consoleLineEnd(session.console);
    consoleWrite(session.console, kEndBanner);
    consoleLineEnd(session.console);
}

}  // namespace kel
