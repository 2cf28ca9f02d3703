#pragma once
// Small hand-built objects for the map tests: the parameter table is filled plane by plane.
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/maps/map_render.h"
#include "engine/maps/raster.h"

namespace sv::testing {

inline ImageObject makeObject(int w, int h, int frames)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectZoom = 2;
    o.table.reset(w, h);
    return o;
}

// Marks the object as holding 16-bit frames ranging from minB to maxB.
inline void makeSixteenBit(ImageObject& o, int minB, int maxB)
{
    o.ObjectMinBrightness = minB;
    o.ObjectMaxBrightness = maxB;
}

// Sets plane k row by row from the top: values.size() must be w*h.
inline void fillPlane(ImageObject& o, int k, std::initializer_list<float> values)
{
    std::size_t i = 0;
    for (float v : values) o.table.planes[k - 1][i++] = v;
}

inline void setAll(ImageObject& o, int k, float v)
{
    for (float& p : o.table.planes[k - 1]) p = v;
}

inline std::string rgbText(std::uint32_t c)
{
    return "(" + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
           std::to_string(blueOf(c)) + ")";
}

inline const LabelWrite* findLabel(const std::vector<LabelWrite>& writes, MapLabel l)
{
    const LabelWrite* found = nullptr;
    for (const auto& w : writes)
        if (w.label == l && w.caption) found = &w;
    return found;
}

}  // namespace sv::testing
