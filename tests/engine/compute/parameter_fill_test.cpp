/*
 * Checks fillParameterTable, which turns a set of polarization frames into a table of per-pixel
 * planes plus a running record of the largest deficit and the count of pixels above degree 1. Test
 * objects are built in memory, exposed through an intensity source, filled, and read back with
 * 1-based coordinates. The expected values come from the public per-pixel functions run in a plain
 * scan, from hand-made pixels, or from a modelled sphere. Comparisons are mostly exact, across
 * thread counts, reused tables, frame shifts and kinds of source, with tolerances where rounding
 * enters. Sources and inputs hold pointers, so the objects behind them have to stay alive through
 * the fill.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/parameter_fill.h"
#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"

namespace sv {
namespace {

// An object given as per-slot float planes, row-major from the top.
struct Object {
    int w = 0, h = 0, frames = 4;
    std::array<std::vector<float>, 6> planes;
    // Allocates all six planes whatever n is. A four-frame object thus has zeros in slots 5 and 6,
    // which lets source() and serialScan() read six planes without testing the frame count.
    Object(int w_, int h_, int n) : w(w_), h(h_), frames(n)
    {
        for (auto& p : planes) p.assign(static_cast<std::size_t>(w) * h, 0.0f);
    }
    // Slots and coordinates count from 1. With w = 97, at(2, 3, 2) is planes[1][97 + 2].
    float& at(int slot, int x, int y) { return planes[slot - 1][static_cast<std::size_t>(y - 1) * w + (x - 1)]; }
    // The source receives raw pointers into the planes, so the object must outlive it and its
    // vectors must not be reallocated meanwhile. Values changed through at() afterwards go into
    // the same memory.
    PlaneIntensitySource source() const
    {
        PlaneIntensitySource s(w, h);
        for (int k = 1; k <= 6; ++k)
            s.setPlane(k, {planes[k - 1].data(), PlaneIntensitySource::Type::F32, 1, 0});
        return s;
    }
    FillInput input(const IntensitySource& src, float addition = 0) const
    {
        FillInput in;
        in.width = w;
        in.height = h;
        in.frameCount = frames;
        // Keeps the address of src, which is why the tests hold the source in a named local for as
        // long as the input is used.
        in.source = &src;
        in.addition = addition;
        return in;
    }
};

// Intensities that reach every branch: ordinary levels, saturated and black frames, degrees
// above 1 with many equal deficits.
Object randomObject(int w, int h, int frames, unsigned seed)
{
    Object o(w, h, frames);
    // The standard fixes the output of mt19937 for a given seed, and the draws are reduced with %
    // rather than a library distribution, whose results may differ between implementations. The
    // same seed therefore gives the same object everywhere.
    std::mt19937 g(seed);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            // One kind per pixel: 0 takes the fixed pattern below, 1 mixes in black and full-scale
            // frames, 2 and 3 keep plain random levels.
            const unsigned kind = g() % 4;
            for (int k = 1; k <= frames; ++k) {
                float v = static_cast<float>(g() % 256);
                // Frames 200, 200, 0, 0 have mean 100 and half differences of 100 and 100, a
                // degree of √2. Frames 5 and 6 add a third half difference of 100, making it √3.
                // As every pixel of this kind is the same, their deficits tie and the order of the
                // scan decides the winner.
                if (kind == 0) v = (k == 1 || k == 2 || k == 5) ? 200.0f : 0.0f;  // degree above 1
                if (kind == 1 && g() % 3 == 0) v = static_cast<float>(g() % 2) * 255.0f;
                o.at(k, x, y) = v;
            }
        }
    return o;
}

// Sets the thread count back to 0 when the test leaves its scope, also when a failed ASSERT
// returns early. The setting is made through a free function and would otherwise carry over into
// the tests that follow.
class ThreadCountGuard {
public:
    ~ThreadCountGuard() { setThreadCount(0); }
};

// Compares bytes, not values: 0.0 and -0.0 count as different, and NaNs with equal bits as equal.
// Sizes are checked first so that memcmp stays inside both planes.
bool samePlanes(const PixelParameters& a, const PixelParameters& b)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (int k = 0; k < kPlaneCount; ++k)
        if (a.planes[k].size() != b.planes[k].size() ||
            std::memcmp(a.planes[k].data(), b.planes[k].data(), a.planes[k].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// The record a plain column-by-column scan produces, pixel by pixel; `table`, when given, gets
// every pixel stored from the public per-pixel functions.
DeficitRecord serialScan(const Object& o, float addition, DeficitRecord rec = {}, PixelParameters* table = nullptr)
{
    if (table) table->reset(o.w, o.h);
    // Columns form the outer loop although the planes are stored by rows: this order defines which
    // of several equal deficits is recorded.
    for (int x = 1; x <= o.w; ++x)
        for (int y = 1; y <= o.h; ++y) {
            const std::size_t i = static_cast<std::size_t>(y - 1) * o.w + (x - 1);
            HarmonicResult r;
            if (o.frames == 4)
                r = Вычисление_a0_a2_b2({o.planes[0][i], o.planes[1][i], o.planes[2][i], o.planes[3][i]}, addition);
            else
                r = Вычисление_a0_a2_b2_с_Компенсатором({o.planes[0][i], o.planes[1][i], o.planes[2][i],
                                                          o.planes[3][i], o.planes[4][i], o.planes[5][i]},
                                                         addition);
            if (table) {
                // Slots 5 and 6 exist for four frames too; storePixel is told the frame count
                // along with the values.
                const float I[6] = {o.planes[0][i], o.planes[1][i], o.planes[2][i],
                                    o.planes[3][i], o.planes[4][i], o.planes[5][i]};
                storePixel(*table, x, y, r, I, o.frames);
            }
            if (r.countedAboveOne) ++rec.dopAboveOneCount;
            // The strict comparison leaves a tie with the pixel scanned first. Both sides are
            // singles: compared as a double, an equal deficit could exceed its own rounded-down
            // copy in the record and take the place of the earlier pixel.
            if (r.competesForMaxDeficit && static_cast<float>(r.deficit) > rec.maxDeficit) {
                rec.maxDeficit = static_cast<float>(r.deficit);
                rec.maxDeficitX = x;
                rec.maxDeficitY = y;
            }
        }
    return rec;
}

class ParallelFill : public ::testing::TestWithParam<int> {};

TEST_P(ParallelFill, EqualsTheSerialScanBitForBit)
{
    ThreadCountGuard guard;
    const int frames = GetParam();
    for (float addition : {0.0f, 7.5f}) {
        // Neither 97 nor 61 divides evenly by 2, 3 or 8, so equal shares of rows or columns are
        // impossible for the thread counts tried below.
        const Object o = randomObject(97, 61, frames, 12345u + frames);
        const auto src = o.source();
        setThreadCount(1);
        PixelParameters serial;
        const DeficitRecord rs = fillParameterTable(o.input(src, addition), serial);
        PixelParameters reference;
        // The one-thread pass is first tied to the per-pixel functions; the parallel runs then
        // need comparing with that pass alone.
        const DeficitRecord expected = serialScan(o, addition, {}, &reference);
        EXPECT_TRUE(samePlanes(serial, reference)) << "the pass differs from the per-pixel functions";
        EXPECT_EQ(rs.maxDeficit, expected.maxDeficit);
        EXPECT_EQ(rs.maxDeficitX, expected.maxDeficitX);
        EXPECT_EQ(rs.maxDeficitY, expected.maxDeficitY);
        EXPECT_EQ(rs.dopAboveOneCount, expected.dopAboveOneCount);
        // Makes sure the data exercises the count and the ties: about a quarter of the 5917 pixels
        // carry the pattern with degree above 1.
        if (addition == 0.0f) { EXPECT_GT(expected.dopAboveOneCount, 100); }
        for (unsigned threads : {2u, 3u, 8u}) {
            setThreadCount(threads);
            PixelParameters parallel;
            const DeficitRecord rp = fillParameterTable(o.input(src, addition), parallel);
            EXPECT_TRUE(samePlanes(serial, parallel)) << threads << " threads";
            EXPECT_EQ(rp.maxDeficit, rs.maxDeficit);
            EXPECT_EQ(rp.maxDeficitX, rs.maxDeficitX);
            EXPECT_EQ(rp.maxDeficitY, rs.maxDeficitY);
            EXPECT_EQ(rp.dopAboveOneCount, rs.dopAboveOneCount);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, ParallelFill, ::testing::Values(4, 6));

TEST(FillDeficitRecord, FirstPixelInColumnOrderWinsTiesAcrossRowBands)
{
    ThreadCountGuard guard;
    // Two pixels with the same largest deficit: (2, 1) lies in the first band of rows, (1, H) in
    // the last, but the scan runs column by column, so (1, H) comes first.
    for (int frames : {4, 6}) {
        Object o(4, 40, frames);
        for (int k = 1; k <= frames; ++k)
            for (int y = 1; y <= o.h; ++y)
                for (int x = 1; x <= o.w; ++x) o.at(k, x, y) = 100.0f;
        // Both pixels get identical frames on a background of equal ones, so they are the two
        // counted and their deficits tie exactly.
        for (auto [x, y] : {std::pair{2, 1}, std::pair{1, 40}}) {
            o.at(1, x, y) = 200;
            o.at(2, x, y) = 200;
            o.at(3, x, y) = 0;
            o.at(4, x, y) = 0;
            if (frames == 6) {
                o.at(5, x, y) = 200;
                o.at(6, x, y) = 0;
            }
        }
        const auto src = o.source();
        for (unsigned threads : {1u, 4u}) {
            setThreadCount(threads);
            PixelParameters t;
            const DeficitRecord r = fillParameterTable(o.input(src), t);
            // Joining the bands' results in row order with a plain "greater than" would report (2,
            // 1) here; a tie between bands has to be settled by column, then row.
            EXPECT_EQ(r.maxDeficitX, 1) << frames << " frames, " << threads << " threads";
            EXPECT_EQ(r.maxDeficitY, 40);
            EXPECT_EQ(r.dopAboveOneCount, 2);
            EXPECT_NEAR(r.maxDeficit, frames == 4 ? 41.5f : 73.2f, 1e-3);
        }
    }
}

TEST(FillDeficitRecord, ContinuesFromTheRecordBefore)
{
    Object o(3, 2, 4);
    for (int k = 1; k <= 4; ++k)
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 3; ++x) o.at(k, x, y) = 100;
    // The one pixel with degree above 1, with a deficit of about 41.5: below the 50 carried in
    // first, above the 10 carried in later.
    o.at(1, 3, 2) = 200, o.at(2, 3, 2) = 200, o.at(3, 3, 2) = 0, o.at(4, 3, 2) = 0;
    const auto src = o.source();
    PixelParameters t;
    // A larger maximum from the fill before stays with its pixel; the count grows.
    DeficitRecord before{50.0f, 7, 8, 3};
    DeficitRecord r = fillParameterTable(o.input(src), t, before);
    EXPECT_EQ(r.maxDeficit, 50.0f);
    // Position (7, 8) lies outside this 3 by 2 object, so it can come from the earlier record
    // alone.
    EXPECT_EQ(r.maxDeficitX, 7);
    EXPECT_EQ(r.maxDeficitY, 8);
    // The 3 carried in plus the one pixel of this fill.
    EXPECT_EQ(r.dopAboveOneCount, 4);
    // A smaller one is replaced.
    r = fillParameterTable(o.input(src), t, DeficitRecord{10.0f, 7, 8, 0});
    EXPECT_EQ(r.maxDeficitX, 3);
    EXPECT_EQ(r.maxDeficitY, 2);
}

TEST(FillPlanes, EqualIntensitiesAndClippingCodes)
{
    Object o(3, 1, 4);
    for (int k = 1; k <= 4; ++k) o.at(k, 1, 1) = 80;
    // Two saturated frames and one black frame.
    o.at(1, 2, 1) = 255, o.at(2, 2, 1) = 255, o.at(3, 2, 1) = 0, o.at(4, 2, 1) = 100;
    // 16-bit counts.
    o.at(1, 3, 1) = 300, o.at(2, 3, 1) = 2000, o.at(3, 3, 1) = 65535, o.at(4, 3, 1) = 1000;
    const auto src = o.source();
    PixelParameters t;
    fillParameterTable(o.input(src), t);
    EXPECT_EQ(t.at(1, 1, PlaneStatus), 10.0f);
    EXPECT_EQ(t.at(1, 1, PlaneEllipticity), 1.0f);
    // The comparison is exact, and this literal is the single just below the one nearest to π/4
    // (about 0.78539813 against 0.78539819). Writing π/4 rounded to a single instead would fail.
    EXPECT_EQ(t.at(1, 1, PlaneEllipticityAngle), 0.7853981f);
    // The code is ten times the saturated frames plus the black ones: 255, 255, 0, 100 gives 2 ·
    // 10 + 1.
    EXPECT_EQ(t.at(2, 1, PlaneClipping), 21.0f);
    EXPECT_EQ(t.at(3, 1, PlaneClipping), 40.0f);  // 8-bit full scale: every frame at or above 255
    FillInput in16 = o.input(src);
    in16.fullScale = kFullScale16;
    fillParameterTable(in16, t);
    EXPECT_EQ(t.at(3, 1, PlaneClipping), 10.0f);  // only 65535 is saturated
    EXPECT_EQ(t.at(3, 1, PlaneI0), 300.0f);
}

TEST(FillPlanes, FourFrameObjectHoldsZeroInTheCompensatorPlanes)
{
    const Object six = randomObject(8, 5, 6, 7);
    const auto s6 = six.source();
    PixelParameters t;
    fillParameterTable(six.input(s6), t);
    // Shows that the first fill leaves something in these planes; without it the zeros expected
    // below would prove little.
    EXPECT_NE(t.at(1, 1, PlaneIk45), 0.0f);
    // The copy keeps its data in slots 5 and 6 and changes the frame count alone, so a fill that
    // ignored the count would store nonzero values.
    Object four = six;
    four.frames = 4;
    const auto s4 = four.source();
    fillParameterTable(four.input(s4), t);  // same size: the table is reused
    for (int k : {PlaneCompensatorTransmission, PlaneDop, PlaneCompensatorHalfDifference, PlaneDocp, PlaneIk45,
                  PlaneIk135})
        for (float v : t.planes[k - 1]) ASSERT_EQ(v, 0.0f) << "plane " << k;
}

TEST(FillPlanes, SmallObjectAfterLargeHoldsNothingOfIt)
{
    const Object big = randomObject(640, 480, 6, 1);
    const auto sb = big.source();
    PixelParameters t;
    fillParameterTable(big.input(sb), t);
    Object small(3, 2, 4);
    for (int k = 1; k <= 4; ++k)
        for (int y = 1; y <= 2; ++y)
            for (int x = 1; x <= 3; ++x) small.at(k, x, y) = static_cast<float>(10 * k + x + y);
    const auto ss = small.source();
    fillParameterTable(small.input(ss), t);
    EXPECT_EQ(t.width, 3);
    EXPECT_EQ(t.height, 2);
    for (const auto& p : t.planes) EXPECT_EQ(p.size(), 6u);
    // The last pixel of the last frame, 10 · 4 + 3 + 2 = 45, shows that the new width is used for
    // indexing.
    EXPECT_EQ(t.at(3, 2, PlaneI135), small.at(4, 3, 2));
    EXPECT_EQ(t.at(3, 2, PlaneDop), 0.0f);
}

TEST(FillPlanes, MeanDolpDifferenceGivesBackTheDegree)
{
    for (int frames : {4, 6}) {
        const Object o = randomObject(30, 20, frames, 99);
        const auto s = o.source();
        PixelParameters t;
        fillParameterTable(o.input(s), t);
        for (int y = 1; y <= o.h; ++y)
            for (int x = 1; x <= o.w; ++x) {
                // The plane holds twice the mean less twice the degree. For mean 100 and degree
                // 0.5 it stores 199, and 200 - 199 gives back 1.
                const float twoD = 2 * t.at(x, y, PlaneMeanIntensity) - t.at(x, y, PlaneMeanDolpDifference);
                const float expect = 2 * t.at(x, y, PlaneDolp);
                // Subtracting two nearly equal numbers leaves the rounding error of the mean, so
                // the tolerance grows with it: 0.002 at mean 100.
                ASSERT_NEAR(twoD, expect, 1e-5f * std::max(1.0f, 2 * t.at(x, y, PlaneMeanIntensity)))
                    << x << "," << y;
            }
    }
}

TEST(FillPlanes, StoresWhatThePixelAnalysisGives)
{
    const Object o = randomObject(9, 7, 6, 5);
    const auto s = o.source();
    PixelParameters t;
    fillParameterTable(o.input(s, 3.0f), t);
    const int x = 4, y = 6;
    const std::size_t i = static_cast<std::size_t>(y - 1) * o.w + (x - 1);
    const std::array<float, 6> I{o.planes[0][i], o.planes[1][i], o.planes[2][i],
                                 o.planes[3][i], o.planes[4][i], o.planes[5][i]};
    const HarmonicResult r = Вычисление_a0_a2_b2_с_Компенсатором(I, 3.0f);
    EXPECT_EQ(t.at(x, y, PlaneMeanIntensity), r.a0);
    // The analysis gives this value in double precision and the table holds singles, so the
    // expected value is narrowed in the same way before the exact comparison.
    EXPECT_EQ(t.at(x, y, PlaneEllipticity), static_cast<float>(r.ellipticity));
    EXPECT_EQ(t.at(x, y, PlaneAzimuth), static_cast<float>(r.azimuth));
    EXPECT_EQ(t.at(x, y, PlaneBrightnessDeficit), static_cast<float>(r.deficit));
    EXPECT_EQ(t.at(x, y, PlaneCompensatorHalfDifference), r.compensatorHalfDifference);
    EXPECT_EQ(t.at(x, y, PlaneIk135), I[5]);
    EXPECT_EQ(t.at(x, y, PlaneA2), r.a2);
    EXPECT_EQ(t.at(x, y, PlaneB2), r.b2);
}

TEST(FillShifts, EachCoordinateIsClampedOnItsOwn)
{
    Object o(10, 4, 4);
    // Each sample has its own value: 10 * y + x runs from 11 to 50 without repeats and the frames
    // are 100 apart, so a wrong frame, row or column shows up.
    for (int k = 1; k <= 4; ++k)
        for (int y = 1; y <= 4; ++y)
            for (int x = 1; x <= 10; ++x) o.at(k, x, y) = static_cast<float>(100 * k + 10 * y + x);
    const auto src = o.source();
    FillInput in = o.input(src);
    // Entries go by slot: frame 2 is read 3 columns to the right, frame 3 two to the left and,
    // below, frame 4 two rows down.
    in.shiftX = {0, 3, -2, 0, 0, 0};
    in.shiftY = {0, 0, 0, 2, 0, 0};
    PixelParameters t;
    fillParameterTable(in, t);
    for (int y = 1; y <= 4; ++y)
        for (int x = 1; x <= 10; ++x) {
            EXPECT_EQ(t.at(x, y, PlaneI0), o.at(1, x, y));
            // Past the edge the border sample is repeated: at x = 9 the shifted column 12 becomes
            // 10, while y stays as it is.
            EXPECT_EQ(t.at(x, y, PlaneI45), o.at(2, std::min(x + 3, 10), y));
            EXPECT_EQ(t.at(x, y, PlaneI90), o.at(3, std::max(x - 2, 1), y));
            EXPECT_EQ(t.at(x, y, PlaneI135), o.at(4, x, std::min(y + 2, 4)));
        }
}

TEST(FillSources, InterleavedChannelViewAndCallable)
{
    // Channel 0 of an RGB-interleaved 8-bit frame, read in place.
    const int w = 5, h = 3;
    std::array<std::vector<std::uint8_t>, 4> rgb;
    for (int k = 0; k < 4; ++k) {
        rgb[k].resize(static_cast<std::size_t>(w) * h * 3);
        // Neighbouring channels differ, so reading the wrong channel or stepping by the wrong
        // amount changes the result.
        for (std::size_t i = 0; i < rgb[k].size(); ++i) rgb[k][i] = static_cast<std::uint8_t>((i * 7 + k * 31) % 251);
    }
    PlaneIntensitySource view(w, h);
    for (int k = 1; k <= 4; ++k) view.setPlane(k, {rgb[k - 1].data(), PlaneIntensitySource::Type::U8, 3, 0});
    // The callable gets a slot and a row, both from 1, and writes one row of w floats. It captures
    // by reference, so rgb and w must outlive fn.
    FunctionIntensitySource fn([&](int slot, int y, float* out) {
        for (int x = 0; x < w; ++x) out[x] = rgb[slot - 1][(static_cast<std::size_t>(y - 1) * w + x) * 3];
    });
    FillInput in;
    in.width = w;
    in.height = h;
    in.source = &view;
    PixelParameters a, b;
    fillParameterTable(in, a);
    in.source = &fn;
    fillParameterTable(in, b);
    EXPECT_TRUE(samePlanes(a, b));
    // Pixel (2, 3) is index 2 · 5 + 1 = 11, byte 33 of the third frame, whose value is (231 + 62)
    // % 251 = 42.
    EXPECT_EQ(a.at(2, 3, PlaneI90), static_cast<float>(rgb[2][((2 * w) + 1) * 3]));
}

// The generated sphere, computed by the whole pass, gives back the model's own azimuth and
// degree of linear polarization wherever no frame is clipped. Without noise the only error is the
// rounding of every frame value to a whole grey level, at most 0.5: a2 and b2 then err by at most
// 0.5, the half sums by at most 0.5, which bounds the errors per pixel as computed below.
TEST(SampleSphere, PassRecoversTheModelWithinQuantisation)
{
    SampleOptions opt;
    opt.noise = 0.0;
    const SampleScene scene = makeSampleScene(opt);
    const auto frames = quantiseSampleScene(scene, opt, 255);
    PlaneIntensitySource src(opt.width, opt.height);
    for (int k = 1; k <= 4; ++k) src.setPlane(k, {frames[k - 1].data(), PlaneIntensitySource::Type::U16, 1, 0});
    FillInput in;
    in.width = opt.width;
    in.height = opt.height;
    in.source = &src;
    PixelParameters t;
    fillParameterTable(in, t);
    int checked = 0, azimuthChecked = 0;
    for (int y = 1; y <= opt.height; ++y)
        for (int x = 1; x <= opt.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y - 1) * opt.width + (x - 1);
            if (!scene.onObject[i] || t.at(x, y, PlaneClipping) != 0.0f) continue;
            const double M = (scene.intensity[0][i] + scene.intensity[2][i]) / 2.0;  // = S0/2
            const double D = scene.dolp[i];
            // The error of (a2, b2) is at most 0.5·√2, rounded up to 1, and that of the mean at
            // most 0.5, weighted by D; both are divided by the smallest mean possible. M = 100 and
            // D = 0.5 give about 0.0126.
            const double dolpTol = (1.0 + 0.5 * D) / (M - 0.5) + 1e-6;
            ASSERT_NEAR(t.at(x, y, PlaneDolp), D, dolpTol) << x << "," << y;
            ++checked;
            // The azimuth is half the angle of (a2, b2), whose length is D·M; its error vector
            // is at most 0.5·√2 long.
            const double amplitude = D * M;
            // For a short vector the rounding error can turn the direction far round, so the
            // azimuth says little there. At the limit of 5 the tolerance is about 0.071 rad.
            if (amplitude < 5.0) continue;
            const double azTol = 0.5 * std::asin(std::min(1.0, 0.5 * std::sqrt(2.0) / amplitude)) + 1e-6;
            double diff = t.at(x, y, PlaneAzimuth) - scene.azimuth[i];
            // Azimuths that differ by π are the same axis: a difference of 3.13 becomes about
            // -0.012.
            diff -= 3.14159265358979 * std::round(diff / 3.14159265358979);  // axial angle
            ASSERT_LE(std::fabs(diff), azTol) << x << "," << y;
            ++azimuthChecked;
        }
    // Guards against a pass in which nearly every pixel was skipped by the conditions above.
    EXPECT_GT(checked, 5000);
    EXPECT_GT(azimuthChecked, 500);
}

}  // namespace
}  // namespace sv
