// Number: arithmetic, standard functions, text forms and the random source,
// checked against exact rational arithmetic.
#include "base/number.h"

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>

namespace kel {
namespace {

// A Number carries 40 significant bits inside a double, so its unit in the last place at 2^e is
// 2^(e-39). At the top binade that is 2^87, which is why adding 2^86 to kLargest is a tie that
// overflows, while adding 2^85 leaves it as it was.
constexpr double kLargest = 0x1.fffffffffep126;  // (2 - 2^-39) * 2^126
constexpr double kSmallest = 0x1p-128;
constexpr std::uint64_t kTop = std::uint64_t{1} << 39;  // smallest 40-bit significand
constexpr int kMaxFailures = 10;  // a loop stops reporting after this many

// ---- Exact reference --------------------------------------------------------

mpz_class shifted(const mpz_class& v, long bits) {
    mpz_class r;
    // GMP's floor shift drops the low bits and rounds a negative value down, not toward zero. The
    // callers that shift right pass magnitudes, so flooring truncates there; exactSum passes
    // signed values but shifts them left, which loses nothing.
    if (bits >= 0) mpz_mul_2exp(r.get_mpz_t(), v.get_mpz_t(), mp_bitcnt_t(bits));
    else mpz_fdiv_q_2exp(r.get_mpz_t(), v.get_mpz_t(), mp_bitcnt_t(-bits));
    return r;
}

// The exponent is unsigned, so callers split a signed power themselves: they multiply one side by
// 10^max(p, 0) and the other by 10^max(-p, 0).
mpz_class pow10(unsigned long n) {
    mpz_class r;
    mpz_ui_pow_ui(r.get_mpz_t(), 10, n);
    return r;
}

// mpz_sizeinbase answers 1 for zero, the same as for one, so a zero has to be dealt with before
// its length means anything. referenceRound returns early for that reason.
long bitLength(const mpz_class& v) { return long(mpz_sizeinbase(v.get_mpz_t(), 2)); }

// The Number nearest to num / den * 2^exp2 (num >= 0, den > 0), a tie going
// away from zero; an infinity when that lies beyond the largest Number.
double referenceRound(const mpz_class& num, const mpz_class& den, long exp2, bool negative) {
    // A zero comes back as +0 whatever the sign flag says. sameResult compares bits, so this also
    // fixes the rule that a Number operation may not produce -0.
    if (num == 0) return 0.0;
    // The difference in bit lengths is either the right binade or one too large, and the
    // comparison below settles which. For 4/3 the lengths are 3 and 2, giving b = 1; since 4 < 3 *
    // 2, b drops to 0, and indeed 1 <= 4/3 < 2.
    long b = bitLength(num) - bitLength(den);  // 2^b <= num / den < 2^(b+1)
    if (shifted(num, std::max(-b, 0L)) < shifted(den, std::max(b, 0L))) --b;
    // r = floor(num / den * 2^(39 - b) + 1/2) = floor((num 2^s + den) / (2 den)), s = 40 - b
    long s = 40 - b;
    // The power of two goes to the numerator or the denominator, depending on its sign, so both
    // shifts are to the left and no bit is lost before the one division. For 2^40 + 1 over 1, b =
    // 40 and s = 0, so r = floor((2^40 + 2) / 2) = 2^39 + 1, which stands for 2^40 + 2: the tie
    // went away from zero.
    mpz_class n = shifted(num, std::max(s, 0L));
    mpz_class d = shifted(den, std::max(-s, 0L));
    mpz_class r = (n + d) / (2 * d);
    long binade = b + exp2;
    // Rounding can carry out of the 40 bits. For 2^41 - 1, b is 40 and r becomes 2^40, so the
    // significand is set back to 2^39 and the binade goes up to 41. Without this step the range
    // checks below would look at a binade one too low.
    if (r == shifted(1, 40)) {
        r = shifted(1, 39);
        ++binade;
    }
    // The range is judged after rounding: a value a trace under the smallest Number that rounds up
    // to it survives, and one that rounds up to 2^127 overflows. Below the range there is no
    // rounding toward the smallest Number; whatever is left there becomes 0, even when it is more
    // than half of it.
    if (binade > kNumberMaxExponent) return negative ? -HUGE_VAL : HUGE_VAL;
    if (binade < kNumberMinExponent) return 0.0;
    // r has at most 40 bits, so neither the conversion to double nor the scaling rounds a second
    // time.
    double v = std::ldexp(r.get_d(), int(binade - 39));
    return negative ? -v : v;
}

// |x| = m * 2^e exactly, for a finite x (m = 0 for 0).
void decompose(long double x, mpz_class& m, long& e) {
    // frexp gives a fraction in [0.5, 1), and scaling it by 2^64 turns it into a whole number. For
    // x = 1 the fraction is 0.5 and ex is 1, so m = 2^63 and e = -63. The sign is dropped here;
    // callers that need it read it from x.
    int ex = 0;
    long double f = std::frexp(std::fabs(x), &ex);
    m = 0;
    e = 0;
    if (f == 0) return;
    // 64 bits at a time covers every long double significand.
    auto high = static_cast<std::uint64_t>(std::ldexp(f, 64));
    mpz_import(m.get_mpz_t(), 1, 1, sizeof high, 0, 0, &high);
    e = ex - 64;
}

// Rounds a long double straight to 40 bits. Going through a double first would round twice and
// could turn a value just off a tie into the tie itself.
double referenceOfLongDouble(long double x) {
    mpz_class m;
    long e;
    decompose(x, m, e);
    return referenceRound(m, 1, e, x < 0);
}

// Failure messages print operands in this form because it shows the exact bits, so a failing case
// can be pasted back as a C++ literal.
std::string hex(double x) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%a", x);
    return buffer;
}

// A result equals the reference: the same bits, or both overflow.
bool sameResult(Number got, double want) {
    // When an overflow is expected, isOverflow decides alone: the sign of the infinity in want is
    // not compared. For finite results the comparison is by bits, so -0 does not pass for 0 as it
    // would with ==.
    if (std::isinf(want)) return isOverflow(got);
    return std::bit_cast<std::uint64_t>(got.value) == std::bit_cast<std::uint64_t>(want);
}

// ---- Operand generation -----------------------------------------------------

class NumberSource {
public:
    // A fixed seed makes a test draw the same sequence on each run, so a reported failure comes
    // back when the test is run again.
    explicit NumberSource(std::uint64_t seed) : rng_(seed) {}

    // n must not be 0. The remainder favours small values by a trace, which does not matter for
    // picking test operands.
    std::uint64_t below(std::uint64_t n) { return rng_() % n; }
    // Both ends are included, and hi must not be less than lo: the width is computed as an
    // unsigned count.
    long between(long lo, long hi) { return lo + long(below(std::uint64_t(hi - lo + 1))); }
    bool coin() { return (rng_() & 1) != 0; }

    // 40-bit significands, biased toward the patterns that stress rounding.
    std::uint64_t significand() {
        // Whichever branch is taken, the result lies in [2^39, 2^40), so bit 39 is set and the
        // value has exactly 40 bits. number() and the tie patterns below rely on that. The third
        // branch adds up to three bits at places 0 to 38, which may coincide.
        switch (below(4)) {
            case 0: return 2 * kTop - 1 - below(1 << 12);  // nearly all ones
            case 1: return kTop + below(1 << 12);          // nearly a power of two
            case 2: {                                      // a few bits set
                std::uint64_t s = kTop;
                for (auto i = below(4); i > 0; --i) s |= std::uint64_t{1} << below(39);
                return s;
            }
            default: return kTop + below(kTop);
        }
    }
    // Binades (2^binade <= |x|), biased toward both ends of the range.
    long binade() {
        // A quarter of the draws stay within 8 binades of the top, a quarter within 8 of the
        // bottom and a quarter between -45 and 45, where fractions and whole numbers meet; the
        // rest are spread over the whole range.
        switch (below(4)) {
            case 0: return between(kNumberMaxExponent - 8, kNumberMaxExponent);
            case 1: return between(kNumberMinExponent, kNumberMinExponent + 8);
            case 2: return between(-45, 45);
            default: return between(kNumberMinExponent, kNumberMaxExponent);
        }
    }
    double number(std::uint64_t sig, long binade, bool negative) {
        // The clamp lets callers pass a binade computed by an offset, such as ba - 41 + bits,
        // without checking it. Near the ends of the range the operand then loses its intended
        // pattern but is still a valid Number. With a 40-bit significand the value lies in
        // [2^binade, 2^(binade+1)); 2^39 with binade 0 gives 1.
        binade = std::clamp(binade, long(kNumberMinExponent), long(kNumberMaxExponent));
        double v = std::ldexp(double(sig), int(binade - 39));
        return negative ? -v : v;
    }
    // Never yields 0, since a significand is at least 2^39 and the binade is held within the
    // range. Division can therefore take these values as divisors, and ilogb can be applied to
    // them.
    double any() { return number(significand(), binade(), coin()); }
    // Two binades adding up to total, both within the range.
    std::pair<long, long> split(long total) {
        // The bounds on a are those that also keep total - a within the range. For a total of 127,
        // with ends -128 and 126, a runs from 1 to 126, and so does the other binade.
        long a = between(std::max<long>(kNumberMinExponent, total - kNumberMaxExponent),
                         std::min<long>(kNumberMaxExponent, total - kNumberMinExponent));
        return {a, total - a};
    }
    // A binade for a product or quotient: anywhere, or at an end of the range.
    long resultBinade() {
        // The draws go one binade past the top and two below the bottom, so that overflow,
        // underflow and the rounding at both edges come up often instead of by rare chance.
        switch (below(3)) {
            case 0: return between(kNumberMaxExponent - 2, kNumberMaxExponent + 1);
            case 1: return between(kNumberMinExponent - 2, kNumberMinExponent);
            default: return between(kNumberMinExponent, kNumberMaxExponent);
        }
    }
    // An odd number of exactly `bits` bits.
    std::uint64_t odd(int bits) {
        // The top bit fixes the length and the low bit makes the number odd; for one bit both are
        // the same bit and the result is 1. Oddness is what makes ties exact: the last bit of the
        // number, or of a product of two such numbers, cannot vanish.
        std::uint64_t top = std::uint64_t{1} << (bits - 1);
        return top | (below(top) | 1);
    }

private:
    // Each draw advances this one state, so adding, removing or reordering a draw changes the
    // operands that follow it under the same seed.
    std::mt19937_64 rng_;
};

// Builds the second operand relative to the first, because independent draws would seldom line up
// closely enough to reach a tie, a near tie or a cancellation.
std::pair<double, double> additionOperands(NumberSource& src) {
    std::uint64_t sa = src.significand();
    long ba = src.binade();
    double a = src.number(sa, ba, src.coin());
    switch (src.below(6)) {
        case 0: return {a, src.any()};
        case 1: return {a, src.number(src.significand(), ba - src.between(-3, 45), src.coin())};
        case 2: {  // an odd multiple of half a unit in the last place of a: an exact tie
            // Shifting by 40 - bits brings the odd number to 40 bits, and the binade undoes that
            // shift, so b is odd * 2^(ba - 40). The unit of a is 2^(ba - 39), so b is an odd count
            // of halves. With bits = 1 and ba = 0, b is 2^-40, half a unit of 1.
            int bits = int(src.between(1, 40));
            return {a, src.number(src.odd(bits) << (40 - bits), ba - 41 + bits, src.coin())};
        }
        case 3: {  // half a unit of a, plus or minus a trace: just off a tie
            // The bound on j keeps the trace at no more than 2^(ba - 53), half a unit of a double
            // in the binade of a. A sum computed in double can thus land on the tie while the
            // exact sum lies beside it, which exposes code that rounds twice.
            std::uint64_t j = 1 + src.below(std::uint64_t{1} << 26);
            double b = src.coin() ? src.number(kTop + j, ba - 40, src.coin())
                                  : src.number(2 * kTop - j, ba - 41, src.coin());
            return {a, b};
        }
        case 4: {  // nearly the negation of a: cancellation
            // The significand is held within 40 bits after moving it by j. When j is 0 and the
            // binade shift is 0 as well, the operands cancel completely and the result has to be
            // +0.
            std::uint64_t j = src.below(1 << 20);
            std::uint64_t sb = src.coin() ? std::min(sa + j, 2 * kTop - 1) : std::max(sa - j, kTop);
            return {a, -src.number(sb, ba + src.between(-1, 1), std::signbit(a))};
        }
        default:  // from opposite ends of the range
            return {a, src.number(src.significand(), ba > 0 ? src.between(-128, -100) : src.between(100, 126),
                                  src.coin())};
    }
}

std::pair<double, double> productOperands(NumberSource& src) {
    switch (src.below(4)) {
        case 0: return {src.any(), src.any()};
        case 1: {  // the exact product has 41 significant bits: a tie
            int bu = 0, bv = 0;
            std::uint64_t u = 0, v = 0;
            // Two odd factors of bu and bv bits give an odd product of bu + bv - 1 or bu + bv
            // bits. The loop draws again until that is 41: the lowest bit is then set and worth
            // half a unit of the 40-bit result, an exact tie.
            do {
                bu = int(src.between(1, 40));
                bv = std::clamp(41 - bu + int(src.below(2)), 1, 40);
                u = src.odd(bu);
                v = src.odd(bv);
            } while (std::bit_width(std::uint64_t((unsigned __int128)u * v >> 1)) != 40);
            auto [ba, bb] = src.split(src.resultBinade());
            return {src.number(u << (40 - bu), ba, src.coin()), src.number(v << (40 - bv), bb, src.coin())};
        }
        case 2: {  // (2^39 + x)(2^39 + y) or (2^40 - x)(2^40 - y) with x y close to
                   // half a unit in the last place: the nearest double is a tie
            std::uint64_t x = std::uint64_t(src.between(1 << 18, 1 << 20));
            bool low = src.coin();
            // (2^39 + x)(2^39 + y) is 2^78 + 2^39 (x + y) + xy. A unit of its 40-bit result is
            // 2^39, so xy near 2^38 is half a unit; the other form has 80 bits and needs xy near
            // 2^39.
            std::uint64_t half = low ? std::uint64_t{1} << 38 : std::uint64_t{1} << 39;
            // Integer division and the offset of up to 2 leave xy less than 3x, at most 3 * 2^20,
            // away from the half. A double near a 79-bit product has a unit of 2^26, so that
            // remainder is lost in a double and the exact product must decide the direction.
            std::uint64_t y = std::uint64_t(long(half / x) + src.between(-2, 2));
            auto [ba, bb] = src.split(src.resultBinade());
            std::uint64_t sa = low ? kTop + x : 2 * kTop - x, sb = low ? kTop + y : 2 * kTop - y;
            return {src.number(sa, ba, src.coin()), src.number(sb, bb, src.coin())};
        }
        default: {
            auto [ba, bb] = src.split(src.resultBinade());
            return {src.number(src.significand(), ba, src.coin()), src.number(src.significand(), bb, src.coin())};
        }
    }
}

std::pair<double, double> quotientOperands(NumberSource& src) {
    long target = src.resultBinade();
    long bb = src.between(std::max<long>(kNumberMinExponent, target - kNumberMaxExponent),
                          std::min<long>(kNumberMaxExponent, target - kNumberMinExponent));
    long ba = target + bb;
    switch (src.below(4)) {
        case 0: return {src.any(), src.any()};
        case 1: {  // b = 2^39 + y and a = b +- d with d y near 2^38 (2^37): the
                   // nearest double to a / b is a tie, the exact quotient is not
            std::uint64_t y = std::uint64_t(src.between(3 << 17, 1 << 19));  // y > d, so a keeps 40 bits
            bool up = src.coin();
            // a / b is 1 +- d / (2^39 + y), about 1 +- d * 2^-39 -+ d y * 2^-78. Above 1 half a
            // unit is 2^-40, so d y must be near 2^38; below 1 the unit is half as large, hence
            // 2^37.
            std::uint64_t d = std::uint64_t(long((std::uint64_t{1} << (up ? 38 : 37)) / y) + src.between(-2, 2));
            std::uint64_t sb = kTop + y;
            std::uint64_t sa = up ? sb + d : sb - d;
            return {src.number(sa, ba, src.coin()), src.number(sb, bb, src.coin())};
        }
        case 2: {  // exact quotients: b times a power of two, or b itself
            double b = src.any();
            // Scaling |b| by 39 less its exponent recovers its 40-bit significand as a whole
            // number. Giving that to a with a binade up to 3 away makes the quotient a signed
            // power of two, which must come out without any rounding.
            return {src.number(std::uint64_t(std::ldexp(std::fabs(b), -int(std::ilogb(b)) + 39)),
                               std::ilogb(b) + src.between(-3, 3), src.coin()),
                    b};
        }
        default: return {src.number(src.significand(), ba, src.coin()), src.number(src.significand(), bb, src.coin())};
    }
}

// ---- Arithmetic -------------------------------------------------------------

double exactSum(double a, double b) {
    mpz_class ma, mb;
    long ea, eb;
    decompose(a, ma, ea);
    decompose(b, mb, eb);
    if (a < 0) ma = -ma;
    if (b < 0) mb = -mb;
    // The smaller exponent is the common one, so both shifts go left and the sum is exact however
    // far apart the operands are. Opposite operands give sum = 0, which referenceRound turns into
    // +0.
    long e = std::min(ea, eb);
    mpz_class sum = shifted(ma, ea - e) + shifted(mb, eb - e);
    return referenceRound(abs(sum), 1, e, sum < 0);
}

double exactProduct(double a, double b) {
    mpz_class ma, mb;
    long ea, eb;
    decompose(a, ma, ea);
    decompose(b, mb, eb);
    // Significands multiply and exponents add, with no rounding before referenceRound. A zero
    // factor gives a zero product, and the sign flag is then ignored.
    return referenceRound(ma * mb, 1, ea + eb, (a < 0) != (b < 0));
}

double exactQuotient(double a, double b) {
    mpz_class ma, mb;
    long ea, eb;
    decompose(a, ma, ea);
    decompose(b, mb, eb);
    // The significand of b becomes the denominator, so b must not be 0. The quotient is never
    // formed as a rounded value: referenceRound divides once, with the rounding built into that
    // division.
    return referenceRound(ma, mb, ea - eb, (a < 0) != (b < 0));
}

// Ties together an operator, its exact counterpart and the operand patterns that strain it. The
// two functions take the operands in the same order, which matters for subtraction and division.
struct Operation {
    const char* name;
    std::function<Number(Number, Number)> apply;
    std::function<double(double, double)> exact;
    std::function<std::pair<double, double>(NumberSource&)> operands;
};

TEST(NumberArithmetic, MatchesExactRoundingTiesAway) {
    const Operation operations[] = {
        {"+", [](Number a, Number b) { return a + b; }, exactSum, additionOperands},
        {"-", [](Number a, Number b) { return a - b; }, [](double a, double b) { return exactSum(a, -b); },
         additionOperands},
        {"*", [](Number a, Number b) { return a * b; }, exactProduct, productOperands},
        {"/", [](Number a, Number b) { return a / b; }, exactQuotient, quotientOperands},
    };
    constexpr int kPairs = 300000;
    for (const Operation& op : operations) {
        // The operator's character is part of the seed, so each operator has a sequence of its own
        // and reordering the table does not change what is tested.
        NumberSource src(0x5eed0000 + std::uint64_t(op.name[0]));
        int failures = 0;
        for (int i = 0; i < kPairs && failures < kMaxFailures; ++i) {
            auto [a, b] = op.operands(src);
            // Swapping half of the pairs puts the crafted operand on either side, so code that
            // treats the larger or the first operand in its own way is tested both ways.
            if (src.below(2)) std::swap(a, b);
            Number got = op.apply(Number(a), Number(b));
            double want = op.exact(a, b);
            if (!sameResult(got, want)) {
                ++failures;
                ADD_FAILURE() << hex(a) << ' ' << op.name << ' ' << hex(b) << " gives " << hex(got.value)
                              << ", exact rounding " << hex(want);
            }
        }
    }
}

// Results whose nearest double is already a Number take a shorter way than
// the rounding: whole numbers up to 2^40 and their sums, products below and
// above 2^40, a Number plus one too small to move it, results at either end
// of the range. They must agree with the exact rounding like any other.
TEST(NumberArithmetic, ResultsNearTheWholeNumbers) {
    NumberSource src(0x5eedf457);
    // These sit around the place where whole numbers stop being exact: up to 2^40 each one is a
    // Number, and from there to 2^41 only the even ones are. 2^41 - 2 is the last Number before
    // the unit grows to 4.
    const double whole[] = {0, 1, 2, 0x1p39, 0x1p40 - 1, 0x1p40, 0x1p40 + 2, 0x1p41 - 2};
    auto wholeOperand = [&] {
        double w = src.below(4) == 0 ? whole[src.below(std::size(whole))]
                                     : double(src.below(std::uint64_t{1} << src.between(1, 40)));
        // Negating a drawn 0 gives -0.0, so negative zeros are used as operands too; the result
        // must still be +0 when it is zero.
        return src.coin() ? -w : w;
    };
    auto nearNumber = [&](double a) {  // a Number below half a unit of a, or far below
        // ilogb of 0 is a special value and not an exponent, so 0 is treated as if it were in
        // binade 0. An offset of 41 or more puts the result under 2^(e - 40), half a unit of a,
        // unless number() clamps it at the bottom of the range.
        long e = a == 0 ? 0 : std::ilogb(a);
        return src.number(src.significand(), e - src.between(41, 90), src.coin());
    };
    int failures = 0;
    for (int i = 0; i < 200000 && failures < kMaxFailures; ++i) {
        double a = wholeOperand();
        double b = wholeOperand();
        // One case in four each: a whole number with a tiny partner, an arbitrary Number with a
        // tiny partner, whole numbers scaled far up or down, and two plain whole numbers. The
        // scaling may leave the range; the check below discards such pairs.
        switch (src.below(4)) {
            case 0: b = nearNumber(a); break;
            case 1: a = src.number(src.significand(), src.between(-128, 126), src.coin()); b = nearNumber(a); break;
            case 2: a = std::ldexp(a, int(src.between(-180, 100))); b = std::ldexp(b, int(src.between(-60, 60))); break;
            default: break;
        }
        auto isNumber = [](double x) {
            // A double stores 52 fraction bits and a Number uses 39 of them, so the low 13 bits
            // must be zero; 0x1fff masks exactly those.
            return x == 0 || (std::fabs(x) >= kSmallest && std::fabs(x) <= kLargest &&
                              (std::bit_cast<std::uint64_t>(x) & 0x1fff) == 0);
        };
        if (!isNumber(a) || !isNumber(b)) continue;
        const std::pair<Number, double> results[] = {
            {Number(a) + Number(b), exactSum(a, b)},
            {Number(a) - Number(b), exactSum(a, -b)},
            {Number(a) * Number(b), exactProduct(a, b)},
        };
        for (auto [got, want] : results) {
            if (!sameResult(got, want)) {
                ++failures;
                ADD_FAILURE() << hex(a) << " and " << hex(b) << " give " << hex(got.value) << ", exact rounding "
                              << hex(want);
            }
        }
    }
    // Fixed cases whose answers can be checked by hand. From 2^40 the unit is 2, so adding 1 is a
    // tie: 2^40 + 1 goes to 2^40 + 2, where rounding half to even would give 2^40. The row for
    // 2^40 + 3 would come out the same under both rules.
    const struct {
        const char* what;
        Number got;
        double want;
    } cases[] = {
        {"2^40 - 1 + 1 is 2^40", Number(0x1p40 - 1) + Number(1), 0x1p40},
        {"2^40 + 1 rounds away to 2^40 + 2", Number(0x1p40) + Number(1), 0x1p40 + 2},
        {"2^40 + 3 rounds away to 2^40 + 4", Number(0x1p40 + 2) + Number(1), 0x1p40 + 4},
        {"(2^20 + 1)^2 is a tie, rounded away", Number(0x1p20 + 1) * Number(0x1p20 + 1), 0x1p40 + 0x1p21 + 2},
        {"1 + 2^-60 is 1", Number(1) + Number(0x1p-60), 1},
        {"1 - 2^-60 is 1", Number(1) - Number(0x1p-60), 1},
        {"largest - 1 is largest", Number(kLargest) - Number(1), kLargest},
        {"smallest * 1 is smallest", Number(kSmallest) * Number(1), kSmallest},
        {"smallest + smallest", Number(kSmallest) + Number(kSmallest), 2 * kSmallest},
        {"smallest - smallest is 0", Number(kSmallest) - Number(kSmallest), 0},
        {"-0 + -0 is 0", Number(-0.0) + Number(-0.0), 0},
        {"x - 0 is x", Number(5) - Number(0), 5},
    };
    for (const auto& c : cases) EXPECT_TRUE(sameResult(c.got, c.want)) << c.what << ": " << hex(c.got.value);
}

// The operators' short way: a nearest double that is a Number as it stands
// is the result, 0 among them; -0, a value between two Numbers and those
// outside the range take the whole rounding.
TEST(NumberArithmetic, NearestDoubleIsANumberAsItStands) {
    struct Case {
        double value;
        bool number;
    };
    const Case cases[] = {
        {0.0, true},         {-0.0, false},      {1.0, true},          {-1.0, true},
        {kSmallest, true},   {-kSmallest, true}, {kLargest, true},     {-kLargest, true},
        {kSmallest / 2, false}, {kLargest * 2, false}, {1 + 0x1p-40, false}, {1 + 0x1p-39, true},
        {HUGE_VAL, false},   {std::nan(""), false},
    };
    for (const Case& c : cases) EXPECT_EQ(numberRounding::isNumber(c.value), c.number) << hex(c.value);
}

TEST(NumberArithmetic, EdgesOfTheRange) {
    const double ulpOfOne = 0x1p-39;
    struct Case {
        const char* what;
        Number got;
        double want;  // HUGE_VAL: an overflow
    };
    // The rows on the smallest Number show that rounding comes before the range check. (1 +
    // 2^-21)(1 - 2^-21) is 1 - 2^-42, a quarter of a unit below 1, and rounds up to the smallest;
    // 1 - 2^-40 fits in 40 bits as it stands, stays below it and gives 0.
    const Case cases[] = {
        {"1 + half ulp is a tie", Number(1) + Number(ulpOfOne / 2), 1 + ulpOfOne},
        {"-1 - half ulp is a tie", Number(-1) - Number(ulpOfOne / 2), -1 - ulpOfOne},
        {"x - x", Number(-3) + Number(3), 0.0},
        {"-x * 0", Number(-3) * Number(0), 0.0},
        {"0 / -x", Number(0) / Number(-3), 0.0},
        {"-0", -Number(0), 0.0},
        {"largest * 1", Number(kLargest) * Number(1), kLargest},
        {"largest + largest", Number(kLargest) + Number(kLargest), HUGE_VAL},
        {"-largest * 2", Number(-kLargest) * Number(2), -HUGE_VAL},
        {"largest + half ulp rounds to 2^127", Number(kLargest) + Number(0x1p86), HUGE_VAL},
        {"largest + quarter ulp", Number(kLargest) + Number(0x1p85), kLargest},
        {"smallest / 2", Number(kSmallest) / Number(2), 0.0},
        {"a 40-bit value under the smallest", Number(kSmallest) * Number(1 - ulpOfOne / 2), 0.0},
        {"rounds up to the smallest", Number(kSmallest * (1 + 0x1p-21)) * Number(1 - 0x1p-21), kSmallest},
        {"difference under the smallest", Number(kSmallest * (1 + ulpOfOne)) - Number(kSmallest), 0.0},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(sameResult(c.got, c.want)) << c.what << ": " << hex(c.got.value);
        if (!std::isinf(c.want)) {
            EXPECT_FALSE(isOverflow(c.got)) << c.what;
        }
    }
}

// ---- Reading ----------------------------------------------------------------

// The accepted form and the exactly rounded value, worked out on the text
// piece by piece and with rational arithmetic.
std::optional<double> referenceParse(const std::string& text) {
    // find_first_not_of answers npos when nothing is left, and min turns that into the end of the
    // text; the digit scans do the same. Only blanks at the front are skipped: a tab there, or a
    // blank at the end, makes the text invalid.
    std::size_t i = std::min(text.find_first_not_of(' '), text.size());
    auto digitsFrom = [&](std::size_t from) {
        return std::min(text.find_first_not_of("0123456789", from), text.size());
    };
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::size_t intEnd = digitsFrom(i);
    std::string intDigits = text.substr(i, intEnd - i), fracDigits;
    i = intEnd;
    bool point = i < text.size() && text[i] == '.';
    if (point) {
        std::size_t fracEnd = digitsFrom(i + 1);
        fracDigits = text.substr(i + 1, fracEnd - i - 1);
        i = fracEnd;
    }
    // Digits before the point are needed only when there is no point, so "." and "-." read as 0
    // while "-" and the empty text are refused.
    if (intDigits.empty() && !point) return std::nullopt;
    long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        bool exponentNegative = ++i < text.size() && text[i] == '-';
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t end = digitsFrom(i);
        if (end == i) return std::nullopt;
        std::string digits = text.substr(i, end - i);
        i = end;
        // Leading zeros are removed before the length is judged, so "1e0038" means 1e38. Checking
        // for more than two digits first keeps stol from meeting a number too long for it. An
        // exponent beyond 63 is refused even when the digits are zero, as in "0e99".
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
        if (digits.size() > 2 || (!digits.empty() && std::stol(digits) > 63)) return std::nullopt;
        exponent = digits.empty() ? 0 : std::stol(digits);
        if (exponentNegative) exponent = -exponent;
    }
    if (i != text.size()) return std::nullopt;
    std::string all = intDigits + fracDigits;
    mpz_class whole(all.empty() ? "0" : all, 10);
    // The digits without their point must themselves fit as a whole number, before the exponent is
    // applied. "0.1" followed by 39 zeros is therefore refused: its digits make 10^39, though its
    // value is just 0.1.
    if (std::isinf(referenceRound(whole, 1, 0, false))) return std::nullopt;
    // The digits after the point lower the power of ten. "2.5e-3" gives whole = 25 and power = -3
    // - 1 = -4, so 25 / 10^4 is rounded once. The result may still be too large, as for "1e39",
    // where whole is 1; that is refused below.
    long power = exponent - long(fracDigits.size());
    double v = power >= 0 ? referenceRound(whole * pow10((unsigned long)power), 1, 0, negative)
                          : referenceRound(whole, pow10((unsigned long)-power), 0, negative);
    if (std::isinf(v)) return std::nullopt;
    return v;
}

void expectParsesLikeReference(const std::string& text, int& failures) {
    // Whether the text is accepted is compared first, and the values only when both sides accept
    // it. The count is passed by reference so that several calls share one limit in the caller's
    // loop.
    Number got(123.0);
    bool ok = parseNumber(text, got);
    std::optional<double> want = referenceParse(text);
    if (ok != want.has_value() || (ok && !sameResult(got, *want))) {
        ++failures;
        ADD_FAILURE() << '"' << text << "\" gives " << (ok ? hex(got.value) : "invalid") << ", expected "
                      << (want ? hex(*want) : "invalid");
    }
}

// Lets other tests write operands as decimal text. A refused text is recorded as a failure, but
// the test goes on with a default Number.
Number parsed(std::string_view text) {
    Number n;
    EXPECT_TRUE(parseNumber(text, n)) << '"' << text << '"';
    return n;
}

TEST(NumberParse, WrittenForms) {
    struct Case {
        std::string_view text;
        std::optional<double> value;  // nullopt: invalid
    };
    const std::optional<double> invalid;
    // The rows around 2^40 pin down the tie: 1099511627777 is half a unit above 2^40 and goes up
    // to 2^40 + 2, while 1099511627776.99999999999 is just short of the half and goes down. A
    // reader that rounded to double with too few digits could confuse the two.
    const Case cases[] = {
        {" 5", 5},
        {"5 ", invalid},
        {"+5", 5},
        {"-5", -5},
        {"5.", 5},
        {".5", 0.5},
        {".", 0},
        {"-.", 0},
        {"-0", 0},
        {"-", invalid},
        {"", invalid},
        {"   ", invalid},
        {"1e", invalid},
        {"1e+", invalid},
        {"1,5", invalid},
        {"\t5", invalid},
        {"e5", invalid},
        {".e5", 0},
        {"1E+05", 100000},
        {"2.5e-3", 0x1.47ae147ae2p-9},
        {"1e38", 0x1.2ced32a16ap126},
        {"1e0038", 0x1.2ced32a16ap126},
        {"1e39", invalid},
        {"1e63", invalid},
        {"1e64", invalid},
        {"1e-64", invalid},
        {"0e99", invalid},
        {"0e63", 0},
        {"1e-50", 0},
        {"1e-39", 0},
        {"1.5e1x", invalid},
        {"1..2", invalid},
        {"+-1", invalid},
        {"1e5.", invalid},
        {"12.5", 12.5},
        {"0.25", 0.25},
        {"1e10", 1e10},
        {"1099511627777", 1099511627778.0},  // 2^40 + 1: a tie, away from zero
        {"-1099511627777", -1099511627778.0},
        {"1099511627776.99999999999", 1099511627776.0},
        {"170141183460314489226776631181521715200", kLargest},
        {"170141183460314489226776631181521715200.1", invalid},  // the whole number is too large
        {"1.70141183460314489226776631181521715200e38", kLargest},
        {"170141183460469231731687303715884105727", invalid},  // rounds to 2^127
        {"2.938735877055718769921841343e-39", kSmallest},
        {"2.9387358770557187699218413430556141945e-39", kSmallest},  // just under: rounds up
        {"2.93873587705571876992184134305561419454e-39", invalid},  // 39 digits above the largest
        // All digits count as one whole number, so long fractions are refused.
        {"0.1000000000000000000000000000000000000000", invalid},
        {"0.000000000000000000000000000000000000002938735877055718769921841343055614194546663891", invalid},
    };
    for (const Case& c : cases) {
        Number n(123.0);
        bool ok = parseNumber(c.text, n);
        EXPECT_EQ(ok, c.value.has_value()) << '"' << c.text << '"';
        if (ok && c.value) {
            EXPECT_TRUE(sameResult(n, *c.value)) << '"' << c.text << "\" gives " << hex(n.value);
        }
        // The reference agrees with the table, so the random tests below rest on it.
        EXPECT_EQ(referenceParse(std::string(c.text)), c.value) << '"' << c.text << '"';
    }
}

std::string randomDecimal(NumberSource& src) {
    std::string s(src.below(4) == 0 ? src.below(3) : 0, ' ');
    if (auto sign = src.below(3); sign < 2) s += sign ? '-' : '+';
    auto digits = [&](long n) {
        for (long i = 0; i < n; ++i) s += char('0' + src.below(10));
    };
    auto length = [&] { return src.coin() ? src.between(0, 3) : src.between(0, 42); };
    if (src.below(4) == 0) s.append(src.below(4), '0');
    long intLength = length();
    digits(intLength);
    // With no digits before it a point is forced, so the part before the exponent has an accepted
    // form. Texts are still refused for their size: up to 42 digits on a side can exceed the
    // largest Number, and exponents run to 66, past the limit of 63.
    if (intLength == 0 || src.coin()) {
        s += '.';
        digits(length());
    }
    if (src.below(3) != 0) {
        s += src.coin() ? 'e' : 'E';
        if (auto sign = src.below(3); sign < 2) s += sign ? '-' : '+';
        if (src.below(8) == 0) s += '0';
        s += std::to_string(src.between(0, 66));
    }
    return s;
}

// The decimal expansion of a midpoint between two Numbers, or of a value a
// trace above or below one, in fixed or exponent form.
std::string decimalNearMidpoint(NumberSource& src) {
    // Twice a 40-bit significand plus one is a 41-bit odd number, which lies exactly halfway
    // between two neighbouring Numbers once scaled.
    mpz_class odd(std::to_string(2 * src.significand() + 1));
    long j = src.between(-40, 87);  // midpoint = odd * 2^j
    // For a negative j, 2^j equals 5^-j / 10^-j, so the decimal expansion ends after -j places and
    // can be written exactly. With 3 and j = -1 the digits are 15 and one of them is a decimal:
    // 1.5.
    mpz_class digits = j >= 0 ? shifted(odd, j) : odd * [&] {
        mpz_class p;
        mpz_ui_pow_ui(p.get_mpz_t(), 5, (unsigned long)-j);
        return p;
    }();
    long fraction = std::max(-j, 0L);  // value = digits / 10^fraction
    // One third of the texts are the midpoint itself. For the others more digits are appended and
    // the last one is moved by 1 up or down, so the direction of rounding hangs on the final digit
    // of a long text.
    if (auto t = src.below(3); t > 0) {
        long extra = src.between(1, 6);
        digits = digits * pow10((unsigned long)extra) + (t == 1 ? 1 : -1);
        fraction += extra;
    }
    std::string text = digits.get_str();
    std::string sign = src.coin() ? "-" : "";
    if (src.coin() && fraction <= 63) return sign + text + "e-" + std::to_string(fraction);
    // Pads with zeros until one digit stands before the point. Digits "15" with 3 decimals become
    // "0015" and then "0.015". With no decimals the point ends the text, which is an accepted
    // form.
    if (long(text.size()) <= fraction) text.insert(0, std::size_t(fraction + 1 - long(text.size())), '0');
    text.insert(text.size() - std::size_t(fraction), ".");
    return sign + text;
}

// W / 10^k with W of about 53 bits nearest to a midpoint: the nearest double
// is often the midpoint itself while the value is not.
std::string shortDecimalNearMidpoint(NumberSource& src) {
    // 10^22 is the largest power of ten that a double holds exactly. Up to there a W of 53 bits
    // divided by 10^k is a single double division, a tempting short way whose result still has to
    // be rounded correctly to 40 bits.
    long k = src.between(1, 22);
    // binade b with 2^b * 10^k near 2^52
    long b = long(std::floor(52.5 - double(k) * 3.321928094887362));
    mpz_class midpoint = 2 * mpz_class(std::to_string(src.significand())) + 1;  // times 2^(b - 40)
    mpz_class num = midpoint * pow10((unsigned long)k);
    // For a right shift one bit fewer is dropped, then adding 1 and halving rounds to the nearest
    // whole number. When b is 40 or more the shift loses nothing and W / 10^k is the midpoint
    // itself.
    mpz_class w = b - 40 >= 0 ? shifted(num, b - 40) : (shifted(num, b - 39) + 1) / 2;
    return w.get_str() + "e-" + std::to_string(k);
}

TEST(NumberParse, MatchesExactRounding) {
    NumberSource src(0xdec1);
    int failures = 0;
    constexpr int kTexts = 100000;
    for (int i = 0; i < kTexts && failures < kMaxFailures; ++i) {
        expectParsesLikeReference(randomDecimal(src), failures);
        expectParsesLikeReference(decimalNearMidpoint(src), failures);
        expectParsesLikeReference(shortDecimalNearMidpoint(src), failures);
    }
}

TEST(NumberParse, ShortTextsOfAnyCharacters) {
    // Every text of up to four characters from those that matter to the form.
    const std::string alphabet = " +-.eE059\t,x";
    int failures = 0;
    std::string text;
    // Goes depth first through one shared text, adding a character before the call and removing it
    // after, so the text is restored on return. Each prefix is checked as well, from the empty
    // text on: with 12 characters that is 1 + 12 + 144 + 1728 + 20736 = 22621 texts.
    std::function<void(std::size_t)> each = [&](std::size_t length) {
        expectParsesLikeReference(text, failures);
        if (length == 4 || failures >= kMaxFailures) return;
        for (char c : alphabet) {
            text.push_back(c);
            each(length + 1);
            text.pop_back();
        }
    };
    each(0);
}

// ---- Writing ----------------------------------------------------------------

// The text of x by one writer, which must keep within its kFormattedNumberMax characters.
std::string formattedBy(std::size_t (*write)(Number, char*), Number x) {
    constexpr std::size_t kGuard = 16;
    char buffer[kFormattedNumberMax + kGuard];
    std::fill(std::begin(buffer), std::end(buffer), '#');
    std::size_t length = write(x, buffer);
    EXPECT_LE(length, kFormattedNumberMax) << hex(x.value);
    EXPECT_EQ(std::string(buffer + kFormattedNumberMax, kGuard), std::string(kGuard, '#')) << hex(x.value);
    return std::string(buffer, length);
}

// The text of x, which the shorter way and the whole rounding must both give.
std::string formatted(Number x) {
    std::string text = formattedBy(formatNumber, x);
    EXPECT_EQ(formattedBy(formatNumberRounded, x), text) << hex(x.value);
    return text;
}

// The output text built step by step as the rules of the output form say,
// on the exact decimal value.
std::string referenceFormat(double x) {
    // A true zero has no sign, whereas a negative value too small to show keeps its minus: -1e-13
    // is written as "-0.00000000000".
    const std::string zero = "0.00000000000";
    std::string sign = x < 0 ? "-" : "";
    if (x == 0) return zero;
    mpz_class m;
    long e2;
    decompose(x, m, e2);
    mpz_class num = shifted(m, std::max(e2, 0L)), den = shifted(1, std::max(-e2, 0L));
    // |x| >= 10^k ?
    auto atLeastPow10 = [&](long k) {
        // Compares |x| = num / den with 10^k by multiplying crosswise, so there is no division and
        // no rounding.
        return num * pow10((unsigned long)std::max(-k, 0L)) >= den * pow10((unsigned long)std::max(k, 0L));
    };
    // The logarithm is only a first guess and can be off by one next to a power of ten; the two
    // exact loops below correct it until 10^e <= |x| < 10^(e + 1).
    long e = long(std::floor(std::log10(std::fabs(x))));
    while (!atLeastPow10(e)) --e;
    while (atLeastPow10(e + 1)) ++e;
    // At most 11 significant digits are kept, and fewer when the eleventh decimal comes first. For
    // e = -1 that is still 11, for e = -11 it is 1, and for e = -12 none are left and the first
    // digit merely decides about rounding up.
    long n = std::min(11L, e + 12);
    std::string kept;  // the significant digits that survive
    if (n > 0) {
        // kept = floor(|x| * 10^(n - 1 - e) + 1/2), half up
        long p = n - 1 - e;
        mpz_class a = num * pow10((unsigned long)std::max(p, 0L)), b = den * pow10((unsigned long)std::max(-p, 0L));
        mpz_class k = (2 * a + b) / (2 * b);
        // 9.999999999996 has e = 0 and n = 11, and rounds to 10^11, a number of twelve digits.
        // Raising e puts the point after the second digit, and the text becomes 10.00000000000.
        if (k == pow10((unsigned long)n)) ++e;  // a carry out of the first digit
        kept = k.get_str();
    } else if (n == 0) {
        // The value lies between 10^-12 and 10^-11, so its first digit tells whether it reaches
        // half of the last decimal. 6e-12 becomes 1 in the eleventh place, 4e-12 becomes zeros.
        mpz_class first = num * pow10((unsigned long)-e) / den;  // e is -12
        if (first >= 5) {
            kept = "1";
            ++e;
        }
    }
    // Trailing zeros go away here because the text is padded again below. A string with nothing
    // but zeros would become empty, since npos + 1 is 0, and is then written like zero.
    kept.erase(kept.find_last_not_of('0') + 1);
    if (kept.empty()) return sign + zero;
    std::string text = sign;
    std::size_t used = 0;
    if (e < 0) {
        text += "0";
    } else {
        // Once the kept digits run out, zeros fill the whole part: 123456789012345 keeps
        // 12345678901 and is written as 123456789010000. For 10/3 one of the eleven digits goes
        // before the point and ten after it, so the last decimal is a padded 0.
        for (long i = 0; i <= e; ++i) text += used < kept.size() ? kept[used++] : '0';
    }
    std::string decimals(std::size_t(e < 0 ? -e - 1 : 0), '0');
    decimals += kept.substr(used);
    decimals.resize(11, '0');
    return text + "." + decimals;
}

double formatOperand(NumberSource& src) {
    switch (src.below(6)) {
        case 0: return src.any();
        case 1: return src.number(src.significand(), src.between(-45, 45), src.coin());
        case 2: {  // odd / 2^k with k decimals at the position of the last written
                   // digit and one more: its last digit is a 5 that is rounded up
            long k = src.between(1, 12);
            // v is near 10^(11 - k), with 12 - k digits before the point for k up to 11. An odd
            // number over 2^k adds exactly k decimals, the last a 5, so twelve digits are
            // significant and the twelfth is the tie.
            double low = std::pow(10.0, 11 - k), v = low + double(src.below(9)) * low * double(src.below(1000)) / 1000;
            double odd = std::floor(std::ldexp(v, int(k)) / 2) * 2 + 1;
            return std::ldexp(src.coin() ? -odd : odd, -int(k));
        }
        case 3: {  // a few units in the last place from 10^E or from 9.99999999999500 * 10^E
            std::string text = (src.coin() ? "1e" : "9.999999999995e") + std::to_string(src.between(-14, 38));
            Number base;
            // 9.999999999995e38 is above the largest Number and is refused; 0 then serves as the
            // operand.
            if (!parseNumber(text, base)) return 0;
            // One unit of a 40-bit significand is 2^13 in the bits of the double. Stepping in the
            // bits also crosses a power of two correctly, as the carry moves into the exponent.
            auto bits = std::bit_cast<std::uint64_t>(base.value) + (std::uint64_t(src.between(-3, 3)) << 13);
            return std::bit_cast<double>(bits);
        }
        case 4: {  // whole numbers of 12 or 13 digits halfway between two outputs
            // (j + 1/2) * 10^q = (2j + 1) * 5^q * 2^(q-1), of 40 bits for these j
            bool twelve = src.coin();
            // The second range ends at j = 2.1e10 because 2j + 1 is multiplied by 50, of which 25
            // is odd: 4.2e10 * 25 is 1.05e12, still below 2^40, so the tie is stored exactly.
            double j = 1e10 + double(src.below(twelve ? 89999999999 : 11000000000));
            return (2 * j + 1) * (twelve ? 5 : 50);
        }
        default: return src.number(src.significand(), src.between(-41, -36), src.coin());  // about 10^-12
    }
}

TEST(NumberFormat, FixedPointWithElevenDecimals) {
    struct Case {
        Number value;
        std::string_view text;
    };
    const Case cases[] = {
        {Number(0), "0.00000000000"},
        {Number(2), "2.00000000000"},
        {Number(-2), "-2.00000000000"},
        {Number(0.5), "0.50000000000"},
        {Number(1) / Number(3), "0.33333333333"},
        {Number(2) / Number(3), "0.66666666667"},
        {Number(10) / Number(3), "3.33333333330"},  // 11 significant digits
        {parsed("0.1") + parsed("0.2"), "0.30000000000"},
        {parsed("12.3456789012345"), "12.34567890100"},
        {parsed("123456789012345"), "123456789010000.00000000000"},
        {parsed("1e20"), "100000000000000000000.00000000000"},
        {parsed("1e-11"), "0.00000000001"},
        {parsed("4e-12"), "0.00000000000"},
        {parsed("6e-12"), "0.00000000001"},
        {parsed("-1e-13"), "-0.00000000000"},
        {parsed("9.999999999996"), "10.00000000000"},
        {parsed("0.999999999996"), "1.00000000000"},
        {Number(123456789015), "123456789020.00000000000"},  // ties, rounded up
        {Number(549755813895), "549755813900.00000000000"},
        {Number(1234567890150), "1234567890200.00000000000"},
        {Number(0.125), "0.12500000000"},
        {Number(-kLargest), "-170141183460000000000000000000000000000.00000000000"},  // the longest text
        {Number(-kSmallest), "-0.00000000000"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(formatted(c.value), c.text) << hex(c.value.value);
        // The reference is held to the same table, so the random test that follows does not rest
        // on an unchecked formatter.
        EXPECT_EQ(referenceFormat(c.value.value), c.text) << hex(c.value.value);
    }
}

TEST(NumberFormat, MatchesExactDecimalExpansion) {
    NumberSource src(0xf0f0);
    int failures = 0;
    constexpr int kValues = 200000;
    for (int i = 0; i < kValues && failures < kMaxFailures; ++i) {
        double x = formatOperand(src);
        std::string got = formatted(Number(x)), want = referenceFormat(x);
        if (got != want) {
            ++failures;
            ADD_FAILURE() << hex(x) << " gives " << got << ", expected " << want;
        }
    }
}

// Every multiple of 1/8 up to 2^19 in magnitude, and every one near the
// bounds of formatNumber's shorter way (10^7 for fractions, 10^10 for whole
// numbers) and near the powers of two where the exponent changes, written
// as the whole rounding writes it; with the doubles next to each.
TEST(NumberFormat, ShorterWayWritesWhatTheRoundingWrites) {
    int failures = 0;
    auto check = [&](double x) {
        for (double y : {x, std::nextafter(x, 0.0), std::nextafter(x, 2 * x + 1)}) {
            if (failures >= kMaxFailures) return;
            char fast[kFormattedNumberMax], whole[kFormattedNumberMax];
            std::string_view a(fast, formatNumber(Number(y), fast)), b(whole, formatNumberRounded(Number(y), whole));
            if (a != b) {
                ++failures;
                ADD_FAILURE() << hex(y) << " gives " << a << ", the rounding " << b;
            }
        }
    };
    auto eighthsAround = [&](double centre, std::int64_t count) {
        for (std::int64_t n = -count; n <= count; ++n) {
            double x = centre + double(n) / 8;
            check(x);
            check(-x);
        }
    };
    check(-0.0);
    eighthsAround(0, std::int64_t{1} << 22);
    for (double bound : {1e7, 1e10}) eighthsAround(bound, 1 << 16);
    for (int k = 19; k <= 35; ++k) eighthsAround(std::ldexp(1.0, k), 1 << 10);
    for (int k = 0; k <= 10; ++k) eighthsAround(std::pow(10.0, k), 1 << 6);
}

// ---- Conversions ------------------------------------------------------------

TEST(NumberConversion, IntegersAndTruncation) {
    struct Case {
        std::string_view text;
        std::int32_t truncated;
        std::string_view integer;
    };
    // Both conversions cut toward zero, and -0.5 gives 0 without a sign. truncateNumber stops at
    // the ends of the 32-bit range, while integerPart keeps large values: 4294967296.5 gives
    // 2147483647 and 4294967296.
    const Case cases[] = {
        {"-1.7", -1, "-1"},
        {"2.9", 2, "2"},
        {"-0.5", 0, "0"},
        {"0.99999", 0, "0"},
        {"2147483647.9", 2147483647, "2147483647"},
        {"-2147483648.5", -2147483647 - 1, "-2147483648"},
        {"4294967296.5", 2147483647, "4294967296"},
        {"549755813887.5", 2147483647, "549755813887"},  // 2^39 - 0.5
        {"1e20", 2147483647, "1e20"},
        {"-1e20", -2147483647 - 1, "-1e20"},
    };
    for (const Case& c : cases) {
        Number n = parsed(c.text);
        EXPECT_EQ(truncateNumber(n), c.truncated) << c.text;
        Number i = integerPart(n);
        EXPECT_TRUE(sameResult(i, parsed(c.integer).value)) << c.text << " gives " << hex(i.value);
    }

    NumberSource src(0x1a7);
    for (int i = 0; i < 100000; ++i) {
        // The binades run from values under 1, whose whole part is 0, past the 32-bit limit near
        // 2^31, to beyond 2^39, where a Number has no fraction bits left.
        double x = src.number(src.significand(), src.between(-3, 45), src.coin());
        mpz_class m;
        long e;
        decompose(x, m, e);
        mpz_class whole = shifted(m, e);  // |x| truncated
        double want = whole.get_d();
        ASSERT_TRUE(sameResult(integerPart(Number(x)), x < 0 && want != 0 ? -want : want)) << hex(x);
        // The negative side reaches one further than the positive one, so the limit on the
        // magnitude depends on the sign.
        mpz_class limit = x < 0 ? mpz_class(2147483648u) : mpz_class(2147483647u);
        long t = whole > limit ? limit.get_si() : whole.get_si();
        ASSERT_EQ(truncateNumber(Number(x)), x < 0 ? -t : t) << hex(x);
    }
}

// The whole part of a quotient of whole numbers below 2^39, as a loop's
// code takes it for "int(x/y)", is what the quotient rounded to a Number
// gives: every small pair, pairs of random sizes, and quotients just below a
// whole number with the largest divisors, where a rounding up would show.
TEST(NumberConversion, WholePartOfAQuotientOfWholeNumbers) {
    auto check = [](double x, double y) {
        Number got;
        ASSERT_TRUE(integerOfQuotient(Number(x), Number(y), got)) << x << " / " << y;
        const Number want = integerPart(Number(x) / Number(y));
        ASSERT_TRUE(sameResult(got, want.value)) << x << " / " << y << " gives " << hex(got.value) << ", not "
                                                 << hex(want.value);
    };
    for (int x = -300; x <= 300; ++x) {
        for (int y = -300; y <= 300; ++y) {
            if (y != 0) check(x, y);
        }
    }
    NumberSource src(0x9cd);
    for (int i = 0; i < 200000; ++i) {
        const double y = double(src.below(std::uint64_t{1} << src.between(1, 39)) | 1);
        const double x = double(src.below(std::uint64_t{1} << src.between(1, 39)));
        check(src.coin() ? -x : x, src.coin() ? -y : y);
        // Just below a multiple of y, within 2^39.
        const double n = std::floor((0x1p39 - 1) / y);
        const double k = n <= 1 ? 1 : double(src.below(std::uint64_t(n)) + 1);
        check(k * y - 1, y);
    }
    for (double y : {0x1p38 + 1, 0x1p39 - 1, 0x1p39 - 3, 3.0, 7.0}) {
        for (double x : {y - 1, 0x1p39 - 1, 0x1p39 - 2, 2 * y - 1}) {
            if (x < 0x1p39) check(x, y);
        }
    }
    // Not whole, too large, or a divisor below 1: the general way decides.
    Number unused;
    for (auto [x, y] : {std::pair{0.5, 3.0}, {3.0, 0.5}, {0x1p39, 3.0}, {3.0, 0x1p39}, {3.0, 0.0}, {-0.0, 0.0}}) {
        EXPECT_FALSE(integerOfQuotient(Number(x), Number(y), unused)) << x << " / " << y;
    }
}

TEST(NumberConversion, RemainderOfWholeNumbers) {
    // What the operators give step by step for x - int(x/y)*y.
    auto check = [](double x, double y) {
        Number got;
        ASSERT_TRUE(remainderOfWhole(Number(x), Number(y), got)) << x << " / " << y;
        const Number want = Number(x) - integerPart(Number(x) / Number(y)) * Number(y);
        ASSERT_TRUE(sameResult(got, want.value)) << x << " rem " << y << " gives " << hex(got.value) << ", not "
                                                 << hex(want.value);
    };
    for (int x = -200; x <= 200; ++x) {
        for (int y = -200; y <= 200; ++y) {
            if (y != 0) check(x, y);
        }
    }
    NumberSource src(0x3e1);
    for (int i = 0; i < 200000; ++i) {
        const double y = double(src.below(std::uint64_t{1} << src.between(1, 39)) | 1);
        const double x = double(src.below(std::uint64_t{1} << src.between(1, 39)));
        check(src.coin() && x != 0 ? -x : x, src.coin() ? -y : y);  // -0 is no Number
    }
    for (double y : {0x1p38 + 1, 0x1p39 - 1, 3.0}) {
        for (double x : {y - 1, 0x1p39 - 1, -(0x1p39 - 1), 2 * y - 1}) {
            if (std::fabs(x) < 0x1p39) check(x, y);
        }
    }
    // Where int(x/y) is not decided the short way, neither is the remainder.
    Number unused;
    for (auto [x, y] : {std::pair{0.5, 3.0}, {3.0, 0.5}, {0x1p39, 3.0}, {3.0, 0.0}}) {
        EXPECT_FALSE(remainderOfWhole(Number(x), Number(y), unused)) << x << " / " << y;
    }
}

TEST(NumberArithmetic, QuotientBelowOverflowIsNoOverflow) {
    // The short test may only say "no overflow" where the rounded quotient
    // is none; near the largest Number it leaves the decision to the rounding.
    auto check = [](double a, double b) {
        if (b == 0 || !quotientBelowOverflow(Number(a), Number(b))) return;
        ASSERT_FALSE(isOverflow(Number(a) / Number(b))) << hex(a) << " / " << hex(b);
    };
    NumberSource src(0x5a7);
    for (int i = 0; i < 200000; ++i) {
        auto [a, b] = quotientOperands(src);
        check(a, b);
    }
    for (double a : {kLargest, -kLargest, 0x1p126, 0x1.fffffffffep125, 1.0}) {
        for (double b : {1.0, -1.0, 0x1p-1, 0x1.0000000002p0, 0x1.fffffffffep-1, kSmallest}) check(a, b);
    }
    EXPECT_TRUE(quotientBelowOverflow(Number(0x1.fffffffffep125), Number(1)));
    EXPECT_FALSE(quotientBelowOverflow(Number(0x1p126), Number(1)));
    EXPECT_FALSE(quotientBelowOverflow(Number(kLargest), Number(0x1p-1)));
}

TEST(NumberConversion, FromIntegers) {
    const std::int64_t edges[] = {0,
                                  1,
                                  -1,
                                  (std::int64_t{1} << 40) - 1,
                                  (std::int64_t{1} << 40) + 1,  // a tie
                                  -(std::int64_t{1} << 40) - 1,
                                  (std::int64_t{1} << 41) + 2,  // a tie
                                  std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int64_t>::min(),
                                  std::numeric_limits<std::int64_t>::max()};
    NumberSource src(0x1e7);
    for (int i = 0; i < 100000 + int(std::size(edges)); ++i) {
        std::int64_t v = i < int(std::size(edges)) ? edges[i]
                                                  : std::int64_t(src.below(~std::uint64_t{0}) >> src.below(64));
        // The smallest 64-bit integer has no positive counterpart, so negating it would overflow;
        // it is left as it is.
        if (i >= int(std::size(edges)) && src.coin() && v != std::numeric_limits<std::int64_t>::min()) v = -v;
        mpz_class magnitude;
        // Subtracting in unsigned arithmetic gives the right magnitude even for the smallest
        // 64-bit integer, namely 2^63.
        std::uint64_t u = v < 0 ? 0 - std::uint64_t(v) : std::uint64_t(v);
        mpz_import(magnitude.get_mpz_t(), 1, 1, sizeof u, 0, 0, &u);
        ASSERT_TRUE(sameResult(numberFromInt(v), referenceRound(magnitude, 1, 0, v < 0))) << v;
    }
}

// ---- Standard functions -----------------------------------------------------

TEST(NumberFunctions, KnownValues) {
    struct Case {
        const char* what;
        Number got;
        double want;  // HUGE_VAL: an overflow
    };
    const Case cases[] = {
        {"exp(0)", expNumber(Number(0)), 1.0},
        {"exp(-90)", expNumber(Number(-90)), 0.0},
        {"exp(89)", expNumber(Number(89)), HUGE_VAL},
        {"exp(-89)", expNumber(Number(-89)), 0.0},
        {"sqr(16)", sqrtNumber(Number(16)), 4.0},
        {"sqr(2)", sqrtNumber(Number(2)), 0x1.6a09e667f4p0},
        {"sqr(smallest)", sqrtNumber(Number(kSmallest)), 0x1p-64},
        {"ln(1)", lnNumber(Number(1)), 0.0},
        {"sin(0)", sinNumber(Number(0)), 0.0},
        {"cos(0)", cosNumber(Number(0)), 1.0},
    };
    for (const Case& c : cases) EXPECT_TRUE(sameResult(c.got, c.want)) << c.what << " gives " << hex(c.got.value);
    // e^88.5 is about 2.7e38, above the largest Number, so a route through its reciprocal would
    // overflow. The true value, about 3.7e-39, lies between 2^-128 and 2^-127 and must be returned
    // as a nonzero Number.
    Number tiny = expNumber(parsed("-88.5"));  // worked on directly, not as 1 / e^88.5
    EXPECT_GT(tiny.value, 0.0);
    EXPECT_LT(tiny.value, 0x1p-127);
    // The ends of the range: ln of the largest Number is 88.0296919..., ln 2^-128 is -88.7228391...
    EXPECT_FALSE(isOverflow(expNumber(parsed("88.0296"))));
    EXPECT_TRUE(isOverflow(expNumber(parsed("88.0297"))));
    EXPECT_GE(expNumber(parsed("-88.72283")).value, kSmallest);
    EXPECT_EQ(expNumber(parsed("-88.72284")).value, 0.0);
}

TEST(NumberFunctions, RoundedOnceFromLongDouble) {
    struct Function {
        const char* name;
        Number (*number)(Number);
        long double (*precise)(long double);
        double low, high;  // arguments drawn from here, and from all Numbers
    };
    const Function functions[] = {
        {"sin", sinNumber, [](long double x) { return std::sin(x); }, -10, 10},
        {"cos", cosNumber, [](long double x) { return std::cos(x); }, -10, 10},
        {"ln", lnNumber, [](long double x) { return std::log(x); }, 0, 4},
        {"exp", expNumber, [](long double x) { return std::exp(x); }, -89.5, 89.5},
    };
    NumberSource src(0xf00d);
    for (const Function& f : functions) {
        for (int i = 0; i < 20000; ++i) {
            double x = std::ldexp(double(src.significand()), -39);  // [1, 2)
            // Half of the arguments come from the whole range. The others are spread over [low,
            // high) with Number arithmetic, so the argument is itself a Number; x - 1 is exact
            // because x has 39 fraction bits.
            x = src.coin() ? src.any() : (Number(f.low) + Number(f.high - f.low) * Number(x - 1)).value;
            if (f.low >= 0) x = std::fabs(x);
            if (x == 0 && f.low >= 0) continue;
            // Arguments from the whole range can reach nearly 2^127, where even a long double
            // exponential is infinite, and decompose needs a finite value. Up to 95 both overflow
            // and underflow of a Number are still covered.
            if (std::string_view(f.name) == "exp" && std::fabs(x) > 95) continue;
            Number got = f.number(Number(x));
            double want = referenceOfLongDouble(f.precise(x));
            ASSERT_TRUE(sameResult(got, want)) << f.name << '(' << hex(x) << ") gives " << hex(got.value)
                                               << ", expected " << hex(want);
        }
    }
}

TEST(NumberFunctions, SquareRootIsExact) {
    NumberSource src(0x5917);
    for (int i = 0; i < 100000; ++i) {
        double x = std::fabs(src.any());
        double r = sqrtNumber(Number(x)).value;
        // r is right when x lies between the squares of the midpoints around r,
        // the lower one included (a tie goes up, away from zero).
        auto bits = std::bit_cast<std::uint64_t>(r);
        // Adding or subtracting 2^13 in the bits gives the neighbouring Numbers, also next to a
        // power of two where the spacing changes. This needs r to be nonzero, which holds because
        // x is never 0.
        double below = std::bit_cast<double>(bits - (std::uint64_t{1} << 13));
        double above = std::bit_cast<double>(bits + (std::uint64_t{1} << 13));
        // Rational arithmetic keeps the midpoints and their squares exact, so the root is judged
        // without computing a more precise root to compare with.
        mpq_class lo = (mpq_class(below) + mpq_class(r)) / 2, hi = (mpq_class(above) + mpq_class(r)) / 2;
        mpq_class exact(x);
        ASSERT_TRUE(lo * lo <= exact && exact < hi * hi) << "sqr(" << hex(x) << ") gives " << hex(r);
    }
}

// ---- Random source ----------------------------------------------------------

TEST(NumberRandom, UniformRepeatableNeverTheTopValue) {
    // a and b share a seed and must agree draw by draw; c has the next seed and must differ in
    // more than 99 of 100 draws. Each is drawn once per pass, which keeps them in step.
    RandomSource a, b, c;
    seedRandom(a, 42);
    seedRandom(b, 42);
    seedRandom(c, 43);
    constexpr int kBuckets = 16;
    // 2^21 draws over 16 buckets give 131072 expected in each, with a standard deviation of about
    // 350. The number of draws also has to be large enough for both end values to turn up.
    constexpr int kDraws = 1 << 21;
    int counts[kBuckets] = {};
    int differences = 0;
    bool sawLowest = false, sawHighest = false;
    for (int i = 0; i < kDraws; ++i) {
        int v = randomInt(a);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomIntMax);
        ASSERT_EQ(v, randomInt(b));
        differences += v != randomInt(c);
        ++counts[v * kBuckets / (kRandomIntMax + 1)];
        sawLowest |= v == 0;
        sawHighest |= v == kRandomIntMax;
    }
    EXPECT_TRUE(sawLowest);
    EXPECT_TRUE(sawHighest);
    EXPECT_GT(differences, kDraws * 99 / 100);
    // With fixed seeds this is a fixed outcome; the bound is ten times the
    // standard deviation, so any generator fit for "rnd" meets it.
    for (int count : counts) EXPECT_NEAR(count, kDraws / kBuckets, 3700);
}

}  // namespace
}  // namespace kel
