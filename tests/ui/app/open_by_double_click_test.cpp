// A file is opened with a double click on its name: the open dialog closes on the second press,
// and that press's release goes to a window that is gone, so that the program never sees it and
// the application's record of the buttons keeps the button down. The maps the open computes are
// drawn all the same, with no further input; afterwards a plain move over a map reads that map's
// pixel in the panel. The clicks come through the dialog's window as the window system gives them.
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "tests/ui/front_window.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/input_hold.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"
#include "ui/result/FormChildResult.h"

namespace {

using Panel = std::map<std::string, std::string>;

struct OpenByDoubleClick : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        sv::testing::copySamples(dir.path());
        w->resize(1000, 800);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        QuietMainWindowTest::TearDown();
    }

    // A double click on `row` of a dialog's list as the window system gives it: the second press
    // closes the dialog, and its release never comes.
    static void doubleClickClosing(QAbstractItemView* list, const QRect& row)
    {
        QWidget* dialog = list->window();
        QWindow* window = dialog->windowHandle();
        const QPoint at = list->viewport()->mapTo(dialog, row.center());
        const QPointF global = window->mapToGlobal(QPointF(at));
        const int t = QTest::lastMouseTimestamp + 10000;
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
        qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t + 10);
        qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t + 120);
        QTest::lastMouseTimestamp = t + 121 + QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }

    // Answers the dialogs that come up while `command` runs, from the keyboard: `first` acts on the
    // first dialog it is given, a question is answered with Return (its default answer), and any
    // other dialog is closed with Esc.
    void runAnswering(const std::function<bool(QWidget*)>& first, const std::function<void()>& command)
    {
        bool acted = false;
        QTimer driver;
        driver.setInterval(2);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* m = svtest::frontModal();
            if (!m || !m->isVisible() || !m->windowHandle() || !m->windowHandle()->isExposed()) return;
            if (!acted) {
                acted = first(m);
                return;
            }
            QTest::keyClick(m->windowHandle(), qobject_cast<QMessageBox*>(m) ? Qt::Key_Return : Qt::Key_Escape);
        });
        driver.start();
        command();
        // The computations the open started, and the dialogs they bring.
        EXPECT_TRUE(svtest::eventually([&] { return !ComputationStart::of(*w).running(); }));
        driver.stop();
        EXPECT_TRUE(acted) << "the first dialog never came";
    }

    // Object n's map is drawn as it would be drawn now; waited for with no input.
    bool drawnWithNoInput(int n)
    {
        return svtest::eventually([&] { return w->mapDrawing().showsCurrentLook(n); });
    }

    // A plain move through the main window onto pixel p of object n's map: the panel reads that
    // pixel as the map itself gives it.
    void expectMoveReadsPixel(int n, QPoint p)
    {
        FormChildResult* r = w->resultWindow(n, false);
        ASSERT_NE(r, nullptr);
        const int z = r->zoom();
        QWindow* window = w->windowHandle();
        QPoint last;
        for (const QPoint q : {p - QPoint(1, 0), p}) {
            last = QPoint((q.x() - 1) * z + z / 2, (q.y() - 1) * z + z / 2);
            const QPoint at = window->mapFromGlobal(r->Picture11->mapToGlobal(last));
            ASSERT_EQ(QApplication::widgetAt(window->mapToGlobal(at)), r->Picture11) << "map " << n << " is covered there";
            QTest::mouseMove(window, at);
        }
        const Panel seen = panel();
        EXPECT_EQ(seen.at("Label10"), "X:  " + std::to_string(p.x()));
        EXPECT_EQ(seen.at("Label11"), "Y:  " + std::to_string(p.y()));
        r->Picture11_MouseMove(Qt::NoButton, last.x(), last.y());
        EXPECT_EQ(seen, panel()) << "the panel does not read map " << n << "'s pixel";
    }

    Panel panel() const
    {
        Panel texts;
        for (const QLabel* l : w->indicatorPanel->findChildren<QLabel*>())
            texts[l->objectName().toStdString()] = l->text().toStdString();
        return texts;
    }
};

// The frame open: a double click on the 0° frame, its three siblings then taken at the offers the
// dialog makes with Return; or the three frames loaded and a double click on the last one, whose
// load starts the computation.
TEST_F(OpenByDoubleClick, AFrameSetsMapIsDrawnWithNoInputAfterTheDialogClosedOnTheSecondPress)
{
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("sphere-bmp8"));
    const char* const names[] = {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp"};
    for (const int doubleClicked : {0, 3}) {
        SCOPED_TRACE(doubleClicked == 0 ? "the 0° frame, then the offers" : "the last frame");
        if (doubleClicked == 3) {
            w->menuitem_New_Click();
            for (int k = 0; k < 3; ++k)
                ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(QDir(folder).filePath(QLatin1String(names[k]))).loaded);
        }
        const int n = w->session().CurrentObject;
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        load.chooseFile = [&load] { return load.showOpenDialog(); };
        modal::setNonBlocking(false);
        const auto onTheFile = [&](QWidget* m) {
            // The dialog offers the frame beside the others: the user declines and picks it.
            if (qobject_cast<QMessageBox*>(m)) {
                QTest::keyClick(m->windowHandle(), Qt::Key_Escape);
                return false;
            }
            auto* d = qobject_cast<Form_Open*>(m);
            if (!d || !d->siblingSearchDone()) return false;
            d->Dir1_Change(folder);
            const auto found = d->File1->findItems(QLatin1String(names[doubleClicked]), Qt::MatchExactly);
            if (found.isEmpty()) return false;
            doubleClickClosing(d->File1, d->File1->visualItemRect(found.front()));
            EXPECT_FALSE(d->isVisible()) << "the second press did not open the file";
            return true;
        };
        runAnswering(onTheFile, [&] {
            for (int k = doubleClicked; k < 4; ++k) w->menuitem_Open_Click();
        });
        modal::setNonBlocking(true);
        ASSERT_TRUE(w->session().object(n).computed());
        EXPECT_TRUE(drawnWithNoInput(n)) << "the map waits for input after the double click";
        EXPECT_FALSE(InputHold::buttonHeld());
        expectMoveReadsPixel(n, {40, 30});
    }
}

// The project open: a double click on the project's name in the file dialog. Every object the
// project opens is drawn, and a move over one map and then another reads each one's pixel.
TEST_F(OpenByDoubleClick, AProjectsMapsAreDrawnWithNoInputAfterTheDialogClosedOnTheSecondPress)
{
    ProjectCommands& commands = ProjectCommands::of(*w);
    commands.chooseOpenFile = nullptr;
    commands.report = [](const sv::ProjectMessage& m) { ADD_FAILURE() << m.text; };
    commands.askGreyRule = [](sv::ImageObject&) {};
    const auto onTheProject = [&](QWidget* m) {
        auto* d = qobject_cast<QFileDialog*>(m);
        if (!d) return false;
        d->setDirectory(dir.path());
        // The view the dialog shows: its list or its details.
        QAbstractItemView* list = d->findChild<QListView*>(QStringLiteral("listView"));
        if (!list || !list->isVisible()) list = d->findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!list || !list->isVisible() || !list->model()) return false;
        // The dialog lists the folder as its file system model reads it.
        QModelIndex row;
        for (int r = 0; r < list->model()->rowCount(list->rootIndex()); ++r) {
            const QModelIndex i = list->model()->index(r, 0, list->rootIndex());
            if (i.data().toString() == QStringLiteral("recognition.txp")) row = i;
        }
        if (!row.isValid() || list->visualRect(row).isEmpty()) return false;
        list->scrollTo(row);
        doubleClickClosing(list, list->visualRect(row));
        EXPECT_FALSE(d->isVisible()) << "the second press did not open the project";
        return true;
    };
    runAnswering(onTheProject, [&] { w->menuitem_OpenProj->trigger(); });
    ASSERT_EQ(w->session().ObjectCount, 3);
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        ASSERT_TRUE(w->session().object(n).computed());
        EXPECT_TRUE(drawnWithNoInput(n)) << "the map waits for input after the double click";
    }
    EXPECT_FALSE(InputHold::buttonHeld());
    // Side by side, where a move finds each map.
    w->menuitem_Tile->trigger();
    QCoreApplication::processEvents();
    expectMoveReadsPixel(2, {30, 20});
    expectMoveReadsPixel(1, {6, 5});
}

}  // namespace
