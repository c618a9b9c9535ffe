// Running the core in memory: a console whose output is kept in a string and
// whose input is given, and an Interp bound to it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>

#include "base/interp.h"
#include "driver/run.h"
#include "platform/console.h"
#include "support/cp866.h"

namespace kel::test {

struct MemoryRun {
    std::string output;  // code page 866, as the console wrote it
    std::string input;
    std::unique_ptr<Console> console = std::make_unique<Console>();
    Interp interp;

    explicit MemoryRun(const std::string& inputUtf8 = "") : input(toCp866(inputUtf8)) {
        openMemoryConsole(*console, &output, input);
        interp.console = console.get();
        interp.fixedSeed = 1;
    }
    ~MemoryRun() { releaseRun(interp); }

    // Runs a program given in UTF-8 (one line per "\n") and returns the
    // output in UTF-8, banner included.
    std::string run(const std::string& programUtf8) {
        runProgramBytes(interp, toCp866(programUtf8));
        consoleFlush(*console);
        return fromCp866(output);
    }
    std::string outputUtf8() {
        consoleFlush(*console);
        return fromCp866(output);
    }
};

// A program and what a run of it writes after the banner, both in UTF-8.
struct ProgramCase {
    const char* program;
    const char* output;
};

// Runs every case once with the forms built on a line's first run and kept,
// and once with every line analysed afresh on every run: both must write the
// case's output, and both must end in the same state, on the same line.
inline void expectKeptFormsAsFresh(std::span<const ProgramCase> cases) {
    for (const ProgramCase& c : cases) {
        SCOPED_TRACE(c.program);
        MemoryRun kept;
        kept.interp.freshAnalysis = false;
        MemoryRun fresh;
        fresh.interp.freshAnalysis = true;
        EXPECT_EQ(kept.run(c.program), std::string("---------\n") + c.output) << "forms kept";
        EXPECT_EQ(fresh.run(c.program), std::string("---------\n") + c.output) << "analysed afresh";
        EXPECT_EQ(kept.interp.errorRaised, fresh.interp.errorRaised);
        EXPECT_EQ(kept.interp.lineNo, fresh.interp.lineNo);
    }
}

}  // namespace kel::test
