/*
 * Builds the report of one pixel: it reads the pixel's values from the object's table, derives
 * Stokes components, degrees of polarization, azimuth and ellipticity from them, and writes label
 * texts, colours, visibility flags and drawings into a PixelReport. The steps share that report
 * and run in a fixed order, since each reads fields the earlier ones filled: sums first, then
 * azimuth and linear degree, then ellipticity, then the ellipse and the other windows. Intensities
 * exist there twice, plain for differences and with the brightness addition for sums. A finished
 * report can be flattened to plain text, one line per label or tooltip.
 */
#include "engine/pixelinfo/pixel_report.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/model/image_object.h"
#include "engine/core/rounding.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

constexpr double kPi = kPiDec;
constexpr double kQuarterPi = kQuarterPiDec;
constexpr double kHalfPi = kHalfPiDec;
constexpr Rgb kWhite = kWhiteRgb;
constexpr Rgb kBlack = kBlackRgb;
constexpr Rgb kClampBorder = kClampBorderRgb;

// Picks the number of decimals in the labels: callers print no decimals where this holds and a
// fixed count otherwise.
bool whole(float x) { return wholeSingle(x); }

// Bundles what the steps share for one call of pixelReportAt. It holds references to the report
// and the object, so both must outlive it.
struct Builder {
    PixelReport& r;
    Fmt fmt;
    const ImageObject& o;

    std::string f(double v, int decimals) const { return fmt.f(v, decimals); }
    std::string g(float v) const { return fmt.g(v); }
    void text(const char* form, const char* name, std::string t) { setText(r, form, name, std::move(t)); }
    void visible(const char* form, const char* name, bool v) { setVisible(r, form, name, v); }
    // Coordinates count from 1 and are not checked here; callers test them against the table's
    // width and height first.
    float plane(int x, int y, int k) const { return o.table.at(x, y, k); }
};

// Equal red, green and blue from a level: negative levels give black, levels above 255 white.
Rgb grey(long g) { return g > 255 ? kWhite : Rgb{int(std::max(0L, g)), int(std::max(0L, g)), int(std::max(0L, g))}; }

// A level rounded to a whole number and held within ±2^50, so that the intensities of large
// accepted weights convert without overflow: any level beyond that draws white or black either way.
long wholeLevel(double v)
{
    const double r = roundHalfEven(v);
    // std::clamp lets a NaN through, and converting a NaN to an integer is undefined, so it is
    // taken out before the cast.
    if (std::isnan(r)) return 0;
    return static_cast<long>(std::clamp(r, -0x1p50, 0x1p50));
}

// The swatch of the chosen pixel: its mean intensity as a grey level, through the object's
// mapping for high-depth frames; clamped to black below 0.
Rgb chosenSwatch(const ImageObject& o, float a0)
{
    // A maximum brightness of -1 means that no mapping applies and the mean itself is the grey
    // level. The test against 255 precedes the rounding, so a huge mean does not reach the
    // conversion to long. With 0.0f as the first argument of std::max, a NaN comes out as 0 and
    // draws black.
    if (o.ObjectMaxBrightness == -1) return a0 > 255.0f ? kWhite : grey(roundHalfEvenToLong(std::max(0.0f, a0)));
    // Gain first, then offset: with a gain of 0.5 and an offset of 10, a mean of 100 becomes level
    // 40.
    const float w = a0 * o.ObjectBrightnessGain - o.ObjectBrightnessOffset;
    if (w > 255.0f) return kWhite;
    return grey(roundHalfEvenToLong(std::max(0.0f, w)));
}

// Intensities, swatches, S0, S1, S2 and the pair sums.
void intensitiesAndSums(Builder& b)
{
    // Must run before the other steps: it fills the addition, the intensities, the mean, the half
    // differences and the pair sums that they read from the report.
    PixelReport& r = b.r;
    const ImageObject& o = b.o;
    const int x = r.x, y = r.y;
    const float add = o.ObjectBrightnessAddition;
    r.addition = add;
    b.text(kWindow1, "Label1", "Параметры в выбранном пикселе (" + std::to_string(x) + " ; " + std::to_string(y) + ")");
    r.I0 = b.plane(x, y, PlaneI0);
    r.I45 = b.plane(x, y, PlaneI45);
    r.I90 = b.plane(x, y, PlaneI90);
    r.I135 = b.plane(x, y, PlaneI135);
    r.Ik45 = b.plane(x, y, PlaneIk45);
    r.Ik135 = b.plane(x, y, PlaneIk135);
    // The Cur values carry the addition and serve means and sums; the plain ones above stay for
    // differences and for ordering the intensities.
    r.CurI0 = r.I0 + add;
    r.CurI45 = r.I45 + add;
    r.CurI90 = r.I90 + add;
    r.CurI135 = r.I135 + add;
    r.CurIk45 = r.Ik45 + add;
    r.CurIk135 = r.Ik135 + add;
    r.compensatorTransmission = b.plane(x, y, PlaneCompensatorTransmission);
    r.status = b.plane(x, y, PlaneStatus);
    r.compensatorHalfDifference = b.plane(x, y, PlaneCompensatorHalfDifference);
    r.docpPlane = b.plane(x, y, PlaneDocp);
    r.ellipticityAnglePlane = b.plane(x, y, PlaneEllipticityAngle);
    // Each orthogonal pair sums to S0, so the mean of four is S0/2. Intensities 100, 80, 60, 80
    // for 0°, 45°, 90°, 135° without an addition give a mean of 80 and an S0 of 160. The later
    // divisions by a0 therefore take half differences, not whole ones.
    const float a0 = (r.CurI0 + r.CurI45 + r.CurI90 + r.CurI135) / 4.0f;
    r.CurMeanIntensity = a0;
    r.control(kWindow1, "Shape1").fill = chosenSwatch(o, a0);

    // Ties each swatch to its neighbour by a column and row offset from the chosen pixel.
    struct Neighbour { const char* shape; int dx, dy; };
    static const Neighbour kNeighbours[] = {{"Shape2", -1, 0}, {"Shape4", -1, -1}, {"Shape7", -1, 1},
                                            {"Shape3", 1, 0},  {"Shape6", 1, -1},  {"Shape9", 1, 1},
                                            {"Shape8", 0, 1},  {"Shape5", 0, -1}};
    for (const Neighbour& n : kNeighbours) {
        const int nx = x + n.dx, ny = y + n.dy;
        ControlState& c = r.control(kWindow1, n.shape);
        // A neighbour beyond the table's edge has no values: its swatch is hidden, and the test
        // has to come before the reads below.
        if (nx < 1 || nx > o.table.width || ny < 1 || ny > o.table.height) {
            c.visible = false;
            continue;
        }
        const double sum = double(b.plane(nx, ny, PlaneI0)) + b.plane(nx, ny, PlaneI45) + b.plane(nx, ny, PlaneI90) +
                           b.plane(nx, ny, PlaneI135);
        // The sum is rounded, then quartered by integer division, which drops the remainder; the
        // addition comes in afterwards and the result is rounded again, half to even. A sum of 403
        // gives 100, and an addition of 0.5 makes 100.5, which becomes level 100.
        const long quarter = wholeLevel(sum) / 4;
        const long gl = wholeLevel(static_cast<float>(quarter + add));
        if (o.ObjectMaxBrightness == -1) {
            c.fill = grey(gl);
        } else {
            // The same mapping as for the chosen pixel, applied here to the already rounded level.
            const float w = gl * o.ObjectBrightnessGain - o.ObjectBrightnessOffset;
            c.fill = w >= 255.0f ? kWhite : grey(roundHalfEvenToLong(std::max(0.0f, w)));
        }
        c.visible = true;
    }

    // S0, with the pattern chosen by its fraction: whole, half, anything else.
    const float t = 2.0f * a0;
    // Whole intensities with a whole addition make t half of a whole number, so its fraction is 0
    // or 0.5 and the product exactly 0 or 2. The comparisons with == rely on these values being
    // exact in binary. A t of 160.25 gives 1 and takes two decimals.
    const float frac4 = (t - std::floor(t)) * 4.0f;
    const int p = frac4 == 0.0f ? 0 : frac4 == 2.0f ? 1 : 2;
    std::string s0 = "= " + b.f(t, p);
    // S0 of the intensities without the addition, from the table's values: taken back out of a sum
    // that carries the addition, it would keep only the sum's resolution (all of it rounded away once
    // the addition is some 2^24 times the intensities).
    const float plainS0 = 2.0f * ((r.I0 + r.I45 + r.I90 + r.I135) / 4.0f);
    // Splits S0 into its plain part and the addition, which enters twice because S0 is the sum of
    // two intensities: with the intensities 100, 80, 60, 80 and an addition of 5 the text reads "=
    // 170 = 160 + 2·5".
    if (add != 0.0f) s0 += " = " + b.f(plainS0, p) + " + 2·" + b.f(add, p == 0 ? 0 : 1);
    b.text(kWindow1, "Label15", s0);
    // Window 3 gets its S0 text here; fillIntensitiesWindow does not write this label.
    b.text(kWindow3, "Label58", s0);

    if (add != 0.0f) {
        b.text(kWindow1, "Label86", "+ " + b.f(2.0f * add, whole(2.0f * add) ? 0 : 1));
        b.visible(kWindow1, "Label86", true);
        b.text(kWindow1, "Label83", "Значения интенсивности пиксела (с добавками " + b.f(add, 1) +
                                        " к исходным интенсивностям):");
    } else {
        b.visible(kWindow1, "Label86", false);
        b.text(kWindow1, "Label83", "Значения интенсивности пиксела в единицах градаций яркости:");
    }

    // The addition cancels: the differences come from the intensities without it.
    r.CurA2 = (r.I0 - r.I90) / 2.0f;
    // CurA2 and CurB2 are S1/2 and S2/2, matching the mean, which is S0/2. The labels show them
    // doubled again.
    r.CurB2 = (r.I45 - r.I135) / 2.0f;
    const float s1b = 2.0f * r.CurA2, s2b = 2.0f * r.CurB2;
    b.text(kWindow1, "Label39", "= " + b.f(s1b, whole(s1b) ? 0 : 1));
    b.text(kWindow1, "Label42", "= " + b.f(s2b, whole(s2b) ? 0 : 1));

    // Writes S1/S0 or S2/S0 as a half difference over the mean, and stores it as a coordinate for
    // the sphere. For 100 and 60 with a mean of 80 this is 20/80 = 0.25. Without a mean there is
    // nothing to divide by: the labels say unknown and the coordinate becomes 0.
    auto normalised = [&](float v, const char* label1, const char* label4, float& sphere) {
        if (a0 == 0.0f) {
            b.text(kWindow1, label1, " неизвестно");
            b.text(kWindow4, label4, " неизвестно");
            sphere = 0.0f;
            return;
        }
        const float s = v / a0;
        // The coordinate keeps a value outside -1…1 as computed; window 1's text adds a remark to
        // it, window 4's does not.
        sphere = s;
        const std::string value = "= " + b.f(s, whole(s) ? 0 : 3);
        b.text(kWindow1, label1, value + (s > 1.0f ? "  (>1  ?)" : s < -1.0f ? "  (<-1  ?)" : ""));
        b.text(kWindow4, label4, value);
    };
    normalised(r.CurA2, "Label50", "Label44", r.SphereAvgS1);
    normalised(r.CurB2, "Label55", "Label49", r.SphereAvgS2);

    const float q = r.CurA2 * r.CurA2 + r.CurB2 * r.CurB2;
    // Half the linearly polarized part, not yet divided by the mean; dolpAndAzimuth makes the
    // degree of it, and dopAndEllipticity compares it with the mean.
    r.CurDolpDouble = std::sqrt(double(q));
    r.CurMean0And90 = r.CurI0 + r.CurI90;
    r.CurMean45And135 = r.CurI45 + r.CurI135;
    r.CurS0ForS3 = r.CurIk45 + r.CurIk135;

    const float s2 = r.CurMean45And135;
    // The number of decimals follows from the sum with the addition and is then used for both of
    // its parts too.
    const int ps = whole(s2) ? 0 : 1;
    if (add != 0.0f) {
        b.text(kWindow1, "Label35", "= " + b.f(r.I45 + r.I135, ps) + " + 2·" + b.f(add, ps));  // as S0's
        b.text(kWindow1, "Label78", "= " + b.f(s2, ps) + " =");
        b.text(kWindow1, "Label34", "= I(45°) + I(135°)+");
    } else {
        b.text(kWindow1, "Label35", "");
        b.text(kWindow1, "Label78", "= " + b.f(s2, ps));
        b.text(kWindow1, "Label34", "= I(45°) + I(135°)");
    }
}

// Degree of linear polarization and the azimuth's ladder of cases.
void dolpAndAzimuth(Builder& b, const PixelReportOptions& opt)
{
    // Reads the mean and the half differences left by intensitiesAndSums. What it sets for the
    // ellipse and the sphere's mark is provisional: dopAndEllipticity runs later and may replace
    // it.
    PixelReport& r = b.r;
    const float a0 = r.CurMeanIntensity, a2 = r.CurA2, b2 = r.CurB2;
    const char* head = "Степень линейной поляризации = ";
    if (a0 > 0.0f) {
        const float d = static_cast<float>(r.CurDolpDouble / a0);
        r.CurDolp = d;
        // The degree can exceed 1 because the four intensities are measured independently: 100,
        // 100, 0, 0 for 0°, 45°, 90°, 135° give a mean of 50 and half differences of 50 and 50,
        // hence 70.7/50 = 1.414. The label then shows 1 with the computed value in brackets, while
        // CurDolp keeps 1.414.
        if (d <= 1.0f) {
            b.text(kWindow1, "Label19", head + b.f(d, 3));
        } else {
            b.text(kWindow1, "Label19", std::string(head) + "1\r\n(вычислено " + b.f(d, 3) + ")");
        }
        r.control(kWindow4, "Shape2").border = d > 1.0f ? kClampBorder : kBlack;
        // Above 1 the mark is switched on if the options ask for it and is otherwise left as it
        // was.
        if (d <= 1.0f) b.visible(kWindow4, "Line53", false);
        else if (opt.showClampMarkOnSphere) b.visible(kWindow4, "Line53", true);
    } else {
        // A mean of zero or less is not proof of darkness, since a negative addition can produce
        // it too. The degree is called arbitrary when the intensities, the addition and the
        // compensator's transmission are all zero, and 0 otherwise.
        const bool black = r.CurI0 == 0 && r.CurI45 == 0 && r.CurI90 == 0 && r.CurI135 == 0 && r.addition == 0 &&
                           r.compensatorTransmission == 0;
        if (black) {
            b.text(kWindow1, "Label19", "Степень линейной поляризации произвольная");
            r.ShowEllipse = false;
        } else {
            b.text(kWindow1, "Label19", "Степень линейной поляризации = 0");
        }
        r.CurDolp = 0;
        r.control(kWindow4, "Shape2").border = kBlack;
        b.visible(kWindow4, "Line53", false);
    }

    // The ladder orders the intensities without the addition, which would only round them together.
    const float I0 = r.I0, I45 = r.I45, I90 = r.I90, I135 = r.I135;
    // The arctangent of a quotient covers half a turn, so the ladder adds or subtracts π where a2
    // is negative, which makes the computed cases half the angle of the vector (a2, b2). For 60,
    // 90, 100, 70 at 0°, 45°, 90°, 135°, a2 is -20 and b2 is 10: the arctangent is -26.6°, and
    // (-26.6° + 180°)/2 gives an azimuth of 76.7°. The zero for a2 = 0 avoids the division; such
    // states end in the named cases.
    const double at = a2 != 0.0f ? std::atan(double(b2) / double(a2)) : 0.0;
    // Filled by the cases that calculate the angle; the others set az and a ready text, and this
    // stays empty.
    std::optional<double> computed;
    std::string named;
    double az = 0;
    if (I0 >= I45 && I0 > I90 && I135 > I45 && I135 >= I90) computed = at / 2;
    else if (I0 >= I135 && I0 > I90 && I45 > I135 && I45 >= I90) computed = at / 2;
    else if (I45 >= I0 && I45 > I135 && I90 > I0 && I90 >= I135) computed = (at + kPi) / 2;
    else if (I90 > I0 && I90 >= I45 && I135 >= I0 && I135 > I45) computed = (at - kPi) / 2;
    else if (I0 == I90 && I45 >= I0 && I45 > I135) { az = kQuarterPi; named = "Азимут = п/4 рад. = 45°"; }
    else if (I0 == I90 && I135 > I45 && I135 >= I0) { az = -kQuarterPi; named = "Азимут = -п/4 рад. = -45°"; }
    else if (I45 == I135 && I0 > I90 && I0 >= I45) { az = 0; named = "Азимут = 0 рад."; }
    else if (I45 == I135 && I90 > I0 && I90 >= I45) { az = kHalfPi; named = "Азимут = п/2 рад. = 90°"; }
    else if (I0 == I45 && I0 == I90 && I0 == I135) {
        // Equal intensities have no preferred direction, so 0 stands in for the azimuth. The
        // ellipticity set here lasts if the frame count is neither 4 nor 6; for those
        // dopAndEllipticity replaces it.
        az = 0;
        named = "Азимутальный угол произвольный";
        r.CurEllipticity = 1.0;
        r.ShowEllipse = r.CurI0 != 0.0f ? true : r.compensatorTransmission != 0.0f;
    }
    else if (a2 > 0) computed = at / 2;
    else if (a2 < 0 && b2 >= 0) computed = (at + kPi) / 2;
    else if (a2 < 0 && b2 < 0) computed = (at - kPi) / 2;
    else if (I0 > I45 && I0 > I135) { az = 0; named = "Азимут = 0 рад."; }
    else if (I45 > I0 && I45 > I90 && I45 > I135) { az = kQuarterPi; named = "Азимут = п/4 рад. = 45°"; }
    else if (I90 > I45 && I90 > I135) { az = kHalfPi; named = "Азимут = п/2 рад. = 90°"; }
    else { az = -kQuarterPi; named = "Азимут = -п/4 рад. = -45°"; }

    if (computed) {
        az = *computed;
        // The limit lies just below half of the third decimal, so a value that would print as a
        // whole number with zeros is printed plain: 1.0003 gives "1", not "1.000". The degrees
        // below follow the same rule with two decimals.
        const int pa = az - std::floor(az) <= 0.000499 ? 0 : 3;
        const float gdeg = static_cast<float>(az * 180.0 / kPi);
        const int pg = gdeg - std::floor(gdeg) <= 0.00499f ? 0 : 2;
        named = "Азимут = " + b.f(az, pa) + " рад. = " + b.f(gdeg, pg) + "°";
    }
    r.CurAzimuth = az;
    b.text(kWindow1, "Label21", named);
    // Kept for the ellipse plots, which take the rotation as sine and cosine next to the angle.
    r.RotationSin = static_cast<float>(std::sin(az));
    r.RotationCos = static_cast<float>(std::cos(az));
}

// Axes, grid, unit tick and unit labels of window 5's two planes.
void complexPlaneAxes(Builder& b, const PixelReportOptions& opt)
{
    PixelReport& r = b.r;
    // Integer halves: an odd width of 241 gives the origin 120, and the grid lines then run from 2
    // to 237.
    const int cx = opt.planeWidth / 2, cy = opt.planeHeight / 2;
    r.ComplexPlaneOriginX = cx;
    r.ComplexPlaneOriginY = cy;
    const Rgb grid{229, 229, 229}, dot{64, 64, 64};
    auto line = [](double x1, double y1, double x2, double y2, Rgb c) { return lineOp(x1, y1, x2, y2, c); };
    auto point = [](double x, double y, Rgb c) { return pointOp(x, y, c); };
    for (const char* pic : {"Picture1", "Picture2"}) planeAxes(drawingOf(r, kWindow5, pic), cx, cy);
    for (const char* pic : {"Picture1", "Picture2"}) {
        Drawing& d = r.drawings[std::string(kWindow5) + "." + pic];
        // Offsets are counted outward from the origin, so the grid passes symmetrically around it
        // whatever the plane's size. The step of 24 also places the unit tick and the unit labels
        // below; the three have to change together. Each dot is added after its line so that it
        // lies on top.
        for (int k = 24; k <= cy; k += 24) {
            d.ops.push_back(line(2, cy - k, 2 * cx - 3, cy - k, grid));
            d.ops.push_back(point(cx, cy - k, dot));
            d.ops.push_back(line(2, cy + k, 2 * cx - 3, cy + k, grid));
            d.ops.push_back(point(cx, cy + k, dot));
        }
    }
    for (const char* pic : {"Picture1", "Picture2"}) {
        Drawing& d = r.drawings[std::string(kWindow5) + "." + pic];
        for (int k = 24; k <= cx; k += 24) {
            d.ops.push_back(line(cx - k, 2, cx - k, 2 * cy - 3, grid));
            d.ops.push_back(point(cx - k, cy, dot));
            d.ops.push_back(line(cx + k, 2, cx + k, 2 * cy - 3, grid));
            d.ops.push_back(point(cx + k, cy, dot));
        }
        d.ops.push_back(line(cx + 24, cy - 1, cx + 24, cy + 1, kBlack));
    }
    for (const char* l : {"Label27", "Label28"}) r.control(kWindow5, l).top = cy - 24 - opt.unitLabelIHeight + 5;
    // Centres the label under or over the tick at cx + 24 by taking off half its width.
    for (const char* l : {"Label29", "Label32"}) r.control(kWindow5, l).left = cx + 24 - opt.unitLabelOneWidth / 2;
}

// Degrees of polarization and the ellipticity: ranges for four frames, signed values for six.
void dopAndEllipticity(Builder& b, const PixelReportOptions& opt)
{
    // With four frames S3 is unknown, so the ellipticity is given as the range it could span; with
    // six it is computed with its sign. Other frame counts leave these fields and labels
    // untouched. The linear results must be in place already.
    PixelReport& r = b.r;
    const float a0 = r.CurMeanIntensity, a2 = r.CurA2, b2 = r.CurB2;
    const double rr = r.CurDolpDouble;
    const float q = a2 * a2 + b2 * b2;
    const float add = r.addition;
    static const char* kFormula[] = {"Label36", "Label87", "Label96", "Label97", "Label98", "Label99", "Label100"};
    if (r.frameCount == 4) {
        r.CurDop = 0;
        r.InfoDop2 = 0;
        // The ellipticity whose doubled angle has the tangent a0/rr. It replaces the pixel's own
        // value where a state lies outside the ball: a mean of 50 and rr = 70.7 give 35.3°, halved
        // 17.6°, hence 0.318. Without linear polarization the quotient would divide by zero, and
        // the limit is 1.
        r.InfoEllipticityLimit = (a2 == 0.0f && b2 == 0.0f) ? 1.0f : static_cast<float>(std::tan(std::atan(a0 / rr) / 2));
        b.text(kWindow1, "Label27", "Степень поляризации неизвестна");
        b.text(kWindow1, "Label29", "Степень круговой поляризации неизвестна");
        for (const char* l : kFormula) b.visible(kWindow1, l, false);
        char kase = 'A';
        double e = 0;
        // This test comes first because a0 + rr is the denominator in what follows. Case C means
        // no usable light, B a linear part larger than the mean, A an ordinary state.
        if (double(a0) + rr == 0.0) {
            kase = 'C';
        } else if (static_cast<float>(rr) > a0) {
            kase = 'B';
        } else if (add == 0.0f) {
            // The comparison above is in single precision, so rr may still exceed a0 slightly in
            // double; this keeps a negative number from the root. Otherwise all light is taken as
            // polarized and the rest as circular: a0 = 80 and rr = 20 give √(60/100) = 0.775, the
            // largest possible ellipticity.
            if (double(a0) - rr < 0) kase = 'B';
            else e = std::sqrt((a0 - rr) / (a0 + rr));
        } else {
            const double num = double(a0) + add - rr, den = double(a0) + add + rr;
            // A negative addition can leave nothing under the root: the state then counts as
            // above the ball (case B), or as without light when the denominator vanishes.
            if (den == 0.0) kase = 'C';
            else if (num / den < 0) kase = 'B';
            else e = std::sqrt(num / den);
        }
        if (kase == 'A') {
            const double chi = std::atan(e);
            const double deg = chi * 180.0 / kPi;
            r.CurEllipticity = e;
            r.CurEllipticityAngle = chi;
            b.text(kWindow1, "Label23", "Угол эллиптичности = -" + b.f(chi, 3) + " — " + b.f(chi, 2) + " рад.\r\nили -" +
                                            b.f(deg, 1) + "° — " + b.f(deg, 2) + "°.");
            b.text(kWindow1, "Label25", "Эллиптичность от -" + b.f(e, 3) + " до " + b.f(e, 3));
            r.ShowEllipse = true;
        } else if (kase == 'B') {
            const double den = double(a0) + rr;
            // The expression under the root is negative for a state outside the ball, so the
            // ellipticity is imaginary and e holds its magnitude.
            e = den != 0.0 ? std::sqrt(std::fabs((rr - a0) / den)) : 1.0;
            r.CurEllipticity = e;
            if (e < 1) {
                // The arctangent of i·e is i times the inverse hyperbolic tangent of e, written
                // here as a logarithm; it needs e below 1. A mean of 50 and rr = 70.7 give e =
                // 0.414 and 0.441. A mean of zero or less brings e to 1 or more and takes the
                // other branch.
                const double chi = 0.5 * std::log((1 + e) / (1 - e));
                const double t = std::tan(chi);
                r.CurEllipticityAngle = chi;
                b.text(kWindow1, "Label23", "Угол эллиптичности = 0\r\n(вычислено от -i·" + b.f(chi, 3) + " до i·" +
                                                b.f(chi, 3) + " рад.)");
                b.text(kWindow1, "Label25", "Эллиптичность = 0\r\n(вычислено от -i·" + b.f(t, 3) + " до i·" + b.f(t, 3) + ")");
            } else {
                r.CurEllipticityAngle = kQuarterPi;
                r.CurEllipticity = 1;
                b.text(kWindow1, "Label23", "Угол эллиптичности от -п/4 до п/4 рад.");
                b.text(kWindow1, "Label25", "Эллиптичность в диапазоне от -1 до 1");
            }
            r.ShowEllipse = true;
        } else {
            r.CurEllipticity = 1;
            r.CurEllipticityAngle = kQuarterPi;
            b.text(kWindow1, "Label23", "Угол эллиптичности = -п/4 — п/4 рад.");
            b.text(kWindow1, "Label25", "Эллиптичность в диапазоне от -1 до 1");
            // Decides anew whether there is an ellipse to draw: intensities that cancel in the
            // mean, or an addition or transmission other than zero, still count as something to
            // show.
            r.ShowEllipse = r.CurI0 != 0 || r.CurI45 != 0 || r.CurI90 != 0 || r.CurI135 != 0 || add != 0 ||
                            r.compensatorTransmission != 0;
        }
        return;
    }
    if (r.frameCount != 6) return;
    // Half the difference, like CurA2 and CurB2, and again from the values without the addition,
    // which would cancel.
    r.CurS3 = (r.Ik45 - r.Ik135) / 2.0f;
    const float s3b = 2.0f * r.CurS3;
    b.text(kWindow1, "Label45", "= " + b.f(s3b, whole(s3b) ? 0 : 1));
    if (a0 == 0.0f) {
        b.text(kWindow1, "Label70", "= 0");
        r.SphereAvgS3 = 0;
        b.text(kWindow4, "Label54", "= 0");
    } else {
        const float s3 = r.CurS3 / a0;
        r.SphereAvgS3 = s3;
        const int p = whole(s3) ? 0 : 3;
        std::string remark;
        // The magnitude decides, and the wording depends on the format: 1.25 gets the question
        // mark, a whole value such as 2 the other remark.
        if (std::fabs(s3) > 1.0f) remark = p == 3 ? "  (>1 ?)" : " ошибочен";
        b.text(kWindow1, "Label70", "= " + b.f(s3, p) + remark);
        b.text(kWindow4, "Label54", "= " + b.f(s3, p));
    }
    r.CurDocp = r.docpPlane;
    // The text breaks off at "|S" because the formula labels shown next continue it; with four
    // frames they are hidden.
    b.text(kWindow1, "Label29", "Степень круговой поляризации = " + b.f(r.CurDocp, 3) + " = |S");
    for (const char* l : kFormula) b.visible(kWindow1, l, true);
    // The linear and circular degrees add as squares: 0.25 and 0.6 give 0.65. The circular one
    // comes from the table, not from S3 above. With a zero mean it is what remains.
    r.CurDop = a0 != 0.0f ? static_cast<float>(std::sqrt(q / (a0 * a0) + r.CurDocp * r.CurDocp)) : r.CurDocp;
    if (r.CurDop < 1.0f) {
        b.text(kWindow1, "Label27", "Степень поляризации = " + b.f(r.CurDop, 3));
    } else if (r.CurDop == 1.0f) {
        b.text(kWindow1, "Label27", "Степень поляризации = 1");
    } else {
        b.text(kWindow1, "Label27", "Степень поляризации = 1\r\n(вычислено " + b.f(r.CurDop, 3) + ")");
    }
    // Replaces the border and mark that dolpAndAzimuth set from the linear degree, so with six
    // frames the total degree decides.
    r.control(kWindow4, "Shape2").border = r.CurDop > 1.0f ? kClampBorder : kBlack;
    if (r.CurDop <= 1.0f) b.visible(kWindow4, "Line53", false);
    else if (opt.showClampMarkOnSphere) b.visible(kWindow4, "Line53", true);
    if (q > 0) {
        // Half the angle between the linear part and S3, with the sign of S3: CurS3 = 48 over a
        // linear 20 gives 67.4°, halved 33.7°, and an ellipticity of 0.667.
        const double chi = std::atan(r.CurS3 / std::sqrt(double(q))) / 2;
        r.CurEllipticityAngle = chi;
        b.text(kWindow1, "Label23", "Угол эллиптичности = " + b.f(chi, 3) + " рад. = " + b.f(chi * 180.0 / kPi, 2) + "°");
        r.CurEllipticity = std::tan(chi);
        b.text(kWindow1, "Label25", "Эллиптичность = " + b.f(r.CurEllipticity, 3));
    } else {
        // Without a linear part the quotient is undefined and the sign of S3 decides: circular
        // light at ±45°, or 0 if S3 is zero as well.
        const double chi = (r.CurS3 > 0 ? 1 : r.CurS3 < 0 ? -1 : 0) * kQuarterPi;
        r.CurEllipticityAngle = chi;
        if (chi > 0) {
            b.text(kWindow1, "Label23", "Угол эллиптичности = п/4 рад. = 45°");
            b.text(kWindow1, "Label25", "Эллиптичность = 1");
            r.CurEllipticity = 1;
        } else if (chi < 0) {
            b.text(kWindow1, "Label23", "Угол эллиптичности = -п/4 рад. = -45°");
            b.text(kWindow1, "Label25", "Эллиптичность = -1");
            r.CurEllipticity = -1;
        } else {
            b.text(kWindow1, "Label23", "Угол эллиптичности = 0");
            b.text(kWindow1, "Label25", "Эллиптичность = 0");
            r.CurEllipticity = 0;
        }
    }
    // Six frames give a definite ellipse, so this overrides an earlier decision against drawing,
    // even for a black pixel.
    r.ShowEllipse = true;
}

// Window 5 comes after windows 2 and 2B in the chain. Where window 2 shows the limiting ellipse of
// a four-frame state outside the ball in place of the pixel's own and window 2B does not follow to
// put the pixel's values back, window 5 plots the limiting ellipticity angles; the report keeps
// the pixel's own values.
void circularPlanesAfterEllipseWindows(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt, bool window2B)
{
    // Both angles are saved because fillCircularPlanes reads them from the report; the limits are
    // put in for that call and taken out again afterwards.
    const double chi1 = r.CurEllipticityAngle;
    const float chi2 = r.InfoEllipticityAngle2;
    const bool limits = r.frameCount == 4 && !window2B;
    if (limits && r.CurDolp > 1) r.CurEllipticityAngle = std::atan(static_cast<double>(r.InfoEllipticityLimit));
    if (limits && r.InfoDolp2 > 1)
        r.InfoEllipticityAngle2 = static_cast<float>(std::atan(static_cast<double>(r.InfoEllipticityLimit2)));
    fillCircularPlanes(r, fmt, opt);
    r.CurEllipticityAngle = chi1;
    r.InfoEllipticityAngle2 = chi2;
}

}  // namespace

// Reports on the object's own chosen point; a point outside the table yields nothing, as in
// pixelReportAt.
std::optional<PixelReport> pixelReport(const ImageObject& o, const PixelReportOptions& opt)
{
    return pixelReportAt(o, o.ObjectPointX, o.ObjectPointY, opt);
}

// The order of the calls is part of the result, as later steps read fields that earlier ones
// wrote. Returns nothing for an empty table or a pixel outside it; coordinates count from 1.
std::optional<PixelReport> pixelReportAt(const ImageObject& o, int x, int y, const PixelReportOptions& opt)
{
    if (o.table.empty()) return std::nullopt;
    if (x < 1 || y < 1 || x > o.table.width || y > o.table.height) return std::nullopt;
    PixelReport r;
    r.x = x;
    r.y = y;
    r.frameCount = o.ObjectFrameCount;
    r.maxBrightness = o.ObjectMaxBrightness;
    r.saturationLevel = o.table.saturationLevel;
    const std::size_t i = o.table.index(x, y);
    r.everyLinearFrameSaturated = o.table.frameSaturated(i, 1) && o.table.frameSaturated(i, 2) &&
                                  o.table.frameSaturated(i, 3) && o.table.frameSaturated(i, 4);
    Builder b{r, Fmt{opt.decimalSeparator}, o};
    intensitiesAndSums(b);
    dolpAndAzimuth(b, opt);
    complexPlaneAxes(b, opt);
    dopAndEllipticity(b, opt);
    firstComplexVariable(r, b.fmt, opt);
    // Can be drawn only now, when ellipticity and rotation are both known. Six frames hand over
    // the total degree of polarization, others the linear one.
    drawingOf(r, kWindow1, "Picture1") =
        ellipsePlot(ellipseInput(r, opt, r.CurEllipticity, r.CurEllipticityAngle, r.RotationCos, r.RotationSin,
                                 r.CurAzimuth, r.frameCount == 6 ? r.CurDop : r.CurDolp, r.CurMeanIntensity));
    secondEstimate(r, b.fmt, opt);
    // Besides window 3's texts this sets InfoDolp2 unless there are six frames, and
    // circularPlanesAfterEllipseWindows tests that value.
    fillIntensitiesWindow(r, o, opt.decimalSeparator);
    // The result tells whether window 2B restores the pixel's own values, which decides if window
    // 5 plots the limits.
    const bool window2B = fillEllipseWindows(r, b.fmt, opt);
    circularPlanesAfterEllipseWindows(r, b.fmt, opt, window2B);
    return r;
}

// Writes texts and tooltips as name=value lines; colours, visibility and drawings are left out. An
// unset text gives no line, an empty one gives a name with nothing after the sign.
std::string formatPixelReport(const PixelReport& r)
{
    // Turns a line break into a backslash and an n, so that a text of several lines stays on one
    // line of output. A carriage return with its line feed counts as one break; one standing alone
    // is copied.
    auto escape = [](const std::string& s) {
        std::string out;
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') {
                out += "\\n";
                ++i;
            } else if (s[i] == '\n') {
                out += "\\n";
            } else {
                out += s[i];
            }
        }
        return out;
    };
    std::string out;
    for (const auto& [name, c] : r.controls) {
        if (c.text) out += name + "=" + escape(*c.text) + "\n";
        if (c.toolTip) out += name + ".ToolTip=" + escape(*c.toolTip) + "\n";
    }
    return out;
}

}  // namespace sv
