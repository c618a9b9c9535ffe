// The command line of kel and kel-halt: options before the program file
// name, GNU style. kel-check reads its limits with the same parser.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/console.h"

namespace kel {

enum class HintMode : std::uint8_t { Auto, On, Off };

struct RunOptions {
    std::optional<std::uint64_t> maxLines;
    std::optional<std::uint64_t> timeLimitMs;
    std::optional<std::uint64_t> maxOutput;
    std::optional<std::uint64_t> maxMemoryMiB;
    std::optional<std::uint64_t> seed;
    std::optional<Encoding> encoding;
    bool trace = false;  // also set by --trace-lines and --trace-limit
    std::uint32_t traceFirst = 1;
    std::uint32_t traceLast = UINT32_MAX;
    std::optional<std::uint64_t> traceLimit;
    HintMode hints = HintMode::Auto;
    bool help = false;
    bool version = false;
    const char* program = nullptr;  // the program file, none when absent
};

// What went wrong with a command line, for the one line on standard error.
struct OptionError {
    std::string_view problem;  // code page 866
    std::string_view word;     // the argument as typed
};

// Reads argv[1..]: options up to "--" or the first argument that is no
// option, which names the program file; what follows it is not read. False
// on an unknown option or a bad value.
bool parseRunOptions(int argc, char** argv, RunOptions& options, OptionError& error);

// One option at argv[i] with its value (the next argument, or after "="):
// true when it is one of the run options; i then points at its last word.
// A limit of kel-check is read by the same rules.
bool parseRunOption(int argc, char** argv, int& i, RunOptions& options, OptionError& error, bool& bad);

// A decimal number of seconds with up to three decimals, as milliseconds.
bool parseSeconds(std::string_view text, std::uint64_t& ms);
bool parseCount(std::string_view text, std::uint64_t& value);

}  // namespace kel
