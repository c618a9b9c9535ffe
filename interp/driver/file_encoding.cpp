// Examining the program file before it is loaded.
#include "driver/file_encoding.h"

#include <cstring>
#include <string_view>

#include "base/keywords.h"
#include "base/text.h"
#include "platform/cp866.h"

namespace kel {

namespace {

constexpr char kCtrlZ = 26;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Whether the line, its leading blanks skipped, begins with a statement
// keyword or a procedure name of the language (code page 866).
bool beginsWithWord(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    for (std::string_view word : statementKeywords) {
        if (line.starts_with(word)) return true;
    }
    for (std::string_view word : procedureNames) {
        if (line.starts_with(word)) return true;
    }
    return false;
}

bool beginsWithWordAs1251(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    char converted[16];
    std::size_t n = line.size() < sizeof converted ? line.size() : sizeof converted;
    for (std::size_t i = 0; i < n; ++i) converted[i] = cp866FromWindows1251(line[i]);
    return beginsWithWord({converted, n});
}

// Calls f(line, number) for every line as loading cuts them.
template <typename F>
void forEachLine(std::string_view text, F f) {
    std::size_t pos = 0;
    std::uint32_t number = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        f(text.substr(pos, end - pos), ++number);
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
        pos = end + 1;
    }
}

// The characters of a line up to its last one that is no blank or tab.
std::size_t significantLength(std::string_view line, bool utf8) {
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
    if (!utf8) return line.size();
    std::size_t characters = 0;
    for (std::size_t pos = 0; pos < line.size(); ++characters) nextUtf8(line, pos);
    return characters;
}

}  // namespace

FileReading examineProgramFile(char* bytes, std::size_t size) {
    FileReading reading;
    if (const void* stop = std::memchr(bytes, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(stop) - bytes);
    }
    std::string_view text(bytes, size);
    bool nonAscii = false;
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    const bool utf8 = nonAscii && isUtf8WithNonAscii(text);
    reading.decidesEncoding = nonAscii;
    if (nonAscii && !utf8) {
        bool as866 = false;
        bool as1251 = false;
        forEachLine(text, [&](std::string_view line, std::uint32_t) {
            as866 = as866 || beginsWithWord(line);
            as1251 = as1251 || beginsWithWordAs1251(line);
        });
        if (!as866 && as1251) {
            reading.windows1251 = true;
            reading.decidesEncoding = false;
            for (std::size_t i = 0; i < size; ++i) bytes[i] = cp866FromWindows1251(bytes[i]);
        } else {
            // A UTF-8 file spoilt by a few bytes: more valid sequences
            // beyond ASCII than twice the bytes that are none.
            std::size_t valid = 0;
            std::size_t invalid = 0;
            std::size_t firstInvalid = 0;
            for (std::size_t pos = 0; pos < text.size();) {
                std::size_t at = pos;
                Utf8Step step = nextUtf8(text, pos);
                if (!step.valid) {
                    if (invalid++ == 0) firstInvalid = at;
                } else if (step.codePoint >= 0x80) {
                    ++valid;
                }
            }
            if (valid >= 2 * invalid) {
                reading.strayByte = static_cast<unsigned char>(text[firstInvalid]);
                reading.strayLine = 1;
                forEachLine(text.substr(0, firstInvalid), [&](std::string_view, std::uint32_t number) {
                    reading.strayLine = number;
                });
                // The stray byte's own line began where the text ended.
                if (firstInvalid > 0 && (text[firstInvalid - 1] == '\n' || text[firstInvalid - 1] == '\r')) {
                    ++reading.strayLine;
                }
            }
        }
    }
    if (utf8 && text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    forEachLine(text, [&](std::string_view line, std::uint32_t number) {
        if (line.size() <= kLineMax || significantLength(line, utf8) <= kLineMax) return;
        if (reading.cutLineCount < kCutLinesNamed) reading.cutLines[reading.cutLineCount] = number;
        ++reading.cutLineCount;
    });
    return reading;
}

DataEncoding examineDataFile(std::string_view bytes) {
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    bool nonAscii = false;
    for (char c : bytes) nonAscii = nonAscii || static_cast<unsigned char>(c) >= 0x80;
    if (!nonAscii || isUtf8WithNonAscii(bytes)) return DataEncoding::Utf8;
    bool as866 = false;
    bool as1251 = false;
    forEachLine(bytes, [&](std::string_view line, std::uint32_t) {
        as866 = as866 || beginsWithWord(line);
        as1251 = as1251 || beginsWithWordAs1251(line);
    });
    if (as866 != as1251) return as1251 ? DataEncoding::Windows1251 : DataEncoding::Cp866;
    // Letters in one code page only: 80-AF are letters in code page 866 and
    // mostly signs in Windows-1251; C0-DF and F2-FF are letters there and
    // frames in code page 866 (E0-EF are letters in both).
    std::size_t only866 = 0;
    std::size_t only1251 = 0;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        only866 += b >= 0x80 && b <= 0xAF && b != 0xA8;
        only1251 += (b >= 0xC0 && b <= 0xDF) || b >= 0xF2 || b == 0xA8 || b == 0xB8;
    }
    return only1251 > only866 ? DataEncoding::Windows1251 : DataEncoding::Cp866;
}

}  // namespace kel
