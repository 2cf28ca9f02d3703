// The mean intensities of the 0°/90° and 45°/135° frame pairs (modes 50 and 51).
#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"

namespace sv {

using namespace mapdraw;

// Mode 50 averages the 0° and 90° planes; any other value takes 45° and 135°, so the caller has to
// settle the mode first. Intensities of 100 and 50 give a mean of 75, which becomes grey through
// in.scale before markOverRange has the last word on the colour.
std::uint32_t pairMeanPixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    const PixelParameters& t = *in.table;
    const bool first = mode == 50;
    const float a = t.plane(first ? PlaneI0 : PlaneI45)[i];
    const float b = t.plane(first ? PlaneI90 : PlaneI135)[i];
    const float mean = (a + b) / 2.0f;  // a negative mean counts as 0 (intensityGrey)
    return markOverRange(in, i, grey(intensityGrey(mean, in.scale)));
}

void renderPairMeanMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                           const RenderSettings& settings)
{
    // An unknown mode becomes 50 here, before startMap and the pixel function use it.
    if (mode != 50 && mode != 51) mode = 50;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    paintEveryPixel(r, f, settings, [&](std::size_t i) { return pairMeanPixel(mode, in, i); });
    r.scale = MapScale::Intensity;
}

}  // namespace sv
