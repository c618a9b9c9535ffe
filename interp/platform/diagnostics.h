// What kel writes on standard error besides a platform failure: the line
// that ends a run at a limit, hints, the trace, a bad command line. Each
// line is written at once, after the console's pending output, in the
// encoding of the terminal when standard error is one, otherwise in the
// encoding of standard output.
#pragma once

#include <csignal>
#include <cstdint>
#include <string_view>

namespace kel {

struct Console;

// Exit statuses of a run ended by a limit, or refused for its command line.
inline constexpr int kExitLineLimit = 3;
inline constexpr int kExitTimeLimit = 4;
inline constexpr int kExitOutputLimit = 5;
inline constexpr int kExitMemoryLimit = 6;
inline constexpr int kExitBadCommandLine = 64;

enum class Limit : int { None = 0, Lines = 1, Time = 2, Output = 3, Memory = 4 };

// The limits of this run, for the line that names the one reached.
struct RunLimits {
    std::uint64_t maxLines = 0;
    std::uint64_t timeLimitMs = 0;
    std::uint64_t maxOutput = 0;
    std::uint64_t maxMemoryMiB = 0;
};
extern RunLimits runLimits;

// Set, with kInterruptDue in the interrupt word, when the time limit runs
// out (POSIX: on the periodic tick): the run notices it where it notices
// Ctrl-C, and endOnInterrupt ends it at the limit.
extern volatile std::sig_atomic_t limitReached;

// Ends the run at a limit: what the program wrote so far (all of it, or for
// the output limit exactly the bytes allowed), one line on standard error,
// the limit's status. The time limit ends through endOnInterrupt instead,
// which delivers the output as it does for a signal.
[[noreturn]] void endOnLimit(Console& console, Limit limit);
// The line that names the limit, on standard error, and the limit's status.
void writeLimitLine(Console& console, Limit limit);
int limitStatus(Limit limit);

// The name the program's own lines on standard error begin with ("kel: ",
// "kel-halt: "): set once at start-up.
extern std::string_view diagnosticName;

// Writes one line (code page 866, without its line end) on standard error;
// `raw` follows it as it stands, in bytes already of the stream's encoding.
void writeDiagnostic(Console& console, std::string_view cp866, std::string_view raw = {});
// Whether the lines on standard error are written in UTF-8.
bool diagnosticsInUtf8(const Console& console);

// The platform's part.
void errorStreamWrite(const char* data, std::size_t size);
bool errorStreamIsTerminal();
// Starts the time limit: wall-clock milliseconds from now.
void armTimeLimit(std::uint64_t ms);

}  // namespace kel
