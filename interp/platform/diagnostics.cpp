// The lines on standard error and the end of a run at a limit.
#include "platform/diagnostics.h"

#include <cstdio>
#include <cstring>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/process.h"

namespace kel {

// Formats the lines that go to standard error and ends a run that has reached a limit. endOnLimit
// has writeLimitLine name the limit, writeDiagnostic encode and send that line, and endProcess
// finish with the status from limitStatus. The values printed come from the globals runLimits and
// diagnosticName, so both must be set before a limit can be reached.
RunLimits runLimits;
std::string_view diagnosticName = "kel";
std::uint64_t memoryInUse = 0;
std::uint64_t memoryLimit = 0;
volatile std::sig_atomic_t limitReached = 0;

namespace {

Encoding diagnosticEncoding(const Console& console) {
    if (errorStreamIsTerminal() && !console.encodingFixed) return console.localeEncoding;
    return console.outEncoding;
}

}  // namespace

bool diagnosticsInUtf8(const Console& console) { return diagnosticEncoding(console) == Encoding::Utf8; }

// Gathers the line in a small chunk and sends it whenever the next character might not fit, so a
// line of any length works.
void writeDiagnostic(Console& console, std::string_view cp866, std::string_view raw) {
    // Output already buffered goes first, so that on a shared terminal it stands before this line.
    // A console in memory keeps its buffer.
    if (console.outFd >= 0) consoleFlush(console);
    const bool utf8 = diagnosticsInUtf8(console);
    char chunk[512];
    std::size_t n = 0;
    auto put = [&](char c) {
        // Tests for the longest UTF-8 form in advance: once n reaches 509 of 512 the chunk is
        // sent.
        if (n + kUtf8PerCp866Max + 1 > sizeof chunk) {
            errorStreamWrite(chunk, n);
            n = 0;
        }
        if (utf8) {
            n += encodeUtf8(c, chunk + n);
        } else {
            chunk[n++] = c;
        }
    };
    for (char c : cp866) put(c);
    // Copied byte for byte, since passing it through put would encode it a second time.
    for (char c : raw) {
        if (n + 2 > sizeof chunk) {
            errorStreamWrite(chunk, n);
            n = 0;
        }
        chunk[n++] = c;
    }
    put('\n');
    errorStreamWrite(chunk, n);
}

int limitStatus(Limit limit) {
    switch (limit) {
        case Limit::Lines: return kExitLineLimit;
        case Limit::Time: return kExitTimeLimit;
        case Limit::Memory: return kExitMemoryLimit;
        case Limit::Output:
        case Limit::None: break;
    }
    return kExitOutputLimit;
}

void writeLimitLine(Console& console, Limit limit) {
    std::string_view what = "превышен лимит вывода: "_cp866;
    std::uint64_t value = runLimits.maxOutput;
    std::string_view unit = " байт"_cp866;
    char fraction[8] = "";
    if (limit == Limit::Lines) {
        what = "превышен лимит строк: "_cp866;
        value = runLimits.maxLines;
        unit = {};
    } else if (limit == Limit::Memory) {
        what = "превышен лимит памяти: "_cp866;
        value = runLimits.maxMemoryMiB;
        unit = " МиБ"_cp866;
    } else if (limit == Limit::Time) {
        what = "превышен лимит времени: "_cp866;
        value = runLimits.timeLimitMs / 1000;
        unit = " с"_cp866;
        // 1500 ms gives value 1 and ".500", trimmed to ".5"; 1050 ms gives "1.05". The remainder
        // is not zero here, so the trimming stops at a digit before it reaches the point.
        if (runLimits.timeLimitMs % 1000 != 0) {
            std::snprintf(fraction, sizeof fraction, ".%03u", static_cast<unsigned>(runLimits.timeLimitMs % 1000));
            while (fraction[std::strlen(fraction) - 1] == '0') fraction[std::strlen(fraction) - 1] = '\0';
        }
    }
    char line[96];
    // The views carry no terminator, hence the explicit lengths.
    int n = std::snprintf(line, sizeof line, "%.*s: %.*s%llu%s%.*s", static_cast<int>(diagnosticName.size()),
                          diagnosticName.data(), static_cast<int>(what.size()), what.data(),
                          static_cast<unsigned long long>(value), fraction, static_cast<int>(unit.size()), unit.data());
    writeDiagnostic(console, {line, static_cast<std::size_t>(n)});
}

void endOnLimit(Console& console, Limit limit) {
    // Nothing beyond the bytes allowed reaches standard output, and the
    // limit ends the run once, whatever writes next.
    if (limit == Limit::Output) console.pending = 0;
    // Must come before writeLimitLine, whose flush of pending output tests this limit again in
    // writeAll.
    console.outputLimit = UINT64_MAX;
    writeLimitLine(console, limit);
    endProcess(console, limitStatus(limit));
}

}  // namespace kel
