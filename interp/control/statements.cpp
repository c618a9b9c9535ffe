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
#include "store/store.h"

namespace kel {

namespace {

bool isTrue(Number condition) { return condition != Number(0); }

LoopPart readLoopPart(std::string_view text) {
    LoopPart part{false, Number()};
    bool negated = !text.empty() && text.front() == '-';
    if (negated) text.remove_prefix(1);
    if (text.empty() || !isDigit(text.front()) || !parseNumber(text, part.value)) return part;
    part.written = true;
    if (negated) part.value = -part.value;
    return part;
}

Number evalLoopPart(Interp& in, const LoopPart& part, std::string_view text) {
    return part.written ? part.value : evalNumber(in, text);
}

std::string_view startText(std::string_view text, const LoopHeader& h) {
    return text.substr(h.assign + kAssignSign.size(), h.to - h.assign - kAssignSign.size());
}
std::string_view limitText(std::string_view text, const LoopHeader& h) {
    std::size_t limitAt = h.to + kToWord.size();
    return h.stepAt != 0 ? text.substr(limitAt, h.stepAt - limitAt) : text.substr(limitAt);
}
std::string_view stepText(std::string_view text, const LoopHeader& h) {
    return text.substr(h.stepAt + kStepWord.size());
}

// "цикл от v:=start до limit [шаг step]": lineText holds what follows "цикл".
void countedLoop(Interp& in, const LoopHeader& header) {
    std::string_view text = in.lineText.view();
    if (!header.whole) {
        reportError(in, header.missing);
        return;
    }
    // The variable, the start, the limit and the step are read where they
    // stand in lineText, which nothing changes while the header runs.
    std::string_view variable = text.substr(header.name, header.assign - header.name);
    std::string_view start = startText(text, header);
    std::string_view limitPart = limitText(text, header);

    Number step(1.0);
    if (header.stepAt != 0) {
        step = evalLoopPart(in, header.step, stepText(text, header));
        if (in.errorRaised) return;
    }

    // On a pass after the first, a one-letter variable's record is looked up
    // once: nothing that the header evaluates adds a record, so reading the
    // variable, storing into it and reading it again would each find this
    // same one.
    NumVar* counter = nullptr;
    if (in.freshLine) {
        pushControl(in, ControlKind::CountedLoop);
        Number first = evalLoopPart(in, header.start, start);
        if (in.errorRaised) return;
        assignNumber(in, variable, first);
        if (in.errorRaised) return;
    } else {
        if (variable.size() == 1 && isLatinLetter(variable.front())) counter = findNumVar(in, variable);
        Number current = counter != nullptr ? counter->value : evalNumber(in, variable);
        if (in.errorRaised) return;
        Number advanced = current + step;
        if (isOverflow(advanced)) {
            reportError(in, Message::Overflow);
            return;
        }
        if (counter != nullptr) {
            in.operandKind = ExprKind::NumericValue;  // as classifying the target does
            counter->value = advanced;
        } else {
            assignNumber(in, variable, advanced);
            if (in.errorRaised) return;
        }
    }

    // kel reads the variable before the limit, kel-halt the limit first: the
    // order shows when either evaluation draws random numbers or fails.
    Number value;
    Number limit;
    if (in.edition == Edition::KelHalt) {
        limit = evalLoopPart(in, header.limit, limitPart);
        if (in.errorRaised) return;
        value = counter != nullptr ? counter->value : evalNumber(in, variable);
        if (in.errorRaised) return;
    } else {
        value = counter != nullptr ? counter->value : evalNumber(in, variable);
        if (in.errorRaised) return;
        limit = evalLoopPart(in, header.limit, limitPart);
        if (in.errorRaised) return;
    }
    bool finished = step > Number(0) ? value > limit : value < limit;
    if (finished) skipBlock(in, false, false);
}

}  // namespace

LoopHeader findLoopHeader(std::string_view text) {
    LoopHeader h{};
    std::size_t name = kFromWord.size();
    while (name < text.size() && text[name] == ' ') ++name;
    std::size_t assign = text.find(kAssignSign, name);
    if (assign == std::string_view::npos) {
        h.missing = Message::MissingAssign;
        return h;
    }
    std::size_t to = text.find(kToWord, assign + kAssignSign.size());
    if (to == std::string_view::npos) {
        h.missing = Message::MissingTo;
        return h;
    }
    std::size_t stepAt = text.find(kStepWord, to + kToWord.size());
    h.whole = true;
    h.name = static_cast<std::uint8_t>(name);
    h.assign = static_cast<std::uint8_t>(assign);
    h.to = static_cast<std::uint8_t>(to);
    h.stepAt = static_cast<std::uint8_t>(stepAt == std::string_view::npos ? 0 : stepAt);
    h.start = readLoopPart(startText(text, h));
    h.limit = readLoopPart(limitText(text, h));
    if (h.stepAt != 0) h.step = readLoopPart(stepText(text, h));
    return h;
}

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

void loopStatement(Interp& in, const LoopHeader& header) {
    if (startsWith(in.lineText.view(), kFromWord)) {
        countedLoop(in, header);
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
