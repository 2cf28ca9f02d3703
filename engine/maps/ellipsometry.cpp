/*
 * Turns the intensities of a pixel and the polarizer angle into the ellipsometric angles Psi and
 * Delta, and these into the colours of maps 56, 57, 59 and 60. ellipsometrySetup prepares what a
 * drawing shares, ellipsometryPixel gathers one pixel, an angle function chooses between a value
 * and a special case, and a colour function paints the answer. paintEllipsometryRow gives a row to
 * a fast painter first and runs the remaining pixels through these rules. For three of the maps it
 * collects their arctangents through the thread-local t_putOff and settles them together
 * afterwards.
 */
#include "engine/maps/ellipsometry.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "engine/maps/bounded_functions.h"
#include "engine/maps/ellipsometry_angles.h"
#include "engine/maps/ellipsometry_rows.h"
#include "engine/maps/colours.h"

namespace sv {

namespace {

using ellipsometry::kGreyFourFrames;
using ellipsometry::kPi;
using ellipsometry::kQuarterTurn;
using ellipsometry::kSixth;
using ellipsometry::kThreeQuarterTurn;
using ellipsometry::kTwoPi;
// As a Single, π/2 lies slightly above the true value, so its tangent comes out near -2.3e7.
// ellipsometrySetup recognises this exact number and puts another argument in its place.
constexpr float kHalfPiSingle = 1.5707963705f;
constexpr double kEighthTurn = 0.7853981625;

constexpr std::uint32_t kDarkRed = rgb(128, 0, 0);
constexpr std::uint32_t kDarkCyan = rgb(0, 192, 192);

EllipsometricAngle value(double r) { return {AngleCase::Value, r, false}; }
// The mark matters to deltaTableAngle, which rounds a computed Delta to a Single but leaves a
// fixed one as it is.
EllipsometricAngle fixedValue(double r) { return {AngleCase::Value, r, true}; }
EllipsometricAngle undefined() { return {AngleCase::Undefined, 0.0}; }

std::uint32_t grey(int g) { return rgb(g, g, g); }

// Psi of tg Psi = |tg P| · √q; none for a negative quotient.
bool psiOfQuotient(float tanAbs, double q, double& psi)
{
    // The negated comparison refuses a NaN quotient as well as a negative one, and psi then keeps
    // its old value.
    if (!(q >= 0.0)) return false;
    psi = std::atan(static_cast<double>(tanAbs) * std::sqrt(q));
    return true;
}

// Psi of the ±45° branch from the normalised ratio r (a Single).
EllipsometricAngle psiOfRatio(float r)
{
    if (r > 1.0f) return undefined();
    if (r == 1.0f) return fixedValue(0.0);
    if (r <= -1.0f) return fixedValue(kQuarterTurn);
    // With r = 1 - 2·I0/S this quotient equals I0/(S - I0). For I0 = 30 and S = 120, r is 0.5, q
    // is 1/3 and Psi 30°. The tests above take the ends first: r = -1 would divide by zero, and r
    // above 1 would put a negative number under the root.
    const double q = (1.0 - static_cast<double>(r)) / (1.0 + static_cast<double>(r));
    return value(std::atan(std::sqrt(q)));
}

// Delta as the arctangent of x turned by the cosine's sign and chi's (the four-frame grey rule:
// the cosine's sign only). Monotonic in the arctangent.
struct DeltaArctangent {
    double x = 0.0;
    float c = 0.0f;
    double chi = 0.0;
    bool fourFrameGrey = false;
    // For c below 0 the arctangent is negative, and adding π brings it into the second quadrant; a
    // negative chi mirrors the angle to 360° less its value. So c = 0.5 gives a = 60° and Delta
    // 60° or 300°, and c = -0.5 gives a = -60° and Delta 120° or 240°. c = 0 must be handled
    // before, as it is the divisor of x.
    double delta(double a) const
    {
        if (fourFrameGrey) return c > 0.0f ? a : a + kPi;
        if (c > 0.0f) return chi >= 0 ? a : kTwoPi - a;
        return chi >= 0 ? a + kPi : kPi - a;
    }
};

// While a row of map 57, 59 or 60 is drawn, a pixel's Delta and Psi arctangents are put off here
// to be taken for the whole row in one vector pass (paintEllipsometryRow); the rule goes on with
// NaN in their place, which reaches its answer unchanged.
struct PutOff {
    DeltaArctangent delta;
    double psiArgument = 0.0;
    bool hasDelta = false, hasPsi = false;
};
// Null means that arctangents are taken at once, as in a call from outside the row painter. One
// pointer per thread keeps rows painted in parallel from mixing their pixels.
thread_local PutOff* t_putOff = nullptr;
constexpr double kPutOffAngle = std::numeric_limits<double>::quiet_NaN();

// The rule's answer value(Delta), now or put off.
EllipsometricAngle deltaFromArctangent(const DeltaArctangent& d)
{
    // The caller gets an ordinary Value whose radians are NaN, so the row painter looks at
    // hasDelta before it makes a colour.
    if (t_putOff) {
        t_putOff->delta = d;
        t_putOff->hasDelta = true;
        return value(kPutOffAngle);
    }
    return value(d.delta(std::atan(d.x)));
}

// Delta from a cosine within -1..1 and the sign of chi; undefined for c = 0 with chi = 0.
EllipsometricAngle deltaOfCosine(float c, double chi)
{
    // Settled first because c divides below. For other cosines a chi of 0 counts as positive. The
    // root needs c within -1..1, so the callers deal with outside values beforehand.
    if (c == 0.0f) {
        if (chi > 0) return fixedValue(kQuarterTurn);
        if (chi < 0) return fixedValue(kThreeQuarterTurn);
        return undefined();
    }
    const double cd = c;
    return deltaFromArctangent({std::sqrt(1.0 - cd * cd) / cd, c, chi, false});
}

// c = (d45 - d135) / (2 √G s), held as a Single; false when G is not above 0.
bool cosineOf(double numerator, double g, float sign, float& c)
{
    // On false c is left as it was. A difference of 60 with G = 50·50 gives 60 / (2·50) = 0.6, or
    // -0.6 for a negative polarizer angle. Rounding to a Single turns a quotient a hair above 1
    // into exactly 1, which the callers' range tests accept.
    if (!(g > 0.0)) return false;
    c = static_cast<float>(numerator / (2.0 * std::sqrt(g) * sign));
    return true;
}

// The corrected cosine c' = c · (I0 + I90) / (I45 + I135); false where it cannot be formed.
bool correctedCosine(const EllipsometryPixel& p, float sign, float& c)
{
    // The two sums should be equal, so their ratio measures how far the frames disagree. I0 = I90
    // = 50, I45 = 115 and I135 = 5 give c = 1.1 and a corrected 110·100 / (120·2·50) = 0.917. A
    // negative product makes den NaN, which den == 0 does not catch, hence the separate test of
    // prod.
    const double prod = static_cast<double>(p.i90) * p.i0;
    const double den = (static_cast<double>(p.i135) + p.i45) * 2.0 * std::sqrt(prod) * sign;
    if (!(prod >= 0.0) || den == 0.0) return false;
    c = static_cast<float>(p.diagonalDifference() * (static_cast<double>(p.i90) + p.i0) / den);
    return true;
}

// A cosine outside -1..1 with the correction: the corrected value when it lies within, else the
// fixed answer (0 from above, π from below). Returns false when the correction cannot be formed.
bool applyCorrection(const EllipsometryPixel& p, float sign, float& c, bool& fixed, double& fixedDelta)
{
    const bool above = c > 1.0f;
    float cc;
    if (!correctedCosine(p, sign, cc)) return false;
    // The edges differ: from above a corrected value of exactly 1 is used as a cosine, while from
    // below exactly -1 is already fixed at π. c changes just when it is to be used, so callers
    // test fixed first.
    fixed = above ? (cc > 1.0f || cc < -1.0f) : (cc <= -1.0f || cc > 1.0f);
    fixedDelta = above ? 0.0 : kPi;
    if (!fixed) c = cc;
    return true;
}

// The no-light answer of the Delta maps.
EllipsometricAngle noLight(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    // Four frames have no compensator pair to consult. With six, the sign of its difference still
    // tells 90° from 270°, and equal nonzero readings leave Delta undefined.
    if (s.frames != 6 || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return {AngleCase::NoLight, 0.0};
    if (p.compensatorDifference() > 0.0) return {AngleCase::CompensatorPlus, kQuarterTurn};
    if (p.compensatorDifference() < 0.0) return {AngleCase::CompensatorMinus, kThreeQuarterTurn};
    return undefined();
}

}  // namespace

EllipsometrySetup ellipsometrySetup(double polarizerAngle, bool without90, int frames)
{
    EllipsometrySetup s;
    s.angle = static_cast<float>(polarizerAngle);
    double arg = s.angle;
    // An argument about 1e-5 short of π/2 holds the tangent to about 1e5. s.angle keeps its own
    // value, so the +π/2 test below still works.
    if (s.angle == kHalfPiSingle) arg = 1.570786325;
    if (s.angle == -kHalfPiSingle) arg = -1.570786325;
    s.tanAbs = std::fabs(static_cast<float>(std::tan(arg)));
    // An angle of 0 counts as positive. The value is exactly 1 or -1, so dividing and multiplying
    // by it have the same effect.
    s.sign = s.angle < 0.0f ? -1.0f : 1.0f;
    s.atPlusHalfPi = s.angle == kHalfPiSingle;
    // Takes in +45° and -45°, compared on the double: 0.785398 passes, while 45.001° is about
    // 1.7e-5 radians off and does not.
    s.at45 = std::fabs(std::fabs(polarizerAngle) - kEighthTurn) < 5e-6;
    s.without90 = without90;
    s.frames = frames;
    return s;
}

std::optional<EllipsometrySetup> ellipsometrySetup(const ImageObject& object, bool without90)
{
    const std::optional<double> angle = object.ObjectPolarizerAngle.inForce();
    // Without an angle in force there is no setup, and the caller has to handle the empty result.
    if (!angle) return std::nullopt;
    return ellipsometrySetup(*angle, without90, object.ObjectFrameCount);
}

EllipsometryPixel ellipsometryPixel(const PixelParameters& t, std::size_t i, float add)
{
    EllipsometryPixel p;
    // Both forms are kept: the rules test and multiply the raised i values but pass the table's t
    // values to diagonalsLess and compensatorsLess. chi is an angle and takes no addition. The
    // index is not checked, so it must lie within the planes.
    p.t0 = t.plane(PlaneI0)[i];
    p.t45 = t.plane(PlaneI45)[i];
    p.t90 = t.plane(PlaneI90)[i];
    p.t135 = t.plane(PlaneI135)[i];
    p.tk45 = t.plane(PlaneIk45)[i];
    p.tk135 = t.plane(PlaneIk135)[i];
    p.add = add;
    p.i0 = p.t0 + add;
    p.i45 = p.t45 + add;
    p.i90 = p.t90 + add;
    p.i135 = p.t135 + add;
    p.ik45 = p.tk45 + add;
    p.ik135 = p.tk135 + add;
    p.chi = t.plane(PlaneEllipticityAngle)[i];
    return p;
}

// ---------------------------------------------------------------------------------------------
// Psi

EllipsometricAngle psiAngle(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    double psi = 0.0;
    if (s.without90) {
        if (p.i0 == 0.0f && p.i45 == 0.0f && p.i135 == 0.0f) return {AngleCase::NoLight, 0.0};
        // The diagonal pair less I(0°) stands in for I(90°). A remainder of 0 makes the quotient
        // infinite, so Psi is 90°; a negative one has no Psi.
        const float t = static_cast<float>(p.diagonalsLess(p.t0));
        if (t > 0.0f) return psiOfQuotient(s.tanAbs, static_cast<double>(p.i0) / t, psi) ? value(psi) : undefined();
        return t == 0.0f ? fixedValue(kQuarterTurn) : undefined();
    }
    if (p.i0 == 0.0f && p.i45 == 0.0f && p.i90 == 0.0f && p.i135 == 0.0f) return {AngleCase::NoLight, 0.0};
    // Answers before the quotient is looked at. An angle of -π/2 is not caught here and goes on
    // with its tangent of about 1e5.
    if (s.atPlusHalfPi) return fixedValue(kQuarterTurn);
    if (p.i90 != 0.0f)
        return psiOfQuotient(s.tanAbs, static_cast<double>(p.i0) / p.i90, psi) ? value(psi) : undefined();
    // From here I(90°) is 0 and cannot divide. At P = 0 the zero tangent decides and Psi is 0;
    // away from ±45° the quotient counts as infinite.
    if (s.angle == 0.0f) return fixedValue(0.0);
    if (!s.at45) return fixedValue(kQuarterTurn);
    // The 90° intensity derived from the other frames, through the normalised ratio.
    double den;
    // The sum is tested as a Single but divides as a double. With four frames and dark diagonals
    // the divisor is I(0°) alone, since I(90°) is 0 here, so r = 1 - 2 = -1 and Psi is 90°.
    if (static_cast<float>(static_cast<double>(p.i45) + p.i135) != 0.0f)
        den = static_cast<double>(p.i135) + p.i45;
    else if (s.frames != 6)
        den = static_cast<double>(p.i90) + p.i0;
    else {
        if (p.ik45 == 0.0f && p.ik135 == 0.0f) return fixedValue(kQuarterTurn);
        den = static_cast<double>(p.ik135) + p.ik45;
    }
    if (den == 0.0) return undefined();
    return psiOfRatio(static_cast<float>(1.0 - 2.0 * p.i0 / den));
}

EllipsometricAngle psiFileAngle(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    // Without the 90° frame this rule parts from psiAngle: Psi comes from the normalised ratio,
    // the polarizer's tangent plays no part, and a six-frame pixel can fall back on the
    // compensator pair.
    if (!s.without90) return psiAngle(s, p);
    if (p.i0 == 0.0f && p.i45 == 0.0f && p.i135 == 0.0f) return {AngleCase::NoLight, 0.0};
    double sum = static_cast<double>(p.i45) + p.i135;
    if (static_cast<float>(sum) == 0.0f) {
        if (s.frames != 6 || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return undefined();
        sum = static_cast<double>(p.ik45) + p.ik135;
        if (sum == 0.0) return undefined();
    }
    const float r = static_cast<float>(1.0 - 2.0 * p.i0 / sum);
    // psiOfRatio answers 90° for r below -1 too, so that range is taken out before the call: I0 =
    // 130 with a sum of 120 gives r = -1.17 and no Psi.
    if (r == -1.0f) return fixedValue(kQuarterTurn);
    if (r < -1.0f) return undefined();
    return psiOfRatio(r);
}

std::uint32_t psiColour(const EllipsometricAngle& psi)
{
    if (psi.kind == AngleCase::NoLight) return kDarkRed;
    if (psi.kind != AngleCase::Value) return kDarkCyan;
    return grey(componentByte(psi.radians * kPsiGreyPerRadian));
}

// ---------------------------------------------------------------------------------------------
// Delta, colour map

EllipsometricAngle deltaAngle(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const double i0 = p.i0, i45 = p.i45, i90 = p.i90, i135 = p.i135;
    const double diff = p.diagonalDifference();
    float c = 0.0f;
    if (s.without90) {
        if (static_cast<float>(i0 + i45 + i135) == 0.0f) return noLight(s, p);
        // The product is narrowed to a Single before it is tested, so one too small for that type
        // becomes 0 and counts as missing. Six frames allow a second try with the compensator pair
        // under the root, while the numerator stays the diagonal difference.
        bool ok = cosineOf(diff, static_cast<float>(p.diagonalsLess(p.t0) * i0), s.sign, c);
        if (!ok && s.frames == 6)
            ok = cosineOf(diff, static_cast<float>(p.compensatorsLess(p.t0) * i0), s.sign, c);
        if (!ok) return undefined();
        // An outside cosine goes straight to 0 or π, as the correction would need the I(90°) that
        // this drawing leaves out.
        if (c > 1.0f) return fixedValue(0.0);
        if (c < -1.0f) return fixedValue(kPi);
        return deltaOfCosine(c, p.chi);
    }
    if (static_cast<float>(i0 + i45 + i90 + i135) == 0.0f) return noLight(s, p);
    bool ok = cosineOf(diff, static_cast<float>(i90 * i0), s.sign, c);
    // Tried when a reading is exactly 0; a negative product of two nonzero readings ends as
    // undefined. With both readings 0, known is 0 as well and the attempts fail.
    if (!ok && (i0 == 0.0 || i90 == 0.0)) {
        // The missing intensity derived from I(0°) + I(90°) = I(45°) + I(135°).
        const double known = i0 == 0.0 ? i90 : i0;
        const float knownInTable = i0 == 0.0 ? p.t90 : p.t0;
        ok = cosineOf(diff, static_cast<float>(p.diagonalsLess(knownInTable) * known), s.sign, c);
        if (!ok && s.frames == 6)
            ok = cosineOf(diff, static_cast<float>(p.compensatorsLess(knownInTable) * known), s.sign, c);
    }
    if (!ok) return undefined();
    if (c > 1.0f || c < -1.0f) {
        // With one reading 0 the product I(0°)·I(90°) is 0 and the correction cannot be formed.
        if (i0 == 0.0 || i90 == 0.0) return undefined();
        bool fixed = false;
        double fixedDelta = 0.0;
        if (!applyCorrection(p, s.sign, c, fixed, fixedDelta)) return undefined();
        if (fixed) return fixedValue(fixedDelta);
    }
    return deltaOfCosine(c, p.chi);
}

// Gives Delta as a plain number, with its own order of fallbacks: the no-light kinds turn into
// values or undefined, so the caller meets just Value and Undefined.
EllipsometricAngle deltaTableAngle(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const double i0 = p.i0, i45 = p.i45, i90 = p.i90, i135 = p.i135;
    const bool six = s.frames == 6;
    if (s.without90) {
        if (static_cast<float>(i0 + i45 + i135) == 0.0f) return undefined();
    } else if (static_cast<float>(i0 + i45 + i90 + i135) == 0.0f) {
        const EllipsometricAngle n = noLight(s, p);
        if (n.kind == AngleCase::CompensatorPlus) return fixedValue(static_cast<float>(kQuarterTurn));
        if (n.kind == AngleCase::CompensatorMinus) return fixedValue(static_cast<float>(kThreeQuarterTurn));
        return undefined();
    }
    // The first root argument above 0, each tested as a Single.
    const auto positive = [](double g) { return static_cast<float>(g) > 0.0f; };
    double g = 0.0;
    bool regular = false;
    const double without0 = p.diagonalsLess(p.t0), without90 = p.diagonalsLess(p.t90);
    // The first usable product wins, from two measured readings down to a derived one. regular
    // records that both were measured, which the correction below requires.
    if (!s.without90 && positive(i90 * i0)) {
        g = i90 * i0;
        regular = true;
    } else if (positive(without0 * i0)) {
        g = without0 * i0;
    } else if (!s.without90 && i90 > 0 && without90 > 0 && positive(without90 * i90)) {
        g = without90 * i90;
    } else if (six && !s.without90 && positive(p.compensatorsLess(p.t90) * i90)) {
        g = p.compensatorsLess(p.t90) * i90;
    } else if (six && positive(p.compensatorsLess(p.t0) * i0)) {
        g = p.compensatorsLess(p.t0) * i0;
    } else {
        return undefined();
    }
    float c = 0.0f;
    // The result needs no test, because g has just been found above 0 as a Single.
    cosineOf(p.diagonalDifference(), static_cast<float>(g), s.sign, c);
    if (c > 1.0f || c < -1.0f) {
        if (s.without90) return fixedValue(c > 1.0f ? 0.0 : kPi);
        if (!regular) return undefined();
        bool fixed = false;
        double fixedDelta = 0.0;
        if (!applyCorrection(p, s.sign, c, fixed, fixedDelta)) return undefined();
        if (fixed) return fixedValue(fixedDelta);
    }
    EllipsometricAngle d = deltaOfCosine(c, p.chi);
    if (d.kind == AngleCase::Value && !d.fixed) d.radians = static_cast<float>(d.radians);
    return d;
}

std::uint32_t deltaColour(const EllipsometricAngle& d)
{
    switch (d.kind) {
    case AngleCase::NoLight: return rgb(0, 0, 0);
    case AngleCase::CompensatorPlus: return rgb(204, 255, 230);
    case AngleCase::CompensatorMinus: return rgb(255, 204, 230);
    case AngleCase::Undefined: return rgb(224, 224, 224);
    case AngleCase::Value: break;
    }
    // Saturation and brightness are constant, so the hue alone carries the angle.
    return hueWheel(static_cast<float>(d.radians / kSixth), 0.9, 224.0);
}

// ---------------------------------------------------------------------------------------------
// Delta, grey map

EllipsometricAngle deltaGreyAngle(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const double i0 = p.i0, i45 = p.i45, i90 = s.without90 ? 0.0 : p.i90, i135 = p.i135;
    const float sum = static_cast<float>(s.without90 ? i0 + i45 + i135 : i0 + i45 + i90 + i135);
    if (sum == 0.0f) return noLight(s, p);
    // Unlike deltaAngle, this rule does not derive a missing I(0°).
    if (i0 == 0.0) return undefined();
    float c = 0.0f;
    const bool regular = !s.without90 && i90 != 0.0;
    if (regular) {
        if (!cosineOf(p.diagonalDifference(), static_cast<float>(i90 * i0), s.sign, c)) return undefined();
    } else {
        // With six frames a zero I(90°) is replaced at ±45° alone; four frames go on at other
        // angles too.
        if (s.frames == 6 && !s.without90 && !s.at45) return undefined();
        const float total = static_cast<float>(i135 + i45);
        if (total == 0.0f) return undefined();
        // The sum is a Single before it divides.
        const float r = static_cast<float>(1.0 - 2.0 * i0 / static_cast<double>(total));
        double psi = 0.0;
        const bool inRange = !(r > 1.0f || r < -1.0f || r == -1.0f);
        if (inRange) psi = std::atan(std::sqrt((1.0 - static_cast<double>(r)) / (1.0 + static_cast<double>(r))));
        if (!inRange || psi == 0.0) {
            // Without a usable Psi there is no denominator. Equal diagonals still mean a cosine of
            // 0, which leaves the choice to chi; unequal ones have no answer.
            if (p.diagonalDifference() != 0.0) return undefined();
            c = 0.0f;
        } else {
            // total·sin 2Psi equals 2·√(I0·(total - I0)), the denominator that cosineOf would
            // form. I0 = 30 and total = 120 give Psi 30° and 120·0.866 = 103.9, the same as
            // 2·√(30·90).
            c = static_cast<float>(p.diagonalDifference() * s.sign / (static_cast<double>(total) * std::sin(2.0 * psi)));
        }
    }
    if (c > 1.0f || c < -1.0f) {
        if (s.without90) return value(c > 1.0f ? 0.0 : kPi);
        if (!regular) {
            if (s.frames != 6) return undefined();
            return value(c > 1.0f ? 0.0 : kPi);
        }
        bool fixed = false;
        double fixedDelta = 0.0;
        if (!applyCorrection(p, s.sign, c, fixed, fixedDelta)) return undefined();
        if (fixed) return value(fixedDelta);
    }
    if (s.frames == 6) return deltaOfCosine(c, p.chi);
    // Four frames: the sign of Delta is unknown, 0 to 180°; chi only tells 90° from undefined.
    if (c == 0.0f) return p.chi != 0 ? value(kQuarterTurn) : undefined();
    const double cd = c;
    // The true flag makes delta() ignore chi, so c = -0.5 gives 120° whatever the sign of chi.
    return deltaFromArctangent({std::sqrt(1.0 - cd * cd) / cd, c, p.chi, true});
}

std::uint32_t deltaGreyColour(const EllipsometrySetup& s, const EllipsometricAngle& d)
{
    switch (d.kind) {
    case AngleCase::NoLight: return kDarkRed;
    case AngleCase::CompensatorPlus: return grey(64);
    case AngleCase::CompensatorMinus: return grey(191);
    case AngleCase::Undefined: return kDarkCyan;
    case AngleCase::Value: break;
    }
    float g;
    if (s.frames == 6) {
        // A full turn spans 0 to 255: 90° gives 63.75 and 270° gives 191.25, in line with the
        // greys 64 and 191 of the compensator cases.
        g = static_cast<float>(d.radians / kTwoPi * 255.0);
    } else if (d.radians < kQuarterTurn || d.radians == 0.0) {
        g = static_cast<float>(d.radians * kGreyFourFrames);
    } else {
        // a (negative) + π for c < 0: the same as (a / π + 1) · 255.
        const double a = d.radians - kPi;
        // For Delta = 120°, a is -60° and the grey (-1/3 + 1)·255 = 170.
        g = static_cast<float>((a / kPi + 1.0) * 255.0);
    }
    return grey(componentByte(g));
}

// ---------------------------------------------------------------------------------------------
// Psi and Delta

namespace {

float psiBrightness(float tanAbs, double q, bool& ok)
{
    // A negative or NaN q is not put off but goes on to psiOfQuotient, which refuses it, so ok
    // means the same in both ways of working.
    if (t_putOff && q >= 0.0) {
        ok = true;
        t_putOff->psiArgument = static_cast<double>(tanAbs) * std::sqrt(q);  // as psiOfQuotient forms it
        t_putOff->hasPsi = true;
        return static_cast<float>(kPutOffAngle);
    }
    double psi = 0.0;
    ok = psiOfQuotient(tanAbs, q, psi);
    return ok ? static_cast<float>(psi * kPsiGreyPerRadian) : 0.0f;
}

// Hue from a cosine; false (grey) when Delta is undefined. `canCorrect`: the cosine may be
// recomputed with the intensity ratio (both I(0°) and I(90°) present).
bool hueOf(const EllipsometryPixel& p, float sign, float c, bool canCorrect, float& h)
{
    // The first pass corrects an outside cosine and the second finds it in range and leaves the
    // loop. Where no correction is allowed, the hue is 0 or 3, the wheel positions of Delta 0 and
    // π.
    for (int pass = 0; pass < 2; ++pass) {
        if (c > 1.0f || c < -1.0f) {
            const float fixedHue = c > 1.0f ? 0.0f : 3.0f;
            if (!canCorrect || pass == 1) {
                h = fixedHue;
                return true;
            }
            bool fixed = false;
            double fixedDelta = 0.0;
            if (!applyCorrection(p, sign, c, fixed, fixedDelta)) return false;
            if (fixed) {
                h = fixedHue;
                return true;
            }
            continue;
        }
        break;
    }
    const EllipsometricAngle d = deltaOfCosine(c, p.chi);
    if (d.kind != AngleCase::Value) return false;
    h = static_cast<float>(d.radians / kSixth);
    return true;
}

PsiDelta greyAt(float v) { return {PsiDelta::Grey, v, 0.0f}; }

}  // namespace

PsiDelta psiDelta(const EllipsometrySetup& s, const EllipsometryPixel& p)
{
    const double i0 = p.i0, i45 = p.i45, i90 = p.i90, i135 = p.i135;
    const auto noLightOrGrey = [&]() -> PsiDelta {
        if (s.frames != 6 || (p.ik45 == 0.0f && p.ik135 == 0.0f)) return {PsiDelta::Black, 0.0f, 0.0f};
        if (p.compensatorDifference() > 0.0) return {PsiDelta::CompensatorPlus, 0.0f, 0.0f};
        if (p.compensatorDifference() < 0.0) return {PsiDelta::CompensatorMinus, 0.0f, 0.0f};
        return {};  // equal compensator light: the grey fallback with no Psi
    };
    bool ok = false;
    float h = 0.0f;
    if (s.without90) {
        // The fallback here keeps the V its path left (0 where none), 128 at +π/2.
        const auto fallback = [&](float v) { return greyAt(s.atPlusHalfPi ? 128.0f : v); };
        if (static_cast<float>(i45 + i0 + i135) == 0.0f) {
            PsiDelta pd = noLightOrGrey();
            return pd.kind == PsiDelta::Grey ? fallback(0.0f) : pd;
        }
        float t = static_cast<float>(p.diagonalsLess(p.t0));
        double difference = p.diagonalDifference();
        if (!(t > 0.0f)) {
            if (s.frames != 6) return fallback(255.0f);
            t = static_cast<float>(p.compensatorsLess(p.t0));
            if (!(t > 0.0f)) return fallback(255.0f);
            // Divisor and numerator now come from the compensator pair together.
            difference = p.compensatorDifference();
        }
        const float v = psiBrightness(s.tanAbs, i0 / t, ok);
        // With I(0°) = 0 Psi is 0 and the root argument vanishes, so the pixel has a brightness
        // but no hue.
        if (!ok || i0 == 0.0) return fallback(v);
        float c = 0.0f;
        if (!cosineOf(difference, static_cast<double>(t) * i0, s.sign, c)) return fallback(v);
        if (!hueOf(p, s.sign, c, false, h)) return fallback(v);
        return {PsiDelta::Hue, v, h};
    }

    float v = 0.0f;
    // Captures v by reference and so paints the brightness reached when it is called, 0 before
    // psiBrightness has run. +π/2 overrides that with 128. A zero I(90°) makes it work out its own
    // grey, with the arctangent taken at once even while a row is collecting them.
    const auto fallback = [&]() -> PsiDelta {
        if (s.atPlusHalfPi) return greyAt(128.0f);
        if (i90 != 0.0) return greyAt(v);
        if (!s.at45) {
            if (s.angle == 0.0f) return greyAt(0.0f);
            return greyAt(p.diagonalDifference() == 0.0 ? 255.0f : 0.0f);
        }
        if (static_cast<float>(i135 + i45) == 0.0f) return greyAt(0.0f);
        const float r = static_cast<float>(1.0 - 2.0 * i0 / (i135 + i45));
        if (r > 1.0f || r < -1.0f) return greyAt(0.0f);
        if (r == -1.0f) return greyAt(255.0f);
        const double q = (1.0 - static_cast<double>(r)) / (1.0 + static_cast<double>(r));
        return greyAt(static_cast<float>(std::atan(std::sqrt(q)) * kPsiGreyPerRadian));
    };
    if (static_cast<float>(i45 + i0 + i90 + i135) == 0.0f) {
        PsiDelta pd = noLightOrGrey();
        return pd.kind == PsiDelta::Grey ? fallback() : pd;
    }
    if (i0 == 0.0 || (i90 == 0.0 && !s.at45)) return fallback();
    double divisor;
    float c = 0.0f;
    if (i90 != 0.0) {
        divisor = i90;
        if (!cosineOf(p.diagonalDifference(), i90 * i0, s.sign, c)) return fallback();
    } else {
        const float t = static_cast<float>(p.diagonalsLess(p.t0));
        if (!(t > 0.0f)) {
            v = 255.0f;
            return fallback();
        }
        divisor = t;
        if (!cosineOf(p.diagonalDifference(), static_cast<double>(t) * i0, s.sign, c)) return fallback();
    }
    if (s.atPlusHalfPi) {
        v = 255.0f;
        return fallback();
    }
    v = psiBrightness(s.tanAbs, i0 / divisor, ok);
    if (!ok) return fallback();
    // The correction is allowed when I(90°) was measured; with a derived one an outside cosine
    // takes its fixed hue.
    if (!hueOf(p, s.sign, c, i90 != 0.0, h)) return fallback();
    return {PsiDelta::Hue, v, h};
}

std::uint32_t psiDeltaColour(const PsiDelta& pd)
{
    switch (pd.kind) {
    case PsiDelta::Black: return rgb(0, 0, 0);
    case PsiDelta::CompensatorPlus: return rgb(204, 255, 230);
    case PsiDelta::CompensatorMinus: return rgb(255, 204, 230);
    case PsiDelta::Grey: {
        const int g = componentByte(pd.value);
        return grey(g);
    }
    case PsiDelta::Hue: break;
    }
    // Psi sets the brightness and Delta the hue, so a small Psi is dark whatever its Delta.
    return hueWheel(pd.hue, 0.9, pd.value);
}

std::uint32_t hueWheel(float h, double s, double v)
{
    // h = 1.25 with s = 0.9 and v = 224 gives sector 1 and f = 0.25, hence lo 22.4, rising 72.8
    // and falling 173.6. Rounding down, not towards zero, keeps -0.5 out of sector 0.
    const int sector = static_cast<int>(std::floor(h));
    const double f = static_cast<float>(h - static_cast<float>(sector));
    const double lo = (1.0 - s) * v;
    const double rising = (1.0 - s * (1.0 - f)) * v;
    const double falling = (1.0 - s * f) * v;
    const int low = componentByte(lo);
    // Not a position on the wheel: every component low.
    if (static_cast<unsigned>(sector) > 6) return rgb(low, low, low);
    return wheelSectorColour(static_cast<unsigned>(sector), componentByte(v), componentByte(rising),
                             componentByte(falling), low);
}

bool isEllipsometryMode(int m) { return m == 56 || m == 57 || m == 59 || m == 60; }

void paintEllipsometryRow(int mode, const EllipsometrySetup& s, const PixelParameters& t, std::size_t first,
                          std::size_t w, float add, std::uint32_t* out)
{
    if (mode == 56) {
        thread_local std::vector<std::uint32_t> left56;
        // Room for w indices, in case the fast painter leaves the whole row. The thread-local
        // buffer keeps its storage from row to row.
        left56.resize(w);
        const std::size_t n = paintOrdinaryEllipsometryPixels(mode, s, t, first, w, add, out, left56.data());
        for (std::size_t j = 0; j < n; ++j) out[left56[j]] = ellipsometryPixelColour(mode, s, t, first + left56[j], add);
        return;
    }
    if (mode != 57 && mode != 59 && mode != 60) {
        for (std::size_t k = 0; k < w; ++k) out[k] = ellipsometryPixelColour(mode, s, t, first + k, add);
        return;
    }
    // The ordinary pixels are painted four at a time; the rest go through the rule here. The
    // rules of these maps use the Delta arctangent only for value(Delta) as their answer (57,
    // 60) or for the hue, and the Psi arctangent only for the brightness (59).
    thread_local std::vector<std::uint32_t> left;
    thread_local std::vector<PutOff> putOff;
    thread_local std::vector<PsiDelta> answers;
    thread_local std::vector<double> args, lo, hi;
    left.resize(w);
    const std::size_t n = paintOrdinaryEllipsometryPixels(mode, s, t, first, w, add, out, left.data());
    // Sized before the loop, because t_putOff points into this vector while a rule runs and a
    // resize could move its elements.
    putOff.resize(n);
    answers.resize(n);
    // The first n entries are for Delta and the next n for Psi, so pixel j uses j and n + j.
    args.resize(2 * n);
    lo.resize(2 * n);
    hi.resize(2 * n);
    for (std::size_t j = 0; j < n; ++j) {
        const std::size_t k = left[j];
        const EllipsometryPixel p = ellipsometryPixel(t, first + k, add);
        PutOff& o = putOff[j];
        // Clears the flags that an earlier row left in the reused buffer.
        o = PutOff{};
        t_putOff = &o;
        std::uint32_t colour = 0;
        if (mode == 57) {
            const EllipsometricAngle d = deltaAngle(s, p);
            // A put-off Delta is still NaN, so no colour is made from it; the 0 stored meanwhile
            // is replaced in the second loop.
            if (!o.hasDelta) colour = deltaColour(d);
        } else if (mode == 60) {
            const EllipsometricAngle d = deltaGreyAngle(s, p);
            if (!o.hasDelta) colour = deltaGreyColour(s, d);
        } else {
            answers[j] = psiDelta(s, p);
            if (!o.hasDelta && !o.hasPsi) colour = psiDeltaColour(answers[j]);
        }
        t_putOff = nullptr;
        args[j] = o.hasDelta ? o.delta.x : 0.0;
        args[n + j] = o.hasPsi ? o.psiArgument : 0.0;
        out[k] = colour;
    }
    // Maps 57 and 60 put off no Psi, so the second half is worked through for map 59 alone.
    arctangentBrackets(args.data(), mode == 59 ? 2 * n : n, lo.data(), hi.data());
    for (std::size_t j = 0; j < n; ++j) {
        const PutOff& o = putOff[j];
        if (!o.hasDelta && !o.hasPsi) continue;
        const std::size_t k = left[j];
        const DeltaArctangent& d = o.delta;
        // Being monotonic, the mapping gives one answer for a whole bracket when its two ends
        // agree.
        const auto hue = [&](double a) { return static_cast<float>(d.delta(a) / kSixth); };  // monotonic
        if (mode == 57) {
            out[k] = hueWheel(settledArctangent(d.x, lo[j], hi[j], hue), 0.9, 224.0);
        } else if (mode == 60) {
            // The four-frame grey takes one of two formulas by Delta itself: the formula is part of
            // the answer, and the grey is monotonic within each.
            out[k] = settledArctangent(d.x, lo[j], hi[j], [&](double a) {
                         const double delta = d.delta(a);
                         return std::pair(deltaGreyColour(s, value(delta)), delta < kQuarterTurn || delta == 0.0);
                     }).first;
        } else {
            // A NaN in the answer is a put-off value; any other came from elsewhere.
            PsiDelta pd = answers[j];
            // hasPsi alone does not settle it: a rule can put Psi off and then answer with a fixed
            // grey, such as 128 at +π/2, which must stay.
            if (o.hasPsi && pd.value != pd.value)
                pd.value = settledArctangent(o.psiArgument, lo[n + j], hi[n + j],
                                             [](double a) { return static_cast<float>(a * kPsiGreyPerRadian); });
            if (o.hasDelta && pd.hue != pd.hue) pd.hue = settledArctangent(d.x, lo[j], hi[j], hue);
            out[k] = psiDeltaColour(pd);
        }
    }
}

// Runs the rule for one pixel with its arctangents taken on the spot. A mode other than 56, 57 and
// 60 is drawn as map 59, so isEllipsometryMode is the test to make beforehand.
std::uint32_t ellipsometryPixelColour(int mode, const EllipsometrySetup& s, const PixelParameters& t,
                                      std::size_t i, float addition)
{
    const EllipsometryPixel p = ellipsometryPixel(t, i, addition);
    switch (mode) {
    case 56: return psiColour(psiAngle(s, p));
    case 57: return deltaColour(deltaAngle(s, p));
    case 60: return deltaGreyColour(s, deltaGreyAngle(s, p));
    default: return psiDeltaColour(psiDelta(s, p));
    }
}

}  // namespace sv
