// The saved maps whose rule differs from the screen map's: crafted pixels, analysed from their
// frames as the fill analyses them, saved, and compared with the colour the saved map's own rule
// gives; the screen map of the same pixel keeps its own colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/compute/pixel_line.h"
#include "engine/export/map_image.h"
#include "engine/maps/map_pixels.h"
#include "engine/maps/map_render.h"
#include "engine/pixelinfo/one_pixel.h"
#include "tests/engine/export/export_fixture.h"
#include "tests/engine/maps/map_fixture.h"

namespace {

using namespace sv;
using sv::testing::rgbText;

constexpr double kThirtyDegrees = 0.523598775;
constexpr double kUnset = kPolarizerAngleNotSet;

std::uint32_t savedPixel(const ImageObject& o, const DisplayOptions& opt, int mode)
{
    const std::optional<FileBytes> f = mapImageFile(o, opt, mode, {});
    if (!f) return 0xdeadbeef;
    const std::string s(bytesOf(*f));
    return rgb(static_cast<unsigned char>(s[56]), static_cast<unsigned char>(s[55]), static_cast<unsigned char>(s[54]));
}

ImageObject pixelOf(const std::vector<float>& frames, double angle)
{
    PixelLine line;
    line.intensities = frames;
    ImageObject o = onePixelObject(line, 255.0f);
    o.ObjectZoom = 1;
    o.ObjectPolarizerAngle = angle;
    return o;
}

struct Options {
    bool without90 = false;
    bool intensity = false;    // ShowIntensityAsBrightness
    bool ellipticity = false;  // ShowEllipticityAsBrightness
};

struct FrameCase {
    const char* what;
    int mode;
    std::vector<float> frames;  // I0, I45, I90, I135 (, Iк45, Iк135)
    double angle;
    Options options;
    std::uint32_t saved;
};

TEST(MapFileRules, SavedPixelsOfCraftedFrames)
{
    const std::vector<FrameCase> cases = {
        // The composite: s = degree / range at most 1 and V = 224, with no case of its own above 1.
        {"composite, degree above 1", 0, {200, 100, 0, 60}, kUnset, {}, rgb(224, 42, 0)},
        // Psi and Delta without the 90° frame: Psi of the ratio, no |tg P| factor.
        {"59 without 90°, P = 30°", 59, {50, 50, 80, 50}, kThirtyDegrees, {true}, rgb(70, 128, 13)},
        // Amplitude ratio and phase, four frames: t = 0 with e = 0 is white.
        {"28 linear at azimuth 0", 28, {200, 100, 0, 100}, kUnset, {}, rgb(255, 255, 255)},
        // Phase in grey, four frames: a vertical azimuth with e ≠ 0 is grey 64.
        {"48 vertical azimuth", 48, {50, 100, 150, 100}, kUnset, {}, rgb(64, 64, 64)},
        // Phase in grey, six frames: δ·255/2π in double precision lies just below 175.5, which
        // a product rounded to single precision would lift to 176.
        {"48 six frames, just below a half level", 48, {150, 101, 11, 143, 44, 108}, kUnset, {}, rgb(175, 175, 175)},
        // Delta in grey, four frames without the 90° frame: Y out of range with I45 ≠ I135 takes
        // s = sin 0.1, and C > 1 gives Delta = 0; equal diagonals are undefined; Y = -1 takes
        // s = sin 3.04159265.
        {"60 four frames, Y below -1", 60, {100, 50, 0, 30}, 0.5, {true}, rgb(0, 0, 0)},
        {"60 four frames, Y below -1, I45 = I135", 60, {100, 40, 10, 40}, 0.5, {true}, rgb(0, 192, 192)},
        {"60 four frames, Y = -1", 60, {100, 51, 0, 49}, 0.5, {true}, rgb(111, 111, 111)},
        // Six frames at 45° with the 90° frame and I90 = 0: Y below -1 takes s = sin 0.1, and the
        // cosine out of range gives 0 or π.
        {"60 six frames at 45°, Y below -1, C > 1", 60, {100, 60, 0, 20, 40, 60}, kPolarizerAngleOnOpening, {},
         rgb(0, 0, 0)},
        {"60 six frames at 45°, Y below -1, C < -1", 60, {100, 20, 0, 60, 40, 60}, kPolarizerAngleOnOpening, {},
         rgb(128, 128, 128)},
        {"60 six frames at 45°, C > 1", 60, {20, 100, 0, 10, 40, 60}, kPolarizerAngleOnOpening, {}, rgb(0, 0, 0)},
        {"56 at π/4", 56, {100, 100, 100, 100}, kPolarizerAngleOnOpening, {}, rgb(128, 128, 128)},
        {"56 at π/4, I90 = 0", 56, {0, 2, 0, 3}, kPolarizerAngleOnOpening, {}, rgb(0, 0, 0)},
        {"60 six frames at π/4", 60, {60, 80, 0, 40, 40, 80}, kPolarizerAngleOnOpening, {}, rgb(205, 205, 205)},
        // An angle not set is no angle: no file (savedPixel's stand-in), whatever the pixel.
        {"56 with no angle set", 56, {100, 100, 100, 100}, kUnset, {}, 0xdeadbeef},
        {"57 with no angle set", 57, {100, 60, 20, 40}, kUnset, {}, 0xdeadbeef},
        {"59 with no angle set", 59, {0, 2, 0, 3}, kUnset, {}, 0xdeadbeef},
        {"60 six frames with no angle set", 60, {60, 80, 0, 40, 40, 80}, kUnset, {}, 0xdeadbeef},
    };
    for (const FrameCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ImageObject o = pixelOf(c.frames, c.angle);
        DisplayOptions opt;
        opt.ComputeWithout90Frame = c.options.without90;
        opt.ShowIntensityAsBrightness = c.options.intensity;
        opt.ShowEllipticityAsBrightness = c.options.ellipticity;
        EXPECT_EQ(rgbText(savedPixel(o, opt, c.mode)), rgbText(c.saved));
    }
}

// The screen maps of the same pixels keep their own rules.
TEST(MapFileRules, TheScreenKeepsItsOwnColours)
{
    struct Case {
        int mode;
        std::vector<float> frames;
        double angle;
        bool without90;
        std::uint32_t screen;
    };
    for (const Case& c : std::vector<Case>{{0, {200, 100, 0, 60}, kUnset, false, rgb(255, 48, 0)},
                                           {28, {200, 100, 0, 100}, kUnset, false, rgb(0, 0, 0)},
                                           {48, {50, 100, 150, 100}, kUnset, false, rgb(128, 128, 128)},
                                           {48, {150, 101, 11, 143, 44, 108}, kUnset, false, rgb(176, 176, 176)},
                                           {60, {100, 51, 0, 49}, 0.5, true, rgb(0, 192, 192)}}) {
        SCOPED_TRACE(c.mode);
        ImageObject o = pixelOf(c.frames, c.angle);
        DisplayOptions opt;
        opt.ComputeWithout90Frame = c.without90;
        opt.ShowIntensityAsBrightness = false;
        opt.ShowEllipticityAsBrightness = false;
        const RenderResult r = renderMainMap(o, opt, c.mode);
        ASSERT_EQ(r.status, MapStatus::Drawn);
        EXPECT_EQ(rgbText(r.raster.at(1, 1)), rgbText(c.screen));
    }
}

// The composite's brightness by the saved map's own order of choices, on planes set directly:
// azimuth 0 and degree 0.5 give (V, V/2, V/2).
TEST(MapFileRules, SavedCompositeBrightness)
{
    struct Case {
        const char* what;
        int frames;
        bool intensity, ellipticity;
        float degree;
        std::uint32_t saved;
    };
    const std::vector<Case> cases = {
        {"four frames, 224", 4, false, true, 0.5f, rgb(224, 112, 112)},
        {"four frames, intensity", 4, true, false, 0.5f, rgb(100, 50, 50)},
        {"four frames above 1, intensity", 4, true, false, 1.5f, rgb(100, 0, 0)},
        {"four frames above 1", 4, false, false, 1.5f, rgb(224, 0, 0)},
        {"six frames, neither: 224", 6, false, false, 0.5f, rgb(224, 112, 112)},
        {"six frames, both: the intensity", 6, true, true, 0.5f, rgb(100, 50, 50)},
        {"six frames, ellipticity 0.5", 6, false, true, 0.5f, rgb(192, 96, 96)},
        {"six frames, intensity", 6, true, false, 0.5f, rgb(100, 50, 50)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = sv::test::objectOf(1, 1, c.frames);
        o.table.at(1, 1, PlaneMeanIntensity) = 100.0f;
        o.table.at(1, 1, c.frames == 4 ? PlaneDolp : PlaneDop) = c.degree;
        o.table.at(1, 1, PlaneEllipticity) = 0.5f;
        DisplayOptions opt;
        opt.ShowIntensityAsBrightness = c.intensity;
        opt.ShowEllipticityAsBrightness = c.ellipticity;
        EXPECT_EQ(rgbText(savedPixel(o, opt, 0)), rgbText(c.saved));
    }
}

// Map 19 of a 16-bit object: q = gain · plane + 127.5 in double precision, which the single-
// precision sum rounds one level off next to a half.
TEST(MapFileRules, SavedStokesCompositeOfSixteenBitDataInDoublePrecision)
{
    ImageObject o = sv::test::objectOf(1, 1, 6);
    o.ObjectMinBrightness = 0;
    o.ObjectMaxBrightness = 4000;
    const IntensityScale scale = objectIntensityScale(o);
    ASSERT_TRUE(scale.sixteenBit);
    // A plane value whose q lies within a Single's rounding of x.5.
    float value = 0.0f;
    int singleByte = 0, doubleByte = 0;
    for (int k = 1; k < 4000 && singleByte == doubleByte; ++k) {
        const double target = (k % 250) + 0.5 - 127.5;
        value = static_cast<float>(target / scale.gain);
        for (int step = 0; step < 4 && singleByte == doubleByte; ++step) {
            value = std::nextafter(value, step < 2 ? 1e9f : -1e9f);
            singleByte = stokesComponent(value, scale);
            doubleByte = stokesFileComponent(value, scale);
        }
    }
    ASSERT_NE(singleByte, doubleByte) << "no plane value next to a half found";
    const double q = static_cast<double>(scale.gain) * value + 127.5;
    EXPECT_EQ(doubleByte, static_cast<int>(std::nearbyint(q)));
    o.table.at(1, 1, PlaneA2) = value;
    o.table.at(1, 1, PlaneB2) = value;
    o.table.at(1, 1, PlaneCompensatorHalfDifference) = value;
    EXPECT_EQ(rgbText(savedPixel(o, {}, 19)), rgbText(rgb(doubleByte, doubleByte, doubleByte)));
    EXPECT_EQ(rgbText(renderMainMap(o, {}, 19).raster.at(1, 1)), rgbText(rgb(singleByte, singleByte, singleByte)));
}

// Map 43: the doubled deviation from the harmonic fit is summed in single precision, which here
// reaches 33.5 (grey 34) where a double sum stays below it.
TEST(MapFileRules, SavedHarmonicFaultsSumInSinglePrecision)
{
    ImageObject o = sv::test::objectOf(1, 1, 4);
    const std::pair<int, float> planes[] = {{PlaneMeanIntensity, 70.4283447f}, {PlaneA2, -0.984426498f},
                                            {PlaneB2, -0.875729561f},          {PlaneI0, 59.9036407f},
                                            {PlaneI45, 70.6878128f},           {PlaneI90, 74.0221634f},
                                            {PlaneI135, 67.8389435f},          {PlaneEllipticity, 0.5f}};
    for (const auto& [k, v] : planes) o.table.at(1, 1, k) = v;
    EXPECT_EQ(rgbText(savedPixel(o, {}, 43)), rgbText(rgb(34, 34, 34)));
    EXPECT_EQ(rgbText(renderMainMap(o, {}, 43).raster.at(1, 1)), rgbText(rgb(33, 33, 33)));
}

// The saved six-frame phase in grey at every level boundary: δ a few representable steps either
// side of (k + 0.5)·2π/255, each saved as ⌊δ·255/2π + 0.5⌋ with the product in double precision.
TEST(MapFileRules, SavedSixFramePhaseGreyAtEveryBoundary)
{
    constexpr double kGreyPerTurn = 40.584510534807876;  // 255 / 6.2831853
    constexpr double kHalfTurn = 3.14159265, kTurn = 6.2831853;
    constexpr int kSteps = 6;
    // With s2 = ±1 (one diagonal frame dark) δ is atan(s3) on the right half, atan(−s3) + π on
    // the left, and atan(s3) + 2π below the axis.
    struct Pixel {
        float s2, s3;
    };
    std::vector<Pixel> pixels;
    for (int k = 0; k < 255; ++k) {
        const double boundary = (k + 0.5) / kGreyPerTurn;
        const bool left = boundary > kHalfTurn / 2 && boundary < 1.5 * kHalfTurn;
        const double rest = left ? boundary - kHalfTurn : boundary > kHalfTurn ? boundary - kTurn : boundary;
        const float s2 = left ? -1.0f : 1.0f;
        float s3 = static_cast<float>(std::tan(rest) * s2);
        for (int step = 0; step < kSteps; ++step) s3 = std::nextafter(s3, -1e30f);
        for (int step = -kSteps; step <= kSteps; ++step, s3 = std::nextafter(s3, 1e30f)) pixels.push_back({s2, s3});
    }
    const int n = static_cast<int>(pixels.size());
    ImageObject o = sv::test::objectOf(n, 1, 6);
    for (int x = 1; x <= n; ++x) {
        const Pixel& p = pixels[x - 1];
        o.table.at(x, 1, p.s2 > 0 ? PlaneI45 : PlaneI135) = 1.0f;
        o.table.at(x, 1, PlaneCompensatorHalfDifference) = p.s3 < 0 ? -1.0f : 1.0f;
        o.table.at(x, 1, PlaneDocp) = std::fabs(p.s3);
    }
    const std::optional<FileBytes> f = mapImageFile(o, {}, 48, {});
    ASSERT_TRUE(f);
    const std::string s(bytesOf(*f));
    const RenderResult screen = renderMainMap(o, {}, 48);
    ASSERT_EQ(screen.status, MapStatus::Drawn);
    int lifted = 0;
    for (int x = 1; x <= n; ++x) {
        const Pixel& p = pixels[x - 1];
        const double d = std::atan(static_cast<double>(p.s3 / p.s2));
        const float delta = static_cast<float>(p.s2 < 0 ? d + kHalfTurn : p.s3 < 0 ? d + kTurn : d);
        const int g = std::min(255, static_cast<int>(std::floor(static_cast<double>(delta) * kGreyPerTurn + 0.5)));
        const int screenG = static_cast<int>(std::floor(static_cast<float>(delta * kGreyPerTurn) + 0.5));
        lifted += screenG != g;
        const std::size_t at = 54 + 3 * static_cast<std::size_t>(x - 1);
        ASSERT_EQ(static_cast<unsigned char>(s[at]), g) << "pixel " << x << ", δ = " << delta;
        EXPECT_EQ(rgbText(screen.raster.at(x, 1)), rgbText(rgb(screenG, screenG, screenG))) << "pixel " << x;
    }
    // The scan reaches the δ whose single-precision product the screen rounds up.
    EXPECT_GT(lifted, 0);
}

}  // namespace
