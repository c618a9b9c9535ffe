// kel-web: the core as a WebAssembly module for the page (web/) and for the
// tests under node. Each call of kel_run is one run of kel or kel-halt, as
// the programs run a file; the module stays loaded between runs.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <emscripten/emscripten.h>

#include "driver/entry.h"
#include "driver/run.h"
#include "platform/browser/host.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace {

// The name the run reads its program under; kel shows it in no message
// unless the file is missing, which on the page it never is.
constexpr const char* kProgramName = "программа.kel";

struct RunRequest {
    kel::Edition edition;
    bool seeded;
    std::uint64_t seed;
};

kel::Session* session = nullptr;

// For the tests that compare the module with the fuzz targets' digests: a
// line budget for the runs (0: none), and how the last run ended.
std::uint64_t lineBudget = 0;
constexpr int kEndedWithError = 1;
constexpr int kEndedOnBudget = 2;
int lastRunEnd = 0;

void tellReportedLine(kel::Interp& in) {
    lastRunEnd |= kEndedWithError;
    kel_host_report(in.showLineNo ? in.lineNo : 0);
    if (in.edition == kel::Edition::KelHalt) kel::endProcess(*in.console, 1);
}

void runOnce(void* context) {
    const RunRequest& request = *static_cast<const RunRequest*>(context);
    kel::Session& s = kel::startSession(request.edition);
    session = &s;
    s.interp.onReport = tellReportedLine;
    if (request.seeded) s.interp.fixedSeed = request.seed;
    if (lineBudget != 0) s.interp.lineBudget = lineBudget;
    kel::runProgram(s.interp, kProgramName);
    if (s.interp.budgetExhausted) lastRunEnd |= kEndedOnBudget;
    if (request.edition == kel::Edition::Kel) kel::writeEndBanner(s);
    kel::endProcess(s.console, 0);
}

// A fresh console and Interp for each run: nothing of the run before (the
// cursor column, unread input, the skip memo) carries over.
void resetSession() {
    if (session == nullptr) return;
    kel::releaseRun(session->interp);
    new (&session->console) kel::Console;
    new (&session->interp) kel::Interp;
}

}  // namespace

extern "C" {

// One run of the program bytes; returns the exit status (0, 1 for kel-halt's
// report, 255 after Stop, 2 after a platform failure).
EMSCRIPTEN_KEEPALIVE int kel_run(int halt, const char* program, std::size_t size, int terminal,
                                 int seeded, std::uint32_t seedLow, std::uint32_t seedHigh) {
    resetSession();
    lastRunEnd = 0;
    kel::setConsoleIsTerminal(terminal != 0);
    kel::offerProgramFile(kProgramName, program, size);
    RunRequest request{halt != 0 ? kel::Edition::KelHalt : kel::Edition::Kel, seeded != 0,
                       (std::uint64_t{seedHigh} << 32) | seedLow};
    int status = kel::runToEnd(runOnce, &request);
    kel::offerProgramFile(nullptr, nullptr, 0);
    resetSession();
    return status;
}

EMSCRIPTEN_KEEPALIVE void kel_set_line_budget(std::uint32_t lines) { lineBudget = lines; }
// Bit 0: the last run reported an error; bit 1: it ran out of its budget.
EMSCRIPTEN_KEEPALIVE int kel_last_run_end() { return lastRunEnd; }

// Where the page stores 1 to stop the run (the module's memory is shared).
EMSCRIPTEN_KEEPALIVE volatile std::sig_atomic_t* kel_interrupt_flag() { return &kel::interruptFlag; }

// Where the console's output ring lies: the written count, the read count,
// then the bytes (host.h).
EMSCRIPTEN_KEEPALIVE kel::OutputRing* kel_output_ring() { return &kel::outputRing(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t kel_output_ring_size() { return kel::kOutputRingSize; }

EMSCRIPTEN_KEEPALIVE char* kel_alloc(std::size_t size) { return static_cast<char*>(std::malloc(size + 1)); }
EMSCRIPTEN_KEEPALIVE void kel_free(char* data) { std::free(data); }

// The text of a program file as kel reads it, for the editor, in UTF-8
// with LF line ends: what comes before a Ctrl-Z, UTF-8 when the bytes are
// valid UTF-8 with a non-ASCII character (its byte order mark dropped, a
// character without a code page 866 form shown as "?"), code page 866
// otherwise; CR LF, CR and LF each end a line. out holds 3 * size bytes;
// returns the length written.
EMSCRIPTEN_KEEPALIVE std::size_t kel_file_text(char* bytes, std::size_t size, char* out) {
    std::string_view text(bytes, size);
    text = text.substr(0, text.find('\x1A'));
    if (kel::isUtf8WithNonAscii(text)) {
        if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
        text = std::string_view(bytes, kel::decodeUtf8ToCp866(text, bytes));
    }
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            c = '\n';
        }
        n += kel::encodeUtf8(c, out + n);
    }
    return n;
}

}  // extern "C"
