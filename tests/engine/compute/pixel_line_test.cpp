#include <utility>
#include <gtest/gtest.h>

#include <cmath>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/compute/pixel_line.h"

namespace sv {
namespace {

TEST(PixelLine, ParsesFourAndSixFramesWithBlanks)
{
    auto p = parsePixelLine("  41.5\t200 200 0 0 ");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(p->addition, 41.5f);
    EXPECT_EQ(p->intensities.size(), 4u);
    auto q = parsePixelLine("0 1 2 3 4 5 6\r");
    ASSERT_TRUE(q.ok());
    EXPECT_EQ(q->intensities.size(), 6u);
}

// A line's addition that the single keeps as another number is told, numbered as the line is read
// and with the separator asked for, in the gradation window's words; one the single holds, or shows
// at the three decimals, and a refused line tell nothing (a note left from a line before is emptied).
TEST(PixelLine, AnAdditionKeptAsAnotherSingleIsTold)
{
    const struct {
        const char* line;
        const char* note;
    } cases[] = {
        {"16777217 200 150 40 90", "Добавка к яркости в строке 7 равна 16777217; с одинарной точностью она хранится как 16777216. "
                                   "Действует добавка 16777216."},
        {"1000000.1 200 150 40 90", "Добавка к яркости в строке 7 равна 1000000.1; с одинарной точностью она хранится как "
                                    "1000000.125. Действует добавка 1000000.125."},
        {"-16777219\t200 150 40 90", "Добавка к яркости в строке 7 равна -16777219; с одинарной точностью она хранится как "
                                     "-16777220. Действует добавка -16777220."},
        {"16777216 200 150 40 90", ""},
        {"0.1 200 150 40 90", ""},
        {"1e-6 200 150 40 90", ""},
        {"-1.5e9 200 150 40 90", ""},
        {"16777217 200 150 40", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string note = "left from before";
        const std::string out = processPixelLine(c.line, kFullScale8, false, &note, 7);
        EXPECT_EQ(note, c.note);
        EXPECT_EQ(out, processPixelLine(c.line, kFullScale8)) << "the result line is the same, told or not";
    }
    const auto p = parsePixelLine("1000000.1 200 150 40 90");
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(keptAdditionNote(*p, 12, ','), "Добавка к яркости в строке 12 равна 1000000,1; с одинарной точностью она хранится "
                                             "как 1000000,125. Действует добавка 1000000,125.");
}

TEST(PixelLine, RejectsWhatItCannotRead)
{
    for (const char* bad : {"", "0 1 2 3", "0 1 2 3 4 5", "0 1 2 3 4 x", "0 1,5 2 3 4", "0 1 2 3 4 5 6 7", "0 0x10 1 1 1",
                            "nan 1 2 3 4", "0 1e40 1 1 1"}) {
        EXPECT_FALSE(parsePixelLine(bad).ok()) << bad;
        EXPECT_EQ(processPixelLine(bad, kFullScale8).rfind("error:", 0), 0u) << bad;
    }
}

// A number too large for a double is refused as too large; an addition or an intensity outside the
// accepted ranges (additions 0 or from 10^-6 to 1.5·10^9, intensities 0 or from 10^-6 to 5·10^8 in
// magnitude), one too large for a single or too small for one's square among them, is refused with
// the range named; the ends themselves are read.
TEST(PixelLine, RefusesNumbersTooLargeAndOutsideTheRanges)
{
    const std::string nines400(400, '9'), four38 = "4" + std::string(38, '0');
    for (const std::string& bad : std::vector<std::string>{"0 1 " + nines400 + " 1 1", "1e400 1 1 1 1"}) {
        const auto p = parsePixelLine(bad);
        ASSERT_FALSE(p.ok()) << bad;
        EXPECT_EQ(p.error().rfind("too large", 0), 0u) << p.error();
    }
    // One that is not 0 but too small for a double would read as 0, a number the line does not give.
    for (const std::string& bad : std::vector<std::string>{"1e-400 1 1 1 1", "0 1 1 -1e-400 1", "0 1 1 1 0." + std::string(400, '0') + "1"}) {
        const auto p = parsePixelLine(bad);
        ASSERT_FALSE(p.ok()) << bad;
        EXPECT_EQ(p.error().rfind("too small", 0), 0u) << p.error();
    }
    EXPECT_TRUE(parsePixelLine("0e-400 1 1 1 1").ok());
    for (const std::string& bad : std::vector<std::string>{"0 " + four38 + " 1 1 1", "1e39 1 1 1 1", "0 1 1 1 -4e38"}) {
        const auto p = parsePixelLine(bad);
        ASSERT_FALSE(p.ok()) << bad;
        EXPECT_NE(p.error().find("is outside"), std::string::npos) << p.error();
    }
    struct Outside {
        const char* line;
        const char* range;
    };
    const char* additions = "0 or a magnitude from 0.000001 to 1500000000";
    const char* intensities = "0 or a magnitude from 0.000001 to 500000000";
    // Judged as the numbers the texts give, before they are made singles (which would round the first
    // two onto the range's ends), as every route judges them.
    for (const Outside& c : {Outside{"1500000000.1 0 0 0 0", additions}, Outside{"0.00000099999999 1 1 1 1", additions},
                             Outside{"-2e37 2e37 0 0 0", additions}, Outside{"1e-7 1 1 1 1", additions},
                             Outside{"0 500000000.1 0 0 0", intensities}, Outside{"0 1 1 1 1 1 -1.5e9", intensities},
                             Outside{"0 1e-30 0 0 0", intensities}, Outside{"0 1 1 1 -0.00000099999999", intensities},
                             Outside{"0 1 1 1 1 1e-300 1", intensities}}) {
        const auto p = parsePixelLine(c.line);
        ASSERT_FALSE(p.ok()) << c.line;
        EXPECT_NE(p.error().find(c.range), std::string::npos) << p.error();
    }
    // The value refused is named as it was written, an intensity by its place.
    const auto far = parsePixelLine("0 1 1 1 1 1e-300 1");
    ASSERT_FALSE(far.ok());
    EXPECT_NE(far.error().find(": intensity 5, \"1e-300\""), std::string::npos) << far.error();
    const auto addition = parsePixelLine("2e9 0 0 0 0");
    ASSERT_FALSE(addition.ok());
    EXPECT_NE(addition.error().find(": \"2e9\""), std::string::npos) << addition.error();
    // A count refused is said as the line reads: the addition first, then the intensities.
    for (const auto& [line, said] : {std::pair{"", "got no number"}, std::pair{"7", "got the addition alone"},
                                     std::pair{"0 1", "got the addition and 1 intensity"},
                                     std::pair{"0 1 2 3 4 5", "got the addition and 5 intensities"}}) {
        const auto p = parsePixelLine(line);
        ASSERT_FALSE(p.ok()) << line;
        EXPECT_NE(p.error().find(said), std::string::npos) << p.error();
    }
    EXPECT_TRUE(parsePixelLine("1500000000 0 0 0 0").ok());
    EXPECT_TRUE(parsePixelLine("-0.000001 0 0 0 0").ok());
    EXPECT_TRUE(parsePixelLine("-1000000 5e8 -5e8 4e7 9e7").ok());
    EXPECT_TRUE(parsePixelLine("0 0.000001 -0.000001 0 0 0.000001 0").ok());
}

// The weights of --weights: three numbers in C notation, each in the weights' range; one too small
// to hold (it would read as 0) or too large is outside it, and a text that is no number is not read.
TEST(PixelLine, WeightsTextTakesThreeNumbersOfTheRange)
{
    const auto w = parseWeightsText("0.299,5.87e-1,-1e-6");
    ASSERT_TRUE(w.ok()) << w.error();
    EXPECT_EQ(*w, (std::array<double, 3>{0.299, 0.587, -1e-6}));
    for (const char* outside : {"1e-400,1,0", "0,-1e-400,0", "0,0,1e400", "1e-7,0,0", "600001,0,0"}) {
        const auto r = parseWeightsText(outside);
        ASSERT_FALSE(r.ok()) << outside;
        EXPECT_NE(r.error().find("each weight is 0 or a magnitude from 0.000001 to 600000"), std::string::npos) << r.error();
    }
    for (const char* bad : {"0.3,0.6", "0.3,0.6,0.1,0", "0x1,0,0", "inf,0,0", "0.3,,0.1", "0,3,0,6,0,1", " 1,0,0"}) {
        const auto r = parseWeightsText(bad);
        ASSERT_FALSE(r.ok()) << bad;
        EXPECT_NE(r.error().find("--weights takes three numbers R,G,B"), std::string::npos) << r.error();
    }
}

TEST(PixelLine, FormatsEveryValueInOrderAtFullPrecision)
{
    EXPECT_EQ(processPixelLine("0 100 100 100 100", kFullScale8),
              "a0=100 a2=0 b2=0 clip=0 s1=0 s2=0 dolp=0 dop=0 docp=0 k=0 e=1 chi=0.78539816339744828 "
              "azimuth=0 status=10 deficit=0");
    EXPECT_EQ(processPixelLine("0 150 100 50 100 120 80", kFullScale8),
              "a0=100 a2=50 b2=0 clip=0 s1=0.5 s2=0 dolp=0.5 dop=0.538516462 docp=0.200000003 k=1 "
              "e=0.19258240623170292 chi=0.19025319112534816 azimuth=0 status=0 deficit=0");
    // Four frames: dop, docp and k are what the table stores for them.
    const std::string four = processPixelLine("0 200 200 0 0", kFullScale8);
    EXPECT_NE(four.find(" dop=0 docp=0 k=0 "), std::string::npos) << four;
    EXPECT_NE(four.find(" status=11 "), std::string::npos) << four;
}

TEST(PixelLine, DepthSetsTheFullScale)
{
    EXPECT_NE(processPixelLine("0 300 300 300 300", kFullScale8).find("clip=40 "), std::string::npos);
    EXPECT_NE(processPixelLine("0 300 300 300 300", kFullScale16).find("clip=0 "), std::string::npos);
    EXPECT_NE(processPixelLine("0 65535 1000 0 1000", kFullScale16).find("clip=11 "), std::string::npos);
    // Made with weights, a line's frames are saturated at the level of white under them, as its
    // object's table counts them.
    EXPECT_EQ(weightsFullScale({1, 1, 1}), 765.0f);
    EXPECT_EQ(weightsFullScale({0.299, 0.587, 0.114}), 255.0f);
    // Weights with a negative one: the level of white (0 and -510 here), and only that level counts,
    // since levels above it come from pixels that are not saturated.
    EXPECT_EQ(weightsFullScale({1, -1, 0}), 0.0f);
    EXPECT_EQ(weightsFullScale({-1, -1, 0}), -510.0f);
    EXPECT_EQ(weightsFullScale({2, -0.5, -0.5}), 255.0f);
    EXPECT_FALSE(weightsSaturateAtLevelOnly({1, 1, 1}));
    EXPECT_TRUE(weightsSaturateAtLevelOnly({2, -0.5, -0.5}));
    EXPECT_NE(processPixelLine("0 255 510 255 100", 255.0f, true).find("clip=20 "), std::string::npos);
    EXPECT_NE(processPixelLine("0 0 10 -5 0", 0.0f, true).find("clip=21 "), std::string::npos);
    EXPECT_NE(processPixelLine("0 765 765 600 0", weightsFullScale({1, 1, 1})).find("clip=21 "), std::string::npos);
    const float third = weightsFullScale({0.3333, 0.3333, 0.3333});
    EXPECT_LT(third, 255.0f);
    char line[64];
    std::snprintf(line, sizeof line, "0 %.9g %.9g 100 100", static_cast<double>(third), static_cast<double>(third));
    EXPECT_NE(processPixelLine(line, third).find("clip=20 "), std::string::npos);
}

// A line copied from a readout holds a white pixel's level as written (six significant digits),
// which under some weights is not the single the fill forms (229.5 against 229.500015 under 0.3,
// 0.3, 0.3): that frame is as saturated as the map counted it, and only it.
TEST(PixelLine, LevelAsWrittenCountsAsTheLevel)
{
    struct Case {
        std::array<double, 3> weights;
        const char* line;
        const char* clip;
    };
    const Case cases[] = {
        {{0.3, 0.3, 0.3}, "0 229.5 229.5 229.2 0", "clip=21 "},
        {{0.3, 0.3, 0.3}, "0 229.500015 229.5 100 100", "clip=20 "},
        {{0.2627, 0.678, 0.0593}, "0 255 254.999985 254.9 100", "clip=20 "},
        {{0.1, 0.1, 0.1}, "0 76.5 76.5 76.4 76.5", "clip=30 "},
        {{2, -0.5, -0.5}, "0 255 255.001 510 254.99", "clip=10 "},
    };
    for (const Case& c : cases) {
        const bool atLevelOnly = weightsSaturateAtLevelOnly(c.weights);
        EXPECT_NE(processPixelLine(c.line, weightsFullScale(c.weights), atLevelOnly).find(c.clip), std::string::npos)
            << c.line;
    }
}

// The tools count a line's frames saturated exactly as a map marks them where a level tells it: a
// map marks the frames whose read channels are all at 255, the white level's pixels. Under weights
// without a negative one the white level is the top no other pixel reaches; under weights of both
// signs other colours give the white level as well (every grey gives 0 under 1, -1, 0; 128, 1, 1
// gives 255 under 2, -0.5, -0.5), so no level tells a saturated frame and none is counted: a black
// line is no saturated one, nor is pure red's 510 above white's 255.
TEST(PixelLine, ToolsCountWhatAMapMarksWhereALevelTellsIt)
{
    struct Case {
        std::array<double, 3> weights;
        bool told;         // a level tells a saturated frame
        bool atLevelOnly;  // and only the white level itself
        const char* line;
        const char* clip;
    };
    const Case cases[] = {
        {{0.299, 0.587, 0.114}, true, false, "0 255 255 100 0", "clip=21 "},
        {{1, 1, 1}, true, false, "0 765 765 765 700", "clip=30 "},
        {{0, 1, 0}, true, false, "0 255 0 255 255", "clip=31 "},
        {{1, 1e-6, 0}, false, false, "0 255.000255 255.000255 10 10", "clip=0 "},
        {{1, -1, 0}, false, false, "0 0 0 0 0", "clip=4 "},
        {{1, 1, -3}, false, false, "0 -255 -255 0 0", "clip=4 "},
        {{2, -0.5, -0.5}, false, false, "0 255 255 510 100", "clip=0 "},
        {{0.7, -0.2, 0.5}, false, false, "0 255 255 255 255", "clip=0 "},
        {{0, 0, 0}, true, false, "0 0 0 0 0", "clip=4 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const LineSaturation s = lineSaturationOf(c.weights);
        EXPECT_EQ(std::isfinite(s.fullScale), c.told);
        EXPECT_EQ(s.atLevelOnly, c.atLevelOnly);
        if (c.told && (c.weights[0] != 0 || c.weights[1] != 0 || c.weights[2] != 0)) {
            EXPECT_EQ(s.fullScale, weightsFullScale(c.weights));
        }
        EXPECT_NE(processPixelLine(c.line, s.fullScale, s.atLevelOnly).find(c.clip), std::string::npos);
    }
    // Weights of both signs whose white level no other colour gives: that level alone counts.
    const LineSaturation unique = lineSaturationOf({1, -1.0 / 1024, 0});
    EXPECT_TRUE(unique.atLevelOnly);
    EXPECT_EQ(unique.fullScale, weightsFullScale({1, -1.0 / 1024, 0}));
}

}  // namespace
}  // namespace sv
