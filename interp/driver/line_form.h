// The executable form of a line (driver/forms.h keeps them): what the line
// is, as its head word and the rest tell it, and its statement's form.
#pragma once

#include <cstdint>
#include <string_view>

#include "console/statements.h"
#include "control/stack.h"
#include "control/statements.h"
#include "base/interp.h"
#include "base/messages.h"
#include "expr/form.h"
#include "store/assign.h"
#include "store/store.h"

namespace kel {

// What a line is, as its head word and the rest tell it.
enum class LineKind : std::uint8_t {
    Nothing,  // "алг", "кон", "нач" alone
    Report,   // an unknown statement or procedure, a call without ")"
    Declare,
    If,
    Else,
    EndIf,
    While,
    PlainLoop,
    CountedLoop,
    EndLoop,
    ExitWhen,
    Output,
    Input,
    Assign,
};

// An assignment "target:=value": the target is classified (its index, for
// an element reference, evaluated), the value evaluated, and the target
// classified again to be stored into.
struct AssignForm {
    ClassForm target;
    bool string;
    NumForm* number;
    StrForm* text;
    ClassForm store;
    StoreTarget where;
    // The target's text draws no random number, so that the index evaluated
    // again to be stored into gives what its classification gave and does
    // nothing more (the value's evaluation stores nothing).
    bool indexOnce;
};

// The executable form of a line, kept as driver/forms.h says.
struct LineForm {
    void (*run)(Interp& in, LineForm& form, bool reentry);  // the statement's, by kind
    // The form of the line that came next the last time the run went on from
    // this form's line to the line after it, and that line's number (0:
    // none yet): a run that goes straight on finds it without the lookup.
    std::uint32_t nextLine;
    LineForm* next;
    LineKind kind;
    Message report;
    std::string_view detail;
    SkipEnd skip;
    union {
        ArrayDeclaration* declaration;
        ConditionForm* condition;
        LoopCodeState* plainLoop;
        CountedLoopForm* countedLoop;
        OutputForm* output;
        InputForm* input;
        AssignForm* assign;
    };
};

// An assignment to a variable whose two classifications neither report nor
// evaluate anything; one to a numeric element whose two classifications
// evaluate one index form and report nothing.
bool assignsVariable(const AssignForm& form);
bool assignsElement(const AssignForm& form);

}  // namespace kel
