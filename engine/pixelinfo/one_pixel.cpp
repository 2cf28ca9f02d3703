#include "engine/pixelinfo/one_pixel.h"

#include "engine/compute/parameter_fill.h"

namespace sv {

ImageObject onePixelObject(const PixelLine& p, float fullScale, bool atLevelOnly)
{
    ImageObject o;
    const int frames = static_cast<int>(p.intensities.size());
    o.ObjectWidth = o.ObjectHeight = 1;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectBrightnessAddition = p.addition;
    o.ObjectPointX = o.ObjectPointY = 1;
    o.table.reset(1, 1);
    o.table.saturationLevel = fullScale;
    // The frames the analysis counted saturated, for every reader of the table.
    o.table.saturatedFrames.assign(1, static_cast<std::uint8_t>(lineFramesAtLevel(p, fullScale, atLevelOnly)));
    storePixel(o.table, 1, 1, analysePixelLine(p, fullScale, atLevelOnly), p.intensities.data(), frames);
    return o;
}

}  // namespace sv
