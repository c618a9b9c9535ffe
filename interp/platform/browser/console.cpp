// The console on the page: output put into the ring the page reads, input
// typed into the console pane, and Stop noticed while it waits.
#include "platform/console.h"

#include <bit>
#include <cstring>

#include "platform/browser/host.h"
#include "platform/device.h"
#include "platform/diagnostics.h"
#include "platform/process.h"

namespace kel {

namespace {

bool consoleIsTerminal = true;
Encoding localeEncoding = Encoding::Utf8;
OutputRing ring;

// Puts one record into the ring, its header and then the bytes; a record
// that does not fit goes in parts. The page takes whole records, so that
// the two streams show in the order they were written, as a terminal shows
// them. A terminal's writes are mostly of a few bytes: their one-byte
// header halves what the ring carries for them (with a word each, a number
// a line filled the ring faster than the page emptied it), and up to
// kCopiedByByte bytes are copied one by one, which costs less than the
// memory.copy of a memcpy for so few.
static_assert(std::endian::native == std::endian::little);
void ringPut(bool error, const char* data, std::size_t size) {
    constexpr std::uint32_t kLongHeader = 4;
    constexpr std::uint32_t kCopiedByByte = 16;
    while (size > 0) {
        const std::uint32_t written = ring.written;
        const std::uint32_t read = __atomic_load_n(&ring.read, __ATOMIC_ACQUIRE);
        const std::uint32_t room = kOutputRingSize - (written - read);
        if (room <= kLongHeader) {
            kel_host_wait_output(&ring.read, read);
            continue;
        }
        const std::uint32_t n = size < room - kLongHeader ? static_cast<std::uint32_t>(size) : room - kLongHeader;
        const bool isShort = n <= kShortRecordMax;
        const std::uint32_t header = n << 2 | (isShort ? 0u : 2u) | (error ? 1u : 0u);
        const std::uint32_t headerSize = isShort ? 1 : kLongHeader;
        const std::uint32_t at = written % kOutputRingSize;
        if (kOutputRingSize - at >= headerSize + n) {
            char* to = ring.bytes + at;
            if (isShort) {
                *to = static_cast<char>(header);
            } else {
                std::memcpy(to, &header, kLongHeader);
            }
            to += headerSize;
            if (n <= kCopiedByByte) {
                for (std::uint32_t i = 0; i < n; ++i) to[i] = data[i];
            } else {
                std::memcpy(to, data, n);
            }
        } else {
            // Across the ring's end.
            std::uint32_t to = at;
            for (std::uint32_t i = 0; i < headerSize; ++i, ++to) ring.bytes[to % kOutputRingSize] = static_cast<char>(header >> (8 * i));
            const std::uint32_t start = to % kOutputRingSize;
            const std::uint32_t first = n < kOutputRingSize - start ? n : kOutputRingSize - start;
            std::memcpy(ring.bytes + start, data, first);
            std::memcpy(ring.bytes, data + first, n - first);
        }
        __atomic_store_n(&ring.written, written + headerSize + n, __ATOMIC_RELEASE);
        data += n;
        size -= n;
    }
}

}  // namespace

OutputRing& outputRing() { return ring; }

void setStandardStreams(bool terminal, Encoding locale) {
    consoleIsTerminal = terminal;
    localeEncoding = locale;
}

// Standard error is the page's terminal too (a pipe beside the console's in
// the tests under node).
std::string* errorCapture = nullptr;

void errorStreamWrite(const char* data, std::size_t size) {
    if (errorCapture != nullptr) {
        errorCapture->append(data, size);
        return;
    }
    ringPut(true, data, size);
}
bool errorStreamIsTerminal() { return consoleIsTerminal; }

// No tick on the page: the page's own timer raises the flag word.
void armTimeLimit(std::uint64_t ms) {
    kel_host_arm_time_limit(static_cast<double>(ms), &limitReached);
}

// The page's console is a terminal, so every write comes here at once; it
// costs a copy, and waits only while the page has not taken enough of the
// ring (as a write into a full pipe waits).
void deviceWrite(Console& console, const char* data, std::size_t size) {
    (void)console;
    ringPut(false, data, size);
}

std::size_t deviceRead(Console& console, char* buffer, std::size_t capacity) {
    if (interruptRequested()) answerInterruptFlag(console);
    int n = kel_host_read(buffer, capacity);
    if (n < 0 || endRequested()) endOnInterrupt(console);
    return static_cast<std::size_t>(n);
}

// The page shows and takes UTF-8, as a terminal in a UTF-8 locale does; a
// pipe takes the locale's encoding too until the program file decides.
void openStandardConsole(Console& console) {
    console.localeEncoding = localeEncoding;
    console.outFd = 1;
    console.outIsTerminal = consoleIsTerminal;
    console.outEncoding = localeEncoding;
    console.inFd = 0;
    console.inIsTerminal = consoleIsTerminal;
    console.inEncoding = localeEncoding;
}

}  // namespace kel
