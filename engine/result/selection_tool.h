#pragma once
// The selection tools of the result map as a state machine over the object's selection: choosing
// a tool, pressing, dragging and releasing on the map, and the end of a sphere-boundary fit each
// change the object's selection and the window's markers, and answer with what else follows: the
// coordinates text, the main window's commands and blink, the Analysis menu, the network window's
// region switches. The window applies the answer; nothing here knows of a widget.
//
// The selection is the user's: a tool choice changes which selection is in force and what the next
// clicks make, and erases nothing (the point, the corner, the rectangle's shape and slopes and a
// fitted boundary stay for the other tools); only a press on the map or a shape answer makes a new
// one (a press of the point, sphere or whole-image tool leaves no rectangle), and a computation of
// the object's data over frames of the same size keeps it. The shape answered (or given by a
// project or the network window) is the object's: no press changes it, and every rectangle drawn
// afterwards takes it.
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
    bool fitDropped = false;           // a fit whose clicks are no longer the selection's
};

// The four tools of the map's buttons, and the tool a selection kind belongs to (any kind that is
// none of the others belongs to the point tool).
enum class SelectionTool { Point, Ellipse, Rectangle, WholeImage };
SelectionTool toolOfKind(int kind);

// The kind in force, given by a tool, the shape dialog, the network window's region switch or a
// project. A rectangle kind given here is a rectangle given (of the point and the corner), as if
// drawn. The rectangle left for another kind is kept for the rectangle tool with its shape, once
// it was drawn or given: the rectangle tool's stand over nothing drawn leaves nothing kept.
void setSelectionKind(ImageObject& o, int kind);
// The shape question's answer (a plane, a vertical or a horizontal cylinder): the shape of the
// object's rectangle, in force or kept while another tool is in force, and never the tool in force
// (a point, a sphere boundary or the whole image stays what it is). An object without a rectangle
// (rectangleShapeOf) takes no answer.
void answerRectangleShape(ImageObject& o, int kind);

// The four tools brought into force: the point, the sphere boundary (its clicks counted afresh, a
// fitted boundary drawn again), the rectangle with its shape, and the whole image. None of them
// changes the point or the corner. A click on the button of the tool already in force (the
// kind's own, `toolOfKind`) chooses nothing: the window does not call these for it.
SelectionAnswer choosePointTool(ImageObject& o, SelectionView& v, int zoom);
SelectionAnswer chooseEllipseTool(ImageObject& o);
SelectionAnswer chooseRectangleTool(ImageObject& o);
SelectionAnswer selectWholeImage(ImageObject& o, SelectionView& v, int zoom);

// The selection after a computation has filled the object's table: the one the user or a project
// gave the object stays when the frames are of the size it was given for; otherwise (the object's
// first computation, or frames of another size) the initial one is placed: the pixel of the largest
// deficit with the point tool, or, when no deficit was found, the whole image.
void selectionAfterComputation(ImageObject& o, float largestDeficit);
// The object's selection belongs to its frames of the present size: a project gave it, or the
// object's table has been computed with it.
void selectionBelongsToFrames(ImageObject& o);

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
