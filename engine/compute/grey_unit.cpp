#include "engine/compute/grey_unit.h"

#include <algorithm>
#include <cmath>

namespace sv {

namespace {

// Half the last place of a single (0 for 0): the most its rounding from a decimal text moves it.
double halfPlace(float w)
{
    return w == 0.0f || !std::isfinite(w) ? 0.0 : std::ldexp(1.0, std::ilogb(w) - 24);
}

}  // namespace

double greyLevelUnit(FrameReading reading, const GreyRule& rule)
{
    if (!readingUsesRule(reading) || rule.rule != 6) return 1.0;
    const double r = rule.kR, g = rule.kG, b = rule.kB;
    const double magnitudes = std::fabs(r) + std::fabs(g) + std::fabs(b);
    if (!(magnitudes > 0.0) || !std::isfinite(magnitudes)) return 1.0;
    // A weight typed in decimals is held as the single nearest it, off by at most half the single's
    // last place: a sum within the weights' half places (and the double's rounding of the typed text
    // and of the sum) of 0 or of a power of two is that, as their texts may add up to it exactly.
    // No wider: 600000, -599999, 0 add up to 1 exactly, a step the levels of grey frames show.
    const double tolerance = halfPlace(rule.kR) + halfPlace(rule.kG) + halfPlace(rule.kB) + 0x1p-50 * magnitudes;
    const double step = std::fabs(r + g + b);
    if (step <= tolerance) return std::max({std::fabs(r), std::fabs(g), std::fabs(b)});
    const double power = std::exp2(std::round(std::log2(step)));
    return std::fabs(step - power) <= tolerance ? power : step;
}

}  // namespace sv
