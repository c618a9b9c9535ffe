// The control statements: если / иначе / кесли, пока, цикл (counted and
// plain), кцикл and при: the forms their lines are analysed into and how
// each runs. A statement gets the rest of its line, behind the keyword.
#pragma once

#include <cstdint>
#include <string_view>

#include "control/stack.h"
#include "base/interp.h"
#include "base/messages.h"
#include "expr/form.h"
#include "store/assign.h"

namespace kel {

struct LoopCode;

// A loop's body as straight code (driver/loop_code.h) once it is made;
// while it cannot be made yet, the re-entries to wait before the next try
// and the wait after that; never, for a body the code cannot run.
struct LoopCodeState {
    LoopCode* code = nullptr;
    std::uint32_t wait = 0;
    std::uint32_t delay = 0;
    bool never = false;
};

// "если ... то", "пока ...", "при ... выход": a condition, or for если and
// при the word missing at the end, which is reported when the line runs;
// for пока, the code of its loop's body.
struct ConditionForm {
    bool missingWord;
    NumForm* condition;
    LoopCodeState code{};
    bool drawsRandom = false;  // если: whether its text may draw random numbers
};
ConditionForm buildIf(FormBuilder& b, std::string_view rest);
ConditionForm buildWhile(FormBuilder& b, std::string_view rest);
ConditionForm buildExitWhen(FormBuilder& b, std::string_view rest);

// "цикл от v:=start до limit [шаг increment]": the forms of the parts, or the
// error that a header without ":=" or " до " reports.
struct CountedLoopForm {
    bool whole;
    Message missing;  // when not whole
    NumForm* increment;  // "шаг": none, an increment of 1
    NumForm* start;
    NumForm* limit;
    NumForm* variable;        // the variable read
    ClassForm target;         // the variable stored into
    StoreTarget store;
    // Once both forms have found the same variable (which stays so): its
    // re-entry advances it in place.
    bool inPlace;
    LoopCodeState code;
};

// What a "цикл" line is: counted, plain ("цикл" alone), or missing "от".
enum class LoopShape : std::uint8_t { Counted, Plain, MissingFrom };
LoopShape loopShape(std::string_view rest);
CountedLoopForm* buildCountedLoop(FormBuilder& b, std::string_view rest);

// A loop run again by its "кцикл" ends at that "кцикл": its skip is the
// line its frame ended on, whatever the header's line kept.
inline void leaveLoop(Interp& in) {
    in.lineNo = in.controlTop->endLine;
    dropTopFrame(in);
}

inline constexpr Number kUnitIncrement{1.0};  // the increment of a loop without "шаг"

// A counted loop's advance, its variable's value plus the increment: the
// short way where the sum is a Number as it stands (false otherwise), and
// the whole way, which reports an overflow.
[[gnu::always_inline]] inline bool advanceQuick(Number value, Number increment, Number& advanced) {
    return resultAsItStands<Arithmetic::Sum>(value, increment, advanced);
}
inline Number advanceWhole(Interp& in, Number value, Number increment) { return checked(in, value + increment); }

// The loop's end test: whether it has run past its limit, for an increment
// of this sign; for an increment whose sign is known (a written number),
// the test of that sign alone.
template <bool kUpward>
inline bool pastLimitGoing(Number value, Number limit) {
    return kUpward ? value.value > limit.value : value.value < limit.value;
}
inline bool pastLimit(Number value, Number limit, Number increment) {
    return increment.value > 0.0 ? pastLimitGoing<true>(value, limit) : pastLimitGoing<false>(value, limit);
}

// A counted loop's header run again by its "кцикл" (lineNo the header's
// line, its frame on top): the variable advanced by the increment and the
// end tested against the limit, each evaluated; when the loop ends, lineNo
// is its "кцикл" line and its frame is gone. A loop's body run as code
// makes its re-entries with advanceQuick and pastLimit, and calls this one
// where those do not decide.
void reenterCountedLoop(Interp& in, CountedLoopForm& form);
// The end test of a re-entry whose variable has been advanced and stored,
// against a limit that is evaluated.
void testComputedLimit(Interp& in, CountedLoopForm& form, Number advanced, Number increment);

// reentry: the header runs again from its "кцикл" (no new frame).
void ifStatement(Interp& in, const ConditionForm& form, SkipEnd& skip);
void elseStatement(Interp& in, SkipEnd& skip);
void endIfStatement(Interp& in);
void whileStatement(Interp& in, ConditionForm& form, bool reentry, SkipEnd& skip);
// code: the plain loop's own, kept with its frame when forms are kept.
void plainLoopStatement(Interp& in, LoopCodeState& code);
void countedLoopStatement(Interp& in, CountedLoopForm& form, bool reentry, SkipEnd& skip);
// What a "кцикл" leaves to its caller: nothing more; its loop's header to
// run again by its line's form (lineNo then is its line), when the loop's
// frame does not keep the loop's form, which otherwise runs again here; or
// a loop that goes on, a counted or пока loop's header run again (lineNo
// the header's line, its frame on top), whose body the caller may run as
// code (not one found never to be code).
enum class LoopEnd : std::uint8_t { Done, RunHeader, RunBody };
LoopEnd endLoopStatement(Interp& in);
void exitWhenStatement(Interp& in, const ConditionForm& form, SkipEnd& skip);

}  // namespace kel
