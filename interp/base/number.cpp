// Number: exact 40-bit arithmetic carried in doubles, its text forms, the random source.
#include "base/number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace kel {
namespace {

// The arithmetic below relies on every double operation being one IEEE
// round-to-nearest-even step in binary64, with nothing kept in wider registers.
static_assert(std::numeric_limits<double>::is_iec559 && FLT_EVAL_METHOD == 0,
              "Number needs IEEE binary64 arithmetic without excess precision");

using u128 = unsigned __int128;

// A Number inside a double: the 53-bit significand ends in 13 zero bits.
constexpr int kDoubleFractionBits = 52;
constexpr int kExponentBias = 1023;
constexpr int kDroppedBits = kDoubleFractionBits + 1 - kNumberBits;
constexpr std::uint64_t kSignBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kFractionMask = (std::uint64_t{1} << kDoubleFractionBits) - 1;
constexpr std::uint64_t kHiddenBit = std::uint64_t{1} << kDoubleFractionBits;
constexpr std::uint64_t kDroppedMask = (std::uint64_t{1} << kDroppedBits) - 1;
constexpr std::uint64_t kHalfDropped = std::uint64_t{1} << (kDroppedBits - 1);
constexpr std::uint64_t kInfinityBits = std::uint64_t{0x7ff} << kDoubleFractionBits;
constexpr std::uint64_t kSmallestBits = std::uint64_t(kExponentBias + kNumberMinExponent)
                                        << kDoubleFractionBits;
constexpr std::uint64_t kLargestBits =
    (std::uint64_t(kExponentBias + kNumberMaxExponent) << kDoubleFractionBits) |
    (kFractionMask & ~kDroppedMask);
static_assert(kDroppedMask == numberRounding::kDroppedMask && kSmallestBits == numberRounding::kSmallestBits &&
              kLargestBits == numberRounding::kLargestBits && kInfinityBits == numberRounding::kInfinityBits);
constexpr std::uint64_t kTopSignificand = std::uint64_t{1} << (kNumberBits - 1);  // 2^39

// By memcpy rather than std::bit_cast, which the libc++ of some toolchains
// (emscripten's among them) lacks; compilers make both one move.
inline std::uint64_t bitsOf(double d) {
    std::uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
inline double fromBits(std::uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

// |x| = sig * 2^exp with sig the full 53-bit significand of a nonzero finite double.
struct DoubleParts {
    std::uint64_t sig;
    int exp;
};
inline DoubleParts partsOf(double x) {
    std::uint64_t b = bitsOf(x);
    return {(b & kFractionMask) | kHiddenBit,
            int((b >> kDoubleFractionBits) & 0x7ff) - kExponentBias - kDoubleFractionBits};
}

// A magnitude already rounded to 40 bits, checked against the range of Numbers.
inline Number settle(std::uint64_t sign, std::uint64_t magnitude) {
    if (magnitude - kSmallestBits <= kLargestBits - kSmallestBits) {
        return Number(fromBits(sign | magnitude));
    }
    if (magnitude > kLargestBits) return Number(fromBits(sign | kInfinityBits));
    return Number();
}

// True when the double p lies exactly halfway between two neighbouring
// 40-bit values of its binade.
inline bool fallsOnMidpoint(double p) { return (bitsOf(p) & kDroppedMask) == kHalfDropped; }

// p is the double nearest to an exact result r (one round-to-nearest step).
// Every Number and every midpoint between two Numbers is a double, so unless p
// itself is such a midpoint, r and p round to the same Number.
inline Number roundOffMidpoint(double p) {
    std::uint64_t bits = bitsOf(p);
    std::uint64_t sign = bits & kSignBit;
    return settle(sign, ((bits ^ sign) + kHalfDropped) & ~kDroppedMask);
}

// The same for any p; on a midpoint the caller's awayFromZero() decides, by
// telling whether |r| >= |p| (a tie goes away from zero).
template <class AwayFromZero>
inline Number roundToNumber(double p, AwayFromZero awayFromZero) {
    if (!fallsOnMidpoint(p)) [[likely]] return roundOffMidpoint(p);
    std::uint64_t bits = bitsOf(p);
    std::uint64_t sign = bits & kSignBit;
    std::uint64_t magnitude = bits ^ sign;
    return settle(sign, awayFromZero() ? magnitude + kHalfDropped : magnitude - kHalfDropped);
}

// floorValue = floor(|r| / 2^exp) for an exact result r, with at least 41
// significant bits. Since a tie goes away from zero, the first dropped bit
// alone decides the rounding, so the floor loses nothing that matters.
Number numberFromScaled(bool negative, std::uint64_t floorValue, int exp) {
    int length = std::bit_width(floorValue);
    int dropped = length - (kNumberBits + 1);
    std::uint64_t rounded = ((floorValue >> dropped) + 1) >> 1;  // 2^39 .. 2^40
    int binade = exp + dropped + kNumberBits;                    // 2^binade <= |value|
    if (rounded >> kNumberBits) {
        rounded >>= 1;
        ++binade;
    }
    if (binade > kNumberMaxExponent) return Number(fromBits((negative ? kSignBit : 0) | kInfinityBits));
    if (binade < kNumberMinExponent) return Number();
    std::uint64_t bits = (negative ? kSignBit : 0) |
                         (std::uint64_t(binade + kExponentBias) << kDoubleFractionBits) |
                         ((rounded - kTopSignificand) << kDroppedBits);
    return Number(fromBits(bits));
}

Number numberFromLongDouble(long double v) {
    if (v == 0) return Number();
    if (!(std::fabs(v) <= std::numeric_limits<long double>::max())) {  // not finite
        return Number(fromBits((std::signbit(v) ? kSignBit : 0) | kInfinityBits));
    }
    int exp = 0;
    long double fraction = std::frexp(std::fabs(v), &exp);  // [0.5, 1)
    auto floorValue = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    return numberFromScaled(v < 0, floorValue, exp - 64);
}

constexpr std::uint64_t kPow10[20] = {
    1ull,           10ull,           100ull,           1000ull,           10000ull,
    100000ull,      1000000ull,      10000000ull,      100000000ull,      1000000000ull,
    10000000000ull, 100000000000ull, 1000000000000ull, 10000000000000ull, 100000000000000ull,
    1000000000000000ull, 10000000000000000ull, 100000000000000000ull, 1000000000000000000ull,
    10000000000000000000ull};

constexpr double kPow10Exact[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxExactPow10 = 22;

// ---- Reading ----------------------------------------------------------------

// The largest exponent that may be written after "E".
constexpr int kMaxWrittenExponent = 63;

// A natural number of up to 384 bits: enough for the whole number of a valid
// text times the power of ten that can still give a Number (see parseNumber).
struct BigNat {
    static constexpr int kLimbs = 6;
    std::uint64_t limb[kLimbs] = {};  // least significant first

    explicit BigNat(u128 v) {
        limb[0] = std::uint64_t(v);
        limb[1] = std::uint64_t(v >> 64);
    }
    void multiply(std::uint64_t f) {
        u128 carry = 0;
        for (auto& l : limb) {
            u128 t = u128(l) * f + carry;
            l = std::uint64_t(t);
            carry = t >> 64;
        }
    }
    void multiplyPow10(int n) {
        for (; n >= 19; n -= 19) multiply(kPow10[19]);
        multiply(kPow10[n]);
    }
    int bitLength() const {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (limb[i]) return i * 64 + std::bit_width(limb[i]);
        }
        return 0;
    }
    void shiftLeft(int n) {
        int words = n / 64, bits = n % 64;
        for (int i = kLimbs - 1; i >= 0; --i) {
            std::uint64_t hi = i - words >= 0 ? limb[i - words] : 0;
            std::uint64_t lo = i - words - 1 >= 0 ? limb[i - words - 1] : 0;
            limb[i] = bits ? (hi << bits) | (lo >> (64 - bits)) : hi;
        }
    }
    bool atLeast(const BigNat& o) const {
        for (int i = kLimbs - 1; i >= 0; --i) {
            if (limb[i] != o.limb[i]) return limb[i] > o.limb[i];
        }
        return true;
    }
    void subtract(const BigNat& o) {
        std::uint64_t borrow = 0;
        for (int i = 0; i < kLimbs; ++i) {
            std::uint64_t d = limb[i] - o.limb[i];
            std::uint64_t b = (limb[i] < o.limb[i]) | (d < borrow);
            limb[i] = d - borrow;
            borrow = b;
        }
    }
};

// The Number nearest to num / den (both nonzero), by binary long division.
Number quotientToNumber(bool negative, BigNat num, BigNat den) {
    int shift = num.bitLength() - den.bitLength();
    if (shift > 0) den.shiftLeft(shift);
    if (shift < 0) num.shiftLeft(-shift);
    if (!num.atLeast(den)) {
        num.shiftLeft(1);
        --shift;
    }
    // Now den <= num < 2 den, and the quotient sought is num / den * 2^shift.
    std::uint64_t floorValue = 0;
    for (int i = 0; i <= kNumberBits; ++i) {
        floorValue <<= 1;
        if (num.atLeast(den)) {
            num.subtract(den);
            floorValue |= 1;
        }
        num.shiftLeft(1);
    }
    return numberFromScaled(negative, floorValue, shift - kNumberBits);
}

inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

// ---- Writing ----------------------------------------------------------------

constexpr int kDecimals = 11;               // digits after the point
constexpr int kSignificantDigits = 11;      // digits kept at most
constexpr std::size_t kZeroTextLength = 13;  // "0.00000000000"
constexpr char kZeros[] = "00000000000000000000000000000000";
constexpr std::size_t kZeroRun = sizeof kZeros - 1;  // zeros written at once, more than any text needs

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

constexpr auto kPow10Wide = [] {
    std::array<u128, 39> table{};  // up to 10^38, the largest below 2^127
    table[0] = 1;
    for (std::size_t i = 1; i < table.size(); ++i) table[i] = table[i - 1] * 10;
    return table;
}();

// floor(log10 v) for 1 <= v < 2^127: from the bit length, one short at most.
int decimalExponent(u128 v) {
    auto high = std::uint64_t(v >> 64);
    int length = high ? 128 - std::countl_zero(high) : 64 - std::countl_zero(std::uint64_t(v));
    int e = ((length - 1) * 1233) >> 12;  // floor((length - 1) * log10(2))
    return e + int(v >= kPow10Wide[std::size_t(e) + 1]);
}

// The same for 1 <= v < 10^19.
int decimalExponent(std::uint64_t v) {
    int e = ((std::bit_width(v) - 1) * 1233) >> 12;
    return e + int(v >= kPow10[e + 1]);
}

// |x| rounded half up as it is written: the integer part, then `zeros`
// zeros, then the point and the eleven decimals read as one integer.
struct OutputDigits {
    std::uint64_t integer = 0;
    int zeros = 0;
    std::uint64_t decimals = 0;
};

// The rounding quantum is 10^(E - 10) for 11 significant digits, but never
// below 10^-11, the last decimal written. From 10^10 on the quantum is 1 or
// more and no decimal survives; below, the integer part is exact and only the
// fraction is rounded, which may carry into the integer part.
OutputDigits roundForOutput(std::uint64_t magnitude) {
    std::uint64_t m = ((magnitude & kFractionMask) | kHiddenBit) >> kDroppedBits;
    int e = int(magnitude >> kDoubleFractionBits) - kExponentBias - (kNumberBits - 1);
    // |x| = m * 2^e with m of 40 bits.
    constexpr int kNegligible = -100;  // below 2^-60: far under half of 10^-11
    constexpr std::uint64_t kWholeDigitsOnly = kPow10[kSignificantDigits - 1];
    if (magnitude == 0 || e < kNegligible) return {};
    if (e >= 0) {
        u128 whole = u128(m) << e;  // >= 2^39, so at least 12 digits
        int quantum = decimalExponent(whole) - (kSignificantDigits - 1);
        u128 unit = kPow10Wide[std::size_t(quantum)];
        std::uint64_t kept = whole >> 64 ? std::uint64_t((whole + unit / 2) / unit)
                                         : (std::uint64_t(whole) + std::uint64_t(unit / 2)) / std::uint64_t(unit);
        return {kept, quantum, 0};
    }
    int s = -e;
    std::uint64_t integer = s < kNumberBits ? m >> s : 0;
    if (integer >= kWholeDigitsOnly) {  // |x| < 2^40, so the quantum is at most 10^2
        int quantum = decimalExponent(integer) - (kSignificantDigits - 1);
        std::uint64_t unit = kPow10[quantum] << s;
        return {(m + unit / 2) / unit, quantum, 0};
    }
    // Decimals kept: those the 11 significant digits leave after the integer part.
    int kept = integer ? kSignificantDigits - 1 - decimalExponent(integer) : kDecimals;
    std::uint64_t fraction = s < kNumberBits ? m & ((std::uint64_t{1} << s) - 1) : m;
    auto decimals = std::uint64_t((u128(fraction) * kPow10[kept] + (u128(1) << (s - 1))) >> s);
    if (decimals == kPow10[kept]) {
        ++integer;
        decimals = 0;
    }
    return {integer, 0, decimals * kPow10[kDecimals - kept]};
}

// A magnitude as a multiple of 1/8, q + f/8 with f < 8, when it is one below
// 10^7 or a whole number below 10^10; false for every other magnitude.
// For these roundForOutput rounds nothing: |x| < 10^10 < 2^39 takes its
// second way, whose integer part (m >> s, or 0 when s >= 40) is q, below
// 10^10, so decimals are kept: kept = 10 - floor(log10 q) >= 1 (11 when q is
// 0), and kept >= 4 when q < 10^7. The fraction it reads is f/8 * 2^s, so
// its decimals are floor(f * 10^kept / 8 + 1/2): 0 for f = 0, and for
// q < 10^7 exactly f * 10^kept / 8, since 8 divides 10^kept; below 10^kept
// in both cases, so nothing carries, and the eleven decimals written are
// f * 10^11 / 8 = f * 12500000000.
bool asEighths(std::uint64_t magnitude, std::uint64_t& q, std::uint64_t& f) {
    double a = fromBits(magnitude);
    if (!(a < 1e10)) return false;
    double eighths = a * 8;  // exact: a power of two, far from both ends of the range
    auto n = static_cast<std::uint64_t>(eighths);
    if (static_cast<double>(n) != eighths) return false;
    f = n & 7;
    q = n >> 3;
    return f == 0 || a < 1e7;
}

// The point and the eleven decimals of f/8: the digits of f * 12500000000.
constexpr std::size_t kPointAndDecimals = 1 + kDecimals;
constexpr char kEighthsText[8][kPointAndDecimals + 1] = {
    ".00000000000", ".12500000000", ".25000000000", ".37500000000",
    ".50000000000", ".62500000000", ".75000000000", ".87500000000",
};

// Writes v in decimal so that it ends just before `end`.
void writeDigits(std::uint64_t v, char* end) {
    while (v >= 100) {
        end -= 2;
        std::memcpy(end, kDigitPairs + 2 * (v % 100), 2);
        v /= 100;
    }
    if (v >= 10) {
        std::memcpy(end - 2, kDigitPairs + 2 * v, 2);
    } else {
        end[-1] = char('0' + v);
    }
}

// The eight decimal digits of n < 10^8, leading zeros included, as the bytes
// of an integer, the first digit in the lowest byte.
static_assert(std::endian::native == std::endian::little);
std::uint64_t eightDigits(std::uint32_t n) {
    std::uint64_t x = (n / 10000) | (std::uint64_t(n % 10000) << 32);
    std::uint64_t hundreds = ((x * 10486) >> 20) & 0x0000007f0000007full;  // x / 100 in each half
    x = hundreds | ((x - hundreds * 100) << 16);
    std::uint64_t tens = ((x * 103) >> 10) & 0x000f000f000f000full;  // x / 10 in each quarter
    x = tens | ((x - tens * 10) << 8);
    return x | 0x3030303030303030ull;
}

// ---- Random source ----------------------------------------------------------

std::uint64_t nextRandom(RandomSource& source) {
    // splitmix64
    std::uint64_t z = (source.state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace


// ---- Arithmetic -------------------------------------------------------------

Number numberRounding::roundSum(Number a, Number b, double sum) {
    return roundToNumber(sum, [&] {
        // TwoSum: a + b = sum + error exactly.
        double bPart = sum - a.value;
        double error = (a.value - (sum - bPart)) + (b.value - bPart);
        return error == 0.0 || std::signbit(error) == std::signbit(sum);
    });
}

Number numberRounding::roundProduct(Number a, Number b, double product) {
    return roundToNumber(product, [&] {
        DoubleParts pa = partsOf(a.value), pb = partsOf(b.value), pp = partsOf(product);
        u128 exact = u128(pa.sig >> kDroppedBits) * (pb.sig >> kDroppedBits);
        int shift = pp.exp - (pa.exp + pb.exp + 2 * kDroppedBits);
        return exact >= (u128(pp.sig) << shift);
    });
}

Number numberRounding::roundQuotient(Number a, Number b, double quotient) {
    return roundToNumber(quotient, [&] {
        // |a / b| >= |quotient| exactly when |a| >= |quotient| * |b|.
        DoubleParts pa = partsOf(a.value), pb = partsOf(b.value), pq = partsOf(quotient);
        u128 product = u128(pq.sig) * (pb.sig >> kDroppedBits);
        int shift = pa.exp - pq.exp - pb.exp;
        return (u128(pa.sig >> kDroppedBits) << shift) >= product;
    });
}

// ---- Standard functions -----------------------------------------------------

// Worked in long double (a 64-bit significand on x86-64), then rounded once.

Number sinNumber(Number x) { return numberFromLongDouble(std::sin(static_cast<long double>(x.value))); }

Number cosNumber(Number x) { return numberFromLongDouble(std::cos(static_cast<long double>(x.value))); }

Number lnNumber(Number x) { return numberFromLongDouble(std::log(static_cast<long double>(x.value))); }

Number expNumber(Number x) {
    // e^89 is beyond the largest Number and e^-90 below half the smallest.
    if (x.value > 89) return Number(fromBits(kInfinityBits));
    if (x.value < -90) return Number();
    return numberFromLongDouble(std::exp(static_cast<long double>(x.value)));
}

Number sqrtNumber(Number x) {
    if (!(x.value > 0)) return Number();
    DoubleParts p = partsOf(x.value);
    std::uint64_t m = p.sig >> kDroppedBits;
    int e = p.exp + kDroppedBits;  // x = m * 2^e
    if (e % 2 != 0) {
        m <<= 1;
        --e;
    }
    // sqrt(x) = sqrt(m * 2^42) * 2^(e/2 - 21), and the integer square root of
    // m * 2^42 has 41 or 42 bits.
    constexpr int kScale = 42;
    u128 scaled = u128(m) << kScale;
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(scaled)));
    while (u128(root) * root > scaled) --root;
    while (u128(root + 1) * (root + 1) <= scaled) ++root;
    return numberFromScaled(false, root, e / 2 - kScale / 2);
}

// ---- Conversions ------------------------------------------------------------

Number integerPart(Number x) {
    constexpr double kAllInteger = 0x1p40;  // from here on every Number is whole
    if (!(std::fabs(x.value) < kAllInteger)) return x;
    return Number(static_cast<double>(static_cast<std::int64_t>(x.value)));
}

Number numberFromInt(std::int64_t i) {
    std::uint64_t magnitude = i < 0 ? 0 - std::uint64_t(i) : std::uint64_t(i);
    if (magnitude < (std::uint64_t{1} << kNumberBits)) return Number(static_cast<double>(i));
    return numberFromScaled(i < 0, magnitude, 0);
}

std::int32_t truncateNumber(Number x) {
    constexpr auto kMax = std::numeric_limits<std::int32_t>::max();
    constexpr auto kMin = std::numeric_limits<std::int32_t>::min();
    if (x.value >= kMax) return kMax;
    if (x.value <= kMin) return kMin;
    return static_cast<std::int32_t>(x.value);
}

bool parseNumber(std::string_view text, Number& out) {
    const char* p = text.data();
    const char* const end = p + text.size();
    while (p != end && *p == ' ') ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }

    // The digits before and after the point, read as one whole number; the
    // first 19 significant ones are gathered here for the common short texts.
    constexpr int kFastDigits = 19;
    std::uint64_t whole = 0;
    std::size_t significant = 0;
    auto take = [&](char c) {
        unsigned d = unsigned(c - '0');
        if (significant == 0 && d == 0) return;
        if (significant < kFastDigits) whole = whole * 10 + d;
        ++significant;
    };
    const char* const intBegin = p;
    while (p != end && isDigit(*p)) take(*p++);
    const char* const intEnd = p;
    const char* fracBegin = p;
    const char* fracEnd = p;
    if (p != end && *p == '.') {
        fracBegin = ++p;
        while (p != end && isDigit(*p)) take(*p++);
        fracEnd = p;
    } else if (intEnd == intBegin) {
        return false;
    }
    int exponent = 0;
    if (p != end && (*p == 'E' || *p == 'e')) {
        ++p;
        bool exponentNegative = false;
        if (p != end && (*p == '+' || *p == '-')) {
            exponentNegative = *p == '-';
            ++p;
        }
        if (p == end || !isDigit(*p)) return false;
        for (; p != end && isDigit(*p); ++p) {
            if (exponent <= kMaxWrittenExponent) exponent = exponent * 10 + (*p - '0');
        }
        if (exponent > kMaxWrittenExponent) return false;
        if (exponentNegative) exponent = -exponent;
    }
    if (p != end) return false;

    // value = whole * 10^power
    std::int64_t power = std::int64_t(exponent) - (fracEnd - fracBegin);

    // A whole number of at most 53 bits and a power of ten that is itself a
    // double give the double nearest to the value in one step; the value then
    // lies well inside the range of Numbers.
    constexpr std::uint64_t kExactWhole = std::uint64_t{1} << 53;
    if (significant <= std::size_t(kFastDigits) && whole <= kExactWhole &&
        power >= -kMaxExactPow10 && power <= kMaxExactPow10) {
        double w = static_cast<double>(whole);
        double nearest = power >= 0 ? w * kPow10Exact[power] : w / kPow10Exact[-power];
        if (!fallsOnMidpoint(nearest)) {
            Number v = roundOffMidpoint(nearest);
            out = negative ? -v : v;
            return true;
        }
    }

    // Exact path. A whole number that rounds above the largest Number makes
    // the text invalid, and such a number fails here at the latest when the
    // next digit would no longer fit in 128 bits.
    // (2^41 - 1) * 2^86: halfway between the largest Number and 2^127.
    constexpr u128 kWholeLimit = u128((std::uint64_t{1} << (kNumberBits + 1)) - 1)
                                 << (kNumberMaxExponent - kNumberBits);
    u128 wide = 0;
    auto gather = [&wide](const char* from, const char* to) {
        for (; from != to; ++from) {
            unsigned d = unsigned(*from - '0');
            if (wide > (~u128(0) - d) / 10) return false;
            wide = wide * 10 + d;
        }
        return true;
    };
    if (!gather(intBegin, intEnd) || !gather(fracBegin, fracEnd)) return false;
    if (wide >= kWholeLimit) return false;
    if (wide == 0) {
        out = Number();
        return true;
    }
    // whole >= 1 and whole < 2^127: 10^39 already exceeds the largest Number,
    // and below whole / 10^77 < 2^-129 everything rounds to 0.
    constexpr int kTooLargePower = 39;
    constexpr int kVanishingPower = -77;
    if (power >= kTooLargePower) return false;
    if (power <= kVanishingPower) {
        out = Number();
        return true;
    }
    BigNat num(wide), den(1);
    if (power > 0) num.multiplyPow10(int(power));
    if (power < 0) den.multiplyPow10(int(-power));
    Number v = quotientToNumber(negative, num, den);
    if (isOverflow(v)) return false;
    out = v;
    return true;
}

std::size_t formatNumberRounded(Number x, char* out) {
    std::uint64_t bits = bitsOf(x.value);
    if (bits == 0) {
        std::memcpy(out, "0.00000000000", kZeroTextLength);
        return kZeroTextLength;
    }
    char* p = out;
    if (bits & kSignBit) *p++ = '-';
    // An overflow is never written; should one come here, it is kept in range.
    OutputDigits d = roundForOutput(std::min(bits & ~kSignBit, kLargestBits));
    int count = d.integer ? decimalExponent(d.integer) + 1 : 1;
    writeDigits(d.integer, p + count);
    p += count;
    std::memcpy(p, kZeros, kZeroRun);  // more than needed; what follows overwrites the rest
    p += d.zeros;
    *p++ = '.';
    // The eleven decimals: three, then eight, each stored as a whole word.
    constexpr std::uint32_t kLastEight = 100000000;
    std::uint64_t first = eightDigits(std::uint32_t(d.decimals / kLastEight)) >> 40;
    std::uint64_t rest = eightDigits(std::uint32_t(d.decimals % kLastEight));
    std::memcpy(p, &first, sizeof first);
    std::memcpy(p + 3, &rest, sizeof rest);
    return std::size_t(p + kDecimals - out);
}

// What formatNumberRounded writes for {q, 0, f * 12500000000}: the digits
// of q (0 included), then the point and f/8's decimals.
std::size_t formatNumber(Number x, char* out) {
    std::uint64_t bits = bitsOf(x.value);
    std::uint64_t q, f;
    if (!asEighths(bits & ~kSignBit, q, f)) return formatNumberRounded(x, out);
    char* p = out;
    if (bits & kSignBit) *p++ = '-';
    p += q ? decimalExponent(q) + 1 : 1;
    writeDigits(q, p);
    std::memcpy(p, kEighthsText[f], kPointAndDecimals);
    return std::size_t(p + kPointAndDecimals - out);
}

// ---- Random source ----------------------------------------------------------

void seedRandom(RandomSource& source, std::uint64_t seed) { source.state = seed; }

int randomInt(RandomSource& source) {
    // The top 16 bits of a draw are uniform over 0 .. 65535; the one value
    // beyond the range is drawn again rather than folded, which would favour 0.
    constexpr int kDrawBits = 16;
    for (;;) {
        auto v = static_cast<int>(nextRandom(source) >> (64 - kDrawBits));
        if (v <= kRandomIntMax) return v;
    }
}

}  // namespace kel
