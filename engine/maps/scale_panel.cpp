/*
 * Records what the scale panel should show and turns a recorded strip into pixels. The strip
 * methods append drawing ops and paint nothing; rasterizeStrip later replays the list in order, so
 * a later op covers an earlier one. applyMapPanel drives one map: label writes, the shared drawer,
 * the map's own steps, then the closing label writes, all on a panel still holding the previous
 * map's state. Nothing here clears a strip, so old ops stay until clear() is called.
 */
#include "engine/maps/scale_panel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/model/image_object.h"
#include "engine/model/display_options.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/maps/map_render.h"

namespace sv {

// The arithmetic relies on the six enumerators standing in sequence. An index outside 1..6 is
// clamped, not rejected: 0 gives LabelM1_1 and 9 gives LabelM1_6.
MapLabel labelM1(int k) { return static_cast<MapLabel>(static_cast<int>(MapLabel::LabelM1_1) + std::clamp(k, 1, 6) - 1); }
MapLabel labelM2(int k) { return static_cast<MapLabel>(static_cast<int>(MapLabel::LabelM2_1) + std::clamp(k, 1, 6) - 1); }

namespace {

// Coordinates narrow to float but stay fractional; rounding to pixels waits for rasterizeStrip.
// Pen width and dotting are not set here, so an op that needs them must get them separately.
DrawOp op(DrawOp::Kind kind, double x1, double y1, double x2, double y2, Rgb colour)
{
    DrawOp o;
    o.kind = kind;
    o.x1 = static_cast<float>(x1);
    o.y1 = static_cast<float>(y1);
    o.x2 = static_cast<float>(x2);
    o.y2 = static_cast<float>(y2);
    o.colour = colour;
    return o;
}

}  // namespace

// The step count is the length along the longer axis, and the end moves back by one such step.
// From (4, 14) to (4, 11) there are 3 steps, so the stored line ends at row 12 and covers rows 14,
// 13 and 12.
void PanelStrip::line(double x1, double y1, double x2, double y2, Rgb colour)
{
    const double dx = x2 - x1, dy = y2 - y1;
    const double steps = std::max(std::abs(dx), std::abs(dy));
    // Also keeps the divisions below away from zero; the negated test drops a NaN step count too.
    if (!(steps >= 1.0)) return;  // nothing is left once the end point is left out
    // One step back along the longer axis: the end point itself is not painted.
    const double ex = x2 - dx / steps, ey = y2 - dy / steps;
    if (ex == x1 && ey == y1)
        ops.push_back(op(DrawOp::Point, x1, y1, x1, y1, colour));
    else
        ops.push_back(op(DrawOp::Line, x1, y1, ex, ey, colour));
}

void PanelStrip::point(double x, double y, Rgb colour) { ops.push_back(op(DrawOp::Point, x, y, x, y, colour)); }

void PanelStrip::filledBox(double x1, double y1, double x2, double y2, Rgb colour)
{
    ops.push_back(op(DrawOp::FilledBox, x1, y1, x2, y2, colour));
}

void PanelStrip::box(double x1, double y1, double x2, double y2, Rgb colour)
{
    ops.push_back(op(DrawOp::Box, x1, y1, x2, y2, colour));
}

PanelLabel& ScalePanel::label(MapLabel l)
{
    const int i = static_cast<int>(l);
    // Label1 to Label7 are enumerators 0 to 6, so the value itself is the index. The array lookups
    // further down subtract the first enumerator of their group, so reordering MapLabel would
    // break this method.
    if (i <= static_cast<int>(MapLabel::Label7)) return labels[static_cast<std::size_t>(i)];
    switch (l) {
    case MapLabel::LabelMin: return labelMin;
    case MapLabel::LabelMed: return labelMed;
    case MapLabel::LabelMax: return labelMax;
    default: break;
    }
    if (i <= static_cast<int>(MapLabel::LabelM1_6))
        return labelM1[static_cast<std::size_t>(i - static_cast<int>(MapLabel::LabelM1_1))];
    return labelM2[static_cast<std::size_t>(i - static_cast<int>(MapLabel::LabelM2_1))];
}

const PanelLabel& ScalePanel::label(MapLabel l) const { return const_cast<ScalePanel*>(this)->label(l); }

void ScalePanel::apply(const LabelWrite& w)
{
    PanelLabel& l = label(w.label);
    // An empty optional leaves the property as it was, while a caption holding an empty string
    // does blank the label.
    if (w.caption) l.caption = *w.caption;
    if (w.visible) l.visible = *w.visible;
}

void ScalePanel::apply(const std::vector<LabelWrite>& writes)
{
    for (const LabelWrite& w : writes) apply(w);
}

Raster rasterizeStrip(const PanelStrip& strip)
{
    Raster r;
    r.width = std::max(0, strip.width);
    r.height = std::max(0, strip.height);
    r.pixels.assign(static_cast<std::size_t>(r.width) * r.height, 0xff000000u | (strip.back & 0xFFFFFFu));
    const auto set = [&](long x, long y, std::uint32_t c) {
        if (x >= 0 && y >= 0 && x < r.width && y < r.height) r.pixels[static_cast<std::size_t>(y) * r.width + x] = c;
    };
    for (const DrawOp& o : strip.ops) {
        const std::uint32_t c = rgb(o.colour.r, o.colour.g, o.colour.b);
        // Halves go to the even pixel: 2.5 becomes 2 and 3.5 becomes 4. A circle ignores these
        // rounded values, since its x2 is a radius.
        const long x1 = roundHalfEvenToLong(o.x1), y1 = roundHalfEvenToLong(o.y1);
        const long x2 = roundHalfEvenToLong(o.x2), y2 = roundHalfEvenToLong(o.y2);
        switch (o.kind) {
        case DrawOp::Point: set(x1, y1, c); break;
        case DrawOp::Line: {
            // Both ends are painted here, because PanelStrip::line has already taken the end point
            // off.
            const long n = std::max(std::labs(x2 - x1), std::labs(y2 - y1));
            // Width 1 gives offsets 0..0, width 3 gives -1..1 and width 2 gives 0..1, so an even
            // pen reaches one pixel further right and down.
            const long lo = -(o.width - 1) / 2, hi = o.width / 2;  // a wider pen covers a square
            for (long i = 0; i <= n; ++i) {
                // When both ends round to one pixel, n is 0; the loop still runs once and this
                // avoids 0 / 0.
                const double t = n == 0 ? 0.0 : static_cast<double>(i) / static_cast<double>(n);
                const long px = roundHalfEvenToLong(x1 + (x2 - x1) * t), py = roundHalfEvenToLong(y1 + (y2 - y1) * t);
                for (long dy = lo; dy <= hi; ++dy)
                    for (long dx = lo; dx <= hi; ++dx) set(px + dx, py + dy, c);
            }
            break;
        }
        case DrawOp::FilledBox:
            for (long y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
                for (long x = std::min(x1, x2); x <= std::max(x1, x2); ++x) set(x, y, c);
            break;
        case DrawOp::Box:
            for (long x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
                set(x, y1, c);
                set(x, y2, c);
            }
            for (long y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
                set(x1, y, c);
                set(x2, y, c);
            }
            break;
        case DrawOp::Circle: {
            // Traced by angle; a dotted circle keeps every other pixel of its outline.
            const double radius = o.x2;
            // About one step per pixel of circumference, with at least 8 for tiny circles: radius
            // 5 gives 31.4, so 32 steps.
            const long n = std::max(8L, static_cast<long>(std::ceil(2.0 * 3.14159265 * radius)));
            for (long i = 0; i < n; ++i) {
                // Steps go in pairs: 0 and 1 paint, 2 and 3 are skipped, 4 and 5 paint.
                if (o.dotted && (i / 2) % 2 == 1) continue;
                const double a = 2.0 * 3.14159265 * static_cast<double>(i) / static_cast<double>(n);
                set(roundHalfEvenToLong(o.x1 + radius * std::cos(a)), roundHalfEvenToLong(o.y1 + radius * std::sin(a)), c);
            }
            break;
        }
        case DrawOp::Arc: break;  // not used on the panel
        }
    }
    return r;
}

ScalePanel designPanel(int stripWidth, int stripHeight)
{
    ScalePanel p;
    for (PanelStrip& s : p.strips) {
        s.width = stripWidth;
        s.height = stripHeight;
        s.back = 0xE0E0E0u;
    }
    const auto text = [](std::string caption, int left, int width, LabelAlignment a, bool visible) {
        PanelLabel l;
        l.caption = std::move(caption);
        l.left = left;
        l.width = width;
        l.alignment = a;
        l.visible = visible;
        return l;
    };
    for (int i = 0; i < 3; ++i) p.labels[static_cast<std::size_t>(i)] = text("", 0, 0, LabelAlignment::Centre, true);
    p.labels[3] = text("S", 0, 9, LabelAlignment::Left, false);
    p.labels[4] = text("1", 0, 5, LabelAlignment::Left, false);
    p.labels[5] = text("S", 0, 9, LabelAlignment::Left, false);
    p.labels[6] = text("2", 0, 5, LabelAlignment::Left, false);
    p.labelMin = text("0", 1, 21, LabelAlignment::Left, true);
    p.labelMed = text("128", 37, 18, LabelAlignment::Centre, true);
    p.labelMax = text("255", 68, 22, LabelAlignment::Right, true);
    for (int k = 0; k < 6; ++k) {
        // The cells sit 15 pixels apart, so left runs from 0 to 75 and the last label ends at 84,
        // inside the default width of 93.
        p.labelM1[static_cast<std::size_t>(k)] = text(std::to_string(k + 1), k * 15, 9, LabelAlignment::Centre, true);
        p.labelM2[static_cast<std::size_t>(k)] = text(std::to_string(k + 1), k * 15, 9, LabelAlignment::Centre, true);
    }
    return p;
}

ScalePanel designPanel() { return designPanel(93, 29); }

// Copies the values, so a later change to the object or the options does not reach a drawing that
// holds this result. The mode and the separator come from the caller.
ScaleInputs scaleInputsOf(const ImageObject& object, const DisplayOptions& options, int mode, char decimalSeparator)
{
    ScaleInputs in;
    in.mode = mode;
    in.frameCount = object.ObjectFrameCount;
    in.markOverRange = options.MarkOverRangePoints;
    in.overRangeMinFrames = options.OverRangeMinFrames;
    in.minBrightness = object.ObjectMinBrightness;
    in.maxBrightness = object.ObjectMaxBrightness;
    in.saturationLevel = object.table.saturationLevel;
    in.saturationLevelBounds = object.table.saturationLevelBounds;
    in.maxBrightnessDeficit = object.ObjectBrightnessAddition;
    in.saturationRange = options.SaturationRange;
    in.showIntensityAsBrightness = options.ShowIntensityAsBrightness;
    in.showEllipticityAsBrightness = options.ShowEllipticityAsBrightness;
    in.decimalSeparator = decimalSeparator;
    return in;
}

void drawScale(MapScale scale, ScalePanel& panel, const ScaleInputs& in)
{
    switch (scale) {
    case MapScale::None: break;
    case MapScale::AzimuthAndDolp: ОтрисовкаШкалДляАзимутаИСтепениЛП(panel, in); break;
    case MapScale::Intensity: ОтрисовкаШкалДляИнтенсивности(panel, in); break;
    case MapScale::StokesParameters: ОтрисовкаШкалДляПараметровСтокса(panel, in); break;
    case MapScale::BrightnessDeficit: ОтрисовкаШкалДляВозможногоНедостаткаЯркости(panel, in); break;
    case MapScale::Gradients: ОтрисовкаШкалДляПерепадов(panel, in); break;
    case MapScale::DegreesOfPolarization: ОтрисовкаШкалДляСтепенейПоляризации(panel, in); break;
    case MapScale::CompensatorTransmission: ОтрисовкаШкалДляКоэффПропусканияКомпенс(panel, in); break;
    case MapScale::ColourStokesParameters: ОтрисовкаШкалДляЦветныхПараметровСтокса(panel, in); break;
    case MapScale::AmplitudeRatio: ОтрисовкаШкалДляОтношенияАмплитуд(panel, in); break;
    case MapScale::Ellipticity: ОтрисовкаШкалДляЭллиптичности(panel, in); break;
    case MapScale::IntensityPart: ОтрисовкаШкалДляЧастиИнтенсивности(panel, in); break;
    }
}

void applyMapPanel(const RenderResult& map, ScalePanel& panel, const ScaleInputs& in)
{
    // Must come before any write, so that mode and labels go on describing the previous map.
    if (map.status == MapStatus::NoTable || map.status == MapStatus::NoAngle) return;
    // Reset so that after this call the flag reflects this map's own steps, not an earlier map's.
    panel.formulaLayerCleared = false;
    panel.mode = map.mode;
    // The drawer runs next and may overwrite these; a write that must outlast it belongs in
    // labelsAfterScale.
    panel.apply(map.labelsBeforeScale);
    drawScale(map.scale, panel, in);
    if (map.panelSteps) map.panelSteps(panel, in);
    panel.apply(map.labelsAfterScale);
    if (map.defocusPictogram) ОтрисовкаВычитанияПикселяИзКруглогоОкна(panel);
}

}  // namespace sv
