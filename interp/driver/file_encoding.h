// How a program file is read, decided before it is loaded: whether it
// decides the console's encoding, whether it is Windows-1251, and what the
// hints of loading say about it.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace kel
