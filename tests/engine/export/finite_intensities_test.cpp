// Additions and grey weights against the fill and the value tables: an input is either refused
// where it is typed, or every value the fill stores and every cell a table writes is finite.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/compute/intensity_limits.h"
#include "engine/compute/object_fill.h"
#include "engine/export/value_table.h"

namespace {

using namespace sv;

enum class Frames { Grey8, Colour24, Value16 };

// Frames of 4 x 3 pixels whose values reach both ends of their depth: every frame at full scale,
// every frame black, the two pairs of analyzer frames opposite (full modulation), and mixtures.
ImageObject objectOf(Frames kind, int frameCount)
{
    constexpr int W = 4, H = 3;
    ImageObject o;
    o.ObjectWidth = W;
    o.ObjectHeight = H;
    o.ObjectFrameCount = static_cast<std::int16_t>(frameCount);
    o.ObjectZoom = 1;
    switch (kind) {
    case Frames::Grey8:
        o.frames.reset(W, H, FrameFormat::TG);
        o.frames.bitsPerPixel = 8;
        o.frames.tgaImageType = 3;
        break;
    case Frames::Colour24:
        o.frames.reset(W, H, FrameFormat::BM);
        o.frames.bitsPerPixel = 24;
        break;
    case Frames::Value16:
        o.frames.reset(W, H, FrameFormat::ST);
        o.frames.bitsPerPixel = 16;
        o.ObjectMinBrightness = 0;
        o.ObjectMaxBrightness = 65535;
        o.ObjectBrightnessRange = 65535;
        break;
    }
    // Per pixel, whether frame k (0-based) is lit.
    const std::array<unsigned, W * H> lit = {0x3f, 0x00, 0x05, 0x0a, 0x03, 0x0c, 0x11, 0x22, 0x3e, 0x01, 0x14, 0x29};
    for (int k = 1; k <= frameCount; ++k) {
        for (int i = 0; i < W * H; ++i) {
            const bool on = (lit[static_cast<std::size_t>(i)] >> (k - 1) & 1) != 0;
            if (kind == Frames::Value16) {
                o.frames.slot16(k)[static_cast<std::size_t>(i)] = on ? 65535 : 0;
            } else {
                std::uint8_t* p = o.frames.slot8(k).data() + static_cast<std::size_t>(i) * 3;
                p[0] = on ? 255 : 0;
                // Colour pixels: green the other way round, blue always full.
                p[1] = kind == Frames::Colour24 ? static_cast<std::uint8_t>(on ? 0 : 255) : p[0];
                p[2] = kind == Frames::Colour24 ? 255 : p[0];
            }
        }
        o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    o.ObjectBrightnessRule = kind == Frames::Colour24 ? 6 : 4;
    o.BrightnessWeightRed = 0.299f;
    o.BrightnessWeightGreen = 0.587f;
    o.BrightnessWeightBlue = 0.114f;
    return o;
}

bool allFinite(const PixelParameters& t)
{
    for (const auto& plane : t.planes)
        if (!std::all_of(plane.begin(), plane.end(), [](float v) { return std::isfinite(v); })) return false;
    return true;
}

std::string lower(std::string s)
{
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The mode of the first table that writes something that is not a finite number, or nothing.
std::optional<int> tableWithNonFinite(const ImageObject& o)
{
    const TableRect whole{1, 1, o.ObjectWidth, o.ObjectHeight};
    for (int mode = 0; mode <= 70; ++mode) {
        if (!hasValueTable(mode)) continue;
        for (const bool normalise : {true, false}) {
            ValueTableOptions options;
            options.normalise = normalise;
            const std::optional<std::string> table = valueTable(o, mode, whole, options);
            if (!table) continue;
            const std::string text = lower(*table);
            if (text.find("inf") != std::string::npos || text.find("nan") != std::string::npos) return mode;
        }
    }
    return std::nullopt;
}

// The largest addition accepted with grey intensities up to `grey`, and the next single above it.
float largestAddition(double grey)
{
    float a = static_cast<float>(kLargestIntensityWithAddition - grey);
    while (!intensitiesStayFinite(grey, a)) a = std::nextafter(a, 0.0f);
    while (intensitiesStayFinite(grey, std::nextafter(a, FLT_MAX))) a = std::nextafter(a, FLT_MAX);
    return a;
}

struct Press {
    float typed;
    bool accepted;
};

struct Case {
    const char* what;
    Frames frames;
    int frameCount;
    std::array<float, 3> weights;  // tried in the grey-rule dialog (colour frames)
    bool weightsAccepted;
    std::vector<Press> presses;    // «Добавить ко всем градациям яркости», one after another
};

TEST(FiniteIntensities, EveryAdditionAndWeightIsRefusedOrGivesFiniteValuesOnly)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float atLimit8 = largestAddition(255.0);
    const float atLimit16 = largestAddition(65535.0);
    const std::array<float, 3> usual{0.299f, 0.587f, 0.114f};
    const std::vector<Case> cases = {
        {"ordinary addition", Frames::Grey8, 4, usual, true, {{12.5f, true}, {-40.0f, true}}},
        {"3e38, as typed in the gradation window", Frames::Grey8, 4, usual, true, {{3e38f, false}}},
        {"38 nines", Frames::Grey8, 4, usual, true, {{9.99999999e37f, false}}},
        {"-3e38", Frames::Grey8, 6, usual, true, {{-3e38f, false}}},
        {"not a number and infinity", Frames::Grey8, 4, usual, true, {{nan, false}, {inf, false}, {-inf, false}}},
        {"large addition pressed twice: the second press is refused", Frames::Grey8, 4, usual, true,
         {{1.5e37f, true}, {1.5e37f, false}}},
        {"large addition pressed twice, then taken back", Frames::Grey8, 6, usual, true,
         {{1.5e37f, true}, {1.5e37f, false}, {-1.5e37f, true}}},
        {"the largest addition for 8-bit frames", Frames::Grey8, 4, usual, true, {{atLimit8, true}}},
        {"the largest addition for 8-bit frames, six frames", Frames::Grey8, 6, usual, true, {{-atLimit8, true}}},
        {"one single more", Frames::Grey8, 4, usual, true, {{std::nextafter(atLimit8, FLT_MAX), false}}},
        {"the largest addition for 16-bit values", Frames::Value16, 4, usual, true, {{atLimit16, true}}},
        {"16-bit values, six frames", Frames::Value16, 6, usual, true, {{-atLimit16, true}, {-1.0e33f, false}}},
        {"usual weights", Frames::Colour24, 4, usual, true, {{100.0f, true}}},
        {"К = 3e38, as typed in the grey-rule dialog", Frames::Colour24, 4, {3e38f, 0, 0}, false, {{0.5f, true}}},
        {"weights adding up past the limit", Frames::Colour24, 6, {3e34f, 3e34f, 3e34f}, false, {}},
        {"negative weights count by their size", Frames::Colour24, 4, {-9e34f, 1, 1}, false, {}},
        {"large weights, then an addition they leave no room for", Frames::Colour24, 4, {2e34f, 2e34f, 2e34f}, true,
         {{1e37f, false}, {5e36f, true}}},
        {"large weights of opposite signs", Frames::Colour24, 6, {2e34f, -2e34f, 2e34f}, true, {{-1e36f, true}}},
        {"weight not a number", Frames::Colour24, 4, {nan, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = objectOf(c.frames, c.frameCount);
        if (c.frames == Frames::Colour24) {
            const auto [r, g, b] = c.weights;
            EXPECT_EQ(weightsAccepted(r, g, b, o.ObjectBrightnessAddition), c.weightsAccepted);
            if (weightsAccepted(r, g, b, o.ObjectBrightnessAddition)) {
                o.BrightnessWeightRed = r;
                o.BrightnessWeightGreen = g;
                o.BrightnessWeightBlue = b;
            }
        }
        for (const Press& p : c.presses) {
            const float before = o.ObjectBrightnessAddition;
            const std::optional<float> after = additionAfterAdding(o, p.typed);
            EXPECT_EQ(after.has_value(), p.accepted) << p.typed;
            o.ObjectBrightnessAddition = after.value_or(before);
        }
        float deficit = 0.0f;
        fillObjectTable(o, deficit);
        ASSERT_FALSE(o.table.empty());
        EXPECT_TRUE(allFinite(o.table));
        EXPECT_EQ(tableWithNonFinite(o), std::nullopt);
    }
}

// The project's addition line and the command line know nothing of the frames: an addition is
// judged as for 16-bit values. An object's own window judges it by what its frames can give: their
// depth, the weights of its rule, and its gradation correction.
TEST(FiniteIntensities, TheLargestGreyIsWhatTheFramesCanGive)
{
    EXPECT_TRUE(additionAccepted(largestAddition(65535.0)));
    EXPECT_FALSE(additionAccepted(std::nextafter(largestAddition(65535.0), FLT_MAX)));
    EXPECT_FALSE(additionAccepted(3e38));
    EXPECT_FALSE(additionAccepted(1e308));
    EXPECT_TRUE(additionAccepted(-1e37));

    EXPECT_EQ(largestGreyOf(objectOf(Frames::Grey8, 4)), 255.0);
    EXPECT_EQ(largestGreyOf(objectOf(Frames::Value16, 6)), 65535.0);
    ImageObject colour = objectOf(Frames::Colour24, 4);
    colour.BrightnessWeightRed = -2.0f;
    colour.BrightnessWeightGreen = 0.5f;
    colour.BrightnessWeightBlue = 0.25f;
    EXPECT_DOUBLE_EQ(largestGreyOf(colour), 255.0 * 2.75);
    colour.ObjectBrightnessRule = 4;  // the mean: the weights do not count
    EXPECT_EQ(largestGreyOf(colour), 255.0);
    colour.gradation.GradationCorrection[17] = -300.0f;
    colour.gradation.GradationCorrection[200] = 120.0f;
    EXPECT_EQ(largestGreyOf(colour), 555.0);
}

// What a table writes where a value is not a finite number: an empty cell, as for an undefined
// value. An addition forced past the check (as the old program took it) makes every intensity
// infinite; the intensity table then holds empty cells and its separators only.
TEST(FiniteIntensities, TablesWriteEmptyCellsForValuesThatAreNotFinite)
{
    ImageObject o = objectOf(Frames::Grey8, 4);
    o.ObjectBrightnessAddition = 3e38f;
    float deficit = 0.0f;
    fillObjectTable(o, deficit);
    EXPECT_EQ(tableWithNonFinite(o), std::nullopt);
    const std::optional<std::string> intensity = valueTable(o, 1, TableRect{1, 1, 4, 3}, ValueTableOptions{});
    ASSERT_TRUE(intensity);
    EXPECT_EQ(*intensity, ";;;\r\n;;;\r\n;;;\r\n");
    // A stored NaN (a degree divided by a vanishing half sum) is written the same way.
    o.ObjectBrightnessAddition = 0.0f;
    fillObjectTable(o, deficit);
    o.table.at(2, 1, PlaneDolp) = std::numeric_limits<float>::quiet_NaN();
    o.table.at(3, 1, PlaneDolp) = -std::numeric_limits<float>::infinity();
    EXPECT_EQ(valueTableCell(o, 11, 2, 1, ValueTableOptions{}), "");
    EXPECT_EQ(valueTableCell(o, 11, 3, 1, ValueTableOptions{}), "");
    EXPECT_FALSE(valueTableCell(o, 11, 1, 1, ValueTableOptions{}).empty());
}

}  // namespace
