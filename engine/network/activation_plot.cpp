/*
 * Picks an activation function's code from a switch number and a result type, then computes what a
 * picture of it needs: the axis row, level lines, label positions and a polyline of the curve.
 * chooseActivation returns the code with its scale and axis offset, and activationPlot takes that
 * choice as it stands. Column by column it asks member for the output, which folds direction
 * arguments into one interval, and turns the result into a pixel row. No state is kept between
 * calls.
 */
#include "engine/network/activation_plot.h"

#include <cmath>

#include "engine/core/rounding.h"

namespace sv {

namespace {

constexpr double kPi = 3.14159265;
constexpr double kHalfPi = 1.570796325;

// Brings a single-precision argument into an interval by whole steps, testing before each step.
float intoHalfOpenPi(float u)  // (0; π]
{
    while (u <= 0.0f) u = static_cast<float>(u + kPi);
    while (u > 3.1415927f) u = static_cast<float>(u - kPi);
    return u;
}
// The lower end is left out and the upper kept: −π/2 becomes π/2 while π/2 stays, so a folded
// curve jumps just after the upper end.
float intoHalfPi(float u)  // (−π/2; π/2]
{
    while (u <= -1.5707964f) u = static_cast<float>(u + kPi);
    while (u > 1.5707964f) u = static_cast<float>(u - kPi);
    return u;
}
float intoTwoPi(float u)  // [0; 2π)
{
    while (u < 0.0f) u = static_cast<float>(u + 6.2831853);
    while (u >= 6.2831855f) u = static_cast<float>(u - 6.2831853);
    return u;
}

// The member's output for column offset d (d unrounded for the first point of codes 4, 5, 7).
double member(int code, int range, double d, double k, bool first)
{
    // With an odd W the offsets end in .5 and halves go to even: for W = 33 both −14.5 and −13.5
    // give −14, so r moves in steps of two pixels.
    const double r = first && (code == 4 || code == 5 || code == 7) ? d : roundHalfEven(d);
    switch (code) {
    case 0: { const double s = r / k; return (s + std::sin(s)) / kPi; }
    case 1: { const double s = r / k; return (s + std::sin(s)) / kPi + 1.0; }
    case 9: { const double s = r / k; return (s + std::sin(s)) / 6.2831853 + 0.5; }
    case 3: {
        const double s = r / k;
        return range == 0 ? std::sin(s / 2 - kHalfPi) + 1.0 : range == 1 ? std::sin(s) : std::sin(s / 2);
    }
    case 4:
    case 7: {
        const double sign = code == 4 ? 1.0 : -1.0;
        if (range == 0) {
            // The fold is by π while cos has period 2π, so the curve repeats with a jump: for code
            // 4 it climbs from 0 just after u = 0 to 2π at u = π, then drops back. Code 7 falls
            // from 2π to 0 instead.
            const float u = intoHalfOpenPi(static_cast<float>(d / k / 2));
            return kPi - sign * kPi * std::cos(u);
        }
        if (range == 1) return sign * kHalfPi * std::sin(intoHalfPi(static_cast<float>(r / k)));
        return sign * kPi * std::sin(intoHalfPi(static_cast<float>(r / k / 2)));
    }
    case 5:
        if (range == 0) return intoTwoPi(static_cast<float>(r / k));
        if (range == 1) return intoHalfPi(static_cast<float>(r / k));
        // Halving before the fold and doubling after it gives the interval (−π; π]: an argument of
        // 4 is halved to 2, folded to −1.14 and returned as −2.28.
        return 2.0 * intoHalfPi(static_cast<float>(r / k / 2));
    case 2:
    case 8: {
        const double m = std::floor(1.8 * d);
        const double f = 1.0 / (1.0 + std::exp(-0.36 * m / k));
        return code == 2 ? f : 2.0 * f - 1.0;
    }
    default: return 0.0;
    }
}

}  // namespace

ActivationChoice chooseActivation(int option, int type, bool nonNegative)
{
    const bool direction = type == 3 || type == 6 || type >= 9;
    switch (option) {
    case 12: return {type == 3 ? 3 : 0, 18, 0, true};
    case 13: return {type == 3 ? 4 : 1, 18, 0, true};
    case 14:
        if (type == 1 || type == 2 || ((type == 4 || type == 5) && nonNegative)) return {2, 35, 17, true};
        if (type == 4 || type == 5 || type == 6 || (type >= 9 && type <= 11)) return {8, 31, 9, true};
        if (type == 3) return {5, 18, 0, true};
        return {-1, 18, 0, false};
    default:
        if (type == 1 || type == 2) return {9, 18, 0, true};
        // `direction` also holds for types above 11, so the upper bound is needed to send those to
        // code 6.
        if (direction && type <= 11) return {7, 18, 0, true};
        return {6, 18, 0, true};
    }
}

ActivationPlot activationPlot(const ActivationChoice& c, int range, int W, int H)
{
    ActivationPlot p;
    const double half = H / 2.0;
    p.y0 = half + c.y0Offset;
    if (!c.axis) return p;
    const double k = c.k;
    // Rows grow downwards, so a larger output gets a smaller row: with H = 100, k = 18 and no
    // offset, level 1 falls on row 32.
    const auto level = [&](double v, bool grey) {
        p.levels.push_back({static_cast<int>(std::floor(p.y0 - k * v)), grey});
    };
    const int mid1 = static_cast<int>(half) + 1, mid2 = static_cast<int>(half) + 2;
    p.label15Top = mid1;
    p.label17Top = mid2;
    const bool directionCode = c.code == 3 || c.code == 4 || c.code == 5 || c.code == 7;
    bool curve = c.code != 6;
    switch (c.code) {
    case 0: level(1, true); p.label16Top = 16; p.label21 = p.label24 = LabelState::Hidden; break;
    case 1: level(1, true); level(2, false); p.label16Top = 16; p.label21 = p.label24 = LabelState::Hidden; break;
    case 9: level(1, true); level(0.5, false); p.label16Top = 16; p.label21 = p.label24 = LabelState::Hidden; break;
    case 2:
        level(1, true);
        p.label15Top = p.label17Top = static_cast<int>(half) + 19;
        p.label16Top = 16;
        p.label21 = p.label24 = LabelState::Hidden;
        break;
    case 8:
        level(1, true);
        level(-1, true);
        p.label15Top = static_cast<int>(half) - 5;
        p.label17Top = static_cast<int>(half) + 11;
        p.label16Top = 13;
        p.label21 = LabelState::Hidden;
        p.label24 = LabelState::Shown;
        break;
    case 6: p.label24 = LabelState::Hidden; break;
    default: break;
    }
    if (directionCode) {
        level(1, false);
        if (range < 0 || range > 2) {
            curve = false;
        } else if (range == 1) {
            level(kHalfPi, true);
            if (c.code != 5) p.label16Top = 21;
            p.label21 = LabelState::Shown;
        } else {
            if ((c.code == 4 || c.code == 7)) level(kPi, range == 2 ? false : true);
            if (c.code != 5) p.label16Top = 16;
            p.label21 = LabelState::Hidden;
        }
        if (c.code != 3 && range >= 0 && range <= 2) p.label24 = LabelState::Hidden;
    }
    if (!curve) return p;
    const auto row = [&](double f) { return static_cast<int>(std::floor(p.y0 - k * f)); };
    const double w2 = W / 2.0;
    p.curve.push_back({1, row(member(c.code, range, 1 - w2, k, true))});
    // The shift moves the drawn column, not the argument: with 1 the second point shares column 1
    // with the first, and with 2 it falls on column 0, left of the picture.
    const int xShift = c.code == 2 || c.code == 8 ? 0 : (c.code == 4 && range == 0) ? 2 : 1;
    const long last = roundHalfEvenToLong(W);
    for (long x = 2; x <= last; ++x)
        p.curve.push_back({static_cast<int>(x) - xShift, row(member(c.code, range, static_cast<double>(x) - w2, k, false))});
    return p;
}

}  // namespace sv
