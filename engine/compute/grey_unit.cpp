#include "engine/compute/grey_unit.h"

#include <algorithm>
#include <cmath>

namespace sv {

double greyLevelUnit(FrameReading reading, const GreyRule& rule)
{
    if (!readingUsesRule(reading) || rule.rule != 6) return 1.0;
    const double r = rule.kR, g = rule.kG, b = rule.kB;
    const double magnitudes = std::fabs(r) + std::fabs(g) + std::fabs(b);
    if (!(magnitudes > 0.0) || !std::isfinite(magnitudes)) return 1.0;
    // The weights' roundings to singles add up to at most 3·2^-25 of their magnitudes: a sum within
    // 2^-20 of them of 0 or of a power of two is that, and nothing else lies so near.
    const double tolerance = 0x1p-20 * magnitudes;
    const double step = std::fabs(r + g + b);
    if (step <= tolerance) return std::max({std::fabs(r), std::fabs(g), std::fabs(b)});
    const double power = std::exp2(std::round(std::log2(step)));
    return std::fabs(step - power) <= tolerance ? power : step;
}

}  // namespace sv
