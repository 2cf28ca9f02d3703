/*
 * Checks where the shift window puts its controls, and the fragment maps drawn from an image's
 * frames. The layout tests fill a ShiftLayoutInput, run computeShiftLayout and compare the
 * rectangles, mostly with one another, so that the rules between neighbours are tested. The map
 * test builds a small grey image in memory, renders it twice with different levels and shifts, and
 * reads single pixels of the maps.
 */
#include <gtest/gtest.h>

#include "engine/model/image_object.h"
#include "engine/shift/fragment_maps.h"
#include "engine/shift/shift_layout.h"

namespace sv {
namespace {

ShiftLayout layoutOf(int w, int h, int frames = 4, int reference = 1)
{
    ShiftLayoutInput in;
    in.width = w;
    in.height = h;
    in.frameCount = frames;
    in.referenceFrame = reference;
    return computeShiftLayout(in);
}

TEST(ShiftLayout, ReferenceViewportByImageSize)
{
    struct Case {
        int w, h;
        double vpWidth, vpHeight, vpTop, text2Top, text1Top;
        bool hBar, vBar;
        int hMax, vMax;
    };
    // The viewport shows at most 169 pixels each way, and a smaller image is centred in that
    // space: height 50 gives top 96 + 59 = 155. Beyond 169 a scroll bar appears with the hidden
    // part as its maximum, 400 - 169 = 231. Text1 stands 8 below the image or its scroll bar, but
    // no higher than 49 below the top of Text2: at height 20 the image would allow 198, so 167 +
    // 49 = 216 wins.
    const Case cases[] = {
        {169, 169, 169, 169, 96, 96 + 71, 96 + 169 + 8, false, false, 0, 0},
        {100, 50, 100, 50, 155, 155 + 11, 166 + 27 + 6 + 13 + 3, false, false, 0, 0},
        {170, 400, 169, 169, 96, 96 + 71, 96 + 169 + 1 + 17 + 8, true, true, 1, 231},
        {100, 20, 100, 20, 170, 167, 216, false, false, 0, 0},  // below the down-arrow button
    };
    for (const Case& c : cases) {
        const ShiftLayout L = layoutOf(c.w, c.h);
        const std::string at = std::to_string(c.w) + "x" + std::to_string(c.h);
        EXPECT_EQ(L.Picture1.width, c.vpWidth) << at;
        EXPECT_EQ(L.Picture1.height, c.vpHeight) << at;
        EXPECT_EQ(L.Picture1.top, c.vpTop) << at;
        EXPECT_EQ(L.Text2.top, c.text2Top) << at;
        EXPECT_EQ(L.Text1.top, c.text1Top) << at;
        EXPECT_EQ(L.hScrollVisible, c.hBar) << at;
        EXPECT_EQ(L.vScrollVisible, c.vBar) << at;
        if (c.hBar) { EXPECT_EQ(L.hScrollMax, c.hMax) << at; }
        if (c.vBar) {
            EXPECT_EQ(L.vScrollMax, c.vMax) << at;
            EXPECT_EQ(L.Text2.left, L.VScroll1.right() + 2) << at;
        } else {
            EXPECT_EQ(L.Text2.left, L.Picture1.right() + 4) << at;
        }
        // Text1 centred under the viewport, the nudges beside it, the confirm button below.
        EXPECT_NEAR(L.Text1.left + L.Text1.width / 2, L.Picture1.left + L.Picture1.width / 2, 1.0) << at;
        EXPECT_EQ(L.Command3.left, L.Text1.right() + 6) << at;
        EXPECT_EQ(L.Command4.right(), L.Text1.left - 6) << at;
        EXPECT_EQ(L.Command6.top, L.Label2.bottom() + 5) << at;
        EXPECT_GE(L.fragmentColumnX, L.Frame1.right() + 4) << at;
    }
}

// A viewport moves against its frame's shift, so that matching details lie at the same place in
// the window. The shift arrays count frames from 0, while Picture2 is indexed by viewport number
// from 2.
TEST(ShiftLayout, ComparisonViewportsStandAtTheShiftedPlaces)
{
    ShiftLayoutInput in;
    in.width = 120;
    in.height = 120;
    in.referenceFrame = 1;
    in.shiftX[1] = 2;  // frame 2
    in.shiftY[1] = -1;
    const ShiftLayout L = computeShiftLayout(in);
    EXPECT_EQ(L.Picture2[2].left, L.Picture1.left - 2);
    EXPECT_EQ(L.Picture2[2].top, L.Picture1.top + 1);
    EXPECT_EQ(L.Picture2[3].left, L.Picture1.left);

    // The reference frame has no comparison viewport, so frames before it move up by one number
    // and frame 4 keeps its own. The input is reused and frame 2 still has its vertical shift of
    // -1, which is why only left edges are compared here.
    in.referenceFrame = 3;  // viewports 2, 3, 4 hold frames 1, 2, 4
    in.shiftX = {5, 0, 0, -7, 0, 0};
    const ShiftLayout R = computeShiftLayout(in);
    EXPECT_EQ(R.Picture2[2].left, R.Picture1.left - 5);
    EXPECT_EQ(R.Picture2[3].left, R.Picture1.left);
    EXPECT_EQ(R.Picture2[4].left, R.Picture1.left + 7);
}

TEST(ShiftLayout, WindowHeightByFrameCount)
{
    const ShiftLayout four = layoutOf(120, 120, 4);
    const ShiftLayout six = layoutOf(120, 120, 6);
    EXPECT_EQ(six.outerHeight, six.Label25.top + 18 + 45);
    const double byButton = four.Command8.bottom() + 45, byRow = four.Label20.top + 18 + 45;
    // Whichever reaches lower, the button or the last row, sets the height with four frames; six
    // frames add rows that reach below both.
    EXPECT_EQ(four.outerHeight, four.Label20.bottom() < four.Command8.bottom() ? byButton : byRow);
    EXPECT_GT(six.Frame1.width, four.Frame1.width) << "the compensator options widen the group";
    EXPECT_EQ(four.outerWidth, four.Label4.right() + 20);
    // A wide contrast button pushes the fragment column right.
    ShiftLayoutInput in;
    in.width = in.height = 120;
    in.command5Width = 400;
    const ShiftLayout wide = computeShiftLayout(in);
    EXPECT_EQ(wide.fragmentColumnX, wide.Command5.right() + 4);
}

TEST(FragmentMaps, SizesAndEdgeRepetition)
{
    // Each fragment pixel is drawn two by two, with two more pixels for the border: 2 * 20 + 2 =
    // 42.
    EXPECT_EQ(fragmentMapSize(20), 42);
    EXPECT_EQ(fragmentMapSize(31), 64);
    EXPECT_EQ(fragmentMapSize(32), 66);

    ImageObject o;
    o.ObjectWidth = 40;
    o.ObjectHeight = 40;
    o.ObjectFrameCount = 4;
    o.frames.reset(40, 40, FrameFormat::TG);
    o.frames.tgaImageType = 3;
    o.frames.bitsPerPixel = 8;
    // level(k, x): the grey level of frame k at column x.
    auto fill = [&o](auto level) {
        for (int k = 1; k <= 4; ++k) {
            auto& px = o.frames.slot8(k);
            // A slot keeps three bytes a pixel even for 8-bit grey, with the level in the first.
            // Assigning also wipes the levels of the previous fill.
            px.assign(40 * 40 * 3, 0);
            for (int y = 1; y <= 40; ++y)
                for (int x = 1; x <= 40; ++x) px[((y - 1) * 40 + (x - 1)) * 3] = static_cast<std::uint8_t>(level(k, x));
        }
    };
    auto at = [](const Raster& r, int x, int y) { return r.pixels[static_cast<std::size_t>(y) * r.width + x]; };

    // Frame 1 a ramp, the others flat. Shifted 3 to the left of a fragment that starts at column
    // 1, frame 1's first four fragment columns all read the image's edge column.
    fill([](int k, int x) { return k == 1 ? 100 + 5 * x : 100; });
    // Fragment column x now reads image column x - 3, held at 1 or above. Columns 1 to 4 all get
    // level 105, and column 32 reads image column 29, level 245, still within a byte.
    o.FrameShiftX[0] = -3;
    const FragmentMaps m = renderFragmentMaps(o, {1, 1, 32, 32}, rgb(240, 240, 240));
    ASSERT_EQ(m.intensity.width, 66);
    for (int col = 0; col < 4; ++col) EXPECT_EQ(at(m.difference, 2 * col, 0), at(m.difference, 0, 0)) << col;
    // Map pixel 8 belongs to the fifth fragment column, the first to read image column 2: level
    // 110 instead of 105.
    EXPECT_NE(at(m.difference, 8, 0), at(m.difference, 0, 0));
    EXPECT_EQ(at(m.intensity, 64, 64), rgb(240, 240, 240)) << "the border stays the background";

    // Equal frames: black difference and degree, grey mean, light-grey azimuth.
    fill([](int, int x) { return 5 * x; });
    // The same object is used again, so the shift has to be cleared or the frames would no longer
    // match.
    o.FrameShiftX[0] = 0;
    const FragmentMaps e = renderFragmentMaps(o, {1, 1, 32, 32}, rgb(240, 240, 240));
    EXPECT_EQ(at(e.difference, 10, 10), rgb(0, 0, 0));
    EXPECT_EQ(at(e.degree, 10, 10), rgb(0, 0, 0));
    EXPECT_EQ(at(e.intensity, 10, 10), rgb(30, 30, 30));  // column 6: level 30
    EXPECT_EQ(at(e.azimuth, 10, 10), rgb(225, 225, 225));
}

}  // namespace
}  // namespace sv
