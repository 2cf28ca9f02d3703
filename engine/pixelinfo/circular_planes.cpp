// Window 5's circular complex planes: χ = tan(ε + π/4)·e^(i·2θ), with the ray of constant
// azimuth and the circle of constant ellipticity through the pixel's point, for each estimate.
#include <cmath>

#include "engine/core/rounding.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

const Rgb kPink{225, 170, 170};
const Rgb kGreen{133, 220, 133};

// One unit of the complex plane is 24 pixels, so the grid lines stand at whole units: with cy =
// 100 at 24, 48, 72 and 96 on either side of the axis. The two black ticks mark i, above the
// centre because y grows downwards, and 1 to its right.
void axesAndGrid(Drawing& d, int cx, int cy)
{
    const Rgb grid{229, 229, 229}, dot{64, 64, 64};
    planeAxes(d, cx, cy);
    for (int k = 24; k <= cy; k += 24) {
        d.ops.push_back(lineOp(1, cy - k, 2 * cx, cy - k, grid));
        d.ops.push_back(pointOp(cx, cy - k, dot));
        d.ops.push_back(lineOp(1, cy + k, 2 * cx, cy + k, grid));
        d.ops.push_back(pointOp(cx, cy + k, dot));
    }
    for (int k = 24; k <= cx; k += 24) {
        d.ops.push_back(lineOp(cx - k, 1, cx - k, 2 * cy, grid));
        d.ops.push_back(pointOp(cx - k, cy, dot));
        d.ops.push_back(lineOp(cx + k, 1, cx + k, 2 * cy, grid));
        d.ops.push_back(pointOp(cx + k, cy, dot));
    }
    d.ops.push_back(lineOp(cx + 1, cy - 24, cx - 1, cy - 24, kBlackRgb));
    d.ops.push_back(lineOp(cx + 24, cy - 1, cx + 24, cy + 1, kBlackRgb));
}

// One estimate and the controls that show it. The angles are in radians; `right` selects the
// single-precision pole test and the placing of the unit label when χ is real.
struct Column {
    const char* picture;
    const char* caption;
    const char* iLabel;
    const char* oneLabel;
    double theta, eps;
    bool right;
};

void column(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt, const Column& col, int cx, int cy,
            float halfDiagonal)
{
    Drawing& d = drawingOf(r, kWindow5, col.picture);
    const bool four = r.frameCount == 4;
    const double Q = kQuarterPiDec;
    // At ε = π/4 the tangent's argument reaches π/2 and χ has no finite value. The right column
    // compares in single precision, so an angle that equals π/4 only after rounding to float
    // counts as the pole too.
    const bool pole = col.right ? static_cast<float>(col.eps) >= static_cast<float>(Q) : col.eps >= Q;
    if (pole) {
        // With four frames ε and -ε are both shown, and the tangent for -π/4 is 0. The origin is
        // therefore the one point that can be drawn.
        if (four) {
            setText(r, kWindow5, col.caption, "0 или ± бесконечность");
            d.ops.push_back(pointOp(cx, cy, Rgb{0, 0, 62}, 3));
            d.ops.push_back(pointOp(cx, cy, kWhiteRgb));
        } else {
            setText(r, kWindow5, col.caption, "± бесконечность");
        }
        return;
    }
    const double t = std::tan(col.eps + Q);
    const double re = t * std::cos(2 * col.theta), im = t * std::sin(2 * col.theta);
    // The second point belongs to -ε. Its modulus is the reciprocal of the first: for ε = π/8 they
    // are about 2.414 and 0.414. At ε = 0 both would coincide, so one is shown.
    const bool two = four && col.eps != 0;
    double re2 = 0, im2 = 0;
    if (two) {
        const double t2 = std::tan(Q - col.eps);
        re2 = t2 * std::cos(2 * col.theta), im2 = t2 * std::sin(2 * col.theta);
    }
    std::string text = im > 0 ? fmt.f(re, 3) + " + i·" + fmt.f(im, 3)
                       : im < 0 ? fmt.f(re, 3) + " - i·" + fmt.f(std::fabs(im), 3)
                                : fmt.f(re, 3);
    if (two) {
        std::string second;
        if (im > 0) second = im2 > 0 ? fmt.f(re2, 3) + " + i·" + fmt.f(im2, 3) : fmt.f(re2, 3);
        else if (im < 0) second = im2 < 0 ? fmt.f(re2, 3) + " - i·" + fmt.f(std::fabs(im2), 3) : fmt.f(re2, 3);
        else second = fmt.f(re2, 3);
        text += " или " + second;
    }
    setText(r, kWindow5, col.caption, text);

    auto circle = [&](double cre, double cim) {
        const float radius = static_cast<float>(im == 0 ? 24 * std::fabs(cre) : 24 * std::sqrt(cre * cre + cim * cim));
        // A circle larger than half the diagonal lies wholly outside the picture. With cx = 96 and
        // cy = 72 the limit is 120 pixels, a modulus of 5.
        if (radius > 1.0f && radius <= halfDiagonal) d.ops.push_back(circleOp(cx, cy, radius, kGreen));
    };
    circle(re, im);
    if (two) circle(re2, im2);

    // The ray from the origin to the edge it leaves through.
    d.ops.push_back(pointOp(cx, cy, kPink));
    double column = 0;
    bool inRange = false;
    if (im != 0) {
        // Where the ray crosses the top or bottom edge. For cx = cy = 96 and χ = 2 + i this is
        // 288, beyond the width of 192, so the ray leaves by the side instead, at y = 96 - 96 / 2
        // = 48. The floor of 8e-6 bounds the quotient when im is almost zero.
        const double v = std::fabs(im) >= 8e-6 ? re * cy / std::fabs(im) + cx : re * cy / 8e-6 + cx;
        if (drawable(v)) {
            column = roundHalfEven(v);
            inRange = column >= 0 && column <= 2 * cx;
        }
    } else {
        // A positive real χ gets a column just past the edge on purpose: the side branch then
        // draws the ray level to the right edge. A negative one ends at column 0.
        column = re > 0 ? 2 * cx + 1 : re == 0 ? cx : 0;
        inRange = column >= 0 && column <= 2 * cx;
    }
    if (inRange) {
        d.ops.push_back(lineOp(cx, cy, column, cy - signOf(im) * cy, kPink));
    } else if (re != 0) {
        const double ey = cy - im * cx / std::fabs(re);
        if (drawable(ey)) d.ops.push_back(lineOp(cx, cy, cx + signOf(re) * cx, ey, kPink));
    }

    // The point or points, each with a white centre; far points are left out.
    auto mark = [&](double pre, double pim, Rgb c) {
        const double x = cx + 24 * pre, y = cy - 24 * pim;
        if (!drawable(x) || !drawable(y)) return;
        d.ops.push_back(pointOp(x, y, c, 3));
    };
    auto centre = [&](double pre, double pim) {
        const double x = cx + 24 * pre, y = cy - 24 * pim;
        if (drawable(x) && drawable(y)) d.ops.push_back(pointOp(x, y, kWhiteRgb));
    };
    // Both coloured points are added before either white centre, so when they overlap neither
    // covers the other's centre.
    if (two) {
        mark(re, im, Rgb{62, 0, 0});
        mark(re2, im2, Rgb{0, 0, 62});
        centre(re2, im2);
        centre(re, im);
    } else {
        mark(re, im, kBlackRgb);
        centre(re, im);
    }
    // The label of i goes to the side of the vertical axis away from the point.
    r.control(kWindow5, col.iLabel).left = re > 0 ? cx - opt.unitLabelIWidth - 5 : cx + 4;
    // When true, the label of 1 is put above the horizontal axis, clear of a point below it. The
    // columns differ only at im = 0: above on the left, below on the right.
    const bool below = col.right ? im < 0 : im <= 0;
    r.control(kWindow5, col.oneLabel).top = below ? cy - opt.unitLabelOneHeight - 3 : cy + 4;
}

}  // namespace

void fillCircularPlanes(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt)
{
    setText(r, kWindow5, "Label1",
            "Комплексные переменные пикселя (" + std::to_string(r.x) + " ; " + std::to_string(r.y) + ")");
    r.copyMarkerFill(kWindow5);
    setVisible(r, kWindow5, "Line5", r.I0 + r.I90 != r.I45 + r.I135);  // the addition is in both sums
    const int cx = opt.circularWidth / 2, cy = opt.circularHeight / 2;
    axesAndGrid(drawingOf(r, kWindow5, "Picture3"), cx, cy);
    axesAndGrid(drawingOf(r, kWindow5, "Picture4"), cx, cy);
    // These labels follow the ticks that axesAndGrid draws at one unit, so the 24 here must match
    // its step.
    for (const char* l : {"Label37", "Label19"}) r.control(kWindow5, l).top = cy - 24 - opt.unitLabelIHeight + 5;
    for (const char* l : {"Label36", "Label33"}) r.control(kWindow5, l).left = cx + 24 - opt.unitLabelOneWidth / 2;
    const float halfDiagonal = static_cast<float>(std::sqrt(double(cy) * cy + double(cx) * cx));
    column(r, fmt, opt, {"Picture3", "Label10", "Label37", "Label36", r.CurAzimuth, r.CurEllipticityAngle, false}, cx,
           cy, halfDiagonal);
    column(r, fmt, opt,
           {"Picture4", "Label12", "Label19", "Label33", double(r.InfoAzimuth2), double(r.InfoEllipticityAngle2), true},
           cx, cy, halfDiagonal);
}

}  // namespace sv
