// Window 5's Cartesian complex planes: the first complex polarization variable with the
// amplitude-ratio angle, and the painters of the range of values the variable can take.
#include <cmath>

#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

// Pink is for the lines of constant azimuth and green for those of constant ellipticity; dark red
// and dark blue surround the pixel's two points, the one at +im and its mirror at −im.
const Rgb kPink{225, 170, 170};
const Rgb kGreen{133, 220, 133};
const Rgb kDarkRed{62, 0, 0};
const Rgb kDarkBlue{0, 0, 62};

// A point of the plane in units of the variable, before Plotter scales it to pixels at 24 per
// unit.
struct Chi {
    double re = 0, im = 0;
};
// χ = (t + i·e) / (1 − i·t·e).
Chi chiOf(double t, double e)
{
    // The denominator is at least 1, so finite arguments cannot divide by zero. Here t is the
    // tangent of the azimuth and e the ellipticity: t = 1, e = 0.5 gives den = 1.25 and the point
    // 0.6 + 0.8i, while e = 1 gives i for any finite t.
    const double den = e * e * t * t + 1;
    return {((1 - e * e) * t) / den, ((t * t + 1) * e) / den};
}

// The current drawing position of a picture: where its last point or line ended.
bool penOf(const Drawing& d, double& x, double& y)
{
    // The search runs backwards because the newest operation holds the pen. Boxes and arcs are
    // passed over, and a circle leaves the pen at its centre. When nothing is found, x and y stay
    // as the caller set them.
    for (auto it = d.ops.rbegin(); it != d.ops.rend(); ++it) {
        if (it->kind == DrawOp::Line) { x = it->x2, y = it->y2; return true; }
        if (it->kind == DrawOp::Point || it->kind == DrawOp::Circle) { x = it->x1, y = it->y1; return true; }
    }
    return false;
}

// Puts the points of one line on a plane: segments inside the picture, single points in the band
// up to 1.4 half-extents outside, nothing beyond.
struct Plotter {
    Drawing& d;
    // The origin doubles as the half-extent in inside() and near(), so both tests presume an
    // origin in the middle of the picture.
    double X0, Y0;
    bool mirrored = false;

    double px(const Chi& p) const { return X0 + 24 * p.re; }
    double py(const Chi& p) const { return mirrored ? Y0 + 24 * p.im : Y0 - 24 * p.im; }
    bool inside(const Chi& p) const { return std::fabs(24 * p.im) <= Y0 && std::fabs(24 * p.re) <= X0; }
    bool near(const Chi& p) const { return std::fabs(24 * p.im) < 1.4 * Y0 && std::fabs(24 * p.re) < 1.4 * X0; }
    void first(const Chi& p, Rgb c)
    {
        if (inside(p) || near(p)) d.ops.push_back(pointOp(px(p), py(p), c));
    }
    void further(const Chi& p, Rgb c)
    {
        if (inside(p)) {
            double x = 0, y = 0;
            // The line starts at the last operation of the whole drawing, not just of this curve.
            // The single points of the outer band move that pen too, so a curve coming back into
            // the picture continues from just outside its edge.
            if (penOf(d, x, y)) d.ops.push_back(lineOp(x, y, px(p), py(p), c));
            else d.ops.push_back(pointOp(px(p), py(p), c));
        } else if (near(p)) {
            d.ops.push_back(pointOp(px(p), py(p), c));
        }
    }
};

// The line of constant ellipticity e: two small circles around ±i, or a sweep over the azimuth.
void constantEllipticity(Drawing& d, double X0, double Y0, double e, float R, bool both, bool straightJump)
{
    // R is the distance in pixels between ±i and a point of the curve. For e = 0.9 the sweep would
    // start near 1.111i, which makes R = 24 · 0.111 = 2.67: two circles stand in for the sweep.
    // Below one pixel there is nothing to see and nothing is drawn.
    if (R < 1.0f) return;
    if (R < 2.78f) {
        d.ops.push_back(circleOp(X0, Y0 - 24, R, kGreen));
        d.ops.push_back(circleOp(X0, Y0 + 24, R, kGreen));
        return;
    }
    // The sweep variable is the tangent of the azimuth, running from about −250 to 250, so a step
    // is about 10, or about 7.1 for the small curves with R below 4.
    const float step = static_cast<float>((std::tan(1.566796325) - std::tan(-1.566796325)) / (R < 4.0f ? 70 : 50));
    const float end = static_cast<float>(std::tan(1.566796325));
    for (int o = 0; o < (both ? 2 : 1); ++o) {
        Plotter pl{d, X0, Y0, o == 1};
        float v = static_cast<float>(std::tan(-1.566796325));
        const Chi S = chiOf(v, e);
        pl.first(S, kGreen);
        float pre = 0, pim = 0;
        // The first jump is measured from this reference. A start outside the band would make it
        // enormous, so the reference is then put on the band's edge on the side of S.
        if (pl.inside(S) || pl.near(S)) {
            pre = static_cast<float>(S.re), pim = static_cast<float>(S.im);
        } else {
            pre = static_cast<float>(signOf(S.re) * 1.4 * X0 / 24);
            pim = static_cast<float>(signOf(S.im) * 1.4 * Y0 / 24);
        }
        while (v < end) {
            v = v + step;
            Chi Q = chiOf(v, e);
            const double jump = (straightJump && o == 0)
                                    ? 24 * std::sqrt((Q.re - pre) * (Q.re - pre) + (pim - Q.im) * (pim - Q.im))
                                    : 24 * (std::fabs(Q.re - pre) + std::fabs(pim - Q.im));
            // A jump over 3 pixels takes back 93 or 98 percent of the step and recomputes the
            // point once. The rest still moves v forward, so the loop ends. The sum of the
            // coordinate differences refines earlier than the straight distance: 2 pixels each way
            // count as 4 instead of 2.83.
            if (jump > 3) {
                v = static_cast<float>(v - step * (R < 4.0f ? 0.98 : 0.93));
                Q = chiOf(v, e);
            }
            pre = static_cast<float>(Q.re), pim = static_cast<float>(Q.im);
            pl.further(Q, kGreen);
        }
    }
}

}  // namespace

// Painters 1 and 3 draw the main estimate on Picture1, 2 and 4 the second one on Picture2.
// Painters 1 and 2 are for an unknown sense of rotation and draw both halves of the plane, the
// pixel's two points and the unit labels; 3 and 4 draw just the lines and leave the points and
// labels to the caller.
void paintRange(PixelReport& r, int painter, const PixelReportOptions& opt)
{
    const bool second = painter == 2 || painter == 4;
    Drawing& d = drawingOf(r, kWindow5, second ? "Picture2" : "Picture1");
    const double X0 = r.ComplexPlaneOriginX, Y0 = r.ComplexPlaneOriginY;
    const double t = std::tan(second ? double(r.InfoAzimuth2) : r.CurAzimuth);
    const double e = second ? double(r.InfoEllipticity2) : r.CurEllipticity;
    const Chi S = chiOf(static_cast<float>(std::tan(-1.566796325)), e);

    if (painter == 3 || painter == 4) {
        Plotter pl{d, X0, Y0, false};
        float u = -1.0f;
        pl.first(chiOf(t, u), kPink);
        while (u < 1.0f) {
            // Ellipticities run from −1 to 1, so one curve crosses both halves. The sum of
            // twentieths is kept in float, and the last value can differ slightly from 1.
            u = u + 1.0f / 20.0f;
            pl.further(chiOf(t, u), kPink);
        }
        const float R = static_cast<float>(24 * std::sqrt((std::fabs(S.im) - 1) * (std::fabs(S.im) - 1) + S.re * S.re));
        constantEllipticity(d, X0, Y0, e, R, false, painter == 4);
        return;
    }

    // At t = 0 and e = ±1 the state is exactly ±i, and both families of lines are left out; just
    // the points below remain.
    if (!(t == 0 && (e == 1 || e == -1))) {
        // Constant azimuth, for ellipticities from 0 to 1 above the axis and mirrored below.
        for (int o = 0; o < 2; ++o) {
            Plotter pl{d, X0, Y0, o == 1};
            float u = 0;
            pl.first(chiOf(t, u), painter == 2 ? kBlackRgb : kPink);
            while (u < 1.0f) {
                u = u + 1.0f / 20.0f;
                pl.further(chiOf(t, u), kPink);
            }
        }
        // Painter 2 measures the radius at the pixel's own point, painter 1 at the start of the
        // sweep, so the two can choose differently between circles and sweep for the same state.
        const Chi own = painter == 2 ? chiOf(t, e) : S;
        const float R = static_cast<float>(24 * std::sqrt((std::fabs(own.im) - 1) * (std::fabs(own.im) - 1) + own.re * own.re));
        constantEllipticity(d, X0, Y0, e, R, true, painter == 2);
    }
    if (painter == 2) {
        d.ops.push_back(pointOp(X0, Y0 + 24, Rgb{128, 128, 128}));
        d.ops.push_back(pointOp(X0, Y0 - 24, Rgb{128, 128, 128}));
    }
    const Chi p = chiOf(t, e);
    const double x = X0 + 24 * p.re, yUp = Y0 - 24 * p.im, yDown = Y0 + 24 * p.im;
    // The pixel's two possible points; ones beyond any drawable coordinate are left out.
    if (drawable(x) && drawable(yUp) && drawable(yDown)) {
        // The wide dark dots go in first and the light ones after them, so that the light centres
        // stay on top. For e = 0 the two positions coincide and the pair pushed last wins.
        d.ops.push_back(pointOp(x, yUp, kDarkRed, 3));
        d.ops.push_back(pointOp(x, yDown, kDarkBlue, 3));
        d.ops.push_back(pointOp(x, yDown, Rgb{222, 242, 255}));
        d.ops.push_back(pointOp(x, yUp, Rgb{255, 242, 222}));
    }
    const char* iLabel = painter == 2 ? "Label28" : "Label27";
    const char* oneLabel = painter == 2 ? "Label32" : "Label29";
    // The labels of the units i and 1 move to the sides of the axes away from the curve: with the
    // point at positive re, the i goes left of the vertical axis.
    if (p.re > 0) {
        r.control(kWindow5, iLabel).left = static_cast<int>(X0) - opt.unitLabelIWidth - 5;
        r.control(kWindow5, oneLabel).top = static_cast<int>(Y0) + 4;
    } else {
        r.control(kWindow5, iLabel).left = static_cast<int>(X0) + 4;
        r.control(kWindow5, oneLabel).top = static_cast<int>(Y0) - opt.unitLabelOneHeight - 3;
    }
}

void firstComplexVariable(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt)
{
    const double cx = r.ComplexPlaneOriginX, cy = r.ComplexPlaneOriginY;
    const float a0 = r.CurMeanIntensity, a2 = r.CurA2, b2 = r.CurB2;
    auto value = [&](const Chi& p, const char* joint) {
        return fmt.f(p.re, 3) + joint + fmt.f(p.im, 3);
    };
    if (r.frameCount == 4) {
        if (static_cast<float>(a0 + a2) == 0.0f) {
            setText(r, kWindow5, "Label30", "± бесконечность");
        } else if (r.CurAzimuth == kHalfPiDec) {
            setText(r, kWindow5, "Label30", "± бесконечность");
            r.control(kWindow5, "Label29").top = static_cast<int>(cy) + 3;
        } else {
            // A negative value means that the state lies outside the Poincaré ball; the wording
            // for a circular state is then withheld even if p is exactly ±i.
            const bool outside = static_cast<float>(a0 * a0 - a2 * a2 - b2 * b2) < 0.0f;
            const Chi p = chiOf(std::tan(r.CurAzimuth), r.CurEllipticity);
            if (!outside && p.re == 0 && (p.im == 1 || p.im == -1))
                setText(r, kWindow5, "Label30", "± i  — одна из круговых поляризаций.");
            else
                setText(r, kWindow5, "Label30", value(p, " ± i·"));
            paintRange(r, 1, opt);
        }
    } else if (r.frameCount == 6) {
        if (r.CurAzimuth == kHalfPiDec) {
            setText(r, kWindow5, "Label30", "± бесконечность");
            r.control(kWindow5, "Label27").left = static_cast<int>(cx) + 4;
            r.control(kWindow5, "Label29").top = static_cast<int>(cy) - opt.unitLabelOneHeight - 3;
        } else {
            // The range is painted first so that the mark of the state, added below, lies over its
            // lines.
            paintRange(r, 3, opt);
            const double t = std::tan(r.CurAzimuth);
            const Chi p = chiOf(t, std::tan(r.CurEllipticityAngle));
            Drawing& d = drawingOf(r, kWindow5, "Picture1");
            auto mark = [&](double x, double y) {
                if (!drawable(x) || !drawable(y)) return;
                d.ops.push_back(pointOp(x, y, kBlackRgb, 3));
                d.ops.push_back(pointOp(x, y, kWhiteRgb));
            };
            ControlState& one = r.control(kWindow5, "Label29");
            // The compensator frames give the sign of im, so one point is marked instead of two.
            // The label of the unit 1 goes to the other side of the real axis from the point, and
            // the minus sign is written by hand before the absolute value.
            if (p.im > 0) {
                setText(r, kWindow5, "Label30", value(p, " + i·"));
                mark(cx + 24 * p.re, cy - 24 * p.im);
                one.top = static_cast<int>(cy) + 3;
            } else if (p.im < 0) {
                setText(r, kWindow5, "Label30", fmt.f(p.re, 3) + " - i·" + fmt.f(std::fabs(p.im), 3));
                mark(cx + 24 * p.re, cy - 24 * p.im);
                one.top = static_cast<int>(cy) - opt.unitLabelOneHeight - 3;
            } else {
                setText(r, kWindow5, "Label30", fmt.f(p.re, 3));
                mark(cx + 24 * p.re, cy);
                one.top = static_cast<int>(cy) - opt.unitLabelOneHeight - 4;
            }
            r.control(kWindow5, "Label27").left =
                p.re > 0 ? static_cast<int>(cx) - opt.unitLabelIWidth - 5 : static_cast<int>(cx) + 4;
        }
    }

    // The angle of the amplitude ratio of Ey and Ex.
    const std::string head = "Угол отнош-я амплитуд Ay к Ax";
    ControlState& label = r.control(kWindow1, "Label80");
    if (r.frameCount == 6) {
        label.toolTip = "";
        // With a zero mean there is no ratio to form. Differing Ik45 and Ik135 still give 45°, the
        // angle of a circular state, whose variable ±i has modulus 1.
        if (a0 == 0.0f) {
            if (r.Ik45 != r.Ik135) label.text = head + " = " + fmt.f(kQuarterPiDec, 4) + " = 45°";
            else if (static_cast<float>(r.CurIk45 + r.CurIk135) == 0.0f) label.text = head + " не известен";
            else label.text = head + " не определён";
            return;
        }
        const float e2 = static_cast<float>(r.CurEllipticity * r.CurEllipticity);
        double psi = 0;
        // psi is the arctangent of the modulus of the complex variable; at t = 1 it is 45° for any
        // e. At 90° the limit 1/e² replaces the formula: e = 0.5 gives atan 2 = 63.43°.
        if (r.CurAzimuth < kHalfPiDec) {
            const float t = static_cast<float>(std::tan(r.CurAzimuth));
            psi = std::atan(std::sqrt((double(t) * t + e2) / (double(t) * t * e2 + 1)));
        } else if (e2 == 0.0f) {
            label.text = head + " = " + fmt.f(kHalfPiDec, 4) + " = 90°";
            return;
        } else {
            psi = std::atan(std::sqrt(1.0 / e2));
        }
        label.text = head + " = " + fmt.f(psi, 4) + " = " + fmt.f(degreesDec(psi), 2) + "°";
        return;
    }
    const double c = r.RotationCos, s = r.RotationSin, e = r.CurEllipticity;
    if (static_cast<float>(r.CurMean45And135 + r.CurI0 + r.CurI90) == 0.0f) {
        label.text = head + " неизв-н";
        label.toolTip = "";
        return;
    }
    // D is zero when cos and e both vanish, a linear state along y, and is caught here before the
    // division.
    const double D = e * e * s * s + c * c;
    if (D <= 0) {
        label.text = "Угол отношения амплитуд Ay к Ax п/2 = 90°";
        label.toolTip = "";
        return;
    }
    // Without the compensator the angle is a range between the linear state and the fully
    // polarized ellipse. For a rotation of 30° and e = 0.5 it runs from 30° to atan √(0.4375 /
    // 0.8125) = 36.27°.
    const double psiMax = std::atan(std::sqrt((e * e * c * c + s * s) / D));
    const double psiLin = std::atan(std::fabs(s / c));
    label.text = head + " от " + fmt.f(psiLin, 4) + " до " + fmt.f(psiMax, 4) + " рад. = " +
                 fmt.f(degreesDec(psiMax), 2) + "°";
    label.toolTip = "Значение " + fmt.f(psiMax, 4) + " радиан при полностью поляризованном излучении , а " +
                    fmt.f(psiLin, 4) + " рад. при линейно поляризованной частичной поляризации";
}

}  // namespace sv
