// Training and recognition from the network window: a run on a worker thread ended by "Отмена",
// its report and files, and recognition with the weights it left.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/app/session.h"
#include "engine/network/project_reader.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/FormSaveLoadCoordin.h"

namespace {

struct TrainingCommandsTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    struct Shown {
        QString title, text;
        bool error;
    };
    std::vector<Shown> shown;
    std::vector<QString> questions;                      // selection questions asked
    std::vector<std::pair<QString, QString>> saveDialogs;  // (folder, proposed name)
    bool loadSelection = true;
    QString savePath;  // the save dialog's answer; empty: cancel

    void SetUp() override
    {
        modal::setNonBlocking(true);
        w = std::make_unique<MDIForm1>(nullptr, dir.path(), dir.path() + QStringLiteral("/config"));
        w->showTipsAtStartupEnabled = false;
        w->exitHook = [] {};
        w->MDIForm_Load();
        // The sample project and its frames in a folder of their own: the run writes beside it.
        const QDir from(QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples"));
        QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            const QString to = QDir(dir.path()).filePath(from.relativeFilePath(f));
            QDir().mkpath(QFileInfo(to).path());
            QFile::copy(f, to);
        }
    }
    void TearDown() override
    {
        w.reset();
        modal::setNonBlocking(false);
    }
    std::unique_ptr<FormNeuro> window()
    {
        auto neuro = std::make_unique<FormNeuro>(w->session(), w.get());
        neuro->chooseProjectFile = [this] { return QDir(dir.path()).filePath(QStringLiteral("recognition.txp")); };
        neuro->askLoadWeights = [](const QString&, const QString&) { return false; };
        neuro->askYesNo = [](const QString&) { return true; };
        neuro->showMessage = [this](const QString& t, const QString& x, bool e) { shown.push_back({t, x, e}); };
        neuro->trainingClock = [] { return sv::TrainingClock::fake(1.0); };
        neuro->askLoadSelection = [this](const QString& text) {
            questions.push_back(text);
            return loadSelection;
        };
        neuro->chooseProjectSaveFile = [this](const QString& folder, const QString& proposed) {
            saveDialogs.emplace_back(folder, proposed);
            return savePath;
        };
        return neuro;
    }
    // The sample project opened from the File menu (its three objects and their selections),
    // then the vertical cylinder's selection narrowed on its result window.
    void openObjectsWithNewSelection()
    {
        std::vector<sv::ProjectMessage> messages;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { messages.push_back(m); };
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))));
        ASSERT_TRUE(messages.empty()) << messages[0].text;
        sv::Session& s = w->session();
        ASSERT_EQ(s.ObjectCount, 3);
        sv::ImageObject& cylinder = s.object(2);
        ASSERT_EQ(cylinder.ObjectSelectionKind, sv::SelectionVerticalCylinder);
        cylinder.ObjectPointX = 30, cylinder.ObjectPointY = 10, cylinder.ObjectCornerX = 90, cylinder.ObjectCornerY = 80;
        s.SelectionExists = true;
    }
    // Width of the cylinder's working rectangle in the run's training set: its selection ± 4 pixels.
    int cylinderRegionWidth(FormNeuro& neuro) { return neuro.training().set.objects.at(1).region.ObjectRegionWidth; }
    void stop(FormNeuro& neuro)
    {
        neuro.Command1_Click();
        neuro.waitForTraining();
    }
    bool exists(const char* name) const { return QFile::exists(QDir(dir.path()).filePath(QString::fromUtf8(name))); }
};

TEST_F(TrainingCommandsTest, ARunEndsByCancelWithItsReportAndFiles)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_TRUE(questions.empty());  // nothing selected on a result window: the project's selections
    EXPECT_TRUE(w->session().net.NetTrainingRunning);
    EXPECT_FALSE(neuro->Command2->isEnabled());  // only "Отмена" is live
    EXPECT_FALSE(neuro->Command4->isEnabled());
    EXPECT_TRUE(neuro->Command1->isEnabled());
    neuro->Command1_Click();
    neuro->waitForTraining();
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
    EXPECT_EQ(neuro->Text6->text(), QStringLiteral("0.05"));
    EXPECT_TRUE(neuro->Command4->isEnabled());
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по "))) << shown.back().text.toStdString();
    EXPECT_TRUE(exists("Весовые коэффициенты.txt"));
    EXPECT_TRUE(exists("Углы наклона объекта №1.csv"));

    // Recognition reads the chosen weights file and writes the result tables.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Углы наклона объекта №1.csv")));
    neuro->chooseWeightsFile = [this](const QString&) { return QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")); };
    const std::string projectPath = w->session().net.ProjectPath;
    neuro->Command4_Click();
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Распознавание закончено"))) << shown.back().text.toStdString();
    EXPECT_TRUE(exists("Углы наклона объекта №1.csv"));
    EXPECT_EQ(w->session().net.ProjectPath, projectPath);
}

TEST_F(TrainingCommandsTest, AnswerNoSavesTheCurrentSelectionsAndTrainsOnThem)
{
    openObjectsWithNewSelection();
    auto neuro = window();
    loadSelection = false;
    savePath = QDir(dir.path()).filePath(QStringLiteral("Новый проект"));  // no extension typed
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_FALSE(neuro->Command4->isEnabled());

    ASSERT_EQ(questions.size(), 1u);
    const QString& q = questions[0];
    EXPECT_TRUE(q.startsWith(QStringLiteral("1) Значения параметров выделения на изображении сферы - объекта № 1:\n"
                                            "Фокусы эллипса (80.500; 60.500)-(80.500; ")))
        << q.toStdString();
    EXPECT_TRUE(q.contains(QStringLiteral("\n2) Габариты выделения на изображении вертикального цилиндра - объекта № 2 "
                                          "(30; 10)-(90; 80)\n3) Габариты выделения на изображении плоскости - объекта № 3 "
                                          "(4; 3)-(61; 46)\nЗагрузить координаты прошлого выделения")))
        << q.toStdString();

    // The dialog starts in the project's folder and proposes a name from the frame loaded last.
    ASSERT_EQ(saveDialogs.size(), 1u);
    EXPECT_EQ(QDir(saveDialogs[0].first), QDir(dir.path()));
    EXPECT_EQ(saveDialogs[0].second, QStringLiteral("Проект plane"));

    const sv::Session& s = w->session();
    const QString written = savePath + QStringLiteral(".txp");
    EXPECT_EQ(QString::fromStdString(s.net.ProjectPath), written);
    EXPECT_EQ(s.net.ProjectFileName, "Новый проект.txp");
    EXPECT_EQ(neuro->windowTitle(), QStringLiteral("Обучение нейросети. Проект: Новый проект.txp"));
    EXPECT_EQ(cylinderRegionWidth(*neuro), 90 - 30 + 1 + 8);  // the run trains on the new selection
    stop(*neuro);
    EXPECT_TRUE(neuro->Command4->isEnabled());

    // The file holds the new selection.
    sv::NetworkSettings start;
    const sv::ProjectReadOutcome read =
        sv::readProjectFile(std::filesystem::u8path(written.toStdString()), start, 1, '.', [](const sv::ProjectMessage&) {});
    ASSERT_TRUE(read.ok);
    ASSERT_EQ(read.values.ReferenceObjectCount, 3);
    const sv::ReferenceObject& cylinder = read.values.reference(2);
    EXPECT_EQ(cylinder.ObjectPointX, 30);
    EXPECT_EQ(cylinder.ObjectCornerY, 80);
}

TEST_F(TrainingCommandsTest, AnswerYesTrainsOnTheLoadedProjectsSelections)
{
    openObjectsWithNewSelection();
    const std::string project = w->session().net.ProjectPath;
    auto neuro = window();
    neuro->chooseProjectFile = [] { return QString(); };  // the project in force is not asked for again
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(saveDialogs.empty());
    EXPECT_EQ(w->session().net.ProjectPath, project);
    EXPECT_EQ(cylinderRegionWidth(*neuro), 98 - 23 + 1 + 8);
    stop(*neuro);
}

TEST_F(TrainingCommandsTest, ACancelledOrFailedSaveStartsNoRun)
{
    openObjectsWithNewSelection();
    auto neuro = window();
    const QString idle = neuro->Command2->text();
    const std::string project = w->session().net.ProjectPath;
    loadSelection = false;

    savePath.clear();  // cancel: nothing said, the button as it was
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(neuro->Command2->text(), idle);
    EXPECT_EQ(w->session().net.ProjectPath, project);

    // A folder that is a file: the write fails and says so.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("не папка")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    savePath = QDir(dir.path()).filePath(QStringLiteral("не папка/проект.txp"));
    neuro->Command2_Click();
    EXPECT_FALSE(neuro->trainingRunning());
    EXPECT_FALSE(w->session().net.NetTrainingRunning);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].error);
    EXPECT_EQ(shown[0].title, QStringLiteral("Ошибка записи проекта"));
    EXPECT_EQ(neuro->Command2->text(), idle);
    EXPECT_EQ(w->session().net.ProjectPath, project);
    EXPECT_EQ(saveDialogs.size(), 2u);
}

TEST_F(TrainingCommandsTest, LoadWeightsPromptWatchesOnlyAfterInterest)
{
    FormSaveLoadCoordin prompt(dir.path() + QStringLiteral("/"), QStringLiteral("recognition.txp"));
    prompt.Form_Activate();
    EXPECT_TRUE(prompt.Label1->text().endsWith(QStringLiteral(", но файл пока не был обнаружен.")));
    EXPECT_FALSE(prompt.Timer1->isActive());
    QFile f(QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")));
    f.open(QIODevice::WriteOnly);
    f.close();
    prompt.Timer1_Timer();  // not yet watching
    EXPECT_TRUE(prompt.Label1->text().startsWith(QStringLiteral("Программа ищет файл")));
    prompt.Command1_GotFocus();
    EXPECT_EQ(prompt.Timer1->interval(), 5000);
    prompt.Timer1_Timer();
    EXPECT_EQ(prompt.Label1->text(), QStringLiteral("Программа нашла файл \"Весовые коэффициенты.txt\" в папке с файлом "
                                                    "проекта \"recognition.txp\""));
    EXPECT_EQ(prompt.Timer1->interval(), 60000);
    prompt.Command2_Click();
    EXPECT_FALSE(prompt.answer);
}

}  // namespace
