/*
 * Bounds the largest grey magnitude an object's frames can yield, then accepts an addition or
 * weights only if that bound plus the addition's magnitude stays within one shared limit. Bounds
 * are formed in double, where large single-precision weights cannot overflow them. The object is
 * only read, so storing an accepted value is left to the caller.
 */
#include "engine/compute/intensity_limits.h"

#include <algorithm>
#include <cmath>

#include "engine/compute/harmonic_analysis.h"

namespace sv {

double largestWeightedGrey(float kR, float kG, float kB)
{
    // Magnitudes keep opposite signs from cancelling: weights 1, -1, 0 give 510, though equal
    // components sum to 0.
    return 255.0 * (std::fabs(static_cast<double>(kR)) + std::fabs(static_cast<double>(kG)) +
                    std::fabs(static_cast<double>(kB)));
}

double largestGreyOf(const FrameStore& frames, const GreyRule& rule, const std::array<float, 256>& correction)
{
    const FrameReading reading = frameReading(frames);
    double grey = kFullScale8;
    // 16-bit values take this branch even under rule 6, so weights do not count for them.
    if (reading == FrameReading::Value16)
        grey = kFullScale16;
    else if (readingUsesRule(reading) && rule.rule == 6)
        grey = largestWeightedGrey(rule.kR, rule.kG, rule.kB);
    double largestCorrection = 0.0;
    for (const float c : correction) largestCorrection = std::max(largestCorrection, std::fabs(static_cast<double>(c)));
    // Worst case, whatever the level: 8-bit frames with a lone correction of -20 give 275.
    return grey + largestCorrection;
}

double largestGreyOf(const ImageObject& o)
{
    return largestGreyOf(o.frames, GreyRule{o.ObjectBrightnessRule, o.BrightnessWeightRed, o.BrightnessWeightGreen,
                                            o.BrightnessWeightBlue},
                         o.gradation.GradationCorrection);
}

bool intensitiesStayFinite(double largestGrey, double addition)
{
    // NaN fails every comparison, so it is refused with the infinities.
    return std::fabs(largestGrey) + std::fabs(addition) <= kLargestIntensityWithAddition;
}

bool additionAccepted(double addition) { return intensitiesStayFinite(kFullScale16, addition); }

std::optional<float> additionAfterAdding(const ImageObject& o, float typed)
{
    // An overflow here becomes infinity, which the check below refuses.
    const float sum = o.ObjectBrightnessAddition + typed;
    if (!intensitiesStayFinite(largestGreyOf(o), sum)) return std::nullopt;
    return sum;
}

bool weightsAccepted(float kR, float kG, float kB, double addition)
{
    return intensitiesStayFinite(largestWeightedGrey(kR, kG, kB), addition);
}

}  // namespace sv
