// The run: start-up, the main loop, how a line divides into its head word
// and the rest, the building of a line's form and its dispatch.
#include "driver/run.h"

#include <cstdlib>
#include <cstring>

#include "console/statements.h"
#include "control/statements.h"
#include "control/stack.h"
#include "driver/file_encoding.h"
#include "driver/forms.h"
#include "driver/hints.h"
#include "base/lines.h"
#include "driver/trace.h"
#include "base/keywords.h"
#include "driver/line_form.h"
#include "driver/loop_code.h"
#include "base/messages.h"
#include "base/report.h"
#include "expr/form.h"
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
    memoryInUse = 0;
    consoleWrite(*in.console, kBanner);
    consoleLineEnd(*in.console);
}

// An interrupt or a tick of the clock, answered; a tick also tells the
// hints how long the run has written nothing.
[[gnu::cold, gnu::noinline]] void answerInterrupt(Interp& in) {
    const bool tick = (interruptFlag & kTickDue) != 0;
    answerInterruptFlag(*in.console);
    if (tick && in.hints) hintOnTick(in);
}

// Before each line: an interrupt is answered, and the line is taken from the
// budget; false when that is spent.
template <bool kBudget>
inline bool beforeLine(Interp& in) {
    if (interruptRequested()) answerInterrupt(in);
    if constexpr (kBudget) {
        if (*in.lineBudget == 0) {
            in.budgetExhausted = true;
            return false;
        }
        --*in.lineBudget;
    }
    return true;
}

inline LineForm& formOf(Interp& in, std::uint32_t n);

// The lines of the loaded program, one after another; true at the program's
// normal end. Whether lines are counted against a budget and whether forms
// are kept is fixed for the call, so each way runs a loop of its own.

template <bool kBudget, bool kFresh>
bool runLines(Interp& in) {
    if (!beforeLine<kBudget>(in)) return false;
    if (in.lineNo > in.lineCount) {
        reportError(in, Message::SystemError);  // a program without lines
        return false;
    }
    if constexpr (kFresh) {
        for (;;) {
            executeLine(in);
            if (in.errorRaised) return false;
            arenaRewind(in.scratchForms);
            if (++in.lineNo > in.lineCount) return true;
            if (!beforeLine<kBudget>(in)) return false;
        }
    } else {
        LineForm* form = &formOf(in, in.lineNo);
        for (;;) {
            form->run(in, *form, false);
            if (in.errorRaised) return false;
            if (++in.lineNo > in.lineCount) return true;
            if (!beforeLine<kBudget>(in)) return false;
            // Lines of the same text share a form, so its next form is kept
            // with the line number it was found for.
            if (form->nextLine != in.lineNo) [[unlikely]] {
                LineForm* next = &formOf(in, in.lineNo);
                form->nextLine = in.lineNo;
                form->next = next;
            }
            form = form->next;
        }
    }
}

// The main loop over the loaded program; true at the program's normal end.
bool mainLoop(Interp& in) {
    if (in.lineBudget) return in.freshAnalysis ? runLines<true, true>(in) : runLines<true, false>(in);
    return in.freshAnalysis ? runLines<false, true>(in) : runLines<false, false>(in);
}

// The text of line n for the trace; a program without that line reports
// "Системная ошибка" there, as the main loop then does.
std::string_view tracedLineText(Interp& in, std::uint32_t n) {
    if (n == 0 || n > in.lineCount) {
        reportError(in, Message::SystemError);
        return {};
    }
    return lineText(in, n);
}

// The loaded program from line lineNo on, then the normal end.
void runFromLine(Interp& in) {
    if (!(in.trace ? runTraced(in, mainLoop, tracedLineText) : mainLoop(in))) return;
    if (in.hints) hintAtEnd(in);
    releaseStores(in);
    releaseForms(in);
    releaseProgram(in);
}

// The run of the loaded program, then the normal end.
void runLoaded(Interp& in) {
    startForms(in);
    in.lineNo = 1;
    in.showLineNo = true;
    runFromLine(in);
}

void loadAndRun(Interp& in, ProgramBytes& bytes) {
    const FileReading reading = examineProgramFile(bytes.data, bytes.size);
    if (in.trace) rememberIndents({bytes.data, bytes.size});
    Encoding encoding = loadProgram(in, bytes);
    // A file of ASCII only, or one read as Windows-1251, leaves the
    // console's encoding to the locale.
    if (reading.decidesEncoding) setProgramEncoding(*in.console, encoding);
    if (in.hints) {
        startHints(in);
        hintAfterLoad(in, reading);
    }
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

enum class HeadKind : std::uint8_t { Keyword, Call, Assignment };

// How a line divides into its head word and the rest, and for a keyword
// statement which one it is.
struct LineHead {
    HeadKind kind;
    std::uint8_t at;         // the first blank, "(" or ":=", whichever decides
    std::uint8_t restStart;  // the rest, after the blanks behind it (behind the sign ":=")
    std::uint8_t keyword;    // keywordNumber of the head word
};

LineHead splitHead(std::string_view line) {
    std::size_t blank = findText(line, " ");
    std::size_t paren = findText(line, "(");
    std::size_t assign = findText(line, kAssignSign);
    HeadKind kind = HeadKind::Keyword;
    std::size_t at = blank;
    if (paren < at) {
        kind = HeadKind::Call;
        at = paren;
    }
    if (assign < at) {
        kind = HeadKind::Assignment;
        at = assign;
    }
    if (kind == HeadKind::Call && assign < line.size() && assign > 0 && line[assign - 1] == ')') {
        kind = HeadKind::Assignment;
        at = assign;
    }
    std::size_t restStart = at + 1;
    while (restStart < line.size() && line[restStart] == ' ') ++restStart;
    // After ":" stands the "=" of the sign, never a blank: an assignment's
    // rest begins behind the whole sign.
    if (kind == HeadKind::Assignment) restStart = at + kAssignSign.size();
    if (restStart > line.size()) restStart = line.size();
    unsigned keyword = kind == HeadKind::Keyword ? keywordNumber(line.substr(0, at)) : 0;
    return {kind, static_cast<std::uint8_t>(at), static_cast<std::uint8_t>(restStart),
            static_cast<std::uint8_t>(keyword)};
}

LineForm* reportLine(LineForm* form, Message message, std::string_view detail = {}) {
    form->kind = LineKind::Report;
    form->report = message;
    form->detail = detail;
    return form;
}

LineForm* buildDeclaration(FormBuilder& b, LineForm* form, std::string_view text) {
    form->kind = LineKind::Declare;
    form->declaration = arenaNew<ArrayDeclaration>(b.arena);
    *form->declaration = analyseDeclaration(text);
    return form;
}

LineForm* buildCondition(FormBuilder& b, LineForm* form, LineKind kind, ConditionForm condition) {
    form->kind = kind;
    form->condition = arenaNew<ConditionForm>(b.arena);
    *form->condition = condition;
    return form;
}

LineForm* buildKeywordStatement(FormBuilder& b, LineForm* form, unsigned number, std::string_view head,
                                std::string_view rest) {
    switch (static_cast<Statement>(number)) {
        case Statement::Alg:
        case Statement::End:
            return form;
        case Statement::Begin:
            if (!rest.empty()) buildDeclaration(b, form, rest);
            return form;
        case Statement::If: return buildCondition(b, form, LineKind::If, buildIf(b, rest));
        case Statement::Else: form->kind = LineKind::Else; return form;
        case Statement::EndIf: form->kind = LineKind::EndIf; return form;
        case Statement::While: return buildCondition(b, form, LineKind::While, buildWhile(b, rest));
        case Statement::Loop:
            switch (loopShape(rest)) {
                case LoopShape::Counted:
                    form->kind = LineKind::CountedLoop;
                    form->countedLoop = buildCountedLoop(b, rest);
                    return form;
                case LoopShape::Plain:
                    form->kind = LineKind::PlainLoop;
                    form->plainLoop = arenaNew<LoopCodeState>(b.arena);
                    return form;
                case LoopShape::MissingFrom: return reportLine(form, Message::MissingFrom);
            }
            return form;
        case Statement::EndLoop: form->kind = LineKind::EndLoop; return form;
        case Statement::ExitWhen: return buildCondition(b, form, LineKind::ExitWhen, buildExitWhen(b, rest));
    }
    return reportLine(form, Message::UnknownStatement, head);
}

LineForm* buildCall(FormBuilder& b, LineForm* form, std::string_view name, std::string_view rest) {
    if (rest.empty() || rest.back() != ')') return reportLine(form, Message::NoClosingParen);
    std::string_view list = rest.substr(0, rest.size() - 1);
    if (name == procedureNames[0]) {
        form->kind = LineKind::Output;
        form->output = buildOutput(b, list);
    } else if (name == procedureNames[1]) {
        form->kind = LineKind::Input;
        form->input = buildInput(b, list);
    } else {
        reportLine(form, Message::UnknownProcedure, name);
    }
    return form;
}

LineForm* buildAssignment(FormBuilder& b, LineForm* form, std::string_view target, std::string_view value) {
    const std::string_view assignedText = target;
    form->kind = LineKind::Assign;
    auto* assign = arenaNew<AssignForm>(b.arena);
    form->assign = assign;
    // The target's classification keeps its analysis for storing, unless
    // enclosing parentheses were removed: then the text left is classified
    // afresh (a one-letter name or a digit is told in place either way).
    bool analysed = false;
    ExprAnalysis analysis;
    if (target.size() == 1 && (isLatinLetter(target.front()) || isDigit(target.front()))) {
        assign->target = buildClassification(b, target, false);
    } else {
        analysis = analyseExpression(target);
        if (analysis.unmatched) {
            assign->target = buildClassification(b, target, false);  // reports the same
            return form;
        }
        target = innerText(target, analysis);
        assign->target = buildClassificationOf(b, target, analysis, false);
        analysed = analysis.pairs == 0;
    }
    if (assign->target.reports) return form;
    assign->string = isStringKind(assign->target.kind);
    if (assign->string) {
        assign->text = buildString(b, value);
    } else {
        assign->number = buildNumber(b, value);
    }
    assign->store = analysed ? buildClassificationOf(b, target, analysis, true) : buildClassification(b, target, true);
    assign->where = storeTarget(assign->store.text);
    assign->indexOnce = assignedText.find(kRandomName) == std::string_view::npos;
    return form;
}

// How a line divides into its head word and the rest, and what it is.
LineForm* buildStatement(FormArena& arena, std::string_view line) {
    FormBuilder b(arena);
    auto* form = arenaNew<LineForm>(arena);
    form->kind = LineKind::Nothing;
    if (!line.empty() && line.front() == '[') return buildDeclaration(b, form, line);
    const LineHead split = splitHead(line);
    std::string_view head = line.substr(0, split.at);
    std::string_view rest = line.substr(split.restStart);
    switch (split.kind) {
        case HeadKind::Keyword: return buildKeywordStatement(b, form, split.keyword, head, rest);
        case HeadKind::Call: return buildCall(b, form, head, rest);
        case HeadKind::Assignment: return buildAssignment(b, form, head, rest);
    }
    return form;
}

LineForm* buildLine(FormArena& arena, std::string_view line);

// Whether the form keeps something of its own line: where its skip ended,
// or a plain loop's code.
bool keepsItsLine(const LineForm& form) {
    switch (form.kind) {
        case LineKind::If:
        case LineKind::Else:
        case LineKind::While:
        case LineKind::PlainLoop:
        case LineKind::CountedLoop:
        case LineKind::ExitWhen: return true;
        default: return false;
    }
}

[[gnu::noinline]] LineForm& buildForm(Interp& in, std::uint32_t n) {
    std::string_view text = lineText(in, n);
    if (in.freshAnalysis) return *buildLine(in.scratchForms, text);
    LineForm* form = sharedForm(in, text);
    if (form == nullptr) form = buildLine(in.forms, text);
    keepForm(in, n, text, form, !keepsItsLine(*form));
    return *form;
}

// With freshAnalysis no form is kept, so every run of a line builds one.
inline LineForm& formOf(Interp& in, std::uint32_t n) {
    if (LineForm* kept = keptForm(in, n)) [[likely]] return *kept;
    return buildForm(in, n);
}

void runLine(Interp& in, LineForm& form, bool reentry);

// Each statement is a call of its own, so that the dispatch in runLine keeps
// no frame.
[[gnu::noinline]] void runReport(Interp& in, LineForm& form, bool) { reportError(in, form.report, form.detail); }
[[gnu::noinline]] void runDeclare(Interp& in, LineForm& form, bool) { declareArray(in, *form.declaration); }
[[gnu::noinline]] void runIf(Interp& in, LineForm& form, bool) { ifStatement(in, *form.condition, form.skip); }
[[gnu::noinline]] void runElse(Interp& in, LineForm& form, bool) { elseStatement(in, form.skip); }
[[gnu::noinline]] void runEndIf(Interp& in, LineForm&, bool) { endIfStatement(in); }
[[gnu::noinline]] void runWhile(Interp& in, LineForm& form, bool reentry) {
    whileStatement(in, *form.condition, reentry, form.skip);
}
[[gnu::noinline]] void runPlainLoop(Interp& in, LineForm& form, bool) { plainLoopStatement(in, *form.plainLoop); }
[[gnu::noinline]] void runCountedLoop(Interp& in, LineForm& form, bool reentry) {
    countedLoopStatement(in, *form.countedLoop, reentry, form.skip);
}
// A loop that goes on runs its body as code.
[[gnu::noinline]] void runEndLoop(Interp& in, LineForm&, bool) {
    switch (endLoopStatement(in)) {
        case LoopEnd::Done: return;
        case LoopEnd::RunHeader: runLine(in, formOf(in, in.lineNo), true); return;
        case LoopEnd::RunBody: runLoopCode(in, *in.controlTop); return;
    }
}
[[gnu::noinline]] void runExitWhen(Interp& in, LineForm& form, bool) { exitWhenStatement(in, *form.condition, form.skip); }
[[gnu::noinline]] void runOutput(Interp& in, LineForm& form, bool) { outputStatement(in, *form.output); }
[[gnu::noinline]] void runInput(Interp& in, LineForm& form, bool) { inputStatement(in, *form.input); }

[[gnu::noinline]] void runAssignment(Interp& in, LineForm& line, bool) {
    AssignForm& form = *line.assign;
    classify(in, form.target);
    if (in.errorRaised) return;
    if (form.string) {
        if (storeStringQuick(in, form.store, form.where, *form.text)) return;
        // "s$:=s$+...": the rest is appended to the variable in place, as
        // storing the whole value would leave it (the first 255 characters).
        if (form.store.kind == ExprKind::StringValue && !form.store.reports && form.store.index == nullptr &&
            form.where.strVar != nullptr && leadingVariable(*form.text) == form.where.strVar) {
            StringValue rest;
            evalStringAfterLead(in, *form.text, rest);
            if (in.errorRaised) return;
            form.where.strVar->value.append(rest.view());
            return;
        }
        StringValue value;
        evalString(in, *form.text, value);
        if (in.errorRaised) return;
        std::int32_t index = classify(in, form.store);
        if (in.errorRaised) return;
        storeString(in, form.store.kind, form.where, index, value.view());
    } else {
        Number value = evalNumber(in, *form.number);
        if (in.errorRaised) return;
        std::int32_t index = classify(in, form.store);
        if (in.errorRaised) return;
        storeNumber(in, form.store.kind, form.where, index, value);
    }
}

// An assignment to a variable, whose two classifications neither report nor
// evaluate anything: the value, stored.
[[gnu::noinline]] void runVariableAssignment(Interp& in, LineForm& line, bool) {
    AssignForm& form = *line.assign;
    Number value;
    if (!evalChecked(in, *form.number, value)) return;
    storeNumber(in, form.store.kind, form.where, 0, value);
}

// When its index is read in place (a written number, a variable found) or
// the target's text draws no random number, both evaluations of the index
// give the same value and the second does nothing more, since evaluating
// the value stores nothing: the index is evaluated once.
[[gnu::noinline]] void runElementAssignment(Interp& in, LineForm& line, bool) {
    AssignForm& form = *line.assign;
    if (!form.indexOnce && !readsInPlace(*form.store.index)) {
        runAssignment(in, line, false);
        return;
    }
    const std::int32_t element = indexValue(in, *form.store.index);
    if (in.errorRaised) return;
    Number value;
    if (!evalChecked(in, *form.number, value)) return;
    storeNumber(in, ExprKind::NumericElement, form.where, element, value);
}

void runNothing(Interp&, LineForm&, bool) {}

// The statements by kind, in the order of LineKind.
constexpr void (*kRunners[])(Interp&, LineForm&, bool) = {
    runNothing, runReport, runDeclare, runIf, runElse, runEndIf, runWhile, runPlainLoop,
    runCountedLoop, runEndLoop, runExitWhen, runOutput, runInput, runAssignment,
};
static_assert(std::size(kRunners) == static_cast<std::size_t>(LineKind::Assign) + 1);

LineForm* buildLine(FormArena& arena, std::string_view line) {
    LineForm* form = buildStatement(arena, line);
    form->run = kRunners[static_cast<std::size_t>(form->kind)];
    if (form->kind == LineKind::Assign && assignsVariable(*form->assign)) form->run = runVariableAssignment;
    if (form->kind == LineKind::Assign && assignsElement(*form->assign)) form->run = runElementAssignment;
    return form;
}

// Runs the form of line lineNo; reentry: a loop header run again by its
// "кцикл".
void runLine(Interp& in, LineForm& form, bool reentry) { form.run(in, form, reentry); }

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

// Once the run has stopped at an error: the hint about it, then what the
// program built on the core does (kel-halt ends the process there).
void afterStop(Interp& in) {
    if (!in.errorRaised) return;
    if (in.hints) hintAfterError(in);
    if (in.onReport != nullptr) in.onReport(in);
}

}  // namespace

bool assignsVariable(const AssignForm& form) {
    return !form.target.reports && form.target.index == nullptr && !form.string && !form.store.reports &&
           form.store.index == nullptr;
}

bool assignsElement(const AssignForm& form) {
    return !form.target.reports && !form.string && !form.store.reports && form.target.index != nullptr &&
           form.target.index == form.store.index && form.store.kind == ExprKind::NumericElement;
}

void executeLine(Interp& in) { runLine(in, formOf(in, in.lineNo), false); }

LineForm& keptFormOf(Interp& in, std::uint32_t n) { return formOf(in, n); }

void runProgram(Interp& in, const char* argument) {
    beginRun(in);
    if (argument == nullptr) {
        reportError(in, in.edition == Edition::KelHalt ? Message::UsageHalt : Message::Usage);
    } else if (ProgramBytes bytes; !readProgramFile(argument, bytes)) {
        StringValue shown;
        showArgument(argument, shown);
        reportError(in, Message::FileNotFound, shown.view());
    } else {
        loadAndRun(in, bytes);
    }
    afterStop(in);
}

void runProgramBytes(Interp& in, std::string_view bytes) {
    beginRun(in);
    ProgramBytes copy{static_cast<char*>(std::malloc(bytes.empty() ? 1 : bytes.size())), bytes.size()};
    if (copy.data == nullptr) failOutOfMemory();
    if (!bytes.empty()) std::memcpy(copy.data, bytes.data(), bytes.size());
    loadAndRun(in, copy);
    afterStop(in);
}

void resumeProgram(Interp& in) {
    in.budgetExhausted = false;
    runFromLine(in);
    afterStop(in);
}

void releaseRun(Interp& in) {
    releaseStores(in);
    releaseControl(in);
    releaseForms(in);
    releaseProgram(in);
}

}  // namespace kel
