// Counts the lines a program executes: the main loop's own steps, plus one
// for each loop header that a "кцикл" runs again. Output goes to memory and
// is dropped; only the count is printed. Used by bench/run for the figures
// "lines per second" and "instructions per line".
#include <cstdio>
#include <cstdlib>
#include <string>

#include "control/stack.h"
#include "driver/keywords.h"
#include "driver/lines.h"
#include "driver/run.h"
#include "platform/console.h"
#include "platform/program_file.h"

int main(int argc, char** argv) {
    using namespace kel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: linecount PROGRAM\n");
        return 2;
    }
    ProgramBytes bytes;
    if (!readProgramFile(argv[1], bytes)) {
        std::fprintf(stderr, "linecount: cannot read %s\n", argv[1]);
        return 2;
    }
    static Console console;
    static Interp in;
    std::string output;
    openMemoryConsole(console, &output, "");
    in.console = &console;
    seedRandom(in.random, 1);
    loadProgram(in, bytes);
    in.lineNo = 1;
    in.showLineNo = true;

    const std::string_view endLoop = keyword(Statement::EndLoop);
    unsigned long long lines = 0;
    do {
        fetchLine(in, in.lineNo);
        if (in.errorRaised) break;
        in.freshLine = true;
        ++lines;
        std::string_view text = in.lineText.view();
        bool isEndLoop = text == endLoop || (startsWith(text, endLoop) && text[endLoop.size()] == ' ');
        if (isEndLoop && in.controlTop != nullptr &&
            (in.controlTop->kind == ControlKind::WhileLoop || in.controlTop->kind == ControlKind::CountedLoop)) {
            ++lines;  // the header runs again
        }
        executeLine(in);
        if (in.errorRaised) break;
        if (output.size() > (1u << 20)) output.clear();
        ++in.lineNo;
    } while (in.lineNo <= in.lineCount);
    if (in.errorRaised) {
        consoleFlush(console);
        std::fprintf(stderr, "linecount: the program reported an error\n");
        return 1;
    }
    std::printf("%llu %llu\n", lines, static_cast<unsigned long long>(in.scannedLines));
    return 0;
}
