// The saved maps of the ellipsometric angles. Maps 56 and 57 are saved by the rules of their
// screen maps (Psi without the 90° frame by its own ratio rule); maps 59 and 60 have rules of
// their own: where the drawing derives the missing 90° intensity, the saved map works from the
// normalised ratio Y = 1 - 2·I(0°)/S' and from sin 2Psi, with fixed substitutes where Psi is 0 or
// π/2, and gives an out-of-range Y or cosine the answers below.
#include <cmath>

#include "engine/maps/colours.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/ellipsometry_angles.h"

namespace sv {

namespace {

using namespace ellipsometry;

// No light, and an undefined Delta, on the grey map.
constexpr std::uint32_t kDarkRed = rgb(128, 0, 0), kTeal = rgb(0, 192, 192);

std::uint32_t grey(double level) { return rgb(componentByte(level), componentByte(level), componentByte(level)); }

// Y = 1 - 2·I0/S' as a Single.
float ratioOf(float i0, double sum) { return static_cast<float>(1.0 - 2.0 * i0 / sum); }
// Psi(Y) = atan √((1 - Y)/(1 + Y)), for -1 < Y < 1.
double psiOfRatio(float y)
{
    const double yd = y;
    return std::atan(std::sqrt((1.0 - yd) / (1.0 + yd)));
}
// Psi with the 90° frame: atan(|tg P| · √(I0/I90)); NaN for a negative quotient.
double psiOfQuotient(const EllipsometrySetup& s, float i0, float i90)
{
    return std::atan(static_cast<double>(s.tanAbs) * std::sqrt(static_cast<double>(i0) / i90));
}

// Delta of a cosine within -1..1 by the sign of chi (0 to 2π); false when it is undefined.
bool deltaOfCosine(float c, double chi, double& delta)
{
    if (c == 0.0f) {
        if (chi == 0) return false;
        delta = chi > 0 ? kQuarterTurn : kThreeQuarterTurn;
        return true;
    }
    const double cd = c;
    const double a = std::atan(std::sqrt(1.0 - cd * cd) / cd);
    if (c > 0.0f) delta = chi >= 0 ? a : kTwoPi - a;
    else delta = chi >= 0 ? kPi + a : kPi - a;
    return true;
}

// The correction of a cosine outside -1..1 with both I(0°) and I(90°) present:
// C' = (I45 - I135)(I0 + I90) / (2 sP S √(I0 I90)) takes its place when it lies within -1..1;
// otherwise the answer is fixed, 0 from above and π from below. False when C' cannot be formed.
bool corrected(const EllipsometrySetup& s, const EllipsometryPixel& p, float& c, bool& fixed, double& delta)
{
    const double prod = static_cast<double>(p.i0) * p.i90;
    const double den = 2.0 * s.sign * (static_cast<double>(p.i45) + p.i135) * std::sqrt(prod);
    if (!(prod > 0.0) || den == 0.0) return false;
    const float cc = static_cast<float>(p.diagonalDifference() * (static_cast<double>(p.i0) + p.i90) / den);
    fixed = !(cc >= -1.0f && cc <= 1.0f);
    if (fixed) delta = c > 1.0f ? 0.0 : kPi;
    else c = cc;
    return true;
}

// ---- Psi and Delta (map 59) -------------------------------------------------------------------

constexpr double K = kPsiGreyPerRadian;

std::uint32_t compensatorColour(const EllipsometryPixel& p, bool& decided)
{
    decided = true;
    if (p.compensatorDifference() > 0.0) return rgb(204, 255, 230);
    if (p.compensatorDifference() < 0.0) return rgb(255, 204, 230);
    decided = false;
    return 0;
}

// The grey of an undefined Delta with the 90° frame, its brightness computed afresh.
std::uint32_t greyG(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    if (s.atPlusHalfPi) return grey(128.0);
    if (p.i90 != 0.0f) return grey(K * psiOfQuotient(s, p.i0, p.i90));
    if (s.at45) {
        const double sum = static_cast<double>(p.i45) + p.i135;
        if (static_cast<float>(sum) == 0.0f) return grey(0.0);
        const float y = ratioOf(p.i0, sum);
        if (y > 1.0f || y < -1.0f) return grey(0.0);
        if (y == -1.0f) return grey(255.0);
        return grey(K * psiOfRatio(y));
    }
    if (s.angle == 0.0f) return grey(0.0);
    return grey(p.diagonalDifference() != 0.0 ? 0.0 : 255.0);
}

// The grey of an undefined Delta without the 90° frame: Psi of the ratio of the sum the map uses
// (I45 + I135, or the compensator pair where that is 0), 0 for Y from 1 up and 255 for Y of -1
// and below.
std::uint32_t greyWithout90(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    double sum = static_cast<double>(p.i45) + p.i135;
    if (static_cast<float>(sum) == 0.0f && s.frames == 6) sum = static_cast<double>(p.ik45) + p.ik135;
    if (static_cast<float>(sum) == 0.0f) return grey(0.0);
    const float y = ratioOf(p.i0, sum);
    if (!(y < 1.0f)) return grey(0.0);
    if (y <= -1.0f) return grey(255.0);
    return grey(K * psiOfRatio(y));
}

std::uint32_t psiDeltaFileColour(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const auto undefinedGrey = [&] { return s.without90 ? greyWithout90(s, p) : greyG(s, p); };
    const double sum = s.without90 ? static_cast<double>(p.i0) + p.i45 + p.i135
                                   : static_cast<double>(p.i0) + p.i45 + p.i90 + p.i135;
    if (static_cast<float>(sum) == 0.0f) {
        if (s.frames != 6 || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return rgb(0, 0, 0);
        bool decided = false;
        const std::uint32_t c = compensatorColour(p, decided);
        return decided ? c : undefinedGrey();
    }
    if (p.i0 == 0.0f) return undefinedGrey();
    double v = 0.0;
    float c = 0.0f;
    bool atOnce = false;  // a cosine out of range gives 0 or π without a correction
    const double s45 = static_cast<double>(p.i45) + p.i135;
    if (s.without90) {
        double sum2 = s45, d = p.diagonalDifference();
        if (static_cast<float>(s45) == 0.0f) {
            if (s.frames != 6 || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return undefinedGrey();
            sum2 = static_cast<double>(p.ik45) + p.ik135;
            d = p.compensatorDifference();
        }
        const float y = ratioOf(p.i0, sum2);
        if (!(y < 1.0f && y > -1.0f)) return undefinedGrey();
        const double psi = psiOfRatio(y);
        v = K * psi;
        c = static_cast<float>(s.sign * d / (sum2 * std::sin(2.0 * psi)));
        atOnce = true;
    } else if (p.i90 != 0.0f) {
        if (s.atPlusHalfPi) return undefinedGrey();
        const double prod = static_cast<double>(p.i0) * p.i90;
        if (!(prod > 0.0)) return undefinedGrey();
        v = K * psiOfQuotient(s, p.i0, p.i90);
        c = static_cast<float>(p.diagonalDifference() / (2.0 * std::sqrt(prod) * s.sign));
    } else {
        if (!s.at45 || static_cast<float>(s45) == 0.0f) return undefinedGrey();
        const float y = ratioOf(p.i0, s45);
        if (!(y < 1.0f && y > -1.0f)) return undefinedGrey();
        const double psi = psiOfRatio(y);
        v = K * psi;
        c = static_cast<float>(s.sign * p.diagonalDifference() / (s45 * std::sin(2.0 * psi)));
        atOnce = true;
    }
    if (!(v == v)) return undefinedGrey();
    double delta = 0.0;
    if (c > 1.0f || c < -1.0f) {
        bool fixed = true;
        if (atOnce) delta = c > 1.0f ? 0.0 : kPi;
        else if (!corrected(s, p, c, fixed, delta)) return undefinedGrey();
        if (!fixed && !deltaOfCosine(c, p.chi, delta)) return undefinedGrey();
    } else if (!(c == c) || !deltaOfCosine(c, p.chi, delta)) {
        return undefinedGrey();
    }
    return hueWheel(static_cast<float>(delta / kSixth), 0.9, static_cast<float>(v));
}

// ---- Delta in grey (map 60) -------------------------------------------------------------------

std::uint32_t deltaGreyFileColour(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const bool six = s.frames == 6;
    const bool with90 = !s.without90;
    const double sum = with90 ? static_cast<double>(p.i0) + p.i45 + p.i90 + p.i135
                              : static_cast<double>(p.i0) + p.i45 + p.i135;
    if (static_cast<float>(sum) == 0.0f) {
        if (!six || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return kDarkRed;
        if (p.compensatorDifference() > 0.0) return grey(64.0);
        if (p.compensatorDifference() < 0.0) return grey(191.0);
        return kTeal;
    }
    if (p.i0 == 0.0f) return kTeal;
    const bool regular = with90 && p.i90 != 0.0f;
    float c = 0.0f;
    if (regular) {
        const double prod = static_cast<double>(p.i0) * p.i90;
        if (!(prod > 0.0)) return kTeal;
        c = static_cast<float>(p.diagonalDifference() / (2.0 * std::sqrt(prod) * s.sign));
    } else {
        if (six && with90 && !s.at45) return kTeal;
        const double s45 = static_cast<double>(p.i45) + p.i135;
        if (static_cast<float>(s45) == 0.0f) return kTeal;
        const float y = ratioOf(p.i0, s45);
        // Where Psi is 0 or π/2 (or Y admits none) the six-frame map without the 90° frame takes
        // C = 0 for equal diagonal intensities; the others a substitute for sin 2Psi.
        double sine = 0.0;
        bool cosineZero = false;
        const bool outside = y > 1.0f || y < -1.0f;
        const bool atMinusOne = y == -1.0f;
        const bool psiZero = !outside && !atMinusOne && psiOfRatio(y) == 0.0;
        if (outside || atMinusOne || psiZero) {
            if (six && !with90) {
                if (p.diagonalDifference() != 0.0) return kTeal;
                cosineZero = true;
            } else {
                if (p.diagonalDifference() == 0.0) return kTeal;
                sine = std::sin(atMinusOne ? 3.04159265 : 0.1);
            }
        } else {
            sine = std::sin(2.0 * psiOfRatio(y));
        }
        c = cosineZero ? 0.0f
                       : static_cast<float>(s.sign * p.diagonalDifference() / (s45 * sine));
    }
    if (!(c == c)) return kTeal;
    double delta = 0.0;
    bool fixed = false;
    if (c > 1.0f || c < -1.0f) {
        if (!regular) {
            if (with90 && !six) return kTeal;
            fixed = true;
            delta = c > 1.0f ? 0.0 : kPi;
        } else if (!corrected(s, p, c, fixed, delta)) {
            return kTeal;
        }
    }
    if (six) {
        if (!fixed && !deltaOfCosine(c, p.chi, delta)) return kTeal;
        return grey(static_cast<float>(delta / kTwoPi * 255.0));
    }
    // Four frames: Delta from 0 to π, its side left open.
    if (fixed) return grey(delta == 0.0 ? 0.0 : 255.0);
    if (c == 0.0f) return p.chi == 0 ? kTeal : grey(128.0);
    const double cd = c;
    const double a = std::atan(std::sqrt(1.0 - cd * cd) / cd);
    return grey(static_cast<float>(c > 0.0f ? a * kGreyFourFrames : (a / kPi + 1.0) * 255.0));
}

}  // namespace

std::uint32_t ellipsometryFilePixel(int mode, const EllipsometrySetup& s, const PixelParameters& t, std::size_t i,
                                    float addition)
{
    const EllipsometryPixel p = ellipsometryPixel(t, i, addition);
    switch (mode) {
    case 56: return psiColour(psiFileAngle(s, p));
    case 57: return deltaColour(deltaAngle(s, p));
    case 59: return psiDeltaFileColour(s, p);
    default: return deltaGreyFileColour(s, p);
    }
}

}  // namespace sv
