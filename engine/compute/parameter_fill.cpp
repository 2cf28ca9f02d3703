#include "engine/compute/parameter_fill.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/compute/fill_kernels.h"
#include "engine/compute/harmonic_analysis_detail.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {

namespace {

// Values at every `step`-th element as floats; adjacent values (the usual case) in a loop of its
// own that the compiler vectorises.
template <class T>
void convertRow(const T* d, std::size_t step, int n, float* out)
{
    if (step == 1)
        for (int x = 0; x < n; ++x) out[x] = static_cast<float>(d[x]);
    else
        for (int x = 0; x < n; ++x) out[x] = static_cast<float>(d[static_cast<std::size_t>(x) * step]);
}

}  // namespace

void PlaneIntensitySource::row(int slot, int y, float* out) const
{
    const Plane& p = planes_[slot - 1];
    const std::size_t rowStride = p.rowStride ? p.rowStride : static_cast<std::size_t>(width_) * p.pixelStride;
    const std::size_t base = static_cast<std::size_t>(y - 1) * rowStride;
    const std::size_t step = p.pixelStride;
    switch (p.type) {
    case Type::U8: convertRow(static_cast<const std::uint8_t*>(p.data) + base, step, width_, out); break;
    case Type::U16: convertRow(static_cast<const std::uint16_t*>(p.data) + base, step, width_, out); break;
    case Type::F32: convertRow(static_cast<const float*>(p.data) + base, step, width_, out); break;
    }
}

namespace {

// The planes of one pixel, written through any pointer-per-plane layout: the table itself or a
// small tile buffer.
inline void storeInto(float* const* planes, std::size_t i, const HarmonicResult& r, const float* I, bool six)
{
    auto P = [&](int k) -> float& { return planes[k - 1][i]; };
    P(PlaneDop) = six ? r.dop : 0.0f;
    P(PlaneDocp) = six ? r.docp : 0.0f;
    P(PlaneCompensatorTransmission) = six ? r.compensatorTransmission : 0.0f;
    P(PlaneIk45) = six ? I[4] : 0.0f;
    P(PlaneIk135) = six ? I[5] : 0.0f;
    P(PlaneCompensatorHalfDifference) = six ? r.compensatorHalfDifference : 0.0f;
    P(PlaneMeanIntensity) = r.a0;
    P(PlaneEllipticity) = static_cast<float>(r.ellipticity);
    P(PlaneEllipticityAngle) = storedEllipticityAngle(r.ellipticityAngle);
    P(PlaneAzimuth) = static_cast<float>(r.azimuth);
    P(PlaneStatus) = r.status;
    P(PlaneClipping) = static_cast<float>(r.clippingCode);
    P(PlaneBrightnessDeficit) = static_cast<float>(r.deficit);
    P(PlaneMeanDolpDifference) = static_cast<float>(2.0 * (static_cast<double>(r.a0) - r.dolpDouble));
    P(PlaneI0) = I[0];
    P(PlaneI45) = I[1];
    P(PlaneI90) = I[2];
    P(PlaneI135) = I[3];
    P(PlaneA2) = r.a2;
    P(PlaneB2) = r.b2;
    P(PlaneDolp) = r.dolp;
}

}  // namespace

void storePixel(PixelParameters& table, int x, int y, const HarmonicResult& r, const float* I,
                int frameCount)
{
    float* planes[kPlaneCount];
    for (int k = 0; k < kPlaneCount; ++k) planes[k] = table.planes[k].data();
    storeInto(planes, table.index(x, y), r, I, frameCount != 4);
}

namespace {

// Copies n values into the table with streaming stores where the processor has them: the table is
// far larger than any cache, and a plain store would first read every line it writes.
inline void streamOut(float* dst, const float* src, int n)
{
#if defined(__SSE2__)
    int i = 0;
    for (; i < n && (reinterpret_cast<std::uintptr_t>(dst + i) & 15) != 0; ++i) dst[i] = src[i];
    for (; i + 4 <= n; i += 4) _mm_stream_ps(dst + i, _mm_loadu_ps(src + i));
    for (; i < n; ++i) dst[i] = src[i];
#else
    std::memcpy(dst, src, static_cast<std::size_t>(n) * sizeof(float));
#endif
}

// Makes the streaming stores of this thread visible before it reports its chunk done.
inline void finishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

struct ChunkRecord {
    float maxDeficit = 0.0f;
    std::int64_t order = -1;  // position of that pixel in the column-by-column scan, -1 none
    int x = 0, y = 0;
    std::int64_t count = 0;
};

inline bool allZero(const float* p, const float* zeros, int n)
{
    return std::memcmp(p, zeros, static_cast<std::size_t>(n) * sizeof(float)) == 0;  // +0 only
}

inline bool isIntensityPlane(int k, int frames)
{
    return (k >= PlaneI0 && k <= PlaneI135) || (frames == 6 && (k == PlaneIk45 || k == PlaneIk135));
}

// The planes only a six-frame object fills; a four-frame one holds 0 there.
inline bool isCompensatorPlane(int k)
{
    return k == PlaneCompensatorTransmission || k == PlaneDop || k == PlaneCompensatorHalfDifference ||
           k == PlaneDocp || k == PlaneIk45 || k == PlaneIk135;
}

// The frame slot whose intensities an intensity plane holds.
inline int slotOfPlane(int k) { return k >= PlaneI0 && k <= PlaneI135 ? k - PlaneI0 : (k == PlaneIk45 ? 4 : 5); }

// Where a run's values go. A run of zeros is not written where the table holds zeros already
// (`zeroed`: bit k-1 for plane k): in new storage that came from the system cleared, and in a
// four-frame object's compensator planes after releaseToZeros. So a plane that stays 0 (those
// planes, the deficit and status of most pixels, black corners) gets no pages of its own.
template <int N>
void writeRun(PixelParameters& table, std::size_t at, int n, const float* const* input, float* const* tilePlanes,
              const float* zeros, std::uint32_t zeroed, detail::StreamFunction stream)
{
    for (int k = 1; k <= kPlaneCount; ++k) {
        float* dst = table.planes[k - 1].data() + at;
        const bool dstZero = (zeroed >> (k - 1) & 1) != 0;
        if (N == 4 && isCompensatorPlane(k)) {
            if (!dstZero) stream(dst, zeros, n);
            continue;
        }
        const float* src = isIntensityPlane(k, N) ? input[slotOfPlane(k)] : tilePlanes[k - 1];
        if (dstZero && allZero(src, zeros, n)) continue;
        stream(dst, src, n);
    }
}

// f(x, from) for every column x = 0 .. W-1 of a row shifted by sx: `from` is x + sx clamped into
// the row, so that a frame shifted beyond an edge repeats its edge. The clamp is applied at the ends
// only, and the columns between go as one plain run.
template <class F>
void alongShift(int W, int sx, F f)
{
    const int first = std::clamp(-sx, 0, W), last = std::clamp(W - sx, 0, W);  // [first, last) reads inside
    for (int x = 0; x < first; ++x) f(x, 0);
    for (int x = first; x < last; ++x) f(x, x + sx);
    for (int x = std::max(first, last); x < W; ++x) f(x, W - 1);
}

template <int N>
void fillRows(const FillInput& in, PixelParameters& table, std::uint32_t zeroed, int yBegin, int yEnd,
              ChunkRecord& rec)
{
    const int W = in.width, H = in.height;
    const detail::VectorUnit unit = in.method == FillMethod::Fastest ? detail::bestVectorUnit()
                                    : in.method == FillMethod::Avx2  ? detail::VectorUnit::Avx2
                                                                     : detail::VectorUnit::None;
    const detail::FillKernel kernel = N == 4 ? detail::vectorKernelFour(unit) : detail::vectorKernelSix(unit);
    const detail::StreamFunction vectorStream = detail::vectorStream(unit);
    const detail::StreamFunction stream = vectorStream ? vectorStream : streamOut;
    // One row per frame, padded so that a kernel may read the last run in whole groups.
    const std::size_t stride = static_cast<std::size_t>(W) + detail::kFillGroup;
    std::vector<float> rows(stride * N, 0.0f);
    std::vector<float> raw(static_cast<std::size_t>(W));
    // Results go first into a tile of short plane rows that stays in the L1 cache, and from there
    // to the table one plane at a time: writing the planes pixel by pixel would keep 21 store
    // streams open at once, more than the core's write-combining can follow.
    constexpr int kRun = detail::kFillRun;
    std::vector<float> tile(static_cast<std::size_t>(kRun) * kPlaneCount);
    float* tilePlanes[kPlaneCount];
    for (int k = 0; k < kPlaneCount; ++k) tilePlanes[k] = tile.data() + static_cast<std::size_t>(k) * kRun;
    const std::vector<float> zeros(kRun, 0.0f);
    std::array<std::uint16_t, kRun> left{};
    const float* input[N];
    std::array<float, N> I{};
    const auto functions = std::make_unique<detail::RememberedFunctions>();
    // Where the source tells saturation by channels, no level saturates a frame: each pixel's
    // saturated frames (bit k for frame k + 1), sampled at the same shifted places as its levels,
    // read with the levels in one pass over the row.
    const bool byChannels = in.saturationByChannels;
    const float fullScale = byChannels ? std::numeric_limits<float>::infinity() : in.fullScale;
    std::vector<std::uint8_t> saturatedRaw(byChannels ? static_cast<std::size_t>(W) : 0);
    std::vector<std::uint8_t> saturatedBits(byChannels ? static_cast<std::size_t>(W) : 0);
    for (int y = yBegin; y <= yEnd; ++y) {
        // A row costs thousands of pixels: asking once per row is free, and a cancel ends the
        // pass within one row of each band.
        if (cancelled(in.stop)) break;
        // The row of every frame as this image row sees it: each coordinate of a shifted frame is
        // clamped into the frame on its own, so a frame shifted beyond an edge repeats its edge.
        bool rowSaturated = false;  // a pixel of the row has a saturated frame
        for (int k = 0; k < N; ++k) {
            float* row = rows.data() + static_cast<std::size_t>(k) * stride;
            const int sy = std::clamp(y + in.shiftY[k], 1, H);
            const int sx = in.shiftX[k];
            float* target = sx == 0 ? row : raw.data();
            const int saturatedCount =
                byChannels ? in.source->rowAndSaturated(k + 1, sy, target, saturatedRaw.data(), W) : -1;
            if (!byChannels) in.source->row(k + 1, sy, target);
            if (sx != 0) alongShift(W, sx, [&](int x, int from) { row[x] = raw[static_cast<std::size_t>(from)]; });
            if (saturatedCount <= 0) continue;
            if (!rowSaturated) std::fill(saturatedBits.begin(), saturatedBits.end(), std::uint8_t{0});
            rowSaturated = true;
            // 0 - 1 is every bit: the frame's bit where the pixel is saturated, without a branch.
            const auto bit = static_cast<std::uint8_t>(1u << k);
            const std::uint8_t* raw8 = saturatedRaw.data();
            std::uint8_t* bits = saturatedBits.data();
            if (sx == 0)
                for (std::size_t i = 0; i < static_cast<std::size_t>(W); ++i)
                    bits[i] |= static_cast<std::uint8_t>((0u - raw8[i]) & bit);
            else
                alongShift(W, sx, [&](int x, int from) { bits[x] |= static_cast<std::uint8_t>((0u - raw8[from]) & bit); });
        }
        if (byChannels) {
            const auto first = table.saturatedFrames.begin() + static_cast<std::ptrdiff_t>(table.index(1, y));
            if (rowSaturated)
                std::copy(saturatedBits.begin(), saturatedBits.end(), first);
            else
                std::fill(first, first + W, std::uint8_t{0});
        }
        // Runs end where the table's rows are aligned to whole groups, so that only a row's first
        // and last run have stray values at the ends of their streams.
        for (int x0 = 1, n = 0; x0 <= W; x0 += n) {
            n = std::min(kRun - static_cast<int>(table.index(x0, y) % detail::kFillGroup), W - x0 + 1);
            for (int k = 0; k < N; ++k) input[k] = rows.data() + static_cast<std::size_t>(k) * stride + (x0 - 1);
            int leftCount = n;
            if (kernel)
                leftCount = kernel(input, n, in.addition, fullScale, tilePlanes, left.data());
            else
                for (int j = 0; j < n; ++j) left[static_cast<std::size_t>(j)] = static_cast<std::uint16_t>(j);
            const std::uint8_t* saturated = rowSaturated ? saturatedBits.data() + (x0 - 1) : nullptr;
            if (saturated && kernel) {
                // The kernels know no saturation but by level, and of the analysis saturation
                // moves only the clipping code of the pixels they settle (the black count it also
                // moves matters to degrees above 1 alone, which they leave): their codes are
                // mended here, as the per-pixel analysis forms them, and the pixels they leave
                // take their saturated frames into that analysis below.
                float* code = tilePlanes[PlaneClipping - 1];
                constexpr unsigned kEvery = (1u << N) - 1;
                for (int j = 0; j < n; ++j) {
                    const unsigned s = saturated[j];
                    if (s == 0) continue;
                    if (s == kEvery) {  // a white pixel: every frame saturated, none black
                        code[j] = static_cast<float>(10 * N);
                        continue;
                    }
                    int c = 0;
                    for (int k = 0; k < N; ++k) c += (s >> k & 1u) != 0 ? 10 : (input[k][j] <= 0.0f ? 1 : 0);
                    code[j] = static_cast<float>(c);
                }
            }
            // The pixels the kernel left, through the per-pixel analysis.
            for (int i = 0; i < leftCount; ++i) {
                const int j = left[static_cast<std::size_t>(i)];
                const int x = x0 + j;
                for (int k = 0; k < N; ++k) I[k] = input[k][j];
                const std::uint32_t saturatedHere = saturated ? saturated[j] : 0u;
                const HarmonicResult r = [&] {
                    if constexpr (N == 4)
                        return detail::analyseFour(I, in.addition, fullScale, *functions, saturatedHere);
                    else
                        return detail::analyseSix(I, in.addition, fullScale, *functions, saturatedHere);
                }();
                storeInto(tilePlanes, static_cast<std::size_t>(j), r, I.data(), N != 4);
                if (r.countedAboveOne) ++rec.count;
                if (r.competesForMaxDeficit) {
                    const float d = static_cast<float>(r.deficit);
                    const std::int64_t order = static_cast<std::int64_t>(x - 1) * H + (y - 1);
                    if (rec.order < 0 || d > rec.maxDeficit || (d == rec.maxDeficit && order < rec.order)) {
                        rec.maxDeficit = d;
                        rec.order = order;
                        rec.x = x;
                        rec.y = y;
                    }
                }
            }
            writeRun<N>(table, table.index(x0, y), n, input, tilePlanes, zeros.data(), zeroed, stream);
        }
    }
    finishStreaming();
}

}  // namespace

DeficitRecord fillParameterTable(const FillInput& in, PixelParameters& table, DeficitRecord start)
{
    table.saturationLevel = in.fullScale;
    table.saturationLevelBounds = in.saturationLevelBounds;
    if (in.width <= 0 || in.height <= 0 || !in.source) {
        table.reset(std::max(in.width, 0), std::max(in.height, 0));
        return start;
    }
    if (in.saturationByChannels)
        table.saturatedFrames.resize(static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.height));
    else
        std::vector<std::uint8_t>().swap(table.saturatedFrames);
    // Every plane of every pixel is written below, zeros included, so the table is not cleared:
    // new storage is first touched by the threads of the pass, each in its own band of rows.
    std::uint32_t zeroed = table.resizeForOverwrite(in.width, in.height);
    // A four-frame object holds 0 in the compensator planes: large ones are cleared by giving
    // their pages back rather than by writing (or reading) every value.
    if (in.frameCount == 4)
        for (int k = 1; k <= kPlaneCount; ++k)
            if (isCompensatorPlane(k) && (zeroed >> (k - 1) & 1) == 0 && table.releaseToZeros(k))
                zeroed |= std::uint32_t{1} << (k - 1);
    // Several bands of rows per thread: a thread that the system holds back leaves its later bands
    // to the others.
    std::vector<ChunkRecord> records(threadCount() == 1 ? 1 : std::size_t{4} * threadCount());
    const std::size_t chunks = parallelChunks(
        static_cast<std::size_t>(in.height),
        [&](std::size_t b, std::size_t e, std::size_t c) {
            ChunkRecord& rec = records[c];
            if (in.frameCount == 4)
                fillRows<4>(in, table, zeroed, static_cast<int>(b) + 1, static_cast<int>(e), rec);
            else
                fillRows<6>(in, table, zeroed, static_cast<int>(b) + 1, static_cast<int>(e), rec);
        },
        records.size());
    // Chunks are bands of rows, while the scan that decides ties runs column by column: the
    // pixel kept is the one with the largest deficit and, among equals, the earliest in that scan.
    ChunkRecord best;
    for (std::size_t c = 0; c < chunks; ++c) {
        const ChunkRecord& r = records[c];
        start.dopAboveOneCount += r.count;
        if (r.order < 0) continue;
        if (best.order < 0 || r.maxDeficit > best.maxDeficit ||
            (r.maxDeficit == best.maxDeficit && r.order < best.order))
            best = r;
    }
    if (best.order >= 0 && best.maxDeficit > start.maxDeficit) {
        start.maxDeficit = best.maxDeficit;
        start.maxDeficitX = best.x;
        start.maxDeficitY = best.y;
    }
    return start;
}

}  // namespace sv
