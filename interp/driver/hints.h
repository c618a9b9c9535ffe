// Hints for common mistakes, written on standard error after what they are
// about (loading, an error line, a line of input that is no number, a run
// that has long written nothing, the end of the run); never on standard
// output, so a run's output is the same with and without them. Nothing here
// runs per line: the driver asks for them once a line has stopped, and the
// core calls the two hooks startHints sets only where a variable is created
// or a number is asked for again.
#pragma once

#include <string_view>

#include "driver/file_encoding.h"
#include "base/interp.h"
#include "base/messages.h"

namespace kel {

// A run with hints: the hooks set, the state of the hints of the run before
// forgotten.
void startHints(Interp& in);

// After loading: a file read as Windows-1251, a UTF-8 file spoilt by a few
// bytes, lines cut at 90 characters, Latin and Cyrillic lookalike letters
// outside quoted texts and the explanations after "алг", "кон", "иначе",
// "кесли" and "кцикл".
void hintAfterLoad(Interp& in, const FileReading& reading);

// After the line that reported the run's error (Interp::reported): blanks
// where the language has none, a block searched for its end to the end of
// the program, an empty line, a misspelt word, a name that differs from an
// existing one by case or lookalike letters, a string into a numeric name
// and a number into a string name, an index and the array's bounds.
void hintAfterError(Interp& in);

// On a tick of the clock (every 0.1 s) while lines run: once the run has
// written nothing for a few seconds inside a loop, how to stop it.
void hintOnTick(Interp& in);

// After the program's normal end: blocks and loops still open.
void hintAtEnd(Interp& in);

}  // namespace kel
