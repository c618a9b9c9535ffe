// Short strings: length-prefixed texts of code page 866 bytes with a fixed
// capacity, cut (never refused) when something longer is put into them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kel {

inline constexpr std::size_t kLineMax = 90;     // program lines and working copies
inline constexpr std::size_t kStringMax = 255;  // string values and input lines
inline constexpr std::size_t kNameMax = 5;      // stored names of variables and arrays
inline constexpr std::size_t kMessageMax = 80;  // error messages as written

// Copies n bytes with a few whole-word moves and no library call, every load
// of a piece before its store: right for separate ranges and for a move
// towards the front (dst <= src), the only ways a short text is copied into.
inline void copyShort(char* dst, const char* src, std::size_t n) {
    if (n >= 8) {
        std::uint64_t last;
        std::memcpy(&last, src + n - 8, 8);
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, src + i, 8);
            std::memcpy(dst + i, &w, 8);
        }
        std::memcpy(dst + n - 8, &last, 8);
    } else if (n >= 4) {
        std::uint32_t first, last;
        std::memcpy(&first, src, 4);
        std::memcpy(&last, src + n - 4, 4);
        std::memcpy(dst, &first, 4);
        std::memcpy(dst + n - 4, &last, 4);
    } else if (n > 0) {
        // One to three bytes one by one from the front (a loop would become
        // a library call).
        dst[0] = src[0];
        if (n > 1) {
            dst[1] = src[1];
            if (n > 2) dst[2] = src[2];
        }
    }
}

template <std::size_t Capacity>
struct ShortText {
    static_assert(Capacity <= 255, "the length is one byte");

    std::uint8_t length = 0;
    char chars[Capacity];  // only the first `length` places are meaningful

    ShortText() = default;
    explicit ShortText(std::string_view text) { assign(text); }
    // A line-sized text is copied whole, the places beyond its length too:
    // a few fixed moves, cheaper than a copy of just `length` bytes.
    ShortText(const ShortText& other) { copyWhole(other); }
    ShortText& operator=(const ShortText& other) {
        copyWhole(other);
        return *this;
    }

    static constexpr std::size_t capacity() { return Capacity; }
    std::size_t size() const { return length; }
    bool empty() const { return length == 0; }
    std::string_view view() const { return {chars, length}; }
    char front() const { return chars[0]; }
    char back() const { return chars[length - 1]; }
    char operator[](std::size_t i) const { return chars[i]; }

    void clear() { length = 0; }
    void copyWhole(const ShortText& other) {
        if (this == &other) return;
        if constexpr (Capacity <= kLineMax) {
            std::memcpy(static_cast<void*>(this), &other, sizeof(ShortText));
        } else {
            assign(other.view());
        }
    }
    void assign(std::string_view text) {
        std::size_t n = text.size() < Capacity ? text.size() : Capacity;
        copyShort(chars, text.data(), n);  // a text taken from itself lies at or behind chars
        length = static_cast<std::uint8_t>(n);
    }
    [[gnu::always_inline]] void append(std::string_view text) {
        std::size_t room = Capacity - length;
        std::size_t n = text.size() < room ? text.size() : room;
        copyShort(chars + length, text.data(), n);  // a text appended lies apart from the places it fills
        length = static_cast<std::uint8_t>(length + n);
    }
    // Drops the first `count` characters.
    void dropFront(std::size_t count) {
        if (count >= length) {
            length = 0;
            return;
        }
        copyShort(chars, chars + count, length - count);
        length = static_cast<std::uint8_t>(length - count);
    }
    void dropBack(std::size_t count) {
        length = static_cast<std::uint8_t>(count >= length ? 0 : length - count);
    }
    void keepFront(std::size_t count) {
        if (count < length) length = static_cast<std::uint8_t>(count);
    }
    void eraseAt(std::size_t pos) {
        std::memmove(chars + pos, chars + pos + 1, length - pos - 1);
        --length;
    }
};

using LineText = ShortText<kLineMax>;
using StringValue = ShortText<kStringMax>;
using Name = ShortText<kNameMax>;

inline bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}
inline bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}
// The first position of c in text, or npos: a plain loop, which for the
// short texts of a line beats a library call.
inline std::size_t findChar(std::string_view text, char c) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c) return i;
    }
    return std::string_view::npos;
}

inline bool isLatinLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace kel
