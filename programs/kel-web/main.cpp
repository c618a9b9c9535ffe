// kel-web: the core as a WebAssembly module for the page (web/) and for the
// tests under node. Each call of kel_run is one run of kel or kel-halt, as
// the programs run a file; the module stays loaded between runs.
#include <cstdint>
#include <cstdlib>
#include <new>

#include <emscripten/emscripten.h>

#include "driver/entry.h"
#include "driver/file_encoding.h"
#include "driver/run.h"
#include "platform/browser/host.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace {

// The name the run reads its program under; kel shows it in no message
// unless the file is missing, which on the page it never is.
char programName[] = "программа.kel";
char kelName[] = "kel";

// The command line of a run: the options the page passes (up to 30 words;
// more are not read), then the program file, read by the programs' own
// parser.
constexpr int kMaxOptionWords = 30;
struct RunRequest {
    kel::Edition edition;
    int argc;
    char* argv[kMaxOptionWords + 3];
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
    RunRequest& request = *static_cast<RunRequest*>(context);
    kel::Session& s = kel::startSession(request.edition);
    session = &s;
    kel::readCommandLine(s, request.argc, request.argv);
    s.interp.onReport = tellReportedLine;
    if (lineBudget != 0) {
        // The fuzz targets' budget: the run stops where they stop, with no
        // line about a limit.
        s.interp.lineBudget = lineBudget;
        kel::runProgram(s.interp, s.options.program);
    } else {
        kel::runSession(s);
    }
    if (s.interp.budgetExhausted) lastRunEnd |= kEndedOnBudget;
    if (request.edition == kel::Edition::Kel) kel::writeEndBanner(s);
    kel::endProcess(s.console, 0);
}

// A fresh console, Interp and options for each run: nothing of the run
// before (the cursor column, unread input, the skip memo, a limit) carries
// over.
void resetSession() {
    if (session == nullptr) return;
    kel::releaseRun(session->interp);
    new (&session->console) kel::Console;
    new (&session->interp) kel::Interp;
    new (&session->options) kel::RunOptions;
}

}  // namespace

extern "C" {

// One run of the program bytes, as `kel OPTIONS программа.kel` (or
// kel-halt) runs a file: the options are words each ended by a NUL, as
// argv holds them. Returns the exit status (0; 1 for kel-halt's report; 255
// after Stop; 2 after a platform failure; a limit's or a bad command
// line's). console: 1 the page's terminal, 0 a pipe in a UTF-8 locale (as
// the native programs run under the tests), 2 a pipe in a code page 866
// locale (as the fuzz targets' console in memory starts).
EMSCRIPTEN_KEEPALIVE int kel_run(int halt, const char* program, std::size_t size, int console, char* options,
                                 std::size_t optionsSize) {
    resetSession();
    lastRunEnd = 0;
    kel::setStandardStreams(console == 1, console == 2 ? kel::Encoding::Cp866 : kel::Encoding::Utf8);
    kel::offerProgramFile(programName, program, size);
    RunRequest request{halt != 0 ? kel::Edition::KelHalt : kel::Edition::Kel, 0, {}};
    request.argv[request.argc++] = kelName;
    for (std::size_t at = 0; at < optionsSize && request.argc <= kMaxOptionWords;) {
        request.argv[request.argc++] = options + at;
        while (at < optionsSize && options[at] != '\0') ++at;
        ++at;
    }
    request.argv[request.argc++] = programName;
    request.argv[request.argc] = nullptr;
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
// with LF line ends: a Windows-1251 file turned into code page 866 as the
// loader turns it; then what comes before a Ctrl-Z, UTF-8 when the bytes
// are valid UTF-8 with a non-ASCII character (its byte order mark dropped, a
// character without a code page 866 form shown as "?"), code page 866
// otherwise; CR LF, CR and LF each end a line. The lines are not trimmed or
// cut as the loader keeps them: the editor shows the file. out holds
// 3 * size bytes; returns the length written.
EMSCRIPTEN_KEEPALIVE std::size_t kel_file_text(char* bytes, std::size_t size, char* out) {
    kel::examineProgramFile(bytes, size);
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
