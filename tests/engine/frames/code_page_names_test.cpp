// File names written in the Windows code page (a folder from a Russian system) are read in their
// letters: no byte of a name is taken for the start of a UTF-8 character that swallows the digits
// after it, and "°" is the degree sign in either encoding.
#include <gtest/gtest.h>

#include "engine/frames/set_frame_names.h"
#include "engine/frames/sibling_search.h"
#include "frame_builders.h"
#include "tests/engine/temp_folder.h"

using namespace sv;
using namespace svtest;

namespace {

// "Образец" in Windows-1251 and in UTF-8. "ц" (0xF6) and "р" (0xF0) would start four-byte UTF-8
// sequences.
const std::string kCp1251 = "\xCE\xE1\xF0\xE0\xE7\xE5\xF6";
const std::string kUtf8 = "Образец";
const std::string kDegree1251 = "\xB0";

}  // namespace

TEST(CodePageNames, TokensStandWhereTheyDoInTheUtf8Name)
{
    for (const char* tail : {"_45", "_90", "_135", "_0", "_45°", "_3"}) {
        SCOPED_TRACE(tail);
        std::string cp = kCp1251 + tail;
        if (cp.ends_with("°")) cp.replace(cp.size() - 2, 2, kDegree1251);
        const SiblingTokens a = scanSiblingTokens(cp), b = scanSiblingTokens(kUtf8 + tail);
        for (int c = 0; c < 4; ++c) {
            ASSERT_EQ(a[c].size(), b[c].size()) << "class " << c;
            for (std::size_t i = 0; i < a[c].size(); ++i) {
                EXPECT_EQ(a[c][i].position, b[c][i].position);
                EXPECT_EQ(a[c][i].weight, b[c][i].weight);
            }
        }
    }
}

TEST(CodePageNames, TheSearchProposesTheFramesOfACodePageSet)
{
    const sv::testing::TempFolder folder("sv-cp1251");
    std::vector<std::string> list;
    for (const char* angle : {"0", "45", "90", "135"}) {
        list.push_back(kCp1251 + "_" + angle + ".bmp");
        writeBytes(folder.path() / list.back(), makeBmp24(6, 4));
    }
    const std::string first = list[0];
    std::vector<SiblingEntry> entries{{first, siblingBaseName(first)}};
    for (auto& c : collectSiblingCandidates(folder.path(), list, first, 6, 4)) entries.push_back(c);
    ASSERT_EQ(entries.size(), 4u);
    const auto proposals = decideSiblings(entries, 1);
    EXPECT_EQ(proposals[1], list[1]);
    EXPECT_EQ(proposals[2], list[2]);
    EXPECT_EQ(proposals[3], list[3]);
    // The command line's set rule takes each of them for its slot.
    const SetFrames set = findSetFrames(entries);
    ASSERT_TRUE(set.toldApart());
    for (int cls = 1; cls <= 3; ++cls) EXPECT_EQ(set.slots[cls].matching, std::vector<std::string>{list[cls]});
}

TEST(CodePageNames, SetNamesCompareInTheDecodedText)
{
    const struct {
        std::string frame0, candidate;
        int angleClass;  // 0: no match
    } cases[] = {
        {kCp1251 + "_0.bmp", kCp1251 + "_45.bmp", 1},
        // The degree sign makes the numbers angles in either encoding: 1° is no frame number.
        {"x_0" + kDegree1251 + ".bmp", "x_90" + kDegree1251 + ".bmp", 2},
        {"x_0" + kDegree1251 + ".bmp", "x_1" + kDegree1251 + ".bmp", 0},
        {"x_0°.bmp", "x_1°.bmp", 0},
        // One name in each encoding: the same letters.
        {kUtf8 + "_0.bmp", kCp1251 + "_135.bmp", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.candidate);
        const auto matches = setFrameMatches(c.frame0, c.candidate);
        if (c.angleClass == 0) {
            EXPECT_TRUE(matches.empty());
        } else {
            ASSERT_EQ(matches.size(), 1u);
            EXPECT_EQ(matches[0].angleClass, c.angleClass);
            EXPECT_EQ(matches[0].reading.kind, NumberKind::Angle);
        }
    }
}
