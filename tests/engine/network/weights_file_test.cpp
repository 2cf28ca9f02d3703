#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/text_codec.h"
#include "engine/network/weights_file.h"

namespace sv {
namespace {

WeightSet sample()
{
    WeightSet w;
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) {
            w.ВесИнтен(i, j) = float(i * 10 + j) / 1000.0f;
            w.ВесЭллип(i, j) = -0.0123456f * float(j);
            w.ВесАзим(i, j) = 0.5f / float(i + j);
            w.ВесАзимПоY(i, j) = -1.25f;
            w.ВесОС(i, j) = 0.0004f;
            w.ИнерОС(i, j, 3) = 0.3 * i;
            w.ИнерИн(i, j, 3) = -0.07;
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
    ASSERT_GT(lines.size(), 84u);
    EXPECT_EQ(lines[0], "Смещение = -0,010        'В первой части файла задаются весовые коэффициенты нейрона");
    EXPECT_EQ(lines[2], "ВесАзимутаОбщий = 0,00025");
    EXPECT_EQ(lines[3], "ВесИнтен(1; 1) = 0,011 :ВесИнтен(1; 2) =0,012 : ВесИнтен(1; 3) = 0,013: ВесИнтен(1; 4) = 0,014 : "
                        "ВесИнтен(1; 5) = 0,015 : ВесИнтен(1; 6) = 0,016 : ВесИнтен(1; 7) = 0,017");
    EXPECT_EQ(lines[10], "");  // each matrix ends with an empty line
    EXPECT_EQ(lines[11].rfind("ВесЭллип(1; 1) = -0,0123456 :ВесЭллип(1; 2) =-0,0246912 :", 0), 0u) << lines[11];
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
    for (char sep : {',', '.'}) {
        WeightSet start;
        const Result<WeightSet> back = readWeightsText(writeWeightsText(w, s, sep), start);
        ASSERT_TRUE(back) << back.error();
        WeightSet expected = w;
        for (int m = 1; m <= 5; ++m)
            for (int i = 1; i <= 7; ++i)
                for (int j = 1; j <= 7; ++j) expected.inertia(m)(i, j, 1) = expected.inertia(m)(i, j, 2) = 0;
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
    WeightSet start;
    start.Крутизна = 0.77;
    EXPECT_EQ(readWeightsText(writeWeightsText(w, s, '.'), start)->Крутизна, 0.77);
}

TEST(WeightsFile, AFaultyFileChangesNothing)
{
    const std::string good = writeWeightsText(sample(), TrainingSummary{}, '.');
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = good;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    struct Case {
        const char* what;
        std::string text;
        const char* error;
    } cases[] = {
        {"index out of range", replaced("ВесОС(3; 4)", "ВесОС(3; 8)"), "Ошибка №9"},
        {"no value", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = x"), "Ошибка №13"},
        {"truncated", good.substr(0, good.size() / 2), "Не все весовые коэффициенты"},
        {"empty", "", "Не все весовые коэффициенты"},
        {"no index", replaced("ВесИнтен(2; 2)", "ВесИнтен(; 2)"), "Ошибка №13"},
        {"beyond single precision", replaced("ВесОС(3; 4) = 0.0004", "ВесОС(3; 4) = 4" + std::string(39, '0')), "Ошибка №6"},
        {"steepness beyond single precision", good + "Крутизна = 4" + std::string(39, '0') + "\r\n", "Ошибка №6"},
    };
    for (const Case& c : cases) {
        const Result<WeightSet> r = readWeightsText(c.text, WeightSet{});
        ASSERT_FALSE(r) << c.what;
        EXPECT_NE(r.error().find(c.error), std::string::npos) << c.what << ": " << r.error();
    }
}

TEST(WeightsFile, SavedAtomicallyAndLoadedWithTheUsersMessages)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sv_weights_file_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    WeightsLoad missing = loadWeightsFile(dir, WeightSet{});
    EXPECT_FALSE(missing.ok);
    EXPECT_TRUE(missing.title.empty());
    EXPECT_EQ(missing.message.rfind("Файл с коэффициентами \"Весовые коэффициенты.txt\" не найден в папке\r\n", 0), 0u);

    ASSERT_TRUE(saveWeightsFile(dir, sample(), TrainingSummary{}, ','));
    WeightsLoad ok = loadWeightsFile(dir, WeightSet{});
    ASSERT_TRUE(ok.ok) << ok.message;
    EXPECT_EQ(ok.weights.ВесАзимПоY(7, 7), -1.25f);

    std::string text = writeWeightsText(sample(), TrainingSummary{}, ',');
    text.insert(0, "ВесИнтен(9; 1) = 1\r\n");
    std::ofstream(dir / std::filesystem::u8path(kWeightsFileName), std::ios::binary) << text;
    WeightsLoad bad = loadWeightsFile(dir, WeightSet{});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.title, "Ошибка чтения из файла");
    EXPECT_NE(bad.message.find("найден, но недоступен для чтения.\r\nОшибка №9"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sv
