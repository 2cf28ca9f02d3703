#include "engine/pixelinfo/polar_angle.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <system_error>
#include <cmath>

#include "engine/core/exact_decimal.h"
#include "engine/core/number_format.h"
#include "engine/core/number_parsers.h"
#include "engine/core/rounding.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

const char* const kZeroAngleWarningRadians =
    "Угол 0° использовать нежелательно, т.к. не будут измерены данные\r\n"
    "для коэффициента отражения s-состояния поляризации. При этом\r\n"
    "угол отношения модулей коэффициентов отражения становится нулевым,\r\n"
    "а сдвиг фаз неопределённым (программа рассчитает\r\n"
    "сдвиг фаз так, как если бы угол поляризатора был положителен, но предельно мал).";
const char* const kZeroAngleWarningDegrees =
    "Угол 0° использовать нежелательно, т.к. угол отношения модулей коэффициентов отражения становится "
    "нулевым, а сдвиг фаз неопределённым (программа рассчитает сдвиг фаз так, как если бы угол "
    "поляризатора был положителен, но предельно мал).";

bool isPolarizerAt45(double angle) { return std::fabs(std::fabs(angle) - kPolarizerPreset) < 5e-6; }

namespace {

// The decimal number at the start of `t`: an optional "-", digits, "." as the only point.
double startNumber(std::string_view t)
{
    std::size_t i = 0;
    std::string s;
    if (i < t.size() && t[i] == '-') s += t[i++];
    bool digits = false;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], digits = true;
    if (i < t.size() && t[i] == '.') {
        s += t[i++];
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) s += t[i++], digits = true;
    }
    if (!digits) return 0.0;
    return std::strtod(s.c_str(), nullptr);
}

std::string whole(double v)
{
    const double r = roundHalfEven(v);
    if (!std::isfinite(r) || std::fabs(r) > 9e18) return "0";
    return std::to_string(static_cast<long long>(r));
}

}  // namespace

double leadingTypedNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return startNumber(text.substr(i));
}

std::optional<double> radianBoxValue(std::string_view text)
{
    // Blanks at the ends; a leading sign; digits with one "," or "." as the point. A letter, a
    // blank or a minus sign among the digits, or a second separator would make the text read as
    // another number than it shows; so would ",5" read by its whole part's sign (0).
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::string number;
    int separators = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ',' || c == '.') {
            ++separators;
            number += '.';
        } else if ((c >= '0' && c <= '9') || (c == '-' && i == 0)) {
            number += c;
        } else {
            return std::nullopt;
        }
    }
    if (separators > 1) return std::nullopt;
    // Nothing for a text without digits, and for a number beyond a double's range either way.
    return convertDouble(number, '.').value;
}

namespace {

// The program's π and π/2 and a degree in its radians (3.14159265 / 180), as the decimals they are.
const ExactDecimal& decimalPi()
{
    static const ExactDecimal pi = *ExactDecimal::fromC("3.14159265");
    return pi;
}
const ExactDecimal& decimalHalfPi()
{
    static const ExactDecimal half = *ExactDecimal::fromC("1.570796325");
    return half;
}
const ExactDecimal& decimalDegree()
{
    static const ExactDecimal degree = *ExactDecimal::fromC("0.0174532925");
    return degree;
}

bool above(const ExactDecimal& a, const ExactDecimal& b) { return (b + -a).isNegative(); }

// Whole steps of π in a double: the count less one, so that the steps taken never pass the fold.
ExactDecimal stepsBelow(double turns)
{
    const double n = std::max(0.0, std::floor(turns) - 1.0);
    return *ExactDecimal::fromC(std::to_string(static_cast<long long>(n)));
}

}  // namespace

double foldPolarizerAngle(double a)
{
    if (!std::isfinite(a)) return 0.0;
    constexpr double h = kHalfPiDec, pi = kPiDec;
    if (a <= h && a >= -h) return a;
    // The angle as the decimal it stands for (the text typed, or the decimal a degree gives) is
    // folded by the decimal π and made a double once, so that 135° folds to the preset −π/4 and
    // 270° to the bound π/2 itself, not to a double off by the roundings of each step.
    constexpr double kStepLimit = 1e6;
    if ((std::fabs(a) - h) / pi < kStepLimit) {
        const ExactDecimal& P = decimalPi();
        const ExactDecimal& H = decimalHalfPi();
        ExactDecimal x = ExactDecimal::shortestOf(a);
        if (a > h) {
            x = x + -(P * stepsBelow((a - h) / pi));
            while (above(x, H)) x = x + -P;
        } else {
            x = x + P * stepsBelow((-h - a) / pi);
            while (above(-H, x)) x = x + P;
        }
        return x.nearestDouble();
    }
    // Angles far beyond those typed (the boxes refuse them): a remainder, so nothing loops long.
    if (a > h) {
        const double r = std::fmod(a - h, pi);
        return r == 0 ? h : h - pi + r;
    }
    const double r = std::fmod(-h - a, pi);
    return r == 0 ? -h : -h + pi - r;
}

float radiansToDegrees(double radians) { return static_cast<float>(radians / kPiDec * 180.0); }
double degreesToRadians(const ExactDecimal& degrees)
{
    // Degrees × 3.14159265 / 180 exactly, rounded once: 1° is the double nearest 0.0174532925, 0.1°
    // the double nearest 0.00174532925.
    return (degrees * decimalDegree()).nearestDouble();
}
double degreesToRadians(float degrees)
{
    // The decimal the single stands for, not its binary value: 0.1f is 0.1 here, not
    // 0.100000001490116…, whose product would show that noise in the radian box.
    return degreesToRadians(ExactDecimal::shortestOf(degrees));
}
std::string radianText(double radians, char separator)
{
    const std::string four = formatFixedPattern(radians, 4, separator);
    const std::optional<double> back = radianBoxValue(four);
    if (back && foldPolarizerAngle(*back) == radians) return four;
    // The shortest decimal (no exponent) that reads back as the angle.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, radians, std::chars_format::fixed);
    if (ec != std::errc()) return four;
    std::string t(buffer, end);
    std::replace(t.begin(), t.end(), '.', separator);
    return t;
}

DegreeBoxes degreeBreakdown(float d, char sep)
{
    // The magnitude is broken down and the sign stands before the degrees, so that the three boxes
    // read together give the angle for negative angles as for positive ones: −10.99972 is
    // −10° 59' 59", not −11° 59' 59" (the floor of a negative angle is a degree further out).
    DegreeBoxes b;
    const float ad = std::fabs(d);
    const float t = std::floor(ad * 1000.0f) - std::floor(ad) * 1000.0f;
    b.decimal = t != 0.0f ? formatFixedPattern(d, 3, sep) : whole(d);
    double degrees = std::floor(ad);
    float m = (ad - std::floor(ad)) * 60.0f;
    if (m >= 60.0f) m = 0.0f;
    double minutes = std::floor(m);
    float sec = (m - std::floor(m)) * 60.0f;
    if (sec >= 60.0f) sec = 0.0f;
    // Seconds shown whole: those that round to 60 are the next minute (45.99999 is 46° 0' 0", not
    // 45° 59' 60"), and 60 minutes the next degree.
    double seconds = roundHalfEven(static_cast<double>(sec));
    if (seconds >= 60.0) {
        seconds = 0.0;
        if (++minutes >= 60.0) {
            minutes = 0.0;
            ++degrees;
        }
    }
    const bool negative = d < 0.0f && (degrees != 0.0 || minutes != 0.0 || seconds != 0.0);
    b.degrees = (negative ? "-" : "") + whole(degrees);
    b.minutes = whole(minutes);
    b.seconds = whole(seconds);
    return b;
}

std::string shortestDegrees(float d, char sep)
{
    const auto isWhole = [](float x) { return x - std::floor(x) == 0.0f; };
    if (isWhole(d)) return whole(d);
    if (isWhole(d * 10.0f)) return formatFixedPattern(d, 1, sep);
    if (isWhole(d * 100.0f)) return formatFixedPattern(d, 2, sep);
    return formatFixedPattern(d, 3, sep);
}

Dial polarizerDial(double angle, int left, int top, int size)
{
    const float s = static_cast<float>(std::sin(angle)), c = static_cast<float>(std::cos(angle));
    const int r = size / 2;
    const int cx = left + r, cy = top + size / 2;
    const auto line = [&](int radius) {
        const long dx = roundHalfEvenToLong(double(radius) * c), dy = roundHalfEvenToLong(double(radius) * s);
        return DialLine{int(cx - dx), int(cy + dy), int(cx + dx), int(cy - dy)};
    };
    return {line(r), line(r - 30)};
}

}  // namespace sv
