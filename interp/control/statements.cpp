// The control statements.
#include "control/statements.h"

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

void dropLeadingBlanks(LineText& text) {
    std::size_t blanks = 0;
    while (blanks < text.size() && text[blanks] == ' ') ++blanks;
    text.dropFront(blanks);
}

// "цикл от v:=start до limit [шаг step]": lineText holds what follows "цикл".
void countedLoop(Interp& in) {
    in.lineText.dropFront(kFromWord.size());
    dropLeadingBlanks(in.lineText);
    std::string_view text = in.lineText.view();
    std::size_t assign = text.find(kAssignSign);
    if (assign == std::string_view::npos) {
        reportError(in, Message::MissingAssign);
        return;
    }
    in.headWord.assign(text.substr(0, assign));
    text.remove_prefix(assign + kAssignSign.size());
    std::size_t to = text.find(kToWord);
    if (to == std::string_view::npos) {
        reportError(in, Message::MissingTo);
        return;
    }
    // The start and the limit are read where they stand in lineText, which
    // nothing changes while the header runs.
    std::string_view start = text.substr(0, to);
    text.remove_prefix(to + kToWord.size());

    Number step(1.0);
    std::size_t stepAt = text.find(kStepWord);
    if (stepAt != std::string_view::npos) {
        step = evalNumber(in, text.substr(stepAt + kStepWord.size()));
        if (in.errorRaised) return;
        text = text.substr(0, stepAt);
    }
    std::string_view limitText = text;

    if (in.freshLine) {
        pushControl(in, ControlKind::CountedLoop);
        Number first = evalNumber(in, start);
        if (in.errorRaised) return;
        assignNumber(in, in.headWord.view(), first);
        if (in.errorRaised) return;
    } else {
        Number current = evalNumber(in, in.headWord.view());
        if (in.errorRaised) return;
        Number advanced = current + step;
        if (isOverflow(advanced)) {
            reportError(in, Message::Overflow);
            return;
        }
        assignNumber(in, in.headWord.view(), advanced);
        if (in.errorRaised) return;
    }

    // kel reads the variable before the limit, kel-halt the limit first: the
    // order shows when either evaluation draws random numbers or fails.
    Number value;
    Number limit;
    if (in.edition == Edition::KelHalt) {
        limit = evalNumber(in, limitText);
        if (in.errorRaised) return;
        value = evalNumber(in, in.headWord.view());
        if (in.errorRaised) return;
    } else {
        value = evalNumber(in, in.headWord.view());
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
