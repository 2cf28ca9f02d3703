#pragma once
// Geometry of the selection on a result map: which pixel lies under the pointer, the frame that
// marks the chosen point or rectangle, the rubber band of a drag, the shrinking marker square and
// the coordinate texts. Map pixel (x, y), 1-based, is the zoom x zoom box whose upper-left corner
// is at ((x - 1) * zoom, (y - 1) * zoom) of the map picture. All positions are int: a map of
// zoom * size above 32767 screen pixels must still work.
#include <string>

namespace sv {

struct ImageObject;

// Nearest integer, halves to even (the rounding of every position and size here).
int roundToEvenInt(double v);

struct PointerPixel {
    int mouseX = 0;  // pointer in map-picture pixels, rounded and clamped
    int mouseY = 0;
    int mapX = 1;    // the map pixel under it, 1-based
    int mapY = 1;
};

// The pixel under a pointer at (x, y) of the map picture. The position is rounded, clamped to
// 0 .. zoom * size - zoom of the object's own size, and divided by the zoom. A zoom below 1 counts
// as 1; a size below 1 as 1.
PointerPixel pixelUnderPointer(double x, double y, int zoom, int width, int height);

// The same for a pointer at (viewX, viewY) of the viewport while the map is scrolled by
// (scrollX, scrollY) screen pixels: the map picture then starts at (-scrollX, -scrollY).
PointerPixel pixelUnderViewportPointer(double viewX, double viewY, int scrollX, int scrollY, int zoom,
                                       int width, int height);

struct MapRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const MapRect&) const = default;
};

// The frame around a single chosen pixel: its own zoom x zoom box, or a 3 x 3 square around it
// at zoom 1.
MapRect pointFrame(int pointX, int pointY, int zoom);

// The frame of a rectangle from the point (upper left) to the corner (lower right).
MapRect rectangleFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom);

// The frame a drawing of the map gives a rectangle selection (plane, cylinders, whole image): the
// rectangle's frame, or at zoom 1 the 3 x 3 square around a rectangle of one pixel, as a press
// places it, so that the frame stays visible through the next drawing.
MapRect drawnRectangleFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom);

// The frame from a point to a corner: a rectangle's frame, a one-pixel selection's own box (the
// 3 x 3 square around it at zoom 1). A corner above or left of the point counts as the point. The
// frame of an object's selection in force is `selectionFrame(object, zoom)`
// (engine/result/selection_in_force.h).
MapRect selectionFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom);

struct DragRectangle {
    int pointX = 0, pointY = 0;    // upper-left pixel
    int cornerX = 0, cornerY = 0;  // lower-right pixel
    MapRect frame;
};

// The rectangle stretched between the press anchor and the pixel under the pointer.
DragRectangle dragRectangle(int anchorX, int anchorY, int mapX, int mapY, int zoom);

// "x ; y" and "x ; y  —  cx ; cy", plain decimal integers.
std::string pointText(int x, int y);
std::string rectangleText(int pointX, int pointY, int cornerX, int cornerY);
// The widest of them for a rectangle or a point: both corners at the largest side a frame reader
// takes (kMaxFrameSide).
std::string widestRectangleText();
// The point text when the point equals the corner, otherwise the rectangle text.
std::string selectionText(int pointX, int pointY, int cornerX, int cornerY);

// Message of a press outside the object's map.
std::string outOfRangeMessage(int mapX, int mapY, int width, int height);

// The shrinking square that draws the eye to the chosen point: it starts centred on the pixel,
// shrinks about its centre for ticks 1 to 5, lands on the pixel's box at tick 6 and is hidden at
// tick 7.
struct MarkerSquare {
    int centreX = 0, centreY = 0;
    float left = 0.0f, top = 0.0f;
    float sideX = 0.0f, sideY = 0.0f;
    float step = 0.0f;
    int tick = 0;
    bool visible = false;
    MapRect shape;  // where the square is drawn now
};

// Start of the square. With fiveStepTest (the hover and command start) a side whose doubled
// nearer distance is not more than five zoom steps takes the farther distance instead; the press
// start goes without that test.
MarkerSquare startMarkerSquare(int pointX, int pointY, int zoom, int width, int height, bool fiveStepTest);

// One 40 ms tick. Returns false when the square has been hidden and the timer is to stop.
bool tickMarkerSquare(MarkerSquare& m, int pointX, int pointY, int zoom);

}  // namespace sv
