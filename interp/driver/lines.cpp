// The program text store: loading, fetching line n, releasing.
#include "driver/lines.h"

#include <cstring>

#include "driver/messages.h"
#include "driver/report.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

namespace {

constexpr char kCtrlZ = 26;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

ProgramLine& newLineSlot(Interp& in) {
    const std::uint32_t block = in.lineCount / kLinesPerBlock;
    const unsigned slot = in.lineCount % kLinesPerBlock;
    if (slot == 0) {
        if (block == in.blockCapacity) {
            std::uint32_t capacity = in.blockCapacity == 0 ? 16 : in.blockCapacity * 2;
            auto** grown = createArrayOrFail<LineBlock*>(capacity);
            if (block > 0) std::memcpy(grown, in.blocks, block * sizeof(LineBlock*));
            delete[] in.blocks;
            in.blocks = grown;
            in.blockCapacity = capacity;
        }
        in.blocks[block] = createOrFail<LineBlock>();
    }
    ++in.lineCount;
    return in.blocks[block]->lines[slot];
}

}  // namespace

Encoding loadProgram(Interp& in, char* bytes, std::size_t size) {
    // Only what comes before a Ctrl-Z is part of the program.
    if (const void* stop = std::memchr(bytes, kCtrlZ, size)) {
        size = static_cast<std::size_t>(static_cast<const char*>(stop) - bytes);
    }
    Encoding encoding = Encoding::Cp866;
    std::string_view text(bytes, size);
    if (isUtf8WithNonAscii(text)) {
        encoding = Encoding::Utf8;
        if (startsWith(text, kByteOrderMark)) text.remove_prefix(3);
        size = decodeUtf8ToCp866(text, bytes);
        text = std::string_view(bytes, size);
    }

    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view line = text.substr(pos, end - pos);
        if (end < text.size()) {
            pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        } else {
            pos = end;
        }
        if (line.size() > kLineMax) line = line.substr(0, kLineMax);
        while (!line.empty() && isBlankOrTab(line.front())) line.remove_prefix(1);
        while (!line.empty() && isBlankOrTab(line.back())) line.remove_suffix(1);
        newLineSlot(in).assign(line);
    }
    return encoding;
}

void fetchLine(Interp& in, std::uint32_t n) {
    if (n > in.lineCount || n == 0) {
        reportError(in, Message::SystemError);
        return;
    }
    in.lineNo = n;
    in.lineText = in.blocks[(n - 1) / kLinesPerBlock]->lines[(n - 1) % kLinesPerBlock];
    in.freshLine = false;
}

void releaseProgram(Interp& in) {
    const std::uint32_t blockCount = (in.lineCount + kLinesPerBlock - 1) / kLinesPerBlock;
    for (std::uint32_t b = 0; b < blockCount; ++b) delete in.blocks[b];
    delete[] in.blocks;
    in.blocks = nullptr;
    in.blockCapacity = 0;
    for (SkipMemo& memo : in.skipMemo) memo = SkipMemo{};
    in.lineCount = 0;
}

}  // namespace kel
