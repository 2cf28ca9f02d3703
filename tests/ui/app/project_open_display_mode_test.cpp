// A project opened into the slot of a six-frame object shown in a six-frame mode, while the
// profile graph (a window of its own) is active: the four-frame object it brings is drawn in the
// composite map, which the menu checks and the File menu saves.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/maps/display_modes.h"
#include "tests/ui/app/computed_object.h"
#include "tests/ui/app/four_frame_project.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

constexpr int kCircularDegree = 13;

struct ProjectOpenMode : sv::testing::QuietMainWindowTest {};

TEST_F(ProjectOpenMode, AFourFrameProjectOverASixFrameModeIsDrawnInTheCompositeMap)
{
    computeCurrentObject(*w, 6);
    DisplayModeMenus* menus = w->displayModeMenus();
    menus->item(kCircularDegree)->trigger();
    ASSERT_EQ(w->session().DisplayMode, kCircularDegree);

    // The profile graph opened from the map and made the active window.
    w->mdiArea->setActiveSubWindow(w->subWindowFor(w->resultWindow(1, false)));
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_gorizon"))->trigger();
    QWidget* graph = w->findChild<QWidget*>(QStringLiteral("FormAnaliz"));
    ASSERT_NE(graph, nullptr);
    ASSERT_TRUE(graph->isVisible());
    graph->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(graph, svtest::kPatienceMs));

    const QString project = writeFourFrameProject(dir.path());
    ProjectCommands::of(*w).chooseOpenFile = [project] { return project; };
    w->menuitem_OpenProj->trigger();
    sv::testing::closeDialogs(*w);
    ASSERT_EQ(w->session().object(1).ObjectFrameCount, 4);
    ASSERT_TRUE(w->session().object(1).computed());

    EXPECT_EQ(w->session().DisplayMode, 0);
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
        EXPECT_EQ(menus->item(e.code)->isChecked(), e.code == 0) << e.item;
    EXPECT_EQ(w->mapDrawing().drawnMode(1), std::optional<int>(0));
    const QImage screen = w->resultWindow(1, false)->mapImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(savedMap(*w, dir.path()), screen);
}

}  // namespace
