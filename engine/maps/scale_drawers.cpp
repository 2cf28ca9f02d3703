// The scale drawers of the result window's panel. Each takes the panel the previous map left and
// changes what its map's scale sets; the order of the steps is the order in which a user would see
// them take effect, and matters only where two steps write the same property.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/maps/scale_drawing.h"
#include "engine/maps/scale_panel.h"

namespace sv {

namespace scaledraw {

// Halves go to the even neighbour: 122.5 gives 122 and 123.5 gives 124. Many positions below
// depend on this, so another rounding would move columns by one pixel.
long nearest(double v) { return roundHalfEvenToLong(v); }
// Rounds first and bounds afterwards, so callers may pass levels outside 0..255.
int byteOf(double v) { return static_cast<int>(std::clamp<double>(roundHalfEven(v), 0.0, 255.0)); }
// Each component is rounded and bounded by itself: scaled(135, 190, 255, 0.5) gives 68, 95 and
// 128, since 67.5 and 127.5 both go to the even number.
Rgb scaled(int r, int g, int b, double v) { return {byteOf(r * v), byteOf(g * v), byteOf(b * v)}; }
// Rounds down, unlike byteOf. The step is a single, so a product that should reach a whole number
// may fall just short of it and give the level below.
int floorLevel(long i, float step)
{
    return static_cast<int>(std::clamp<double>(std::floor(static_cast<double>(i) * step), 0.0, 255.0));
}

void show(ScalePanel& p, std::initializer_list<MapLabel> labels, bool visible)
{
    for (MapLabel l : labels) p.label(l).visible = visible;
}

// Common start of the scales. It touches only the first strip; strips 2 and 3 still hold what the
// previous map left, so each drawer has to clear, redraw or hide them itself.
PanelStrip& startScale(ScalePanel& p, std::uint32_t back)
{
    p.formulaLayerCleared = true;
    PanelStrip& s = p.picture(1);
    s.back = back;
    s.clear();
    return s;
}

// Paints columns 4 to n + 3 and returns n, from which callers place the closing line at n + 4. For
// a length of 245 the step is about 1.0408, so column i = 122 gets level 126 (126.98 rounded
// down).
long greyWedge(PanelStrip& s, double length, int bottom)
{
    const float step = static_cast<float>(255.0 / length);
    const long n = nearest(length);
    for (long i = 1; i <= n; ++i) {
        const int g = floorLevel(i, step);
        s.line(i + 3, 15, i + 3, bottom, Rgb{g, g, g});
    }
    return n;
}

// Rows count downwards and the wedges start at row 15, so a tick from 14 to 11 stands just above
// the wedge; a smaller end row makes a taller tick.
void tick(PanelStrip& s, double x, double from, double to) { s.line(x, from, x, to, kBlack); }

// The grey wedge along the strip with ticks at its start, middle and end (the start and middle ticks
// reach up to startTop and middleTop), closed by a white box or only a white line after it;
// returns the wedge length.
double tickedWedge(PanelStrip& s, double startTop, double middleTop, bool whiteBox)
{
    const int w = s.width, h = s.height;
    tick(s, 4, 14, startTop);
    // The ten columns kept back are four before the wedge and six after it. A strip 255 wide has a
    // wedge of 245 in columns 4..248, which leaves 249..254 for the white box.
    const double length = w - 10;
    const long n = greyWedge(s, length, h - 2);
    if (whiteBox)
        s.filledBox(n + 4, 15, w - 1, h - 2, kWhite);
    else
        s.line(n + 4, 15, n + 4, h - 2, kWhite);
    // The middle is taken from the rounded-down half: for a length of 245 the tick stands at 122 +
    // 3 = 125.
    tick(s, std::floor(length / 2) + 3, 14, middleTop);
    tick(s, n + 4, 14, 11);
    return length;
}

std::string whole(long long v) { return std::to_string(v); }

// Uses the label's present width, so a drawer that changes the width must do so before this call
// or the right margin of 3 pixels is lost.
void placeMax(ScalePanel& p, int width) { p.labelMax.left = width - p.labelMax.width - 3; }

// The hue runs in sixths of the colour wheel, 0..6, not in degrees; s is 0..1 and v is the level
// 0..255. For hsv(1.5, 1, 224) the sector is 1 and f is 0.5, which gives 112, 224, 0.
Rgb hsv(double h, double s, double v)
{
    const int i = static_cast<int>(std::floor(h));
    const double f = h - i;
    const int pv = byteOf(v * (1 - s)), q = byteOf(v * (1 - f * s)), t = byteOf(v * (1 - (1 - f) * s));
    const int V = byteOf(v);
    // A hue of exactly 6 shares the first sector with f = 0, so a full turn ends in the red it
    // started from. Hues below 0 or from 7 up fall to the default, a grey of level V.
    switch (i) {
    case 0:
    case 6: return {V, t, pv};
    case 1: return {q, V, pv};
    case 2: return {pv, V, t};
    case 3: return {pv, q, V};
    case 4: return {t, pv, V};
    case 5: return {V, pv, q};
    default: return {V, V, V};
    }
}

// The two swatches of a map's special colours in Picture3: dark red under "Тёмный" (no light)
// and turquoise under "Не опред." (undefined).
void darkAndUndefinedLegend(ScalePanel& p)
{
    PanelStrip& s3 = p.picture(3);
    s3.clear();
    PanelLabel& dark = p.labelM2[0];
    dark.caption = "Тёмный";
    dark.width = 45;
    dark.left = 1;
    dark.alignment = LabelAlignment::Left;
    PanelLabel& undefined = p.labelM2[5];
    undefined.colour = kButtonTextColour;
    undefined.caption = "Не опред.";
    undefined.width = 50;
    undefined.alignment = LabelAlignment::Left;
    undefined.left = p.picture(2).width - 48;
    const int w3 = s3.width, h3 = s3.height;
    // Integer half of the strip. For a width of 255 it is 127, so the swatches span columns 4..123
    // and 131..248 with a gap between them.
    const long m = nearest(w3) / 2;
    s3.filledBox(4, 15, m - 4, h3 - 5, Rgb{128, 0, 0});
    s3.filledBox(m + 4, 15, w3 - 7, h3 - 5, Rgb{0, 192, 192});
    // The label over the dark swatch, labelM2[0], is filled in here but not switched on; the
    // caller has to show it.
    show(p, {MapLabel::LabelM2_6}, true);
    show(p, {MapLabel::LabelM2_2, MapLabel::LabelM2_3, MapLabel::LabelM2_4, MapLabel::LabelM2_5}, false);
}

// The quarter ticks end at row 10, one pixel above the middle tick.
void middleAndQuarterTicks(PanelStrip& s, double length)
{
    tick(s, length / 2 + 3, 14, 11);
    tick(s, length * 0.25 + 3, 14, 10);
    tick(s, length * 0.75 + 3, 14, 10);
}

// medShift is the distance from the middle of the wedge back to the left edge of the middle label,
// so it has to suit the label's fixed width of 27. With a length of 245 and a shift of 8 the label
// starts at 114.
void degreeScaleLabels(ScalePanel& p, double length, int medShift, const std::string& min, const std::string& med,
                       const std::string& max)
{
    p.labelMin.left = 1;
    p.labelMin.alignment = LabelAlignment::Left;
    p.labelMin.colour = kButtonTextColour;
    p.labelMin.width = 21;
    p.labelMin.caption = min;
    p.labelMed.width = 27;
    p.labelMed.left = static_cast<int>(std::floor(length / 2)) - medShift;
    p.labelMed.colour = kButtonTextColour;
    p.labelMed.caption = med;
    p.labelMed.alignment = LabelAlignment::Centre;
    p.labelMax.left = static_cast<int>(length - 20);
    p.labelMax.alignment = LabelAlignment::Right;
    p.labelMax.colour = kButtonTextColour;
    p.labelMax.width = 27;
    p.labelMax.caption = max;
}

// Spreads `span` sixths of the colour wheel over the wedge, with k small grey marks per sixth.
// Unlike greyWedge it returns the column counter after the loop, n + 1, so callers must not add
// one again.
long hueWedge(PanelStrip& s, double length, double span, int k, int bottom)
{
    const float step = static_cast<float>(span / length);
    const long n = nearest(length);
    long i = 1;
    for (; i <= n; ++i) {
        const float h = static_cast<float>(i * step);
        s.line(i + 3, 15, i + 3, bottom, hsv(h, 1.0, 224.0));
        const float hk = h * static_cast<float>(k);
        const float d = std::fabs(hk - static_cast<float>(std::floor(hk)));
        // A mark falls where h · k has just passed a whole number. With a span of 6, a length of
        // 240 and k = 3 the product grows by 0.075 per column, so about three neighbouring columns
        // are marked. The bounds on i keep marks off both ends, where the scale's own ticks stand.
        if (d < 0.22f && i < length && i > 1) s.line(i + 3, 14, i + 3, 12, Rgb{128, 128, 128});
    }
    return i;
}

// Signed scale: blue fades to black towards the middle and orange grows from there, so brightness
// shows the magnitude and the colour shows the sign.
void twoSidedWedge(PanelStrip& s, double length, int firstTickTop)
{
    const int h = s.height;
    const float step = static_cast<float>(2.0 / length);
    // Integer division drops the odd column, which keeps both halves equally long: a length of 247
    // gives 123 columns each, 4..126 and 127..249.
    const long half = nearest(length) / 2;
    for (long i = 1; i <= half; ++i) {
        // The left half runs from nearly 1 down to nearly 0. With a length of 247, the first
        // column has v = 0.992 and the last 0.004.
        const double v = 1 - i * static_cast<double>(step);
        s.line(i + 3, 15, i + 3, h - 2, scaled(135, 190, 255, v));
    }
    for (long i = 1; i <= half; ++i) {
        const double v = i * static_cast<double>(step);
        s.line(half + i + 3, 15, half + i + 3, h - 2, scaled(255, 190, 135, v));
    }
    twoSidedTicks(s, length, firstTickTop);
}

// Shared by the two-sided wedge and the four-frame ellipticity scale, whose halves are coloured
// differently but lie in the same columns.
void twoSidedTicks(PanelStrip& s, double length, int firstTickTop)
{
    // Only the first tick has a height chosen by the caller.
    tick(s, 4, firstTickTop, 15);
    tick(s, length * 0.25 + 4, 14, 11);
    tick(s, nearest(length) / 2 + 4, 14, 11);
    tick(s, length * 0.75 + 3, 14, 11);
    tick(s, length + 2, 14, 11);
}

}  // namespace scaledraw

using namespace scaledraw;

namespace {

// These texts end in a blank because a number is appended directly to them.
const std::string kBrightnessBelow = "На скольких кадрах яркость может быть меньше ";
// saturatedCaption compares the end of this text, and of kIntensityAbove, with its own constant,
// including the final blank. A change of wording here without one there would silently switch off
// the replacement caption.
const std::string kBrightnessAbove = "На скольких кадрах яркость может превышать ";
const std::string kIntensityBelow = "На скольких кадрах может быть ниже ";
const std::string kIntensityAbove = "На скольких кадрах может превышать ";

}  // namespace

// ---- Over-range legend ---------------------------------------------------------------------------

std::string saturationLevelText(const ScaleInputs& in, int framesSummed)
{
    // Six significant digits, the weights' own as singles: weights that add up to 1 give a white
    // pixel 255 but for their rounding (254.99999 for 0.2627, 0.678, 0.0593), and the legend says 255.
    const double level = static_cast<double>(in.saturationLevel) * framesSummed;
    // Whole levels skip the six-digit format, which would turn large ones into exponent notation.
    // The bound of 1e15 keeps the conversion to an integer within range. A level of 255 over two
    // frames is written as 510.
    if (level == std::nearbyint(level) && std::fabs(level) < 1e15) return whole(static_cast<long long>(level));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6g", level);
    std::string text = buf;
    // The number is formatted with a point first and then given the separator of the settings, so
    // 127.5 can become 127,5.
    for (char& c : text)
        if (c == '.') c = in.decimalSeparator;
    return text;
}

// Chooses between three endings for the white caption: the raw maximum times the frames summed,
// the saturation level, or words about the channel limit when the level is no true bound.
std::string saturatedCaption(const std::string& aboveText, int framesSummed, const ScaleInputs& in)
{
    // A maximum of −1 marks an object without a raw brightness range. The product is widened
    // before it is multiplied, so a large raw maximum cannot overflow int.
    if (in.maxBrightness != -1) return aboveText + whole(static_cast<long long>(framesSummed) * in.maxBrightness);
    static const std::string kAbove = "превышать ";
    // The length is tested first because the subtraction in the comparison is unsigned and would
    // wrap for a text shorter than the ending. A text with another ending keeps its number even if
    // the level bounds nothing.
    if (in.saturationLevelBounds || aboveText.size() < kAbove.size() ||
        aboveText.compare(aboveText.size() - kAbove.size(), kAbove.size(), kAbove) != 0)
        return aboveText + saturationLevelText(in, framesSummed);
    // A level passed by pixels that are not saturated bounds nothing: the marking counts frames
    // whose channels are at their top.
    return aboveText.substr(0, aboveText.size() - kAbove.size()) + "быть на пределе каналов (255)";
}

std::pair<std::string, std::string> overRangeCaptions(const std::string& blackText, const std::string& saturatedText,
                                                      int framesSummed, const ScaleInputs& in)
{
    // framesSummed matters only in this case. With a raw range, the minimum and maximum are
    // written as they stand.
    if (in.maxBrightness == -1) return {blackText + "0", saturatedCaption(saturatedText, framesSummed, in)};
    return {blackText + whole(in.minBrightness), saturatedText + whole(in.maxBrightness)};
}

namespace {
// Collects everything the legend drawer needs, so that one drawer serves scales with different
// texts and wedge lengths.
OverRangeLegend legendWith(const std::string& below, const std::string& above, int framesSummed,
                           const ScaleInputs& in, double scaleLength)
{
    OverRangeLegend l;
    auto [black, saturated] = overRangeCaptions(below, above, framesSummed, in);
    l.blackCaption = std::move(black);
    l.saturatedCaption = std::move(saturated);
    l.scaleLength = scaleLength;
    l.frameCount = in.frameCount;
    l.minFrames = in.overRangeMinFrames;
    return l;
}

// A cell with its four corner pixels left out, over columns p + 4 .. q and rows 15 .. h - 3.
void roundedCell(PanelStrip& s, long p, long q, int h, Rgb c)
{
    s.line(p + 5, 15, q - 1, 15, c);
    // Sets the row's last column, q − 1, explicitly, so it is painted whether or not a line
    // includes its end point. The same holds for the bottom row.
    s.point(q - 1, 15, c);
    s.filledBox(p + 4, 16, q, h - 4, c);
    s.line(p + 5, h - 3, q - 1, h - 3, c);
    s.point(q - 1, h - 3, c);
}
}  // namespace

OverRangeLegend brightnessOverRangeLegend(const ScaleInputs& in, double scaleLength)
{
    return legendWith(kBrightnessBelow, kBrightnessAbove, 1, in, scaleLength);
}

OverRangeLegend intensityOverRangeLegend(const ScaleInputs& in, double scaleLength)
{
    // Intensities are sums of two frames: a saturation level of 255 is announced as 510, which
    // matches the right end of the 8-bit intensity wedge.
    return legendWith(kIntensityBelow, kIntensityAbove, 2, in, scaleLength);
}

// Draws two rows of cells, dark red for too dark and yellowish for saturated, one cell per
// possible number of affected frames. Cells that count for the marking are filled and have a
// readable number; the others shrink to a thin line with a greyed number. Both captions are
// overwritten, so explanatory texts for labels[1] and labels[2] belong in the branch that does not
// call this.
void ОтрисовкаЛегендыПредельныхЗначений(ScalePanel& panel, const OverRangeLegend& legend)
{
    PanelStrip& black = panel.picture(2);
    PanelStrip& saturated = panel.picture(3);
    black.clear();
    saturated.back = kWhiteBack;
    saturated.clear();
    panel.labels[1].caption = legend.blackCaption;
    panel.labels[2].caption = legend.saturatedCaption;
    const int n = legend.frameCount;
    const int h = black.height;  // both boxes have one height
    // Any other frame count gets the captions and cleared strips but no cells.
    if (n == 4 || n == 6) {
        const double a = legend.scaleLength / n;
        for (int k = 1; k <= n; ++k) {
            // The count falls from left to right: the first cell stands for all n frames and the
            // last for one.
            const int f = n - k + 1;
            // Two sets of edges are kept because rounded cells use the rounded-down ones and plain
            // boxes and lines the nearest ones. With a length of 245 and four frames, a is 61.25
            // and the third cell ends at 183 in the first set and at 184 in the second.
            const long x0 = static_cast<long>(std::floor(a * (k - 1))), x1 = static_cast<long>(std::floor(a * k));
            const long u0 = nearest(a * (k - 1)), u1 = nearest(a * k);
            // Green grows up to four frames and then stays at 255 while blue goes on growing: one
            // frame gives 255, 195, 70, four give 255, 255, 130 and six give 255, 255, 170.
            const Rgb light = f <= 4 ? Rgb{255, 20 * f + 175, 20 * f + 50} : Rgb{255, 255, 20 * f + 50};
            PanelLabel& m1 = panel.labelM1[static_cast<std::size_t>(k - 1)];
            PanelLabel& m2 = panel.labelM2[static_cast<std::size_t>(k - 1)];
            // With four frames and a minimum of 2, the cells for 4, 3 and 2 are filled and the one
            // for 1 becomes a line.
            if (f >= legend.minFrames) {
                // The two bases make the darkest cell equal for both kinds of object: 180 − 35 · 4
                // and 250 − 35 · 6 are both 40.
                roundedCell(black, x0, x1, h, Rgb{(n == 4 ? 180 : 250) - 35 * f, 0, 0});
                m1.colour = kButtonTextColour;
                if (n == 4)
                    roundedCell(saturated, x0, x1, h, light);
                else if (f <= 4)
                    roundedCell(saturated, u0, u1, h, light);
                else
                    saturated.filledBox(u0 + 4, 15, u1, h - 2, light);
                m2.colour = kButtonTextColour;
            } else {
                black.line(u0 + 4, 20, u1, 20, Rgb{250 - 35 * f, 0, 0});
                m1.colour = kGrayTextColour;
                saturated.line(u0 + 4, 20, u1, 20, light);
                m2.colour = kGrayTextColour;
            }
            for (PanelLabel* m : {&m1, &m2}) {
                m->alignment = LabelAlignment::Centre;
                m->width = 9;
                m->visible = true;
                m->caption = whole(f);
                m->left = static_cast<int>(nearest(a * (k - 1)) + (n == 4 ? 6 : 4));
            }
        }
    }
    // A legend of a six-frame object may have switched these labels on earlier, and the loop above
    // does not reach them for four frames.
    if (n == 4)
        show(panel, {MapLabel::LabelM1_5, MapLabel::LabelM1_6, MapLabel::LabelM2_5, MapLabel::LabelM2_6}, false);
    black.visible = true;
    saturated.visible = true;
    show(panel, {MapLabel::Label2, MapLabel::Label3}, true);
}

namespace {
// The grey wedge of the intensity scales with its white box, ticks and the values of S0 (0, 255
// and 510 for 8-bit objects, else the raw range); returns the wedge length.
double intensityWedge(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = p.picture(1);
    const int w = s.width;
    // The end labels get their width in this function, but labelMax gets no position. Callers have
    // to run placeMax after it, when the width of 44 is already set.
    const double length = tickedWedge(s, 12, 11, true);
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    p.labelMin.width = 44;
    p.labelMed.width = 44;
    // Centred and then moved two pixels left: for a width of 255 it is 211 / 2 = 105, less 2, so
    // 103.
    p.labelMed.left = static_cast<int>(nearest(w - 44) / 2 - 2);
    p.labelMax.width = 44;
    const bool eightBit = in.maxBrightness == -1;
    p.labelMin.caption = eightBit ? "0" : whole(in.minBrightness);
    // The sum is widened first so that two large limits cannot overflow int. The division drops a
    // half: 0 and 65535 give 32767.
    p.labelMed.caption = eightBit ? "255" : whole((static_cast<long long>(in.minBrightness) + in.maxBrightness) / 2);
    p.labelMax.caption = eightBit ? "510" : whole(in.maxBrightness);
    return length;
}
}  // namespace

// ---- Intensity scale -----------------------------------------------------------------------------

void ОтрисовкаШкалДляИнтенсивности(ScalePanel& p, const ScaleInputs& in)
{
    const int w = startScale(p, kLightGrey).width;
    p.labels[0].caption = "Интенсивность в единицах градаций яркости";
    const double length = intensityWedge(p, in);
    // Sets the over-range captions in advance. Without marking, modes 1, 50 and 51 replace them
    // below with their formula, while another mode keeps them.
    const OverRangeLegend legend = intensityOverRangeLegend(in, length);
    p.labels[1].caption = legend.blackCaption;
    p.labels[2].caption = legend.saturatedCaption;
    placeMax(p, w);
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    if (in.markOverRange) {
        ОтрисовкаЛегендыПредельныхЗначений(p, legend);
        show(p, {MapLabel::Label6, MapLabel::Label7}, false);
    } else {
        const std::string iA = "где I(A) — интенсивность, полученная под углом анализатора A без";
        if (in.mode == 1) {
            p.labels[5].caption = "S";
            p.labels[1].caption = "= [I(0°) + I(45°) +  " + kCrLf + "+ I(90°) + I(135°)]/2 ," + kCrLf + iA;
            p.labels[2].caption = "компенсатора.";
        } else if (in.mode == 50) {
            p.labels[5].caption = "S'";
            p.labels[1].caption = "= I(0°) + I(90°) ,     " + kCrLf + iA + " компенсатора.";
            p.labels[2].caption = "В идеале должна совпадать с S0 и S\"0.";
        } else if (in.mode == 51) {
            p.labels[5].caption = "S\"";
            p.labels[1].caption = "= I(45°) + I(135°) ,   " + kCrLf + iA + " компенсатора.";
            p.labels[2].caption = "В идеале должна совпадать с S0 и S'0.";
        }
        // Nothing is marked, so the strips that a previous marked map may have left visible are
        // hidden.
        p.picture(2).visible = false;
        p.picture(3).visible = false;
        // The index 0 is a label apart from the letter S, S' or S" in labels[5], so both are shown
        // and hidden together.
        p.labels[6].caption = "0";
        show(p, {MapLabel::Label6, MapLabel::Label7}, true);
    }
    show(p, {MapLabel::Label4, MapLabel::Label5}, false);
}

// ---- Composite map legend ------------------------------------------------------------------------

void ОтрисовкаШкалДляАзимутаИСтепениЛП(ScalePanel& p, const ScaleInputs& in)
{
    // The main strip is a two-dimensional field, with saturation growing to the right and hue
    // changing downwards. Below it comes either the over-range legend or, without marking, an
    // azimuth strip and possibly a brightness wedge; both uses share strips 2 and 3.
    PanelStrip& s1 = startScale(p, kWhiteBack);
    const int w1 = s1.width, h1 = s1.height;
    tick(s1, 4, 14, 11);
    const double l1 = w1 - 10;
    // The saturation range as the settings reader keeps it; a range of 0 or less shows every
    // column at full saturation.
    double range = in.saturationRange;
    if (range > 1) range = 1;
    // Written as a negated comparison so that a range that is not a number also becomes 0.
    if (!(range >= 0)) range = 0;
    const double v = 224;
    const double rows = h1 - 18;
    const long lastColumn = nearest(w1 - 5);
    for (long c = 0; c <= lastColumn; ++c) {
        // Saturation reaches 1 at the chosen range, not at the end of the strip. With a wedge
        // length of 245 and a range of 0.5, column 61 has 0.498 and every column from 123 on is
        // capped at 1.
        double sat = (l1 > 0 && range > 0) ? c / l1 / range : 1.0;
        if (!(sat <= 1)) sat = 1;
        for (long y = 15; y <= nearest(h1 - 3); ++y) {
            // Hue runs from 0 in row 15 to 5 in row h1 − 3, so the field goes from red to magenta
            // and does not close the circle. The guard avoids a division by zero on a strip only
            // 18 rows high.
            const double hue = rows > 0 ? (y - 15) * 5.0 / rows : 0.0;
            s1.point(c + 4, y, hsv(hue, sat, v));
        }
    }
    tick(s1, std::floor(l1 / 2) + 3, 14, 12);
    tick(s1, l1 + 4, 14, 11);
    s1.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed, MapLabel::Label2, MapLabel::Label3}, true);
    p.labelMin.caption = "0";
    p.labelMed.caption = formatFixedPattern(0.5, 1, in.decimalSeparator);
    p.labelMax.caption = "1";
    const OverRangeLegend legend = legendWith(kBrightnessBelow, kBrightnessAbove, 1, in, l1);
    p.labels[1].caption = legend.blackCaption;
    p.labels[2].caption = legend.saturatedCaption;
    placeMax(p, w1);
    p.picture(2).clear();
    p.picture(3).back = kWhiteBack;
    p.picture(3).clear();
    if (in.frameCount == 4) p.labels[0].caption = "Степень линейной поляризации отображ. насыщ-ю";
    if (in.frameCount == 6) p.labels[0].caption = "Степень поляризации отображ. насыщ-ю";
    if (in.markOverRange) {
        ОтрисовкаЛегендыПредельныхЗначений(p, legend);
    } else {
        // The azimuth strip.
        p.labels[1].caption = "Азимут эллипса или направление преимущ-х колебаний эл. вектора E";
        PanelStrip& s2 = p.picture(2);
        s2.clear();
        tick(s2, 4, 14, 11);
        const double l2 = s2.width - 10;
        // One full colour wheel covers 180° of azimuth, because an azimuth and the same azimuth
        // plus 180° are one direction of oscillation.
        const float step = static_cast<float>(6.0 / l2);
        const long n2 = nearest(l2);
        for (long m = 1; m <= n2; ++m) {
            const double hue = static_cast<double>(m) * step;
            s2.line(m + 3, 15, m + 3, s2.height - 1, hsv(hue, 1, 224));
            // Hue 6 stands for 180°, so three marks per unit of hue put one every 10°.
            const double tens = 3 * hue;
            if (tens - std::floor(tens) < 0.22 && m > 1 && m < l2) s2.line(m + 3, 14, m + 3, 12, Rgb{128, 128, 128});
        }
        tick(s2, l2 / 2 + 3, 14, 11);
        // Full red at level 224, the colour of hue 6, closes the strip in the same colour as hue
        // 0, since 180° and 0° coincide.
        s2.line(n2 + 4, 15, n2 + 4, h1 - 2, Rgb{224, 0, 0});
        tick(s2, n2 + 4, 14, 11);
        tick(s2, l2 * 0.25 + 3, 14, 11);
        tick(s2, l2 * 0.75 + 3, 14, 11);
        // k counts labels from 1. Without an alignment the label keeps the one it already had, as
        // the 90° label does.
        auto item = [&](int k, int left, int width, std::optional<LabelAlignment> a, const char* text) {
            PanelLabel& m = p.labelM1[static_cast<std::size_t>(k - 1)];
            m.left = left;
            m.width = width;
            if (a) m.alignment = *a;
            m.colour = kButtonTextColour;
            m.caption = text;
            m.visible = true;
        };
        item(1, 1, 21, LabelAlignment::Left, "0°");
        item(3, static_cast<int>(std::floor(l2 / 2)) - 8, 22, std::nullopt, "90°");
        item(6, static_cast<int>(n2) - 15, 27, LabelAlignment::Left, "180°");
        show(p, {MapLabel::LabelM1_2, MapLabel::LabelM1_4, MapLabel::LabelM1_5}, false);

        // The brightness wedge.
        PanelStrip& s3 = p.picture(3);
        // The wedge is hidden only for a four-frame object whose brightness does not show
        // intensity. Otherwise it is drawn and read either as ellipticity or as intensity.
        if (!in.showIntensityAsBrightness && in.frameCount == 4) {
            s3.visible = false;
            p.labels[2].visible = false;
        } else {
            s3.back = kWhiteBack;
            s3.clear();
            tick(s3, 4, 14, 11);
            const int w3 = s3.width;
            const double l3 = w3 - 10;
            const long n3 = greyWedge(s3, l3, h1 - 2);
            tick(s3, std::floor(l3 / 2) + 3, 14, 11);
            s3.line(n3 + 4, 15, n3 + 4, h1 - 2, kWhite);
            tick(s3, n3 + 4, 14, 11);
            PanelLabel& i1 = p.labelM2[0];
            PanelLabel& i3 = p.labelM2[2];
            PanelLabel& i6 = p.labelM2[5];
            i1.left = 1;
            i1.alignment = LabelAlignment::Left;
            for (PanelLabel* m : {&i1, &i3, &i6}) {
                m->colour = kButtonTextColour;
                m->visible = true;
            }
            show(p, {MapLabel::LabelM2_2, MapLabel::LabelM2_4, MapLabel::LabelM2_5}, false);
            // Ellipticity from −1 to 1 is offered only if the object does not have four frames; a
            // four-frame object with the option on gets the intensity labels.
            if (in.showEllipticityAsBrightness && in.frameCount != 4) {
                p.labels[2].caption = "Эллиптичность эллипса поляризации";
                i1.caption = "-1";
                i3.caption = "0";
                i3.alignment = LabelAlignment::Centre;
                i3.left = static_cast<int>(nearest(w3 - i3.width) / 2);
                i6.caption = "1";
                i6.alignment = LabelAlignment::Right;
                i6.left = w3 - i6.width - 3;
            } else {
                p.labels[2].caption = "Интенсивность отображается яркостью";
                i1.width = 21;
                i3.alignment = LabelAlignment::Centre;
                i3.width = 45;
                i6.width = 45;
                if (in.maxBrightness == -1) {
                    i1.caption = "0";
                    i3.caption = "127";
                    i6.caption = "255";
                } else {
                    i1.caption = whole(in.minBrightness);
                    // The middle number as the program has always written it: the mean less one.
                    i3.caption = formatOptionalDecimals(
                        (static_cast<double>(in.minBrightness) + in.maxBrightness) / 2 - 1, 7, in.decimalSeparator);
                    i6.caption = whole(in.maxBrightness);
                }
                // Must follow the widths set above. For a strip 255 wide the middle label starts
                // at 210 / 2 − 3 = 102 and the right one at 255 − 45 − 3 = 207.
                i3.left = static_cast<int>(nearest(w3 - i3.width) / 2 - 3);
                i6.alignment = LabelAlignment::Right;
                i6.left = w3 - i6.width - 3;
            }
            s3.visible = true;
            p.labels[2].visible = true;
        }
    }
    show(p, {MapLabel::Label2}, true);
    p.picture(2).visible = true;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

// ---- Degree-of-polarization scales ---------------------------------------------------------------

namespace {
// One pen movement relative to the glyph's origin. Start moves without drawing, To draws from the
// current position and moves there, Point sets a pixel and leaves the pen where it was.
struct GlyphStep {
    enum Kind { Start, To, Point } kind;
    int dx, dy;
};

// Rows count downwards, so a negative dy lies above the origin. Each stroke group has to begin
// with Start, or its first line would come from the strip's corner.
void drawGlyph(PanelStrip& s, int ox, int oy, std::initializer_list<GlyphStep> steps)
{
    double cx = 0, cy = 0;
    for (const GlyphStep& g : steps) {
        const double x = ox + g.dx, y = oy + g.dy;
        if (g.kind == GlyphStep::Start) {
            cx = x;
            cy = y;
        } else if (g.kind == GlyphStep::To) {
            s.line(cx, cy, x, y, kBlack);
            cx = x;
            cy = y;
        } else {
            s.point(x, y, kBlack);
        }
    }
}

// The first group is the hook and the bar over the number; the second is a small 2 in the place of
// the root's index. The number under the bar is drawn by the caller with the same origin.
void rootSign(PanelStrip& s, int ox, int oy)
{
    using G = GlyphStep;
    drawGlyph(s, ox, oy, {{G::Start, 0, 0}, {G::To, 2, 0}, {G::To, 3, 3}, {G::To, 6, -8}, {G::To, 13, -8}});
    drawGlyph(s, ox, oy,
              {{G::Start, 2, -2}, {G::To, 0, -2}, {G::To, 2, -4}, {G::To, 2, -5}, {G::To, 1, -6}, {G::To, 0, -6},
               {G::Point, 0, -6}});
}
}  // namespace

// Lettering for the tick at 0.71 of a scale from 0 to 2, where √2 / 2 is 0.707.
void ОтрисовкаКорняИз2(PanelStrip& s, double scaleLength)
{
    using G = GlyphStep;
    // For a length of 247 this is 175.25, rounded to 175. The sign is 13 columns wide and ends at
    // 188.
    const int ox = static_cast<int>(nearest(0.75 * scaleLength - 10)), oy = 8;
    drawGlyph(s, ox, oy,
              {{G::Start, 11, 2}, {G::To, 7, 2}, {G::To, 7, 1}, {G::To, 11, -3}, {G::To, 11, -5}, {G::To, 10, -6},
               {G::To, 7, -6}, {G::Point, 7, -5}});
    rootSign(s, ox, oy);
    // Records the rectangle the sign occupies, as left, top, right and bottom; with oy = 8 it
    // covers rows 0 to 11.
    s.lettering.push_back({ox, oy - 8, ox + 13, oy + 3});
}

// Lettering for the tick at 0.87, where √3 / 2 is 0.866. For a length of 247 it starts at column
// 192, clear of the √2 sign that ends at 188.
void ОтрисовкаКорняИз3(PanelStrip& s, double scaleLength)
{
    using G = GlyphStep;
    const int ox = static_cast<int>(nearest(0.75 * scaleLength + 7)), oy = 8;
    drawGlyph(s, ox, oy,
              {{G::Start, 7, 1}, {G::To, 8, 2}, {G::To, 10, 2}, {G::To, 11, 1}, {G::To, 11, -1}, {G::To, 10, -2},
               {G::To, 8, -2}});
    drawGlyph(s, ox, oy, {{G::Start, 11, -3}, {G::To, 11, -5}, {G::To, 10, -6}, {G::To, 7, -6}, {G::Point, 7, -5}});
    rootSign(s, ox, oy);
    s.lettering.push_back({ox, oy - 8, ox + 13, oy + 3});
}

// Mode 13 gets a single grey wedge from 0 to 1. The other modes get a scale from 0 to 2: grey up
// to 1, a white separator, then violet for values above 1, which stops near the largest value the
// mode marks. The labels and four of the ticks are common to both forms.
void ОтрисовкаШкалДляСтепенейПоляризации(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, kLightGrey);
    const int w = s.width, h = s.height;
    p.labelMin.caption = "0";
    p.labelMin.left = 1;
    const double l = w - 8;
    if (in.mode != 13) {
        const float greyStep = static_cast<float>(255.0 / (l / 2));
        const long half = nearest(l) / 2;
        for (long i = 1; i <= half; ++i) {
            const int g = floorLevel(i, greyStep);
            s.line(i + 3, 15, i + 3, h - 2, Rgb{g, g, g});
        }
        // Value 1 has a column of its own, so the violet part starts one column later. With a
        // length of 247, half is 123, the separator stands at 127 and violet begins at 128.
        const long sep = half + 4;
        s.line(sep, h - 2, sep, 14, kWhite);
        s.line(sep, 14, sep, 11, kBlack);
        const float step = static_cast<float>(2.0 / l);
        tick(s, 0.71 * l + 4, 14, 11);
        ОтрисовкаКорняИз2(s, l);
        // The violet ends just past the marked root. With a length of 247, mode 12 paints 94
        // columns, up to about 1.757 (√3 is 1.732), and the others paint 52, up to about 1.417 (√2
        // is 1.414).
        const long violet = in.mode == 12 ? nearest(0.76 * l / 2) : nearest(0.42 * l / 2);
        for (long i = 1; i <= violet; ++i) {
            // Starts at 1 next to the separator and falls to the right: i = 1 gives 2 − (l / 2) ·
            // (2 / l) = 1, and with a length of 247 i = 52 gives 0.587. Higher values are
            // therefore darker.
            const double v = 2 - (i + l / 2 - 1) * static_cast<double>(step);
            s.line(half + i + 4, 15, half + i + 4, h - 2, scaled(216, 118, 255, v));
        }
        if (in.mode == 12) {
            tick(s, 0.87 * l + 4, 14, 11);
            ОтрисовкаКорняИз3(s, l);
        }
        s.line(l + 4, 15, l + 4, h - 2, Rgb{116, 218, 152});
        p.labelMed.caption = "1";
        p.labelMax.caption = "2";
    } else {
        greyWedge(s, l, h - 2);
        p.labelMed.caption = formatOptionalDecimals(0.5, 7, in.decimalSeparator);
        p.labelMax.caption = "1";
        s.line(nearest(l) + 4, 15, nearest(l) + 4, h - 2, kWhite);
        tick(s, l / 2 + 4, 14, 11);
    }
    p.labelMed.left = static_cast<int>(nearest(w) / 2 - 9);
    p.labelMed.width = 18;
    // The captions are in place by now, but only the width decides the position.
    placeMax(p, w);
    tick(s, 4, 14, 12);
    tick(s, 0.25 * l + 4, 14, 11);
    tick(s, l + 4, 14, 11);
    tick(s, 0.75 * l + 4, 14, 11);
    s.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed, MapLabel::Label2}, true);
    // The legend writes labels[1] and labels[2] itself, so the explanations for each mode are set
    // only when nothing is marked.
    if (in.markOverRange) {
        ОтрисовкаЛегендыПредельныхЗначений(p, brightnessOverRangeLegend(in, l));
    } else {
        p.picture(2).visible = false;
        if (in.mode == 11)
            p.labels[2].caption = "Степень линейной поляризации — одна из относительных степеней поляризации излучения.";
        if (in.mode == 12)
            p.labels[2].caption = "Например, разные яркостные диапазоны исх-х кадров, выходы из ярк-го диап-а, смещ-е при "
                                  "вращении оптики.";
        if (in.mode == 13) {
            p.labels[1].caption = "в диапазоне от 0 до 1 (сама степень в диапазоне от -1 до 1, что пропорционально S3).";
            p.labels[2].caption = "Степень круговой поляризации — одна из относительных степеней поляризации излучения.";
        } else {
            p.labels[1].caption = "Она в диапазоне от 0 до 1, свыше 1 значения физически невозможны, но встречается ряд "
                                  "причин таких ошибок.";
        }
        p.picture(3).visible = false;
    }
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
    p.labels[2].visible = true;
}

// ---- Two-sided wedges ----------------------------------------------------------------------------

namespace {
// Centred middle label of 18 pixels, left end at 1, right end against the right edge.
void placeEnds(ScalePanel& p, int w)
{
    // The caller's labelMax width is used as it stands, while the middle label gets its fixed
    // width here.
    p.labelMed.left = static_cast<int>(nearest(w) / 2 - 9);
    p.labelMed.width = 18;
    p.labelMin.left = 1;
    placeMax(p, w);
}
}  // namespace

// Draws the signed wedge with 0 in the middle. The title and the captions of both ends are not
// written here; they stay as the panel holds them on entry.
void ОтрисовкаШкалДляПараметровСтокса(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, kWhiteBack);
    const int w = s.width;
    p.labelMed.caption = "0";
    placeEnds(p, w);
    const double l = w - 8;  // a whole number: its half rounds like the other signed wedges
    twoSidedWedge(s, l, 11);
    s.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed, MapLabel::Label2, MapLabel::Label3}, true);
    if (in.markOverRange) {
        ОтрисовкаЛегендыПредельныхЗначений(p, brightnessOverRangeLegend(in, l));
    } else {
        p.picture(2).visible = false;
        p.picture(3).visible = false;
    }
    show(p, {MapLabel::Label6, MapLabel::Label7}, false);
}

// With six frames the sign of the ellipticity is known and the scale is signed. Otherwise only the
// magnitude is shown, with real values to the right of 0 and imaginary ones, labelled ±i, to the
// left.
void ОтрисовкаШкалДляЭллиптичности(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, kLightGrey);
    const int w = s.width, h = s.height;
    p.labels[0].caption = "Эллиптичность эллипса поляризации";
    placeEnds(p, w);
    const double l = w - 8;
    const bool signedWedge = in.frameCount == 6;
    if (signedWedge) {
        twoSidedWedge(s, l, 12);
    } else {
        const float step = static_cast<float>(2.0 / l);
        const long half = nearest(l) / 2;
        for (long i = 1; i <= half; ++i) {
            // i counts leftwards from the middle, so violet is brightest beside 0 and darkens to
            // about 0.012 at the left end for a length of 247.
            const double v = 2 - (i + l / 2 - 1) * static_cast<double>(step);
            s.line(half + 4 - i, 15, half + 4 - i, h - 2, scaled(216, 118, 255, v));
        }
        for (long i = 1; i <= half; ++i) {
            // Grey starts near black beside 0 and grows to nearly white at ±1, so the two halves
            // meet with a sharp edge in the middle.
            const double v = i * static_cast<double>(step);
            s.line(half + i + 3, 15, half + i + 3, h - 2, scaled(255, 255, 255, v));
        }
        twoSidedTicks(s, l, 12);
    }
    p.labelMin.caption = signedWedge ? "-1" : "±i";
    p.labelMed.caption = "0";
    p.labelMax.caption = signedWedge ? "1" : "±1";
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
    s.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    if (in.markOverRange) {
        // The marked legend needs both captions; without marking this scale has no text below it,
        // so they are hidden along with the strips.
        show(p, {MapLabel::Label2, MapLabel::Label3}, true);
        ОтрисовкаЛегендыПредельныхЗначений(p, brightnessOverRangeLegend(in, l));
    } else {
        p.picture(2).visible = false;
        p.picture(3).visible = false;
        show(p, {MapLabel::Label2, MapLabel::Label3}, false);
    }
}

// Transmission from 0 to 2: grey up to 1, where all light passes, then violet falling in
// brightness for values above 1, and a short green end at 2.
void ОтрисовкаШкалДляКоэффПропусканияКомпенс(ScalePanel& p, const ScaleInputs&)
{
    PanelStrip& s = startScale(p, kWhiteBack);
    const int w = s.width, h = s.height;
    p.labels[0].caption = "Коэффициент пропускания компенсатором";
    p.labelMin.caption = "0";
    p.labelMed.caption = "1";
    p.labelMax.caption = "2";
    placeMax(p, w);
    p.picture(2).visible = false;
    p.picture(3).visible = false;
    p.labelMin.left = 1;
    tick(s, 4, 14, 12);
    const double l = w - 8;
    const float greyStep = static_cast<float>(255.0 / (l / 2));
    const long half = static_cast<long>(l) / 2;
    for (long i = 1; i <= half; ++i) {
        const int g = floorLevel(i, greyStep);
        s.line(i + 3, 15, i + 3, h - 2, Rgb{g, g, g});
    }
    tick(s, l * 0.25 + 4, 14, 11);
    // The tick for 1 stands in column half + 4, which neither half paints: grey ends at half + 3
    // and violet begins at half + 5.
    tick(s, half + 4, 14, 11);
    p.labelMed.left = w / 2 - 9;
    p.labelMed.width = 18;
    const float step = static_cast<float>(2.0 / l);
    // Equals 1 for i = 1 and falls by 2 / l per column, to about 0.012 at the last of 123 columns
    // for a length of 247.
    const auto value = [&](long i) { return 2 - (i + l / 2 - 1) * static_cast<double>(step); };
    for (long i = 1; i <= half; ++i) s.line(half + i + 4, 15, half + i + 4, h - 2, scaled(216, 118, 255, value(i)));
    // Reuses the first three values, 1 down to about 0.984, so the closing columns l + 4 to l + 6
    // are almost full green.
    for (long i = 1; i <= 3; ++i) s.line(l + i + 3, 15, l + i + 3, h - 2, scaled(116, 218, 155, value(i)));
    tick(s, l + 4, 14, 11);
    tick(s, l * 0.75 + 4, 14, 11);
    s.visible = true;
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed, MapLabel::Label2}, true);
    p.labels[1].caption = "K = [Iк(45°)+Iк(135°)] /" + kCrLf + "/ [I(45°)+I(135°)] ," + kCrLf +
                          " где исходные интенсивности I(A) без компенсатора и Iк(A)";
    p.labels[2].caption = "с компенсатором." + kCrLf +
                          "0 — полное поглощение, 1 — полное пропускание, свыше 1 — аномальное усиление.";
    p.labels[2].visible = true;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

// ---- One-sided grey wedges -----------------------------------------------------------------------

void ОтрисовкаШкалДляПерепадов(ScalePanel& p, const ScaleInputs&)
{
    // Only the caption of the left end is written here; the middle and right captions keep what
    // the panel holds.
    PanelStrip& s = startScale(p, kWhiteBack);
    const int w = s.width;
    tickedWedge(s, 11, 12, true);
    p.labelMin.left = 1;
    p.labelMin.caption = "0";
    p.labelMed.width = 29;
    // Divides as a real number and then rounds, unlike the integer halving used elsewhere: a strip
    // 256 wide gives 113.5 and so 114. The width has to be set first.
    p.labelMed.left = static_cast<int>(nearest((w - p.labelMed.width) / 2.0));
    p.labelMed.alignment = LabelAlignment::Centre;
    s.visible = true;
    p.picture(2).visible = false;
    p.picture(3).visible = false;
    show(p, {MapLabel::Label2, MapLabel::Label3, MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7},
         false);
}

void ОтрисовкаШкалДляВозможногоНедостаткаЯркости(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s = startScale(p, kLightGrey);
    const int w = s.width;
    p.labels[0].caption = "Возможный недостаток общей яркости";
    // The explanation depends on the frame count because the constant is added to all four frames
    // in one case and only to the four without the compensator in the other.
    if (in.frameCount == 4) {
        p.labels[1].caption = "Это константа, добавление которой ко всем исходным яркостям пикселя исправляет ошибку";
        p.labels[2].caption = "превышения степени линейной поляризации. Степень линейной поляр-и уменьшается до 1, а "
                              "эллиптичность до 0.";
    } else {
        p.labels[1].caption = "Это константа, добавление которой к 4 исходным яркостям пикселя без компенсатора";
        p.labels[2].caption = "исправляет ошибку превышения степени поляризации. Степень поляризации уменьшается до 1.";
    }
    tickedWedge(s, 11, 11, false);
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    p.labelMin.caption = "0";
    // A largest deficit of exactly 0 would label the whole wedge 0, so the scale then reads 0, 0.5
    // and 1 instead.
    if (in.maxBrightnessDeficit != 0.0f) {
        p.labelMax.caption = formatFixedPattern(in.maxBrightnessDeficit, 1, in.decimalSeparator);
        p.labelMed.caption = formatFixedPattern(in.maxBrightnessDeficit / 2.0f, 1, in.decimalSeparator);
    } else {
        p.labelMax.caption = "1";
        p.labelMed.caption = formatOptionalDecimals(0.5, 7, in.decimalSeparator);
    }
    p.labelMed.width = 39;
    p.labelMed.left = static_cast<int>(nearest(w - 39) / 2);
    p.labelMax.width = 45;
    // Follows the new width of 45, which it needs to keep the right margin.
    placeMax(p, w);
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    p.picture(2).visible = false;
    p.picture(3).visible = false;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

// Uses the same wedge and the same two-frame bounds as the full intensity, so the maps of its
// parts read on one common scale.
void ОтрисовкаШкалДляЧастиИнтенсивности(ScalePanel& p, const ScaleInputs& in)
{
    const int w = startScale(p, kLightGrey).width;
    const double l = intensityWedge(p, in);
    placeMax(p, w);
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    if (in.markOverRange) {
        ОтрисовкаЛегендыПредельныхЗначений(p, intensityOverRangeLegend(in, l));
        show(p, {MapLabel::Label6, MapLabel::Label7}, false);
        switch (in.mode) {
        case 52: p.labels[0].caption = "Интенс-ть полн-ю поляризованного излучения."; break;
        case 53: p.labels[0].caption = "Интенс-ть полн-ю неполяризов-ого излучения."; break;
        case 54: p.labels[0].caption = "Интенс-ть полн-ю линейно поляриз. излучения."; break;
        case 55: p.labels[0].caption = "Интенс-ть полн-ю циркулярно поляриз. излуч-я."; break;
        default: break;
        }
    } else {
        p.picture(2).visible = false;
        p.picture(3).visible = false;
        show(p, {MapLabel::Label6, MapLabel::Label7}, false);
    }
    show(p, {MapLabel::Label4, MapLabel::Label5}, false);
}

// ---- Swatches, colour wedges and the pictogram ---------------------------------------------------

void ОтрисовкаШкалДляОтношенияАмплитуд(ScalePanel& p, const ScaleInputs&)
{
    PanelStrip& s = startScale(p, kLightGrey);
    p.labels[0].caption = "Угол отношения амплитуд Ay к Ax колебаний Ey и Ex";
    p.labels[1].caption = "Представляет собой угол, тангенс которого даёт отношение амплитуд по осям Y и X:" + kCrLf +
                          "tg(R) = Ay / Ax";
    p.labels[2].caption = "Не определён — бирюзовым, совершенно тёмный — бордовым:";
    show(p, {MapLabel::Label2, MapLabel::Label3}, true);
    tickedWedge(s, 11, 11, false);
    p.labelMin.caption = "0°";
    p.labelMed.caption = "45°";
    p.labelMax.caption = "90°";
    p.picture(2).visible = false;
    // Refills strip 3 with the two swatches and hides the middle labels. The label of the dark
    // swatch is shown separately on the next line.
    darkAndUndefinedLegend(p);
    show(p, {MapLabel::LabelM2_1}, true);
    p.picture(3).visible = true;
    show(p, {MapLabel::Label4, MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, false);
}

namespace {
// A wedge from black to the full red, green or blue, its level rounded half to even.
void colourWedge(PanelStrip& s, double l, int bottom, bool r, bool g, bool b)
{
    // Levels are rounded to nearest here and not down: with a length of 245, column 122 gets 127,
    // where greyWedge gives 126.
    const float step = static_cast<float>(255.0 / l);
    for (long m = 1; m <= nearest(l); ++m) {
        const int v = byteOf(static_cast<double>(m) * step);
        s.line(m + 3, 15, m + 3, bottom, Rgb{r ? v : 0, g ? v : 0, b ? v : 0});
    }
}

void colourTicks(PanelStrip& s, double l)
{
    tick(s, 4, 11, 15);
    tick(s, l * 0.25 + 4, 14, 12);
    tick(s, nearest(l) / 2 + 4, 14, 11);
    // The quarter ticks are one pixel shorter than those at the middle and the ends.
    tick(s, l * 0.75 + 3, 14, 12);
    tick(s, l + 3, 14, 11);
}
}  // namespace

// Uses one strip per Stokes parameter, red, green and blue, all with the same signed range. Black
// stands for the negative end, so 0 is the half-bright middle and not black.
void ОтрисовкаШкалДляЦветныхПараметровСтокса(ScalePanel& p, const ScaleInputs& in)
{
    PanelStrip& s1 = startScale(p, kWhiteBack);
    PanelStrip& s2 = p.picture(2);
    PanelStrip& s3 = p.picture(3);
    s2.clear();
    s3.back = kWhiteBack;
    s3.clear();
    const int w1 = s1.width, h1 = s1.height;
    // Converted before subtracting, so limits far apart cannot overflow int. Raw limits of 0 and
    // 4095 label the ends −4095 and 4095.
    const double range = in.maxBrightness == -1 ? 255.0 : static_cast<double>(in.maxBrightness) - in.minBrightness;
    const std::string negative = formatFixedPattern(-range, 1, in.decimalSeparator);
    const std::string positive = formatFixedPattern(range, 1, in.decimalSeparator);
    p.labelMed.caption = "0";
    p.labelMin.caption = negative;
    p.labelMax.caption = positive;
    placeEnds(p, w1);
    p.labelM1[2].caption = "0";
    p.labelM1[2].colour = kButtonTextColour;
    p.labelM1[0].caption = negative;
    p.labelM1[5].caption = positive;
    for (PanelLabel* m : {&p.labelM1[0], &p.labelM2[0]}) {
        m->left = 1;
        m->alignment = LabelAlignment::Left;
        m->width = 44;
    }
    for (PanelLabel* m : {&p.labelM1[5], &p.labelM2[5]}) {
        m->colour = kButtonTextColour;
        m->alignment = LabelAlignment::Right;
    }
    p.labelM1[5].width = 44;
    p.labelM1[5].left = s2.width - 44 - 3;
    // Reassigned for each strip, since the strips may differ in width.
    double l = w1 - 10;
    colourWedge(s1, l, h1 - 2, true, false, false);
    colourTicks(s1, l);
    l = s2.width - 10;
    colourWedge(s2, l, h1 - 2, false, true, false);
    colourTicks(s2, l);
    p.labelM1[2].left = static_cast<int>(std::floor(l / 2)) - 8;
    l = s3.width - 10;
    // The third parameter needs the compensator frames. Without them strip 3 shows an even dark
    // blue with question marks in place of a wedge.
    if (in.frameCount == 6) {
        colourWedge(s3, l, h1 - 2, false, false, true);
        p.labelM2[2].caption = "0";
        colourTicks(s3, l);
        p.labels[2].caption = "   параметр Стокса (в градациях синего; знаки ± как в оптике)";
        p.labelM2[0].caption = negative;
        p.labelM2[5].caption = positive;
    } else {
        s3.filledBox(4, 15, l + 3, h1 - 5, Rgb{0, 0, 128});
        s3.box(4, h1 - 4, l + 3, h1 - 3, Rgb{128, 128, 128});
        for (int k : {0, 2, 5}) p.labelM2[static_cast<std::size_t>(k)].caption = "?";
        p.labels[2].caption = "    параметр Стокса. Значения неизвестны без компенсатора.";
    }
    p.labelM2[5].width = 32;
    // Replaces the position set after the green wedge: this one centres the label by its actual
    // width, and the last write counts.
    p.labelM1[2].left = static_cast<int>(nearest(s2.width - p.labelM1[2].width) / 2);
    p.labelM2[2].left = static_cast<int>(nearest(s3.width - p.labelM2[2].width) / 2);
    // Depends on the width of 32 set just above for this label, narrower than the 44 of its
    // counterpart in strip 2.
    p.labelM2[5].left = s3.width - p.labelM2[5].width - 4;
    p.labelM2[5].alignment = LabelAlignment::Right;
    show(p, {MapLabel::LabelM2_6, MapLabel::LabelM2_3, MapLabel::LabelM1_6, MapLabel::LabelM1_3, MapLabel::LabelM1_1,
             MapLabel::LabelM2_1},
         true);
    show(p, {MapLabel::LabelM1_2, MapLabel::LabelM1_4, MapLabel::LabelM1_5, MapLabel::LabelM2_2, MapLabel::LabelM2_4,
             MapLabel::LabelM2_5},
         false);
    show(p, {MapLabel::LabelMin, MapLabel::LabelMax, MapLabel::LabelMed}, true);
    s1.visible = s2.visible = s3.visible = true;
    p.labels[0].caption = "    параметр Стокса (в град-ях красного)";
    p.labels[1].caption = "    параметр Стокса (в градациях зелёного)";
    show(p, {MapLabel::Label2, MapLabel::Label3, MapLabel::Label4}, true);
    p.labels[4].caption = "1";
    p.labels[5].caption = "S";
    p.labels[6].caption = "2";
    show(p, {MapLabel::Label5, MapLabel::Label6, MapLabel::Label7}, true);
}

// Draws a small pictogram of a difference: a 5 by 5 grid with the round window coloured, a minus
// sign, and a second grid with only its centre pixel dark.
void ОтрисовкаВычитанияПикселяИзКруглогоОкна(ScalePanel& p)
{
    show(p, {MapLabel::LabelM2_1, MapLabel::LabelM2_2, MapLabel::LabelM2_3, MapLabel::LabelM2_4, MapLabel::LabelM2_5,
             MapLabel::LabelM2_6},
         false);
    PanelStrip& s = p.picture(3);
    s.back = kWhiteBack;
    s.clear();
    const Rgb window{32, 0, 0}, other{208, 208, 208};
    for (int x = 0; x <= 4; ++x) {
        for (int y = 0; y <= 4; ++y) {
            // Steps from the centre, counted along rows and columns. Distances 1 and 2 form the
            // window of 12 cells; the centre (0) and the outer cells, such as a corner (4), stay
            // grey.
            const int d = std::abs(x - 2) + std::abs(y - 2);
            s.box(5 * x + 9, 5 * y + 1, 5 * x + 12, 5 * y + 4, d > 0 && d <= 2 ? window : other);
            // The second grid lies 50 columns to the right. Its centre cell is skipped because it
            // is drawn below in its own colour.
            if (!(x == 2 && y == 2)) s.box(5 * (x + 10) + 9, 5 * y + 1, 5 * (x + 10) + 12, 5 * y + 4, other);
        }
    }
    // The minus sign is centred at column 45.5, midway between the end of the first grid at 32 and
    // the start of the second at 59.
    s.box(41.5, 12, 49.5, 13, kBlack);
    // These are the coordinates of the skipped centre cell: 5 · 12 + 9 = 69 and 5 · 2 + 1 = 11. A
    // change of the cell size or offset has to be repeated here.
    s.box(69, 11, 72, 14, Rgb{0, 0, 64});
    s.visible = true;
}

}  // namespace sv
