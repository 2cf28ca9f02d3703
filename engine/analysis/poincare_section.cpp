/*
 * Turns the polarization values of pixels into chart positions, counts them over a selection, and
 * averages the compensator transmission over the same kind of selection. The chart and mask
 * functions pass a callback to walkSelection, which supplies the pixel coordinates; the callback
 * reads the table planes and marks a cell or a picture point. The overloads taking an image object
 * only fetch its table and walked selection and hand them on. A cancelled walk leaves partial
 * counts, so the caller has to look at its own stop object before using a grid or mask.
 */
#include "engine/analysis/poincare_section.h"

#include <algorithm>
#include <cmath>

#include "engine/analysis/selection_walk.h"
#include "engine/core/number_format.h"
#include "engine/core/progress.h"
#include "engine/core/rounding.h"

namespace sv {

// Starts from 0, so an empty grid gives 0, which densityColour answers with black.
double SectionGrid::maximum() const
{
    std::int32_t m = 0;
    for (auto n : hits) m = std::max(m, n);
    return m;
}

std::optional<Cell> selectionSectionCell(float a0, float i0, float i45, float i90, float i135, float a2, float b2)
{
    // A pixel without mean intensity has no ratio to form; it is counted at the centre cell.
    if (a0 <= 0.0f) return Cell{66, 72};
    // Each coordinate keeps its centre value unless its own pair sum is positive, which also keeps
    // the divisions below from a zero divisor.
    Cell c{66, 72};
    // A pair sum that negative weights all but cancel makes the ratio, and the position, as large as
    // a single allows: held within ±2^30, such a point lies far outside the chart and is not counted.
    const float s1Sum = i0 + i90;
    if (s1Sum > 0.0f) {
        // With a2 = 50 and i0 + i90 = 200 this is 50 · 128 / 200 + 66 = 98, column 98. The same
        // numbers for b2 give 72 − 32 = 40, a row above the centre.
        const float x = static_cast<float>(static_cast<double>(a2) * 128.0 / s1Sum + 66.0);
        c.k = floorWithin(static_cast<double>(x) + 0.5);
    }
    const float s2Sum = i45 + i135;
    if (s2Sum > 0.0f) {
        const float y = static_cast<float>(72.0 - static_cast<double>(b2) * 128.0 / s2Sum);
        c.l = floorWithin(static_cast<double>(y) + 0.5);
    }
    if (c.k < 0 || c.k >= kSectionColumns || c.l < 0 || c.l >= kSectionRows) return std::nullopt;
    return c;
}

// Needs no range check for finite angles: r lies within ±1, so columns stay in 2..130 and rows in
// 8..136. For χ = 0, azimuth 0 gives cell (130, 72) and azimuth π/4 gives (66, 8).
Cell profileSectionCell(double ellipticityAngle, double azimuth)
{
    const float r = static_cast<float>(std::cos(2.0 * ellipticityAngle));
    const float x = static_cast<float>(r * 64.0 * std::cos(2.0 * azimuth) + 66.0);
    const float y = static_cast<float>(72.0 - r * 64.0 * std::sin(2.0 * azimuth));
    return {static_cast<int>(std::floor(x + 0.5)), static_cast<int>(std::floor(y + 0.5))};
}

SectionGrid selectionSectionChart(const ImageObject& o) { return selectionSectionChart(o.table, walkedSelectionOf(o)); }

SectionGrid selectionSectionChart(const PixelParameters& t, const WalkedSelection& s, const Progress* stop)
{
    SectionGrid grid;
    walkSelection(s, t, [&](int x, int y) {
        const auto cell = selectionSectionCell(t.at(x, y, PlaneMeanIntensity), t.at(x, y, PlaneI0), t.at(x, y, PlaneI45),
                                               t.at(x, y, PlaneI90), t.at(x, y, PlaneI135), t.at(x, y, PlaneA2),
                                               t.at(x, y, PlaneB2));
        // The grid's at does not check its indices; the optional has already removed cells outside
        // it.
        if (cell) ++grid.at(cell->k, cell->l);
    }, stop);
    return grid;
}

StatesMask selectionStatesMask(const PixelParameters& t, const WalkedSelection& s, int width, int height,
                               const Progress* stop)
{
    StatesMask mask;
    mask.width = std::max(width, 0);
    mask.height = std::max(height, 0);
    mask.hits.assign(static_cast<std::size_t>(mask.width) * mask.height, 0);
    walkSelection(s, t, [&](int x, int y) {
        if (t.at(x, y, PlaneStatus) >= 11.0f) return;
        const double r = std::cos(2.0 * t.at(x, y, PlaneEllipticityAngle));
        const double psi = t.at(x, y, PlaneAzimuth);
        // For χ = 0 and ψ = 0 the point is (281, 72); for ψ = π/4 it is (216, 7).
        const int px = static_cast<int>(std::lround(216 + 65 * r * std::cos(2 * psi)));
        const int py = static_cast<int>(std::lround(72 - 65 * r * std::sin(2 * psi)));
        // Sets a mark instead of counting, so pixels with the same state share one point.
        if (px >= 0 && py >= 0 && px < mask.width && py < mask.height) mask.hits[static_cast<std::size_t>(py) * mask.width + px] = 1;
    }, stop);
    return mask;
}

Rgb densityColour(double n, double m)
{
    // Written as a negation so that a NaN maximum is caught along with zero and negative ones.
    if (!(m > 0.0)) return {0, 0, 0};
    const float nf = static_cast<float>(n), mf = static_cast<float>(m);
    // For n = 1 and m = 10, red is 140 − 14 = 126 and green 235 − 23 = 212. At n = m both reach 0;
    // the clamp matters only for counts outside 0..m.
    const int r = 140 - static_cast<int>(std::floor(nf * 140.0f / mf));
    const int g = 235 - static_cast<int>(std::floor(nf * 235.0f / mf));
    auto clamp = [](int v) { return std::clamp(v, 0, 255); };
    return {clamp(r), clamp(g), clamp(r)};
}

// The last digit picks the form, and the last two digits take out 11 to 14: 21 gives "точка", 22
// "точки", but 11 and 112 give "точек".
std::string pointsWord(double n)
{
    const std::string t = std::to_string(static_cast<long long>(n));
    const char c = t.back();
    const std::string cc = t.size() >= 2 ? t.substr(t.size() - 2) : t;
    switch (c) {
    case '1': return n > 10 && cc == "11" ? "точек" : "точка";
    case '2': return n > 11 && cc == "12" ? "точек" : "точки";
    case '3': return n > 12 && cc == "13" ? "точек" : "точки";
    case '4': return n > 13 && cc == "14" ? "точек" : "точки";
    default: return "точек";
    }
}

TransmissionReport compensatorTransmission(const ImageObject& o, char sep)
{
    return compensatorTransmission(o.table, walkedSelectionOf(o), sep);
}

TransmissionReport compensatorTransmission(const PixelParameters& t, const WalkedSelection& s, char sep,
                                           const Progress* stop)
{
    static const std::string kPrefix = "Средний коэффициент пропускания ";
    TransmissionReport report;
    // The loops below index the table by the object's size, so a table of another size is not read
    // at all.
    if (t.empty() || t.width != s.ObjectWidth || t.height != s.ObjectHeight) return report;
    const int kind = s.ObjectSelectionKind;
    if (kind == SelectionEllipse) {
        double sum = 0.0, used = 0.0;
        walkSelection(s, t, [&](int x, int y) {
            // The ellipse is stricter than the rectangle: a pixel counts only when both harmonics
            // are non-zero, and an ellipse without such a pixel gets the message, not a mean.
            if (t.at(x, y, PlaneA2) != 0.0f && t.at(x, y, PlaneB2) != 0.0f) {
                sum += t.at(x, y, PlaneCompensatorTransmission);
                used += 1.0;
            }
        }, stop);
        // Looked at before the report is filled, so that a sum over part of the ellipse is never
        // shown as its mean.
        if (cancelled(stop)) return report;
        report.shown = true;
        report.text = used > 0.0 ? kPrefix + formatFixedPattern(sum / used, 4, sep)
                                 : "Не найдены точки с ненулевой яркостью без компенсатора.";
        return report;
    }
    int x0, x1, y0, y1;
    if (kind == SelectionPoint) {
        x0 = 1, x1 = s.ObjectWidth, y0 = 1, y1 = s.ObjectHeight;
    } else if (kind == SelectionRectangle || kind == SelectionWholeImage) {
        // Clipped to the image, with both corners included; reversed corners give an empty range.
        x0 = std::max(1, s.ObjectPointX), x1 = std::min(s.ObjectWidth, s.ObjectCornerX);
        y0 = std::max(1, s.ObjectPointY), y1 = std::min(s.ObjectHeight, s.ObjectCornerY);
    } else {
        return report;
    }
    // The product is formed in double so that it cannot overflow int.
    const double area = static_cast<double>(std::max(0, x1 - x0 + 1)) * std::max(0, y1 - y0 + 1);
    double sum = 0.0, unmodulated = 0.0;
    for (int x = x0; x <= x1; ++x) {
        if (cancelled(stop)) return report;
        for (int y = y0; y <= y1; ++y) {
            // Here one non-zero harmonic is enough. Of 10 pixels with 4 unmodulated, the sum is
            // divided by 6.
            if (t.at(x, y, PlaneB2) != 0.0f || t.at(x, y, PlaneA2) != 0.0f) sum += t.at(x, y, PlaneCompensatorTransmission);
            else unmodulated += 1.0;
        }
    }
    double mean = 0.0;
    if (area - unmodulated > 0.0) {
        mean = sum / (area - unmodulated);
    } else if (area > 0.0) {
        // Reached only when every pixel was unmodulated, so sum is still 0 and this second pass
        // can add all of them to it.
        for (int x = x0; x <= x1; ++x)
            for (int y = y0; y <= y1; ++y) sum += t.at(x, y, PlaneCompensatorTransmission);
        mean = sum / area;
    }
    report.shown = true;
    report.text = kPrefix + formatFixedPattern(mean, 4, sep);
    return report;
}

}  // namespace sv
