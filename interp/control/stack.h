// The control stack of open blocks and loops, and the forward skip over a
// block to its matching end.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/interp.h"

namespace kel {

enum class ControlKind : std::uint8_t {
    Any = 0,  // for popControl: whatever is on top
    IfBlock = 1,
    CountedLoop = 2,
    PlainLoop = 3,
    WhileLoop = 4,
};

struct CountedLoopForm;
struct ConditionForm;
struct LoopCodeState;

struct ControlFrame {
    ControlKind kind;
    // An inner loop's passes made by the steps of an outer loop's code since
    // it was entered (driver/loop_code.cpp), 0 when pushed.
    std::uint32_t passes;
    std::uint32_t headerLine;
    std::uint32_t endLine;  // the loop's "кцикл" line once it has run, else 0
    // A loop's own form, kept with its frame when forms are kept, so that
    // its "кцикл" runs the header again without looking the line up; null
    // otherwise.
    union {
        CountedLoopForm* counted;       // CountedLoop
        ConditionForm* condition;  // WhileLoop
        LoopCodeState* plain;      // PlainLoop: the code of its body
    };
    ControlFrame* next;
};

// One opener met during a skip: 1 for "если", 0 for "пока" and "цикл".
struct NestMark {
    std::uint8_t kind;
    NestMark* next;
};

void pushControl(Interp& in, ControlKind kind);
// Removes the top frame, or reports "Конец без начала" when the stack is
// empty or (kind not Any) the top frame is of another kind.
void popControl(Interp& in, ControlKind kind);

// True when the text begins with the keyword; what follows is not looked at.
inline bool startsWithKeyword(std::string_view text, std::string_view keyword) {
    return startsWith(text, keyword);
}

// Where the forward skip from a line ended the first time, kept with the
// line's form: the program text does not change while it runs, so the same
// skip always ends on the same line.
struct SkipEnd {
    std::uint32_t to;  // 0: not skipped yet
    bool atElse;       // it stopped at an "иначе"
};

// Removes the top frame, which the caller knows is there, for reuse.
inline void dropTopFrame(Interp& in) {
    ControlFrame* frame = in.controlTop;
    in.controlTop = frame->next;
    frame->next = in.spareFrames;
    in.spareFrames = frame;
}

// The skip but for a block that was skipped before: a loop whose "кцикл"
// has run, or the scan of the lines.
void skipBlockWhole(Interp& in, bool ifBlock, bool stopAtElse, SkipEnd& end);

// Moves lineNo forward to the line where the top block ends: its "кесли"
// (ifBlock) or "кцикл", or with stopAtElse an "иначе" of the same level.
// A loop whose "кцикл" has run ends there. The skips of one line are all of
// one kind, so `end` keeps where they end, and a block just entered (whose
// loop has not run to its "кцикл") that was skipped before lands there.
inline void skipBlock(Interp& in, bool ifBlock, bool stopAtElse, SkipEnd& end) {
    ControlFrame* frame = in.controlTop;
    if (frame != nullptr && frame->endLine == 0 && end.to != 0) {
        in.lineNo = end.to;
        if (!end.atElse) dropTopFrame(in);
        return;
    }
    skipBlockWhole(in, ifBlock, stopAtElse, end);
}

// Frees the control stack and the spare frames and marks.
void releaseControl(Interp& in);

}  // namespace kel
