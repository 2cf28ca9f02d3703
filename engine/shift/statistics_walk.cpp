/*
 * Turns an object's frames into brightness planes and sums the shift measures of one set of frame
 * shifts over them. The planes keep a record of the settings they were built from, and matches
 * compares it with the object's present ones. The walk cuts the interior columns into chunks that
 * each fill their own ChunkMeasures, so the threads share only read-only data. Counts are summed
 * inside a chunk, but the single-precision excesses are kept as separate terms and added one by
 * one in the merge, because their sum depends on the order of addition.
 */
#include "engine/shift/statistics_walk.h"

#include <algorithm>
#include <cmath>

#include "engine/model/image_object.h"
#include "engine/core/parallel.h"
#include "engine/shift/frame_intensity.h"

namespace sv {

namespace {

// The frame data enter by address, not by content: pixels rewritten in the same buffers leave the
// record equal, so such a change calls for rebuilt planes. Every setting that alters a plane's
// values has to be listed here.
StatisticsPlanes::Source sourceOf(const ImageObject& o)
{
    StatisticsPlanes::Source s;
    s.object = &o;
    for (std::size_t k = 0; k < 6; ++k)
        s.data[k] = o.frames.format == FrameFormat::ST ? static_cast<const void*>(o.frames.pixels16[k].data())
                                                       : static_cast<const void*>(o.frames.pixels8[k].data());
    s.width = o.frames.width;
    s.height = o.frames.height;
    // Any count other than 6 is treated as four frames.
    s.frameCount = o.ObjectFrameCount == 6 ? 6 : 4;
    s.format = static_cast<int>(o.frames.format);
    s.bitsPerPixel = o.frames.bitsPerPixel;
    s.tgaImageType = o.frames.tgaImageType;
    s.rule = o.ObjectBrightnessRule;
    s.weightRed = o.BrightnessWeightRed;
    s.weightGreen = o.BrightnessWeightGreen;
    s.weightBlue = o.BrightnessWeightBlue;
    s.gain = o.ObjectBrightnessGain;
    s.offset = o.ObjectBrightnessOffset;
    return s;
}

// Everything one column range of the walk finds. The balance error is carried for an even and an
// odd starting total: a half is rounded by the parity of the total, and nothing else depends on it.
struct ChunkMeasures {
    std::int64_t sumFromEven = 0;
    // Starts at 1 to stand for an odd total; the merge takes that 1 off again.
    std::int64_t sumFromOdd = 1;
    std::int32_t comb1 = 0, comb2 = 0;
    std::vector<float> dolp;       // four frames: every degree above 1, in walk order
    std::vector<double> dopTerm;   // six frames: degree - 1 where the degree is above 1
    std::vector<double> dTerm;     // six frames: transmission - 1 where it is above 1
};

// All comparisons are strict, so a tie between the pairs counts for neither side, and a pixel
// raises at most one of the two counters.
inline void countCombs(float i0, float i45, float i90, float i135, float darkLimit, ChunkMeasures& m)
{
    if (i0 > i45 && i90 > i45 && i90 > i135 && i0 > i135) {
        // A pair standing over two readings of zero or less counts only when its own sum exceeds
        // five measure units. With a unit of 1, readings 2 and 3 over zeros are skipped (5 <= 5),
        // while 3 and 3 are counted.
        const bool nearDark = i45 <= 0 && i135 <= 0 && static_cast<float>(static_cast<double>(i90) + i0) <= darkLimit;
        if (!nearDark) ++m.comb1;
    } else if (i0 < i45 && i0 < i135 && i90 < i45 && i90 < i135) {
        const bool nearDark = i0 <= 0 && i90 <= 0 && static_cast<float>(static_cast<double>(i135) + i45) <= darkLimit;
        if (!nearDark) ++m.comb2;
    }
}

// The term is scaled into measure units and then added to both parities. A term of 2.5 takes 0 to
// 2 but 1 to 4, which is why one chunk sum would not do.
inline void addBalance(float i0, float i45, float i90, float i135, double differenceScale, ChunkMeasures& m)
{
    const double term = std::fabs(((static_cast<double>(i90) + i0) - i45) - i135) * differenceScale;
    m.sumFromEven = addRoundedHalfEven(m.sumFromEven, term);
    m.sumFromOdd = addRoundedHalfEven(m.sumFromOdd, term);
}

inline int clampTo(int v, int hi) { return v > hi ? hi : (v < 1 ? 1 : v); }

// Covers columns x0 up to but not including x1, 1-based, and appends terms to m in walk order.
void walkColumns(const StatisticsPlanes& p, const std::array<int, 6>& dx, const std::array<int, 6>& dy, int x0,
                 int x1, ChunkMeasures& m)
{
    const int W = p.width, H = p.height;
    const bool six = p.frameCount == 6;
    const double differenceScale = 1.0 / p.measureUnit;
    const auto darkLimit = static_cast<float>(5.0 * p.measureUnit);
    const int frames = six ? 6 : 4;
    for (int x = x0; x < x1; ++x) {
        const float* col[6] = {};
        // The x shift is the same for a whole column, so each frame's column is clamped and
        // located once. With W = 100, x = 99 and a shift of 4, column 103 becomes 100, at offset
        // 99 * H.
        for (int k = 0; k < frames; ++k)
            col[k] = p.columns[static_cast<std::size_t>(k)].get() +
                     static_cast<std::size_t>(clampTo(x + dx[static_cast<std::size_t>(k)], W) - 1) * H;
        for (int y = 2; y <= H - 1; ++y) {
            float v[6];
            for (int k = 0; k < frames; ++k) v[k] = col[k][clampTo(y + dy[static_cast<std::size_t>(k)], H) - 1];
            const float i0 = v[0], i45 = v[1], i90 = v[2], i135 = v[3];
            addBalance(i0, i45, i90, i135, differenceScale, m);
            const float s0 = static_cast<float>((((static_cast<double>(i90) + i0) + i45) + i135) / 2.0);
            // Evaluated only where a degree is needed. Each difference is narrowed to single
            // before it is squared in double; dropping a cast can change the last bits of the
            // result.
            const auto linearSquare = [&] {
                const auto s1 = static_cast<double>(static_cast<float>(static_cast<double>(i0) - i90));
                const auto s2 = static_cast<double>(static_cast<float>(static_cast<double>(i45) - i135));
                return s2 * s2 + s1 * s1;
            };
            if (!six) {
                if (s0 > 0) {
                    // Readings 100, 0, 0, 0 give s0 = 50 and a root of 100, so the degree is 2.
                    // The raw degree is stored, and the merge takes off the 1.
                    const auto dolp = static_cast<float>(std::sqrt(linearSquare()) / s0);
                    if (dolp > 1) m.dolp.push_back(dolp);
                }
            } else {
                const float ik45 = v[4], ik135 = v[5];
                const auto compensator = static_cast<float>(static_cast<double>(ik135) + ik45);
                float dop = 0.0f;
                bool hasDop = false;
                if (compensator != 0) {
                    const auto s3 = static_cast<float>((static_cast<double>(ik45) - ik135) / compensator);
                    const double plain = static_cast<double>(i135) + i45;
                    // The second condition keeps a zero sum out of the division. A compensator sum
                    // of 110 against a plain sum of 100 stores about 0.1.
                    if (static_cast<float>(plain) < compensator && -i135 != i45)
                        m.dTerm.push_back(static_cast<double>(compensator) / plain - 1.0);
                    if (s0 > 0) {
                        // Dividing by s0 twice stays in double, whereas s0 * s0 would be formed in
                        // single precision. A linear part of 1 with s3 = 0.2 gives the root of
                        // 1.04, about 1.02.
                        dop = static_cast<float>(
                            std::sqrt(linearSquare() / s0 / s0 + static_cast<double>(s3) * s3));
                        hasDop = true;
                    }
                } else if (s0 > 0) {
                    // With a zero compensator sum s3 cannot be formed, so the degree rests on the
                    // linear part alone.
                    dop = static_cast<float>(std::sqrt(linearSquare()) / s0);
                    hasDop = true;
                }
                if (hasDop && dop > 1) m.dopTerm.push_back(static_cast<double>(dop) - 1.0);
            }
            countCombs(i0, i45, i90, i135, darkLimit, m);
        }
    }
}

}  // namespace

bool StatisticsPlanes::matches(const ImageObject& o) const { return source == sourceOf(o); }

std::shared_ptr<const StatisticsPlanes> buildStatisticsPlanes(const ImageObject& o)
{
    auto p = std::make_shared<StatisticsPlanes>();
    p->source = sourceOf(o);
    p->frameCount = p->source.frameCount;
    const int W = o.frames.width, H = o.frames.height;
    p->width = W;
    p->height = H;
    p->hasReading = intensityReadingOf(o) != IntensityReading::None && W > 0 && H > 0;
    p->measureUnit = shiftMeasureUnit(o);
    // The columns stay null here, so hasReading must be tested before any plane is read.
    if (!p->hasReading) return p;
    const IntensityRule rule = intensityRuleOf(o.ObjectBrightnessRule);
    const std::size_t n = static_cast<std::size_t>(W) * static_cast<std::size_t>(H);
    // Tiles of 64 x 64 pixels: the frame rows are read and the columns written a tile at a time,
    // and each thread first touches the memory it fills.
    constexpr int kTile = 64;
    // Rounded up so that a partial tile is included: W = 130 gives three tiles, the last holding
    // columns 129 and 130.
    const std::size_t tileColumns = static_cast<std::size_t>((W + kTile - 1) / kTile);
    for (int k = 1; k <= p->frameCount; ++k) {
        // Left uninitialised on purpose: zeroing it here would make this thread the first to touch
        // the memory. Tiles own separate columns, so the writes need no lock.
        float* col = new float[n];
        p->columns[static_cast<std::size_t>(k - 1)].reset(col);
        parallelFor(tileColumns, [&](std::size_t t) {
            const int xa = static_cast<int>(t) * kTile + 1, xb = std::min(W, xa + kTile - 1);
            for (int ya = 1; ya <= H; ya += kTile) {
                const int yb = std::min(H, ya + kTile - 1);
                // A pixel that yields no brightness is stored as 0.
                for (int x = xa; x <= xb; ++x)
                    for (int y = ya; y <= yb; ++y)
                        col[static_cast<std::size_t>(x - 1) * H + (y - 1)] = FrameIntensity(o, rule, k, x, y).value_or(0.0f);
            }
        });
    }
    return p;
}

WholeImageMeasures measureWholeImage(const StatisticsPlanes& p, const std::array<int, 6>& dx,
                                     const std::array<int, 6>& dy, WholeImageMeasures r)
{
    if (!p.hasReading || p.width < 3 || p.height < 3) return r;
    const int firstColumn = 2, columns = p.width - 2;
    // Several chunks per core even out columns of uneven cost; the merge below is per chunk.
    const std::size_t maxChunks = static_cast<std::size_t>(threadCount()) * 4;
    // Never more chunks than columns; the size check above ensures at least one.
    std::vector<ChunkMeasures> chunks(std::min<std::size_t>(maxChunks, static_cast<std::size_t>(columns)));
    const std::size_t used = parallelChunks(
        static_cast<std::size_t>(columns),
        [&](std::size_t b, std::size_t e, std::size_t c) {
            walkColumns(p, dx, dy, firstColumn + static_cast<int>(b), firstColumn + static_cast<int>(e), chunks[c]);
        },
        chunks.size());
    // The merge relies on chunk c holding the columns just before those of chunk c + 1.
    for (std::size_t c = 0; c < used; ++c) {
        const ChunkMeasures& m = chunks[c];
        // With a total of 7 and one term of 2.5, the odd sum is 4, and 6 + 4 = 10, the same as
        // rounding 9.5 directly.
        r.SumA = (r.SumA & 1) == 0 ? addHeldSums(r.SumA, m.sumFromEven) : addHeldSums(r.SumA - 1, m.sumFromOdd);
        r.CombCount1 += m.comb1;
        r.CombCount2 += m.comb2;
        float sum = r.ExcessSum;
        // Narrowed to single after every term; adding up chunk subtotals instead would round
        // differently.
        for (float d : m.dolp) sum = static_cast<float>((static_cast<double>(d) + sum) - 1.0);
        r.ExcessSum = sum;
        sum = r.ExcessFullSum;
        for (double t : m.dopTerm) sum = static_cast<float>(t + sum);
        r.ExcessFullSum = sum;
        sum = r.SumD;
        for (double t : m.dTerm) sum = static_cast<float>(t + sum);
        r.SumD = sum;
    }
    return r;
}

}  // namespace sv
