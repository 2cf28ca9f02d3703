/*
 * Computes the ellipsometric angles ψ and Δ of one pixel from its four polarizer intensities and
 * puts them, as Russian label texts, into the pixel's report window. The window filler asks for
 * the polarizer angle in force, and without one it shows placeholders and calculates nothing. With
 * one, a Calc object works out two columns: the left starts from the measured I(90°), the right
 * replaces it with I(45°) + I(135°) − I(0°). Both columns pass a usable cosine to a shared step
 * that turns it into Δ, and they share one numeric phase difference.
 */
#include "engine/pixelinfo/ellipsometry.h"

#include <cmath>

#include "engine/model/image_object.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

constexpr const char* kUnknown = " угол неизвестен";
constexpr const char* kUnknownValue = "= ?";
constexpr const char* kZeroDelta = "= 0 рад. = 0°";
constexpr const char* kPiDelta = "= п рад. = 180°";
constexpr const char* kHalfPiPsi = "= п/2 = 90°,   т.к. I(90°) = 0";
constexpr const char* kZeroPsi = "= 0, т.к. угол поляризатора = 0";

// Points at the two texts one column fills, so that classify() can serve both the left and the
// right column.
struct Column {
    std::optional<std::string>* delta;
    std::optional<std::string>* cos;
};

// Holds a reference to the input, so it must not outlive it. The input has to stay the first
// member, because the intensities below are initialised from it.
struct Calc {
    const EllipsometryInput& in;
    Fmt fmt;
    EllipsometryTexts out;
    // The intensities with the addition; I(45°) − I(135°), and the intensities I(45°) + I(135°) − I(0°)
    // and I(45°) + I(135°) − I(90°) that stand for the one left out, formed from the table's values
    // with the addition added last, so that a large addition leaves their resolution whole.
    float I0 = in.I0 + in.addition, I45 = in.I45 + in.addition, I90 = in.I90 + in.addition,
          I135 = in.I135 + in.addition;
    // The addition cancels in this subtraction, so the table's values are used directly.
    float diff = in.I45 - in.I135;
    // Stands for I(90°): (I45 + a) + (I135 + a) − (I0 + a) leaves exactly one addition a.
    float without0 = in.I45 + in.I135 - in.I0 + in.addition;
    float without90 = in.I45 + in.I135 - in.I90 + in.addition;

    std::string F(double v) const { return fmt.f(v, 3); }

    std::string psi(float denominator) const
    {
        const double P = in.angle;
        // Tested before the tangent is taken, since tan P has no finite value at π/2.
        if (P == kHalfPiDec) return "= п/2 = 90°,   т.к. Угол поляризатора = п/2 = 90°";
        if (denominator != 0.0f) {
            const float r = I0 / denominator;
            if (r < 0.0f) return " мнимый угол";
            const double value = std::atan(std::fabs(std::tan(P)) * std::sqrt(double(r)));
            const float degrees = static_cast<float>(value / kHalfPiDec * 90.0);
            return "= " + F(value) + " рад. = " + F(degrees) + "°";
        }
        // A zero denominator means ψ = π/2, unless P is 0 as well.
        return P != 0 ? kHalfPiPsi : kZeroPsi;
    }

    // Besides building the text, this stores Δ as a number. The right column runs after the left,
    // so its value replaces the left one when both come through here; the fixed texts leave the
    // number untouched.
    std::string shown(double delta, bool plusMinus)
    {
        const float d = static_cast<float>(delta);
        out.phaseDifference = d;
        const double deg = double(d) * 180.0 / kPiDec;
        const char* pm = plusMinus ? "±" : "";
        return std::string("= ") + pm + F(d) + " рад. = " + pm + F(deg) + "°";
    }

    // Δ of a cosine within [−1, 1].
    void classify(double c, Column col)
    {
        const bool six = in.frameCount == 6;
        const float chi = in.ellipticityAngle;
        // Handled apart because the arctangent below divides by c.
        if (c == 0) {
            if (!six || chi == 0)
                *col.delta = "= ±п/2 рад. = ±90°";
            else
                *col.delta = chi > 0 ? "= п/2 рад. = 90°" : "= п·3/2 = 270°";
            *col.cos = "= 0";
            return;
        }
        // For positive c this is arccos c; for negative c it lies π lower, which is why π is added
        // below. So c = 0.5 gives 60°, while c = −0.5 gives −60° and then 120°.
        const double a = std::atan(std::sqrt(1 - c * c) / c);
        if (c > 0) {
            // A cosine alone can't tell Δ from −Δ. With six frames the sign of the ellipticity
            // angle decides: c = 0.5 gives 60° for a positive one and 300° for a negative one.
            // Otherwise the text carries ±.
            if (six)
                *col.delta = chi > 0 ? shown(a, false) : chi == 0 ? shown(a, true) : shown(kTwoPiDec - a, false);
            else
                *col.delta = c == 1 ? std::string(kZeroDelta) : shown(a, true);
        } else {
            if (six)
                *col.delta = chi >= 0 ? shown(a + kPiDec, false) : shown(kPiDec - a, false);
            else
                *col.delta = c == -1 ? std::string(kPiDelta) : shown(a + kPiDec, true);
        }
        *col.cos = "= " + F(c);
    }

    // Finds cos Δ = diff / (±2√(product of two intensities)), the sign being that of sin 2P. The
    // measured product I0 · I90 comes first, then the products in which a sum of the others
    // replaces I90 or I0. Each branch requires a positive product, so the root is real and the
    // division defined. With I0 = 4, I90 = 1 and diff = 2 the cosine is 2 / (2 · 2) = 0.5.
    void left()
    {
        const double s = std::sin(2 * in.angle) < 0 ? -1.0 : 1.0;
        double c;
        const float T = I90 * I0;
        const float T2 = I0 * without0;
        const float rest90 = without90;
        if (T > 0)
            c = diff / (s * 2 * std::sqrt(double(T)));
        else if (T2 > 0)
            c = diff / (s * 2 * std::sqrt(double(T2)));
        else if (rest90 > 0 && I90 > 0)
            c = diff / (s * 2 * std::sqrt(double(I90) * double(rest90)));
        else {
            out.deltaLeft = kUnknown;
            out.cosLeft = " мнимый";
            return;
        }
        Column col{&out.deltaLeft, &out.cosLeft};
        if (c >= -1 && c <= 1) return classify(c, col);
        // Out of range: a corrected cosine from both pairs, when the intensities allow one.
        const float pairs = I45 + I135;
        // The correction scales c by (I0 + I90) / (I45 + I135), two sums that are equal for
        // consistent intensities. For I0 = 4, I90 = 1, I45 = 6 and I135 = 1, c = 1.25 becomes 1.25
        // · 5 / 7 ≈ 0.893 and is accepted.
        if (I0 * I90 > 0 && pairs != 0) {
            const float numerator = diff * (I90 + I0);
            const double corrected = numerator / (s * 2 * std::sqrt(double(I90) * double(I0)) * pairs);
            if (corrected >= -1 && corrected <= 1) return classify(corrected, col);
            // Still out of range: Δ is pinned to the nearer limit, 0 or π, while the cosine is
            // printed uncorrected with a (!) mark.
            out.deltaLeft = c > 1 ? kZeroDelta : kPiDelta;
        } else {
            out.deltaLeft = kUnknown;
        }
        out.cosLeft = "= " + F(c) + " (!)";
    }

    // Works like left() but without I(90°), and has no fallback product or correction. Negative
    // and zero products leave early, before the root and the division.
    void right()
    {
        const double P = in.angle;
        const bool negative = (2 * P > kHalfPiDec && P <= kHalfPiDec) || (2 * P >= -kHalfPiDec && P < 0);
        const double s = negative ? -1.0 : 1.0;
        const float T = without0 * I0;
        if (T < 0) {
            out.deltaRight = " угол комплексный";
            out.cosRight = " мнимый";
            return;
        }
        if (T == 0) {
            out.deltaRight = kUnknown;
            out.cosRight = " ±бесконечность";
            return;
        }
        const double c = diff / (s * 2 * std::sqrt(double(T)));
        if (c > 1 || c < -1) {
            out.deltaRight = c > 1 ? kZeroDelta : kPiDelta;
            out.cosRight = "= " + F(c) + " (!)";
            return;
        }
        classify(c, {&out.deltaRight, &out.cosRight});
    }
};

}  // namespace

EllipsometryTexts ellipsometricAngles(const EllipsometryInput& in, char separator)
{
    Calc calc{in, Fmt{separator}, {}};
    // Every value label gets this pixel's text: without radiation Δ is unknown in both columns,
    // and the right column, which does without I(90°), has its own Δ where the left has none.
    if (calc.I0 == 0 && calc.I45 == 0 && calc.I90 == 0 && calc.I135 == 0) {
        calc.out.psiLeft = calc.out.psiRight = " угол неизвестен, т.к. нет излучения.";
        calc.out.deltaLeft = calc.out.deltaRight = kUnknown;
        calc.out.cosLeft = calc.out.cosRight = kUnknownValue;
        return calc.out;
    }
    calc.out.psiLeft = calc.psi(calc.I90);
    calc.out.psiRight = calc.psi(calc.without0);
    calc.left();
    calc.right();
    return calc.out;
}

// Takes the angle in radians; 0.785 rad comes out as about 45°.
std::string polarizerAngleLine(double angle, char separator)
{
    const Fmt fmt{separator};
    return "Угол поляризатора = " + fmt.f(angle, 3) + "рад. = " + fmt.f(angle / kPiDec * 180.0, 3) + "°";
}

// Both branches set the warning label, the line's colour and the button caption, so refilling the
// window after the angle was set or cleared leaves nothing from the other state.
void fillEllipsometryWindow(PixelReport& r, const PolarizerAngle& polarizer, char separator)
{
    const char* w = kWindow6;
    setText(r, w, "Label1", ellipsometryTitle(r.x, r.y));
    r.copyMarkerFill(w);
    // The reference is written to after other controls have been set, so control() must return one
    // that stays valid through those calls.
    ControlState& line = r.control(w, "Label16");
    const std::optional<double> set = polarizer.inForce();
    if (!set) {
        setVisible(r, w, "Label39", true);
        for (const char* n : {"Label21", "Label22", "Label91", "Label93", "Label4", "Label8"}) setText(r, w, n, kUnknownValue);
        line.text = "Угол поляризатора не задан";
        line.foreground = Rgb{255, 0, 0};
        setText(r, w, "Command3", "Задать угол поляризатора");
        return;
    }
    const double angle = *set;
    setVisible(r, w, "Label39", false);
    line.text = polarizerAngleLine(angle, separator);
    line.foreground = kSystemButtonText;
    setText(r, w, "Command3", "Изменить угол поляризатора");
    const EllipsometryInput in{angle, r.I0, r.I45, r.I90, r.I135, r.ellipticityAnglePlane, r.frameCount, r.addition};
    const EllipsometryTexts t = ellipsometricAngles(in, separator);
    // An absent text leaves its label as it was.
    const auto put = [&](const char* n, const std::optional<std::string>& s) {
        if (s) setText(r, w, n, *s);
    };
    put("Label21", t.psiLeft);
    put("Label22", t.psiRight);
    put("Label91", t.deltaLeft);
    put("Label4", t.cosLeft);
    put("Label93", t.deltaRight);
    put("Label8", t.cosRight);
}

std::string ellipsometryTitle(int x, int y)
{
    return "Эллипсометрические параметры пикселя (" + std::to_string(x) + " ; " + std::to_string(y) + ")";
}

}  // namespace sv
