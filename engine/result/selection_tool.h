#pragma once
// The selection tools of the result map as a state machine over the object's selection: choosing
// a tool, pressing, dragging and releasing on the map, and the end of a sphere-boundary fit each
// change the object's selection and the window's markers, and answer with what else follows: the
// coordinates text, the main window's commands and blink, the Analysis menu, the network window's
// region switches. The window applies the answer; nothing here knows of a widget.
#include <array>
#include <optional>
#include <string>

#include "engine/core/result.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection.h"

namespace sv {

struct ImageObject;

struct SelectionMarker {
    MapRect rect;
    bool visible = false;
};

// What the map window keeps of the selection between events.
struct SelectionView {
    // [0] the frame of the point or the rectangle, [1..3] the clicked rim points of a sphere.
    std::array<SelectionMarker, 4> shape{};
    bool ellipseShapeVisible = false;  // the fitted ellipse drawn as a shape at zoom 1
    bool centreMarkVisible = false;    // the fitted ellipse's centre
    bool dragging = false;
    int dragStartX = 0, dragStartY = 0;
    bool fitRunning = false;
};

// The caption of the Analysis menu's compensator-transmission item.
enum class TransmissionCaption { Unchanged, OnImage, OnSelection };

struct SelectionAnswer {
    std::optional<std::string> coordinates;  // the coordinates box's new text
    TransmissionCaption transmission = TransmissionCaption::Unchanged;
    bool showCommand5 = false;  // the gradation analysis of the selection
    bool showCommand6 = false;  // the frame-shift correction on the selection
    bool hideCommand5 = false;
    bool restartBlink = false;
    bool rectangleToolChosen = false;  // the rectangle tool takes over (a press on the whole image)
    bool rectangleSelected = false;    // a rectangle or the whole image is now the selection
    bool sphereFitted = false;         // a sphere boundary is now the selection
    bool startFit = false;             // the fourth rim point: the boundary fit is to run
    std::optional<std::string> message;  // a press outside the map
    bool askShape = false;             // the shape dialog of a plane rectangle, until answered
    bool selectionAnalysis = false;    // the Analysis menu's selection item becomes available
    bool sphereAnalysis = false;       // so do its items of a fitted sphere
    bool rectangleReleased = false;    // the analyses hear of a finished rectangle
    bool fitDropped = false;           // a fit whose clicks are no longer the selection's
};

// The four tools: the point, the sphere boundary (its clicks counted afresh), the rectangle, and
// the whole image at once.
SelectionAnswer choosePointTool(ImageObject& o, SelectionView& v, int zoom);
SelectionAnswer chooseEllipseTool(ImageObject& o);
SelectionAnswer chooseRectangleTool(ImageObject& o);
SelectionAnswer selectWholeImage(ImageObject& o, SelectionView& v, int zoom);

// A press of the left button on map pixel (mapX, mapY), which may lie outside the map; a move to
// a pixel (the rubber band of a rectangle, stretched only while the left button is really held:
// no rectangle follows a pointer whose button is up, whatever release was missed); the release.
SelectionAnswer pressOnMap(ImageObject& o, SelectionView& v, int mapX, int mapY, int zoom);
SelectionAnswer dragOnMap(ImageObject& o, SelectionView& v, int mapX, int mapY, int zoom, bool leftHeld);
SelectionAnswer releaseOnMap(ImageObject& o, SelectionView& v);

// The end of a boundary fit of the rim points `fitted`: a refused fit keeps the previous
// selection. A fit that ends after its tool was left, or after the rim points changed (a new
// round of clicks), belongs to a selection that is gone: it is dropped, and the selection stays as
// the user left it.
SelectionAnswer fitFinished(ImageObject& o, SelectionView& v, const Result<EllipseFit>& fit, int zoom,
                            const RimPoints& fitted);

}  // namespace sv
