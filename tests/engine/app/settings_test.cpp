/*
 * Pins down the text format of the settings file and the rules for finding, reading, replacing and
 * setting aside that file. The format tests work on strings: formatSettings gives the bytes, and
 * parseSettings lays the lines it can read over a Settings holding the start-up values, reporting
 * the lines it could not read and whether a numeric key was met. The file tests go through
 * writeSettings and readSettings in a temporary folder and compare bytes, permissions and folder
 * listings. The location tests pass the writability probe in as a function, so most of them need
 * no folder that is really read-only.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/settings.h"
#include "engine/core/text_codec.h"
#include "tests/engine/temp_folder.h"

namespace sv {

// GoogleTest finds this function by argument-dependent lookup, so it has to stand in the namespace
// of Settings and not in the unnamed one below. Without it a failed comparison would print the
// bytes of the object instead of its fields.
void PrintTo(const Settings& s, std::ostream* os)
{
    *os << "{\"" << s.ImageFolder << "\", " << s.SaturationRange << ", " << s.ShowIntensityAsBrightness << ", "
        << s.MarkOverRangePoints << ", " << s.ShowTipsAtStartup << "}";
}

namespace {
namespace fs = std::filesystem;

using sv::testing::TempFolder;

std::string fileText(const fs::path& p)
{
    // Binary mode keeps "\r\n" and stray bytes as they are on disk, so tests can compare exact
    // contents. A file that cannot be opened reads as an empty string.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void putFile(const fs::path& p, const std::string& bytes)
{
    // Replaces what the file held. The unnamed stream is closed at the end of the statement, so
    // the bytes are written out before the caller goes on to read or move the file.
    std::ofstream(p, std::ios::binary) << bytes;
}

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    // A directory iterator gives entries in no set order, so the names are sorted before they are
    // compared with an expected list. Subfolders are listed by name too, but not entered.
    std::sort(names.begin(), names.end());
    return names;
}

// What start-up has before the file is read.
Settings startupDefaults()
{
    Settings s;
    // A folder that is not empty lets a test tell "kept the start-up folder" from "overwritten by
    // an empty value".
    s.ImageFolder = "/opt/stokesview";
    return s;
}

TEST(SettingsFile, WritesFiveLinesInOrderWithCrLf)
{
    const Settings s{"/home/u/кадры 1", 0.5f, true, false, true};
    EXPECT_EQ(formatSettings(s, ','),
              "Путь = /home/u/кадры 1\r\n"
              "Степень передачи насыщенностью эллиптичности = 0,50\r\n"
              "Отрисовка интенсивности = 1\r\n"
              "Закраска точек с предельными значениями = 0\r\n"
              "Совет дня = 1\r\n");
    // Each flag is the opposite of the one above, so both digits are seen on each flag line. An
    // empty folder still gets its line, with nothing after "= ".
    const Settings t{"", 1.0f, false, true, false};
    EXPECT_EQ(formatSettings(t, '.'),
              "Путь = \r\n"
              "Степень передачи насыщенностью эллиптичности = 1.00\r\n"
              "Отрисовка интенсивности = 0\r\n"
              "Закраска точек с предельными значениями = 1\r\n"
              "Совет дня = 0\r\n");
}

// Rounding starts from the decimal text, not the binary value: 0.145f is stored as about
// 0.144999996, which would round to 0,14, yet 0,15 is expected. 0.125f is an exact tie and goes
// away from zero, to 0,13. A negative value that rounds to zero loses its sign, so -0.001f gives
// "0,00".
TEST(SettingsFile, WritesSaturationRangeWithTwoDecimals)
{
    // The number as typed (the float's shortest decimal form), rounded half away from zero.
    const std::pair<float, const char*> cases[] = {
        {0.5f, "0,50"},  {0.01f, "0,01"},  {0.3f, "0,30"},   {0.125f, "0,13"}, {0.145f, "0,15"},
        {0.994f, "0,99"}, {0.995f, "1,00"}, {0.004f, "0,00"}, {2.5f, "2,50"},   {9.999f, "10,00"},
        {-0.25f, "-0,25"}, {-0.001f, "0,00"},
    };
    for (const auto& [value, text] : cases) {
        Settings s;
        s.SaturationRange = value;
        const std::string file = formatSettings(s, ',');
        const std::string key = "эллиптичности = ";
        // The value runs from the end of the key to the next carriage return. The tail of the key
        // is enough to find it, as it occurs on the saturation line alone.
        const std::size_t from = file.find(key) + key.size();
        EXPECT_EQ(file.substr(from, file.find('\r', from) - from), text) << value;
    }
}

// One row of the reader table. The whole Settings is compared, so a row also shows that the fields
// its text does not mention keep their start-up values.
struct ReadCase {
    const char* name;
    // A std::string and not a C string, because the garbage row holds a zero byte and has to pass
    // its length of 24 explicitly.
    std::string bytes;
    // The separator of the system that reads. Rows pair it with numbers written the other way,
    // such as 0,50 read with '.', and these are still understood.
    char separator;
    Settings expected;
};

TEST(SettingsFile, ReaderTable)
{
    // The rows rest on these start-up values: range 1, both drawing flags off, tips on. That is
    // why "tip 2 is on" can expect d: its first line turns tips off and its second turns them on
    // again.
    const Settings d = startupDefaults();
    // Works on a copy of d, so a row names just the fields its text changes and no row affects the
    // next.
    const auto with = [&](auto change) {
        Settings s = d;
        change(s);
        return s;
    };
    // Flags are read as numbers with different limits: 0.9 turns the intensity flag on and 0.89
    // does not, while for tips 0.95 is still off and 2 is on. A numeric key takes what follows its
    // last "=", so "0 = 1" reads as 1; the folder takes all that follows its first, so
    // "/data/a=b/c" stays whole. A value that is no number, such as 1.5.6, leaves the field as it
    // was, whereas a number outside 0.01 to 1 is clamped.
    const ReadCase cases[] = {
        {"empty file", "", ',', d},
        {"written on a comma system, read on a point one",
         "Путь = /data\r\nСтепень передачи насыщенностью эллиптичности = 0,50\r\nОтрисовка интенсивности = 1\r\n"
         "Закраска точек с предельными значениями = 1\r\nСовет дня = 0\r\n",
         '.', Settings{"/data", 0.5f, true, true, false}},
        {"point file on a comma system", "Степень передачи насыщенностью эллиптичности = 0.37", ',',
         with([](Settings& s) { s.SaturationRange = 0.37f; })},
        {"English tip key", "Tip of day = 0", ',', with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"intensity 0.9 is on", "Отрисовка интенсивности = 0.9", '.',
         with([](Settings& s) { s.ShowIntensityAsBrightness = true; })},
        {"intensity 0.89 is off", "Отрисовка интенсивности = 0.89", '.', d},
        {"over-range 0,9 is on", "Закраска точек = 0,9", '.', with([](Settings& s) { s.MarkOverRangePoints = true; })},
        {"tip 0.95 is off", "Совет дня = 0.95", '.', with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"tip 2 is on", "Совет дня = 0\r\nСовет дня = 2", '.', d},
        {"last occurrence wins", "Совет дня = 1\r\nСовет дня = 0", '.',
         with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"empty folder keeps the start-up one", "Путь = ", '.', d},
        {"folder blanks only", "Путь =    ", '.', d},
        {"folder holding \"=\" is kept whole", "Путь = /data/a=b/c", '.',
         with([](Settings& s) { s.ImageFolder = "/data/a=b/c"; })},
        {"folder keeps trailing blanks", "Путь =   /data/x  \r\n", '.',
         with([](Settings& s) { s.ImageFolder = "/data/x  "; })},
        {"blanks before a key", "   \tСовет дня = 0", '.', with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"other letter case is not a key", "совет дня = 0\r\nПУТЬ = /x\r\nTIP OF DAY = 0", '.', d},
        {"only the beginning is compared", "Совет дняшний = 0", '.',
         with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"numbers after the last \"=\"", "Отрисовка интенсивности = 0 = 1", '.',
         with([](Settings& s) { s.ShowIntensityAsBrightness = true; })},
        {"text after the number", "Закраска точек = 1 (да)", '.', with([](Settings& s) { s.MarkOverRangePoints = true; })},
        {"numeric key without a number", "Совет дня = 0\r\nСовет дня = нет\r\nСтепень передачи = 1.5.6", '.',
         with([](Settings& s) { s.ShowTipsAtStartup = false; })},
        {"key without \"=\" after a line with one", "Путь = /data\r\nСовет дня 0\r\nПуть /other", '.',
         with([](Settings& s) { s.ImageFolder = "/data"; })},
        {"garbage", std::string("\x00\xFF\xFE garbage\r\n=== = =\r\n\x01\x02", 24), '.', d},
        {"LF line ends", "Совет дня = 0\nОтрисовка интенсивности = 1\n", '.',
         with([](Settings& s) { s.ShowTipsAtStartup = false; s.ShowIntensityAsBrightness = true; })},
        {"CR line ends", "Совет дня = 0\rОтрисовка интенсивности = 1", '.',
         with([](Settings& s) { s.ShowTipsAtStartup = false; s.ShowIntensityAsBrightness = true; })},
        {"UTF-8 byte-order mark", "\xEF\xBB\xBFПуть = /x", '.', with([](Settings& s) { s.ImageFolder = "/x"; })},
        {"Windows-1251 file",
         "\xCF\xF3\xF2\xFC = C:\\\xCA\xE0\xE4\xF0\xFB\r\n"                                // Путь = C:\Кадры
         "\xD1\xEE\xE2\xE5\xF2 \xE4\xED\xFF = 0\r\n"                                      // Совет дня = 0
         "\xD1\xF2\xE5\xEF\xE5\xED\xFC \xEF\xE5\xF0\xE5\xE4\xE0\xF7\xE8 = 0,25\r\n",     // Степень передачи = 0,25
         '.', Settings{"C:\\Кадры", 0.25f, false, false, false}},
        {"saturation 0 clamps to 0.01", "Степень передачи = 0", '.',
         with([](Settings& s) { s.SaturationRange = 0.01f; })},
        {"saturation 0,005 clamps to 0.01", "Степень передачи = 0,005", '.',
         with([](Settings& s) { s.SaturationRange = 0.01f; })},
        {"negative saturation clamps to 0.01", "Степень передачи = -0.5", '.',
         with([](Settings& s) { s.SaturationRange = 0.01f; })},
        {"saturation 5 clamps to 1", "Степень передачи = 0.5\r\nСтепень передачи = 5", '.', d},
        {"saturation 0.01 stays", "Степень передачи = 0.01", ',', with([](Settings& s) { s.SaturationRange = 0.01f; })},
    };
    for (const ReadCase& c : cases) {
        EXPECT_EQ(parseSettings(c.bytes, d, c.separator).settings, c.expected) << c.name;
    }
}

// A written file, damaged in one of its five lines: every other line is read as written, and the
// damaged line is named, unless it only came in the other encoding (then it is read too). Damage
// that leaves the bytes well-formed UTF-8 (a file cut between two letters, a stray ASCII letter in
// a key) is named as well: the line is no longer one of the file's own.
TEST(SettingsFile, ADamagedLineCostsThatLineOnly)
{
    // Each field differs from its start-up default, so losing any one line shows in the
    // comparison. The folder holds "ё", which needs a case of its own in the Windows-1251 step
    // below.
    const Settings written{"/data/Кадры съёмки", 0.4f, true, true, false};
    const std::string text = formatSettings(written, ',');
    std::vector<std::string> lines;
    // The split relies on each line, the last one included, ending in "\r\n"; stepping 2 past it
    // lands on the next line or on the end of the text.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    // An assertion that stops the test, because the loops below index lines from 0 to 4.
    ASSERT_EQ(lines.size(), 5u);
    // The value each line sets, put back to the start-up default when that line is lost.
    const Settings d = startupDefaults();
    // The order has to follow the lines formatSettings writes, since take[k] is applied when line
    // k survives: take[1] copies the range because the saturation line is second.
    const std::function<void(Settings&, const Settings&)> take[5] = {
        [](Settings& s, const Settings& from) { s.ImageFolder = from.ImageFolder; },
        [](Settings& s, const Settings& from) { s.SaturationRange = from.SaturationRange; },
        [](Settings& s, const Settings& from) { s.ShowIntensityAsBrightness = from.ShowIntensityAsBrightness; },
        [](Settings& s, const Settings& from) { s.MarkOverRangePoints = from.MarkOverRangePoints; },
        [](Settings& s, const Settings& from) { s.ShowTipsAtStartup = from.ShowTipsAtStartup; },
    };
    // Where the last two-byte letter of a line starts.
    const auto lastLetter = [](const std::string& line) {
        // Walks back over ASCII (below 0x80) and continuation bytes (0x80 to 0xBF) until the byte
        // before "at" is a lead byte, 0xC0 or above. The line must hold such a letter, as each of
        // the five does in its key.
        std::size_t at = line.size();
        while (at > 0 && static_cast<unsigned char>(line[at - 1]) < 0xC0) --at;
        return at - 1;
    };
    // The byte offset just past the n-th letter of a line.
    const auto afterLetters = [](const std::string& line, int n) {
        // Each turn steps over one lead or ASCII byte and then over its continuation bytes, which
        // have the form 10xxxxxx. Three letters into "Путь" gives offset 6, and a line that is too
        // short gives its length.
        std::size_t at = 0;
        for (int k = 0; k < n && at < line.size(); ++k) {
            ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        }
        return at;
    };
    enum Damage { FileEndsInsideALetter, LetterCutShort, StrayByte, Windows1251, FileEndsBetweenLetters, StrayLetterInKey };
    for (const Damage damage :
         {FileEndsInsideALetter, LetterCutShort, StrayByte, Windows1251, FileEndsBetweenLetters, StrayLetterInKey}) {
        // With these two kinds the damaged line is the last thing in the file, so the lines after
        // it are lost as well and their fields stay at the defaults.
        const bool endsFile = damage == FileEndsInsideALetter || damage == FileEndsBetweenLetters;
        for (std::size_t i = 0; i < 5; ++i) {
            std::string bytes;
            // Starts from the defaults and gains one field for each line that should be read, in
            // step with the bytes being put together.
            Settings expected = d;
            for (std::size_t k = 0; k < 5; ++k) {
                std::string line = lines[k];
                if (k == i) {
                    switch (damage) {
                    // Keeps the first of the letter's two bytes and drops the rest of the line. In
                    // "Совет дня = 0" that leaves half of "я" as the last byte of the file, with
                    // the value gone.
                    case FileEndsInsideALetter: line.resize(lastLetter(line) + 1); break;
                    // Removes the letter's second byte, so its lead byte is followed by a blank or
                    // the line end, which cannot continue it.
                    case LetterCutShort: line.erase(lastLetter(line) + 1, 1); break;
                    // 0xFF occurs nowhere in well-formed UTF-8. It goes in just past the blank
                    // after "=", directly before the value.
                    case StrayByte: line.insert(line.find('=') + 2, 1, '\xFF'); break;
                    case Windows1251: {
                        // In Windows-1251 the letters from "А" to "я" run from 0xC0 to 0xFF in
                        // Unicode order, so "П", 15 places after "А", becomes 0xCF. "ё" lies
                        // outside that run, at 0xB8.
                        std::string w;  // the line's letters are Cyrillic or ASCII
                        for (char32_t c : decodeUtf8Lenient(line))
                            w += c < 0x80 ? static_cast<char>(c) : c == U'ё' ? '\xB8' : static_cast<char>(c - U'А' + 0xC0);
                        line = w;
                        break;
                    }
                    case FileEndsBetweenLetters: line.resize(afterLetters(line, 3)); break;  // "Пут", "Сов"
                    case StrayLetterInKey: line.insert(afterLetters(line, 2), 1, 'x'); break;  // "Стxепень"
                    }
                }
                bytes += line;
                // Leaves before the line end is added, so the file really stops at the damage.
                if (endsFile && k == i) break;
                bytes += "\r\n";
                // A line that merely came in Windows-1251 is still expected to be read, so its
                // field is taken like those of the untouched lines.
                if (k != i || damage == Windows1251) take[k](expected, written);
            }
            // Written with ',' and read with '.', so the saturation line also crosses separators
            // here.
            const LoadedSettings r = parseSettings(bytes, d, '.');
            SCOPED_TRACE("damage " + std::to_string(damage) + " in line " + std::to_string(i + 1));
            EXPECT_EQ(r.settings, expected);
            // Lines are numbered from 1, hence i + 1. When the file ends early only the damaged
            // line is named, as the lines after it are not in the bytes at all.
            EXPECT_EQ(r.unreadLines, damage == Windows1251 ? std::vector<int>{} : std::vector<int>{static_cast<int>(i) + 1});
        }
    }
    // What cannot be read: a key without "=", a numeric key without a number, a folder key cut at
    // its "=", a line that is none of the file's own, UTF-8 or Windows-1251 alike; blank lines are
    // no loss.
    EXPECT_EQ(parseSettings("Путь /x\r\nСовет дня = да\r\n\r\nпрочее = 1\r\nСтепень передачи = ,\r\nПуть = \r\n", d, '.').unreadLines,
              (std::vector<int>{1, 2, 4, 5, 6}));
    EXPECT_EQ(parseSettings("Совет дня = 0\r\nЗаметка\r\n\xC7\xE0\xEC\xE5\xF2\xEA\xE0\r\n \t \r\n\r\nTip of day = 1\r\n", d, '.').unreadLines,
              (std::vector<int>{2, 3}));
    // One line takes the singular wording; several take the plural, with their numbers joined by
    // commas.
    EXPECT_EQ(unreadLinesText({3}), "не прочитана строка 3");
    EXPECT_EQ(unreadLinesText({2, 5}), "не прочитаны строки 2, 5");
}

TEST(SettingsFile, AFileNotReadWholeIsMovedAsideUnderANameOfItsOwn)
{
    TempFolder folder;
    const fs::path file = folder.path() / std::string(kSettingsFileName);
    // The lone \xD0 is the first half of a two-byte letter, as in a file cut short. The move has
    // to carry it over byte for byte.
    putFile(file, "Путь = /mine\xD0");
    const Result<fs::path> first = setAsideUnreadFile(file);
    ASSERT_TRUE(first.ok()) << first.error();
    EXPECT_EQ(first->filename().string(), std::string(kSettingsFileName) + ".unread");
    EXPECT_EQ(fileText(*first), "Путь = /mine\xD0");
    EXPECT_FALSE(fs::exists(file));
    // A name taken by an earlier one is not replaced.
    putFile(file, "second");
    const Result<fs::path> second = setAsideUnreadFile(file);
    ASSERT_TRUE(second.ok()) << second.error();
    // The first name has no number and counting starts at 2, so both earlier files remain side by
    // side.
    EXPECT_EQ(second->filename().string(), std::string(kSettingsFileName) + ".unread-2");
    EXPECT_EQ(fileText(*first), "Путь = /mine\xD0");
    EXPECT_EQ(fileText(*second), "second");
    // A folder that takes no change: the file stays, and the reason names it.
    putFile(file, "third");
    // The folder can still be listed and its files opened, but moving a file out of its name needs
    // write permission on the folder.
    fs::permissions(folder.path(), fs::perms::owner_read | fs::perms::owner_exec);
    // A user with full rights can write in spite of the permissions, so the refusal is checked
    // only where the probe confirms that they hold.
    if (!isFolderWritable(folder.path())) {
        const Result<fs::path> refused = setAsideUnreadFile(file);
        ASSERT_FALSE(refused.ok());
        EXPECT_NE(refused.error().find(std::string(kSettingsFileName)), std::string::npos) << refused.error();
        EXPECT_EQ(fileText(file), "third");
    }
    // Write permission has to be back before the file is removed and a folder is made under its
    // name.
    fs::permissions(folder.path(), fs::perms::owner_all);
    // A folder under the name is no settings file: it is not moved.
    fs::remove(file);
    fs::create_directory(file);
    putFile(file / "inside", "mine");
    const Result<fs::path> notAFile = setAsideUnreadFile(file);
    ASSERT_FALSE(notAFile.ok());
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_EQ(fileText(file / "inside"), "mine");
    // After ".unread" and ".unread-2" this would be the next name, so its absence shows that the
    // folder was not moved there.
    EXPECT_FALSE(fs::exists(folder.path() / (std::string(kSettingsFileName) + ".unread-3")));
}

// Meeting the key is enough, whatever follows it: "Совет дня = нет" has no number and "Tip of day"
// not even a "=", yet both count. A folder line or an unknown key does not.
TEST(SettingsFile, ReportsWhetherANumericKeyWasMet)
{
    const std::pair<const char*, bool> cases[] = {
        {"", false},
        {"Путь = /data\r\nпрочее = 1", false},
        {"Совет дня = нет", true},
        {"Tip of day", true},
        {"Степень передачи = 0.5", true},
    };
    for (const auto& [text, met] : cases)
        EXPECT_EQ(parseSettings(text, startupDefaults(), '.').numericKeyMet, met) << text;
}

TEST(SettingsFile, RoundTripThroughTheFile)
{
    TempFolder folder;
    const fs::path file = folder.path() / std::string(kSettingsFileName);
    // The values lie on the edges of what the format can carry: a folder with " = " inside, one
    // ending in a backslash, and the range limits 0.01 and 1. Each range has at most two decimals,
    // so it comes back as the very same float.
    const Settings cases[] = {
        {"/home/user/Кадры съёмки/2026 = итог", 0.5f, true, false, true},
        {"C:\\Data\\", 0.01f, false, true, false},
        {"/tmp", 1.0f, true, true, true},
        {"/tmp", 0.37f, false, false, false},
    };
    const std::pair<char, char> separators[] = {{',', ','}, {'.', '.'}, {',', '.'}, {'.', ','}};
    for (const Settings& s : cases) {
        for (const auto& [written, read] : separators) {
            ASSERT_TRUE(writeSettings(file, s, written).ok());
            const Result<LoadedSettings> back = readSettings(file, startupDefaults(), read);
            ASSERT_TRUE(back.ok()) << back.error();
            EXPECT_EQ(back->settings, s) << "written with '" << written << "', read with '" << read << "'";
        }
    }
    // Two decimals are kept.
    Settings fine;
    fine.SaturationRange = 0.123f;
    ASSERT_TRUE(writeSettings(file, fine, '.').ok());
    EXPECT_EQ(readSettings(file, startupDefaults(), '.')->settings.SaturationRange, 0.12f);
    // The file has been written 17 times by now, 16 in the loop and once for the rounding check,
    // and none of these writes may leave a second file behind.
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{std::string(kSettingsFileName)});
}

TEST(SettingsFile, ReadingAMissingFileGivesTheDefaults)
{
    TempFolder folder;
    // A missing file is a success that returns the defaults, unlike the folder and the oversized
    // file in the next test, which are errors.
    const Result<LoadedSettings> r = readSettings(folder.path() / "none.cfg", startupDefaults(), '.');
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r->settings, startupDefaults());
    EXPECT_FALSE(r->numericKeyMet);
}

TEST(SettingsFile, UnreadableFileIsAnError)
{
    TempFolder folder;
    EXPECT_FALSE(readSettings(folder.path(), startupDefaults(), '.').ok());  // a folder, not a file
    const fs::path huge = folder.path() / "huge.cfg";
    // 2 << 20 is 2097152 bytes. Blank text is no loss to the parser, so it is the size that makes
    // this file fail, and the message has to name the file.
    putFile(huge, std::string(2 << 20, ' '));
    const Result<LoadedSettings> r = readSettings(huge, startupDefaults(), '.');
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("huge.cfg"), std::string::npos) << r.error();
}

TEST(SettingsFile, WriteReplacesTheOldFileAndKeepsItsPermissions)
{
    TempFolder folder;
    const fs::path file = folder.path() / "sub" / "dir" / std::string(kSettingsFileName);
    ASSERT_TRUE(writeSettings(file, startupDefaults(), '.').ok());  // the missing folders are made
    // Narrows the permissions to the owner, so a replacement that came with ordinary default
    // rights would show up below.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Settings changed = startupDefaults();
    changed.ShowTipsAtStartup = false;
    ASSERT_TRUE(writeSettings(file, changed, '.').ok());
    EXPECT_EQ(fileText(file), formatSettings(changed, '.'));
    // The mask leaves just the permission bits to be compared.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{std::string(kSettingsFileName)});
}

TEST(SettingsFile, FailedWriteKeepsTheOldFileAndSaysSo)
{
    TempFolder folder;
    const std::string oldText = "Совет дня = 0\r\n";

    // The target's name is taken by a folder.
    const fs::path asFolder = folder.path() / "a" / std::string(kSettingsFileName);
    // The inner folder gives the checks at the end something to look for: a failed write must not
    // have emptied or replaced the folder under the target's name.
    fs::create_directories(asFolder / "inside");
    // The folder of the target is a file.
    const fs::path underFile = folder.path() / "b" / std::string(kSettingsFileName);
    // Makes sure of the folder above "b" only, because "b" itself is created as a file by the next
    // line.
    fs::create_directories(underFile.parent_path().parent_path());
    putFile(underFile.parent_path(), oldText);
    // The folder cannot be written into (not testable when running with full rights).
    const fs::path readOnly = folder.path() / "c" / std::string(kSettingsFileName);
    fs::create_directories(readOnly.parent_path());
    putFile(readOnly, oldText);
    fs::permissions(readOnly.parent_path(), fs::perms::owner_read | fs::perms::owner_exec);
    // Asked after the permissions are changed, and by trying the folder itself, so the case is
    // skipped for a user whom the permissions do not stop.
    const bool readOnlyHolds = !isFolderWritable(readOnly.parent_path());

    for (const fs::path& target : {asFolder, underFile, readOnly}) {
        if (target == readOnly && !readOnlyHolds) continue;
        // Stays empty for the target below a file, since that parent cannot be listed. For the
        // others the names are taken before the write, so a leftover temporary would make the two
        // lists differ.
        const fs::path parent = fs::is_directory(target.parent_path()) ? target.parent_path() : fs::path();
        const std::vector<std::string> before = parent.empty() ? std::vector<std::string>{} : namesIn(parent);
        const Result<void> r = writeSettings(target, startupDefaults(), '.');
        ASSERT_FALSE(r.ok()) << target;
        EXPECT_NE(r.error().find(std::string(kSettingsFileName)), std::string::npos) << r.error();
        if (!parent.empty()) {
            EXPECT_EQ(namesIn(parent), before) << target;  // no temporary left
        }
    }
    EXPECT_TRUE(fs::is_directory(asFolder / "inside"));
    EXPECT_EQ(fileText(underFile.parent_path()), oldText);
    EXPECT_EQ(fileText(readOnly), oldText);
    if (!readOnlyHolds) GTEST_LOG_(INFO) << "folder permissions do not apply to this user; that case was skipped";
}

TEST(SettingsLocation, ProgramFolderWhenWritableElseConfigFolder)
{
    const fs::path program = "/opt/stokesview";
    const fs::path config = "/home/u/.config/stokesview";
    std::vector<fs::path> probed;
    const auto probe = [&](bool answer) {
        // The returned probe records each folder it is asked about. It holds the answer by value,
        // because the parameter is gone by the time the probe is called.
        return [&probed, answer](const fs::path& p) {
            probed.push_back(p);
            return answer;
        };
    };
    EXPECT_EQ(settingsFolder(program, config, probe(true)), program);
    EXPECT_EQ(settingsFolder(program, config, probe(false)), config);
    // One entry for each of the two calls, both the program's folder: the configuration folder is
    // chosen without being probed, even when the answer was no.
    EXPECT_EQ(probed, (std::vector<fs::path>{program, program}));

    TempFolder folder;
    EXPECT_EQ(settingsFolder(folder.path(), config, isFolderWritable), folder.path());
    // A missing folder and, further down, a plain file in its place count as not writable and lead
    // to the configuration folder.
    EXPECT_EQ(settingsFolder(folder.path() / "missing", config, isFolderWritable), config);
    putFile(folder.path() / "file", "x");
    EXPECT_EQ(settingsFolder(folder.path() / "file", config, isFolderWritable), config);
    EXPECT_EQ(namesIn(folder.path()), std::vector<std::string>{"file"});  // the probe leaves nothing
}

// With the program's folder read-only the settings live in the user's configuration folder; until
// that holds a settings file, the one beside the program is where the user's values are read from.
TEST(SettingsLocation, AFileBesideAReadOnlyProgramIsTheStartingPoint)
{
    TempFolder folder;
    const fs::path program = folder.path() / "program";
    const fs::path config = folder.path() / "config";
    // Only the program's folder is made here; the configuration folder appears with the first
    // write into it further down.
    fs::create_directories(program);
    const fs::path name = fs::u8path(kSettingsFileName);
    // The probe ignores the folder and gives a fixed answer, so a read-only program folder can be
    // played out while the test still writes files into it.
    const auto writable = [](bool answer) { return [answer](const fs::path&) { return answer; }; };

    // Nothing anywhere: the configuration folder, where the first write goes.
    EXPECT_EQ(settingsFileToRead(program, config, writable(false)), config / name);
    // A file beside the program only.
    Settings mine = startupDefaults();
    mine.SaturationRange = 0.25f;
    mine.ShowTipsAtStartup = false;
    ASSERT_TRUE(writeSettings(program / name, mine, '.'));
    EXPECT_EQ(settingsFileToRead(program, config, writable(false)), program / name);
    EXPECT_EQ(readSettings(settingsFileToRead(program, config, writable(false)), startupDefaults(), '.')->settings, mine);
    // A writable program folder is the settings' folder in any case.
    EXPECT_EQ(settingsFileToRead(program, config, writable(true)), program / name);
    // Once the configuration folder holds its own file, that one counts.
    ASSERT_TRUE(writeSettings(config / name, startupDefaults(), '.'));
    // The file beside the program is still there with other values, but it no longer counts once
    // the configuration folder has its own.
    EXPECT_EQ(settingsFileToRead(program, config, writable(false)), config / name);
}

TEST(LocalizationFile, AnyContentIsReadAndChangesNothing)
{
    TempFolder folder;
    const fs::path file = folder.path() / std::string(kLocalizationFileName);
    // One content looks like settings, to show that such keys are nothing special here. The last
    // one passes its length of 7, as a C string would end at its leading zero byte.
    const std::string contents[] = {
        "", "Совет дня = 0\r\nПуть = /elsewhere\r\n", std::string(1000, '<') + "\n",
        std::string("\x00\xFF\r\r\n\xCF\xF3", 7),
    };
    // The result tells just whether the file could be read: even an empty one gives true, and the
    // missing one below gives false.
    for (const std::string& c : contents) {
        putFile(file, c);
        EXPECT_TRUE(readLocalizationFile(file));
        EXPECT_EQ(fileText(file), c);
    }
    EXPECT_FALSE(readLocalizationFile(folder.path() / "missing.txt"));
}

}  // namespace
}  // namespace sv
