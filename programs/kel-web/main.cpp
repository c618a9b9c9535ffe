// kel-web: the core as a WebAssembly module for the page (web/) and for the
// tests under node. Each call of kel_run is one run of kel or kel-halt, as
// the programs run a file; the module stays loaded between runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "driver/entry.h"
#include "driver/file_encoding.h"
#include "driver/run_view.h"
#include "driver/run.h"
#include "platform/browser/host.h"
#include "platform/diagnostics.h"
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

// A run in steps (the debugger): the lines it may run before it pauses,
// given by each call (0: no pause); the lines --max-lines leaves it; the
// lines whose start pauses it (the breakpoints, by line number).
std::uint64_t pauseAfter = 0;
std::optional<std::uint64_t> linesLeft;
std::vector<std::uint8_t> breakpoints;

void tellReportedLine(kel::Interp& in) {
    lastRunEnd |= kEndedWithError;
    kel_host_report(in.showLineNo ? in.lineNo : 0);
    if (in.edition == kel::Edition::KelHalt) kel::endProcess(*in.console, 1);
}

// The budget of the next stretch of the run: one line when the run looks
// for breakpoints, else what is left of the pause's lines and of
// --max-lines.
std::uint64_t stretchBudget(std::uint64_t lines) {
    const bool lookForBreaks = !breakpoints.empty();
    std::uint64_t budget = lookForBreaks ? 1 : lines;
    if (linesLeft && *linesLeft < budget) budget = *linesLeft;
    return budget;
}

// Takes the lines a stretch ran from what --max-lines leaves.
void countStretch(kel::Interp& in, std::uint64_t budget) {
    if (linesLeft) *linesLeft -= budget - *in.lineBudget;
}

// The end of a run, as runSession and the programs end it.
[[noreturn]] void endRun(kel::Session& s) {
    if (s.interp.budgetExhausted) kel::endOnLimit(s.console, kel::Limit::Lines);
    if (s.interp.edition == kel::Edition::Kel) kel::writeEndBanner(s);
    kel::endProcess(s.console, 0);
}

// A run in steps: started, it pauses before its first line; resumed, it
// goes on for up to pauseAfter lines, pausing early before a breakpoint's
// line, and ends when it ends.
void runStretches(kel::Session& s, bool started) {
    kel::Interp& in = s.interp;
    if (!started) {
        in.lineBudget = 0;
        kel::runProgram(in, s.options.program);
        if (!in.budgetExhausted) endRun(s);
        return;
    }
    for (std::uint64_t run = 0; run < pauseAfter;) {
        const std::uint64_t budget = stretchBudget(pauseAfter - run);
        in.lineBudget = budget;
        kel::resumeProgram(in);
        if (!in.budgetExhausted) endRun(s);
        countStretch(in, budget);
        if (linesLeft && *linesLeft == 0) endRun(s);
        run += budget;
        if (in.lineNo < breakpoints.size() && breakpoints[in.lineNo] != 0) return;
    }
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
    } else if (pauseAfter != 0) {
        linesLeft = s.interp.lineBudget;
        if (s.options.timeLimitMs) {
            kel::runLimits.timeLimitMs = *s.options.timeLimitMs;
            kel::armTimeLimit(*s.options.timeLimitMs);
        }
        // The debugger's run: paused before its first line, for kel_resume.
        runStretches(s, false);
        return;
    } else {
        kel::runSession(s);
    }
    if (s.interp.budgetExhausted) lastRunEnd |= kEndedOnBudget;
    if (request.edition == kel::Edition::Kel) kel::writeEndBanner(s);
    kel::endProcess(s.console, 0);
}

void resumeOnce(void*) { runStretches(*session, true); }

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

RunRequest request;

// The variables, arrays and open blocks of a paused run, as JSON in UTF-8.
struct JsonView {
    std::string variables, arrays, blocks;
    bool firstElement = true;
    static void text(std::string& json, std::string_view cp866) {
        json += '"';
        for (char c : cp866) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                json += '\\';
                json += c;
            } else if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                json += escaped;
            } else {
                char utf8[4];
                json.append(utf8, kel::encodeUtf8(c, utf8));
            }
        }
        json += '"';
    }
    static void item(std::string& list, bool string, std::string_view name) {
        list += list.empty() ? "{\"name\":" : "]},{\"name\":";
        text(list, name);
        list += string ? ",\"string\":true" : ",\"string\":false";
    }
    void variable(std::string_view name, bool string, std::string_view value) {
        if (!variables.empty()) variables += ',';
        variables += "{\"name\":";
        text(variables, name);
        variables += string ? ",\"string\":true,\"value\":" : ",\"string\":false,\"value\":";
        text(variables, value);
        variables += '}';
    }
    void array(std::string_view name, bool string, int low, int high) {
        item(arrays, string, name);
        arrays += ",\"low\":" + std::to_string(low) + ",\"high\":" + std::to_string(high) + ",\"elements\":[";
        firstElement = true;
    }
    void element(int, std::string_view value) {
        if (!firstElement) arrays += ',';
        firstElement = false;
        text(arrays, value);
    }
    void block(kel::ControlKind kind, std::uint32_t headerLine) {
        if (!blocks.empty()) blocks += ',';
        blocks += "{\"kind\":" + std::to_string(static_cast<int>(kind)) + ",\"line\":" + std::to_string(headerLine) + '}';
    }
    std::string whole(std::uint32_t line) const {
        return "{\"line\":" + std::to_string(line) + ",\"variables\":[" + variables + "],\"arrays\":[" + arrays +
               (arrays.empty() ? "" : "]}") + "],\"blocks\":[" + blocks + "]}";
    }
};
std::string viewText;

}  // namespace

extern "C" {

// One run of the program bytes, as `kel OPTIONS программа.kel` (or
// kel-halt) runs a file: the options are words each ended by a NUL, as
// argv holds them. Returns the exit status (0; 1 for kel-halt's report; 255
// after Stop; 2 after a platform failure; a limit's or a bad command
// line's). console: 1 the page's terminal, 0 a pipe in a UTF-8 locale (as
// the native programs run under the tests), 2 a pipe in a code page 866
// locale (as the fuzz targets' console in memory starts). With pause
// (lines, not 0) the run pauses before its first line and returns -1
// (kRunPaused): kel_resume goes on with it.
EMSCRIPTEN_KEEPALIVE int kel_start(int halt, const char* program, std::size_t size, int console, char* options,
                                   std::size_t optionsSize, std::uint32_t pause) {
    resetSession();
    lastRunEnd = 0;
    pauseAfter = pause;
    breakpoints.clear();
    kel::startRunState();
    kel::setStandardStreams(console == 1, console == 2 ? kel::Encoding::Cp866 : kel::Encoding::Utf8);
    kel::offerProgramFile(programName, program, size);
    request = RunRequest{halt != 0 ? kel::Edition::KelHalt : kel::Edition::Kel, 0, {}};
    request.argv[request.argc++] = kelName;
    for (std::size_t at = 0; at < optionsSize && request.argc <= kMaxOptionWords;) {
        request.argv[request.argc++] = options + at;
        while (at < optionsSize && options[at] != '\0') ++at;
        ++at;
    }
    request.argv[request.argc++] = programName;
    request.argv[request.argc] = nullptr;
    int status = kel::runToEnd(runOnce, &request);
    if (status == kel::kRunPaused) return status;
    kel::offerProgramFile(nullptr, nullptr, 0);
    resetSession();
    breakpoints.clear();
    return status;
}

EMSCRIPTEN_KEEPALIVE int kel_run(int halt, const char* program, std::size_t size, int console, char* options,
                                 std::size_t optionsSize) {
    return kel_start(halt, program, size, console, options, optionsSize, 0);
}

// Goes on with a paused run for up to `lines` lines (at least one), or to
// the start of a breakpoint's line: -1 when it paused again, else the exit
// status as kel_start gives it.
EMSCRIPTEN_KEEPALIVE int kel_resume(std::uint32_t lines) {
    pauseAfter = lines == 0 ? 1 : lines;
    int status = kel::runToEnd(resumeOnce, nullptr);
    if (status == kel::kRunPaused) return status;
    kel::offerProgramFile(nullptr, nullptr, 0);
    resetSession();
    breakpoints.clear();
    return status;
}

// The breakpoints of the paused run: a byte for each line number up to
// `lines` (1: pause before it), which the page fills in; 0: none.
EMSCRIPTEN_KEEPALIVE std::uint8_t* kel_breakpoints(std::uint32_t lines) {
    if (lines == 0) {
        breakpoints.clear();
        return nullptr;
    }
    breakpoints.assign(lines + 1, 0);
    return breakpoints.data();
}

// The paused run as JSON: the line about to run, the variables, the arrays
// and the open blocks (kind 1 "если", 2 "цикл от", 3 "цикл", 4 "пока", with
// their header lines), from the core's own records; kel_view_size gives
// its length.
EMSCRIPTEN_KEEPALIVE const char* kel_view() {
    JsonView json;
    kel::viewRun(session->interp, json);
    viewText = json.whole(session->interp.lineNo);
    return viewText.c_str();
}
EMSCRIPTEN_KEEPALIVE std::size_t kel_view_size() { return viewText.size(); }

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
