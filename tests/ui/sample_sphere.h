#pragma once
// What the window tests share: a main window that asks nothing, closing the dialogs a command leaves
// open (the frame-shift tool is confirmed so that a computation goes on) and loading the four-frame
// sample sphere.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <gtest/gtest.h>

#include "tests/ui/live_widgets.h"
#include "tests/ui/patience.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/shift/FormDisplShift.h"

namespace sv::testing {

// The main window as a test drives it: settings in `dir`, no tip, no exit, modal dialogs that do not
// block while it lives, and file dialogs and warnings that choose nothing. Its hooks are the
// test's to replace afterwards.
inline std::unique_ptr<MDIForm1> openQuietMainWindow(const QTemporaryDir& dir)
{
    modal::setNonBlocking(true);
    auto w = std::make_unique<MDIForm1>(nullptr, dir.path(), dir.path() + QStringLiteral("/config"));
    // The next test of the same run starts with dialogs that block again.
    QObject::connect(w.get(), &QObject::destroyed, [] { modal::setNonBlocking(false); });
    w->showTipsAtStartupEnabled = false;
    w->exitHook = [] {};
    w->MDIForm_Load();
    w->show();
    FrameLoadCommand::of(*w).warn = [](const QString&) {};
    FrameLoadCommand::of(*w).chooseFile = [] { return QString(); };
    ProjectCommands::of(*w).chooseOpenFile = [] { return QString(); };
    ProjectCommands::of(*w).chooseSaveFile = [](const QString&) { return QString(); };
    return w;
}

inline void closeDialogs(MDIForm1& w)
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        bool any = false;
        // A click or a reject may close and delete another dialog of the walk, or the one it acts
        // on, before the walk goes on.
        for (QWidget* top : svtest::topLevelWidgets()) {
            QPointer<QDialog> d = qobject_cast<QDialog*>(top);
            if (!d || !d->isVisible()) continue;
            any = true;
            if (auto* tool = qobject_cast<FormDisplShift*>(d.data())) {
                tool->Command6->click();
            } else {
                d->reject();
                if (d) d->close();
            }
        }
        ComputationStart& cs = ComputationStart::of(w);
        if (QPointer<QDialog> waiting = cs.waitingDialog()) {
            any = true;
            if (auto* tool = qobject_cast<FormDisplShift*>(waiting.data())) tool->Command6->click();
            else waiting->reject();
        }
        if (!any && !cs.running() && !w.mapDrawing().anyUnderWay()) return;
        QTest::qWait(20);
    }
}

// Maps are rendered in the background and land in their windows when ready: true once every
// drawing asked for has landed (or was dropped).
inline bool mapsDrawn(MDIForm1& w)
{
    return svtest::eventually([&] { return !w.mapDrawing().anyUnderWay(); });
}

// A test around the quiet main window: opened before the test, closed with its dialogs after it.
struct QuietMainWindowTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;

    void SetUp() override { w = openQuietMainWindow(dir); }
    void TearDown() override
    {
        closeDialogs(*w);
        w.reset();
    }
};

// Every command item of `menu` and its submenus, in menu order.
inline QList<QAction*> allActions(QMenu* menu)
{
    QList<QAction*> out;
    for (QAction* a : menu->actions()) {
        if (a->menu()) out += allActions(a->menu());
        else if (!a->isSeparator()) out << a;
    }
    return out;
}

// The sample frame sets and the sample project copied into `folder`, keeping their sub-folders,
// where the project's paths lead.
inline void copySamples(const QString& folder)
{
    const QDir from(QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples"));
    QDirIterator it(from.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString to = QDir(folder).filePath(from.relativeFilePath(f));
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(f, to);
    }
}

// Loads the sample sphere's four frames into the current object and waits for the computation.
inline void loadSampleSphere(MDIForm1& w)
{
    const QString folder = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/");
    ASSERT_TRUE(QFileInfo::exists(folder));
    for (const char* angle : {"0", "45", "90", "135"}) {
        FrameLoadCommand::of(w).loadChosenFile(folder + QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle)));
        closeDialogs(w);
    }
    ASSERT_TRUE(svtest::eventually([&] { closeDialogs(w); return w.session().current().computed(); }));
    closeDialogs(w);
}

}  // namespace sv::testing
