// The control statements.
#include "control/statements.h"

#include "control/stack.h"
#include "base/keywords.h"
#include "base/messages.h"
#include "base/report.h"

namespace kel {

ConditionForm buildIf(FormBuilder& b, std::string_view rest) {
    if (!endsWith(rest, kThenWord)) return {true, nullptr};
    ConditionForm form{false, buildNumber(b, rest.substr(0, rest.size() - kThenWord.size()))};
    form.drawsRandom = rest.find(kRandomName) != std::string_view::npos;
    return form;
}

ConditionForm buildWhile(FormBuilder& b, std::string_view rest) { return {false, buildNumber(b, rest)}; }

ConditionForm buildExitWhen(FormBuilder& b, std::string_view rest) {
    if (!endsWith(rest, kExitWord)) return {true, nullptr};
    rest.remove_suffix(kExitWord.size());
    while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
    return {false, buildNumber(b, rest)};
}

LoopShape loopShape(std::string_view rest) {
    if (startsWith(rest, kFromWord)) return LoopShape::Counted;
    return rest.empty() ? LoopShape::Plain : LoopShape::MissingFrom;
}

CountedLoopForm* buildCountedLoop(FormBuilder& b, std::string_view text) {
    auto* form = arenaNew<CountedLoopForm>(b.arena);
    std::size_t name = kFromWord.size();
    while (name < text.size() && text[name] == ' ') ++name;
    std::size_t assign = text.find(kAssignSign, name);
    if (assign == std::string_view::npos) {
        form->missing = Message::MissingAssign;
        return form;
    }
    std::size_t to = text.find(kToWord, assign + kAssignSign.size());
    if (to == std::string_view::npos) {
        form->missing = Message::MissingTo;
        return form;
    }
    std::size_t incrementAt = text.find(kStepWord, to + kToWord.size());
    form->whole = true;
    std::size_t startAt = assign + kAssignSign.size();
    std::size_t limitAt = to + kToWord.size();
    std::string_view variable = text.substr(name, assign - name);
    form->variable = buildNumber(b, variable);
    form->target = buildClassification(b, variable, true);
    form->store = storeTarget(form->target.text);
    form->start = buildNumber(b, text.substr(startAt, to - startAt));
    if (incrementAt == std::string_view::npos) {
        form->limit = buildNumber(b, text.substr(limitAt));
    } else {
        form->limit = buildNumber(b, text.substr(limitAt, incrementAt - limitAt));
        form->increment = buildNumber(b, text.substr(incrementAt + kStepWord.size()));
    }
    return form;
}

void ifStatement(Interp& in, const ConditionForm& form, SkipEnd& skip) {
    if (form.missingWord) {
        reportError(in, Message::MissingThen);
        return;
    }
    // The condition is evaluated before the block's frame is pushed: it does
    // not look at the frames, and after a report, which ends the run, no
    // frame is looked at either. A false condition whose block was skipped
    // before to its "кесли" leaves no frame, so none is pushed.
    Number condition;
    if (!evalChecked(in, *form.condition, condition)) return;
    if (!isTrue(condition) && skip.to != 0 && !skip.atElse) {
        in.lineNo = skip.to;
        return;
    }
    pushControl(in, ControlKind::IfBlock);
    if (!isTrue(condition)) skipBlock(in, true, true, skip);
}

void elseStatement(Interp& in, SkipEnd& skip) { skipBlock(in, true, false, skip); }

void endIfStatement(Interp& in) { popControl(in, ControlKind::IfBlock); }

namespace {

void reenterWhileLoop(Interp& in, const ConditionForm& form) {
    Number condition;
    if (!evalChecked(in, *form.condition, condition)) return;
    if (!isTrue(condition)) leaveLoop(in);
}

}  // namespace

void whileStatement(Interp& in, ConditionForm& form, bool reentry, SkipEnd& skip) {
    if (reentry) {
        reenterWhileLoop(in, form);
        return;
    }
    pushControl(in, ControlKind::WhileLoop);
    if (!in.freshAnalysis) in.controlTop->condition = &form;
    Number condition;
    if (!evalChecked(in, *form.condition, condition)) return;
    if (!isTrue(condition)) skipBlock(in, false, false, skip);
}

void plainLoopStatement(Interp& in, LoopCodeState& code) {
    pushControl(in, ControlKind::PlainLoop);
    if (!in.freshAnalysis) in.controlTop->plain = &code;
}

namespace {

// The increment, 1 without "шаг"; after a report it is meaningless.
Number loopIncrement(Interp& in, CountedLoopForm& form) {
    if (form.increment == nullptr) return kUnitIncrement;
    return evalNumber(in, *form.increment);
}

// The first entry, and a re-entry whose variable is not advanced in place.
[[gnu::noinline]] void enterOrAdvance(Interp& in, CountedLoopForm& form, bool reentry, SkipEnd& skip) {
    if (!form.whole) {
        reportError(in, form.missing);
        return;
    }
    Number increment = loopIncrement(in, form);
    if (in.errorRaised) return;
    if (!reentry) {
        pushControl(in, ControlKind::CountedLoop);
        if (!in.freshAnalysis) in.controlTop->counted = &form;
        Number first = evalNumber(in, *form.start);
        if (in.errorRaised) return;
        std::int32_t index = classify(in, form.target);
        if (in.errorRaised) return;
        storeNumber(in, form.target.kind, form.store, index, first);
        if (in.errorRaised) return;
    } else {
        Number current = evalNumber(in, *form.variable);
        if (in.errorRaised) return;
        Number advanced = advanceWhole(in, current, increment);
        if (in.errorRaised) return;
        std::int32_t index = classify(in, form.target);
        if (in.errorRaised) return;
        storeNumber(in, form.target.kind, form.store, index, advanced);
        if (in.errorRaised) return;
    }

    // kel reads the variable before the limit, kel-halt the limit first: the
    // order shows when either evaluation draws random numbers or fails.
    Number value;
    Number limit;
    if (in.edition == Edition::KelHalt) {
        limit = evalNumber(in, *form.limit);
        if (in.errorRaised) return;
        value = evalNumber(in, *form.variable);
        if (in.errorRaised) return;
    } else {
        value = evalNumber(in, *form.variable);
        if (in.errorRaised) return;
        limit = evalNumber(in, *form.limit);
        if (in.errorRaised) return;
    }
    form.inPlace = form.target.kind == ExprKind::NumericValue && !form.target.reports &&
                   form.variable->kind == NumKind::Variable && form.variable->var != nullptr &&
                   form.store.numVar == form.variable->var;
    if (pastLimit(value, limit, increment)) skipBlock(in, false, false, skip);
}

}  // namespace

// The end test of a re-entry whose variable has been advanced in place,
// against a limit that is evaluated.
[[gnu::noinline]] void testComputedLimit(Interp& in, CountedLoopForm& form, Number advanced, Number increment) {
    Number limit;
    if (!evalChecked(in, *form.limit, limit)) return;
    if (pastLimit(advanced, limit, increment)) leaveLoop(in);
}

namespace {

// A re-entry whose variable both forms have found: it is read, advanced
// and stored in place; reading it again gives what was stored, since no
// evaluation of the limit stores anything, so the limit is evaluated alone,
// in both editions' order.
void advanceInPlace(Interp& in, CountedLoopForm& form) {
    Number increment = loopIncrement(in, form);
    if (in.errorRaised) return;
    Number advanced = advanceWhole(in, form.variable->var->value, increment);
    if (in.errorRaised) return;
    storeNumber(in, ExprKind::NumericValue, form.store, 0, advanced);
    testComputedLimit(in, form, advanced, increment);
}

}  // namespace

void reenterCountedLoop(Interp& in, CountedLoopForm& form) {
    if (form.inPlace) {
        advanceInPlace(in, form);
        return;
    }
    SkipEnd unused{};  // a re-entry's skip ends where the frame ended
    enterOrAdvance(in, form, true, unused);
}

void countedLoopStatement(Interp& in, CountedLoopForm& form, bool reentry, SkipEnd& skip) {
    if (reentry) {
        reenterCountedLoop(in, form);
        return;
    }
    enterOrAdvance(in, form, false, skip);
}

namespace {

// After a re-entry: whether the loop goes on, to run its body as code
// unless that was found never to be.
LoopEnd afterReentry(const Interp& in, const ControlFrame* frame, const LoopCodeState& code) {
    return !code.never && in.controlTop == frame && !in.errorRaised ? LoopEnd::RunBody : LoopEnd::Done;
}

}  // namespace

LoopEnd endLoopStatement(Interp& in) {
    ControlFrame* frame = in.controlTop;
    if (frame == nullptr) {
        reportError(in, Message::EndWithoutStart);
        return LoopEnd::Done;
    }
    frame->endLine = in.lineNo;
    // The header runs again as a re-entry; when the loop ends, the run goes
    // on after this line. With the loop's form in its frame, the header's
    // form is not looked up: the re-entry runs here.
    if (frame->kind == ControlKind::CountedLoop && frame->counted != nullptr) [[likely]] {
        in.lineNo = frame->headerLine;
        CountedLoopForm& loop = *frame->counted;  // the frame may go with the re-entry
        reenterCountedLoop(in, loop);
        return afterReentry(in, frame, loop.code);
    }
    switch (frame->kind) {
        case ControlKind::WhileLoop:
            in.lineNo = frame->headerLine;
            if (frame->condition == nullptr) return LoopEnd::RunHeader;
            {
                ConditionForm& loop = *frame->condition;
                reenterWhileLoop(in, loop);
                return afterReentry(in, frame, loop.code);
            }
        case ControlKind::CountedLoop:  // whose frame does not keep its form
            in.lineNo = frame->headerLine;
            return LoopEnd::RunHeader;
        case ControlKind::PlainLoop:
            in.lineNo = frame->headerLine;
            return frame->plain != nullptr && !frame->plain->never ? LoopEnd::RunBody : LoopEnd::Done;
        default:
            reportError(in, Message::EndWithoutStart);
            return LoopEnd::Done;
    }
}

void exitWhenStatement(Interp& in, const ConditionForm& form, SkipEnd& skip) {
    if (in.controlTop == nullptr || in.controlTop->kind != ControlKind::PlainLoop) {
        reportError(in, Message::ExitWithoutLoop);
        return;
    }
    if (form.missingWord) {
        reportError(in, Message::MissingExit);
        return;
    }
    Number condition = evalNumber(in, *form.condition);
    if (in.errorRaised) return;
    if (isTrue(condition)) skipBlock(in, false, false, skip);
}

}  // namespace kel
