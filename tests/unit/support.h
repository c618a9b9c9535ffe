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

// Runs every case twice in a row, each time in a fresh Interp, and once more
// with every line analysed afresh on every run: the forms built and kept by
// a run must write what forms built anew for each run of a line write.
inline void expectSameOutputTwice(std::span<const ProgramCase> cases) {
    for (const ProgramCase& c : cases) {
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(c.program);
            MemoryRun run;
            run.interp.freshAnalysis = round == 2;
            EXPECT_EQ(run.run(c.program), std::string("---------\n") + c.output) << "round " << round;
        }
    }
}

}  // namespace kel::test
