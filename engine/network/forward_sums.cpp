// The forward pass's sums of the pixels whose whole 7 × 7 window lies in the region and in the
// mask: no neighbour needs a substitute there, so a column's run of such pixels is summed four
// pixels to a vector from contiguous copies of the input planes, with every product, sum and
// single-precision rounding of the pixel-by-pixel sum.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/core/parallel.h"
#include "engine/network/forward_sums.h"
#include "engine/network/pass_chunks.h"

namespace sv {

namespace {

constexpr int kPad = 3;

// Vectors of four pixels. The planes hold them at any float or double boundary, so they are read and
// written through memcpy (an unaligned load or store) and never through a cast pointer: an alignment
// attribute on an alias of a vector type is honoured by one compiler and dropped by another.
using Quad = double __attribute__((vector_size(32)));
using QuadBits = std::int64_t __attribute__((vector_size(32)));
using QuadSingle = float __attribute__((vector_size(16)));

// The weights of one window element, in double precision.
struct Term {
    double intensity, ellipticity, azimuthY, azimuthX, aperture;
    std::ptrdiff_t shift;  // of the neighbour in the padded column-major planes
};

struct Inputs {
    const float* p1;
    const float* p2;
    const float* p16;
    const float* p17;
};

// The helpers below are forced inline, also in unoptimised builds: a 32-byte vector passed between
// a function compiled for AVX2 and one compiled without it travels by different conventions (in a
// register or through memory), so an out-of-line call from the AVX2 kernel would read and write
// garbage.
#pragma GCC diagnostic ignored "-Wpsabi"
// The groups' sums below are all set before they are read; the compiler cannot tell through the
// unrolled loops.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
inline __attribute__((always_inline)) Quad load(const float* f)
{
    QuadSingle v;
    std::memcpy(&v, f, sizeof v);
    return __builtin_convertvector(v, Quad);
}
inline __attribute__((always_inline)) void store(double* to, Quad v) { std::memcpy(to, &v, sizeof v); }
inline __attribute__((always_inline)) Quad roundToSingle(Quad v) { return __builtin_convertvector(__builtin_convertvector(v, QuadSingle), Quad); }
inline __attribute__((always_inline)) Quad choose(QuadBits when, Quad yes, Quad no)
{
    return reinterpret_cast<Quad>((when & reinterpret_cast<QuadBits>(yes)) | (~when & reinterpret_cast<QuadBits>(no)));
}

// S of `len` consecutive pixels of a column starting at padded index `at`. Three groups of four
// pixels go together: the single-precision azimuth sums make a long chain per term, and
// independent groups fill the wait.
inline __attribute__((always_inline)) void runSums(const Inputs& in, const Term* terms, double start, std::size_t at,
                                                   std::size_t len, double* out)
{
    constexpr int G = 3;
    std::size_t t = 0;
    const Quad one = {1.0, 1.0, 1.0, 1.0};
    for (; t + 4 * G <= len; t += 4 * G) {
        const std::size_t c = at + t;
        Quad S[G], ay[G], ax[G];
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            S[g] = Quad{start, start, start, start};
            ay[g] = Quad{0.0, 0.0, 0.0, 0.0};
            ax[g] = ay[g];
        }
        for (int e = 0; e < 49; ++e) {
            const Term& w = terms[e];
            const std::size_t i = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c) + w.shift);
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                const std::size_t ig = i + 4 * static_cast<std::size_t>(g);
                const Quad p2 = load(in.p2 + ig);
                S[g] += (w.intensity * load(in.p1 + ig) + w.ellipticity * p2) * w.aperture;
                const QuadBits gate = p2 < one;
                ay[g] = choose(gate, roundToSingle(ay[g] + w.azimuthY * load(in.p16 + ig) * w.aperture), ay[g]);
                ax[g] = choose(gate, roundToSingle(ax[g] + w.azimuthX * load(in.p17 + ig) * w.aperture), ax[g]);
            }
        }
#pragma GCC unroll 4
        for (int g = 0; g < G; ++g) {
            const QuadBits own = load(in.p2 + c + 4 * static_cast<std::size_t>(g)) < one;
            store(out + t + 4 * static_cast<std::size_t>(g), choose(own, S[g] + ay[g] + ax[g], S[g]));
        }
    }
    for (; t < len; ++t) {
        const std::size_t c = at + t;
        double S = start;
        float ay = 0.0f, ax = 0.0f;
        for (int e = 0; e < 49; ++e) {
            const Term& w = terms[e];
            const std::size_t i = static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c) + w.shift);
            S += (w.intensity * in.p1[i] + w.ellipticity * in.p2[i]) * w.aperture;
            if (in.p2[i] < 1.0f) {
                ay = static_cast<float>(ay + w.azimuthY * in.p16[i] * w.aperture);
                ax = static_cast<float>(ax + w.azimuthX * in.p17[i] * w.aperture);
            }
        }
        if (in.p2[c] < 1.0f) S = S + ay + ax;
        out[t] = S;
    }
}

void runSumsPlain(const Inputs& in, const Term* terms, double start, std::size_t at, std::size_t len, double* out)
{
    runSums(in, terms, start, at, len, out);
}
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void runSumsWide(const Inputs& in, const Term* terms, double start, std::size_t at,
                                                 std::size_t len, double* out)
{
    runSums(in, terms, start, at, len, out);
}
auto* const runKernel = __builtin_cpu_supports("avx2") ? runSumsWide : runSumsPlain;
#else
auto* const runKernel = runSumsPlain;
#endif

}  // namespace

void fullWindowSums(const TrainingSet& set, const MaskedPixels& masked, const WeightSet& w, const Field7& aperture,
                    PassScratch& work)
{
    PassBuffer<double>& sums = work.sums;
    PassBuffer<char>& done = work.done;
    done.resize(masked.size());
    parallelChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        std::fill(done.begin() + static_cast<std::ptrdiff_t>(b), done.begin() + static_cast<std::ptrdiff_t>(e), 0);
    }, networkChunks(masked.size() / 16));
    std::size_t k0 = 0;
    for (std::size_t n = 0; n < set.objects.size() && k0 < masked.size(); ++n) {
        const ObjectPlanes& p = set.objects[n].planes;
        std::size_t k1 = k0;
        while (k1 < masked.size() && masked[k1].object == static_cast<int>(n + 1)) ++k1;
        if (k1 == k0 || p.width < 7 || p.height < 7) {
            k0 = k1;
            continue;
        }
        // The padded planes, column by column; outside the region the mask is 0.
        const std::size_t stride = static_cast<std::size_t>(p.height + 2 * kPad);
        const std::size_t size = static_cast<std::size_t>(p.width + 2 * kPad) * stride;
        // Only the mask is cleared: the inputs are read only inside whole windows, which the
        // row loop below fills.
        PassBuffer<float>* planes = work.inputs;
        for (int q = 0; q < 4; ++q) planes[q].resize(size);
        PassBuffer<std::uint8_t>& mask = work.mask;
        mask.resize(size);
        parallelChunks(size, [&](std::size_t b, std::size_t e, std::size_t) {
            std::fill(mask.begin() + static_cast<std::ptrdiff_t>(b), mask.begin() + static_cast<std::ptrdiff_t>(e), 0);
        }, networkChunks(size / 16));
        const auto padded = [&](int x, int y) {
            return static_cast<std::size_t>(x - 1 + kPad) * stride + static_cast<std::size_t>(y - 1 + kPad);
        };
        parallelChunks(static_cast<std::size_t>(p.height), [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t yi = b; yi < e; ++yi) {
                const float* row = p.values.data() + yi * static_cast<std::size_t>(p.width) * kNeuroPlanes;
                for (int x = 1; x <= p.width; ++x) {
                    const float* px = row + static_cast<std::size_t>(x - 1) * kNeuroPlanes;
                    const std::size_t i = padded(x, static_cast<int>(yi) + 1);
                    mask[i] = px[NeuroPlaneWeight - 1] > 0.0f ? 1 : 0;
                    planes[0][i] = px[0];
                    planes[1][i] = px[1];
                    planes[2][i] = px[15];
                    planes[3][i] = px[16];
                }
            }
        }, networkChunks(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)));
        Term terms[49];
        for (int i = 1; i <= 7; ++i)
            for (int j = 1; j <= 7; ++j)
                terms[(i - 1) * 7 + (j - 1)] = {w.ВесИнтен(i, j), w.ВесЭллип(i, j), w.ВесАзимПоY(i, j), w.ВесАзим(i, j),
                                                aperture(i, j),
                                                static_cast<std::ptrdiff_t>(i - 4) * static_cast<std::ptrdiff_t>(stride) + (j - 4)};
        const Inputs in{planes[0].data(), planes[1].data(), planes[2].data(), planes[3].data()};
        const double start = w.НачальнаяСуммаСинапсов + w.Смещение;
        parallelChunks(k1 - k0, [&](std::size_t b, std::size_t e, std::size_t) {
            // Runs of consecutive pixels of one column whose windows are whole; a pixel below a
            // whole window only adds the window's new bottom row.
            const auto whole = [&](std::size_t k) {
                const std::size_t c = padded(masked[k].x, masked[k].y);
                for (const Term& t : terms)
                    if (!mask[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c) + t.shift)]) return false;
                return true;
            };
            const auto bottomRowWhole = [&](std::size_t k) {
                const std::size_t c = padded(masked[k].x, masked[k].y);
                for (int i = 0; i < 7; ++i)
                    if (!mask[static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c) + terms[i * 7 + 6].shift)]) return false;
                return true;
            };
            std::size_t k = k0 + b;
            const std::size_t end = k0 + e;
            while (k < end) {
                if (!whole(k)) {
                    ++k;
                    continue;
                }
                std::size_t r = k + 1;
                while (r < end && masked[r].x == masked[k].x && masked[r].y == masked[r - 1].y + 1 && bottomRowWhole(r)) ++r;
                runKernel(in, terms, start, padded(masked[k].x, masked[k].y), r - k, sums.data() + k);
                for (std::size_t q = k; q < r; ++q) done[q] = 1;
                k = r;
            }
        }, networkChunks(k1 - k0, 4));
        k0 = k1;
    }
}

}  // namespace sv
