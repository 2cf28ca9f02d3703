/*
 * Builds one known set of neuron weights, writes it as text and reads it back, checking the
 * layout, the round trip and the wording of errors. Most tests stay in memory: the text from
 * writeWeightsText goes, whole or with one spot altered, to readWeightsText together with a
 * starting set that supplies what the text does not carry. The last test takes the same text
 * through files in a temporary folder. The expected counts and positions depend on the values in
 * sample() and on the order in which the writer puts the matrices, so a change to either must be
 * carried through the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/text_codec.h"
#include "engine/network/weights_file.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

// The values need different numbers of decimals, so the tests show that the writer does not round
// to a fixed width. Indices run from 1 to 7, as in the file's keys.
WeightSet sample()
{
    WeightSet w;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            // Row and column can be read from the value: (1; 7) gives 17 / 1000 = 0.017, so
            // swapped indices would show in the first matrix row.
            w.ВесИнтен(i, j) = float(i * 10 + j) / 1000.0f;
            w.ВесЭллип(i, j) = -0.0123456f * float(j);
            w.ВесАзим(i, j) = 0.5f / float(i + j);
            w.ВесАзимПоY(i, j) = -1.25f;
            w.ВесОС(i, j) = 0.0004f;
            w.ИнерОС(i, j, 3) = 0.3 * i;
            w.ИнерИн(i, j, 3) = -0.07;
            // The 9 must not come back after a round trip; zero is expected in its place.
            w.ИнерИн(i, j, 1) = 9;  // planes 1 and 2 are not kept
        }
    w.Смещение = -0.01;
    w.НачальнаяСуммаСинапсов = 1.2345678;
    w.ВесАзимутаОбщий = 0.00025;
    w.Крутизна = 0.1234567;
    return w;
}

TEST(WeightsFile, LayoutOfTheWeightsSection)
{
    TrainingSummary s;
    s.activationKind = 2;
    const std::vector<std::string> lines = splitLines(writeWeightsText(sample(), s, ','));
    // Stops the test here if the text is too short, because the checks below index up to
    // lines[83].
    ASSERT_GT(lines.size(), 84u);
    // At least three decimals are written, so -0.01 becomes -0,010, while 0.00025 below keeps its
    // five.
    EXPECT_EQ(lines[0], "Смещение = -0,010        'В первой части файла задаются весовые коэффициенты нейрона");
    EXPECT_EQ(lines[2], "ВесАзимутаОбщий = 0,00025");
    // The uneven spaces around the colons and equals signs are part of the expected text, so
    // tidying them in the writer fails this check.
    EXPECT_EQ(lines[3], "ВесИнтен(1; 1) = 0,011 :ВесИнтен(1; 2) =0,012 : ВесИнтен(1; 3) = 0,013: ВесИнтен(1; 4) = 0,014 : "
                        "ВесИнтен(1; 5) = 0,015 : ВесИнтен(1; 6) = 0,016 : ВесИнтен(1; 7) = 0,017");
    EXPECT_EQ(lines[10], "");  // each matrix ends with an empty line
    EXPECT_EQ(lines[11].rfind("ВесЭллип(1; 1) = -0,0123456 :ВесЭллип(1; 2) =-0,0246912 :", 0), 0u) << lines[11];
    // Three single values come first, then each matrix takes seven rows and an empty line: 3 + 9 *
    // 8 = 75 is the first row of the tenth matrix.
    EXPECT_EQ(lines[75].rfind("ИнерОС(1; 1) = 0,300 :", 0), 0u) << lines[75];
    EXPECT_EQ(lines[82], "");
    EXPECT_EQ(lines[83], std::string(72, '_'));
}

TEST(WeightsFile, ReadsBackEveryWeightWhateverTheSeparator)
{
    TrainingSummary s;
    s.activationKind = 8;
    s.projectFileName = "Начало.txp";  // a key word in the report is not read as a key
    const WeightSet w = sample();
    // The reader is not told which separator was used; it has to accept both from the text alone.
    for (char sep : {',', '.'}) {
        WeightSet start;
        const Result<WeightSet> back = readWeightsText(writeWeightsText(w, s, sep), start);
        ASSERT_TRUE(back) << back.error();
        WeightSet expected = w;
        // The starting set is a default one, so the two inertia planes that the file leaves out
        // are expected as zeros.
        for (int m = 1; m <= 5; ++m)
            for (int i = 1; i <= 7; ++i)
                for (int j = 1; j <= 7; ++j) expected.inertia(m)(i, j, 1) = expected.inertia(m)(i, j, 2) = 0;
        // Reading goes through single precision, so the expected doubles are narrowed before the
        // exact comparison. Without this, a value such as 0.3 would differ in its last digits.
        for (int m = 1; m <= 5; ++m)
            for (int i = 1; i <= 7; ++i)
                for (int j = 1; j <= 7; ++j) expected.inertia(m)(i, j, 3) = float(expected.inertia(m)(i, j, 3));
        expected.Смещение = float(w.Смещение);
        expected.НачальнаяСуммаСинапсов = float(w.НачальнаяСуммаСинапсов);
        expected.ВесАзимутаОбщий = float(w.ВесАзимутаОбщий);
        expected.Крутизна = float(w.Крутизна);
        EXPECT_TRUE(*back == expected) << sep;
    }
    // The steepness is kept only for the sigmoid kinds: otherwise the reader leaves it.
    s.activationKind = 0;
    // The starting steepness differs from the sample's 0.1234567, so getting exactly 0.77 back
    // shows that the value came from the starting set and not from the text.
    WeightSet start;
    start.Крутизна = 0.77;
    EXPECT_EQ(readWeightsText(writeWeightsText(w, s, '.'), start)->Крутизна, 0.77);
}

TEST(WeightsFile, AFaultyFileChangesNothing)
{
    const std::string good = writeWeightsText(sample(), TrainingSummary{}, '.');
    // Alters the first occurrence in a copy, so the cases do not affect one another. If the
    // writer's format changes and the fragment is no longer found, replace throws
    // std::out_of_range instead of leaving the good text untested.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    std::string random(3000, '\0');
    std::uint32_t x = 12345;
    // A fixed seed gives the same bytes on every run. The unsigned product wraps modulo 2^32, and
    // the shift keeps the top eight bits.
    for (char& ch : random) ch = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
    // The cut falls after the three single values and three full matrices: 3 + 3 * 49 = 150
    // weights found. The full count is 3 + 10 * 49 = 493, without the steepness.
    const std::size_t row = good.find("ВесАзимПоY(1; 1)");
    // Cyrillic letters take two bytes in UTF-8, so this cut leaves half a letter. Before it stand
    // the 3 single values, four matrices, two rows and three entries: 3 + 196 + 14 + 3 = 216.
    const std::size_t inside = good.find("ВесОС(3; 4)") + std::string("ВесО").size() + 1;  // the first byte of "С"
    const std::string notWeights = "Не файл весовых коэффициентов: в нём нет ни одной строки весовых коэффициентов";
    // What is wrong is said in words, with the line where the reading stopped; the error number
    // is the one the reading gives (9 index, 13 type, 6 overflow).
    struct Case {
        const char* what;
        std::string text;
        std::string said;
        const char* error;
    } cases[] = {
        {"index out of range", replaced("ВесОС(3; 4)", "ВесОС(3; 8)"), "В строке 38 индекс ВесОС(3; 8) вне пределов 1…7.",
         "Ошибка №9\r\nИндекс за пределами"},
        {"no value", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = x"),
         "В строке 38 значение ВесОС(3; 4) не читается как число: \"x :", "Ошибка №13"},
        {"half the file", good.substr(0, row),
         "Найдено 150 из 493 весовых коэффициентов: файл неполон (нет, например, ВесАзимПоY(1; 1)).", "Ошибка №13"},
        {"cut inside a character", good.substr(0, inside), "Найдено 216 из 493 весовых коэффициентов", "Ошибка №13"},
        {"empty", "", notWeights, "Ошибка №13"},
        {"random bytes", random, notWeights, "Ошибка №13"},
        {"a project file", "Тип результата = 2\r\nОбъект № 1\r\nШагСм = 0.010 'шаг для параметра Смещение\r\n", notWeights,
         "Ошибка №13"},
        {"no index", replaced("ВесИнтен(2; 2)", "ВесИнтен(; 2)"), "В строке 5 у ключа ВесИнтен нет индексов", "Ошибка №13"},
        {"beyond single precision", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = 4" + std::string(39, '0')),
         "В строке 38 значение ВесОС(3; 4) слишком велико.", "Ошибка №6"},
        {"steepness beyond single precision", good + "Крутизна = 4" + std::string(39, '0') + "\r\n",
         "значение Крутизна слишком велико.", "Ошибка №6"},
        // Written with an exponent, the same values overflow just as well.
        {"exponent beyond single precision", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = 1e39"),
         "В строке 38 значение ВесОС(3; 4) слишком велико.", "Ошибка №6"},
        {"negative exponent form", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = -3,5E+38"),
         "В строке 38 значение ВесОС(3; 4) слишком велико.", "Ошибка №6"},
        {"exponent beyond double precision", replaced("Смещение = -0.010", "Смещение = 1e400"),
         "В строке 1 значение Смещение слишком велико.", "Ошибка №6"},
    };
    for (const Case& c : cases) {
        const Result<WeightSet> r = readWeightsText(c.text, WeightSet{});
        // Must stop the test on success, since the checks below ask the result for its error.
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.error().find(c.said), std::string::npos) << c.what << ": " << r.error();
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    }
}

// A value written with an exponent is read whole, as the project reader reads it: "2e5" is 200000,
// not 2 followed by letters nobody reads.
TEST(WeightsFile, ExponentsAreReadWhole)
{
    const std::string good = writeWeightsText(sample(), TrainingSummary{}, '.');
    const auto with = [&](const std::string& value) {
        std::string t = good;
        // Includes the old value, so the replacement leaves no digits of 0.0004 behind the new
        // number.
        const std::string from = "ВесОС(3; 4) = 0.0004";
        t.replace(t.find(from), from.size(), "ВесОС(3; 4) = " + value);
        return t;
    };
    const struct {
        const char* written;
        float read;
    } cases[] = {
        {"2e5", 2e5f},       {"2E5", 2e5f},        {"1,5e-3", 1.5e-3f}, {"-2.5E+2", -250.0f}, {"1E-05", 1e-5f},
        {"3.4e38", 3.4e38f}, {"7e-50", 0.0f},       // below single precision: 0, as a float holds it
        {"4e", 4.0f},        {"4e+", 4.0f},         // a letter without digits is no exponent
    };
    for (const auto& c : cases) {
        const Result<WeightSet> r = readWeightsText(with(c.written), WeightSet{});
        ASSERT_TRUE(r) << c.written << ": " << r.error();
        // Compared exactly as floats. 3.4e38 lies just under the largest float, about 3.4028e38,
        // so it must be read and not reported as an overflow.
        EXPECT_EQ(r->ВесОС(3, 4), c.read) << c.written;
    }
}

TEST(WeightsFile, SavedAtomicallyAndLoadedWithTheUsersMessages)
{
    const sv::testing::TempFolder folder("sv-weights-file");
    const std::filesystem::path& dir = folder.path();
    WeightsLoad missing = loadWeightsFile(dir, WeightSet{});
    // A missing file gives a message but no title, which sets it apart from a file that was found
    // and could not be understood.
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.title.empty());
    EXPECT_EQ(missing.message.rfind("Файл с коэффициентами \"Весовые коэффициенты.txt\" не найден в папке\r\n", 0), 0u);

    ASSERT_TRUE(saveWeightsFile(dir, sample(), TrainingSummary{}, ','));
    WeightsLoad ok = loadWeightsFile(dir, WeightSet{});
    ASSERT_TRUE(ok.ok) << ok.message;
    // The last entry of its matrix, and -1.25 is exact in binary, so no tolerance is needed.
    EXPECT_EQ(ok.weights.ВесАзимПоY(7, 7), -1.25f);

    std::string text = writeWeightsText(sample(), TrainingSummary{}, ',');
    text.insert(0, "ВесИнтен(9; 1) = 1\r\n");
    // Replaces the file saved above. The stream is a temporary, so it is flushed and closed at the
    // end of this statement, before the load reads the file.
    std::ofstream(dir / std::filesystem::u8path(kWeightsFileName), std::ios::binary) << text;
    WeightsLoad bad = loadWeightsFile(dir, WeightSet{});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.title, "Ошибка чтения из файла");
    EXPECT_NE(bad.message.find("\" в папке\r\n"), std::string::npos) << bad.message;
    EXPECT_NE(bad.message.find("\r\nВ строке 1 индекс ВесИнтен(9; 1) вне пределов 1…7.\r\nОшибка №9\r\n"), std::string::npos)
        << bad.message;
    EXPECT_EQ(bad.message.find("недоступен"), std::string::npos) << "the file was read: its fault is named";

    // A file chosen under another name is named as it is.
    std::ofstream(dir / "старые веса.txt", std::ios::binary) << "мусор";
    // Takes the full path of the file, where loadWeightsFile takes only the folder and uses the
    // standard name.
    const WeightsLoad other = loadWeightsFrom(dir / std::filesystem::u8path("старые веса.txt"), WeightSet{});
    EXPECT_EQ(other.message.rfind("Файл с коэффициентами \"старые веса.txt\" в папке\r\n", 0), 0u) << other.message;
    EXPECT_NE(other.message.find("Не файл весовых коэффициентов"), std::string::npos) << other.message;
}

}  // namespace
}  // namespace sv
