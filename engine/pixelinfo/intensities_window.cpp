// Window 3: the chosen pixel's intensities with the addition written out, the full intensities
// of the frame pairs and the polarized and unpolarized parts of the light.
#include <cmath>

#include "engine/model/image_object.h"
#include "engine/core/number_format.h"
#include "engine/frames/frame_text.h"
#include "engine/pixelinfo/report_parts.h"

namespace sv {

namespace {

// The report's number texts: a value that is not a finite number is never written as a figure.
using Texts = Fmt;

// The fraction tests of a stored value: q − ⌊q⌋ in single precision.
bool isWhole(float q) { return static_cast<float>(q - std::floor(q)) == 0.0f; }
// A quantity formed on the spot: the rounded value minus the whole part of the exact one, so a
// value just below a whole number counts as having a fraction.
bool isWholeFormed(double exact) { return static_cast<float>(static_cast<float>(exact) - std::floor(exact)) == 0.0f; }
bool oneDecimal(float t)
{
    const double ten = 10.0 * double(t);
    return static_cast<float>(static_cast<float>(ten) - std::floor(ten)) == 0.0f;
}

// The adaptive form: whole values plain, one decimal with one, the rest with two.
std::string adaptive(const Texts& t, float x)
{
    if (isWhole(x)) return t.f(x, 0);
    const float ten = static_cast<float>(10.0f * x);
    if (static_cast<float>(ten - std::floor(ten)) == 0.0f) return t.f(x, 1);
    return t.f(x, 2);
}

enum Regime { FractionalAddition, WholeAddition, NoAddition };

std::string intensityLine(const Texts& t, const std::string& head, float stored, float add, Regime regime,
                          bool choosePattern)
{
    switch (regime) {
    case FractionalAddition:
        return head + (isWhole(stored) ? t.g(stored) : t.f(stored, 1)) + " + " + t.f(add, 1) + " = " +
               t.f(double(stored) + add, 1);
    case WholeAddition:
        return head + t.g(stored) + " + " + t.g(add) + " = " + t.g(stored + add);
    case NoAddition:
        if (!choosePattern || isWhole(stored)) return head + t.g(stored);
        return head + (oneDecimal(stored) ? t.f(stored, 1) : t.f(stored, 2));
    }
    return head;
}

std::string sumLine(const Texts& t, double storedSum, float add, float withAddition, Regime regime)
{
    switch (regime) {
    case FractionalAddition:
        return "= " + (isWholeFormed(storedSum) ? t.g(static_cast<float>(storedSum)) : t.f(storedSum, 1)) + " + " +
               t.f(2.0 * add, 1) + " = " + t.f(withAddition, 1);
    case WholeAddition:
        return "= " + t.g(static_cast<float>(storedSum)) + " + " + t.g(2.0f * add) + " = " + t.g(withAddition);
    case NoAddition:
        return "= " + t.g(withAddition);
    }
    return "=";
}

}  // namespace

void fillIntensitiesWindow(PixelReport& r, const ImageObject& o, char sep)
{
    const Texts t{sep};
    auto set = [&](const char* name, std::string s) { r.control(kWindow3, name).text = std::move(s); };
    const float add = r.addition;
    const Regime regime = add > 0.0f ? (isWhole(add) ? WholeAddition : FractionalAddition) : NoAddition;
    const int x = r.x, y = r.y;
    const float T0 = o.table.at(x, y, PlaneI0), T45 = o.table.at(x, y, PlaneI45), T90 = o.table.at(x, y, PlaneI90),
                T135 = o.table.at(x, y, PlaneI135), Tk45 = o.table.at(x, y, PlaneIk45),
                Tk135 = o.table.at(x, y, PlaneIk135);

    set("Label1", "Параметры в выбранном пикселе (" + std::to_string(x) + " ; " + std::to_string(y) + ")");
    r.copyMarkerFill(kWindow3);

    set("Label27", intensityLine(t, "I(0°) = ", T0, add, regime, true));
    set("Label28", intensityLine(t, "I(45°) = ", T45, add, regime, true));
    set("Label29", intensityLine(t, "I(90°) = ", T90, add, regime, true));
    set("Label30", intensityLine(t, "I(135°) = ", T135, add, regime, true));
    const bool compensator = r.frameCount > 4;
    if (compensator) {
        set("Label32", intensityLine(t, "(45°) = ", Tk45, add, regime, false));
        set("Label37", intensityLine(t, "(135°) = ", Tk135, add, regime, false));
    } else {
        set("Label32", "(45°) не загружена");
        set("Label37", "(135°) не загружена");
    }
    set("Label40", sumLine(t, double(T0) + T90, add, r.CurMean0And90, regime));
    set("Label42", sumLine(t, double(T45) + T135, add, r.CurMean45And135, regime));
    if (!compensator)
        set("Label46", " неизвестно");
    else if (regime == NoAddition)
        set("Label46", "= " + t.g(Tk45 + Tk135));
    else
        set("Label46", sumLine(t, double(Tk45) + Tk135, add, r.CurS0ForS3, regime));

    const float S = r.CurI0 + r.CurI45 + r.CurI90 + r.CurI135;
    if (r.frameCount == 6) {
        const float dop = r.CurDop;
        const float P = dop <= 1.0f ? S * dop / 2.0f : S / 2.0f;
        const float U = std::max(0.0f, S * (1.0f - dop) / 2.0f);
        const float C = std::max(0.0f, static_cast<float>(std::fabs(r.CurDocp) * S / 2.0f));
        set("Label54", "Интенсивность полностью поляризованного излучения = " + adaptive(t, P));
        set("Label55", "Интенсивность неполяризованного излучения = " + adaptive(t, U));
        set("Label59", "Интенсивность излучения, полностью поляризованного по кругу = " + adaptive(t, C));
        r.control(kWindow3, "Label59").visible = true;
    } else {
        const float s1 = r.CurI0 + r.CurI90, s2 = r.CurI45 + r.CurI135;
        float D = 0;
        // Differences without the addition, which cancels in them; the sums carry it.
        const double u = s1 != 0.0f ? (double(r.I0) - r.I90) / s1 : 0.0;
        const double v = s2 != 0.0f ? (double(r.I45) - r.I135) / s2 : 0.0;
        if (s1 != 0.0f && s2 != 0.0f) D = static_cast<float>(std::sqrt(v * v + u * u));
        else if (s1 != 0.0f) D = static_cast<float>(std::fabs(u));
        else if (s2 != 0.0f) D = static_cast<float>(std::fabs(v));
        r.InfoDolp2 = D;
        const float P = D <= 1.0f ? S * D / 2.0f : S / 2.0f;
        const float U = std::max(0.0f, S * (1.0f - D) / 2.0f);
        set("Label54", "Интенсивность излучения, поляризованного линейно = " + adaptive(t, P));
        set("Label55", "Интенсивность линейно неполяризованного излучения = " + adaptive(t, U));
        r.control(kWindow3, "Label59").visible = false;
    }
}

}  // namespace sv
