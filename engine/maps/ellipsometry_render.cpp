// The maps of the ellipsometric angles: Psi (56), Delta in colour (57) and in grey (60), Psi and
// Delta together (59), with their scales and legends.
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/maps/ellipsometry.h"
#include "engine/maps/family_render.h"

namespace sv {

namespace {

// Slightly below π, so degrees worked out with it land a hair high: π/4 gives about 45.00000005.
// The floors in angleText therefore see 45 and not 44.99.
constexpr double kPi = 3.14159265;
constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kTickGrey{128, 128, 128};

Rgb rgbOf(std::uint32_t c) { return {redOf(c), greenOf(c), blueOf(c)}; }

// Labels are numbered from 1 here, so these are indices 3 to 6. The panels of this family write
// text into the first three only.
void hideLabels4To7(ScalePanel& p)
{
    for (int k = 4; k <= 7; ++k) p.labels[static_cast<std::size_t>(k - 1)].visible = false;
}

}  // namespace

// Turns the third picture into two swatches, the left for dark pixels and the right for undefined
// ones, and hides the second picture, whose place in the panel it takes. The visibility of
// labelM2[0] is left as it was, so a caller that needs it on must set it, as deltaPanel does.
void specialLegend(ScalePanel& p, Rgb dark, Rgb undefined, int darkLabelWidth)
{
    PanelStrip& s = p.picture(3);
    s.clear();
    const int w = s.width, h = s.height;
    s.filledBox(4, 15, w / 2 - 4, h - 5, dark);
    s.filledBox(w / 2 + 4, 15, w - 7, h - 5, undefined);
    PanelLabel& l1 = p.labelM2[0];
    l1.caption = "Тёмный";
    l1.left = 1;
    l1.alignment = LabelAlignment::Left;
    l1.width = darkLabelWidth;
    // The width of picture 2 still places this label, although that picture is hidden below.
    p.labelM2[5] = {"Не опред.", p.picture(2).width - 48, 50, LabelAlignment::Left, kButtonTextColour, true};
    for (int k = 2; k <= 5; ++k) p.labelM2[static_cast<std::size_t>(k - 1)].visible = false;
    s.visible = true;
    p.picture(2).visible = false;
}

namespace {

// The grey wedge of Psi, 0° to 90°; `fiveDegreeTicks` adds the short ticks of map 59.
void psiWedge(ScalePanel& p, bool fiveDegreeTicks)
{
    PanelStrip& s = p.picture(1);
    s.back = 0xE0E0E0;
    s.clear();
    s.line(4, 14, 4, 11, kBlack);
    // Column k of a wedge is drawn at x = k + 3, so the scale starts at x = 4 and leaves a margin
    // at both ends. At a width of 266, len is 256, the greys fill x = 4 to 259 and the closing
    // column stands at 260.
    const double len = s.width - 10;
    const double step = 255 / len;
    const long n = roundHalfEvenToLong(len);
    for (long k = 1; k <= n; ++k) {
        const int g = static_cast<int>(std::floor(k * step));
        s.line(k + 3, 15, k + 3, s.height - 2, Rgb{g, g, g});
        // Both ends and the middle are skipped because they carry the longer black ticks of 0°,
        // 45° and 90°.
        if (fiveDegreeTicks && k > 1 && k < len && std::fabs(k - len / 2) > 0.5) {
            // 90° is 18 steps of 5°, so t passes a whole number at each step, and a column just
            // past one gets a tick. With len = 100, k = 6 gives 1.08 and a tick, k = 7 gives 1.26
            // and none.
            const float t = static_cast<float>(18.0 * k / len);
            if (static_cast<float>(t - std::floor(t)) < 0.22f) s.line(k + 3, 14, k + 3, 12, kTickGrey);
        }
    }
    const double k = static_cast<double>(n + 1);
    s.line(k + 3, 15, k + 3, s.height - 2, kWhite);
    s.line(std::floor(len / 2) + 3, 14, std::floor(len / 2) + 3, 11, kBlack);
    s.line(k + 3, 14, k + 3, 11, kBlack);
    p.labelMin.caption = "0°";
    p.labelMed.caption = "45°";
    p.labelMax.caption = "90°";
}

}  // namespace

// Draws the hues of Delta, one hue unit being 60°: 0 to 6 for six frames (a full turn), 0 to 3
// otherwise (half a turn). Returns the index of the closing column, without the offset of 3, so
// that callers can set the end tick and label by it.
long hueWedge(PanelStrip& s, int frames, double saturation)
{
    const double len = s.width - 10;
    const double step = (frames == 6 ? 6.0 : 3.0) / len;
    const long n = roundHalfEvenToLong(len);
    for (long k = 1; k <= n; ++k) {
        const float h = static_cast<float>(k * step);
        s.line(k + 3, 15, k + 3, s.height - 1, rgbOf(hueWheel(h, saturation, 224.0)));
        // Either factor makes t run from 0 to 18 along the strip, so the short ticks stand every
        // 20° on the 360° scale and every 10° on the 180° one.
        const float t = (frames == 6 ? 3.0f : 6.0f) * h;
        if (k > 1 && k < len && static_cast<float>(std::fabs(t - std::floor(t))) < 0.22f)
            s.line(k + 3, 14, k + 3, 12, kTickGrey);
    }
    const long k = n + 1;
    s.line(k + 3, 15, k + 3, s.height - 2, frames == 6 ? Rgb{224, 0, 0} : Rgb{0, 255, 255});
    return k;
}

namespace {

// halfX and endX arrive with the offset of 3 already added, while the quarter positions get it
// here. The caller chooses the rounding of the middle: for len = 101 deltaPanel passes 53.5 and
// psiDeltaPanel 53.
void quarterTicks(PanelStrip& s, double len, double halfX, double endX)
{
    s.line(halfX, 14, halfX, 11, kBlack);
    s.line(endX, 14, endX, 11, kBlack);
    s.line(len * 0.25 + 3, 14, len * 0.25 + 3, 10, kBlack);
    s.line(len * 0.75 + 3, 14, len * 0.75 + 3, 10, kBlack);
}

// "0.0000 рад.= D°": the angle in radians and in degrees, the degrees with as many decimals
// (none, one, two) as their hundredths need.
std::string angleText(double p, char sep)
{
    // Only the choice of decimals uses the magnitude; the printed text keeps the sign of p.
    const double a = std::fabs(p);
    const double whole = std::floor(a * 180 / kPi);
    int decimals = 2;
    // No hundredths are left over: for 45° this is 4500 − 45 · 100 = 0, and the degrees print as
    // 45.
    if (std::floor(a * 18000 / kPi) - whole * 100 == 0) decimals = 0;
    else if (std::floor(a * 1800 / kPi) - whole * 10 == 0) decimals = 1;
    return formatFixedPattern(p, 4, sep) + " рад.= " + formatFixedPattern(p * 180 / kPi, decimals, sep) + "°";
}

void psiPanel(ScalePanel& p)
{
    psiWedge(p, false);
    p.labels[0].caption = "Угол отношения коэффициентов отражения |Rp/Rs|";
    p.labels[1].caption = "\r\nЭто угол, тангенс которого даёт отношение ослаблений (или усилений) амплитуд";
    p.labels[2].caption = "p- и s-состояний поляризации при отражении.";
    p.labels[1].visible = p.labels[2].visible = true;
    specialLegend(p, Rgb{128, 0, 0}, Rgb{0, 192, 192}, 45);
    hideLabels4To7(p);
}

// Serves map 57 (colour) and map 60 (grey). Six frames give a scale to 360° and show the polarizer
// angle; other counts stop at ±180°, since the sign of Delta is then unknown, and `angle` goes
// unused.
void deltaPanel(ScalePanel& p, bool colour, int frames, double angle, char sep)
{
    p.formulaLayerCleared = true;
    p.labels[0].caption = "Разность сдвигов фаз между колеб-ми Ep и Es";
    p.labels[1].caption = "\r\nРазность сдвигов фаз, испытываемых при отражении излучения с p- и s-состояниями";
    p.labels[1].visible = p.labels[2].visible = true;
    PanelStrip& s = p.picture(1);
    s.back = colour ? 0xFFFFFF : 0xE0E0E0;
    s.clear();
    s.line(4, 14, 4, 11, kBlack);
    const double len = s.width - 10;
    // Both branches must leave k at the closing column, because the end tick below is placed from
    // it.
    long k;
    if (colour) {
        k = hueWedge(s, frames, 0.9);
    } else {
        const double step = 255 / len;
        const long n = roundHalfEvenToLong(len);
        for (long i = 1; i <= n; ++i) {
            const int g = static_cast<int>(std::floor(i * step));
            s.line(i + 3, 15, i + 3, s.height - 1, Rgb{g, g, g});
        }
        k = n + 1;
        s.line(k + 3, 15, k + 3, s.height - 1, kWhite);
    }
    if (frames == 6) {
        p.labelMed.caption = "180°";
        p.labelMax.caption = "360°";
        p.labels[2].caption = "поляризации. Поляризатор под углом " + angleText(angle, sep);
    } else {
        p.labelMed.caption = "±90°";
        p.labelMax.caption = "±180°";
        p.labels[2].caption = "поляризации. Без компенсатора знак разности не определить.";
    }
    quarterTicks(s, len, len / 2 + 3, static_cast<double>(k + 3));
    // The whole label is replaced, so its old visibility is read back in to survive the
    // assignment.
    p.labelMin = {"0°", 1, 21, LabelAlignment::Left, kButtonTextColour, p.labelMin.visible};
    p.labelMed.left = static_cast<int>(std::floor(len / 2)) - 9;
    p.labelMed.width = 27;
    p.labelMed.alignment = LabelAlignment::Centre;
    p.labelMed.colour = kButtonTextColour;
    p.labelMax.left = static_cast<int>(len - 20);
    p.labelMax.width = 27;
    p.labelMax.alignment = LabelAlignment::Right;
    p.labelMax.colour = kButtonTextColour;
    // The swatches must stand apart from the scale: black and light grey beside hues, red and cyan
    // beside greys.
    if (colour) specialLegend(p, kBlack, Rgb{224, 224, 224}, p.picture(3).width / 2);
    else specialLegend(p, Rgb{128, 0, 0}, Rgb{0, 192, 192}, 45);
    p.labelM2[0].visible = true;
    hideLabels4To7(p);
}

// Needs two scales at once, Psi in picture 1 and Delta in picture 2. It therefore hides picture 3
// and does without specialLegend, which would hide the Delta scale.
void psiDeltaPanel(ScalePanel& p, int frames, double angle, char sep)
{
    psiWedge(p, true);
    p.formulaLayerCleared = true;
    p.labels[0].caption = "Угол отношения коэффициентов отражения |Rp/Rs|";
    p.labels[1].caption = "Разность сдвигов фаз между колебаниями p- и s-состояний поляр-ции:";
    p.labels[2].caption = "Поляризатор под углом " + angleText(angle, sep) + "\r\nЦветности нет там, где сдвиг фаз не определён.";
    PanelStrip& s = p.picture(2);
    s.clear();
    s.line(4, 14, 4, 11, kBlack);
    const double len = s.width - 10;
    const long k = hueWedge(s, frames, 0.9);
    quarterTicks(s, len, std::floor(len / 2) + 3, static_cast<double>(k + 3));
    p.labelM1[0] = {"0°", 1, 21, LabelAlignment::Left, kButtonTextColour, true};
    p.labelM1[1].visible = p.labelM1[3].visible = p.labelM1[4].visible = false;
    p.labelM1[2].caption = frames == 6 ? "180°" : "±90°";
    p.labelM1[2].left = static_cast<int>(std::floor(len / 2)) - 8;
    p.labelM1[2].colour = kButtonTextColour;
    p.labelM1[2].width = 22;
    p.labelM1[2].visible = true;
    // Ends the label near the strip's right edge: at a width of 266, k is 257, so it spans 236 to
    // 265, around the end tick at 260.
    p.labelM1[5] = {frames == 6 ? "360°" : "±180°", static_cast<int>(k - 21), 29, LabelAlignment::Left,
                    kButtonTextColour, true};
    s.visible = true;
    p.picture(3).visible = false;
    hideLabels4To7(p);
}

}  // namespace

void renderEllipsometryInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                            const RenderSettings& settings)
{
    // On false the result stays as startFamilyMap left it, with no pixels painted and no panel
    // steps set here.
    if (!startFamilyMap(r, object, mode, settings)) return;
    // Without a polarizer angle there is no map: the caller asks for the angle before it draws.
    const std::optional<double> angleInForce =
        settings.polarizerAngle ? settings.polarizerAngle->inForce() : object.ObjectPolarizerAngle.inForce();
    // Filled only when there is an angle, so once `set` has passed the check below, *angleInForce
    // can be read too.
    const std::optional<EllipsometrySetup> set =
        angleInForce ? std::optional<EllipsometrySetup>(ellipsometrySetup(*angleInForce, options.ComputeWithout90Frame,
                                                                          object.ObjectFrameCount))
                     : std::nullopt;
    if (!set) {
        // The map was already begun above, so its pixels and glyphs are emptied to keep a partial
        // map from travelling with this status.
        r.status = MapStatus::NoAngle;
        r.raster.pixels.clear();
        r.glyphKinds.clear();
        r.glyphColours.clear();
        return;
    }
    const EllipsometrySetup& setup = *set;
    const PixelParameters& t = object.table;
    const float add = object.ObjectBrightnessAddition;
    const std::size_t w = static_cast<std::size_t>(t.width);
    paintRows(r, [&](std::size_t first, std::uint32_t* out) { paintEllipsometryRow(mode, setup, t, first, w, add, out); },
              settings.progress);
    const int frames = object.ObjectFrameCount;
    const double angle = *angleInForce;
    switch (mode) {
    case 56: r.panelSteps = [](ScalePanel& p, const ScaleInputs&) { psiPanel(p); }; break;
    case 57:
    case 60:
        // The steps are stored in the result and can run after this function has returned, so
        // mode, frames and angle are captured by value; references to these locals would dangle.
        // The decimal separator comes in only when the panel is drawn.
        r.panelSteps = [=](ScalePanel& p, const ScaleInputs& in) {
            deltaPanel(p, mode == 57, frames, angle, in.decimalSeparator);
        };
        break;
    default:
        // Map 59 lands here, as would any mode not named above.
        r.panelSteps = [=](ScalePanel& p, const ScaleInputs& in) { psiDeltaPanel(p, frames, angle, in.decimalSeparator); };
        break;
    }
}

}  // namespace sv
