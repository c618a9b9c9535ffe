// The control statements: если / иначе / кесли, пока, цикл (counted and
// plain), кцикл and при: the forms their lines are analysed into and how
// each runs. A statement gets the rest of its line, behind the keyword.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/stack.h"
#include "driver/interp.h"
#include "driver/messages.h"
#include "expr/form.h"
#include "store/assign.h"

namespace kel {

// "если ... то", "пока ...", "при ... выход": a condition, or for если and
// при the word missing at the end, which is reported when the line runs.
struct ConditionForm {
    bool missingWord;
    NumForm* condition;
};
ConditionForm buildIf(FormBuilder& b, std::string_view rest);
ConditionForm buildWhile(FormBuilder& b, std::string_view rest);
ConditionForm buildExitWhen(FormBuilder& b, std::string_view rest);

// "цикл от v:=start до limit [шаг step]": the forms of the parts, or the
// error that a header without ":=" or " до " reports.
struct CountedLoopForm {
    bool whole;
    Message missing;  // when not whole
    NumForm* step;    // none: a step of 1
    NumForm* start;
    NumForm* limit;
    NumForm* variable;        // the variable read
    ClassForm target;         // the variable stored into
    StoreTarget store;
    // Once both forms have found the same variable (which stays so): its
    // re-entry advances it in place.
    bool inPlace;
};

// What a "цикл" line is: counted, plain ("цикл" alone), or missing "от".
enum class LoopShape : std::uint8_t { Counted, Plain, MissingFrom };
LoopShape loopShape(std::string_view rest);
CountedLoopForm* buildCountedLoop(FormBuilder& b, std::string_view rest);

// reentry: the header runs again from its "кцикл" (no new frame).
void ifStatement(Interp& in, const ConditionForm& form, SkipEnd& skip);
void elseStatement(Interp& in, SkipEnd& skip);
void endIfStatement(Interp& in);
void whileStatement(Interp& in, const ConditionForm& form, bool reentry, SkipEnd& skip);
void plainLoopStatement(Interp& in);
void countedLoopStatement(Interp& in, CountedLoopForm& form, bool reentry, SkipEnd& skip);
// True when the loop's header is to run again by its line's form (lineNo
// then is its line): when the loop's frame does not keep the loop's form,
// which otherwise runs again here.
bool endLoopStatement(Interp& in);
void exitWhenStatement(Interp& in, const ConditionForm& form, SkipEnd& skip);

}  // namespace kel
