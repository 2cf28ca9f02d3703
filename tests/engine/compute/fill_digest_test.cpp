// The fill's output pinned bit for bit: generated objects of every frame kind, four and six
// frames, go through the whole fill, and a digest of all 21 planes, the largest deficit with its
// pixel and the count of pixels above a degree of 1 must equal the values recorded here. Any
// change to the pass or the per-pixel analysis that moves a single bit of any plane fails it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <random>

#include "engine/model/image_object.h"
#include "engine/compute/object_fill.h"
#include "engine/core/parallel.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

enum class Kind { Grey8, Paletted, TrueColour, Value16 };

// One pixel's grey levels in slots 1..6, drawn so that every branch of both analyses is met:
// ordinary polarized light, degrees above 1 (small and large, which start the deficit searches
// above and below their crossings), saturated and black frames, equal levels and equal pairs.
void drawPixel(std::mt19937& g, int full, int* v)
{
    auto below = [&](int n) { return static_cast<int>(g() % static_cast<unsigned>(n)); };
    switch (below(8)) {
    case 0:  // anything
        for (int k = 0; k < 6; ++k) v[k] = below(full + 1);
        break;
    case 1: {  // mild polarization about a base level
        const int base = below(full / 2) + full / 8;
        for (int k = 0; k < 6; ++k) v[k] = base + below(full / 8 + 1) - full / 16;
        break;
    }
    case 2: {  // light in two neighbouring analyzer positions only: degree above 1
        const int hi = below(full) + 1;
        v[0] = hi;
        v[1] = below(2) ? hi : below(full + 1);
        v[2] = below(3) == 0 ? 1 : 0;
        v[3] = below(4) == 0 ? below(full / 16 + 1) : 0;
        v[4] = below(full + 1);
        v[5] = below(3) ? 0 : below(full + 1);
        break;
    }
    case 3:  // saturated and black frames
        for (int k = 0; k < 6; ++k) v[k] = below(3) == 0 ? below(full + 1) : (below(2) ? full : 0);
        break;
    case 4: {  // equal levels, everywhere or in one pair
        const int a = below(full + 1);
        for (int k = 0; k < 6; ++k) v[k] = a;
        const int pair = below(3);
        if (pair == 1) v[1] = v[3] = below(full + 1);
        if (pair == 2) v[0] = v[2] = below(full + 1);
        if (below(2)) v[4] = below(full + 1);
        break;
    }
    case 5: {  // a degree just above 1: the searches start close to their crossing
        const int hi = below(full / 2) + full / 2;
        v[0] = hi;
        v[2] = below(2);
        v[1] = hi - below(full / 4 + 1);
        v[3] = below(full / 32 + 1);
        v[4] = hi;
        v[5] = below(2);
        break;
    }
    default: {  // a smooth ramp with a strong, varying polarization
        const int base = below(full / 3) + full / 3;
        const int amp = below(base + 1);
        const int sgn = below(2) ? 1 : -1;
        v[0] = base + amp;
        v[2] = base - amp;
        v[1] = base + sgn * amp / 2;
        v[3] = base - sgn * amp / 2;
        v[4] = base + amp / 3;
        v[5] = base - amp / 3;
        break;
    }
    }
    for (int k = 0; k < 6; ++k) v[k] = std::clamp(v[k], 0, full);
}

ImageObject makeObject(Kind kind, int frames, std::int16_t rule, unsigned seed)
{
    const int w = 61, h = 47;
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ObjectBrightnessRule = rule;
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    switch (kind) {
    case Kind::Grey8: o.frames.reset(w, h, FrameFormat::TG); o.frames.bitsPerPixel = 8; o.frames.tgaImageType = 3; break;
    case Kind::Paletted: o.frames.reset(w, h, FrameFormat::BM); o.frames.bitsPerPixel = 8; break;
    case Kind::TrueColour: o.frames.reset(w, h, FrameFormat::BM); o.frames.bitsPerPixel = 24; break;
    case Kind::Value16: o.frames.reset(w, h, FrameFormat::ST); o.frames.bitsPerPixel = 16; break;
    }
    const int full = kind == Kind::Value16 ? 65535 : 255;
    std::mt19937 g(seed);
    for (int k = 1; k <= 6; ++k) {
        if (kind == Kind::Value16)
            o.frames.slot16(k);
        else
            o.frames.slot8(k);
        Palette& p = o.frames.palettes[k - 1];
        for (int i = 0; i < 256; ++i) {  // a tinted grey ramp, different per slot
            p.red[i] = static_cast<std::uint8_t>(i);
            p.green[i] = static_cast<std::uint8_t>(std::clamp(i + (i % 7) * k - 9, 0, 255));
            p.blue[i] = static_cast<std::uint8_t>(std::clamp(i - (i % 5) * (7 - k), 0, 255));
        }
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
        int v[6];
        drawPixel(g, full, v);
        for (int k = 1; k <= 6; ++k) {
            if (kind == Kind::Value16) {
                o.frames.pixels16[k - 1][i] = static_cast<std::uint16_t>(v[k - 1]);
                continue;
            }
            std::uint8_t* px = o.frames.pixels8[k - 1].data() + i * 3;
            px[0] = static_cast<std::uint8_t>(v[k - 1]);
            const int tint = static_cast<int>(g() % 3);  // grey, slightly and strongly tinted
            px[1] = static_cast<std::uint8_t>(std::clamp(v[k - 1] + (tint == 0 ? 0 : static_cast<int>(g() % 41) - 20 * tint), 0, 255));
            px[2] = static_cast<std::uint8_t>(std::clamp(v[k - 1] - (tint == 0 ? 0 : static_cast<int>(g() % 31) - 10), 0, 255));
        }
    }
    return o;
}

std::uint64_t digestOf(const PixelParameters& t)
{
    std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the planes' bytes, plane by plane
    for (const auto& plane : t.planes) {
        const auto* b = reinterpret_cast<const unsigned char*>(plane.data());
        for (std::size_t i = 0; i < plane.size() * sizeof(float); ++i) h = (h ^ b[i]) * 1099511628211ull;
    }
    return h;
}

std::uint32_t bitsOf(float f)
{
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct DigestCase {
    const char* name;
    Kind kind;
    int frames;
    std::int16_t rule;
    float addition;
    bool shifted;
    bool corrected;  // refilled through a gradation correction that drives dark levels negative
    // Expected.
    std::uint64_t digest;
    std::uint32_t maxDeficitBits;
    int maxX, maxY;
    int aboveOne;
};

const DigestCase kCases[] = {
    // name, kind, frames, rule, addition, shifted, corrected; digest, largest deficit (bits), its pixel, count
    {"Grey8_Four", Kind::Grey8, 4, 0, 0.0f, false, false, 0x997d71ba61f5b30dull, 0x4253999au, 1, 5, 1037},
    {"Grey8_Six", Kind::Grey8, 6, 0, 0.0f, true, false, 0x56621cc6150bdd75ull, 0x42a60000u, 43, 9, 1975},
    {"Paletted_Four_Mean", Kind::Paletted, 4, 4, 0.0f, true, false, 0x1736d287653b6facull, 0x4252cccdu, 7, 16, 1362},
    {"Paletted_Six_Weighted", Kind::Paletted, 6, 6, 0.0f, false, false, 0x7319d955a9f3aac3ull, 0x42ba0000u, 31, 23, 1179},
    {"Colour_Four_Unchosen", Kind::TrueColour, 4, 0, 0.0f, false, false, 0x0ab974fb48c5899eull, 0x4253999au, 1, 3, 999},
    {"Colour_Four_Mean", Kind::TrueColour, 4, 4, 0.0f, false, false, 0x241574ee6000ba37ull, 0x4253999au, 20, 25, 1079},
    {"Colour_Four_Maximum", Kind::TrueColour, 4, 5, 0.0f, true, false, 0xb85ba9c29f9929a2ull, 0x42513333u, 24, 30, 1146},
    {"Colour_Four_Weighted", Kind::TrueColour, 4, 6, 0.0f, false, false, 0xd403b79da519fb69ull, 0x4253999au, 1, 24, 1060},
    {"Colour_Four_Red", Kind::TrueColour, 4, 7, 0.0f, false, false, 0xfdc995261d09429cull, 0x4253999au, 1, 22, 982},
    {"Colour_Four_MeanWithAddition", Kind::TrueColour, 4, 4, 12.5f, false, false, 0xfbb4f967e4bfa7f0ull, 0x00000000u, 0, 0, 0},
    {"Colour_Six_Unchosen", Kind::TrueColour, 6, 0, 0.0f, false, false, 0xb29cd202f7535359ull, 0x42ba6666u, 5, 5, 1165},
    {"Colour_Six_Mean", Kind::TrueColour, 6, 4, 0.0f, true, false, 0x4157015182e1b4aaull, 0x42a26666u, 5, 45, 2003},
    {"Colour_Six_Maximum", Kind::TrueColour, 6, 5, 0.0f, false, false, 0xb3a4b7d10bbada33ull, 0x42b9999au, 51, 36, 1135},
    {"Colour_Six_Weighted", Kind::TrueColour, 6, 6, 0.0f, false, false, 0x26bcceb9267e78f6ull, 0x42b86666u, 13, 8, 1259},
    {"Colour_Six_Red", Kind::TrueColour, 6, 7, 0.0f, false, false, 0xc6535de4196c7cf4ull, 0x42ba6666u, 4, 31, 1200},
    {"Colour_Six_MeanWithAddition", Kind::TrueColour, 6, 4, 12.5f, false, false, 0x26019dfdb6f7c9c4ull, 0x429f999au, 40, 37, 978},
    {"Value16_Four", Kind::Value16, 4, 0, 0.0f, false, false, 0x953b5b5b548c73a0ull, 0x465412cdu, 1, 11, 985},
    {"Value16_FourWithAddition", Kind::Value16, 4, 0, 300.0f, true, false, 0x8a7bef2f6e1d77b3ull, 0x00000000u, 0, 0, 0},
    {"Value16_Six", Kind::Value16, 6, 0, 0.0f, false, false, 0x4c2e876f47f04bdeull, 0x46bb66cdu, 7, 34, 1221},
    {"Colour_Four_Corrected", Kind::TrueColour, 4, 4, 0.0f, false, true, 0x3aa4026daeb77e8cull, 0x4253999au, 20, 25, 1086},
    {"Colour_Six_Corrected", Kind::TrueColour, 6, 6, 0.0f, true, true, 0xfcdd058538f3ed61ull, 0x429acccdu, 13, 22, 1966},
    {"Value16_SixWithAddition", Kind::Value16, 6, 0, 300.0f, true, false, 0x85a2a6f07e6c4a9full, 0x46b2f000u, 39, 16, 1818},
};

void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.name; }

class FillDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(FillDigest, EveryPlaneAndTheRecordStayBitForBit)
{
    ThreadCountGuard guard;
    const DigestCase& c = GetParam();
    const unsigned seed = 7u + static_cast<unsigned>(c.kind) * 31u + static_cast<unsigned>(c.frames) * 5u +
                          static_cast<unsigned>(c.rule);
    ImageObject o = makeObject(c.kind, c.frames, c.rule, seed);
    o.ObjectBrightnessAddition = c.addition;
    if (c.shifted) {
        o.FrameShiftX = {0, 2, -1, 0, 3, -40};
        o.FrameShiftY = {0, -1, 2, 0, 50, 1};
    }
    // One thread, all cores, and an uneven split, each into a fresh table; then a refill into the
    // table the last fill left.
    struct Run {
        unsigned threads;
        bool fresh;
    } runs[] = {{1, true}, {0, true}, {3, true}, {5, false}};
    for (const Run& run : runs) {
        setThreadCount(run.threads);
        if (run.fresh) o.table.clear();
        float maxDeficit = 0.0f;
        o.ObjectMaxDeficitX = o.ObjectMaxDeficitY = 0;
        fillObjectTable(o, maxDeficit);
        if (c.corrected) {
            std::array<float, 256> correction;
            for (int i = 0; i < 256; ++i) correction[i] = static_cast<float>(i % 13) * 0.75f - (i < 8 ? 9.5f : 3.25f);
            refillObjectTable(o, correction);
        }
        const std::uint64_t d = digestOf(o.table);
        // After a deliberate change of the analysis, SV_PRINT_FILL_DIGESTS=1 prints the new rows.
        if (std::getenv("SV_PRINT_FILL_DIGESTS") && run.threads == 1)
            std::printf("{\"%s\", ..., 0x%016llxull, 0x%08xu, %d, %d, %d},\n", c.name,
                        static_cast<unsigned long long>(d), bitsOf(maxDeficit), o.ObjectMaxDeficitX,
                        o.ObjectMaxDeficitY, o.ObjectDopAboveOneCount);
        EXPECT_EQ(d, c.digest) << run.threads << " threads";
        EXPECT_EQ(bitsOf(maxDeficit), c.maxDeficitBits) << maxDeficit;
        EXPECT_EQ(o.ObjectMaxDeficitX, c.maxX);
        EXPECT_EQ(o.ObjectMaxDeficitY, c.maxY);
        EXPECT_EQ(o.ObjectDopAboveOneCount, c.aboveOne);
    }
}

INSTANTIATE_TEST_SUITE_P(Objects, FillDigest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DigestCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sv
