#include "engine/result/ellipse_fit.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/progress.h"
#include "engine/model/image_object.h"
#include "tests/allocation_limit.h"

namespace sv {
namespace {

TEST(RimPoints, ShiftInUntilFourThenReplaceNearest)
{
    RimPoints p{};
    EXPECT_EQ(storeRimPoint(p, 10, 10), 0);
    storeRimPoint(p, 20, 20);
    storeRimPoint(p, 30, 30);
    EXPECT_EQ(p[0], (std::array<int, 2>{30, 30}));
    EXPECT_EQ(p[1], (std::array<int, 2>{20, 20}));
    EXPECT_EQ(p[2], (std::array<int, 2>{10, 10}));
    EXPECT_EQ(p[3], (std::array<int, 2>{0, 0}));
    storeRimPoint(p, 40, 40);
    EXPECT_EQ(p[3], (std::array<int, 2>{10, 10}));
    // Fifth click near (20, 20) (slot 2) replaces it.
    EXPECT_EQ(storeRimPoint(p, 21, 19), 2);
    EXPECT_EQ(p[2], (std::array<int, 2>{21, 19}));
    // Equal distance to (30,30) (slot 1) and (40,40) (slot 0): the lower number wins.
    EXPECT_EQ(storeRimPoint(p, 35, 35), 0);
}

TEST(EllipseFit, CircleTieTakesSideBySideFoci)
{
    const RimPoints p{{{50, 30}, {70, 50}, {50, 70}, {30, 50}}};
    auto r = fitSphereBoundary(p, 100, 100);
    ASSERT_TRUE(r.ok()) << r.error();
    const EllipseFit& f = *r;
    EXPECT_FALSE(f.vertical);
    EXPECT_EQ(f.verticalSpread, 0.0f);
    EXPECT_EQ(f.horizontalSpread, 0.0f);
    EXPECT_EQ(f.focusX, 50.0f);
    EXPECT_EQ(f.rightFocusX, 50.0f);
    EXPECT_EQ(f.focusY, 50.0f);
    EXPECT_FLOAT_EQ(f.radius, 20.0f);
    EXPECT_FLOAT_EQ(f.minorAxis, 20.0f);
    EXPECT_FLOAT_EQ(f.axisRatio, 1.0f);
    EXPECT_FLOAT_EQ(f.boxLeft, 29.5f);
    EXPECT_FLOAT_EQ(f.boxTop, 29.5f);
    EXPECT_FLOAT_EQ(f.boxWidth, 40.5f);
    EXPECT_FLOAT_EQ(f.boxHeight, 40.5f);
    EXPECT_EQ(ellipseBoxText(f), "29 ; 29  —  70 ; 70");

    ASSERT_EQ(f.pieces.size(), 81u);
    int visible = 0;
    for (const auto& pc : f.pieces) visible += pc.visible ? 1 : 0;
    EXPECT_EQ(visible, 80);
    // Top row: the single pixel (50, 30) -> 0-based column 49, row 29.
    EXPECT_EQ(f.pieces[0].left, 49.0f);
    EXPECT_EQ(f.pieces[0].top, 29.0f);
    EXPECT_EQ(f.pieces[0].width, 1.0f);
    // Next row: six pixels either side of column 50.
    EXPECT_EQ(f.pieces[1].top, 30.0f);
    EXPECT_EQ(f.pieces[1].left, 43.0f);
    EXPECT_EQ(f.pieces[1].width, 6.0f);
    EXPECT_EQ(f.pieces[2].left, 50.0f);
    EXPECT_EQ(f.pieces[2].width, 6.0f);
    // Bottom row (row 70) is one bar; its second piece is hidden.
    EXPECT_EQ(f.pieces[79].top, 69.0f);
    EXPECT_EQ(f.pieces[79].left, 49.0f);
    EXPECT_EQ(f.pieces[79].width, 1.0f);
    EXPECT_FALSE(f.pieces[80].visible);
    // Every row from 31 to 69 has one left and one right bar, which cover the rim pixels.
    for (std::size_t i = 1; i + 1 < 80; i += 2) {
        EXPECT_EQ(f.pieces[i].top, f.pieces[i + 1].top);
        EXPECT_LT(f.pieces[i].left, 50.0f);
        EXPECT_GE(f.pieces[i + 1].left + f.pieces[i + 1].width - 1.0f, 49.0f);
        EXPECT_GE(f.pieces[i].width, 1.0f);
        EXPECT_GE(f.pieces[i + 1].width, 1.0f);
    }
}

TEST(EllipseFit, WideAndUprightEllipses)
{
    {
        const RimPoints p{{{50, 30}, {80, 50}, {50, 70}, {20, 50}}};
        auto r = fitSphereBoundary(p, 100, 100);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_FALSE(r->vertical);
        EXPECT_EQ(r->focusX, 28.0f);
        EXPECT_EQ(r->rightFocusX, 72.0f);
        EXPECT_EQ(r->focusY, 50.0f);
        EXPECT_NEAR(r->radius, 29.87, 0.01);
        EXPECT_NEAR(r->minorAxis, 20.20, 0.01);
        EXPECT_NEAR(r->scaleRatioXY, 29.87 / 20.20, 0.01);
    }
    {
        const RimPoints p{{{50, 20}, {70, 50}, {50, 80}, {30, 50}}};
        auto r = fitSphereBoundary(p, 100, 100);
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_TRUE(r->vertical);
        EXPECT_EQ(r->focusX, 50.0f);
        EXPECT_EQ(r->focusY, 28.0f);
        EXPECT_EQ(r->lowerFocusY, 72.0f);
        EXPECT_NEAR(r->scaleRatioXY, 20.20 / 29.87, 0.01);
        EXPECT_GT(r->axisRatio, 1.4f);
    }
}

TEST(EllipseFit, OutlineFromStoredFociEqualsTheFittedOne)
{
    // A boundary kept as foci, radius and orientation only (as a project stores it) redraws the
    // outline the fit drew, both orientations; an impossible one is refused.
    const RimPoints cases[] = {{{{50, 30}, {80, 50}, {50, 70}, {20, 50}}}, {{{50, 20}, {70, 50}, {50, 80}, {30, 50}}}};
    for (const RimPoints& p : cases) {
        auto fitted = fitSphereBoundary(p, 100, 100);
        ASSERT_TRUE(fitted.ok()) << fitted.error();
        EllipseFit stored;
        stored.focusX = fitted->focusX;
        stored.focusY = fitted->focusY;
        stored.lowerFocusY = fitted->lowerFocusY;
        stored.rightFocusX = fitted->rightFocusX;
        stored.radius = fitted->radius;
        stored.vertical = fitted->vertical;
        auto again = ellipseOutline(stored, 100, 100);
        ASSERT_TRUE(again.ok()) << again.error();
        EXPECT_EQ(again->boxLeft, fitted->boxLeft);
        EXPECT_EQ(again->boxHeight, fitted->boxHeight);
        ASSERT_EQ(again->pieces.size(), fitted->pieces.size());
        for (std::size_t i = 0; i < again->pieces.size(); ++i) {
            EXPECT_EQ(again->pieces[i].left, fitted->pieces[i].left) << i;
            EXPECT_EQ(again->pieces[i].top, fitted->pieces[i].top) << i;
            EXPECT_EQ(again->pieces[i].width, fitted->pieces[i].width) << i;
            EXPECT_EQ(again->pieces[i].visible, fitted->pieces[i].visible) << i;
        }
    }
    EllipseFit impossible;
    impossible.focusX = 10.0f;
    impossible.rightFocusX = 90.0f;
    impossible.focusY = 50.0f;
    impossible.radius = 30.0f;  // below half the focal distance
    EXPECT_FALSE(ellipseOutline(impossible, 100, 100).ok());
    EllipseFit noMap = *fitSphereBoundary(cases[0], 100, 100);
    EXPECT_FALSE(ellipseOutline(noMap, 0, 0).ok());
}

// A boundary a project gives with a radius far beyond its image (the reader takes any single):
// the outline is drawn over the image's rows only, its arrays as small as the image; a radius whose
// square a single cannot hold allows no ellipse.
TEST(EllipseFit, OutlineOfARadiusFarBeyondTheImageStaysWithinIt)
{
    const testing::AllocationLimit limit(std::size_t{16} << 20);
    for (const float radius : {1e6f, 1e8f}) {
        SCOPED_TRACE(radius);
        EllipseFit far;
        far.focusX = far.rightFocusX = 80.5f;
        far.focusY = 60.5f;
        far.radius = radius;
        const auto outline = ellipseOutline(far, 160, 120);
        ASSERT_TRUE(outline.ok()) << outline.error();
        EXPECT_LE(outline->slotCount, 2 * 120);
        EXPECT_LE(outline->pieces.size(), 2u * 120u);
        EXPECT_FALSE(outline->pieces.empty());
    }
    // Its box reaches beyond any int: the coordinates text reads the box's edges, and the pixels
    // it spans (what the analyses walk and the tables write) are the whole image.
    const struct {
        float radius;
        const char* text;
    } boxes[] = {{1e8f, "-99999920 ; -99999936  —  100000080 ; 100000064"},
                 {3e9f, "-3000000000 ; -3000000000  —  3000000000 ; 3000000000"},
                 {1e10f, "-10000000000 ; -10000000000  —  10000000000 ; 10000000000"}};
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.radius);
        EllipseFit far;
        far.focusX = far.rightFocusX = 80.5f;
        far.focusY = 60.5f;
        far.radius = box.radius;
        const auto outline = ellipseOutline(far, 160, 120);
        ASSERT_TRUE(outline.ok()) << outline.error();
        EXPECT_EQ(ellipseBoxText(*outline), box.text);
        ImageObject o;
        o.ObjectWidth = 160, o.ObjectHeight = 120;
        applyEllipseFit(o, *outline);
        const PixelSpan span = fittedEllipseSpan(o);
        EXPECT_EQ(span.x1, 1);
        EXPECT_EQ(span.y1, 1);
        EXPECT_EQ(span.x2, 160);
        EXPECT_EQ(span.y2, 120);
    }
    EllipseFit beyond;
    beyond.focusX = beyond.rightFocusX = 80.5f;
    beyond.focusY = 60.5f;
    beyond.radius = 1e30f;
    EXPECT_FALSE(ellipseOutline(beyond, 160, 120).ok());
}

TEST(EllipseFit, SameClicksGiveTheSameEllipseEveryTime)
{
    const RimPoints a{{{52, 31}, {77, 49}, {51, 68}, {24, 52}}};
    const RimPoints other{{{50, 20}, {70, 50}, {50, 80}, {30, 50}}};
    auto first = fitSphereBoundary(a, 100, 100);
    ASSERT_TRUE(fitSphereBoundary(other, 100, 100).ok());
    auto second = fitSphereBoundary(a, 100, 100);
    ASSERT_TRUE(first.ok() && second.ok());
    EXPECT_EQ(first->focusX, second->focusX);
    EXPECT_EQ(first->focusY, second->focusY);
    EXPECT_EQ(first->lowerFocusY, second->lowerFocusY);
    EXPECT_EQ(first->radius, second->radius);
    EXPECT_EQ(first->pieces.size(), second->pieces.size());
}

TEST(EllipseFit, DegenerateClicksAreRefusedWithAMessage)
{
    const RimPoints cases[] = {
        {{{10, 10}, {10, 10}, {10, 10}, {10, 10}}},  // one pixel four times
        {{{10, 10}, {20, 20}, {10, 10}, {40, 40}}},  // a repeated point
        {{{10, 10}, {20, 20}, {30, 30}, {40, 40}}},  // one diagonal line
        {{{10, 5}, {10, 20}, {10, 30}, {10, 40}}},   // one column
        {{{0, 0}, {20, 20}, {30, 10}, {40, 40}}},    // an empty slot
        {{{10, 10}, {20, 20}, {30, 10}, {140, 40}}}, // a point outside the map
    };
    for (const auto& c : cases) {
        auto r = fitSphereBoundary(c, 100, 100);
        EXPECT_FALSE(r.ok());
        EXPECT_FALSE(r.error().empty());
    }
}

TEST(EllipseFit, TinyAndEdgeCutEllipsesStayInsideTheMap)
{
    // Four neighbouring pixels: a fit either succeeds with pieces inside the map or is refused.
    const RimPoints tiny{{{5, 4}, {6, 5}, {5, 6}, {4, 5}}};
    auto r = fitSphereBoundary(tiny, 10, 10);
    if (r.ok()) {
        EXPECT_GE(r->pieces.size(), 2u);
    }
    // A circle cut by the right edge of a 60-column map.
    const RimPoints cut{{{50, 30}, {60, 50}, {50, 70}, {30, 50}}};
    auto c = fitSphereBoundary(cut, 60, 100);
    ASSERT_TRUE(c.ok()) << c.error();
    for (const auto& pc : c->pieces) {
        EXPECT_GE(pc.left, 0.0f);
        EXPECT_LE(pc.left + pc.width, 60.0f);
    }
}

TEST(EllipseFit, ApplyWritesTheObjectsSelection)
{
    const RimPoints p{{{50, 30}, {70, 50}, {50, 70}, {30, 50}}};
    auto r = fitSphereBoundary(p, 100, 100);
    ASSERT_TRUE(r.ok());
    ImageObject o;
    applyEllipseFit(o, *r);
    EXPECT_TRUE(o.ObjectSphereFitted);
    EXPECT_FLOAT_EQ(o.ObjectEllipseRadius, 20.0f);
    EXPECT_EQ(o.EllipseShapeLeft.size(), 81u);
    EXPECT_EQ(o.EllipseShapeVisible.back(), 0);
}

TEST(EllipseFit, ARaisedCancelEndsTheSearchAndAnUnraisedOneChangesNothing)
{
    // The map's fit is dropped when its window goes: the search looks at its work's cancel and
    // ends without an ellipse; a sink whose cancel is not raised leaves the fit as it was.
    const RimPoints cases[] = {{{{50, 30}, {70, 50}, {50, 70}, {30, 50}}},
                               {{{50, 30}, {80, 50}, {50, 70}, {20, 50}}},
                               {{{50, 20}, {70, 50}, {50, 80}, {30, 50}}}};
    for (const RimPoints& p : cases) {
        const auto plain = fitSphereBoundary(p, 100, 100);
        ASSERT_TRUE(plain.ok()) << plain.error();
        Progress quiet;
        const auto watched = fitSphereBoundary(p, 100, 100, &quiet);
        ASSERT_TRUE(watched.ok()) << watched.error();
        EXPECT_EQ(watched->vertical, plain->vertical);
        EXPECT_EQ(watched->focusX, plain->focusX);
        EXPECT_EQ(watched->focusY, plain->focusY);
        EXPECT_EQ(watched->lowerFocusY, plain->lowerFocusY);
        EXPECT_EQ(watched->rightFocusX, plain->rightFocusX);
        EXPECT_EQ(watched->radius, plain->radius);
        EXPECT_EQ(watched->boxLeft, plain->boxLeft);
        EXPECT_EQ(watched->pieces.size(), plain->pieces.size());

        Progress cancelled;
        cancelled.cancel();
        const auto stopped = fitSphereBoundary(p, 100, 100, &cancelled);
        EXPECT_FALSE(stopped.ok());
        EXPECT_EQ(stopped.error(), "Подбор границы сферы прерван.");
    }
}

}  // namespace
}  // namespace sv
