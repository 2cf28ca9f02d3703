/*
 * Turns errors and result values into colours through piecewise linear scales. Each scale tests
 * its intervals in ascending order, so a branch relies on the earlier ones having taken the
 * smaller values, and beyond the outer limits the colour is constant. resultScaleColour picks the
 * scale by the result type's family.
 */
#include "engine/network/network_colours.h"

#include "engine/core/rounding.h"
#include "engine/network/result_types.h"

namespace sv {

namespace {

// A component from a single-precision product, halves to even.
int c(float v) { return static_cast<int>(roundHalfEven(static_cast<double>(v))); }
// Nothing is clamped here, so each caller's expressions must stay within 0 to 255 over their own
// interval.
std::uint32_t col(float r, float g, float b) { return rgb(c(r), c(g), c(b)); }

}  // namespace

std::uint32_t networkErrorColour(float e)
{
    if (e < -2.0f) return rgb(150, 252, 255);
    if (e < -1.0f) return col(-10.0f * e, -100.0f * e, 255.0f);
    if (e < 0.0f) return col(0.0f, -100.0f * e, -255.0f * e);
    if (e <= 1.0f) return col(255.0f * e, 100.0f * e, 0.0f);
    if (e <= 2.0f) return col(255.0f, 100.0f * e, 10.0f * e);
    if (e <= 3.0f) return col(255.0f, 230.0f + 20.0f * (e - 2.0f), 100.0f + 20.0f * (e - 2.0f));
    // The comparison is spelled out because a NaN fails every test and has to reach the last line.
    if (e > 3.0f) return rgb(255, 252, 150);
    return rgb(192, 0, 192);  // not a number: no error can be shown
}

std::uint32_t depthScaleColour(double vd)
{
    const float v = static_cast<float>(vd);
    if (v < -1.0f) return rgb(255, 25, 35);
    if (v < 0.0f) return col(255.0f, 255.0f + 230.0f * v, 50.0f + 25.0f * v);
    if (v <= 1.0f) return col(255.0f * (1.0f - v), 255.0f * (1.0f - v), 255.0f * (1.0f - v));
    // Past 1 the scale leaves black for blue: 1.5 gives 12.5, 12.5 and 145, stored as 12, 12 and
    // 145.
    if (v <= 2.0f) return col(25.0f * (v - 1.0f), 25.0f * (v - 1.0f), 35.0f + 220.0f * (v - 1.0f));
    return rgb(70, 240, 255);
}

std::uint32_t directionScaleColour(double vd)
{
    const float v = static_cast<float>(vd);
    if (v < -2.0f) return rgb(60, 100, 255);
    if (v < -1.0f) return col(-25.0f * v, -25.0f * v, 255.0f);
    if (v < 0.0f) return col(-25.0f * v, -25.0f * v, 35.0f - 220.0f * v);
    if (v <= 1.0f) return col(255.0f * v, 255.0f * v, 255.0f * v);
    if (v <= 2.0f) return col(255.0f, 255.0f - 250.0f * (v - 1.0f), 160.0f * (2.0f - v));
    return rgb(210, 45, 5);
}

std::uint32_t axisScaleColour(double vd)
{
    const float v = static_cast<float>(vd);
    if (v < -1.0f) return rgb(25, 180, 255);
    if (v < 0.0f) return col(-25.0f * v, -25.0f * v, 35.0f - 220.0f * v);
    if (v <= 1.0f) return col(255.0f * v, 255.0f * v, 255.0f * v);
    // Just above 1 the colour jumps from white to yellow, then reddens: 1.5 gives 255, 177.5 and
    // 36.5, stored as 255, 178 and 36.
    if (v <= 2.0f) return col(255.0f, 100.0f + 155.0f * (2.0f - v), 5.0f + 63.0f * (2.0f - v));
    return rgb(210, 45, 5);
}

std::uint32_t resultScaleColour(int type, double v)
{
    switch (resultTypeInfo(type).family) {
    case OutputFamily::Depth: return depthScaleColour(v);
    case OutputFamily::Axis: return axisScaleColour(v);
    case OutputFamily::Sign: {
        // Rounding makes a dead zone around zero: 0.5 still counts as 0 and is black, 0.6 is
        // white.
        const double s = roundHalfEven(v);
        return s < 0 ? rgb(0, 100, 255) : s > 0 ? rgb(255, 255, 255) : rgb(0, 0, 0);
    }
    case OutputFamily::Direction: return directionScaleColour(v);
    default: return rgb(0, 0, 0);  // no scale for a code that is no result type
    }
}

}  // namespace sv
