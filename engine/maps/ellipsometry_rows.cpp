#include "engine/maps/ellipsometry_rows.h"

#include "engine/maps/colours.h"
#include "engine/maps/ellipsometry_angles.h"
#include "engine/maps/vector_lanes.h"

namespace sv {

#if SV_VECTOR_LIBRARY

// Inside the namespace of the rules' angle literals, which hide the harmonic analysis's.
namespace ellipsometry {
namespace {

using namespace vectorlanes;

struct Planes {
    const float *i0, *i45, *i90, *i135, *ik45, *ik135, *chi;
    float add;
};

// Four pixels' inputs as ellipsometryPixel forms them: the intensities plus the addition in single
// precision, chi as it is; and the differences and the intensities standing for I(90°) as its
// methods give them, from the table's values: I(45°) − I(135°), Iк(45°) − Iк(135°), and
// I(45°) + I(135°) − I(0°), Iк(45°) + Iк(135°) − I(0°) with the addition added last.
struct Inputs {
    D4 i0, i45, i90, i135, ik45, ik135, chi;
    D4 diff, diffK, without0, kWithout0;
};

// The colour of an undefined Delta on maps 57 and 60.
struct EllipticAngleColours {
    std::uint32_t colour, grey;
};

SV_LANES D4 intensities(const float* plane, std::size_t i, float add)
{
    return _mm256_cvtps_pd(_mm_add_ps(_mm_loadu_ps(plane + i), _mm_set1_ps(add)));
}

SV_LANES D4 values(const float* plane, std::size_t i) { return _mm256_cvtps_pd(_mm_loadu_ps(plane + i)); }

SV_LANES Inputs inputsAt(const Planes& p, std::size_t i)
{
    const D4 t0 = values(p.i0, i), t45 = values(p.i45, i), t135 = values(p.i135, i);
    const D4 tk45 = values(p.ik45, i), tk135 = values(p.ik135, i), add = all(p.add);
    return {intensities(p.i0, i, p.add),
            intensities(p.i45, i, p.add),
            intensities(p.i90, i, p.add),
            intensities(p.i135, i, p.add),
            intensities(p.ik45, i, p.add),
            intensities(p.ik135, i, p.add),
            values(p.chi, i),
            _mm256_sub_pd(t45, t135),
            _mm256_sub_pd(tk45, tk135),
            _mm256_add_pd(_mm256_sub_pd(_mm256_add_pd(t135, t45), t0), add),
            _mm256_add_pd(_mm256_sub_pd(_mm256_add_pd(tk135, tk45), t0), add)};
}

// The cosine c = (I45 − I135) / (2 √g · sign) of cosineOf, held as a Single.
SV_LANES D4 cosineOf(D4 diff, D4 g, float sign)
{
    return single(_mm256_div_pd(diff, _mm256_mul_pd(_mm256_mul_pd(all(2.0), root(g)), all(sign))));
}

// The correction of a cosine outside −1..1 (applyCorrection): `refused` where it cannot be formed,
// else either the fixed answer (`fixed`: 0 from above, π from below, in fixedDelta) or the
// corrected cosine in c.
SV_LANES void corrected(const Inputs& p, float sign, D4& c, D4& refused, D4& fixed, D4& fixedDelta)
{
    const D4 above = greater(c, all(1.0));
    const D4 prod = _mm256_mul_pd(p.i90, p.i0);
    const D4 den = _mm256_mul_pd(
        _mm256_mul_pd(_mm256_mul_pd(_mm256_add_pd(p.i135, p.i45), all(2.0)), root(prod)), all(sign));
    refused = either(no(atLeast(prod, _mm256_setzero_pd())), equal(den, _mm256_setzero_pd()));
    const D4 cc = single(_mm256_div_pd(_mm256_mul_pd(p.diff, _mm256_add_pd(p.i90, p.i0)), den));
    const D4 outside = either(greater(cc, all(1.0)), less(cc, all(-1.0)));
    const D4 outsideFromBelow = either(atMost(cc, all(-1.0)), greater(cc, all(1.0)));
    fixed = pick(above, outside, outsideFromBelow);
    fixedDelta = pick(above, _mm256_setzero_pd(), all(kPi));
    c = cc;
}

// Delta of the arctangent a (DeltaArctangent::delta): turned by the cosine's sign and chi's, or
// by the cosine's sign only (the four-frame grey).
SV_LANES D4 deltaOf(D4 a, D4 cPositive, D4 chiNonNegative, bool fourFrameGrey)
{
    if (fourFrameGrey) return pick(cPositive, a, _mm256_add_pd(a, all(kPi)));
    const D4 positive = pick(chiNonNegative, a, _mm256_sub_pd(all(kTwoPi), a));
    const D4 negative = pick(chiNonNegative, _mm256_add_pd(a, all(kPi)), _mm256_sub_pd(all(kPi), a));
    return pick(cPositive, positive, negative);
}

// The arctangent argument of Delta from a cosine: √(1 − c²) / c.
SV_LANES D4 deltaArgument(D4 c)
{
    return _mm256_div_pd(root(_mm256_sub_pd(all(1.0), _mm256_mul_pd(c, c))), c);
}

// The grey bytes of Delta d on map 60 (deltaGreyColour) and, for four frames, which of its two
// formulas gave them.
SV_LANES __m128i deltaGreys(D4 d, int frames, D4& lowFormula)
{
    if (frames == 6) {
        lowFormula = _mm256_setzero_pd();
        return componentBytes(single(_mm256_mul_pd(_mm256_div_pd(d, all(kTwoPi)), all(255.0))));
    }
    lowFormula = either(less(d, all(kQuarterTurn)), equal(d, _mm256_setzero_pd()));
    const D4 below = single(_mm256_mul_pd(d, all(kGreyFourFrames)));
    const D4 above = single(_mm256_mul_pd(
        _mm256_add_pd(_mm256_div_pd(_mm256_sub_pd(d, all(kPi)), all(kPi)), all(1.0)), all(255.0)));
    return componentBytes(pick(lowFormula, below, above));
}


// How the rule ends for each of four pixels: left to the per-pixel rule, a special answer whose
// colour the lane's own loop gives, a fixed angle, or the angle of the Delta arctangent.
struct Ends {
    D4 left, special, fixed, fixedDelta;  // all lanes open to begin with: Ends e{}
    // Marks lanes that reach this step, and are not settled by an earlier one, as `mask` says.
    SV_LANES void leave(D4 mask) { left = either(left, mask); }
    SV_LANES void answer(D4 mask) { special = either(special, butEarlier(mask)); }
    SV_LANES void fix(D4 mask, D4 delta)
    {
        const D4 now = butEarlier(mask);
        fixedDelta = pick(now, delta, fixedDelta);
        fixed = either(fixed, now);
    }
    SV_LANES D4 open() const { return no(either(either(left, special), fixed)); }
    SV_LANES D4 butEarlier(D4 mask) const { return both(mask, open()); }
};

// The Delta arctangent of the cosine c on the open lanes: a cosine of 0 fixes Delta at 90° or
// 270° by chi's sign (undefined where chi is 0); the others give [lo, hi] around the arctangent
// (lanes without one are left).
SV_LANES void deltaArctangent(Ends& e, D4 c, D4 chi, D4& lo, D4& hi)
{
    const D4 zero = _mm256_setzero_pd();
    const D4 cZero = equal(c, zero), chiPositive = greater(chi, zero), chiNegative = less(chi, zero);
    e.fix(both(cZero, either(chiPositive, chiNegative)), pick(chiPositive, all(kQuarterTurn), all(kThreeQuarterTurn)));
    e.answer(cZero);
    D4 bracketed;
    arctangents(deltaArgument(c), lo, hi, bracketed);
    e.leave(both(e.open(), no(bracketed)));
}

// The regular cosine (cosineOf of the Single I(90°)·I(0°)), corrected where it lies outside −1..1:
// lanes without a root are undefined, and so are those whose correction cannot be formed.
SV_LANES D4 regularCosine(Ends& e, const EllipsometrySetup& s, const Inputs& p, D4 diff)
{
    const D4 g = single(_mm256_mul_pd(p.i90, p.i0));
    e.answer(no(greater(g, _mm256_setzero_pd())));
    const D4 c = cosineOf(diff, g, s.sign);
    const D4 outside = either(greater(c, all(1.0)), less(c, all(-1.0)));
    D4 cc = c, refused, corrFixed, fixedDelta;
    corrected(p, s.sign, cc, refused, corrFixed, fixedDelta);
    e.answer(both(outside, refused));
    e.fix(both(outside, corrFixed), fixedDelta);
    return pick(outside, cc, c);
}

// Sums of intensities in the rule's order, held as a Single.
SV_LANES D4 singleSum(D4 a, D4 b, D4 c) { return single(_mm256_add_pd(_mm256_add_pd(a, b), c)); }
SV_LANES D4 singleSum(D4 a, D4 b, D4 c, D4 d) { return single(_mm256_add_pd(_mm256_add_pd(_mm256_add_pd(a, b), c), d)); }

// Writes the colours of four lanes and lists the left ones.
SV_LANES std::size_t finish(const Ends& e, const std::uint32_t* special, const std::uint32_t* computed,
                            std::uint32_t* out, std::uint32_t* left, std::size_t k, std::size_t n)
{
    const int l = lanes(e.left), sp = lanes(e.special);
    for (int j = 0; j < 4; ++j) {
        if (l >> j & 1) left[n++] = static_cast<std::uint32_t>(k + j);
        else out[k + j] = (sp >> j & 1) ? special[j] : computed[j];
    }
    return n;
}

// Map 57 (deltaAngle, deltaColour), pixels k..k+3 of the row.
SV_LANES std::size_t deltaColours(const EllipsometrySetup& s, const Inputs& p, std::uint32_t undefinedColour,
                                  std::uint32_t* out, std::uint32_t* left, std::size_t k, std::size_t n)
{
    const D4 zero = _mm256_setzero_pd();
    const D4 diff = p.diff;
    Ends e{};
    D4 c;
    if (s.without90) {
        e.leave(no(unequalNumbers(singleSum(p.i0, p.i45, p.i135), zero)));  // no light
        D4 g = single(_mm256_mul_pd(p.without0, p.i0));
        if (s.frames == 6) {
            // The compensator pair in place of I(45°) + I(135°).
            const D4 g2 = single(_mm256_mul_pd(p.kWithout0, p.i0));
            g = pick(greater(g, zero), g, g2);
        }
        e.answer(no(greater(g, zero)));
        c = cosineOf(diff, g, s.sign);
        const D4 above = greater(c, all(1.0));
        e.fix(either(above, less(c, all(-1.0))), pick(above, zero, all(kPi)));
    } else {
        e.leave(no(unequalNumbers(singleSum(p.i0, p.i45, p.i90, p.i135), zero)));
        // Without I(0°) or I(90°) the missing one is derived from the others: left to the rule.
        const D4 noRoot = no(greater(single(_mm256_mul_pd(p.i90, p.i0)), zero));
        e.leave(both(e.open(), both(noRoot, either(equal(p.i0, zero), equal(p.i90, zero)))));
        c = regularCosine(e, s, p, diff);
    }
    D4 lo, hi;
    deltaArctangent(e, c, p.chi, lo, hi);
    const D4 cPositive = greater(c, zero), chiNonNegative = atLeast(p.chi, zero);
    const D4 hueLo = single(_mm256_div_pd(deltaOf(lo, cPositive, chiNonNegative, false), all(kSixth)));
    const D4 hueHi = single(_mm256_div_pd(deltaOf(hi, cPositive, chiNonNegative, false), all(kSixth)));
    e.leave(both(e.open(), no(equal(hueLo, hueHi))));
    alignas(16) std::uint32_t computed[4];
    const std::uint32_t special[4] = {undefinedColour, undefinedColour, undefinedColour, undefinedColour};
    hueWheels(pick(e.fixed, single(_mm256_div_pd(e.fixedDelta, all(kSixth))), hueLo), 0.9, all(224.0), computed);
    return finish(e, special, computed, out, left, k, n);
}

// Map 60 (deltaGreyAngle, deltaGreyColour), pixels k..k+3 of the row.
SV_LANES std::size_t deltaGreyColours(const EllipsometrySetup& s, const Inputs& p, std::uint32_t undefinedColour,
                                      std::uint32_t* out, std::uint32_t* left, std::size_t k, std::size_t n)
{
    const D4 zero = _mm256_setzero_pd();
    const D4 diff = p.diff;
    Ends e{};
    D4 c;
    if (!s.without90) {
        e.leave(no(unequalNumbers(singleSum(p.i0, p.i45, p.i90, p.i135), zero)));
        e.leave(both(e.open(), no(equal(p.i0, p.i0))));
        e.answer(equal(p.i0, zero));
        // Without I(90°): undefined for six frames off 45°, else Psi from the ratio (left to the rule).
        const D4 noI90 = no(unequalNumbers(p.i90, zero));
        if (s.frames == 6 && !s.at45) e.answer(both(noI90, equal(p.i90, zero)));
        e.leave(both(e.open(), noI90));
        c = regularCosine(e, s, p, diff);
    } else {
        // Psi from the normalised ratio; c = (I45 − I135)·sign / ((I45 + I135) sin 2Psi).
        e.leave(no(unequalNumbers(singleSum(p.i0, p.i45, p.i135), zero)));
        e.leave(both(e.open(), no(equal(p.i0, p.i0))));
        e.answer(equal(p.i0, zero));
        const D4 total = single(_mm256_add_pd(p.i135, p.i45));
        e.answer(equal(total, zero));
        const D4 r = single(_mm256_sub_pd(all(1.0), _mm256_div_pd(_mm256_mul_pd(all(2.0), p.i0), total)));
        e.leave(both(e.open(), no(equal(r, r))));
        const D4 q = root(_mm256_div_pd(_mm256_sub_pd(all(1.0), r), _mm256_add_pd(all(1.0), r)));
        // Out of range, or Psi 0: undefined unless I(45°) = I(135°), which gives the cosine 0.
        const D4 noPsi = either(no(both(atMost(r, all(1.0)), greater(r, all(-1.0)))), equal(q, zero));
        e.answer(both(noPsi, _mm256_cmp_pd(diff, zero, _CMP_NEQ_UQ)));
        // sin 2Psi of Psi = atan q is 2q / (1 + q²). The library's value (its arctangent, doubled,
        // then its sine) differs from that by less than (2Psi / sin 2Psi + 1) units in the last place
        // and the formula's by less than 4: within the bracket's 2^-36 while sin 2Psi is above
        // 10^-3, which leaves out only Psi within half a thousandth of 90°.
        const D4 sine = _mm256_div_pd(_mm256_mul_pd(all(2.0), q), _mm256_add_pd(all(1.0), _mm256_mul_pd(q, q)));
        const D4 slack = _mm256_mul_pd(sine, all(vectormath::kSlack));
        const D4 sineLo = _mm256_sub_pd(sine, slack), sineHi = _mm256_add_pd(sine, slack);
        const D4 numerator = _mm256_mul_pd(diff, all(s.sign));
        const D4 cA = single(_mm256_div_pd(numerator, _mm256_mul_pd(total, sineLo)));
        const D4 cB = single(_mm256_div_pd(numerator, _mm256_mul_pd(total, sineHi)));
        const D4 settled = both(greater(sine, all(1e-3)), equal(cA, cB));
        e.leave(both(both(e.open(), no(noPsi)), no(settled)));
        c = pick(noPsi, zero, cA);
        const D4 above = greater(c, all(1.0));
        e.fix(either(above, less(c, all(-1.0))), pick(above, zero, all(kPi)));
    }
    D4 lo, hi;
    if (s.frames == 6) {
        deltaArctangent(e, c, p.chi, lo, hi);
    } else {
        // Four frames: a cosine of 0 is 90° wherever chi is not 0.
        const D4 cZero = equal(c, zero);
        e.fix(both(cZero, _mm256_cmp_pd(p.chi, zero, _CMP_NEQ_UQ)), all(kQuarterTurn));
        e.answer(cZero);
        D4 bracketed;
        arctangents(deltaArgument(c), lo, hi, bracketed);
        e.leave(both(e.open(), no(bracketed)));
    }
    const bool four = s.frames != 6;
    const D4 cPositive = greater(c, zero), chiNonNegative = atLeast(p.chi, zero);
    D4 lowLo, lowHi, lowFixed;
    const __m128i greyLo = deltaGreys(deltaOf(lo, cPositive, chiNonNegative, four), s.frames, lowLo);
    const __m128i greyHi = deltaGreys(deltaOf(hi, cPositive, chiNonNegative, four), s.frames, lowHi);
    const __m128i greyFixed = deltaGreys(e.fixedDelta, s.frames, lowFixed);
    // The four-frame grey takes one of two formulas by Delta itself: both ends must take the same.
    const D4 sameGrey = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(greyLo, greyHi)));
    e.leave(both(e.open(), no(both(sameGrey, no(_mm256_xor_pd(lowLo, lowHi))))));
    alignas(16) int lo4[4], fixed4[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo4), greyLo);
    _mm_store_si128(reinterpret_cast<__m128i*>(fixed4), greyFixed);
    const int fixedLanes = lanes(e.fixed);
    alignas(16) std::uint32_t computed[4];
    for (int j = 0; j < 4; ++j) {
        const int g = (fixedLanes >> j & 1) ? fixed4[j] : lo4[j];
        computed[j] = rgb(g, g, g);
    }
    const std::uint32_t special[4] = {undefinedColour, undefinedColour, undefinedColour, undefinedColour};
    return finish(e, special, computed, out, left, k, n);
}

// Map 59 (psiDelta, psiDeltaColour), pixels k..k+3: brightness from Psi, hue from Delta, grey at
// the Psi brightness where Delta is undefined.
SV_LANES std::size_t psiDeltaColours(const EllipsometrySetup& s, const Inputs& p, std::uint32_t* out,
                                     std::uint32_t* left, std::size_t k, std::size_t n)
{
    const D4 zero = _mm256_setzero_pd();
    Ends e{};
    D4 c, q, diff;
    D4 greyValue = zero;  // the brightness of a grey answer where it is not the Psi brightness
    D4 greyAtPsi = zero;  // grey answers at the Psi brightness
    D4 fixedHue = zero;
    if (!s.without90) {
        e.leave(no(unequalNumbers(singleSum(p.i45, p.i0, p.i90, p.i135), zero)));
        // Without I(0°), or without I(90°) (off 45°: grey; at 45°: the derived intensity): left to the rule.
        e.leave(both(e.open(), no(both(unequalNumbers(p.i0, zero), unequalNumbers(p.i90, zero)))));
        diff = p.diff;
        const D4 g = _mm256_mul_pd(p.i90, p.i0);
        e.answer(no(greater(g, zero)));  // grey at brightness 0
        c = cosineOf(diff, g, s.sign);
        q = _mm256_div_pd(p.i0, p.i90);
        e.answer(no(atLeast(q, zero)));  // grey at brightness 0
        const D4 above = greater(c, all(1.0));
        const D4 outside = either(above, less(c, all(-1.0)));
        D4 cc = c, refused, corrFixed, fixedDelta;
        corrected(p, s.sign, cc, refused, corrFixed, fixedDelta);
        const D4 unusable = both(both(outside, refused), e.open());
        greyAtPsi = either(greyAtPsi, unusable);
        e.answer(unusable);
        fixedHue = pick(above, zero, all(3.0));
        e.fix(both(outside, corrFixed), zero);
        c = pick(outside, cc, c);
    } else {
        const float fallback = s.atPlusHalfPi ? 128.0f : 255.0f;
        e.leave(no(unequalNumbers(singleSum(p.i45, p.i0, p.i135), zero)));
        D4 t = single(p.without0);
        diff = p.diff;
        const D4 noT = no(greater(t, zero));
        if (s.frames == 6) {
            // The compensator pair in place of I(45°) + I(135°).
            t = pick(noT, single(p.kWithout0), t);
            diff = pick(noT, p.diffK, diff);
        }
        const D4 noRatio = no(greater(t, zero));
        greyValue = pick(both(noRatio, e.open()), all(fallback), greyValue);
        e.answer(noRatio);
        q = _mm256_div_pd(p.i0, t);
        const D4 noPsi = no(atLeast(q, zero));
        greyValue = pick(both(noPsi, e.open()), all(s.atPlusHalfPi ? 128.0 : 0.0), greyValue);
        e.answer(noPsi);
        // From here on a grey answer is at the Psi brightness (128 at +π/2).
        const D4 g = _mm256_mul_pd(t, p.i0);
        const D4 noHue = either(equal(p.i0, zero), no(greater(g, zero)));
        greyAtPsi = either(greyAtPsi, both(noHue, e.open()));
        e.answer(noHue);
        c = cosineOf(diff, g, s.sign);
        const D4 above = greater(c, all(1.0));
        fixedHue = pick(above, zero, all(3.0));
        e.fix(either(above, less(c, all(-1.0))), zero);
    }
    D4 psiLo, psiHi, psiBracketed;
    arctangents(_mm256_mul_pd(all(s.tanAbs), root(q)), psiLo, psiHi, psiBracketed);
    const D4 valueLo = single(_mm256_mul_pd(psiLo, all(kPsiGreyPerRadian)));
    const D4 valueHi = single(_mm256_mul_pd(psiHi, all(kPsiGreyPerRadian)));
    // Every lane that needs the Psi brightness must have it settled.
    const D4 needsPsi = either(e.open(), either(e.fixed, greyAtPsi));
    e.left = either(e.left, both(needsPsi, no(both(psiBracketed, equal(valueLo, valueHi)))));
    // A cosine of 0 fixes the hue at 90° or 270° by chi's sign; where chi is 0 the pixel is grey.
    const D4 cZero = both(equal(c, zero), e.open());
    const D4 chiPositive = greater(p.chi, zero), chiNegative = less(p.chi, zero);
    const D4 zeroHue = both(cZero, either(chiPositive, chiNegative));
    fixedHue = pick(zeroHue, single(_mm256_div_pd(pick(chiPositive, all(kQuarterTurn), all(kThreeQuarterTurn)),
                                                  all(kSixth))), fixedHue);
    e.fix(zeroHue, zero);
    greyAtPsi = either(greyAtPsi, both(cZero, e.open()));
    e.answer(cZero);
    D4 lo, hi, bracketed;
    arctangents(deltaArgument(c), lo, hi, bracketed);
    e.leave(both(e.open(), no(bracketed)));
    const D4 cPositive = greater(c, zero), chiNonNegative = atLeast(p.chi, zero);
    const D4 hueLo = single(_mm256_div_pd(deltaOf(lo, cPositive, chiNonNegative, false), all(kSixth)));
    const D4 hueHi = single(_mm256_div_pd(deltaOf(hi, cPositive, chiNonNegative, false), all(kSixth)));
    e.leave(both(e.open(), no(equal(hueLo, hueHi))));
    alignas(16) std::uint32_t computed[4];
    hueWheels(pick(e.fixed, fixedHue, hueLo), 0.9, valueLo, computed);
    // The grey answers: at the Psi brightness (128 at +π/2 without the 90° frame), or at their own.
    alignas(32) double psiValue[4], ownValue[4];
    _mm256_store_pd(psiValue, valueLo);
    _mm256_store_pd(ownValue, greyValue);
    const int atPsi = lanes(greyAtPsi);
    std::uint32_t special[4];
    for (int j = 0; j < 4; ++j) {
        const float v = (atPsi >> j & 1) ? (s.without90 && s.atPlusHalfPi ? 128.0f : static_cast<float>(psiValue[j]))
                                         : static_cast<float>(ownValue[j]);
        special[j] = psiDeltaColour(PsiDelta{PsiDelta::Grey, v, 0.0f});
    }
    return finish(e, special, computed, out, left, k, n);
}

// Map 56 (psiAngle, psiColour), pixels k..k+3: the grey of Psi = atan(|tg P| √q).
SV_LANES std::size_t psiGreys(const EllipsometrySetup& s, const Inputs& p, const std::uint32_t* specials,
                              std::uint32_t* out, std::uint32_t* left, std::size_t k, std::size_t n)
{
    const D4 zero = _mm256_setzero_pd();
    Ends e{};
    D4 q = zero, dark;
    if (s.without90) {
        dark = both(both(equal(p.i0, zero), equal(p.i45, zero)), equal(p.i135, zero));
        e.answer(dark);
        const D4 t = single(p.without0);
        q = _mm256_div_pd(p.i0, t);
        e.fix(equal(t, zero), all(kQuarterTurn));
        e.answer(no(both(greater(t, zero), atLeast(q, zero))));
    } else {
        dark = both(both(equal(p.i0, zero), equal(p.i45, zero)), both(equal(p.i90, zero), equal(p.i135, zero)));
        e.answer(dark);
        if (s.atPlusHalfPi) e.fix(no(zero), all(kQuarterTurn));
        // Without I(90°): 0 at 0°, 90° off 45°, and at 45° the derived intensity (left to the rule).
        const D4 noI90 = equal(p.i90, zero);
        if (s.angle == 0.0f) e.fix(noI90, zero);
        else if (!s.at45) e.fix(noI90, all(kQuarterTurn));
        else e.leave(both(e.open(), noI90));
        q = _mm256_div_pd(p.i0, p.i90);
        e.answer(no(atLeast(q, zero)));
    }
    D4 lo, hi, bracketed;
    arctangents(_mm256_mul_pd(all(s.tanAbs), root(q)), lo, hi, bracketed);
    const __m128i byteLo = componentBytes(_mm256_mul_pd(lo, all(kPsiGreyPerRadian)));
    const __m128i byteHi = componentBytes(_mm256_mul_pd(hi, all(kPsiGreyPerRadian)));
    const __m128i byteFixed = componentBytes(_mm256_mul_pd(e.fixedDelta, all(kPsiGreyPerRadian)));
    const D4 same = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_cmpeq_epi32(byteLo, byteHi)));
    e.leave(both(e.open(), no(both(bracketed, same))));
    alignas(16) int lo4[4], fixed4[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo4), byteLo);
    _mm_store_si128(reinterpret_cast<__m128i*>(fixed4), byteFixed);
    const int fixedLanes = lanes(e.fixed), darkLanes = lanes(dark);
    std::uint32_t computed[4], special[4];
    for (int j = 0; j < 4; ++j) {
        const int g = (fixedLanes >> j & 1) ? fixed4[j] : lo4[j];
        computed[j] = rgb(g, g, g);
        special[j] = specials[(darkLanes >> j & 1) ? 0 : 1];
    }
    return finish(e, special, computed, out, left, k, n);
}

[[gnu::target("avx2")]] std::size_t paintRowAvx2(int mode, const EllipsometrySetup& s, const PixelParameters& t,
                                                 std::size_t first, std::size_t w, float add, std::uint32_t* out,
                                                 std::uint32_t* left)
{
    const Planes planes{t.plane(PlaneI0) + first,   t.plane(PlaneI45) + first,  t.plane(PlaneI90) + first,
                        t.plane(PlaneI135) + first, t.plane(PlaneIk45) + first, t.plane(PlaneIk135) + first,
                        t.plane(PlaneEllipticityAngle) + first, add};
    const EllipticAngleColours undefined{deltaColour(EllipsometricAngle{AngleCase::Undefined, 0.0}),
                                         deltaGreyColour(s, EllipsometricAngle{AngleCase::Undefined, 0.0})};
    const std::uint32_t psiSpecials[2] = {psiColour(EllipsometricAngle{AngleCase::NoLight, 0.0}),
                                          psiColour(EllipsometricAngle{AngleCase::Undefined, 0.0})};
    std::size_t n = 0, k = 0;
    for (; k + 4 <= w; k += 4) {
        const Inputs in = inputsAt(planes, k);
        if (mode == 56) n = psiGreys(s, in, psiSpecials, out, left, k, n);
        else if (mode == 57) n = deltaColours(s, in, undefined.colour, out, left, k, n);
        else if (mode == 60) n = deltaGreyColours(s, in, undefined.grey, out, left, k, n);
        else n = psiDeltaColours(s, in, out, left, k, n);
    }
    for (; k < w; ++k) left[n++] = static_cast<std::uint32_t>(k);
    return n;
}

[[gnu::target("avx2")]] void hueWheelsAvx2(const float* hue, std::size_t n, double s, double v, std::uint32_t* out)
{
    std::size_t k = 0;
    for (; k + 4 <= n; k += 4) hueWheels(_mm256_cvtps_pd(_mm_loadu_ps(hue + k)), s, all(v), out + k);
    for (; k < n; ++k) out[k] = hueWheel(hue[k], s, v);
}

}  // namespace
}  // namespace ellipsometry

#endif

std::size_t paintOrdinaryEllipsometryPixels(int mode, const EllipsometrySetup& s, const PixelParameters& t,
                                            std::size_t first, std::size_t w, float addition, std::uint32_t* out,
                                            std::uint32_t* left)
{
#if SV_VECTOR_LIBRARY
    // Map 59 at +π/2 with the 90° frame has only special answers: the rule's own.
    const bool ordinary = mode == 56 || mode == 57 || mode == 60 || (mode == 59 && (s.without90 || !s.atPlusHalfPi));
    if (ordinary && vectormath::haveAvx2())
        return ellipsometry::paintRowAvx2(mode, s, t, first, w, addition, out, left);
#endif
    (void)mode, (void)s, (void)t, (void)first, (void)addition, (void)out;
    for (std::size_t k = 0; k < w; ++k) left[k] = static_cast<std::uint32_t>(k);
    return w;
}

void hueWheels(const float* hue, std::size_t n, double s, double v, std::uint32_t* out)
{
#if SV_VECTOR_LIBRARY
    if (vectormath::haveAvx2()) return ellipsometry::hueWheelsAvx2(hue, n, s, v, out);
#endif
    for (std::size_t k = 0; k < n; ++k) out[k] = hueWheel(hue[k], s, v);
}

}  // namespace sv
