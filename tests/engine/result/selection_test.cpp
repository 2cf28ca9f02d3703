#include "engine/result/selection.h"

#include <gtest/gtest.h>

namespace sv {
namespace {

TEST(PointerPixel, RoundsClampsAndDividesAtSeveralZooms)
{
    struct Case {
        double x, y;
        int zoom, w, h;
        int mouseX, mouseY, mapX, mapY;
    } cases[] = {
        {7.5, 0.0, 3, 100, 100, 8, 0, 3, 1},        // 7.5 rounds to even 8
        {8.9, 2.5, 3, 100, 100, 9, 2, 4, 1},        // 2.5 rounds to 2
        {-4.0, -0.6, 2, 50, 40, 0, 0, 1, 1},        // left and top of the map
        {5000.0, 5000.0, 2, 50, 40, 98, 78, 50, 40}, // beyond the right and bottom: last pixel
        {0.4, 0.6, 1, 10, 10, 0, 1, 1, 2},
        {70001.0, 3.0, 4, 20000, 20000, 70001, 3, 17501, 1},  // beyond 16-bit positions
        {10.0, 10.0, 0, 20, 20, 10, 10, 11, 11},    // zoom 0 counts as 1
    };
    for (const auto& c : cases) {
        const auto p = pixelUnderPointer(c.x, c.y, c.zoom, c.w, c.h);
        EXPECT_EQ(p.mouseX, c.mouseX) << c.x;
        EXPECT_EQ(p.mouseY, c.mouseY) << c.y;
        EXPECT_EQ(p.mapX, c.mapX) << c.x;
        EXPECT_EQ(p.mapY, c.mapY) << c.y;
    }
}

TEST(PointerPixel, ScrollShiftsTheViewportIntoTheMap)
{
    // zoom 4, scrolled by 400 x 120: viewport (10, 10) is map picture (410, 130).
    auto p = pixelUnderViewportPointer(10, 10, 400, 120, 4, 300, 200);
    EXPECT_EQ(p.mapX, 410 / 4 + 1);
    EXPECT_EQ(p.mapY, 130 / 4 + 1);
    // The object's own size clamps, whatever was loaded before: 300 columns at zoom 4.
    p = pixelUnderViewportPointer(900, 0, 400, 0, 4, 300, 200);
    EXPECT_EQ(p.mapX, 300);
    p = pixelUnderViewportPointer(0, 0, 0, 0, 2, 300, 200);
    EXPECT_EQ(p.mapX, 1);
    EXPECT_EQ(p.mapY, 1);
}

TEST(SelectionFrames, PressFrameAtZoomOneAndFour)
{
    EXPECT_EQ(pointFrame(10, 20, 1), (MapRect{8, 18, 3, 3}));
    EXPECT_EQ(pointFrame(10, 20, 4), (MapRect{36, 76, 4, 4}));
    EXPECT_EQ(rectangleFrame(1, 1, 320, 240, 2), (MapRect{0, 0, 640, 480}));
    // A drawing keeps the press's 3 x 3 square for a one-pixel rectangle at zoom 1 only.
    EXPECT_EQ(drawnRectangleFrame(10, 20, 10, 20, 1), (MapRect{8, 18, 3, 3}));
    EXPECT_EQ(drawnRectangleFrame(10, 20, 10, 21, 1), (MapRect{9, 19, 1, 2}));
    EXPECT_EQ(drawnRectangleFrame(10, 20, 10, 20, 3), (MapRect{27, 57, 3, 3}));
}

TEST(SelectionFrames, DragKeepsThePointUpperLeft)
{
    const int z = 3;
    auto d = dragRectangle(10, 10, 4, 7, z);
    EXPECT_EQ(d.pointX, 4);
    EXPECT_EQ(d.pointY, 7);
    EXPECT_EQ(d.cornerX, 10);
    EXPECT_EQ(d.cornerY, 10);
    EXPECT_EQ(d.frame, (MapRect{3 * z, 6 * z, 7 * z, 4 * z}));
    EXPECT_EQ(rectangleText(d.pointX, d.pointY, d.cornerX, d.cornerY), "4 ; 7  —  10 ; 10");
    d = dragRectangle(10, 10, 12, 9, z);
    EXPECT_EQ(d.pointX, 10);
    EXPECT_EQ(d.pointY, 9);
    EXPECT_EQ(d.cornerX, 12);
    EXPECT_EQ(d.cornerY, 10);
    EXPECT_EQ(d.frame, (MapRect{9 * z, 8 * z, 3 * z, 2 * z}));
}

// The frame is the selection's extent at any zoom: one pixel, a rectangle, the whole image; a
// corner that lies before the point (never written so, but read from a file) frames the point.
TEST(SelectionFrames, TheFrameIsTheSelection)
{
    const struct {
        int px, py, cx, cy, zoom;
        MapRect frame;
    } cases[] = {
        {11, 14, 40, 33, 3, {30, 39, 90, 60}},   // a rectangle at zoom 3
        {1, 1, 200, 150, 1, {0, 0, 200, 150}},   // the whole image at zoom 1
        {1, 1, 200, 150, 4, {0, 0, 800, 600}},   // ... and at zoom 4
        {5, 6, 5, 6, 1, {3, 4, 3, 3}},           // one pixel at zoom 1: the 3 x 3 square
        {5, 6, 5, 6, 3, {12, 15, 3, 3}},         // one pixel at zoom 3: its own box
        {1, 1, 1, 1, 1, {-1, -1, 3, 3}},         // the corner pixel at zoom 1
        {7, 8, 2, 3, 2, {12, 14, 2, 2}},         // a corner before the point
        {7, 8, 9, 8, 1, {6, 7, 3, 1}},           // one row, three pixels
    };
    for (const auto& c : cases)
        EXPECT_EQ(selectionFrame(c.px, c.py, c.cx, c.cy, c.zoom), c.frame)
            << c.px << ";" << c.py << " - " << c.cx << ";" << c.cy << " x" << c.zoom;
}

TEST(SelectionTexts, PointRectangleAndRangeMessage)
{
    EXPECT_EQ(selectionText(3, 4, 3, 4), "3 ; 4");
    EXPECT_EQ(selectionText(1, 1, 320, 240), "1 ; 1  —  320 ; 240");
    EXPECT_EQ(outOfRangeMessage(101, 5, 100, 80),
              "Не ближе, чем за 1 точку к краю\r\nТекущие Координаты (101 , 5), а должно быть в пределах ( 1-100 , 1-80 )");
}

TEST(MarkerSquare, StartsCentredAndShrinksToThePixel)
{
    auto m = startMarkerSquare(50, 40, 2, 100, 80, true);
    EXPECT_EQ(m.centreX, 99);
    EXPECT_EQ(m.centreY, 79);
    EXPECT_EQ(m.sideX, 198.0f);
    EXPECT_EQ(m.shape, (MapRect{0, -20, 198, 198}));
    ASSERT_TRUE(tickMarkerSquare(m, 50, 40, 2));
    EXPECT_FLOAT_EQ(m.left, 16.5f);
    EXPECT_FLOAT_EQ(m.sideX, 165.0f);
    for (int i = 2; i <= 5; ++i) ASSERT_TRUE(tickMarkerSquare(m, 50, 40, 2));
    EXPECT_FLOAT_EQ(m.sideX, 33.0f);
    ASSERT_TRUE(tickMarkerSquare(m, 50, 40, 2));
    EXPECT_EQ(m.shape, (MapRect{98, 78, 2, 2}));
    EXPECT_FALSE(tickMarkerSquare(m, 50, 40, 2));
    EXPECT_FALSE(m.visible);
}

TEST(MarkerSquare, EdgeRulesWithAndWithoutTheFiveStepTest)
{
    // First column at zoom 2 on a 100-column map: 2 * 1 is not more than 10, so the far side.
    EXPECT_EQ(startMarkerSquare(1, 40, 2, 100, 80, true).sideX, 199.0f);
    // Last row: twice the distance to the bottom even below five zoom steps.
    auto m = startMarkerSquare(50, 80, 2, 100, 80, true);
    EXPECT_EQ(m.centreY, 159);
    EXPECT_EQ(m.sideX, 198.0f);  // sY = 2 is smaller than sX
    // Press start: no five-step test, so the first column gives 2.
    auto p = startMarkerSquare(1, 1, 2, 3, 3, false);
    EXPECT_EQ(p.sideX, 2.0f);
    // Positions beyond 16 bits stay exact.
    auto big = startMarkerSquare(20000, 20000, 4, 20000, 20000, true);
    EXPECT_EQ(big.centreX, 79998);
}

}  // namespace
}  // namespace sv

