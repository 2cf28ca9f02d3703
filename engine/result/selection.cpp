/*
 * Maps between the pointer, the zoomed map and 1-based image pixels, and works out the frames,
 * texts and marker that show a selection. Pixel n covers the map positions from (n - 1) * zoom up
 * to n * zoom - 1, and the frame functions build on that rule. The functions keep no state; only
 * the marker animation has any, held in a MarkerSquare that startMarkerSquare prepares and
 * tickMarkerSquare then advances one step per call.
 */
#include "engine/result/selection.h"

#include "engine/core/rounding.h"
#include "engine/model/frame_store.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sv {

// Rounds halves to the even neighbour (2.5 gives 2, 3.5 gives 4) and stops at the ends of int,
// since converting a value outside them is undefined. The negated tests matter: NaN fails the
// first one and yields the smallest int.
int roundToEvenInt(double v)
{
    const double r = roundHalfEven(v);
    if (!(r > -2147483648.0)) return std::numeric_limits<int>::min();
    if (!(r < 2147483647.0)) return std::numeric_limits<int>::max();
    return static_cast<int>(r);
}

PointerPixel pixelUnderPointer(double x, double y, int zoom, int width, int height)
{
    zoom = std::max(zoom, 1);
    width = std::max(width, 1);
    height = std::max(height, 1);
    PointerPixel p;
    // The left edge of the last pixel is the furthest position allowed. At zoom 4 and width 100 it
    // is 396, so a pointer at 400 still gives 396 / 4 + 1 = pixel 100.
    const long long maxX = static_cast<long long>(zoom) * width - zoom;
    const long long maxY = static_cast<long long>(zoom) * height - zoom;
    auto clampTo = [](double v, long long hi) {
        if (!(v >= 0.0)) return 0LL;  // negative or not a number
        if (v > static_cast<double>(hi)) return hi;
        return std::min(static_cast<long long>(roundToEvenInt(v)), hi);
    };
    p.mouseX = static_cast<int>(clampTo(roundHalfEven(x), maxX));
    p.mouseY = static_cast<int>(clampTo(roundHalfEven(y), maxY));
    p.mapX = p.mouseX / zoom + 1;
    p.mapY = p.mouseY / zoom + 1;
    return p;
}

// Adding the scroll offset turns a position in the visible window into one on the whole map.
PointerPixel pixelUnderViewportPointer(double viewX, double viewY, int scrollX, int scrollY, int zoom,
                                       int width, int height)
{
    return pixelUnderPointer(viewX + scrollX, viewY + scrollY, zoom, width, height);
}

MapRect pointFrame(int pointX, int pointY, int zoom)
{
    if (zoom > 1) return {(pointX - 1) * zoom, (pointY - 1) * zoom, zoom, zoom};
    // At zoom 1 the pixel itself would be too small a frame, so a 3 by 3 square is centred on it.
    // For a point in the first column or row it begins at -1, outside the map.
    return {pointX - 2, pointY - 2, 3, 3};
}

// Both corners are included: from 3 to 5 at zoom 4 the frame starts at 8 and is 12 wide. The
// corner must not lie before the point; selectionFrame ensures this by raising it.
MapRect rectangleFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom)
{
    return {(pointX - 1) * zoom, (pointY - 1) * zoom, (cornerX - pointX + 1) * zoom, (cornerY - pointY + 1) * zoom};
}

MapRect drawnRectangleFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom)
{
    if (zoom <= 1 && cornerX == pointX && cornerY == pointY) return pointFrame(pointX, pointY, zoom);
    return rectangleFrame(pointX, pointY, cornerX, cornerY, zoom);
}

MapRect selectionFrame(int pointX, int pointY, int cornerX, int cornerY, int zoom)
{
    return drawnRectangleFrame(pointX, pointY, std::max(cornerX, pointX), std::max(cornerY, pointY), zoom);
}

// Puts the corners in order whichever way the pointer was dragged, each axis on its own. Dragging
// from 8 back to 5 at zoom 2 gives point 5, corner 8, left 8 and width 8.
DragRectangle dragRectangle(int anchorX, int anchorY, int mapX, int mapY, int zoom)
{
    DragRectangle d;
    if (mapX < anchorX) {
        d.frame.left = (mapX - 1) * zoom;
        d.pointX = mapX;
        d.cornerX = anchorX;
    } else {
        d.frame.left = (anchorX - 1) * zoom;
        d.pointX = anchorX;
        d.cornerX = mapX;
    }
    d.frame.width = (std::abs(mapX - anchorX) + 1) * zoom;
    if (mapY < anchorY) {
        d.frame.top = (mapY - 1) * zoom;
        d.pointY = mapY;
        d.cornerY = anchorY;
    } else {
        d.frame.top = (anchorY - 1) * zoom;
        d.pointY = anchorY;
        d.cornerY = mapY;
    }
    d.frame.height = (std::abs(mapY - anchorY) + 1) * zoom;
    return d;
}

std::string pointText(int x, int y) { return std::to_string(x) + " ; " + std::to_string(y); }

std::string rectangleText(int pointX, int pointY, int cornerX, int cornerY)
{
    return pointText(pointX, pointY) + "  —  " + pointText(cornerX, cornerY);
}

std::string widestRectangleText()
{
    return rectangleText(kMaxFrameSide, kMaxFrameSide, kMaxFrameSide, kMaxFrameSide);
}

std::string selectionText(int pointX, int pointY, int cornerX, int cornerY)
{
    if (pointX == cornerX && pointY == cornerY) return pointText(pointX, pointY);
    return rectangleText(pointX, pointY, cornerX, cornerY);
}

std::string outOfRangeMessage(int mapX, int mapY, int width, int height)
{
    return "Не ближе, чем за 1 точку к краю\r\nТекущие Координаты (" + std::to_string(mapX) + " , " +
           std::to_string(mapY) + "), а должно быть в пределах ( 1-" + std::to_string(width) + " , 1-" +
           std::to_string(height) + " )";
}

MarkerSquare startMarkerSquare(int pointX, int pointY, int zoom, int width, int height, bool fiveStepTest)
{
    const long long z = std::max(zoom, 1);
    MarkerSquare m;
    // Centre of the chosen pixel on the zoomed map: pixel 3 at zoom 4 gives 10.
    const long long cx = pointX * z - (z + 1) / 2;
    const long long cy = pointY * z - (z + 1) / 2;
    m.centreX = static_cast<int>(cx);
    m.centreY = static_cast<int>(cy);
    const long long l = cx, r = width * z - cx;
    const long long t = cy, b = height * z - cy;
    long long sX, sY;
    if (!fiveStepTest) {
        sX = r < l ? 2 * r : 2 * l;
        sY = b < t ? 2 * b : 2 * t;
    } else {
        // Horizontally, if twice the distance to the nearer edge is not above five zoomed pixels,
        // the distance to the farther edge is used, so the square does not start too small.
        if (r < l)
            sX = 2 * r > 5 * z ? 2 * r : l;
        else
            sX = 2 * l > 5 * z ? 2 * l : std::llabs(r);
        if (b < t)
            sY = 2 * b;
        else
            sY = 2 * t > 5 * z ? 2 * t : std::llabs(b);
    }
    const float s = static_cast<float>(std::max(sX, sY));
    m.sideX = m.sideY = s;
    const int rs = roundToEvenInt(s);
    m.top = static_cast<float>(cy - rs / 2);
    m.left = static_cast<float>(cx - rs / 2);
    m.visible = true;
    m.tick = 0;
    m.shape = {roundToEvenInt(m.left), roundToEvenInt(m.top), rs, rs};
    // One twelfth per side: moving the left edge by one step and narrowing by two keeps the centre
    // in place. A side of 120 shrinks through 100, 80, 60 and 40 to 20 in five ticks.
    m.step = s / 12.0f;
    return m;
}

bool tickMarkerSquare(MarkerSquare& m, int pointX, int pointY, int zoom)
{
    m.tick += 1;
    if (m.tick > 6) {
        m.visible = false;
        return false;
    }
    // The sixth tick lands exactly on the pixel, whatever rounding has gathered; the seventh hides
    // the marker and returns false to end the animation.
    if (m.tick == 6) {
        m.shape = {(pointX - 1) * zoom, (pointY - 1) * zoom, zoom, zoom};
        return true;
    }
    m.left = m.left + m.step;
    m.sideX = m.sideX - 2.0f * m.step;
    m.top = m.top + m.step;
    const int side = roundToEvenInt(m.sideX);
    m.shape = {roundToEvenInt(m.left), roundToEvenInt(m.top), side, side};
    return true;
}

}  // namespace sv
