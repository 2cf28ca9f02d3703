#pragma once
// The network window's training commands over a copy of the samples' recognition project: a main
// window, a network window whose dialogs answer as the test says, and helpers to edit the project
// and compare the files a run leaves.
#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <array>
#include <cmath>
#include <map>

#include "engine/app/session.h"
#include "engine/app/training_start.h"
#include "engine/core/number_format.h"
#include "engine/network/project_reader.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/FormSaveLoadCoordin.h"
#include "ui/result/FormChildResult.h"

namespace sv::testing {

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
    bool realWeightsPrompt = false;  // the window's own load-weights prompt instead of «нулевыми»
    bool realSelectionQuestion = false;  // the window's own selection question instead of `loadSelection`
    QString savePath;  // the save dialog's answer; empty: cancel

    void SetUp() override
    {
        modal::setNonBlocking(true);
        w = std::make_unique<MDIForm1>(nullptr, dir.path(), dir.path() + QStringLiteral("/config"));
        w->showTipsAtStartupEnabled = false;
        w->exitHook = [] {};
        w->MDIForm_Load();
        // The sample project and its frames in a folder of their own: the run writes beside it.
        sv::testing::copySamples(dir.path());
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
        if (!realWeightsPrompt) neuro->askLoadWeights = [](const QString&, const QString&) { return false; };
        neuro->askYesNo = [](const QString&, const QString&) { return true; };
        neuro->showMessage = [this](const QString& t, const QString& x, bool e) { shown.push_back({t, x, e}); };
        neuro->trainingClock = [] { return sv::TrainingClock::fake(1.0); };
        if (!realSelectionQuestion)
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
    // The command line run with `arguments`: its exit code, and its standard output then its
    // standard error.
    std::pair<int, QString> cli(const QStringList& arguments)
    {
        QProcess p;
        p.start(QStringLiteral(STOKESVIEW_CLI), arguments);
        EXPECT_TRUE(p.waitForFinished(120000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }
    bool exists(const char* name) const { return QFile::exists(QDir(dir.path()).filePath(QString::fromUtf8(name))); }
    QString read(const QString& path) const
    {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        return QString::fromUtf8(f.readAll());
    }
    QString file(const char* name) const { return read(QDir(dir.path()).filePath(QString::fromUtf8(name))); }
    // The sample project with its lines edited, written as `name` into `folder` (the test's folder
    // by default).
    QString writeProject(const QString& name, const std::vector<std::pair<QByteArray, QByteArray>>& edits,
                         const QString& folder = QString()) const
    {
        QFile from(QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/recognition.txp"));
        EXPECT_TRUE(from.open(QIODevice::ReadOnly));
        QByteArray text = from.readAll();
        for (const auto& [was, now] : edits) {
            EXPECT_TRUE(text.contains(was)) << was.toStdString();
            text.replace(was, now);
        }
        const QString path = QDir(folder.isEmpty() ? dir.path() : folder).filePath(name);
        QFile to(path);
        EXPECT_TRUE(to.open(QIODevice::WriteOnly | QIODevice::Truncate));
        to.write(text);
        return path;
    }
    // What a run's start left: the energy factors and the relaxation limit.
    struct StartValues {
        float ka, kb, kc;
        int limit;
        bool operator==(const StartValues&) const = default;
    };
    StartValues startValues(FormNeuro& neuro)
    {
        const sv::NetworkSettings& n = w->session().net;
        return {n.NetSmoothnessFactor, n.NetRelativeErrorFactor, n.NetAbsoluteErrorFactor,
                neuro.training().memory.NetRelaxationLimit};
    }
    // Every file below the folder with the MD5 of its bytes.
    std::map<QString, QByteArray> checksums(const QString& folder = QString()) const
    {
        std::map<QString, QByteArray> sums;
        QDirIterator it(folder.isEmpty() ? dir.path() : folder, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            sums[f.fileName()] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
        }
        return sums;
    }
};

}  // namespace sv::testing
