/*
 * Sorts the selected pixels of an object's parameter table by clipping, and turns them into chart
 * points or counts, an azimuth histogram, brightness samples and the share of pixels whose
 * ellipticity is imaginary. An ellipse is walked pixel by pixel into a list of points; other
 * selections are counted by parallel bands of rows whose tables are added up. An uncorrected run
 * writes each pixel's category into the object, and a later corrected run reads those categories
 * back, so the uncorrected run has to come first. Memory that grows with the selection is reserved
 * before the object is changed, and the samples move into the object last.
 */
#include "engine/analysis/gradation_analysis.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>

#include "engine/analysis/gradation_correction.h"
#include "engine/analysis/selection_walk.h"
#include "engine/core/accepted_ranges.h"
#include "engine/core/large_buffer.h"
#include "engine/core/memory_need.h"
#include "engine/core/number_format.h"
#include "engine/core/number_parsers.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/core/rounding.h"

namespace sv {
namespace {

constexpr Rgb kDiagonal{0, 64, 240};
// Indexed by the pixel category, 1 to 4; entry 0 only fills the place of "no category".
constexpr Rgb kCategoryColour[5] = {{0, 0, 0}, {140, 235, 157}, {204, 153, 102}, {255, 204, 102}, {204, 204, 102}};

struct PixelView {
    float a0 = 0.0f;
    int clipping = 0;
    float M = 0.0f;
    double u = 0.0;  // polarized intensity 2·a0·D
    double v = 0.0;  // total brightness with the addition
};

// The addition enters v alone, so raising it moves a pixel along v and leaves u as it was. With a0
// = 100, M = 199 and no addition, D = 0.5, u = 100 and v = 200.
PixelView viewOfValues(float a0, float clipping, float M, float add)
{
    PixelView p;
    p.a0 = a0;
    p.clipping = static_cast<int>(roundHalfEven(clipping));
    p.M = M;
    // The table keeps M = 2·(a0 − D); D is recovered in double precision as it was computed.
    const double D = static_cast<double>(p.a0) - static_cast<double>(p.M) / 2.0;
    p.u = 2.0 * static_cast<double>(p.a0) * D;
    p.v = 2.0 * (static_cast<double>(p.a0) + add);
    return p;
}

// x and y count from 1, as elsewhere in the table's own accessors; the raw plane pointers used
// further down count from 0.
PixelView viewOf(const PixelParameters& t, int x, int y, float add)
{
    return viewOfValues(t.at(x, y, PlaneMeanIntensity), t.at(x, y, PlaneClipping), t.at(x, y, PlaneMeanDolpDifference),
                        add);
}

// Halves go up, towards plus infinity: 2.5 gives 3 and −2.5 gives −2, where roundHalfEven would
// give 2 for the first.
float roundHalfUp(float p)
{
    const float f = std::floor(p);
    return p - f < 0.5f ? f : f + 1.0f;
}

// One cell of margin lies below zero, so users of the pair table add 1 to both u and v to get an
// index from 0 to 515.
bool inPairRange(int u, int v) { return u >= -1 && u <= 514 && v >= -1 && v <= 514; }

// What one band of rows of the rectangular walk counts; the bands' counts are added at the end,
// which gives the serial walk's counts in any order.
struct Band {
    std::vector<std::int32_t, OverwriteAllocator<std::int32_t>> pairs;  // as GradationAnalysis::pairHits, of 2+ bands
    std::vector<std::int32_t> chart;
    // A flag per brightness level v, shifted by one, and not a count: bump sets it to 1 and the
    // merge combines the bands with OR.
    std::array<std::int32_t, kPairCells> seen{};
    // Bins −150 to 150 are stored at 0 to 300.
    std::array<std::int32_t, 301> azimuth{};
};

// Rows per band of the rectangular walk: each band keeps a pair table of its own (4 MB), which
// pays only for a few hundred thousand pixels.
constexpr std::size_t kBandPixels = std::size_t{1} << 18;
// The walk counts the unclipped pixels of each column in blocks of this many rows (a count fits
// a byte), which is all the samples need to find their rows in walk order.
constexpr std::size_t kBlockRows = 16;

// The samples of an uncorrected rectangular walk, which go to their rows in walk order (column
// by column, down each column): only the first 10⁶ are kept, and only those are counted in the
// azimuth histogram. A column's samples start after those of the columns left of it, so the
// counts per block of rows and column tell every pixel its row; the blocks are shared out in
// pieces that hold about equal numbers of kept samples, each walked row by row.
void takeSamples(std::vector<GradationSample>& taken, std::int64_t& count, const PixelParameters& t, const SelectionBounds& b,
                 const std::vector<std::uint8_t>& blockCounts, float add, std::array<std::int32_t, 301>& azimuthHits)
{
    const std::size_t columns = static_cast<std::size_t>(b.x1 - b.x0 + 1);
    const std::size_t rows = static_cast<std::size_t>(b.y1 - b.y0 + 1);
    const std::size_t blocks = blockCounts.size() / columns;
    std::vector<std::int64_t> columnFirst(columns + 1, 0);
    // Each column's count is added one slot to the right, so that the running sum below turns slot
    // xi into the number of samples left of column xi, and the last slot into the total. Counts of
    // 3, 0 and 2 become 0, 3, 3, 5; if only 3 samples were kept, lower_bound would stop at index 1
    // and one column would be walked.
    for (std::size_t k = 0; k < blocks; ++k)
        for (std::size_t xi = 0; xi < columns; ++xi) columnFirst[xi + 1] += blockCounts[k * columns + xi];
    for (std::size_t xi = 0; xi < columns; ++xi) columnFirst[xi + 1] += columnFirst[xi];
    const std::int64_t total = columnFirst[columns];
    const std::int64_t kept = std::min<std::int64_t>(total, static_cast<std::int64_t>(kMaxGradationSamples));
    // The count reports every unclipped pixel, also those past the limit whose samples are not
    // stored.
    count = total;
    taken.resize(static_cast<std::size_t>(kept));
    if (kept == 0) return;
    // Columns 0..used−1 hold the kept samples.
    const std::size_t used =
        static_cast<std::size_t>(std::lower_bound(columnFirst.begin(), columnFirst.end(), kept) - columnFirst.begin());
    // Running number of samples in the used columns ahead of each block, the measure by which the
    // work is divided.
    std::vector<std::int64_t> blockFirst(blocks + 1, 0);
    for (std::size_t k = 0; k < blocks; ++k) {
        std::int64_t n = 0;
        for (std::size_t xi = 0; xi < used; ++xi) n += blockCounts[k * columns + xi];
        blockFirst[k + 1] = blockFirst[k] + n;
    }
    // Up to four pieces per thread, so that a thread finishing early can take another, but no more
    // pieces than blocks.
    const std::size_t pieces = std::min<std::size_t>(blocks, 4 * threadCount());
    std::vector<std::size_t> pieceBlock(pieces + 1, blocks);
    pieceBlock[0] = 0;
    // A piece starts at the last block whose running count does not exceed the piece's share. For
    // counts 0, 10, 10, 40 and three pieces the shares are 13 and 26, and both lead to block 2:
    // the middle piece is then empty, which its row loop accepts.
    for (std::size_t q = 1; q < pieces; ++q)
        pieceBlock[q] = static_cast<std::size_t>(
            std::upper_bound(blockFirst.begin(), blockFirst.end(),
                             blockFirst[blocks] * static_cast<std::int64_t>(q) / static_cast<std::int64_t>(pieces)) -
            blockFirst.begin() - 1);
    // The row of each used column's next sample where a piece begins.
    std::vector<std::int64_t> starts(pieces * used);
    std::vector<std::int64_t> next(columnFirst.begin(), columnFirst.begin() + static_cast<std::ptrdiff_t>(used));
    // One pass over the blocks fills the start rows of every piece; this works because the pieces'
    // first blocks never decrease. The inner loop lets several pieces that share a first block
    // take the same rows, before the counts of that block are added.
    for (std::size_t k = 0, q = 0; q < pieces; ++k) {
        for (; q < pieces && pieceBlock[q] == k; ++q)
            std::copy(next.begin(), next.end(), starts.begin() + static_cast<std::ptrdiff_t>(q * used));
        if (k < blocks)
            for (std::size_t xi = 0; xi < used; ++xi) next[xi] += blockCounts[k * columns + xi];
    }
    const float* a0p = t.plane(PlaneMeanIntensity);
    const float* clp = t.plane(PlaneClipping);
    const float* mp = t.plane(PlaneMeanDolpDifference);
    const float* i0p = t.plane(PlaneI0);
    const float* i45p = t.plane(PlaneI45);
    const float* i90p = t.plane(PlaneI90);
    const float* i135p = t.plane(PlaneI135);
    const float* azp = t.plane(PlaneAzimuth);
    const float* stp = t.plane(PlaneStatus);
    // The pieces write through one pointer without a lock: the start rows give every unclipped
    // pixel a row of its own.
    GradationSample* samples = taken.data();
    const std::size_t width = static_cast<std::size_t>(t.width);
    std::vector<std::array<std::int32_t, 301>> bins(pieces);
    parallelChunks(pieces, [&](std::size_t q0, std::size_t q1, std::size_t) {
        for (std::size_t q = q0; q < q1; ++q) {
            std::int64_t* row = starts.data() + q * used;
            bins[q].fill(0);
            // The last block may be short: 20 rows make two blocks, the second holding rows 16 to
            // 19.
            const std::size_t end = std::min(rows, pieceBlock[q + 1] * kBlockRows);
            for (std::size_t yi = pieceBlock[q] * kBlockRows; yi < end; ++yi) {
                const std::size_t first =
                    (static_cast<std::size_t>(b.y0 - 1) + yi) * width + static_cast<std::size_t>(b.x0 - 1);
                for (std::size_t xi = 0; xi < used; ++xi) {
                    const std::size_t i = first + xi;
                    // This must be the same test by which the walk filled blockCounts; if the two
                    // differed, samples would land in rows belonging to other pixels.
                    if (gradationCategory(static_cast<int>(roundHalfEven(clp[i]))) != GradationUnclipped) continue;
                    // The row advances for each unclipped pixel, stored or not. In the last used
                    // column the numbers can run past the limit, and those pixels are left out of
                    // both the samples and the histogram.
                    const std::int64_t r = row[xi]++;
                    if (r >= kept) continue;
                    const PixelView p = viewOfValues(a0p[i], clp[i], mp[i], add);
                    // The last field stays 0 here, since the azimuth goes straight into the
                    // histogram; the ellipse walk stores the azimuth in that field instead.
                    samples[r] = {roundHalfUp(i0p[i]), roundHalfUp(i45p[i]), roundHalfUp(i90p[i]),
                                  roundHalfUp(i135p[i]), static_cast<float>(p.u), 0.0f};
                    const float status = stp[i];
                    // A status from 9 to 10 keeps the pixel out of the azimuth histogram, though
                    // its sample is still stored; −1000 stands for "no bin".
                    const int bin = status >= 9.0f && status <= 10.0f ? -1000 : azimuthBin(azp[i]);
                    if (bin != -1000) ++bins[q][static_cast<std::size_t>(bin + 150)];
                }
            }
        }
    }, pieces);
    for (const auto& bq : bins)
        for (std::size_t i = 0; i < bq.size(); ++i) azimuthHits[i] += bq[i];
}

}  // namespace

// Reads the clipping code as two decimal digits: 0 is unclipped, a units digit alone is black, a
// tens digit alone is saturated, and both together are clipped at both ends. So 3 is black, 20
// saturated and 12 both. A negative code gives 0, which the walks skip.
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
    // Written as a negated range test so that NaN is refused too. A value of 12.5 goes to column
    // 12, the even neighbour.
    if (!(xg >= 0.0f && xg <= 2.0f * static_cast<float>(mid))) return -1;
    return static_cast<int>(roundHalfEven(xg));
}

// A quarter turn spans 150 bins. Floor, unlike truncation, keeps bin 0 from also collecting small
// negative angles: 0.8 gives 76 and −0.001 gives −1. Angles outside the range, and NaN, give
// −1000.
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
    // Testing total guards the division, and a zero share gets a sentence of its own without a
    // percentage. 5 imaginary pixels of 200 read as 2.5 with the caller's decimal separator.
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
    // Undoes the chart's placing of points at X = u + 2 and Y = 512 − v, so M is the total
    // brightness and D the polarized intensity under the cursor.
    const float M = static_cast<float>(512.0 - Y);
    const double D = X - 2.0;
    // The sum is the divisor below; zero, negative and NaN sums yield no readout.
    if (!(M + D > 0.0)) return std::nullopt;
    ChartReadout r;
    if (M - D >= 0.0) {
        // On or below the diagonal the angle is real. X = 102 and Y = 312 give D = 100 and M =
        // 200, so the root of 100/300 and an angle of 30°. The diagonal itself gives 0° and the
        // left edge, where D = 0, gives 45°.
        float a = static_cast<float>(std::atan(std::sqrt((M - D) / (M + D))) * 180.0 / 3.14159265);
        if (a > 44.7f) {
            r.text = formatFixedPattern(45.0, 1, sep) + "° (нет поляризации или круговая поляризация)";
        } else if (a == 0.0f) {
            r.text = formatFixedPattern(a, 1, sep) + (second ? "° (линейно поляризованное излучение)" : "° (линейная поляризация)");
        } else {
            r.text = formatFixedPattern(a, 1, sep) + "°";
        }
    } else {
        // Above the diagonal the difference is negated to keep the root real, and the text marks
        // the angle with "i·": D = 200 and M = 100 give i·30°.
        float a = static_cast<float>(std::atan(std::sqrt((D - M) / (M + D))) * 180.0 / 3.14159265);
        // A negative M makes the ratio larger than 1 and the angle larger than 45°; the second
        // chart holds it at 45°, the first shows it as computed.
        if (second && a > 44.7f) a = 45.0f;
        r.text = "i·" + formatFixedPattern(a, 1, sep) + "° (мнимый угол)";
        r.imaginary = true;
    }
    return r;
}

namespace {

// The run itself, once analyseGradations has made room for everything that grows with the
// selection: the categories, the samples and the points of an ellipse.
GradationAnalysis analyseGradationsOnce(ImageObject& o, const WalkedSelection& s, const GradationRunOptions& opt,
                                        GradationAnalysis a)
{
    const PixelParameters& t = o.table;
    const bool corrected = o.gradation.GradationCorrected;
    const float add = o.ObjectBrightnessAddition;
    const SelectionBounds b = selectionBounds(s, o.table, CylinderWalk::AsRectangle);
    // Returns a reference, so the walks both read and write categories through it. The caller has
    // already sized the vector to the table.
    auto category = [&](int x, int y) -> std::int16_t& { return o.GradationPixelCategory[t.index(x, y)]; };

    // Adds a pixel to a chart stored column after column, 256 cells each, with brightness 255 at
    // the top. For mid = 300, a0 = 100, M = 199 and no addition, xg is 200.5, which rounds to
    // column 200, and the row is 155: cell 51355. Pixels outside the chart are dropped.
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

    if (s.ObjectSelectionKind == SelectionEllipse) {
        // The diagonal's points precede all category points in the list. Each inside pixel adds
        // one here and at most one in the second pass, which is what the reservation of twice the
        // inside count relies on.
        for (int x = b.x0; x <= b.x1 && !cancelled(opt.stop); ++x)
            for (int y = b.y0; y <= b.y1; ++y)
                if (insideFittedEllipse(s, x, y)) {
                    const int tt = floorWithin(2.0 * t.at(x, y, PlaneMeanIntensity));
                    a.directPoints.push_back({tt + 2, 512 - tt, kDiagonal, !corrected, true});
                }
        for (int x = b.x0; x <= b.x1 && !cancelled(opt.stop); ++x)
            for (int y = b.y0; y <= b.y1; ++y) {
                if (!insideFittedEllipse(s, x, y)) continue;
                const PixelView p = viewOf(t, x, y, add);
                const int X = floorWithin(p.u) + 2;
                const int Y = 512 - floorWithin(p.v);
                const int cat = gradationCategory(p.clipping);
                if (cat == GradationUnclipped && !corrected) {
                    category(x, y) = GradationUnclipped;
                    a.directPoints.push_back({X, Y, kCategoryColour[1], true, true});
                    countChart(a.chartHits, p);
                    if (++a.sampleCount <= static_cast<std::int64_t>(1000000)) a.samples.push_back(sampleOf(x, y, p));
                } else if (cat == GradationUnclipped) {
                    // A corrected run goes by the category the last uncorrected run wrote; a pixel
                    // that run never reached holds no value from 1 to 4 and is passed over.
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
        // The walk goes column by column, but every count is a sum: bands of rows walk their rows
        // in the table's order in memory instead. The samples keep the walk order: they find their
        // rows from the counts of unclipped pixels per column.
        const std::size_t columns = static_cast<std::size_t>(b.x1 - b.x0 + 1);
        const std::size_t rows = static_cast<std::size_t>(b.y1 - b.y0 + 1);
        const std::size_t blocks = (rows + kBlockRows - 1) / kBlockRows;
        // One band per 262144 pixels: a selection of 1024 × 1024 asks for four. There are never
        // more bands than threads or blocks, and a small selection gets one.
        const std::size_t bandCount =
            std::clamp<std::size_t>(columns * rows / kBandPixels, 1, std::min<std::size_t>(blocks, threadCount()));
        const float* a0p = t.plane(PlaneMeanIntensity);
        const float* clp = t.plane(PlaneClipping);
        const float* mp = t.plane(PlaneMeanDolpDifference);
        const float* azp = t.plane(PlaneAzimuth);
        const float* stp = t.plane(PlaneStatus);
        std::int16_t* cats = o.GradationPixelCategory.data();
        // Turns the selection's 1-based corner into the 0-based memory index of a row's first
        // selected pixel.
        auto rowStart = [&](std::size_t yi) {
            return (static_cast<std::size_t>(b.y0 - 1) + yi) * static_cast<std::size_t>(t.width) +
                   static_cast<std::size_t>(b.x0 - 1);
        };
        auto binAt = [&](std::size_t i) {
            const float status = stp[i];
            return status >= 9.0f && status <= 10.0f ? -1000 : azimuthBin(azp[i]);
        };
        // Unclipped pixels of an uncorrected run per block of rows and column.
        std::vector<std::uint8_t> blockCounts(corrected ? 0 : blocks * columns);
        std::vector<Band> bands(bandCount);
        // The work is shared out in whole blocks, so no two bands increment the same cell of
        // blockCounts; each band's pixels, and so its category writes, are its own as well.
        parallelChunks(blocks, [&](std::size_t k0, std::size_t k1, std::size_t bi) {
            Band& band = bands[bi];
            // A single band counts straight into the result.
            std::int32_t* pairs = a.pairHits.data();
            if (bandCount > 1) {
                band.pairs.resize(a.pairHits.size());
                std::fill(band.pairs.begin(), band.pairs.end(), 0);
                pairs = band.pairs.data();
            }
            band.chart.assign(a.chartHits.size(), 0);
            // Category k selects one of four tables that follow one another, then come u and v,
            // each shifted by one. The level is marked as seen only for pairs inside the range.
            auto bump = [&](int u, int v, int k) {
                if (!inPairRange(u, v)) return;
                ++pairs[(static_cast<std::size_t>(k - 1) * kPairCells + (u + 1)) * kPairCells + (v + 1)];
                band.seen[static_cast<std::size_t>(v + 1)] = 1;
            };
            for (std::size_t yi = k0 * kBlockRows; yi < std::min(rows, k1 * kBlockRows); ++yi) {
                if (cancelled(opt.stop)) return;
                std::uint8_t* counts = corrected ? nullptr : blockCounts.data() + yi / kBlockRows * columns;
                const std::size_t first = rowStart(yi);
                for (std::size_t xi = 0; xi < columns; ++xi) {
                    const std::size_t i = first + xi;
                    const PixelView p = viewOfValues(a0p[i], clp[i], mp[i], add);
                    // Adding 0.5 before the floor rounds to the nearest cell, so 100.6 is counted
                    // at 101.
                    const int u = floorWithin(p.u + 0.5);
                    const int v = floorWithin(p.v + 0.5);
                    const int cat = gradationCategory(p.clipping);
                    if (cat == GradationUnclipped && !corrected) {
                        bump(u, v, 1);
                        countChart(band.chart, p);
                        cats[i] = GradationUnclipped;
                        // The azimuth is not binned here, because only kept samples count in the
                        // histogram and which these are is known once all bands are done;
                        // takeSamples does it.
                        ++counts[xi];
                    } else if (cat == GradationUnclipped) {
                        const int k = cats[i];
                        if (k < 1 || k > 4) continue;  // not categorised by the last uncorrected run
                        bump(u, v, k);
                        if (k != 1) continue;
                        countChart(band.chart, p);
                        // A corrected run takes no samples, so its histogram is filled here, from
                        // every pixel of category 1 and without the sample limit.
                        const int bin = binAt(i);
                        if (bin != -1000) ++band.azimuth[static_cast<std::size_t>(bin + 150)];
                    } else if (cat != 0) {
                        if (!corrected) cats[i] = static_cast<std::int16_t>(cat);
                        // Every clipped pixel keeps its category, but fewer enter the pair table:
                        // those clipped at both ends, saturated ones with code 10, and black ones
                        // with code 1. Codes such as 20 or 3 add no pair.
                        if (cat == GradationBothClipped || (cat == GradationSaturated && p.clipping < 20) ||
                            (cat == GradationBlack && p.clipping < 2))
                            bump(u, v, cat);
                    }
                }
            }
        }, bandCount);
        // A stopped walk leaves incomplete counts, so it returns before the bands are merged or
        // samples are placed by them.
        if (cancelled(opt.stop)) return a;
        for (const Band& band : bands) {
            for (std::size_t i = 0; i < band.chart.size(); ++i) a.chartHits[i] += band.chart[i];
            for (std::size_t i = 0; i < band.seen.size(); ++i) a.levelSeen[i] |= band.seen[i];
            for (std::size_t i = 0; i < band.azimuth.size(); ++i) a.azimuthHits[i] += band.azimuth[i];
        }
        // A single band has already counted into the result. Otherwise the threads divide the
        // cells and not the bands, so each cell is summed by one thread.
        if (bandCount > 1)
            parallelChunks(a.pairHits.size(), [&](std::size_t i0, std::size_t i1, std::size_t) {
                for (const Band& band : bands)
                    for (std::size_t i = i0; i < i1; ++i) a.pairHits[i] += band.pairs[i];
            });
        // Has to follow the whole walk: a sample's row depends on the counts of all blocks and of
        // the columns to its left.
        if (!corrected) takeSamples(a.samples, a.sampleCount, t, b, blockCounts, add, a.azimuthHits);
    }

    if (cancelled(opt.stop)) return a;
    // The imaginary share: unclipped pixels above the diagonal.
    for (int u = -1; u <= 514; ++u)
        for (int v = -1; v <= 514; ++v) {
            // Only category 1 counts towards the maximum and the share. A pair on the diagonal, u
            // = v, is not imaginary; u = 101 with v = 100 is.
            const std::int32_t n = a.pair(u, v, 1);
            if (n > a.pairMaximum) a.pairMaximum = n;
            if (n > 0) {
                a.total += n;
                if (u > v) a.imaginary += n;
            }
        }
    gradationShareTexts(a.imaginary, a.total, opt.decimalSeparator, a.label13, a.label32);

    // The largest-deficit marker.
    const int mx = o.ObjectMaxDeficitX, my = o.ObjectMaxDeficitY;
    // Checked ahead of viewOf, which reads the table at this position.
    const bool inTable = mx >= 1 && my >= 1 && mx <= t.width && my <= t.height;
    if (s.ObjectSelectionKind == SelectionEllipse) {
        a.markerShown = inTable && insideFittedEllipse(s, mx, my) && !(my == 0 && (mx == 0 || add != 0.0f));
    } else if (s.ObjectSelectionKind >= SelectionRectangle && s.ObjectSelectionKind <= SelectionWholeImage) {
        // For these selections the marker is shown only while the object has no brightness
        // addition.
        a.markerShown = inTable && mx >= s.ObjectPointX && mx <= s.ObjectCornerX && my >= s.ObjectPointY &&
                        my <= s.ObjectCornerY && add == 0.0f;
    }
    if (a.markerShown) {
        const PixelView p = viewOf(t, mx, my, add);
        const double twoA0 = 2.0 * p.a0;
        // The marker's ends sit one pixel beyond the span it marks. With a0 = 100 and M = 199, u
        // is 100, so X is 102 and Y runs from 311 to 512.
        a.markerX = floorWithin(p.u + 2.0 + 0.5);
        a.markerY1 = floorWithin(512.0 - twoA0 - 1.0 + 0.5);
        a.markerY2 = floorWithin(512.0 - twoA0 + p.M + 1.0 + 0.5);
        std::string item = formatFixedPattern(p.M / 2.0, 0, opt.decimalSeparator);
        // Only an addition «Добавить» would take is proposed: the number the item shows, added to the
        // object's own addition, within the additions' range.
        const std::optional<double> shown = systemTextToDouble(item, opt.decimalSeparator);
        // An empty item means there is nothing to propose; "-0" covers a small negative value that
        // rounds to zero.
        if (item == "0" || item == "-0" || !shown || !additionAfterAdding(add, o.ObjectBrightnessAdditionAsTyped, *shown)) item.clear();
        a.comboItem = item;
    }
    return a;
}

}  // namespace

GradationAnalysis analyseGradations(ImageObject& o, const GradationRunOptions& opt)
{
    return analyseGradations(o, walkedSelectionOf(o), opt);
}

GradationAnalysis analyseGradations(ImageObject& o, const WalkedSelection& s, const GradationRunOptions& opt)
{
    // The run and the keeping are separate steps, so a caller of runGradationAnalysis still has
    // the samples in its own result until it calls keepGradationRun.
    GradationAnalysis a = runGradationAnalysis(o, s, opt);
    keepGradationRun(o, a);
    return a;
}

GradationAnalysis runGradationAnalysis(ImageObject& o, const WalkedSelection& s, const GradationRunOptions& opt)
{
    // Everything that grows with the selection is made before the run changes anything, so that
    // a run refused for want of memory leaves the object's categories as they were. The samples
    // are the run's own until the object keeps them.
    const bool corrected = o.gradation.GradationCorrected;
    // One factor is widened first, so the product is not computed in int.
    const std::size_t cells = static_cast<std::size_t>(o.table.width) * o.table.height;
    std::vector<std::int16_t> previousCategories;
    bool categoriesMade = false;
    try {
        GradationAnalysis a;
        a.corrected = corrected;
        a.mid = opt.mid;
        a.chartColumns = opt.chartWidth + 1;
        a.chartHits.assign(static_cast<std::size_t>(a.chartColumns) * 256, 0);
        std::vector<std::int16_t> categories;
        // Categories of the right size are kept, as a corrected run depends on them. A new vector
        // starts at 0, which a corrected run treats as "not categorised".
        if (o.GradationPixelCategory.size() != cells) categories.assign(cells, 0);
        const SelectionBounds b = selectionBounds(s, o.table, CylinderWalk::AsRectangle);
        if (s.ObjectSelectionKind == SelectionEllipse) {
            // The inside pixels are counted first to reserve the exact room: 1000 of them need
            // 2000 points. A stop during the count returns before the object is touched.
            std::size_t inside = 0;
            for (int x = b.x0; x <= b.x1 && !cancelled(opt.stop); ++x)
                for (int y = b.y0; y <= b.y1; ++y) inside += insideFittedEllipse(s, x, y) ? 1 : 0;
            if (cancelled(opt.stop)) return a;
            a.directPoints.reserve(2 * inside);
            if (!corrected) a.samples.reserve(std::min<std::size_t>(inside, kMaxGradationSamples));
        } else if (!corrected && b.x1 >= b.x0 && b.y1 >= b.y0) {
            const std::size_t area = static_cast<std::size_t>(b.x1 - b.x0 + 1) * static_cast<std::size_t>(b.y1 - b.y0 + 1);
            a.samples.reserve(std::min<std::size_t>(area, kMaxGradationSamples));
        }
        // From here on the run writes the categories into the object.
        if (!categories.empty()) {
            // Swaps allocate nothing, so no failure can come between them; the old vector is held
            // here in case the run itself runs out of memory.
            previousCategories.swap(o.GradationPixelCategory);
            o.GradationPixelCategory.swap(categories);
            categoriesMade = true;
        }
        return analyseGradationsOnce(o, s, opt, std::move(a));
    } catch (const std::bad_alloc&) {
        // Puts back the old vector, with its old size, when the run had installed a new one.
        if (categoriesMade) o.GradationPixelCategory.swap(previousCategories);
        throw OutOfMemory(o.memoryNeed());
    }
}

void keepGradationRun(ImageObject& o, GradationAnalysis& a)
{
    // Written for corrected and uncorrected runs alike, ahead of the early return.
    o.ObjectDopAboveOneCount = a.imaginary;
    if (a.corrected) return;  // a corrected run takes no samples: those of the last uncorrected run stay
    // Swapped and not copied, as there can be a million samples. The previous run's samples pass
    // into a, and the last line clears them so that the caller cannot take them for this run's.
    o.gradation.GradationSamples.swap(a.samples);
    o.gradation.GradationSampleCount = a.sampleCount;
    a.samples = {};
}

}  // namespace sv
