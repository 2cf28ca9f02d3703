#pragma once
// The whole-image measures of the shifts applied to an object's frames: every interior pixel
// (columns 2..W-1 outer, rows 2..H-1 inner) compares the frames, each read at its own shifted
// position clamped to the image. The per-pixel terms are computed on every core; the running
// totals whose value depends on the order of the walk (the balance error, rounded after every
// pixel, and the single-precision excess sums) are merged in walk order, so the result is the
// serial walk's to the last bit.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace sv {

struct ImageObject;

// The frames' brightness planes as the walk reads them: column by column (index (x-1)*H + (y-1)),
// so that a column of the walk streams through memory. Built once per object and brightness
// setting; `matches` says whether a built set still fits the object.
struct StatisticsPlanes {
    int width = 0;
    int height = 0;
    int frameCount = 0;
    bool hasReading = false;  // false: the frames are of a kind that yields no brightness
    double measureUnit = 1.0;  // shiftMeasureUnit of the object: measure A and the dark pairs count in it
    std::array<std::unique_ptr<float[]>, 6> columns;

    float at(int k, int x, int y) const
    {
        return columns[static_cast<std::size_t>(k - 1)][static_cast<std::size_t>(x - 1) * height + (y - 1)];
    }

    // What the planes were built from.
    struct Source {
        const void* object = nullptr;
        std::array<const void*, 6> data{};
        int width = 0, height = 0, frameCount = 0;
        int format = 0, bitsPerPixel = 0, tgaImageType = 0;
        std::int16_t rule = 0;
        float weightRed = 0, weightGreen = 0, weightBlue = 0, gain = 0, offset = 0;
        bool operator==(const Source&) const = default;
    } source;

    bool matches(const ImageObject& o) const;
};

std::shared_ptr<const StatisticsPlanes> buildStatisticsPlanes(const ImageObject& o);

// The accumulators of one walk. The walk only adds to the values it starts from. Their largest sums
// over the interior of the largest image (32766² = 1.07·10^9 pixels) with the largest intensities
// (a pixel of colour frames adds at most 2 x 255 x 2^20 = 5.3·10^8 grey steps, see FourFrameMeasures;
// 16-bit frames on the display scale less): SumA, in whole units, 1.07·10^9 x 5.3·10^8 = 5.7·10^17 < 2^63; each comb count at most one a pixel, 1.07·10^9 <
// 2^31; the excess sums singles of at most 1.07·10^9 x 6.5·10^22 = 7·10^31 (a degree or a
// transmission over a half sum of 2^-45), inside single precision.
struct WholeImageMeasures {
    std::int64_t SumA = 0;         // |I0 + I90 - I45 - I135|, rounded half to even after every pixel
    std::int32_t CombCount1 = 0;   // the 0°/90° pair above both frames of the 45°/135° pair
    std::int32_t CombCount2 = 0;   // the 45°/135° pair above both frames of the 0°/90° pair
    float ExcessSum = 0.0f;        // four frames: excess of the degree of linear polarization over 1
    float ExcessFullSum = 0.0f;    // six frames: excess of the degree of polarization over 1
    float SumD = 0.0f;             // six frames: excess of the compensator's transmission over 1
    bool operator==(const WholeImageMeasures&) const = default;
};

// Walks the planes under the shifts dx[k-1], dy[k-1] of frames k = 1..6. Six-frame planes get the
// six-frame measures, any other count the four-frame ones. Planes without a reading, or an image
// without interior pixels, add nothing.
WholeImageMeasures measureWholeImage(const StatisticsPlanes& planes, const std::array<int, 6>& dx,
                                     const std::array<int, 6>& dy, WholeImageMeasures start = {});

// One pixel's contribution to the balance error added to a running total: the total plus the
// term, rounded to the nearest whole number, a half to the even one. Exact for every total.
inline std::int64_t addRoundedHalfEven(std::int64_t total, double term)
{
    if (!(term < 9.0e18)) term = 9.0e18;  // no real frame gets near; keeps the cast defined
    const double whole = static_cast<double>(static_cast<std::int64_t>(term));
    const double fraction = term - whole;
    total += static_cast<std::int64_t>(whole);
    if (fraction > 0.5) return total + 1;
    if (fraction == 0.5) return total + (total & 1);
    return total;
}

}  // namespace sv
