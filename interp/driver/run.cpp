// The run: start-up, the main loop, the head-word split and dispatch.
#include "driver/run.h"

#include <cstdlib>
#include <cstring>

#include "console/statements.h"
#include "control/statements.h"
#include "control/stack.h"
#include "driver/file_encoding.h"
#include "driver/hints.h"
#include "driver/lines.h"
#include "driver/trace.h"
#include "driver/keywords.h"
#include "driver/messages.h"
#include "driver/report.h"
#include "expr/numeric.h"
#include "expr/operand.h"
#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/process.h"
#include "platform/program_file.h"
#include "store/assign.h"
#include "store/store.h"

namespace kel {

namespace {

void beginRun(Interp& in) {
    seedRandom(in.random, in.fixedSeed ? *in.fixedSeed : clockSeed());
    in.errorRaised = false;
    in.budgetExhausted = false;
    consoleWrite(*in.console, kBanner);
    consoleLineEnd(*in.console);
}

// The main loop over the loaded program; true at the program's normal end.
bool mainLoop(Interp& in) {
    do {
        if (interruptRequested()) answerInterruptFlag(*in.console);
        if (in.lineBudget) {
            if (*in.lineBudget == 0) {
                in.budgetExhausted = true;
                return false;
            }
            --*in.lineBudget;
        }
        fetchLine(in, in.lineNo);
        if (in.errorRaised) return false;
        in.freshLine = true;
        executeLine(in);
        if (in.errorRaised) return false;
        ++in.lineNo;
    } while (in.lineNo <= in.lineCount);
    return true;
}

// The run of the loaded program, then the normal end.
void runLoaded(Interp& in) {
    in.lineNo = 1;
    in.showLineNo = true;
    if (!(in.trace ? runTraced(in, mainLoop, fetchLine) : mainLoop(in))) return;
    if (in.hints) hintAtEnd(in);
    releaseStores(in);
    releaseProgram(in);
}

void loadAndRun(Interp& in, ProgramBytes& bytes) {
    const FileReading reading = examineProgramFile(bytes.data, bytes.size);
    Encoding encoding = loadProgram(in, bytes);
    // A file of ASCII only, or one read as Windows-1251, leaves the
    // console's encoding to the locale.
    if (reading.decidesEncoding) setProgramEncoding(*in.console, encoding);
    if (in.hints) hintAfterLoad(in, reading);
    runLoaded(in);
}

std::size_t findText(std::string_view text, std::string_view what) {
    std::size_t pos = text.find(what);
    return pos == std::string_view::npos ? text.size() : pos;
}

// The number of the statement keyword, 0 for none.
unsigned keywordNumber(std::string_view word) {
    for (unsigned i = 0; i < std::size(statementKeywords); ++i) {
        if (word == statementKeywords[i]) return i + 1;
    }
    return 0;
}

enum class Winner : std::uint8_t { Keyword, Call, Assignment };

// How a line divides into its head word and the rest, and for a keyword
// statement which one it is.
struct HeadSplit {
    Winner winner;
    std::uint8_t at;         // the winning character
    std::uint8_t restStart;  // the rest, after the blanks behind the winner (the sign ":=")
    std::uint8_t keyword;    // keywordNumber of the head word
};

HeadSplit splitHead(std::string_view line) {
    std::size_t blank = findText(line, " ");
    std::size_t paren = findText(line, "(");
    std::size_t assign = findText(line, kAssignSign);
    Winner winner = Winner::Keyword;
    std::size_t at = blank;
    if (paren < at) {
        winner = Winner::Call;
        at = paren;
    }
    if (assign < at) {
        winner = Winner::Assignment;
        at = assign;
    }
    if (winner == Winner::Call && assign < line.size() && assign > 0 && line[assign - 1] == ')') {
        winner = Winner::Assignment;
        at = assign;
    }
    std::size_t restStart = at + 1;
    while (restStart < line.size() && line[restStart] == ' ') ++restStart;
    // After ":" stands the "=" of the sign, never a blank: an assignment's
    // rest begins behind the whole sign.
    if (winner == Winner::Assignment) restStart = at + kAssignSign.size();
    if (restStart > line.size()) restStart = line.size();
    unsigned keyword = winner == Winner::Keyword ? keywordNumber(line.substr(0, at)) : 0;
    return {winner, static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(restStart),
            static_cast<std::uint8_t>(keyword)};
}

// The split is a pure function of the line's text, and so is the analysis
// of a counted loop's header, and the same lines run again and again: a
// memo keyed by the exact text keeps them, direct-mapped; a line whose slot
// another line has taken is simply split again.
struct HeadMemo {
    bool used;
    std::uint8_t length;
    HeadSplit split;
    LoopHeader loopHeader;  // for a "цикл" line: of the rest
    char chars[kLineMax];
};
constexpr unsigned kHeadMemoBits = 8;
HeadMemo headMemo[1u << kHeadMemoBits];

// Where the text of line n was last found: a guess that spares the hash,
// taken only when the slot holds the very same text.
struct LineHint {
    std::uint32_t lineNo;
    HeadMemo* memo;
};
LineHint lineHints[1u << kHeadMemoBits];

bool holds(const HeadMemo& memo, std::string_view line) {
    return memo.used && memo.length == line.size() && sameBytes(memo.chars, line);
}

// The slot may be taken by another line once a statement runs executeLine
// again (кцикл), but by then the statement that asked is done with it.
const HeadMemo& rememberedHeadSplit(std::string_view line, std::uint32_t lineNo) {
    LineHint& hint = lineHints[lineNo & ((1u << kHeadMemoBits) - 1)];
    if (hint.memo != nullptr && hint.lineNo == lineNo && holds(*hint.memo, line)) return *hint.memo;
    HeadMemo& memo = headMemo[textHash(line) >> (64 - kHeadMemoBits)];
    hint = {lineNo, &memo};
    if (holds(memo, line)) return memo;
    memo.split = splitHead(line);
    if (memo.split.keyword == static_cast<unsigned>(Statement::Loop)) {
        memo.loopHeader = findLoopHeader(line.substr(memo.split.restStart));
    }
    memo.used = true;
    memo.length = static_cast<std::uint8_t>(line.size());
    std::memcpy(memo.chars, line.data(), line.size());
    return memo;
}

void keywordStatement(Interp& in, unsigned number, const LoopHeader& loopHeader) {
    switch (static_cast<Statement>(number)) {
        case Statement::Alg:
        case Statement::End:
            return;
        case Statement::Begin:
            if (!in.lineText.empty()) declareArray(in, in.lineText);
            return;
        case Statement::If: ifStatement(in); return;
        case Statement::Else: elseStatement(in); return;
        case Statement::EndIf: endIfStatement(in); return;
        case Statement::While: whileStatement(in); return;
        case Statement::Loop: loopStatement(in, loopHeader); return;
        case Statement::EndLoop: endLoopStatement(in); return;
        case Statement::ExitWhen: exitWhenStatement(in); return;
    }
    reportError(in, Message::UnknownStatement, in.headWord.view());
}

void procedureCall(Interp& in) {
    if (in.lineText.empty() || in.lineText.back() != ')') {
        reportError(in, Message::NoClosingParen);
        return;
    }
    std::string_view name = in.headWord.view();
    if (name == procedureNames[0]) {
        in.lineText.dropBack(1);
        outputStatement(in);
    } else if (name == procedureNames[1]) {
        in.lineText.dropBack(1);
        inputStatement(in);
    } else {
        reportError(in, Message::UnknownProcedure, name);
    }
}

void assignment(Interp& in) {
    // The target is analysed once: storing classifies it again (and
    // evaluates its index again) with the same analysis.
    Split analysis;
    const bool analysed = classifyTarget(in, in.headWord, analysis);
    if (in.errorRaised) return;
    if (isStringKind(in.operandKind)) {
        StringValue value;
        evalString(in, in.lineText.view(), value);
        if (in.errorRaised) return;
        if (analysed) {
            assignString(in, in.headWord.view(), analysis, value.view());
        } else {
            assignString(in, in.headWord.view(), value.view());
        }
    } else {
        Number value = evalNumber(in, in.lineText.view());
        if (in.errorRaised) return;
        if (analysed) {
            assignNumber(in, in.headWord.view(), analysis, value);
        } else {
            assignNumber(in, in.headWord.view(), value);
        }
    }
}

// The argument as typed, for the message of a file that cannot be opened.
void showArgument(const char* argument, StringValue& shown) {
    std::string_view bytes(argument, std::strlen(argument));
    if (bytes.size() > 4 * kStringMax) bytes = bytes.substr(0, 4 * kStringMax);
    if (isUtf8WithNonAscii(bytes)) {
        char decoded[4 * kStringMax];
        shown.assign({decoded, decodeUtf8ToCp866(bytes, decoded)});
    } else {
        shown.assign(bytes);
    }
}

}  // namespace

void executeLine(Interp& in) {
    std::string_view line = in.lineText.view();
    if (!line.empty() && line.front() == '[') {
        declareArray(in, in.lineText);
        return;
    }
    const HeadMemo& memo = rememberedHeadSplit(line, in.lineNo);
    const HeadSplit split = memo.split;
    // The statements of the keywords never read the head word; only an
    // unknown one reports it.
    if (split.winner != Winner::Keyword || split.keyword == 0) in.headWord.assign(line.substr(0, split.at));
    in.lineText.dropFront(split.restStart);

    switch (split.winner) {
        case Winner::Keyword: keywordStatement(in, split.keyword, memo.loopHeader); return;
        case Winner::Call: procedureCall(in); return;
        case Winner::Assignment: assignment(in); return;
    }
}

void runProgram(Interp& in, const char* argument) {
    beginRun(in);
    if (argument == nullptr) {
        reportError(in, in.edition == Edition::KelHalt ? Message::UsageHalt : Message::Usage);
        return;
    }
    ProgramBytes bytes;
    if (!readProgramFile(argument, bytes)) {
        StringValue shown;
        showArgument(argument, shown);
        reportError(in, Message::FileNotFound, shown.view());
        return;
    }
    loadAndRun(in, bytes);
}

void runProgramBytes(Interp& in, std::string_view bytes) {
    beginRun(in);
    ProgramBytes copy{static_cast<char*>(std::malloc(bytes.empty() ? 1 : bytes.size())), bytes.size()};
    if (copy.data == nullptr) failOutOfMemory();
    if (!bytes.empty()) std::memcpy(copy.data, bytes.data(), bytes.size());
    loadAndRun(in, copy);
}

void releaseRun(Interp& in) {
    releaseStores(in);
    releaseControl(in);
    releaseProgram(in);
}

}  // namespace kel
