// Additions and grey weights against the fill and the value tables: an input is either refused
// where it is typed (outside its accepted range), or every value the fill stores and every cell a
// table writes is finite.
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

#include "engine/compute/grey_conversion.h"
#include "engine/core/accepted_ranges.h"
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

// Within the ranges of weights and additions (0, or a magnitude from 10^-6 to 6·10^5 and to 1.5·10^9)
// every value the
// fill stores and every cell a table writes is finite; outside them the input is refused where it
// is typed.
TEST(FiniteIntensities, EveryAdditionAndWeightIsRefusedOrGivesFiniteValuesOnly)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float largest = static_cast<float>(kLargestAddition);
    const std::array<float, 3> usual{0.299f, 0.587f, 0.114f};
    const std::vector<Case> cases = {
        {"ordinary addition", Frames::Grey8, 4, usual, true, {{12.5f, true}, {-40.0f, true}}},
        {"3e38, as typed in the gradation window", Frames::Grey8, 4, usual, true, {{3e38f, false}}},
        {"38 nines", Frames::Grey8, 4, usual, true, {{9.99999999e37f, false}}},
        {"-3e38", Frames::Grey8, 6, usual, true, {{-3e38f, false}}},
        {"not a number and infinity", Frames::Grey8, 4, usual, true, {{nan, false}, {inf, false}, {-inf, false}}},
        {"a large addition pressed twice: the second press is refused", Frames::Grey8, 4, usual, true,
         {{1e9f, true}, {1e9f, false}}},
        {"pressed twice, then taken back", Frames::Grey8, 6, usual, true, {{1e9f, true}, {1e9f, false}, {-1e9f, true}}},
        {"the largest addition", Frames::Grey8, 4, usual, true, {{largest, true}}},
        {"the largest negative addition, six frames", Frames::Grey8, 6, usual, true, {{-largest, true}}},
        {"one single more", Frames::Grey8, 4, usual, true, {{std::nextafter(largest, FLT_MAX), false}}},
        {"16-bit values", Frames::Value16, 4, usual, true, {{largest, true}}},
        {"16-bit values, six frames", Frames::Value16, 6, usual, true, {{-largest, true}, {-200.0f, false}}},
        {"usual weights", Frames::Colour24, 4, usual, true, {{100.0f, true}}},
        {"К = 3e38, as typed in the grey-rule dialog", Frames::Colour24, 4, {3e38f, 0, 0}, false, {{0.5f, true}}},
        {"К = 10^-30", Frames::Colour24, 4, {1e-30f, 1, 1}, false, {}},
        {"К = 2^100 beside З = 2^-50", Frames::Colour24, 6, {0x1p100f, 0x1p-50f, 0}, false, {}},
        {"the largest weights, all three", Frames::Colour24, 6, {6e5f, 6e5f, 6e5f}, true, {{largest, true}}},
        {"К = 10^6, past the weights' end", Frames::Colour24, 4, {1e6f, 0, 0}, false, {}},
        {"the smallest weights of either sign", Frames::Colour24, 4, {1e-6f, -1e-6f, 1e-6f}, true, {{-largest, true}}},
        {"weights far apart", Frames::Colour24, 6, {6e5f, 1e-6f, -6e5f}, true, {{-largest, true}}},
        {"an addition below the range's smallest", Frames::Grey8, 4, usual, true, {{1e-7f, false}, {1e-6f, true}}},
        {"additions that add up to almost nothing", Frames::Grey8, 4, usual, true, {{0.3f, true}, {-0.1f, true}, {-0.2f, false}}},
        {"weight not a number", Frames::Colour24, 4, {nan, 0, 0}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = objectOf(c.frames, c.frameCount);
        if (c.frames == Frames::Colour24) {
            const auto [r, g, b] = c.weights;
            EXPECT_EQ(weightsAccepted(r, g, b), c.weightsAccepted);
            if (weightsAccepted(r, g, b)) {
                o.BrightnessWeightRed = r;
                o.BrightnessWeightGreen = g;
                o.BrightnessWeightBlue = b;
            }
        }
        for (const Press& p : c.presses) {
            const float before = o.ObjectBrightnessAddition;
            const std::optional<float> after = additionAfterAdding(o.ObjectBrightnessAddition, p.typed);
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
