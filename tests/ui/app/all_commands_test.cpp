// Every item of the main window's menus and every command-bar button, once without a computed
// object and once with one: nothing may crash, and every window a command opens can be closed.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/live_widgets.h"
#include "tests/ui/approximation_command.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/modal.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

namespace {

using sv::testing::allActions;
using sv::testing::closeDialogs;

// Runs the main window's commands one after another in a single window, so each command meets the
// state the earlier ones left; the tests below choose whether an object is loaded first.
struct AllCommands : sv::testing::QuietMainWindowTest {

    void loadSampleSphere() { sv::testing::loadSampleSphere(*w); }

    // Goes through the menus, then the buttons of PictureFon1, the entries of Combo1 and Check1. A
    // failed ASSERT here leaves only this function, not the test that called it.
    void everyCommand()
    {
        for (QAction* menuAction : w->menuBar()->actions()) {
            QMenu* menu = menuAction->menu();
            ASSERT_NE(menu, nullptr);
            // Runs whatever is connected to the menu's opening without popping it up, before the
            // items' enabled states are read.
            emit menu->aboutToShow();
            for (QAction* a : allActions(menu)) {
                // Asked at each item's turn, because a command triggered earlier in the loop may
                // have changed what is available.
                if (!a->isEnabled() || !a->isVisible()) continue;
                SCOPED_TRACE(a->objectName().toStdString() + " " + a->text().toStdString());
                a->trigger();
                closeDialogs(*w);
            }
        }
        for (QPushButton* b : svtest::live(w->PictureFon1->findChildren<QPushButton*>())) {
            // isHidden() is true only for a button hidden explicitly, so one whose parent is
            // merely not shown is still clicked.
            if (!b->isEnabled() || b->isHidden()) continue;
            SCOPED_TRACE(b->objectName().toStdString());
            b->click();
            closeDialogs(*w);
        }
        for (int i = 0; i < w->Combo1->count(); ++i) {
            w->Combo1->setCurrentIndex(i);
            // Qt emits activated() only for a user's choice, not for setCurrentIndex(), so it is
            // emitted by hand.
            emit w->Combo1->activated(i);
            closeDialogs(*w);
        }
        // click() does nothing on a disabled button, hence the enabling; the second click toggles
        // the box back.
        w->Check1->setEnabled(true);
        w->Check1->click();
        w->Check1->click();
        closeDialogs(*w);
    }
};

TEST_F(AllCommands, WithoutAnObject) { everyCommand(); }

TEST_F(AllCommands, WithAComputedObject)
{
    loadSampleSphere();
    const int objectsBefore = w->session().ObjectCount;
    // The computation made the commands available.
    EXPECT_TRUE(w->menuitem_New->isEnabled());
    EXPECT_TRUE(w->menuitem_redraw2->isEnabled());
    // Taken after loading, so only the redraw command itself is counted.
    const int redraws = w->redrawCount;
    w->menuitem_redraw2->trigger();
    EXPECT_EQ(w->redrawCount, redraws + 1);
    everyCommand();
    EXPECT_GE(w->session().ObjectCount, objectsBefore);  // "new object" ran once at most per item
}

TEST_F(AllCommands, SelectionScanReportsTenMeans)
{
    loadSampleSphere();
    sv::ImageObject& o = w->session().current();
    o.ObjectPointX = 70;
    o.ObjectPointY = 50;
    o.ObjectCornerX = 90;
    o.ObjectCornerY = 70;
    w->Command6_Click();
    // The scan runs as the object's work; its report follows its end.
    ASSERT_TRUE(svtest::eventually([&] { return !w->lastDolpScanReport.isEmpty(); }));
    closeDialogs(*w);
    const QStringList lines = w->lastDolpScanReport.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // One heading line and ten means: lines[1] is the unshifted one, lines[10] the last.
    // SkipEmptyParts keeps blank lines out of the count.
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], QStringLiteral("Алгоритм находится в разработке"));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("Степень линейной поляризации = 0")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" без смещения,")));
    EXPECT_TRUE(lines[10].endsWith(QStringLiteral(" пикселя")));
}

TEST_F(AllCommands, ApproximationReplacesASaturatedRunByAStraightLine)
{
    loadSampleSphere();
    sv::ImageObject& o = w->session().current();
    // A reference, so the checks below read the object's own table after the command has changed
    // it.
    sv::PixelParameters& t = o.table;
    // Row 60: pixels 51..53 saturated between good pixels 50 and 54.
    for (int x = 50; x <= 54; ++x) {
        t.at(x, 60, sv::PlaneClipping) = (x >= 51 && x <= 53) ? 10.0f : 0.0f;
        // The values between the ends lie outside the ends' ranges (-1.0 against 0.2 to 0.6, 0.9
        // against 0.1 to 0.5), so an untouched pixel cannot pass for an interpolated one.
        t.at(x, 60, sv::PlaneAzimuth) = x == 50 ? 0.2f : x == 54 ? 0.6f : -1.0f;
        t.at(x, 60, sv::PlaneEllipticity) = x == 50 ? 0.1f : x == 54 ? 0.5f : 0.9f;
    }
    // Taken before the refusal, so the final count of one more also shows that refusing redrew
    // nothing.
    const int redraws = w->redrawCount;
    // Refused: nothing changes.
    w->menuitem_approximation->trigger();
    closeDialogs(*w);
    EXPECT_EQ(t.at(52, 60, sv::PlaneAzimuth), -1.0f);
    EXPECT_FALSE(o.ObjectOverexposureApproximated);
    // Accepted in the real modal dialog.
    sv::testing::approximateInTheDialog(*w);
    // Pixel 52 is two of the four steps from 50 to 54: 0.2 + 0.4 * 2/4 = 0.4. Pixel 51 is one step
    // along: 0.1 + 0.4 * 1/4 = 0.2.
    EXPECT_NEAR(t.at(52, 60, sv::PlaneAzimuth), 0.4f, 1e-6f);
    EXPECT_NEAR(t.at(51, 60, sv::PlaneEllipticity), 0.2f, 1e-6f);
    EXPECT_TRUE(o.ObjectOverexposureApproximated);
    EXPECT_EQ(w->redrawCount, redraws + 1);
}

}  // namespace
