// The scale panel: wedges, ticks, value labels and the over-range legend of every drawer, read
// back as pixels of the strips and as label properties.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/maps/map_render.h"
#include "engine/maps/scale_panel.h"
#include "tests/engine/maps/map_fixture.h"

namespace sv {
namespace {

using testing::rgbText;

// Builds the inputs the drawers take, with mode 1 unless a test overwrites it. The default
// brightness bounds are inverted on purpose of use, 65536 above -1: with them the intensity scale
// reads 0 to 510 and the brightness legends 0 and 255, while real bounds such as 40 and 4001 are
// shown as given. The decimal comma is what the expected captions like 0,5 depend on.
ScaleInputs inputs(int frames = 4, bool mark = false, int minFrames = 2, int minB = 65536, int maxB = -1)
{
    ScaleInputs in;
    in.mode = 1;
    in.frameCount = frames;
    in.markOverRange = mark;
    in.overRangeMinFrames = minFrames;
    in.minBrightness = minB;
    in.maxBrightness = maxB;
    in.decimalSeparator = ',';
    return in;
}

// Pixels are stored row by row from the top left, so (x, y) is at y * width + x. There is no range
// check here, and a caller must keep x and y inside the strip.
std::uint32_t at(const Raster& r, int x, int y) { return r.pixels[static_cast<std::size_t>(y) * r.width + x]; }
// Strips are numbered from 1 here, while the labels arrays are indexed from 0, so labels[1] is the
// text that the tests call label 2. Each call rasterizes the whole strip again and so reflects the
// operations recorded up to that moment.
std::string colourAt(const ScalePanel& p, int strip, int x, int y) { return rgbText(at(rasterizeStrip(p.picture(strip)), x, y)); }

// Maximal runs of pixels that differ from the strip's back colour along row y.
std::vector<std::pair<int, int>> runs(const PanelStrip& s, int y)
{
    const Raster r = rasterizeStrip(s);
    // The strip's back colour carries no alpha, while rasterized pixels are opaque. Without the
    // added 0xff000000 no pixel would compare equal to the back and the whole row would become one
    // run.
    const std::uint32_t back = 0xff000000u | s.back;
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < r.width; ++x) {
        if (at(r, x, y) == back) continue;
        // A run grows only while the previous differing pixel is the direct neighbour; a single
        // back-coloured pixel starts a new one. Neighbouring pixels of different colours still
        // merge, since they are compared with the back alone: a box over columns 10 to 12 gives
        // {10, 12} whatever is painted in it.
        if (!out.empty() && out.back().second == x - 1) out.back().second = x;
        else out.push_back({x, x});
    }
    return out;
}

// The rows of column x that differ from the back colour, as the first and last row.
std::pair<int, int> columnSpan(const PanelStrip& s, int x, int fromRow = 0)
{
    const Raster r = rasterizeStrip(s);
    const std::uint32_t back = 0xff000000u | s.back;
    // The pair stays {-1, -1} when the column shows nothing but back colour. Rows between first
    // and last are not checked for gaps, so a tick standing directly on a wedge is read as one
    // span with it; fromRow lets a caller start below the ticks.
    int first = -1, last = -1;
    for (int y = fromRow; y < r.height; ++y) {
        if (at(r, x, y) == back) continue;
        if (first < 0) first = y;
        last = y;
    }
    return {first, last};
}

// Reads the red channel alone, which is the level of a neutral grey. It does not show that green
// and blue agree, so coloured columns are tested through colourAt instead.
int grey(const ScalePanel& p, int strip, int x, int y) { return redOf(at(rasterizeStrip(p.picture(strip)), x, y)); }

// ---- The line rule ----------------------------------------------------------------------------

TEST(PanelStrip, LinesLeaveOutTheirEndPointBoxesKeepBothCorners)
{
    PanelStrip s;
    s.width = 20;
    s.height = 20;
    // Drawn upwards from row 14 to row 11, the line paints 14, 13 and 12 and stops before its end
    // point. The tick expectations below follow from this: a tick given as 14 to 11 has its top
    // pixel in row 12, and one given as 14 to 12 in row 13.
    s.line(4, 14, 4, 11, Rgb{0, 0, 0});
    s.line(6, 5, 6, 5, Rgb{0, 0, 0});  // a line of no length paints nothing
    s.filledBox(10, 2, 12, 3, Rgb{0, 0, 0});
    EXPECT_EQ(columnSpan(s, 4), (std::pair<int, int>{12, 14}));
    EXPECT_EQ(columnSpan(s, 6), (std::pair<int, int>{-1, -1}));
    EXPECT_EQ(runs(s, 3), (std::vector<std::pair<int, int>>{{10, 12}}));
}

// ---- Intensity scale --------------------------------------------------------------------------

TEST(IntensityScale, WedgeTicksAndLabelPlacesByWidth)
{
    struct Case {
        int width;
        int lastLevel;
        int medLeft, maxLeft;
    };
    for (const Case c : {Case{110, 254, 31, 63}, Case{93, 255, 22, 46}}) {
        SCOPED_TRACE(c.width);
        ScalePanel p = designPanel(c.width, 29);
        ОтрисовкаШкалДляИнтенсивности(p, inputs());
        const PanelStrip& s = p.picture(1);
        // The scale length is the strip width less 10, and the wedge takes columns 4 to n + 3: 4
        // to 103 for width 110, 4 to 86 for width 93. The first level agrees with a step of 255 /
        // n cut to a whole number, 2.55 giving 2 and 3.07 giving 3. The end tick stands one column
        // past the wedge, at n + 4.
        const int n = c.width - 10;
        EXPECT_EQ(grey(p, 1, 4, 20), n == 100 ? 2 : 3);
        EXPECT_EQ(grey(p, 1, n + 3, 20), c.lastLevel);
        EXPECT_EQ(columnSpan(s, 10, 15), (std::pair<int, int>{15, 26}));  // a line leaves out its end
        EXPECT_EQ(colourAt(p, 1, n + 4, 20), "(255,255,255)");           // white box after the wedge
        EXPECT_EQ(colourAt(p, 1, c.width - 1, 27), "(255,255,255)");
        EXPECT_EQ(columnSpan(s, 4), (std::pair<int, int>{13, 26}));        // start tick (14 to 12)
        EXPECT_EQ(columnSpan(s, n / 2 + 3).first, 12);                     // middle tick (14 to 11)
        EXPECT_EQ(columnSpan(s, n + 4).first, 12);                         // end tick
        EXPECT_EQ(p.labelMed.left, c.medLeft);
        EXPECT_EQ(p.labelMax.left, c.maxLeft);
        // With this width the last label ends at 63 + 44 = 107 on the wide strip and at 46 + 44 =
        // 90 on the narrow one, three columns short of the width in both, so its left place has to
        // move whenever its width does.
        EXPECT_EQ(p.labelMax.width, 44);
    }
}

TEST(IntensityScale, ValuesOfEightAndSixteenBitObjects)
{
    ScalePanel p = designPanel();
    ОтрисовкаШкалДляИнтенсивности(p, inputs(4, true, 2));
    EXPECT_EQ(p.labelMin.caption + " " + p.labelMed.caption + " " + p.labelMax.caption, "0 255 510");
    EXPECT_EQ(p.labels[1].caption, "На скольких кадрах может быть ниже 0");
    EXPECT_EQ(p.labels[2].caption, "На скольких кадрах может превышать 510");

    // The second drawing goes onto the same panel, so every caption must be rewritten and not left
    // from the 8-bit case. The middle of 40 and 4001 is 2020.5 and is shown without its fraction,
    // as 2020.
    ОтрисовкаШкалДляИнтенсивности(p, inputs(4, true, 2, 40, 4001));
    EXPECT_EQ(p.labelMin.caption + " " + p.labelMed.caption + " " + p.labelMax.caption, "40 2020 4001");
    EXPECT_EQ(p.labels[1].caption, "На скольких кадрах может быть ниже 40");
    EXPECT_EQ(p.labels[2].caption, "На скольких кадрах может превышать 4001");
}

TEST(IntensityScale, FormulaModeByCodeAndLegendMode)
{
    struct Case {
        int mode;
        const char* symbol;
        int label2Lines;
    };
    for (const Case c : {Case{1, "S", 3}, Case{50, "S'", 2}, Case{51, "S\"", 2}}) {
        SCOPED_TRACE(c.mode);
        ScalePanel p = designPanel();
        p.labels[3].visible = p.labels[4].visible = true;  // a previous scale showed its symbol
        ScaleInputs in = inputs();
        in.mode = c.mode;
        ОтрисовкаШкалДляИнтенсивности(p, in);
        EXPECT_EQ(p.labels[5].caption, c.symbol);
        EXPECT_EQ(p.labels[6].caption, "0");
        EXPECT_TRUE(p.labels[5].visible && p.labels[6].visible);
        // Counts lines as one more than the number of CR LF breaks, searching on from the
        // character after each hit. A caption with two breaks therefore counts as three lines, the
        // expected value for mode 1.
        int lines = 1;
        for (std::size_t i = p.labels[1].caption.find("\r\n"); i != std::string::npos; i = p.labels[1].caption.find("\r\n", i + 1))
            ++lines;
        EXPECT_EQ(lines, c.label2Lines);
        EXPECT_FALSE(p.picture(2).visible || p.picture(3).visible);
        EXPECT_FALSE(p.labels[3].visible || p.labels[4].visible);
        EXPECT_TRUE(p.formulaLayerCleared);
    }
    // With marking on, the over-range legend takes the place of the formula: strips 2 and 3
    // appear, the symbol labels are hidden and label 2 no longer holds the explanation of the
    // formula. The two uses share that label, so a drawer must set both its text and the
    // visibility of the others.
    ScalePanel p = designPanel();
    ОтрисовкаШкалДляИнтенсивности(p, inputs(4, true));
    EXPECT_FALSE(p.labels[5].visible || p.labels[6].visible);
    EXPECT_TRUE(p.picture(2).visible && p.picture(3).visible);
    EXPECT_EQ(p.labels[1].caption.find("где"), std::string::npos);
}

// ---- Over-range legend ------------------------------------------------------------------------

using Runs = std::vector<std::pair<int, int>>;

TEST(OverRangeLegend, CellsAndCountLabelsAtTheDesignWidth)
{
    struct Case {
        int frames;
        int minFrames;
        // The row decides which cells a case can see. Row 16 crosses the filled cells and misses
        // the thin lines of unmarked counts, which lie on row 20.
        int row;
        Runs black, saturated;
        std::vector<int> lefts;
    };
    // The bounds come from 83 / frames. For four frames the step is 20.75: floored bounds give
    // starts 4, 24, 45, 66, and nearest ones 4, 25, 46, 66. A filled cell ends 4 columns before
    // the next start; a thin line ends 5 before it, at 20, 41, 61 and 82. For six frames the step
    // is 13.83, hence 17 against 18 for the second cell. The label places use the nearest bounds
    // too, plus 6 for four frames and plus 4 for six.
    const std::vector<Case> cases = {
        // Filled cells on the floor bounds.
        {4, 1, 16, {{4, 20}, {24, 41}, {45, 62}, {66, 83}}, {{4, 20}, {24, 41}, {45, 62}, {66, 83}}, {6, 27, 48, 68}},
        // Nothing marked: thin lines on the nearest bounds at row 20.
        {4, 5, 20, {{4, 20}, {25, 41}, {46, 61}, {66, 82}}, {{4, 20}, {25, 41}, {46, 61}, {66, 82}}, {6, 27, 48, 68}},
        // Six frames: the saturated cells on the nearest bounds.
        {6, 1, 16,
         {{4, 13}, {17, 27}, {31, 41}, {45, 55}, {59, 69}, {73, 83}},
         {{4, 14}, {18, 28}, {32, 42}, {46, 55}, {59, 69}, {73, 83}},
         {4, 18, 32, 46, 59, 73}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames, threshold " + std::to_string(c.minFrames));
        ScalePanel p = designPanel(93, 28);
        OverRangeLegend l;
        l.blackCaption = "b";
        l.saturatedCaption = "s";
        l.scaleLength = 83;
        l.frameCount = c.frames;
        l.minFrames = c.minFrames;
        ОтрисовкаЛегендыПредельныхЗначений(p, l);
        EXPECT_EQ(runs(p.picture(2), c.row), c.black);
        EXPECT_EQ(runs(p.picture(3), c.row), c.saturated);
        for (int k = 1; k <= c.frames; ++k) {
            const PanelLabel& m1 = p.labelM1[static_cast<std::size_t>(k - 1)];
            const PanelLabel& m2 = p.labelM2[static_cast<std::size_t>(k - 1)];
            EXPECT_EQ(m1.left, c.lefts[static_cast<std::size_t>(k - 1)]);
            EXPECT_EQ(m1, m2);
            // The counts fall from left to right: k = 1 carries the full frame count and the last
            // cell carries 1. A count is drawn in the normal text colour from the threshold
            // upwards, so a threshold of 5 on four frames leaves all four numbers grey.
            EXPECT_EQ(m1.caption, std::to_string(c.frames - k + 1));
            EXPECT_EQ(m1.colour, c.frames - k + 1 >= c.minFrames ? kButtonTextColour : kGrayTextColour);
            EXPECT_EQ(m1.width, 9);
            EXPECT_EQ(m1.alignment, LabelAlignment::Centre);
        }
        EXPECT_EQ(p.labels[1].caption, "b");
        EXPECT_TRUE(p.picture(2).visible && p.picture(3).visible && p.labels[1].visible && p.labels[2].visible);
    }
}

TEST(OverRangeLegend, ColoursShapesAndTheThresholdEqualToTheFrameCount)
{
    ScalePanel p = designPanel(93, 28);
    OverRangeLegend l;
    l.scaleLength = 83;
    l.frameCount = 6;
    l.minFrames = 5;
    ОтрисовкаЛегендыПредельныхЗначений(p, l);
    // F = 6 and 5 marked: dark 250 - 35F; the saturated cells are plain boxes of rows 15..26.
    EXPECT_EQ(colourAt(p, 2, 8, 20), "(40,0,0)");
    EXPECT_EQ(colourAt(p, 2, 20, 20), "(75,0,0)");
    // The blue part of the saturated colour follows the count as 50 + 20F: 170 for six frames, 150
    // for five and 130 for four. Column 8 lies in the cell of count 6, column 20 in that of 5 and
    // column 35 in that of 4.
    EXPECT_EQ(colourAt(p, 3, 8, 20), "(255,255,170)");
    EXPECT_EQ(colourAt(p, 3, 20, 20), "(255,255,150)");
    EXPECT_EQ(columnSpan(p.picture(3), 4), (std::pair<int, int>{15, 26}));
    // A rounded cell leaves out its corners: rows 15 and 25 start one column in.
    EXPECT_EQ(columnSpan(p.picture(2), 4), (std::pair<int, int>{16, 24}));
    EXPECT_EQ(columnSpan(p.picture(2), 5), (std::pair<int, int>{15, 25}));
    // F = 4 unmarked: a thin line in 250 - 35F (also the light colour in the other box).
    EXPECT_EQ(colourAt(p, 2, 35, 20), "(110,0,0)");
    EXPECT_EQ(colourAt(p, 3, 35, 20), "(255,255,130)");

    // Four frames, threshold 4: only the leftmost cell, in 180 - 35F.
    l.frameCount = 4;
    l.minFrames = 4;
    // Drawing the smaller legend over the six-frame one checks that the old cells are replaced. On
    // row 16 a single run is left, because counts 3, 2 and 1 are below the threshold and are thin
    // lines on row 20; column 70 there is count 1, 250 - 35 = 215.
    ОтрисовкаЛегендыПредельныхЗначений(p, l);
    EXPECT_EQ(runs(p.picture(2), 16), (Runs{{4, 20}}));
    EXPECT_EQ(colourAt(p, 2, 10, 16), "(40,0,0)");
    EXPECT_EQ(colourAt(p, 3, 10, 16), "(255,255,130)");
    EXPECT_EQ(colourAt(p, 2, 70, 20), "(215,0,0)");
    // The numbers 5 and 6 that the six-frame legend showed are hidden.
    for (std::size_t k : {4u, 5u}) EXPECT_FALSE(p.labelM1[k].visible || p.labelM2[k].visible);
    // This strip is white behind its cells, unlike the (224,224,224) seen behind other scales. The
    // helpers must therefore take the back colour from the strip itself; a fixed panel grey would
    // turn whole rows into runs.
    EXPECT_EQ(p.picture(3).back, 0xFFFFFFu);
}

TEST(OverRangeLegend, OtherFrameCountsDrawNoCellsButShowTheBoxes)
{
    ScalePanel p = designPanel();
    // The strips are hidden first so that their being visible afterwards can only come from the
    // drawer, which shows them even for a frame count it has no cell layout for.
    p.picture(2).visible = p.picture(3).visible = false;
    OverRangeLegend l;
    l.frameCount = 5;
    ОтрисовкаЛегендыПредельныхЗначений(p, l);
    EXPECT_TRUE(p.picture(2).ops.empty() && p.picture(3).ops.empty());
    EXPECT_TRUE(p.picture(2).visible && p.picture(3).visible);
}

// ---- Composite map legend ---------------------------------------------------------------------

TEST(CompositeLegend, FieldStripAndNumbersAtTheDesignWidth)
{
    ScalePanel p = designPanel(93, 28);
    ScaleInputs in = inputs(4);
    // With a range of 0.5 the colour is full from half of the 83 columns on, at 41.5. Offset 42 is
    // past it and reads (224,0,0); offset 41 has saturation 41 / 41.5 = 0.988, which leaves 224 *
    // 0.012, about 3, in green and blue.
    in.saturationRange = 0.5f;
    ОтрисовкаШкалДляАзимутаИСтепениЛП(p, in);
    EXPECT_EQ(colourAt(p, 1, 4, 15), "(224,224,224)");      // c = 0: no saturation
    EXPECT_EQ(colourAt(p, 1, 4, 24), "(224,224,224)");
    EXPECT_EQ(colourAt(p, 1, 4 + 42, 15), "(224,0,0)");     // from L / 2 on fully saturated
    EXPECT_EQ(colourAt(p, 1, 4 + 41, 15), "(224,3,3)");
    EXPECT_EQ(colourAt(p, 1, 60, 25), "(224,0,224)");       // bottom row magenta
    EXPECT_EQ(columnSpan(p.picture(1), 44).first, 13);      // middle tick (14 to 12)
    EXPECT_EQ(columnSpan(p.picture(1), 87, 0).first, 12);   // right tick (14 to 11)
    EXPECT_EQ(p.labelMed.caption, "0,5");
    // The azimuth strip: first column hue 6 / 83, closing column red.
    EXPECT_EQ(colourAt(p, 2, 4, 20), "(224,16,0)");
    EXPECT_EQ(colourAt(p, 2, 86, 20), "(224,0,0)");
    EXPECT_EQ(colourAt(p, 2, 87, 20), "(224,0,0)");
    EXPECT_EQ(p.labelM1[2].left, 33);
    EXPECT_EQ(p.labelM1[5].left, 68);
    EXPECT_EQ(p.labelM1[2].caption, "90°");
    // Four frames, intensity not shown as brightness: no brightness wedge.
    EXPECT_FALSE(p.picture(3).visible || p.labels[2].visible);
    EXPECT_TRUE(p.picture(2).visible && p.labels[1].visible);
    EXPECT_EQ(p.labels[0].caption, "Степень линейной поляризации отображ. насыщ-ю");
}

TEST(CompositeLegend, BrightnessWedgeVariants)
{
    struct Case {
        int frames;
        bool intensity, ellipticity;
        int minB, maxB;
        const char *label3, *first, *middle, *last;
    };
    // The first row has both flags set and expects the intensity wedge, so intensity takes
    // precedence over ellipticity there. The ellipticity wedge appears in the row with six frames
    // and intensity off, and its numbers are -1, 0 and 1 whatever the brightness bounds.
    const Case cases[] = {
        {4, true, true, 65536, -1, "Интенсивность отображается яркостью", "0", "127", "255"},
        {6, false, true, 65536, -1, "Эллиптичность эллипса поляризации", "-1", "0", "1"},
        {6, true, false, 100, 4000, "Интенсивность отображается яркостью", "100", "2049", "4000"},
        {6, true, false, 0, 65535, "Интенсивность отображается яркостью", "0", "32766,5", "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label3);
        ScalePanel p = designPanel();
        ScaleInputs in = inputs(c.frames, false, 2, c.minB, c.maxB);
        in.showIntensityAsBrightness = c.intensity;
        in.showEllipticityAsBrightness = c.ellipticity;
        ОтрисовкаШкалДляАзимутаИСтепениЛП(p, in);
        EXPECT_TRUE(p.picture(3).visible && p.labels[2].visible);
        EXPECT_EQ(p.labels[2].caption, c.label3);
        // The wedge borrows three of the count labels of the over-range legend, indices 0, 2 and
        // 5, for its ends and middle. The legend centres them at width 9, so this drawer has to
        // set the alignment as well as the text.
        EXPECT_EQ(p.labelM2[0].caption, c.first);
        EXPECT_EQ(p.labelM2[2].caption, c.middle);
        EXPECT_EQ(p.labelM2[5].caption, c.last);
        EXPECT_EQ(p.labelM2[0].alignment, LabelAlignment::Left);
        EXPECT_EQ(p.labelM2[2].alignment, LabelAlignment::Centre);
        EXPECT_EQ(p.labelM2[5].alignment, LabelAlignment::Right);
        EXPECT_EQ(grey(p, 3, 86, 20), 255);
    }
}

TEST(CompositeLegend, MarkingKeepsTheFieldAndShowsTheLegend)
{
    ScalePanel off = designPanel(), on = designPanel();
    ОтрисовкаШкалДляАзимутаИСтепениЛП(off, inputs(4));
    ОтрисовкаШкалДляАзимутаИСтепениЛП(on, inputs(4, true, 2));
    // Comparing the recorded operations shows that marking leaves the main field untouched and
    // changes just what the lower strips and labels 2 and 3 are used for.
    EXPECT_EQ(on.picture(1).ops, off.picture(1).ops);
    EXPECT_EQ(on.labels[1].caption, "На скольких кадрах яркость может быть меньше 0");
    EXPECT_EQ(on.labels[2].caption, "На скольких кадрах яркость может превышать 255");
    EXPECT_TRUE(on.picture(2).visible && on.picture(3).visible);
    // A saturation range beyond 1 is taken as 1, nothing written back.
    ScaleInputs in = inputs(4);
    in.saturationRange = 1.5f;
    ScalePanel wide = designPanel();
    ОтрисовкаШкалДляАзимутаИСтепениЛП(wide, in);
    // The panel compared with was drawn with the default range of the inputs, so this equality
    // also relies on that default drawing the same field as a range of 1.
    EXPECT_EQ(wide.picture(1).ops, off.picture(1).ops);
    EXPECT_EQ(in.saturationRange, 1.5f);
}

// ---- Degree-of-polarization scales and root glyphs ------------------------------------------

TEST(DegreeScale, GreyHalfVioletRampAndMarks)
{
    struct Case {
        int width, mode;
        // The scale length here is the width less 8, 200 or 85, and not less 10 as for the
        // intensity wedge. The grey part fills the first half: 100 columns, 4 to 103, then the
        // separator at 104; for 85 the half of 42.5 gives 42 columns, 4 to 45, and the separator
        // at 46. Violet starts in the next column and runs further in mode 12 than in mode 11.
        int greyLast, greyLevel, separator, violetFirst, violetLast;
        const char* lastViolet;
        int medLeft;
    };
    const Case cases[] = {
        {208, 11, 103, 254, 104, 105, 146, "(127,70,150)", 95},
        {208, 12, 103, 254, 104, 105, 180, nullptr, 95},
        {93, 11, 45, 252, 46, 47, 64, "(130,71,153)", 37},
        {93, 12, 45, 252, 46, 47, 78, "(58,32,69)", 37},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " mode " + std::to_string(c.mode));
        ScalePanel p = designPanel(c.width, 29);
        ScaleInputs in = inputs();
        in.mode = c.mode;
        ОтрисовкаШкалДляСтепенейПоляризации(p, in);
        EXPECT_EQ(grey(p, 1, c.greyLast, 20), c.greyLevel);
        EXPECT_EQ(colourAt(p, 1, c.separator, 20), "(255,255,255)");
        // Row 12 lies above the wedge, in the tick, and row 20 inside the wedge, so one column is
        // black at the top and white below.
        EXPECT_EQ(colourAt(p, 1, c.separator, 12), "(0,0,0)");
        EXPECT_EQ(colourAt(p, 1, c.violetFirst, 20), "(216,118,255)");
        if (c.lastViolet) { EXPECT_EQ(colourAt(p, 1, c.violetLast, 20), c.lastViolet); }
        EXPECT_EQ(colourAt(p, 1, c.violetLast + 1, 20), c.violetLast + 1 == c.width - 4 ? "(116,218,152)" : "(224,224,224)");
        EXPECT_EQ(colourAt(p, 1, c.width - 4, 20), "(116,218,152)");  // end line at L + 4
        EXPECT_EQ(p.labelMed.left, c.medLeft);
        // The two captions are joined to test both at once: 1 in the middle and 2 at the end, not
        // the number twelve.
        EXPECT_EQ(p.labelMed.caption + p.labelMax.caption, "12");
        EXPECT_FALSE(p.picture(2).visible || p.picture(3).visible);
    }
}

TEST(DegreeScale, CircularDegreeIsOneGreyWedge)
{
    ScalePanel p = designPanel(208, 29);
    ScaleInputs in = inputs(6, true, 2, 10, 900);
    in.mode = 13;
    ОтрисовкаШкалДляСтепенейПоляризации(p, in);
    EXPECT_EQ(grey(p, 1, 203, 20), 254);  // the single-precision step: 200 x 1.2749999762
    EXPECT_EQ(colourAt(p, 1, 204, 20), "(255,255,255)");
    EXPECT_EQ(columnSpan(p.picture(1), 104).first, 12);
    EXPECT_EQ(p.labelMin.caption + " " + p.labelMed.caption + " " + p.labelMax.caption, "0 0,5 1");
    EXPECT_EQ(p.labels[1].caption, "На скольких кадрах яркость может быть меньше 10");
    EXPECT_EQ(p.labels[2].caption, "На скольких кадрах яркость может превышать 900");
    // 6 frames over the scale length 200.
    EXPECT_EQ(p.labelM1[1].left, static_cast<int>(std::nearbyint(200.0 / 6)) + 4);
}

TEST(RootGlyphs, OriginsFollowTheScaleLength)
{
    struct Case {
        double length;
        int root2, root3;
    };
    // The neighbouring lengths 201 and 202 pin the rounding of each origin separately: the root of
    // 2 moves from 141 to 142 while the root of 3 stays at 158.
    for (const Case c : {Case{85, 54, 71}, Case{200, 140, 157}, Case{201, 141, 158}, Case{202, 142, 158}}) {
        SCOPED_TRACE(c.length);
        for (int which : {2, 3}) {
            PanelStrip s;
            s.width = 300;
            if (which == 2) ОтрисовкаКорняИз2(s, c.length);
            else ОтрисовкаКорняИз3(s, c.length);
            // The limits start outside any expected coordinate so that the first operation
            // replaces them. They are taken from the end points of the recorded operations, not
            // from painted pixels, so the strip needs no height; an end point counts even though a
            // line leaves it unpainted.
            int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
            for (const DrawOp& o : s.ops) {
                minX = std::min({minX, static_cast<int>(o.x1), static_cast<int>(o.x2)});
                maxX = std::max({maxX, static_cast<int>(o.x1), static_cast<int>(o.x2)});
                minY = std::min({minY, static_cast<int>(o.y1), static_cast<int>(o.y2)});
                maxY = std::max({maxY, static_cast<int>(o.y1), static_cast<int>(o.y2)});
            }
            const int origin = which == 2 ? c.root2 : c.root3;
            EXPECT_EQ(minX, origin);
            EXPECT_LE(maxX, origin + 13);
            EXPECT_EQ(minY, 0);   // the root sign's top at dy -8
            EXPECT_LE(maxY, 11);  // above the marks
            // The glyph's area is the strip's lettering, which the numbers keep clear of.
            ASSERT_EQ(s.lettering.size(), 1u);
            const StripArea a = s.lettering[0];
            EXPECT_LE(a.left, minX);
            EXPECT_GE(a.right, maxX);
            EXPECT_LE(a.top, minY);
            EXPECT_GE(a.bottom, maxY);
            // Clearing must drop the lettering areas together with the drawing, or the next scale
            // on this strip would keep its numbers clear of a glyph that is gone.
            s.clear();
            EXPECT_TRUE(s.lettering.empty());
        }
    }
}

// ---- Two-sided wedges -------------------------------------------------------------------------

TEST(StokesScale, TwoSidedWedgeAndCaptionsItKeeps)
{
    ScalePanel p = designPanel(94, 29);  // L = 86: the left half ends in black
    // Both texts are set beforehand because this drawer leaves them to its caller. It writes the
    // middle caption, 0, and makes labels 2 and 3 visible, so stale text would be shown if the
    // caller did not set it.
    p.labels[1].caption = "caller's text";
    p.labelMin.caption = "-1";
    ОтрисовкаШкалДляПараметровСтокса(p, inputs());
    EXPECT_EQ(colourAt(p, 1, 46, 20), "(0,0,0)");
    EXPECT_EQ(columnSpan(p.picture(1), 47).first, 12);  // zero tick over the right half's first column
    EXPECT_EQ(colourAt(p, 1, 89, 20), "(255,190,135)");
    EXPECT_EQ(colourAt(p, 1, 4, 20), "(132,186,249)");
    EXPECT_EQ(p.labels[1].caption, "caller's text");
    EXPECT_EQ(p.labelMin.caption, "-1");
    EXPECT_EQ(p.labelMed.caption, "0");
    EXPECT_TRUE(p.labels[1].visible && p.labels[2].visible);
    EXPECT_FALSE(p.picture(2).visible || p.picture(3).visible);
}

TEST(EllipticityScale, SignedAndMagnitudeWedges)
{
    struct Case {
        int frames;
        int x;
        const char* colour;
    };
    const Case cases[] = {
        {6, 4, "(132,186,249)"}, {6, 45, "(2,2,3)"}, {6, 87, "(252,188,133)"},
        {4, 45, "(216,118,255)"}, {4, 46, "(6,6,6)"}, {4, 4, "(8,4,9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames x " + std::to_string(c.x));
        ScalePanel p = designPanel(93, 29);
        ОтрисовкаШкалДляЭллиптичности(p, inputs(c.frames));
        EXPECT_EQ(colourAt(p, 1, c.x, 20), c.colour);
        EXPECT_EQ(p.labelMin.caption, c.frames == 6 ? "-1" : "±i");
        EXPECT_FALSE(p.labels[1].visible || p.labels[2].visible || p.picture(2).visible);
    }
    ScalePanel p = designPanel();
    ОтрисовкаШкалДляЭллиптичности(p, inputs(4, true, 1));
    EXPECT_EQ(p.labels[2].caption, "На скольких кадрах яркость может превышать 255");
    EXPECT_TRUE(p.labels[1].visible && p.picture(3).visible);
}

TEST(CompensatorScale, GreyVioletAndGreenParts)
{
    ScalePanel p = designPanel(208, 29);
    ОтрисовкаШкалДляКоэффПропусканияКомпенс(p, inputs(6));
    EXPECT_EQ(grey(p, 1, 4, 20), 2);
    EXPECT_EQ(grey(p, 1, 103, 20), 254);
    EXPECT_EQ(colourAt(p, 1, 104, 20), "(255,255,255)");
    EXPECT_EQ(colourAt(p, 1, 105, 20), "(216,118,255)");
    // The green part has to be painted after the violet one, as the two share column 204; in the
    // opposite order this column would be violet.
    EXPECT_EQ(colourAt(p, 1, 204, 20), "(116,218,155)");  // the first green column covers the last violet
    EXPECT_EQ(colourAt(p, 1, 207, 20), "(255,255,255)");
    EXPECT_EQ(columnSpan(p.picture(1), 4).first, 13);  // the left tick is the short one
    EXPECT_EQ(columnSpan(p.picture(1), 104).first, 12);
    EXPECT_EQ(p.labelMin.caption + p.labelMed.caption + p.labelMax.caption, "012");
    EXPECT_EQ(p.labels[0].caption, "Коэффициент пропускания компенсатором");
}

// ---- Gradient, deficit, amplitude-ratio, coloured-Stokes and intensity-part scales ------------

TEST(GradientScale, WedgeAndWhatItHides)
{
    ScalePanel p = designPanel(210, 29);
    // A scale with marking on is drawn first, and labels 4 and 5 are switched on by hand, so that
    // there is something left over to hide. The gradient drawer must hide strips 2 and 3 and
    // labels 2 to 7 itself, since a panel keeps its state between scales.
    ОтрисовкаШкалДляПараметровСтокса(p, inputs(6, true, 1));
    p.labels[3].visible = p.labels[4].visible = true;
    ОтрисовкаШкалДляПерепадов(p, inputs());
    EXPECT_EQ(grey(p, 1, 4, 20), 1);
    EXPECT_EQ(grey(p, 1, 203, 20), 254);
    EXPECT_EQ(columnSpan(p.picture(1), 204).first, 12);
    EXPECT_EQ(p.labelMed.width, 29);
    EXPECT_EQ(p.labelMed.left, 90);
    EXPECT_FALSE(p.picture(2).visible || p.picture(3).visible);
    for (int i = 1; i < 7; ++i) EXPECT_FALSE(p.labels[static_cast<std::size_t>(i)].visible) << i;
}

TEST(DeficitScale, ValuesAndExplanation)
{
    struct Case {
        float deficit;
        int frames;
        const char *med, *max, *label2Start;
    };
    const Case cases[] = {
        {0.0f, 4, "0,5", "1", "Это константа, добавление которой ко всем"},
        {37.0f, 6, "18,5", "37,0", "Это константа, добавление которой к 4"},
    };
    for (const Case& c : cases) {
        ScalePanel p = designPanel(93, 29);
        ScaleInputs in = inputs(c.frames);
        in.maxBrightnessDeficit = c.deficit;
        ОтрисовкаШкалДляВозможногоНедостаткаЯркости(p, in);
        EXPECT_EQ(p.labelMed.caption, c.med);
        EXPECT_EQ(p.labelMax.caption, c.max);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the text and leaves the rest free.
        EXPECT_EQ(p.labels[1].caption.rfind(c.label2Start, 0), 0u);
        EXPECT_EQ(grey(p, 1, 4, 20), 3);
        EXPECT_EQ(grey(p, 1, 86, 20), 255);
        EXPECT_EQ(colourAt(p, 1, 87, 20), "(255,255,255)");
        EXPECT_EQ(colourAt(p, 1, 88, 20), "(224,224,224)");
        EXPECT_EQ(p.labelMax.left, 45);
    }
}

TEST(AmplitudeRatioScale, SwatchesAndTheirCaptions)
{
    ScalePanel p = designPanel(93, 29);
    // A threshold of 9 is above the four frames and turns every shown count grey. The swatch
    // captions reuse those labels, so the drawer must put the normal text colour back.
    ОтрисовкаШкалДляИнтенсивности(p, inputs(4, true, 9));  // greys every count label
    ОтрисовкаШкалДляОтношенияАмплитуд(p, inputs());
    EXPECT_EQ(colourAt(p, 1, 87, 20), "(255,255,255)");
    EXPECT_EQ(colourAt(p, 3, 10, 20), "(128,0,0)");
    EXPECT_EQ(colourAt(p, 3, 60, 20), "(0,192,192)");
    EXPECT_EQ(p.labelM2[5].colour, kButtonTextColour);
    EXPECT_EQ(p.labelM2[5].caption, "Не опред.");
    EXPECT_EQ(p.labelM2[5].left, 45);
    EXPECT_TRUE(p.labelM2[0].visible && p.labelM2[5].visible && !p.labelM2[2].visible);
    EXPECT_FALSE(p.picture(2).visible);
    EXPECT_EQ(p.labelMin.caption + p.labelMed.caption + p.labelMax.caption, "0°45°90°");
}

TEST(ColourStokesScale, StripsAndValuesByObject)
{
    ScalePanel p = designPanel(93, 29);
    ОтрисовкаШкалДляЦветныхПараметровСтокса(p, inputs(6));
    EXPECT_EQ(p.labelMin.caption + " " + p.labelMed.caption + " " + p.labelMax.caption, "-255,0 0 255,0");
    EXPECT_EQ(colourAt(p, 1, 86, 20), "(255,0,0)");
    EXPECT_EQ(colourAt(p, 2, 86, 20), "(0,255,0)");
    EXPECT_EQ(colourAt(p, 3, 86, 20), "(0,0,255)");
    EXPECT_EQ(columnSpan(p.picture(2), 45).first, 12);
    EXPECT_EQ(p.labelM2[5].caption, "255,0");
    EXPECT_TRUE(p.labels[3].visible && p.labels[4].visible && p.labels[5].visible && p.labels[6].visible);
    EXPECT_EQ(p.labels[4].caption + p.labels[6].caption, "12");

    ОтрисовкаШкалДляЦветныхПараметровСтокса(p, inputs(4, false, 2, 10, 410));
    EXPECT_EQ(p.labelM1[0].caption, "-400,0");
    EXPECT_EQ(colourAt(p, 3, 40, 20), "(0,0,128)");
    EXPECT_EQ(colourAt(p, 3, 40, 25), "(128,128,128)");
    EXPECT_EQ(p.labelM2[0].caption + p.labelM2[2].caption + p.labelM2[5].caption, "???");
    EXPECT_EQ(p.labels[2].caption, "    параметр Стокса. Значения неизвестны без компенсатора.");
}

TEST(IntensityPartScale, LabelsLegendAndTitles)
{
    ScalePanel p = designPanel(93, 29);
    p.labels[0].caption = "Интенсивность излучения, неполяризован-";
    ScaleInputs in = inputs(4, false, 2, 100, 4095);
    in.mode = 61;
    ОтрисовкаШкалДляЧастиИнтенсивности(p, in);
    // The middle of 100 and 4095 is 2097.5, and the half is dropped, not rounded up.
    EXPECT_EQ(p.labelMin.caption + " " + p.labelMed.caption + " " + p.labelMax.caption, "100 2097 4095");
    EXPECT_EQ(p.labelMed.left, 22);
    EXPECT_FALSE(p.picture(2).visible);
    in.markOverRange = true;
    ОтрисовкаШкалДляЧастиИнтенсивности(p, in);
    EXPECT_EQ(p.labels[0].caption, "Интенсивность излучения, неполяризован-");
    EXPECT_EQ(p.labels[2].caption, "На скольких кадрах может превышать 4095");
    // In mode 61 the drawer keeps the title that the caller set, with marking on as well as off,
    // while in mode 53 it writes its own. The same panel is used throughout, so the new title here
    // must replace the old one.
    in.mode = 53;
    ОтрисовкаШкалДляЧастиИнтенсивности(p, in);
    EXPECT_EQ(p.labels[0].caption, "Интенс-ть полн-ю неполяризов-ого излучения.");
    // Threshold 2 on four frames: counts 4, 3, 2 filled, 1 a thin line.
    EXPECT_EQ(p.labelM1[3].colour, kGrayTextColour);
    EXPECT_EQ(p.labelM1[2].colour, kButtonTextColour);
}

// ---- Pictogram --------------------------------------------------------------------------------

TEST(Pictogram, CellsAndRepeatability)
{
    ScalePanel p = designPanel(93, 29);
    // A mark on strip 1 and a copy of the panel make side effects visible: the pictogram may
    // change strip 3 and hide the second row of count labels, but must leave strip 1 and the
    // labels alone. It is drawn twice to show that it replaces its operations and does not append
    // to them.
    p.picture(1).line(4, 15, 4, 20, Rgb{1, 2, 3});
    const ScalePanel before = p;
    ОтрисовкаВычитанияПикселяИзКруглогоОкна(p);
    const std::vector<DrawOp> once = p.picture(3).ops;
    ОтрисовкаВычитанияПикселяИзКруглогоОкна(p);
    EXPECT_EQ(p.picture(3).ops, once);
    EXPECT_EQ(p.picture(1).ops, before.picture(1).ops);
    EXPECT_EQ(p.labels, before.labels);
    EXPECT_EQ(colourAt(p, 3, 19, 11), "(208,208,208)");  // centre of the window grid
    EXPECT_EQ(colourAt(p, 3, 19, 6), "(32,0,0)");        // above it
    EXPECT_EQ(colourAt(p, 3, 9, 1), "(208,208,208)");    // corner cell
    EXPECT_EQ(colourAt(p, 3, 69, 11), "(0,0,64)");       // centre of the pixel grid
    EXPECT_EQ(colourAt(p, 3, 45, 12), "(0,0,0)");        // minus sign
    for (const PanelLabel& m : p.labelM2) EXPECT_FALSE(m.visible);
    EXPECT_FALSE(p.formulaLayerCleared);
}

// ---- Panel history through the maps -----------------------------------------------------------

TEST(PanelHistory, ColourStokesThenGradientThenIntensity)
{
    ImageObject o = testing::makeObject(6, 6, 6);
    DisplayOptions options;
    // One panel passes through all the maps, as each drawer sets just what it needs and inherits
    // the rest. The order matters: mode 19 fills the count labels, mode 6 hides strips without
    // clearing those values, and mode 1 must then hide the symbols left by the others and show its
    // own.
    ScalePanel p = designPanel();
    for (int mode : {19, 6}) {
        const RenderResult r = renderMainMap(o, options, mode);
        applyMapPanel(r, p, scaleInputsOf(o, options, mode, ','));
    }
    // The gradient scale hides the strips and labels 2..7; the count labels keep mode 19's values.
    EXPECT_FALSE(p.picture(2).visible || p.picture(3).visible || p.labels[3].visible || p.labels[6].visible);
    EXPECT_EQ(p.labelM1[0].caption, "-255,0");
    EXPECT_EQ(p.labelM1[0].width, 44);
    const RenderResult r = renderMainMap(o, options, 1);
    applyMapPanel(r, p, scaleInputsOf(o, options, 1, ','));
    EXPECT_FALSE(p.labels[3].visible || p.labels[4].visible);
    EXPECT_TRUE(p.labels[5].visible && p.labels[6].visible);
    EXPECT_EQ(p.labels[0].caption, "Интенсивность в единицах градаций яркости");
}

TEST(PanelHistory, WritesAfterTheScaleWinAndTheDefocusPictogramComesLast)
{
    ImageObject o = testing::makeObject(8, 8, 4);
    DisplayOptions options;
    options.MarkOverRangePoints = true;
    ScalePanel p = designPanel();
    RenderResult r = renderMainMap(o, options, 3);
    applyMapPanel(r, p, scaleInputsOf(o, options, 3, ','));
    // Label 2 is first written by the over-range legend and then by the map's own text, which wins
    // because it is applied after the scale. The strips have no such later write, so the legend's
    // cells remain visible beside the map's text.
    EXPECT_EQ(p.labels[1].caption.rfind("анализатора.", 0), 0u);  // the map's text, not the legend's
    EXPECT_TRUE(p.picture(2).visible);                              // the legend's cells stay
    r = renderMainMap(o, options, 7);
    applyMapPanel(r, p, scaleInputsOf(o, options, 7, ','));
    EXPECT_TRUE(p.picture(3).visible);
    EXPECT_FALSE(p.picture(2).visible);
    EXPECT_EQ(p.labels[1].caption, "Вычисляется за счёт вычитания яркости среднего пикселя из усредённой яркости по ромбическому окну.");
    // A renderer's own panel steps run between the scale and the writes after it.
    r = renderMainMap(o, options, 1);
    // The intensity scale writes label 1 itself, so finding "own" there proves that the panel
    // steps ran after it. Label 3 is set by the writes that follow; an empty optional in such an
    // entry goes along with the caption without keeping it from being applied.
    r.panelSteps = [](ScalePanel& panel, const ScaleInputs&) { panel.labels[0].caption = "own"; };
    r.labelsAfterScale = {{MapLabel::Label3, std::string("after"), std::nullopt}};
    applyMapPanel(r, p, scaleInputsOf(o, options, 1, ','));
    EXPECT_EQ(p.labels[0].caption, "own");
    EXPECT_EQ(p.labels[2].caption, "after");
}

}  // namespace
}  // namespace sv
