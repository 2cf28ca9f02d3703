#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <random>
#include <vector>

#include "engine/core/number_format.h"

namespace sv {
namespace {

TEST(NumberFormat, FixedPattern)
{
    struct Case {
        double v;
        int decimals;
        char sep;
        const char* expected;
    } cases[] = {
        {0.12345, 4, ',', "0,1235"}, {0.5, 2, '.', "0.50"},    {2.5, 0, '.', "3"},      {-2.5, 0, '.', "-3"},
        {0.125, 2, '.', "0.13"},     {9.9996, 3, '.', "10.000"}, {-0.00001, 2, '.', "0.00"}, {1234.5, 1, ',', "1234,5"},
        {0.0, 4, '.', "0.0000"},     {0.3f, 4, '.', "0.3000"}, {0.15, 1, '.', "0.2"},
        {0.05, 1, '.', "0.1"},       {999.95, 1, '.', "1000.0"}, {1e-7, 2, '.', "0.00"},   {123456789.0, 0, '.', "123456789"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatFixedPattern(c.v, c.decimals, c.sep), c.expected) << c.v;
}

TEST(NumberFormat, OptionalDecimals)
{
    struct Case {
        double v;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.30000001, 1, "0,3"}, {2.0, 1, "2"}, {0.96, 1, "1"}, {0.25, 1, "0,3"}, {-0.04, 1, "0"}, {3.14159, 3, "3,142"},
    };
    for (const auto& c : cases) EXPECT_EQ(formatOptionalDecimals(c.v, c.decimals, ','), c.expected) << c.v;
}

// A number for a reader that keeps singles: the pattern where it reads back as the same single (a
// file of ordinary values keeps its form), the fewest more decimals where it would not.
TEST(NumberFormat, FixedAsSingleAddsDecimalsOnlyWhereThePatternLosesTheValue)
{
    struct Case {
        float v;
        int decimals;
        const char* expected;
    } cases[] = {
        {12.5f, 3, "12,500"},       {0.0f, 3, "0,000"},          {0.002f, 3, "0,002"},      {-3.0f, 1, "-3,0"},
        {1.5e9f, 3, "1500000000,000"}, {0.000001f, 3, "0,000001"}, {-0.0004f, 3, "-0,0004"},  {0.00025f, 3, "0,00025"},
        {1.2810252f, 5, "1,2810252"}, {-1234.5678f, 3, "-1234,5677"}, {1e-30f, 3, "0,000000000000000000000000000001"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatFixedAsSingle(c.v, c.decimals, ','), c.expected) << c.v;
    // A text of another pattern ("0.000#") is kept where it reads back, replaced where it does not.
    EXPECT_EQ(writtenAsSingle("0.0025", 0.0025, 3, '.'), "0.0025");
    EXPECT_EQ(writtenAsSingle("0.0003", 0.00025, 3, '.'), "0.00025");
}

// The shortest text that reads back as the value held, where six significant digits would show
// another number.
TEST(NumberFormat, ShortestTextReadsBackAsTheValueHeld)
{
    const struct {
        float value;
        const char* text;
    } singles[] = {{599999.875f, "599999.9"}, {0.001f, "0.001"}, {0.2f, "0.2"}, {1.0f, "1"}, {0.0f, "0"},
                   {-0.5f, "-0.5"}, {123456.79f, "123456.79"}, {std::numeric_limits<float>::denorm_min(), "1e-45"}};
    for (const auto& c : singles) {
        EXPECT_EQ(formatShortest(c.value), c.text) << c.text;
        EXPECT_EQ(std::strtof(c.text, nullptr), c.value) << c.text;
    }
    EXPECT_EQ(formatShortest(0.1), "0.1");
    EXPECT_EQ(formatShortest(static_cast<double>(0.1f)), "0.10000000149011612");
}

}  // namespace
}  // namespace sv

// The appending form writes exactly what the pattern writes, near-halves and signs included.
TEST(NumberFormat, AppendedFixedPatternEqualsThePattern)
{
    std::vector<double> values = {0.0, -0.0, 0.15, -0.15, 0.0005, 0.0015f, 2.675, 1.5708, -1.00049999, 0.99995,
                                   9.9995, 127.5, -127.45, 1e11 + 0.5, 123456789.125, 1e13, -2.5e-7, 0.45};
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> unit(-1000.0, 1000.0);
    for (int i = 0; i < 20000; ++i) values.push_back(unit(gen));
    for (int i = 0; i < 2000; ++i) values.push_back(static_cast<float>(unit(gen)));  // single-precision cells
    for (int i = -2000; i <= 2000; ++i) values.push_back(i / 2000.0 + 0.00005);  // halves of 4 decimals
    for (double v : values)
        for (int d = 0; d <= 4; ++d) {
            std::string s = "x";
            sv::appendFixedPattern(s, v, d, ',');
            ASSERT_EQ(s, "x" + sv::formatFixedPattern(v, d, ',')) << v << " " << d;
        }
}
