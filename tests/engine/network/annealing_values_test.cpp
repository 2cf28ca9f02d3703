// The annealing lines a user edits to steer a run: a value that does not read as a number is refused
// in the project reader's words (error 13, the line quoted) when the project is loaded and at every
// ten-minute re-read, which ends the run; every file the program writes still reads as before.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/training_start.h"
#include "engine/core/text_file.h"
#include "engine/network/project_reader.h"
#include "engine/network/project_writer.h"
#include "engine/network/trainer.h"
#include "engine/network/training_set.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

NetworkSettings sampleSettings()
{
    const ProjectReadOutcome read = readProjectFile(kSamples / "recognition.txp", NetworkSettings{}, 1, '.', {});
    EXPECT_TRUE(read.ok);
    return read.values;
}

// The sample project as the program writes it, every annealing line in it.
std::string writtenSample(char sep = '.') { return writeProjectText(sampleSettings(), PolarizerAngle(1001.0), sep); }

// The text with the value of the line that begins with `key` (its text up to the next blank or
// line end) replaced by `value`; the line as it now reads.
std::string withValue(std::string& text, const std::string& key, const std::string& value)
{
    const std::size_t at = text.find(key);
    EXPECT_NE(at, std::string::npos) << key;
    if (at == std::string::npos) return {};
    const std::size_t from = at + key.size();
    text.replace(from, text.find_first_of(" \r", from) - from, value);
    const std::size_t lineStart = text.rfind('\n', at) + 1;
    return text.substr(lineStart, text.find('\r', at) - lineStart);
}

// The values a re-read sets, to see that a refused file sets none of them.
std::vector<double> annealingValues(const NetworkSettings& n)
{
    std::vector<double> v;
    for (const auto* ring : {&n.NetStepIntensity, &n.NetStepEllipticity, &n.NetStepAzimuth, &n.NetStepFeedback})
        v.insert(v.end(), ring->begin(), ring->end());
    for (const std::int16_t m : n.МетодИзмененияВесов) v.push_back(m);
    v.insert(v.end(), {n.NetStepBias, n.NetStepInitialSum, n.NetStepAzimuthCommon, n.NetStepSteepness, n.NetTemperature,
                       n.NetSmoothnessFactor, n.NetRelativeErrorFactor, n.NetAbsoluteErrorFactor, n.NetInertiaIntensity,
                       n.NetInertiaEllipticity, n.NetInertiaAzimuth, n.NetInertiaAzimuthY, n.NetInertiaFeedback});
    return v;
}

// Every key the re-read takes, as the program writes its line (a ring's step in the middle of its
// line, a comment after the bias step and the factors).
const char* const kKeys[] = {"ШагИнтен(2) = ",  "ШагЭллип(1) = ",     "ШагАзим(3) = ",          "ШагОС(1) = ",
                             "ШагСм = ",        "ШагНач = ",          "ШагАзимОбщ = ",          "МетодИзмененияВесов(3) = ",
                             "Температура = ",  "Коэфa = ",           "Коэфb = ",               "Коэфc = ",
                             "КоэфИнерцииИнтен = ", "КоэфИнерцииЭллип = ", "КоэфИнерцииАзим = ", "КоэфИнерцииАзимПоY = ",
                             "КоэфИнерцииОС = ", "ШагПоказателяКрутизны = "};
// Values that are no number: a sign, nothing at all, a letter, a second separator, a minus alone,
// and a number with a character run straight into it (a Russian layout's «ю» for ".", a letter O
// for 0, letters typed on).
const char* const kUnreadable[] = {"+2", "", "abc", "2.5.6", "-", "0ю02", "1O", "2abc", "..5"};

// The refusal says what is wrong with the value as the reader took it (`words`), then quotes the line.
void expectRefusal(const std::string& text, const std::string& words, const std::string& line)
{
    EXPECT_NE(text.find(words + "\r\nCтрока в файле имеет вид:\r\n" + line), std::string::npos) << text;
}

// The words for `value` written after `key` in `line`: the value as written, neither the remark nor
// the entries after it. Left empty, the reader takes what follows up to a blank: the next entry of
// a ring's line, which is no number, or nothing at all.
std::string refusalWords(const std::string& line, const std::string& key, const std::string& value)
{
    std::string taken = value;
    if (value.empty()) {
        const std::size_t next = line.find(" :", line.find(key));
        if (next == std::string::npos) return "Несоответствие типа: значение пусто: за «=» не написано числа.";
        taken = line.substr(next + 1, line.find(' ', next + 1) - next - 1);
    }
    return "Несоответствие типа: значение \"" + taken + "\" не является числом.";
}

TEST(AnnealingValues, AValueThatDoesNotReadRefusesTheProjectAtTheLoadAndAtAReread)
{
    const sv::testing::TempFolder folder("sv-unreadable-annealing");
    const std::filesystem::path path = folder / "p.txp";
    for (const char* key : kKeys)
        for (const char* value : kUnreadable) {
            SCOPED_TRACE(std::string(key) + value);
            std::string text = writtenSample();
            const std::string line = withValue(text, key, value);
            // A re-read during a run: nothing of the file is taken.
            NetworkSettings net = sampleSettings();
            net.NetTemperature = 3.0f;
            const std::vector<double> before = annealingValues(net);
            float start = 5.0f;
            const AnnealingReread r = rereadAnnealingSettings(text, net, start, false, true);
            EXPECT_EQ(r.faultNumber, 13);
            expectRefusal(r.faultDescription, refusalWords(line, key, value), line);
            EXPECT_EQ(annealingValues(net), before);
            EXPECT_EQ(start, 5.0f);
            // The load, as the network window, the project open and the command line load it.
            ASSERT_TRUE(writeFileAtomically(path, text));
            std::vector<ProjectMessage> messages;
            float temperature = 7.0f;
            const ProjectReadOutcome read = loadTrainingProject(path, freshNetworkWindowSettings(), temperature, '.',
                                                                [&](const ProjectMessage& m) { messages.push_back(m); });
            EXPECT_FALSE(read.ok);
            EXPECT_EQ(temperature, 7.0f);
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].kind, ProjectMessage::Fatal);
            EXPECT_EQ(messages[0].text.rfind("При загрузке файла p.txp выявилась ошибка №13\r\n", 0), 0u) << messages[0].text;
            expectRefusal(messages[0].text, refusalWords(line, key, value), line);
        }
}

// A value reads when its number is all of it up to a blank, a tab, an apostrophe or the line's end:
// a separator of either kind, a trailing one dropped, a leading one read as "0.", an exponent. A
// character run straight into the number makes it no number, as does a second separator. A key is
// read wherever it stands, a comment's included: with a number after it, it sets its value; with
// none, the line is refused. A key written without "=" takes the number after it. A ring's key
// whose parentheses hold no digit names no step and is passed over, its value unread. A refusal
// quotes the value as the reader took it and says what is wrong with it: empty after its "=", or,
// where the key has no "=" after it, the text right after the key or nothing there.
TEST(AnnealingValues, AValueReadsWhenItsNumberIsAllOfItAndAKeyInACommentIsReadAsAKey)
{
    const std::string noEquals = "нет знака «=», и значением читается текст сразу за ключом.";
    const struct {
        const char* line;
        float kc;  // the absolute-error factor the line leaves; NaN: the line is refused
        std::string words;  // what the refusal says of the value
    } cases[] = {
        {"Коэфc = 5. 'kc", 5.0f, ""},
        {"Коэфc = 1,5", 1.5f, ""},
        {"Коэфc = .5", 0.5f, ""},
        {"Коэфc = -0.25 'со знаком", -0.25f, ""},
        {"Коэфc = 3E-2", 0.03f, ""},
        {"Коэфc = 2\tединицы", 2.0f, ""},
        {"Коэфc = 2'kc", 2.0f, ""},
        {"Коэфc 3", 3.0f, ""},
        {"Коэфc=4", 4.0f, ""},
        {"Коэфc = 2.0 'было Коэфc = 6", 6.0f, ""},
        {"Коэфc = 2abc", std::nanf(""), "Несоответствие типа: значение \"2abc\" не является числом."},
        {"Коэфc = 1ю5 'kc - множитель", std::nanf(""), "Несоответствие типа: значение \"1ю5\" не является числом."},
        {"Коэфc = 1O", std::nanf(""), "Несоответствие типа: значение \"1O\" не является числом."},
        {"Коэфc = 3E", std::nanf(""), "Несоответствие типа: значение \"3E\" не является числом."},
        {"Коэфc = ..5", std::nanf(""), "Несоответствие типа: значение \"..5\" не является числом."},
        {"Коэфc = 2:Коэфa = 1", std::nanf(""), "Несоответствие типа: значение \"2:Коэфa\" не является числом."},
        // Nothing after the "=": the line's end, a remark, or the next entry of the line.
        {"Коэфc =", std::nanf(""), "Несоответствие типа: значение пусто: за «=» не написано числа."},
        {"Коэфc =   'kc", std::nanf(""), "Несоответствие типа: значение пусто: за «=» не написано числа."},
        {"ШагИнтен(1) = :ШагИнтен(2) = 0.002", std::nanf(""),
         "Несоответствие типа: значение \":ШагИнтен(2)\" не является числом."},
        // No "=" after the key: a colon or a dash typed for it, or a key named in a comment.
        {"Коэфc: 2.0", std::nanf(""), "Несоответствие типа: значение \":\" не является числом: у ключа «Коэфc» " + noEquals},
        {"Коэфc :2.0", std::nanf(""), "Несоответствие типа: значение \":2.0\" не является числом: у ключа «Коэфc» " + noEquals},
        {"Коэфc - 2", std::nanf(""), "Несоответствие типа: значение \"-\" не является числом: у ключа «Коэфc» " + noEquals},
        {"ШагИнтен(2): 0.5", std::nanf(""),
         "Несоответствие типа: значение \":\" не является числом: у ключа «ШагИнтен(2)» " + noEquals},
        {"МетодИзмененияВесов(2): 3", std::nanf(""),
         "Несоответствие типа: значение \":\" не является числом: у ключа «МетодИзмененияВесов(2)» " + noEquals},
        {"Коэфa = 1.0 'не путать с Коэфc", std::nanf(""),
         "Несоответствие типа: значение пусто: у ключа «Коэфc» нет знака «=», и за ним не написано числа."},
        {"Коэфc = 2.0 'см. КоэфИнерцииОС", std::nanf(""),
         "Несоответствие типа: значение пусто: у ключа «КоэфИнерцииОС» нет знака «=», и за ним не написано числа."},
        {"ШагОС() = abc", 1.0f, ""},
        {"ШагИнтен(x) = 0.5 :ШагИнтен() =", 1.0f, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        NetworkSettings net;
        net.NetAbsoluteErrorFactor = 1.0f;
        const std::vector<double> before = annealingValues(net);
        float start = 6.0f;
        const AnnealingReread r = rereadAnnealingSettings(std::string(c.line) + "\r\n", net, start, false, true);
        if (std::isnan(c.kc)) {
            EXPECT_EQ(r.faultNumber, 13);
            expectRefusal(r.faultDescription, c.words, c.line);
            EXPECT_EQ(annealingValues(net), before);
        } else {
            EXPECT_EQ(r.faultNumber, 0) << r.faultDescription;
            EXPECT_FLOAT_EQ(net.NetAbsoluteErrorFactor, c.kc);
        }
    }
}

// Every project the program writes, under either separator and with the values its fields and runs
// leave (the smallest steps, a steepness step of 0, a temperature with decimals, negative factors),
// and the samples' older file (written before any run: its change methods 0), load and re-read
// without a word, to the values written.
TEST(AnnealingValues, EveryFileTheProgramWroteReadsAsBefore)
{
    const sv::testing::TempFolder folder("sv-written-annealing");
    const std::filesystem::path path = folder / "p.txp";
    NetworkSettings edge = sampleSettings();
    edge.NetStepIntensity = {0.0005, 0.00025, 0.0};
    edge.NetStepBias = 0.0001;
    edge.NetStepSteepness = 0.0;
    edge.NetTemperature = 0.5f;
    edge.NetSmoothnessFactor = -2.0f;
    edge.NetInertiaFeedback = 0.5f;
    edge.МетодИзмененияВесов = {1, 2, 3, 5};
    // Every other line a block can hold: a vertical ellipse, a negative direction, and a horizontal
    // cylinder under the weighted sum with its factors, the approximation and an addition.
    edge.reference(1).ObjectEllipseVertical = true;
    edge.reference(1).ObjectEllipseLowerFocusY = 62.5f;
    edge.reference(3).ObjectSlopeDirectionRadians = -2.5;
    edge.ReferenceObjectCount = 4;
    ReferenceObject& lying = edge.reference(4) = edge.reference(2);
    lying.ObjectSelectionKind = SelectionHorizontalCylinder;
    lying.ObjectBrightnessRule = 6;
    lying.BrightnessWeightsGiven = true;
    lying.BrightnessWeightRed = 0.299f, lying.BrightnessWeightGreen = 0.587f, lying.BrightnessWeightBlue = 0.114f;
    lying.ObjectOverexposureApproximated = true;
    lying.ObjectBrightnessAddition = 12.5f;
    std::string older = writtenSample();
    for (int k = 1; k <= 4; ++k) withValue(older, "МетодИзмененияВесов(" + std::to_string(k) + ") = ", "0");
    const struct {
        const char* name;
        std::string text;
        char sep;
    } files[] = {
        {"the sample", *readFileBytes(kSamples / "recognition.txp", 1 << 20), '.'},
        {"the sample written before any run", older, '.'},
        {"the sample written", writtenSample('.'), '.'},
        {"the sample written with commas", writtenSample(','), ','},
        {"edge values", writeProjectText(edge, PolarizerAngle(0.5), '.'), '.'},
        {"edge values with commas", writeProjectText(edge, PolarizerAngle(0.5), ','), ','},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(writeFileAtomically(path, f.text));
        float temperature = 0.0f;
        const ProjectReadOutcome read = loadTrainingProject(path, freshNetworkWindowSettings(), temperature, f.sep,
                                                            [](const ProjectMessage& m) { ADD_FAILURE() << m.text; });
        ASSERT_TRUE(read.ok);
        NetworkSettings net = read.values;
        float start = temperature;
        const AnnealingReread r = rereadAnnealingSettings(f.text, net, start, false, true);
        EXPECT_EQ(r.faultNumber, 0) << r.faultDescription;
        EXPECT_EQ(annealingValues(net), annealingValues(read.values));
        if (read.values.ReferenceObjectCount == 4) {
            const ReferenceObject& back = read.values.reference(4);
            EXPECT_EQ(back.ObjectSelectionKind, SelectionHorizontalCylinder);
            EXPECT_EQ(back.BrightnessWeightGreen, 0.587f);
            EXPECT_TRUE(back.ObjectOverexposureApproximated);
            EXPECT_EQ(back.ObjectBrightnessAddition, 12.5f);
            EXPECT_EQ(read.values.reference(1).ObjectEllipseLowerFocusY, 62.5f);
            EXPECT_FLOAT_EQ(static_cast<float>(read.values.reference(3).ObjectSlopeDirectionRadians), -2.5f);
        }
    }
    // The written edge values come back as written.
    float start = 0.0f;
    NetworkSettings back;
    ASSERT_EQ(rereadAnnealingSettings(writeProjectText(edge, PolarizerAngle(0.5), ','), back, start, false, false).faultNumber, 0);
    EXPECT_FLOAT_EQ(static_cast<float>(back.NetStepIntensity[0]), 0.0005f);
    EXPECT_EQ(back.NetStepSteepness, 0.0);
    EXPECT_EQ(back.NetTemperature, 0.5f);
    EXPECT_EQ(back.NetSmoothnessFactor, -2.0f);
    EXPECT_EQ(back.МетодИзмененияВесов, (std::array<std::int16_t, 4>{1, 2, 3, 5}));
}

// A line edited during a run into a value that does not read ends the run at its next ten-minute
// mark, through its error exit with the reader's words; until then it trains on, and the values the
// run had stay; the weights it keeps are written at its end.
TEST(AnnealingValues, ALineEditedDuringARunEndsItAtTheNextMark)
{
    NetworkSettings sample = sampleSettings();
    sample.ReferenceObjectCount = 1;  // the sphere alone
    Result<TrainingSet> built = buildTrainingSet(sample, kSamples / "sphere-bmp8");
    ASSERT_TRUE(built) << built.error();
    for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
             {"Температура = ", "abc"}, {"Коэфc = ", "+2"}, {"ШагИнтен(2) = ", "2.5.6"}, {"МетодИзмененияВесов(4) = ", ""},
             {"ШагСм = ", "0ю02"}, {"Коэфc = ", "1O"}, {"Температура = ", "0ю5"}}) {
        SCOPED_TRACE(key + value);
        const sv::testing::TempFolder folder("sv-unreadable-run");
        const std::filesystem::path project = folder / "p.txp";
        std::string text = writtenSample();
        ASSERT_TRUE(writeFileAtomically(project, text));
        const std::string line = withValue(text, key, value);
        NetworkSettings net = sample;
        net.NetTemperature = 6.0f;
        TrainingSet set = *built;
        WeightSet weights;
        TrainingMemory memory;
        TrainingEnvironment env;
        env.folder = folder.path();
        env.projectPath = project;
        env.clock = TrainingClock::fake(60.0);  // a minute an iteration: iterations 1, 11, 21 re-read
        TrainingRun run(set, weights, net, memory, env);
        ASSERT_TRUE(run.prepare(false));
        ASSERT_TRUE(run.iterate());  // the first mark reads the file as it was
        ASSERT_TRUE(writeFileAtomically(project, text));
        const float temperature = net.NetTemperature, kc = net.NetAbsoluteErrorFactor;
        int iterations = 1;
        Result<void> r;
        while ((r = run.iterate()) && iterations < 30) ++iterations;
        ASSERT_FALSE(r);
        EXPECT_EQ(iterations, 10) << "the run went on until its next mark";
        EXPECT_EQ(r.error().rfind("При загрузке файла p.txp выявилась ошибка №13\r\n", 0), 0u) << r.error();
        expectRefusal(r.error(), refusalWords(line, key, value), line);
        EXPECT_EQ(net.NetAbsoluteErrorFactor, kc);
        EXPECT_LE(net.NetTemperature, temperature);
        ASSERT_TRUE(run.finish());
        EXPECT_TRUE(std::filesystem::exists(folder / std::filesystem::u8path("Весовые коэффициенты.txt")));
    }
}

}  // namespace
}  // namespace sv
