/*
 * Turns the ellipticity and the azimuth of a state into lines, points, arcs and boxes appended to
 * the drawing that the panel refers to. Nothing is cleared here, so the order of the calls is the
 * order of the operations, and two panels over the same drawing add to each other. The methods
 * share a centre at (R + 1, R + 11) with y growing downwards, which is why the sines are
 * subtracted. Callers pass the cosine and sine of the azimuth ready made. The arrow repeats the
 * curve's formula, so that its tip lies on the trace.
 */
#include "engine/pixelinfo/ellipse_panel.h"

#include <cmath>

#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {
constexpr Rgb kAxisGrey{192, 192, 192};
}

// An arc has no second point: x2 holds the radius, y2 the start angle and end the final angle, in
// radians.
DrawOp arcOp(double cx, double cy, double radius, double from, double to, Rgb c)
{
    DrawOp op;
    op.kind = DrawOp::Arc;
    op.x1 = float(cx), op.y1 = float(cy), op.x2 = float(radius), op.y2 = float(from), op.end = float(to);
    op.colour = c;
    return op;
}

void EllipsePanel::axes()
{
    d.drawn = true;
    d.ops.push_back(lineOp(0, R + 11, W - 1, R + 11, kAxisGrey));
    d.ops.push_back(lineOp(W - 1, R + 11, W - 6, R + 8, kAxisGrey));
    d.ops.push_back(lineOp(W - 1, R + 11, W - 6, R + 14, kAxisGrey));
    d.ops.push_back(lineOp(R + 1, H - 12, R + 1, 0, kAxisGrey));
    d.ops.push_back(lineOp(R + 1, 0, R + 4, 5, kAxisGrey));
    d.ops.push_back(lineOp(R + 1, 0, R - 2, 5, kAxisGrey));
}

void EllipsePanel::boundingBox(double e, float c, float s)
{
    // Half-extents of a turned ellipse with semi-axes R and e·R. For R = 100, e = 0.5 and 30° they
    // are 90.1 and 66.1. A negative e gives the same box, since it enters squared.
    const double hw = R * std::sqrt(e * e * double(s) * s + double(c) * c);
    const double hh = R * std::sqrt(e * e * double(c) * c + double(s) * s);
    DrawOp box = lineOp(ox() + hw, oy() + hh, ox() - hw, oy() - hh, Rgb{241, 241, 241});
    box.kind = DrawOp::Box;
    d.ops.push_back(box);
    const Rgb mark{192, 192, 208};
    for (int sx : {-1, 1})
        for (int sy : {-1, 1}) {
            const double x = ox() + sx * hw, y = oy() + sy * hh;
            d.ops.push_back(pointOp(x, y, mark));
            // Two more pixels beside the corner, towards the inside, make each mark a small angle.
            d.ops.push_back(pointOp(x - sx, y, mark));
            d.ops.push_back(pointOp(x, y - sy, mark));
        }
}

void EllipsePanel::azimuthArc(double a, Rgb colour)
{
    if (a > 0) d.ops.push_back(arcOp(ox(), oy(), 33, 0, a, colour));
    // A negative azimuth is drawn as the arc that ends at a full turn, so the angles still
    // increase: −0.5 becomes 5.783 to 6.283.
    if (a < 0) d.ops.push_back(arcOp(ox(), oy(), 33, float(a + kTwoPiDec), 6.2831855f, colour));
}

void EllipsePanel::linear(float c, float s)
{
    const double x = R * double(c), y = -R * double(s);
    d.ops.push_back(pointOp(ox() + x, oy() + y, kBlackRgb));
    d.ops.push_back(lineOp(ox() + x, oy() + y, ox() - x, oy() - y, kBlackRgb));
}

void EllipsePanel::ellipseAxes(float b, float c, float s, bool withChord, bool unmodulated)
{
    const Rgb grey{128, 128, 128};
    const double ab = std::fabs(b);
    // The end of the major axis, where the chord meets it. The minor semi-axis (ab·s, ab·c) is
    // perpendicular to it on the screen.
    const double vx = R + R * double(c), vy = R + 11 - R * double(s);
    if (unmodulated) {
        if (withChord) d.ops.push_back(lineOp(vx + 1, vy, ox() - ab * s, oy() - ab * c, grey));
        return;
    }
    d.ops.push_back(lineOp(ox() - R * double(c), oy() + R * double(s), vx, vy, grey));
    const double mx = ab * s, my = ab * c;
    if (withChord) {
        // The sign makes the horizontal offset ab·|s|, so the chord goes to the end of the minor
        // axis that is not right of the centre. The angle between chord and major axis is then the
        // absolute ellipticity angle.
        const double sign = s >= 0 ? 1 : -1;
        d.ops.push_back(lineOp(vx, vy, ox() - sign * mx, oy() - sign * my, grey));
        d.ops.push_back(lineOp(ox() - sign * mx, oy() - sign * my, ox() + sign * mx, oy() + sign * my, grey));
    } else {
        d.ops.push_back(lineOp(ox() + mx, oy() + my, ox() - mx, oy() - my, grey));
    }
}

void EllipsePanel::curve(float b, float c, float s, double chi, Rgb colour, EllipsePanel* faint)
{
    const float Rf = float(R);
    double px = ox() + c * Rf, py = oy() - Rf * s;
    d.ops.push_back(pointOp(px, py, colour));
    // Ellipses flatter than about 9° of ellipticity angle get steps of 1.5° instead of 3°.
    const float step = std::fabs(float(chi)) > 0.157f ? 0.05236f : 0.02618f;
    const double bb = double(b) * b, RR = double(Rf) * Rf;
    float t = 0;
    while (t < 6.2831853f + step - 0.0017f) {
        const double slope = std::tan(double(t));
        // t is the polar angle on the unturned ellipse, and x is where that ray meets it. The root
        // is positive, so the quadrant signs are put back below. b must not be 0, or t = 0 would
        // give 0/0; the windows use linear() for such a state.
        float x = float(std::sqrt(bb / (bb / RR + slope * slope)));
        float y = 0;
        if (std::fabs(x) <= Rf)
            y = float(std::fabs(b) * std::sqrt(std::max(0.0, 1.0 - double(x) * x / RR)));
        else
            t = 9.424778f;
        if (t > 1.5707964f && t < 4.7123947f) x = -x;
        if (t > 3.1415927f) y = -y;
        const double sx = double(c) * x - double(s) * y, sy = -double(x) * s - double(c) * y;
        if (t < 9.424778f) {
            d.ops.push_back(lineOp(px, py, ox() + sx, oy() + sy, colour));
            px = ox() + sx, py = oy() + sy;
            if (faint) faint->d.ops.push_back(pointOp(px, py, kAxisGrey));
        }
        // Around both ends of the major axis, where the outline bends most, the step is a third of
        // the usual one.
        const bool nearEnd = t <= 0.09f || (t >= 3.04f && t <= 3.24f) || t >= 6.19f;
        t = nearEnd ? t + step / 3 : t + step;
    }
}

void EllipsePanel::arrow(float b, double e, float c, float s, double cs, double ss, Rgb colour, bool strictBarb)
{
    // The tip sits 0.1 or 0.5 radian past the top of the unturned ellipse, further along when the
    // ellipse is flat.
    const double t0 = std::fabs(e) > 0.5 ? 1.670796325 : 2.070796325;
    const double slope = std::tan(t0);
    const double bb = double(b) * b, RR = double(R) * R;
    const double x = -std::sqrt(bb / (bb / RR + slope * slope));
    const double y = std::fabs(b) * std::sqrt(std::max(0.0, 1.0 - x * x / RR));
    const double px = ox() + c * x - s * y, py = oy() - x * s - c * y;
    // For e > 0 the strokes trail to the left, so the head points right over the top, which is
    // clockwise. strictBarb matters just for e = 0.
    const double dx = (strictBarb ? e > 0 : e >= 0) ? -9 : 9;
    const auto to = [&](double ox_, double oy_) {
        d.ops.push_back(lineOp(px, py, ox() + ox_ * cs - oy_ * ss, oy() - ox_ * ss - oy_ * cs, colour));
    };
    d.ops.push_back(pointOp(px, py, colour));
    to(x + dx, y + 5);
    if (e > 0.1 || e < -0.1) {
        d.ops.push_back(pointOp(px, py, colour));
        to(x + dx, y - 4);
    }
}

void EllipsePanel::epsilon(int x0, int y0)
{
    const Rgb g{0, 64, 0};
    const auto poly = [&](std::initializer_list<std::pair<int, int>> pts) {
        const std::pair<int, int>* prev = nullptr;
        // prev points into the initializer list, which lives until the call ends. The glyph fits a
        // grid 5 wide and 7 high.
        for (const auto& p : pts) {
            if (prev) d.ops.push_back(lineOp(x0 + prev->first, y0 + prev->second, x0 + p.first, y0 + p.second, g));
            prev = &p;
        }
    };
    d.ops.push_back(pointOp(x0 + 4, y0 + 1, g));
    poly({{3, 0}, {1, 0}, {0, 1}, {0, 2}, {1, 3}, {4, 3}});
    poly({{0, 4}, {0, 5}, {1, 6}, {3, 6}, {4, 5}});
    d.ops.push_back(pointOp(x0 + 4, y0 + 5, g));
}

}  // namespace sv
