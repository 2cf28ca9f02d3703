// A map window is laid out for the map it is asked to show, before that map lands: at an object's
// first computation, at a project's computation and when its closed map is brought back, the
// window takes its height and width from the object's image at its zoom — as tall as the main
// window allows when the map is taller than the window, as wide when it is wider — whatever map it
// showed before, and the map's landing changes none of it. A small object's window stays small; a
// maximised window stays maximised, its picture sized for the new map.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

#include "tests/ui/app/grey_frames_project.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

const QString kDrawing = QStringLiteral("прорисовка карты");

// Larger than a new map window both ways (its map room is about 270 pixels high, its scales about
// 740 wide), and smaller than the main window of the tests.
const QSize kBig(900, 400);
const QSize kSmall(100, 80);

// What the user sees of a map window: where it stands, whether it is maximised, how large the
// map picture is and which scroll bars it shows.
struct Layout {
    QRect geometry;
    bool maximized = false;
    QSize picture;
    bool hBar = false, vBar = false;
    bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.geometry.x() << "," << l.geometry.y() << " " << l.geometry.width() << "x" << l.geometry.height()
              << (l.maximized ? " maximised" : "") << ", picture " << l.picture.width() << "x" << l.picture.height()
              << ", bars " << l.hBar << l.vBar;
}

struct MapWindowLayout : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1590, 1150);
        ProjectCommands::of(*w).report = [](const sv::ProjectMessage&) {};
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        FrameLoadCommand::of(*w).warn = [](const QString&) {};
    }

    // A fresh main window, as the program starts.
    void restart()
    {
        TearDown();
        SetUp();
    }
    QString project(const QString& stem, QSize size) { return writeGreyFramesProject(dir.path(), stem, 1, size); }
    void computeFromFrames(const QString& stem, QSize size) { loadAndCompute(*w, writeGreyFrames(dir.path(), stem, size)); }
    void openProject(const QString& file)
    {
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(file));
        sv::testing::closeDialogs(*w);
    }
    // The map window of object n closed by its close box, and brought back by its item of «Окна».
    void closeMap(int n)
    {
        w->subWindowFor(w->resultWindow(n, false))->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        ASSERT_EQ(w->resultWindow(n, false), nullptr);
    }
    void bringBackFromWindowMenu(int n)
    {
        emit w->menu_window->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* a : w->menu_window->actions())
            if (a->text().endsWith(QStringLiteral(" Объект № %1").arg(n))) entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
    }

    Layout layout(int n)
    {
        // What the layout has put off to the event loop (the height fitted to the content) first.
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
        FormChildResult* r = w->resultWindow(n, false);
        QMdiSubWindow* sub = w->subWindowFor(r);
        if (!sub) return {};
        return {sub->geometry(), sub->isMaximized(), r->Picture11->size(), r->HScroll5->isVisible(), r->VScroll5->isVisible()};
    }
    QSize area() const { return w->mdiArea->viewport()->size(); }
    // The map a drawing of object n gives, on the screen: its image at its zoom.
    QSize mapOnScreen(int n, QSize image) const { return image * std::max(1, static_cast<int>(w->session().object(n).ObjectZoom)); }
};

// The window of object n as the layout places it for a map larger than the window both ways:
// the main window's height less 285, its width less 200, at the area's bottom, the free width
// shared by the object's number.
void expectLaidOutForALargeMap(MDIForm1& w, const Layout& l, int n, QSize area)
{
    const int width = w.width() - 200, height = w.height() - 285;
    ASSERT_LE(width, area.width()) << "the test's main window leaves the map window no room";
    ASSERT_LE(height, area.height()) << "the test's main window leaves the map window no room";
    EXPECT_EQ(l.geometry.size(), QSize(width, height));
    EXPECT_EQ(l.geometry.bottom(), area.height() - 1);
    EXPECT_EQ(l.geometry.x(), (area.width() - width) * (n + 20) / 30);
}

// Each route that asks for a map and lays its window out: the layout stands before the map lands,
// and the map's landing keeps it.
TEST_F(MapWindowLayout, TheWindowIsLaidOutForTheMapAskedForBeforeItLands)
{
    const struct {
        const char* route;
        std::function<void(MapWindowLayout&)> before;  // run with the maps landing
        std::function<void(MapWindowLayout&)> act;     // run with the new map held
        QSize map;
        bool large;  // laid out for a map larger than the window; else as small as its content
    } cases[] = {
        {"a large object's first computation", [](MapWindowLayout&) {},
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("big"), kBig); }, kBig, true},
        {"a small object's first computation", [](MapWindowLayout&) {},
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("small"), kSmall); }, kSmall, false},
        {"a project's large object in the window of a small one",
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("small"), kSmall); },
         [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("pbig"), kBig)); }, kBig, true},
        {"a project's small object in the window of a large one",
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("big"), kBig); },
         [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("psmall"), kSmall)); }, kSmall, false},
        {"a large object's closed map brought back from the window menu",
         [](MapWindowLayout& t) {
             t.computeFromFrames(QStringLiteral("big"), kBig);
             t.closeMap(1);
         },
         [](MapWindowLayout& t) { t.bringBackFromWindowMenu(1); }, kBig, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        restart();
        ASSERT_NO_FATAL_FAILURE(c.before(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        Layout held;
        {
            WorkerGate gate(kDrawing);
            ASSERT_NO_FATAL_FAILURE(c.act(*this));
            ASSERT_TRUE(gate.holds()) << "the map was never held: the case shows nothing";
            held = layout(1);
            EXPECT_EQ(held.picture, mapOnScreen(1, c.map)) << "the map picture is not sized for the map asked for: " << held;
            // Nothing of the window's surface is drawn over the viewport meanwhile.
            FormChildResult* r = w->resultWindow(1, false);
            const QPoint separator = r->Line2->geometry().center();
            if (r->Picture10->geometry().contains(separator)) EXPECT_NE(r->childAt(separator), r->Line2);
            if (c.large) {
                expectLaidOutForALargeMap(*w, held, 1, area());
                EXPECT_TRUE(held.hBar && held.vBar) << "the map does not fit the window: both bars show";
            } else {
                EXPECT_LT(held.geometry.height(), w->height() - 285) << held;
                EXPECT_FALSE(held.hBar || held.vBar) << held;
                EXPECT_EQ(held.geometry.bottom(), area().height() - 1) << "the window, fitted to its map, left the bottom: " << held;
            }
        }
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(w->resultWindow(1, false)->mapImage().size(), c.map);
        EXPECT_EQ(layout(1), held) << "the map's landing laid the window out again";
    }
}

// A maximised map window stays maximised when its object is renewed with another size, and a zoom
// changes the size of its picture at once; the landing changes neither.
TEST_F(MapWindowLayout, AMaximisedWindowStaysMaximisedItsPictureSizedForTheNewMap)
{
    computeFromFrames(QStringLiteral("small"), kSmall);
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    w->subWindowFor(w->resultWindow(1, false))->showMaximized();
    const QString big = project(QStringLiteral("pbig"), kBig);
    const struct {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"a project's larger object", [&] { openProject(big); }},
        {"another zoom chosen",
         [&] {
             w->Combo1->setCurrentIndex(w->session().object(1).ObjectZoom == 1 ? 1 : 0);
             w->Combo1_Click();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Layout held;
        {
            WorkerGate gate(kDrawing);
            c.act();
            ASSERT_TRUE(gate.holds()) << "the map was never held: the case shows nothing";
            held = layout(1);
            EXPECT_TRUE(held.maximized);
            EXPECT_EQ(held.picture, mapOnScreen(1, kBig)) << held;
        }
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_EQ(layout(1), held) << "the map's landing laid the window out again";
    }
}

}  // namespace
