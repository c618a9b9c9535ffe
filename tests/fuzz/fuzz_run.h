// One run of the interpreter core for the fuzz targets: program bytes and
// standard input in memory, a line budget so that endless loops end, and
// the checks every run must pass whatever its input.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "base/interp.h"
#include "base/messages.h"
#include "driver/run.h"
#include "platform/console.h"
#include "platform/cp866.h"

namespace kel::fuzz {

// Lines the main loop may run before the run is cut off: enough for loops
// to go round many times, few enough to keep one input in milliseconds.
inline constexpr std::uint64_t kLineBudget = 5000;

[[noreturn]] inline void violated(const char* what, const std::string& output) {
    std::fprintf(stderr, "kel fuzz: %s\n--- output (last 400 bytes) ---\n%s\n", what,
                 output.substr(output.size() > 400 ? output.size() - 400 : 0).c_str());
    std::abort();
}

// Set by the replay programs: every run then writes one line of what it
// ended with (edition, error, budget, the output's length and hash), so
// that two builds of the core can be compared input by input.
inline std::FILE* digestSink = nullptr;

// KEL_FUZZ_HINTS set: every run gives its hints (on standard error), so that
// the replay shows that standard output is the same with them as without.
inline const bool hintsForced = std::getenv("KEL_FUZZ_HINTS") != nullptr;

inline void writeDigest(const std::string& output, const Interp& in, Edition edition) {
    std::uint64_t hash = 1469598103934665603u;  // FNV-1a
    for (unsigned char c : output) hash = (hash ^ c) * 1099511628211u;
    std::fprintf(digestSink, "  %s error=%d budget=%d length=%zu hash=%016llx\n",
                 edition == Edition::KelHalt ? "kel-halt" : "kel", in.errorRaised ? 1 : 0,
                 in.budgetExhausted ? 1 : 0, output.size(), static_cast<unsigned long long>(hash));
}

inline std::string inEncoding(std::string_view cp866, Encoding encoding) {
    if (encoding == Encoding::Cp866) return std::string(cp866);
    std::string out;
    char bytes[kUtf8PerCp866Max];
    for (char c : cp866) out.append(bytes, encodeUtf8(c, bytes));
    return out;
}

// Runs the program to its end, its first error or the end of the budget,
// then checks what every run must show: the banner first; after a report,
// nothing more than the one error line, which ends the output; an exhausted
// budget only on a run that raised no error.
// With `fresh` every line is analysed afresh on every run instead of running
// the form kept from its first run (without it, as the build decides). With
// `counted` false no line budget counts the lines, as kel runs a program;
// such a run stays out of the replay digest. `exhausted`, when given, tells
// whether the budget ran out. Returns the output as written, in the
// encoding the console chose.
inline std::string runCase(std::string_view program, std::string_view input, Edition edition, bool fresh = false,
                           bool counted = true, bool* exhausted = nullptr) {
    std::string output;
    auto console = std::make_unique<Console>();
    openMemoryConsole(*console, &output, input);
    Interp in;
    in.console = console.get();
    in.edition = edition;
    in.fixedSeed = 1;
    if (counted) in.lineBudget = kLineBudget;
    if (fresh) in.freshAnalysis = true;
    in.hints = hintsForced;

    runProgramBytes(in, program);
    consoleFlush(*console);

    const std::string banner = std::string(kBanner) + "\n";
    if (output.compare(0, banner.size(), banner) != 0) violated("the banner is not first", output);
    if (in.budgetExhausted && in.errorRaised) violated("an error after the budget ran out", output);
    if (in.errorRaised) {
        if (output.empty() || output.back() != '\n') violated("the error line has no line end", output);
        // The error line is the last line. After a read it may follow a
        // prompt on the same line, since the typed line ended that line, and
        // the program's own text may hold the same words.
        std::size_t start = output.rfind('\n', output.size() - 2);
        start = start == std::string::npos ? 0 : start + 1;
        const std::string prefix = inEncoding(kErrorLinePrefix, console->outEncoding);
        bool found = false;
        for (std::size_t at = output.find(prefix, start); at != std::string::npos && !found;
             at = output.find(prefix, at + 1)) {
            std::size_t digits = at + prefix.size();
            while (digits < output.size() && output[digits] >= '0' && output[digits] <= '9') ++digits;
            found = digits > at + prefix.size() &&
                    output.compare(digits, kErrorLineSeparator.size(), kErrorLineSeparator) == 0;
        }
        if (!found) violated("the last line after a report is not the error line", output);
    }
    if (digestSink != nullptr && counted) writeDigest(output, in, edition);
    if (exhausted != nullptr) *exhausted = in.budgetExhausted;
    releaseRun(in);
    return output;
}

// A program that ended within the budget, run again without one: its loops'
// code, made and run the way that counts no lines, must write the same.
inline void checkUncounted(std::string_view program, std::string_view input, Edition edition,
                           const std::string& counted, bool exhausted) {
    if (exhausted) return;
    const std::string uncounted = runCase(program, input, edition, false, false);
    if (uncounted != counted) {
        violated("the run without a line budget wrote something else", counted + "\n--- without a budget ---\n" + uncounted);
    }
}

}  // namespace kel::fuzz
