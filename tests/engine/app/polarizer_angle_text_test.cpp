/*
 * Checks the angle parser through its output argument, preset to 1001 so that an untouched value
 * differs from a stored zero.
 */
#include <gtest/gtest.h>

#include "engine/app/polarizer_angle_text.h"

namespace sv {
namespace {

TEST(PolarizerAngleText, StoresAtEverySeparatorAndTheLastWins)
{
    struct Case {
        const char* text;
        double angle;  // 1001 where nothing is stored
    };
    // Without a separator, "12" stores nothing, whereas "abc,5" does store 0.
    const Case cases[] = {
        {"0,785", 0.785}, {"0.785", 0.785}, {"12", 1001},     {"", 1001},      {"-0,5", -0.5},
        {"1,2,3", 1},     {"0,5 word", 0.5}, {"0,5 5", 0.55}, {"abc,5", 0.0},  {"2.5e1.", 25},
    };
    for (const Case& c : cases) {
        double angle = 1001;
        ПреобразоватьВЧисло(c.text, angle);
        EXPECT_DOUBLE_EQ(angle, c.angle) << '"' << c.text << '"';
    }
}

TEST(PolarizerAngleText, UnreadableNumberKeepsTheLastStore)
{
    double angle = 1001;
    // 1e999 exceeds the range of double, so 1001 survives despite the comma.
    ПреобразоватьВЧисло("1e999,5", angle);
    EXPECT_EQ(angle, 1001);
    EXPECT_EQ(numberAtStart(" - 1 2 . 5 x"), -12.5);
}

}  // namespace
}  // namespace sv
