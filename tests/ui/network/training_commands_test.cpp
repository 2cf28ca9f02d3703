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

#include "ui/app/MDIForm1.h"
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
        return neuro;
    }
    bool exists(const char* name) const { return QFile::exists(QDir(dir.path()).filePath(QString::fromUtf8(name))); }
};

TEST_F(TrainingCommandsTest, ARunEndsByCancelWithItsReportAndFiles)
{
    auto neuro = window();
    neuro->Command2_Click();
    ASSERT_TRUE(neuro->trainingRunning()) << (shown.empty() ? QString() : shown.back().text).toStdString();
    EXPECT_TRUE(w->session().NetTrainingRunning);
    EXPECT_FALSE(neuro->Command2->isEnabled());  // only "Отмена" is live
    EXPECT_TRUE(neuro->Command1->isEnabled());
    neuro->Command1_Click();
    neuro->waitForTraining();
    EXPECT_FALSE(w->session().NetTrainingRunning);
    EXPECT_EQ(neuro->Command2->text(), QStringLiteral("Продолжить обучение"));
    EXPECT_EQ(neuro->Text6->text(), QStringLiteral("0.05"));
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Закончено обучение нейросети по "))) << shown.back().text.toStdString();
    EXPECT_TRUE(exists("Весовые коэффициенты.txt"));
    EXPECT_TRUE(exists("Углы наклона объекта №1.csv"));

    // Recognition reads the chosen weights file and writes the result tables.
    QFile::remove(QDir(dir.path()).filePath(QStringLiteral("Углы наклона объекта №1.csv")));
    neuro->chooseWeightsFile = [this](const QString&) { return QDir(dir.path()).filePath(QStringLiteral("Весовые коэффициенты.txt")); };
    const std::string projectPath = w->session().ProjectPath;
    neuro->Command4_Click();
    EXPECT_TRUE(shown.back().text.startsWith(QStringLiteral("Распознавание закончено"))) << shown.back().text.toStdString();
    EXPECT_TRUE(exists("Углы наклона объекта №1.csv"));
    EXPECT_EQ(w->session().ProjectPath, projectPath);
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
