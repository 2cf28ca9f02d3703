#pragma once
// The selection an object has at this moment, as every reader of it names and uses it: the map's
// frame, the coordinates box, the value tables and their titles, the analysis charts, the pixel
// windows, the command bar and the project. A fitted sphere boundary chosen with the sphere tool is
// the selection by its bounding box (within the image); the point tool's is the point alone and
// the whole image's the whole image, whatever the point and the corner keep for the other tools;
// every other kind is the rectangle from the point to the corner. The rectangle tool chosen over
// nothing kept has no rectangle until one is drawn, and the sphere tool has no region until its
// boundary is fitted (none yet, or its first rim points being placed): until then the selection is
// the chosen point, as the point tool's, and neither a plane nor a sphere. Every selection but the
// point's is a region: the region's commands are offered for it and the charts and the analyses
// walk it.
// (The tables' titles go by the kind in force: «из выделения» for the rectangle kinds and the whole
// image, the plain title for the point and the sphere tools.)
#include <string>

#include "engine/result/selection.h"

namespace sv {

struct ImageObject;

struct SelectionInForce {
    // The object's SelectionKind; SelectionPoint for the rectangle tool before its rectangle is drawn
    // and for the sphere tool before its boundary is fitted.
    int kind = 0;
    bool ellipse = false;  // the fitted sphere boundary: the pixels inside it within the box below
    // The region, 1-based and inclusive, inside the image (empty, x1 > x2, when an ellipse's box
    // lies outside it).
    int x1 = 1, y1 = 1, x2 = 1, y2 = 1;
    int pointX = 1, pointY = 1;  // the chosen point (the pixel windows' pixel)
    std::string text;            // what «Габариты выделения» shows
    // A region, not the point alone: the command bar offers the region's commands.
    bool region = false;
    bool singlePixel() const { return !ellipse && x1 == x2 && y1 == y2; }
};

// Whether the sphere tool's fitted boundary is the object's selection.
bool fittedEllipseInForce(const ImageObject& o);

// The sphere tool is in force and no boundary is fitted: its selection is the chosen point.
bool sphereUnfitted(const ImageObject& o);
// The kinds of a rectangle: a part of a plane, a vertical or a horizontal cylinder.
bool isRectangleKind(int kind);
// The rectangle tool is in force over nothing kept, and no rectangle has been drawn since.
bool rectangleUndrawn(const ImageObject& o);
// The shape of the object's rectangle, in force or kept for the rectangle tool while another tool
// is in force (SelectionRectangle, SelectionVerticalCylinder or SelectionHorizontalCylinder), or
// SelectionPoint when the object has none: none was drawn or given, a press of another tool made a
// new selection, or the rectangle tool stands over nothing kept.
int rectangleShapeOf(const ImageObject& o);

SelectionInForce selectionInForce(const ImageObject& o);

// The frame the map draws around the selection in force at the zoom: the ellipse's box, the
// rectangle, or a single pixel's own box (the 3 x 3 square around it at zoom 1). While the sphere
// tool's rim points are being placed (one to three of them), the last one placed.
MapRect selectionFrame(const ImageObject& o, int zoom);

}  // namespace sv
