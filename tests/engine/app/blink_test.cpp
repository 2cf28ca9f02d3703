/*
 * Drives blinkTick step by step and checks the colours, the lines mode and the border style it
 * returns, along with the two phases it advances in BlinkState. The state carries over from tick
 * to tick, so the expected rows hold only in their order.
 */
#include <gtest/gtest.h>

#include "engine/app/blink.h"

namespace sv {
namespace {

TEST(Blink, ColourCycleFromStartUp)
{
    // The phase grows by 2 and, once past 11, restarts at −9. Green is its square and blue 93 +
    // 2·square, capped at 255: phase 4 gives 16 and 125, or 0x00107D.
    BlinkState s;
    struct Step {
        int c;
        std::uint32_t colour;
        int linesMode;
    } expected[] = {
        {2, 0x000465, 0},  {4, 0x00107D, 0},  {6, 0x0024A5, 0},  {8, 0x0040DD, 0},  {10, 0x0064FF, 0},
        {-9, 0x0051FF, 13}, {-7, 0x0031BF, 0}, {-5, 0x00198F, 0}, {-3, 0x00096F, 0}, {-1, 0x00015F, 0},
        {1, 0x00015F, 11},  {3, 0x00096F, 0},  {5, 0x00198F, 0},  {7, 0x0031BF, 0},  {9, 0x0051FF, 0},
        {11, 0x0079FF, 0},  {-9, 0x0051FF, 13},
    };
    for (const auto& e : expected) {
        const BlinkTick t = blinkTick(s, false, false);
        EXPECT_EQ(s.colourPhase, e.c);
        EXPECT_EQ(t.blinkColour, e.colour) << e.c;
        EXPECT_EQ(t.gradationLinesMode, e.linesMode) << e.c;
    }
}

TEST(Blink, LineAndEllipseColoursAreClamped)
{
    BlinkState s{10, 0};
    s.colourPhase = 9;  // next tick: 11
    const BlinkTick t = blinkTick(s, false, false);
    EXPECT_EQ(s.colourPhase, 11);
    EXPECT_EQ(t.lineColour, 0x79FF00u);     // RGB(121, 255, 0)
    EXPECT_EQ(t.ellipseColour, 0x00FF79u);  // RGB(0, 255, 121)
}

TEST(Blink, MarchingBorder)
{
    BlinkState s;
    int styles[19];
    for (int i = 0; i < 19; ++i) styles[i] = blinkTick(s, true, false).borderStyle;
    EXPECT_EQ(styles[0], 4);
    EXPECT_EQ(styles[1], 2);
    EXPECT_EQ(styles[2], 3);
    EXPECT_EQ(styles[3], 1);
    for (int i = 4; i < 19; ++i) EXPECT_EQ(styles[i], 0) << i;
    EXPECT_EQ(s.ellipsePhase, 0);  // wrapped after 19 ticks

    // Another selection kind leaves the phase alone; a running fit advances it without styles.
    s.ellipsePhase = 2;
    blinkTick(s, false, false);
    EXPECT_EQ(s.ellipsePhase, 2);
    // Phase 2 would give style 3, as in styles[2], but for the running fit.
    EXPECT_EQ(blinkTick(s, true, true).borderStyle, 0);
    EXPECT_EQ(s.ellipsePhase, 3);
}

}  // namespace
}  // namespace sv
