// How a program file is read, decided before it is loaded: whether it
// decides the console's encoding, whether it is Windows-1251, and what the
// hints of loading say about it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kel {

inline constexpr unsigned kCutLinesNamed = 5;

struct FileReading {
    // The file holds a byte beyond ASCII, and it is UTF-8 or code page 866:
    // pipes and files of the console take its encoding; otherwise the
    // locale's stays.
    bool decidesEncoding = false;
    // Not UTF-8, no line begins with a word of the language read as code
    // page 866, some do read as Windows-1251: the bytes have been turned
    // into code page 866.
    bool windows1251 = false;
    // Mostly UTF-8 but for a few bytes, so read as code page 866: the first
    // such byte and its line.
    std::uint32_t strayLine = 0;
    unsigned char strayByte = 0;
    // Lines longer than 90 characters: the first few and how many in all.
    std::uint32_t cutLines[kCutLinesNamed] = {};
    std::uint32_t cutLineCount = 0;
};

// Examines the program bytes as loading will read them; a Windows-1251 file
// is turned into code page 866 in place.
FileReading examineProgramFile(char* bytes, std::size_t size);

// How a data file (a test's input or expected output) is written, as a
// program file is read: a byte order mark is dropped, UTF-8 is UTF-8, and
// other bytes beyond ASCII are code page 866 or Windows-1251. A data file
// seldom begins its lines with the language's words, so the choice goes by
// them when it can and otherwise by which code page reads more of the bytes
// as Russian letters.
enum class DataEncoding : std::uint8_t { Utf8, Cp866, Windows1251 };
DataEncoding examineDataFile(std::string_view bytes);

}  // namespace kel
