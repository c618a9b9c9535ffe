// Counts the lines a program executes: the main loop's own steps, plus one
// for each loop header that a "кцикл" runs again, and the same for the lines
// a loop's body runs as code (driver/loop_code.h), which the line budget
// counts and Interp::codePasses its re-entries. Output goes to memory and
// is dropped; printed are the count, the lines read by forward skips, the
// lines analysed into forms and the bytes their forms take. Used by
// bench/run for the figures "lines per second" and "instructions per line",
// and for the memory of the forms in bench/README.md (printed also: the
// forms built, fewer than the lines analysed where lines share one). A
// second argument names a file whose lines the program's "запрос" reads.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "control/stack.h"
#include "base/keywords.h"
#include "base/arena.h"
#include "driver/forms.h"
#include "base/lines.h"
#include "driver/run.h"
#include "platform/console.h"
#include "platform/program_file.h"

int main(int argc, char** argv) {
    using namespace kel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: linecount PROGRAM [INPUT]\n");
        return 2;
    }
    ProgramBytes bytes;
    if (!readProgramFile(argv[1], bytes)) {
        std::fprintf(stderr, "linecount: cannot read %s\n", argv[1]);
        return 2;
    }
    static Console console;
    static Interp in;
    std::string input;
    if (argc > 2) {
        std::ifstream file(argv[2], std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "linecount: cannot read %s\n", argv[2]);
            return 2;
        }
        input.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    std::string output;
    openMemoryConsole(console, &output, input);
    in.console = &console;
    seedRandom(in.random, 1);
    loadProgram(in, bytes);
    in.lineNo = 1;
    in.showLineNo = true;
    startForms(in);
    // A budget no program spends: what the loops' code takes from it is the
    // count of the lines it ran.
    constexpr std::uint64_t kUnspent = std::uint64_t{1} << 62;
    in.lineBudget = kUnspent;

    const std::string_view endLoop = keyword(Statement::EndLoop);
    unsigned long long lines = 0;
    do {
        ++lines;
        std::string_view text = lineText(in, in.lineNo);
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
    lines += kUnspent - *in.lineBudget + in.codePasses;
    unsigned long long analysed = 0;
    for (std::uint32_t n = 1; n <= in.lineCount; ++n) analysed += keptForm(in, n) != nullptr;
    std::printf("%llu %llu %llu %u %zu\n", lines, static_cast<unsigned long long>(in.scannedLines), analysed,
                in.formCount, arenaUsed(in.forms));
    return 0;
}
