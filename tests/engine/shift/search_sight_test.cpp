// A search that cannot tell its trials apart says so: its zeros are the tie rule's, not frames in
// line. Measure A, counted in grey steps, is blind where the levels change by less than one step
// between the trials; every measure is where the levels hardly change at all.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "engine/model/image_object.h"
#include "engine/shift/shift_search.h"
#include "engine/shift/shift_state.h"
#include "tests/engine/shift/search_scenes.h"

namespace sv {
namespace {

enum class Look { Grey, DarkRed, Colour };

// The scene's colour frames, displaced, made grey (every channel its red) or dark red only (red
// a fortieth of itself, at most 4, green and blue 0: under 1, 20, 0 no trial's balance of four
// levels comes near half the step of 21).
ImageObject framesOf(Look look, int frames)
{
    ImageObject o = scene(Kind::Colour24, 40, 36, frames, {0, 1, -1, 2, 0, 1}, {0, -2, 1, 0, 1, -1});
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot8(k);
        for (std::size_t i = 0; i < px.size(); i += 3) {
            if (look == Look::Grey) px[i + 1] = px[i + 2] = px[i];
            if (look == Look::DarkRed) {
                px[i] = static_cast<std::uint8_t>(px[i] / 40);
                px[i + 1] = px[i + 2] = 0;
            }
        }
    }
    o.ObjectBrightnessRule = 6;
    o.ReferenceFrame = 1;
    return o;
}

TEST(SearchSight, ASearchThatCannotTellItsTrialsApartSaysSo)
{
    const struct Case {
        const char* what;
        Look look;
        int frames;
        std::array<float, 3> weights;
        bool balanceUnseen, nothingSeen;
    } cases[] = {
        {"grey under 1, 0, 0", Look::Grey, 4, {1, 0, 0}, false, false},
        {"grey under 600000, -600000, 0.000001", Look::Grey, 4, {6e5f, -6e5f, 1e-6f}, false, false},
        {"colour under 0.5, -0.2, 0.1", Look::Colour, 4, {0.5f, -0.2f, 0.1f}, false, false},
        // Every grey level 0.
        {"grey under 1, -1, 0", Look::Grey, 4, {1, -1, 0}, true, true},
        {"grey under 1, -1, 0, six frames", Look::Grey, 6, {1, -1, 0}, true, true},
        // Adding up to 0 as typed: the singles leave levels of some 10^-6, none of them light.
        {"grey under 0.1, 0.2, -0.3", Look::Grey, 4, {0.1f, 0.2f, -0.3f}, true, true},
        // Measure A blind; the comb and the degree of polarization compare the levels themselves.
        {"dark red under 1, 20, 0", Look::DarkRed, 4, {1, 20, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = framesOf(c.look, c.frames);
        o.BrightnessWeightRed = c.weights[0];
        o.BrightnessWeightGreen = c.weights[1];
        o.BrightnessWeightBlue = c.weights[2];
        for (const ShiftSearchCode code : {ShiftSearchCode::Best, ShiftSearchCode::Plain}) {
            ShiftToolState s;
            placeFragment(s, 12, 10, 16);
            const ShiftSearchOutcome r = runShiftSearch(s, o, {}, code);
            ASSERT_TRUE(r.ran);
            EXPECT_EQ(r.balanceUnseen, c.balanceUnseen);
            EXPECT_EQ(r.nothingSeen, c.nothingSeen);
            // Four frames: the zero-shift trial takes a record it ties.
            if (c.frames == 4 && c.balanceUnseen) { EXPECT_EQ(recordedShift(s, 'A', 3), (std::array<int, 2>{0, 0})); }
            if (!c.balanceUnseen) { EXPECT_EQ(recordedShift(s, 'A', 3), (std::array<int, 2>{-1, 1})) << "the displacement is found"; }
        }
    }
}

// The words: nothing for a search that saw; the row of measure A, with the grey step, where only it
// was blind; every row where no measure told the trials apart.
TEST(SearchSight, TheTextNamesTheStepAndTheRows)
{
    EXPECT_EQ(unseenShiftText(false, false, 1.0, ','), "");
    const std::string a = unseenShiftText(true, false, 21.0, ',');
    EXPECT_EQ(a, "Уровни кадров по функции яркости объекта меняются меньше чем на одну ступень серого (21): сумма "
                 "разностей полных интенсивностей одна и та же при всех пробных смещениях, и по ней смещение найти "
                 "нельзя. Смещения в её строке поиском не найдены.");
    const std::string all = unseenShiftText(true, true, static_cast<double>(0.3f), ',');
    EXPECT_EQ(all, "Уровни кадров по функции яркости объекта меняются меньше чем на одну ступень серого (0,3): ни одна "
                   "мера не различает пробные смещения, и смещение найти нельзя. Смещения в таблице поиском не "
                   "найдены.");
    // The step as typed, not the double nearest the singles' sum.
    EXPECT_NE(unseenShiftText(true, false, static_cast<double>(6e5f - 6e5f + 1e-6f), '.').find("(0.000001)"),
              std::string::npos);
}

// The search over the applied shifts is as blind where its whole-image measures are.
TEST(SearchSight, TheSearchOverTheAppliedShiftsSaysSoToo)
{
    for (const bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "grey under 1, -1, 0" : "grey under 1, 0, 0");
        ImageObject o = framesOf(Look::Grey, 4);
        o.BrightnessWeightRed = 1;
        o.BrightnessWeightGreen = flat ? -1.0f : 0.0f;
        o.BrightnessWeightBlue = 0;
        ShiftToolState s;
        loadShiftTool(s, o);
        s.ShiftSearchRange = 1;
        s.ChosenFrame = 2;
        const AppliedSearchOutcome r = fullShiftSearch(s, o);
        ASSERT_TRUE(r.ran);
        EXPECT_EQ(r.balanceUnseen, flat);
        EXPECT_EQ(r.nothingSeen, flat);
    }
}

}  // namespace
}  // namespace sv
