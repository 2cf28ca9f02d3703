// The shift measures at the ends of the accepted weights: every sum holds, and weights scaled by a
// factor that keeps every level exact find the shifts the same weights find at their usual size.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <climits>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/compute/frame_alignment.h"
#include "engine/compute/grey_conversion.h"
#include "engine/model/image_object.h"
#include "engine/shift/frame_intensity.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/statistics_walk.h"
#include "tests/engine/shift/search_scenes.h"

namespace sv {
namespace {

// The scene's colour frames (red, four and three fifths of it in green and blue) made strongly
// polarized, so that misplaced frames exceed a degree of 1 in places and every measure, C
// included, tells trials apart: the 90° and 135° frames are darkened to an eighth.
ImageObject strongScene(int frames, const std::array<int, 6>& dx, const std::array<int, 6>& dy)
{
    ImageObject o = scene(Kind::Colour24, 40, 36, frames, dx, dy);
    for (int k : {3, 4})
        for (std::uint8_t& v : o.frames.slot8(k)) v = static_cast<std::uint8_t>(v / 8);
    o.ObjectBrightnessRule = 6;
    return o;
}

void setWeights(ImageObject& o, std::array<float, 3> w)
{
    o.BrightnessWeightRed = w[0];
    o.BrightnessWeightGreen = w[1];
    o.BrightnessWeightBlue = w[2];
}

// Under weights without a negative one the unit is the frames' grey scale: the sum of the weights,
// exactly 1 (or the power of two beside it) for decimal weights that add up to 1 but not as singles.
TEST(ShiftMeasures, TheUnitOfWeightsWithoutANegativeOneIsTheirSum)
{
    ImageObject o = strongScene(4, {}, {});
    const struct {
        std::array<float, 3> w;
        double unit;
    } cases[] = {
        {{0.299f, 0.587f, 0.114f}, 1.0},
        {{0.2627f, 0.678f, 0.0593f}, 1.0},
        {{0.1495f, 0.2935f, 0.057f}, 0.5},
        {{1, 1, 1}, 3.0},
        {{6e5f, 6e5f, 6e5f}, 1.8e6},
        {{0.25f, 0.25f, 0.0f}, 0.5},
        {{0.3f, 0, 0}, static_cast<double>(0.3f)},
        {{1e-6f, 0, 0}, static_cast<double>(1e-6f)},
        {{0, 0, 0}, 1.0},
    };
    for (const auto& c : cases) {
        setWeights(o, c.w);
        EXPECT_EQ(shiftMeasureUnit(o), c.unit) << c.w[0] << " " << c.w[1] << " " << c.w[2];
    }
    // Other rules and frames that take no weights count as they always have.
    setWeights(o, {1e-6f, 0, 0});
    o.ObjectBrightnessRule = 4;
    EXPECT_EQ(shiftMeasureUnit(o), 1.0);
    // The sum is shown in the frames' own intensity units.
    EXPECT_EQ(differenceSumText(2391, 1.0, ','), "2391");
    EXPECT_EQ(differenceSumText(797, 3.0, ','), "2391");
    EXPECT_EQ(differenceSumText(797, 1.8e6, ','), "1434600000");
    EXPECT_EQ(differenceSumText(797, static_cast<double>(0.3f), ','), "239,1");
    EXPECT_EQ(differenceSumText(784, 0x1p-18, ','), "0,002991");
}

// Pairs of frames dark at their usual weights: a block in which the 45° and 135° frames are black
// and the 0° and 90° frames hold 1 or 2 in red (levels up to 3 at weights adding up to 1). Shifted
// frames move its edges, so that trials differ in how many such pixels the fragment holds.
void darkenBlock(ImageObject& o, int x0, int y0, int w, int h)
{
    for (int k = 1; k <= 4; ++k) {
        auto& px = o.frames.slot8(k);
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const std::size_t i = 3 * (static_cast<std::size_t>(y - 1) * o.ObjectWidth + (x - 1));
                const int v = k % 2 == 0 ? 0 : 1 + (x * 7 + y * 3 + k) % 2;
                px[i] = static_cast<std::uint8_t>(v);
                px[i + 1] = px[i + 2] = static_cast<std::uint8_t>(v > 0 ? v - 1 : 0);
            }
    }
}

// Every measure of both searches, inside the image and at its edge, on the lane code and on the
// plain one: weights scaled by a factor record the shifts and the values of their usual size, measure
// A counting in units of the grey scale and the dark pairs of the comb test judged in it. The factors
// are those whose levels stay exact in single precision (6·10^5 and 7 times weights of eighths, powers
// of two down to the smallest the range takes), so that every trial is measured the same to the bit;
// (other factors round each level by up to half a unit of single precision, and a trial that all but
// ties another may then fall the other way).
TEST(ShiftMeasures, ScaledWeightsFindTheSameShiftsForEveryMeasure)
{
    const struct Case {
        const char* what;
        int frames;
        bool edge;
        ShiftSearchCode code;
        std::array<float, 3> weights;
        double factor;
    } cases[] = {
        {"four, inside, largest", 4, false, ShiftSearchCode::Best, {0.5f, 0.25f, 0.25f}, 6e5},
        {"four, inside, largest, plain", 4, false, ShiftSearchCode::Plain, {0.5f, 0.25f, 0.25f}, 6e5},
        {"four, inside, 7, plain", 4, false, ShiftSearchCode::Plain, {0.5f, 0.25f, 0.25f}, 7},
        {"four, inside, largest grey", 4, false, ShiftSearchCode::Best, {1, 1, 1}, 2e5},
        {"four, edge, largest red", 4, true, ShiftSearchCode::Best, {1, 0, 0}, 6e5},
        {"six, inside, largest", 6, false, ShiftSearchCode::Best, {0.5f, 0.25f, 0.25f}, 6e5},
        {"six, edge, largest, plain", 6, true, ShiftSearchCode::Plain, {0.5f, 0.25f, 0.25f}, 6e5},
        {"four, edge, 2^-10", 4, true, ShiftSearchCode::Best, {0.5f, 0.25f, 0.125f}, 0x1p-10},
        {"six, inside, smallest, plain", 6, false, ShiftSearchCode::Plain, {0.5f, 0.25f, 0.125f}, 0x1p-16},
        {"six, edge, smallest", 6, true, ShiftSearchCode::Best, {0.5f, 0.25f, 0.125f}, 0x1p-16},
        {"four, inside, smallest", 4, false, ShiftSearchCode::Best, {0.5f, 0.5f, 0.0f}, 0x1p-18},
    };
    const std::array<int, 6> dx{0, 1, -1, 2, 0, 1}, dy{0, -2, 1, 0, 1, -1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = strongScene(c.frames, dx, dy);
        darkenBlock(o, c.edge ? 1 : 14, c.edge ? 3 : 12, 8, 7);
        o.ReferenceFrame = 1;
        const auto search = [&](double factor) {
            setWeights(o, {static_cast<float>(c.weights[0] * factor), static_cast<float>(c.weights[1] * factor),
                           static_cast<float>(c.weights[2] * factor)});
            ShiftToolState s;
            placeFragment(s, c.edge ? 1 : 12, c.edge ? 3 : 10, c.edge ? 20 : 16);
            const ShiftSearchOutcome r = runShiftSearch(s, o, {}, c.code);
            EXPECT_EQ(r.edge, c.edge);
            return std::pair{s, r};
        };
        const auto [usual, r1] = search(1.0);
        const auto [scaled, rc] = search(c.factor);
        ASSERT_TRUE(r1.ran && rc.ran);
        EXPECT_EQ(rc.passing, r1.passing);
        EXPECT_GT(usual.BestA, 0);
        EXPECT_GT(usual.BestC, 0.0f) << "measure C tells the trials apart";
        for (const char m : {'A', 'B', 'C', 'D'})
            for (int k = 1; k <= c.frames; ++k) EXPECT_EQ(recordedShift(scaled, m, k), recordedShift(usual, m, k)) << m << k;
        EXPECT_EQ(scaled.BestA, usual.BestA);
        EXPECT_EQ(scaled.BestB, usual.BestB);
        EXPECT_NEAR(scaled.BestC, usual.BestC, 1e-5 * usual.BestC);
        if (c.frames == 6) {
            EXPECT_GT(usual.BestD, 0.0f);
            EXPECT_NEAR(scaled.BestD, usual.BestD, 1e-5 * usual.BestD);
        }
    }
}

// Weights adding up to 3 count as weights adding up to 1 do: measure A in thirds of their levels
// and a pair of frames up to 15 of them dark (here every level of the scene is a whole number under
// both).
TEST(ShiftMeasures, WeightsAddingUpToThreeCountAsThoseAddingUpToOne)
{
    const std::array<int, 6> dx{0, 1, -1, 2, 0, 0}, dy{0, -2, 1, 0, 0, 0};
    ImageObject o = strongScene(4, dx, dy);
    darkenBlock(o, 14, 12, 8, 7);
    for (int k = 1; k <= 4; ++k)  // grey frames: levels R under (1, 0, 0), 3R under (1, 1, 1)
        for (std::size_t i = 0; i < o.frames.slot8(k).size(); i += 3)
            o.frames.slot8(k)[i + 1] = o.frames.slot8(k)[i + 2] = o.frames.slot8(k)[i];
    o.ReferenceFrame = 1;
    const auto search = [&](std::array<float, 3> w) {
        setWeights(o, w);
        ShiftToolState s;
        placeFragment(s, 12, 10, 16);
        EXPECT_TRUE(runShiftSearch(s, o).ran);
        return s;
    };
    const ShiftToolState one = search({1, 0, 0}), three = search({1, 1, 1});
    EXPECT_EQ(three.BestA, one.BestA);
    EXPECT_EQ(three.BestB, one.BestB);
    for (const char m : {'A', 'B', 'C'})
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(recordedShift(three, m, k), recordedShift(one, m, k)) << m << k;
}

// At the smallest weights measure A still finds the displacements of cut frames, where a sum
// rounded to whole grey levels was 0 for every trial and named no shift at all.
TEST(ShiftMeasures, MeasureAFindsTheDisplacementsAtTheSmallestWeights)
{
    const std::array<int, 6> dx{0, 2, -1, 3, 0, 0}, dy{0, -1, 3, -2, 0, 0};
    ImageObject o = scene(Kind::Colour24, 40, 36, 4, dx, dy);
    o.ReferenceFrame = 1;
    o.ObjectBrightnessRule = 6;
    setWeights(o, {1e-6f, 1e-6f, 1e-6f});
    ShiftToolState s;
    placeFragment(s, 13, 11, 14);
    ASSERT_TRUE(runShiftSearch(s, o).ran);
    EXPECT_GT(s.BestA, 0);
    for (int k = 2; k <= 4; ++k)
        EXPECT_EQ(recordedShift(s, 'A', k), (std::array<int, 2>{dx[static_cast<std::size_t>(k - 1)], dy[static_cast<std::size_t>(k - 1)]}))
            << k;
}

// The largest sums a fragment and the whole image reach: frames white at 0° and 90° and black at
// 45° and 135°. Under the largest weights each pixel's term is 2 x 255 units of the grey scale,
// whatever the weights; 16-bit frames on the narrowest display scale (gain 255) give each pixel a
// term of 2 x 255 x 65535, 1024 of them in the largest fragment beyond 32 bits, and every interior
// pixel of an image further.
TEST(ShiftMeasures, TheLargestSumsHold)
{
    for (const bool sixteen : {false, true})
    for (const int frames : {4, 6}) {
        SCOPED_TRACE(std::to_string(frames) + (sixteen ? " 16-bit frames" : " colour frames"));
        const int w = 300, h = 200;
        ImageObject o;
        o.ObjectWidth = w;
        o.ObjectHeight = h;
        o.ObjectFrameCount = static_cast<std::int16_t>(frames);
        o.ObjectBrightnessRule = 6;
        o.ReferenceFrame = 2;
        setWeights(o, {6e5f, 6e5f, 6e5f});
        o.ObjectBrightnessGain = 255.0f;
        o.ObjectBrightnessOffset = 0.0f;
        o.frames.reset(w, h, sixteen ? FrameFormat::ST : FrameFormat::BM);
        o.frames.bitsPerPixel = sixteen ? 16 : 24;
        for (int k = 1; k <= frames; ++k) {
            const bool white = k == 1 || k == 3 || k == 5;
            if (sixteen) {
                auto& px = o.frames.slot16(k);
                std::fill(px.begin(), px.end(), static_cast<std::uint16_t>(white ? 65535 : 0));
            } else {
                auto& px = o.frames.slot8(k);
                std::fill(px.begin(), px.end(), static_cast<std::uint8_t>(white ? 255 : 0));
            }
        }
        const std::int64_t term = sixteen ? 2 * 255 * std::int64_t{65535} : 2 * 255;
        ShiftToolState s;
        placeFragment(s, 100, 80, 32);
        ASSERT_TRUE(runShiftSearch(s, o).ran);
        EXPECT_EQ(s.BestA, 1024 * term);
        if (frames == 6) {
            EXPECT_EQ(s.ZeroSumA, 1024 * term);
            EXPECT_EQ(s.PreSumA(3, -3, 3, -3, 3, -3), 1024 * term);
        }
        if (sixteen) { EXPECT_GT(s.BestA, INT32_MAX); }
        const WholeImageMeasures m = measureWholeImage(*buildStatisticsPlanes(o), {}, {});
        EXPECT_EQ(m.SumA, static_cast<std::int64_t>(w - 2) * (h - 2) * term);
        EXPECT_EQ(m.CombCount1, (w - 2) * (h - 2));
    }
}

// Weights that all but cancel count in a grey step far below the levels of a coloured pixel:
// 600000, -599999.9375, -0.06249999 add up to 1.2·10^-8, and pure red reads 1.5·10^8, some 10^16
// steps. Frames red at 0° and 90° and black at 45° and 135° reach every sum's hold: a fragment's
// measure A holds at 2^51 in the lanes and the plain code alike, the whole image's at 2^61, and the
// alignment check's brightness sum and mean within their types; a grey pixel of the same frames
// counts a whole number of steps as ever.
TEST(ShiftMeasures, SumsHoldUnderWeightsThatAllButCancel)
{
    const int w = 120, h = 90;
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = 4;
    o.ObjectBrightnessRule = 6;
    o.ReferenceFrame = 2;
    setWeights(o, {6e5f, -599999.9375f, -0.06249999f});
    o.frames.reset(w, h, FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 4; ++k) {
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < px.size(); i += 3) px[i] = static_cast<std::uint8_t>(k % 2 == 1 ? 255 : 0);
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    const double unit = shiftMeasureUnit(o);
    ASSERT_GT(unit, 0.0);
    ASSERT_LT(unit, 2e-8);
    for (const ShiftSearchCode code : {ShiftSearchCode::Best, ShiftSearchCode::Plain}) {
        ShiftToolState s;
        placeFragment(s, 40, 30, 32);
        ASSERT_TRUE(runShiftSearch(s, o, {}, code).ran);
        EXPECT_EQ(s.BestA, static_cast<std::int64_t>(kDifferenceSumLimit));
        EXPECT_TRUE(s.BestAX1 == 0 && s.BestAY1 == 0 && s.BestAX3 == 0 && s.BestAY3 == 0) << "the trials tie";
    }
    const WholeImageMeasures m = measureWholeImage(*buildStatisticsPlanes(o), {}, {});
    EXPECT_EQ(m.SumA, kWholeDifferenceSumLimit);
    // Two halves of the image walked one after the other hold as one walk does.
    const WholeImageMeasures twice = measureWholeImage(*buildStatisticsPlanes(o), {}, {}, m);
    EXPECT_EQ(twice.SumA, kWholeDifferenceSumLimit);

    const GreyRule rule{6, o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
    const FrameGreySource grey(o.frames, 4, rule);
    const FrameTexture red = measureTexture(grey, 1, unit);
    EXPECT_EQ(red.meanBrightness, INT32_MAX);
    EXPECT_GT(red.brightnessSum, 0);
    // Grey pixels read as so many steps of their own level: 200 steps each.
    for (std::size_t i = 0; i < o.frames.slot8(2).size(); ++i) o.frames.slot8(2)[i] = 200;
    EXPECT_EQ(measureTexture(grey, 2, unit).meanBrightness, 200);
}

// The statistics of the applied shifts and their displays, and the search over them that the
// window keeps: at weights 6·10^5 times (1, 1, 1) the whole-image sums count the same units of the
// grey scale and every record names the same shifts.
TEST(ShiftMeasures, StatisticsOfAppliedShiftsAtTheLargestWeights)
{
    const std::array<int, 6> dx{0, 1, 0, -1, 0, 0}, dy{0, 0, 1, 0, 0, 0};
    ImageObject o = strongScene(4, dx, dy);
    o.ReferenceFrame = 1;
    const auto full = [&](float weight) {
        setWeights(o, {weight, weight, weight});
        ShiftToolState s;
        loadShiftTool(s, o);
        s.ShiftSearchRange = 1;
        s.ChosenFrame = 2;
        EXPECT_TRUE(fullShiftSearch(s, o).ran);
        return s;
    };
    const ShiftToolState usual = full(1.0f), large = full(6e5f);
    EXPECT_EQ(large.BestA, usual.BestA);
    EXPECT_EQ(large.BestB, usual.BestB);
    EXPECT_NEAR(large.BestC, usual.BestC, 1e-5 * usual.BestC);
    for (const char m : {'A', 'B', 'C'})
        for (int k = 1; k <= 4; ++k) EXPECT_EQ(recordedShift(large, m, k), recordedShift(usual, m, k)) << m << k;
    for (int a = -1; a <= 1; ++a)
        for (int b = -1; b <= 1; ++b)
            EXPECT_EQ(large.CacheA(a, b, 0, 0, 0, 0), usual.CacheA(a, b, 0, 0, 0, 0));
    // The caption of the applied shifts shows the sum in the frames' intensity units.
    ShiftToolState s = large;
    s.SumA = s.CombCount1 = s.CombCount2 = 0;
    s.ExcessSum = 0.0f;
    const StatisticsView v = ВычислениеСтатистики(s, o, ',');
    ASSERT_TRUE(v.Label18);
    EXPECT_EQ(v.Label18->rfind("Сумма разностей интенсивностей " +
                                   std::to_string(large.CacheA(0, 0, 0, 0, 0, 0) * 1800000) + ",", 0),
              0u)
        << *v.Label18;
}

// Grey frames: every channel of the scene's frames takes its red.
void makeGrey(ImageObject& o)
{
    for (int k = 1; k <= o.ObjectFrameCount; ++k) {
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < px.size(); i += 3) px[i + 1] = px[i + 2] = px[i];
    }
}

std::array<float, 3> times(std::array<float, 3> w, double factor)
{
    return {static_cast<float>(w[0] * factor), static_cast<float>(w[1] * factor), static_cast<float>(w[2] * factor)};
}

// Every pixel of the frames holds `value` in channel c (0 red, 1 green, 2 blue); palette frames hold
// it in every entry of their palettes.
void holdChannel(ImageObject& o, std::size_t c, std::uint8_t value)
{
    for (int k = 1; k <= o.ObjectFrameCount; ++k) {
        if (o.frames.bitsPerPixel == 8) {
            Palette& p = o.frames.palettes[static_cast<std::size_t>(k - 1)];
            (c == 0 ? p.red : c == 1 ? p.green : p.blue).fill(value);
            continue;
        }
        auto& px = o.frames.slot8(k);
        for (std::size_t i = c; i < px.size(); i += 3) px[i] = value;
    }
}

// One pixel of frame 1 (its corner) set to a colour: red on grey and tinted frames, green 1 on
// red-only ones.
void colourCorner(ImageObject& o, std::array<std::uint8_t, 3> c)
{
    auto& px = o.frames.slot8(1);
    for (std::size_t i = 0; i < 3; ++i) px[i] = c[i];
}

// Frames of which every pixel's green and blue are 0.
void makeRedOnly(ImageObject& o)
{
    holdChannel(o, 1, 0);
    holdChannel(o, 2, 0);
}

// The unit is the grey step of the weights: |kR + kG + kB|, the largest weight's magnitude where
// they add up to 0, 1 under every other rule and reading. It is the same over grey, tinted and
// red-only frames and palette frames, with or without one pixel of another colour: nothing a pixel
// holds moves it (one red pixel made 10, -9, 0 count ten times finer, one green pixel of red-only
// frames 1, 20, 0 count 21 times coarser).
TEST(ShiftMeasures, TheUnitIsTheGreyStepOfTheWeightsWhateverThePixelsHold)
{
    const struct {
        std::array<float, 3> w;
        double unit;
    } cases[] = {
        {{1, 0, 0}, 1.0},
        {{10, -9, 0}, 1.0},
        {{100, -99, 0}, 1.0},
        {{1000, -999, 0}, 1.0},
        {{3, -1, -1}, 1.0},
        {{2, -0.5f, -0.5f}, 1.0},
        {{100.1f, -99.1f, 0}, 1.0},  // adds up to 1 but for the singles' rounding
        {{0.299f, 0.587f, 0.114f}, 1.0},
        {{0.7f, -0.2f, 0.5f}, 1.0},
        {{1, 1, 1}, 3.0},
        {{1, 5, 0}, 6.0},
        {{1, 20, 0}, 21.0},
        {{5, -2, 1}, 4.0},
        {{-90, 100, 0}, 10.0},
        {{1, 1, -3}, 1.0},           // adds up to -1: a white pixel's level is -255
        {{0.5f, 0.5f, 0.5f}, 1.5},
        {{0.25f, 0.25f, 0.0f}, 0.5},
        {{1, -1, 0}, 1.0},           // adds up to 0: the largest magnitude
        {{2, -1, -1}, 2.0},
        {{-6e5f, 3e5f, 3e5f}, 6e5},
        {{1e-6f, -1e-6f, 0}, static_cast<double>(1e-6f)},
        {{0.1f, 0.2f, -0.3f}, static_cast<double>(0.3f)},  // adds up to 0 but for the singles' rounding
        // At the top of the range a step of 1 or 0.5 is far beyond the weights' roundings: it is
        // the step, not a sum of 0.
        {{6e5f, -599999, 0}, 1.0},
        {{6e5f, -6e5f, 1}, 1.0},
        {{6e5f, -599999.5f, 0}, 0.5},
        {{6e5f, -3e5f, -299998}, 2.0},
        // The weights as typed add up to what they add up to, however small beside them: no
        // allowance for their roundings makes 10^-6 or 0.0625 a sum of 0.
        {{6e5f, -6e5f, 1e-6f}, static_cast<double>(1e-6f)},
        {{100, -100, 5e-6f}, static_cast<double>(5e-6f)},
        {{1000, -1000, 5e-5f}, static_cast<double>(5e-5f)},
        {{6e5f, -599999.9375f, 0}, 0.0625},
        {{1e-6f, 1e-6f, -1e-6f}, static_cast<double>(1e-6f)},
        // Powers of two as typed, exactly, whatever the singles add up to.
        {{0.3f, 0.3f, -0.35f}, 0.25},
        {{0.1f, 0.2f, 0.7f}, 1.0},
        {{600000, -599998.5f, 0.5f}, 2.0},
        {{0, 0, 0}, 1.0},
    };
    struct Frames {
        std::string what;
        ImageObject o;
    };
    std::vector<Frames> frames;
    for (const bool corner : {false, true}) {
        ImageObject grey = strongScene(4, {}, {}), tinted = strongScene(4, {}, {}), red = strongScene(4, {}, {});
        makeGrey(grey);
        makeRedOnly(red);
        if (corner) {
            colourCorner(grey, {255, 0, 0});
            colourCorner(tinted, {255, 0, 0});
            colourCorner(red, {7, 1, 0});
        }
        const std::string with = corner ? ", one pixel of another colour" : "";
        frames.push_back({"grey" + with, std::move(grey)});
        frames.push_back({"tinted" + with, std::move(tinted)});
        frames.push_back({"red only" + with, std::move(red)});
    }
    frames.push_back({"palette", scene(Kind::Palette8, 40, 36, 4, {}, {})});
    for (Frames& f : frames) {
        SCOPED_TRACE(f.what);
        f.o.ObjectBrightnessRule = 6;
        for (const auto& c : cases) {
            setWeights(f.o, c.w);
            EXPECT_EQ(shiftMeasureUnit(f.o), c.unit) << c.w[0] << " " << c.w[1] << " " << c.w[2];
        }
        setWeights(f.o, {0.5f, -0.2f, 0.1f});
        EXPECT_NEAR(shiftMeasureUnit(f.o), 0.4, 1e-7);
        // Every other rule counts whole levels, whatever the weights kept beside it.
        setWeights(f.o, {10, -9, 0});
        for (const std::int16_t rule : {0, 4, 5, 7}) {
            f.o.ObjectBrightnessRule = rule;
            EXPECT_EQ(shiftMeasureUnit(f.o), 1.0) << rule;
        }
        f.o.ObjectBrightnessRule = 6;
    }
    // Frames read without a rule count whole levels under the weighted sum too.
    for (const Kind kind : {Kind::GreyTga, Kind::Value16}) {
        ImageObject o = scene(kind, 40, 36, 4, {}, {});
        o.ObjectBrightnessRule = 6;
        setWeights(o, {10, -9, 0});
        EXPECT_EQ(shiftMeasureUnit(o), 1.0);
    }
}

// The frames of known shifts with one red pixel in a corner of the 0° frame, far from the
// fragment: every weight set whose grey step is 1 gives the grey frames the levels of 1, 0, 0 at
// every other pixel, and every measure records the shifts 1, 0, 0 records, with the same values
// and the same whole-image measures (one red pixel made 10, -9, 0 and 100, -99, 0 find other
// shifts, and measure A of the latter 0 for every trial). On tinted and red-only frames, whose
// levels differ from set to set, the pixel moves no record of any set.
TEST(ShiftMeasures, OneColouredPixelMovesNoShift)
{
    const std::array<int, 6> dx{0, 1, -1, 2, 0, 0}, dy{0, -2, 1, 0, 0, 0};
    const std::vector<std::array<float, 3>> stepOne{
        {1, 0, 0}, {10, -9, 0}, {100, -99, 0}, {3, -1, -1}, {2, -0.5f, -0.5f}};
    const auto search = [&](ImageObject& o, std::array<float, 3> w) {
        setWeights(o, w);
        ShiftToolState s;
        placeFragment(s, 12, 10, 16);
        EXPECT_TRUE(runShiftSearch(s, o).ran);
        return std::pair{s, measureWholeImage(*buildStatisticsPlanes(o), dx, dy)};
    };
    const auto expectSame = [](const std::pair<ShiftToolState, WholeImageMeasures>& a,
                               const std::pair<ShiftToolState, WholeImageMeasures>& b) {
        for (const char m : {'A', 'B', 'C'})
            for (int k = 1; k <= 4; ++k) EXPECT_EQ(recordedShift(a.first, m, k), recordedShift(b.first, m, k)) << m << k;
        EXPECT_EQ(a.first.BestA, b.first.BestA);
        EXPECT_EQ(a.first.BestB, b.first.BestB);
        EXPECT_NEAR(a.first.BestC, b.first.BestC, 1e-5 * b.first.BestC);
        EXPECT_EQ(a.second.SumA, b.second.SumA);
        EXPECT_EQ(a.second.CombCount1, b.second.CombCount1);
        EXPECT_EQ(a.second.CombCount2, b.second.CombCount2);
    };

    ImageObject grey = strongScene(4, dx, dy);
    darkenBlock(grey, 14, 12, 8, 7);
    makeGrey(grey);
    grey.ReferenceFrame = 1;
    colourCorner(grey, {255, 0, 0});
    const auto first = search(grey, stepOne[0]);
    EXPECT_GT(first.first.BestA, 0);
    EXPECT_GT(first.first.BestC, 0.0f) << "measure C tells the trials apart";
    for (std::size_t i = 1; i < stepOne.size(); ++i) {
        const auto& w = stepOne[i];
        SCOPED_TRACE(::testing::Message() << "grey, " << w[0] << ", " << w[1] << ", " << w[2]);
        expectSame(search(grey, w), first);
    }

    for (const bool redOnly : {false, true}) {
        ImageObject clean = strongScene(4, dx, dy);
        darkenBlock(clean, 14, 12, 8, 7);
        if (redOnly) makeRedOnly(clean);
        clean.ReferenceFrame = 1;
        ImageObject marked = clean;
        colourCorner(marked, redOnly ? std::array<std::uint8_t, 3>{7, 1, 0} : std::array<std::uint8_t, 3>{255, 0, 0});
        for (const auto& w : {stepOne[1], stepOne[3], std::array<float, 3>{1, 20, 0}, std::array<float, 3>{0.5f, -0.2f, 0.1f}}) {
            SCOPED_TRACE(::testing::Message() << (redOnly ? "red only, " : "tinted, ") << w[0] << ", " << w[1] << ", "
                                              << w[2]);
            expectSame(search(marked, w), search(clean, w));
        }
    }
}

// The shift search over weight sets that give the frames the same levels, or the same up to a
// factor: every measure records the shifts of the first set, in both searches, in the lanes and the
// plain code, inside the image and at its edge, and the whole-image measures of the applied shifts
// agree. On grey frames (1, 0, 0), (10, -9, 0), (3, -1, -1), (100, -99, 0), (1000, -999, 0) and
// (600000, -599999, 0) give the same levels; (0.5, -0.2, 0.1) gives 0.4 of them, and its multiples by 10, 6·10^5 and 10^-5 as
// many times that; (600000, -600000, 0.000001), (100, -100, 0.000005), (1000, -1000, 0.00005) and
// (600000, -599999.9375, 0) give those of their small part, K, as (0, 0, K) does. On tinted colour frames (red, four and three fifths of it in green and blue)
// (0.5, -0.2, 0.1) and its multiples by powers of two, which give every level that many times its
// own exactly (another factor rounds each level anew, and may tip a trial that all but ties
// another). Measure A counts the same units under each.
TEST(ShiftMeasures, WeightsGivingTheSameLevelsFindTheSameShifts)
{
    const struct Setup {
        const char* what;
        int frames;
        bool edge;
        ShiftSearchCode code;
    } setups[] = {
        {"four, inside", 4, false, ShiftSearchCode::Best},
        {"four, inside, plain", 4, false, ShiftSearchCode::Plain},
        {"four, edge", 4, true, ShiftSearchCode::Best},
        {"six, inside", 6, false, ShiftSearchCode::Best},
        {"six, edge, plain", 6, true, ShiftSearchCode::Plain},
    };
    const std::array<float, 3> mixed{0.5f, -0.2f, 0.1f};
    const struct Scene {
        const char* what;
        bool grey;
        std::vector<std::array<float, 3>> sets;  // the first is the one the others are held to
    } scenes[] = {
        {"grey",
         true,
         {{1, 0, 0}, {10, -9, 0}, {3, -1, -1}, {100, -99, 0}, {1000, -999, 0}, {6e5f, -599999, 0}, mixed,
          times(mixed, 10), times(mixed, 6e5), times(mixed, 1e-5),
          // Weights whose large parts cancel give the grey frames the levels, and the grey step, of
          // the small one alone (0, 0, K): the search sees them as it sees 1, 0, 0.
          {0, 0, 1e-6f}, {6e5f, -6e5f, 1e-6f}, {0, 0, 5e-6f}, {100, -100, 5e-6f}, {0, 0, 5e-5f}, {1000, -1000, 5e-5f},
          {0.0625f, 0, 0}, {6e5f, -599999.9375f, 0}}},
        {"tinted", false, {mixed, times(mixed, 8), times(mixed, 0x1p19), times(mixed, 0x1p-16)}},
    };
    const std::array<int, 6> dx{0, 1, -1, 2, 0, 1}, dy{0, -2, 1, 0, 1, -1};
    for (const Setup& u : setups)
        for (const Scene& sc : scenes) {
            SCOPED_TRACE(std::string(u.what) + ", " + sc.what);
            ImageObject o = strongScene(u.frames, dx, dy);
            darkenBlock(o, u.edge ? 1 : 14, u.edge ? 3 : 12, 8, 7);
            if (sc.grey) makeGrey(o);
            o.ReferenceFrame = 1;
            const auto search = [&](std::array<float, 3> w) {
                setWeights(o, w);
                ShiftToolState s;
                placeFragment(s, u.edge ? 1 : 12, u.edge ? 3 : 10, u.edge ? 20 : 16);
                const ShiftSearchOutcome r = runShiftSearch(s, o, {}, u.code);
                EXPECT_TRUE(r.ran);
                EXPECT_EQ(r.edge, u.edge);
                return std::pair{s, r};
            };
            const auto whole = [&](std::array<float, 3> w) {
                setWeights(o, w);
                return measureWholeImage(*buildStatisticsPlanes(o), dx, dy);
            };
            const auto [first, r1] = search(sc.sets[0]);
            const WholeImageMeasures firstWhole = whole(sc.sets[0]);
            EXPECT_GT(first.BestA, 0);
            EXPECT_GT(first.BestC, 0.0f) << "measure C tells the trials apart";
            for (std::size_t i = 1; i < sc.sets.size(); ++i) {
                const auto& w = sc.sets[i];
                SCOPED_TRACE(::testing::Message() << w[0] << ", " << w[1] << ", " << w[2]);
                const auto [other, r] = search(w);
                EXPECT_EQ(r.passing, r1.passing);
                for (const char m : {'A', 'B', 'C', 'D'})
                    for (int k = 1; k <= u.frames; ++k)
                        EXPECT_EQ(recordedShift(other, m, k), recordedShift(first, m, k)) << m << k;
                EXPECT_EQ(other.BestA, first.BestA);
                EXPECT_EQ(other.BestB, first.BestB);
                EXPECT_NEAR(other.BestC, first.BestC, 1e-5 * first.BestC);
                if (u.frames == 6) { EXPECT_NEAR(other.BestD, first.BestD, 1e-5 * first.BestD); }
                const WholeImageMeasures m = whole(w);
                EXPECT_EQ(m.SumA, firstWhole.SumA);
                EXPECT_EQ(m.CombCount1, firstWhole.CombCount1);
                EXPECT_EQ(m.CombCount2, firstWhole.CombCount2);
            }
        }
}

}  // namespace
}  // namespace sv
