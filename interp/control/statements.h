// The control statements: если / иначе / кесли, пока, цикл (counted and
// plain), кцикл and при. Each gets the rest of its line in lineText.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/interp.h"
#include "driver/messages.h"

namespace kel {

// A part of a counted loop's header that is a written number: a digit first
// and accepted by parseNumber, or "-" before such a number. It has no split
// operator and looks nothing up, so its value is what evaluating it gives.
struct LoopPart {
    bool written;
    Number value;
};

// Where the parts of a counted loop's header stand in the text after "цикл"
// ("от v:=start до limit [шаг step]"): the variable, the start, the limit
// and the step (none: stepAt 0), and which of them are written numbers; or
// the error that a header without ":=" or " до " reports. A pure function
// of the text, which executeLine remembers with the line.
struct LoopHeader {
    bool whole;
    Message missing;  // when not whole
    std::uint8_t name, assign, to, stepAt;
    LoopPart start, limit, step;
};
LoopHeader findLoopHeader(std::string_view text);

void ifStatement(Interp& in);
void elseStatement(Interp& in);
void endIfStatement(Interp& in);
void whileStatement(Interp& in);
// header: findLoopHeader of lineText.
void loopStatement(Interp& in, const LoopHeader& header);
void endLoopStatement(Interp& in);
void exitWhenStatement(Interp& in);

}  // namespace kel
