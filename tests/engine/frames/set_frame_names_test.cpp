// Which of the files the sibling vote finds for an angle belong to the 0° frame's own set.
#include <gtest/gtest.h>

#include "engine/frames/set_frame_names.h"

using namespace sv;

TEST(SetFrameNames, DiffersOnlyWhereTheAngleOrFrameNumberIsWritten)
{
    struct Case {
        const char* frame0;
        const char* candidate;
        int angleClass;  // 1 45°, 2 90°, 3 135°
        bool names;
    };
    const Case cases[] = {
        // Angles as the sibling search reads them, with or without a degree sign on either side.
        {"day_0.bmp", "day_45.bmp", 1, true},
        {"day_0.bmp", "day_90.bmp", 2, true},
        {"day_0.bmp", "day_135.bmp", 3, true},
        {"day_0.bmp", "day_225.bmp", 1, true},
        {"day_0.bmp", "day_270.bmp", 2, true},
        {"day_0.bmp", "day_-90.bmp", 2, true},
        {"day_0.bmp", "day_315.bmp", 3, true},
        {"day_0.bmp", "day_-45.bmp", 3, true},
        {"day_0.bmp", "day_45°.bmp", 1, true},
        {"day_0°.bmp", "day_90°.bmp", 2, true},
        {"day_0°.bmp", "day_135.bmp", 3, true},
        {"day_00.bmp", "day_45.bmp", 1, true},
        {"day_180.bmp", "day_45.bmp", 1, true},
        {"day_0.bmp", "day_045.bmp", 1, true},
        {"0_day.bmp", "90_day.bmp", 2, true},
        {"sphere_0_pol.bmp", "sphere_135_pol.bmp", 3, true},
        // The common "0" at the end of "90" is no reason to cut the number.
        {"s_0.bmp", "s_90.bmp", 2, true},
        {"s_0.f1", "s_45.f1", 1, true},
        // Another angle than the class's, or no 0° in the first name.
        {"day_0.bmp", "day_45.bmp", 2, false},
        {"day_0.bmp", "day_90.bmp", 3, false},
        {"day_10.bmp", "day_145.bmp", 1, false},  // whole numbers: 10 and 145
        {"day_0.bmp", "day_405.bmp", 1, false},   // beyond a full turn
        {"day_5.bmp", "day_50.bmp", 1, false},
        // A "-" right before the number is its sign, as the sibling search reads it.
        {"s-0.bmp", "s-45.bmp", 3, true},
        {"s-0.bmp", "s-45.bmp", 1, false},
        {"s-0.bmp", "s-90.bmp", 2, true},
        // Frame numbers: 0..3 or 1..4, of one numbering, never with a degree sign.
        {"0.bmp", "1.bmp", 1, true},
        {"0.bmp", "2.bmp", 2, true},
        {"0.bmp", "3.bmp", 3, true},
        {"1.bmp", "2.bmp", 1, true},
        {"1.bmp", "4.bmp", 3, true},
        {"1.bmp", "2.bmp", 2, false},
        {"0.bmp", "4.bmp", 3, false},
        {"2.bmp", "3.bmp", 1, false},
        {"img0001.bmp", "img0002.bmp", 1, true},
        {"img0001.bmp", "img0004.bmp", 3, true},
        {"img0001.bmp", "img0003.bmp", 1, false},
        {"img-1.bmp", "img-3.bmp", 2, true},
        {"img1.bmp", "img-2.bmp", 1, false},
        {"x_0°.bmp", "x_1°.bmp", 1, false},
        // A second difference, however small, is another file.
        {"day_0.bmp", "night_45.bmp", 1, false},
        {"a1_0.bmp", "a2_45.bmp", 1, false},
        {"a1_0.bmp", "a1_45.bmp", 1, true},
        {"day_0.bmp", "day_45.tga", 1, false},
        {"day_0.bmp", "day_45.BMP", 1, false},
        {"day_0_a.bmp", "day_45_b.bmp", 1, false},
        {"day_0.bmp", "day_0_45.bmp", 1, false},
        {"day.bmp", "day45.bmp", 1, false},
        {"day_0.bmp", "day_0.bmp", 1, false},
        {"day_0.bmp", "day_45.bmp", 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(namesSetFrame(c.frame0, c.candidate, c.angleClass), c.names)
            << c.frame0 << " / " << c.candidate << " as class " << c.angleClass;
}

namespace {

std::vector<SiblingEntry> table(std::initializer_list<const char*> names)
{
    std::vector<SiblingEntry> out;
    for (const char* n : names) out.push_back({n, siblingBaseName(n)});
    return out;
}

using Names = std::vector<std::string>;

}  // namespace

TEST(SetFrameNames, EveryCandidateOfAnAngleAndThoseOfTheSet)
{
    struct Case {
        const char* what;
        std::vector<SiblingEntry> entries;
        std::array<Names, 3> indicated, matching;  // 45°, 90°, 135°
    };
    const Case cases[] = {
        {"two scenes in one folder: the later one no longer wins",
         table({"day_0.bmp", "day_135.bmp", "day_45.bmp", "day_90.bmp", "night_0.bmp", "night_135.bmp", "night_45.bmp",
                "night_90.bmp"}),
         {Names{"day_45.bmp", "night_45.bmp"}, Names{"day_90.bmp", "night_90.bmp"}, Names{"day_135.bmp", "night_135.bmp"}},
         {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}},
        {"sets that differ by a number",
         table({"a2_0.bmp", "a1_0.bmp", "a1_135.bmp", "a1_45.bmp", "a1_90.bmp", "a2_135.bmp", "a2_45.bmp", "a2_90.bmp"}),
         {Names{"a1_45.bmp", "a2_45.bmp"}, Names{"a1_90.bmp", "a2_90.bmp"}, Names{"a1_135.bmp", "a2_135.bmp"}},
         {Names{"a2_45.bmp"}, Names{"a2_90.bmp"}, Names{"a2_135.bmp"}}},
        {"two names of one angle in one set",
         table({"x_0.bmp", "x_45.bmp", "x_45°.bmp", "x_90.bmp"}),
         {Names{"x_45.bmp", "x_45°.bmp"}, Names{"x_90.bmp"}, Names{}},
         {Names{"x_45.bmp", "x_45°.bmp"}, Names{"x_90.bmp"}, Names{}}},
        {"frame numbers beside angles",
         table({"0.bmp", "1.bmp", "2.bmp", "3.bmp", "45.bmp"}),
         {Names{"1.bmp", "45.bmp"}, Names{"2.bmp"}, Names{"3.bmp"}},
         {Names{"1.bmp", "45.bmp"}, Names{"2.bmp"}, Names{"3.bmp"}}},
        {"numbered 1..4: the vote gives 2 to 90°, which the numbering does not",
         table({"1.bmp", "2.bmp", "3.bmp", "4.bmp"}),
         {Names{}, Names{"2.bmp"}, Names{"3.bmp", "4.bmp"}},
         {Names{}, Names{}, Names{"4.bmp"}}},
    };
    for (const Case& c : cases) {
        const auto found = findSetFrames(c.entries);
        EXPECT_TRUE(found[0].indicated.empty() && found[0].matching.empty()) << c.what;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(found[k + 1].indicated, c.indicated[k]) << c.what << ", class " << k + 1;
            EXPECT_EQ(found[k + 1].matching, c.matching[k]) << c.what << ", class " << k + 1;
        }
    }
}
