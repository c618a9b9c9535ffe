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

}  // namespace kel
