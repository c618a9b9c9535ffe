// Number: the language's one numeric type, a 48-bit binary floating-point
// value (40 significant bits), with its text forms and the random source.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace kel {

// The value is carried in a double. Every Number (zero, or 40 significant
// bits with a magnitude from 2^-128 to (2 - 2^-39) * 2^126) is exactly a
// double, and every operation below rounds its exact result once, to the
// nearest Number, a tie going away from zero. A nonzero result below the
// smallest magnitude becomes 0. A result whose rounded magnitude exceeds the
// largest Number is an overflow: the operation then returns a value for
// which isOverflow() is true; callers test it right away and report, and such
// a value is never stored or used further.
struct Number {
    double value = 0.0;

    constexpr Number() = default;
    // Only for values already known to be exact Numbers (small integers,
    // powers of two, results of the operations below).
    constexpr explicit Number(double exact) : value(exact) {}

    friend constexpr bool operator==(Number a, Number b) { return a.value == b.value; }
    friend constexpr auto operator<=>(Number a, Number b) { return a.value <=> b.value; }
};

inline constexpr int kNumberBits = 40;        // significant bits
inline constexpr int kNumberMinExponent = -128;  // smallest magnitude 2^-128
inline constexpr int kNumberMaxExponent = 126;   // largest is (2 - 2^-39) * 2^126


// Negation is exact; the negation of 0 is 0.
constexpr Number operator-(Number x) { return Number(x.value == 0.0 ? 0.0 : -x.value); }

// The nearest double to the exact result decides: when it is itself a
// Number (0, or its last 13 significand bits zero and its magnitude within
// the range), the exact result rounds to it, since every Number and every
// midpoint between two Numbers is a double; the whole rounding runs only
// otherwise.
// Sums of whole numbers below 2^40, products below 2^40 and exact quotients
// such as x/2 of a whole x are all of the first kind.
namespace numberRounding {
// The bits of a double, by memcpy rather than std::bit_cast, which the libc++
// of some toolchains (emscripten's among them) lacks; compilers make both one
// move.
inline std::uint64_t bitsOfDouble(double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}
inline constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << 13) - 1;
inline constexpr std::uint64_t kSmallestBits = std::uint64_t(1023 + kNumberMinExponent) << 52;
inline constexpr std::uint64_t kLargestBits =
    (std::uint64_t(1023 + kNumberMaxExponent) << 52) | (((std::uint64_t{1} << 52) - 1) & ~kDroppedMask);
// One range test decides the common case: with the sign dropped and the
// value turned right by the 13 dropped bits and the sign's place, a Number
// other than 0 is its magnitude's 40 bits and exponent, between those of
// the smallest and the largest, and any dropped bit set puts it above them
// all. 0 is a Number, asked only after that; -0 is not one as it stands
// (the rounding makes it 0).
inline constexpr std::uint64_t kSmallestTurned = kSmallestBits >> 13;
inline constexpr std::uint64_t kLargestTurned = kLargestBits >> 13;
inline bool isNumber(double p) {
    const std::uint64_t bits = bitsOfDouble(p);
    const std::uint64_t turned = std::rotr(bits << 1, 14);
    if (turned - kSmallestTurned <= kLargestTurned - kSmallestTurned) [[likely]] return true;
    return bits == 0;
}
Number roundSum(Number a, Number b, double sum);
Number roundProduct(Number a, Number b, double product);
Number roundQuotient(Number a, Number b, double quotient);
inline constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7ff} << 52;
}  // namespace numberRounding

// The short way of + - * /: the result, when the nearest double to the exact
// one is a Number as it stands (the exact result rounds to it); false, with
// nothing written, otherwise, and the operator below rounds. A quotient by 0
// is no Number, so the short way never decides one.
enum class Arithmetic : std::uint8_t { Sum, Difference, Product, Quotient };
template <Arithmetic op>
[[gnu::always_inline]] inline double nearestOf(Number a, Number b) {
    if constexpr (op == Arithmetic::Sum) {
        return a.value + b.value;
    } else if constexpr (op == Arithmetic::Difference) {
        return a.value - b.value;
    } else if constexpr (op == Arithmetic::Product) {
        return a.value * b.value;
    } else {
        return a.value / b.value;
    }
}
template <Arithmetic op>
[[gnu::always_inline]] inline bool resultAsItStands(Number a, Number b, Number& out) {
    const double nearest = nearestOf<op>(a, b);
    if (!numberRounding::isNumber(nearest)) return false;
    out = Number(nearest);
    return true;
}

// A Number as it stands is no overflow; asking that first lets the test the
// operators' shortcut has just made decide.
inline bool isOverflow(Number x) {
    if (numberRounding::isNumber(x.value)) return false;
    return (numberRounding::bitsOfDouble(x.value) & numberRounding::kInfinityBits) == numberRounding::kInfinityBits;
}

// Whether a quotient whose divisor is not 0 is surely no overflow, without
// rounding it: one whose nearest double is below the largest Number's binade
// rounds at most to that binade's first value, itself a Number. False where
// the rounding must decide.
inline bool quotientBelowOverflow(Number a, Number b) {
    static_assert(kNumberMaxExponent == 126, "the bound below is 2^kNumberMaxExponent");
    const double q = a.value / b.value;
    return (q < 0 ? -q : q) < 0x1p126;
}

// The operators' one way: the nearest double where it is a Number as it
// stands, else the rounding. A quotient's divisor is not 0: callers report
// division by zero.
template <Arithmetic op>
inline Number arithmetic(Number a, Number b) {
    const double nearest = nearestOf<op>(a, b);
    if (numberRounding::isNumber(nearest)) [[likely]] return Number(nearest);
    if constexpr (op == Arithmetic::Sum || op == Arithmetic::Difference) {
        return numberRounding::roundSum(a, Number(op == Arithmetic::Sum ? b.value : -b.value), nearest);
    } else if constexpr (op == Arithmetic::Product) {
        return numberRounding::roundProduct(a, b, nearest);
    } else {
        return numberRounding::roundQuotient(a, b, nearest);
    }
}
inline Number operator+(Number a, Number b) { return arithmetic<Arithmetic::Sum>(a, b); }
inline Number operator-(Number a, Number b) { return arithmetic<Arithmetic::Difference>(a, b); }
inline Number operator*(Number a, Number b) { return arithmetic<Arithmetic::Product>(a, b); }
inline Number operator/(Number a, Number b) { return arithmetic<Arithmetic::Quotient>(a, b); }

// Standard functions, computed in higher precision and rounded once.
Number sinNumber(Number x);
Number cosNumber(Number x);
Number sqrtNumber(Number x);  // x >= 0
Number lnNumber(Number x);    // x > 0
Number expNumber(Number x);   // may overflow; tiny results become 0

// "int": the value truncated toward zero, still a Number (int(-0.5) is 0).
Number integerPart(Number x);
// "sign": 1, -1 or 0.
inline Number signOf(Number x) { return Number(x > Number(0) ? 1.0 : x < Number(0) ? -1.0 : 0.0); }

// "int" of a quotient of two whole numbers, each of magnitude below 2^39,
// the divisor not 0: the whole part of the double quotient, which is
// integerPart(x / y). Let q = x / y exactly and n its whole part toward
// zero, |n| < 2^39; then |q| - |n| is at most 1 - 1/|y|, and 1/|y| is more
// than |n| / 2^39, at least the spacing of the 40-bit Numbers (and of the
// doubles) just below |n| + 1; so neither the rounding to a Number nor the
// double division carries q up to the next whole number, and both keep n.
// False, with nothing written, for other operands.
inline bool integerOfQuotient(Number x, Number y, Number& out) {
    constexpr double kWholeBelow = 0x1p39;
    const double ax = x.value < 0 ? -x.value : x.value;
    const double ay = y.value < 0 ? -y.value : y.value;
    if (!(ax < kWholeBelow && ay < kWholeBelow && ay >= 1.0)) return false;
    if (static_cast<double>(static_cast<std::int64_t>(x.value)) != x.value ||
        static_cast<double>(static_cast<std::int64_t>(y.value)) != y.value) {
        return false;
    }
    out = Number(static_cast<double>(static_cast<std::int64_t>(x.value / y.value)));
    return true;
}

// x - int(x/y)*y, the remainder of a whole division, where integerOfQuotient
// gives int(x/y) = q: then q*y and x - q*y are whole numbers below 2^39 in
// magnitude, so each is a Number as it stands, which the double operations
// give exactly. False, with nothing written, where integerOfQuotient is.
inline bool remainderOfWhole(Number x, Number y, Number& out) {
    Number q;
    if (!integerOfQuotient(x, y, q)) return false;
    out = Number(x.value - q.value * y.value);
    return true;
}

// Exact for every integer of at most 40 significant bits (all 32-bit values).
Number numberFromInt(std::int64_t i);

// Toward zero, saturating at the signed 32-bit limits.
std::int32_t truncateNumber(Number x);

// Reads a written number: blanks in front, a sign, digits, a point, digits,
// an exponent from -63 to 63, nothing after. False for anything else and for
// values too large for a Number.
bool parseNumber(std::string_view text, Number& out);

// The fixed-point form of x with 11 significant digits but no more than 11
// decimals, never an exponent: "2.00000000000", "-0.00000000000". out must
// have room for kFormattedNumberMax characters, any of which may be written;
// returns the length of the text, which starts at out.
inline constexpr std::size_t kFormattedNumberMax = 52;
std::size_t formatNumber(Number x, char* out);
// The same text, its digits always found by the whole rounding (formatNumber
// takes a shorter way for multiples of 1/8 and whole numbers it proves give
// the same digits); for the tests that compare the two.
std::size_t formatNumberRounded(Number x, char* out);

// The pseudo-random source behind "rnd": uniform integers 0 .. 65534.
struct RandomSource {
    std::uint64_t state = 0;
};
inline constexpr int kRandomIntMax = 65534;
void seedRandom(RandomSource& source, std::uint64_t seed);
int randomInt(RandomSource& source);

// "rnd" of x for the draw k: the product k × x first, then its share of
// 65536. False where the product overflows, which the caller reports.
inline bool randomShare(int k, Number x, Number& out) {
    const Number product = numberFromInt(k) * x;
    if (isOverflow(product)) return false;
    out = product / Number(65536.0);
    return true;
}

}  // namespace kel
