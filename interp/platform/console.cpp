// The console's own logic, the same on every platform: the output buffer
// and its cursor column, the conversion to the console's encoding, line
// input with its length limit, and the console in memory for tests. The
// bytes reach the device through each platform's deviceWrite / deviceRead.
#include "platform/console.h"

#include <cstring>

#include "platform/cp866.h"
#include "platform/device.h"
#include "platform/diagnostics.h"
#include "platform/process.h"

namespace kel {

namespace {

void writeAll(Console& console, const char* data, std::size_t size) {
    // --max-output: the bytes up to the limit go out, then the run ends.
    if (size > console.outputLimit - console.outputWritten) [[unlikely]] {
        std::size_t allowed = static_cast<std::size_t>(console.outputLimit - console.outputWritten);
        writeAll(console, data, allowed);
        endOnLimit(console, Limit::Output);
    }
    console.outputWritten += size;
    if (console.outFd < 0) {
        if (console.captured != nullptr) console.captured->append(data, size);
        return;
    }
    deviceWrite(console, data, size);
}

// Fills inBuffer; false at the end of the input.
bool refillInput(Console& console) {
    console.inStart = 0;
    console.inEnd = 0;
    if (console.inFd < 0) {
        std::size_t n = console.scripted.size() < kConsoleInputSize ? console.scripted.size()
                                                                     : kConsoleInputSize;
        if (n > 0) std::memcpy(console.inBuffer, console.scripted.data(), n);
        console.scripted.remove_prefix(n);
        console.inEnd = n;
        return n > 0;
    }
    std::size_t n = deviceRead(console, console.inBuffer, kConsoleInputSize);
    console.inEnd = n;
    return n > 0;
}

}  // namespace

void openMemoryConsole(Console& console, std::string* out, std::string_view input) {
    console.outFd = -1;
    console.captured = out;
    console.inFd = -1;
    console.scripted = input;
}

void setProgramEncoding(Console& console, Encoding programEncoding) {
    if (console.encodingFixed) return;
    if (!console.outIsTerminal) console.outEncoding = programEncoding;
    if (!console.inIsTerminal) console.inEncoding = programEncoding;
}

void fixConsoleEncoding(Console& console, Encoding encoding) {
    console.encodingFixed = true;
    console.outEncoding = encoding;
    console.inEncoding = encoding;
    console.localeEncoding = encoding;
}

void consoleFlush(Console& console) {
    std::size_t n = console.pending;
    console.pending = 0;
    if (n > 0) writeAll(console, console.buffer, n);
}

// Out of line and cold: the loops that test the flag keep their shape.
[[gnu::cold, gnu::noinline]] void answerInterruptFlag(Console& console) {
    if (endRequested()) endOnInterrupt(console);
    // Atomic, so that a bit a signal sets meanwhile is not lost.
    if ((interruptFlag & kTickDue) != 0) __atomic_fetch_and(&interruptFlag, ~kTickDue, __ATOMIC_RELAXED);
    consoleFlush(console);
}

void consoleWrite(Console& console, std::string_view cp866) {
    if (interruptRequested()) answerInterruptFlag(console);
    console.column += static_cast<unsigned>(cp866.size());
    if (console.outEncoding == Encoding::Cp866) {
        while (!cp866.empty()) {
            if (console.pending == kConsoleBufferSize) consoleFlush(console);
            std::size_t room = kConsoleBufferSize - console.pending;
            std::size_t n = cp866.size() < room ? cp866.size() : room;
            std::memcpy(console.buffer + console.pending, cp866.data(), n);
            console.pending += n;
            cp866.remove_prefix(n);
        }
    } else if (kConsoleBufferSize - console.pending >= kUtf8PerCp866Max * cp866.size()) {
        // Room for every character's longest form: the test before each
        // character below would flush before none of them.
        char* out = console.buffer + console.pending;
        // Eight bytes below 0x80 at a time are their own UTF-8 form.
        constexpr std::size_t kWord = 8;
        constexpr std::uint64_t kHighBits = 0x8080808080808080ull;
        while (cp866.size() >= kWord) {
            std::uint64_t word;
            std::memcpy(&word, cp866.data(), kWord);
            if (word & kHighBits) break;
            std::memcpy(out, &word, kWord);
            out += kWord;
            cp866.remove_prefix(kWord);
        }
        for (char c : cp866) out += encodeUtf8(c, out);
        console.pending = static_cast<std::size_t>(out - console.buffer);
    } else {
        for (char c : cp866) {
            if (kConsoleBufferSize - console.pending < kUtf8PerCp866Max) consoleFlush(console);
            console.pending += encodeUtf8(c, console.buffer + console.pending);
        }
    }
    if (console.outIsTerminal) consoleFlush(console);
}

void consoleLineEnd(Console& console) {
    if (interruptRequested()) answerInterruptFlag(console);
    if (console.pending == kConsoleBufferSize) consoleFlush(console);
    console.buffer[console.pending++] = '\n';
    console.column = 1;
    if (console.outIsTerminal) consoleFlush(console);
}

bool consoleReadLine(Console& console, char* out, std::size_t capacity, std::size_t& length) {
    consoleFlush(console);
    length = 0;
    if (console.inputEnded) return false;
    // Keep enough raw bytes for `capacity` characters in either encoding,
    // plus the CR that may stand before the LF.
    constexpr std::size_t kLineMaxRead = 255;
    if (capacity > kLineMaxRead) capacity = kLineMaxRead;
    char raw[4 * kLineMaxRead + 1];
    const std::size_t rawCapacity =
        (console.inEncoding == Encoding::Utf8 ? 4 * capacity : capacity) + 1;
    std::size_t kept = 0;
    std::size_t lineLength = 0;
    bool gotAny = false;
    for (;;) {
        if (console.inStart == console.inEnd && !refillInput(console)) {
            console.inputEnded = true;
            break;
        }
        gotAny = true;
        const char* begin = console.inBuffer + console.inStart;
        const char* end = console.inBuffer + console.inEnd;
        const char* lf = static_cast<const char*>(std::memchr(begin, '\n', static_cast<std::size_t>(end - begin)));
        const char* stop = lf != nullptr ? lf : end;
        std::size_t n = static_cast<std::size_t>(stop - begin);
        std::size_t take = rawCapacity - kept < n ? rawCapacity - kept : n;
        std::memcpy(raw + kept, begin, take);
        kept += take;
        lineLength += n;
        console.inStart += n;
        if (lf != nullptr) {
            ++console.inStart;
            break;
        }
    }
    if (!gotAny) return false;
    if (lineLength <= kept && kept > 0 && raw[kept - 1] == '\r') --kept;
    if (console.inEncoding == Encoding::Utf8) kept = decodeUtf8ToCp866({raw, kept}, raw);
    length = kept < capacity ? kept : capacity;
    std::memcpy(out, raw, length);
    console.column = 1;
    return true;
}

}  // namespace kel
