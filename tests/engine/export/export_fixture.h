#pragma once
// Small objects for the export tests: a table of given size whose planes are set per pixel.
#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "engine/model/image_object.h"
#include "tests/engine/maps/map_fixture.h"

namespace sv::test {

// A zeroed object at zoom 1 (no composite glyphs).
inline ImageObject objectOf(int w, int h, int frames)
{
    ImageObject o = sv::testing::makeObject(w, h, frames);
    o.ObjectZoom = 1;
    return o;
}

// Random planes in the ranges real tables hold (intensities 0..255, degrees 0..3.5, angles).
inline ImageObject randomObject(int w, int h, int frames, unsigned seed, bool sixteenBit = false)
{
    ImageObject o = objectOf(w, h, frames);
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float top = sixteenBit ? 4000.0f : 255.0f;
    for (auto& p : o.table.planes)
        for (float& v : p) v = unit(gen);
    for (int k : {PlaneMeanIntensity, PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135})
        for (float& v : o.table.planes[k - 1]) v = v * top;
    for (int k : {PlaneA2, PlaneB2, PlaneCompensatorHalfDifference})
        for (float& v : o.table.planes[k - 1]) v = (v - 0.5f) * top / 2.0f;
    for (int k : {PlaneDolp, PlaneDop, PlaneDocp, PlaneCompensatorTransmission})
        for (float& v : o.table.planes[k - 1]) v *= 3.5f;
    for (float& v : o.table.planes[PlaneAzimuth - 1]) v = (v - 0.5f) * 3.14159265f;
    for (float& v : o.table.planes[PlaneEllipticity - 1]) v = v * 2.0f - 1.0f;
    for (float& v : o.table.planes[PlaneBrightnessDeficit - 1]) v *= 40.0f;
    // Clipping codes: none, black frames, saturated frames, both.
    const float codes[] = {0, 0, 0, 1, 2, 3, 10, 20, 21, 22, 31, 42};
    for (float& v : o.table.planes[PlaneClipping - 1]) v = codes[gen() % 12];
    if (sixteenBit) {
        o.ObjectMinBrightness = 30;
        o.ObjectMaxBrightness = 4000;
    }
    o.ObjectBrightnessAddition = 3.0f;
    return o;
}

inline std::uint32_t le32(const std::string& s, std::size_t at)
{
    std::uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = (v << 8) | static_cast<unsigned char>(s[at + k]);
    return v;
}
inline std::uint16_t le16(const std::string& s, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(s[at]) | (static_cast<unsigned char>(s[at + 1]) << 8));
}

}  // namespace sv::test
