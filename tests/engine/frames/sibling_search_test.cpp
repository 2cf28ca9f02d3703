// The token vote that guesses the angle of a sibling frame from its name.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/frames/sibling_search.h"
#include "frame_builders.h"
#include "tests/engine/temp_folder.h"

using namespace sv;
using namespace svtest;

namespace {

// First-token weights per class, 0 for none.
std::array<int, 4> firstWeights(const std::string& base)
{
    const SiblingTokens t = scanSiblingTokens(base);
    std::array<int, 4> w{};
    for (int c = 0; c < 4; ++c) w[c] = t[c].empty() ? 0 : t[c].front().weight;
    return w;
}

std::vector<SiblingEntry> table(std::initializer_list<const char*> names)
{
    std::vector<SiblingEntry> out;
    for (const char* n : names) out.push_back({n, siblingBaseName(n)});
    return out;
}

}  // namespace

TEST(SiblingTokens, RulesOfTheScan)
{
    struct Case {
        const char* base;
        std::array<int, 4> weights;  // 0°, 45°, 90°, 135°
    };
    const Case cases[] = {
        {"cube_0", {0, 0, 0, 0}},
        {"cube_45", {0, 2, 0, 0}},     // end of the name
        {"cube_90", {0, 0, 2, 0}},
        {"cube_135", {0, 0, 0, 2}},    // rule 1; no end token after a digit
        {"cube_-45", {0, 0, 0, 2}},    // rule 1 and the end rule both give 135°
        {"a135°b", {0, 0, 0, 3}},
        {"x270y", {0, 0, 2, 0}},
        {"x90°y", {0, 0, 3, 0}},
        {"x225y", {0, 2, 0, 0}},
        {"x45°y", {0, 3, 0, 0}},
        {"x180y", {2, 0, 0, 0}},
        {"x45y", {0, 2, 0, 0}},        // rule 8
        {"x0°y", {3, 0, 0, 0}},
        {"x10°y", {0, 0, 0, 0}},       // "0°" after a digit gives nothing
        {"p_2_q", {0, 1, 1, 0}},       // frame number 2: a tie
        {"p_3_q", {0, 0, 1, 1}},
        {"p2q", {0, 0, 0, 0}},         // a digit after a letter starts no window
        {"0", {3, 0, 0, 0}},
        {"1", {1, 2, 0, 0}},
        {"2", {0, 1, 2, 0}},
        {"3", {0, 0, 1, 2}},
        {"4", {0, 0, 0, 2}},
        {"00", {2, 0, 0, 0}},
        {"45", {0, 2, 0, 0}},
        {"0°", {3, 0, 0, 0}},
        {"a0", {2, 0, 0, 0}},
        {"s1", {0, 0, 0, 0}},
        {"", {0, 0, 0, 0}},
    };
    for (const Case& c : cases) EXPECT_EQ(firstWeights(c.base), c.weights) << c.base;
    // Positions count characters: the degree sign is one.
    const SiblingTokens t = scanSiblingTokens("ab°_45");
    ASSERT_EQ(t[1].size(), 1u);
    EXPECT_EQ(t[1][0].position, 5);
    EXPECT_EQ(scanSiblingTokens("cube_-45")[3].size(), 2u);
}

TEST(SiblingTokens, AtMostFiftyPerClass)
{
    std::string many;
    for (int i = 0; i < 80; ++i) many += "a0b";
    EXPECT_EQ(scanSiblingTokens(many)[0].size(), 50u);
}

TEST(SiblingDecision, TypicalSets)
{
    auto cube = decideSiblings(table({"cube_0.bmp", "cube_45.bmp", "cube_90.bmp", "cube_135.bmp"}), 1);
    EXPECT_EQ(cube[0], "");
    EXPECT_EQ(cube[1], "cube_45.bmp");
    EXPECT_EQ(cube[2], "cube_90.bmp");
    EXPECT_EQ(cube[3], "cube_135.bmp");

    auto numbers = decideSiblings(table({"1.bmp", "2.bmp", "3.bmp", "4.bmp"}), 1);
    EXPECT_EQ(numbers[1], "");
    EXPECT_EQ(numbers[2], "2.bmp");
    EXPECT_EQ(numbers[3], "4.bmp");  // the later candidate wins

    auto none = decideSiblings(table({"s1.bmp", "s2.bmp", "s3.bmp", "s4.bmp"}), 1);
    for (const auto& p : none) EXPECT_EQ(p, "");

    // The first frame's own angle is never proposed.
    auto first45 = decideSiblings(table({"cube_45.bmp", "dome_45.bmp", "cube_90.bmp"}), 2);
    EXPECT_EQ(first45[1], "");
    EXPECT_EQ(first45[2], "cube_90.bmp");
}

TEST(SiblingDecision, RepeatedTokensAtTheSamePlaceAreWeakened)
{
    // "45a_" starts every name and the first frame has that 45° token too: a name with two 45°
    // tokens weakens the tokens at those places, so the prefix no longer ties with the angle at
    // the end of "45a_90".
    auto p = decideSiblings(table({"45a_0°.bmp", "45a_45.bmp", "45a_90.bmp"}), 1);
    EXPECT_EQ(p[1], "45a_45.bmp");
    EXPECT_EQ(p[2], "45a_90.bmp");
    // Without the name that repeats the token, the prefix ties and nothing is proposed.
    auto tie = decideSiblings(table({"45a_0°.bmp", "45a_90.bmp"}), 1);
    EXPECT_EQ(tie[2], "");
}

TEST(SiblingDecision, BaseNamesAndQuestion)
{
    EXPECT_EQ(siblingBaseName("cube_45.bmp"), "cube_45");
    EXPECT_EQ(siblingBaseName("a.TGA"), "a");
    EXPECT_EQ(siblingBaseName("frame.f12"), "frame");
    EXPECT_EQ(siblingBaseName("frame.F1"), "frame");
    EXPECT_EQ(siblingQuestion(2, "cube_45.bmp"),
              "Загрузить файл изображения при угловом положении линейного анализатора 45° относительно горизонтали\r\n"
              "\"cube_45.bmp\"\r\n?");
}

TEST(SiblingCandidates, SameSizeRecognisedFilesOnly)
{
    const sv::testing::TempFolder folder("sv-sibling");
    const std::filesystem::path& dir = folder.path();
    auto write = [&](const std::string& name, const Bytes& b) { writeBytes(dir / name, b); };
    write("cube_0.bmp", makeBmp24(6, 4));
    write("cube_45.bmp", makeBmp24(6, 4));
    write("cube_90.bmp", makeBmp24(7, 4));   // another size
    write("fake_135.bmp", Bytes(40, 'x'));   // not a bitmap
    write("os2_90.bmp", makeBmp24(6, 4, true));
    TgaLayout s;
    s.width = 6;
    s.height = 4;
    write("t_135.tga", makeTga(s));
    write("c_90.f1", makeSt6(6, 4));
    write("c_45.f2", makeSt6(3, 4));
    const std::vector<std::string> list = {"c_45.f2", "c_90.f1", "cube_0.bmp", "cube_45.bmp", "cube_90.bmp",
                                           "fake_135.bmp", "missing.bmp", "os2_90.bmp", "t_135.tga"};
    const auto c = collectSiblingCandidates(dir, list, "cube_0.bmp", 6, 4);
    std::vector<std::string> names;
    for (const auto& e : c) names.push_back(e.fileName);
    EXPECT_EQ(names, (std::vector<std::string>{"cube_45.bmp", "os2_90.bmp", "t_135.tga", "c_90.f1"}));
}
