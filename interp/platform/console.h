// The console: buffered output that knows its cursor column, and line input.
// Inside kel all text is code page 866; the console writes and reads the
// encoding of the terminal or of the program file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kel {

enum class Encoding { Cp866, Utf8 };

inline constexpr std::size_t kConsoleBufferSize = 1 << 15;
inline constexpr std::size_t kConsoleInputSize = 1 << 14;

struct Console {
    // Output. With outFd -1 the bytes go to *captured (tests and fuzzing).
    int outFd = -1;
    std::string* captured = nullptr;
    bool outIsTerminal = false;
    Encoding outEncoding = Encoding::Cp866;
    unsigned column = 1;  // 1-based column of the cursor, in characters
    std::size_t pending = 0;
    char buffer[kConsoleBufferSize];

    // Input. With inFd -1 the lines come from `scripted`.
    int inFd = -1;
    std::string_view scripted;
    bool inIsTerminal = false;
    Encoding inEncoding = Encoding::Cp866;
    bool inputEnded = false;
    std::size_t inStart = 0;
    std::size_t inEnd = 0;
    char inBuffer[kConsoleInputSize];

    Encoding localeEncoding = Encoding::Cp866;
    // Set by --encoding: the program file and the locale no longer decide.
    bool encodingFixed = false;

    // --max-output: the bytes standard output may take, and those it took.
    std::uint64_t outputLimit = UINT64_MAX;
    std::uint64_t outputWritten = 0;
};

// The process's own standard input and output.
void openStandardConsole(Console& console);
// A console in memory: output appended to *out, input read from `input`.
void openMemoryConsole(Console& console, std::string* out, std::string_view input);

// Pipes and files carry the program file's encoding; terminals keep theirs.
// Nothing changes once the encoding is fixed.
void setProgramEncoding(Console& console, Encoding programEncoding);
// --encoding: every stream of the console in this encoding.
void fixConsoleEncoding(Console& console, Encoding encoding);

void consoleWrite(Console& console, std::string_view cp866);
void consoleLineEnd(Console& console);
void consoleFlush(Console& console);

// Reads one line (up to LF; a CR before the LF belongs to the line end),
// keeps its first `capacity` characters in code page 866 and drops the rest.
// Returns false when the input has ended and no line at all could be read.
// Afterwards the cursor is at column 1, as after a typed line on a terminal.
bool consoleReadLine(Console& console, char* out, std::size_t capacity, std::size_t& length);

}  // namespace kel
