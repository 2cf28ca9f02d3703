// The azimuth in grey as a field of directions (modes 46 and 47).
#include <cmath>

#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/scale_drawing.h"

namespace sv {

using namespace mapdraw;

namespace scaledraw {
// Draws n columns of rising grey at x = i + d and repeats those past copyAfter one length further
// left, which fills the margin before the wedge. With length 290, d 4 and copyAfter 285, columns
// 286 to 290 appear again at x 0 to 4. The result is the loop counter after its last step, n + 1,
// not n.
long cyclicGreyWedge(PanelStrip& s, double length, int d, double copyAfter)
{
    const float step = static_cast<float>(255.0 / length);
    const int bottom = s.height - 2;
    const long n = nearest(length);
    long i = 1;
    for (; i <= n; ++i) {
        const int g = floorLevel(i, step);
        s.line(i + d, 15, i + d, bottom, Rgb{g, g, g});
        if (i > copyAfter) s.line(i + d - length, 15, i + d - length, bottom, Rgb{g, g, g});
    }
    tick(s, i + 3, 14, 11);
    // Four columns beyond the wedge take the levels of columns 1 to 4 again, so the light end runs
    // on into the dark start. Azimuths repeat after 180°, and both ends of the scale show this.
    for (long j = i; j <= i + 3; ++j) {
        const int g = floorLevel(j - i + 1, step);
        s.line(j + d, 15, j + d, bottom, Rgb{g, g, g});
    }
    return i;
}
}  // namespace scaledraw

using namespace scaledraw;

namespace {

constexpr double kLevelPerRadian = 81.16902106961575;  // 255 / 3.14159265
constexpr std::uint32_t kNoLight = rgb(128, 0, 0);
constexpr std::uint32_t kUndefined = rgb(0, 192, 192);

// Both modes share one wedge; in.mode picks the captions and the offsets. With markOverRange set,
// picture 2 carries the over-range legend, otherwise it is hidden and the captions explain the two
// special colours.
void greyAzimuthLegend(ScalePanel& p, const ScaleInputs& in)
{
    const bool upTo90 = in.mode == 46;
    PanelStrip& s = startScale(p, kLightGrey);
    p.labels[0].caption =
        upTo90 ? "Азимут эллипса поляризации (при полной поляр-ии)" : "Азимутальный угол эллипса поляризации";
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    tick(s, 4, 14, 11);
    const double l = s.width - 10;
    cyclicGreyWedge(s, l, upTo90 ? 4 : 3, upTo90 ? l - 5 : l - 3);
    middleAndQuarterTicks(s, l);
    degreeScaleLabels(p, l, upTo90 ? 7 : 9, upTo90 ? "-90°" : "0°", upTo90 ? "0°" : "90°", upTo90 ? "90°" : "180°");
    PanelStrip& s3 = p.picture(3);
    s3.clear();
    s3.back = kWhiteBack;
    if (!in.markOverRange) {
        p.labels[1].caption =
            "или позиционный угол — направление преимущественных колебаний электрич-го вектора E.";
        p.labels[2].caption = "Если не определён — бирюзовым, нет излучения — бордовым.";
        p.picture(2).visible = false;
        darkAndUndefinedLegend(p);
    } else {
        p.picture(2).clear();
        const bool eightBit = in.maxBrightness == -1;
        OverRangeLegend legend = brightnessOverRangeLegend(in, l);
        const std::string word = eightBit ? "интенсивность" : "интенсив-ть";
        auto [black, saturated] = overRangeCaptions("На скольких исходных кадрах " + word + " может быть ниже ",
                                                    "На скольких исходных кадрах " + word + " может превышать ", 1,
                                                    in);
        legend.blackCaption = black;
        legend.saturatedCaption = saturated;
        ОтрисовкаЛегендыПредельныхЗначений(p, legend);
        p.picture(2).visible = true;
    }
    s3.visible = true;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

}  // namespace

// Status 10 marks an undefined azimuth, so that plane is read only for other pixels. Any mode but
// 46 is treated as 47 here.
std::uint32_t greyAzimuthPixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    const float a0 = t.plane(PlaneMeanIntensity)[i];
    std::uint32_t c;
    if (t.plane(PlaneStatus)[i] != 10.0f) {
        double a = t.plane(PlaneAzimuth)[i];
        double v;
        if (mode == 46) {
            // Moves -90°..90° to 0..255: an azimuth of -45° gives 63.75 and is drawn as grey 64.
            v = (a + 1.570796325) * kLevelPerRadian;
        } else {
            // Mode 47 counts from 0° to 180°, so negative angles go up by half a turn: -45°
            // becomes 135°, which gives 191.25 and grey 191.
            if (a < 0) a += 3.14159265;
            v = a * kLevelPerRadian;
        }
        if (v >= 254.5)
            c = rgb(255, 255, 255);
        else if (a0 != 0.0f)
            c = grey(componentByte(std::floor(v + 0.5)));
        else
            c = kNoLight;
    } else {
        c = a0 == 0.0f ? kNoLight : kUndefined;
    }
    // Over-range marking comes last because it works on the finished colour.
    return markOverRange(in, i, c);
}

// An unknown mode becomes 46 before startMap sees it, so the frame, the pixels and the legend
// agree. If startMap refuses, no legend is set.
void renderGreyAzimuthMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                              const RenderSettings& settings)
{
    if (mode != 46 && mode != 47) mode = 46;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    paintEveryPixel(r, f, settings, [&](std::size_t i) { return greyAzimuthPixel(mode, in, i); });
    r.panelSteps = greyAzimuthLegend;
}

}  // namespace sv
