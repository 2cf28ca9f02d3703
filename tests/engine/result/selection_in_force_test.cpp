// The selection in force of an object: what every reader of the selection names and uses.
#include <gtest/gtest.h>

#include "engine/model/image_object.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_tool.h"

using namespace sv;

namespace {

ImageObject computedObject(int kind, int px, int py, int cx, int cy)
{
    ImageObject o;
    o.ObjectWidth = 40;
    o.ObjectHeight = 30;
    o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
    o.ObjectPointX = px;
    o.ObjectPointY = py;
    o.ObjectCornerX = cx;
    o.ObjectCornerY = cy;
    return o;
}

void fitCircle(ImageObject& o)
{
    const Result<EllipseFit> fit = fitSphereBoundary({{{20, 8}, {27, 15}, {20, 22}, {13, 15}}}, 40, 30);
    ASSERT_TRUE(fit);
    applyEllipseFit(o, *fit);
}

// The region, its text and its frame by kind: corners are put inside the image and ordered; a
// fitted sphere boundary of the sphere tool is its box, whatever the point and the corner say and
// whether its outline is shown; without a fit the sphere tool's selection is the rectangle from its
// point to its corner, as every other kind's (the rim point clicked last, or the rectangle it was
// chosen over).
TEST(SelectionInForce, RegionTextAndFrameByKind)
{
    struct Case {
        const char* what;
        int kind, px, py, cx, cy;
        bool fitted, outline;
        int x1, y1, x2, y2;
        bool ellipse;
        const char* text;  // nullptr: the fitted box's text
    } cases[] = {
        {"rectangle", SelectionRectangle, 5, 4, 20, 12, false, false, 5, 4, 20, 12, false, "5 ; 4  —  20 ; 12"},
        {"corner above and left", SelectionRectangle, 20, 12, 5, 4, false, false, 5, 4, 20, 12, false, "5 ; 4  —  20 ; 12"},
        {"corner beyond the image", SelectionVerticalCylinder, 30, 20, 90, 70, false, false, 30, 20, 40, 30, false,
         "30 ; 20  —  40 ; 30"},
        {"point", SelectionPoint, 7, 9, 7, 9, false, false, 7, 9, 7, 9, false, "7 ; 9"},
        {"point tool keeping a rectangle's corner", SelectionPoint, 5, 4, 20, 12, false, false, 5, 4, 5, 4, false, "5 ; 4"},
        {"point tool over the whole image a computation left", SelectionPoint, 1, 1, 40, 30, false, false, 1, 1, 1, 1,
         false, "1 ; 1"},
        {"whole image keeping a rectangle", SelectionWholeImage, 5, 4, 20, 12, false, false, 1, 1, 40, 30, false,
         "1 ; 1  —  40 ; 30"},
        {"whole image over a fitted object", SelectionWholeImage, 3, 3, 3, 3, true, true, 1, 1, 40, 30, false,
         "1 ; 1  —  40 ; 30"},
        {"sphere, fitted, over the whole image", SelectionEllipse, 1, 1, 40, 30, true, true, 0, 0, 0, 0, true, nullptr},
        {"sphere, fitted, outline put away", SelectionEllipse, 3, 3, 3, 3, true, false, 0, 0, 0, 0, true, nullptr},
        {"sphere, not fitted", SelectionEllipse, 6, 2, 6, 2, false, false, 6, 2, 6, 2, false, "6 ; 2"},
        {"sphere, not fitted, over a rectangle", SelectionEllipse, 5, 4, 20, 12, false, false, 5, 4, 5, 4, false, "5 ; 4"},
        {"sphere, not fitted, over the whole image", SelectionEllipse, 1, 1, 40, 30, false, false, 1, 1, 1, 1, false, "1 ; 1"},
        {"a rectangle of a fitted object", SelectionRectangle, 5, 4, 20, 12, true, true, 5, 4, 20, 12, false,
         "5 ; 4  —  20 ; 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = computedObject(c.kind, c.px, c.py, c.cx, c.cy);
        if (c.fitted) {
            ASSERT_NO_FATAL_FAILURE(fitCircle(o));
            o.EllipseOutlineShown = c.outline;
        }
        const SelectionInForce s = selectionInForce(o);
        int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
        std::string text = c.text ? c.text : "";
        if (c.ellipse) {
            const PixelSpan span = fittedEllipseSpan(o);
            x1 = span.x1, y1 = span.y1, x2 = span.x2, y2 = span.y2;
            EXPECT_GT(x1, 1);
            EXPECT_LT(x2, 40);
            // Inside the image the box's own text.
            EllipseFit box;
            box.boxLeft = o.EllipseBoxLeft;
            box.boxTop = o.EllipseBoxTop;
            box.boxWidth = o.EllipseBoxWidth;
            box.boxHeight = o.EllipseBoxHeight;
            text = ellipseBoxText(box);
        }
        EXPECT_EQ(s.ellipse, c.ellipse);
        EXPECT_EQ(s.x1, x1);
        EXPECT_EQ(s.y1, y1);
        EXPECT_EQ(s.x2, x2);
        EXPECT_EQ(s.y2, y2);
        EXPECT_EQ(s.text, text);
        EXPECT_EQ(selectionFrame(o, 3), drawnRectangleFrame(x1, y1, x2, y2, 3));
    }
}

// Every selection but the point is a region: the sphere tool's once its boundary is fitted (its box);
// before that it stands on the chosen point, whatever corner the other tools keep.
TEST(SelectionInForce, EverySelectionButThePointIsARegion)
{
    const struct {
        int kind;
        bool fitted;
        bool region;
    } cases[] = {{SelectionPoint, false, false},        {SelectionPoint, true, false},
                 {SelectionEllipse, false, false},      {SelectionEllipse, true, true},
                 {SelectionRectangle, false, true},     {SelectionVerticalCylinder, false, true},
                 {SelectionHorizontalCylinder, true, true}, {SelectionWholeImage, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + (c.fitted ? ", fitted" : ""));
        ImageObject o = computedObject(c.kind, 5, 4, 20, 12);
        if (c.fitted) { ASSERT_NO_FATAL_FAILURE(fitCircle(o)); }
        const SelectionInForce s = selectionInForce(o);
        EXPECT_EQ(s.region, c.region);
        EXPECT_EQ(s.singlePixel(), !c.region);
    }
}

// A boundary the image's edge cuts is named as it is framed and walked: its box within the image,
// not the box's edges beyond it; a box wholly outside the image is named where it lies.
TEST(SelectionInForce, ABoundaryCutByTheEdgeIsNamedWithinTheImage)
{
    const struct {
        const char* what;
        float left, top, width, height;
        int x1, y1, x2, y2;  // x1 > x2: no pixel of the image
        const char* text;
    } cases[] = {
        {"inside", 4.5f, 6.5f, 20.0f, 15.0f, 4, 6, 24, 21, "4 ; 6  —  24 ; 21"},
        {"cut on the left and the top", -11.5f, 9.5f, 101.0f, 101.0f, 1, 9, 40, 30, "1 ; 9  —  40 ; 30"},
        {"cut on the right", 30.5f, 2.5f, 20.0f, 10.0f, 30, 2, 40, 12, "30 ; 2  —  40 ; 12"},
        {"beyond the image", 60.5f, 2.5f, 10.0f, 10.0f, 60, 2, 40, 12, "60 ; 2  —  70 ; 12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = computedObject(SelectionEllipse, 1, 1, 1, 1);
        o.ObjectSphereFitted = true;
        o.ObjectEllipseRadius = 10.0f;
        o.EllipseBoxLeft = c.left;
        o.EllipseBoxTop = c.top;
        o.EllipseBoxWidth = c.width;
        o.EllipseBoxHeight = c.height;
        const SelectionInForce s = selectionInForce(o);
        EXPECT_TRUE(s.ellipse);
        EXPECT_EQ(s.x1, c.x1);
        EXPECT_EQ(s.y1, c.y1);
        EXPECT_EQ(s.x2, c.x2);
        EXPECT_EQ(s.y2, c.y2);
        EXPECT_EQ(s.text, c.text);
        if (c.x1 <= c.x2) {
            EXPECT_EQ(selectionFrame(o, 2), drawnRectangleFrame(c.x1, c.y1, c.x2, c.y2, 2));
        }
    }
}

// While the sphere tool's rim points are placed the frame marks the last one, the fitted boundary
// staying the selection meanwhile; the fourth click's fit frames the new box.
TEST(SelectionInForce, RimPointsBeingPlacedAreFramedOneByOne)
{
    ImageObject o = computedObject(SelectionEllipse, 1, 1, 40, 30);
    ASSERT_NO_FATAL_FAILURE(fitCircle(o));
    const SelectionInForce fitted = selectionInForce(o);
    SelectionView v;
    chooseEllipseTool(o);
    EXPECT_EQ(selectionFrame(o, 2), drawnRectangleFrame(fitted.x1, fitted.y1, fitted.x2, fitted.y2, 2));
    o.EllipseClickPoints = {};
    const RimPoints rim{{{10, 5}, {18, 12}, {10, 19}, {2, 12}}};
    for (int i = 0; i < 3; ++i) {
        pressOnMap(o, v, rim[i][0], rim[i][1], 2);
        EXPECT_EQ(v.shape[0].rect, pointFrame(rim[i][0], rim[i][1], 2)) << i;
        EXPECT_EQ(selectionFrame(o, 2), pointFrame(rim[i][0], rim[i][1], 2)) << i;
        EXPECT_EQ(selectionInForce(o).text, fitted.text) << "the fitted boundary is still the selection";
    }
    const SelectionAnswer a = pressOnMap(o, v, rim[3][0], rim[3][1], 2);
    ASSERT_TRUE(a.startFit);
    const Result<EllipseFit> fit = fitSphereBoundary(o.EllipseClickPoints, 40, 30);
    ASSERT_TRUE(fit);
    fitFinished(o, v, fit, 2, o.EllipseClickPoints);
    const SelectionInForce now = selectionInForce(o);
    EXPECT_NE(now.text, fitted.text);
    EXPECT_EQ(v.shape[0].rect, drawnRectangleFrame(now.x1, now.y1, now.x2, now.y2, 2));
}

}  // namespace
