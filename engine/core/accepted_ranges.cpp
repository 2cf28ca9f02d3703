#include "engine/core/accepted_ranges.h"

#include <cmath>

#include "engine/core/number_format.h"

// What the ranges keep right. Inside them:
// - a grey level is at most 255·3·10^6 = 7.65·10^8 (8-bit components under the largest weights;
//   65535 for 16-bit values), the gradation correction moves it by a few hundred at most, and an
//   addition by 10^6, so every intensity with the addition is below X = 7.7·10^8;
// - a weight or an addition is 0 or at least 10^-6 > 2^-20 in magnitude: a single on the grid of
//   2^-43 (its ulp). A grey level R·kR + G·kG + B·kB of whole components is a multiple of 2^-43
//   (exact in double; made a single, a level that needs rounding is at least 2^-19, whose ulp is
//   coarser), and so are 16-bit values, the correction's entries and every sum of these. So every
//   intensity, addition, a0, a2, b2, V and half sum that is not 0 is at least 2^-45 in magnitude.
// Each derived value, with the bound that keeps it right:
// - sums of up to six intensities with the addition (a0, the half sums, the readouts, the value
//   tables, 2·(a0 + A)): at most 6·X = 4.6·10^9, far within single precision's range (3.4·10^38);
// - squares and products of two of them in single precision (a2² + b2² in the pixel windows and
//   the compensator analysis, a0², a0² − a2² − b2², S'0²/4 − a2² − b2², the ellipsometric products
//   I(0°)·I(90°) and I(0°)·(I(45°) + I(135°) − I(0°))): at most X² = 6·10^17 and, where not 0, at
//   least 2^-90, above the smallest normal single 2^-126; none overflows or underflows, which is why
//   the power-of-two scaling they once needed is gone;
// - ratios of degree 0 (s1, s2, s3, the degrees, K): quotients of the values above, in single
//   precision as they always were; squared in single only inside the deficit search, where a square
//   that overflows (a half sum that an addition all but cancels) is past 1 and is stepped over;
// - the degree D and the estimate (D − 1)·a0 are double;
// - the deficit search steps by 0.2 of a unit that follows the weights (deficitSearchScale, from
//   2^-19 to 2^22 over the range), so that its levels stay within those of 16-bit frames;
// - whole numbers: 2·(a0 + A) in the gradation analysis and 130·a0/255 in the profiles stay below
//   2^31 (at most 1.6·10^9 and 4·10^8); the deficit of the panel's «можно добавить … ед.» is held
//   within long long, and positions formed from a degree (the gradation chart, the panel's figures)
//   within ±2^30 (rounding.h, floorWithin), since a half sum that an addition all but cancels makes
//   a degree as large as a single allows;
// - printed numbers: below 2·10^9, every figure of an intensity is written whole.
// A typed angle up to 10^4° is a single of at most 2^-10 ulp, finer than the three decimals the
// boxes show; its fold by steps of 180° (or π) stays exact.

namespace sv {

namespace {

bool inRange(double v)
{
    const double m = std::fabs(v);
    return m == 0.0 || (m >= static_cast<double>(static_cast<float>(kSmallestMagnitude)) && m <= kLargestMagnitude);
}

}  // namespace

bool weightAccepted(double weight) { return inRange(weight); }

bool weightsAccepted(double kR, double kG, double kB)
{
    return weightAccepted(kR) && weightAccepted(kG) && weightAccepted(kB);
}

bool additionAccepted(double addition) { return inRange(addition); }

bool intensityAccepted(double intensity) { return std::fabs(intensity) <= kLargestIntensity; }

bool angleDegreesAccepted(double degrees) { return std::fabs(degrees) <= kLargestAngleDegrees; }

bool angleRadiansAccepted(double radians) { return std::fabs(radians) <= kLargestAngleRadians; }

std::optional<float> additionAfterAdding(float current, double typed)
{
    if (!additionAccepted(typed)) return std::nullopt;
    const float sum = current + static_cast<float>(typed);
    if (!additionAccepted(sum)) return std::nullopt;
    return sum;
}

std::string weightRangeText(char separator)
{
    return "0 или по модулю от " + formatFixedPattern(kSmallestMagnitude, 6, separator) + " до " +
           formatFixedPattern(kLargestMagnitude, 0, separator);
}

std::string additionRangeText(char separator) { return weightRangeText(separator); }

std::string angleRangeText(char separator)
{
    return "по модулю до " + formatFixedPattern(kLargestAngleDegrees, 0, separator) + "° (" +
           formatFixedPattern(kLargestAngleRadians, 4, separator) + " рад.)";
}

std::string weightRangeCli() { return "0 or a magnitude from 0.000001 to 1000000"; }
std::string additionRangeCli() { return weightRangeCli(); }
std::string angleRadiansRangeCli() { return "a magnitude up to " + formatFixedPattern(kLargestAngleRadians, 4, '.'); }

}  // namespace sv
