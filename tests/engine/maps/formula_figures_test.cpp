/*
 * Checks the small figures that some map modes have: which modes have one, where a figure is
 * placed and which pixels it paints. The tests fetch a figure by mode and look at its pixel list,
 * offsets and anchor without drawing anything.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/maps/formula_figures.h"

namespace sv {
namespace {

bool painted(const FormulaFigure& f, int x, int y)
{
    return std::find(f.pixels.begin(), f.pixels.end(), FigurePixel{x, y}) != f.pixels.end();
}

TEST(FormulaFigures, OnlySixModesHaveAFigure)
{
    for (int mode = 0; mode <= 64; ++mode) {
        const bool has = mode == 19 || mode == 26 || mode == 48 || mode == 56 || mode == 57 || mode == 60;
        EXPECT_EQ(formulaFigure(mode).has_value(), has) << mode;
    }
    EXPECT_EQ(formulaFigure(57)->pixels, formulaFigure(60)->pixels);
    EXPECT_EQ(formulaFigure(26)->pixels, formulaFigure(48)->pixels);
    EXPECT_EQ(formulaFigure(48)->dx - formulaFigure(26)->dx, 7);
}

TEST(FormulaFigures, OriginRoundsHalvesToEven)
{
    const FormulaFigure s3 = *formulaFigure(19);
    EXPECT_EQ(s3.anchor, FigureAnchor::Label3);
    // The x of 458.5 goes down to 458 and 459.5 goes up to 460, both even; rounding halves upward
    // would give 459 in the first case. The y shows the figure's own offset, 10 + 8 = 18.
    EXPECT_EQ(figureOrigin(s3, 458.5f, 10.0f), (FigurePixel{458, 18}));
    EXPECT_EQ(figureOrigin(s3, 459.5f, 10.0f), (FigurePixel{460, 18}));
    const FormulaFigure psi = *formulaFigure(56);
    EXPECT_EQ(figureOrigin(psi, 100.0f, 20.0f), (FigurePixel{128, 21}));
}

TEST(FormulaFigures, TangentOfPsiStopsSegmentsShortOfTheirEnds)
{
    const FormulaFigure f = *formulaFigure(56);
    // Bars paint rows -1 to 10, not 11.
    for (int x : {29, 45, 54, 70}) {
        EXPECT_TRUE(painted(f, x, -1)) << x;
        EXPECT_TRUE(painted(f, x, 10)) << x;
        EXPECT_FALSE(painted(f, x, 11)) << x;
    }
    // The stem of t ends on a painted pixel; the stem of ψ paints rows 12 to 2.
    EXPECT_TRUE(painted(f, 1, 8));
    EXPECT_TRUE(painted(f, 14, 12));
    EXPECT_TRUE(painted(f, 14, 2));
    EXPECT_FALSE(painted(f, 14, 1));
    EXPECT_TRUE(painted(f, 17, 3));  // the cup's last vertex
    const auto [minX, maxX] = std::minmax_element(f.pixels.begin(), f.pixels.end(),
                                                  [](FigurePixel a, FigurePixel b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(f.pixels.begin(), f.pixels.end(),
                                                  [](FigurePixel a, FigurePixel b) { return a.y < b.y; });
    // The outermost pixels pin the figure to columns -1 to 70 and rows -1 to 13, so coordinates
    // may be negative relative to the origin.
    EXPECT_EQ(minX->x, -1);
    EXPECT_EQ(maxX->x, 70);
    EXPECT_EQ(minY->y, -1);
    EXPECT_EQ(maxY->y, 13);
}

}  // namespace
}  // namespace sv
