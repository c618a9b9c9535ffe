// The run: start-up, the main loop, the head-word split and dispatch.
#include "driver/run.h"

#include <cstdlib>
#include <cstring>

#include "console/statements.h"
#include "control/statements.h"
#include "control/stack.h"
#include "driver/lines.h"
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

// The main loop over the loaded program, then the normal end.
void runLoaded(Interp& in) {
    in.currentBlock = in.firstBlock;
    in.currentBlockIndex = 0;
    in.lineNo = 1;
    in.showLineNo = true;
    do {
        if (interruptRequested()) endOnInterrupt(*in.console);
        if (in.lineBudget) {
            if (*in.lineBudget == 0) {
                in.budgetExhausted = true;
                return;
            }
            --*in.lineBudget;
        }
        fetchLine(in, in.lineNo);
        if (in.errorRaised) return;
        in.freshLine = true;
        executeLine(in);
        if (in.errorRaised) return;
        ++in.lineNo;
    } while (in.lineNo <= in.lineCount);
    releaseStores(in);
    releaseProgram(in);
}

// Loads the program and releases its bytes before it runs.
void loadAndRun(Interp& in, ProgramBytes& bytes) {
    Encoding encoding = loadProgram(in, bytes.data, bytes.size);
    releaseProgramBytes(bytes);
    setProgramEncoding(*in.console, encoding);
    runLoaded(in);
}

std::size_t findText(std::string_view text, std::string_view what) {
    std::size_t pos = text.find(what);
    return pos == std::string_view::npos ? text.size() : pos;
}

void keywordStatement(Interp& in) {
    unsigned number = 0;
    for (unsigned i = 0; i < std::size(statementKeywords); ++i) {
        if (in.headWord.view() == statementKeywords[i]) {
            number = i + 1;
            break;
        }
    }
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
        case Statement::Loop: loopStatement(in); return;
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
    in.lineText.dropFront(1);  // the "=" of ":="
    classifyOperand(in, in.headWord, false);
    if (in.errorRaised) return;
    if (isStringKind(in.operandKind)) {
        StringValue value;
        evalString(in, in.lineText.view(), value);
        if (in.errorRaised) return;
        assignString(in, in.headWord.view(), value.view());
    } else {
        Number value = evalNumber(in, in.lineText.view());
        if (in.errorRaised) return;
        assignNumber(in, in.headWord.view(), value);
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
    std::size_t blank = findText(line, " ");
    std::size_t paren = findText(line, "(");
    std::size_t assign = findText(line, kAssignSign);
    enum { Keyword, Call, Assignment } winner = Keyword;
    std::size_t at = blank;
    if (paren < at) {
        winner = Call;
        at = paren;
    }
    if (assign < at) {
        winner = Assignment;
        at = assign;
    }
    if (winner == Call && assign < line.size() && assign > 0 && line[assign - 1] == ')') {
        winner = Assignment;
        at = assign;
    }
    in.headWord.assign(line.substr(0, at));
    in.lineText.dropFront(at + 1);
    std::size_t blanks = 0;
    while (blanks < in.lineText.size() && in.lineText[blanks] == ' ') ++blanks;
    in.lineText.dropFront(blanks);

    switch (winner) {
        case Keyword: keywordStatement(in); return;
        case Call: procedureCall(in); return;
        case Assignment: assignment(in); return;
    }
}

void runProgram(Interp& in, const char* argument) {
    beginRun(in);
    if (argument == nullptr) {
        reportError(in, Message::Usage);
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
