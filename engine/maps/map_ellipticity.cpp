// The ellipticity map (mode 2).
#include <cmath>

#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"

namespace sv {

using namespace mapdraw;

// Applies the over-range mark last, on top of the finished map colour. With marking off, the
// colour passes through and the clipping plane is not read.
std::uint32_t markOverRange(const MapPixelInputs& in, std::size_t i, std::uint32_t colour)
{
    if (!in.mark) return colour;
    return overRangeColour(clippingCodeOf(in.table->plane(PlaneClipping)[i]), in.minFrames, in.frames, colour)
        .colour;
}

namespace {
std::uint32_t scaledColour(int r, int g, int b, double v)
{
    return rgb(componentByte(r * v), componentByte(g * v), componentByte(b * v));
}
}  // namespace

std::uint32_t ellipticityColour(double e, float status, bool fourFrames)
{
    // With four frames a negative e is no handedness: it gets its own hue, scaled by e + 1, and
    // darkens towards -1. For e = -0.2 the factor is 0.8 and the colour (173, 94, 204).
    if (fourFrames) return e >= 0 ? scaledColour(255, 255, 255, e) : scaledColour(216, 118, 255, e + 1);
    // Otherwise the sign picks the hue and the modulus the brightness: -0.4 gives (54, 76, 102),
    // and 0.4 gives (102, 76, 54) on the next line.
    if (e >= -1 && e < 0) return scaledColour(135, 190, 255, -e);
    if (e >= 0 && e <= 1) return scaledColour(255, 190, 135, e);
    // Beyond 1 only by rounding; a component that would pass 255 stays at 255.
    const double a = std::fabs(e);
    // Out here the pixel's status chooses the hue; a status of exactly 10 falls through to white.
    if (status == 9.0f) return scaledColour(255, 190, 114, a);
    if (status > 10.0f) return scaledColour(216, 118, 255, a);
    return scaledColour(255, 255, 255, a);
}

std::uint32_t ellipticityPixel(const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    return markOverRange(in, i,
                         ellipticityColour(t.plane(PlaneEllipticity)[i], t.plane(PlaneStatus)[i], in.frames == 4));
}

void renderEllipticityMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options,
                              const RenderSettings& settings)
{
    if (!startMap(object, 2, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    // Writes every pixel, which is why startMap may skip the background, and sets the painted
    // rectangle too, so setPainted is not called.
    paintEveryPixel(r, f, settings, [&](std::size_t i) { return ellipticityPixel(in, i); });
    r.scale = MapScale::Ellipticity;
    // Written after the scale: they replace what the over-range legend puts into these labels.
    r.labelsAfterScale = {
        captionShown(MapLabel::Label2,
                     f.frames == 4 ? "4 кадров не достаточно, чтобы определить знак эллиптичности эллипса и "
                                     "степень поляризации."
                                   : "В оптике поляризация — правая, если при наблюдении навстречу лучу E "
                                     "вращается по часовой стрелке."),
        captionShown(MapLabel::Label3, "При полной поляризации определяем эллиптич-ть эллипса, при частичной "
                                       "усреднённую эллиптич-ть смеси эллипсов.")};
}

}  // namespace sv
