// Interp: the state of one run, passed to every operation of the interpreter.
#pragma once

#include <cstdint>
#include <optional>

#include "base/arena.h"
#include "base/messages.h"
#include "base/text.h"
#include "base/number.h"
#include "platform/program_file.h"

namespace kel {

struct Console;
struct ControlFrame;
struct NestMark;
struct NumVar;
struct StrVar;
struct NumArray;
struct StrArray;
struct LineForm;
struct FormSlot;

inline constexpr unsigned kLinesPerBlock = 10;

// Where a line that a jump went to begins, for the jumps back to the same
// lines that loops make: spares the walk through its block.
struct LineStart {
    std::uint32_t line = 0;  // 0: empty
    std::size_t at = 0;
};
inline constexpr unsigned kLineStartSlots = 64;

// Text held back from the console: its first `size` characters.
struct HeldOutput {
    static constexpr std::size_t kRoom = 512;
    std::size_t size = 0;
    char text[kRoom];
};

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

// Whether every line is analysed afresh each time it runs instead of
// keeping its form: the default of the build (KEL_FRESH_ANALYSIS), which
// tests may change per run.
#ifdef KEL_FRESH_ANALYSIS
inline constexpr bool kFreshAnalysisDefault = true;
#else
inline constexpr bool kFreshAnalysisDefault = false;
#endif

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

    // The executable form of each line, built on the line's first run and
    // kept as driver/forms.h says; the forms live in `forms`. With
    // freshAnalysis none is kept: each run of a line builds its form in
    // `scratchForms`, emptied after every line.
    std::uint32_t** formPages = nullptr;  // the form numbers of 256 lines each
    std::uint32_t* emptyFormPage = nullptr;  // every page none of whose lines has run
    LineForm** formList = nullptr;        // by number, from 1
    std::uint32_t formCount = 0;
    std::uint32_t formCapacity = 0;
    FormSlot* formSlots = nullptr;  // the shared forms by their text
    std::uint32_t formSlotMask = 0;
    std::uint32_t formSharing = 0;
    FormArena forms;
    FormArena scratchForms;
    bool freshAnalysis = kFreshAnalysisDefault;

    // The four stores, newest record first.
    NumVar* numVars = nullptr;
    StrVar* strVars = nullptr;
    NumArray* numArrays = nullptr;
    StrArray* strArrays = nullptr;
    // The newest variable of each one-character name (string names without
    // their "$"), so that the commonest names are found without a walk.
    NumVar* oneCharNumVars[256] = {};
    StrVar* oneCharStrVars[256] = {};
    // The stored names that have an array record, one bit per hash of a
    // name: a clear bit says that a declaration makes a new record without
    // walking the list for one to take.
    std::uint64_t numArrayNames[1024] = {};
    std::uint64_t strArrayNames[1024] = {};

    ControlFrame* controlTop = nullptr;
    // Frames and marks once popped, kept for reuse so that blocks entered
    // again and again allocate nothing.
    ControlFrame* spareFrames = nullptr;
    NestMark* spareMarks = nullptr;
    // Arrays declared so far: a form that found an array keeps it and looks
    // its name up again once another has been declared (interp/README.md).
    std::uint32_t arrayDeclarations = 0;

    // Around the run.
    Console* console = nullptr;
    Edition edition = Edition::Kel;
    RandomSource random;
    std::optional<std::uint64_t> fixedSeed;  // --seed and tests make "rnd" predictable
    bool trace = false;  // --trace: lines and stored values on standard error
    bool hints = false;  // hints for common mistakes on standard error
    // The error reported, kept for what follows once the run has stopped
    // (a hint about it).
    Message reported = Message::SystemError;
    StringValue reportedDetail;
    // Called once the run has stopped after an error line (and its hint);
    // kel-halt ends the process.
    void (*onReport)(Interp&) = nullptr;
    // Lines the main loop may still run; only tests and fuzzing set a budget,
    // since a program that loops forever is legal.
    std::optional<std::uint64_t> lineBudget;
    bool budgetExhausted = false;
    // Lines read by forward skips: tests and benchmarks see from it that a
    // loop whose end is known is left without a scan.
    std::uint64_t scannedLines = 0;
    // Re-entries of counted loops made by their bodies' code, the last one
    // too (driver/loop_code.h): tests and benchmarks see from it that a loop
    // ran as code.
    std::uint64_t codePasses = 0;
    // The runs of loops' bodies' code, plain loops' among them: tests see
    // from it that a loop ran as code.
    std::uint64_t codeRuns = 0;
    // Of those, the runs of a one-line body by a loop of its own, the loop's
    // variable held (a tight loop): tests see from it that one ran so.
    std::uint64_t tightRuns = 0;

    // Set only with hints on: a variable created by a store (its stored
    // name, without the "$" of a string one), a line of input that is no
    // number. Each is called where the event happens, which is rare: never
    // once per line.
    void (*onNewName)(Interp&, std::string_view name, bool string) = nullptr;
    void (*onInputRetry)(Interp&, std::string_view typed) = nullptr;

    // What вывод has made of its line and not yet written (console/
    // statements.cpp); a report writes it before the error line. Empty
    // between statements.
    HeldOutput heldOutput;
};

}  // namespace kel
