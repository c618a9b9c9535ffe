// Number: arithmetic, standard functions, text forms and the random source.
#include "expr/number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

namespace kel {
namespace {

constexpr double kLargest = 0x1.fffffffffep126;  // (2 - 2^-39) * 2^126
constexpr double kSmallest = 0x1p-128;

Number parsed(std::string_view text) {
    Number n;
    EXPECT_TRUE(parseNumber(text, n)) << '"' << text << '"';
    return n;
}

std::string formatted(Number x) {
    char buffer[kFormattedNumberMax];
    return std::string(buffer, formatNumber(x, buffer));
}

TEST(NumberParse, WrittenForms) {
    struct Case {
        std::string_view text;
        bool valid;
        double value;
    };
    const Case cases[] = {
        {" 5", true, 5},          {"5 ", false, 0},       {"+5", true, 5},
        {"-5", true, -5},         {"5.", true, 5},        {".5", true, 0.5},
        {".", true, 0},           {"-.", true, 0},        {"-0", true, 0},
        {"-", false, 0},          {"", false, 0},         {"   ", false, 0},
        {"1e", false, 0},         {"1e+", false, 0},      {"1,5", false, 0},
        {"\t5", false, 0},        {"e5", false, 0},       {"1E+05", true, 100000},
        {"2.5e-3", true, 0x1.47ae147ae2p-9},              {"1e38", true, 0x1.2ced32a16ap126},
        {"1e39", false, 0},       {"1e63", false, 0},     {"1e64", false, 0},
        {"1e-64", false, 0},      {"0e99", false, 0},     {"1e-50", true, 0},
        {"0e63", true, 0},        {"1e0038", true, 0x1.2ced32a16ap126},    {"1.5e1x", false, 0},
        {"12.5", true, 12.5},     {"0.25", true, 0.25},   {"1e10", true, 1e10},
        {"1..2", false, 0},       {"+-1", false, 0},      {"1e5.", false, 0},
        {"2147483647", true, 2147483647.0},
        // The whole number of all digits must itself fit.
        {"0.1000000000000000000000000000000000000000", false, 0},
        {"170141183460469231731687303715884105727", false, 0},  // rounds to 2^127
        {"170141183460314489226776631181521715200", true, kLargest},
        {"170141183460469231731687303715884105728e-0", false, 0},  // 2^127
        {"2.938735877055718769921841343e-39", true, kSmallest},
        {"0.000000000000000000000000000000000000002938735877055718769921841343055614194546663891", false, 0},
        {"1e-39", true, 0},
    };
    for (const Case& c : cases) {
        Number n(123.0);
        bool ok = parseNumber(c.text, n);
        EXPECT_EQ(ok, c.valid) << '"' << c.text << '"';
        if (ok && c.valid) {
            EXPECT_EQ(n.value, c.value) << '"' << c.text << '"';
            EXPECT_EQ(std::signbit(n.value), c.value < 0) << '"' << c.text << '"';
        }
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
        {Number(10) / Number(3), "3.33333333330"},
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
        {Number(-kLargest), "-170141183460000000000000000000000000000.00000000000"},  // the longest text
        {Number(-kSmallest), "-0.00000000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatted(c.value), c.text) << c.value.value;
}

TEST(NumberArithmetic, RoundsOnceTiesAway) {
    const double ulpOfOne = 0x1p-39;
    EXPECT_EQ((Number(1) + Number(ulpOfOne / 2)).value, 1 + ulpOfOne);   // tie: away
    EXPECT_EQ((Number(-1) - Number(ulpOfOne / 2)).value, -1 - ulpOfOne);  // tie: away
    EXPECT_EQ((Number(1) + Number(ulpOfOne / 4)).value, 1.0);
    EXPECT_EQ((Number(1) + Number(-1)).value, 0.0);
    EXPECT_FALSE(std::signbit((Number(-1) + Number(1)).value));
    EXPECT_FALSE(std::signbit((Number(-1) * Number(0)).value));
    EXPECT_FALSE(std::signbit((-Number(0)).value));
    EXPECT_TRUE(isOverflow(Number(kLargest) + Number(kLargest)));
    EXPECT_TRUE(isOverflow(Number(-kLargest) * Number(2)));
    EXPECT_TRUE(std::signbit((Number(-kLargest) * Number(2)).value));
    EXPECT_FALSE(isOverflow(Number(kLargest) * Number(1)));
    EXPECT_EQ((Number(kSmallest) / Number(2)).value, 0.0);
    // 2^-128 (1 - 2^-40) is a 40-bit value below the smallest; 2^-128 (1 - 2^-42) rounds up to it.
    EXPECT_EQ((Number(kSmallest) * Number(1 - ulpOfOne / 2)).value, 0.0);
    EXPECT_EQ((Number(kSmallest * (1 + 0x1p-21)) * Number(1 - 0x1p-21)).value, kSmallest);
}

TEST(NumberConversion, IntegersAndTruncation) {
    EXPECT_EQ(numberFromInt(0).value, 0.0);
    EXPECT_EQ(numberFromInt(-2147483648LL).value, -2147483648.0);
    EXPECT_EQ(numberFromInt((1LL << 40) - 1).value, double((1LL << 40) - 1));
    EXPECT_EQ(numberFromInt((1LL << 40) + 1).value, double((1LL << 40) + 2));  // tie: away
    EXPECT_EQ(numberFromInt(-(1LL << 40) - 1).value, -double((1LL << 40) + 2));
    EXPECT_EQ(numberFromInt(std::numeric_limits<std::int64_t>::min()).value, -0x1p63);
    EXPECT_EQ(numberFromInt(std::numeric_limits<std::int64_t>::max()).value, 0x1p63);

    struct Case {
        std::string_view text;
        std::int32_t truncated;
        std::string_view integer;
    };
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
        EXPECT_EQ(i.value, parsed(c.integer).value) << c.text;
        EXPECT_FALSE(std::signbit(i.value) && i.value == 0) << c.text;
    }
}

TEST(NumberFunctions, KnownValues) {
    EXPECT_EQ(expNumber(Number(0)).value, 1.0);
    EXPECT_EQ(sqrtNumber(Number(16)).value, 4.0);
    EXPECT_EQ(sqrtNumber(Number(2)).value, 0x1.6a09e667f4p0);
    EXPECT_EQ(lnNumber(Number(1)).value, 0.0);
    EXPECT_EQ(sinNumber(Number(0)).value, 0.0);
    EXPECT_EQ(cosNumber(Number(0)).value, 1.0);
    Number tiny = expNumber(parsed("-88.5"));
    EXPECT_GT(tiny.value, 0.0);
    EXPECT_FALSE(isOverflow(tiny));
    EXPECT_EQ(expNumber(Number(-90)).value, 0.0);
    EXPECT_TRUE(isOverflow(expNumber(Number(89))));
    EXPECT_FALSE(isOverflow(expNumber(Number(88))));
}

TEST(NumberRandom, RangeAndRepeatability) {
    RandomSource a, b;
    seedRandom(a, 42);
    seedRandom(b, 42);
    for (int i = 0; i < 100000; ++i) {
        int v = randomInt(a);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, kRandomIntMax);
        ASSERT_EQ(v, randomInt(b));
    }
}

}  // namespace
}  // namespace kel
