#pragma once
// The per-pixel parameter table of an image object: 21 single-precision planes, each W x H,
// indexed 1-based (x from the left, y from the top, plane 1..21). Every map, readout, export and
// pixel window reads it; the fill and refill write every value of every plane.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/large_buffer.h"

namespace sv {

enum Plane : int {
    PlaneMeanIntensity = 1,
    PlaneEllipticity = 2,
    PlaneEllipticityAngle = 3,
    PlaneAzimuth = 4,
    PlaneStatus = 5,
    PlaneClipping = 6,
    PlaneBrightnessDeficit = 7,
    PlaneCompensatorTransmission = 8,
    PlaneMeanDolpDifference = 9,
    PlaneI0 = 10,
    PlaneI45 = 11,
    PlaneI90 = 12,
    PlaneI135 = 13,
    PlaneA2 = 14,
    PlaneB2 = 15,
    PlaneDop = 16,
    PlaneDolp = 17,
    PlaneCompensatorHalfDifference = 18,
    PlaneDocp = 19,
    PlaneIk45 = 20,
    PlaneIk135 = 21,
};
constexpr int kPlaneCount = 21;

// Outcome of a pixel's harmonic analysis (plane 5).
enum PixelStatusCode : int {
    StatusNormal = 0,
    StatusHarmonicFault = 9,
    StatusNoModulation = 10,
    StatusDolpAboveOne = 11,
};

// One plane of the table. Its storage is not cleared by resize(n): see OverwriteAllocator.
using PlaneVector = std::vector<float, OverwriteAllocator<float>>;

struct PixelParameters {
    int width = 0;
    int height = 0;
    std::array<PlaneVector, kPlaneCount> planes;  // planes[k-1][(y-1)*width + (x-1)]
    // The intensity at or above which a frame counted as saturated in plane 6 (PlaneClipping): the
    // top of the range of the frames' grey levels under the object's rule, as the pass that wrote
    // the table found it. What else tests a frame for saturation tests it against the same level.
    float saturationLevel = 255.0f;
    // Whether that level bounds the saturated frames: a frame is saturated where it reaches the
    // level and no frame lies above it. False where the channels tell saturation and pixels that
    // are not saturated reach or pass the level (weights with a negative one: pure red gives 510
    // under 2, -0.5, -0.5, above a white pixel's 255); the legends then name the channels' top.
    bool saturationLevelBounds = true;
    // Where the pass told saturation by the frames' channels (the weighted sum): per pixel, bit
    // slot-1 for each saturated frame; empty where it told it by the level above.
    std::vector<std::uint8_t> saturatedFrames;

    // Whether frame `slot` (1..6) of pixel i counted as saturated in plane 6: the one test every
    // reader of the table applies. Where the test was by level, `level` is that level (a map of
    // 16-bit values tests 65535 whatever the table says).
    bool frameSaturated(std::size_t i, int slot, float level) const
    {
        if (!saturatedFrames.empty()) return (saturatedFrames[i] >> (slot - 1) & 1u) != 0;
        const int k = slot <= 4 ? PlaneI0 + slot - 1 : PlaneIk45 + slot - 5;
        return planes[k - 1][i] >= level;
    }
    bool frameSaturated(std::size_t i, int slot) const { return frameSaturated(i, slot, saturationLevel); }

    bool empty() const { return width == 0 || height == 0; }
    // Re-creates the table with the given size and every value 0.
    void reset(int w, int h)
    {
        width = w;
        height = h;
        for (auto& p : planes) p.assign(static_cast<std::size_t>(w) * h, 0.0f);
        std::vector<std::uint8_t>().swap(saturatedFrames);
    }
    // Sizes the table for a pass that writes every value of every plane: planes of the right
    // size keep their storage as it is, new ones are left uninitialised (and untouched, so that
    // the threads of the pass fault their pages in). Returns the planes (bit k-1 for plane k)
    // whose new storage came from the system holding zeros.
    std::uint32_t resizeForOverwrite(int w, int h)
    {
        width = w;
        height = h;
        const std::size_t n = static_cast<std::size_t>(w) * h;
        std::uint32_t zeroed = 0;
        for (std::size_t k = 0; k < planes.size(); ++k) {
            PlaneVector& p = planes[k];
            if (p.size() == n) continue;
            PlaneVector().swap(p);  // no copy of the old values into the new storage
            p.resize(n);
            if (largeBlockStartsZeroed(n * sizeof(float))) zeroed |= std::uint32_t{1} << k;
        }
        return zeroed;
    }
    // Sets every value of plane k to 0 by giving large storage back to the system, which writes
    // nothing and keeps no pages for the zeros. False for storage that cannot (the caller then
    // writes the zeros).
    bool releaseToZeros(int k)
    {
        PlaneVector& p = planes[k - 1];
        const std::size_t bytes = p.size() * sizeof(float);
        return bytes >= kLargeBlockBytes && zeroLargeBlock(p.data(), bytes);
    }
    void clear()
    {
        width = height = 0;
        for (auto& p : planes) PlaneVector().swap(p);
        std::vector<std::uint8_t>().swap(saturatedFrames);
    }
    std::size_t index(int x, int y) const { return static_cast<std::size_t>(y - 1) * width + (x - 1); }
    float at(int x, int y, int k) const { return planes[k - 1][index(x, y)]; }
    float& at(int x, int y, int k) { return planes[k - 1][index(x, y)]; }
    const float* plane(int k) const { return planes[k - 1].data(); }
    float* plane(int k) { return planes[k - 1].data(); }
};

}  // namespace sv
