/*
 * Writes per-pixel quantities of an object as semicolon-separated text and supplies the dialog
 * texts that go with each kind of table. A map mode number drives everything: it picks the texts,
 * the formula and the number of decimals. valueTable checks the object and the rectangle, then
 * formats rows in parallel; for each pixel cellOf computes a Cell and appendCell turns it into
 * characters, and valueTableCell takes the same path for a single pixel, so both give the same
 * digits. Coordinates are 1-based and rectangles include both ends. valueTableRect is the step
 * before valueTable that yields a rectangle inside the object, and it also rewrites the object's
 * stored corners.
 */
#include "engine/export/value_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/number_format.h"
#include "engine/core/parallel.h"
#include "engine/maps/ellipsometry.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection_in_force.h"

namespace sv {

namespace {

constexpr double kHalfTurn = 3.14159265;
// The single nearest a quarter turn, about 1.57079637, lies just above this constant, so an
// azimuth stored as that single passes the >= test in phaseDifference and never reaches the
// tangent.
constexpr double kQuarterTurn = 1.570796325;
constexpr double kThreeQuarterTurn = 4.71239475;
constexpr double kFullTurn = 6.2831853;
constexpr float kQuarterTurnSingle = 1.5707964f;

// One set of texts shared by up to two modes; an unused second slot holds -1. The plain text is
// for the whole image, the selection text for a part of it.
struct TableRow {
    int modes[2];
    const char* plain;
    const char* selection;
    const char* fileName;
};

// Modes whose texts depend on nothing but the mode.
const TableRow kRows[] = {
    {{0, 46}, "Сохранить таблицу значений азимута", "Сохранить таблицу значений азимута из выделения",
     "Азимуты эллипсов поляризации"},
    {{47, -1}, "Сохранить таблицу значений азимута", "Сохранить таблицу значений азимута из выделения",
     "Азимуты эллипсов поляризации"},
    {{1, -1}, "Сохранить таблицу значений интенсивности",
     "Сохранить таблицу значений интенсивности из выделения", "Интенсивности излучения"},
    {{3, -1}, "Сохранить таблицу значений отличий яркости при повороте анализатора на 45°",
     "Сохранить таблицу значений отличий яркости при повороте анализатора на 45° из выделения",
     "Отличия яркости при повороте анализатора на 45°"},
    {{4, -1}, "Сохранить таблицу значений относительного отличия яркости при повороте анализатора на 45°",
     "Сохранить таблицу значений относительного отличия яркости при повороте анализатора на 45° из выделения",
     "Относительные отличия яркости при повороте анализатора на 45°"},
    {{11, -1}, "Сохранить таблицу значений степени линейной поляризации",
     "Сохранить таблицу значений степени линейной поляризации из выделения", "Степени линейной поляризации"},
    {{12, -1}, "Сохранить таблицу значений степени поляризации",
     "Сохранить таблицу значений степени поляризации из выделения", "Степени поляризации"},
    {{13, -1}, "Сохранить таблицу абсолютных значений степени круговой поляризации",
     "Сохранить таблицу абсолютных значений степени круговой поляризации из выделения",
     "Модуль степеней круговой поляризации"},
    {{14, -1}, "Сохранить таблицу коэффициентов пропускания компенсатора",
     "Сохранить таблицу коэффициентов пропускания компенсатора из выделения",
     "Коэффициенты пропускания компенсатора"},
    {{19, 21}, "Сохранить таблицу значений параметра Стокса S1 (или Q)",
     "Сохранить таблицу значений параметра Стокса S1 (или Q) из выделения", "Параметры Стокса S1"},
    {{20, -1}, "Сохранить таблицу значений параметра Стокса S2 (или U)",
     "Сохранить таблицу значений параметра Стокса S2 (или U) из выделения", "Параметры Стокса S2"},
    {{22, -1}, "Сохранить таблицу значений параметра Стокса S3 (или V)",
     "Сохранить таблицу значений параметра Стокса S3 (или V) из выделения", "Параметры Стокса S3"},
    {{26, 48}, "Сохранить таблицу значений разности фаз", "Сохранить таблицу значений разности фаз из выделения",
     "Разности фаз"},
    {{27, 28}, "Сохранить таблицу значений угла отношения амплитуд Ay к Ax",
     "Сохранить таблицу значений угла отношения амплитуд Ay к Ax из выделения", "Углы отношения амплитуд Ay к Ax"},
    {{42, -1},
     "Сохранить таблицу суммарных отличий исходной интенсивности от результатов гармонического анализа",
     "Сохранить таблицу суммарных отличий исходной интенсив-ти от результатов гармонического анализа из выделения",
     "Суммы отличий исходной интенсивности от результатов гармонического анализа"},
    {{43, -1}, "Сохранить таблицу ошибок в расчёте гармонического анализа",
     "Сохранить таблицу ошибок в расчёте гармонического анализа из выделения",
     "Ошибки в расчёте гармонического анализа"},
    {{44, -1}, "Сохранить таблицу плотности потока момента импульса",
     "Сохранить таблицу плотности потока момента импульса из выделения", "Плотности потока момента импульса"},
    {{49, -1}, "Сохранить таблицу степени эллиптичности", "Сохранить таблицу степени эллиптичности из выделения",
     "Степень эллиптичности"},
    {{50, 51}, "Сохранить таблицу значений интенсивности",
     "Сохранить таблицу значений интенсивности из выделения", "Интенсивности излучения"},
    {{52, 63}, "Сохранить таблицу интенсивностей полностью поляризованного излуч-я",
     "Сохранить таблицу интенсив-тей полностью поляризов-го излуч-я из выделения",
     "Интенсивности полностью поляризованного излучения"},
    {{53, -1}, "Сохранить таблицу интенсивности неполяризованного изл-ия",
     "Сохранить таблицу интенсивности неполяризованного изл-ия из выделения",
     "Интенсивности неполяризованного излучения"},
    {{54, 62}, "Сохранить таблицу интенсивностей полностью линейно поляризованного излуч-я",
     "Сохранить таблицу интенс-ей полностью линейно поляризов-го излуч-я из выделения",
     "Интенсивности полностью линейно поляризованного излучения"},
    {{55, 64}, "Сохранить таблицу интенсивностей излуч-я, полностью поляризованного по кругу",
     "Сохранить таблицу интенс-ей излуч-я, полностью поляриз-го по кругу из выделения",
     "Интенсивности излучения, полностью поляризованного по кругу"},
    {{56, 59}, "Сохранить таблицу эллипсометрических углов пси",
     "Сохранить таблицу эллипсометрических углов пси из выделения", "Эллипсометрические углы пси"},
    {{57, 60}, "Сохранить таблицу эллипсометрической разности фаз",
     "Сохранить таблицу эллипсометрической разности фаз из выделения", "Эллипсометрические разности фаз"},
    {{58, -1}, "Сохранить таблицу интенсивностей излучения, неполяризованного линейно",
     "Сохранить таблицу интенс-ей излучения, неполяризованного линейно, из выделения",
     "Интенсивности излучения, неполяризованного линейно"},
    {{61, -1}, "Сохранить таблицу интенсивностей неполяризованного по кругу излуч-я",
     "Сохранить таблицу интенс-ей неполяризов-го по кругу излуч-я из выделения",
     "Интенсивности излучения неполяризованного по кругу"},
};

// A linear search that returns the first match, or null when the mode has no row. Modes 2 and 5
// have none because their texts also depend on the frame count; hasValueTable and valueTableTexts
// handle them separately.
const TableRow* rowOf(int mode)
{
    for (const TableRow& r : kRows)
        if (r.modes[0] == mode || r.modes[1] == mode) return &r;
    return nullptr;
}

// Gives 0 for a NaN too, since both comparisons then fail.
float sgn(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// A cell: a number with its decimals, a fixed text, or nothing.
struct Cell {
    // Keeping Empty apart from a number of 0 lets the formulas say that a value is undefined,
    // which leaves nothing between the separators. The decimals count for Number and the string
    // for Text.
    enum Kind { Number, Text, Empty } kind = Empty;
    double value = 0.0;
    int decimals = 0;
    std::string text;
};
Cell number(double v, int decimals) { return {Cell::Number, v, decimals, {}}; }
Cell text(std::string t) { return {Cell::Text, 0.0, 0, std::move(t)}; }
Cell empty() { return {}; }

// A light view of one table position: it refers to the table without owning it, so the table must
// outlive it. The index comes from the table's own index(x, y).
struct Pixel {
    const PixelParameters& t;
    std::size_t i;
    float p(int k) const { return t.plane(k)[i]; }
};

// The phase difference in radians, 0 up to a full turn. Six-frame objects get it from the signed
// circular part s3 and the 45° part s2, with their signs choosing the quadrant; other objects get
// it from the azimuth and ellipticity of the ellipse. An empty cell means that the phase is
// undefined.
Cell phaseDifference(const Pixel& px, float A, int frames)
{
    const float i0 = px.p(PlaneI0) + A, i45 = px.p(PlaneI45) + A, i90 = px.p(PlaneI90) + A,
                i135 = px.p(PlaneI135) + A;
    const float sum = i0 + i45 + i90 + i135;
    if (frames == 6) {
        const float s = i45 + i135;
        // Both sums are tested because s is a divisor below; a pixel that fails either test falls
        // through to the comparison of the two compensator frames.
        if (sum != 0.0f && s != 0.0f) {
            // The difference without the addition, which cancels in it.
            const float s2 = (px.p(PlaneI45) - px.p(PlaneI135)) / s;
            // The sign comes from the compensator half difference, the size from the degree plane;
            // a half difference of 0 therefore makes s3 0.
            const float s3 = sgn(px.p(PlaneCompensatorHalfDifference)) * px.p(PlaneDocp);
            if (s2 > 0.0f) {
                // atan covers a half turn only, so a negative s3 is moved up by a full turn. With
                // s2 = 0.5 and s3 = -0.5, atan(-1) = -0.7854 becomes 5.4978.
                double d = std::atan(static_cast<double>(s3 / s2));
                if (s3 < 0.0f) d += kFullTurn;
                return number(d, 4);
            }
            // A negative s2 lies in the opposite half of the circle: s2 = -0.5 and s3 = 0.5 give
            // -0.7854 + 3.1416 = 2.3562.
            if (s2 < 0.0f) return number(std::atan(static_cast<double>(s3 / s2)) + kHalfTurn, 4);
            // With s2 at 0 the quotient has no use and the sign of s3 alone decides; when s3 is 0
            // as well, there is no phase to write.
            if (s3 > 0.0f) return number(kQuarterTurn, 4);
            if (s3 < 0.0f) return number(kThreeQuarterTurn, 4);
            return empty();
        }
        // Ordered as the table's values are: the addition in both would only round them together.
        const float k45 = px.p(PlaneIk45), k135 = px.p(PlaneIk135);
        if (k45 > k135) return number(kQuarterTurn, 4);
        if (k45 < k135) return number(kThreeQuarterTurn, 4);
        return empty();
    }
    if (sum == 0.0f) return empty();
    const double psi = px.p(PlaneAzimuth);
    const double e = px.p(PlaneEllipticity);
    // The tangent runs off to infinity here, so the limit is written directly: a quarter turn for
    // an ellipse, nothing for a line, which has a single component.
    if (psi >= kQuarterTurn) return e != 0.0 ? number(kQuarterTurn, 4) : empty();
    const float t = static_cast<float>(std::tan(psi));
    if (e >= 0.0) {
        // The tangent of the phase is (t² + 1)·e over t·(1 - e²). For t = 1 and e = 0.5 that is 1
        // / 0.75, and the cell holds 0.9273. The sign of k picks the quadrant.
        const float k = static_cast<float>(t * (1.0 - e * e));
        const double num = (static_cast<double>(t) * t + 1.0) * e;
        if (k > 0.0f) return number(std::atan(num / k), 4);
        if (k < 0.0f) return number(std::atan(num / k) + kHalfTurn, 4);
        // k is 0 for a circle (e = 1) or a level axis (t = 0). Any ellipticity then means a
        // quarter turn; with none, the phase is undefined.
        return e != 0.0 ? number(kQuarterTurn, 4) : empty();
    }
    // A negative ellipticity has no further part in the result: the sign of the tangent alone
    // picks 0, a half turn or, for a tangent of 0, a quarter turn. The 0 is fixed text, so no
    // decimals are applied to it.
    if (t > 0.0f) return text("0");
    if (t < 0.0f) return number(kHalfTurn, 4);
    return number(kQuarterTurn, 4);
}

// The angle whose tangent is the ratio of the two amplitudes, in radians from 0 to a quarter turn.
// Ellipticity enters squared, so its sign does not matter.
Cell amplitudeRatio(const Pixel& px)
{
    // A pixel with intensity but nothing in the two compensator frames gets an empty cell; one
    // whose mean is 0 still goes through the formula.
    if (px.p(PlaneMeanIntensity) != 0.0f && px.p(PlaneIk45) + px.p(PlaneIk135) == 0.0f) return empty();
    const double e = px.p(PlaneEllipticity);
    const float e2 = static_cast<float>(e * e);
    const float az = px.p(PlaneAzimuth);
    if (az < kQuarterTurnSingle) {
        const float t = static_cast<float>(std::tan(static_cast<double>(az)));
        const double t2 = static_cast<double>(t) * t;
        // For t = 0 and e = 0.5 the ratio is sqrt(0.25 / 1) = 0.5 and the cell holds 0.4636. The
        // denominator is at least 1, so the division cannot fail.
        return number(std::atan(std::sqrt((t2 + e2) / (t2 * e2 + 1.0))), 4);
    }
    // The limit of the same formula as t grows without bound: e = 0.5 gives atan(2) = 1.1071. An
    // ellipticity of 0 would divide by 0, and its limit, a quarter turn, is returned below.
    if (e2 != 0.0f) return number(std::atan(std::sqrt(1.0 / e2)), 4);
    return number(kQuarterTurn, 4);
}

// The differences of the intensities from the harmonic fit, each as the map of these differences
// takes it: the fit's a0 is the table's, without the addition, and so are the intensities set against
// it. An addition on one side only would count 4·A for a fit that meets every intensity exactly, and
// round the differences themselves away once large.
struct FitResidual {
    float at0, at45, at90, at135;
};
FitResidual fitResidual(const Pixel& px)
{
    // The fit gives a0 + a2 at 0°, a0 - a2 at 90°, a0 + b2 at 45° and a0 - b2 at 135°. For a0 =
    // 100, a2 = 20 and b2 = 5 it expects 120, 80, 105 and 95. Absolute values keep misses of
    // opposite sign from cancelling in the sums.
    const float a0 = px.p(PlaneMeanIntensity), a2 = px.p(PlaneA2), b2 = px.p(PlaneB2);
    return {std::fabs(px.p(PlaneI0) - (a0 + a2)), std::fabs(px.p(PlaneI45) - (a0 + b2)),
            std::fabs(px.p(PlaneI90) - (a0 - a2)), std::fabs(px.p(PlaneI135) - (a0 - b2))};
}

// Builds one sentence from the faults found at the pixel, in a fixed order: misfit of the harmonic
// analysis, a degree above 1, then a comb-like pattern of intensities. A pixel with none of them
// gives an empty cell.
Cell harmonicFaults(const Pixel& px, int frames, char sep)
{
    const FitResidual d = fitResidual(px);
    // Twice the sum that mode 42 writes for the same pixel, so the two tables differ by this
    // factor.
    float E = 2.0f * (d.at45 + d.at0 + d.at90 + d.at135);
    std::string s;
    // Each clause has two forms: one that can open the text and one that begins with the joining
    // word, used once something stands before it.
    auto append = [&s](const char* alone, const char* joined) { s += s.empty() ? alone : joined; };
    // A difference that is not a finite number has no figure to give (the clause is left out);
    // the last digit is taken by fmod, which a large difference cannot push out of range.
    if (E > 0.05f && std::isfinite(E)) {
        // The second decimal digit decides: for E = 0.275, floor(27.5) = 27 leaves 7, so E becomes
        // 0.375 before it is formatted with one decimal.
        if (std::fmod(std::floor(100.0 * E), 10.0) >= 5.0) E += 0.1f;
        s = "Отличие гарм. анализа от интенс-й " + formatFixedPattern(E, 1, sep);
    }
    if (px.p(PlaneDolp) > 1.0f)
        append("Степень лин-й поляр-и > 1 (степень поляр-и>1)", " и Степень лин-й поляр-и > 1 (степень поляр-и>1)");
    else if (px.p(PlaneDop) > 1.0f && frames == 6)
        append("Степень поляризации > 1", " и Степень поляризации > 1");
    if (px.p(PlaneStatus) == static_cast<float>(StatusHarmonicFault)) {
        // Which frames hold the maxima, told from the table's values (the addition is in all four).
        if (px.p(PlaneI135) > px.p(PlaneI90) && px.p(PlaneI135) > px.p(PlaneI0))
            append("Гребёнка интенсив-ей с максимумами в 45° и 135°", " и Гребёнка интенс-ей с максимумами в 45° и 135°");
        else
            append("Гребёнка интенсивностей с максимумами в 0° и 90°", " и Гребёнка интенс-ей с максимумами в 0° и 90°");
    }
    return s.empty() ? empty() : text(s);
}

// A Stokes value over the intensity of its own pair of frames, or of the other pair when that
// is 0, or 0.
float normalisedStokes(float u, float own, float other)
{
    // Half the pair's sum is the pair's mean, so u = 20 over a pair that sums to 200 gives 20 /
    // 100 = 0.2.
    if (own != 0.0f) return u / (own / 2.0f);
    if (other != 0.0f) return u / (other / 2.0f);
    return 0.0f;
}

// Psi or Delta in radians: nothing where the map shows a special colour, "0" for the fixed answer 0.
Cell ellipsometricCell(const EllipsometricAngle& a)
{
    if (a.kind != AngleCase::Value) return empty();
    // A computed 0 is still written with four decimals; the bare text marks an answer fixed by the
    // case.
    if (a.fixed && a.radians == 0.0) return text("0");
    return number(a.radians, 4);
}

// The value of one pixel for a mode, with the decimals that mode's table uses. The planes hold
// values without the brightness addition A, so a formula that needs absolute intensities adds it
// once per frame, and plain differences leave it out. The setup es matters to the ellipsometric
// modes alone; other modes may be given a default one.
Cell cellOf(const Pixel& px, int mode, float A, int frames, const ValueTableOptions& o, const EllipsometrySetup& es)
{
    // The frames' own mean: the addition lies in every frame, so it lies once in their mean (the
    // plane holds the mean without it). A sum and products of singles, kept in single precision: an
    // addition of a million or more rounds the mean's last digits away, as a single holds about seven.
    const float a0A = px.p(PlaneMeanIntensity) + A;
    switch (mode) {
    case 0:
    case 46:
        return number(px.p(PlaneAzimuth), 3);
    case 47: {
        double az = px.p(PlaneAzimuth);
        // Mode 47 moves negative azimuths up by a half turn, which names the same axis: -0.5 is
        // written as 2.642. Modes 0 and 46 keep the sign.
        if (az < 0.0) az += kHalfTurn;
        return number(az, 3);
    }
    case 1:
        // Twice the mean puts this table on the scale of a sum of two frames, as in modes 50 and
        // 51.
        return number(2.0f * (px.p(PlaneMeanIntensity) + A), 2);
    case 2:
        return number(px.p(PlaneEllipticity), 2);
    case 3:
        return number((px.p(PlaneI0) + px.p(PlaneI90)) - (px.p(PlaneI45) + px.p(PlaneI135)), 1);
    case 4: {
        const float s1 = px.p(PlaneI0) + px.p(PlaneI90) + 2.0f * A;
        const float s2 = px.p(PlaneI45) + px.p(PlaneI135) + 2.0f * A;
        // S'0 − S''0 without the addition, which cancels in it.
        const float difference = (px.p(PlaneI0) + px.p(PlaneI90)) - (px.p(PlaneI45) + px.p(PlaneI135));
        // The difference is relative to the 0° and 90° pair: sums of 200 and 180 give 20 / 200 =
        // 0.1. When that pair sums to 0 there is nothing to divide by, so the cell is -1 if the
        // other pair has intensity and 0 if neither has.
        if (s1 != 0.0f) return number(difference / s1, 3);
        return number(s2 != 0.0f ? -1.0 : 0.0, 3);
    }
    case 5:
        return number(px.p(PlaneBrightnessDeficit), 1);
    case 11:
        return number(px.p(PlaneDolp), 3);
    case 12:
        return number(px.p(PlaneDop), 3);
    case 13:
        return number(px.p(PlaneDocp), 3);
    case 14:
        return number(px.p(PlaneCompensatorTransmission), 2);
    case 19:
    case 21:
    case 20: {
        // Modes 19 and 21 are the same quantity; mode 20 takes the 45° and 135° coefficient
        // instead.
        const bool s1 = mode != 20;
        const float u = px.p(s1 ? PlaneA2 : PlaneB2);
        if (!o.normalise) return number(2.0f * u, 1);
        const float pair0 = px.p(PlaneI0) + px.p(PlaneI90) + 2.0f * A;
        const float pair45 = px.p(PlaneI45) + px.p(PlaneI135) + 2.0f * A;
        // The argument order makes each parameter use its own pair of frames first: 0° and 90° for
        // S1, 45° and 135° for S2.
        return number(s1 ? normalisedStokes(u, pair0, pair45) : normalisedStokes(u, pair45, pair0), 3);
    }
    case 22: {
        const float half = px.p(PlaneCompensatorHalfDifference);
        if (!o.normalise) return number(2.0f * half, 1);
        // The normalised value is the circular degree with the sign of the half difference, not a
        // quotient of the two numbers.
        return number(sgn(half) * px.p(PlaneDocp), 3);
    }
    case 26:
    case 48:
        return phaseDifference(px, A, frames);
    case 27:
    case 28:
        return amplitudeRatio(px);
    case 42: {
        const FitResidual d = fitResidual(px);
        return number(d.at0 + d.at45 + d.at90 + d.at135, 2);
    }
    case 43:
        return harmonicFaults(px, frames, o.separator);
    case 44: {
        const double chi = px.p(PlaneEllipticityAngle);
        // Combines the unnormalised values of modes 19 and 22 through the ellipticity angle. At
        // chi = 0 the sine term drops out, and a half difference of 10 gives -20.
        return number(2.0 * px.p(PlaneA2) * std::sin(2.0 * chi) -
                          2.0 * px.p(PlaneCompensatorHalfDifference) * std::cos(2.0 * chi),
                      1);
    }
    case 49: {
        const float pair = px.p(PlaneI0) + px.p(PlaneI90);
        // An empty pair makes s1 0 instead of dividing by 0; unlike normalisedStokes, the other
        // pair is not tried.
        const float s1 = pair != 0.0f ? px.p(PlaneA2) / (pair / 2.0f) : 0.0f;
        const float s3 = sgn(px.p(PlaneCompensatorHalfDifference)) * px.p(PlaneDocp);
        return number((std::cos(2.0 * px.p(PlaneEllipticityAngle)) - s1) * s3, 3);
    }
    case 50:
        return number(px.p(PlaneI0) + px.p(PlaneI90) + 2.0f * A, 2);
    case 51:
        return number(px.p(PlaneI45) + px.p(PlaneI135) + 2.0f * A, 2);
    case 52:
    case 63: {
        const float d = px.p(PlaneDop);
        // A degree of 1 or more counts as 1, so the polarized part never exceeds the whole: a mean
        // of 100 gives 30 at 0.3 and 100 at 1.2.
        return number(d < 1.0f ? a0A * d : a0A, 2);
    }
    case 53: {
        const float v = a0A * (1.0f - px.p(PlaneDop));
        // The counterpart of the cap in mode 52: at a degree of 1.2 a mean of 100 would leave -20,
        // which is written as 0, so the two parts still add up to the mean.
        return number(v < 0.0f ? 0.0f : v, 2);
    }
    case 54:
    case 62: {
        const float d = px.p(PlaneDolp);
        return number(d < 1.0f ? a0A * d : a0A, 2);
    }
    case 55:
    case 64:
        return number(a0A * px.p(PlaneDocp), 2);
    case 58: {
        const float d = px.p(PlaneDolp);
        // The same cap as in mode 54, seen from the remainder: a linear degree of 1 or more leaves
        // nothing.
        return number(d < 1.0f ? a0A * (1.0f - d) : 0.0f, 2);
    }
    case 61:
        return number(a0A * (1.0f - px.p(PlaneDocp)), 2);
    case 56:
    case 59:
        return ellipsometricCell(psiAngle(es, ellipsometryPixel(px.t, px.i, A)));
    case 57:
    case 60:
        return ellipsometricCell(deltaTableAngle(es, ellipsometryPixel(px.t, px.i, A)));
    default:
        return empty();
    }
}

// A value that is not a finite number has no digits to write: its cell is empty, as the cells of
// undefined values are, and never "Inf" or "NaN".
void appendCell(std::string& out, const Cell& c, char sep)
{
    if (c.kind == Cell::Number) {
        if (std::isfinite(c.value)) appendFixedPattern(out, c.value, c.decimals, sep);
    } else if (c.kind == Cell::Text) {
        out += c.text;
    }
}

// The planes are indexed with the object's width and height, so a table of another size must be
// refused before a pixel is read.
bool tableFits(const ImageObject& object)
{
    const PixelParameters& t = object.table;
    return !t.empty() && t.width == object.ObjectWidth && t.height == object.ObjectHeight;
}

}  // namespace

// Forces the stored selection into the image and orders it, changing the object itself. Afterwards
// the point is the upper left corner and the corner the lower right one, both 1-based and
// included.
TableRect clampSelection(ImageObject& o)
{
    // std::clamp needs a lower bound no greater than the upper, so an object without a size is
    // treated as 1 x 1.
    const int w = std::max(1, o.ObjectWidth), h = std::max(1, o.ObjectHeight);
    o.ObjectPointX = std::clamp(o.ObjectPointX, 1, w);
    o.ObjectPointY = std::clamp(o.ObjectPointY, 1, h);
    o.ObjectCornerX = std::clamp(o.ObjectCornerX, 1, w);
    // Each axis is swapped on its own, so opposite corners given in any order work: a point at x =
    // 80 with a corner at x = 20 becomes 20..80. Swapping after both are clamped keeps both in
    // range.
    if (o.ObjectCornerX < o.ObjectPointX) std::swap(o.ObjectCornerX, o.ObjectPointX);
    o.ObjectCornerY = std::clamp(o.ObjectCornerY, 1, h);
    if (o.ObjectCornerY < o.ObjectPointY) std::swap(o.ObjectCornerY, o.ObjectPointY);
    return {o.ObjectPointX, o.ObjectPointY, o.ObjectCornerX, o.ObjectCornerY};
}

TableRect valueTableRect(ImageObject& o)
{
    // This must come first, since the region in force is worked out from the object with its
    // corners already put in order.
    const TableRect corners = clampSelection(o);
    // The region the map frames and the coordinates box names: a fitted sphere boundary by its box.
    const SelectionInForce s = selectionInForce(o);
    // A region whose ends are reversed covers no pixel, so the ordered corners are used in its
    // place.
    return s.x1 <= s.x2 && s.y1 <= s.y2 ? TableRect{s.x1, s.y1, s.x2, s.y2} : corners;
}

bool hasValueTable(int mode) { return mode == 2 || mode == 5 || rowOf(mode) != nullptr; }

std::optional<ValueTableTexts> valueTableTexts(int mode, int frames, int kind)
{
    // Kinds 2 to 5 get the wording for a selection, any other kind the wording for the whole
    // image. The file name is the same for both.
    const bool fromSelection = kind >= 2 && kind <= 5;
    if (mode == 2) {
        if (frames == 6)
            return ValueTableTexts{fromSelection ? "Сохранить таблицу значений эллиптичности из выделения"
                                                 : "Сохранить таблицу значений эллиптичности",
                                   "Эллиптичности эллипсов поляризации"};
        return ValueTableTexts{fromSelection ? "Сохранить таблицу абсолютных значений эллиптичности из выделения"
                                             : "Сохранить таблицу абсолютных значений эллиптичности",
                               "Модули эллиптичности эллипсов при макс-й степени поляризации"};
    }
    if (mode == 5) {
        if (frames == 6)
            return ValueTableTexts{
                fromSelection
                    ? "Сохранить таблицу возможных недостатков яркости в местах ошибок степени поляризации из выделения"
                    : "Сохранить таблицу возможных недостатков яркости в местах ошибок степени поляризации",
                "Возможные недостатки яркости в местах с ошибкой степени поляризации"};
        return ValueTableTexts{
            fromSelection
                ? "Сохранить таблицу возможных недостатков яркости в местах ошибок степени лин-й поляр-ии из выделения"
                : "Сохранить таблицу возможных недостатков яркости в местах ошибок степени линейной поляризации",
            "Возможные недостатки яркости в местах ошибок степени лин-й поляризации"};
    }
    const TableRow* r = rowOf(mode);
    if (!r) return std::nullopt;
    return ValueTableTexts{fromSelection ? r->selection : r->plain, r->fileName};
}

// These are the modes in which cellOf looks at the normalise option; the two must be kept in step.
bool asksNormalisation(int mode) { return mode >= 19 && mode <= 22; }

// Builds the question put before saving a Stokes table. It names the parameter by its digit and
// shows the range the raw values would have if the answer is no.
Question normalisationQuestion(int mode, const ImageObject& object, char sep, int objectNumber)
{
    const char* n = mode == 20 ? "2" : mode == 22 ? "3" : "1";
    // Half the brightness span is the largest raw value: 0 to 255 gives 127.5. A maximum of -1 is
    // treated as that same span, whatever the minimum.
    const double h = object.ObjectMaxBrightness == -1
                         ? 255.0 / 2.0
                         : static_cast<double>(object.ObjectMaxBrightness - object.ObjectMinBrightness) / 2.0;
    const std::string hs = formatFixedPattern(h, 1, sep);
    Question q;
    q.text = std::string("Нормировать параметр Стокса S") + n + " к 1 (S" + n +
             "/S0 в диапазоне от -1 до 1)?\r\nПри отказе сохранится исходный S" + n + " (в диапазоне от -" + hs +
             " до " + hs + ")";
    // The object is named after the parameter it owns: "Нормировать S1 объекта № 2 к 1 ?".
    q.title = std::string("Нормировать S") + n + (objectNumber >= 1 ? " объекта № " + std::to_string(objectNumber) : "") + " к 1 ?";
    return q;
}

namespace {

// The ellipsometric tables take the object's own polarizer angle, and have no cells while it is
// not set; the other tables need no angle.
std::optional<EllipsometrySetup> tableSetup(const ImageObject& object, int mode, const ValueTableOptions& o)
{
    // A default setup stands in for modes that need no angle, so that nullopt tells the callers
    // one thing: the setup could not be made.
    if (!isEllipsometryMode(mode)) return EllipsometrySetup{};
    return ellipsometrySetup(object, o.without90);
}

}  // namespace

// The text of one cell for 1-based x and y. A position outside the image, a table that does not
// fit and an undefined value all give an empty string, so the caller cannot tell them apart.
std::string valueTableCell(const ImageObject& object, int mode, int x, int y, const ValueTableOptions& o)
{
    if (!tableFits(object) || x < 1 || y < 1 || x > object.ObjectWidth || y > object.ObjectHeight) return {};
    const std::optional<EllipsometrySetup> es = tableSetup(object, mode, o);
    if (!es) return {};
    std::string s;
    appendCell(s, cellOf(Pixel{object.table, object.table.index(x, y)}, mode, object.ObjectBrightnessAddition,
                         object.ObjectFrameCount, o, *es),
               o.separator);
    return s;
}

// The whole table as text, or nullopt when the mode has no table, the object's parameters do not
// fit, the rectangle is not valid or an ellipsometric mode has no setup. The object is not
// changed.
std::optional<std::string> valueTable(const ImageObject& object, int mode, const TableRect& r,
                                      const ValueTableOptions& o)
{
    if (!hasValueTable(mode) || !tableFits(object)) return std::nullopt;
    // A rectangle that reaches outside is refused, not trimmed; valueTableRect is what trims it.
    // Past this point each x and y is a valid index.
    if (r.x1 < 1 || r.y1 < 1 || r.x2 > object.ObjectWidth || r.y2 > object.ObjectHeight || r.x2 < r.x1 ||
        r.y2 < r.y1)
        return std::nullopt;
    const float A = object.ObjectBrightnessAddition;
    const int frames = object.ObjectFrameCount;
    const std::optional<EllipsometrySetup> setup = tableSetup(object, mode, o);
    if (!setup) return std::nullopt;
    const EllipsometrySetup& es = *setup;
    // Both end rows count: rows 3 to 5 make 3.
    const std::size_t rows = static_cast<std::size_t>(r.y2 - r.y1 + 1);
    // Rows are formatted in parallel chunks and joined in order.
    std::vector<std::string> chunks(std::max<std::size_t>(1, threadCount() * 4));
    // The call returns how many chunks were really used, which can be fewer than the strings
    // prepared. Chunk k holds a contiguous block of rows and is written by one call alone, so no
    // lock is needed.
    const std::size_t used = parallelChunks(rows, [&](std::size_t b, std::size_t e, std::size_t k) {
        std::string& out = chunks[k];
        for (std::size_t row = b; row < e; ++row) {
            const int y = r.y1 + static_cast<int>(row);
            for (int x = r.x1; x <= r.x2; ++x) {
                appendCell(out, cellOf(Pixel{object.table, object.table.index(x, y)}, mode, A, frames, o, es),
                           o.separator);
                // The separator follows every cell but the last of a row, even an empty one, so
                // the columns stay aligned: a row with an undefined middle value has two
                // semicolons in a row.
                if (x < r.x2) out.push_back(';');
            }
            out += "\r\n";
        }
    }, chunks.size());
    // Adding up the lengths first lets the result be allocated once, instead of growing and
    // copying while the chunks are joined.
    std::size_t total = 0;
    for (std::size_t k = 0; k < used; ++k) total += chunks[k].size();
    std::string table;
    table.reserve(total);
    for (std::size_t k = 0; k < used; ++k) table += chunks[k];
    return table;
}

}  // namespace sv
