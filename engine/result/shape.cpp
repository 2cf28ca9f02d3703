/*
 * Folds typed angles into range and turns them into pictogram line segments. The functions keep no
 * state; slopeProfile draws an upright line for the ±90 that foldSlope steps around.
 */
#include "engine/result/shape.h"

#include <cmath>

#include "engine/result/selection.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265;

}  // namespace

float foldSlope(double v)
{
    if (!std::isfinite(v)) return 0.0f;
    if (v > 180.0) {
        v = std::fmod(v, 180.0);  // (0, 180]
        if (v <= 0.0) v += 180.0;
    } else if (v < -180.0) {
        v = std::fmod(v, 180.0);  // [-180, 0)
        if (v >= 0.0) v -= 180.0;
    }
    float s = static_cast<float>(v);
    if (s == 90.0f) s = 89.99f;
    if (s == -90.0f) s = -89.99f;
    return s;
}

float foldDirection(double v)
{
    if (!std::isfinite(v)) return 0.0f;
    v = std::fmod(v, 360.0);
    if (v < 0.0) v += 360.0;
    float d = static_cast<float>(v);
    // A tiny negative angle such as -1e-9 becomes just under 360 as a double, then rounds up to
    // 360 as a float; this keeps the upper end excluded.
    if (d >= 360.0f) d = 0.0f;
    return d;
}

ShapeLine directionRadius(float d)
{
    const double a = d * kPi / 180.0;
    return {32.0f, 32.0f, static_cast<float>(32 + roundToEvenInt(std::cos(a) * 32.0)),
            static_cast<float>(32 - roundToEvenInt(std::sin(a) * 32.0))};
}

ShapeLine slopeProfile(float s, float d)
{
    if (std::fabs(s) == 90.0f) return {32.0f, 0.0f, 32.0f, 48.0f};
    float t = static_cast<float>(std::tan(s * kPi / 180.0));
    if ((d < 270.0f || d >= 360.0f) && (d < 0.0f || d > 90.0f)) t = -t;
    // Equals 24·|sin(slope)|, so it carries no sign: the tilt's side comes from dividing by t
    // below. At slope 45, h and the half-width are both about 16.97.
    const float h = std::sqrt(576.0f * t * t / (t * t + 1.0f));
    ShapeLine l;
    l.y2 = 24.0f + h;
    l.y1 = 24.0f - h;
    if (t == 0.0f) {
        l.x2 = 56.0f;
        l.x1 = 8.0f;
    } else {
        l.x2 = (l.y2 - 24.0f) / t + 32.0f;
        l.x1 = 32.0f - (l.y2 - 24.0f) / t;
    }
    return l;
}

}  // namespace sv
