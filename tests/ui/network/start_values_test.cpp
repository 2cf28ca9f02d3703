// What a training start trains and what the project it writes holds: the values the window shows,
// the run's own change methods and energy factors, frames named so that the file opens them from
// wherever it was written, and no start while a field shows a refused text.
#include "engine/core/text_file.h"
#include "engine/network/trainer.h"
#include "tests/ui/typed_entry.h"

#include "tests/ui/network/training_commands_fixture.h"

namespace {

using sv::testing::TrainingCommandsTest;

// The annealing values a project file holds, read over settings that hold none of them.
sv::NetworkSettings annealingOf(const QString& path)
{
    const sv::Result<std::string> bytes = sv::readFileBytes(std::filesystem::u8path(path.toStdString()), 1 << 20);
    EXPECT_TRUE(bytes) << path.toStdString();
    sv::NetworkSettings net;
    net.МетодИзмененияВесов = {-1, -1, -1, -1};
    net.NetSmoothnessFactor = net.NetRelativeErrorFactor = net.NetAbsoluteErrorFactor = -7.0f;
    float start = 0.0f;
    EXPECT_EQ(sv::rereadAnnealingSettings(bytes ? *bytes : std::string(), net, start, false, false).faultNumber, 0);
    return net;
}

struct Factors {
    std::array<std::int16_t, 4> methods;
    float ka, kb, kc;
    bool operator==(const Factors&) const = default;
};
Factors factorsOf(const sv::NetworkSettings& n)
{
    return {n.МетодИзмененияВесов, n.NetSmoothnessFactor, n.NetRelativeErrorFactor, n.NetAbsoluteErrorFactor};
}
std::ostream& operator<<(std::ostream& o, const Factors& f)
{
    return o << "methods " << f.methods[0] << f.methods[1] << f.methods[2] << f.methods[3] << " ka " << f.ka << " kb " << f.kb
             << " kc " << f.kc;
}

// «Нет» on a project without energy-factor lines writes the project the run trains: the change
// methods and factors of the new run (kb 0 for the slope's direction, 1 for a zero start of the
// slope), which its ten-minute re-read, at the run's first iteration, then leaves as they are.
TEST_F(TrainingCommandsTest, ANoStartWritesTheFactorsItsRunTrainsWith)
{
    const struct {
        const char* type;
        float kb;
    } cases[] = {{"Тип результата = 3", 0.0f}, {"Тип результата = 2", 1.0f}};
    QDir(dir.path()).mkpath(QStringLiteral("другая"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        const QString loaded = writeProject(QStringLiteral("k.txp"), {{"Тип результата = 2", c.type}});
        ASSERT_FALSE(read(loaded).contains(QStringLiteral("Коэф")));
        auto neuro = window();
        neuro->trainingAcceptedLimit = 20;
        neuro->chooseProjectFile = [&] { return loaded; };
        neuro->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        w->session().SelectionExists = true;
        loadSelection = false;
        savePath = QDir(dir.path()).filePath(QStringLiteral("другая/k3.txp"));
        QFile::remove(savePath);
        QFile::remove(QDir(dir.path()).filePath(QStringLiteral("другая/Временное изменение2.txt")));
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        const sv::NetworkSettings& net = w->session().net;
        const Factors started = factorsOf(net);
        EXPECT_EQ(started.kb, c.kb);
        EXPECT_EQ(factorsOf(annealingOf(savePath)), started);
        neuro->waitForTraining();
        // The run made its ten-minute save (and re-read) and kept its factors.
        EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("другая/Временное изменение2.txt"))));
        EXPECT_EQ(factorsOf(net), started);
        EXPECT_EQ(factorsOf(annealingOf(savePath)), started);
    }
}

// A project the window shows, saved by «Нет» into another folder, names its frames where they lie:
// a fresh program's window and the command line train it from there. One whose frames are found
// nowhere is refused before anything is written, and the window stays on the project it showed.
TEST_F(TrainingCommandsTest, ANoStartIntoAnotherFolderWritesFramesFoundFromThere)
{
    auto neuro = window();
    neuro->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    w->session().SelectionExists = true;
    loadSelection = false;
    QTemporaryDir other;
    savePath = QDir(other.path()).filePath(QStringLiteral("moved.txp"));
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    stop(*neuro);
    EXPECT_EQ(neuro->windowTitle(), QStringLiteral("Обучение нейросети. Проект: moved.txp"));
    // Every frame line names a file that is there.
    sv::NetworkSettings start;
    const sv::ProjectReadOutcome written =
        sv::readProjectFile(std::filesystem::u8path(savePath.toStdString()), start, 1, '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(written.ok);
    ASSERT_EQ(written.values.ReferenceObjectCount, 3);
    for (int n = 1; n <= 3; ++n)
        for (int slot = 0; slot < 4; ++slot) {
            const std::string& path = written.values.reference(n).ObjectFramePaths[static_cast<std::size_t>(slot)];
            EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
            EXPECT_TRUE(QFile::exists(QString::fromStdString(path))) << path;
        }

    // A fresh program's window trains it: no selection, so the start reads the file.
    QTemporaryDir freshFolder;
    MDIForm1 fresh(nullptr, freshFolder.path(), freshFolder.path() + QStringLiteral("/config"));
    fresh.showTipsAtStartupEnabled = false;
    fresh.exitHook = [] {};
    fresh.MDIForm_Load();
    {
        FormNeuro again(fresh.session(), &fresh);
        again.chooseProjectFile = [&] { return savePath; };
        again.askLoadWeights = [](const QString&, const QString&) { return false; };
        again.showMessage = [this](const QString& t, const QString& x, bool e) { shown.push_back({t, x, e}); };
        again.trainingClock = [] { return sv::TrainingClock::fake(1.0); };
        again.trainingAcceptedLimit = 3;
        shown.clear();
        again.Command2_Click();
        ASSERT_TRUE(again.trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        again.waitForTraining();
        EXPECT_EQ(again.training().set.objects.size(), 3u);
        ASSERT_FALSE(shown.empty());
        EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по 3 итерациям")))
            << shown.back().text.toStdString();
    }
    // And the command line, from its own folder.
    QTemporaryDir out;
    QProcess p;
    p.start(QStringLiteral(STOKESVIEW_CLI),
            {QStringLiteral("train"), savePath, QStringLiteral("--accepted"), QStringLiteral("2"), QStringLiteral("--out"), out.path()});
    ASSERT_TRUE(p.waitForFinished(600000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(p.readAllStandardOutput().contains("accepted=2"));

    // The project alone in a folder without its frames: its «Нет» writes nothing and switches nothing.
    QTemporaryDir alone;
    const QString lonely = writeProject(QStringLiteral("alone.txp"), {}, alone.path());
    auto third = window();
    third->chooseProjectFile = [&] { return lonely; };
    third->Command3_Click();
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    const QString title = third->windowTitle();
    savePath = QDir(other.path()).filePath(QStringLiteral("nowhere.txp"));
    shown.clear();
    third->Command2_Click();
    EXPECT_FALSE(third->trainingRunning());
    EXPECT_FALSE(QFile::exists(savePath));
    EXPECT_EQ(third->windowTitle(), title);
    EXPECT_EQ(QString::fromStdString(w->session().net.ProjectPath), lonely);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.contains(QStringLiteral("sphere_0_pol.bmp"))) << shown.back().text.toStdString();
    EXPECT_EQ(third->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
}

// A start that reads its project («Да», or no selection to keep) takes the project's objects and
// network settings and trains the steps and the temperature the fields show: what the user typed
// stays, a field not typed into shows and trains the file's value.
TEST_F(TrainingCommandsTest, AStartThatReadsItsProjectTrainsTheTypedStepsAndTemperature)
{
    for (const bool selection : {false, true}) {
        SCOPED_TRACE(selection ? "«Да»" : "no selection");
        w->session().SelectionExists = selection;
        loadSelection = true;
        const QString loaded = writeProject(QStringLiteral("шаги.txp"), {});
        auto neuro = window();
        neuro->chooseProjectFile = [&] { return loaded; };
        neuro->show();
        neuro->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        // The file's feedback step is edited after the load; nobody types into its field.
        writeProject(QStringLiteral("шаги.txp"), {{"ШагОС(1) = 0.020", "ШагОС(1) = 0.040"}});
        typed_entry::paste(neuro->Text3, QStringLiteral("0.033"));
        typed_entry::paste(neuro->Text1[1], QStringLiteral("0.007"));
        typed_entry::paste(neuro->Text6, QStringLiteral("4.5"));
        neuro->Command2_Click();
        ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
        const sv::NetworkSettings& net = w->session().net;
        EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepBias), 0.033f);
        EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepIntensity[1]), 0.007f);
        EXPECT_EQ(neuro->training().memory.NetStartTemperature, 4.5f);
        EXPECT_EQ(neuro->Text3->text(), QStringLiteral("0.033"));
        EXPECT_EQ(neuro->Text1[1]->text(), QStringLiteral("0.007"));
        EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepFeedback[0]), 0.04f);
        EXPECT_EQ(neuro->Text1[9]->text(), QStringLiteral("0.040"));
        stop(*neuro);
        EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepBias), 0.033f);
    }
    // Opened again, the window names the project whose settings it holds, and whose selections a
    // run keeps.
    auto reopened = window();
    EXPECT_EQ(reopened->windowTitle(),
              QStringLiteral("Обучение нейросети. Настройки проекта: шаги.txp, выделения главного окна"));
}

// A window that shows `loaded`, loaded by its own button, with the bias step 0.033 and the
// temperature 4.5 then typed into its fields; no selection to keep, so that a start reads the file.
std::unique_ptr<FormNeuro> withTypedBiasAndTemperature(TrainingCommandsTest& t, const QString& loaded)
{
    t.w->session().SelectionExists = false;
    auto neuro = t.window();
    neuro->chooseProjectFile = [loaded] { return loaded; };
    neuro->show();
    neuro->Command3_Click();
    typed_entry::paste(neuro->Text3, QStringLiteral("0.033"));
    typed_entry::paste(neuro->Text6, QStringLiteral("4.5"));
    return neuro;
}

// The bias step and the temperature typed into the window at a start stay in force at the run's
// ten-minute re-reads while their lines in the file say what they said at the start; edited during
// the run, they are taken at the next mark. The energy factor the file adds, which has no field, is
// the file's from the first mark on.
TEST_F(TrainingCommandsTest, TypedStepsAndTemperatureHoldUntilTheirLinesAreEdited)
{
    const QString loaded = writeProject(QStringLiteral("шаги.txp"), {{"Температура = 6.0", "Температура = 6.0\r\nКоэфc = 2.0"}});
    QByteArray edited = read(loaded).toUtf8();
    ASSERT_TRUE(edited.contains("ШагСм = 0.010") && edited.contains("Температура = 6.0"));
    edited.replace("ШагСм = 0.010", "ШагСм = 0.050").replace("Температура = 6.0", "Температура = 3.0");
    auto neuro = withTypedBiasAndTemperature(*this, loaded);
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    // What the run holds after each iteration; a minute an iteration from 12:10, so that
    // iterations 1, 11, 21 … re-read the file. The file is edited after the first re-read, and the
    // run stopped after the second.
    struct Held {
        double bias;
        float temperature, kc;
    };
    auto held = std::make_shared<std::vector<Held>>();
    const sv::NetworkSettings& net = w->session().net;
    const std::filesystem::path file = std::filesystem::u8path(loaded.toStdString());
    FormNeuro* form = neuro.get();
    neuro->trainingClock = [held, &net, file, edited, form] {
        sv::TrainingClock c = sv::TrainingClock::set(sv::CalendarTime{0, 10, 12, 1, 6, 2024}, 60.0);
        c.iterationDone = [moveOn = c.iterationDone, held, &net, file, edited, form] {
            moveOn();
            held->push_back({net.NetStepBias, net.NetTemperature, net.NetAbsoluteErrorFactor});
            if (held->size() == 1) { EXPECT_TRUE(sv::writeFileAtomically(file, edited.toStdString())); }
            if (held->size() == 11) form->training().run->requestStop();
        };
        return c;
    };
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    neuro->waitForTraining();
    ASSERT_EQ(held->size(), 11u);
    const Held& first = held->at(0);
    EXPECT_FLOAT_EQ(static_cast<float>(first.bias), 0.033f);
    EXPECT_EQ(first.temperature, 4.5f);
    EXPECT_EQ(first.kc, 2.0f);
    const Held& beforeSecond = held->at(9);
    EXPECT_FLOAT_EQ(static_cast<float>(beforeSecond.bias), 0.033f);
    EXPECT_EQ(beforeSecond.temperature, 4.5f);
    const Held& second = held->at(10);
    EXPECT_FLOAT_EQ(static_cast<float>(second.bias), 0.05f);
    EXPECT_EQ(second.temperature, 3.0f);
    EXPECT_EQ(second.kc, 2.0f);
}

// What the user typed into a step or the temperature stays in force through a start that read the
// project and was then declined at the weights prompt: the next start, which reads the project
// again, trains it. A project loaded by its own button shows and trains the file's values.
TEST_F(TrainingCommandsTest, TypedValuesOutliveADeclinedStartButNotALoad)
{
    const QString loaded = writeProject(QStringLiteral("шаги.txp"), {});
    auto neuro = withTypedBiasAndTemperature(*this, loaded);
    ASSERT_FALSE(w->session().net.ProjectLoadFailed);
    int prompts = 0;
    neuro->askLoadWeights = [&](const QString&, const QString&) -> std::optional<bool> {
        if (++prompts == 1) return std::nullopt;  // closed by Esc or its close box
        return false;
    };
    neuro->Command2_Click();
    ASSERT_EQ(prompts, 1);
    ASSERT_FALSE(neuro->trainingRunning());
    neuro->Command2_Click();
    ASSERT_EQ(prompts, 2);
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    const sv::NetworkSettings& net = w->session().net;
    EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepBias), 0.033f);
    EXPECT_EQ(neuro->training().memory.NetStartTemperature, 4.5f);
    EXPECT_EQ(neuro->Text3->text(), QStringLiteral("0.033"));
    stop(*neuro);

    typed_entry::paste(neuro->Text3, QStringLiteral("0.044"));
    neuro->Command3_Click();
    EXPECT_EQ(neuro->Text3->text(), QStringLiteral("0.010"));
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning());
    EXPECT_FLOAT_EQ(static_cast<float>(net.NetStepBias), 0.01f);
    EXPECT_EQ(neuro->training().memory.NetStartTemperature, 6.0f);
    stop(*neuro);
}

// A «Нет» start that does not begin writes no project and leaves the window on the project it showed:
// the save dialog closed, the weights prompt closed, selections with no pixel to train on.
TEST_F(TrainingCommandsTest, ANoStartThatDoesNotBeginWritesNothing)
{
    // The sphere alone, with a rim too small to hold a pixel.
    QByteArray text = read(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))).toUtf8();
    const qsizetype from = text.indexOf("Объект № 2"), to = text.indexOf("Шаги изменений");
    ASSERT_TRUE(from > 0 && to > from);
    text.remove(from, to - from);
    text.replace("Радиус эллипса = 50.400", "Радиус эллипса = 0.100");
    const QString empty = QDir(dir.path()).filePath(QStringLiteral("пусто.txp"));
    {
        QFile f(empty);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    enum class Way { SaveDialogClosed, WeightsPromptClosed, NoTrainingPixel };
    for (const Way way : {Way::SaveDialogClosed, Way::WeightsPromptClosed, Way::NoTrainingPixel}) {
        SCOPED_TRACE(static_cast<int>(way));
        auto neuro = window();
        neuro->chooseProjectFile = [&] {
            return way == Way::NoTrainingPixel ? empty : QDir(dir.path()).filePath(QStringLiteral("recognition.txp"));
        };
        neuro->Command3_Click();
        ASSERT_FALSE(w->session().net.ProjectLoadFailed);
        const QString title = neuro->windowTitle();
        const std::string projectBefore = w->session().net.ProjectPath;
        w->session().SelectionExists = true;
        loadSelection = false;
        QTemporaryDir other;
        savePath = way == Way::SaveDialogClosed ? QString() : QDir(other.path()).filePath(QStringLiteral("moved.txp"));
        int prompts = 0;
        neuro->askLoadWeights = [&](const QString&, const QString&) -> std::optional<bool> {
            ++prompts;
            if (way == Way::WeightsPromptClosed) return std::nullopt;
            return false;
        };
        shown.clear();
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        EXPECT_TRUE(QDir(other.path()).isEmpty());
        EXPECT_EQ(neuro->windowTitle(), title);
        EXPECT_EQ(w->session().net.ProjectPath, projectBefore);
        EXPECT_EQ(neuro->Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
        if (way == Way::NoTrainingPixel) {
            EXPECT_EQ(prompts, 0);
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_TRUE(shown[0].text.contains(QStringLiteral("нет ни одной точки для обучения"))) << shown[0].text.toStdString();
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
}

// A run does not start while a step or temperature field shows a text it refuses; the message names
// the field and its text, and nothing is asked or written.
TEST_F(TrainingCommandsTest, ARunDoesNotStartWhileAFieldShowsARefusedText)
{
    openObjectsWithNewSelection();
    loadSelection = false;
    savePath = QDir(dir.path()).filePath(QStringLiteral("не записан.txp"));
    const struct {
        int field;  // 0..11 Text1, 12 Text3, 13 Text6
        QString text, named;
    } cases[] = {
        {0, QStringLiteral("1e6"), QStringLiteral("Шаги изменений весовых коэффициентов для интенсивности внутреннего квадрата")},
        {13, QStringLiteral("1e-3"), QStringLiteral("Начальная температура отжига")},
        {12, QString(40, QLatin1Char('9')), QStringLiteral("Шаги изменений весовых коэффициентов для смещения для суммы синапсов")},
        {11, QStringLiteral("0,0,1"), QStringLiteral("Шаги изменений весовых коэффициентов для обратной связи внешнего квадрата")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        auto neuro = window();
        neuro->show();
        QLineEdit* box = c.field < 12 ? neuro->Text1[static_cast<std::size_t>(c.field)] : c.field == 12 ? neuro->Text3 : neuro->Text6;
        typed_entry::paste(box, c.text);
        ASSERT_EQ(box->palette().color(QPalette::Text), QColor(100, 0, 0)) << "the field refuses the text";
        shown.clear();
        questions.clear();
        neuro->Command2_Click();
        EXPECT_FALSE(neuro->trainingRunning());
        EXPECT_TRUE(questions.empty());
        EXPECT_FALSE(QFile::exists(savePath));
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("«") + c.named + QStringLiteral("»"))) << shown[0].text.toStdString();
        EXPECT_TRUE(shown[0].text.contains(QStringLiteral("«") + c.text + QStringLiteral("»"))) << shown[0].text.toStdString();
        // Put right, the same field lets the run start.
        typed_entry::paste(box, QStringLiteral("0.5"));
        neuro->Command2_Click();
        EXPECT_TRUE(neuro->trainingRunning());
        stop(*neuro);
        EXPECT_TRUE(QFile::remove(savePath));
    }
}

}  // namespace
