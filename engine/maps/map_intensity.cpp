/*
 * Paints the intensity map (mode 1) and three brightness comparisons of a pixel (modes 3, 4 and 5)
 * into a RenderResult. Both render functions run in the same order: startMap has to succeed, the
 * frame and the pixel inputs are fetched, the rows are filled, the painted rectangle is recorded.
 * The colour functions keep no state and turn plain numbers into colours, so they can be called
 * for single pixels too. Modes 3 and 4 also fill two caption lists, one for before the scale and
 * one for after it.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/maps/derived_planes.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"

namespace sv {

using namespace mapdraw;

// ---------------------------------------------------------------------------------------------
// Intensity map (mode 1).

void renderIntensityMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                const RenderSettings& settings)
{
    // When startMap returns false, r gets no scale, pixels or painted area from here.
    if (!startMap(object, 1, settings, r, true)) return;
    r.scale = MapScale::Intensity;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    // x and y count from 1 but the row buffer from 0, hence out[x - 1]. Each call writes its own
    // row only.
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = intensityPixel(in, f.index(x, y));
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);
    return;
}

// ---------------------------------------------------------------------------------------------
// Brightness change (3), relative brightness change (4) and brightness deficit (5).

std::uint32_t brightnessChangeColour(float a, float b)
{
    float v = (a - b) / 2.0f;
    if (v > 0.0f) {
        if (v > 255.0f) v = 255.0f;
        return rgb(componentByte(v), componentByte(0.75 * v), componentByte(0.52 * v));
    }
    if (v < 0.0f) {
        if (v < -255.0f) v = -255.0f;
        const float w = -v;
        return rgb(componentByte(0.52 * w), componentByte(0.75 * w), componentByte(w));
    }
    return rgb(0, 0, 0);
}

// Gives the change as a fraction of a in 128ths: a = 200, b = 150 yields 128 · 50 / 200 = 32. A
// zero a cannot be divided by, so it yields -128 when b exceeds 2 in magnitude, otherwise 0. A
// zero b, or a difference of at most 1, counts as no change.
int relativeBrightnessChange(float a, float b)
{
    if (a == 0.0f) return std::fabs(b) > 2.0f ? -128 : 0;
    const float diff = a - b;
    if (b == 0.0f || std::fabs(diff) <= 1.0f) return 0;
    const float ratio = 128.0f * diff / a;
    if (!(ratio == ratio)) return 0;
    // floor rounds towards minus infinity, so -4.27 becomes -5. The clamp comes before the cast
    // because a tiny a can push the ratio beyond the range of int, where the conversion is
    // undefined.
    const double r = std::floor(static_cast<double>(ratio));
    return static_cast<int>(std::clamp(r, -1.0e6, 1.0e6));
}

// Channels fill up one after another as r grows: red reaches 255 at r = 255, green (0.74 · r)
// passes 255 from r = 345, and blue (r / 2) gets there at 511. The thresholds pin each full
// channel at 255. From 512 on the colour is fixed. Negative r takes the same steps with red and
// blue exchanged.
std::uint32_t relativeBrightnessChangeColour(int r)
{
    if (r >= 0) {
        const int h = r / 2;
        if (r <= 255) return rgb(r, componentByte(0.74 * r), h);
        if (r <= 344) return rgb(255, componentByte(0.74 * r), h);
        if (r <= 511) return rgb(255, 255, h);
        return rgb(255, 255, 135);
    }
    const int w = -r;
    const int h = w / 2;
    if (w <= 255) return rgb(h, componentByte(0.74 * w), w);
    if (w <= 344) return rgb(h, componentByte(0.74 * w), 255);
    if (w <= 511) return rgb(h, 255, 255);
    return rgb(135, 255, 255);
}

std::uint32_t brightnessDeficitColour(float deficit, float k)
{
    const double d = deficit;
    if (!(d > 0.0)) return rgb(0, 0, 0);
    const float g = static_cast<float>(k * d);
    int level;
    if (g >= 254.5f)
        level = 255;
    else if (!(g >= 0.5f))
        level = 0;
    else
        level = static_cast<int>(static_cast<double>(g) + 0.5);  // g >= 0.5: truncation is Int
    return grey(level);
}

void renderBrightnessChangeMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                                       int mode, const RenderSettings& settings)
{
    // Done before startMap, so that the painting and the captions below see the same mode.
    if (mode != 3 && mode != 4 && mode != 5) mode = 3;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        std::uint32_t* out = r.raster.row(y);
        for (int x = 1; x <= f.width; ++x) out[x - 1] = brightnessChangePixel(mode, in, f.index(x, y));
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);

    const std::string sq = "\"";
    const std::string crlf = "\r\n";
    const std::string iA = "I(A) — интенсивность при угле анализатора A без компенсатора.";
    if (mode == 3) {
        std::string lo = "-510", hi = "510";
        // -1 means no maximum is known and keeps ±510. Otherwise the ends are ± the object's
        // brightness span, e.g. 10 to 250 gives -240 and 240; widening to long long prevents
        // overflow in the subtraction.
        if (object.ObjectMaxBrightness != -1) {
            const long long span = static_cast<long long>(object.ObjectMaxBrightness) - object.ObjectMinBrightness;
            lo = std::to_string(-span);
            hi = std::to_string(span);
        }
        r.labelsBeforeScale = {caption(MapLabel::Label1, "Изменение яркости (S'0 — S" + sq + "0) при повороте"),
                               shown(MapLabel::Label3, false),
                               shown(MapLabel::Label4, false),
                               shown(MapLabel::Label5, false),
                               caption(MapLabel::LabelMin, lo),
                               caption(MapLabel::LabelMax, hi)};
        r.scale = MapScale::StokesParameters;
        // Label3, hidden in the list before the scale, is shown again here with the formulas.
        r.labelsAfterScale = {
            captionShown(MapLabel::Label2,
                         "анализатора. В идеальном случае общие интенсивности S'0(0°; 90°) и S" + sq +
                             "0(45°; 135°) должны совпадать."),
            captionShown(MapLabel::Label3,
                         "S'0 = I(0°) + I(90°)" + crlf + "S" + sq + "0 = I(45°) + I(135°)" + crlf + iA),
            shown(MapLabel::Label6, false),
            shown(MapLabel::Label7, false)};
    } else if (mode == 4) {
        r.labelsBeforeScale = {caption(MapLabel::Label1, "Относительное изменение ярк-и (S'0 — S" + sq + "0)/S'0"),
                               shown(MapLabel::Label4, false),
                               shown(MapLabel::Label5, false),
                               caption(MapLabel::LabelMin, "-1"),
                               caption(MapLabel::LabelMax, "1")};
        r.scale = MapScale::StokesParameters;
        r.labelsAfterScale = {
            caption(MapLabel::Label6, "S'"),
            caption(MapLabel::Label7, "0"),
            caption(MapLabel::Label2, "= I(0°) + I(90°) ,     " + crlf + "S" + sq + "0 = I(45°) + I(135°) ." + crlf + iA),
            caption(MapLabel::Label3, "В идеальном случае общие интенсивности S'0(0°; 90°) и S" + sq +
                                          "0(45°; 135°) должны совпадать."),
            shown(MapLabel::Label3, true),
            shown(MapLabel::Label2, true),
            shown(MapLabel::Label6, true),
            shown(MapLabel::Label7, true)};
    } else {
        r.scale = MapScale::BrightnessDeficit;
    }
    return;
}

}  // namespace sv
