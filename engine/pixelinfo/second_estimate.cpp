// Window 1's second estimate: every Stokes parameter normalised by the sum of its own pair of
// frames, with the azimuth, degrees, ellipticity, phase difference, second complex variable,
// amplitude-ratio angle and ellipse that follow from it.
#include <cmath>

#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

// Together with the system's button-text colour these tell which pair sum divided a ratio: the
// system colour stands for S'0, brown for S''0 and green for S'''0.
const Rgb kBrown{128, 64, 0};
const Rgb kGreenText{72, 136, 0};

// The context of one secondEstimate call. It holds references, so it must not outlive the call.
// Each step writes straight into the shared report, and a later write to the same label replaces
// the earlier one.
struct Ctx {
    PixelReport& r;
    const Fmt& fmt;
    const PixelReportOptions& opt;
    std::string f(double v, int d) const { return fmt.f(v, d); }
    void text(const char* form, const char* name, std::string t) { setText(r, form, name, std::move(t)); }
};

enum class Sum { First, Second, Third };  // S'0, S''0, S'''0

// Colours the three labels of a ratio and rewrites its denominator, so that the formula on screen
// names the sum that really divided the value, also when a step fell back on another pair.
void colourRatio(Ctx& c, const char* denominator, const char* subscript, const char* value, Sum sum)
{
    const Rgb colour = sum == Sum::First ? kSystemButtonText : sum == Sum::Second ? kBrown : kGreenText;
    for (const char* l : {denominator, subscript, value}) c.r.control(kWindow1, l).foreground = colour;
    c.text(kWindow1, denominator, sum == Sum::First ? "/S'" : sum == Sum::Second ? "/S\"" : "/S\"'");
}

// A whole value is written without decimals, another with three: 1 gives "= 1" and 0.5 gives "=
// 0.500" with a point as separator.
std::string ratioText(const Ctx& c, float v) { return "= " + c.f(v, wholeSingle(v) ? 0 : 3); }

// The S'0 line and the ratios of the second column.
void normalisation(Ctx& c)
{
    PixelReport& r = c.r;
    // These sums carry the addition, and a0 is half of S'0. The divisions below use half sums
    // because CurA2, CurB2 and CurS3 are on that scale: CurA2 = 50 with S'0 = 300 gives 50 / 150 =
    // 0.333.
    const float s1sum = r.CurMean0And90, s2sum = r.CurMean45And135, s3sum = r.CurS0ForS3;
    const float add = r.addition;
    const float a0 = s1sum / 2.0f;
    r.InfoMeanIntensity2 = a0;
    const int q = std::floor(s1sum) == s1sum ? 0 : 1;
    // The addition enters S'0 twice, once per frame. With intensities summing to 280 and an
    // addition of 10, the labels read "= 300 =" and "= 280 + 2·10". Without an addition Label12 is
    // emptied, since an unset text would leave the former pixel's in place.
    if (add != 0.0f) {
        c.text(kWindow1, "Label18", "= " + c.f(s1sum, q) + " =");
        // S'0 without the addition from the table's values, as window 1's S0 line takes its own.
        c.text(kWindow1, "Label12", "= " + c.f(r.I0 + r.I90, q) + " + 2·" + c.f(add, q));
        c.text(kWindow1, "Label8", "= I(0°) + I(90°)+");
    } else {
        c.text(kWindow1, "Label18", "= " + c.f(s1sum, q));
        c.text(kWindow1, "Label12", "");
        c.text(kWindow1, "Label8", "= I(0°) + I(90°)");
    }

    const float a2 = r.CurA2, b2 = r.CurB2;
    // s1 is divided by its own half sum a0 where that is not 0, otherwise by half of S''0. Only
    // when both sums are 0 is the ratio given as unknown, and the sphere then gets 0 instead of a
    // division by zero.
    if (a0 != 0.0f || s2sum != 0.0f) {
        const Sum used = a0 != 0.0f ? Sum::First : Sum::Second;
        const float v = used == Sum::First ? a2 / a0 : a2 / (s2sum / 2.0f);
        colourRatio(c, "Label58", "Label59", "Label60", used);
        r.SphereSepS1 = v;
        c.text(kWindow1, "Label60", ratioText(c, v));
        c.text(kWindow4, "Label58", ratioText(c, v));
    } else {
        colourRatio(c, "Label58", "Label59", "Label60", Sum::First);
        c.text(kWindow1, "Label60", " неизвестно");
        c.text(kWindow4, "Label58", " неизвестно");
        r.SphereSepS1 = 0;
    }
    // The mirror of the choice above: s2 prefers its own pair's sum S''0 and falls back on a0.
    if (s2sum != 0.0f || a0 != 0.0f) {
        const Sum used = s2sum != 0.0f ? Sum::Second : Sum::First;
        const float v = used == Sum::Second ? b2 / (s2sum / 2.0f) : b2 / a0;
        colourRatio(c, "Label63", "Label64", "Label65", used);
        r.SphereSepS2 = v;
        c.text(kWindow1, "Label65", ratioText(c, v));
        c.text(kWindow4, "Label64", ratioText(c, v));
    } else {
        colourRatio(c, "Label63", "Label64", "Label65", Sum::First);
        c.text(kWindow1, "Label65", " неизвестно");
        c.text(kWindow4, "Label64", " неизвестно");
        r.SphereSepS2 = 0;
    }
    // Unlike the SphereSep values and the texts, these two take no fallback: a pair without a sum
    // of its own gives 0. With S'0 = 0 and S''0 = 200, CurA2 = 20 shows 0.2 in the label while
    // InfoNormS1 stays 0. The azimuth and the degrees are built on these.
    r.InfoNormS1 = a0 != 0.0f ? a2 / a0 : 0.0f;
    r.InfoNormS2 = s2sum != 0.0f ? b2 / (s2sum / 2.0f) : 0.0f;

    static const char* kGroup1[] = {"Label93", "Label94", "Label95"};
    static const char* kGroup2[] = {"Label11", "Label12", "Label16"};
    if (r.frameCount == 6) {
        float h = 0;
        Sum used = Sum::Third;
        bool divide = true;
        // The divisor of s3 is taken in the order S'''0, S''0, S'0, the first that is not 0. With
        // S'''0 = 0 and S''0 = 200, h is 100 and CurS3 = 20 gives 0.2.
        if (s2sum != 0.0f) {
            if (s3sum != 0.0f) h = s3sum / 2.0f, used = Sum::Third;
            else h = s2sum / 2.0f, used = Sum::Second;
        } else if (s3sum != 0.0f) {
            h = s3sum / 2.0f, used = Sum::Third;
        } else if (s1sum != 0.0f) {
            h = s1sum / 2.0f, used = Sum::First;
        } else {
            divide = false;
        }
        float v = 0;
        if (divide) {
            v = r.CurS3 / h;
            c.text(kWindow1, "Label75", ratioText(c, v));
            c.text(kWindow4, "Label69", ratioText(c, v));
        } else {
            // With no sum to divide by, the value is rebuilt from the degree of circular
            // polarization. CurDocp is used as a magnitude, so the sign has to come from CurS3;
            // the labels still call the ratio unknown.
            v = static_cast<float>(signOf(r.CurS3) * r.CurDocp);
            c.text(kWindow1, "Label75", " неизв-но");
            c.text(kWindow4, "Label69", " неизвестно");
        }
        // Both fields get the same value here, but phaseDifference may later replace InfoNormS3,
        // while SphereSepS3 keeps this one.
        r.InfoNormS3 = v;
        r.SphereSepS3 = v;
        colourRatio(c, "Label73", "Label74", "Label75", used);
        // Whether the pairs' sums differ, told from the intensities without the addition that both carry.
        const bool sumsDiffer = r.Ik45 + r.Ik135 != r.I45 + r.I135;
        setVisible(r, kWindow1, "Line14", sumsDiffer);
        setVisible(r, kWindow2, "Line3", sumsDiffer);
        for (const char* l : kGroup1) setVisible(r, kWindow1, l, true);
        for (const char* l : kGroup2) setVisible(r, kWindow2, l, true);
    } else {
        const float n1 = r.InfoNormS1, n2 = r.InfoNormS2;
        // Without compensator frames s3 is not measured, so this is the ellipticity that a
        // circular degree of 1 would give: tan(atan(1 / p) / 2) with p = sqrt(s1² + s2²). For p =
        // 1 it is tan(π/8) = 0.414. At p = 0 the quotient would divide by zero, so its limit
        // tan(π/4) = 1 is set directly.
        r.InfoEllipticityLimit2 = (n1 == 0.0f && n2 == 0.0f)
                                      ? 1.0f
                                      : static_cast<float>(std::tan(std::atan(1.0 / std::sqrt(double(n1) * n1 + double(n2) * n2)) / 2));
        c.text(kWindow1, "Label75", " неизвестно");
        c.text(kWindow4, "Label69", " неизвестно");
        r.SphereSepS3 = 0;
        c.text(kWindow1, "Label70", " неизвестно");
        c.text(kWindow4, "Label54", " неизвестно");
        c.text(kWindow1, "Label45", " неизвестно");
        // The hiding must be written out: an unset visibility leaves a control as it is, and the
        // groups shown for a six-frame pixel would stay on screen for a four-frame one.
        for (const char* l : kGroup1) setVisible(r, kWindow1, l, false);
        setVisible(r, kWindow1, "Line14", false);
        for (const char* l : kGroup2) setVisible(r, kWindow2, l, false);
        setVisible(r, kWindow2, "Line3", false);
    }
}

// Marks on the sphere that a degree came out above 1. For six frames it runs twice, first for the
// linear degree and then for the total one, and the later call decides the border. When the option
// is off, a degree above 1 leaves the line's visibility untouched, whereas a degree within 1 hides
// it in either case.
void secondClampMark(Ctx& c, bool above)
{
    c.r.control(kWindow4, "Shape3").border = above ? kClampBorderRgb : kBlackRgb;
    if (!above) setVisible(c.r, kWindow4, "Line54", false);
    else if (c.opt.showClampMarkOnSphere) setVisible(c.r, kWindow4, "Line54", true);
}

// The second estimate's azimuth and degree of linear polarization.
void azimuthAndDolp(Ctx& c)
{
    PixelReport& r = c.r;
    const float s1 = r.InfoNormS1, s2 = r.InfoNormS2;
    const float sq = s2 * s2 + s1 * s1;
    r.InfoDolpDouble2 = std::sqrt(double(sq));
    // Ordered without the addition, which would only round the intensities together.
    const float I0 = r.I0, I45 = r.I45, I90 = r.I90, I135 = r.I135;
    // The 0 for s1 = 0 is only a placeholder: each case below that reads this angle requires s1 to
    // differ from 0.
    const double at = s1 != 0.0f ? std::atan(double(s2) / double(s1)) : 0.0;
    std::string named;
    bool computed = false;
    float az = 0;
    // The ladder's first three cases divide by s1; where a negative addition leaves s1 = 0 they
    // fall through to the cases made for s1 = 0.
    const bool s1Known = s1 != 0.0f;
    // The arctangent covers only half of the circle of (s1, s2), so the order of the intensities
    // tells which half applies. Here I0 exceeds I90, s1 is positive and half the arctangent is
    // already the azimuth.
    if (s1Known && ((I0 >= I45 && I0 > I90 && I135 > I45 && I135 >= I90) ||
                    (I0 >= I135 && I0 > I90 && I45 > I135 && I45 >= I90))) {
        az = static_cast<float>(at / 2), computed = true;
    } else if (s1Known && I45 >= I0 && I45 > I135 && I90 > I0 && I90 >= I135) {
        // I45 and I90 lead, so s1 < 0 and s2 > 0, and π is added before halving. With s1 = -0.5
        // and s2 = 0.5 the arctangent is -0.7854 and the azimuth (3.1416 - 0.7854) / 2 = 1.1781,
        // or 67.5°. The next case is its mirror and subtracts π, giving -67.5° when s2 is -0.5.
        az = static_cast<float>((at + kPiDec) / 2), computed = true;
    } else if (s1Known && I90 > I0 && I90 >= I45 && I135 >= I0 && I135 > I45) {
        az = static_cast<float>((at - kPiDec) / 2), computed = true;
    } else if (I0 == I90 && I45 >= I0 && I45 > I135) {
        // The next cases rest on exact equality within a pair, which puts the azimuth on one of
        // the four frame directions. It is set from a constant and the text is fixed, so no
        // rounded number is shown.
        az = static_cast<float>(kQuarterPiDec), named = "Азимут = п/4 рад. = 45°";
    } else if (I0 == I90 && I135 > I45 && I135 >= I0) {
        az = static_cast<float>(-kQuarterPiDec), named = "Азимут = -п/4 рад. = -45°";
    } else if (I45 == I135 && I0 > I90 && I0 >= I45) {
        az = 0, named = "Азимут = 0 рад.";
    } else if (I45 == I135 && I90 > I0 && I90 >= I45) {
        az = static_cast<float>(kHalfPiDec), named = "Азимут = п/2 рад. = 90°";
    } else if (I0 == I45 && I0 == I90 && I0 == I135) {
        // Four equal intensities have no preferred direction. The azimuth is set to 0 so that
        // later steps have a defined angle to work with.
        az = 0, named = "Азимутальный угол произвольный";
        r.InfoEllipticity2 = 1.0f;
    } else if (s1 > 0) {
        // Reached when the intensities rank in none of the orders above, as with I0 = 100, I45 =
        // 40, I90 = 60 and I135 = 30. The signs of s1 and s2 then choose among the same three
        // formulas.
        az = static_cast<float>(at / 2), computed = true;
    } else if (s1 < 0 && s2 >= 0) {
        az = static_cast<float>((at + kPiDec) / 2), computed = true;
    } else if (s1 < 0 && s2 < 0) {
        az = static_cast<float>((at - kPiDec) / 2), computed = true;
    } else if (I0 > I45 && I0 > I135) {
        // From here on s1 is 0 and cannot give a direction, so the largest intensity names it.
        az = 0, named = "Азимут = 0 рад.";
    } else if (I45 > I0 && I45 > I90 && I45 > I135) {
        az = static_cast<float>(kQuarterPiDec), named = "Азимут = п/4 рад. = 45°";
    } else if (I90 > I45 && I90 > I135) {
        az = static_cast<float>(kHalfPiDec), named = "Азимут = п/2 рад. = 90°";
    } else {
        az = static_cast<float>(-kQuarterPiDec), named = "Азимут = -п/4 рад. = -45°";
    }
    if (computed) {
        // Decimals are dropped when the part above the whole number would not show: 0.3927 rad is
        // written "0.393" and its 22.5° as "22.50", while exactly 0 is written "0".
        const int p1 = static_cast<float>(az - std::floor(az)) > 0.000499f ? 3 : 0;
        const float d = static_cast<float>(degreesDec(az));
        const int p2 = static_cast<float>(d - std::floor(d)) > 0.00499f ? 2 : 0;
        named = "Азимут = " + c.f(az, p1) + " рад. = " + c.f(d, p2) + "°";
    }
    r.InfoAzimuth2 = az;
    c.text(kWindow1, "Label22", named);

    const float S1 = r.CurMean0And90, S2 = r.CurMean45And135;
    const std::string head = "Степень линейной поляризации = ";
    if (S1 != 0.0f) {
        // The stored degree is not limited to 1. The label shows 1 with the computed figure in
        // brackets, while phaseDifference later tests the stored value against 1.
        r.InfoDolp2 = S2 != 0.0f ? static_cast<float>(r.InfoDolpDouble2) : std::fabs(s1);
        if (r.InfoDolp2 <= 1.0f) c.text(kWindow1, "Label20", head + c.f(r.InfoDolp2, 3));
        else c.text(kWindow1, "Label20", head + "1\r\n(вычислено " + c.f(r.InfoDolp2, 3) + ")");
        secondClampMark(c, r.InfoDolp2 > 1.0f);
    } else if (S2 != 0.0f) {
        r.InfoDolp2 = std::fabs(s2);
        c.text(kWindow1, "Label20", head + c.f(r.InfoDolp2, 3));
        secondClampMark(c, false);
    } else {
        // Neither pair has light: the degree is 0 rather than a value left from another pixel.
        r.InfoDolp2 = 0;
        // Both sums can be 0 although single intensities are not, for example 5 and -5 in one pair
        // after a negative addition. Such a pixel gets degree 0; one with four zero intensities
        // gets an arbitrary degree.
        const bool any = r.CurI0 != 0 || r.CurI45 != 0 || r.CurI90 != 0 || r.CurI135 != 0;
        c.text(kWindow1, "Label20", any ? "Степень линейной поляризации = 0" : "Степень линейной поляризации произвольная");
        secondClampMark(c, false);
    }
}

// Handles a linear part too large for a real ellipticity: (1 - P) / (1 + P) is then negative and
// its root imaginary. The root of the magnitude is used, and the arctangent of i·e becomes i times
// 0.5·ln((1 + e) / (1 - e)). For P = 1.5, e = sqrt(0.5 / 2.5) = 0.447 and the angle's magnitude is
// 0.481.
void imaginaryOrFull(Ctx& c, double P)
{
    PixelReport& r = c.r;
    const double e = std::sqrt(std::fabs((P - 1) / (P + 1)));
    r.InfoEllipticity2 = static_cast<float>(e);
    // Tested in single precision to keep e = 1 away from the logarithm, where 1 - e would be a
    // zero divisor. P = 0, which a negative addition can bring here, gives exactly that and takes
    // the full range from -1 to 1.
    if (static_cast<float>(e) < 1.0f) {
        const double chi = 0.5 * std::log((1 + e) / (1 - e));
        r.InfoEllipticityAngle2 = static_cast<float>(chi);
        const double t = std::tan(chi);
        c.text(kWindow1, "Label24", "Угол эллиптичности = 0\r\n(вычислено от -i·" + c.f(chi, 3) + " до i·" + c.f(chi, 3) + " рад.)");
        c.text(kWindow1, "Label26", "Эллиптичность = 0\r\n(вычислено от -i·" + c.f(t, 3) + " до i·" + c.f(t, 3) + ")");
    } else {
        r.InfoEllipticityAngle2 = static_cast<float>(kQuarterPiDec);
        r.InfoEllipticity2 = 1.0f;
        c.text(kWindow1, "Label24", "Угол эллиптичности = -п/4 — п/4 рад.");
        c.text(kWindow1, "Label26", "Эллиптичность в диапазоне от -1 до 1");
    }
}

// The second estimate's degree of polarization and ellipticity.
void dopAndEllipticity(Ctx& c)
{
    PixelReport& r = c.r;
    const double P = r.InfoDolpDouble2;
    if (r.frameCount == 4) {
        c.text(kWindow1, "Label28", "Степень поляризации неизвестна");
        if (P > 1) {
            imaginaryOrFull(c, P);
        } else {
            const float add = r.addition, a0 = r.InfoMeanIntensity2;
            double e = 0;
            // With four frames the ellipticity is only bounded. The bound is that of fully
            // polarized light, where s3² = 1 - P². For P = 0.6 it is sqrt(0.4 / 1.6) = 0.5, an
            // angle of 0.464 rad or 26.57°.
            if (add == 0.0f || a0 == 0.0f) {
                // Without light in the first pair the addition's share is unknown: as without it.
                e = std::sqrt((1 - P) / (1 + P));
            } else {
                // k takes the place of the 1 in the formula without an addition. With a0 = 100 and
                // an addition of 10, k = 1.1 and P = 0.6 gives sqrt(0.5 / 1.7) = 0.542. Since P is
                // not negative, k > P keeps both the root's argument and the divisor positive.
                const double k = add / a0 + 1.0;
                if (k <= P) {  // a negative addition larger than the light: outside the ball
                    imaginaryOrFull(c, P);
                    r.ShowEllipse = true;
                    return;
                }
                e = std::sqrt((k - P) / (k + P));
            }
            const double chi = std::atan(e);
            r.InfoEllipticity2 = static_cast<float>(e);
            r.InfoEllipticityAngle2 = static_cast<float>(chi);
            c.text(kWindow1, "Label24", "Угол эллиптичности = -" + c.f(chi, 3) + " — " + c.f(chi, 3) + " рад.\r\nили -" +
                                            c.f(degreesDec(chi), 2) + "° — " + c.f(degreesDec(chi), 2) + "°.");
            c.text(kWindow1, "Label26", "Эллиптичность от -" + c.f(e, 3) + " до " + c.f(e, 4));
        }
        r.ShowEllipse = true;
        return;
    }
    if (r.frameCount != 6) return;
    // The total degree joins this estimate's s1 and s2 with the first estimate's CurDocp, not with
    // InfoNormS3. For s1 = 0.3, s2 = 0.4 and CurDocp = 0.5 it is sqrt(0.25 + 0.25) = 0.707.
    const float sq = r.InfoNormS1 * r.InfoNormS1 + r.InfoNormS2 * r.InfoNormS2;
    r.InfoDop2 = static_cast<float>(std::sqrt(double(sq) + double(r.CurDocp) * r.CurDocp));
    const std::string head = "Степень поляризации = ";
    if (r.InfoDop2 < 1.0f) c.text(kWindow1, "Label28", head + c.f(r.InfoDop2, 3));
    else if (r.InfoDop2 == 1.0f) c.text(kWindow1, "Label28", head + "1");
    else c.text(kWindow1, "Label28", head + "1\r\n(вычислено " + c.f(r.InfoDop2, 3) + ")");
    secondClampMark(c, r.InfoDop2 > 1.0f);
    // The sense of rotation comes from CurS3 alone and is multiplied onto CurDocp, which serves as
    // a magnitude.
    const int sigma = signOf(r.CurS3);
    if (sq > 0) {
        // Half the arctangent of the circular over the linear degree: 0.5 over 0.5 gives π/8 =
        // 0.393 rad and an ellipticity of 0.414, negative when sigma is -1.
        const double chi = std::atan(sigma * r.CurDocp / std::sqrt(double(sq))) / 2;
        r.InfoEllipticityAngle2 = static_cast<float>(chi);
        c.text(kWindow1, "Label24", "Угол эллиптичности = " + c.f(chi, 3) + " рад. = " + c.f(degreesDec(chi), 2) + "°");
        r.InfoEllipticity2 = static_cast<float>(std::tan(chi));
        c.text(kWindow1, "Label26", "Эллиптичность = " + c.f(r.InfoEllipticity2, 3));
    } else {
        // Without a linear part the quotient would divide by zero. The state is circular, so the
        // angle is ±π/4 by the sign of CurS3, or 0 when there is no circular part either.
        r.InfoEllipticityAngle2 = static_cast<float>(sigma * kQuarterPiDec);
        if (sigma > 0) {
            c.text(kWindow1, "Label24", "Угол эллиптичности = п/4 рад. = 45°");
            c.text(kWindow1, "Label26", "Эллиптичность = 1");
        } else if (sigma < 0) {
            c.text(kWindow1, "Label24", "Угол эллиптичности = -п/4 рад. = -45°");
            c.text(kWindow1, "Label26", "Эллиптичность = -1");
        } else {
            c.text(kWindow1, "Label24", "Угол эллиптичности = 0");
            c.text(kWindow1, "Label26", "Эллиптичность = 0");
        }
        r.InfoEllipticity2 = static_cast<float>(sigma);
    }
    r.ShowEllipse = true;
}

// The phase difference between Ey and Ex; true when the pixel has no brightness at all (six
// frames), which skips the second complex variable.
bool phaseDifference(Ctx& c)
{
    // Reads InfoAzimuth2, InfoDolp2 and InfoEllipticity2, so it has to follow the steps that set
    // them.
    PixelReport& r = c.r;
    std::string text, tip;
    bool dark = false;
    const float I0 = r.CurI0, I45 = r.CurI45, I90 = r.CurI90, I135 = r.CurI135;
    // I45 − I135 without the addition, which cancels in it.
    const float diagonalDifference = r.I45 - r.I135;
    const float e2 = r.InfoEllipticity2;
    const std::string radPi2 = c.f(kHalfPiDec, 4), rad3Pi2 = c.f(kThreeHalfPiDec, 4);
    if (r.frameCount == 4) {
        const float S2 = diagonalDifference;
        if (r.InfoDolp2 >= 1.0f) {
            // Fully linear light has its components in phase or opposed, and the sign of I45 -
            // I135 tells which. With no difference one component is absent and the phase has no
            // meaning.
            text = S2 > 0 ? "= 0" : S2 < 0 ? "= " + c.f(kPiDec, 4) + " радиана = п = 180°" : " произвольный";
        } else if (static_cast<float>(I45 + I0 + I90 + I135) == 0.0f) {
            text = " неизвестен", tip = "т.к. пиксель нулевой яркости.";
        } else if (r.InfoAzimuth2 >= static_cast<float>(kHalfPiDec)) {
            // The bound is cast to single precision because InfoAzimuth2 was stored from the same
            // constant that way; against the double, the comparison would depend on the rounding.
            // The vertical is taken out here, before its tangent is formed below.
            if (e2 == 0.0f) text = " произвольный.", tip = "Любой сдвиг фаз.";
            else text = " произвольный", tip = "При вертикалной линейной поляризации любой сдвиг фаз";
        } else {
            const float t = static_cast<float>(std::tan(double(r.InfoAzimuth2)));
            const float w = (1 - e2 * e2) * t;
            if (w != 0.0f) {
                // tan δ = (t² + 1)·e / ((1 - e²)·t), where t is the tangent of the azimuth. For an
                // azimuth of π/8 and e = 0.5 it is 0.5858 / 0.3107 = 1.886, so δ = 1.083 rad. As e
                // is only a bound here, the text gives the range from -δ to δ.
                const double delta = std::atan((double(t) * t + 1) * e2 / w);
                r.CurPhaseDifference = delta;
                if (w > 0) {
                    text = "от " + c.f(-delta, 4) + " до " + c.f(delta, 4) + " рад.= " + c.f(degreesDec(-delta), 2) +
                           "° до " + c.f(degreesDec(delta), 2) + "°";
                    tip = "Значения " + c.f(-delta, 4) + " рад. или " + c.f(delta, 4) +
                          " рад. при полностью поляризованном излучении";
                } else {
                    // For a negative azimuth δ is negative and the range lies around π instead of
                    // 0. At -π/8 with e = 0.5, δ = -1.083 and the text runs from 2.058 to 4.225
                    // rad. CurPhaseDifference keeps the unshifted δ.
                    const double lo = delta + kPiDec, hi = kPiDec - delta;
                    text = "от " + c.f(lo, 4) + " до " + c.f(hi, 4) + " рад.= " + c.f(degreesDec(lo), 2) + "° до " +
                           c.f(degreesDec(hi), 2) + "°";
                    tip = "Значения " + c.f(lo, 4) + " рад. и " + c.f(hi, 4) + " рад. при полностью поляризованном излучении";
                }
            } else if (e2 != 0.0f) {
                // w is 0 for an azimuth of 0 or for e = 1. The axes then lie along x and y or the
                // state is circular, so a non-zero ellipticity means a quarter period, with its
                // sign unknown.
                text = "= ±" + radPi2 + " радиана = ±п/2", tip = "Без компенсатора знак не определить";
            } else {
                text = " не определён", tip = "Без компенсатора сдвиг фаз не определить.";
            }
        }
    } else if (r.frameCount == 6) {
        const std::string at270 = "= " + rad3Pi2 + " радиана = " + c.f(1.5, 1) + "·п = 270°";
        const std::string at90 = "= " + radPi2 + " радиана = п/2 = 90°";
        if (static_cast<float>(I45 + I135 + I0 + I90) == 0.0f && r.CurDocp == 0.0f) {
            text = " неизвестен", tip = "т.к. пиксель с нулевой яркостью";
            dark = true;
        } else if (r.CurMean45And135 == 0.0f) {
            // Without light in the diagonal pair s2 cannot be formed, so the sign of CurS3 alone
            // picks 90° or 270°.
            text = r.CurS3 > 0 ? at90 : r.CurS3 < 0 ? at270 : " произвольный.";
        } else {
            const float s2 = diagonalDifference / r.CurMean45And135;
            const float s3 = static_cast<float>(signOf(r.compensatorHalfDifference) * r.docpPlane);
            // Replaces the values that normalisation left. The azimuth, degrees and ellipticity
            // were already computed from the former ones, so moving this step ahead of theirs
            // would change their results.
            r.InfoNormS2 = s2;
            r.InfoNormS3 = s3;
            if (s2 != 0.0f) {
                // The shifts bring the arctangent into the range from 0 to 2π. s2 = -0.5 with s3 =
                // 0.5 gives -0.7854 + 3.1416 = 2.3562, or 135°; s2 = 0.5 with s3 = -0.5 gives
                // 5.4978, or 315°.
                double delta = std::atan(double(s3 / s2));  // a quotient of two Singles is a Single
                if (s2 > 0 && s3 < 0) delta += kTwoPiDec;
                if (s2 < 0) delta += kPiDec;
                r.CurPhaseDifference = delta;
                text = delta == 0 ? "= 0" : "= " + c.f(delta, 4) + " радиана = " + c.f(degreesDec(delta), 3) + "°";
            } else if (s3 > 0) {
                text = at90;
            } else if (s3 < 0) {
                text = at270;
            } else {
                r.InfoNormS2 = 0, r.InfoNormS3 = 0;
                if (static_cast<float>(I90 + I0) == 0.0f) text = " неизвестен", tip = "т.к. неполяризованное излучение.";
                else text = "= 0";
            }
        }
    } else {
        return false;
    }
    c.text(kWindow1, "Label79", text);
    // The tip is written even when it is empty, because an empty tip clears the one left by
    // another pixel.
    for (const char* l : {"Label79", "Label84", "Label85", "Label30", "Label31"}) r.control(kWindow1, l).toolTip = tip;
    return dark;
}

// The second complex variable on window 5's second plane, and the marks of ±i.
void secondComplexVariable(Ctx& c, bool dark)
{
    // The plane's origin is only read here, so it must already be in the report.
    PixelReport& r = c.r;
    const double X0 = r.ComplexPlaneOriginX, Y0 = r.ComplexPlaneOriginY;
    const float az = r.InfoAzimuth2;
    const float halfPi = static_cast<float>(kHalfPiDec);
    ControlState& one = r.control(kWindow5, "Label32");
    const int oneH = c.opt.unitLabelOneHeight;
    Drawing& p1 = drawingOf(r, kWindow5, "Picture1");
    Drawing& p2 = drawingOf(r, kWindow5, "Picture2");
    if (r.frameCount == 4) {
        if (static_cast<float>(r.CurMean0And90 / 2.0f + r.CurA2) == 0.0f) {
            // The divisor of Ey/Ex vanishes, so the variable is infinite and neither a range nor a
            // point is drawn. The label "1" goes above the axis.
            c.text(kWindow5, "Label31", "± бесконечность — вертикальная линейная");
            one.top = static_cast<int>(Y0) - oneH - 3;
        } else {
            const float S1 = r.CurMean0And90;
            // D is a0² - a2² - b2², which is negative when the linear part exceeds the light. For
            // a vertical azimuth it decides whether the caption may still name a linear state.
            const float D = S1 * S1 / 4.0f - r.CurA2 * r.CurA2 - r.CurB2 * r.CurB2;
            paintRange(r, 2, c.opt);
            if (az == halfPi || az == -halfPi) {
                c.text(kWindow5, "Label31", D >= 0 ? "± бесконечность — вертикальная линейная" : "± бесконечность");
            } else {
                const double e = r.InfoEllipticity2, t = std::tan(double(az));
                // The variable is (t + i·e) / (1 - i·e·t), split into its parts. For an azimuth of
                // π/8 and e = 0.5 the divisor is 1.043, the real part 0.298 and the imaginary part
                // 0.562. Four frames leave the sign of e open, hence the ± in the caption.
                const double im = ((t * t + 1) * e) / (e * e * t * t + 1);
                const double re = ((1 - e * e) * t) / (e * e * t * t + 1);
                if (re == 0 && (im == 1 || im == -1)) c.text(kWindow5, "Label31", "± i  — одна из круговых поляризаций.");
                else c.text(kWindow5, "Label31", c.f(re, 3) + " ± i·" + c.f(im, 3));
            }
        }
    } else if (r.frameCount == 6 && !dark) {
        if (az == halfPi) {
            c.text(kWindow5, "Label31", "± бесконечность");
            r.control(kWindow5, "Label28").left = static_cast<int>(X0) + 4;
            one.top = static_cast<int>(Y0) - oneH - 3;
        } else {
            paintRange(r, 4, c.opt);
            const double t = std::tan(double(az));
            // The angle is signed for six frames, so e and with it the imaginary part carry the
            // sense of rotation.
            const double e = std::tan(double(r.InfoEllipticityAngle2));
            const double re = ((1 - e * e) * t) / (e * e * t * t + 1);
            // The label "i" moves to the side of the axis away from the point: with the default
            // width of 3 it stands at X0 - 8 for a positive real part and at X0 + 4 otherwise. The
            // label "1" is likewise kept off the point vertically.
            r.control(kWindow5, "Label28").left =
                re > 0 ? static_cast<int>(X0) - c.opt.unitLabelIWidth - 5 : static_cast<int>(X0) + 4;
            const double im = ((t * t + 1) * e) / (e * e * t * t + 1);
            auto plot = [&](double x, double y) {
                // Near the vertical the tangent can push the point beyond what a painter accepts.
                // The point is then left out, while the caption still gives its value.
                if (!drawable(x) || !drawable(y)) return;
                // The white dot has to follow the wider black one, or it would be covered. One
                // unit of the plane is 24 pixels and y grows downwards, so 0.5 + i·0.5 lies at (X0
                // + 12, Y0 - 12).
                p2.ops.push_back(pointOp(x, y, kBlackRgb, 3));
                p2.ops.push_back(pointOp(x, y, kWhiteRgb));
            };
            if (im > 0) {
                c.text(kWindow5, "Label31", c.f(re, 3) + " + i·" + c.f(im, 3));
                plot(X0 + 24 * re, Y0 - 24 * im);
                one.top = static_cast<int>(Y0) + 4;
            } else if (im < 0) {
                c.text(kWindow5, "Label31", c.f(re, 3) + " - i·" + c.f(std::fabs(im), 3));
                plot(X0 + 24 * re, Y0 + 24 * std::fabs(im));
                one.top = static_cast<int>(Y0) - oneH - 3;
            } else {
                c.text(kWindow5, "Label31", c.f(re, 3));
                plot(X0 + 24 * re, Y0);
                one.top = static_cast<int>(Y0) - oneH - 4;
            }
        }
    } else if (r.frameCount == 6) {
        // Without brightness there is no variable to plot; the text says so rather than keep
        // another pixel's.
        c.text(kWindow5, "Label31", "Комплексная переменная неизвестна");
        p1.ops.push_back(pointOp(X0, Y0 + 24, kBlackRgb));
        p2.ops.push_back(pointOp(X0, Y0 + 24, kBlackRgb));
    }
    p1.ops.push_back(pointOp(X0, Y0 - 24, kBlackRgb));
    p2.ops.push_back(pointOp(X0, Y0 - 24, kBlackRgb));
}

// The second amplitude-ratio angle, the second ellipse and the S'0 ≠ S''0 line.
void amplitudeRatioAndEllipse(Ctx& c)
{
    PixelReport& r = c.r;
    const float s = static_cast<float>(std::sin(double(r.InfoAzimuth2)));
    const float co = static_cast<float>(std::cos(double(r.InfoAzimuth2)));
    const double e = r.InfoEllipticity2;
    const std::string head = "Угол отнош-я амплитуд Ay к Ax";
    ControlState& label = r.control(kWindow1, "Label81");
    if (r.frameCount == 4) {
        label.toolTip = "";
        if (static_cast<float>(r.CurMean45And135 + r.CurI0 + r.CurI90) == 0.0f) {
            label.text = head + " неизв-н";
        } else {
            // D is the squared amplitude along x of an ellipse with unit major axis, and the
            // numerator below is the one along y. For an azimuth of π/8 and e = 0.5 the ratio is
            // 0.3598 / 0.8902, so psiMax = 0.566 rad or 32.45°. With e = 0 the same formula gives
            // psiLin = 0.393. D = 0 would mean no x component, which is 90°.
            const double D = e * e * s * s + double(co) * co;
            if (D <= 0) {
                label.text = "Угол отношения амплитуд Ay к Ax п/2 = 90°";
            } else {
                const double psiMax = std::atan(std::sqrt((e * e * co * co + double(s) * s) / D));
                const double psiLin = std::atan(std::fabs(double(s) / co));
                label.text = head + " от " + c.f(psiLin, 4) + " до " + c.f(psiMax, 4) + " рад. = " +
                             c.f(degreesDec(psiMax), 2) + "°";
                label.toolTip = "Значение " + c.f(psiMax, 4) + " рад. при полностью поляризованном излучении, а " +
                                c.f(psiLin, 4) + " рад. при линейно поляризованной частичной поляризации";
            }
        }
    } else {
        label.toolTip = "";
        if (r.InfoMeanIntensity2 == 0.0f) {
            // No light in the 0° and 90° pair leaves only the compensator pair to judge by. Its
            // two values are compared without the addition, but their sum is tested for darkness
            // with it.
            if (r.Ik45 != r.Ik135) label.text = head + " = " + c.f(kQuarterPiDec, 4) + " = 45°";
            else if (static_cast<float>(r.CurIk135 + r.CurIk45) == 0.0f) label.text = head + " не известен";
            else label.text = head + " не определён";
        } else {
            const float e2 = static_cast<float>(e * e);
            // -1 stands for "not computed": a computed angle is the arctangent of a root and never
            // negative. The vertical linear case writes its own text, and the marker keeps the
            // line below from replacing it.
            double psi = -1;
            if (r.InfoAzimuth2 >= static_cast<float>(kHalfPiDec)) {
                // At the vertical the tangent is replaced by the formula's limit, 1 / e². For e =
                // 0.5 the angle is atan(2) = 1.107 rad or 63.43°.
                if (e2 == 0.0f) label.text = head + " = " + c.f(kHalfPiDec, 4) + " = 90°";
                else psi = std::atan(std::sqrt(1.0 / e2));
            } else {
                const float t = static_cast<float>(std::tan(double(r.InfoAzimuth2)));
                psi = std::atan(std::sqrt((double(t) * t + e2) / (double(t) * t * e2 + 1)));
            }
            if (psi >= 0) label.text = head + " = " + c.f(psi, 4) + " = " + c.f(degreesDec(psi), 2) + "°";
        }
    }

    // The ellipse is tested against the total degree for six frames and the linear one for four,
    // since InfoDop2 is set only when the circular part was measured.
    drawingOf(r, kWindow1, "Picture2") =
        ellipsePlot(ellipseInput(r, c.opt, e, r.InfoEllipticityAngle2, co, s, r.InfoAzimuth2,
                                 r.frameCount == 6 ? r.InfoDop2 : r.InfoDolp2, r.InfoMeanIntensity2));
    setVisible(r, kWindow1, "Line15", r.I0 + r.I90 != r.I45 + r.I135);
}

}  // namespace

// Needs the first estimate's pair sums, CurA2, CurB2, CurS3 and CurDocp in the report. The order
// of the steps is fixed: the ratios feed the azimuth and linear degree, these feed the
// ellipticity, and all of them feed the phase, the complex variable and the ellipse.
void secondEstimate(PixelReport& r, const Fmt& fmt, const PixelReportOptions& opt)
{
    Ctx c{r, fmt, opt};
    normalisation(c);
    azimuthAndDolp(c);
    dopAndEllipticity(c);
    const bool dark = phaseDifference(c);
    secondComplexVariable(c, dark);
    amplitudeRatioAndEllipse(c);
}

}  // namespace sv
