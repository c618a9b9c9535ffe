// The program text store: every line of the program file, as read and
// trimmed, in blocks of ten, with a cursor that follows execution.
#pragma once

#include <cstdint>
#include <string_view>

#include "driver/interp.h"
#include "platform/console.h"

namespace kel {

// Cuts the program bytes into lines: CR, CR LF and LF end a line, Ctrl-Z or
// the physical end ends the file, the first 90 characters of a line are kept
// and then trimmed of blanks and tabs at both ends. A file of valid UTF-8
// with at least one non-ASCII character is first decoded to code page 866
// (in place); the result tells which encoding the file had.
Encoding loadProgram(Interp& in, char* bytes, std::size_t size);

// The text of line n (1 <= n <= lineCount) where it stands in the store,
// the store's cursor moved to it.
std::string_view lineText(Interp& in, std::uint32_t n);

void releaseProgram(Interp& in);

}  // namespace kel
