#include "engine/result/selection_tool.h"

#include <cstdlib>

#include "engine/model/image_object.h"
#include "engine/result/selection_in_force.h"

namespace sv {

namespace {

bool isRectangleKind(int kind)
{
    return kind == SelectionRectangle || kind == SelectionVerticalCylinder || kind == SelectionHorizontalCylinder;
}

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
        a.transmission = TransmissionCaption::OnSelection;
        return;
    }
    a.showCommand5 = a.showCommand6 = true;
    a.startFit = true;
    v.fitRunning = true;
}

}  // namespace

SelectionAnswer choosePointTool(ImageObject& o, SelectionView& v, int zoom)
{
    SelectionAnswer a;
    o.ObjectSelectionKind = SelectionPoint;
    a.hideCommand5 = true;
    a.restartBlink = true;
    // The selection becomes the chosen point, the upper-left pixel of what was selected: the frame
    // shrinks onto it where it stood, and the tables, charts and pixel windows take that point.
    const SelectionInForce before = selectionInForce(o);
    o.ObjectPointX = o.ObjectCornerX = before.pointX;
    o.ObjectPointY = o.ObjectCornerY = before.pointY;
    v.shape[0].rect = selectionFrame(o, zoom);
    a.coordinates = selectionInForce(o).text;
    return a;
}

SelectionAnswer chooseEllipseTool(ImageObject& o)
{
    o.ObjectSelectionKind = SelectionEllipse;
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
    o.ObjectSelectionKind = SelectionRectangle;
    o.EllipseOutlineShown = false;
    a.restartBlink = true;
    return a;
}

SelectionAnswer selectWholeImage(ImageObject& o, SelectionView& v, int zoom)
{
    SelectionAnswer a;
    o.ObjectSelectionKind = SelectionWholeImage;
    hideRimMarkers(v);
    v.ellipseShapeVisible = false;
    o.EllipseOutlineShown = false;
    o.ObjectPointX = 1;
    o.ObjectPointY = 1;
    o.ObjectCornerX = o.ObjectWidth;
    o.ObjectCornerY = o.ObjectHeight;
    v.shape[0] = {selectionFrame(o, zoom), true};
    a.coordinates = selectionInForce(o).text;
    a.showCommand5 = a.showCommand6 = true;
    o.ObjectMarkerShapeCount = 1;
    a.restartBlink = true;
    a.rectangleSelected = true;
    a.transmission = TransmissionCaption::OnImage;
    return a;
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
    a.rectangleReleased = isRectangleKind(o.ObjectSelectionKind);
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
