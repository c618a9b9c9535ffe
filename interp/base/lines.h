// The program text store: every line of the program file, as read and
// trimmed, kept compactly in the file's own bytes and found by its number.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/interp.h"
#include "platform/console.h"

namespace kel {

// Cuts the program bytes into lines: CR, CR LF and LF end a line, Ctrl-Z or
// the physical end ends the file, the first 90 characters of a line are kept
// and then trimmed of blanks and tabs at both ends. A file of valid UTF-8
// with at least one non-ASCII character is first decoded to code page 866
// (in place); the result tells which encoding the file had. The store keeps
// the bytes (emptying `bytes`) until releaseProgram.
Encoding loadProgram(Interp& in, ProgramBytes& bytes);

// The blanks and tabs each line of the program bytes begins with, cut as
// loadProgram cuts the lines (within their first 90 characters); for the
// trace, which shows the program as it was written. Call before loadProgram.
std::vector<std::string> lineIndents(std::string_view bytes);

// The text of line n (1 <= n <= lineCount) where it stands in the store,
// without a copy; the next line is then found in one step.
std::string_view lineText(Interp& in, std::uint32_t n);

void releaseProgram(Interp& in);

}  // namespace kel
