#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <random>
#include <sstream>
#include <atomic>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/compute/frame_alignment.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/grey_unit.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "tests/allocation_limit.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

enum class Kind { Paletted, TrueColour, TargaGrey, St6 };

// An object of random frames of the given kind; paletted frames each get their own palette.
ImageObject makeObject(Kind kind, int w, int h, int frames, unsigned seed, bool colour = true)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    std::mt19937 g(seed);
    switch (kind) {
    case Kind::Paletted: o.frames.reset(w, h, FrameFormat::BM); o.frames.bitsPerPixel = 8; break;
    case Kind::TrueColour: o.frames.reset(w, h, FrameFormat::BM); o.frames.bitsPerPixel = 24; break;
    case Kind::TargaGrey: o.frames.reset(w, h, FrameFormat::TG); o.frames.bitsPerPixel = 8; o.frames.tgaImageType = 3; break;
    case Kind::St6: o.frames.reset(w, h, FrameFormat::ST); o.frames.bitsPerPixel = 16; break;
    }
    for (int k = 1; k <= frames; ++k) {
        if (kind == Kind::St6) {
            auto& p = o.frames.slot16(k);
            for (auto& v : p) v = static_cast<std::uint16_t>(g() % 4 == 0 ? 65535 : g() % 60000);
            continue;
        }
        auto& p = o.frames.slot8(k);
        for (std::size_t i = 0; i < p.size(); i += 3) {
            const auto r = static_cast<std::uint8_t>(g() % 256);
            const bool grey = !colour || g() % 3 == 0;
            p[i] = r;
            p[i + 1] = grey ? r : static_cast<std::uint8_t>(g() % 256);
            p[i + 2] = grey ? r : static_cast<std::uint8_t>(g() % 256);
            if (g() % 9 == 0) p[i] = p[i + 1] = p[i + 2] = 255;
        }
        Palette& pal = o.frames.palettes[k - 1];
        for (int i = 0; i < 256; ++i) {
            pal.red[i] = static_cast<std::uint8_t>((i * (k + 2)) % 256);
            pal.green[i] = colour ? static_cast<std::uint8_t>((i * 7 + k) % 256) : pal.red[i];
            pal.blue[i] = colour ? static_cast<std::uint8_t>(255 - i) : pal.red[i];
        }
    }
    return o;
}

// The grey level of one pixel read straight from the store, independently of the row source.
float referenceGrey(const ImageObject& o, int k, int x, int y)
{
    const FrameStore& s = o.frames;
    const GreyRule rule = greyRuleOf(o);
    if (s.format == FrameFormat::ST) return static_cast<float>(s.value16(k, x, y));
    if (s.format == FrameFormat::TG && s.tgaImageType == 3) return s.channel(k, x, y, 0);
    if (s.bitsPerPixel == 8) {
        const Palette& p = s.palettes[k - 1];
        const int i = s.channel(k, x, y, 0);
        return greyOfColour(p.red[i], p.green[i], p.blue[i], rule);
    }
    return greyOfColour(s.channel(k, x, y, 0), s.channel(k, x, y, 1), s.channel(k, x, y, 2), rule);
}

// The table a pixel-by-pixel scan gives, columns outer and rows inner, each frame read at the
// pixel plus its shift clamped into the frame.
PixelParameters referenceTable(const ImageObject& o, float& maxDeficit, int& mx, int& my, std::int64_t& count,
                               const std::array<float, 256>* correction = nullptr)
{
    const int W = o.ObjectWidth, H = o.ObjectHeight, N = o.ObjectFrameCount;
    const float full = o.frames.format == FrameFormat::ST ? kFullScale16 : kFullScale8;
    PixelParameters t;
    t.reset(W, H);
    count = 0;
    for (int x = 1; x <= W; ++x)
        for (int y = 1; y <= H; ++y) {
            std::array<float, 6> I{};
            for (int k = 1; k <= N; ++k) {
                const int sx = std::clamp(x + o.shiftX(k), 1, W), sy = std::clamp(y + o.shiftY(k), 1, H);
                I[k - 1] = referenceGrey(o, k, sx, sy);
                if (correction) I[k - 1] = correctedGrey(I[k - 1], *correction);
            }
            HarmonicResult r;
            if (N == 4)
                r = Вычисление_a0_a2_b2({I[0], I[1], I[2], I[3]}, o.ObjectBrightnessAddition, full);
            else
                r = Вычисление_a0_a2_b2_с_Компенсатором(I, o.ObjectBrightnessAddition, full);
            storePixel(t, x, y, r, I.data(), N);
            if (r.countedAboveOne) ++count;
            if (r.competesForMaxDeficit && static_cast<float>(r.deficit) > maxDeficit) {
                maxDeficit = static_cast<float>(r.deficit);
                mx = x;
                my = y;
            }
        }
    return t;
}

::testing::AssertionResult samePlanes(const PixelParameters& a, const PixelParameters& b)
{
    if (a.width != b.width || a.height != b.height) return ::testing::AssertionFailure() << "size";
    for (int k = 0; k < kPlaneCount; ++k)
        for (std::size_t i = 0; i < a.planes[k].size(); ++i)
            if (std::memcmp(&a.planes[k][i], &b.planes[k][i], sizeof(float)) != 0)
                return ::testing::AssertionFailure() << "plane " << k + 1 << " pixel " << i << ": " << a.planes[k][i]
                                                     << " vs " << b.planes[k][i];
    return ::testing::AssertionSuccess();
}

TEST(GreyConversion, RulesOnAColourAndAGreyPixel)
{
    const GreyRule weights{6, 0.299f, 0.587f, 0.114f};
    struct Case {
        std::int16_t rule;
        float expected;
    } cases[] = {
        {0, 200.0f},
        {7, 200.0f},
        {4, static_cast<float>(350 / 3.0)},
        {5, 200.0f},
        {1, static_cast<float>(350 / 3.0)},
        {2, static_cast<float>(350 / 3.0)},
        {3, static_cast<float>(350 / 3.0)},
        {6, static_cast<float>(100.0 * 0.587f + 200.0 * 0.299f + 50.0 * 0.114f)},
    };
    for (const Case& c : cases) {
        GreyRule r = weights;
        r.rule = c.rule;
        EXPECT_EQ(greyOfColour(200, 100, 50, r), c.expected) << c.rule;
    }
    // A grey pixel is its level under every rule but the weighted one.
    for (std::int16_t rule : {0, 4, 5, 7, 9}) EXPECT_EQ(greyOfColour(77, 77, 77, GreyRule{rule, 0.299f, 0.587f, 0.114f}), 77.0f);
    EXPECT_EQ(greyOfColour(77, 77, 77, weights), static_cast<float>(77.0 * 0.587f + 77.0 * 0.299f + 77.0 * 0.114f));
    EXPECT_EQ(greyOfColour(0, 255, 7, weights), static_cast<float>(255.0 * 0.587f + 7.0 * 0.114f));
}

TEST(GreyConversion, ReadingByFormatAndDepth)
{
    struct Case {
        FrameFormat f;
        int bits, tga;
        FrameReading r;
    } cases[] = {
        {FrameFormat::BM, 8, 0, FrameReading::Palette},   {FrameFormat::BA, 24, 0, FrameReading::TrueColour},
        {FrameFormat::BM, 16, 0, FrameReading::None},     {FrameFormat::BM, 32, 0, FrameReading::None},
        {FrameFormat::TG, 8, 1, FrameReading::Palette},   {FrameFormat::TG, 8, 9, FrameReading::Palette},
        {FrameFormat::TG, 24, 2, FrameReading::TrueColour}, {FrameFormat::TG, 24, 10, FrameReading::TrueColour},
        {FrameFormat::TG, 8, 3, FrameReading::Grey8},     {FrameFormat::TG, 8, 11, FrameReading::Grey8},
        {FrameFormat::TG, 8, 4, FrameReading::None},      {FrameFormat::ST, 16, 0, FrameReading::Value16},
        {FrameFormat::None, 8, 0, FrameReading::None},
    };
    for (const Case& c : cases) {
        FrameStore s;
        s.reset(2, 2, c.f);
        s.bitsPerPixel = c.bits;
        s.tgaImageType = c.tga;
        EXPECT_EQ(frameReading(s), c.r) << formatCode(c.f) << " " << c.bits << " " << c.tga;
    }
}

TEST(GreyConversion, GradationCorrectionByNearestLevel)
{
    std::array<float, 256> corr{};
    for (int i = 0; i < 256; ++i) corr[i] = static_cast<float>(i) / 1000.0f;
    struct Case {
        float v;
        int level;
    } cases[] = {{100.4f, 100}, {100.5f, 101}, {254.7f, 255}, {255.0f, 255}, {0.2f, 0},
                 {300.0f, 255}, {65535.0f, 255}, {-3.0f, 0}, {-0.2f, 0}};
    for (const Case& c : cases) EXPECT_EQ(correctedGrey(c.v, corr), corr[c.level] + c.v) << c.v;
    EXPECT_TRUE(std::isinf(correctedGrey(INFINITY, corr)));
}

TEST(GreyConversion, SourceUsesEachFramesOwnPaletteAndTheRule)
{
    ImageObject o = makeObject(Kind::Paletted, 5, 3, 4, 1);
    o.ObjectBrightnessRule = 5;
    const FrameGreySource src(o.frames, 4, greyRuleOf(o));
    std::vector<float> row(5);
    for (int k = 1; k <= 4; ++k)
        for (int y = 1; y <= 3; ++y) {
            src.row(k, y, row.data());
            for (int x = 1; x <= 5; ++x) EXPECT_EQ(row[x - 1], referenceGrey(o, k, x, y)) << k << x << y;
        }
    // The same index reads differently through frames 1 and 2, whose palettes differ.
    o.frames.slot8(1)[0] = o.frames.slot8(2)[0] = 10;
    o.ObjectBrightnessRule = 7;
    const FrameGreySource again(o.frames, 4, greyRuleOf(o));
    EXPECT_NE(again.at(1, 1, 1), again.at(2, 1, 1));
}

TEST(FirstColourPixel, ColumnsOuterRowsInnerSlotsLast)
{
    ImageObject o = makeObject(Kind::TrueColour, 6, 7, 6, 2, false);
    EXPECT_FALSE(firstColourPixel(o.frames, 6));
    auto paint = [&](int k, int x, int y) { o.frames.slot8(k)[((y - 1) * 6 + (x - 1)) * 3 + 2] ^= 0x40; };
    paint(4, 3, 1);
    EXPECT_EQ(firstColourPixel(o.frames, 6), (ColourPixel{3, 1, 4}));
    paint(6, 2, 7);
    EXPECT_EQ(firstColourPixel(o.frames, 6), (ColourPixel{2, 7, 6}));
    EXPECT_EQ(firstColourPixel(o.frames, 4), (ColourPixel{3, 1, 4})) << "slots beyond the frame count are not read";
    paint(5, 2, 3);
    paint(2, 2, 3);
    EXPECT_EQ(firstColourPixel(o.frames, 6), (ColourPixel{2, 3, 2}));
    // Targa grey and ST-6 frames never ask.
    EXPECT_FALSE(firstColourPixel(makeObject(Kind::TargaGrey, 4, 4, 4, 3).frames, 4));
    EXPECT_FALSE(firstColourPixel(makeObject(Kind::St6, 4, 4, 4, 3).frames, 4));
}

TEST(FirstColourPixel, GreyPaletteNeverAsksAndParallelEqualsSerial)
{
    EXPECT_FALSE(firstColourPixel(makeObject(Kind::Paletted, 9, 9, 4, 5, false).frames, 4));
    ThreadCountGuard guard;
    std::mt19937 g(11);
    for (int round = 0; round < 20; ++round) {
        ImageObject o = makeObject(Kind::TrueColour, 13, 211, 4, round, false);
        for (int n = 0; n < 3; ++n) {
            const int k = 1 + g() % 4, x = 1 + g() % 13, y = 1 + g() % 211;
            o.frames.slot8(k)[((y - 1) * 13 + (x - 1)) * 3 + 1] ^= 1;
        }
        std::optional<ColourPixel> serial;
        for (int x = 1; x <= 13 && !serial; ++x)
            for (int y = 1; y <= 211 && !serial; ++y)
                for (int k = 1; k <= 4 && !serial; ++k)
                    if (o.frames.channel(k, x, y, 0) != o.frames.channel(k, x, y, 1)) serial = ColourPixel{x, y, k};
        for (unsigned threads : {1u, 3u, 8u}) {
            setThreadCount(threads);
            EXPECT_EQ(firstColourPixel(o.frames, 4), serial) << round << " " << threads;
        }
    }
}

// The fill of small objects of every kind, four and six frames, with shifts, against the
// per-pixel functions.
TEST(ObjectFill, EqualsThePerPixelFunctionsForEveryKind)
{
    struct Case {
        Kind kind;
        int w, h, frames;
        std::int16_t rule;
    } cases[] = {
        {Kind::Paletted, 3, 3, 4, 4},    {Kind::Paletted, 17, 11, 6, 6},  {Kind::TrueColour, 3, 3, 4, 5},
        {Kind::TrueColour, 19, 13, 6, 4}, {Kind::TrueColour, 10, 10, 4, 6}, {Kind::TrueColour, 12, 9, 4, 7},
        {Kind::TargaGrey, 15, 14, 4, 0},  {Kind::St6, 16, 12, 4, 0},      {Kind::St6, 9, 21, 6, 0},
    };
    unsigned seed = 100;
    for (const Case& c : cases) {
        ImageObject o = makeObject(c.kind, c.w, c.h, c.frames, seed++);
        o.ObjectBrightnessRule = c.rule;
        o.BrightnessWeightRed = 0.299f;
        o.BrightnessWeightGreen = 0.587f;
        o.BrightnessWeightBlue = 0.114f;
        o.FrameShiftX = {0, 2, -1, 0, 5, -20};
        o.FrameShiftY = {0, -1, 3, std::nullopt, 0, 1};
        o.ObjectBrightnessAddition = seed % 2 ? 0.0f : 3.5f;
        float expectedMax = 0.0f;
        int mx = 0, my = 0;
        std::int64_t count = 0;
        const PixelParameters expected = referenceTable(o, expectedMax, mx, my, count);
        float maxDeficit = 0.0f;
        fillObjectTable(o, maxDeficit);
        EXPECT_TRUE(samePlanes(o.table, expected)) << static_cast<int>(c.kind) << " " << c.frames;
        EXPECT_EQ(maxDeficit, expectedMax);
        EXPECT_EQ(o.ObjectMaxDeficitX, mx);
        EXPECT_EQ(o.ObjectMaxDeficitY, my);
        EXPECT_EQ(o.ObjectDopAboveOneCount, count);
    }
}

TEST(ObjectFill, ShiftedFrameRepeatsItsEdge)
{
    ImageObject o = makeObject(Kind::TargaGrey, 10, 2, 4, 7);
    o.FrameShiftX[1] = 3;
    o.FrameShiftX[2] = -2;
    float d = 0;
    fillObjectTable(o, d);
    for (int x = 1; x <= 10; ++x) {
        EXPECT_EQ(o.table.at(x, 1, PlaneI45), o.frames.channel(2, std::min(x + 3, 10), 1, 0)) << x;
        EXPECT_EQ(o.table.at(x, 1, PlaneI90), o.frames.channel(3, std::max(x - 2, 1), 1, 0)) << x;
        EXPECT_EQ(o.table.at(x, 1, PlaneI0), o.frames.channel(1, x, 1, 0)) << x;
    }
}

TEST(ObjectFill, UnreadableFormatLeavesAZeroTableOfTheObjectsSize)
{
    ImageObject o = makeObject(Kind::TrueColour, 6, 5, 4, 8);
    o.frames.bitsPerPixel = 16;
    o.table.reset(2, 2);
    o.table.at(1, 1, 1) = 5;
    float d = 0;
    fillObjectTable(o, d);
    ASSERT_EQ(o.table.width, 6);
    ASSERT_EQ(o.table.height, 5);
    for (const auto& p : o.table.planes)
        for (float v : p) EXPECT_EQ(v, 0.0f);
    // Frames of another size than the object (another object's frames) are not read either.
    ImageObject q = makeObject(Kind::TrueColour, 6, 5, 4, 8);
    q.ObjectWidth = 7;
    fillObjectTable(q, d);
    EXPECT_EQ(q.table.width, 7);
}

TEST(ObjectFill, FourFramePlanesStayZeroAfterASixFrameFill)
{
    ImageObject o = makeObject(Kind::TrueColour, 8, 8, 6, 9);
    o.ObjectBrightnessRule = 4;
    float d = 0;
    fillObjectTable(o, d);
    o.ObjectFrameCount = 4;
    fillObjectTable(o, d);
    for (int plane : {8, 16, 18, 19, 20, 21})
        for (float v : o.table.planes[plane - 1]) EXPECT_EQ(v, 0.0f) << plane;
}

TEST(ObjectRefill, KeepsTheShiftsAndCorrectsEveryIntensity)
{
    for (Kind kind : {Kind::TrueColour, Kind::St6, Kind::Paletted}) {
        ImageObject o = makeObject(kind, 11, 7, 6, 21);
        o.ObjectBrightnessRule = 4;
        o.FrameShiftX = {0, 1, -2, 0, 0, 3};
        o.FrameShiftY = {1, 0, 0, -1, 2, 0};
        float d = 0;
        fillObjectTable(o, d);
        const PixelParameters filled = o.table;
        const std::int32_t countAfterFill = o.ObjectDopAboveOneCount;
        // Without a correction the refill gives the fill's table, shifts included.
        std::array<float, 256> zero{};
        refillObjectTable(o, zero);
        EXPECT_TRUE(samePlanes(o.table, filled));
        EXPECT_EQ(o.ObjectDopAboveOneCount, countAfterFill) << "the count is replaced, not added to";
        std::array<float, 256> corr{};
        for (int i = 0; i < 256; ++i) corr[i] = 0.5f * static_cast<float>(i % 7) - 1.0f;
        float m = 0;
        int mx = 0, my = 0;
        std::int64_t count = 0;
        const PixelParameters expected = referenceTable(o, m, mx, my, count, &corr);
        refillObjectTable(o, corr);
        EXPECT_TRUE(samePlanes(o.table, expected)) << static_cast<int>(kind);
        refillObjectTable(o, corr);
        EXPECT_TRUE(samePlanes(o.table, expected)) << "a second refill corrects the frames again, not the table";
        EXPECT_EQ(o.ObjectDopAboveOneCount, count);
    }
}

TEST(ObjectFill, RefillLeavesTheFillsLargestDeficitAndTheGradationCategories)
{
    ImageObject o = makeObject(Kind::TrueColour, 12, 12, 4, 31);
    o.ObjectBrightnessRule = 4;
    o.GradationPixelCategory.assign(144, 3);  // an earlier gradation analysis
    float d = 0;
    fillObjectTable(o, d);
    EXPECT_TRUE(o.GradationPixelCategory.empty()) << "a fill leaves no category (every pixel 0)";
    const int x = o.ObjectMaxDeficitX, y = o.ObjectMaxDeficitY;
    o.GradationPixelCategory.assign(144, 2);
    std::array<float, 256> corr{};
    corr.fill(-40.0f);
    refillObjectTable(o, corr);
    EXPECT_EQ(o.ObjectMaxDeficitX, x);
    EXPECT_EQ(o.ObjectMaxDeficitY, y);
    EXPECT_EQ(o.GradationPixelCategory, std::vector<std::int16_t>(144, 2));
}

// Texture: a row 0 0 0 20 20 20 has one step of 20 between columns 3 and 4: a peak whose
// neighbours are 0 adds |20/20| + |20/20| = 2.
TEST(FrameTexture, WorkedExamplesAlongRowsAndColumns)
{
    auto measure = [](const std::vector<std::vector<int>>& rows) {
        ImageObject o;
        const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
        o.frames.reset(w, h, FrameFormat::TG);
        o.frames.tgaImageType = 3;
        auto& p = o.frames.slot8(1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) p[(y * w + x) * 3] = static_cast<std::uint8_t>(rows[y][x]);
        const FrameGreySource src(o.frames, 1, {});
        return measureTexture(src, 1, 1.0);
    };
    FrameTexture t = measure({{0, 0, 0, 20, 20, 20}});
    EXPECT_EQ(t.countX, 1);
    EXPECT_EQ(t.sumX, 2.0f);
    EXPECT_EQ(t.countY, 0);
    EXPECT_EQ(textureRatio(t), 2.0f);
    EXPECT_EQ(t.brightnessSum, 60);
    EXPECT_EQ(t.meanBrightness, 10);
    // Steps below 14 count from 14/1.3 ≈ 10.77 in a row without a step of 14.
    EXPECT_EQ(measure({{0, 0, 0, 11, 11, 11}}).countX, 1);
    EXPECT_EQ(measure({{0, 0, 0, 10, 10, 10}}).countX, 0);
    // A row that has a step of 14 elsewhere searches with 14: the step of 11 no longer counts.
    EXPECT_EQ(measure({{0, 0, 0, 11, 11, 11, 11, 25, 25, 25}}).countX, 1);
    // Uneven peak: differences 2, 16, 4 add |14/16| + |12/16|.
    t = measure({{0, 0, 2, 18, 22, 22}});
    EXPECT_EQ(t.countX, 1);
    EXPECT_EQ(t.sumX, 14.0f / 16.0f + 12.0f / 16.0f);
    // The same pattern down a column.
    t = measure({{0}, {0}, {0}, {20}, {20}, {20}});
    EXPECT_EQ(t.countY, 1);
    EXPECT_EQ(t.sumY, 2.0f);
    EXPECT_EQ(t.countX, 0);
    // A uniform frame has no peaks; a frame narrower than 4 pixels none along its rows.
    EXPECT_EQ(textureRatio(measure({{50, 50, 50, 50}, {50, 50, 50, 50}})), 0.0f);
    EXPECT_EQ(measure({{0, 30, 0}}).countX, 0);
}

TEST(FrameTexture, BrightnessSumsOfLarge16BitFramesDoNotOverflow)
{
    ImageObject o = makeObject(Kind::St6, 300, 300, 4, 1);
    for (auto& v : o.frames.slot16(1)) v = 65535;
    const FrameGreySource src(o.frames, 4, {});
    const FrameTexture t = measureTexture(src, 1, 1.0);
    EXPECT_EQ(t.brightnessSum, 65535LL * 300 * 300);
    EXPECT_EQ(t.meanBrightness, 65535);
}

TEST(FrameTexture, RoundedLevelsHalvesToEven)
{
    ImageObject o;
    o.frames.reset(4, 1, FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    auto& p = o.frames.slot8(1);
    const std::uint8_t px[4][3] = {{1, 0, 0}, {2, 1, 0}, {3, 2, 2}, {0, 0, 1}};  // sums 1, 3, 7, 1
    for (int i = 0; i < 4; ++i)
        for (int c = 0; c < 3; ++c) p[i * 3 + c] = px[i][c];
    // Weighted rule with halves: 0.5, 1.5, 2.5 and 0 round to 0, 2, 2, 0.
    const FrameGreySource src(o.frames, 1, GreyRule{6, 0.5f, 0.5f, 0.0f});
    EXPECT_EQ(measureTexture(src, 1, 1.0).brightnessSum, 0 + 2 + 2 + 0);
    // Weights adding up to 1.5 give levels 0.5, 1.5, 3.5 and 0.5, a third, one, two and a third
    // grey levels of their scale: 0, 1, 2, 0.
    const GreyRule halves{6, 0.5f, 0.5f, 0.5f};
    const FrameGreySource scaled(o.frames, 1, halves);
    EXPECT_EQ(measureTexture(scaled, 1, greyLevelUnit(scaled.reading(), halves)).brightnessSum, 0 + 1 + 2 + 0);
}

// The texture and the brightness are judged in the frames' grey level: weights scaled by any factor
// (here factors whose levels stay exact in single precision, from the smallest of the range to the
// largest) measure what the weights adding up to 1 measure, grey frames under weights adding up
// to 3 what the mean measures, and weights of both signs that give the grey frames the same levels
// (10, -9, 0 and 3, -1, -1) what (1, 0, 0) measures; so the same frame is chosen. Frame 1, the sharpest, is too bright
// (a mean of 227), frame 2 within the range: frame 2 is chosen whatever the factor.
TEST(FrameTexture, WeightsScaledByAnyFactorChooseTheSameFrame)
{
    ImageObject o = makeObject(Kind::TrueColour, 40, 30, 4, 85);
    std::mt19937 g(85);
    for (int k = 1; k <= 4; ++k) {
        auto& p = o.frames.slot8(k);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                int v;
                if (k == 1)  // isolated steps of 14 and 11 on a bright ground: the best ratio, too bright
                    v = 226 + (x % 8 == 4 ? (y % 2 ? 14 : 11) : 0) - (x % 8 == 5 ? 3 : 0);
                else if (k == 2)  // steps of 10 to 16 between noise
                    v = 100 + (x % 12 < 6 ? 0 : 10 + (x + y) % 7) + static_cast<int>(g() % 3);
                else  // smooth: no texture
                    v = 50 * k + (x + y) / 4;
                const std::size_t i = 3 * (static_cast<std::size_t>(y) * 40 + x);
                p[i] = p[i + 1] = p[i + 2] = static_cast<std::uint8_t>(std::min(v, 255));
            }
    }
    o.ObjectBrightnessRule = 4;
    const std::array<FrameTexture, 6> mean = measureTextures(FrameGreySource(o.frames, 4, greyRuleOf(o)), 4, 1.0);
    EXPECT_EQ(mean[0].meanBrightness, 227);
    EXPECT_EQ(chooseReferenceFrame(mean, 0).referenceFrame, 2);
    const std::array<float, 3> weights[] = {{0x1p-18f, 0x1p-18f, 0x1p-18f}, {0x1p-10f, 0x1p-10f, 0x1p-10f},
                                            {1, 1, 1}, {7, 7, 7}, {2e5f, 2e5f, 2e5f}, {10, -9, 0}, {3, -1, -1},
                                            {-90, 100, 0}, {1e-5f, -1e-5f, 1e-5f}};
    for (const auto& w : weights) {
        o.ObjectBrightnessRule = 6;
        o.BrightnessWeightRed = w[0];
        o.BrightnessWeightGreen = w[1];
        o.BrightnessWeightBlue = w[2];
        o.ObjectShiftChecked = false;
        const AlignmentCheck a = checkAlignment(o);
        SCOPED_TRACE(::testing::Message() << w[0] << ", " << w[1] << ", " << w[2]);
        EXPECT_EQ(o.ReferenceFrame, 2);
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(a.textures[k].countX, mean[k].countX) << k + 1;
            EXPECT_EQ(a.textures[k].countY, mean[k].countY) << k + 1;
            EXPECT_EQ(a.textures[k].sumX, mean[k].sumX) << k + 1;
            EXPECT_EQ(a.textures[k].sumY, mean[k].sumY) << k + 1;
            EXPECT_EQ(a.textures[k].meanBrightness, mean[k].meanBrightness) << k + 1;
        }
    }
}

TEST(FrameTexture, ParallelMeasureEqualsOneThread)
{
    ThreadCountGuard guard;
    ImageObject o = makeObject(Kind::TrueColour, 67, 45, 6, 44);
    const FrameGreySource src(o.frames, 6, GreyRule{4});
    setThreadCount(1);
    const auto one = measureTextures(src, 6, 1.0);
    setThreadCount(6);
    const auto many = measureTextures(src, 6, 1.0);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(std::memcmp(&one[k].sumX, &many[k].sumX, sizeof(float)), 0);
        EXPECT_EQ(std::memcmp(&one[k].sumY, &many[k].sumY, sizeof(float)), 0);
        EXPECT_EQ(one[k].countX, many[k].countX);
        EXPECT_EQ(one[k].countY, many[k].countY);
        EXPECT_EQ(one[k].brightnessSum, many[k].brightnessSum);
        EXPECT_GT(one[k].countX, 0);
    }
}

// Textures given by their ratio (as a sum over one peak each way), peak counts and mean.
FrameTexture texture(float ratio, int peaks, int mean)
{
    FrameTexture t;
    t.countX = peaks;
    t.sumX = ratio * static_cast<float>(peaks);
    t.meanBrightness = mean;
    return t;
}

TEST(ReferenceFrame, BestRatioTiesAndLowContrast)
{
    std::array<FrameTexture, 6> t{texture(1.0f, 10, 100), texture(3.0f, 10, 100), texture(3.0f, 10, 100),
                                  texture(0.1f, 10, 100)};
    ReferenceChoice c = chooseReferenceFrame(t, 0);
    EXPECT_EQ(c.referenceFrame, 2) << "equal ratios keep the lower slot";
    EXPECT_EQ(c.runnerUp, 3);
    EXPECT_EQ(c.lowContrast, (std::array<bool, 6>{false, false, false, true, false, false}));
    // No texture at all: the default frame, every frame flagged.
    c = chooseReferenceFrame({}, 0);
    EXPECT_EQ(c.referenceFrame, 1);
    EXPECT_EQ(c.runnerUp, 2);
    EXPECT_EQ(c.lowContrast, (std::array<bool, 6>{true, true, true, true, false, false}));
    c = chooseReferenceFrame({}, 1);
    EXPECT_EQ(c.referenceFrame, 2);
    EXPECT_FALSE(c.lowContrast[0]) << "the synthesised frame is never flagged";
    EXPECT_EQ(c.runnerUp, 3);
}

TEST(ReferenceFrame, SynthesisedFrameOnlyAsRunnerUp)
{
    // Frame 1 synthesised with the best ratio: frame 2 is chosen by ratio, frame 1 is the
    // runner-up, and with twice the peaks it takes over.
    std::array<FrameTexture, 6> t{texture(5.0f, 20, 100), texture(2.0f, 10, 100), texture(1.0f, 10, 100),
                                  texture(1.0f, 10, 100)};
    ReferenceChoice c = chooseReferenceFrame(t, 1);
    EXPECT_EQ(c.runnerUp, 1);
    EXPECT_EQ(c.referenceFrame, 1);
    t[0] = texture(5.0f, 15, 100);
    c = chooseReferenceFrame(t, 1);
    EXPECT_EQ(c.referenceFrame, 2) << "1.5 × 10 = 15 peaks is not more";
    // Runner-up when none has a ratio: after 4 comes 1, or 2 when 1 is synthesised; 3 skips a
    // synthesised 4.
    std::array<FrameTexture, 6> only4{texture(0, 0, 100), texture(0, 0, 100), texture(0, 0, 100), texture(1, 1, 100)};
    EXPECT_EQ(chooseReferenceFrame(only4, 0).runnerUp, 1);
    EXPECT_EQ(chooseReferenceFrame(only4, 1).runnerUp, 2);
    std::array<FrameTexture, 6> only3{texture(0, 0, 100), texture(0, 0, 100), texture(1, 1, 100), texture(0, 0, 100)};
    EXPECT_EQ(chooseReferenceFrame(only3, 4).runnerUp, 1);
}

TEST(ReferenceFrame, PeakCountAndBrightnessSwitches)
{
    struct Case {
        int peaksRef, peaksRun, meanRef, meanRun, expected;
    } cases[] = {
        {10, 15, 100, 100, 1}, {10, 16, 100, 100, 2}, {227, 226, 227, 226, 2}, {10, 10, 227, 226, 2},
        {10, 10, 29, 30, 2},   {10, 10, 226, 100, 1}, {10, 10, 227, 227, 1},  {10, 10, 29, 227, 1},
    };
    for (const Case& c : cases) {
        std::array<FrameTexture, 6> t{texture(3.0f, c.peaksRef, c.meanRef), texture(2.0f, c.peaksRun, c.meanRun),
                                      texture(1.0f, 1, 100), texture(0.5f, 1, 100)};
        EXPECT_EQ(chooseReferenceFrame(t, 0).referenceFrame, c.expected)
            << c.peaksRef << " " << c.peaksRun << " " << c.meanRef << " " << c.meanRun;
    }
}

TEST(FillRun, AsksOnceBeforeThePassAndChecksOnlyTheFirstTime)
{
    ImageObject o = makeObject(Kind::TrueColour, 9, 8, 4, 51);
    o.FrameShiftX[2] = 4;  // left from before: the first check starts from zero shifts
    int asked = 0, shown = 0;
    ColourPixel at;
    FillHooks hooks;
    hooks.askGreyRule = [&](const ColourPixel& p) {
        ++asked;
        at = p;
        EXPECT_TRUE(o.table.empty()) << "asked before the pass";
        o.ObjectBrightnessRule = 5;
    };
    hooks.showShiftTool = [&](const AlignmentCheck& check) {
        ++shown;
        for (int k = 0; k < 6; ++k) EXPECT_EQ(o.shiftX(k + 1), 0);
        EXPECT_EQ(o.ReferenceFrame, check.choice.referenceFrame);
        o.FrameShiftX[1] = -2;  // the user's alignment
        o.FrameShiftY[3] = 1;
    };
    float d = 0;
    ЗаполнениеМассива(o, d, hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(at, *firstColourPixel(o.frames, 4));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(o.ObjectShiftChecked);
    float m = 0;
    int mx = 0, my = 0;
    std::int64_t count = 0;
    EXPECT_TRUE(samePlanes(o.table, referenceTable(o, m, mx, my, count)));
    // A second fill (the brightness offer accepted): no question, no tool, the shifts and the
    // reference frame they were set against kept.
    o.ObjectBrightnessAddition = 2.0f;
    o.ReferenceFrame = 3;
    ЗаполнениеМассива(o, d, hooks);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(o.ReferenceFrame, 3);
    EXPECT_EQ(o.shiftX(2), -2);
    EXPECT_EQ(o.shiftY(4), 1);
    m = 0;
    EXPECT_TRUE(samePlanes(o.table, referenceTable(o, m, mx, my, count)));
}

TEST(FillRun, GreyFramesNeverAskAndAnUnansweredQuestionReadsRed)
{
    ImageObject grey = makeObject(Kind::TrueColour, 6, 6, 4, 61, false);
    int asked = 0;
    FillHooks hooks;
    hooks.askGreyRule = [&](const ColourPixel&) { ++asked; };
    float d = 0;
    ЗаполнениеМассива(grey, d, hooks);
    EXPECT_EQ(asked, 0);
    ImageObject colour = makeObject(Kind::TrueColour, 6, 6, 4, 62);
    ЗаполнениеМассива(colour, d, hooks);
    EXPECT_EQ(asked, 1) << "one question per fill, even when it leaves the rule unchosen";
    EXPECT_EQ(colour.table.at(1, 1, PlaneI0), colour.frames.channel(1, 1, 1, 0));
}

TEST(ObjectFill, AFillWithoutMemoryIsRefusedAndLeavesNoTable)
{
    ImageObject o = makeObject(Kind::TrueColour, 128, 96, 4, 71);
    float deficit = 0.0f;
    {
        // Every plane of the table (128 × 96 × 4 bytes) is larger than what is left.
        sv::testing::AllocationLimit limit(32 * 1024);
        try {
            fillObjectTable(o, deficit);
            FAIL() << "the fill went through";
        } catch (const OutOfMemory& e) {
            EXPECT_EQ(e.need().width, 128);
            EXPECT_EQ(e.need().height, 96);
            EXPECT_EQ(e.need().planes, 25);  // four 24-bit frames, 21 planes, one map
        }
        EXPECT_FALSE(o.computed());
        EXPECT_TRUE(o.table.planes[0].empty());
        EXPECT_EQ(o.frames.bytesUsed(), 4u * 128u * 96u * 3u);  // the frames stay
    }
    // With the memory back the same object computes.
    fillObjectTable(o, deficit);
    EXPECT_TRUE(o.computed());
}

// The object's record of the approximation says what its table holds: set by the approximation,
// and kept by every table made again from the frames (a computation, a refill), which is
// approximated as the one before was; a fill refused for want of memory leaves no table, and the
// record for the next one. Each table made counts in the object's stamp. An object never
// approximated gets plain tables.
TEST(ObjectApproximation, IsRecordedWithTheTableAndKeptByEveryTableMadeAgain)
{
    // Grey frames whose middle columns are at 255 in the first frame: runs between good pixels.
    ImageObject o = makeObject(Kind::TrueColour, 12, 5, 4, 91, false);
    o.ObjectBrightnessRule = 4;
    for (int y = 1; y <= 5; ++y)
        for (int x = 5; x <= 8; ++x)
            for (int c = 0; c < 3; ++c) o.frames.slot8(1)[(static_cast<std::size_t>(y - 1) * 12 + (x - 1)) * 3 + c] = 255;
    float d = 0;
    fillObjectTable(o, d);
    const PixelParameters plain = o.table;
    EXPECT_FALSE(o.ObjectOverexposureApproximated);
    std::uint64_t stamp = o.TableStamp;
    EXPECT_GT(approximateObjectTable(o), 0);
    EXPECT_TRUE(o.ObjectOverexposureApproximated);
    EXPECT_EQ(o.TableStamp, ++stamp) << "the approximation makes another table";
    const PixelParameters approximated = o.table;
    ASSERT_FALSE(samePlanes(approximated, plain)) << "the fixture holds no run to approximate";

    const std::array<float, 256> noCorrection{};
    const struct {
        const char* what;
        std::function<void(ImageObject&)> remake;
        bool tableLeft;
    } cases[] = {
        {"computation", [](ImageObject& x) { float m = 0; fillObjectTable(x, m); }, true},
        {"refill", [&](ImageObject& x) { refillObjectTable(x, noCorrection); }, true},
        {"fill without memory", [](ImageObject& x) {
             sv::testing::AllocationLimit limit(1024);
             float m = 0;
             try {
                 fillObjectTable(x, m);
             } catch (const OutOfMemory&) {
             }
         }, false},
    };
    for (const bool approximatedBefore : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (approximatedBefore ? ", approximated before" : ", never approximated"));
            ImageObject x = o;
            x.ObjectOverexposureApproximated = false;
            fillObjectTable(x, d);
            if (approximatedBefore) approximateObjectTable(x);
            ASSERT_TRUE(samePlanes(x.table, approximatedBefore ? approximated : plain));
            const std::uint64_t before = x.TableStamp;
            c.remake(x);
            EXPECT_EQ(x.ObjectOverexposureApproximated, approximatedBefore);
            EXPECT_EQ(x.TableStamp, before + 1);
            if (c.tableLeft) {
                EXPECT_TRUE(samePlanes(x.table, approximatedBefore ? approximated : plain));
            } else {
                EXPECT_FALSE(x.computed());
            }
        }
}

// The memory need counts every byte a computed object holds, a map of four bytes a pixel
// included, rounded up to whole planes of four bytes a pixel: its frames, the 21 planes and, where
// the weighted sum tells saturation by the colour frames' channels, the byte of saturated frames.
TEST(ObjectFill, TheMemoryNeedCountsEveryByteOfTheComputedObject)
{
    const struct {
        const char* what;
        Kind kind;
        int frames;
        std::int16_t rule;
        bool saturatedByte;
    } cases[] = {
        {"24-bit, weighted sum", Kind::TrueColour, 4, 6, true},
        {"24-bit, six frames, weighted sum", Kind::TrueColour, 6, 6, true},
        {"palette, weighted sum", Kind::Paletted, 4, 6, true},
        {"24-bit, mean", Kind::TrueColour, 4, 4, false},
        {"grey Targa, weighted sum", Kind::TargaGrey, 4, 6, false},
        {"ST-6, weighted sum", Kind::St6, 4, 6, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = makeObject(c.kind, 64, 48, c.frames, 5);
        o.ObjectBitsPerPixel = static_cast<std::int16_t>(o.frames.bitsPerPixel == 16 ? 16 : 8);
        for (int k = 0; k < c.frames; ++k) o.CurrentFrameLoaded[static_cast<std::size_t>(k)] = true;
        o.ObjectBrightnessRule = c.rule;
        o.BrightnessWeightRed = 0.299f;
        o.BrightnessWeightGreen = 0.587f;
        o.BrightnessWeightBlue = 0.114f;
        float deficit = 0.0f;
        fillObjectTable(o, deficit);
        const std::size_t pixels = 64u * 48u;
        std::size_t held = o.frames.bytesUsed() + o.table.saturatedFrames.size() + 4 * pixels;
        for (const auto& plane : o.table.planes) held += plane.size() * sizeof(float);
        EXPECT_EQ(o.table.saturatedFrames.size(), c.saturatedByte ? pixels : 0u);
        const auto need = static_cast<std::size_t>(o.memoryNeed().bytes());
        EXPECT_GE(need, held);
        EXPECT_LT(need - held, 4 * pixels) << "at most the rounding to a whole plane";
    }
}

// What a pass leaves in its object, in a line that two runs can compare: the table's bits and the
// fields the passes set.
std::string objectState(const ImageObject& o)
{
    std::ostringstream s;
    s << o.table.width << "x" << o.table.height << " above1 " << o.ObjectDopAboveOneCount << " deficit at "
      << o.ObjectMaxDeficitX << "," << o.ObjectMaxDeficitY << " checked " << o.ObjectShiftChecked << " reference "
      << o.ReferenceFrame << " shifts";
    for (int k = 1; k <= 6; ++k) s << " " << (o.FrameShiftX[k - 1] ? *o.FrameShiftX[k - 1] : -999) << "," << (o.FrameShiftY[k - 1] ? *o.FrameShiftY[k - 1] : -999);
    std::uint64_t h = 1469598103934665603ull;
    for (const auto& plane : o.table.planes)
        for (float v : plane) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, sizeof bits);
            h = (h ^ bits) * 1099511628211ull;
        }
    s << " table " << h;
    return s.str();
}

// Each pass of a computation, given a sink: what it returns, as a line.
struct StoppablePass {
    const char* what;
    std::function<std::string(ImageObject&, const Progress*)> run;
};

const StoppablePass kStoppablePasses[] = {
    {"grey-rule question", [](ImageObject& o, const Progress* p) {
         const auto pixel = greyRulePromptPixel(o, p);
         return pixel ? std::to_string(pixel->x) + "," + std::to_string(pixel->y) + "," + std::to_string(pixel->slot) : std::string("none");
     }},
    {"alignment check", [](ImageObject& o, const Progress* p) {
         const AlignmentCheck c = checkAlignment(o, p);
         std::ostringstream s;
         for (const FrameTexture& t : c.textures) s << t.brightnessSum << " " << t.sumX << " " << t.countX << " " << t.sumY << " " << t.countY << ";";
         s << c.choice.referenceFrame;
         return s.str();
     }},
    {"fill", [](ImageObject& o, const Progress* p) {
         float m = 0.25f;
         const DeficitRecord r = fillObjectTable(o, m, p);
         return std::to_string(m) + " " + std::to_string(r.maxDeficitX) + "," + std::to_string(r.maxDeficitY) + " " +
                std::to_string(r.dopAboveOneCount);
     }},
    {"refill", [](ImageObject& o, const Progress* p) {
         std::array<float, 256> c{};
         for (int i = 0; i < 256; ++i) c[static_cast<std::size_t>(i)] = static_cast<float>(i) * 0.97f;
         const DeficitRecord r = refillObjectTable(o, c, p);
         return std::to_string(r.dopAboveOneCount);
     }},
};

// A colour object with a table of an earlier computation and its own shifts, not yet checked.
ImageObject objectBeforeAPass()
{
    ImageObject o = makeObject(Kind::TrueColour, 45, 33, 6, 77);
    float m = 0.0f;
    fillObjectTable(o, m);
    o.ObjectDopAboveOneCount = 12345;
    o.ObjectMaxDeficitX = 7;
    o.ObjectMaxDeficitY = 9;
    o.FrameShiftX[2] = 3;
    o.FrameShiftY[4] = -2;
    o.ReferenceFrame = 3;
    o.ObjectShiftChecked = false;
    return o;
}

TEST(StoppablePasses, ASinkNotCancelledChangesNothing)
{
    for (const StoppablePass& pass : kStoppablePasses) {
        SCOPED_TRACE(pass.what);
        ImageObject plain = objectBeforeAPass(), watched = objectBeforeAPass();
        Progress sink;
        const std::string without = pass.run(plain, nullptr);
        EXPECT_EQ(pass.run(watched, &sink), without);
        EXPECT_EQ(objectState(watched), objectState(plain));
        EXPECT_FALSE(sink.cancelled());
    }
}

TEST(StoppablePasses, CancelledTheyLeaveTheObjectAsTheySay)
{
    Progress stop;
    stop.cancel();
    const ImageObject before = objectBeforeAPass();
    {
        SCOPED_TRACE("grey-rule question: nothing to ask, although the frames have colour");
        ImageObject o = objectBeforeAPass();
        ASSERT_TRUE(greyRulePromptPixel(o));
        EXPECT_FALSE(greyRulePromptPixel(o, &stop));
    }
    {
        SCOPED_TRACE("alignment check: the object stays unchecked, with its shifts and reference");
        ImageObject o = objectBeforeAPass();
        checkAlignment(o, &stop);
        EXPECT_EQ(objectState(o), objectState(before));
    }
    for (const bool refill : {false, true}) {
        SCOPED_TRACE(refill ? "refill" : "fill");
        ImageObject o = objectBeforeAPass();
        ASSERT_TRUE(o.computed());
        float m = 0.25f;
        if (refill) refillObjectTable(o, {}, &stop);
        else fillObjectTable(o, m, &stop);
        // No part-written table: the object reads as not computed; its counts are the earlier ones.
        EXPECT_FALSE(o.computed());
        EXPECT_EQ(m, 0.25f);
        EXPECT_EQ(o.ObjectDopAboveOneCount, 12345);
        EXPECT_EQ(o.ObjectMaxDeficitX, 7);
        EXPECT_EQ(o.ObjectMaxDeficitY, 9);
    }
}

// The pass looks at its cancel before each row: raised while it runs, each band stops within the
// row it is in, whatever the number of threads.
TEST(StoppablePasses, TheFillStopsWithinARowOfEachBand)
{
    ThreadCountGuard guard;
    for (const unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(threads);
        setThreadCount(threads);
        constexpr int W = 16, H = 600;
        Progress stop;
        std::atomic<int> rowsRead{0};
        FunctionIntensitySource source([&](int slot, int y, float* out) {
            for (int x = 0; x < W; ++x) out[x] = static_cast<float>((x * 7 + y * 3 + slot * 11) % 200);
            if (++rowsRead == 1) stop.cancel();
        });
        FillInput in;
        in.width = W;
        in.height = H;
        in.frameCount = 4;
        in.source = &source;
        in.stop = &stop;
        PixelParameters table;
        fillParameterTable(in, table);
        // The band that raised it finishes its row (4 frame rows); every other band is at most
        // within one row when it looks.
        EXPECT_LE(rowsRead.load(), 4 * static_cast<int>(threads));
        if (threads == 1) { EXPECT_EQ(rowsRead.load(), 4); }
    }
}

}  // namespace
}  // namespace sv
