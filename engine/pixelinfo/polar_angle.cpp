#include "engine/pixelinfo/polar_angle.h"

#include <cctype>
#include <cmath>

#include "engine/core/number_format.h"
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

double leadingAngleNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    return startNumber(text.substr(i));
}

std::optional<double> radianBoxValue(std::string_view text)
{
    if (text.empty()) return std::nullopt;
    std::string number;
    for (char c : text)
        if ((c >= '0' && c <= '9') || c == ',' || c == '-' || c == '.') number += c;
    const std::size_t split = number.find_last_of(",.");
    if (split == std::string::npos) return startNumber(number);
    const std::string_view all(number);
    const std::string_view whole = all.substr(0, split), fraction = all.substr(split + 1);
    double sign;
    if (!number.empty() && number[0] == '0')
        sign = 1;
    else if (!number.empty() && number[0] == '-')
        sign = -1;
    else
        sign = signOf(startNumber(whole));
    return startNumber(whole) + startNumber(fraction) / std::pow(10.0, double(fraction.size())) * sign;
}

double foldPolarizerAngle(double a)
{
    if (!std::isfinite(a)) return 0.0;
    constexpr double h = kHalfPiDec, pi = kPiDec;
    // Repeated steps for the angles a user types; a remainder for the rest, so nothing loops long.
    constexpr double kStepLimit = 1e6;
    if (a > h) {
        if ((a - h) / pi < kStepLimit) {
            while (a > h) a -= pi;
        } else {
            const double r = std::fmod(a - h, pi);
            a = r == 0 ? h : h - pi + r;
        }
    }
    if (a < -h) {
        if ((-h - a) / pi < kStepLimit) {
            while (a < -h) a += pi;
        } else {
            const double r = std::fmod(-h - a, pi);
            a = r == 0 ? -h : -h + pi - r;
        }
    }
    return a;
}

float radiansToDegrees(double radians) { return static_cast<float>(radians / kPiDec * 180.0); }
double degreesToRadians(float degrees) { return double(degrees) / 180.0 * kPiDec; }
std::string radianText(double radians, char separator) { return formatFixedPattern(radians, 4, separator); }

DegreeBoxes degreeBreakdown(float d, char sep)
{
    DegreeBoxes b;
    const float t = std::floor(d * 1000.0f) - std::floor(d) * 1000.0f;
    const float ad = std::fabs(d);
    if (t != 0.0f) {
        b.decimal = formatFixedPattern(d, 3, sep);
        b.degrees = whole(std::floor(ad) * float(signOf(d)));
    } else {
        b.decimal = whole(d);
        b.degrees = whole(std::floor(d));
    }
    float m = (ad - std::floor(ad)) * 60.0f;
    if (m >= 60.0f) m = 0.0f;
    b.minutes = whole(std::floor(std::fabs(m)));
    float sec = (m - std::floor(m)) * 60.0f;
    if (sec >= 60.0f) sec = 0.0f;
    b.seconds = whole(std::fabs(sec));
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
