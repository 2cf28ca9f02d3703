#include "engine/core/accepted_ranges.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/number_parsers.h"

// What the ranges keep right. Inside them, with Σ = |kR| + |kG| + |kB| ≤ 1.8·10^6:
// - a grey level of the first fill is at most G = 255·Σ ≤ 4.59·10^8 in magnitude (8-bit components
//   under the weights; 255 under the other rules, 65535 for 16-bit values); with the addition an
//   intensity is at most X = G + 1.5·10^9 ≤ 1.96·10^9 < 2^31. A gradation correction adds its table's
//   entry: levels of the object itself moved in steps of 0.1 (at most 275), and below the lowest
//   level a cubic through four of them, at most 4·275·255³/2 < 10^10; values formed from corrected
//   levels are held by the clamps named below, and what such a fill offers is judged before it is
//   offered (additionAfterAdding);
// - a weight, an addition or a pixel line's intensity is 0 or at least 10^-6 > 2^-20 in magnitude: a
//   single on the grid of 2^-43 (its ulp). A grey level R·kR + G·kG + B·kB of whole components is a
//   multiple of 2^-43 (exact in double; made a single, a level that needs rounding is at least 2^-19,
//   whose ulp is coarser), and so are 16-bit values, the correction's entries and every sum of these.
//   So every intensity, addition, a0, a2, b2, V and half sum that is not 0 is at least 2^-45 in
//   magnitude.
// Each derived value, with the bound that keeps it right:
// - sums of up to six intensities with the addition (a0, the half sums, the readouts, the value
//   tables, 2·(a0 + A)): at most 6·X = 1.2·10^10 (6·10^10 corrected), far within single precision's
//   range (3.4·10^38);
// - squares and products of two of them in single precision (a2² + b2² in the pixel windows and
//   the compensator analysis, a0², a0² − a2² − b2², S'0²/4 − a2² − b2², the ellipsometric products
//   I(0°)·I(90°) and I(0°)·(I(45°) + I(135°) − I(0°))): at most X² = 3.9·10^18 (10^21 corrected) and,
//   where not 0, at least 2^-90, above the smallest normal single 2^-126; none overflows or
//   underflows;
// - ratios of degree 0 (s1, s2, s3, the degrees, K): quotients of the values above, in single
//   precision as they always were; squared in single only inside the deficit search, where a square
//   that overflows (a half sum that an addition all but cancels) is past 1 and is stepped over;
// - the degree D and the estimate (D − 1)·a0 are double;
// - the deficit search holds its levels (whole steps of 0.2 of the intensity unit), its ratios and
//   their squares in double: at a level of 1.3·10^9 a double resolves 2.4·10^-7, and a step of 0.2
//   changes the square near 1 by some 0.4/(S + L) ≥ 10^-10, far above its rounding;
// - the deficit: a level the search keeps has s1² + s2² (+ s3²) ≥ 1 or a half sum with light in it
//   still at or below 0, so one ratio amp/(S + L) has a square of at least 1/3 (1/2 for four frames)
//   or S + L ≤ 0, amp a half difference of two intensities (at most the pixel's largest |I|, written
//   I here) and S a half sum with the addition (at least −I + A) or a0 (at least −I):
//   L ≤ (1 + √3)·I + max(0, −A), and the deficit is at most that plus a step of 0.2 ((1 + √2)·I + 0.1
//   for four frames, whose deficits come with A = 0 only). The offer after a computation comes from
//   a fill without an addition or a correction: at most 2.7321·4.59·10^8 + 0.2 < 1.26·10^9, inside
//   the additions' range;
// - whole numbers: 2·(a0 + A) in the gradation analysis (at most 2·X = 3.9·10^9 uncorrected, past
//   2^31; 2·10^10 corrected), the rows of the profiles (130·a0/255 and 130·I/255 up to 10^9, the
//   rows of a difference of two intensities 65·2X/255 up to 10^9; past 2^31 with a correction, and
//   for a0 over a narrow brightness range) and every position formed from a degree (the gradation
//   chart, the panel's figures) are held within ±2^30 (rounding.h, floorWithin): positions far
//   outside any chart, never past int. The deficit of the panel's «можно добавить … ед.» is shown
//   only when it is an addition the range accepts, so within long long;
// - printed numbers: below 10^11, every figure of an intensity is written whole.
// A typed angle up to 10^4° is a single of at most 2^-10 ulp, finer than the three decimals the
// boxes show; its fold by steps of 180° (or π) stays exact.

namespace sv {

namespace {

bool inRange(double v, double largest)
{
    const double m = std::fabs(v);
    return m == 0.0 || (m >= static_cast<double>(static_cast<float>(kSmallestMagnitude)) && m <= largest);
}

std::string rangeText(double largest, char separator)
{
    return "0 или по модулю от " + formatFixedPattern(kSmallestMagnitude, 6, separator) + " до " +
           formatFixedPattern(largest, 0, separator);
}

std::string rangeCli(double largest)
{
    return "0 or a magnitude from 0.000001 to " + formatFixedPattern(largest, 0, '.');
}

}  // namespace

std::optional<double> acceptedTypedValue(std::string_view text, char separator, bool (*accepted)(double),
                                         bool noDigitsReadsZero)
{
    if (!acceptedTypedNumber(text, separator, accepted, noDigitsReadsZero)) return std::nullopt;
    const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(text, separator);
    const bool digits = !a.DegreesText.empty() || !a.MinutesText.empty() || !a.SecondsText.empty();
    return digits ? a.value : 0.0;
}

std::optional<float> acceptedTypedNumber(std::string_view text, char separator, bool (*accepted)(double),
                                         bool noDigitsReadsZero)
{
    // A text the parser would read as another number than it shows is refused before it is read.
    if (!degreeTextReadsAsWritten(text, separator)) return std::nullopt;
    const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(text, separator);
    const bool digits = !a.DegreesText.empty() || !a.MinutesText.empty() || !a.SecondsText.empty();
    if (!digits) return noDigitsReadsZero && accepted(0.0) ? std::optional<float>(0.0f) : std::nullopt;
    // A part that did not convert (two separators, too large, or not 0 but too small to hold) would
    // make the parser's value 0.
    if (!a.converted || !accepted(a.value)) return std::nullopt;
    return a.ParsedDegrees;
}

bool typedTextIsANumber(std::string_view text, char separator)
{
    if (!degreeTextReadsAsWritten(text, separator)) return false;
    const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(text, separator);
    const bool digits = !a.DegreesText.empty() || !a.MinutesText.empty() || !a.SecondsText.empty();
    return digits && (a.converted || a.tooLarge || a.tooSmall);
}

bool weightAccepted(double weight) { return inRange(weight, kLargestWeight); }

bool weightsAccepted(double kR, double kG, double kB)
{
    return weightAccepted(kR) && weightAccepted(kG) && weightAccepted(kB);
}

bool additionAccepted(double addition) { return inRange(addition, kLargestAddition); }

bool intensityAccepted(double intensity) { return inRange(intensity, kLargestIntensity); }

bool angleDegreesAccepted(double degrees) { return std::fabs(degrees) <= kLargestAngleDegrees; }

bool angleRadiansAccepted(double radians) { return std::fabs(radians) <= kLargestAngleRadians; }

ExactDecimal additionStandsFor(float current, const ExactDecimal& asTyped)
{
    return asTyped.nearestSingle() == current ? asTyped : ExactDecimal::shortestOf(current);
}

std::string additionInForceText(float addition, char separator) { return singleInForceText(addition, 3, separator); }

std::string keptAdditionText(std::string_view subject, std::string_view asked, float kept, char separator)
{
    const std::string inForce = additionInForceText(kept, separator);
    return std::string(subject) + " равна " + std::string(asked) + "; с одинарной точностью она хранится как " + inForce +
           ". Действует добавка " + inForce + ".";
}

std::string keptAdditionText(int object, std::string_view asked, float kept, char separator)
{
    return keptAdditionText("Сумма добавок к яркости объекта № " + std::to_string(object), asked, kept, separator);
}

namespace {

// The decimals a project writes `addition` with.
int writtenDecimals(float addition)
{
    const std::string t = formatFixedAsSingle(addition, 3, '.');
    const std::size_t point = t.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(t.size() - point - 1);
}

}  // namespace

AdditionSum addedAddition(float current, const ExactDecimal& asTyped, const ExactDecimal& typed)
{
    const double typedValue = typed.nearestDouble();
    if (!additionAccepted(typedValue)) return {current, AdditionRefusal::TypedOutOfRange, asTyped, false};
    // The negative of a text the program gives for the addition in force takes it back whole.
    const ExactDecimal back = -typed;
    const bool takenBack =
        current != 0.0f && (back == ExactDecimal::shortestOf(current) || back == ExactDecimal::exactOf(current) ||
                            ExactDecimal::fromC(additionInForceText(current, '.')) == std::optional<ExactDecimal>(back));
    const ExactDecimal sum = takenBack ? ExactDecimal{} : additionStandsFor(current, asTyped) + typed;
    if (!additionAccepted(sum.nearestDouble())) return {current, AdditionRefusal::SumOutOfRange, asTyped, false};
    const float stored = sum.nearestSingle();
    // A sum within the range whose single is not (a magnitude just under 10^-6 or just over the top)
    // is judged by what would be kept.
    if (!additionAccepted(stored)) return {current, AdditionRefusal::SumOutOfRange, asTyped, false};
    if (stored == current) return {current, AdditionRefusal::NoChange, asTyped, false};
    return {stored, AdditionRefusal::None, sum, additionKeptAsAnother(sum, stored)};
}

bool additionKeptAsAnother(const ExactDecimal& asked, float kept)
{
    return asked.fixed(writtenDecimals(kept), '.') != formatFixedAsSingle(kept, 3, '.');
}

std::optional<float> additionAfterAdding(float current, const ExactDecimal& asTyped, double typed)
{
    const AdditionSum s = addedAddition(current, asTyped, ExactDecimal::shortestOf(typed));
    if (s.refusal != AdditionRefusal::None) return std::nullopt;
    return s.value;
}

std::optional<float> additionAfterAdding(float current, double typed)
{
    return additionAfterAdding(current, ExactDecimal{}, typed);
}

std::optional<ExactDecimal> acceptedTypedDecimal(std::string_view text, char separator, bool (*accepted)(double),
                                                 bool noDigitsReadsZero)
{
    if (!acceptedTypedNumber(text, separator, accepted, noDigitsReadsZero)) return std::nullopt;
    const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(text, separator);
    if (a.DegreesText.empty() && a.MinutesText.empty() && a.SecondsText.empty()) return ExactDecimal{};
    const auto part = [&](const std::string& t) {
        std::string c = t.empty() ? "0" : t;
        std::replace(c.begin(), c.end(), separator, '.');
        return ExactDecimal::fromC(c);
    };
    const std::optional<ExactDecimal> d = part(a.DegreesText), m = part(a.MinutesText), s = part(a.SecondsText);
    if (!d || !m || !s) return ExactDecimal::shortestOf(a.value);
    const bool negative = std::signbit(a.value);
    if (a.MinutesText.empty() && a.SecondsText.empty()) return negative ? -*d : *d;
    // Minutes and seconds: the seconds the text names in all, exactly, divided once, so that
    // 12°20'42" stands for 12.345 as the decimal text does (the sum of the parts in doubles may land
    // a unit of the last place away from it).
    const ExactDecimal seconds = *d * *ExactDecimal::fromC("3600") + *m * *ExactDecimal::fromC("60") + *s;
    const ExactDecimal degrees = ExactDecimal::shortestOf(seconds.nearestDouble() / 3600.0);
    return negative ? -degrees : degrees;
}

std::string weightRangeText(char separator) { return rangeText(kLargestWeight, separator); }

std::string additionRangeText(char separator) { return rangeText(kLargestAddition, separator); }

// The radians of 10^4° written whole (174.532925, the bound itself): four decimals would name
// 174.5329 while 174.53292 is accepted.
std::string angleRangeText(char separator)
{
    return "по модулю до " + formatFixedPattern(kLargestAngleDegrees, 0, separator) + "° (" +
           formatGeneral(kLargestAngleRadians, 15, separator) + " рад.)";
}

std::string weightRangeCli() { return rangeCli(kLargestWeight); }
std::string additionRangeCli() { return rangeCli(kLargestAddition); }
std::string intensityRangeCli() { return rangeCli(kLargestIntensity); }
std::string angleRadiansRangeCli() { return "a magnitude up to " + formatGeneral(kLargestAngleRadians, 15, '.'); }

}  // namespace sv
