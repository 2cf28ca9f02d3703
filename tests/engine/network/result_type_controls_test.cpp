/*
 * Checks the set of window controls that resultTypeControls works out for a result type code, a
 * range, the non-negative switch, the regularization in force and a decimal separator. One table
 * covers which controls apply to a type, and the later tests vary the other arguments to see
 * switch states, activation captions and the example picture react. Every expectation is made on a
 * returned value, so the tests share no state and can run in any order. The captionOf helper turns
 * the list of option and caption pairs into a lookup by option number.
 */
#include "engine/network/result_type_controls.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sv {
namespace {

// Returns the first caption paired with the option. An option that is not in the list gives
// nullopt, so a missing caption stays distinct from an empty one.
std::optional<std::string> captionOf(const ResultTypeControls& c, int option)
{
    const auto it = std::find_if(c.activationCaptions.begin(), c.activationCaptions.end(),
                                 [option](const auto& p) { return p.first == option; });
    if (it == c.activationCaptions.end()) return std::nullopt;
    return it->second;
}

// Which controls apply to each result type (regularization by slope in force, range 1).
TEST(ResultTypeControls, EachTypeItsControls)
{
    // In the optional fields nullopt is itself an expected result: it matches only an empty
    // optional, so for types 7 and 8 a commonStep of false would fail.
    struct Case {
        int code;
        std::optional<int> rangeOption;
        bool rangeSwitches;
        std::optional<bool> commonStep;
        bool eight, nonNegative;
        bool slopeShown, depthShown, directionNote;
        std::optional<int> selectActivation;
        bool recognition;
    } cases[] = {
        {1, 9, true, true, true, false, true, true, false, std::nullopt, true},
        {2, 9, true, true, true, false, true, true, false, std::nullopt, true},
        {3, std::nullopt, true, true, false, false, false, false, true, 13, true},
        {4, 10, false, false, false, true, true, true, false, std::nullopt, true},
        {5, 10, false, false, false, true, true, true, false, std::nullopt, true},
        {6, std::nullopt, false, false, false, false, false, false, true, 14, true},
        {7, std::nullopt, true, std::nullopt, false, false, false, true, false, std::nullopt, false},
        {8, std::nullopt, true, std::nullopt, false, false, false, false, false, std::nullopt, false},
        {9, std::nullopt, false, false, false, false, false, false, true, 14, true},
        {11, std::nullopt, false, false, false, false, false, false, true, 14, true},
    };
    for (const Case& k : cases) {
        // Only the type code varies here, so a row holds for range 1, non-negative on and
        // regularization 1. A new type needs its row written for these same arguments.
        const ResultTypeControls c = resultTypeControls(k.code, 1, true, 1, ',');
        EXPECT_EQ(c.rangeOption, k.rangeOption) << k.code;
        EXPECT_EQ(c.rangeSwitches, k.rangeSwitches) << k.code;
        EXPECT_EQ(c.commonStep, k.commonStep) << k.code;
        EXPECT_EQ(c.eightConnected, k.eight) << k.code;
        EXPECT_EQ(c.nonNegativeSwitch, k.nonNegative) << k.code;
        EXPECT_EQ(c.slopeRegularization.visible, k.slopeShown) << k.code;
        EXPECT_EQ(c.depthRegularization.visible, k.depthShown) << k.code;
        EXPECT_EQ(c.directionNote, k.directionNote) << k.code;
        EXPECT_EQ(c.selectActivation, k.selectActivation) << k.code;
        // Derived from the row instead of stored: type 1 selects no activation and must rerun it,
        // type 3 selects 13 and must not, and types 7 and 8 do neither.
        EXPECT_EQ(c.rerunActivation, !k.selectActivation && k.code != 7 && k.code != 8) << k.code;
        EXPECT_EQ(c.recognitionCaption.has_value(), k.recognition) << k.code;
    }
    EXPECT_EQ(resultTypeControls(2, 1, true, 1, ',').recognitionCaption, "Распознавание наклона обученной нейросетью");
    EXPECT_EQ(resultTypeControls(0, 1, true, 1, ',').activationCaptions.size(), 0u) << "no type, nothing applies";
}

// The regularization switches: the depth types keep the choice in force, slope forces its own.
TEST(ResultTypeControls, RegularizationFollowsTheTypeAndTheChoiceInForce)
{
    // The fourth argument is the choice in force: 1 is slope, 2 is depth.
    ResultTypeControls c = resultTypeControls(4, 2, true, 2, '.');
    EXPECT_EQ(c.slopeRegularization.enabled, true);
    EXPECT_EQ(c.depthRegularization.enabled, true);
    EXPECT_FALSE(c.slopeRegularization.checked);
    EXPECT_EQ(c.depthRegularization.checked, true);
    // Depth is in force here as well, yet type 2 checks slope and disables depth.
    c = resultTypeControls(2, 1, true, 2, '.');
    EXPECT_EQ(c.slopeRegularization.checked, true);
    EXPECT_EQ(c.depthRegularization.enabled, false);
    // Visibility and enabling are separate: the table expects type 7 to show the depth switch,
    // which is disabled here.
    c = resultTypeControls(7, 1, true, 1, '.');
    EXPECT_EQ(c.slopeRegularization.checked, true) << "hidden, but chosen";
    EXPECT_EQ(c.depthRegularization.enabled, false);
}

// The activation captions: the sigmoid follows the non-negative switch for the pseudo-depths, the
// direction captions follow the range, the constant is written with the decimal separator.
TEST(ResultTypeControls, ActivationCaptionsAndExamplePicture)
{
    // The comma passed as separator shows up in the constant 0,5 of caption 16.
    ResultTypeControls c = resultTypeControls(1, 1, true, 1, ',');
    EXPECT_EQ(captionOf(c, 16), "Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/(2·п) + 0,5");
    EXPECT_EQ(captionOf(c, 14), "Сигмоидная: 1/[1 + exp(—2 · Крутизна · Сумма)]");
    EXPECT_EQ(c.examplePicture, 13);

    // With non-negative off the sigmoid is stretched to run from -1 to 1: a sum of 0 gives 2/2 - 1
    // = 0, where the other form gives 1/2.
    c = resultTypeControls(4, 2, false, 1, '.');
    EXPECT_EQ(captionOf(c, 14), "Сигмоидная: 2/[1 + exp(—2 · Крутизна · Сумма)] — 1");
    EXPECT_EQ(c.examplePicture, 15);
    EXPECT_EQ(resultTypeControls(5, 2, true, 1, '.').examplePicture, 20);

    // Option 12 must carry direction caption 0 and option 16 caption 3 of the same range. The
    // pictures run 4, 5, 6 for ranges 0, 1, 2.
    for (int range = 0; range <= 2; ++range) {
        c = resultTypeControls(3, range, true, 1, '.');
        EXPECT_EQ(captionOf(c, 12), std::string(directionActivationCaption(range, 0))) << range;
        EXPECT_EQ(captionOf(c, 16), std::string(directionActivationCaption(range, 3))) << range;
        EXPECT_EQ(c.examplePicture, 4 + range);
    }
    c = resultTypeControls(3, 5, true, 1, '.');
    EXPECT_FALSE(c.examplePicture) << "an unknown range leaves the picture";
    EXPECT_TRUE(c.activationCaptions.empty());

    // Type 10 has no row in the table above; its direction captions are checked here alone.
    c = resultTypeControls(10, 1, true, 1, '.');
    EXPECT_EQ(captionOf(c, 16), std::string(directionActivationCaption(1, 3)));
    EXPECT_FALSE(captionOf(c, 12) == std::nullopt);
    EXPECT_TRUE(resultTypeControls(7, 1, true, 1, '.').activationCaptions.empty());
}

}  // namespace
}  // namespace sv
