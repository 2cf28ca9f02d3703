/*
 * Looks for the S3 that brings F = cos χ' · R / S0 − cos χ nearest to zero. target() supplies the
 * samples of both passes, and the status chooses which of two rules gives it R and the angle. The
 * coarse pass tries S3 = 0, 1, 2 and so on for c samples and records the plot as it goes; the fine
 * pass starts just below its pick and only improves the number. The messages are built last, from
 * the results of both passes.
 */
#include "engine/analysis/s3_check.h"

#include <cmath>
#include <cstdio>

#include "engine/core/number_format.h"
#include "engine/core/rounding.h"

namespace sv {
namespace {

// Half of atan's limit π/2, used where u² = 1 and u / √(1 − u²) would divide by zero.
constexpr double kQuarter = 0.7853981625;

struct Target {
    double F = 0;
    double R = 0;
    bool defined = false;
    bool beyond = false;     // 1 − u² < 0
    bool differenceRoot = false;  // rule B took √(S1² + S2² − S3²)
};

// Below |u| = 1 this is half the arcsine: u = 0.6 gives w = 0.64 and 0.5 · atan(0.75) = 0.322. For
// u growing past 1 the angle falls from 45° towards 22.5°.
double halfAngle(double u, bool& beyond)
{
    const double w = 1.0 - u * u;
    beyond = w < 0;
    if (w > 0) return 0.5 * std::atan(u / std::sqrt(w));
    if (w == 0) return kQuarter;
    return 0.5 * std::atan(u / std::sqrt(u * u - 1.0));
}

// Rule B takes the difference root until S3² exceeds S1² + S2², then the sum. With S1 = 30 and S2
// = 40, S3 = 30 gives R = 40; from 36 to 49 S3 / R is above 1; 50 gives R = 0 and stays undefined;
// 51 uses the sum.
Target target(float S0, float S1, float S2, float S3, double chi, bool ruleB)
{
    Target t;
    const float sum = S1 * S1 + S2 * S2 + S3 * S3;
    const float diff = S1 * S1 + S2 * S2 - S3 * S3;
    if (ruleB && diff >= 0.0f) {
        t.R = std::sqrt(static_cast<double>(diff));
        t.differenceRoot = true;
    } else {
        t.R = std::sqrt(static_cast<double>(sum));
    }
    if (!(t.R > 0.0) || S0 == 0.0f) return t;  // S3 / R undefined
    const double u = S3 / t.R;
    double chiPrime;
    if (ruleB) {
        chiPrime = halfAngle(u, t.beyond);
    } else {
        if (!(1.0 - u * u > 0.0)) return t;
        chiPrime = 0.5 * std::atan(u / std::sqrt(1.0 - u * u));
    }
    t.F = std::cos(chiPrime) * t.R / S0 - std::cos(chi);
    t.defined = std::isfinite(t.F);
    return t;
}

}  // namespace

std::string plainNumber(double v, char sep)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.7g", v);
    std::string s = buf;
    // Text with an exponent is left alone: trimming would turn 1.5e+10 into 1.5e+1.
    if (s.find('e') == std::string::npos && s.find('.') != std::string::npos) {
        while (!s.empty() && s.back() == '0') s.pop_back();
        if (!s.empty() && s.back() == '.') s.pop_back();
    }
    for (char& c : s)
        if (c == '.') c = sep;
    if (s == "-0") s = "0";
    return s;
}

std::optional<S3Check> s3Check(const S3Input& in, int c, char sep)
{
    const float S0 = 2.0f * in.a0, S1 = 2.0f * in.a2, S2 = 2.0f * in.b2;
    if ((S1 == 0.0f && S2 == 0.0f) || S0 == 0.0f) return std::nullopt;
    const bool ruleB = in.status >= 10;
    const double sigma = ruleB ? -1.0 : 1.0;
    S3Check r;
    float S3 = 0.0f;
    double Fprev = 0.0, F = 0.0, min1 = 10000.0, s3dop = 0.0;
    int n = 0;
    while (n < c) {
        // An undefined sample leaves F as it was, so the next defined one is compared with the
        // last defined one.
        Fprev = F;
        const Target t = target(S0, S1, S2, S3, in.ellipticityAngle, ruleB);
        int cr = 100, cg = 180, cb = 0;
        if (ruleB && t.differenceRoot) cr = 160, cg = 160, cb = 255;
        if (t.beyond) cr = 192, cg = 255, cb = 192;
        // Counted before plotting, so S3 = 0 lands in columns c + 1 and c − 1 and the curve is
        // mirrored about c.
        ++n;
        if (t.defined) {
            F = t.F;
            if (std::abs(Fprev) < std::abs(F) && S1 * S1 + S2 * S2 + S3 * S3 > S0 * S0) {
                r.lines.push_back({c + n, 1, 100, 220, 220, 220});
                r.lines.push_back({c - n, 1, 100, 220, 220, 220});
            }
            // Each new minimum gets a red tick on the left half; the leftmost marks the final
            // pick. If |F| never falls, s3dop stays 0.
            if (std::abs(Fprev) > std::abs(F) && std::abs(F) < min1) {
                min1 = std::abs(F);
                s3dop = S3;
                r.lines.push_back({c - n, 1, 10, 220, 0, 0});
            }
            // F grows with R / S0, which a mean intensity that weights of both signs all but
            // cancel makes as large as a single allows: held, such a point lies far off the chart.
            const int y = roundAwayWithin(100.0 * F + 65.0);
            // Row 65 is F = 0, with 100 rows to a unit: F = −0.5 gives y = 15.
            r.points.push_back({c + n, y, cr, cg, cb});
            r.points.push_back({c - n, y, cr, cg, cb});
        }
        S3 += 1.0f;
    }
    r.steps = n;
    S3 = static_cast<float>(s3dop - 1.98);
    const double startRadicand = static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2 + sigma * S3 * S3;
    const double startR = std::sqrt(startRadicand);
    const double Fstart = startRadicand > 0.0 ? std::cos(S3 / startR) * startR / S0 - std::cos(in.ellipticityAngle)
                                              : std::nan("");
    // The margin lets the fine pass choose a value of its own even when none of its samples is as
    // good as the coarse one; starting from min1 could leave s3dop2 at 0.
    double min2 = min1 + 10.0;
    float s3dop2 = 0.0f;
    const float bound = static_cast<float>(s3dop + 10.0);
    // From 524288 on, floats lie at least 0.0625 apart and adding 0.02 no longer changes S3; the
    // guard then ends the loop.
    for (long guard = 0; guard < 10000000; ++guard) {
        // Without rule B the pass runs until the modulus exceeds S0: S1 = 30, S2 = 40 and S0 = 100
        // stop it past S3 = 86.6.
        const bool go = ruleB ? S3 < bound : S1 * S1 + S2 * S2 + S3 * S3 <= S0 * S0;
        if (!go) break;
        const Target t = target(S0, S1, S2, S3, in.ellipticityAngle, ruleB);
        ++n;
        if (t.defined && std::abs(t.F) < std::abs(min2)) {
            min2 = std::abs(t.F);
            s3dop2 = S3;
        }
        S3 += 0.02f;
    }
    S3 -= 0.02f;
    double Froot = 0.0;
    // Evaluates F at the S3 computed directly from S0, S1 and S2. In both branches R comes back to
    // |S0| apart from rounding: 30, 40 and 100 give root = 86.6, R = 100 and a half angle of 30°.
    if (in.status > 10) {
        const float s12 = S1 * S1 + S2 * S2;
        double root, R;
        if (s12 - S0 * S0 >= 0.0f) {
            root = std::sqrt(static_cast<double>(s12 - S0 * S0));
            R = std::sqrt(s12 - root * root);
        } else {
            root = std::sqrt(static_cast<double>(S0 * S0 - s12));
            R = std::sqrt(s12 + root * root);
        }
        if (R > 0.0) {
            bool beyond = false;
            Froot = std::cos(halfAngle(root / R, beyond)) * R / S0 - std::cos(in.ellipticityAngle);
        }
    }
    const double R = std::sqrt(static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2 + static_cast<double>(S3) * S3);
    const double u = R > 0.0 ? s3dop / R : 0.0;
    const double chi2 = u < 1.0 ? 0.5 * std::atan(u / std::sqrt(1.0 - u * u)) : (u > 0 ? kQuarter : -kQuarter);
    auto fixed = [&](double v, int d) { return std::isfinite(v) ? formatFixedPattern(v, d, sep) : std::string("не определено"); };
    r.preliminary = s3dop;
    r.final = s3dop2;
    r.bestError = min2;
    r.message1 = "ЦелеваяФункция = " + fixed(min2, 7) + " , а в начале была = " + fixed(Fstart, 7) + " , шагов " +
                 std::to_string(r.steps) + " , S3 = " + plainNumber(s3dop, sep) + "\r\n" + "Угол эллиптичности = " +
                 fixed(chi2 * 180.0 / 3.141592653589793, 2) + "° вместо " + fixed(in.ellipticityAngle * 180.0 / 3.14159265, 2) +
                 ", Степень поляризации = " + fixed(R / S0, 4);
    if (ruleB) {
        r.message2 = "S1^2 + S2^2 - S3^2 = " + fixed(static_cast<double>(S1) * S1 + static_cast<double>(S2) * S2 - s3dop * s3dop, 4) +
                     " , а S0^2 = " + fixed(static_cast<double>(S0) * S0, 4) + "\r\n" + "Предварительный S3доп = " +
                     fixed(s3dop, 2) + " , окончательный S3доп2 = " + fixed(s3dop2, 7) + "\r\n" +
                     "Корень из (S0^2 - (S1^2 + S2^2)) = S3 = " +
                     fixed(std::sqrt(std::abs(static_cast<double>(S0) * S0 - static_cast<double>(S1) * S1 - static_cast<double>(S2) * S2)), 7) +
                     " и вычисл-й S3 = " + plainNumber(s3dop2, sep) + "\r\n" + "Проверка ЦелеваяФункция(S3 из корня) = " +
                     plainNumber(Froot, sep);
    }
    return r;
}

}  // namespace sv
