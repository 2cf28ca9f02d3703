#pragma once
// The boundary of a sphere seen in a map, fitted through four clicked rim points: an ellipse with
// axis-parallel foci that passes as nearly as possible through all four, its bounding box, and its
// outline as horizontal one-pixel bars. A pure computation: it validates the clicks first and
// refuses those that allow no ellipse, so the caller keeps its previous selection.
#include <array>
#include <string>
#include <vector>

#include "engine/core/result.h"

namespace sv {

struct ImageObject;
class Progress;

using RimPoints = std::array<std::array<int, 2>, 4>;  // (column, row); (0, 0) is an empty slot

// Stores a clicked pixel among the rim points: while slot 4 is empty the points shift down and the
// click becomes point 1; afterwards it replaces the nearest stored point in city-block distance
// (ties go to the lower number). Returns the 0-based slot written.
int storeRimPoint(RimPoints& points, int x, int y);

// One piece of the outline: 0-based column and row of its first pixel and its length in pixels.
struct OutlinePiece {
    float left = 0.0f;
    float top = 0.0f;
    float width = 0.0f;
    bool visible = false;
};

struct EllipseFit {
    float focusX = 0.0f;       // first focus (fx, fy)
    float focusY = 0.0f;
    float lowerFocusY = 0.0f;  // second focus of the vertical orientation (fx, lowerFocusY)
    float rightFocusX = 0.0f;  // second focus of the side-by-side orientation (rightFocusX, fy)
    float radius = 0.0f;       // semi-major axis
    bool vertical = false;
    float axisRatio = 1.0f;    // semi-major over semi-minor
    float minorAxis = 0.0f;
    float boxLeft = 0.0f, boxTop = 0.0f, boxWidth = 0.0f, boxHeight = 0.0f;
    float centreX = 0.0f, centreY = 0.0f;
    float scaleRatioXY = 1.0f;  // horizontal over vertical semi-axis
    float verticalSpread = 0.0f, horizontalSpread = 0.0f;  // best spreads of the two searches
    int slotCount = 0;            // 2 * last row scanned (within the image): the length of the outline arrays
    std::vector<OutlinePiece> pieces;
};

// Fits the ellipse through the four points on a width x height map. Refuses (with a message)
// points that are not four distinct pixels inside the map, four points on one line, a search that
// finds no candidate, an ellipse whose focal distance is not below its major axis, and an outline
// of fewer than two pieces. The searches look at `progress`'s cancel between rows of candidates
// and end with a refusal once it is raised.
Result<EllipseFit> fitSphereBoundary(const RimPoints& points, int width, int height, const Progress* progress = nullptr);

// Completes a fit whose foci, radius and orientation are set: its axes, bounding box and outline
// on a width x height map. Refuses an ellipse whose focal distance is not below its major axis and
// an outline of fewer than two pieces. Redraws a boundary stored without its clicks.
Result<EllipseFit> ellipseOutline(EllipseFit fit, int width, int height);

// The coordinates text of a fitted ellipse: its bounding box rounded down, "l ; t  —  r ; b".
std::string ellipseBoxText(const EllipseFit& fit);

// The pixels the fitted ellipse stored in an object spans, 1-based and inclusive, as the
// coordinates text shows them: its box's edges rounded down. The box's right and bottom edges are
// the centre plus the semi-axes, its left and top edges half a pixel beyond the centre minus them
// (the foci are axis-parallel, so this is the ellipse's true bounding box), so every pixel inside
// the ellipse lies in the span. Clipped to the image, so it may be empty (x1 > x2 or y1 > y2).
struct PixelSpan {
    int x1 = 1, y1 = 1, x2 = 0, y2 = 0;
};
PixelSpan fittedEllipseSpan(const ImageObject& object);
// The same for a box given by its edges, on a width x height map.
PixelSpan ellipseBoxSpan(float boxLeft, float boxTop, float boxWidth, float boxHeight, int width, int height);

// Writes a completed fit into the object's selection state; its outline is shown.
void applyEllipseFit(ImageObject& object, const EllipseFit& fit);

}  // namespace sv
