/*
 * Checks the table that ties a display mode code to its menu item, and the rules built on it:
 * which frames a map needs, what mode an object falls back to, how the composite caption reads and
 * what a menu command does. The first tests pin down the table by walking its entries; the later
 * ones pass codes and frame flags to the rule functions and compare the returned values. No window
 * or image is needed, because a command is answered with a plan of actions that the test can read.
 */
#include "engine/maps/display_modes.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using sv::DisplayModeEntry;
using sv::ModeExtra;
using sv::ModeMenu;

// Index 0 stands for frame slot 1, so kFour has slots 1 to 4 loaded and slots 5 and 6 empty.
constexpr std::array<bool, 6> kNone{};
constexpr std::array<bool, 6> kFour{true, true, true, true, false, false};
constexpr std::array<bool, 6> kSix{true, true, true, true, true, true};

TEST(DisplayModeTable, EveryCodeButNineHasExactlyOneItem)
{
    const auto entries = sv::displayModeEntries();
    // Codes run from 0 to 64 with 9 left out, so 65 - 1 = 64 entries.
    ASSERT_EQ(entries.size(), 64u);
    std::set<int> codes;
    std::set<std::string> items;
    for (const DisplayModeEntry& e : entries) {
        EXPECT_TRUE(codes.insert(e.code).second) << "code " << e.code << " twice";
        EXPECT_TRUE(items.insert(std::string(e.item)).second) << e.item << " twice";
        EXPECT_FALSE(e.caption.empty()) << e.item;
        EXPECT_TRUE(e.frames == 4 || e.frames == 6) << e.item;
        // Both lookups must return the address of the entry in the table itself; a pointer to a
        // copy would fail, even with equal fields.
        EXPECT_EQ(sv::displayModeEntry(e.code), &e);
        EXPECT_EQ(sv::displayModeEntryByItem(e.item), &e);
    }
    for (int c = 0; c <= 64; ++c) EXPECT_EQ(codes.count(c), c == 9 ? 0u : 1u) << c;
    // A gap in the codes, a code past either end and an unlisted item name give a null pointer, so
    // a caller has to test the result before using it.
    EXPECT_EQ(sv::displayModeEntry(9), nullptr);
    EXPECT_EQ(sv::displayModeEntry(65), nullptr);
    EXPECT_EQ(sv::displayModeEntry(-1), nullptr);
    EXPECT_EQ(sv::displayModeEntryByItem("menuitem_view_overintens"), nullptr);
    EXPECT_EQ(sv::displayModeEntryByItem("menu_grad_colorization"), nullptr);
}

TEST(DisplayModeTable, MenusHoldTheirItemsInMenuOrder)
{
    std::map<ModeMenu, std::vector<int>> codes;
    for (const DisplayModeEntry& e : sv::displayModeEntries()) {
        // Appending in table order keeps the order inside each menu, so the lists below fail when
        // two entries of one menu swap places. Their lengths 21, 18 and 25 add up to the 64
        // entries.
        codes[e.menu].push_back(e.code);
        // Only the View menus have a BMP writer for their maps.
        EXPECT_EQ(e.enablesSave, e.menu != ModeMenu::Gradients) << e.item;
        const std::string_view prefix = e.menu == ModeMenu::Gradients ? "menu_grad_" : "menuitem_view_";
        EXPECT_EQ(e.item.substr(0, prefix.size()), prefix) << e.item;
    }
    EXPECT_EQ(codes[ModeMenu::View],
              (std::vector<int>{0, 1, 2, 21, 20, 22, 19, 28, 27, 26, 48, 46, 47, 50, 51, 3, 4, 5, 14, 44, 49}));
    EXPECT_EQ(codes[ModeMenu::View2],
              (std::vector<int>{12, 11, 13, 42, 43, 52, 53, 54, 58, 55, 61, 62, 63, 64, 59, 56, 57, 60}));
    EXPECT_EQ(codes[ModeMenu::Gradients],
              (std::vector<int>{30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 40, 45,  // Roberts
                                6, 15, 8, 10, 16, 17, 23, 24, 25, 29, 18,            // Sobel
                                7}));
}

TEST(DisplayModeTable, FrameConditionsRepeatsAndExtras)
{
    std::set<int> six, redrawn, sixOnly, angle, framesFirst;
    for (const DisplayModeEntry& e : sv::displayModeEntries()) {
        // The two six-frame properties are separate: frames is what a redraw by command requires,
        // sixFrameOnly is what makes a four-frame object fall back to mode 0. Code 34 has the
        // second but not the first, so a command may draw it on four frames, yet it is replaced
        // when the mode is chosen for such an object.
        if (e.frames == 6) six.insert(e.code);
        if (e.redrawOnRepeat) redrawn.insert(e.code);
        if (e.sixFrameOnly) sixOnly.insert(e.code);
        if (e.extra == ModeExtra::PolarizerAngle) angle.insert(e.code);
        if (e.extra == ModeExtra::FramesFirst) framesFirst.insert(e.code);
    }
    EXPECT_EQ(six, (std::set<int>{12, 13, 44, 16, 17, 18}));
    EXPECT_EQ(redrawn, (std::set<int>{48, 46, 47, 44, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 45, 6, 15, 8,
                                      10, 16, 17, 29, 18}));
    EXPECT_EQ(sixOnly, (std::set<int>{22, 14, 44, 49, 12, 13, 52, 53, 55, 61, 63, 64, 34, 35, 38, 39, 41, 40, 45, 16,
                                      17, 25, 29, 18}));
    // Every item whose redraw needs six frames is one a four-frame object cannot show.
    for (int c : six) EXPECT_TRUE(sixOnly.count(c)) << c;
    EXPECT_EQ(angle, (std::set<int>{59, 56, 57, 60}));
    EXPECT_EQ(framesFirst, (std::set<int>{7}));
}

TEST(DisplayModeTable, CaptionsThatFollowTheFrameCount)
{
    int changing = 0;
    for (const DisplayModeEntry& e : sv::displayModeEntries()) {
        // An entry has both captions that depend on the frame count or neither; one alone would
        // fail here.
        EXPECT_EQ(e.fourFrameCaption.empty(), e.sixFrameCaption.empty()) << e.item;
        if (!e.fourFrameCaption.empty()) ++changing;
    }
    EXPECT_EQ(changing, 5);
    EXPECT_EQ(sv::displayModeEntry(2)->fourFrameCaption, "±&Эллиптичность, если Степень поляризации = 1");
    EXPECT_EQ(sv::displayModeEntry(8)->fourFrameCaption,
              "Модуля Эллиптичности по методу Собела, если Степень поляризации = 1");
    EXPECT_EQ(sv::displayModeEntry(32)->sixFrameCaption, "&Эллиптичности по методу Робертса");
    // The six-frame caption of this item puts the range before "Ч/Б", unlike the menu's first caption.
    EXPECT_EQ(sv::displayModeEntry(48)->caption,
              "Разность фаз между Ey и Ex в Ч/Б в диапазоне [0°;360°); Полярный угол на S2-0-S3");
    EXPECT_EQ(sv::displayModeEntry(48)->sixFrameCaption,
              "Разность фаз между Ey и Ex в диапазоне [0°;360°) Ч/Б; Полярный угол на S2-0-S3");
    EXPECT_EQ(sv::displayModeEntry(51)->caption, "Интенсивность излучения S\"0 как сумма исходных I(45°) и I(135°)");
}

TEST(FrameCondition, FourNeedsSlotsOneToFourSixNeedsAll)
{
    EXPECT_FALSE(sv::frameConditionHolds(kNone, 4));
    EXPECT_TRUE(sv::frameConditionHolds(kFour, 4));
    EXPECT_FALSE(sv::frameConditionHolds(kFour, 6));
    EXPECT_TRUE(sv::frameConditionHolds(kSix, 6));
    // Compensator frames without slot 3 satisfy neither.
    const std::array<bool, 6> gap{true, true, false, true, true, true};
    // Five frames are loaded, so a test that merely counted them would accept the four-frame
    // condition.
    EXPECT_FALSE(sv::frameConditionHolds(gap, 4));
    EXPECT_FALSE(sv::frameConditionHolds(gap, 6));
}

TEST(DisplayModeFallback, SixFrameMapsFallBackToCompositeOnFourFrameObjects)
{
    for (const DisplayModeEntry& e : sv::displayModeEntries()) {
        // Code 12 becomes 0 for a four-frame object and stays 12 for a six-frame one; code 1 stays
        // 1 in both.
        EXPECT_EQ(sv::displayModeForObject(e.code, 4), e.sixFrameOnly ? 0 : e.code) << e.item;
        EXPECT_EQ(sv::displayModeForObject(e.code, 6), e.code) << e.item;
        EXPECT_EQ(sv::displayModeForObject(e.code, 0), e.code) << e.item;  // not computed: keeps the mode
    }
}

TEST(CompositeCaption, AfterTheComputationOfAnObject)
{
    // With four frames the intensity flag picks the longer caption, and ellipticity alone changes
    // nothing. With six frames ellipticity wins when both flags are set, and no flag gives an
    // empty caption, as does a frame count of 0.
    struct Case {
        int frames;
        bool intensity, ellipticity;
        std::string_view caption;
    } cases[] = {
        {4, false, false, "&Азимут и Степень линейной поляризации"},
        {4, false, true, "&Азимут и Степень линейной поляризации"},
        {4, true, true, "&Азимут, Степень линейной поляризации и Интенсивность"},
        {6, true, false, "&Азимут, Степень поляризации и Интенсивность"},
        {6, true, true, "&Азимут, Степень поляризации и Эллиптичность"},
        {6, false, true, "&Азимут, Степень поляризации и Эллиптичность"},
        {6, false, false, ""},
        {0, true, true, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sv::compositeCaptionForComputedObject(c.frames, c.intensity, c.ellipticity), c.caption)
            << c.frames << c.intensity << c.ellipticity;
}

struct PlanCase {
    int code;
    int currentMode;
    std::array<bool, 6> loaded;
    bool angleNotSet;
    bool setMode, ask, redraw;
    // Three outcomes: true or false sets the save item, an empty optional leaves it as it is.
    std::optional<bool> save;
};

TEST(DisplayModePlan, RuleOfEveryKindOfCommand)
{
    const PlanCase cases[] = {
        // A new View mode with the frames: store, redraw, enable saving.
        {1, 0, kFour, false, true, false, true, true},
        // Without the frames: store and move the mark only; the save item keeps its state.
        {1, 0, kNone, false, true, false, false, std::nullopt},
        // Repeat ignored: nothing at all.
        {1, 1, kFour, false, false, false, false, std::nullopt},
        // Repeat redrawn: redraw only.
        {46, 46, kFour, false, false, false, true, true},
        {30, 30, kFour, false, false, false, true, false},
        {30, 30, kNone, false, false, false, false, std::nullopt},
        // Six-frame condition with four frames: mode changes, nothing drawn.
        {12, 0, kFour, false, true, false, false, std::nullopt},
        {12, 0, kSix, false, true, false, true, true},
        {16, 0, kFour, false, true, false, false, std::nullopt},
        // The Roberts twin of a six-frame Sobel map draws on four frames.
        {34, 0, kFour, false, true, false, true, false},
        // Gradients disable saving.
        {23, 0, kFour, false, true, false, true, false},
        {23, 23, kFour, false, false, false, false, std::nullopt},
        // Ellipsometric items ask for the angle only when it is not set and the mode is new,
        // whether or not the frames are there.
        {56, 0, kNone, true, true, true, false, std::nullopt},
        {56, 0, kFour, false, true, false, true, true},
        {56, 56, kFour, true, false, false, false, std::nullopt},
        // The defocus-spot item does nothing at all without the frames.
        {7, 3, kNone, false, false, false, false, std::nullopt},
        {7, 3, kFour, false, true, false, true, false},
        {7, 7, kFour, false, false, false, false, std::nullopt},
    };
    for (const PlanCase& c : cases) {
        // The lookup result is dereferenced without a test, so a row may use only codes that are
        // in the table; code 9 would give a null pointer here.
        const auto plan = sv::planDisplayModeCommand(*sv::displayModeEntry(c.code), c.currentMode, c.loaded, c.angleNotSet);
        // The checks below carry no text of their own, so this trace names the row that failed.
        SCOPED_TRACE("code " + std::to_string(c.code) + " from " + std::to_string(c.currentMode));
        EXPECT_EQ(plan.setMode, c.setMode);
        EXPECT_EQ(plan.askPolarizerAngle, c.ask);
        EXPECT_EQ(plan.redraw, c.redraw);
        // Comparing optionals tells an empty one from one holding false, so leaving the save item
        // alone and disabling it can't be confused.
        EXPECT_EQ(plan.saveEnabled, c.save);
    }
}

}  // namespace
