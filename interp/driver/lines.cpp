// The program text store: loading, fetching line n, releasing.
#include "driver/lines.h"

#include <cstring>

#include "driver/messages.h"
#include "driver/report.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

namespace {

// Cuts the program's bytes into trimmed lines and keeps them in a doubly linked chain of blocks
// that hangs from the Interp. Loading appends at the chain's end. Fetching walks a cursor, a block
// pointer with its index, forward or back from where it last stood, so a nearby line costs few
// steps. Releasing frees the blocks, and with them the text that fetched views point into.
constexpr char kCtrlZ = 26;
constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// A block is added when lineCount is a multiple of ten: the 11th line (lineCount 10, slot 0) opens
// the second. Otherwise filling is used as it is, so a load must start with lineCount 0.
ProgramLine& newLineSlot(Interp& in, LineBlock*& filling) {
    unsigned slot = in.lineCount % kLinesPerBlock;
    if (slot == 0) {
        auto* block = createOrFail<LineBlock>();
        block->next = nullptr;
        block->prev = filling;
        if (filling != nullptr) {
            filling->next = block;
        } else {
            in.firstBlock = block;
        }
        filling = block;
    }
    ++in.lineCount;
    return filling->lines[slot];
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

    LineBlock* filling = nullptr;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = pos;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
        std::string_view line = text.substr(pos, end - pos);
        if (end < text.size()) {
            // CR LF is passed as one end, or each would add an empty line.
            pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        } else {
            pos = end;
        }
        // Blanks count towards the limit: 95 characters, the first 5 blank, leave at most 85.
        if (line.size() > kLineMax) line = line.substr(0, kLineMax);
        while (!line.empty() && isBlankOrTab(line.front())) line.remove_prefix(1);
        while (!line.empty() && isBlankOrTab(line.back())) line.remove_suffix(1);
        newLineSlot(in, filling).assign(line);
    }
    return encoding;
}

std::string_view lineText(Interp& in, std::uint32_t n) {
    std::uint32_t target = (n - 1) / kLinesPerBlock;
    while (in.currentBlockIndex < target) {
        in.currentBlock = in.currentBlock->next;
        ++in.currentBlockIndex;
    }
    while (in.currentBlockIndex > target) {
        in.currentBlock = in.currentBlock->prev;
        --in.currentBlockIndex;
    }
    return in.currentBlock->lines[(n - 1) % kLinesPerBlock].view();
}

void releaseProgram(Interp& in) {
    LineBlock* block = in.firstBlock;
    while (block != nullptr) {
        // Read before the delete takes the link away.
        LineBlock* next = block->next;
        delete block;
        block = next;
    }
    in.firstBlock = nullptr;
    in.currentBlock = nullptr;
    in.currentBlockIndex = 0;
    in.lineCount = 0;
}

}  // namespace kel
