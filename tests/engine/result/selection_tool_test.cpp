#include "engine/result/selection_tool.h"
#include "engine/result/selection_in_force.h"

#include <gtest/gtest.h>

#include "engine/model/image_object.h"

namespace sv {
namespace {

ImageObject objectOf(int w, int h, int kind)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
    return o;
}

// A press is answered by kind: what the object, the markers and the main window get.
TEST(SelectionTool, APressAnswersByTheSelectionKind)
{
    struct Case {
        int kind;
        const char* coordinates;
        TransmissionCaption transmission;
        bool commands, rectangle;
    } cases[] = {
        {SelectionPoint, "7 ; 9", TransmissionCaption::OnImage, false, false},
        {SelectionRectangle, "7 ; 9", TransmissionCaption::OnSelection, true, true},
        {SelectionVerticalCylinder, "7 ; 9", TransmissionCaption::OnSelection, true, true},
        {SelectionHorizontalCylinder, "7 ; 9", TransmissionCaption::OnSelection, true, true},
    };
    for (const Case& c : cases) {
        ImageObject o = objectOf(40, 30, c.kind);
        o.ObjectMarkerShapeCount = 4;
        SelectionView v;
        v.shape[2].visible = true;
        v.ellipseShapeVisible = true;
        const SelectionAnswer a = pressOnMap(o, v, 7, 9, 3);
        EXPECT_EQ(o.ObjectPointX, 7);
        EXPECT_EQ(o.ObjectCornerY, 9);
        EXPECT_EQ(v.shape[0].rect, pointFrame(7, 9, 3));
        EXPECT_TRUE(v.shape[0].visible);
        EXPECT_TRUE(v.dragging);
        EXPECT_EQ(a.coordinates, std::string(c.coordinates)) << c.kind;
        EXPECT_EQ(a.transmission, c.transmission) << c.kind;
        EXPECT_EQ(a.showCommand5 && a.showCommand6, c.commands) << c.kind;
        EXPECT_EQ(a.rectangleSelected, c.rectangle) << c.kind;
        // A rectangle puts away the sphere's rim markers and its fitted outline.
        EXPECT_EQ(v.shape[2].visible, !c.rectangle) << c.kind;
        EXPECT_EQ(v.ellipseShapeVisible, !c.rectangle) << c.kind;
        EXPECT_EQ(o.ObjectMarkerShapeCount, c.rectangle ? 1 : 4) << c.kind;
    }
}

TEST(SelectionTool, APressOutsideTheMapChangesNothing)
{
    ImageObject o = objectOf(40, 30, SelectionRectangle);
    o.ObjectPointX = o.ObjectPointY = 5;
    SelectionView v;
    const SelectionAnswer a = pressOnMap(o, v, 41, 3, 1);
    ASSERT_TRUE(a.message);
    EXPECT_EQ(*a.message, outOfRangeMessage(41, 3, 40, 30));
    EXPECT_EQ(o.ObjectPointX, 5);
    EXPECT_FALSE(v.dragging);
    EXPECT_FALSE(a.coordinates);
}

// Press, drag and release of a plane rectangle: the rubber band follows the pointer, the first
// rectangle of the object asks for its shape until it is answered, a one-pixel line asks nothing.
TEST(SelectionTool, ARectangleIsDraggedAndAsksForItsShapeOnce)
{
    ImageObject o = objectOf(40, 30, SelectionRectangle);
    SelectionView v;
    pressOnMap(o, v, 10, 10, 2);
    SelectionAnswer a = dragOnMap(o, v, 4, 15, 2, true);
    EXPECT_EQ(o.ObjectPointX, 4);
    EXPECT_EQ(o.ObjectCornerX, 10);
    EXPECT_EQ(o.ObjectCornerY, 15);
    EXPECT_EQ(v.shape[0].rect, dragRectangle(10, 10, 4, 15, 2).frame);
    EXPECT_EQ(a.coordinates, rectangleText(4, 10, 10, 15));

    a = releaseOnMap(o, v);
    EXPECT_FALSE(v.dragging);
    EXPECT_TRUE(a.askShape);
    EXPECT_TRUE(a.selectionAnalysis);
    EXPECT_TRUE(o.ObjectAskShape) << "asked until it is answered";

    // Answered (the question closed by the user): never asked again for the object.
    o.ObjectAskShape = false;
    pressOnMap(o, v, 20, 20, 2);
    dragOnMap(o, v, 25, 25, 2, true);
    a = releaseOnMap(o, v);
    EXPECT_FALSE(a.askShape) << "asked once per object";

    // A move without a pressed drag leaves the rectangle alone; a release that ends no drag
    // starts one.
    EXPECT_FALSE(dragOnMap(o, v, 2, 2, 2, true).coordinates);
    a = releaseOnMap(o, v);
    EXPECT_TRUE(v.dragging);
    // That drag, like one whose release never came, follows no pointer whose button is up: the
    // rectangle stays as released.
    EXPECT_FALSE(dragOnMap(o, v, 30, 28, 2, false).coordinates);
    EXPECT_EQ(o.ObjectPointX, 20);
    EXPECT_EQ(o.ObjectCornerX, 25);
    EXPECT_EQ(o.ObjectCornerY, 25);
    // A press and a move with the button down stretch it as ever.
    pressOnMap(o, v, 3, 3, 2);
    EXPECT_FALSE(dragOnMap(o, v, 6, 7, 2, false).coordinates);
    EXPECT_EQ(o.ObjectCornerX, 3);
    EXPECT_TRUE(dragOnMap(o, v, 6, 7, 2, true).coordinates);
    EXPECT_EQ(o.ObjectCornerX, 6);
    EXPECT_EQ(o.ObjectCornerY, 7);

    ImageObject line = objectOf(40, 30, SelectionRectangle);
    SelectionView lv;
    pressOnMap(line, lv, 5, 5, 1);
    dragOnMap(line, lv, 5, 12, 1, true);
    a = releaseOnMap(line, lv);
    EXPECT_FALSE(a.askShape) << "no shape for a one-pixel line";
    EXPECT_TRUE(line.ObjectAskShape);

    ImageObject cylinder = objectOf(40, 30, SelectionVerticalCylinder);
    SelectionView cv;
    pressOnMap(cylinder, cv, 5, 5, 1);
    dragOnMap(cylinder, cv, 9, 12, 1, true);
    a = releaseOnMap(cylinder, cv);
    EXPECT_FALSE(a.askShape);
    EXPECT_FALSE(a.selectionAnalysis);
}

// Four clicks of the sphere tool start the fit; clicks while it runs are ignored; its end writes
// the boundary, or keeps the previous selection when the fit was refused.
TEST(SelectionTool, TheFourthRimClickStartsTheFitAndItsEndSelectsTheSphere)
{
    ImageObject o = objectOf(100, 100, SelectionPoint);
    SelectionView v;
    chooseEllipseTool(o);
    EXPECT_EQ(o.ObjectSelectionKind, SelectionEllipse);
    EXPECT_EQ(o.ObjectMarkerShapeCount, 0);
    const int clicks[4][2] = {{50, 20}, {80, 50}, {50, 80}, {20, 50}};
    SelectionAnswer a;
    for (int i = 0; i < 4; ++i) {
        a = pressOnMap(o, v, clicks[i][0], clicks[i][1], 1);
        EXPECT_EQ(o.ObjectMarkerShapeCount, i + 1);
        EXPECT_EQ(a.startFit, i == 3) << i;
    }
    EXPECT_TRUE(v.fitRunning);
    EXPECT_TRUE(a.showCommand5 && a.showCommand6);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(v.shape[static_cast<std::size_t>(i)].visible) << i;
    const auto points = o.EllipseClickPoints;
    a = pressOnMap(o, v, 60, 60, 1);
    EXPECT_FALSE(a.startFit);
    EXPECT_EQ(o.EllipseClickPoints, points) << "one fit at a time";

    const Result<EllipseFit> fit = fitSphereBoundary(points, 100, 100);
    ASSERT_TRUE(fit.ok()) << fit.error();
    a = fitFinished(o, v, fit, 1, points);
    EXPECT_FALSE(v.fitRunning);
    EXPECT_TRUE(a.sphereFitted);
    EXPECT_TRUE(o.ObjectSphereFitted);
    EXPECT_EQ(a.coordinates, ellipseBoxText(*fit));
    EXPECT_TRUE(v.centreMarkVisible);
    EXPECT_TRUE(v.ellipseShapeVisible) << "the ellipse shape is drawn at zoom 1";
    EXPECT_TRUE(a.sphereAnalysis && a.selectionAnalysis);

    const float radius = o.ObjectEllipseRadius;
    v.fitRunning = true;
    a = fitFinished(o, v, fail("refused"), 2, points);
    EXPECT_FALSE(v.fitRunning);
    EXPECT_FALSE(a.sphereFitted);
    EXPECT_EQ(a.transmission, TransmissionCaption::OnSelection);
    EXPECT_EQ(o.ObjectEllipseRadius, radius);
}

// A fit ends long after its fourth click. When the user has left its selection meanwhile (another
// tool, the sphere tool chosen afresh, a click that moved a rim point), the fit belongs to nothing
// the user sees any more: it is dropped, and the selection stays as the user left it.
TEST(SelectionTool, AFitWhoseSelectionChangedMeanwhileIsDropped)
{
    const struct {
        const char* name;
        void (*meanwhile)(ImageObject&, SelectionView&);
        bool applied;
    } cases[] = {
        {"nothing", [](ImageObject&, SelectionView&) {}, true},
        {"the point tool and a click",
         [](ImageObject& o, SelectionView& v) {
             choosePointTool(o, v, 1);
             pressOnMap(o, v, 70, 40, 1);
         },
         false},
        {"the rectangle tool", [](ImageObject& o, SelectionView&) { chooseRectangleTool(o); }, false},
        {"the whole image", [](ImageObject& o, SelectionView& v) { selectWholeImage(o, v, 1); }, false},
        {"the sphere tool chosen again", [](ImageObject& o, SelectionView&) { chooseEllipseTool(o); }, false},
        {"another rim point stored", [](ImageObject& o, SelectionView&) { storeRimPoint(o.EllipseClickPoints, 55, 22); }, false},
    };
    for (const auto& c : cases) {
        ImageObject o = objectOf(100, 100, SelectionPoint);
        SelectionView v;
        chooseEllipseTool(o);
        const int clicks[4][2] = {{50, 20}, {80, 50}, {50, 80}, {20, 50}};
        for (const auto& k : clicks) pressOnMap(o, v, k[0], k[1], 1);
        ASSERT_TRUE(v.fitRunning) << c.name;
        const RimPoints fitted = o.EllipseClickPoints;
        const Result<EllipseFit> fit = fitSphereBoundary(fitted, 100, 100);
        ASSERT_TRUE(fit.ok()) << fit.error();
        c.meanwhile(o, v);
        const ImageObject before = o;
        const SelectionAnswer a = fitFinished(o, v, fit, 1, fitted);
        EXPECT_FALSE(v.fitRunning) << c.name;
        EXPECT_EQ(a.sphereFitted, c.applied) << c.name;
        EXPECT_EQ(a.fitDropped, !c.applied) << c.name;
        EXPECT_EQ(o.ObjectSphereFitted, c.applied) << c.name;
        if (c.applied) continue;
        EXPECT_FALSE(a.coordinates) << c.name;
        EXPECT_EQ(a.transmission, TransmissionCaption::Unchanged) << c.name;
        EXPECT_EQ(o.ObjectSelectionKind, before.ObjectSelectionKind) << c.name;
        EXPECT_EQ(o.ObjectPointX, before.ObjectPointX) << c.name;
        EXPECT_EQ(o.ObjectPointY, before.ObjectPointY) << c.name;
        EXPECT_EQ(o.ObjectCornerX, before.ObjectCornerX) << c.name;
        EXPECT_EQ(o.ObjectEllipseRadius, before.ObjectEllipseRadius) << c.name;
    }
}

TEST(SelectionTool, ToolChoices)
{
    ImageObject o = objectOf(40, 30, SelectionEllipse);
    o.ObjectPointX = 6;
    o.ObjectPointY = 5;
    o.ObjectCornerX = 12;
    o.ObjectCornerY = 11;
    SelectionView v;
    v.shape[1].visible = v.shape[3].visible = true;
    // The whole image is the selection in force; the point and the corner stay for the other tools.
    SelectionAnswer a = selectWholeImage(o, v, 2);
    EXPECT_EQ(o.ObjectSelectionKind, SelectionWholeImage);
    EXPECT_EQ(o.ObjectPointX, 6);
    EXPECT_EQ(o.ObjectCornerX, 12);
    EXPECT_EQ(o.ObjectCornerY, 11);
    EXPECT_EQ(v.shape[0].rect, rectangleFrame(1, 1, 40, 30, 2));
    EXPECT_FALSE(v.shape[1].visible || v.shape[3].visible);
    EXPECT_EQ(a.coordinates, rectangleText(1, 1, 40, 30));
    EXPECT_TRUE(a.rectangleSelected);
    EXPECT_EQ(a.transmission, TransmissionCaption::OnImage);

    // A press on the whole image hands over to the rectangle tool.
    a = pressOnMap(o, v, 3, 3, 2);
    EXPECT_TRUE(a.rectangleToolChosen);
    EXPECT_EQ(o.ObjectSelectionKind, SelectionRectangle);

    o.ObjectCornerX = o.ObjectPointX;
    o.ObjectCornerY = o.ObjectPointY;
    a = choosePointTool(o, v, 1);
    EXPECT_EQ(o.ObjectSelectionKind, SelectionPoint);
    EXPECT_TRUE(a.hideCommand5 && a.restartBlink);
    EXPECT_EQ(v.shape[0].rect, (MapRect{1, 1, 3, 3})) << "a one-pixel selection at zoom 1 gets the 3 x 3 square";

    // The point tool chosen over a rectangle makes its upper-left pixel the selection in force: the
    // frame shrinks to one zoom step where it stood, and the box names that point, so that the map
    // shows what the tables and analyses now use. The corner stays for the rectangle tool. A press
    // then picks another point.
    o.ObjectPointX = 3;
    o.ObjectPointY = 4;
    o.ObjectCornerX = 9;
    o.ObjectCornerY = 7;
    v.shape[0].rect = rectangleFrame(3, 4, 9, 7, 2);
    a = choosePointTool(o, v, 2);
    EXPECT_EQ(v.shape[0].rect, (MapRect{4, 6, 2, 2}));
    EXPECT_EQ(o.ObjectCornerX, 9);
    EXPECT_EQ(o.ObjectCornerY, 7);
    EXPECT_EQ(a.coordinates, pointText(3, 4));
    EXPECT_EQ(selectionInForce(o).text, pointText(3, 4));
    pressOnMap(o, v, 6, 5, 2);
    EXPECT_EQ(v.shape[0].rect, pointFrame(6, 5, 2));
    EXPECT_EQ(o.ObjectPointX, 6);
    EXPECT_EQ(o.ObjectCornerX, 6);
    EXPECT_EQ(o.ObjectCornerY, 5);
}

// A tool choice changes which selection is in force and erases none: after the point tool, the
// whole image or the sphere tool, the rectangle tool brings back the rectangle the user or the
// project gave, with its shape and the plane's slopes; the sphere tool brings back a fitted
// boundary. Only a press on the map makes a new selection; the object's shape stays its own.
TEST(SelectionTool, AToolChoiceErasesNothing)
{
    const RimPoints rim{{{50, 20}, {80, 50}, {50, 80}, {20, 50}}};
    const Result<EllipseFit> fit = fitSphereBoundary(rim, 100, 100);
    ASSERT_TRUE(fit.ok()) << fit.error();
    enum class Away { Point, WholeImage, Sphere, PointThenSphere };
    const struct {
        const char* name;
        Away away;
    } ways[] = {{"the point tool", Away::Point},
                {"the whole image", Away::WholeImage},
                {"the sphere tool", Away::Sphere},
                {"the point, then the sphere tool", Away::PointThenSphere}};
    for (int kind : {int(SelectionRectangle), int(SelectionVerticalCylinder), int(SelectionHorizontalCylinder)}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(testing::Message() << "kind " << kind << ", " << way.name);
            ImageObject o = objectOf(100, 100, SelectionPoint);
            o.EllipseClickPoints = rim;
            o.ObjectMarkerShapeCount = 4;
            SelectionView v;
            o.ObjectSelectionKind = SelectionEllipse;
            fitFinished(o, v, fit, 2, rim);
            ASSERT_TRUE(o.ObjectSphereFitted);
            setSelectionKind(o, kind);
            o.ObjectPointX = 30, o.ObjectPointY = 40, o.ObjectCornerX = 70, o.ObjectCornerY = 65;
            o.ObjectPlaneSlope = 12.5f;
            o.ObjectSlopeDirection = 200.0f;
            const std::string rectangle = rectangleText(30, 40, 70, 65);
            ASSERT_EQ(selectionInForce(o).text, rectangle);

            switch (way.away) {
            case Away::Point:
                choosePointTool(o, v, 2);
                EXPECT_EQ(selectionInForce(o).text, pointText(30, 40));
                break;
            case Away::WholeImage:
                selectWholeImage(o, v, 2);
                EXPECT_EQ(selectionInForce(o).text, rectangleText(1, 1, 100, 100));
                break;
            case Away::Sphere:
                chooseEllipseTool(o);
                EXPECT_TRUE(selectionInForce(o).ellipse);
                break;
            case Away::PointThenSphere:
                choosePointTool(o, v, 2);
                chooseEllipseTool(o);
                EXPECT_TRUE(selectionInForce(o).ellipse);
                break;
            }
            chooseRectangleTool(o);
            EXPECT_EQ(o.ObjectSelectionKind, kind);
            EXPECT_EQ(selectionInForce(o).text, rectangle);
            EXPECT_EQ(o.ObjectPlaneSlope, 12.5f);
            EXPECT_EQ(o.ObjectSlopeDirection, 200.0f);
            // The fitted boundary is still there for the sphere tool.
            chooseEllipseTool(o);
            EXPECT_TRUE(fittedEllipseInForce(o));
            chooseRectangleTool(o);
            EXPECT_EQ(o.ObjectSelectionKind, kind);

            // A press with the rectangle tool draws a rectangle of the shape in force.
            pressOnMap(o, v, 20, 21, 2);
            releaseOnMap(o, v);
            EXPECT_EQ(o.ObjectSelectionKind, kind);
            // A press with another tool is a new selection: the rectangle is gone, and the rectangle
            // tool then stands on the pressed pixel. The shape stays the object's: the rectangle
            // drawn next takes it, slopes and all, and asks nothing once the question was answered.
            choosePointTool(o, v, 2);
            pressOnMap(o, v, 8, 9, 2);
            releaseOnMap(o, v);
            chooseRectangleTool(o);
            EXPECT_EQ(o.ObjectSelectionKind, kind);
            EXPECT_TRUE(rectangleUndrawn(o));
            EXPECT_EQ(selectionInForce(o).text, pointText(8, 9));
            o.ObjectAskShape = false;
            pressOnMap(o, v, 10, 12, 2);
            dragOnMap(o, v, 25, 30, 2, true);
            EXPECT_FALSE(releaseOnMap(o, v).askShape);
            EXPECT_EQ(o.ObjectSelectionKind, kind);
            EXPECT_EQ(selectionInForce(o).text, rectangleText(10, 12, 25, 30));
            EXPECT_EQ(o.ObjectPlaneSlope, 12.5f);
            EXPECT_EQ(o.ObjectSlopeDirection, 200.0f);
        }
    }
}

// The shape question answers for the object's rectangle, whichever tool is in force: the
// rectangle tool's kind becomes the answer at once, another tool stays in force and the rectangle
// tool brings the answered shape back. An object that keeps no rectangle (a press of another tool
// made a new selection) takes no answer.
TEST(SelectionTool, TheShapeAnswerGoesToTheRectangleNotToTheToolInForce)
{
    enum class Tool { Rectangle, Point, WholeImage, Sphere, PointPressed };
    const struct {
        const char* name;
        Tool tool;
        int inForce;      // the kind in force after the answer
        int rectangle;    // rectangleShapeOf after the answer
    } cases[] = {
        {"the rectangle tool", Tool::Rectangle, SelectionVerticalCylinder, SelectionVerticalCylinder},
        {"the point tool", Tool::Point, SelectionPoint, SelectionVerticalCylinder},
        {"the whole image", Tool::WholeImage, SelectionWholeImage, SelectionVerticalCylinder},
        {"the sphere tool", Tool::Sphere, SelectionEllipse, SelectionVerticalCylinder},
        {"a point pressed", Tool::PointPressed, SelectionPoint, SelectionPoint},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageObject o = objectOf(100, 100, SelectionPoint);
        SelectionView v;
        setSelectionKind(o, SelectionRectangle);
        o.ObjectPointX = 30, o.ObjectPointY = 40, o.ObjectCornerX = 70, o.ObjectCornerY = 65;
        switch (c.tool) {
        case Tool::Rectangle: break;
        case Tool::Point: choosePointTool(o, v, 2); break;
        case Tool::WholeImage: selectWholeImage(o, v, 2); break;
        case Tool::Sphere: chooseEllipseTool(o); break;
        case Tool::PointPressed:
            choosePointTool(o, v, 2);
            pressOnMap(o, v, 8, 9, 2);
            releaseOnMap(o, v);
            break;
        }
        answerRectangleShape(o, SelectionVerticalCylinder);
        EXPECT_EQ(o.ObjectSelectionKind, c.inForce);
        EXPECT_EQ(rectangleShapeOf(o), c.rectangle);
        chooseRectangleTool(o);
        if (c.rectangle == SelectionPoint) {
            EXPECT_TRUE(rectangleUndrawn(o)) << "no rectangle to bring back";
            EXPECT_EQ(selectionInForce(o).kind, SelectionPoint);
        } else {
            EXPECT_EQ(o.ObjectSelectionKind, c.rectangle);
            EXPECT_EQ(selectionInForce(o).text, rectangleText(30, 40, 70, 65));
        }
    }
}

// After a computation the selection the user or a project gave stays when the frames are of the
// size it was given for; the object's first computation, or frames of another size, place the
// worst pixel with the point tool, or the whole image as the whole image. The object's shape stays
// its own either way.
TEST(SelectionTool, AComputationKeepsTheSelectionGivenForItsFrames)
{
    const RimPoints rim{{{50, 20}, {80, 50}, {50, 80}, {20, 50}}};
    const Result<EllipseFit> fit = fitSphereBoundary(rim, 100, 100);
    ASSERT_TRUE(fit.ok()) << fit.error();
    enum class Given { None, Plane, Vertical, Horizontal, Sphere };
    enum class Frames { First, SameSize, OtherSize };
    for (Given given : {Given::None, Given::Plane, Given::Vertical, Given::Horizontal, Given::Sphere}) {
        for (Frames frames : {Frames::First, Frames::SameSize, Frames::OtherSize}) {
            for (float deficit : {0.0f, 2.5f}) {
                SCOPED_TRACE(testing::Message() << "given " << int(given) << ", frames " << int(frames) << ", deficit " << deficit);
                ImageObject o = objectOf(100, 100, SelectionPoint);
                SelectionView v;
                if (given == Given::Sphere) {
                    o.ObjectSelectionKind = SelectionEllipse;
                    o.EllipseClickPoints = rim;
                    o.ObjectMarkerShapeCount = 4;
                    fitFinished(o, v, fit, 1, rim);
                    o.ObjectPointX = o.ObjectCornerX = 80;
                    o.ObjectPointY = o.ObjectCornerY = 50;
                } else if (given != Given::None) {
                    setSelectionKind(o, given == Given::Plane ? SelectionRectangle
                                         : given == Given::Vertical ? SelectionVerticalCylinder
                                                                    : SelectionHorizontalCylinder);
                    o.ObjectPointX = 30, o.ObjectPointY = 40, o.ObjectCornerX = 70, o.ObjectCornerY = 65;
                }
                if (frames == Frames::SameSize && given != Given::None) selectionBelongsToFrames(o);
                if (frames == Frames::OtherSize) {
                    o.SelectionFrameWidth = 120;
                    o.SelectionFrameHeight = 100;
                }
                const ImageObject before = o;
                o.ObjectMaxDeficitX = 17;
                o.ObjectMaxDeficitY = 23;
                selectionAfterComputation(o, deficit);
                const bool kept = frames == Frames::SameSize && given != Given::None;
                if (kept) {
                    EXPECT_EQ(o.ObjectSelectionKind, before.ObjectSelectionKind);
                    EXPECT_EQ(o.ObjectPointX, before.ObjectPointX);
                    EXPECT_EQ(o.ObjectPointY, before.ObjectPointY);
                    EXPECT_EQ(o.ObjectCornerX, before.ObjectCornerX);
                    EXPECT_EQ(o.ObjectCornerY, before.ObjectCornerY);
                    EXPECT_EQ(selectionInForce(o).text, selectionInForce(before).text);
                    EXPECT_EQ(fittedEllipseInForce(o), given == Given::Sphere);
                    continue;
                }
                EXPECT_FALSE(o.ObjectSphereFitted) << "nothing of frames of another size stays";
                EXPECT_EQ(o.SelectionFrameWidth, 100);
                EXPECT_EQ(o.SelectionFrameHeight, 100);
                if (deficit > 0.0f) {
                    EXPECT_EQ(o.ObjectSelectionKind, SelectionPoint);
                    EXPECT_EQ(selectionInForce(o).text, pointText(17, 23));
                    EXPECT_EQ(o.ObjectMarkerShapeCount, 1);
                } else {
                    EXPECT_EQ(o.ObjectSelectionKind, SelectionWholeImage);
                    EXPECT_EQ(toolOfKind(o.ObjectSelectionKind), SelectionTool::WholeImage);
                    EXPECT_EQ(selectionInForce(o).text, rectangleText(1, 1, 100, 100));
                }
                // The rectangle tool afterwards stands over nothing drawn, with the object's shape:
                // the rectangle drawn next takes it (a plane when none was given).
                chooseRectangleTool(o);
                EXPECT_TRUE(rectangleUndrawn(o));
                EXPECT_EQ(o.ObjectSelectionKind, given == Given::Vertical     ? SelectionVerticalCylinder
                                                 : given == Given::Horizontal ? SelectionHorizontalCylinder
                                                                              : SelectionRectangle);
            }
        }
    }
}

// A fitted outline stays through the point and sphere tools and a point's press; the rectangle tool
// (also when a press on the whole image hands over to it) and the whole image put it away, and the
// sphere tool brings it back: the fitted boundary is then the selection again, framed by its box.
TEST(SelectionTool, OnlyTheRectangleAndWholeImageToolsPutTheOutlineAway)
{
    const struct {
        const char* name;
        void (*act)(ImageObject&, SelectionView&);
        bool shown;
    } cases[] = {
        {"point tool and a press", [](ImageObject& o, SelectionView& v) { choosePointTool(o, v, 2); pressOnMap(o, v, 5, 5, 2); }, true},
        {"sphere tool", [](ImageObject& o, SelectionView&) { chooseEllipseTool(o); }, true},
        {"rectangle tool", [](ImageObject& o, SelectionView&) { chooseRectangleTool(o); }, false},
        {"whole image", [](ImageObject& o, SelectionView& v) { selectWholeImage(o, v, 2); }, false},
        {"a press on the whole image",
         [](ImageObject& o, SelectionView& v) {
             o.ObjectSelectionKind = SelectionWholeImage;
             pressOnMap(o, v, 5, 5, 2);
         },
         false},
    };
    const RimPoints rim{{{50, 20}, {80, 50}, {50, 80}, {20, 50}}};
    const Result<EllipseFit> fit = fitSphereBoundary(rim, 100, 100);
    ASSERT_TRUE(fit.ok()) << fit.error();
    for (const auto& c : cases) {
        ImageObject o = objectOf(100, 100, SelectionEllipse);
        o.EllipseClickPoints = rim;
        o.ObjectMarkerShapeCount = 4;
        SelectionView v;
        fitFinished(o, v, fit, 2, rim);
        ASSERT_TRUE(o.EllipseOutlineShown);
        c.act(o, v);
        EXPECT_EQ(o.EllipseOutlineShown, c.shown) << c.name;
        chooseEllipseTool(o);
        EXPECT_TRUE(o.EllipseOutlineShown) << c.name << ", then the sphere tool";
        EXPECT_TRUE(fittedEllipseInForce(o)) << c.name << ", then the sphere tool";
    }
}

}  // namespace
}  // namespace sv
