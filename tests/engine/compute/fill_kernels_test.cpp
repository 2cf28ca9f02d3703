// The vector kernels of the fill against the per-pixel analysis: every plane bit for bit on
// intensities chosen to reach every branch and every edge of the kernels' own arithmetic, and
// their arctangent against the library's wherever they keep its value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "engine/compute/fill_kernels.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/parameter_fill.h"
#include "engine/core/parallel.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The vector units this processor has, each tested on its own.
std::vector<detail::VectorUnit> vectorUnits()
{
    std::vector<detail::VectorUnit> units;
    for (auto u : {detail::VectorUnit::Avx2, detail::VectorUnit::Avx512})
        if (detail::vectorKernelFour(u)) units.push_back(u);
    return units;
}

// The single the per-pixel analysis stores for each angle form, from the library's functions.
float libraryForm(detail::AngleForm form, double x)
{
    switch (form) {
    case detail::AngleForm::Atan: return static_cast<float>(std::atan(x));
    case detail::AngleForm::HalfAtan: return static_cast<float>(0.5 * std::atan(x));
    case detail::AngleForm::HalfAtanPlusPi: return static_cast<float>(0.5 * (std::atan(x) + kPi));
    case detail::AngleForm::HalfAtanMinusPi: return static_cast<float>(0.5 * (std::atan(x) - kPi));
    case detail::AngleForm::TanOfHalfAtan: return static_cast<float>(std::tan(0.5 * std::atan(x)));
    }
    return 0.0f;
}

// Every argument a kernel keeps gives the library's single; arguments out of its range, and
// those not finite, go to the per-pixel analysis; and nearly all ordinary arguments are kept.
TEST(VectorAngles, KeptValuesAreTheLibrarysSingles)
{
    if (vectorUnits().empty()) GTEST_SKIP() << "no vector unit for the kernels";
    std::vector<double> ordinary;
    // Every ratio b2/a2 of half-integer 8-bit harmonics, and ellipticities of 8-bit degrees.
    for (int b = -510; b <= 510; ++b)
        for (int a = -510; a <= 510; ++a)
            if (a != 0) ordinary.push_back(static_cast<double>(static_cast<float>(b * 0.5f) / static_cast<float>(a * 0.5f)));
    for (int i = 0; i <= 65536; ++i) ordinary.push_back(std::sqrt((1.0 - i / 65536.0) / (1.0 + i / 65536.0)));
    // Magnitudes across the whole range the kernels take, and the sector boundaries.
    std::mt19937_64 g(11);
    std::uniform_real_distribution<double> exponent(-60.0, 60.0);
    for (int i = 0; i < 400000; ++i) ordinary.push_back((g() & 1 ? -1.0 : 1.0) * std::exp2(exponent(g)));
    for (double b : {0.41421356237309503, 2.414213562373095, 1.0})
        for (int k = -40; k <= 40; ++k) ordinary.push_back(std::nextafter(b, k < 0 ? 0.0 : 10.0) + k * 1e-16);
    ordinary.push_back(0.0);
    ordinary.push_back(-0.0);
    const std::vector<double> outside = {0x1p-61, -0x1p-70, 0x1p61, -1e300, 4.9e-324,
                                         std::numeric_limits<double>::infinity(),
                                         -std::numeric_limits<double>::infinity(),
                                         std::numeric_limits<double>::quiet_NaN()};

    for (auto unit : vectorUnits())
    for (auto form : {detail::AngleForm::Atan, detail::AngleForm::HalfAtan, detail::AngleForm::HalfAtanPlusPi,
                      detail::AngleForm::HalfAtanMinusPi, detail::AngleForm::TanOfHalfAtan}) {
        SCOPED_TRACE(static_cast<int>(unit));
        std::vector<float> out(ordinary.size());
        std::vector<char> settled(ordinary.size());
        detail::vectorAngles(unit, form, ordinary.data(), static_cast<int>(ordinary.size()), out.data(),
                             reinterpret_cast<bool*>(settled.data()));
        std::size_t kept = 0;
        for (std::size_t i = 0; i < ordinary.size(); ++i) {
            if (!settled[i]) continue;
            ++kept;
            ASSERT_EQ(bitsOf(out[i]), bitsOf(libraryForm(form, ordinary[i])))
                << "form " << static_cast<int>(form) << ", x = " << ordinary[i];
        }
        EXPECT_GT(kept, ordinary.size() - ordinary.size() / 1000) << "form " << static_cast<int>(form);

        std::vector<float> o2(outside.size());
        std::vector<char> s2(outside.size());
        detail::vectorAngles(unit, form, outside.data(), static_cast<int>(outside.size()), o2.data(),
                             reinterpret_cast<bool*>(s2.data()));
        for (std::size_t i = 0; i < outside.size(); ++i) EXPECT_FALSE(s2[i]) << outside[i];
    }
}

// Per-slot float planes, row-major from the top.
struct Frames {
    int w, h, n;
    std::array<std::vector<float>, 6> planes;
    Frames(int w_, int h_, int n_) : w(w_), h(h_), n(n_)
    {
        for (auto& p : planes) p.assign(static_cast<std::size_t>(w) * h, 0.0f);
    }
    PlaneIntensitySource source() const
    {
        PlaneIntensitySource s(w, h);
        for (int k = 1; k <= 6; ++k) s.setPlane(k, {planes[k - 1].data(), PlaneIntensitySource::Type::F32, 1, 0});
        return s;
    }
    FillInput input(const IntensitySource& src, FillMethod method, float addition = 0.0f) const
    {
        FillInput in;
        in.width = w;
        in.height = h;
        in.frameCount = n;
        in.source = &src;
        in.addition = addition;
        in.method = method;
        return in;
    }
};

// Intensities meant to catch a kernel out: 8- and 16-bit levels, fractions of the mean rule,
// corrected levels below 0, equal frames and equal pairs (every azimuth row), light in one
// analyzer position only (degrees above 1), zero half sums, and values far outside any frame
// (huge, tiny, not finite).
Frames hardFrames(int w, int h, int frames, unsigned seed)
{
    Frames f(w, h, frames);
    std::mt19937 g(seed);
    auto below = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    const float specials[] = {0.0f, -0.0f, 255.0f, 65535.0f, 1e-30f, -1e-30f, 1e30f, -3e38f, 3e38f, 1e-45f,
                              std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (std::size_t i = 0; i < f.planes[0].size(); ++i) {
        float v[6];
        const int kind = below(10);
        for (int k = 0; k < 6; ++k) {
            switch (kind) {
            case 0: v[k] = static_cast<float>(below(256)); break;
            case 1: v[k] = static_cast<float>(below(65536)); break;
            case 2: v[k] = static_cast<float>(below(766) / 3.0); break;
            case 3: v[k] = static_cast<float>(below(256)) * 0.75f - 9.5f; break;
            case 4: v[k] = static_cast<float>(below(3)); break;
            case 5: v[k] = specials[below(static_cast<int>(std::size(specials)))]; break;
            default: v[k] = static_cast<float>(100 + below(40)); break;
            }
        }
        if (below(4) == 0) v[2] = v[0];                    // I0 = I90
        if (below(4) == 0) v[3] = v[1];                    // I45 = I135
        if (below(8) == 0) v[1] = v[2] = v[3] = v[0];      // all equal
        if (below(6) == 0) v[2] = v[3] = 0.0f, v[1] = v[0];  // a degree above 1
        if (below(10) == 0) v[5] = v[4];                   // no circular part
        for (int k = 0; k < 6; ++k) f.planes[k][i] = v[k];
    }
    return f;
}

void expectSameTables(const PixelParameters& a, const PixelParameters& b, const char* what)
{
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    for (int k = 1; k <= kPlaneCount; ++k)
        for (int y = 1; y <= a.height; ++y)
            for (int x = 1; x <= a.width; ++x)
                ASSERT_EQ(bitsOf(a.at(x, y, k)), bitsOf(b.at(x, y, k)))
                    << what << ": plane " << k << " at " << x << "," << y << ": " << a.at(x, y, k) << " against "
                    << b.at(x, y, k);
}

void expectSameRecords(const DeficitRecord& a, const DeficitRecord& b)
{
    EXPECT_EQ(bitsOf(a.maxDeficit), bitsOf(b.maxDeficit));
    EXPECT_EQ(a.maxDeficitX, b.maxDeficitX);
    EXPECT_EQ(a.maxDeficitY, b.maxDeficitY);
    EXPECT_EQ(a.dopAboveOneCount, b.dopAboveOneCount);
}

// The vector pass against the per-pixel pass, in a fresh table, a refilled one and (for four
// frames) one that held a six-frame object before; rows of several runs with a short last group,
// additions that put the no-modulation and the addition's branches in force.
TEST(VectorFill, EqualsThePixelByPixelPassBitForBit)
{
    ThreadCountGuard guard;
    for (int frames : {4, 6})
        for (float addition : {0.0f, -1.0f, 12.5f, -0.5f}) {
            const Frames f = hardFrames(301, 23, frames, 77u + static_cast<unsigned>(frames));
            const auto src = f.source();
            FillInput in = f.input(src, FillMethod::PixelByPixel, addition);
            in.fullScale = addition == 12.5f ? kFullScale16 : kFullScale8;
            setThreadCount(1);
            PixelParameters expected;
            const DeficitRecord re = fillParameterTable(in, expected);
            for (FillMethod method : {FillMethod::Fastest, FillMethod::Avx2})
                for (unsigned threads : {1u, 3u}) {
                    in.method = method;
                    setThreadCount(threads);
                    PixelParameters fresh;
                    expectSameRecords(fillParameterTable(in, fresh), re);
                    expectSameTables(fresh, expected, "fresh");
                    expectSameRecords(fillParameterTable(in, fresh), re);
                    expectSameTables(fresh, expected, "refilled");
                }
            if (frames == 4) {
                Frames six = hardFrames(301, 23, 6, 5u);
                const auto src6 = six.source();
                FillInput in6 = in;
                in6.frameCount = 6;
                in6.source = &src6;
                PixelParameters reused;
                fillParameterTable(in6, reused);
                expectSameRecords(fillParameterTable(in, reused), re);
                expectSameTables(reused, expected, "over a six-frame table");
            }
        }
}

// A table large enough for its planes to come straight from the system: runs of zeros are left
// out of the new storage, a refill finds them there, and a four-frame fill over a six-frame
// table clears the compensator planes by giving their pages back.
TEST(VectorFill, LargeNewTableHoldsTheSameZeros)
{
    PixelParameters sixBefore;
    for (int frames : {6, 4}) {
        Frames f(512, 512, frames);
        for (std::size_t i = 0; i < f.planes[0].size(); ++i) {
            const bool dark = (i / 512) < 100;  // black rows, then a ramp
            for (int k = 0; k < frames; ++k)
                f.planes[k][i] = dark ? 0.0f : static_cast<float>((i * (k + 3)) % 256);
        }
        const auto src = f.source();
        FillInput in = f.input(src, FillMethod::PixelByPixel);
        PixelParameters expected;
        expected.reset(f.w, f.h);
        fillParameterTable(in, expected);
        for (FillMethod method : {FillMethod::Fastest, FillMethod::Avx2}) {
            in.method = method;
            PixelParameters fresh;
            fillParameterTable(in, fresh);
            expectSameTables(fresh, expected, "fresh");
            fillParameterTable(in, fresh);
            expectSameTables(fresh, expected, "refilled");
            if (frames == 6) sixBefore = fresh;
        }
        if (frames == 4) {
            ASSERT_NE(sixBefore.at(300, 300, PlaneIk45), 0.0f);
            fillParameterTable(in, sixBefore);
            expectSameTables(sixBefore, expected, "over a six-frame table");
        }
    }
}

// A page of bytes followed by a page that cannot be read.
struct GuardedBytes {
    std::uint8_t* base = nullptr;
    std::size_t page = 4096;
    GuardedBytes()
    {
#if defined(__linux__)
        page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        void* p = ::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED) {
            base = static_cast<std::uint8_t*>(p);
            ::mprotect(base + page, page, PROT_NONE);
        }
#endif
        if (!base) {
            fallback.assign(page, 0);
            base = fallback.data();
        }
    }
    ~GuardedBytes()
    {
#if defined(__linux__)
        if (fallback.empty()) ::munmap(base, 2 * page);
#endif
    }
    std::uint8_t* end() const { return base + page; }
    std::vector<std::uint8_t> fallback;
};

// Levels through a table and as they are, a vector at a time: every length around the vector
// widths, each pixel's first byte only, and nothing read past the last pixel's three bytes.
TEST(VectorLevels, EqualTheTableLookUp)
{
    std::array<float, 256> table{};
    for (int i = 0; i < 256; ++i) table[static_cast<std::size_t>(i)] = static_cast<float>(i) * 0.75f - 3.0f;
    const GuardedBytes guarded;
    for (auto unit : vectorUnits()) {
        const detail::LevelRowFunction levels = detail::vectorLevelRow(unit);
        ASSERT_NE(levels, nullptr);
        for (int n = 0; n <= 50; ++n) {
            // The pixels end where an unreadable page begins: a read past them would fault.
            std::uint8_t* bytes = guarded.end() - static_cast<std::size_t>(n) * 3;
            for (std::size_t i = 0; i < static_cast<std::size_t>(n) * 3; ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + n);
            std::vector<float> out(static_cast<std::size_t>(n) + 1, -1.0f);
            levels(bytes, n, table.data(), out.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[static_cast<std::size_t>(i)], table[bytes[static_cast<std::size_t>(i) * 3]]) << n << ": " << i;
            EXPECT_EQ(out[static_cast<std::size_t>(n)], -1.0f);
            detail::vectorFirstChannels(unit)(bytes, n, out.data());
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[static_cast<std::size_t>(i)], static_cast<float>(bytes[static_cast<std::size_t>(i) * 3])) << n << ": " << i;
            EXPECT_EQ(out[static_cast<std::size_t>(n)], -1.0f);
        }
    }
}

}  // namespace
}  // namespace sv
