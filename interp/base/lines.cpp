// The program text store: loading, fetching line n, releasing.
#include "base/lines.h"

#include <cstring>

#include "base/messages.h"
#include "base/report.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr char kCtrlZ = 26;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// The length of the line whose characters begin at `at`: the byte before
// them, or for the first line, which has none, the one kept apart.
std::size_t lengthAt(const Interp& in, std::size_t at) {
    return at == 0 ? in.firstLineLength : static_cast<std::uint8_t>(in.programText.data[at - 1]);
}

struct LineSpan {
    std::size_t end;   // where the line's characters end
    std::size_t next;  // where the next line begins
};

// A line ends at CR, CR LF or LF, or at the end of the text.
LineSpan lineAt(std::string_view text, std::size_t pos) {
    std::size_t end = pos;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    if (end == text.size()) return {end, end};
    return {end, end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1)};
}

}  // namespace

Encoding loadProgram(Interp& in, ProgramBytes& bytes) {
    in.programText = bytes;
    bytes = ProgramBytes{};
    char* data = in.programText.data;
    std::size_t size = in.programText.size;
    // Only what comes before a Ctrl-Z is part of the program.
    if (const void* stop = std::memchr(data, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(stop) - data);
    }
    Encoding encoding = Encoding::Cp866;
    std::string_view text(data, size);
    if (isUtf8WithNonAscii(text)) {
        encoding = Encoding::Utf8;
        if (startsWith(text, kByteOrderMark)) text.remove_prefix(3);
        size = decodeUtf8ToCp866(text, data);
        text = std::string_view(data, size);
    }

    std::uint32_t lines = 0;
    for (std::size_t pos = 0; pos < text.size(); pos = lineAt(text, pos).next) ++lines;
    if (lines == 0) return encoding;
    in.blockStarts = createArrayOrFail<std::size_t>((lines + kLinesPerBlock - 1) / kLinesPerBlock);

    // The lines move towards the front of the same bytes: every line but
    // the last has a line end at least as long as the length byte that
    // goes before the next line, so no line is overwritten before it is read.
    std::size_t stored = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        LineSpan span = lineAt(text, pos);
        std::string_view line = text.substr(pos, span.end - pos);
        pos = span.next;
        if (line.size() > kLineMax) line = line.substr(0, kLineMax);
        while (!line.empty() && isBlankOrTab(line.front())) line.remove_prefix(1);
        while (!line.empty() && isBlankOrTab(line.back())) line.remove_suffix(1);
        if (in.lineCount == 0) {
            in.firstLineLength = static_cast<std::uint8_t>(line.size());
        } else {
            data[stored++] = static_cast<char>(line.size());
        }
        if (in.lineCount % kLinesPerBlock == 0) in.blockStarts[in.lineCount / kLinesPerBlock] = stored;
        std::memmove(data + stored, line.data(), line.size());
        stored += line.size();
        ++in.lineCount;
    }
    return encoding;
}

std::vector<std::string> lineIndents(std::string_view text) {
    if (const std::size_t stop = text.find(kCtrlZ); stop != std::string_view::npos) text = text.substr(0, stop);
    if (isUtf8WithNonAscii(text) && startsWith(text, kByteOrderMark)) text.remove_prefix(3);
    std::vector<std::string> indents;
    for (std::size_t pos = 0; pos < text.size();) {
        const LineSpan span = lineAt(text, pos);
        std::size_t end = pos;
        while (end < span.end && end - pos < kLineMax && isBlankOrTab(text[end])) ++end;
        indents.emplace_back(text.substr(pos, end - pos));
        pos = span.next;
    }
    return indents;
}

std::string_view lineText(Interp& in, std::uint32_t n) {
    std::size_t at;
    LineStart& jumped = in.lineStarts[n % kLineStartSlots];
    if (n == in.nextLine) {
        at = in.nextLineStart;
    } else if (n == jumped.line) {
        at = jumped.at;
    } else {
        at = in.blockStarts[(n - 1) / kLinesPerBlock];
        for (unsigned k = (n - 1) % kLinesPerBlock; k > 0; --k) {
            at += lengthAt(in, at) + 1;
        }
        jumped = LineStart{n, at};
    }
    const std::size_t length = lengthAt(in, at);
    in.nextLine = n + 1;
    in.nextLineStart = at + length + 1;
    return {in.programText.data + at, length};
}

void releaseProgram(Interp& in) {
    releaseProgramBytes(in.programText);
    delete[] in.blockStarts;
    in.blockStarts = nullptr;
    in.firstLineLength = 0;
    in.nextLine = 0;
    for (LineStart& start : in.lineStarts) start = LineStart{};
    in.lineCount = 0;
}

}  // namespace kel
