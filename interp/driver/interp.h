// Interp: the state of one run, passed to every operation of the interpreter.
#pragma once

#include <cstdint>
#include <optional>

#include "driver/text.h"
#include "expr/number.h"
#include "platform/program_file.h"

namespace kel {

struct Console;
struct ControlFrame;
struct NestMark;
struct NumVar;
struct StrVar;
struct NumArray;
struct StrArray;

inline constexpr unsigned kLinesPerBlock = 10;

// Where a line that a jump went to begins, for the jumps back to the same
// lines that loops make: spares the walk through its block.
struct LineStart {
    std::uint32_t line = 0;  // 0: empty
    std::size_t at = 0;
};
inline constexpr unsigned kLineStartSlots = 64;

// The kind of an operand or expression; bit 0 set means a string.
enum class ExprKind : std::uint8_t {
    NumericValue = 0,
    StringValue = 1,
    NumericElement = 2,
    StringElement = 3,
};
inline bool isStringKind(ExprKind kind) { return (static_cast<unsigned>(kind) & 1u) != 0; }

// The two programs built on the core differ in how a run ends and in the
// order of a counted loop's end test.
enum class Edition : std::uint8_t {
    Kel,      // reports the first error, unwinds, writes the end banner
    KelHalt,  // ends at the first error with status 1; tests the limit first
};

// Where a forward skip over a block ended, for a skip from the same line
// met again: the program text does not change while it runs, so the same
// skip always ends on the same line.
struct SkipMemo {
    std::uint32_t from = 0;  // the line the skip began on; 0: empty
    std::uint32_t to = 0;
    std::uint8_t kind = 0;   // which closers and whether "иначе" stops it
    bool atElse = false;     // it stopped at an "иначе"
};
inline constexpr unsigned kSkipMemoSlots = 64;

struct Interp {
    bool errorRaised = false;
    bool showLineNo = false;

    // The program text store, in the program file's own bytes: the lines'
    // characters one after another, each line but the first preceded by a
    // byte with its length. Where the first line of each block of ten lines
    // begins, so that line n is found in a few steps however far a jump goes.
    ProgramBytes programText;
    std::size_t* blockStarts = nullptr;
    std::uint8_t firstLineLength = 0;
    std::uint32_t lineCount = 0;
    // Where the line after the one fetched last begins: running straight
    // on takes one step.
    std::uint32_t nextLine = 0;
    std::size_t nextLineStart = 0;
    LineStart lineStarts[kLineStartSlots];

    std::uint32_t lineNo = 0;
    LineText lineText;
    bool freshLine = false;
    LineText headWord;

    ExprKind operandKind = ExprKind::NumericValue;
    std::int32_t elementIndex = 0;

    // The four stores, newest record first.
    NumVar* numVars = nullptr;
    StrVar* strVars = nullptr;
    NumArray* numArrays = nullptr;
    StrArray* strArrays = nullptr;
    // The newest variable of each one-character name (string names without
    // their "$"), so that the commonest names are found without a walk.
    NumVar* oneCharNumVars[256] = {};
    StrVar* oneCharStrVars[256] = {};

    ControlFrame* controlTop = nullptr;
    // Frames and marks once popped, kept for reuse so that blocks entered
    // again and again allocate nothing.
    ControlFrame* spareFrames = nullptr;
    NestMark* spareMarks = nullptr;
    SkipMemo skipMemo[kSkipMemoSlots];

    // Around the run.
    Console* console = nullptr;
    Edition edition = Edition::Kel;
    RandomSource random;
    std::optional<std::uint64_t> fixedSeed;  // --seed and tests make "rnd" predictable
    bool trace = false;  // --trace: lines and stored values on standard error
    bool hints = false;  // hints for common mistakes on standard error
    // Called after an error line has been written; kel-halt ends the process.
    void (*onReport)(Interp&) = nullptr;
    // Lines the main loop may still run; only tests and fuzzing set a budget,
    // since a program that loops forever is legal.
    std::optional<std::uint64_t> lineBudget;
    bool budgetExhausted = false;
    // Lines read by forward skips: tests and benchmarks see from it that a
    // loop whose end is known is left without a scan.
    std::uint64_t scannedLines = 0;
};

}  // namespace kel
