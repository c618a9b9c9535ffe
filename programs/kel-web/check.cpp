// kel-check-web: kel-check as a WebAssembly module for the page's Проверка
// tab and for the tests under node. The page writes the dropped folders
// into the module's files and calls kel_check with kel-check's command line;
// kel-check runs exactly as the program does (programs/kel-check/check.cpp),
// each child a run of kel-halt inside the module.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <new>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "driver/entry.h"
#include "driver/run.h"
#include "kel-check/check.h"
#include "platform/browser/host.h"
#include "platform/children.h"
#include "platform/process.h"

namespace {

// Counts the children: the page's timer for a child's time limit stops
// only the child it was armed for.
volatile std::uint32_t childCount = 0;

struct ChildRequest {
    std::vector<std::string> words;  // kel-halt and its arguments
    std::vector<char*> argv;
    const std::string* input;
    std::string* out;
};

// As kel-halt does: the first error ends the run with status 1.
[[noreturn]] void haltOnReport(kel::Interp& in) { kel::endProcess(*in.console, 1); }

void runHalt(void* context) {
    ChildRequest& request = *static_cast<ChildRequest*>(context);
    kel::Session& s = kel::startSession(kel::Edition::KelHalt);
    kel::openMemoryConsole(s.console, request.out, *request.input);
    kel::readCommandLine(s, static_cast<int>(request.argv.size()) - 1, request.argv.data());
    s.interp.onReport = haltOnReport;
    kel::runSession(s);
    kel::endProcess(s.console, 0);
}

// One run of kel-halt on the program file the arguments name, its output
// and error kept, and the session made fresh for the next.
void runChildInModule(const std::vector<std::string>& args, const std::string& input, kel::ChildRun& child) {
    // The page's core reads only the program file offered to it: the one
    // the arguments end with, from the module's files.
    std::ifstream file(args.back(), std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    const std::string program = bytes.str();
    kel::offerProgramFile(args.back().c_str(), program.data(), program.size());
    ChildRequest request{{"kel-halt"}, {}, &input, &child.out};
    request.words.insert(request.words.end(), args.begin(), args.end());
    for (std::string& w : request.words) request.argv.push_back(w.data());
    request.argv.push_back(nullptr);
    childCount = childCount + 1;
    kel::errorCapture = &child.err;
    kel::memoryLimit = 0;
    child.status = kel::runToEnd(runHalt, &request);
    kel::errorCapture = nullptr;
    kel::memoryLimit = 0;
    kel::Session& s = kel::startSession(kel::Edition::KelHalt);
    kel::releaseRun(s.interp);
    new (&s.console) kel::Console;
    new (&s.interp) kel::Interp;
    new (&s.options) kel::RunOptions;
}

struct CheckRequest {
    std::vector<char*> argv;
};

void runCheck(void* context) {
    CheckRequest& request = *static_cast<CheckRequest*>(context);
    kel::checkMain(static_cast<int>(request.argv.size()) - 1, request.argv.data());
}

}  // namespace

extern "C" {

// kel-check with these words as its command line (UTF-8, each ended by a
// NUL; the first is the program's name). Its standard output and error go
// to the output ring, as a run's do; returns its exit status.
EMSCRIPTEN_KEEPALIVE int kel_check(char* words, int size) {
    kel::setChildRunner(runChildInModule);
    CheckRequest request;
    for (int i = 0; i < size;) {
        request.argv.push_back(words + i);
        while (i < size && words[i] != '\0') ++i;
        ++i;
    }
    request.argv.push_back(nullptr);
    kel::setStandardStreams(false, kel::Encoding::Utf8);
    return kel::runToEnd(runCheck, &request);
}

EMSCRIPTEN_KEEPALIVE volatile std::uint32_t* kel_check_child_count() { return &childCount; }

// Where the page raises a child's time limit and reads the output, as for
// the page's core.
EMSCRIPTEN_KEEPALIVE volatile std::sig_atomic_t* kel_interrupt_flag() { return &kel::interruptFlag; }
EMSCRIPTEN_KEEPALIVE kel::OutputRing* kel_output_ring() { return &kel::outputRing(); }
EMSCRIPTEN_KEEPALIVE std::uint32_t kel_output_ring_size() { return kel::kOutputRingSize; }

}  // extern "C"
