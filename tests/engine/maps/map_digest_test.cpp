// The maps pinned bit for bit: random objects whose intensities meet every special case of the
// map rules (no light, cosines of exactly ±1 and 0, a missing 0° or 90° intensity, equal pairs,
// negative intensities through the addition, 16-bit levels) are drawn in every display mode, the
// ellipsometric maps at several polarizer angles with and without the 90° frame, the S2–S3 maps
// and every saved bitmap, on one thread, on all cores and on an uneven split. A digest of all of
// them must equal the value recorded here: a faster rule cannot move a single pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/core/parallel.h"
#include "engine/export/map_image.h"
#include "engine/maps/map_render.h"
#include "engine/maps/polar_angle_maps.h"
#include "map_fixture.h"
#include "tests/engine/digest.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

using testing::Digest;

void digestMap(Digest& d, const RenderResult& r)
{
    d.value(static_cast<int>(r.status));
    d.value(r.raster.width), d.value(r.raster.height);
    d.all(r.raster.pixels);
    d.all(r.glyphKinds);
    d.all(r.glyphColours);
}

// Intensities of one pixel in slots 0°, 45°, 90°, 135°, compensator 45° and 135°.
void drawIntensities(std::mt19937& g, float full, float* v)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto level = [&] { return std::floor(unit(g) * (full + 1.0f)); };
    for (int k = 0; k < 6; ++k) v[k] = g() % 2 ? level() : unit(g) * full;
    switch (g() % 12) {
    case 0:  // no light, the compensator frames dark, unequal or equal
        v[0] = v[1] = v[2] = v[3] = 0.0f;
        if (g() % 3 == 0) v[4] = v[5] = 0.0f;
        else if (g() % 2) v[5] = v[4];
        break;
    case 1: {  // a cosine of exactly ±1: (I45 − I135)² = 4·I0·I90
        const float a = static_cast<float>(1 + g() % 40);
        v[0] = v[2] = a;
        v[1] = g() % 2 ? 3.0f * a : a;
        v[3] = 4.0f * a - v[1];
        break;
    }
    case 2: v[3] = v[1]; break;           // a cosine of 0
    case 3: v[0] = 0.0f; break;           // no 0° light
    case 4: v[2] = 0.0f; break;           // no 90° light
    case 5: v[1] = v[3] = 0.0f; break;    // no diagonal light
    case 6: v[0] = v[1] + v[3]; break;    // I45 + I135 − I0 = 0
    case 7: v[2] = v[0]; v[3] = v[1]; break;
    case 8: v[0] = full, v[2] = 0.5f; break;
    default: break;
    }
}

ImageObject makeObject(int frames, bool sixteen, float addition, unsigned seed)
{
    const int w = 67, h = 45;
    ImageObject o = testing::makeObject(w, h, frames);
    o.ObjectZoom = 6;
    if (sixteen) testing::makeSixteenBit(o, 900, 30000);
    o.ObjectBrightnessAddition = addition;
    o.ObjectPolarizerAngle = 0.7853981625;
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const float full = sixteen ? 30000.0f : 255.0f;
    auto& p = o.table.planes;
    for (std::size_t i = 0; i < p[0].size(); ++i) {
        float v[6];
        drawIntensities(g, full, v);
        const int slots[] = {PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135};
        for (int k = 0; k < 6; ++k) p[slots[k] - 1][i] = v[k];
        p[PlaneMeanIntensity - 1][i] = (v[0] + v[1] + v[2] + v[3]) / 4;
        p[PlaneA2 - 1][i] = (v[0] - v[2]) / 2;
        p[PlaneB2 - 1][i] = (v[1] - v[3]) / 2;
        p[PlaneCompensatorHalfDifference - 1][i] = g() % 8 == 0 ? 0.0f : (v[4] - v[5]) / 2;
        p[PlaneEllipticity - 1][i] = unit(g) * 2 - 1;
        p[PlaneEllipticityAngle - 1][i] = g() % 8 == 0 ? 0.0f : unit(g) * 1.5f - 0.75f;
        p[PlaneAzimuth - 1][i] = g() % 16 == 0 ? 1.5707963f : unit(g) * 3.14159f - 1.5707f;
        p[PlaneStatus - 1][i] = g() % 20 == 0 ? static_cast<float>(9 + g() % 3) : 0.0f;
        p[PlaneClipping - 1][i] = static_cast<float>((g() % 3) * 10 + g() % 3);
        p[PlaneBrightnessDeficit - 1][i] = g() % 2 ? 0.0f : unit(g) * 5;
        p[PlaneCompensatorTransmission - 1][i] = unit(g) * 3.5f;
        p[PlaneMeanDolpDifference - 1][i] = unit(g) * 40.0f - 5.0f;
        p[PlaneDop - 1][i] = unit(g) * 1.5f;
        p[PlaneDolp - 1][i] = unit(g) * 1.5f;
        p[PlaneDocp - 1][i] = g() % 8 == 0 ? 0.0f : unit(g) * 1.2f;
    }
    return o;
}

struct Case {
    const char* name;
    int frames;
    bool sixteen;
    float addition;
    std::uint64_t digest;
};

const Case kCases[] = {
    {"Four", 4, false, 0.0f, 0xee032525ba124298ull},
    {"Six", 6, false, 0.0f, 0xc7c28128aec292d3ull},
    {"FourWithAddition", 4, false, 3.5f, 0xb233436179e61c3dull},
    {"SixBelowZero", 6, false, -2.0f, 0xe64108cfdb76d244ull},
    {"FourSixteenBit", 4, true, 0.0f, 0x59b7bb1dcdf94140ull},
    {"SixSixteenBit", 6, true, 7.0f, 0xdafd8574574ec913ull},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class MapDigest : public ::testing::TestWithParam<Case> {};

TEST_P(MapDigest, EveryMapAndSavedBitmapStaysBitForBit)
{
    ThreadCountGuard guard;
    const Case& c = GetParam();
    ImageObject o = makeObject(c.frames, c.sixteen, c.addition, 19u + static_cast<unsigned>(c.frames) * 3u +
                                                                    (c.sixteen ? 50u : 0u));
    const BmpResolution res{};
    for (unsigned threads : {1u, 0u, 3u}) {
        setThreadCount(threads);
        Digest d;
        for (bool variant : {false, true}) {
            DisplayOptions opt;
            opt.MarkOverRangePoints = variant;
            opt.GradientDirectionColouring = variant;
            opt.ShowIntensityAsBrightness = variant;
            opt.ShowEllipticityAsBrightness = !variant;
            opt.ComputeWithout90Frame = variant;
            for (int mode = 0; mode <= 64; ++mode) {
                digestMap(d, renderMainMap(o, opt, mode));
                if (const auto file = mapImageFile(o, opt, mode, res)) d.all(*file);
            }
        }
        // The ellipsometric maps at the polarizer's special angles and between them.
        for (double angle : {0.7853981625, -0.7853981625, 0.7853981625 + 4e-6, 0.0, 1.5707963705, -1.5707963705,
                             0.3, -1.2, 1.1}) {
            o.ObjectPolarizerAngle = angle;
            for (bool without90 : {false, true}) {
                DisplayOptions opt;
                opt.ComputeWithout90Frame = without90;
                for (int mode : {56, 57, 59, 60}) {
                    digestMap(d, renderMainMap(o, opt, mode));
                    d.all(*mapImageFile(o, opt, mode, res));
                }
            }
        }
        o.ObjectPolarizerAngle = 0.7853981625;
        digestMap(d, ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3(o));
        digestMap(d, ПодпрогрОтрисовкиПолярнУглаВПлоскS2S3ЧБ(o));
        // After a deliberate change of a map rule, SV_PRINT_MAP_DIGESTS=1 prints the new values.
        if (std::getenv("SV_PRINT_MAP_DIGESTS") && threads == 1)
            std::printf("%s 0x%016llxull\n", c.name, static_cast<unsigned long long>(d.h));
        EXPECT_EQ(d.h, c.digest) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, MapDigest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sv
