// The polarization ellipse of window 1's small pictures: grey axes, the ellipse traced point by
// point in the colour of the pixel's status, the direction arrow of a six-frame pixel and the
// major semi-axis.
#include <cmath>
#include <limits>

#include "engine/pixelinfo/report_parts.h"

namespace sv {

// Accepts coordinates strictly within the 32-bit integer range; infinities and NaN fail the first
// test. The painters of the complex planes ask it before adding a state's point, because the
// variable grows without limit near an azimuth of 90°.
bool drawable(double v)
{
    return std::isfinite(v) && v > double(std::numeric_limits<std::int32_t>::min()) &&
           v < double(std::numeric_limits<std::int32_t>::max());
}

// Coordinates are narrowed to float here, so callers can compute in double. The same operation
// with its kind changed to Box describes a rectangle by two opposite corners.
DrawOp lineOp(double x1, double y1, double x2, double y2, Rgb c, int width)
{
    DrawOp op;
    op.kind = DrawOp::Line;
    op.x1 = static_cast<float>(x1), op.y1 = static_cast<float>(y1);
    op.x2 = static_cast<float>(x2), op.y2 = static_cast<float>(y2);
    op.colour = c;
    op.width = width;
    return op;
}

// A point uses x1 and y1 alone; width is the size of the dot.
DrawOp pointOp(double x, double y, Rgb c, int width)
{
    DrawOp op;
    op.kind = DrawOp::Point;
    op.x1 = static_cast<float>(x), op.y1 = static_cast<float>(y);
    op.colour = c;
    op.width = width;
    return op;
}

// The radius travels in x2, while x1 and y1 hold the centre.
DrawOp circleOp(double cx, double cy, double radius, Rgb c)
{
    DrawOp op;
    op.kind = DrawOp::Circle;
    op.x1 = static_cast<float>(cx), op.y1 = static_cast<float>(cy), op.x2 = static_cast<float>(radius);
    op.colour = c;
    return op;
}

EllipseInput ellipseInput(const PixelReport& r, const PixelReportOptions& opt, double e, double chi, float c, float s,
                          double azimuth, float degree, float a0)
{
    // What differs between the two estimates comes in as arguments; the frame count, status,
    // addition, transmission and picture size are common to both and are read from the report and
    // the options.
    EllipseInput in;
    in.e = e;
    in.chi = chi;
    in.c = c;
    in.s = s;
    in.azimuth = azimuth;
    in.show = r.ShowEllipse;
    in.frameCount = r.frameCount;
    in.degree = degree;
    in.status = r.status;
    in.a0 = a0;
    in.addition = r.addition;
    in.transmission = r.compensatorTransmission;
    in.width = opt.ellipseWidth;
    in.height = opt.ellipseHeight;
    return in;
}

void planeAxes(Drawing& d, int cx, int cy)
{
    const Rgb axis{144, 144, 144}, light{192, 192, 192};
    d.drawn = true;
    // Clears the drawing, so the axes have to come before the curves. The picture is taken to be
    // 2·cx by 2·cy with the origin in its middle.
    d.ops.clear();
    d.ops.push_back(lineOp(cx, 2 * cy, cx, 1, axis));
    d.ops.push_back(lineOp(cx, 1, cx - 3, 9, light));
    d.ops.push_back(lineOp(cx, 1, cx + 3, 9, axis));
    d.ops.push_back(lineOp(1, cy, 2 * cx - 1, cy, axis));
    d.ops.push_back(lineOp(2 * cx - 1, cy, 2 * cx - 9, cy + 3, axis));
    d.ops.push_back(lineOp(2 * cx, cy, 2 * cx - 9, cy - 3, axis));
}

Drawing ellipsePlot(const EllipseInput& in)
{
    Drawing d;
    d.drawn = true;
    // The radius comes from the height alone: 50 gives m = 24 and a centre at 25 in both
    // directions. The width just sets the length of the horizontal axis.
    const int m = static_cast<int>(std::lround(double(in.height))) / 2 - 1;
    const double W = in.width, H = in.height;
    const Rgb grey{192, 192, 192};
    // Axes with arrow heads at the right and at the top.
    d.ops.push_back(lineOp(0, m + 1, W - 1, m + 1, grey));
    d.ops.push_back(lineOp(W - 1, m + 1, W - 6, m + 3, grey));
    d.ops.push_back(lineOp(W - 1, m + 1, W - 6, m - 1, grey));
    d.ops.push_back(lineOp(m + 1, H, m + 1, 0, grey));
    d.ops.push_back(lineOp(m + 1, 0, m + 3, 5, grey));
    d.ops.push_back(pointOp(m - 1, 4, grey));
    d.ops.push_back(pointOp(m, 3, grey));
    d.ops.push_back(pointOp(m, 2, grey));
    if (!in.show) return d;

    const float c = in.c, s = in.s;
    const double centre = m + 1;
    // Turns a point by the azimuth and flips y, since the screen's y grows downwards.
    auto rotX = [&](double x, double y) { return x * c - y * s; };
    auto rotY = [&](double x, double y) { return -x * s - y * c; };
    const float e = static_cast<float>(in.e);
    // This return also keeps b away from 0, which the trace below could not divide by. A linear
    // state without a degree of polarization shows the axes alone.
    if (in.e == 0.0) {
        // A linear state: its diameter along the azimuth.
        if (in.degree != 0.0f && (in.frameCount == 4 || in.frameCount == 6)) {
            const double X = rotX(m, 0), Y = rotY(m, 0);
            d.ops.push_back(pointOp(X + centre, Y + centre, kBlackRgb));
            d.ops.push_back(lineOp(X + centre, Y + centre, centre - X, centre - Y, kBlackRgb));
        }
        return d;
    }
    const float b = static_cast<float>(m * in.e);
    const int code = static_cast<int>(in.status);
    Rgb colour = kBlackRgb;
    // The status doubles as the start angle. At status 10 the start lies beyond the loop's end
    // near 6.4, so no ellipse is traced and the circle takes its place. Statuses 9 and 11 would be
    // skipped in the same way, hence their reset to 0.
    float t = in.status;
    bool dotted = false;
    if (code < 9) {
        colour = kBlackRgb;
    } else if (code == 9) {
        colour = Rgb{128, 8, 0};
        t = 0;
        dotted = true;
    } else if (code == 10) {
        // If the mean, the addition and the transmission are all 0, the circle is left out as
        // well.
        if (in.a0 != 0.0f || in.addition != 0.0f || in.transmission != 0.0f)
            d.ops.push_back(circleOp(centre, m, m, kBlackRgb));
    } else if (code == 11) {
        colour = Rgb{192, 192, 255};
        t = 0;
    }

    // The trace.
    const float step = std::fabs(in.chi) > 0.157 ? 0.1047f : 0.03f;
    const float mm = static_cast<float>(m);
    double px = rotX(m, 0) + centre, py = rotY(m, 0) + centre;
    d.ops.push_back(pointOp(px, py, colour));
    // The limit lies nearly a full step past 2π, so that the last segment reaches the start and
    // closes the outline.
    while (t < 6.2831853f + step - 0.0047f) {
        const double tn = std::tan(double(t));
        // x is where the ray at angle t meets the unturned ellipse and y follows from the ellipse
        // equation. Both come out non-negative, and the tests on t below give them the signs of
        // their quadrant.
        float x = static_cast<float>(std::sqrt(double(b) * b / (double(b) * b / (double(mm) * mm) + tn * tn)));
        float y = 0;
        if (std::fabs(x) <= mm) {
            y = static_cast<float>(std::fabs(b) * std::sqrt(std::max(0.0, 1.0 - double(x) * x / (double(mm) * mm))));
        } else {
            // Rounding may push x past the radius, which would leave no real y. An angle of 3π
            // then suppresses the segment and ends the loop.
            t = 9.424778f;
        }
        if (t > 1.5707964f && t < 4.7123947f) x = -x;
        if (t > 3.1415927f) y = -y;
        const double nx = rotX(x, y) + centre, ny = rotY(x, y) + centre;
        if (t < 9.424778f) {
            DrawOp op = lineOp(px, py, nx, ny, colour);
            op.dotted = dotted;
            d.ops.push_back(op);
        }
        px = nx, py = ny;
        t = t + step;
    }

    // The direction of rotation, known only with the compensator frames.
    if (in.frameCount > 4) {
        const double t0 = std::fabs(e) > 0.5f ? 1.670796325 : 2.070796325;
        const double tn = std::tan(t0);
        double x = std::sqrt(double(b) * b / (double(b) * b / (double(mm) * mm) + tn * tn));
        // The tip lies right of the top for a positive e and left of it for a negative one, and
        // the strokes trail back towards the middle, so the head points down the side it sits on.
        if (e < 0) x = -x;
        const double y = std::fabs(b) * std::sqrt(std::max(0.0, 1.0 - x * x / (double(mm) * mm)));
        const double Px = rotX(x, y) + centre, Py = rotY(x, y) + centre;
        const double cd = std::cos(in.azimuth), sd = std::sin(in.azimuth);
        auto strokeTo = [&](double sx, double sy) {
            d.ops.push_back(pointOp(Px, Py, colour));
            d.ops.push_back(lineOp(Px, Py, sx * cd - sy * sd + centre, -sx * sd - sy * cd + centre, colour));
        };
        const double dx = e < 0 ? 8 : -8;
        strokeTo(x + dx, y + 3);
        // On an ellipse with |e| up to 0.17 one stroke is drawn, as there is little room for two.
        if (e < -0.17f || e > 0.17f) strokeTo(x + dx, y - 3);
    }
    // Status 10 has no major axis to show. For the others the line runs from the centre to the
    // start of the trace, less one pixel in each direction.
    if (code != 10) d.ops.push_back(lineOp(centre, centre, (1 + c) * m, (1 - s) * m, kBlackRgb));
    return d;
}

}  // namespace sv
