// Which of the files the sibling vote finds for an angle belong to the 0° frame's own set.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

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
        // A "-" right before the number is its sign, as the sibling search reads it, or a hyphen.
        {"s-0.bmp", "s-45.bmp", 3, true},
        {"s-0.bmp", "s-45.bmp", 1, true},
        {"s-0.bmp", "s-45.bmp", 2, false},
        {"s0.bmp", "s-45.bmp", 1, false},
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
        // A type suffix in another letter case is the same format's, and no difference.
        {"day_0.bmp", "day_45.BMP", 1, true},
        {"day_0.Bmp", "day_90.bmp", 2, true},
        {"day_0.TGA", "day_135.tga", 3, true},
        {"day_0.BMP", "day_45.tga", 1, false},
        {"Day_0.bmp", "day_45.bmp", 1, false},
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

using Names = std::vector<std::string>;

// Names as `prefix{A}suffix` for A = 0, 45, 90, 135 and every `other` in turn: one set a value.
std::vector<std::string> grid(const char* before, const char* between, const char* after, std::initializer_list<const char*> other,
                              bool otherFirst)
{
    std::vector<std::string> names;
    for (const char* o : other)
        for (const char* a : {"0", "45", "90", "135"})
            names.push_back(std::string(before) + (otherFirst ? o : a) + between + (otherFirst ? a : o) + after);
    return names;
}

// The table the command line builds: the 0° frame, then every other file in the order of the names.
std::vector<SiblingEntry> folderOf(const std::string& frame0, std::vector<std::string> names)
{
    std::sort(names.begin(), names.end());
    std::vector<SiblingEntry> out{{frame0, siblingBaseName(frame0)}};
    for (const std::string& n : names)
        if (n != frame0) out.push_back({n, siblingBaseName(n)});
    return out;
}

std::vector<SiblingEntry> folderOf(const std::string& frame0, std::initializer_list<const char*> names)
{
    return folderOf(frame0, std::vector<std::string>(names.begin(), names.end()));
}

}  // namespace

// The place where the 0° frame's name writes its angle is decided by the files beside it: every
// file of the set's size that is the name with one number replaced by another angle (or frame
// number) shows a reading (a frame number only where the vote reads it); only with exactly one
// reading are the set's frames sought, and then a file named by a frame number must also be given
// its angle by the vote.
TEST(SetFrameNames, TheFolderDecidesWhereTheNameWritesItsAngle)
{
    struct Case {
        const char* what;
        std::vector<SiblingEntry> entries;
        std::size_t readings;
        std::array<Names, 3> matching, unread;  // 45°, 90°, 135°
        // The file that leaves the set not told apart though the name shows one reading: the 0° frame
        // of another set the name is a frame of, or a second name of the set's 0° frame.
        std::string frameOf = {}, secondZero = {};
    };
    const Case cases[] = {
        {"two scenes in one folder: the later one no longer wins",
         folderOf("day_0.bmp", {"day_0.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp", "night_0.bmp", "night_45.bmp", "night_90.bmp",
                                "night_135.bmp"}),
         1, {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}, {}},
        // The 2 of a2_0 is no number the search reads as an angle: a2_0 is no frame of a1_0's set.
        {"sets that differ by a number: the second",
         folderOf("a2_0.bmp", {"a1_0.bmp", "a1_135.bmp", "a1_45.bmp", "a1_90.bmp", "a2_135.bmp", "a2_45.bmp", "a2_90.bmp"}), 1,
         {Names{"a2_45.bmp"}, Names{"a2_90.bmp"}, Names{"a2_135.bmp"}}, {}},
        {"sets that differ by a number: the second beside the first lacking its 0° frame",
         folderOf("a2_0.bmp", {"a1_135.bmp", "a1_45.bmp", "a1_90.bmp", "a2_135.bmp", "a2_45.bmp", "a2_90.bmp"}), 1,
         {Names{"a2_45.bmp"}, Names{"a2_90.bmp"}, Names{"a2_135.bmp"}}, {}},
        {"scenes numbered 1 to 4: the third", folderOf("scene3_0.bmp", grid("scene", "_", ".bmp", {"1", "2", "3", "4"}, true)), 1,
         {Names{"scene3_45.bmp"}, Names{"scene3_90.bmp"}, Names{"scene3_135.bmp"}}, {}},
        // A grid over a second angle: a frame whose first number writes 0° is the frame of the set
        // of that row's 0° frame under the second number, whatever the frames of the other rows.
        {"a grid of two angles lacking one frame: a frame of the first row", [] {
             std::vector<std::string> n = grid("rot", "_pol", ".bmp", {"0", "45", "90", "135"}, true);
             std::erase(n, "rot0_pol135.bmp");
             return folderOf("rot0_pol45.bmp", n);
         }(),
         1, {}, {}, "rot0_pol0.bmp"},
        {"the angle in brackets after a number that writes 45°",
         folderOf("45(0).bmp", grid("", "(", ").bmp", {"0", "45"}, true)), 1, {}, {}, "0(0).bmp"},
        {"the angle in brackets after a number that writes 45°, no 0 beside it",
         folderOf("45(0).bmp", grid("", "(", ").bmp", {"45", "90"}, true)), 1,
         {Names{"45(45).bmp"}, Names{"45(90).bmp"}, Names{"45(135).bmp"}}, {}},
        {"a decimal number before the angle", folderOf("0.45_0.bmp", grid("0.45_", "", ".bmp", {""}, false)), 1,
         {Names{"0.45_45.bmp"}, Names{"0.45_90.bmp"}, Names{"0.45_135.bmp"}}, {}},
        {"frame numbers from 1 beside a 0", folderOf("1.bmp", {"0.bmp", "2.bmp", "3.bmp", "4.bmp"}), 1, {}, {}, "0.bmp"},
        // Two names of the set's 0° frame: said, the other frames sought all the same.
        {"0° written as 180 beside 0", folderOf("day_180.bmp", {"day_0.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}), 1,
         {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}, {}, {}, "day_0.bmp"},
        {"0° written as 0 beside 180", folderOf("day_0.bmp", {"day_180.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}), 1,
         {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}, {}, {}, "day_180.bmp"},
        {"0° with and without a degree sign", folderOf("day_0.bmp", {"day_0°.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}), 1,
         {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}, {}, {}, "day_0°.bmp"},
        {"a scan of half a turn and its end", folderOf("pol_0.bmp", {"pol_45.bmp", "pol_90.bmp", "pol_135.bmp", "pol_180.bmp"}), 1,
         {Names{"pol_45.bmp"}, Names{"pol_90.bmp"}, Names{"pol_135.bmp"}}, {}, {}, "pol_180.bmp"},
        {"a scan of a whole turn: two names of each frame",
         folderOf("pol_0.bmp", {"pol_45.bmp", "pol_90.bmp", "pol_135.bmp", "pol_180.bmp", "pol_225.bmp", "pol_270.bmp", "pol_315.bmp"}),
         1, {Names{"pol_225.bmp", "pol_45.bmp"}, Names{"pol_270.bmp", "pol_90.bmp"}, Names{"pol_135.bmp", "pol_315.bmp"}}, {}, {},
         "pol_180.bmp"},
        // The search reads no angle from "img2": the numbering is shown, but does not count.
        {"the first frame number with and without a leading zero", folderOf("img1.bmp", {"img01.bmp", "img2.bmp", "img3.bmp"}), 0, {},
         {Names{"img2.bmp"}, Names{"img3.bmp"}, Names{}}},
        {"0° and 180° in another scene", folderOf("day_0.bmp", {"night_180.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}), 1,
         {Names{"day_45.bmp"}, Names{"day_90.bmp"}, Names{"day_135.bmp"}}, {}},
        // A "-" before the angle: a hyphen where -45, -90 and -135 all stand, a sign where an angle is
        // written there without it.
        {"angles after a hyphen", folderOf("s-0.bmp", {"s-45.bmp", "s-90.bmp", "s-135.bmp"}), 1,
         {Names{"s-45.bmp"}, Names{"s-90.bmp"}, Names{"s-135.bmp"}}, {}},
        {"signed angles", folderOf("s-0.bmp", {"s45.bmp", "s-45.bmp", "s-90.bmp"}), 1,
         {Names{"s45.bmp"}, Names{"s-90.bmp"}, Names{"s-45.bmp"}}, {}},
        {"a six-frame set beside another", folderOf("sphere_0_pol.bmp", [] {
             std::vector<std::string> n;
             for (const char* scene : {"sphere", "hcylinder"}) {
                 for (const std::string& m : grid(scene, "_", "_pol.bmp", {""}, true)) n.push_back(m);
                 for (const char* k : {"45", "135"}) n.push_back(std::string(scene) + "_" + k + "_qwp.bmp");
             }
             return n;
         }()),
         1, {Names{"sphere_45_pol.bmp"}, Names{"sphere_90_pol.bmp"}, Names{"sphere_135_pol.bmp"}}, {}},
        {"two names of one angle in one set", folderOf("x_0.bmp", {"x_45.bmp", "x_45°.bmp", "x_90.bmp"}), 1,
         {Names{"x_45.bmp", "x_45°.bmp"}, Names{"x_90.bmp"}, Names{}}, {}},
        {"an angle's other writing in the place of the angle", [] {
             std::vector<std::string> n = grid("P", "_", ".bmp", {"45", "90"}, false);
             for (std::string& m : n)
                 if (m.starts_with("P0_")) m = "P180_" + m.substr(3);
             return folderOf("P180_45.bmp", n);
         }(),
         1, {Names{"P45_45.bmp"}, Names{"P90_45.bmp"}, Names{"P135_45.bmp"}}, {}},
        {"an angle's other writing in the place of the angle beside its plain writing",
         folderOf("P180_45.bmp", grid("P", "_", ".bmp", {"45", "90"}, false)), 1,
         {Names{"P45_45.bmp"}, Names{"P90_45.bmp"}, Names{"P135_45.bmp"}}, {}, {}, "P0_45.bmp"},
        // Sets of sets: the files show two places, so the name does not say which is the angle.
        {"sets over a second angle", folderOf("rot0_pol0.bmp", grid("rot", "_pol", ".bmp", {"0", "45", "90", "135"}, true)), 2, {}, {}},
        {"two numbers that write 0°", folderOf("x_0_180.bmp", [] {
             std::vector<std::string> n = grid("x_", "_", ".bmp", {"180"}, false);
             for (const std::string& m : grid("x_0_", "", ".bmp", {""}, false)) n.push_back(m);
             return n;
         }()),
         2, {}, {}},
        {"scenes numbered 1 to 4: the search reads no scene number as an angle",
         folderOf("scene1_0.bmp", grid("scene", "_", ".bmp", {"1", "2", "3", "4"}, true)), 1,
         {Names{"scene1_45.bmp"}, Names{"scene1_90.bmp"}, Names{"scene1_135.bmp"}}, {}},
        {"one scene numbered 1", folderOf("scene1_0.bmp", grid("scene", "_", ".bmp", {"1"}, true)), 1,
         {Names{"scene1_45.bmp"}, Names{"scene1_90.bmp"}, Names{"scene1_135.bmp"}}, {}},
        {"frame numbers beside angles: 0 may be either", folderOf("0.bmp", {"1.bmp", "2.bmp", "3.bmp", "45.bmp", "90.bmp", "135.bmp"}),
         2, {}, {}},
        // However many frames the folder holds under each reading, two readings are two: a whole set
        // under one says nothing of which the name writes.
        {"frame numbers beside a lone angle", folderOf("0.bmp", {"1.bmp", "2.bmp", "3.bmp", "45.bmp"}), 2, {}, {}},
        {"two numbered scenes: the first", folderOf("a1_0.bmp", grid("a", "_", ".bmp", {"1", "2"}, true)), 1,
         {Names{"a1_45.bmp"}, Names{"a1_90.bmp"}, Names{"a1_135.bmp"}}, {}},
        // The day of a date could number frames, but the search reads none of them as an angle.
        {"scenes of two days", folderOf("2026-03-01_0.bmp", grid("2026-03-0", "_", ".bmp", {"1", "2"}, true)), 1,
         {Names{"2026-03-01_45.bmp"}, Names{"2026-03-01_90.bmp"}, Names{"2026-03-01_135.bmp"}}, {}},
        {"a scene of one day", folderOf("2026-03-01_0.bmp", grid("2026-03-0", "_", ".bmp", {"1"}, true)), 1,
         {Names{"2026-03-01_45.bmp"}, Names{"2026-03-01_90.bmp"}, Names{"2026-03-01_135.bmp"}}, {}},
        {"a grid of two angles lacking one frame: the whole row does not outweigh the part", [] {
             std::vector<std::string> n = grid("P", "_A", ".bmp", {"0", "45", "90", "135"}, true);
             std::erase(n, "P0_A135.bmp");
             return folderOf("P0_A0.bmp", n);
         }(),
         2, {}, {}},
        {"two numbered scenes, the first incomplete",
         folderOf("a1_0.bmp", {"a1_45.bmp", "a1_90.bmp", "a2_0.bmp", "a2_45.bmp"}), 1, {Names{"a1_45.bmp"}, Names{"a1_90.bmp"}, Names{}},
         {}},
        {"frame numbers from 0", folderOf("0.bmp", {"1.bmp", "2.bmp", "3.bmp"}), 1, {Names{"1.bmp"}, Names{"2.bmp"}, Names{"3.bmp"}},
         {}},
        {"numbered 1..4: the vote gives 2 to 90°, which the numbering does not",
         folderOf("1.bmp", {"2.bmp", "3.bmp", "4.bmp"}), 1, {Names{}, Names{}, Names{"4.bmp"}},
         {Names{"2.bmp"}, Names{"3.bmp"}, Names{}}},
        {"numbered with leading zeros: the vote reads no angle", folderOf("img0001.bmp", {"img0002.bmp", "img0003.bmp", "img0004.bmp"}),
         0, {}, {Names{"img0002.bmp"}, Names{"img0003.bmp"}, Names{"img0004.bmp"}}},
        {"nothing named as a frame of the set", folderOf("q_0.bmp", {"night_135.bmp", "r_45.bmp"}), 0, {}, {}},
    };
    for (const Case& c : cases) {
        const SetFrames found = findSetFrames(c.entries);
        EXPECT_EQ(found.readings.size(), c.readings) << c.what;
        EXPECT_TRUE(found.slots[0].indicated.empty() && found.slots[0].matching.empty()) << c.what;
        EXPECT_EQ(found.frameOfAnother.empty() ? std::string() : found.frameOfAnother.front().file, c.frameOf) << c.what;
        EXPECT_EQ(found.secondZero.empty() ? std::string() : found.secondZero.front(), c.secondZero) << c.what;
        EXPECT_EQ(found.toldApart(), c.readings == 1 && c.frameOf.empty()) << c.what;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(found.slots[k + 1].matching, c.matching[k]) << c.what << ", class " << k + 1;
            EXPECT_EQ(found.slots[k + 1].unread, c.unread[k]) << c.what << ", class " << k + 1;
        }
    }
    // What the vote gives each angle is kept beside: the other scene's frames, which the refusal names.
    const SetFrames dayNight = findSetFrames(cases[0].entries);
    EXPECT_EQ(dayNight.slots[1].indicated, (Names{"day_45.bmp", "night_45.bmp"}));
    EXPECT_EQ(dayNight.slots[3].indicated, (Names{"day_135.bmp", "night_135.bmp"}));
}

// A reading is a place and a kind; the first file of each is the one a refusal shows.
TEST(SetFrameNames, ReadingsArePlacesWithAKind)
{
    const SetFrames rot = findSetFrames(folderOf("rot0_pol0.bmp", grid("rot", "_pol", ".bmp", {"0", "45", "90", "135"}, true)));
    ASSERT_EQ(rot.readings.size(), 2u);
    EXPECT_EQ(rot.readings[0].first, (NameReading{3, NumberKind::Angle}));
    EXPECT_EQ(rot.readings[0].second, "rot135_pol0.bmp");
    EXPECT_EQ(rot.readings[1].first, (NameReading{8, NumberKind::Angle}));
    EXPECT_EQ(rot.readings[1].second, "rot0_pol135.bmp");
    const SetFrames numbers = findSetFrames(folderOf("0.bmp", {"1.bmp", "45.bmp"}));
    ASSERT_EQ(numbers.readings.size(), 2u);
    EXPECT_EQ(numbers.readings[0].first, (NameReading{0, NumberKind::Angle}));
    EXPECT_EQ(numbers.readings[1].first, (NameReading{0, NumberKind::FromZero}));
    // A numbering the search does not read is shown, not counted.
    const SetFrames unread = findSetFrames(folderOf("img-1.bmp", {"img-2.bmp"}));
    EXPECT_TRUE(unread.readings.empty());
    ASSERT_EQ(unread.uncounted.size(), 1u);
    EXPECT_EQ(unread.uncounted.front().first, (NameReading{3, NumberKind::FromOne}));
    // Every candidate of the folder counts, not only those the vote gives an angle: rot0_pol45
    // ties between 0° and 45° in the vote and still shows its place.
    EXPECT_EQ(findSetFrames(folderOf("rot0_pol0.bmp", {"rot0_pol45.bmp", "rot45_pol0.bmp"})).readings.size(), 2u);
}

namespace {

// "Образец 1 0.bmp" … as "prefix{N}sep{A}.ext" for every N of `numbers` and A of the four angles.
std::vector<std::string> numbered(const std::string& prefix, std::initializer_list<const char*> numbers, const std::string& sep,
                                  const std::string& ext)
{
    std::vector<std::string> names;
    for (const char* n : numbers)
        for (const char* a : {"0", "45", "90", "135"}) names.push_back(prefix + n + sep + a + ext);
    return names;
}

std::vector<std::string> joined(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A content check that finds every synthesised file made from the frames of take `take` alone
// (none for an empty take), as reading the files would: the names stand for what they hold.
SynthesisCheck madeFrom(const std::string& take)
{
    return [take](const std::string&, int, const std::array<std::string, 4>& frames) {
        if (take.empty()) return false;
        for (const std::string& f : frames)
            if (!f.empty() && takeOf(f) != take) return false;
        return true;
    };
}

}  // namespace

// Folders as users keep them: several samples, takes, versions and scans side by side. A number the
// search never reads as an angle (a sample's, a take's, a day's) is no place the angle could be
// written; an angle written where the one reading puts it names its frame whatever the vote makes
// of it; a camera take's ending is no part of the name.
TEST(SetFrameNames, FoldersAsKeptShowOneReading)
{
    struct Case {
        const char* what;
        std::vector<SiblingEntry> entries;
        std::size_t readings;
        std::array<Names, 3> matching = {};
        std::array<Names, 3> otherTake = {};
        std::array<std::string, 3> ofAnotherSet = {};
        std::string frameOf = {};  // the set the 0° frame's name is a frame of as well
        std::string synthesisOf = ".f1";  // the take whose frames every ".f0" here is made from
    };
    const std::string sample = "\xD0\x9E\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x86 ";  // "Образец " in UTF-8
    const std::string cp1251 = "\xFD\xF8\xFE\xFF ";  // Cyrillic in cp1251, a byte a character
    const std::string cp1251Word = "\xCF\xF0\xEE\xE1\xE0";               // "Проба" in cp1251
    const std::string cp1251Sample = "\xCE\xE1\xF0\xE0\xE7\xE5\xF6 ";  // "Образец " in cp1251
    const Case cases[] = {
        {"numbered samples with spaces and Cyrillic", folderOf(sample + "1 0.bmp", numbered(sample, {"1", "2"}, " ", ".bmp")), 1,
         {Names{sample + "1 45.bmp"}, Names{sample + "1 90.bmp"}, Names{sample + "1 135.bmp"}}},
        {"numbered samples, the second", folderOf(sample + "2 0.bmp", numbered(sample, {"1", "2"}, " ", ".bmp")), 1,
         {Names{sample + "2 45.bmp"}, Names{sample + "2 90.bmp"}, Names{sample + "2 135.bmp"}}},
        {"versions after the angle", folderOf("sphere_0_v1.bmp", grid("sphere_", "_v", ".bmp", {"1", "2"}, false)), 1,
         {Names{"sphere_45_v1.bmp"}, Names{"sphere_90_v1.bmp"}, Names{"sphere_135_v1.bmp"}}},
        {"gains after the angle", folderOf("s_0_gain2.bmp", grid("s_", "_gain", ".bmp", {"1", "2"}, false)), 1,
         {Names{"s_45_gain2.bmp"}, Names{"s_90_gain2.bmp"}, Names{"s_135_gain2.bmp"}}},
        {"repeats", folderOf("s_0_3.bmp", grid("s_", "_", ".bmp", {"1", "2", "3"}, false)), 1,
         {Names{"s_45_3.bmp"}, Names{"s_90_3.bmp"}, Names{"s_135_3.bmp"}}},
        {"dated sets", folderOf("2026-12-02_0.bmp", grid("2026-12-0", "_", ".bmp", {"1", "2"}, true)), 1,
         {Names{"2026-12-02_45.bmp"}, Names{"2026-12-02_90.bmp"}, Names{"2026-12-02_135.bmp"}}},
        {"numbered samples", folderOf("sample002_0.bmp", numbered("sample", {"001", "002", "003", "004", "005"}, "_", ".bmp")), 1,
         {Names{"sample002_45.bmp"}, Names{"sample002_90.bmp"}, Names{"sample002_135.bmp"}}},
        // The search reads run4_a0 as 135° from its 4: the run's number could be the frame number.
        {"a run number the search reads as an angle", folderOf("run1_a0.bmp", numbered("run", {"1", "4"}, "_a", ".bmp")), 2},
        {"a run number beside one the search reads", folderOf("run3_a0.bmp", numbered("run", {"3", "4"}, "_a", ".bmp")), 1,
         {Names{"run3_a45.bmp"}, Names{"run3_a90.bmp"}, Names{"run3_a135.bmp"}}},
        // Where a character is more than a byte: "Проба4_a0" is read as 135° from the 4, its sixth character.
        {"a run number after Cyrillic", folderOf("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0" "1_a0.bmp",
                                                 numbered("\xD0\x9F\xD1\x80\xD0\xBE\xD0\xB1\xD0\xB0", {"1", "4"}, "_a", ".bmp")),
         2},
        {"a run number after cp1251", folderOf(cp1251 + "1_a0.bmp", numbered(cp1251, {"1", "4"}, "_a", ".bmp")), 2},
        // "Проба" and "Образец " as a Russian Windows system writes them: a place counts in the
        // decoded name, so the vote is read at the number it is of.
        {"a run number after a cp1251 word", folderOf(cp1251Word + "1_a0.bmp", numbered(cp1251Word, {"1", "4"}, "_a", ".bmp")), 2},
        {"numbered samples named in cp1251", folderOf(cp1251Sample + "2 0.bmp", numbered(cp1251Sample, {"1", "2"}, " ", ".bmp")), 1,
         {Names{cp1251Sample + "2 45.bmp"}, Names{cp1251Sample + "2 90.bmp"}, Names{cp1251Sample + "2 135.bmp"}}},
        {"numbered samples in cp1251", folderOf(cp1251 + "1 0.bmp", numbered(cp1251, {"1", "2"}, " ", ".bmp")), 1,
         {Names{cp1251 + "1 45.bmp"}, Names{cp1251 + "1 90.bmp"}, Names{cp1251 + "1 135.bmp"}}},
        {"a sample number that writes an angle beside one that writes 0°",
         folderOf("sample045_0.bmp", numbered("sample", {"045", "180"}, "_", ".bmp")), 1, {}, {}, {}, "sample180_0.bmp"},
        {"zero-padded angles", folderOf("pol000.bmp", {"pol045.bmp", "pol090.bmp", "pol135.bmp"}), 1,
         {Names{"pol045.bmp"}, Names{"pol090.bmp"}, Names{"pol135.bmp"}}},
        {"hyphens beside hyphens", folderOf("plane-0.bmp", [] {
             std::vector<std::string> n = grid("sphere-", "", ".bmp", {""}, false);
             for (const std::string& m : grid("plane-", "", ".bmp", {""}, false)) n.push_back(m);
             return n;
         }()),
         1, {Names{"plane-45.bmp"}, Names{"plane-90.bmp"}, Names{"plane-135.bmp"}}},
        // The folder's names alone say how a "-" reads: a hyphen where a "-135" stands beside "-0", a
        // sign where a name writes the angle there without one.
        {"signs beside -0 and an unsigned 45", folderOf("a-0.bmp", {"a45.bmp", "a-45.bmp", "a-90.bmp"}), 1,
         {Names{"a45.bmp"}, Names{"a-90.bmp"}, Names{"a-45.bmp"}}},
        {"a -135 makes them hyphens", folderOf("a-0.bmp", {"a-45.bmp", "a-90.bmp", "a-135.bmp"}), 1,
         {Names{"a-45.bmp"}, Names{"a-90.bmp"}, Names{"a-135.bmp"}}},
        {"hyphens lacking -90", folderOf("sphere-0.bmp", {"sphere-45.bmp", "sphere-135.bmp"}), 1,
         {Names{"sphere-45.bmp"}, Names{}, Names{"sphere-135.bmp"}}},
        {"hyphens after a number", folderOf("cell-3-0.bmp", {"cell-3-45.bmp", "cell-3-135.bmp"}), 1,
         {Names{"cell-3-45.bmp"}, Names{}, Names{"cell-3-135.bmp"}}},
        {"hyphens lacking -45", folderOf("sphere-0.bmp", {"sphere-90.bmp", "sphere-135.bmp"}), 1,
         {Names{}, Names{"sphere-90.bmp"}, Names{"sphere-135.bmp"}}},
        {"a sign folder with 45 unsigned", folderOf("s-0.bmp", {"s45.bmp", "s-90.bmp", "s-45.bmp", "retake135.bmp"}), 1,
         {Names{"s45.bmp"}, Names{"s-90.bmp"}, Names{"s-45.bmp"}}},
        // A bitmap's type suffix in another letter case is the same name's.
        {"a set saved with .BMP and .Bmp in part", folderOf("m_0.bmp", {"m_45.BMP", "m_90.Bmp", "m_135.bmp", "n_45.BMP"}), 1,
         {Names{"m_45.BMP"}, Names{"m_90.Bmp"}, Names{"m_135.bmp"}}},
        {"a set saved as .Bmp", folderOf("m_0.Bmp", {"m_45.Bmp", "m_90.Bmp", "m_135.Bmp"}), 1,
         {Names{"m_45.Bmp"}, Names{"m_90.Bmp"}, Names{"m_135.Bmp"}}},
        // A camera take's ending: the frame synthesised as ".f0" beside a take ".f1".
        {"a synthesised frame beside one take", folderOf("plane_0_pol.f1", {"plane_45_pol.f1", "plane_90_pol.f1", "plane_135_pol.f0"}), 1,
         {Names{"plane_45_pol.f1"}, Names{"plane_90_pol.f1"}, Names{"plane_135_pol.f0"}}},
        {"two takes", folderOf("s_0.f2", joined(grid("s_", "", ".f1", {""}, false), grid("s_", "", ".f2", {""}, false))), 1,
         {Names{"s_45.f2"}, Names{"s_90.f2"}, Names{"s_135.f2"}}},
        // Of another take, a frame is never taken, even where no frame has two files.
        {"two takes, each with half the set", folderOf("p_0.f1", {"p_45.f1", "p_90.f2", "p_135.f2"}), 1,
         {Names{"p_45.f1"}, Names{}, Names{}}, {Names{}, Names{"p_90.f2"}, Names{"p_135.f2"}}},
        {"the 0° frame's take holds nothing else", folderOf("p_0.f1", {"p_45.f2", "p_90.f2", "p_135.f2"}), 1, {},
         {Names{"p_45.f2"}, Names{"p_90.f2"}, Names{"p_135.f2"}}},
        {"three takes", folderOf("p_0.f1", {"p_45.f1", "p_90.f2", "p_135.f3"}), 1, {Names{"p_45.f1"}, Names{}, Names{}},
         {Names{}, Names{"p_90.f2"}, Names{"p_135.f3"}}},
        // The frame synth writes for a take that lacks one, beside a whole other take.
        {"a synthesised frame beside two takes",
         folderOf("p_0.f1", joined({"p_45.f1", "p_90.f1", "p_135.f0"}, grid("p_", "", ".f2", {""}, false))), 1,
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f0"}}},
        {"a synthesised frame beside the take's own", folderOf("p_0.f1", {"p_45.f1", "p_90.f1", "p_135.f1", "p_135.f0"}), 1,
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f1"}}},
        // The 0° frame synth wrote for a take that lacks it: the take's other frames, where the
        // folder holds no other take and the take no 0° frame of its own.
        {"a synthesised 0° frame beside one take", folderOf("p_0.f0", {"p_45.f1", "p_90.f1", "p_135.f1"}), 1,
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f1"}}},
        {"a synthesised 0° frame beside two takes", folderOf("p_0.f0", joined({"p_45.f1", "p_90.f1", "p_135.f1"}, {"p_45.f2"})), 1,
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f1"}}},
        {"a synthesised 0° frame made from no take beside it", folderOf("p_0.f0", grid("p_", "", ".f1", {""}, false)), 1, {},
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f1"}}, {}, {}, ""},
        // A take's ending in capitals is the same take: the camera's reader takes both alike.
        {"a take written .F1 in part", folderOf("p_0.f1", {"p_45.F1", "p_90.f1", "p_135.F1", "p_45.f2"}), 1,
         {Names{"p_45.F1"}, Names{"p_90.f1"}, Names{"p_135.F1"}}, {}},
        {"two takes, one lacking a frame", folderOf("s_0.f1", [] {
             std::vector<std::string> n = joined(grid("s_", "", ".f1", {""}, false), grid("s_", "", ".f2", {""}, false));
             std::erase(n, "s_135.f1");
             return n;
         }()),
         1, {Names{"s_45.f1"}, Names{"s_90.f1"}, Names{}}, {Names{}, Names{}, Names{"s_135.f2"}}},
        // A frame found that is the 0° frame of a set over a second angle.
        {"a found frame that is another set's 0° frame",
         folderOf("rot0_pol0.bmp", {"rot45_pol0.bmp", "rot90_pol0.bmp", "rot135_pol0.bmp", "rot45_pol45.bmp"}), 1,
         {Names{"rot45_pol0.bmp"}, Names{"rot90_pol0.bmp"}, Names{"rot135_pol0.bmp"}}, {}, {"rot45_pol45.bmp", "", ""}},
        {"IMG numbering writes no angle", folderOf("IMG_0137.bmp", {"IMG_0138.bmp", "IMG_0139.bmp", "IMG_0140.bmp"}), 0},
    };
    for (const Case& c : cases) {
        const SetFrames found = findSetFrames(c.entries, madeFrom(c.synthesisOf));
        EXPECT_EQ(found.readings.size(), c.readings) << c.what;
        EXPECT_EQ(found.frameOfAnother.empty() ? std::string() : found.frameOfAnother.front().file, c.frameOf) << c.what;
        if (!found.toldApart()) continue;
        for (std::size_t k = 0; k < 3; ++k) {
            EXPECT_EQ(found.slots[k + 1].matching, c.matching[k]) << c.what << ", class " << k + 1;
            EXPECT_EQ(found.slots[k + 1].otherTake, c.otherTake[k]) << c.what << ", class " << k + 1;
            EXPECT_EQ(found.slots[k + 1].ofAnotherSet, c.ofAnotherSet[k]) << c.what << ", class " << k + 1;
        }
    }
}

// The frame synth writes (".f0") is a take's only where its content is what synth makes from that
// take's own frames; the names never tell: a folder shot again keeps an earlier run's, and the take
// it was written for may since have its own frame while another lacks one. The check is asked with
// the take's own files; a file not made from them is said, and one that cannot be compared (the
// take's other frames not one file each) too. A 0° frame synth wrote goes with the take whose own
// frames make it.
TEST(SetFrameNames, ASynthesisedFrameIsTheTakesWhoseOwnFramesMakeIt)
{
    const std::vector<std::string> take1 = {"p_0.f1", "p_45.f1", "p_90.f1"}, take2 = {"p_0.f2", "p_45.f2", "p_90.f2"};
    const std::vector<std::string> whole2 = joined(take2, {"p_135.f2"});
    struct Case {
        const char* what;
        std::string frame0;
        std::vector<std::string> beside;
        std::string madeFrom;  // the take whose frames the ".f0" holds what synth makes of
        std::optional<std::string> take;
        std::array<Names, 3> matching;
        Names notOwn = {};     // the 135° frame's synthesised file said as not the take's
        Names unchecked = {};  // … said as not compared
        Names zeroOf = {};     // the takes a synthesised 0° frame is made from
    };
    const auto without = [](std::vector<std::string> names, const std::string& name) {
        std::erase(names, name);
        return names;
    };
    const Case cases[] = {
        {"both takes lack 135°, take 1's written: take 2", "p_0.f2", joined(joined(take1, take2), {"p_135.f0"}), ".f1", ".f2",
         {Names{"p_45.f2"}, Names{"p_90.f2"}, Names{}}, {"p_135.f0"}},
        {"both takes lack 135°, take 1's written: take 1", "p_0.f1", joined(joined(take1, take2), {"p_135.f0"}), ".f1", ".f1",
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f0"}}},
        {"take 1 alone lacks 135°, shot again since", "p_0.f1", joined(joined(take1, whole2), {"p_135.f0"}), "", ".f1",
         {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{}}, {"p_135.f0"}},
        {"take 1 has its own since, take 2 lacks one", "p_0.f2", joined(joined(take1, {"p_135.f1"}), joined(take2, {"p_135.f0"})), ".f1",
         ".f2", {Names{"p_45.f2"}, Names{"p_90.f2"}, Names{}}, {"p_135.f0"}},
        {"the whole take beside it keeps its own", "p_0.f2", joined(joined(take1, whole2), {"p_135.f0"}), ".f2", ".f2",
         {Names{"p_45.f2"}, Names{"p_90.f2"}, Names{"p_135.f2"}}},
        {"a take of two 45° frames cannot be compared", "p_0.f1", joined(take1, {"p_045.f1", "p_135.f0"}), ".f1", ".f1",
         {Names{"p_045.f1", "p_45.f1"}, Names{"p_90.f1"}, Names{}}, {}, {"p_135.f0"}},
        {"a synthesised 0° frame beside take 1 lacking its own and a whole take 2", "p_0.f0",
         joined(without(joined(take1, {"p_135.f1"}), "p_0.f1"), whole2), ".f1", ".f1", {Names{"p_45.f1"}, Names{"p_90.f1"}, Names{"p_135.f1"}},
         {}, {}, {".f1"}},
        {"a synthesised 0° frame beside two takes lacking theirs: take 2's", "p_0.f0",
         joined(without(joined(take1, {"p_135.f1"}), "p_0.f1"), without(whole2, "p_0.f2")), ".f2", ".f2",
         {Names{"p_45.f2"}, Names{"p_90.f2"}, Names{"p_135.f2"}}, {}, {}, {".f2"}},
        {"a synthesised 0° frame of another run beside whole takes", "p_0.f0", whole2, "", std::nullopt, {}},
        {"a synthesised 0° frame that every take's frames make", "p_0.f0",
         joined(without(joined(take1, {"p_135.f1"}), "p_0.f1"), without(whole2, "p_0.f2")), "any", std::nullopt, {}, {}, {},
         {".f1", ".f2"}},
    };
    for (const Case& c : cases) {
        std::vector<std::array<std::string, 4>> asked;
        const SynthesisCheck check = [&](const std::string& file, int angleClass, const std::array<std::string, 4>& frames) {
            EXPECT_TRUE(isSynthesisedName(file)) << c.what;
            EXPECT_TRUE(frames[static_cast<std::size_t>(angleClass)].empty()) << c.what;
            asked.push_back(frames);
            return c.madeFrom == "any" || madeFrom(c.madeFrom)(file, angleClass, frames);
        };
        const SetFrames found = findSetFrames(folderOf(c.frame0, c.beside), check);
        ASSERT_TRUE(found.toldApart()) << c.what;
        EXPECT_EQ(found.take, c.take) << c.what;
        EXPECT_EQ(found.zeroSynthesisOf, c.zeroOf) << c.what;
        if (!c.take) continue;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(found.slots[k + 1].matching, c.matching[k]) << c.what << ", class " << k + 1;
        EXPECT_EQ(found.slots[3].synthesisedNotOwn, c.notOwn) << c.what;
        EXPECT_EQ(found.slots[3].synthesisedUnchecked, c.unchecked) << c.what;
        // Every comparison is with files of one take, never a synthesised one.
        for (const auto& frames : asked)
            for (const std::string& f : frames) EXPECT_TRUE(f.empty() || (!isSynthesisedName(f) && takeOf(f) == takeOf(frames[frames[0].empty() ? 1 : 0]))) << c.what;
        if (!c.notOwn.empty()) {
            EXPECT_EQ(found.slots[3].takeFrames, (std::array<std::string, 4>{c.frame0, c.matching[0][0], c.matching[1][0], ""})) << c.what;
        }
    }
    // Without a check, no synthesised frame is taken.
    EXPECT_EQ(findSetFrames(folderOf("p_0.f1", joined(take1, {"p_135.f0"}))).slots[3].synthesisedNotOwn, Names{"p_135.f0"});
}

// A "-" before the angle that the folder's names do not read either way is doubt: a hyphen
// writer's "p-45" is 45°, a sign writer's 135°. A "-135" beside the "-0" says hyphen, a name that
// writes an angle there without "-" says sign; neither or both leave the files the readings make
// different frames said with both, and no frame is sought. A "-90", which both read alike, or a
// 0° frame without "-", leaves nothing in doubt.
TEST(SetFrameNames, ADashTheNamesDoNotReadIsDoubt)
{
    using Doubt = std::vector<std::array<std::string, 3>>;  // file, class as a hyphen, class as a sign
    const struct {
        const char* what;
        std::vector<SiblingEntry> entries;
        Doubt doubt;
        std::array<Names, 3> matching = {};  // where told apart
    } cases[] = {
        {"-0, -45 and -90", folderOf("p-0.bmp", {"p-45.bmp", "p-90.bmp"}), {{"p-45.bmp", "1", "3"}}},
        {"-0, -45 and -90 and a retake", folderOf("p-0.bmp", {"p-45.bmp", "p-90.bmp", "retake45.bmp"}), {{"p-45.bmp", "1", "3"}}},
        {"-0 and -45 after a number", folderOf("cell-3-0.bmp", {"cell-3-45.bmp"}), {{"cell-3-45.bmp", "1", "3"}}},
        {"a -135 and an unsigned 45 both", folderOf("s-0.bmp", {"s45.bmp", "s-90.bmp", "s-135.bmp"}), {{"s-135.bmp", "3", "1"}}},
        {"a -135 says hyphen", folderOf("p-0.bmp", {"p-45.bmp", "p-90.bmp", "p-135.bmp"}), {},
         {Names{"p-45.bmp"}, Names{"p-90.bmp"}, Names{"p-135.bmp"}}},
        {"an unsigned 90 says sign", folderOf("s-0.bmp", {"s-45.bmp", "s90.bmp"}), {}, {Names{}, Names{"s90.bmp"}, Names{"s-45.bmp"}}},
        {"-90 alone reads alike", folderOf("p-0.bmp", {"p-90.bmp"}), {}, {Names{}, Names{"p-90.bmp"}, Names{}}},
        {"a 0° frame without a dash", folderOf("s0.bmp", {"s-45.bmp", "s90.bmp"}), {}, {Names{}, Names{"s90.bmp"}, Names{"s-45.bmp"}}},
    };
    for (const auto& c : cases) {
        const SetFrames found = findSetFrames(c.entries);
        Doubt doubt;
        for (const auto& d : found.dashDoubt) doubt.push_back({d.file, std::to_string(d.asHyphen), std::to_string(d.asSign)});
        EXPECT_EQ(doubt, c.doubt) << c.what;
        EXPECT_EQ(found.toldApart(), c.doubt.empty()) << c.what;
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(found.slots[k + 1].matching, c.matching[k]) << c.what << ", class " << k + 1;
    }
}

// A first frame that is another angle's frame of a set beside it: the angle its name writes is read
// as the folder writes the "-", a hyphen where "-135" stands beside "-0", a sign where an angle is
// written there without it, and both where the names say neither.
TEST(SetFrameNames, AFirstFrameOfAnotherSetIsReadAsTheFolderWritesIt)
{
    const struct {
        std::vector<SiblingEntry> entries;
        std::string frameOf;
        std::vector<int> angleClasses;
    } cases[] = {
        {folderOf("sphere-45.bmp", {"sphere-0.bmp", "sphere-90.bmp", "sphere-135.bmp"}), "sphere-0.bmp", {1}},
        {folderOf("sphere-135.bmp", {"sphere-0.bmp", "sphere-45.bmp", "sphere-90.bmp"}), "sphere-0.bmp", {3}},
        {folderOf("s-45.bmp", {"s-0.bmp", "s45.bmp", "s-90.bmp"}), "s-0.bmp", {3}},
        {folderOf("s-45.bmp", {"s-0.bmp", "s-90.bmp"}), "s-0.bmp", {3, 1}},
        {folderOf("day_45.bmp", {"day_0.bmp", "day_90.bmp", "day_135.bmp"}), "day_0.bmp", {1}},
    };
    for (const auto& c : cases) {
        const SetFrames found = findSetFrames(c.entries);
        std::vector<int> classes;
        for (const auto& f : found.frameOfAnother) {
            EXPECT_EQ(f.file, c.frameOf) << c.entries[0].fileName;
            classes.push_back(f.match.angleClass);
        }
        EXPECT_EQ(classes, c.angleClasses) << c.entries[0].fileName;
    }
}
