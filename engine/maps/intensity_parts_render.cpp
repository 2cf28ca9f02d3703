// The map families of the intensity parts (52 to 55, 58, 61) and their overlays (62 to 64), and
// what the families of this folder share for starting a drawing and painting its pixels.
#include <cmath>

#include "engine/core/parallel.h"
#include "engine/core/rounding.h"
#include "engine/maps/family_render.h"
#include "engine/maps/intensity_parts.h"
#include "engine/maps/map_frame.h"
#include "engine/maps/map_pixels.h"

namespace sv {

// Records the whole raster as painted before any pixel is, so a caller that gets true must go on
// to paint them all. On false it must return without painting.
bool startFamilyMap(RenderResult& r, const ImageObject& object, int mode, const RenderSettings& settings)
{
    if (!mapdraw::startMap(object, mode, settings, r, true)) return false;
    mapdraw::setPainted(r, 1, 1, r.raster.width, r.raster.height);
    return true;
}

// Leaves the visibility empty, so the write carries a text and nothing about showing or hiding the
// label.
LabelWrite labelCaption(MapLabel l, std::string text) { return {l, std::move(text), std::nullopt}; }
// The counterpart of labelCaption: it carries the visibility and leaves the text empty.
LabelWrite labelShown(MapLabel l, bool visible) { return {l, std::nullopt, visible}; }

namespace {

// Goes with modes 52 and 53. It tells the user that a degree above 1 is taken as 1, which matches
// intensityPartValue: map 52 then shows all of the intensity and map 53 shows 0.
constexpr const char* kDopNote =
    "Физически значимый диапазон степени поляризации от 0 до 1. В случае ошибок превышения берётся 1.";
// The same note for the linear degree, used by modes 54 and 58.
constexpr const char* kDolpNote =
    "Физически значимый диапазон степени лин. поляризации от 0 до 1. В случае превышения берётся 1.";

// One caption set, found by its mode. The texts of the labels read on from one to the next, so a
// change to one must still fit the others.
struct PartCaptions {
    int mode;
    const char* label1;
    const char* label2;
    const char* label3;
};

// "\r\n" is the captions' line break.
constexpr PartCaptions kPartCaptions[] = {
    {52, "Интенсивность полностью поляризованного",
     "излучения.\r\n\r\nI поляр. = Степень поляризации·S0", kDopNote},
    {53, "Интенсивность неполяризо-\r\nванного",
     "излучения.\r\n\r\nI непол. = (1 — Степень поляризации)·S0.", kDopNote},
    {54, "Интенсивность полностью линейно",
     "поляризованного излучения.\r\nI лин.п. = Степень линейной поляризации·S0", kDolpNote},
    {55, "Интенсивность излучения, полностью",
     "поляризованного по кругу.\r\nI цирк.пол. = Степень круговой поляризации·S0", ""},
    {61, "Интенсивность излучения, неполяризован-",
     "ного по кругу.\r\n\r\nI неполяр.по кр.=\r\n=(1 — Степень круг. поляр-ции)·S0", ""},
    {58, "Интенсивность излучения, неполяризо-",
     "ванного линейно.\r\n\r\nI непол.лин. =\r\n=(1 — Степень лин-й поляр-ции)·S0", kDolpNote},
    {62, "Интенсивность линейно поляризованного", "и интенсивность неполяризованного линейно",
     "излучения в наложении для оценки их баланса или преобладания."},
    {63, "Интенсивность поляризованного излучения", "и интенсивность неполяризованного излучения",
     "в наложении для оценки их баланса или преобладания."},
    {64, "Интенсивность поляризованного по кругу", "и интенсивность неполяризованного по кругу",
     "излучения в наложении для оценки их баланса или преобладания."},
};

// The table covers modes 52 to 55, 58 and 61 to 64. Any other mode gets the first entry, so the
// returned reference is valid in every case.
const PartCaptions& captionsOf(int mode)
{
    for (const PartCaptions& c : kPartCaptions)
        if (c.mode == mode) return c;
    return kPartCaptions[0];
}

constexpr Rgb kBlack{0, 0, 0};

// Ticks occupy the band from 11 to 15, just above the wedge, whose columns start at 15.
void tick(PanelStrip& s, double x) { s.line(x, 11, x, 15, kBlack); }
void column(PanelStrip& s, double x, Rgb c) { s.line(x, 15, x, s.height - 2, c); }

// The two wedges of an overlay (polarized part in Picture1, unpolarized in Picture2) with their
// value labels.
void overlayLegend(ScalePanel& p, const ScaleInputs& in)
{
    p.formulaLayerCleared = true;
    PanelStrip& s1 = p.picture(1);
    s1.back = 0xE0E0E0;
    s1.clear();
    s1.line(4, 12, 4, 15, kBlack);
    // The wedge leaves 10 pixels of the strip free, and step is the level gained per column. A
    // strip 110 wide has len = 100 and step = 2.55.
    double len = s1.width - 10;
    double step = 255 / len;
    const long n = roundHalfEvenToLong(len);
    for (long i = 1; i <= n; ++i) {
        // Rounds down: at step 2.55 the first column, x = 4, has level 2. Red is a third of green,
        // as in the overlay colour of the map.
        const int l = static_cast<int>(std::floor(static_cast<float>(i) * step));
        column(s1, static_cast<double>(i + 3), Rgb{l / 3, l, 0});
    }
    // Rounding down can leave the last step just below 255, so one more column shows the full
    // level, with 85 = 255 / 3 in red.
    column(s1, static_cast<double>(n + 4), Rgb{85, 255, 0});
    // For len = 100 this is x = 53, the column drawn for i = 50.
    tick(s1, std::floor(len / 2) + 3);
    tick(s1, static_cast<double>(n + 4));
    const int w1 = s1.width;
    for (PanelLabel* l : {&p.labelMin, &p.labelMed, &p.labelMax}) {
        l->visible = true;
        l->width = 44;
    }
    // Centres the 44-pixel label, less 2 pixels: a strip 110 wide gives 66 / 2 - 2 = 31.
    p.labelMed.left = static_cast<int>(roundHalfEvenToLong(w1 - 44.0)) / 2 - 2;
    p.labelMax.left = w1 - 44 - 3;

    PanelStrip& s2 = p.picture(2);
    s2.back = 0xE0E0E0;
    s2.clear();
    len = s2.width - 10;
    step = 255 / len;
    const long m = roundHalfEvenToLong(len);
    for (long i = 1; i <= m; ++i) {
        // This wedge rounds to nearest instead of down, so its first column at step 2.55 has level
        // 3. It needs no extra end column.
        const int l = static_cast<int>(roundHalfEvenToLong(static_cast<float>(i) * step));
        column(s2, static_cast<double>(i + 3), Rgb{0, 0, l});
    }
    // For len = 100 the ticks stand at 4, 29, 54, 78 and 103. Only the first, middle and last get
    // a number below.
    for (double x : {4.0, len * 0.25 + 4, static_cast<double>(m / 2 + 4), len * 0.75 + 3, len + 3}) tick(s2, x);
    p.labelM1[5].colour = kButtonTextColour;

    std::string lo = "0", mid = "255", hi = "510";
    // A maximum of -1 means there is no brightness range, and the fixed numbers stay.
    if (in.maxBrightness != -1) {
        lo = std::to_string(in.minBrightness);
        // The sum is widened first so that two large limits cannot overflow. Limits 100 and 401
        // give 250, the half being dropped.
        mid = std::to_string((static_cast<long long>(in.minBrightness) + in.maxBrightness) / 2);
        hi = std::to_string(in.maxBrightness);
    }
    // Both wedges span the same range, so both sets of labels get the same three numbers.
    p.labelMin.caption = p.labelM1[0].caption = lo;
    p.labelMed.caption = p.labelM1[2].caption = mid;
    p.labelMax.caption = p.labelM1[5].caption = hi;
    const int w2 = s2.width;
    p.labelM1[0].left = 1;
    p.labelM1[0].alignment = LabelAlignment::Left;
    p.labelM1[0].width = 9;
    p.labelM1[0].visible = true;
    p.labelM1[1].visible = p.labelM1[3].visible = p.labelM1[4].visible = false;
    p.labelM1[2].alignment = LabelAlignment::Centre;
    p.labelM1[2].width = 44;
    p.labelM1[2].visible = true;
    p.labelM1[2].left = static_cast<int>(roundHalfEvenToLong(w2 - 44.0)) / 2 - 2;
    p.labelM1[5].width = 44;
    p.labelM1[5].alignment = LabelAlignment::Right;
    p.labelM1[5].visible = true;
    p.labelM1[5].left = w2 - 44 - 3;
    s2.visible = true;
    p.picture(3).visible = false;
    // The labels are numbered from 1 but stored from index 0.
    for (int k = 4; k <= 7; ++k) p.labels[static_cast<std::size_t>(k - 1)].visible = false;
}

}  // namespace

void renderIntensityPartsInto(RenderResult& r, const ImageObject& object, const DisplayOptions& options, int mode,
                              const RenderSettings& settings)
{
    if (!startFamilyMap(r, object, mode, settings)) return;
    // Must follow startFamilyMap, because it takes the intensity scale from the result that call
    // prepared.
    const MapPixelInputs in = mapPixelInputs(object, options, r.intensityScale);
    paintAllPixels(r, [&](std::size_t i) { return intensityPartPixel(mode, in, i); }, settings.progress);
    const PartCaptions& c = captionsOf(mode);
    if (isIntensityOverlayMode(mode)) {
        r.labelsBeforeScale = {labelCaption(MapLabel::Label1, c.label1), {MapLabel::Label2, c.label2, true},
                               {MapLabel::Label3, c.label3, true}};
        // Only stored here: the legend is drawn when the steps are run with a panel and its scale
        // inputs. The grey maps name a ready-made scale instead.
        r.panelSteps = overlayLegend;
        return;
    }
    r.labelsBeforeScale = {labelCaption(MapLabel::Label1, c.label1), labelCaption(MapLabel::Label2, c.label2),
                           labelCaption(MapLabel::Label3, c.label3)};
    r.scale = MapScale::IntensityPart;
}

}  // namespace sv
