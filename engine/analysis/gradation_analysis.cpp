#include "engine/analysis/gradation_analysis.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

#include "engine/analysis/selection_walk.h"
#include "engine/core/memory_need.h"
#include "engine/core/number_format.h"
#include "engine/core/parallel.h"
#include "engine/core/rounding.h"

namespace sv {
namespace {

constexpr Rgb kDiagonal{0, 64, 240};
constexpr Rgb kCategoryColour[5] = {{0, 0, 0}, {140, 235, 157}, {204, 153, 102}, {255, 204, 102}, {204, 204, 102}};

struct PixelView {
    float a0 = 0.0f;
    int clipping = 0;
    float M = 0.0f;
    double u = 0.0;  // polarized intensity 2·a0·D
    double v = 0.0;  // total brightness with the addition
};

PixelView viewOf(const PixelParameters& t, int x, int y, float add)
{
    PixelView p;
    p.a0 = t.at(x, y, PlaneMeanIntensity);
    p.clipping = static_cast<int>(roundHalfEven(t.at(x, y, PlaneClipping)));
    p.M = t.at(x, y, PlaneMeanDolpDifference);
    // The table keeps M = 2·(a0 − D); D is recovered in double precision as it was computed.
    const double D = static_cast<double>(p.a0) - static_cast<double>(p.M) / 2.0;
    p.u = 2.0 * static_cast<double>(p.a0) * D;
    p.v = 2.0 * (static_cast<double>(p.a0) + add);
    return p;
}

float roundHalfUp(float p)
{
    const float f = std::floor(p);
    return p - f < 0.5f ? f : f + 1.0f;
}

bool inPairRange(int u, int v) { return u >= -1 && u <= 514 && v >= -1 && v <= 514; }

// Per-chunk results of the rectangular walk; merged in column order.
struct Chunk {
    std::vector<std::int32_t> chart;
    std::array<std::int32_t, kPairCells> seen{};
    std::array<std::int32_t, 301> azimuth{};
    std::size_t begin = 0, end = 0;  // columns of the chunk
    std::int64_t sampleCount = 0;    // unclipped pixels of an uncorrected run
};

}  // namespace

int gradationCategory(int c)
{
    const int b = c % 10;
    if (c == 0) return GradationUnclipped;
    if (b > 0 && c > 9) return GradationBothClipped;
    if (b == 0 && c >= 10) return GradationSaturated;
    if (b > 0 && c <= 9) return GradationBlack;
    return 0;
}

int gradationChartColumn(float xg, int mid)
{
    if (!(xg >= 0.0f && xg <= 2.0f * static_cast<float>(mid))) return -1;
    return static_cast<int>(roundHalfEven(xg));
}

int azimuthBin(float azimuth)
{
    const double b = std::floor(static_cast<double>(azimuth) * 150.0 / 1.570796325);
    return b >= -150.0 && b <= 150.0 ? static_cast<int>(b) : -1000;
}

void gradationShareTexts(std::int32_t imaginary, std::int64_t total, char sep, std::string& label13,
                         std::string& label32)
{
    static const std::string kRegion =
        "Область мнимых значений эллиптичности, не имеющих физического смысла и возникающих из-за "
        "нелинейности передачи интенсивности излучения I яркостью Y.";
    if (total > 0 && imaginary > 0) {
        const std::string p = formatFixedPattern(static_cast<double>(imaginary) * 100.0 / static_cast<double>(total), 1, sep);
        label13 = kRegion + " Доля пикселей с мнимой эллиптичностью " + p + "% от всех пикселей, где нет зашкаливания яркости.";
        label32 = "Точек с мнимой эллиптичностью " + p + "% от всех точек, где нет зашкаливания яркости.";
    } else {
        label13 = kRegion + " Пикселей с мнимой эллиптичностью на этом изображении нет там, где нет зашкаливания яркости.";
        label32 = "Точек с мнимой эллиптичностью нет там, где нет зашкаливания яркости.";
    }
}

std::optional<ChartReadout> chartReadout(double X, double Y, bool second, char sep)
{
    if (X < 2.0) return std::nullopt;
    const float M = static_cast<float>(512.0 - Y);
    const double D = X - 2.0;
    if (!(M + D > 0.0)) return std::nullopt;
    ChartReadout r;
    if (M - D >= 0.0) {
        float a = static_cast<float>(std::atan(std::sqrt((M - D) / (M + D))) * 180.0 / 3.14159265);
        if (a > 44.7f) {
            r.text = formatFixedPattern(45.0, 1, sep) + "° (нет поляризации или круговая поляризация)";
        } else if (a == 0.0f) {
            r.text = formatFixedPattern(a, 1, sep) + (second ? "° (линейно поляризованное излучение)" : "° (линейная поляризация)");
        } else {
            r.text = formatFixedPattern(a, 1, sep) + "°";
        }
    } else {
        float a = static_cast<float>(std::atan(std::sqrt((D - M) / (M + D))) * 180.0 / 3.14159265);
        if (second && a > 44.7f) a = 45.0f;
        r.text = "i·" + formatFixedPattern(a, 1, sep) + "° (мнимый угол)";
        r.imaginary = true;
    }
    return r;
}

namespace {

// The run itself, once analyseGradations has made room for everything that grows with the
// selection: the categories, the samples and the points of an ellipse.
GradationAnalysis analyseGradationsOnce(ImageObject& o, GradationState& gradation, const GradationRunOptions& opt,
                                        GradationAnalysis a)
{
    const PixelParameters& t = o.table;
    const bool corrected = gradation.GradationCorrected;
    const float add = o.ObjectBrightnessAddition;
    auto category = [&](int x, int y) -> std::int16_t& { return o.GradationPixelCategory[t.index(x, y)]; };

    auto countChart = [&](std::vector<std::int32_t>& chart, const PixelView& p) {
        const float xg = static_cast<float>(opt.mid) - add - p.M / 2.0f;
        const double rr = std::floor(static_cast<double>(p.a0) + add);
        const int column = gradationChartColumn(xg, opt.mid);
        if (column < 0 || column >= a.chartColumns || !(rr >= 0.0 && rr <= 255.0)) return;
        ++chart[static_cast<std::size_t>(column) * 256 + (255 - static_cast<int>(rr))];
    };
    auto sampleOf = [&](int x, int y, const PixelView& p) {
        return std::array<float, 6>{roundHalfUp(t.at(x, y, PlaneI0)), roundHalfUp(t.at(x, y, PlaneI45)),
                                    roundHalfUp(t.at(x, y, PlaneI90)), roundHalfUp(t.at(x, y, PlaneI135)),
                                    static_cast<float>(p.u), t.at(x, y, PlaneAzimuth)};
    };
    auto statusBin = [&](int x, int y) -> std::int16_t {
        const float status = t.at(x, y, PlaneStatus);
        if (status >= 9.0f && status <= 10.0f) return -1000;
        return static_cast<std::int16_t>(azimuthBin(t.at(x, y, PlaneAzimuth)));
    };

    const SelectionBounds b = selectionBounds(o);
    if (o.ObjectSelectionKind == SelectionEllipse) {
        for (int x = b.x0; x <= b.x1; ++x)
            for (int y = b.y0; y <= b.y1; ++y)
                if (insideFittedEllipse(o, x, y)) {
                    const int tt = static_cast<int>(std::floor(2.0 * t.at(x, y, PlaneMeanIntensity)));
                    a.directPoints.push_back({tt + 2, 512 - tt, kDiagonal, !corrected, true});
                }
        for (int x = b.x0; x <= b.x1; ++x)
            for (int y = b.y0; y <= b.y1; ++y) {
                if (!insideFittedEllipse(o, x, y)) continue;
                const PixelView p = viewOf(t, x, y, add);
                const int X = static_cast<int>(std::floor(p.u)) + 2;
                const int Y = 512 - static_cast<int>(std::floor(p.v));
                const int cat = gradationCategory(p.clipping);
                if (cat == GradationUnclipped && !corrected) {
                    category(x, y) = GradationUnclipped;
                    a.directPoints.push_back({X, Y, kCategoryColour[1], true, true});
                    countChart(a.chartHits, p);
                    if (++gradation.GradationSampleCount <= static_cast<std::int64_t>(1000000))
                        gradation.GradationSamples.push_back(sampleOf(x, y, p));
                } else if (cat == GradationUnclipped) {
                    const int k = category(x, y);
                    if (k < 1 || k > 4) continue;
                    a.directPoints.push_back({X, Y, kCategoryColour[k], false, true});
                    if (k == 1) countChart(a.chartHits, p);
                } else if (cat != 0) {
                    if (!corrected) category(x, y) = static_cast<std::int16_t>(cat);
                    a.directPoints.push_back({X, Y, kCategoryColour[cat], !corrected, corrected});
                }
            }
    } else if (b.x1 >= b.x0 && b.y1 >= b.y0) {
        const std::size_t columns = static_cast<std::size_t>(b.x1 - b.x0 + 1);
        std::vector<Chunk> chunks(std::max<std::size_t>(1, std::min<std::size_t>(columns, threadCount())));
        parallelChunks(columns, [&](std::size_t begin, std::size_t end, std::size_t ci) {
            Chunk& ch = chunks[ci];
            ch.begin = begin, ch.end = end;
            ch.chart.assign(a.chartHits.size(), 0);
            auto bump = [&](int u, int v, int k) {
                if (!inPairRange(u, v)) return;
                std::atomic_ref<std::int32_t>(a.pairHits[(static_cast<std::size_t>(k - 1) * kPairCells + (u + 1)) * kPairCells + (v + 1)])
                    .fetch_add(1, std::memory_order_relaxed);
                ch.seen[static_cast<std::size_t>(v + 1)] = 1;
            };
            for (std::size_t xi = begin; xi < end; ++xi) {
                const int x = b.x0 + static_cast<int>(xi);
                for (int y = b.y0; y <= b.y1; ++y) {
                    const PixelView p = viewOf(t, x, y, add);
                    const int u = static_cast<int>(std::floor(p.u + 0.5));
                    const int v = static_cast<int>(std::floor(p.v + 0.5));
                    const int cat = gradationCategory(p.clipping);
                    if (cat == GradationUnclipped && !corrected) {
                        bump(u, v, 1);
                        countChart(ch.chart, p);
                        category(x, y) = GradationUnclipped;
                        ++ch.sampleCount;
                    } else if (cat == GradationUnclipped) {
                        const int k = category(x, y);
                        if (k < 1 || k > 4) continue;  // not categorised by the last uncorrected run
                        bump(u, v, k);
                        if (k != 1) continue;
                        countChart(ch.chart, p);
                        const int bin = statusBin(x, y);
                        if (bin != -1000) ++ch.azimuth[static_cast<std::size_t>(bin + 150)];
                    } else if (cat != 0) {
                        if (!corrected) category(x, y) = static_cast<std::int16_t>(cat);
                        if (cat == GradationBothClipped || (cat == GradationSaturated && p.clipping < 20) ||
                            (cat == GradationBlack && p.clipping < 2))
                            bump(u, v, cat);
                    }
                }
            }
        }, chunks.size());
        std::int64_t firstRow = 0;
        std::vector<std::int64_t> chunkFirst(chunks.size(), 0);
        for (std::size_t ci = 0; ci < chunks.size(); ++ci) {
            const Chunk& ch = chunks[ci];
            for (std::size_t i = 0; i < ch.chart.size(); ++i) a.chartHits[i] += ch.chart[i];
            for (std::size_t i = 0; i < ch.seen.size(); ++i) a.levelSeen[i] |= ch.seen[i];
            for (std::size_t i = 0; i < ch.azimuth.size(); ++i) a.azimuthHits[i] += ch.azimuth[i];
            chunkFirst[ci] = firstRow;
            firstRow += ch.sampleCount;
        }
        if (!corrected) {
            // The samples go to their rows in walk order; only the first 10⁶ are kept, and only
            // those are counted in the azimuth histogram.
            gradation.GradationSampleCount = firstRow;
            const std::int64_t rows = std::min<std::int64_t>(firstRow, 1000000);
            gradation.GradationSamples.resize(static_cast<std::size_t>(rows));
            std::vector<std::array<std::int32_t, 301>> bins(chunks.size());
            parallelChunks(chunks.size(), [&](std::size_t c0, std::size_t c1, std::size_t) {
                for (std::size_t ci = c0; ci < c1; ++ci) {
                    std::int64_t row = chunkFirst[ci];
                    bins[ci].fill(0);
                    for (std::size_t xi = chunks[ci].begin; xi < chunks[ci].end && row < rows; ++xi) {
                        const int x = b.x0 + static_cast<int>(xi);
                        for (int y = b.y0; y <= b.y1 && row < rows; ++y) {
                            if (gradationCategory(static_cast<int>(roundHalfEven(t.at(x, y, PlaneClipping)))) != GradationUnclipped)
                                continue;
                            auto sample = sampleOf(x, y, viewOf(t, x, y, add));
                            sample[5] = 0.0f;
                            gradation.GradationSamples[static_cast<std::size_t>(row++)] = sample;
                            const int bin = statusBin(x, y);
                            if (bin != -1000) ++bins[ci][static_cast<std::size_t>(bin + 150)];
                        }
                    }
                }
            }, chunks.size());
            for (const auto& bc : bins)
                for (std::size_t i = 0; i < bc.size(); ++i) a.azimuthHits[i] += bc[i];
        }
    }

    // The imaginary share: unclipped pixels above the diagonal.
    for (int u = -1; u <= 514; ++u)
        for (int v = -1; v <= 514; ++v) {
            const std::int32_t n = a.pair(u, v, 1);
            if (n > a.pairMaximum) a.pairMaximum = n;
            if (n > 0) {
                a.total += n;
                if (u > v) a.imaginary += n;
            }
        }
    o.ObjectDopAboveOneCount = a.imaginary;
    gradationShareTexts(a.imaginary, a.total, opt.decimalSeparator, a.label13, a.label32);

    // The largest-deficit marker.
    const int mx = o.ObjectMaxDeficitX, my = o.ObjectMaxDeficitY;
    const bool inTable = mx >= 1 && my >= 1 && mx <= t.width && my <= t.height;
    if (o.ObjectSelectionKind == SelectionEllipse) {
        a.markerShown = inTable && insideFittedEllipse(o, mx, my) && !(my == 0 && (mx == 0 || add != 0.0f));
    } else if (o.ObjectSelectionKind >= SelectionRectangle && o.ObjectSelectionKind <= SelectionWholeImage) {
        a.markerShown = inTable && mx >= o.ObjectPointX && mx <= o.ObjectCornerX && my >= o.ObjectPointY &&
                        my <= o.ObjectCornerY && add == 0.0f;
    }
    if (a.markerShown) {
        const PixelView p = viewOf(t, mx, my, add);
        const double twoA0 = 2.0 * p.a0;
        a.markerX = static_cast<int>(std::floor(p.u + 2.0 + 0.5));
        a.markerY1 = static_cast<int>(std::floor(512.0 - twoA0 - 1.0 + 0.5));
        a.markerY2 = static_cast<int>(std::floor(512.0 - twoA0 + p.M + 1.0 + 0.5));
        std::string item = formatFixedPattern(p.M / 2.0, 0, opt.decimalSeparator);
        if (item == "0" || item == "-0") item.clear();
        a.comboItem = item;
    }
    return a;
}

// Samples kept of an uncorrected run (the rest are only counted).
constexpr std::size_t kKeptSamples = 1000000;

}  // namespace

GradationAnalysis analyseGradations(ImageObject& o, GradationState& gradation, const GradationRunOptions& opt)
{
    // Everything that grows with the selection is made before the run changes anything, so that
    // a run refused for want of memory leaves the object's categories and the samples of the last
    // uncorrected run as they were.
    const bool corrected = gradation.GradationCorrected;
    const std::size_t cells = static_cast<std::size_t>(o.table.width) * o.table.height;
    std::vector<std::array<float, 6>> previousSamples;
    std::vector<std::int16_t> previousCategories;
    const std::int64_t previousCount = gradation.GradationSampleCount;
    bool categoriesMade = false, samplesSet = false;
    try {
        GradationAnalysis a;
        a.corrected = corrected;
        a.mid = opt.mid;
        a.chartColumns = opt.chartWidth + 1;
        a.chartHits.assign(static_cast<std::size_t>(a.chartColumns) * 256, 0);
        std::vector<std::int16_t> categories;
        if (o.GradationPixelCategory.size() != cells) categories.assign(cells, 0);
        const SelectionBounds b = selectionBounds(o);
        std::vector<std::array<float, 6>> samples;
        if (o.ObjectSelectionKind == SelectionEllipse) {
            std::size_t inside = 0;
            for (int x = b.x0; x <= b.x1; ++x)
                for (int y = b.y0; y <= b.y1; ++y) inside += insideFittedEllipse(o, x, y) ? 1 : 0;
            a.directPoints.reserve(2 * inside);
            if (!corrected) samples.reserve(std::min<std::size_t>(inside, kKeptSamples));
        } else if (!corrected && b.x1 >= b.x0 && b.y1 >= b.y0) {
            const std::size_t area = static_cast<std::size_t>(b.x1 - b.x0 + 1) * static_cast<std::size_t>(b.y1 - b.y0 + 1);
            samples.reserve(std::min<std::size_t>(area, kKeptSamples));
        }
        // From here on the run writes into the object and the state.
        if (!categories.empty()) {
            previousCategories.swap(o.GradationPixelCategory);
            o.GradationPixelCategory.swap(categories);
            categoriesMade = true;
        }
        if (!corrected) {
            previousSamples.swap(gradation.GradationSamples);
            gradation.GradationSamples.swap(samples);
            gradation.GradationSampleCount = 0;
            samplesSet = true;
        }
        return analyseGradationsOnce(o, gradation, opt, std::move(a));
    } catch (const std::bad_alloc&) {
        if (categoriesMade) o.GradationPixelCategory.swap(previousCategories);
        if (samplesSet) gradation.GradationSamples.swap(previousSamples);
        gradation.GradationSampleCount = previousCount;
        throw OutOfMemory(o.memoryNeed());
    }
}

}  // namespace sv
