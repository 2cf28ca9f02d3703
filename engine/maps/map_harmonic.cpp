// Where the harmonic fit of the four frames fails (mode 43) and how far the frames lie from it
// (mode 42), with their legends.
#include <cmath>
#include <cstdlib>

#include "engine/core/number_format.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/scale_drawing.h"

namespace sv {

using namespace mapdraw;
using namespace scaledraw;

namespace {

// |I45 - (a0 + b2)| + |I0 - (a0 + a2)| + |I90 - (a0 - a2)| + |I135 - (a0 - b2)|, summed in T: double
// for the screen, float as the saved map of mode 43 forms it.
template <typename T>
T residualSumIn(const PixelParameters& t, std::size_t i)
{
    const T a0 = t.plane(PlaneMeanIntensity)[i], a2 = t.plane(PlaneA2)[i], b2 = t.plane(PlaneB2)[i];
    T s = std::fabs(t.plane(PlaneI45)[i] - (a0 + b2));
    s += std::fabs(t.plane(PlaneI0)[i] - (a0 + a2));
    s += std::fabs(t.plane(PlaneI90)[i] - (a0 - a2));
    s += std::fabs(t.plane(PlaneI135)[i] - (a0 - b2));
    return s;
}
double residualSum(const PixelParameters& t, std::size_t i) { return residualSumIn<double>(t, i); }

// A deviation in grey levels: 16-bit deviations go through the gain (without the offset: a
// difference has none), then everything is capped at 255.
float deviationLevel(double v, const IntensityScale& scale)
{
    float e = static_cast<float>(scale.sixteenBit ? v * scale.gain : v);
    if (e > 255.0f) e = 255.0f;
    return e;
}

constexpr Rgb kAxisGrey{200, 200, 200};
constexpr Rgb kCircleRed{192, 96, 96};
// The two comb colours are repeated as literals in harmonicFaultsColour; change both places
// together, or the legend no longer matches the map.
constexpr Rgb kComb090{255, 190, 144};
constexpr Rgb kComb45135{235, 125, 59};

void thickLine(PanelStrip& s, double x1, double y1, double x2, double y2, Rgb c)
{
    // The width is set on the operation just added. If line() adds none, back() would be an
    // earlier operation, or nothing at all, hence the size check.
    const std::size_t before = s.ops.size();
    s.line(x1, y1, x2, y2, c);
    if (s.ops.size() > before) s.ops.back().width = 3;
}

void dottedCircle(PanelStrip& s, double cx, double cy, double radius, Rgb c)
{
    DrawOp o;
    o.kind = DrawOp::Circle;
    o.x1 = static_cast<float>(cx);
    o.y1 = static_cast<float>(cy);
    // For a circle, x2 carries the radius rather than a second point.
    o.x2 = static_cast<float>(radius);
    o.colour = c;
    o.dotted = true;
    s.ops.push_back(o);
}

// The parameter reach lengthens the left, upper and lower arms beyond r; the right arm always goes
// 3 past it, and the diagonals stay within the square of half-side r.
void axes(PanelStrip& s, long x, long y, long r, long reach)
{
    s.line(x - r - reach, y, x + r + 3, y, kAxisGrey);
    s.line(x, y - r - reach, x, y + r + reach, kAxisGrey);
    s.line(x - r + 1, y - r + 1, x + r, y + r, kAxisGrey);
    s.line(x - r + 1, y + r - 1, x + r, y - r, kAxisGrey);
}

// A maxBrightness of -1 stands for 8-bit data, where half the range is 127.5. Otherwise the
// difference is formed in long long so that it cannot overflow int: 100 to 4095 gives 3995 / 2 =
// 1997.5.
std::string rangeHalf(const ScaleInputs& in)
{
    if (in.maxBrightness == -1) return formatFixedPattern(127.5, 1, in.decimalSeparator);
    const long long d = static_cast<long long>(in.maxBrightness) - in.minBrightness;
    return formatFixedPattern(static_cast<double>(d) / 2.0, 1, in.decimalSeparator);
}

// Strip 1 sketches the two comb patterns, strip 2 shows the colours for degrees of polarization
// above 1, and strip 3 is the grey scale of the deviation. The fills here have to follow the
// colours chosen in harmonicFaultsColour.
void harmonicFaultsLegend(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, kWhiteBack);
    const int W = s.width, H = s.height;
    const long h = nearest(H);
    // The comb with maxima at 0° and 90°.
    const long xA = h / 3 + 5, yC = h / 2, rA = nearest(0.4 * H);
    axes(s, xA, yC, rA, 2);
    // The dotted circle lies between the long and the short teeth: the bars along the axes reach
    // rA, past 0.87 rA, while the diagonals end at 0.45 * 1.414, about 0.64 rA.
    dottedCircle(s, xA, yC, 0.87 * rA, kCircleRed);
    thickLine(s, xA - rA, yC, xA + rA, yC, kComb090);
    thickLine(s, xA, yC - rA, xA, yC + rA, kComb090);
    thickLine(s, xA - 0.45 * rA, yC - 0.45 * rA, xA + 0.45 * rA, yC + 0.45 * rA, kComb090);
    thickLine(s, xA - 0.45 * rA, yC + 0.45 * rA, xA + 0.45 * rA, yC - 0.45 * rA, kComb090);
    // The comb with maxima at 45° and 135°.
    const long xB = nearest((W - 6) - h / 3), rB = h / 3;
    // Here the diagonals are the long teeth, about 1.41 rB, and the axis bars stop at 0.8 rB, so
    // the circle at 1.1 rB again separates them.
    dottedCircle(s, xB, yC, 1.1 * rB, kCircleRed);
    axes(s, xB, yC, rB, 3);
    thickLine(s, xB - 0.8 * rB, yC, xB + 0.8 * rB, yC, kComb45135);
    thickLine(s, xB, yC - 0.8 * rB, xB, yC + 0.8 * rB, kComb45135);
    thickLine(s, xB - rB, yC - rB, xB + rB, yC + rB, kComb45135);
    thickLine(s, xB - rB, yC + rB, xB + rB, yC - rB, kComb45135);

    p.labels[0].caption = "Гребенчатый сбой гармонического анализа 2 типов:";
    p.labels[1].visible = true;
    p.labelMed.caption = "Исх.ярк.";
    p.labelMed.alignment = LabelAlignment::Centre;
    p.labelMed.width = 55;
    p.labelMed.left = static_cast<int>(nearest(W - 55) / 2);
    p.labelMin.caption.clear();
    p.labelMax.caption.clear();

    PanelStrip& s2 = p.picture(2);
    s2.clear();
    const int W2 = s2.width, H2 = s2.height;
    PanelLabel& first = p.labelM1[0];
    PanelLabel& last = p.labelM1[5];
    // The total degree of polarization is coloured only with six frames, so only then does the
    // strip need two captions and two colours.
    if (in.frameCount == 6) {
        p.labels[1].caption = "Степени поляризации и степ. линейной поляр-и с превышением 1:";
        first.caption = "Ст.пол.";
        first.width = 40;
        first.left = 1;
        first.alignment = LabelAlignment::Left;
        last.caption = "Ст.лин.п.";
        last.colour = kButtonTextColour;
        last.width = 48;
        last.alignment = LabelAlignment::Left;
        last.left = W2 - 48;
        s2.filledBox(7, 15, W2 - 7, H2 - 4, Rgb{192, 128, 255});
        // Drawn over the right half of the lighter box, so it must come second.
        s2.filledBox(nearest(W2) / 2, 15, W2 - 9, H2 - 6, Rgb{144, 76, 216});
        last.visible = true;
    } else {
        first.left = 1;
        first.width = W2 - 2;
        first.alignment = LabelAlignment::Centre;
        first.caption = "окрашены";
        p.labels[1].caption = "Степени линейной поляризации с превышением 1:";
        last.visible = false;
        s2.filledBox(nearest(W2) / 2 - 15, 15, nearest(W2) / 2 + 15, H2 - 4, Rgb{144, 76, 216});
    }
    show(p, {MapLabel::LabelM1_2, MapLabel::LabelM1_3, MapLabel::LabelM1_4, MapLabel::LabelM1_5}, false);
    first.visible = true;
    s2.visible = true;
    p.labels[2].caption = "Отличие яркости на кадрах от рез-та гарм. анализа (в 2 раза ярче)";
    p.labels[2].visible = true;

    PanelStrip& s3 = p.picture(3);
    s3.back = kLightGrey;
    s3.clear();
    tick(s3, 4, 14, 11);
    const double l = s3.width - 10;
    const long n = greyWedge(s3, l, H - 2);
    // Fills the rest of the strip after the last wedge column. W and H are those of strip 1, so
    // strip 3 is taken to have the same size.
    s3.filledBox(n + 4, 15, W - 1, H - 2, kWhite);
    tick(s3, std::floor(l / 2) + 3, 14, 11);
    tick(s3, n + 4, 14, 11);
    p.labelM2[0].caption = "0";
    p.labelM2[0].visible = true;
    show(p, {MapLabel::LabelM2_2, MapLabel::LabelM2_4, MapLabel::LabelM2_5}, false);
    PanelLabel& mid = p.labelM2[2];
    mid.width = 43;
    mid.left = static_cast<int>(nearest(l) / 2 - 25);
    mid.visible = true;
    PanelLabel& end = p.labelM2[5];
    end.alignment = LabelAlignment::Right;
    end.width = 40;
    end.left = s3.width - 40 - 3;
    end.visible = true;
    mid.caption = rangeHalf(in);
    end.caption = in.maxBrightness == -1 ? "255" : whole(static_cast<long long>(in.maxBrightness) - in.minBrightness);
    s3.visible = true;
}

// Strip 1 shows the plain grey scale. Strip 2 shows either the over-range legend or the orange
// scale for pixels with a saturated frame, depending on markOverRange.
void fitDifferenceLegend(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, p.picture(1).back);
    PanelStrip& s2 = p.picture(2);
    s2.clear();
    const int W = s.width, H = s.height;
    const bool eightBit = in.maxBrightness == -1;
    // Used only when the data are not 8-bit; with maxBrightness at -1 the difference means
    // nothing, and the captions below take fixed texts instead.
    const long long d = static_cast<long long>(in.maxBrightness) - in.minBrightness;
    const std::string half = eightBit ? "255" : formatFixedPattern(static_cast<double>(d) / 2.0, 1, in.decimalSeparator);
    const std::string full = eightBit ? "510" : whole(d);
    p.labels[0].caption = "Отличие яркости от результата гарм-го анализа";
    p.labelMin.caption = "0";
    p.labelMed.width = 40;
    p.labelMed.left = static_cast<int>(nearest(W - p.labelMed.width) / 2 - 2);
    p.labelMed.caption = half;
    p.labelMax.caption = full;
    tick(s, 4, 14, 11);
    const double l = W - 10;
    const long n = greyWedge(s, l, H - 2);
    s.line(n + 4, 15, n + 4, H - 2, kWhite);
    const double m = std::floor(l / 2) + 3;
    tick(s, m, 14, 11);
    tick(s, n + 4, 14, 11);
    s2.clear();
    if (in.markOverRange) {
        OverRangeLegend legend = brightnessOverRangeLegend(in, l);
        // The lower bound is doubled, in long long, to go with the factor 2 handed to
        // saturatedCaption: a minBrightness of 100 is written as 200.
        const long long lo = eightBit ? 0 : 2LL * in.minBrightness;
        legend.blackCaption = "На скольких кадрах яркость может быть меньше " + whole(lo);
        legend.saturatedCaption = saturatedCaption("На скольких кадрах яркость может превышать ", 2, in);
        ОтрисовкаЛегендыПредельныхЗначений(p, legend);
    } else {
        p.labels[2].caption =
            "Рассчитывается как сумма модулей разности исходной яркости и рез-та гармонического анализа.";
        p.labels[1].caption = "То же с возм-ю превышения макс. яркости на исх-х кадрах";
        tick(s2, 4, 14, 11);
        const float step = static_cast<float>(255.0 / l);
        for (long j = 1; j <= n; ++j) {
            const int g = floorLevel(j, step);
            // The same mix as the saturated branch of fitDifferenceColour: full red, 0.85 green,
            // half blue. Keep the two in step.
            s2.line(j + 3, 15, j + 3, H - 2, Rgb{g, byteOf(g * 0.85), g / 2});
        }
        // The orange of level 255 written out: 0.85 * 255 = 216.75 gives green 216, and 255 / 2
        // gives blue 127. It continues the ramp, whose last column is at n + 3.
        s2.line(n + 4, 15, n + 4, H - 2, Rgb{255, 216, 127});
        tick(s2, n + 4, 14, 11);
        tick(s2, m, 14, 11);
        PanelLabel& a = p.labelM1[0];
        a.left = 1;
        a.alignment = LabelAlignment::Left;
        a.caption = "0";
        PanelLabel& b = p.labelM1[2];
        b.alignment = LabelAlignment::Centre;
        b.width = 40;
        b.left = static_cast<int>(nearest(W - b.width) / 2 - 2);
        PanelLabel& c = p.labelM1[5];
        c.alignment = LabelAlignment::Right;
        c.width = 40;
        c.left = s2.width - c.width - 3;
        b.caption = half;
        c.caption = full;
        for (PanelLabel* x : {&b, &c}) {
            x->colour = kButtonTextColour;
            x->visible = true;
        }
        show(p, {MapLabel::LabelM1_2, MapLabel::LabelM1_4, MapLabel::LabelM1_5}, false);
        p.picture(3).visible = false;
    }
    s2.visible = true;
    show(p, {MapLabel::Label3, MapLabel::Label2}, true);
    show(p, {MapLabel::Label4, MapLabel::Label5}, false);
}

}  // namespace

// Single deviation, not doubled as in mode 43, scaled to grey levels and capped at 255.
float fitResidualSum(const MapPixelInputs& in, std::size_t i) { return deviationLevel(residualSum(*in.table, i), in.scale); }

// Keeps the deviation readable in both cases, as red equals the grey level: a sum of 200 gives
// grey 200, or (200, 170, 100) when saturated.
std::uint32_t fitDifferenceColour(float sum, bool saturated)
{
    const int e = componentByte(sum);
    if (!saturated) return grey(e);
    return rgb(e, componentByte(sum * 0.85), e / 2);
}

std::uint32_t fitDifferencePixel(const MapPixelInputs& in, std::size_t i)
{
    // A frame is saturated as plane 6 counts it.
    const PixelParameters& t = *in.table;
    const float level = in.saturationLevel;
    // One saturated frame out of the four is enough to turn the pixel orange.
    const bool saturated = t.frameSaturated(i, 1, level) || t.frameSaturated(i, 2, level) ||
                           t.frameSaturated(i, 3, level) || t.frameSaturated(i, 4, level);
    return markOverRange(in, i, fitDifferenceColour(fitResidualSum(in, i), saturated));
}

namespace {

// Mode 43 from the doubled deviation `err`.
std::uint32_t harmonicFaultsColour(const MapPixelInputs& in, std::size_t i, double err)
{
    const PixelParameters& t = *in.table;
    std::uint32_t c = grey(componentByte(deviationLevel(err, in.scale)));
    const float dolp = t.plane(PlaneDolp)[i];
    if (dolp > 1.0f) {
        c = rgb(144, 76, 216);
    } else if (t.plane(PlaneDop)[i] > 1.0f && in.frames == 6) {
        c = rgb(192, 128, 255);
    } else if (t.plane(PlaneStatus)[i] == 9.0f) {
        const float i0 = t.plane(PlaneI0)[i], i90 = t.plane(PlaneI90)[i], i135 = t.plane(PlaneI135)[i];
        // I135 above both I0 and I90 means the 45°/135° comb, anything else the 0°/90° one. With
        // I0 = 50, I90 = 60 and I135 = 120 the darker orange is chosen.
        c = (i135 > i90 && i135 > i0) ? rgb(235, 125, 59) : rgb(255, 190, 144);
    }
    // This stands outside the chain and so replaces grey and comb colours alike; the condition
    // dolp < 1 keeps it from covering the violet of an excessive degree.
    if (t.plane(PlaneEllipticity)[i] == 0.0f && dolp < 1.0f && in.frames == 4) c = rgb(8, 112, 0);
    return markOverRange(in, i, c);
}

}  // namespace

// Screen variant, with the residual summed in double.
std::uint32_t harmonicFaultsPixel(const MapPixelInputs& in, std::size_t i)
{
    return harmonicFaultsColour(in, i, 2.0 * residualSum(*in.table, i));
}

// Variant for the saved map: sum and doubling stay in float and are widened only for the call, so
// a level near a rounding border may differ from the screen. Do not merge it with
// harmonicFaultsPixel.
std::uint32_t harmonicFaultsFilePixel(const MapPixelInputs& in, std::size_t i)
{
    return harmonicFaultsColour(in, i, 2.0f * residualSumIn<float>(*in.table, i));
}

// Modes other than 42 and 43 fall back to 42 before startMap is called. Pixel function and legend
// are chosen in the same branch, so a new mode needs both.
void renderHarmonicMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings)
{
    if (mode != 42 && mode != 43) mode = 42;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    if (mode == 43) {
        paintEveryPixel(r, f, settings, [&](std::size_t i) { return harmonicFaultsPixel(in, i); });
        r.panelSteps = harmonicFaultsLegend;
    } else {
        paintEveryPixel(r, f, settings, [&](std::size_t i) { return fitDifferencePixel(in, i); });
        r.panelSteps = fitDifferenceLegend;
    }
}

}  // namespace sv
