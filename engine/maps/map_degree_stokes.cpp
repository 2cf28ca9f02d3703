/*
 * Draws the degree and transmission maps, the Stokes maps and the amplitude-ratio map, and holds
 * colour rules they rest on. Each render function settles on a mode it knows, lets startMap
 * prepare the raster, paints the rows in parallel with one table index per pixel, then sets the
 * labels and scale of that mode. startMap is told to lay no background, so the row loops have to
 * write every pixel. Map 27 paints a whole row at once through vector passes, under the same
 * colour rule as its single-pixel form.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "engine/maps/bounded_functions.h"
#include "engine/maps/derived_planes.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"

namespace sv {

using namespace mapdraw;

// ---------------------------------------------------------------------------------------------
// Degree maps (11 to 13) and compensator transmission (14).

namespace {

// Maps 0 to 1 onto grey 0 to 255: 0.4 gives 102.
std::uint32_t degreeGrey(float x) { return grey(componentByte(255.0f * x)); }
std::uint32_t bandA(float x)
{
    // The band starts at full colour and fades to black: x = 1.25 gives d = 0.75 and red 162, x =
    // 2 gives d = 0.
    const float d = 2.0f - x;
    return rgb(componentByte(216.0f * d), componentByte(118.0f * d), componentByte(255.0f * d));
}
std::uint32_t bandB(float x)
{
    // The same fade one unit further on, from full colour at x = 2 to black at x = 3.
    const float d = 3.0f - x;
    return rgb(componentByte(116.0f * d), componentByte(218.0f * d), componentByte(155.0f * d));
}

}  // namespace

// Picks a colour by range. Each test relies on the ones above it having failed, so their order
// matters.
std::uint32_t degreeColour(int mode, float x)
{
    // Only a NaN differs from itself; it would fail each comparison below and take the last colour
    // of its mode.
    if (!(x == x)) return rgb(0, 0, 0);
    switch (mode) {
    case 11:
    case 13:
        // Beyond band A the circular degree takes the colour the linear one shows there.
        if (x <= 1.0f) return degreeGrey(x);
        if (x <= 2.0f) return bandA(x);
        // Equals band B at x = 2, where its factor is 1, but stays flat from there on.
        return rgb(116, 218, 155);
    case 12:
        if (x <= 1.0f) return degreeGrey(x);
        // A value just over 1, such as 1.0005, stays white instead of jumping to the first tint of
        // band A, near (216, 118, 255).
        if (x <= 1.0009f) return rgb(255, 255, 255);
        if (x <= 2.0f) return bandA(x);
        if (x <= 3.0f) return bandB(x);
        return rgb(255, 255, 255);  // beyond band B, white as the transmission map
    default:
        // Tests the scaled value, so grey reaches slightly past 1: x = 1.001 gives 255.255, still
        // grey 255.
        if (255.0f * x < 255.5f) return degreeGrey(x);
        if (x <= 2.0f) return bandA(x);
        if (x <= 3.0f) return bandB(x);
        return rgb(255, 255, 255);
    }
}

void renderDegreeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                             const RenderSettings& settings)
{
    // An unknown mode is drawn as map 11, and the corrected number is the one startMap stores in
    // the result.
    if (mode < 11 || mode > 14) mode = 11;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    // Rows and columns count from 1 while a raster row is an array from 0, hence out[x - 1].
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = degreePixel(mode, in, f.index(x, y));
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);
    if (mode == 14) {
        r.scale = MapScale::CompensatorTransmission;
    } else {
        const char* title = mode == 11 ? "Степень линейной поляризации"
                            : mode == 12 ? "Степень поляризации"
                                         : "Степень круговой поляризации по модулю";
        r.labelsBeforeScale = {caption(MapLabel::Label1, title)};
        r.scale = MapScale::DegreesOfPolarization;
    }
    return;
}

// ---------------------------------------------------------------------------------------------
// Stokes maps (19 to 22) and the amplitude-ratio angle (27).

std::uint32_t stokesColour(float n)
{
    // Hue carries the sign and brightness the size: 0.4 gives (102, 76, 54), -0.4 the mirrored
    // (54, 76, 102), and 0 is black.
    if (n >= 0.0f)
        return rgb(componentByte(255.0f * n), componentByte(190.0f * n), componentByte(135.0f * n));
    const float m = -n;
    return rgb(componentByte(135.0f * m), componentByte(190.0f * m), componentByte(255.0f * m));
}

// Normalised Stokes value of maps 20 to 22; nullopt for black (a normaliser of 0 or less).
std::optional<float> stokesFraction(int mode, float u, float s, float halfDifference, float docp)
{
    float n;
    // Map 22 divides by s whatever its sign, so u = 30 with s = -60 gives -0.5. With s at 0 it
    // falls back on docp, signed by halfDifference.
    if (mode == 22) {
        if (s != 0.0f) {
            n = u / s;
        } else {
            const float sg = halfDifference > 0.0f ? 1.0f : (halfDifference < 0.0f ? -1.0f : 0.0f);
            n = sg * docp;
        }
    } else {
        // The negated test refuses a NaN normaliser along with 0 and negative ones.
        if (!(s > 0.0f)) return std::nullopt;
        // Held to ±s before dividing: u = 120 with s = 100 gives 1.
        if (u > s) u = s;
        if (u < -s) u = -s;
        n = u / s;
    }
    // A NaN would pass both clamps below unchanged, so it is turned into black here.
    if (!(n == n)) return std::nullopt;
    if (n > 1.0f) n = 1.0f;
    if (n < -1.0f) n = -1.0f;
    return n;
}

// Places a signed value around the middle, 127.5, so positive values come out lighter than zero
// and negative ones darker. 16-bit data uses the gain but not the offset, which would move zero
// off the middle: gain 0.01 and value 1234 give 139.84, or 140.
int stokesComponent(float value, const IntensityScale& scale)
{
    if (!scale.sixteenBit) return componentByte(static_cast<double>(value) + 127.5);
    const float c = scale.gain * value + 127.5f;
    if (c >= 254.5f) return 255;
    // Written as a negated test so that NaN also ends at 0.
    if (!(c > 0.0f)) return 0;
    return componentByte(c);
}

// The same mapping with the 16-bit product kept in double, so a value close to a half step may
// land one level away from stokesComponent.
int stokesFileComponent(float value, const IntensityScale& scale)
{
    if (!scale.sixteenBit) return stokesComponent(value, scale);
    const double c = static_cast<double>(scale.gain) * value + 127.5;
    if (c >= 254.5) return 255;
    if (!(c > 0.0)) return 0;
    return componentByte(c);
}

namespace {

// The quotient under the root of the amplitude-ratio angle, from tan θ and e², in Singles.
float amplitudeRatioQuotient(float t, float e2)
{
    // The squared ratio of the amplitudes, (sin²θ + e²cos²θ) / (cos²θ + e²sin²θ), divided through
    // by cos²θ. The denominator is at least 1, so it cannot divide by zero; t = 1 gives 1 for any
    // finite e.
    const float t2 = t * t;
    return (t2 + e2) / (t2 * e2 + 1.0f);
}

// The colour with tan θ taken from `tangent()` and the arctangent through arctangent(x, g) = g(atan x).
template <typename Tangent, typename Arctangent>
std::uint32_t amplitudeRatioColourWith(float a0, float ik45, float ik135, float e, float theta, const Tangent& tangent,
                                       const Arctangent& arctangent)
{
    // Without intensity there is no ellipse to describe, and dark red cannot be mistaken for a
    // grey level.
    if (a0 == 0.0f && ik45 + ik135 == 0.0f) return rgb(128, 0, 0);
    const float e2 = e * e;
    // Scales the angle so that a quarter turn reaches 255 and an eighth turn 127.5.
    const auto level = [](double alpha) { return componentByte(alpha * 162.3380421392315); };  // monotonic
    // level is passed in as a function, not applied to a finished angle, which leaves the caller
    // free in how it finds g(atan x).
    if (theta < kQuarterTurnSingle)
        return grey(arctangent(std::sqrt(static_cast<double>(amplitudeRatioQuotient(tangent(), e2))), level));
    // From the quarter turn on, t² outgrows the other terms and the quotient tends to 1/e². With e
    // at 0 it has no bound, the angle is a quarter turn and the grey is white.
    if (e2 == 0.0f) return rgb(255, 255, 255);
    return grey(level(std::atan(std::sqrt(static_cast<double>(1.0f / e2)))));
}

}  // namespace

std::uint32_t amplitudeRatioColour(float a0, float ik45, float ik135, float e, float theta)
{
    return amplitudeRatioColourWith(
        a0, ik45, ik135, e, theta, [&] { return static_cast<float>(std::tan(static_cast<double>(theta))); },
        [](double x, const auto& g) { return g(std::atan(x)); });
}

namespace {

// A row of map 27: the tangents and the arctangents of the row each in one vector pass.
void amplitudeRatioRow(const PixelParameters& t, std::size_t first, std::size_t w, std::uint32_t* out)
{
    // Rows run in parallel, so each thread has its own buffers; they also keep their memory from
    // row to row.
    thread_local std::vector<float> tangents;
    thread_local ForeseenArctangents arctangents;
    tangents.resize(w);
    arctangents.resize(w, 1);
    const float *a0 = t.plane(PlaneMeanIntensity) + first, *k45 = t.plane(PlaneIk45) + first,
                *k135 = t.plane(PlaneIk135) + first, *e = t.plane(PlaneEllipticity) + first,
                *theta = t.plane(PlaneAzimuth) + first;
    floatTangents(theta, w, tangents.data());
    double* x = arctangents.arguments(0);
    // Has to stay the same expression as in amplitudeRatioColourWith, since the argument prepared
    // here for pixel k is the one used for it below.
    for (std::size_t k = 0; k < w; ++k)
        x[k] = std::sqrt(static_cast<double>(amplitudeRatioQuotient(tangents[k], e[k] * e[k])));
    // Comes after all arguments are filled in and before the colour loop asks for results.
    arctangents.bracket(1);
    for (std::size_t k = 0; k < w; ++k)
        out[k] = amplitudeRatioColourWith(a0[k], k45[k], k135[k], e[k], theta[k], [&] { return tangents[k]; },
                                          [&](double arg, const auto& g) { return arctangents(k, 0, arg, g); });
}

}  // namespace

void renderStokesMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                             const RenderSettings& settings)
{
    // Any mode other than 19 to 22 and 27 is drawn as 19.
    if (mode != 19 && mode != 20 && mode != 21 && mode != 22 && mode != 27) mode = 19;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        if (mode == 27) return amplitudeRatioRow(f.table, f.index(1, y), static_cast<std::size_t>(f.width), out);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = stokesPixel(mode, in, f.index(x, y));
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);
    if (mode == 19) {
        r.scale = MapScale::ColourStokesParameters;
    } else if (mode == 27) {
        r.scale = MapScale::AmplitudeRatio;
    } else {
        const char sep = settings.decimalSeparator;
        // The end marks are ±255 unless the object stores a brightness range: 100 to 4000 gives
        // ±3900, the largest difference within it.
        std::string lo = formatFixedPattern(-255, 1, sep), hi = formatFixedPattern(255, 1, sep);
        if (object.ObjectMaxBrightness != -1) {
            const double span = static_cast<double>(object.ObjectMaxBrightness) - object.ObjectMinBrightness;
            lo = formatFixedPattern(-span, 1, sep);
            hi = formatFixedPattern(span, 1, sep);
        }
        // The mode order and the Stokes index are crossed: map 20 shows S2 and map 21 shows S1.
        const char* index = mode == 20 ? "2" : mode == 21 ? "1" : "3";
        const char* line2 =
            mode == 20 ? "значение 3-го параметра вектора Стокса (более высокие моменты параметра не рассчитаны)."
            : mode == 21
                ? "значение 2-го параметра вектора Стокса (более высокие моменты параметра не рассчитаны)."
                : "значение 4-го параметра вектора Стокса. Рассчитан для оптики, в радиофизике меняются знаки + и -.";
        const char* line3 =
            mode == 20 ? "Он отвечает за вклад составляющей поляризации под углом 45° (+) и составляющей под углом —45° (—)."
            : mode == 21 ? "Он отвечает за вклад горизонтальной (+) и вертикальной (—) составляющих поляризации."
                         : "Он отвечает за вклад правоциркулярной (+) и левоциркулярной (—) составляющих поляризации.";
        r.labelsBeforeScale = {caption(MapLabel::Label1, "  в единицах градаций яркости — среднее"),
                               shown(MapLabel::Label4, true),
                               captionShown(MapLabel::Label5, index),
                               caption(MapLabel::Label2, line2),
                               caption(MapLabel::Label3, line3),
                               caption(MapLabel::LabelMin, lo),
                               caption(MapLabel::LabelMax, hi)};
        r.scale = MapScale::StokesParameters;
    }
    return;
}

}  // namespace sv
