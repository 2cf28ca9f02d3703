/*
 * Draws the polarizer-angle map and the map of the polar angle in the S2-S3 plane, the latter in
 * colour or grey. Each renderer starts a result, paints its pixels and then attaches the labels or
 * the panel steps that run later. s2s3Map lets a row routine paint the ordinary pixels and
 * finishes the rest itself with arctangents computed in a batch, whereas s2s3Pixel evaluates one
 * pixel with std::atan. Both reach s2s3AngleWith, so the choice of branch is the same on either
 * route.
 */
#include "engine/maps/polar_angle_maps.h"

#include <cmath>
#include <vector>

#include "engine/core/rounding.h"
#include "engine/maps/bounded_functions.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/family_render.h"
#include "engine/maps/polar_angle_rows.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
// A sixth of a turn. Dividing an angle by it gives a hue position from 0 to 6, so 180 degrees
// lands on 3.
constexpr double kSixth = 1.04719755;

constexpr Rgb kBlack{0, 0, 0};

int sgn(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Polarizer-angle map

std::uint32_t ellipticityRuleColour(double e, float status)
{
    // The size of e scales the whole colour, so e = 0 is black whatever the sign: e = -0.2 gives
    // (27, 38, 51).
    const double a = std::fabs(e);
    if (e >= -1.0 && e < 0.0) return rgb(componentByte(135 * a), componentByte(190 * a), componentByte(255 * a));
    if (e >= 0.0 && e <= 1.0) return rgb(componentByte(255 * a), componentByte(190 * a), componentByte(135 * a));
    // The status is consulted only when e lies outside -1 to 1; within that range the sign of e
    // alone picks the colour.
    if (status == 9.0f) return rgb(componentByte(255 * a), componentByte(190 * a), componentByte(114 * a));
    if (status > 10.0f) return rgb(componentByte(216 * a), componentByte(118 * a), componentByte(255 * a));
    return rgb(componentByte(255 * a), componentByte(255 * a), componentByte(255 * a));
}

double polarizerAngleOfIntensities(float i0, float i45, float i90, float i135, float addition)
{
    // The addition cancels in a difference, so the raw intensities serve here, while the sum below
    // needs it on all four.
    const float d = i0 - i90;
    const float a0 = i0 + addition, a45 = i45 + addition, a90 = i90 + addition, a135 = i135 + addition;
    const double s = 4.0 * (static_cast<double>(a0) + a45 + a90 + a135) + static_cast<double>(d) * d;
    // Only intensities made negative by the addition give a negative S: no root, no angle.
    if (!(s >= 0.0)) return 0.7853981633974483;
    // This is the larger root of 2t² - d·t - sum / 2 = 0, where the sum is that of the four raised
    // intensities; s is four times that sum plus d².
    float t = static_cast<float>((std::sqrt(s) + d) / 4.0);
    // Zero has to leave before the division by t²; the value returned is pi / 4, the limit of the
    // formula below.
    if (t == 0.0f) return 0.7853981633974483;
    // A root outside -1 to 1 is no cosine, so the other root is taken and limited. For I0 = 200
    // and the rest 0, s is 40800 and the first root about 100.5; the second is about -0.4975,
    // which leads to an angle near 0.525.
    if (t > 1.0f || t < -1.0f) {
        t = static_cast<float>((d - std::sqrt(s)) / 4.0);
        if (t < -1.0f) t = -1.0f;
        if (t > 1.0f) t = 1.0f;
    }
    const double td = t;
    // The arctangent expression is the arccosine of |t|, so the sign of t has no effect and the
    // result lies between 0 and pi / 4. The limits above keep the root's argument from going
    // negative: t = 0.5 gives pi / 3, halved to pi / 6.
    return static_cast<float>(std::atan(std::sqrt(1.0 / (td * td) - 1.0)) / 2.0);
}

std::uint32_t polarizerAnglePixel(const PolarizerAngleMapInputs& in, std::size_t i)
{
    const MapPixelInputs& px = in.pixels;
    const PixelParameters& t = *px.table;
    const double e = t.plane(PlaneEllipticity)[i];
    const float status = t.plane(PlaneStatus)[i];
    // With marking on, the base colour comes from the ellipticity and not from the angle, whatever
    // the frame count.
    if (px.mark) {
        std::uint32_t c;
        if (px.frames == 4 && e >= 0.0) {
            const int g = componentByte(255 * e);
            c = rgb(g, g, g);
        } else if (px.frames == 4) {
            // Here the colour fades as e falls: just below 0 it is nearly (216, 118, 255), and at
            // -1 it is black.
            c = rgb(componentByte(216 * (e + 1)), componentByte(118 * (e + 1)), componentByte(255 * (e + 1)));
        } else {
            c = ellipticityRuleColour(e, status);
        }
        return overRangeColour(clippingCodeOf(t.plane(PlaneClipping)[i]), px.minFrames, px.frames, c).colour;
    }
    // The angle itself is therefore shown only for four-frame objects with marking off.
    if (px.frames != 4) return ellipticityRuleColour(e, status);
    const float a = px.addition;
    const double angle = polarizerAngleOfIntensities(t.plane(PlaneI0)[i], t.plane(PlaneI45)[i], t.plane(PlaneI90)[i],
                                                     t.plane(PlaneI135)[i], a);
    return ЦветДляЭллипса(angle, 1.0f, 224.0f, in.saturationRange, in.showIntensityAsBrightness, px.scale);
}

// ---------------------------------------------------------------------------------------------
// S2-S3 polar angle

namespace {

// The caller must rule out s0 = 0. The table's intensities suffice for the difference, while s0
// includes the addition: 60 and 40 over 100 give 0.2.
float s2Of(float i45, float i135, float s0) { return static_cast<float>((static_cast<double>(i45) - i135) / s0); }

// The angle with the arctangent of s3 / s2 taken through `arctangent(x, g)` = g(atan x), from the
// table's intensities t… and the addition.
template <typename Arctangent>
S2S3Angle s2s3AngleWith(float t0, float t45, float t90, float t135, float add, float halfDifference, float docp,
                        const Arctangent& arctangent)
{
    S2S3Angle r;
    const float i0 = t0 + add, i45 = t45 + add, i90 = t90 + add, i135 = t135 + add;
    const float s0 = i135 + i45;
    // Tested before s0 alone, so that a completely dark pixel is told apart from one whose 45 and
    // 135 degree intensities merely sum to zero.
    if (static_cast<float>(static_cast<double>(s0) + i0 + i90) == 0.0f) {
        r.kind = S2S3Angle::NoRadiation;
        return r;
    }
    if (s0 == 0.0f) return r;  // undefined
    const float s2 = s2Of(t45, t135, s0);
    // The size comes from the degree of circular polarization and the sign from the half
    // difference; a zero difference makes s3 zero.
    const float s3 = static_cast<float>(sgn(halfDifference)) * docp;
    // On the S3 axis the quotient does not exist, so the direction is given as a kind. These
    // results carry no usable angle, and the colour functions must handle them before reading
    // radians.
    if (s2 == 0.0f) {
        if (s3 > 0.0f) r.kind = S2S3Angle::At90;
        else if (s3 < 0.0f) r.kind = S2S3Angle::At270;
        else r.kind = static_cast<float>(static_cast<double>(i0) + i90) != 0.0f ? S2S3Angle::AtZero
                                                                                 : S2S3Angle::Undefined;
        return r;
    }
    r.kind = S2S3Angle::Value;
    // Recorded because s2s3Grey scales the two halves of the plane by separate expressions.
    r.s2Negative = s2 < 0.0f;
    // Monotonic in q: the branches depend on s2 and s3 only.
    r.radians = arctangent(static_cast<double>(s3) / s2, [&](double q) {
        // The arctangent covers only half a turn, and the signs restore the rest. For s2 = -0.5
        // and s3 = 0.5 it gives -45 degrees, moved to 135; for s2 = 0.5 and s3 = -0.5 the same -45
        // becomes 315.
        if (s2 < 0.0f) return static_cast<float>(q + kPi);
        return static_cast<float>(s3 >= 0.0f ? q : q + kTwoPi);
    });
    return r;
}

}  // namespace

S2S3Angle s2s3Angle(float i0, float i45, float i90, float i135, float halfDifference, float docp, float addition)
{
    // s2s3Map passes its batched arctangent in this place instead.
    return s2s3AngleWith(i0, i45, i90, i135, addition, halfDifference, docp,
                         [](double x, const auto& g) { return g(std::atan(x)); });
}

std::uint32_t s2s3Colour(const S2S3Angle& a)
{
    switch (a.kind) {
    case S2S3Angle::NoRadiation: return rgb(0, 0, 0);
    case S2S3Angle::Undefined: return rgb(224, 224, 224);
    case S2S3Angle::At90: return rgb(123, 224, 22);
    case S2S3Angle::At270: return rgb(123, 22, 224);
    case S2S3Angle::AtZero: return rgb(224, 22, 22);
    case S2S3Angle::Value: break;
    }
    return hueWheel(static_cast<float>(a.radians / kSixth), 0.9, 224.0);
}

std::uint32_t s2s3Grey(const S2S3Angle& a)
{
    switch (a.kind) {
    case S2S3Angle::NoRadiation: return rgb(128, 0, 0);
    case S2S3Angle::Undefined: return rgb(0, 192, 192);
    case S2S3Angle::At90: return rgb(64, 64, 64);
    case S2S3Angle::At270: return rgb(192, 192, 192);
    case S2S3Angle::AtZero: return rgb(0, 0, 0);
    case S2S3Angle::Value: break;
    }
    // Both expressions map a full turn to 255, as the constant is 255 / (2 pi); they differ only
    // in the digits of pi. 135 degrees gives 95.6, rounded to 96, and 315 degrees gives 223.
    const double v = a.s2Negative ? a.radians * 40.584510534807876 : a.radians / kTwoPi * 255.0;
    const int g = static_cast<int>(std::floor(v + 0.5));
    return rgb(g > 255 ? 255 : g, g > 255 ? 255 : g, g > 255 ? 255 : g);
}

std::uint32_t s2s3Pixel(bool grey, const PixelParameters& t, std::size_t i, float add)
{
    const S2S3Angle a = s2s3Angle(t.plane(PlaneI0)[i], t.plane(PlaneI45)[i], t.plane(PlaneI90)[i], t.plane(PlaneI135)[i],
                                  t.plane(PlaneCompensatorHalfDifference)[i], t.plane(PlaneDocp)[i], add);
    return grey ? s2s3Grey(a) : s2s3Colour(a);
}

// ---------------------------------------------------------------------------------------------
// Renderers and their panels

namespace {

// The wedge's three labels of both S2-S3 maps.
void s2s3Labels(ScalePanel& p, double len)
{
    p.labelMin = {"0°", 1, 21, LabelAlignment::Left, kButtonTextColour, true};
    p.labelMed = {"180°", static_cast<int>(std::floor(len / 2)) - 9, 27, LabelAlignment::Centre, kButtonTextColour, true};
    // For a length of 200 the middle label starts at 91 and the last at 180.
    p.labelMax = {"360°", static_cast<int>(len - 20), 27, LabelAlignment::Right, kButtonTextColour, true};
}

void hideRest(ScalePanel& p, bool legend)
{
    p.picture(2).visible = false;
    p.picture(3).visible = legend;
    // The list counts from 0, so labels 4 to 7 sit at indices 3 to 6.
    for (int k = 4; k <= 7; ++k) p.labels[static_cast<std::size_t>(k - 1)].visible = false;
}

void s2s3ColourPanel(ScalePanel& p)
{
    p.formulaLayerCleared = true;
    p.labels[0].caption = "Полярный угол состояния на плоскости S2 и S3";
    p.labels[1].caption = "Это угол между осью S2 и направлением из начала координат к точке, если точку состояния";
    p.labels[2].caption =
        "поляризации в шаре Пуанкаре спроецировать на меридианальную плоскость сечения в осях S2 и S3.";
    p.labels[1].visible = p.labels[2].visible = true;
    PanelStrip& s = p.picture(1);
    s.clear();
    s.line(4, 14, 4, 11, kBlack);
    const double len = s.width - 10;
    // The end tick below takes its position from the returned value, so the wedge has to be drawn
    // first.
    const double k = static_cast<double>(hueWedge(s, 6, 1.0));
    s.line(len / 2 + 3, 14, len / 2 + 3, 11, kBlack);
    s.line(k + 3, 14, k + 3, 11, kBlack);
    // The quarter ticks reach one pixel higher than those at the ends and the middle; for a length
    // of 200 they stand at 53 and 153.
    s.line(0.25 * len + 3, 14, 0.25 * len + 3, 10, kBlack);
    s.line(0.75 * len + 3, 14, 0.75 * len + 3, 10, kBlack);
    s2s3Labels(p, len);
    hideRest(p, false);
}

void s2s3GreyPanel(ScalePanel& p)
{
    p.formulaLayerCleared = true;
    PanelStrip& s = p.picture(1);
    s.back = 0xE0E0E0;
    s.clear();
    p.labels[0].caption = "Полярный угол состояния на плоскости S2 и S3";
    p.labels[1].caption = "Это угол между осью S2 и направлением из начала координат к точке на плоскости в осях S2 и S3.";
    p.labels[2].caption = "Если не определён — бирюзовым, нет излучения — бордовым.";
    p.labels[1].visible = p.labels[2].visible = true;
    s.line(4, 14, 4, 11, kBlack);
    const double len = s.width - 10;
    const double step = 255 / len;
    const long n = roundHalfEvenToLong(len);
    const auto level = [&](double i) {
        // Levels are rounded down: for a length of 200 the step is 1.275, and column 100 gets 127.
        const int g = static_cast<int>(std::floor(static_cast<float>(i) * step));
        return Rgb{g, g, g};
    };
    for (long k = 1; k <= n; ++k) {
        s.line(k + 3, 15, k + 3, s.height - 2, level(static_cast<double>(k)));
        // The last three columns are repeated left of the zero tick, because the angle is cyclic:
        // for a length of 200, columns 198 to 200 reappear at 1 to 3.
        if (len - 3 < k) s.line(k + 3 - len, 15, k + 3 - len, s.height - 2, level(static_cast<double>(k)));
    }
    const long y = n + 1;
    s.line(y + 3, 14, y + 3, 11, kBlack);
    // The other end wraps likewise: four columns past the end restart with levels 1 to 4.
    for (long x = y; x <= y + 3; ++x) s.line(x + 3, 15, x + 3, s.height - 2, level(static_cast<double>(x - y + 1)));
    s.line(len / 2 + 3, 14, len / 2 + 3, 11, kBlack);
    s.line(0.25 * len + 3, 14, 0.25 * len + 3, 10, kBlack);
    s.line(0.75 * len + 3, 14, 0.75 * len + 3, 10, kBlack);
    s2s3Labels(p, len);
    // These two colours have to match the NoRadiation and Undefined cases of s2s3Grey.
    specialLegend(p, Rgb{128, 0, 0}, Rgb{0, 192, 192}, 45);
    hideRest(p, true);
}

}  // namespace

RenderResult ПодпрогрОтрисовкиУглаПоляризатора(const ImageObject& object, const DisplayOptions& options,
                                              const RenderSettings& settings)
{
    RenderResult r;
    if (!startFamilyMap(r, object, 2)) return r;
    // The inputs take the result's intensity scale, so startFamilyMap must have run before this
    // point.
    PolarizerAngleMapInputs in{mapPixelInputs(object, options, r.intensityScale), options.SaturationRange,
                               options.ShowIntensityAsBrightness};
    paintAllPixels(r, [&](std::size_t i) { return polarizerAnglePixel(in, i); }, settings.progress);
    r.scale = MapScale::Ellipticity;
    const bool four = object.ObjectFrameCount == 4;
    // The four-frame text says that neither the sign of the ellipticity nor the degree of
    // polarization can be determined from four frames.
    r.labelsAfterScale = {
        {MapLabel::Label2,
         four ? "4 кадров не достаточно, чтобы определить знак эллиптичности эллипса и степень поляризации."
              : "В оптике поляризация — правая, если при наблюдении навстречу лучу E вращается по часовой стрелке.",
         true},
        {MapLabel::Label3,
         "При полной поляризации электрический вектор E описывает эллипс, при частичной — измеряем смесь эллипсов.",
         true}};
    return r;
}

namespace {

RenderResult s2s3Map(const ImageObject& object, bool grey, const RenderSettings& settings)
{
    RenderResult r;
    if (!startFamilyMap(r, object, 0)) return r;
    const PixelParameters& t = object.table;
    const float add = object.ObjectBrightnessAddition;
    const std::size_t w = static_cast<std::size_t>(t.width);
    const float *i0 = t.plane(PlaneI0), *i45 = t.plane(PlaneI45), *i90 = t.plane(PlaneI90),
                *i135 = t.plane(PlaneI135), *half = t.plane(PlaneCompensatorHalfDifference), *docp = t.plane(PlaneDocp);
    // The ordinary pixels four at a time; the arctangents of the others in one vector pass
    // (bounded_functions.h), their hues round the wheel together.
    paintRows(r, [&](std::size_t first, std::uint32_t* out) {
        // The working buffers are per thread, so concurrent rows do not share them and later rows
        // on a thread reuse their storage. This one has room for the case that every pixel of the
        // row is left over.
        thread_local std::vector<std::uint32_t> left;
        left.resize(w);
        // What remains is listed as column offsets within the row, n of them; the table index is
        // first plus that offset.
        const std::size_t n = paintOrdinaryS2S3Pixels(grey, t, first, w, add, out, left.data());
        thread_local ForeseenArctangents arctangents;
        arctangents.resize(n, 1);
        double* x = arctangents.arguments(0);
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = first + left[j];
            const float a45 = i45[i] + add, a135 = i135[i] + add;
            // Built from the same terms as in s2s3AngleWith, so the argument prepared here is the
            // one asked for later. Where s2 is zero the quotient is infinite or NaN, but
            // s2s3AngleWith returns before asking for it.
            x[j] = static_cast<double>(static_cast<float>(sgn(half[i])) * docp[i]) / s2Of(i45[i], i135[i], a135 + a45);
        }
        // Has to follow the filling of all arguments and precede the loop that looks the
        // arctangents up.
        arctangents.bracket(1);
        thread_local std::vector<float> hue;
        thread_local std::vector<std::uint32_t> wheel;
        thread_local std::vector<std::uint8_t> onWheel;
        // Slots that never receive a hue stay at 0, so the whole batch has defined input; onWheel
        // then tells which results to use.
        hue.assign(n, 0.0f);
        wheel.resize(n);
        onWheel.assign(n, 0);
        for (std::size_t j = 0; j < n; ++j) {
            const std::size_t i = first + left[j];
            const S2S3Angle a = s2s3AngleWith(i0[i], i45[i], i90[i], i135[i], add, half[i], docp[i],
                                              [&](double arg, const auto& g) { return arctangents(j, 0, arg, g); });
            // Only ordinary colour angles wait for the wheel. Grey pixels and the special kinds
            // are written at once.
            if (!grey && a.kind == S2S3Angle::Value) {
                hue[j] = static_cast<float>(a.radians / kSixth);  // as s2s3Colour takes it
                onWheel[j] = 1;
            } else {
                out[left[j]] = grey ? s2s3Grey(a) : s2s3Colour(a);
            }
        }
        if (grey) return;
        hueWheels(hue.data(), n, 0.9, 224.0, wheel.data());
        // Copying without the flag would overwrite the special colours already written above.
        for (std::size_t j = 0; j < n; ++j)
            if (onWheel[j]) out[left[j]] = wheel[j];
    }, settings.progress);
    if (grey) r.panelSteps = [](ScalePanel& p, const ScaleInputs&) { s2s3GreyPanel(p); };
    else r.panelSteps = [](ScalePanel& p, const ScaleInputs&) { s2s3ColourPanel(p); };
    return r;
}

}  // namespace

RenderResult ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(const ImageObject& object, const RenderSettings& settings)
{
    return s2s3Map(object, false, settings);
}

RenderResult ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(const ImageObject& object, const RenderSettings& settings)
{
    return s2s3Map(object, true, settings);
}

}  // namespace sv
