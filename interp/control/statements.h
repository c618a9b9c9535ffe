// The control statements: если / иначе / кесли, пока, цикл (counted and
// plain), кцикл and при. Each gets the rest of its line in lineText.
#pragma once

#include "driver/interp.h"

namespace kel {

void ifStatement(Interp& in);
void elseStatement(Interp& in);
void endIfStatement(Interp& in);
void whileStatement(Interp& in);
void loopStatement(Interp& in);
void endLoopStatement(Interp& in);
void exitWhenStatement(Interp& in);

}  // namespace kel
