// The figure indicators of the pixel readout: polarization ellipse, intensity rosette with its
// harmonic curve, the two difference bars, the equatorial section of the Poincaré sphere and the
// S3 range.
#include <algorithm>
#include <cmath>

#include "engine/core/rounding.h"
#include "engine/result/readout.h"

namespace sv {

namespace {

const Rgb kBlack{0, 0, 0};

// A point is stored with both ends on the same spot, so it shares the line's layout.
DrawOp pointOp(float x, float y, Rgb c, int width = 1) { return {DrawOp::Point, x, y, x, y, c, width, false}; }
DrawOp lineOp(float x1, float y1, float x2, float y2, Rgb c, int width = 1, bool dotted = false)
{
    return {DrawOp::Line, x1, y1, x2, y2, c, width, dotted};
}

struct Rot {
    float c, s;
    // A point of the ellipse's own axes turned by the azimuth (y downward).
    void apply(double u, double v, float& X, float& Y) const
    {
        X = static_cast<float>(u * c - v * s);
        Y = static_cast<float>(-u * s - v * c);
    }
};

// Chooses by e: an ellipse when it is not zero, otherwise a straight line if the pixel is
// polarized at all, otherwise nothing more than the drawn flag. `label5` is set only when a figure
// could not be drawn as normal.
void ellipseFigure(const ReadoutPixel& p, const ReadoutObject& o, float infoEllipticity2, Drawing& d,
                   std::optional<std::string>& label5)
{
    d.drawn = true;
    const double az = p.azimuth;
    const Rot rot{static_cast<float>(std::cos(az)), static_cast<float>(std::sin(az))};
    const double e = p.e;
    const float s = p.status;
    if (e != 0.0) {
        // The semi-axes are 44 and 44 * |e|. b keeps the sign of e, so the curve uses its square
        // or absolute value.
        const double b = 44.0 * e;
        Rgb colour = kBlack;
        bool dotted = false;
        float t = 0.0f;
        bool plot = true;
        if (s == 9.0f) {
            colour = {128, 8, 0};
            dotted = true;
        } else if (s == 10.0f) {
            plot = false;  // no ellipse: the circle of radius 44 instead
            if (p.a0 > 0.0f) d.ops.push_back({DrawOp::Circle, 45, 44, 44, 0, kBlack, 1, false});
        } else if (s == 11.0f) {
            colour = {192, 192, 255};
        }
        float prevX = static_cast<float>(44.0 * rot.c + 44.0);
        float prevY = static_cast<float>(-44.0 * rot.s + 44.0);
        d.ops.push_back(pointOp(prevX, prevY, colour));
        if (plot) {
            // Points are spaced by polar angle, which crowds them badly near the tips of a slim
            // ellipse, so a small chi takes the finer step: about 210 segments instead of 60.
            const float step = std::fabs(p.chi) > 0.157 ? 0.1047f : 0.03f;
            // The limit lies just past a full turn, which lets the last segment close the curve.
            // With the coarse step the last t is about 6.282 and the next, 6.387, is beyond the
            // end.
            const float end = step + 6.2831853f - 0.0047f;
            const double b2 = b * b;
            while (t < end) {
                const double slope = std::tan(static_cast<double>(t));
                // Polar form of the ellipse, with 1936 = 44 squared. For b = 22 and t = 45
                // degrees, x is the root of 484 / 1.25, or 19.7, and y comes out the same, as the
                // tangent is 1.
                double x = std::sqrt(b2 / (b2 / 1936.0 + slope * slope));
                double y;
                // Rounding may push x past the semi-axis, and the root for y would then be of a
                // negative number. The large t skips this segment and also ends the loop.
                if (std::fabs(x) > 44.0) {
                    label5 = "Сбой постр. эллипса";
                    y = 0.0;
                    t = 9.424778f;
                } else {
                    y = std::fabs(b) * std::sqrt(1.0 - x * x / 1936.0);
                }
                // Both roots are positive, so the quadrant of t supplies the signs.
                if (t > 1.5707964f && t < 4.7123947f) x = -x;
                if (t > 3.1415927f) y = -y;
                float X, Y;
                rot.apply(x, y, X, Y);
                if (t < 9.424778f) {
                    d.ops.push_back(lineOp(prevX, prevY, X + 45.0f, Y + 45.0f, colour, 1, dotted));
                    prevX = X + 45.0f;
                    prevY = Y + 45.0f;
                }
                t += step;
            }
        }
        if (o.frameCount > 4) {
            // The arrow of the sense of rotation.
            const double phi = infoEllipticity2 < -0.5f ? 1.660796325 : 2.070796325;
            // Only the square of the tangent is used, so phi merely sets how far from the minor
            // axis the arrow sits: about 0.09 or 0.5 radians.
            const double tp = std::tan(phi);
            const double X0 = std::sqrt(b * b / (b * b / 1936.0 + tp * tp));
            // The sign of e puts the arrow on one side of the minor axis or the other and turns
            // its barbs the opposite way, which is how the figure shows the sense of rotation.
            const double x = e > 0.0 ? X0 : -X0;
            const double y = std::fabs(b) * std::sqrt(std::max(0.0, 1.0 - X0 * X0 / 1936.0));
            float PX, PY, QX, QY;
            rot.apply(x, y, PX, PY);
            PX += 45.0f;
            PY += 45.0f;
            const double dx = e > 0.0 ? -9.0 : 9.0;
            d.ops.push_back(pointOp(PX, PY, colour));
            rot.apply(x + dx, y + 5.0, QX, QY);
            d.ops.push_back(lineOp(PX, PY, QX + 45.0f, QY + 45.0f, colour, 1, dotted));
            // A slim ellipse has room for one barb; the second is added only above 0.17.
            if (std::fabs(e) > 0.17) {
                d.ops.push_back(pointOp(PX, PY, colour));
                rot.apply(x + dx, y - 4.0, QX, QY);
                d.ops.push_back(lineOp(PX, PY, QX + 45.0f, QY + 45.0f, colour, 1, dotted));
            }
        }
        if (s != 10.0f)
            d.ops.push_back(lineOp(44, 44, static_cast<float>(44.0 + 44.0 * rot.c), static_cast<float>(44.0 - 44.0 * rot.s), kBlack));
        return;
    }
    // Four frames are judged by dolp, other counts by dop.
    const bool polarized = o.frameCount == 4 ? p.dolp != 0.0f : p.dop != 0.0f;
    if (!polarized) return;
    float sx, sy;
    rot.apply(44.0, 0.0, sx, sy);
    // For four frames, e = 0 together with a dolp below 1 is shown as a dotted green line with a
    // message instead of the plain black one.
    if (o.frameCount == 4 && p.dolp < 1.0f) {
        d.ops.push_back(lineOp(45 - sx, 45 - sy, 45 + sx, 45 + sy, Rgb{8, 112, 0}, 1, true));
        label5 = "Сбой гарм. анализа - смесь с ортогональным состоянием.";
    } else {
        d.ops.push_back(lineOp(45 - sx, 45 - sy, 45 + sx, 45 + sy, kBlack));
    }
}

// Point at angle phi and length l from the rosette's centre.
void rosettePoint(double phi, double l, float& x, float& y)
{
    x = static_cast<float>(47.0 + l * std::cos(phi));
    y = static_cast<float>(49.0 - l * std::sin(phi));
}

void marks(std::vector<DrawOp>& ops, bool upperTick, bool upperDigit, bool lowerTick, bool lowerDigit)
{
    // The ticks lie 21 pixels above and below row 42, where the bar ends for ratios of 1 and -1.
    // The lower figure has an extra dash at its left as a minus sign.
    const Rgb g{153, 153, 153};
    if (upperTick) ops.push_back(lineOp(0, 21, 13, 21, g));
    if (upperDigit) {
        ops.push_back(lineOp(6, 19, 6, 15, g));
        ops.push_back(lineOp(6, 15, 4, 17, g));
    }
    if (lowerTick) ops.push_back(lineOp(0, 63, 13, 63, g));
    if (lowerDigit) {
        ops.push_back(lineOp(6, 69, 6, 65, g));
        ops.push_back(lineOp(6, 65, 4, 67, g));
        ops.push_back(lineOp(1, 67, 4, 67, g));
    }
}

// `difference` is S1 − S2, formed without the addition that both sums carry.
void relativeDifference(double S1, double S2, double difference, Drawing& d)
{
    d.drawn = true;
    auto& ops = d.ops;
    const Rgb black = kBlack;
    if (S1 != 0.0) {
        const double r = difference / S1;
        // A bar shorter than one pixel is drawn as the zero line: r = 0.04 gives 0.84, which
        // rounds down to 0.
        if (std::floor(std::fabs(21.0 * r)) == 0.0) {
            marks(ops, true, true, true, true);
            ops.push_back(lineOp(0, 42, 12, 42, black));
            return;
        }
        Rgb c;
        // Rows grow downward, so positive ratios go up. Rounding down lengthens negative bars: r =
        // 0.5 ends at row 32, but r = -0.5 at row 53.
        double y2 = 42.0 - std::floor(21.0 * r);
        // From here the colour deepens with |r| and reaches its limit at 4, where 64 * r would be
        // 256. A tick or figure that the long bar would run over is left out.
        if (r >= 4) {
            marks(ops, false, false, true, true);
            c = {255, 255, 0};
        } else if (r >= 2) {
            marks(ops, false, true, true, true);
            // Red is already full at r = 2, so only green still grows: r = 3 gives 255, 192, 0.
            c = rgbClamped(255, std::floor(64 * r), 0);
        } else if (r > 0) {
            marks(ops, true, true, true, true);
            c = rgbClamped(std::floor(128 * r), std::floor(64 * r), 0);
        } else if (r > -2) {
            marks(ops, true, true, true, true);
            c = rgbClamped(0, std::floor(-64 * r), std::floor(-128 * r));
        } else if (r > -4) {
            marks(ops, true, true, false, true);
            c = rgbClamped(0, std::floor(-64 * r), 255);
        } else {
            marks(ops, true, true, false, false);
            c = {0, 255, 255};
            y2 = 84.0;
        }
        // A tiny S1 makes the ratio enormous; the end is held to a range that still lies far
        // outside the picture.
        y2 = std::clamp(y2, -1000.0, 1000.0);
        // A solid bar needs a nonzero S2 and a difference above 1; otherwise the outline marks the
        // ratio as resting on very little. S1 = 2 and S2 = 1 give r = 0.5, but only an outlined
        // bar.
        if (S2 != 0.0 && std::fabs(difference) > 1.0)
            ops.push_back({DrawOp::FilledBox, 0, 42, 12, static_cast<float>(y2), c, 1, false});
        else
            ops.push_back({DrawOp::Box, 2, 42, 10, static_cast<float>(y2), c, 1, false});
        return;
    }
    marks(ops, true, true, true, true);
    if (std::fabs(S2) <= 2.0) {
        ops.push_back(lineOp(0, 42, 12, 42, black));
    } else {
        // The ratio is undefined here; the bar runs to the end its sign points to (S'' > 0 makes
        // the relative change minus infinity), never a value left by another pixel.
        ops.push_back({DrawOp::Box, 2, 42, 10, S2 > 0.0 ? 84.0f : 0.0f, Rgb{0, 128, 255}, 1, false});
    }
}

void halfDifference(double difference, Drawing& d)
{
    d.drawn = true;
    const double half = difference / 2.0;
    // The bar's length is rounded while its direction comes from the unrounded half, so a
    // difference of 5 ends at row 39 and one of 0.4 is a bar of no height. NaN matches none of the
    // branches and draws nothing.
    const double n = std::clamp(std::round(half), -1000.0, 1000.0);  // halves away from zero
    if (half > 0.0)
        d.ops.push_back({DrawOp::FilledBox, 0, 42, 12, static_cast<float>(42.0 - n), Rgb{64, 32, 0}, 1, false});
    else if (half == 0.0)
        d.ops.push_back(lineOp(0, 42, 12, 42, kBlack));
    else if (half < 0.0)
        d.ops.push_back({DrawOp::FilledBox, 0, 42, 12, static_cast<float>(42.0 - n), Rgb{0, 32, 64}, 1, false});
}

}  // namespace

// Builds only the figures whose flags are set. picture5 and picture6 also need picture13, because
// they are drawn inside its branch.
FigureReadout figureReadout(const ReadoutPixel& p, const ReadoutObject& o, const FigureVisibility& v,
                            float infoEllipticity2)
{
    FigureReadout f;
    if (v.picture12) ellipseFigure(p, o, infoEllipticity2, f.picture12, f.label5);

    const double add = o.add;
    const double I0 = p.i0 + add, I45 = p.i45 + add, I90 = p.i90 + add, I135 = p.i135 + add;
    const double S1 = I0 + I90, S2 = I45 + I135;  // S' and S''
    // S' − S'' without the addition, which cancels in it.
    const double difference = (static_cast<double>(p.i0) + p.i90) - (static_cast<double>(p.i45) + p.i135);
    const double a0 = p.a0;

    if (v.picture13) {
        Drawing& d = f.picture13;
        d.drawn = true;
        // The largest intensity sets the scale, so the longest diameter reaches 44 pixels. If none
        // is positive, a single dot stands for the rosette and no division by M takes place.
        const double M = std::max({-100.0, I0, I45, I90, I135});
        if (M > 0.0) {
            const struct {
                double i, from, to;
            } diameters[] = {{I0, 0.0, 3.14159265},
                             {I90, 1.570796325, 4.712388975},
                             {I45, 0.7853981625, 3.9269908125},
                             {I135, 2.3561944875, 5.4977871375}};
            // Each diameter joins two points half a turn apart, so it extends by l both ways: an
            // intensity at half of M gives 22 pixels on either side of (47, 49).
            for (const auto& dm : diameters) {
                const double l = 44.0 * dm.i / M;
                float x1, y1, x2, y2;
                rosettePoint(dm.from, l, x1, y1);
                rosettePoint(dm.to, l, x2, y2);
                d.ops.push_back(lineOp(x1, y1, x2, y2, kBlack, 3));
            }
        } else {
            d.ops.push_back(pointOp(47, 49, kBlack, 3));
        }
        if (v.picture6) relativeDifference(S1, S2, difference, f.picture6);
        if (v.picture5) halfDifference(difference, f.picture5);
        // The harmonic curve I(t) = a0 + add + a2 cos 2t + b2 sin 2t in polar form.
        Rgb c = kBlack;
        // Status 10 keeps the starting point of the curve but draws no segments.
        bool curve = true;
        if (p.status == 9.0f) c = {128, 8, 0};
        else if (p.status == 11.0f) c = {176, 96, 208};
        else if (p.status == 10.0f) curve = false;
        auto I = [&](double t) { return a0 + add + p.a2 * std::cos(2.0 * t) + p.b2 * std::sin(2.0 * t); };
        if (M > 0.0) {
            float px = static_cast<float>(47.0 + 44.0 * I(0.0) / M), py = 49.0f;
            d.ops.push_back(pointOp(px, py, c));
            if (curve) {
                // The limit of just over a full turn gives a last t of about 6.282, which brings
                // the curve back to its start.
                for (float t = 0.0f; t < 6.3831853f; t += 0.1047f) {
                    const double it = I(t);
                    const float x = static_cast<float>(47.0 + 44.0 * it * std::cos(static_cast<double>(t)) / M);
                    const float y = static_cast<float>(49.0 - 44.0 * it * std::sin(static_cast<double>(t)) / M);
                    d.ops.push_back(lineOp(px, py, x, y, c));
                    px = x;
                    py = y;
                }
            }
        } else {
            d.ops.push_back(pointOp(47, 49, c));
        }
    }

    // s1, s2 of the pixel (also used by the S3 range when the section is hidden).
    double s1 = 0.0, s2 = 0.0;
    // A zero sum leaves the coordinate at the centre, 44, and avoids the division.
    int px = 44, py = 44;
    if (S1 != 0.0) {
        // Each component is divided by the mean of its own pair, so s1 and s2 may rest on
        // different intensities. The scale puts -1 at 0 and +1 at 88: s1 = 0.5 gives 66, and s2 =
        // 0.5 gives row 22, since rows grow downward.
        s1 = p.a2 / (S1 / 2.0);
        px = floorWithin((s1 + 1.0) * 44.0 + 0.5);
    }
    if (S2 != 0.0) {
        s2 = p.b2 / (S2 / 2.0);
        py = floorWithin((1.0 - s2) * 44.0 + 0.5);
    }
    Rgb sectionColour{40, 100, 40};
    if (v.picture14) {
        Drawing& d = f.picture14;
        d.drawn = true;
        if (a0 > 0.0) {
            const double S0 = a0 + add;
            // The addition is part of S0 and may cancel a0 exactly; the marker then stays at the
            // centre.
            const double scale = S0 != 0.0 ? 44.0 / S0 : 0.0;
            // A second estimate of the same state, normalised by the averaged intensity. It is
            // drawn as the small box, while px and py give the dot.
            const float K = static_cast<float>(std::floor(44.0 + scale * p.a2 + 0.5));
            const float L = static_cast<float>(std::floor(44.0 - scale * p.b2 + 0.5));
            const double a2b2 = static_cast<double>(p.a2) * p.a2 + static_cast<double>(p.b2) * p.b2;
            // Box and dot are judged separately, each by its own normalisation, so one may show
            // the colour for a state on or outside the unit circle while the other does not.
            sectionColour = a2b2 >= S0 * S0 ? Rgb{176, 96, 208} : Rgb{40, 100, 40};
            const Rgb dot = s1 * s1 + s2 * s2 >= 1.0 ? Rgb{112, 32, 144} : Rgb{25, 60, 25};
            // The offsets move the scale's centre (44, 44) to the picture's centre (46, 49), as K
            // + 2 and L + 5 do for the box.
            const float X = static_cast<float>(px + 2), Y = static_cast<float>(py + 5);
            d.ops.push_back(pointOp(46, 49, kBlack));
            d.ops.push_back(lineOp(46, 49, X, Y, kBlack, 1, true));
            d.ops.push_back(pointOp(X, Y, dot, 3));
            d.ops.push_back({DrawOp::Box, K + 1, L + 4, K + 3, L + 6, sectionColour, 1, false});
            d.ops.push_back(pointOp(K + 2, L + 5, Rgb{255, 255, 255}));
            d.ops.push_back(pointOp(X, Y, Rgb{255, 255, 255}));
        } else {
            d.ops.push_back(pointOp(46, 49, Rgb{40, 100, 40}));
        }
    }

    if (v.picture4) {
        Drawing& d = f.picture4;
        d.drawn = true;
        d.hemisphereAzimuth = p.azimuth;
        if (o.frameCount == 4) {
            if (a0 > 0.0) {
                // Four frames give no S3, so the figure shows the range it may take. For q = 0.36
                // the line stands at 30.4 and its ends lie 44 * 0.8 = 35.2 pixels above and below
                // the equator.
                const double q = s1 * s1 + s2 * s2;
                const float X = static_cast<float>(4.0 + 44.0 * std::sqrt(q));
                if (1.0 - q >= 0.0) {
                    const float h = static_cast<float>(44.0 * std::sqrt(1.0 - q));
                    const Rgb c{40, 100, 40};
                    d.ops.push_back(pointOp(X, 49 - h, kBlack));
                    d.ops.push_back(lineOp(X, 49 - h, X, 50 + h, kBlack));
                    d.ops.push_back(pointOp(X, 49 - h, c, 3));
                    d.ops.push_back(pointOp(X, 49 + h, c, 3));
                } else {
                    // With q above 1 no real S3 exists; the line then shows the root of the
                    // excess, in a different colour.
                    const float h = static_cast<float>(44.0 * std::sqrt(q - 1.0));
                    const Rgb c{176, 96, 208};
                    d.ops.push_back(pointOp(X, 49 - h, c));
                    d.ops.push_back(lineOp(X, 49 - h, X, 50 + h, c));
                    d.ops.push_back(pointOp(X, 49 - h, Rgb{144, 80, 176}, 3));
                    d.ops.push_back(pointOp(X, 49 + h, Rgb{144, 80, 176}, 3));
                }
            } else {
                // Without a positive a0 there is no position to mark, so the line stands on the
                // axis and covers nearly the full height.
                d.ops.push_back(pointOp(4, 6, kBlack));
                d.ops.push_back(lineOp(4, 6, 4, 95, kBlack));
                d.ops.push_back(pointOp(4, 6, sectionColour, 3));
                d.ops.push_back(pointOp(4, 94, sectionColour, 3));
            }
        } else if (a0 > 0.0) {
            const double a2b2 = static_cast<double>(p.a2) * p.a2 + static_cast<double>(p.b2) * p.b2;
            // The distance from the axis is the linear part relative to a0, here without the
            // addition.
            const float X = static_cast<float>(4.0 + 44.0 * std::sqrt(a2b2) / a0);
            const double sign = p.s3 > 0.0f ? 1.0 : (p.s3 < 0.0f ? -1.0 : 0.0);
            // The height is docp times the sign of s3, so s3 = 0 puts the dot on the equator.
            // Rounding down takes -22.4 to -23.
            const int Y = floorWithin(sign * p.docp * 44.0);
            d.ops.push_back(pointOp(X, static_cast<float>(49 - Y), Rgb{40, 100, 40}, 3));
            // The middle of the dot is light on the equator and black off it.
            d.ops.push_back(pointOp(X, static_cast<float>(49 - Y), Y != 0 ? kBlack : Rgb{250, 250, 250}));
        }
    }
    return f;
}

}  // namespace sv
