// Code page 866, the one-byte encoding of all text inside kel, and its
// conversions to and from UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kel {

// Unicode code points of the bytes 0x80..0xFF; the bytes below 0x80 are ASCII.
inline constexpr char16_t kCp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

inline constexpr char kNoCp866Form = '?';

// The code page 866 byte of a code point, or '?' when it has none.
constexpr char cp866FromCodePoint(char32_t cp) {
    if (cp < 0x80) return static_cast<char>(cp);
    if (cp >= 0x0410 && cp <= 0x043F) return static_cast<char>(0x80 + (cp - 0x0410));
    if (cp >= 0x0440 && cp <= 0x044F) return static_cast<char>(0xE0 + (cp - 0x0440));
    for (int i = 0; i < 128; ++i) {
        if (kCp866High[i] == cp) return static_cast<char>(0x80 + i);
    }
    return kNoCp866Form;
}

// The smallest code point each sequence length may carry (no overlong forms).
inline constexpr char32_t kUtf8Smallest[4] = {0, 0x80, 0x800, 0x10000};

// One UTF-8 sequence read from text at pos; pos moves past it. A byte that
// starts no valid sequence is taken alone and marked invalid.
struct Utf8Step {
    char32_t codePoint;
    bool valid;
};
constexpr Utf8Step nextUtf8(std::string_view text, std::size_t& pos) {
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        ++pos;
        return {b0, true};
    }
    int more = b0 >= 0xF0 ? 3 : b0 >= 0xE0 ? 2 : b0 >= 0xC0 ? 1 : -1;
    if (more < 0 || b0 > 0xF4 || text.size() - pos <= static_cast<std::size_t>(more)) {
        ++pos;
        return {b0, false};
    }
    char32_t cp = b0 & (0x3F >> more);
    for (int i = 1; i <= more; ++i) {
        unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            ++pos;
            return {b0, false};
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    if (cp < kUtf8Smallest[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return {b0, false};
    }
    pos += more + 1;
    return {cp, true};
}

void literalHasNoCp866Form();

// A text written in the sources as UTF-8 and held as code page 866 bytes:
// messages and keywords are spelled readably and compared as the program
// text is stored.
template <std::size_t N>
struct Cp866Literal {
    char chars[N]{};
    std::size_t length = 0;

    consteval Cp866Literal(const char (&utf8)[N]) {
        std::string_view text(utf8, N - 1);
        std::size_t pos = 0;
        while (pos < text.size()) {
            Utf8Step step = nextUtf8(text, pos);
            char c = cp866FromCodePoint(step.codePoint);
            if (!step.valid || (c == kNoCp866Form && step.codePoint != '?')) {
                literalHasNoCp866Form();  // not constexpr: stops the build
            }
            chars[length++] = c;
        }
    }
    constexpr std::string_view view() const { return {chars, length}; }
};

// "Деление на ноль"_cp866: the code page 866 bytes of a UTF-8 literal, held
// in static storage for the whole run.
template <Cp866Literal Text>
consteval std::string_view operator""_cp866() {
    return Text.view();
}

// Unicode code points of the Windows-1251 bytes 0x80..0xBF (0: no character);
// 0xC0..0xFF are the letters U+0410..U+044F in order.
inline constexpr char16_t kWindows1251High[64] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,
};

// The code page 866 byte of a Windows-1251 byte ('?' when it has none).
constexpr char cp866FromWindows1251(char c) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) return c;
    if (byte >= 0xC0) return cp866FromCodePoint(0x0410 + (byte - 0xC0));
    char16_t cp = kWindows1251High[byte - 0x80];
    return cp == 0 ? kNoCp866Form : cp866FromCodePoint(cp);
}

// Whether the bytes are valid UTF-8 holding at least one non-ASCII character.
bool isUtf8WithNonAscii(std::string_view bytes);

// UTF-8 to code page 866 into out, which may be utf8.data() itself (the text
// never grows). A character without a code page 866 form, and a byte of no
// valid sequence, becomes '?'. Returns the number of bytes written.
std::size_t decodeUtf8ToCp866(std::string_view utf8, char* out);

// The UTF-8 form of one code page 866 byte (1 to 3 bytes) written into out.
inline std::size_t encodeUtf8(char c, char* out) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
        out[0] = c;
        return 1;
    }
    char32_t cp = kCp866High[byte - 0x80];
    if (cp < 0x800) {
        out[0] = static_cast<char>(0xC0 | (cp >> 6));
        out[1] = static_cast<char>(0x80 | (cp & 0x3F));
        return 2;
    }
    out[0] = static_cast<char>(0xE0 | (cp >> 12));
    out[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (cp & 0x3F));
    return 3;
}
inline constexpr std::size_t kUtf8PerCp866Max = 3;

// Code page 866 to UTF-16, one unit per byte (the Windows console's own
// text). Returns the number of units written.
std::size_t cp866ToUtf16(std::string_view cp866, char16_t* out);
// UTF-16 to code page 866, one byte per character: a surrogate pair is one
// character, and a character without a code page 866 form, or a lone
// surrogate, becomes '?'. Returns the number of bytes written.
std::size_t utf16ToCp866(std::u16string_view utf16, char* out);

}  // namespace kel
