#include "engine/compute/grey_unit.h"

#include <algorithm>
#include <cmath>

#include "engine/core/exact_decimal.h"

namespace sv {

namespace {

// A weight as a decimal: the shortest text that reads back as its single, which for a number typed
// with up to seven significant digits is that number (0.000001, 599999.94, 0.299).
ExactDecimal decimalOf(float weight) { return ExactDecimal::shortestOf(weight); }

// Whether a decimal is ± a power of two, 2^k for a whole k of either sign.
bool isPowerOfTwo(const ExactDecimal& d)
{
    const double nearest = std::fabs(d.nearestDouble());
    int exponent = 0;
    if (!(nearest > 0.0) || !std::isfinite(nearest) || std::frexp(nearest, &exponent) != 0.5) return false;
    // Every power of two the weights can add up to is a single; its digits are exact.
    const float power = static_cast<float>(nearest);
    if (static_cast<double>(power) != nearest) return false;
    const ExactDecimal exact = ExactDecimal::exactOf(power);
    return d == exact || d == -exact;
}

}  // namespace

ExactDecimal weightSum(const GreyRule& rule)
{
    return decimalOf(rule.kR) + decimalOf(rule.kG) + decimalOf(rule.kB);
}

double greyLevelUnit(FrameReading reading, const GreyRule& rule)
{
    if (!readingUsesRule(reading) || rule.rule != 6) return 1.0;
    const double r = rule.kR, g = rule.kG, b = rule.kB;
    const double magnitudes = std::fabs(r) + std::fabs(g) + std::fabs(b);
    if (!(magnitudes > 0.0) || !std::isfinite(magnitudes)) return 1.0;
    // "Adds up to 0" and "a power of two" are what the weights as typed add up to, exactly: not the
    // singles, whose roundings leave 0.1, 0.2, -0.3 a sum of 7·10^-9 and 0.299, 0.587, 0.114 one of
    // 1 + 6·10^-8; and no wider, for 600000, -600000, 0.000001 add up to 10^-6, not to 0.
    const ExactDecimal sum = weightSum(rule);
    const double step = std::fabs(r + g + b);
    // A step is never 0: weights whose singles cancel though their decimals do not count as
    // adding up to 0 as well.
    if (sum.isZero() || step == 0.0) return std::max({std::fabs(r), std::fabs(g), std::fabs(b)});
    if (isPowerOfTwo(sum)) return std::fabs(sum.nearestDouble());
    return step;
}

bool weightsAddUpToZero(const GreyRule& rule) { return weightSum(rule).isZero(); }

}  // namespace sv
