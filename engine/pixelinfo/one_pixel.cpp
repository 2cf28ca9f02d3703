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
    // Where the frames the analysis counted saturated are not those at or above the level (a level
    // as written, or only the level itself), the table keeps them for every reader.
    const std::uint32_t saturated = lineFramesAtLevel(p, fullScale, atLevelOnly);
    std::uint32_t byLevel = 0;
    for (int k = 0; k < frames; ++k)
        if (p.intensities[static_cast<std::size_t>(k)] >= fullScale) byLevel |= std::uint32_t{1} << k;
    if (atLevelOnly || saturated != byLevel) o.table.saturatedFrames.assign(1, static_cast<std::uint8_t>(saturated));
    storePixel(o.table, 1, 1, analysePixelLine(p, fullScale, atLevelOnly), p.intensities.data(), frames);
    return o;
}

}  // namespace sv
