// Conversions between code page 866 and UTF-8 at the edges of kel: the
// program file, the console and the command line.
#include "platform/cp866.h"

namespace kel {

bool isUtf8WithNonAscii(std::string_view bytes) {
    bool nonAscii = false;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        Utf8Step step = nextUtf8(bytes, pos);
        if (!step.valid) return false;
        if (step.codePoint >= 0x80) nonAscii = true;
    }
    return nonAscii;
}

std::size_t decodeUtf8ToCp866(std::string_view utf8, char* out) {
    std::size_t pos = 0;
    std::size_t written = 0;
    while (pos < utf8.size()) {
        Utf8Step step = nextUtf8(utf8, pos);
        out[written++] = step.valid ? cp866FromCodePoint(step.codePoint) : kNoCp866Form;
    }
    return written;
}

std::size_t cp866ToUtf16(std::string_view cp866, char16_t* out) {
    for (std::size_t i = 0; i < cp866.size(); ++i) {
        auto byte = static_cast<unsigned char>(cp866[i]);
        out[i] = byte < 0x80 ? char16_t{byte} : kCp866High[byte - 0x80];
    }
    return cp866.size();
}

std::size_t utf16ToCp866(std::u16string_view utf16, char* out) {
    std::size_t written = 0;
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        char16_t unit = utf16[i];
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A character beyond the first plane (a surrogate pair) or a lone
            // half: neither has a code page 866 form.
            if (unit <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) ++i;
            out[written++] = kNoCp866Form;
        } else {
            out[written++] = cp866FromCodePoint(unit);
        }
    }
    return written;
}

}  // namespace kel
