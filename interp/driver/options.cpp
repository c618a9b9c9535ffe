// Reading the command line.
#include "driver/options.h"

#include <cstring>

#include "platform/cp866.h"

namespace kel {

namespace {

// Turns the argument list into a RunOptions. parseRunOptions walks argv and decides where the
// options end; each other word goes to parseRunOption, which finds the value and has setValue
// convert and store it. A failure fills an OptionError with a message and the offending text, and
// the walk stops there, so options read earlier stay stored. The views in the error and the
// program name point into argv, which must outlive them.
constexpr std::string_view kNeedsValue = "после параметра нужно значение: "_cp866;
constexpr std::string_view kBadNumber = "плохое число у параметра: "_cp866;
constexpr std::string_view kBadEncoding = "кодировка бывает utf8 или cp866: "_cp866;
constexpr std::string_view kUnknown = "неизвестный параметр: "_cp866;
constexpr std::string_view kBadLines = "номера строк пишут так: 12 или 10-20: "_cp866;

struct ValueOption {
    std::string_view name;
    enum Kind : std::uint8_t { Lines, Time, Output, Memory, Seed, Encoding, TraceLines, TraceLimit } kind;
};
constexpr ValueOption kValueOptions[] = {
    {"--max-lines", ValueOption::Lines},         {"--time-limit", ValueOption::Time},
    {"--max-output", ValueOption::Output},       {"--max-memory", ValueOption::Memory},
    {"--seed", ValueOption::Seed},               {"--encoding", ValueOption::Encoding},
    {"--trace-lines", ValueOption::TraceLines}, {"--trace-limit", ValueOption::TraceLimit},
};

// "A" or "A-B", 1 <= A <= B.
bool parseLineRange(std::string_view text, std::uint32_t& first, std::uint32_t& last) {
    // Without a dash the first part is the whole text and b stays equal to a, so "12" gives 12 to
    // 12. "10-" and "-5" fail because parseCount refuses an empty part.
    const std::size_t dash = text.find('-');
    std::uint64_t a = 0, b = 0;
    if (!parseCount(text.substr(0, dash), a)) return false;
    b = a;
    if (dash != std::string_view::npos && !parseCount(text.substr(dash + 1), b)) return false;
    // Since a is at most b here, the one upper bound covers both casts. The outputs are written
    // only after every check.
    if (a == 0 || b < a || b > UINT32_MAX) return false;
    first = static_cast<std::uint32_t>(a);
    last = static_cast<std::uint32_t>(b);
    return true;
}

bool setValue(ValueOption::Kind kind, std::string_view value, RunOptions& options, OptionError& error) {
    std::uint64_t number = 0;
    switch (kind) {
        case ValueOption::Time:
            // Leaving the switch by break leads to the shared bad number error below. Zero is
            // refused here, while the counts under default accept it.
            if (!parseSeconds(value, number) || number == 0) break;
            options.timeLimitMs = number;
            return true;
        case ValueOption::Encoding:
            if (value == "utf8" || value == "utf-8" || value == "UTF-8") {
                options.encoding = Encoding::Utf8;
                return true;
            }
            if (value == "cp866") {
                options.encoding = Encoding::Cp866;
                return true;
            }
            error = {kBadEncoding, value};
            return false;
        case ValueOption::TraceLines:
            if (!parseLineRange(value, options.traceFirst, options.traceLast)) {
                error = {kBadLines, value};
                return false;
            }
            options.trace = true;
            return true;
        case ValueOption::Memory:
            // Mebibytes, at least one and few enough that the bytes fit.
            if (!parseCount(value, number) || number == 0 || number > (UINT64_MAX >> 20)) break;
            options.maxMemoryMiB = number;
            return true;
        default:
            if (!parseCount(value, number)) break;
            if (kind == ValueOption::Lines) options.maxLines = number;
            if (kind == ValueOption::Output) options.maxOutput = number;
            if (kind == ValueOption::Seed) options.seed = number;
            if (kind == ValueOption::TraceLimit) {
                options.traceLimit = number;
                options.trace = true;
            }
            return true;
    }
    error = {kBadNumber, value};
    return false;
}

}  // namespace

// Takes digits only, with no sign or blank. On failure value may hold the part read so far ("12x"
// leaves 12), so callers use it only after true.
bool parseCount(std::string_view text, std::uint64_t& value) {
    if (text.empty()) return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, so the sum cannot wrap: after 1844674407370955161 a final 5
        // still fits, a 6 is refused.
        if (value > (UINT64_MAX - digit) / 10) return false;
        value = value * 10 + digit;
    }
    return true;
}

bool parseSeconds(std::string_view text, std::uint64_t& ms) {
    std::size_t point = text.find('.');
    std::string_view whole = text.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
    // Nine digits of whole seconds keep the product below far from overflow. "5." and ".5" pass, a
    // lone "." does not.
    if (whole.size() > 9 || fraction.size() > 3 || (whole.empty() && fraction.empty())) return false;
    std::uint64_t seconds = 0;
    if (!whole.empty() && !parseCount(whole, seconds)) return false;
    std::uint64_t thousandths = 0;
    if (!fraction.empty()) {
        if (!parseCount(fraction, thousandths)) return false;
        // Scales by the digits written, not by their value: "1.5" gives 500 thousandths, "1.05"
        // gives 50.
        for (std::size_t i = fraction.size(); i < 3; ++i) thousandths *= 10;
    }
    ms = seconds * 1000 + thousandths;
    return true;
}

bool parseRunOption(int argc, char** argv, int& i, RunOptions& options, OptionError& error, bool& bad) {
    const std::string_view word = argv[i];
    for (const ValueOption& option : kValueOptions) {
        if (!word.starts_with(option.name)) continue;
        std::string_view rest = word.substr(option.name.size());
        // The name must end the word or be followed by "=", so a longer word that merely begins
        // with an option's name does not match.
        if (!rest.empty() && rest.front() != '=') continue;
        std::string_view value;
        if (!rest.empty()) {
            value = rest.substr(1);
        } else if (i + 1 < argc) {
            // The next argument is taken whatever it looks like, so "--seed --trace" fails on
            // "--trace" as a number. Moving i keeps the caller from reading the value again as an
            // option.
            value = argv[++i];
        } else {
            error = {kNeedsValue, word};
            bad = true;
            // True means the option was recognised, even when its value is missing or wrong; bad
            // carries the failure.
            return true;
        }
        bad = !setValue(option.kind, value, options, error);
        return true;
    }
    bad = false;
    if (word == "--trace") {
        options.trace = true;
    } else if (word == "--hints") {
        options.hints = HintMode::On;
    } else if (word == "--no-hints") {
        options.hints = HintMode::Off;
    } else {
        return false;
    }
    return true;
}

bool parseRunOptions(int argc, char** argv, RunOptions& options, OptionError& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        if (word == "--") {
            // A name after "--" may begin with a dash. With nothing after it, program keeps its
            // earlier value.
            if (i + 1 < argc) options.program = argv[i + 1];
            return true;
        }
        // An empty argument or a lone "-" counts as the program name; the size test comes first so
        // that front() is not called on empty text.
        if (word.size() < 2 || word.front() != '-') {
            options.program = argv[i];
            return true;
        }
        if (word == "-h" || word == "--help") {
            // Reading goes on, so a bad option later in the line still makes the call fail.
            options.help = true;
            continue;
        }
        if (word == "-V" || word == "--version") {
            options.version = true;
            continue;
        }
        bool bad = false;
        if (parseRunOption(argc, argv, i, options, error, bad)) {
            if (bad) return false;
            continue;
        }
        error = {kUnknown, word};
        return false;
    }
    return true;
}

}  // namespace kel
