// The phase difference of Ey and Ex in colour (mode 26) and in grey (mode 48), and the amplitude-
// ratio angle with the phase difference (mode 28), with their legends.
#include <cmath>
#include <vector>

#include "engine/maps/bounded_functions.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/polarization_pixels.h"
#include "engine/maps/scale_drawing.h"

namespace sv {

using namespace mapdraw;
using namespace scaledraw;

namespace {

constexpr double kQuarter = 1.570796325;
constexpr double kHalf = 3.14159265;
constexpr double kFull = 6.2831853;
constexpr double kSixth = 1.04719755;                 // 60° of phase
constexpr double kGreyPerHalfTurn = 81.16902106961575;  // 255 / 3.14159265
constexpr double kGreyPerTurn = 40.584510534807876;     // 255 / 6.2831853
constexpr double kValuePerRadian = 162.3380421392315;   // 255 / 1.570796325
constexpr double kSixFrameVertical = 1.5707963705062866;  // π/2 as a Single
constexpr float kPiSingle = 3.1415927f;
constexpr float kHalfPiSingle = 1.5707964f;

float sign(float v) { return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f); }

// What a phase-difference pixel shows before it is painted.
struct Phase {
    enum Kind { NoLight, Undefined, At90, At270, Hue, Level } kind = Undefined;
    float hue = 0.0f;  // Hue: position in units of 60°
    int level = 0;     // Level: the grey of mode 48
    bool operator==(const Phase&) const = default;
};

// The library functions of the rules, as they are (the map image export, single pixels).
// `slot` names which of a pixel's arctangents is asked for (see RowFunctions).
struct LibraryFunctions {
    float tangent(std::size_t, double theta) const { return static_cast<float>(std::tan(theta)); }
    template <typename G>
    auto arctangent(std::size_t, int, double x, const G& g) const
    {
        return g(std::atan(x));
    }
};

// The same values for the pixels of one row, from a vector evaluation of the whole row made
// beforehand (bounded_functions.h): the Single tangent of every azimuth, and brackets of up to two
// arctangents per pixel whose arguments were foreseen. An argument other than the foreseen one
// goes to the library.
struct RowFunctions {
    std::size_t first = 0;  // table index of the row's first pixel
    std::vector<float> tangents;
    ForeseenArctangents arctangents;

    float tangent(std::size_t i, double) const { return tangents[i - first]; }
    template <typename G>
    auto arctangent(std::size_t i, int slot, double x, const G& g) const
    {
        return arctangents(i - first, slot, x, g);
    }
};

Phase hueOf(double delta) { return {Phase::Hue, static_cast<float>(static_cast<float>(delta) / kSixth), 0}; }
Phase level(int g) { return {Phase::Level, 0.0f, g}; }

struct Intensities {
    float i0, i45, i90, i135;
};
Intensities withAddition(const PixelParameters& t, std::size_t i, float a)
{
    return {t.plane(PlaneI0)[i] + a, t.plane(PlaneI45)[i] + a, t.plane(PlaneI90)[i] + a, t.plane(PlaneI135)[i] + a};
}
// s2 = (I45 − I135)/S45: the addition cancels in the difference, which is taken from the plane values
// so that it keeps their resolution whatever the addition's size; S45 is the sum with the addition.
float normalisedS2(const PixelParameters& t, std::size_t i, float s45)
{
    return (t.plane(PlaneI45)[i] - t.plane(PlaneI135)[i]) / s45;
}

// The arctangent's argument of a four-frame pixel, from tan θ, e and s = (1 - e²) tan θ.
double fourFrameArgument(float tn, double e, float s) { return (static_cast<double>(tn) * tn + 1) * e / s; }

// `file`: the saved map's rule, whose grey map shows a vertical azimuth with light as grey 64.
template <typename F>
Phase fourFramePhase(bool grey, const PixelParameters& t, std::size_t i, float a, const F& f, bool file = false)
{
    const Intensities v = withAddition(t, i, a);
    if (static_cast<float>(v.i45 + v.i0 + v.i90 + v.i135) == 0.0f) return {Phase::NoLight};
    const double theta = t.plane(PlaneAzimuth)[i];
    const double e = t.plane(PlaneEllipticity)[i];
    if (!(theta < kQuarter)) {
        if (file && grey && e != 0) return level(64);
        if (e > 0) return grey ? level(128) : Phase{Phase::At90};
        if (e < 0) return grey ? level(128) : Phase{Phase::Undefined};
        return {Phase::Undefined};
    }
    const float tn = f.tangent(i, theta);
    if (e < 0) {
        if (tn > 0) return grey ? level(0) : hueOf(0.0);
        if (tn < 0) return grey ? level(255) : hueOf(kPiSingle);
        return grey ? level(128) : hueOf(kHalfPiSingle);
    }
    const float s = static_cast<float>((1 - e * e) * tn);
    if (s == 0.0f) {
        if (e == 0) return {Phase::Undefined};
        return grey ? level(128) : hueOf(kHalfPiSingle);
    }
    // Each branch below is monotonic in d (see bounded_functions.h).
    return f.arctangent(i, 0, fourFrameArgument(tn, e, s), [&](double d) {
        if (s > 0) return grey ? level(componentByte(d * kGreyPerHalfTurn)) : hueOf(d);
        return grey ? level(componentByte((d / kHalf + 1) * 255)) : hueOf(d + kHalf);
    });
}

// `file`: the saved map's rule, whose grey level rounds δ·255/2π formed in double precision; the
// screen rounds that product to single precision first, which lifts a δ just below a half level.
template <typename F>
Phase sixFramePhase(bool grey, const PixelParameters& t, std::size_t i, float a, const F& f, bool file = false)
{
    const Intensities v = withAddition(t, i, a);
    const float s45 = v.i135 + v.i45;
    const auto byCompensator = [&](bool noLightWhenEqualZero) -> Phase {
        const float k45 = t.plane(PlaneIk45)[i] + a, k135 = t.plane(PlaneIk135)[i] + a;
        if (noLightWhenEqualZero && k45 == 0.0f && k135 == 0.0f) return {Phase::NoLight};
        // Ordered as the plane values are: the addition in both would only blur their difference.
        const float rawK45 = t.plane(PlaneIk45)[i], rawK135 = t.plane(PlaneIk135)[i];
        if (rawK45 > rawK135) return grey ? level(64) : Phase{Phase::At90};
        if (rawK45 < rawK135) return grey ? level(192) : Phase{Phase::At270};
        return {Phase::Undefined};
    };
    if (static_cast<float>(s45 + v.i0 + v.i90) == 0.0f) return byCompensator(true);
    if (s45 == 0.0f) {
        const Phase p = byCompensator(false);
        if (!grey && p.kind == Phase::At90) return {Phase::Hue, 1.5f, 0};
        if (!grey && p.kind == Phase::At270) return {Phase::Hue, 4.5f, 0};
        return p;
    }
    const float s2 = normalisedS2(t, i, s45);
    const float s3 = sign(t.plane(PlaneCompensatorHalfDifference)[i]) * t.plane(PlaneDocp)[i];
    if (s2 != 0.0f) {
        // Monotonic in d: the branches depend on s2 and s3 only.
        return f.arctangent(i, 0, static_cast<double>(s3 / s2), [&](double d) -> Phase {
            if (grey) {
                const float delta = static_cast<float>(s2 > 0 ? (s3 < 0 ? d + kFull : d) : d + kHalf);
                const double scaled = file ? delta * kGreyPerTurn : static_cast<float>(delta * kGreyPerTurn);
                return level(componentByte(std::floor(scaled + 0.5)));
            }
            const double h = d / kSixth;
            return {Phase::Hue, static_cast<float>(s2 > 0 ? (s3 < 0 ? h + 6.0 : h) : h + 3.0), 0};
        });
    }
    if (s3 > 0) return grey ? level(64) : Phase{Phase::Hue, 1.5f, 0};
    if (s3 < 0) return grey ? level(192) : Phase{Phase::Hue, 4.5f, 0};
    const float k45 = t.plane(PlaneIk45)[i] + a, k135 = t.plane(PlaneIk135)[i] + a;
    if (v.i0 != 0.0f || v.i90 != 0.0f || k45 != 0.0f || k135 != 0.0f) return {Phase::Undefined};
    return {Phase::NoLight};
}

// Hue-wheel colour of brightness v at saturation 0.9 (the amplitude-ratio map); a sector outside
// 0..6 gets the map's undefined colour.
std::uint32_t wheel(float h, float value, std::uint32_t undefined)
{
    const double n = std::floor(h);
    const float f = h - static_cast<float>(n);
    const double v = value;
    const int V = componentByte(v), low = componentByte(0.1 * v);
    const int fall = componentByte((1 - 0.9 * f) * v), rise = componentByte((1 - 0.9 * (1 - f)) * v);
    const unsigned sector = static_cast<unsigned>(static_cast<int>(n));
    return sector <= 6 ? wheelSectorColour(sector, V, rise, fall, low) : undefined;
}

// The brightness of the amplitude-ratio angle below the vertical threshold, from tan θ and e²:
// atan √x · 255/(π/2), x below.
double amplitudeArgument(double tn, float e2) { return std::sqrt((tn * tn + e2) / (tn * tn * e2 + 1)); }
// The arctangent's argument of the hue of a four-frame pixel.
double amplitudeHueArgument(double e, float tn, float e2)
{
    return e * (static_cast<double>(tn) * tn + 1) / ((1 - e2) * static_cast<double>(tn));
}

template <typename F>
float amplitudeValueOf(std::size_t i, double tn, float e2, const F& f)
{
    return f.arctangent(i, 0, amplitudeArgument(tn, e2),
                        [](double d) { return static_cast<float>(d * kValuePerRadian); });
}

template <typename F>
float amplitudeValue(std::size_t i, double theta, double e, bool six, const F& f)
{
    const float e2 = static_cast<float>(e * e);
    if (six ? theta >= kSixFrameVertical : !(theta < kQuarter)) {
        if (e2 == 0.0f) return 255.0f;
        return static_cast<float>(std::atan(std::sqrt(1.0 / e2)) * kValuePerRadian);
    }
    return amplitudeValueOf(i, f.tangent(i, theta), e2, f);
}

std::uint32_t at90(float v) { return rgb(componentByte(0.55 * v), componentByte(v), componentByte(0.1 * v)); }
std::uint32_t at270(float v) { return rgb(componentByte(0.55 * v), componentByte(0.1 * v), componentByte(v)); }
constexpr std::uint32_t kLightGreyPixel = rgb(224, 224, 224);

// ---- Legends ----------------------------------------------------------------------------------

const std::string kPhaseLine2 =
    "                \r\nмежду колебаниями электрического вектора Ey по направлению оси Y и Ex по оси X.";

void phaseScaleLabels(ScalePanel& p, double l, bool four)
{
    degreeScaleLabels(p, l, 9, "0°", four ? "±90°" : "180°", four ? "±180°" : "360°");
}

void phaseColourLegend(ScalePanel& p, const ScaleInputs& in)
{
    const bool four = in.frameCount == 4;
    p.formulaLayerCleared = true;
    p.labels[0].caption = "Разность фаз между Ey и Ex";
    p.labels[1].caption = "Сдвиг фаз" + kPhaseLine2;
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    PanelStrip& s = p.picture(1);
    s.clear();
    tick(s, 4, 14, 11);
    const double l = s.width - 10;
    const long i = hueWedge(s, l, four ? 3.0 : 6.0, four ? 6 : 3, s.height - 1);
    s.line(i + 3, 15, i + 3, s.height - 2, four ? Rgb{0, 255, 255} : Rgb{224, 0, 0});
    p.labels[2].caption = four ? "Показаны значения разности фаз для случаев полностью поляризованного излучения."
                               : "Вычисленные усреднённые значения справедливы и при частичной поляризации.";
    middleAndQuarterTicks(s, l);
    tick(s, i + 3, 14, 11);
    phaseScaleLabels(p, l, four);
    p.picture(2).visible = false;
    p.picture(3).visible = false;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

void phaseGreyLegend(ScalePanel& p, const ScaleInputs& in)
{
    const bool four = in.frameCount == 4;
    PanelStrip& s = startScale(p, kLightGrey);
    p.labels[0].caption = "Разность фаз между Ey и Ex в пикселе";
    p.labels[1].caption = "Разность фаз" + kPhaseLine2;
    p.labels[2].caption = "Если не определена — бирюзовым, нет излучения — бордовым.";
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    tick(s, 4, 14, 11);
    const double l = s.width - 10;
    cyclicGreyWedge(s, l, 3, l - 3);
    middleAndQuarterTicks(s, l);
    phaseScaleLabels(p, l, four);
    darkAndUndefinedLegend(p);
    p.picture(2).visible = false;
    p.picture(3).visible = true;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

void amplitudePhaseLegend(ScalePanel& p, const ScaleInputs& in)
{
    const bool six = in.frameCount == 6;
    PanelStrip& s = startScale(p, kLightGrey);
    p.labels[0].caption = "Угол отношения амплитуд Ay к Ax" + kCrLf + "tg(R) = Ay/Ax";
    tick(s, 4, 14, 11);
    const double l = s.width - 10;
    const long n = greyWedge(s, l, s.height - 2);
    s.line(n + 4, 15, n + 4, s.height - 2, kWhite);
    tick(s, std::floor(l / 2) + 3, 14, 11);
    tick(s, n + 4, 14, 11);
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    p.labelMin.caption = "0°";
    p.labelMed.caption = "45°";
    p.labelMax.caption = "90°";

    PanelStrip& s2 = p.picture(2);
    s2.clear();
    tick(s2, 4, 14, 11);
    const double l2 = s2.width - 10;
    p.labels[1].caption = six ? "Разность фаз между колебаниями Ey и Ex" : "±Разность фаз между колебаниями Ey и Ex";
    const long i = hueWedge(s2, l2, six ? 6.0 : 3.0, six ? 3 : 6, s2.height - 1);
    s2.line(i + 3, 15, i + 3, s2.height - 2, six ? Rgb{224, 0, 0} : Rgb{0, 224, 224});
    p.labelM1[2].caption = six ? "180°" : "±90°";
    p.labelM1[5].caption = six ? "360°" : "±180°";
    p.labels[2].caption = six ? "Вычисленные значения справедливы и при частичной поляризации."
                              : "Они вычислены для полностью поляриз-го излучения.";
    middleAndQuarterTicks(s2, l2);
    tick(s2, i + 3, 14, 11);
    const auto place = [&](int index, int left, int width, LabelAlignment a, const char* caption) {
        PanelLabel& x = p.labelM1[static_cast<std::size_t>(index - 1)];
        x.left = left;
        x.width = width;
        x.alignment = a;
        if (caption) x.caption = caption;
        x.colour = kButtonTextColour;
        x.visible = true;
    };
    place(1, 1, 21, LabelAlignment::Left, "0°");
    place(3, static_cast<int>(std::floor(l2 / 2)) - 9, 27, LabelAlignment::Centre, nullptr);
    place(6, static_cast<int>(l2 - 20), 27, LabelAlignment::Right, nullptr);
    show(p, {MapLabel::LabelM1_2, MapLabel::LabelM1_4, MapLabel::LabelM1_5}, false);

    PanelStrip& s3 = p.picture(3);
    s3.clear();
    const long w3 = nearest(s3.width);
    s3.filledBox(w3 / 6 + 4, 15, (5 * w3) / 6 - 7, s3.height - 5, Rgb{224, 224, 224});
    PanelLabel& u = p.labelM2[0];
    u.caption = "Сдвиг фаз не опр.";
    u.width = s3.width + 4;
    u.left = 1;
    u.alignment = LabelAlignment::Left;
    u.visible = true;
    show(p, {MapLabel::LabelM2_2, MapLabel::LabelM2_3, MapLabel::LabelM2_4, MapLabel::LabelM2_5, MapLabel::LabelM2_6},
         false);
    s.visible = s2.visible = s3.visible = true;
    show(p, {MapLabel::Label1, MapLabel::Label2, MapLabel::Label3}, true);
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

}  // namespace

std::uint32_t phaseHueColour(float hue, std::uint32_t undefined)
{
    const double n = std::floor(hue);
    const float f = hue - static_cast<float>(n);
    const int rise = componentByte(22.4 + 201.6 * f), fall = componentByte(224 - 201.6 * f);
    const unsigned sector = static_cast<unsigned>(static_cast<int>(n));
    return sector <= 6 ? wheelSectorColour(sector, 224, rise, fall, 22) : undefined;
}

namespace {

template <typename F>
std::uint32_t phaseDifferenceColour(int mode, const MapPixelInputs& in, std::size_t i, const F& f, bool file = false)
{
    const bool grey = mode == 48;
    const bool six = grey ? in.frames == 6 : in.frames != 4;
    const Phase p = six ? sixFramePhase(grey, *in.table, i, in.addition, f, file)
                        : fourFramePhase(grey, *in.table, i, in.addition, f, file);
    const std::uint32_t undefined = grey ? rgb(0, 192, 192) : (six ? rgb(242, 242, 242) : rgb(224, 224, 224));
    switch (p.kind) {
    case Phase::NoLight: return grey ? rgb(128, 0, 0) : rgb(0, 0, 0);
    case Phase::Undefined: return undefined;
    case Phase::At90: return rgb(123, 224, 22);
    case Phase::At270: return rgb(123, 22, 224);
    case Phase::Hue: return phaseHueColour(p.hue, undefined);
    case Phase::Level: return mapdraw::grey(p.level);
    }
    return undefined;
}

// `file`: the saved map's rule, which shows a linear pixel of azimuth 0 white.
template <typename F>
std::uint32_t amplitudePhaseColour(const MapPixelInputs& in, std::size_t i, const F& f, bool file = false)
{
    const PixelParameters& t = *in.table;
    const float a = in.addition;
    const double e = t.plane(PlaneEllipticity)[i];
    const double theta = t.plane(PlaneAzimuth)[i];
    if (in.frames == 6) {
        const Intensities v = withAddition(t, i, a);
        const float s45 = v.i45 + v.i135;
        const float k45 = t.plane(PlaneIk45)[i], k135 = t.plane(PlaneIk135)[i];
        if (static_cast<float>(s45 + v.i0 + v.i90 + k45 + k135 + 2 * a) == 0.0f) return rgb(0, 0, 0);
        const float value = amplitudeValue(i, theta, e, true, f);
        const float h = t.plane(PlaneCompensatorHalfDifference)[i];
        if (s45 == 0.0f) return h > 0 ? at90(value) : (h < 0 ? at270(value) : grey(componentByte(value)));
        const float s2 = normalisedS2(t, i, s45);
        const float s3 = sign(h) * t.plane(PlaneDocp)[i];
        if (s2 == 0.0f) {
            if (s3 > 0) return at90(value);
            if (s3 < 0) return at270(value);
            return static_cast<float>(v.i0 + v.i90) == 0.0f ? kLightGreyPixel : grey(componentByte(value));
        }
        // Monotonic in d: the branches depend on s2 and s3 only.
        const float delta = f.arctangent(i, 1, static_cast<double>(s3 / s2), [&](double d) {
            if (s2 < 0) return static_cast<float>(d + kHalf);
            const float dd = static_cast<float>(d);
            return s3 < 0 ? static_cast<float>(dd + kFull) : dd;
        });
        return amplitudePhaseWheel(static_cast<float>(delta / kSixth), value);
    }
    if (static_cast<float>(t.plane(PlaneMeanIntensity)[i] + 2 * a) == 0.0f) return rgb(0, 0, 0);
    const float e2 = static_cast<float>(e * e);
    if (!(theta < kQuarter)) {
        if (e2 == 0.0f) return rgb(255, 255, 255);
        return at90(amplitudeValue(i, theta, e, false, f));
    }
    const float tn = f.tangent(i, theta);
    const float value = amplitudeValueOf(i, tn, e2, f);
    float h;
    if (e2 == 1.0f) {
        h = 1.5f;
    } else if (tn == 0.0f) {
        if (e == 0) return file ? rgb(255, 255, 255) : grey(componentByte(value));
        h = 1.5f;
    } else if (e <= 0) {
        h = tn > 0 ? 0.0f : 3.0f;
    } else {
        // d has the sign of its argument, so the bracket never spans the step at 0.
        h = f.arctangent(i, 1, amplitudeHueArgument(e, tn, e2), [](double d) {
            if (d < 0) d += kHalf;
            return static_cast<float>(static_cast<float>(d) / kSixth);
        });
    }
    return amplitudePhaseWheel(h, value);
}

// Foresees the arctangent arguments of a row of pixels as the rules above will form them, and
// takes the row's tangents and arctangent brackets in one vector pass each. A pixel whose rule
// takes another branch asks the library (the foreseen argument does not match).
void prepareRow(RowFunctions& rf, int mode, const MapPixelInputs& in, std::size_t first, std::size_t w)
{
    const PixelParameters& t = *in.table;
    rf.first = first;
    rf.tangents.resize(w);
    rf.arctangents.resize(w, 2);
    const float* theta = t.plane(PlaneAzimuth) + first;
    const float* ell = t.plane(PlaneEllipticity) + first;
    floatTangents(theta, w, rf.tangents.data());
    const bool six = in.frames == 6;
    const bool ratio6 = mode == 26 ? in.frames != 4 : six;
    double* a0 = rf.arctangents.arguments(0);
    double* a1 = rf.arctangents.arguments(1);
    int slots = 1;
    if (ratio6) {
        const float* i45 = t.plane(PlaneI45) + first;
        const float* i135 = t.plane(PlaneI135) + first;
        const float* hd = t.plane(PlaneCompensatorHalfDifference) + first;
        const float* docp = t.plane(PlaneDocp) + first;
        double* out = mode == 28 ? a1 : a0;
        for (std::size_t x = 0; x < w; ++x) {
            const float v45 = i45[x] + in.addition, v135 = i135[x] + in.addition;
            const float s2 = (i45[x] - i135[x]) / (v135 + v45);  // as normalisedS2
            const float s3 = sign(hd[x]) * docp[x];
            out[x] = static_cast<double>(s3 / s2);
        }
    }
    if (mode == 28) {
        slots = 2;
        for (std::size_t x = 0; x < w; ++x) {
            const double e = ell[x];
            const float e2 = static_cast<float>(e * e);
            const float tn = rf.tangents[x];
            a0[x] = amplitudeArgument(tn, e2);
            if (!six) a1[x] = amplitudeHueArgument(e, tn, e2);
        }
    } else if (!ratio6) {
        for (std::size_t x = 0; x < w; ++x) {
            const double e = ell[x];
            const float tn = rf.tangents[x];
            a0[x] = fourFrameArgument(tn, e, static_cast<float>((1 - e * e) * tn));
        }
    }
    rf.arctangents.bracket(slots);
}

}  // namespace

std::uint32_t phaseDifferencePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    return phaseDifferenceColour(mode, in, i, LibraryFunctions{});
}

std::uint32_t phaseDifferenceFilePixel(int mode, const MapPixelInputs& in, std::size_t i)
{
    return phaseDifferenceColour(mode, in, i, LibraryFunctions{}, true);
}

std::uint32_t amplitudePhaseFilePixel(const MapPixelInputs& in, std::size_t i)
{
    return amplitudePhaseColour(in, i, LibraryFunctions{}, true);
}

std::uint32_t amplitudePhaseWheel(float hue, float value) { return wheel(hue, value, kLightGreyPixel); }

std::uint32_t amplitudePhasePixel(const MapPixelInputs& in, std::size_t i)
{
    return amplitudePhaseColour(in, i, LibraryFunctions{});
}

void renderPhaseMapInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                        const RenderSettings& settings)
{
    if (mode != 26 && mode != 28 && mode != 48) mode = 26;
    if (!startMap(object, mode, settings, r, true)) return;
    const MapFrame f = frameOf(object, options, r);
    const MapPixelInputs in = mapPixelInputs(object, options, f.scale);
    forRows(1, f.height, [&](int y) {
        thread_local RowFunctions rf;
        const std::size_t first = f.index(1, y);
        prepareRow(rf, mode, in, first, static_cast<std::size_t>(f.width));
        std::uint32_t* out = r.raster.row(y);
        if (mode == 28)
            for (int x = 0; x < f.width; ++x) out[x] = amplitudePhaseColour(in, first + x, rf);
        else
            for (int x = 0; x < f.width; ++x) out[x] = phaseDifferenceColour(mode, in, first + x, rf);
    }, settings.progress);
    setPainted(r, 1, 1, f.width, f.height);
    r.panelSteps = mode == 28 ? amplitudePhaseLegend : (mode == 26 ? phaseColourLegend : phaseGreyLegend);
}

}  // namespace sv
