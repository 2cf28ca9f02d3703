/*
 * Builds the objects that the map tests draw and helps to compare the results. makeObject must
 * come first, since it sizes the parameter table that fillPlane, setAll and randomObject then
 * write to. Planes are numbered from 1 but stored from 0, hence the k - 1 on each access. rgbText
 * and findLabel serve the other end, turning a finished map's colours and label writes into
 * something an expectation can name.
 */
#pragma once
// Small hand-built objects for the map tests: the parameter table is filled plane by plane.
#include <initializer_list>
#include <random>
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
    // The table must have the object's own size, or the renderer answers NoTable. Tests fill just
    // the planes they need and count on the others being 0.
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

// An object with plausible random planes, including clipping codes, status 10 pixels and zeros.
inline ImageObject randomObject(int w, int h, int frames, bool sixteen, unsigned seed)
{
    ImageObject o = makeObject(w, h, frames);
    // Above zoom 4, so that the composite map can draw glyphs.
    o.ObjectZoom = 6;
    if (sixteen) makeSixteenBit(o, 900, 30000);
    o.ObjectBrightnessAddition = 3.5f;
    std::mt19937 gen(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float full = sixteen ? 30000.0f : 255.0f;
    for (std::size_t i = 0; i < o.table.planes[0].size(); ++i) {
        auto& p = o.table.planes;
        p[PlaneI0 - 1][i] = unit(gen) * full;
        p[PlaneI45 - 1][i] = unit(gen) * full;
        p[PlaneI90 - 1][i] = unit(gen) * full;
        p[PlaneI135 - 1][i] = unit(gen) * full;
        p[PlaneIk45 - 1][i] = unit(gen) * full;
        p[PlaneIk135 - 1][i] = unit(gen) * full;
        p[PlaneMeanIntensity - 1][i] = (p[PlaneI0 - 1][i] + p[PlaneI45 - 1][i] + p[PlaneI90 - 1][i] + p[PlaneI135 - 1][i]) / 4;
        p[PlaneA2 - 1][i] = (p[PlaneI0 - 1][i] - p[PlaneI90 - 1][i]) / 2;
        p[PlaneB2 - 1][i] = (p[PlaneI45 - 1][i] - p[PlaneI135 - 1][i]) / 2;
        p[PlaneCompensatorHalfDifference - 1][i] = (p[PlaneIk45 - 1][i] - p[PlaneIk135 - 1][i]) / 2;
        p[PlaneEllipticity - 1][i] = unit(gen) * 2 - 1;
        p[PlaneEllipticityAngle - 1][i] = unit(gen) * 1.5f - 0.75f;
        p[PlaneAzimuth - 1][i] = unit(gen) * 3.14159f - 1.5707f;
        p[PlaneStatus - 1][i] = unit(gen) < 0.05f ? 10.0f : 0.0f;
        // The tens digit and the units digit each run from 0 to 2: 2 * 10 + 1 gives code 21.
        p[PlaneClipping - 1][i] = static_cast<float>(static_cast<int>(unit(gen) * 3) * 10 + static_cast<int>(unit(gen) * 3));
        p[PlaneBrightnessDeficit - 1][i] = unit(gen) < 0.5f ? 0.0f : unit(gen) * 5;
        p[PlaneCompensatorTransmission - 1][i] = unit(gen) * 3.5f;
        p[PlaneDop - 1][i] = unit(gen) * 1.5f;
        p[PlaneDolp - 1][i] = unit(gen) * 1.5f;
        p[PlaneDocp - 1][i] = unit(gen) * 1.2f;
        // Comes after the half differences are derived, so those planes, I45 and I135 keep their
        // values while the mean is 0.
        if (unit(gen) < 0.03f) {
            p[PlaneI0 - 1][i] = p[PlaneI90 - 1][i] = 0;
            p[PlaneMeanIntensity - 1][i] = 0;
        }
    }
    return o;
}

inline std::string rgbText(std::uint32_t c)
{
    return "(" + std::to_string(redOf(c)) + "," + std::to_string(greenOf(c)) + "," +
           std::to_string(blueOf(c)) + ")";
}

// Takes the last write that has a caption for the label, or null if there is none. The pointer
// leads into writes, which must outlive it.
inline const LabelWrite* findLabel(const std::vector<LabelWrite>& writes, MapLabel l)
{
    const LabelWrite* found = nullptr;
    for (const auto& w : writes)
        if (w.label == l && w.caption) found = &w;
    return found;
}

}  // namespace sv::testing
