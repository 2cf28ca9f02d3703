// Decimal numbers held digit by digit: reading, exact sums, the nearest single and double, and the
// fixed-decimal texts, rounded half away from zero as the program's number patterns round.
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>

#include "engine/core/exact_decimal.h"
#include "engine/core/number_format.h"

namespace sv {
namespace {

ExactDecimal dec(const char* t)
{
    const std::optional<ExactDecimal> d = ExactDecimal::fromC(t);
    EXPECT_TRUE(d) << t;
    return d.value_or(ExactDecimal{});
}

TEST(ExactDecimal, ReadsCNotationAndNothingElse)
{
    const struct {
        const char* text;
        const char* plain;  // text('.'), or nullptr when refused
    } cases[] = {
        {"0", "0"}, {"-0", "0"}, {"000.000", "0"}, {"12", "12"}, {"+12", "12"}, {"-0.0000015", "-0.0000015"},
        {".5", "0.5"}, {"5.", "5"}, {"1.5e-6", "0.0000015"}, {"1.2E3", "1200"}, {"16777217", "16777217"},
        {"100.100", "100.1"}, {"1e+09", "1000000000"},
        {"", nullptr}, {".", nullptr}, {"-", nullptr}, {"1e", nullptr}, {"1e-", nullptr}, {"1.2.3", nullptr},
        {"abc", nullptr}, {"1 000", nullptr}, {"0,5", nullptr}, {"1e99999", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<ExactDecimal> d = ExactDecimal::fromC(c.text);
        EXPECT_EQ(d.has_value(), c.plain != nullptr) << c.text;
        if (d && c.plain) { EXPECT_EQ(d->text('.'), c.plain) << c.text; }
    }
    EXPECT_EQ(dec("-2.5").text(','), "-2,5");
}

// Sums are exact where doubles are not, and zero is one value whatever its sign or digits.
TEST(ExactDecimal, SumsAreExact)
{
    EXPECT_TRUE((dec("0.1") + dec("0.2") + dec("-0.3")).isZero());
    EXPECT_NE(0.1 + 0.2 - 0.3, 0.0);  // what the exact sum mends
    EXPECT_EQ((dec("1000000000") + dec("-999999999.9")).text('.'), "0.1");
    EXPECT_EQ((dec("0.3") + dec("-0.30000000000000000001")).text('.'), "-0.00000000000000000001");
    EXPECT_EQ((dec("-5") + dec("3")).text('.'), "-2");
    EXPECT_EQ((dec("99.99") + dec("0.01")).text('.'), "100");
    EXPECT_EQ((dec("1.5e-6") + dec("-1.5e-6")), ExactDecimal{});
    EXPECT_EQ(-dec("0"), ExactDecimal{});
    EXPECT_EQ(dec("100.1") + -dec("100.1"), dec("0"));
}

// Products are exact too: a degree of the program's π is 0.0174532925, and 0.1 as a single times it
// keeps every digit of both.
TEST(ExactDecimal, ProductsAreExact)
{
    const struct {
        const char *a, *b, *product;
    } cases[] = {
        {"0.0174532925", "1", "0.0174532925"},
        {"0.0174532925", "135", "2.3561944875"},
        {"0.0174532925", "-270", "-4.712388975"},
        {"-1.5", "-0.4", "0.6"},
        {"99999", "99999", "9999800001"},
        {"0", "-3.7", "0"},
        {"0.100000001490116119384765625", "0.0174532925",
         "0.0017453292760074324905872344970703125"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ((dec(c.a) * dec(c.b)).text('.'), c.product) << c.a << " x " << c.b;
        EXPECT_EQ((dec(c.b) * dec(c.a)).text('.'), c.product) << c.b << " x " << c.a;
    }
    EXPECT_EQ((dec("1e-200") * dec("-1e-200")).text('.'), "-0." + std::string(399, '0') + "1");
    EXPECT_TRUE(dec("-0.5").isNegative());
    EXPECT_FALSE((dec("-0.5") * dec("0")).isNegative()) << "0 has no sign";
    EXPECT_EQ(ExactDecimal::exactOf(0.1f) * dec("0.0174532925"), dec("0.0017453292760074324905872344970703125"));
}

TEST(ExactDecimal, NearestSingleAndDouble)
{
    EXPECT_EQ(dec("16777217").nearestSingle(), 16777216.0f);
    EXPECT_EQ(dec("16777219").nearestSingle(), 16777220.0f);  // halves to even
    EXPECT_EQ(dec("0.1").nearestSingle(), 0.1f);
    EXPECT_EQ(dec("0.1").nearestDouble(), 0.1);
    EXPECT_EQ(dec("-1000000.04").nearestSingle(), -1000000.0625f);
    EXPECT_EQ(dec("1e40").nearestSingle(), std::numeric_limits<float>::infinity());
    EXPECT_EQ(dec("-1e40").nearestSingle(), -std::numeric_limits<float>::infinity());
    EXPECT_EQ(dec("1e-60").nearestSingle(), 0.0f);
    // The shortest text of a single reads back as it.
    for (const float v : {0.1f, 100.1f, 1000000.0625f, 1.5e9f, -0.0000015f, 16777216.0f})
        EXPECT_EQ(ExactDecimal::shortestOf(v).nearestSingle(), v) << v;
    EXPECT_EQ(ExactDecimal::shortestOf(0.1f), dec("0.1"));
    EXPECT_EQ(ExactDecimal::shortestOf(0.1), dec("0.1"));
    // Every digit a single holds, down to the smallest subnormal.
    EXPECT_EQ(ExactDecimal::exactOf(0.1f), dec("0.100000001490116119384765625"));
    EXPECT_EQ(ExactDecimal::exactOf(-1000000.0625f), dec("-1000000.0625"));
    EXPECT_EQ(ExactDecimal::exactOf(1.5e9f), dec("1500000000"));
    EXPECT_EQ(ExactDecimal::exactOf(0.0f), ExactDecimal{});
    const float tiniest = std::numeric_limits<float>::denorm_min();
    EXPECT_EQ(ExactDecimal::exactOf(tiniest).nearestSingle(), tiniest);
    EXPECT_EQ(ExactDecimal::exactOf(tiniest).text('.').size(), 151u);  // "0." and 149 decimals
}

// Fixed decimals rounded half away from zero on the exact value: the text formatFixedPattern
// writes for a number that a double holds exactly.
TEST(ExactDecimal, FixedDecimalsRoundHalfAwayFromZero)
{
    const struct {
        const char* value;
        int decimals;
        const char* text;
    } cases[] = {
        {"1000000.0625", 3, "1000000.063"}, {"1000000.04", 3, "1000000.040"}, {"-0.0004", 3, "0.000"},
        {"-0.0005", 3, "-0.001"}, {"0.0005", 3, "0.001"}, {"9.9995", 3, "10.000"}, {"123", 0, "123"},
        {"0.5", 0, "1"}, {"-2.5", 0, "-3"}, {"0.49999999999999999999", 0, "0"}, {"0", 2, "0.00"},
        {"16777217", 3, "16777217.000"}, {"0.0000015", 7, "0.0000015"}, {"0.0000015", 6, "0.000002"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(dec(c.value).fixed(c.decimals, '.'), c.text) << c.value << " " << c.decimals;
        // Where a double holds the value exactly, the number pattern writes the same.
        if (std::string(c.value).size() < 12) {
            EXPECT_EQ(formatFixedPattern(dec(c.value).nearestDouble(), c.decimals, '.'), c.text) << c.value;
        }
    }
    EXPECT_EQ(dec("-12.345").fixed(2, ','), "-12,35");
}

}  // namespace
}  // namespace sv
