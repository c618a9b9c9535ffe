// The control statements.
#include "control/statements.h"

#include <cstring>

#include "control/stack.h"
#include "driver/keywords.h"
#include "driver/lines.h"
#include "driver/messages.h"
#include "driver/report.h"
#include "driver/run.h"
#include "expr/numeric.h"
#include "store/assign.h"

namespace kel {

namespace {

bool isTrue(Number condition) { return condition != Number(0); }

// Where the parts of a counted loop's header stand in the text after "цикл":
// the variable, the start, the limit and the step (none: stepAt 0), or the
// error that a header without ":=" or " до " reports.
struct LoopHeader {
    bool whole;
    Message missing;  // when not whole
    std::uint8_t name, assign, to, stepAt;
};

LoopHeader findLoopHeader(std::string_view text) {
    std::size_t name = kFromWord.size();
    while (name < text.size() && text[name] == ' ') ++name;
    std::size_t assign = text.find(kAssignSign, name);
    if (assign == std::string_view::npos) return {false, Message::MissingAssign, 0, 0, 0, 0};
    std::size_t to = text.find(kToWord, assign + kAssignSign.size());
    if (to == std::string_view::npos) return {false, Message::MissingTo, 0, 0, 0, 0};
    std::size_t stepAt = text.find(kStepWord, to + kToWord.size());
    if (stepAt == std::string_view::npos) stepAt = 0;
    return {true, Message::MissingAssign, static_cast<std::uint8_t>(name), static_cast<std::uint8_t>(assign),
            static_cast<std::uint8_t>(to), static_cast<std::uint8_t>(stepAt)};
}

// The positions are a pure function of the text, and a loop's header runs
// once per pass: a memo keyed by the exact text keeps them, direct-mapped;
// a header whose slot another has taken is simply read again.
struct HeaderMemo {
    bool used;
    std::uint8_t length;
    LoopHeader header;
    char chars[kLineMax];
};
constexpr unsigned kHeaderMemoBits = 6;
HeaderMemo headerMemo[1u << kHeaderMemoBits];

LoopHeader rememberedLoopHeader(std::string_view text) {
    HeaderMemo& memo = headerMemo[textHash(text) >> (64 - kHeaderMemoBits)];
    if (memo.used && memo.length == text.size() && sameBytes(memo.chars, text)) return memo.header;
    memo.header = findLoopHeader(text);
    memo.used = true;
    memo.length = static_cast<std::uint8_t>(text.size());
    std::memcpy(memo.chars, text.data(), text.size());
    return memo.header;
}

// "цикл от v:=start до limit [шаг step]": lineText holds what follows "цикл".
void countedLoop(Interp& in) {
    std::string_view text = in.lineText.view();
    const LoopHeader header = rememberedLoopHeader(text);
    if (!header.whole) {
        reportError(in, header.missing);
        return;
    }
    // The variable, the start, the limit and the step are read where they
    // stand in lineText, which nothing changes while the header runs.
    std::string_view variable = text.substr(header.name, header.assign - header.name);
    const std::size_t startAt = header.assign + kAssignSign.size();
    const std::size_t limitAt = header.to + kToWord.size();
    std::string_view start = text.substr(startAt, header.to - startAt);
    std::string_view limitText = text.substr(limitAt);

    Number step(1.0);
    if (header.stepAt != 0) {
        step = evalNumber(in, text.substr(header.stepAt + kStepWord.size()));
        if (in.errorRaised) return;
        limitText = text.substr(limitAt, header.stepAt - limitAt);
    }

    if (in.freshLine) {
        pushControl(in, ControlKind::CountedLoop);
        Number first = evalNumber(in, start);
        if (in.errorRaised) return;
        assignNumber(in, variable, first);
        if (in.errorRaised) return;
    } else {
        Number current = evalNumber(in, variable);
        if (in.errorRaised) return;
        Number advanced = current + step;
        if (isOverflow(advanced)) {
            reportError(in, Message::Overflow);
            return;
        }
        assignNumber(in, variable, advanced);
        if (in.errorRaised) return;
    }

    // kel reads the variable before the limit, kel-halt the limit first: the
    // order shows when either evaluation draws random numbers or fails.
    Number value;
    Number limit;
    if (in.edition == Edition::KelHalt) {
        limit = evalNumber(in, limitText);
        if (in.errorRaised) return;
        value = evalNumber(in, variable);
        if (in.errorRaised) return;
    } else {
        value = evalNumber(in, variable);
        if (in.errorRaised) return;
        limit = evalNumber(in, limitText);
        if (in.errorRaised) return;
    }
    bool finished = step > Number(0) ? value > limit : value < limit;
    if (finished) skipBlock(in, false, false);
}

}  // namespace

void ifStatement(Interp& in) {
    if (!endsWith(in.lineText.view(), kThenWord)) {
        reportError(in, Message::MissingThen);
        return;
    }
    in.lineText.dropBack(kThenWord.size());
    pushControl(in, ControlKind::IfBlock);
    Number condition = evalNumber(in, in.lineText.view());
    if (in.errorRaised) return;
    if (!isTrue(condition)) skipBlock(in, true, true);
}

void elseStatement(Interp& in) { skipBlock(in, true, false); }

void endIfStatement(Interp& in) { popControl(in, ControlKind::IfBlock); }

void whileStatement(Interp& in) {
    if (in.freshLine) pushControl(in, ControlKind::WhileLoop);
    Number condition = evalNumber(in, in.lineText.view());
    if (in.errorRaised) return;
    if (!isTrue(condition)) skipBlock(in, false, false);
}

void loopStatement(Interp& in) {
    if (startsWith(in.lineText.view(), kFromWord)) {
        countedLoop(in);
    } else if (in.lineText.empty()) {
        pushControl(in, ControlKind::PlainLoop);
    } else {
        reportError(in, Message::MissingFrom);
    }
}

void endLoopStatement(Interp& in) {
    ControlFrame* frame = in.controlTop;
    if (frame == nullptr) {
        reportError(in, Message::EndWithoutStart);
        return;
    }
    frame->endLine = in.lineNo;
    switch (frame->kind) {
        case ControlKind::WhileLoop:
        case ControlKind::CountedLoop:
            // The header runs again as a re-entry (freshLine clear); when the
            // loop ends, its skip sets lineNo back to this line.
            fetchLine(in, frame->headerLine);
            if (in.errorRaised) return;
            executeLine(in);
            return;
        case ControlKind::PlainLoop:
            in.lineNo = frame->headerLine;
            return;
        default:
            reportError(in, Message::EndWithoutStart);
            return;
    }
}

void exitWhenStatement(Interp& in) {
    if (in.controlTop == nullptr || in.controlTop->kind != ControlKind::PlainLoop) {
        reportError(in, Message::ExitWithoutLoop);
        return;
    }
    if (!endsWith(in.lineText.view(), kExitWord)) {
        reportError(in, Message::MissingExit);
        return;
    }
    in.lineText.dropBack(kExitWord.size());
    while (!in.lineText.empty() && in.lineText.back() == ' ') in.lineText.dropBack(1);
    Number condition = evalNumber(in, in.lineText.view());
    if (in.errorRaised) return;
    if (isTrue(condition)) skipBlock(in, false, false);
}

}  // namespace kel
