/*
 * Checks the path a tip takes from file bytes to screen: the bytes are split into lines, a random
 * number picks one of them, and its tags are turned into display text. Each step is tested on its
 * own with fixed inputs, so the tests share no state and can run in any order. Only the loading
 * test touches the disk, inside a temporary folder.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/app/tips.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {
namespace fs = std::filesystem;

TEST(TipText, TagsAreProcessedInOneScanFromTheLeft)
{
    // In "abcd<br>" the "<" is character 5 of 8, just ahead of the last three, so it is examined;
    // in "abcde<№>" it is character 6 and stays. Unlike a removed tag, a replaced break does not
    // shield what follows: both breaks in "a<br><br>b" are converted.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"<br>", "<br>"},  // four characters or fewer: as stored
        {"a<br>", "a\r\n"},
        {"ab<br>cd", "ab\r\ncd"},
        {"x<BR>yz", "x<BR>yz"},  // the tag is lower case only
        {"a<br><br>b", "a\r\n\r\nb"},
        {"<№12>Совет", "Совет"},
        {"Текст <№3> дальше", "Текст  дальше"},
        {"<№1><br>abc", "<br>abc"},  // the character after a removed tag is not examined
        {"<№1><№2>abc", "<№2>abc"},
        {"ab<№>cd", "abcd"},
        {"abcde<№>", "abcde<№>"},  // a "<" in the last three characters is never examined
        {"abcd<br>", "abcd\r\n"},
        {"ЭЮ<№>", "ЭЮ<№>"},         // lengths count characters, not bytes
        {"Ю<br>", "Ю\r\n"},
        {"начало <№5 без конца", "начало <№5 без конца"},
        {"a < b <br", "a < b <br"},
    };
    for (const auto& [tip, shown] : cases) EXPECT_EQ(tipDisplayText(tip), shown) << tip;
}

TEST(TipFile, OneTipPerLineEmptyLinesIncluded)
{
    // A line ending closes a line and does not open another, so "a\nb\n\n" gives three tips, not
    // four. The literal is split after \xB9 because the hex escape would otherwise swallow the
    // digit 1.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\nb\n\n", {"a", "b", ""}},
        {"\r\n", {""}},
        {"\xD1\xEE\xE2\xE5\xF2 <\xB9" "1>\r\n", {"Совет <№1>"}},  // Windows-1251
        {"\xEF\xBB\xBFСовет\r\n", {"Совет"}},
    };
    for (const auto& [bytes, tips] : cases) EXPECT_EQ(parseTipFile(bytes), tips) << bytes;
}

TEST(TipFile, LoadReportsMissingAndUnreadableFiles)
{
    const sv::testing::TempFolder temp("sv-tips");
    const fs::path& folder = temp.path();
    // A folder exists but cannot be read as a file, which separates Unreadable from NotFound.
    fs::create_directories(folder / "TIPOFDAY.TXT.d");
    const fs::path file = folder / std::string(kTipFileName);
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // load; binary mode keeps \r\n exact.
    std::ofstream(file, std::ios::binary) << "Первый<br>совет\r\nВторой\r\n";

    const TipFile loaded = loadTipFile(file);
    EXPECT_EQ(loaded.status, TipFile::Status::Loaded);
    EXPECT_EQ(loaded.tips, (std::vector<std::string>{"Первый<br>совет", "Второй"}));
    EXPECT_EQ(loadTipFile(folder / "none.txt").status, TipFile::Status::NotFound);
    EXPECT_EQ(loadTipFile(fs::path()).status, TipFile::Status::NotFound);
    const TipFile folderAsFile = loadTipFile(folder / "TIPOFDAY.TXT.d");
    EXPECT_EQ(folderAsFile.status, TipFile::Status::Unreadable);
    EXPECT_FALSE(folderAsFile.error.empty());
}

TEST(TipChoice, RandomNumberPicksATipFromOneToCount)
{
    struct Case {
        double r;
        std::size_t count;
        std::size_t index;
    };
    // The expected index is the whole part of r × count, plus one: 0.2 × 5 = 1 gives 2, while
    // 0.19999 × 5 = 0.99995 gives 1. Values just below 1 must not run past count, and 0 is left to
    // mean that there are no tips.
    const Case cases[] = {
        {0.0, 5, 1},
        {0.2, 5, 2},
        {0.19999, 5, 1},
        {0.99, 5, 5},
        {std::nextafter(1.0, 0.0), 5, 5},
        {std::nextafter(1.0, 0.0), 1u << 30, 1u << 30},
        {static_cast<double>(std::nextafter(1.0f, 0.0f)), 7, 7},
        {0.5, 1, 1},
        {0.5, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(tipIndexFor(c.r, c.count), c.index) << c.r << " of " << c.count;
}

}  // namespace
}  // namespace sv
