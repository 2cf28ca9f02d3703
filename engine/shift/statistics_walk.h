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
// over the interior of the largest image (32766² = 1.07·10^9 pixels): SumA, in whole units, is held
// at kWholeDifferenceSumLimit = 2^61, which a walk of frames of the usual levels comes nowhere near
// (5.3·10^8 grey steps a pixel of colour frames under weights whose step is 2^-20 of their
// magnitudes, 5.7·10^17 in all) and which only weights that all but cancel reach (600000, -600000,
// 0.000001 count a colour pixel's level of 1.5·10^8 as 1.5·10^14 steps); each comb count at most one
// a pixel, 1.07·10^9 < 2^31; the excess sums singles of at most 1.07·10^9 x 6.5·10^22 = 7·10^31 (a
// degree or a transmission over a half sum of 2^-45), inside single precision.
inline constexpr std::int64_t kWholeDifferenceSumLimit = std::int64_t{1} << 61;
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
// term, rounded to the nearest whole number, a half to the even one, and held at
// kWholeDifferenceSumLimit. Exact for every total below it.
inline std::int64_t addRoundedHalfEven(std::int64_t total, double term)
{
    constexpr std::int64_t kLimit = kWholeDifferenceSumLimit;
    if (!(term < static_cast<double>(kLimit - total))) return kLimit;  // a term that is not a number too
    const double whole = static_cast<double>(static_cast<std::int64_t>(term));
    const double fraction = term - whole;
    total += static_cast<std::int64_t>(whole);
    if (fraction > 0.5) ++total;
    else if (fraction == 0.5) total += total & 1;
    return total < kLimit ? total : kLimit;
}

// Two running totals one after the other, held as one: a + b at most kWholeDifferenceSumLimit.
inline std::int64_t addHeldSums(std::int64_t a, std::int64_t b)
{
    const std::int64_t sum = a + b;  // each at most 2^61: no overflow
    return sum < kWholeDifferenceSumLimit ? sum : kWholeDifferenceSumLimit;
}

}  // namespace sv
