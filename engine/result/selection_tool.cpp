#include "engine/result/selection_tool.h"

#include <cstdlib>

#include "engine/model/image_object.h"
#include "engine/result/selection_in_force.h"

namespace sv {

namespace {

void hideRimMarkers(SelectionView& v)
{
    for (std::size_t i = 1; i < v.shape.size(); ++i) v.shape[i].visible = false;
}

// A click of the sphere tool: counted up to four, stored among the rim points; the fourth starts
// the fit.
void ellipseClick(ImageObject& o, SelectionView& v, int mapX, int mapY, int zoom, SelectionAnswer& a)
{
    if (o.ObjectMarkerShapeCount < 4) {
        ++o.ObjectMarkerShapeCount;
        a.restartBlink = true;
    }
    storeRimPoint(o.EllipseClickPoints, mapX, mapY);
    for (int i = 2; i <= o.ObjectMarkerShapeCount; ++i) {
        const auto& p = o.EllipseClickPoints[static_cast<std::size_t>(i - 1)];
        v.shape[static_cast<std::size_t>(i - 1)] = {{(p[0] - 1) * zoom, (p[1] - 1) * zoom, zoom, zoom}, true};
    }
    if (o.ObjectMarkerShapeCount < 4) {
        // Until a boundary is fitted the transmission is averaged over the image.
        a.transmission = fittedEllipseInForce(o) ? TransmissionCaption::OnSelection : TransmissionCaption::OnImage;
        return;
    }
    a.showCommand5 = a.showCommand6 = true;
    a.startFit = true;
    v.fitRunning = true;
}

}  // namespace

SelectionTool toolOfKind(int kind)
{
    if (kind == SelectionEllipse) return SelectionTool::Ellipse;
    if (isRectangleKind(kind)) return SelectionTool::Rectangle;
    if (kind == SelectionWholeImage) return SelectionTool::WholeImage;
    return SelectionTool::Point;
}

void setSelectionKind(ImageObject& o, int kind)
{
    // A rectangle in force is kept for the rectangle tool; one the user has not drawn yet is none,
    // and leaving its tool keeps nothing, so that the tool comes back over nothing drawn.
    if (isRectangleKind(o.ObjectSelectionKind) && !o.ObjectRectangleUndrawn) {
        o.ObjectRectangleShape = o.ObjectSelectionKind;
        o.ObjectRectangleKept = true;
    }
    o.ObjectRectangleUndrawn = false;
    o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
    if (isRectangleKind(kind)) o.ObjectRectangleShape = static_cast<std::int16_t>(kind);
}

void answerRectangleShape(ImageObject& o, int kind)
{
    if (!isRectangleKind(kind) || rectangleShapeOf(o) == SelectionPoint) return;
    if (isRectangleKind(o.ObjectSelectionKind))
        setSelectionKind(o, kind);
    else
        o.ObjectRectangleShape = static_cast<std::int16_t>(kind);
}

SelectionAnswer choosePointTool(ImageObject& o, SelectionView& v, int zoom)
{
    SelectionAnswer a;
    setSelectionKind(o, SelectionPoint);
    a.hideCommand5 = true;
    a.restartBlink = true;
    // The selection in force is the chosen point, the frame on it where it stood; the corner stays,
    // so that the rectangle tool brings the rectangle back.
    v.shape[0].rect = selectionFrame(o, zoom);
    a.coordinates = selectionInForce(o).text;
    return a;
}

SelectionAnswer chooseEllipseTool(ImageObject& o)
{
    setSelectionKind(o, SelectionEllipse);
    // The next clicks count the markers from the first again; the rim points stay, so once four
    // are stored every click replaces the nearest one.
    o.ObjectMarkerShapeCount = 0;
    // A fitted boundary is the selection again, framed by its box: its outline is drawn again too,
    // also when the rectangle or the whole image had put it away, so that the frame never surrounds
    // a boundary the map does not show.
    if (fittedEllipseInForce(o)) o.EllipseOutlineShown = true;
    return {};
}

SelectionAnswer chooseRectangleTool(ImageObject& o)
{
    SelectionAnswer a;
    // The rectangle comes back as it was given: a cylinder stays a cylinder, a plane keeps its
    // slopes (they are the object's, untouched here). With none kept, the tool stands over nothing
    // drawn, and the rectangle drawn next takes the object's shape.
    if (!isRectangleKind(o.ObjectSelectionKind)) {
        o.ObjectRectangleUndrawn = !o.ObjectRectangleKept;
        o.ObjectSelectionKind = isRectangleKind(o.ObjectRectangleShape) ? o.ObjectRectangleShape
                                                                          : static_cast<std::int16_t>(SelectionRectangle);
    }
    o.EllipseOutlineShown = false;
    a.restartBlink = true;
    return a;
}

SelectionAnswer selectWholeImage(ImageObject& o, SelectionView& v, int zoom)
{
    SelectionAnswer a;
    setSelectionKind(o, SelectionWholeImage);
    hideRimMarkers(v);
    v.ellipseShapeVisible = false;
    o.EllipseOutlineShown = false;
    // The whole image is the selection in force; the point and the corner stay for the other tools.
    v.shape[0] = {selectionFrame(o, zoom), true};
    a.coordinates = selectionInForce(o).text;
    a.showCommand5 = a.showCommand6 = true;
    o.ObjectMarkerShapeCount = 1;
    a.restartBlink = true;
    a.rectangleSelected = true;
    a.transmission = TransmissionCaption::OnImage;
    return a;
}

void selectionBelongsToFrames(ImageObject& o)
{
    o.SelectionFrameWidth = o.ObjectWidth;
    o.SelectionFrameHeight = o.ObjectHeight;
}

void selectionAfterComputation(ImageObject& o, float largestDeficit)
{
    if (o.ObjectWidth > 0 && o.SelectionFrameWidth == o.ObjectWidth && o.SelectionFrameHeight == o.ObjectHeight) return;
    // Nothing of a selection made on frames of another size stands on these. The object's shape
    // stays its own: the next rectangle drawn takes it.
    o.ObjectSphereFitted = false;
    o.EllipseOutlineShown = false;
    o.ObjectRectangleKept = false;
    o.ObjectRectangleUndrawn = false;
    if (largestDeficit > 0.0f && o.ObjectMaxDeficitX != 0 && o.ObjectMaxDeficitY != 0) {
        // The worst pixel, chosen with the point tool.
        o.ObjectSelectionKind = SelectionPoint;
        o.ObjectPointX = o.ObjectCornerX = o.ObjectMaxDeficitX;
        o.ObjectPointY = o.ObjectCornerY = o.ObjectMaxDeficitY;
    } else {
        // The whole image, named, framed and offered as the whole image, with its tool.
        o.ObjectSelectionKind = SelectionWholeImage;
        o.ObjectPointX = 1;
        o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectWidth;
        o.ObjectCornerY = o.ObjectHeight;
    }
    // One marker, the frame: no rim point of a boundary is being placed.
    o.ObjectMarkerShapeCount = 1;
    selectionBelongsToFrames(o);
}

SelectionAnswer pressOnMap(ImageObject& o, SelectionView& v, int mapX, int mapY, int zoom)
{
    SelectionAnswer a;
    if (mapX < 1 || mapX > o.ObjectWidth || mapY < 1 || mapY > o.ObjectHeight) {
        a.message = outOfRangeMessage(mapX, mapY, o.ObjectWidth, o.ObjectHeight);
        return a;
    }
    const int kind = o.ObjectSelectionKind;
    if (kind == SelectionEllipse && v.fitRunning) return a;  // one fit at a time
    // A press of another tool than the rectangle's makes a new selection: the rectangle kept for
    // the rectangle tool is gone. Its shape stays the object's: the next rectangle drawn takes it.
    if (!isRectangleKind(kind)) o.ObjectRectangleKept = false;
    o.ObjectRectangleUndrawn = false;
    o.ObjectPointX = o.ObjectCornerX = mapX;
    o.ObjectPointY = o.ObjectCornerY = mapY;
    v.dragStartX = mapX;
    v.dragStartY = mapY;
    v.dragging = true;
    if (kind == SelectionPoint) {
        a.transmission = TransmissionCaption::OnImage;
    } else if (kind == SelectionEllipse) {
        ellipseClick(o, v, mapX, mapY, zoom, a);
    } else if (isRectangleKind(kind)) {
        if (o.ObjectMarkerShapeCount == 4) v.ellipseShapeVisible = false;
        hideRimMarkers(v);
        o.ObjectMarkerShapeCount = 1;
        a.showCommand5 = a.showCommand6 = true;
        a.restartBlink = true;
        a.rectangleSelected = true;
        a.transmission = TransmissionCaption::OnSelection;
    } else if (kind == SelectionWholeImage) {
        a = chooseRectangleTool(o);
        o.ObjectRectangleUndrawn = false;  // the press starts its rectangle
        a.rectangleToolChosen = true;
    }
    v.shape[0] = {selectionFrame(o, zoom), true};
    a.coordinates = selectionInForce(o).text;
    return a;
}

SelectionAnswer dragOnMap(ImageObject& o, SelectionView& v, int mapX, int mapY, int zoom, bool leftHeld)
{
    SelectionAnswer a;
    if (!isRectangleKind(o.ObjectSelectionKind) || !v.dragging || !leftHeld) return a;
    const DragRectangle d = dragRectangle(v.dragStartX, v.dragStartY, mapX, mapY, zoom);
    o.ObjectPointX = d.pointX;
    o.ObjectPointY = d.pointY;
    o.ObjectCornerX = d.cornerX;
    o.ObjectCornerY = d.cornerY;
    v.shape[0].rect = d.frame;
    a.coordinates = rectangleText(d.pointX, d.pointY, d.cornerX, d.cornerY);
    return a;
}

SelectionAnswer releaseOnMap(ImageObject& o, SelectionView& v)
{
    SelectionAnswer a;
    if (!v.dragging) {
        // A release that ends no drag starts one: the rectangle follows the pointer from the last
        // anchor until the next press and release.
        v.dragging = true;
        return a;
    }
    v.dragging = false;
    // The shape is asked until it is answered: a question closed unanswered (its window gone) is
    // asked again by the next rectangle.
    if (o.ObjectSelectionKind == SelectionRectangle && o.ObjectAskShape) {
        if (std::abs(o.ObjectCornerY - o.ObjectPointY) > 0 && std::abs(o.ObjectCornerX - o.ObjectPointX) > 0)
            a.askShape = true;
        a.selectionAnalysis = true;
    }
    return a;
}

SelectionAnswer fitFinished(ImageObject& o, SelectionView& v, const Result<EllipseFit>& fit, int zoom,
                            const RimPoints& fitted)
{
    SelectionAnswer a;
    v.fitRunning = false;
    if (o.ObjectSelectionKind != SelectionEllipse || o.ObjectMarkerShapeCount < 4 || o.EllipseClickPoints != fitted) {
        a.fitDropped = true;
        return a;
    }
    a.transmission = TransmissionCaption::OnSelection;
    if (!fit.ok()) return a;  // the previous selection stays; the clicks can be placed again
    applyEllipseFit(o, *fit);
    a.sphereFitted = true;
    v.shape[0].rect = selectionFrame(o, zoom);
    v.centreMarkVisible = true;
    v.ellipseShapeVisible = zoom == 1;
    a.coordinates = selectionInForce(o).text;
    a.sphereAnalysis = true;
    a.selectionAnalysis = true;
    return a;
}

}  // namespace sv
