#include <gtest/gtest.h>

#include "engine/app/panel_layout.h"
#include "engine/app/tile_pictogram.h"

namespace sv {
namespace {

constexpr int kCheckRight = 297;  // Check1: left 136 + width 161

TEST(PanelLayout, CaseByWidth)
{
    struct Case {
        int width;
        char expected;
        std::array<bool, 6> visible;  // after laying out a fresh panel (12 shown, 13/14 hidden)
    } cases[] = {
        {609, 'A', {true, false, false, true, true, true}},
        {610, 'B', {true, false, false, true, true, true}},
        {707, 'B', {true, false, false, true, true, true}},
        {708, 'C', {true, true, false, true, true, true}},
        {937, 'G', {true, true, true, true, true, true}},
        {936, 'F', {true, true, true, true, true, false}},
    };
    for (const auto& c : cases) {
        PanelState s;
        s.pictures[Ind13].visible = s.pictures[Ind14].visible = false;
        layoutIndicatorPanel(s, c.width, kCheckRight);
        EXPECT_EQ(s.lastCase, c.expected) << c.width;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(s.pictures[k].visible, c.visible[k]) << c.width << " picture " << k;
    }
}

TEST(PanelLayout, GapsAndLabelColumn)
{
    PanelState s;
    layoutIndicatorPanel(s, 1200, kCheckRight);  // case G
    const auto& p = s.pictures;
    EXPECT_EQ(p[Ind6].left + 17, 1200 - 19);
    EXPECT_EQ(p[Ind5].left + 17, p[Ind6].left);      // touching
    EXPECT_EQ(p[Ind4].left + 90 + 2, p[Ind5].left);  // 2 px
    EXPECT_EQ(p[Ind14].left + 101 + 1, p[Ind4].left);
    EXPECT_EQ(p[Ind13].left + 97 + 2, p[Ind14].left);
    EXPECT_EQ(p[Ind12].left + 90 + 1, p[Ind13].left);
    EXPECT_EQ(s.label2Left, p[Ind12].left - 200);
    EXPECT_EQ(s.label2Width, 142);
    EXPECT_EQ(s.picture2Left, p[Ind12].left - 19);
    EXPECT_EQ(s.picture3Left, s.picture1Left - 19);
    EXPECT_EQ(s.label11Left, s.label10Left + 88);
    EXPECT_EQ(s.label5Left, s.label2Left - 135);

    PanelState b;
    layoutIndicatorPanel(b, 650, kCheckRight);  // case B: label column 2 px further left
    EXPECT_EQ(b.lastCase, 'B');
    EXPECT_EQ(b.label2Left, b.pictures[Ind12].left - 202);
    EXPECT_EQ(b.label2Width, 144);
    EXPECT_EQ(b.pictures[Ind13].left, b.pictures[Ind12].left);
}

TEST(PanelLayout, NarrowingHidesOnlyTheFirstFailingPicture)
{
    PanelState s;
    layoutIndicatorPanel(s, 1200, kCheckRight);
    const int left6 = s.pictures[Ind6].left;
    layoutIndicatorPanel(s, 720, kCheckRight);  // case C
    EXPECT_EQ(s.lastCase, 'C');
    EXPECT_FALSE(s.pictures[Ind14].visible);
    EXPECT_TRUE(s.pictures[Ind4].visible);  // beyond the failing one: untouched
    EXPECT_EQ(s.pictures[Ind6].left, left6);
}

TEST(PanelLayout, StartupWidening)
{
    PanelState s;
    EXPECT_EQ(startupWidening(s, 1000, kCheckRight, 1920), 0);   // room for all six
    EXPECT_EQ(startupWidening(s, 800, kCheckRight, 1920), 137);  // to 937 for six pictures
    // Screen too narrow for six: five (needs 919) fit on a 930 px screen.
    EXPECT_EQ(startupWidening(s, 800, kCheckRight, 930), 119);
    EXPECT_EQ(startupWidening(s, 500, kCheckRight, 600), 0);     // not even three fit
}

TEST(TilePictogram, GridAndDisc)
{
    auto plain = tilePlaceholder(0, 169, 169);
    ASSERT_EQ(plain.size(), 5u);
    // Tile 0, d = 0: a horizontal chord through the centre, W/3 either side.
    EXPECT_EQ(plain[0].x1, 84 + 56);
    EXPECT_EQ(plain[0].y1, 84);
    EXPECT_EQ(plain[0].x2, 84 - 56);
    EXPECT_EQ(plain[0].y2, 84);
    EXPECT_EQ(plain[0].rgb, 0xFFFB86u);

    auto comp = tilePlaceholder(4, 169, 169);
    // R = 56: k = -56, -51, ..., 54 -> 23 chords of three lines, then the five grid chords.
    ASSERT_EQ(comp.size(), 23u * 3 + 5);
    EXPECT_EQ(comp[0].rgb, 0x9098FFu);
    EXPECT_EQ(comp[0].x1, 84);  // k = -R: m = 0
    // Tile 4 stands for 45°: the axis rises to the right.
    const auto& axis = comp[23 * 3];
    EXPECT_GT(axis.x1, axis.x2);
    EXPECT_LT(axis.y1, axis.y2);
}

}  // namespace
}  // namespace sv
