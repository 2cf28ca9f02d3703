// Every long task on an object is that object's work, one at a time, and none outlives its object:
// a task's worker is held while something happens to its object, then let go, and its end lands in
// the object it was started for, or nowhere; two tasks never run on one object at once.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/app/four_frame_project.h"
#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/background_work.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"

namespace {

// The long tasks: the sphere fit of four rim clicks, the gradation correction's search, and the
// refill pass the correction chains.
enum class Task { Fit, Correction, Refill };
// What happens to the task's object before the task ends.
enum class Meanwhile { ProjectOpened, WindowsClosed, NewObject, OtherTool, MapSaved, RefillAsked, MainWindowClosed };

const char* nameOf(Task t)
{
    switch (t) {
    case Task::Fit: return "Fit";
    case Task::Correction: return "Correction";
    case Task::Refill: return "Refill";
    }
    return "";
}

const char* nameOf(Meanwhile m)
{
    switch (m) {
    case Meanwhile::ProjectOpened: return "ProjectOpened";
    case Meanwhile::WindowsClosed: return "WindowsClosed";
    case Meanwhile::NewObject: return "NewObject";
    case Meanwhile::OtherTool: return "OtherTool";
    case Meanwhile::MapSaved: return "MapSaved";
    case Meanwhile::RefillAsked: return "RefillAsked";
    case Meanwhile::MainWindowClosed: return "MainWindowClosed";
    }
    return "";
}

struct Case {
    Task task;
    Meanwhile meanwhile;
    bool lands;  // the task's end lands in object 1
};

void PrintTo(const Case& c, std::ostream* os) { *os << nameOf(c.task) << " / " << nameOf(c.meanwhile); }

QString busyTextFor(const char* what)
{
    return QStringLiteral("С объектом ещё идёт работа (%1).\nКоманда не выполнена: дождитесь окончания работы.")
        .arg(QString::fromUtf8(what));
}

struct ObjectWork : ObjectBoundWindows, ::testing::WithParamInterface<Case> {
    void TearDown() override
    {
        BackgroundWork::tell = nullptr;
        ObjectBoundWindows::TearDown();
    }

    sv::ImageObject& object(int n) { return w->session().object(n); }
    ComputationStart& cs() { return ComputationStart::of(*w); }

    // A rectangle over the whole image of object 1, analysed as the main window's button does.
    FormAnaliz2* analyseObject1()
    {
        startAnalysisOfObject1();
        waitIdle();
        FormAnaliz2* f = gradationWindow(*w);
        EXPECT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
        return f;
    }

    // The analysis started by the main window's button over the whole image of object 1.
    void startAnalysisOfObject1()
    {
        sv::ImageObject& o = object(1);
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectWidth;
        o.ObjectCornerY = o.ObjectHeight;
        activate(1);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
    }

    // The map of object 1 saved through the File menu; true when the file was written.
    bool saveMap(const QString& name)
    {
        const QString path = QDir(dir.path()).filePath(name);
        ExportCommands::of(*w).askFileName = [path](const QString&, const QString&, const QString&) { return path; };
        ExportCommands::of(*w).showError = [](const QString&) {};
        activate(1);
        ExportCommands::of(*w).menuitem_SaveAs_Click();
        return QFile::exists(path);
    }

    // No window of the program is shown any more, now or after the events that follow.
    void expectNothingShown()
    {
        QTest::qWait(50);
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible()) << top->metaObject()->className() << " " << top->windowTitle().toStdString();
    }
};

const char* heldWork(Task t)
{
    switch (t) {
    case Task::Fit: return "подбор границы сферы";
    case Task::Correction: return "исправление градаций";
    case Task::Refill: return "расчёт параметров";
    }
    return "";
}

TEST_P(ObjectWork, TheEndLandsInItsObjectOrNowhere)
{
    const Case c = GetParam();
    computeCurrent(30, 24, 4, 2, 5, 3);
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    // The gradation window may go with the object it shows.
    QPointer<FormAnaliz2> f = c.task == Task::Fit ? nullptr : analyseObject1();
    const int passesBefore = cs().passCount;

    // A hook of the fit that reached the map once the map had begun to go (its `destroyed`, sent
    // after the map's own destructor has run) would act on members already gone.
    QObject watch;
    bool mapGoing = false, goingMapReached = false;
    QObject::connect(result(1), &QObject::destroyed, &watch, [&] { mapGoing = true; });
    QObject::connect(result(1), &FormChildResult::ellipseFitFinished, &watch, [&] { goingMapReached = goingMapReached || mapGoing; });

    svtest::WorkerGate gate(QString::fromUtf8(heldWork(c.task)));
    if (c.task == Task::Fit) {
        clickRim(1);
        ASSERT_TRUE(result(1)->ellipseFitRunning());
    } else {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(f->correctionRunning());
    }
    ASSERT_TRUE(gate.holds());
    ASSERT_TRUE(BackgroundWork::busy(&object(1)));

    switch (c.meanwhile) {
    case Meanwhile::ProjectOpened:
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(svtest::writeFourFrameProject(dir.path())));
        break;
    case Meanwhile::WindowsClosed: {
        // The windows go while the task is still held, so that a task they started is dropped
        // from their destruction, always, as a close box during long work drops it.
        const QPointer<QWidget> map = w->resultWindow(1, false), source = w->sourceWindow(1, false);
        for (QWidget* own : {map.data(), source.data()})
            if (QMdiSubWindow* sub = w->subWindowFor(own)) sub->close();
        ASSERT_TRUE(gate.holdsNow()) << "the task ended before its windows went";
        ASSERT_TRUE(svtest::eventually([&] { return !map && !source; }));
        // The fit went with its map there and then.
        if (c.task == Task::Fit) { EXPECT_FALSE(BackgroundWork::busy(&object(1))); }
        break;
    }
    case Meanwhile::NewObject:
        w->setNewObjectEnabled(true);
        w->menuitem_New_Click();
        ASSERT_EQ(w->session().CurrentObject, 2);
        break;
    case Meanwhile::OtherTool: {
        // The point tool and a click on the map: the user's point.
        FormChildResult* r = result(1);
        QTest::mouseClick(r->Option1, Qt::LeftButton);
        const int z = r->zoom();
        QTest::mousePress(r->Picture11, Qt::LeftButton, {}, QPoint(9 * z + z / 2, 6 * z + z / 2));
        QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, QPoint(9 * z + z / 2, 6 * z + z / 2));
        ASSERT_EQ(object(1).ObjectPointX, 10);
        break;
    }
    case Meanwhile::MapSaved:
        // The save is refused while the task runs: no file mixes the object before and after it.
        EXPECT_FALSE(saveMap(QStringLiteral("during.bmp")));
        EXPECT_EQ(refusals, QStringList{busyTextFor(heldWork(c.task))});
        break;
    case Meanwhile::RefillAsked: {
        // The refill of the object (as a changed brightness addition asks for it): a computation
        // must go on, so its pass waits for the task, after a refill already running. It waits
        // without the window thread: the call returns while the task is still held (a wait for
        // it would have let it go), and the pass has not begun.
        const int passes = cs().passCount;
        cs().ОбновлениеЯркости(1);
        EXPECT_TRUE(gate.holdsNow()) << "the window thread waited for the object's work";
        EXPECT_EQ(cs().passCount, passes);
        EXPECT_EQ(BackgroundWork::on(&object(1))->terms().what, QString::fromUtf8(heldWork(c.task)));
        break;
    }
    case Meanwhile::MainWindowClosed:
        w->close();
        break;
    }
    gate.release();
    if (c.meanwhile != Meanwhile::MainWindowClosed) {
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !BackgroundWork::busy(&object(1)) && !cs().running() && !(f && f->correctionRunning());
        }));
        waitIdle();
    }
    EXPECT_FALSE(gate.overlapped()) << "two tasks ran on one object at once";
    EXPECT_FALSE(goingMapReached) << "the fit's end or drop called into the map that was going";

    const sv::ImageObject& o1 = object(1);
    switch (c.task) {
    case Task::Fit: EXPECT_EQ(o1.ObjectSphereFitted, c.lands); break;
    case Task::Correction: EXPECT_EQ(o1.gradation.GradationCorrected, c.lands); break;
    case Task::Refill: EXPECT_EQ(cs().passCount > passesBefore, c.lands); break;
    }
    EXPECT_FALSE(result(1) && result(1)->ellipseFitRunning());
    if (f && c.meanwhile != Meanwhile::MainWindowClosed) { EXPECT_FALSE(f->correctionRunning()); }

    switch (c.meanwhile) {
    case Meanwhile::ProjectOpened:
        // Object 1 is the project's, as the project gives it.
        EXPECT_EQ(o1.ObjectWidth, 10);
        EXPECT_EQ(o1.ObjectSelectionKind, sv::SelectionRectangle);
        EXPECT_EQ(o1.ObjectCornerX, 10);
        EXPECT_EQ(o1.ObjectCornerY, 8);
        EXPECT_FALSE(o1.ObjectSphereFitted);
        EXPECT_FALSE(o1.gradation.GradationCorrected);
        EXPECT_FALSE(f && f->isVisible()) << "the gradation window let go of the object that went";
        break;
    case Meanwhile::NewObject:
        EXPECT_FALSE(object(2).ObjectSphereFitted);
        EXPECT_FALSE(object(2).gradation.GradationCorrected);
        EXPECT_FALSE(object(2).computed());
        break;
    case Meanwhile::OtherTool:
        EXPECT_EQ(o1.ObjectSelectionKind, sv::SelectionPoint);
        EXPECT_EQ(o1.ObjectPointX, 10);
        EXPECT_EQ(o1.ObjectPointY, 7);
        EXPECT_EQ(result(1)->Text1->text(), QStringLiteral("10 ; 7"));
        break;
    case Meanwhile::MapSaved:
        // Once the task is over the save goes through.
        refusals.clear();
        EXPECT_TRUE(saveMap(QStringLiteral("after.bmp")));
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
        break;
    case Meanwhile::MainWindowClosed:
        // The program ends: nothing the task would chain (a refill, an analysis, a note, the
        // gradation window) comes afterwards.
        EXPECT_FALSE(cs().running());
        EXPECT_EQ(cs().passCount, passesBefore);
        expectNothingShown();
        break;
    case Meanwhile::RefillAsked:
        EXPECT_GT(cs().passCount, passesBefore);
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
        break;
    case Meanwhile::WindowsClosed: break;
    }
}

// A correction that ends while the user is inside a dialog of another command: its end (the
// refill, the analysis and their notes) waits for that dialog, then lands in its object.
using CorrectionEndingInADialog = ObjectWork;
TEST_F(CorrectionEndingInADialog, WaitsForTheDialogThenLands)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    QPointer<FormAnaliz2> f = analyseObject1();
    const int passesBefore = cs().passCount;
    svtest::WorkerGate gate(QString::fromUtf8(heldWork(Task::Correction)));
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    ASSERT_TRUE(gate.holds());
    {
        const modal::Scope dialog;
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object(1)); }));
        QTest::qWait(100);
        EXPECT_FALSE(object(1).gradation.GradationCorrected);
        EXPECT_EQ(cs().passCount, passesBefore);
        EXPECT_TRUE(f->correctionRunning());
    }
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !cs().running() && !f->correctionRunning();
    }));
    waitIdle();
    EXPECT_TRUE(object(1).gradation.GradationCorrected);
    EXPECT_GT(cs().passCount, passesBefore);
}

// «Добавить ко всем градациям яркости» while work on the object runs (here its correction, whose
// refill and analysis read the addition) is refused with the busy text; the addition stays.
TEST_F(CorrectionEndingInADialog, AnAdditionWhileTheObjectIsBusyIsRefused)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    QPointer<FormAnaliz2> f = analyseObject1();
    const float before = object(1).ObjectBrightnessAddition;
    svtest::WorkerGate gate(QString::fromUtf8(heldWork(Task::Correction)));
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    ASSERT_TRUE(gate.holds());
    f->Combo1->setEditText(QStringLiteral("10"));
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    EXPECT_EQ(refusals, QStringList{busyTextFor(heldWork(Task::Correction))});
    EXPECT_EQ(object(1).ObjectBrightnessAddition, before);
    gate.release();
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !cs().running() && !f->correctionRunning();
    }));
    waitIdle();
}

// The gradation window goes while its own work on object 1 is held: the analysis when its close
// box is clicked, the correction (whose close box waits for it) when the program deletes the
// window. The work is dropped from the window's destruction, there and then; nothing of it comes
// back afterwards (no window, no note, no busy pointer), and the object takes the next work.
struct WindowGoingWithItsWork : ObjectWork {
    // `analysis`: the gradation analysis the main window's button runs; otherwise the correction.
    void goesWhileHeld(bool analysis);
};

void WindowGoingWithItsWork::goesWhileHeld(bool analysis)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    QPointer<FormAnaliz2> f = analysis ? nullptr : analyseObject1();
    {
        svtest::WorkerGate gate(analysis ? QStringLiteral("анализ градаций") : QString::fromUtf8(heldWork(Task::Correction)));
        if (analysis) {
            startAnalysisOfObject1();
            f = w->findChild<FormAnaliz2*>();
            ASSERT_TRUE(f);
        } else {
            QTest::mouseClick(f->Command1, Qt::LeftButton);
            ASSERT_TRUE(f->correctionRunning());
        }
        ASSERT_TRUE(gate.holds());
        ASSERT_TRUE(BackgroundWork::busy(&object(1)));
        if (analysis) {
            f->close();
            ASSERT_TRUE(gate.holdsNow()) << "the analysis ended before its window went";
            ASSERT_TRUE(svtest::eventually([&] { return !f; }));
        } else {
            delete f.data();
        }
        EXPECT_FALSE(BackgroundWork::busy(&object(1))) << "the work outlived the window that started it";
    }
    const int passesBefore = cs().passCount;
    cs().ОбновлениеЯркости(1);
    waitIdle();
    EXPECT_GT(cs().passCount, passesBefore) << "the object took no next work";
    EXPECT_FALSE(object(1).gradation.GradationCorrected);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && (qobject_cast<QMessageBox*>(top) || qobject_cast<FormAnaliz2*>(top)))
            << top->metaObject()->className() << " " << top->windowTitle().toStdString();
}

TEST_F(WindowGoingWithItsWork, AnalysisByTheCloseBox) { goesWhileHeld(true); }
TEST_F(WindowGoingWithItsWork, CorrectionWithTheProgram) { goesWhileHeld(false); }

// The gradation window's close box (Alt+F4 sends the same) clicked while its correction runs is not
// lost: the window stays while the correction goes on, through its search and the refill and
// analysis it chains, and closes once the correction lets go, the correction landed in its object
// and its file written. The close comes through the window as the window system sends it, while
// the search or the refill is held.
struct ClosedDuringItsCorrection : ObjectWork {
    void closeWhileHeld(Task held);
};

void ClosedDuringItsCorrection::closeWhileHeld(Task held)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    QPointer<FormAnaliz2> f = analyseObject1();
    const QString file = QFileInfo(w->settingsPath()).absoluteDir().filePath(QStringLiteral("градации.txt"));
    QFile::remove(file);
    const int passesBefore = cs().passCount;
    {
        svtest::WorkerGate gate(QString::fromUtf8(heldWork(held)));
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(gate.holds());
        ASSERT_TRUE(f->correctionRunning());
        ASSERT_TRUE(f->windowHandle());
        f->windowHandle()->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_TRUE(f) << "the window went before its correction";
        EXPECT_TRUE(f->isVisible());
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !f;
        })) << "the window stayed after its correction";
    }
    waitIdle();
    EXPECT_TRUE(object(1).gradation.GradationCorrected);
    EXPECT_GT(cs().passCount, passesBefore);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_FALSE(BackgroundWork::busy(&object(1)));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ClosedDuringItsCorrection, InItsSearch) { closeWhileHeld(Task::Correction); }
TEST_F(ClosedDuringItsCorrection, InTheRefillItChains) { closeWhileHeld(Task::Refill); }

// A refill asked while the object's fit runs waits for the fit without the window thread. The
// object going meanwhile (a project opened over it, the program ending) takes that waiting pass
// with it: once the fit is let go, no pass runs on what now stands in the slot.
struct RefillWaitingForItsObject : ObjectWork {
    void objectGoesWhileItWaits(bool projectOpened);
};

void RefillWaitingForItsObject::objectGoesWhileItWaits(bool projectOpened)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    int passesStarted = 0;
    BackgroundWork::onStart = [&](BackgroundWork& work) {
        if (work.terms().what == QString::fromUtf8(heldWork(Task::Refill))) ++passesStarted;
    };
    {
        svtest::WorkerGate gate(QString::fromUtf8(heldWork(Task::Fit)));
        clickRim(1);
        ASSERT_TRUE(result(1)->ellipseFitRunning());
        ASSERT_TRUE(gate.holds());
        cs().ОбновлениеЯркости(1);
        ASSERT_TRUE(gate.holdsNow()) << "the window thread waited for the fit";
        ASSERT_TRUE(cs().running());
        ASSERT_EQ(passesStarted, 0);
        if (projectOpened) ASSERT_TRUE(ProjectCommands::of(*w).openProject(svtest::writeFourFrameProject(dir.path())));
        else w->close();
        const int passes = cs().passCount;
        passesStarted = 0;
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object(1)); }));
        QTest::qWait(50);
        sv::testing::closeDialogs(*w);
        QTest::qWait(50);
        EXPECT_EQ(passesStarted, 0) << "a refill asked for the object that went ran on what stands in its place";
        EXPECT_EQ(cs().passCount, passes);
        EXPECT_FALSE(cs().running());
    }
    BackgroundWork::onStart = nullptr;
    if (projectOpened) {
        EXPECT_EQ(object(1).ObjectWidth, 10);
        EXPECT_TRUE(object(1).computed());
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(RefillWaitingForItsObject, GoesWithAProjectOpenedOverIt) { objectGoesWhileItWaits(true); }
TEST_F(RefillWaitingForItsObject, GoesWithTheProgram) { objectGoesWhileItWaits(false); }

INSTANTIATE_TEST_SUITE_P(
    TasksAndWhatHappensMeanwhile, ObjectWork,
    ::testing::Values(Case{Task::Fit, Meanwhile::ProjectOpened, false}, Case{Task::Fit, Meanwhile::WindowsClosed, false},
                      Case{Task::Fit, Meanwhile::NewObject, true}, Case{Task::Fit, Meanwhile::OtherTool, false},
                      Case{Task::Fit, Meanwhile::MapSaved, true}, Case{Task::Fit, Meanwhile::RefillAsked, true},
                      Case{Task::Fit, Meanwhile::MainWindowClosed, false},
                      Case{Task::Correction, Meanwhile::ProjectOpened, false},
                      Case{Task::Correction, Meanwhile::WindowsClosed, true},
                      Case{Task::Correction, Meanwhile::NewObject, true}, Case{Task::Correction, Meanwhile::MapSaved, true},
                      Case{Task::Correction, Meanwhile::RefillAsked, true},
                      Case{Task::Correction, Meanwhile::MainWindowClosed, false},
                      Case{Task::Refill, Meanwhile::ProjectOpened, false}, Case{Task::Refill, Meanwhile::WindowsClosed, true},
                      Case{Task::Refill, Meanwhile::NewObject, true}, Case{Task::Refill, Meanwhile::MapSaved, true},
                      Case{Task::Refill, Meanwhile::RefillAsked, true},
                      Case{Task::Refill, Meanwhile::MainWindowClosed, false}),
    [](const auto& info) { return std::string(nameOf(info.param.task)) + nameOf(info.param.meanwhile); });

// A map closed while its sphere fit runs goes at once: the window thread does not wait for the
// fit, which is asked to stop and winds down on its own thread, holding only its own copies. The
// fit is held at its start until the test lets it go, so the map is gone while it still runs.
struct MapGoingDuringItsFit : ObjectBoundWindows {
    sv::ImageObject& object(int n) { return w->session().object(n); }
};

TEST_F(MapGoingDuringItsFit, GoesAtOnceWhileTheFitWindsDownAlone)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    svtest::WorkerGate gate(QString::fromUtf8(heldWork(Task::Fit)));
    const sv::Progress* fitProgress = nullptr;
    BackgroundWork::onStart = [&](BackgroundWork& work) {
        if (work.terms().what == QString::fromUtf8(heldWork(Task::Fit))) fitProgress = &work.progress();
    };
    QPointer<FormChildResult> map = result(1);
    QTest::mouseClick(map->Option2, Qt::LeftButton);
    object(1).EllipseClickPoints = {};
    for (QPoint p : {QPoint(15, 4), QPoint(23, 12), QPoint(15, 20), QPoint(7, 12)}) {
        const int z = map->zoom();
        QTest::mouseClick(map->Picture11, Qt::LeftButton, {}, QPoint((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2));
    }
    BackgroundWork::onStart = nullptr;
    ASSERT_TRUE(map->ellipseFitRunning());
    ASSERT_TRUE(gate.holds());
    ASSERT_NE(fitProgress, nullptr);

    QMdiSubWindow* sub = w->subWindowFor(map);
    ASSERT_NE(sub, nullptr);
    sub->close();
    ASSERT_TRUE(svtest::eventually([&] { return !map; }));
    // Gone while the fit is still held: the window thread did not wait for it.
    EXPECT_TRUE(gate.holdsNow()) << "the map waited for its fit before it went";
    EXPECT_TRUE(fitProgress->cancelled()) << "the fit was not asked to stop";
    EXPECT_FALSE(BackgroundWork::busy(&object(1)));
    EXPECT_EQ(BackgroundWork::windingDown(), 1);

    // Let go, the fit sees its cancel and ends by itself; nothing of it lands.
    gate.release();
    ASSERT_TRUE(svtest::eventually([] { return BackgroundWork::windingDown() == 0; }));
    EXPECT_FALSE(object(1).ObjectSphereFitted);
}

// A refill writes its object's table on its worker (here the one «Добавить ко всем градациям
// яркости» starts): meanwhile the window thread reads nothing of the table. The pointer over the
// map shows its coordinates without the values of the table before, the profile does not follow
// it, and a drawing asked for is not begun; once the refill has ended, the map, the pointer's
// values and the profile are the new table's.
struct TableBeingWritten : ObjectWork {};

TEST_F(TableBeingWritten, NothingReadsItWhileARefillWritesIt)
{
    computeCurrent(40, 30, 4, 3, 20, 15);
    sv::ImageObject& o = object(1);
    FormAnaliz2* gradation = analyseObject1();
    activate(1);
    trigger("menu_Analiz_gorizon");
    hover(1, 5, 5);
    ASSERT_EQ(o.ObjectProfileY, 5);
    const QImage before = result(1)->mapImage().copy();
    const std::uint64_t stamp = o.TableStamp;

    svtest::WorkerGate gate([](const WorkSpec& terms) { return terms.writesTable; });
    gradation->Combo1->setEditText(QStringLiteral("20"));
    QTest::mouseClick(gradation->Command2, Qt::LeftButton);
    ASSERT_TRUE(gate.holds());
    ASSERT_TRUE(BackgroundWork::tableBeingWritten(&o));
    hover(1, 12, 9);
    EXPECT_EQ(panel().Label10->text().toStdString(), "X:  12");
    EXPECT_EQ(panel().Label16->text().toStdString(), "Интенсивность:") << "a value of the table before";
    EXPECT_EQ(o.ObjectProfileY, 5) << "the profile followed the pointer into the table being written";
    w->redrawMap();
    QApplication::processEvents();
    EXPECT_FALSE(w->mapDrawing().underWay(1)) << "a drawing began on the table being written";
    ASSERT_TRUE(gate.holdsNow());

    gate.release();
    waitIdle();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !BackgroundWork::busy(&o); }, 20000));
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_NE(o.TableStamp, stamp);
    EXPECT_FLOAT_EQ(o.ObjectBrightnessAddition, 20.0f);
    EXPECT_FALSE(result(1)->mapImage() == before) << "the map is not the refilled table's";
    hover(1, 13, 9);
    EXPECT_TRUE(panel().Label16->text().startsWith(QStringLiteral("Интенсивность = "))) << panel().Label16->text().toStdString();
    EXPECT_EQ(o.ObjectProfileY, 9);
}

}  // namespace
