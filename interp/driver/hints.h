// Hints for common mistakes, written on standard error after what they are
// about (loading, an error line, the end of the run); never on standard
// output, so a run's output is the same with and without them. Nothing here
// runs per line.
#pragma once

#include <string_view>

#include "driver/file_encoding.h"
#include "base/interp.h"
#include "base/messages.h"

namespace kel {

// After loading: a file read as Windows-1251, a UTF-8 file spoilt by a few
// bytes, lines cut at 90 characters.
void hintAfterLoad(Interp& in, const FileReading& reading);

// After an error line: blanks where the language has none (around ":=",
// behind a name before an operator, after a comma, before a procedure's
// parenthesis).
void hintAfterError(Interp& in, Message message, std::string_view detail);

// After the program's normal end: blocks and loops still open.
void hintAtEnd(Interp& in);

}  // namespace kel
