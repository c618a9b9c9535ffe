// Number: the cost of one arithmetic operation, one reading and one writing.
#include "base/number.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string_view>

namespace kel {
namespace {

// Times Number arithmetic, parseNumber and formatNumber with Google Benchmark. Each benchmark
// prepares its inputs before its timed loop, so the loop holds little beyond the operation, the
// step to the next input and the calls that keep results alive. Random operands come from fixed
// seeds, so a benchmark meets the same values in every run and its timings stay comparable.
constexpr std::size_t kOperands = 1024;  // a power of two, cycled through

// Numbers with random 40-bit significands, magnitudes 2^-range .. 2^range.
std::array<Number, kOperands> randomNumbers(int range, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::array<Number, kOperands> numbers;
    for (Number& n : numbers) {
        // The shift leaves 39 random bits and the OR sets bit 39, so the significand has exactly
        // 40 bits, fits a double without rounding and is never zero, not even as a divisor.
        double significand = double((std::uint64_t{1} << 39) | (rng() >> 25));
        // With range 4 the remainder is 0..8 and the exponent -43..-35; times a significand in
        // [2^39, 2^40) that gives magnitudes from 2^-4 to just below 2^5.
        int exponent = int(rng() % std::uint64_t(2 * range + 1)) - range - 39;
        n = Number(std::ldexp(rng() & 1 ? -significand : significand, exponent));
    }
    return numbers;
}

template <Number (*Operation)(Number, Number)>
void arithmetic(benchmark::State& state) {
    const auto left = randomNumbers(40, 1), right = randomNumbers(40, 2);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Operation(left[i], right[i]));
        i = (i + 1) % kOperands;
    }
}

Number add(Number a, Number b) { return a + b; }
Number subtract(Number a, Number b) { return a - b; }
Number multiply(Number a, Number b) { return a * b; }
Number divide(Number a, Number b) { return a / b; }

BENCHMARK(arithmetic<add>)->Name("Add");
BENCHMARK(arithmetic<subtract>)->Name("Subtract");
BENCHMARK(arithmetic<multiply>)->Name("Multiply");
BENCHMARK(arithmetic<divide>)->Name("Divide");

// A running sum: each addition waits for the one before, as in a loop of the language.
void AddChain(benchmark::State& state) {
    const auto terms = randomNumbers(4, 3);
    Number sum;
    std::size_t i = 0;
    for (auto _ : state) {
        sum = sum + terms[i];
        benchmark::DoNotOptimize(sum);
        i = (i + 1) % kOperands;
    }
}
BENCHMARK(AddChain);

void parseEach(benchmark::State& state, const std::string_view* texts, std::size_t count) {
    std::size_t i = 0;
    for (auto _ : state) {
        Number n;
        benchmark::DoNotOptimize(parseNumber(texts[i], n));
        benchmark::DoNotOptimize(n);
        // Wraps by comparison, since a remainder by a count known only at run time could add a
        // division to the timing; count must be at least 1.
        i = i + 1 == count ? 0 : i + 1;
    }
}

void ParseShort(benchmark::State& state) {
    static constexpr std::string_view kTexts[] = {"3", "0.25", "12.5", "1e10", "100", "2.5e-3", "65535", "0.1"};
    parseEach(state, kTexts, std::size(kTexts));
}
BENCHMARK(ParseShort);

void ParseLong(benchmark::State& state) {
    // The last text is 1 + 2^-40, halfway between 1 and 1 + 2^-39, which are neighbours at 40
    // significant bits.
    static constexpr std::string_view kTexts[] = {
        "3.14159265358979323846264338327950288",
        "0.00000000000000000000000000000000000000000000002718281828459045e40",
        "123456789012345678901234567890.5e-20",
        "1.0000000000009094947017729282379150390625",  // a tie between two Numbers
    };
    parseEach(state, kTexts, std::size(kTexts));
}
BENCHMARK(ParseLong);

void formatEach(benchmark::State& state, const std::array<Number, kOperands>& numbers) {
    char buffer[kFormattedNumberMax];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formatNumber(numbers[i], buffer));
        // Makes the characters written to the buffer count as observed, so the compiler cannot
        // drop the writes.
        benchmark::ClobberMemory();
        i = (i + 1) % kOperands;
    }
}

// Everyday values: small integers and short fractions.
void FormatSmall(benchmark::State& state) {
    std::array<Number, kOperands> numbers;
    for (std::size_t i = 0; i < kOperands; ++i) {
        // Odd i stays whole, up to 1023; even i becomes a multiple of a quarter, as 6 gives 0.75
        // and 1022 gives 127.75.
        numbers[i] = i % 2 ? Number(double(i)) : Number(double(i)) / Number(8);
    }
    formatEach(state, numbers);
}
BENCHMARK(FormatSmall);

void FormatAny(benchmark::State& state) { formatEach(state, randomNumbers(126, 4)); }
BENCHMARK(FormatAny);

void FormatMedium(benchmark::State& state) { formatEach(state, randomNumbers(30, 5)); }
BENCHMARK(FormatMedium);

}  // namespace
}  // namespace kel
