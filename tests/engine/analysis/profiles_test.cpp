/*
 * Checks the profile curves that profileAt draws for an object: along a row or column, around a
 * circle and out along a radius. Each test builds a small object, fills in the few planes it needs
 * and reads back the steps of the drawing, their place, colour and whether they join the one
 * before, along with the line or ellipse that marks the profile on the picture. The circle and
 * radius tests need an object with a fitted ellipse, which fittedCircle supplies.
 */
#include "engine/analysis/profiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sv {
namespace {

ImageObject objectOf(int w, int h)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectZoom = 2;
    o.table.reset(w, h);
    return o;
}

TEST(StraightProfile, SamplePositionsSpreadOverTheChart)
{
    // From 7 rows up, sample i stands at 2 + i·425 / height with the fraction dropped: for 7 rows
    // 62.71 gives 62, 123.43 gives 123, and the last reaches 427. A single sample stands at 426
    // and has no second, which −1 marks.
    struct Case {
        int height;
        int first, second, last;
    } cases[] = {{1, 426, -1, 426}, {850, 2, 3, 427}, {424, 3, 4, 427}, {7, 62, 123, 427}};
    for (const auto& c : cases) {
        const ImageObject o = objectOf(3, c.height);
        const ProfileDrawing d = profileAt(o, AnalysisVertical, GraphIntensity, 2, 1);
        ASSERT_EQ(d.steps.size(), static_cast<std::size_t>(c.height));
        EXPECT_EQ(d.steps.front().x, c.first) << c.height;
        if (c.second >= 0) {
            EXPECT_EQ(d.steps[1].x, c.second) << c.height;
        }
        EXPECT_EQ(d.steps.back().x, c.last) << c.height;
        EXPECT_EQ(d.lineX1, 3.0);  // (2 − 0.5) · zoom 2
    }
}

TEST(StraightProfile, InvalidSamplesDropOrBreakTheCurve)
{
    ImageObject o = objectOf(3, 1);
    for (int x = 1; x <= 3; ++x) {
        o.table.at(x, 1, PlaneMeanIntensity) = 100;
        o.table.at(x, 1, PlaneEllipticity) = 0.5f;
    }
    o.table.at(2, 1, PlaneStatus) = 11;  // ellipticity: drops to the zero line, still joined
    ProfileDrawing d = profileAt(o, AnalysisHorizontal, GraphEllipticity, 1, 1);
    ASSERT_EQ(d.steps.size(), 3u);
    // The zero line is row 137, so 0.5 stands 65 rows above it.
    EXPECT_EQ(d.steps[0].y, 72);
    EXPECT_EQ(d.steps[0].colour, (Rgb{0, 0, 0}));
    EXPECT_TRUE(d.steps[1].join);
    EXPECT_EQ(d.steps[1].y, 137);
    o.table.at(2, 1, PlaneStatus) = 0;
    o.table.at(2, 1, PlaneEllipticity) = 1.0f;  // circular: no azimuth, a single point
    d = profileAt(o, AnalysisHorizontal, GraphAzimuth, 1, 1);
    EXPECT_FALSE(d.steps[1].join);
    EXPECT_EQ(d.steps[1].y, 137);
    EXPECT_TRUE(d.steps[2].join);
    EXPECT_EQ(d.lineY1, 1.0);  // (1 − 0.5) · 2
}

TEST(StraightProfile, FrameDifferencesMarkTowardsTheZeroBand)
{
    ImageObject o = objectOf(3, 1);
    o.table.at(1, 1, PlaneI0) = 100;
    o.table.at(2, 1, PlaneI0) = 100;  // d = 0: accents below at 73, 74, main at 72
    o.table.at(3, 1, PlaneI0) = 95;   // d = −5: L = 73, the main point only
    const ProfileDrawing d = profileAt(o, AnalysisHorizontal, GraphFrameDifferences, 1, 1);
    // The steps hold the points of other planes too; these three reds pick out those of I0.
    std::vector<int> plane10;
    for (const auto& s : d.steps)
        if (s.colour == Rgb{192, 0, 0} || s.colour == Rgb{255, 100, 100} || s.colour == Rgb{255, 170, 170}) plane10.push_back(s.y);
    // The first pixel has nothing before it to differ from and adds no point. The second gives 73,
    // 74 and then 72, its accents before the main point; the third gives the last 73.
    EXPECT_EQ(plane10, (std::vector<int>{73, 74, 72, 73}));
}

ImageObject fittedCircle()
{
    ImageObject o = objectOf(40, 40);
    o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 20.0f;
    o.ObjectEllipseFocusY = 20.0f;
    o.ObjectEllipseRadius = 5.0f;
    o.ObjectEllipseAxisRatio = 1.0f;
    o.ObjectSphereFitted = true;
    return o;
}

TEST(CircleProfile, StartsAndEndsRightOfTheCentre)
{
    ImageObject o = fittedCircle();
    o.table.at(30, 20, PlaneMeanIntensity) = 255.0f;
    const ProfileDrawing d = profileAt(o, AnalysisCircle, GraphIntensity, 30, 20);
    ASSERT_GT(d.steps.size(), 40u);
    // The circle runs around the fitted centre through the given point, here at radius 10, not
    // along the fitted boundary at 5. Row 7 is the full 255, so both ends of the curve read the
    // pixel (30, 20).
    EXPECT_EQ(d.steps.front().y, 7);
    EXPECT_EQ(d.steps.front().x, 2 + static_cast<int>(std::lround(425.0 / d.steps.size())));
    EXPECT_EQ(d.steps.back().y, 7);
    EXPECT_EQ(d.steps.back().x, 427);
    EXPECT_TRUE(d.ellipseSet);
    EXPECT_EQ(d.ellipseWidth, 41);  // (2·10 + 0.5) · 2
    // Without a fitted ellipse, and for the frame graphs, the chart is empty.
    ImageObject unfitted = objectOf(40, 40);
    EXPECT_TRUE(profileAt(unfitted, AnalysisCircle, GraphIntensity, 30, 20).steps.empty());
    EXPECT_TRUE(profileAt(o, AnalysisCircle, GraphFrameIntensities, 30, 20).steps.empty());
}

TEST(RadiusProfile, WalksOutToTheFirstPixelBeyondTheBoundary)
{
    const ImageObject o = fittedCircle();
    ProfileDrawing d = profileAt(o, AnalysisRadius, GraphIntensity, 30, 20);
    EXPECT_EQ(d.steps.size(), 7u);  // columns 20..26: 26 is the first outside
    EXPECT_EQ(d.steps.front().x, 3);
    EXPECT_EQ(d.lineX2, (26 - 0.5) * 2);
    d = profileAt(o, AnalysisRadius, GraphIntensity, 25, 25);  // on a diagonal: nothing
    EXPECT_TRUE(d.steps.empty());
    d = profileAt(o, AnalysisRadius, GraphSection, 20, 10);  // upward, counted on the section
    EXPECT_TRUE(d.section);
    EXPECT_EQ(d.cells.size(), 7u);
    // The angles were never set, and a state with both at zero belongs at (130, 72).
    EXPECT_EQ(d.cells.front(), (Cell{130, 72}));
}

}  // namespace
}  // namespace sv
