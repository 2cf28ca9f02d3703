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
#include "tests/engine/export/extreme_objects.h"

namespace {

using namespace sv;
using namespace sv::testing_extremes;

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
