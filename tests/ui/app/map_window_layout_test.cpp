// A map window is laid out for the map it is asked to show, before that map lands: at an object's
// first computation, at a project's computation and when its closed map is brought back, the
// window takes its height and width from the object's image at its zoom — as tall as the main
// window allows when the map is taller than the window, as wide when it is wider — whatever map it
// showed before, and the map's landing changes none of it. A small object's window stays small; a
// maximised window stays maximised, its picture sized for the new map, and the geometry it returns
// to when restored, by whatever route, is the one it would have had without the maximising.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

#include "tests/ui/app/grey_frames_project.h"
#include "tests/ui/window_clicks.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/result_placement.h"
#include "ui/core/PictureBox.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

const QString kDrawing = QStringLiteral("прорисовка карты");

// Larger than a new map window both ways (its map room is about 270 pixels high, its scales about
// 740 wide), and smaller than the main window of the tests.
const QSize kBig(900, 400);
const QSize kSmall(100, 80);

// What the user sees of a map window: where it stands, whether it is maximised, how large the
// map picture is, which scroll bars it shows, where its viewport and tools stand and where its
// separator line crosses it.
struct Layout {
    QRect geometry;
    bool maximized = false;
    QSize picture;
    bool hBar = false, vBar = false;
    QRect viewport, tools, separator;
    bool operator==(const Layout&) const = default;
};

std::ostream& operator<<(std::ostream& os, const QRect& r)
{
    return os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}

std::ostream& operator<<(std::ostream& os, const Layout& l)
{
    return os << l.geometry << (l.maximized ? " maximised" : "") << ", picture " << l.picture.width() << "x"
              << l.picture.height() << ", bars " << l.hBar << l.vBar << ", viewport " << l.viewport << ", tools " << l.tools
              << ", separator " << l.separator;
}

// The separator crosses the window under its map and its horizontal bar, in the row of its tools:
// 90 pixels above the outer bottom of a window that stands as its layout fits it, never alone in the
// empty part of a maximised one, nor under its title.
void expectSeparatorUnderTheMap(const Layout& l)
{
    EXPECT_GT(l.separator.top(), l.viewport.bottom() + (l.hBar ? 17 : 0)) << l;
    EXPECT_LT(l.separator.top(), l.tools.bottom()) << l;
    if (!l.maximized) {
        EXPECT_EQ(l.separator.top(), l.geometry.height() - 90) << l;
    }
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
        return {sub->geometry(),
                sub->isMaximized(),
                r->Picture11->size(),
                r->HScroll5->isVisible(),
                r->VScroll5->isVisible(),
                r->Picture10->geometry(),
                r->Option1->geometry() | r->Option4->geometry(),
                r->Line2->geometry()};
    }
    QMdiSubWindow* mapWindow(int n) const { return w->subWindowFor(w->resultWindow(n, false)); }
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
    EXPECT_EQ(l.geometry.x(), (w.width() - width) * (n + 20) / 30);
    expectSeparatorUnderTheMap(l);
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
            if (r->Picture10->geometry().contains(separator)) {
                EXPECT_NE(r->childAt(separator), r->Line2);
            }
            if (c.large) {
                expectLaidOutForALargeMap(*w, held, 1, area());
                EXPECT_TRUE(held.hBar && held.vBar) << "the map does not fit the window: both bars show";
            } else {
                EXPECT_LT(held.geometry.height(), w->height() - 285) << held;
                EXPECT_FALSE(held.hBar || held.vBar) << held;
                EXPECT_EQ(held.geometry.bottom(), area().height() - 1) << "the window, fitted to its map, left the bottom: " << held;
                expectSeparatorUnderTheMap(held);
            }
        }
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(w->resultWindow(1, false)->mapImage().size(), c.map);
        EXPECT_EQ(layout(1), held) << "the map's landing laid the window out again";
    }
}

// What the scale strips of a map window show: the texts of their shown numbers, and whether a
// strip's picture holds anything but its ground.
struct StripsShown {
    QStringList texts;
    bool drawing = false;
};

StripsShown stripsOf(FormChildResult* r)
{
    StripsShown shown;
    for (PictureBox* strip : {r->Picture1, r->Picture2, r->Picture3}) {
        if (!strip->isVisibleTo(r)) continue;
        for (QLabel* l : strip->findChildren<QLabel*>())
            if (l->isVisibleTo(r) && !l->text().isEmpty()) shown.texts << l->objectName() + QStringLiteral(" «") + l->text() + QStringLiteral("»");
        const QImage& picture = strip->surface();
        for (int y = 0; y < picture.height() && !shown.drawing; ++y)
            for (int x = 0; x < picture.width() && !shown.drawing; ++x)
                shown.drawing = picture.pixel(x, y) != picture.pixel(0, 0);
    }
    return shown;
}

// The polarizer-angle question of an ellipsometric map comes before the map is drawn: the window
// under it already stands as it will show that map, laid out for it and naming the object's
// selection, not at the size and place of a window just made nor at those of the object before.
// Its scale strips show no scale meanwhile: neither the numbers a window is made with (0, 128, 255
// and 1 to 6) nor the scale of the object before.
TEST_F(MapWindowLayout, TheAngleQuestionComesOverAWindowLaidOutForItsMap)
{
    constexpr int kPsi = 56;  // «Угол тангенса отношения коэффициентов отражения |Rpp/Rss|»
    const struct {
        const char* route;
        std::function<void(MapWindowLayout&)> before;
        std::function<void(MapWindowLayout&)> act;
    } cases[] = {
        {"a new object's first computation", [](MapWindowLayout&) {},
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("big"), kBig); }},
        {"a project's object in a fresh program", [](MapWindowLayout&) {},
         [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("pbig"), kBig)); }},
        {"a project's object in the window of a small one",
         [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("small"), kSmall); },
         [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("pbig"), kBig)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.route);
        restart();
        bool watching = false;
        std::optional<Layout> underQuestion;
        QString named;
        StripsShown stripsUnderQuestion;
        w->showPolarAngleDialog = [&](int n) {
            if (watching) {
                underQuestion = layout(n);
                named = w->resultWindow(n, false)->Text1->text();
                stripsUnderQuestion = stripsOf(w->resultWindow(n, false));
            }
            w->session().object(n).ObjectPolarizerAngle = 0.5;
        };
        w->displayModeMenus()->item(kPsi)->trigger();
        ASSERT_NO_FATAL_FAILURE(c.before(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        // The object computed next has no angle yet.
        w->session().object(1).ObjectPolarizerAngle.clear();
        watching = true;
        ASSERT_NO_FATAL_FAILURE(c.act(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_TRUE(underQuestion.has_value()) << "no angle question was put: the case shows nothing";
        ASSERT_EQ(w->resultWindow(1, false)->mapImage().size(), kBig);
        const Layout drawn = layout(1);
        expectLaidOutForALargeMap(*w, drawn, 1, area());
        EXPECT_EQ(*underQuestion, drawn) << "the window under the question was not laid out for its map";
        EXPECT_EQ(named.toStdString(), w->resultWindow(1, false)->Text1->text().toStdString());
        EXPECT_NE(named.toStdString(), "1 ; 1  —  1 ; 1") << "the window under the question names no selection";
        EXPECT_EQ(stripsUnderQuestion.texts.join(QStringLiteral(", ")).toStdString(), "")
            << "the strips under the question show numbers of no map drawn";
        EXPECT_FALSE(stripsUnderQuestion.drawing) << "a strip under the question shows a scale of no map drawn";
        const StripsShown scale = stripsOf(w->resultWindow(1, false));
        EXPECT_FALSE(scale.texts.isEmpty()) << "the map's own scale shows no numbers: the test sees none";
        EXPECT_TRUE(scale.drawing) << "the map's own scale draws nothing: the test sees none";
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
            expectSeparatorUnderTheMap(held);
        }
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_EQ(layout(1), held) << "the map's landing laid the window out again";
    }
}

// ---- A window laid out while it reaches out of the area -------------------------------------------

// A map window that reaches out of the area (the main window made smaller under it, the window
// dragged partly off) makes the area show its scroll bars; laid out again, it no longer reaches out
// and the bars go: the window stands on the bottom of the area as it is without them, and inside
// its width. Bars that another window still needs stay, and the window stands above them.
TEST_F(MapWindowLayout, AWindowThatReachedOutStandsOnTheAreasEdgesWithoutTheBarsItMade)
{
    // One frame of the same size loaded into the object, which computes it again.
    const auto recompute = [](MapWindowLayout& t) {
        const QString frame = writeGreyFrames(t.dir.path(), QStringLiteral("again"), kBig).back();
        loadAndCompute(*t.w, {frame});
    };
    const auto shrink = [](MapWindowLayout& t) { t.w->resize(1024, 768); };
    const struct {
        const char* what;
        std::function<void(MapWindowLayout&)> reachOut;  // with the object's map laid out and landed
        std::function<void(MapWindowLayout&)> act;
        int window;
        bool barsStay;  // another window still reaches out
        bool keepsWidth;  // a project's object: the window keeps its width, as much of it as the area holds
    } cases[] = {
        {"the main window made smaller, the object's frames loaded again", shrink, recompute, 1, false, false},
        {"the main window made smaller, a project opened", shrink,
         [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("pbig"), kBig)); }, 1, false, true},
        {"the window dragged partly off the area's right edge, the object's frames loaded again",
         [](MapWindowLayout& t) {
             QMdiSubWindow* sub = t.mapWindow(1);
             sub->move(t.area().width() - sub->width() / 2, sub->y());
         },
         recompute, 1, false, false},
        {"the area scrolled to the far corner of the window that reaches out",
         [&](MapWindowLayout& t) {
             shrink(t);
             QApplication::processEvents();
             t.w->mdiArea->horizontalScrollBar()->setValue(t.w->mdiArea->horizontalScrollBar()->maximum());
             t.w->mdiArea->verticalScrollBar()->setValue(t.w->mdiArea->verticalScrollBar()->maximum());
         },
         recompute, 1, false, false},
        {"another object's window reaching out too",
         [&](MapWindowLayout& t) {
             t.w->menuitem_New_Click();
             t.computeFromFrames(QStringLiteral("two"), kBig);
             shrink(t);
         },
         recompute, 2, true, false},
    };
    const auto barsShown = [this] {
        QApplication::processEvents();
        return w->mdiArea->horizontalScrollBar()->isVisible() || w->mdiArea->verticalScrollBar()->isVisible();
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        computeFromFrames(QStringLiteral("big"), kBig);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_NO_FATAL_FAILURE(c.reachOut(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_TRUE(barsShown()) << "no window reaches out: the case shows nothing";
        ASSERT_NO_FATAL_FAILURE(c.act(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        const Layout l = layout(c.window);
        EXPECT_EQ(barsShown(), c.barsStay) << l;
        const QSize room = area();
        EXPECT_EQ(l.geometry.bottom(), room.height() - 1) << "the window stands off the area's bottom: " << l;
        EXPECT_GE(l.geometry.left(), 0) << l;
        if (c.keepsWidth) {
            EXPECT_EQ(l.geometry.right(), room.width() - 1) << "the window stands off the area's right edge: " << l;
        } else {
            EXPECT_EQ(l.geometry.width(), w->width() - 200) << l;
            EXPECT_LE(l.geometry.right(), room.width() - 1) << l;
        }
        expectSeparatorUnderTheMap(l);
    }
}

// ---- A window laid out while maximised or minimised, and restored -------------------------------

// The ways a user brings a maximised or minimised map window back to its own geometry.
enum class Restore {
    MenuBarButton,           // the restore button the menu bar shows for a maximised window
    SystemMenu,              // «Restore» of the window's own system menu
    AnotherWindowActivated,  // the area restores a maximised window when another one comes forward
    TitleDoubleClick,        // a double click on a minimised window's title
};

const char* nameOf(Restore r)
{
    switch (r) {
    case Restore::MenuBarButton: return "the menu bar's restore button";
    case Restore::SystemMenu: return "the system menu";
    case Restore::AnotherWindowActivated: return "another window activated";
    case Restore::TitleDoubleClick: return "a double click on the title";
    }
    return "";
}

// The window the user sees maximised or minimised, brought back by `how`; `others` are the windows
// the test watches, none of which is the one `how` brings forward.
void restore(MDIForm1& w, QMdiSubWindow& sub, Restore how, const std::vector<QMdiSubWindow*>& others)
{
    switch (how) {
    case Restore::MenuBarButton: {
        QWidget* buttons = sub.maximizedButtonsWidget();
        ASSERT_NE(buttons, nullptr) << "the menu bar shows no buttons for the maximised window";
        // Minimise, restore and close stand side by side, the restore in the middle.
        QTest::mouseClick(buttons, Qt::LeftButton, {}, buttons->rect().center());
        break;
    }
    case Restore::SystemMenu: {
        QAction* item = nullptr;
        for (QAction* a : sub.systemMenu()->actions())
            if (a->text().remove(QLatin1Char('&')) == QStringLiteral("Restore")) item = a;
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        break;
    }
    case Restore::AnotherWindowActivated: {
        QMdiSubWindow* other = nullptr;
        for (QMdiSubWindow* s : w.mdiArea->subWindowList())
            if (s != &sub && s->isVisible() && std::find(others.begin(), others.end(), s) == others.end()) other = s;
        ASSERT_NE(other, nullptr) << "no other window to bring forward";
        w.mdiArea->setActiveSubWindow(other);
        ASSERT_TRUE(other->isMaximized()) << "the area did not hand the maximised state on";
        break;
    }
    case Restore::TitleDoubleClick: {
        // Through the main window, as the window system gives it: the pointer comes onto the
        // minimised window's title, then the double click.
        QWindow* window = w.windowHandle();
        const QPoint title = window->mapFromGlobal(sub.mapToGlobal(QPoint(sub.width() / 2, sub.height() / 2)));
        QTest::lastMouseTimestamp += 10000;
        for (const QPoint p : {title - QPoint(3, 0), title})
            qt_handleMouseEvent(window, QPointF(p), window->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::NoButton,
                                QEvent::MouseMove, {}, QTest::lastMouseTimestamp++);
        svtest::leftDoubleClickAt(window, title);
        QCoreApplication::processEvents();
        break;
    }
    }
    ASSERT_FALSE(sub.isMaximized() || sub.isMinimized()) << nameOf(how) << " did not restore the window";
}

// A route that shows map windows while another map window, or their own, is maximised or
// minimised; run as it is, and with the window not maximised, the same windows are laid out alike.
struct RouteOverAMaximisedMap {
    const char* what;
    std::function<void(MapWindowLayout&, bool state)> before;  // `state`: maximise or minimise as the route does
    std::function<void(MapWindowLayout&)> act;                  // what shows the windows; its maps may be held
    std::vector<int> windows;                                   // the map windows it lays out
    std::vector<Restore> restores;
};

void computeTwoLargeObjects(MapWindowLayout& t)
{
    t.computeFromFrames(QStringLiteral("one"), kBig);
    t.w->menuitem_New_Click();
    t.computeFromFrames(QStringLiteral("two"), kBig);
}

const RouteOverAMaximisedMap kRoutes[] = {
    {"an object computed while another map is maximised",
     [](MapWindowLayout& t, bool maximise) {
         t.computeFromFrames(QStringLiteral("one"), kBig);
         if (maximise) t.mapWindow(1)->showMaximized();
         t.w->menuitem_New_Click();
     },
     [](MapWindowLayout& t) { t.computeFromFrames(QStringLiteral("two"), kBig); }, {2},
     {Restore::MenuBarButton, Restore::SystemMenu, Restore::AnotherWindowActivated}},
    {"a project's three objects opened over a maximised map",
     [](MapWindowLayout& t, bool maximise) {
         t.computeFromFrames(QStringLiteral("small"), kSmall);
         if (maximise) t.mapWindow(1)->showMaximized();
     },
     [](MapWindowLayout& t) { t.openProject(writeGreyFramesProject(t.dir.path(), QStringLiteral("three"), 3, kBig)); },
     {1, 2, 3}, {Restore::MenuBarButton, Restore::SystemMenu, Restore::AnotherWindowActivated}},
    {"a closed map brought back while another map is maximised",
     [](MapWindowLayout& t, bool maximise) {
         computeTwoLargeObjects(t);
         t.closeMap(1);
         if (maximise) t.mapWindow(2)->showMaximized();
     },
     [](MapWindowLayout& t) { t.bringBackFromWindowMenu(1); }, {1},
     {Restore::MenuBarButton, Restore::SystemMenu, Restore::AnotherWindowActivated}},
    {"a project's large object in a minimised map window of a small one",
     [](MapWindowLayout& t, bool minimise) {
         t.computeFromFrames(QStringLiteral("small"), kSmall);
         if (minimise) t.mapWindow(1)->showMinimized();
     },
     [](MapWindowLayout& t) { t.openProject(t.project(QStringLiteral("pbig"), kBig)); }, {1},
     {Restore::SystemMenu, Restore::TitleDoubleClick}},
};

// Each route, each way back, its maps held until after the restore or landed before it: the
// windows come back laid out as the same route lays them out without the maximising — as tall and
// wide as the main window allows, at the bottom of the area — and the map's landing keeps that.
TEST_F(MapWindowLayout, AWindowLaidOutWhileMaximisedIsRestoredAsLaidOutWithout)
{
    for (const RouteOverAMaximisedMap& route : kRoutes) {
        SCOPED_TRACE(route.what);
        std::map<int, Layout> expected;
        restart();
        ASSERT_NO_FATAL_FAILURE(route.before(*this, false));
        ASSERT_NO_FATAL_FAILURE(route.act(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        for (int n : route.windows) {
            expected[n] = layout(n);
            ASSERT_FALSE(expected[n].maximized || expected[n].geometry.isEmpty()) << "window " << n;
        }
        // The route lays its first window out for a large map: the comparison below means something.
        expectLaidOutForALargeMap(*w, expected[route.windows.front()], route.windows.front(), area());

        for (Restore how : route.restores)
            for (bool held : {false, true}) {
                SCOPED_TRACE(std::string(nameOf(how)) + (held ? ", the maps held" : ", the maps landed"));
                restart();
                ASSERT_NO_FATAL_FAILURE(route.before(*this, true));
                ASSERT_TRUE(sv::testing::mapsDrawn(*w));
                std::optional<WorkerGate> gate;
                if (held) gate.emplace(kDrawing);
                ASSERT_NO_FATAL_FAILURE(route.act(*this));
                if (held) {
                    ASSERT_TRUE(gate->holds()) << "the map was never held: the case shows nothing";
                } else {
                    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
                }
                layout(route.windows.front());
                std::vector<QMdiSubWindow*> watched;
                QMdiSubWindow* away = nullptr;
                for (int n : route.windows) {
                    watched.push_back(mapWindow(n));
                    ASSERT_NE(watched.back(), nullptr) << "window " << n;
                }
                for (QMdiSubWindow* s : w->mdiArea->subWindowList())
                    if (s->isVisible() && (s->isMaximized() || s->isMinimized())) away = s;
                ASSERT_NE(away, nullptr) << "no window is maximised or minimised: the case shows nothing";
                ASSERT_NO_FATAL_FAILURE(restore(*w, *away, how, watched));
                for (int n : route.windows) {
                    SCOPED_TRACE("window " + std::to_string(n));
                    EXPECT_EQ(layout(n), expected[n]);
                }
                gate.reset();
                ASSERT_TRUE(sv::testing::mapsDrawn(*w));
                for (int n : route.windows) EXPECT_EQ(layout(n), expected[n]) << "window " << n << ", once its map landed";
            }
    }
}

// A map window laid out while another window is maximised over the area stands as it stood until
// that window gives the area back (restored, or closed), then is laid out as with nothing
// maximised: the maximised window's buttons take a row of the area from the menu bar meanwhile,
// and a window laid out then would stop short of the area's bottom for good.
TEST_F(MapWindowLayout, AWindowLaidOutBehindAMaximisedOneWaitsForTheAreaGivenBack)
{
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the maximised window closed" : "the maximised window restored");
        restart();
        computeTwoLargeObjects(*this);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        QMdiSubWindow* map = mapWindow(1);
        map->setGeometry(10, 10, 400, 300);
        QMdiSubWindow* frames = w->subWindowFor(w->sourceWindow(2, false));
        ASSERT_NE(frames, nullptr);
        frames->showMaximized();
        ASSERT_TRUE(frames->isMaximized());

        placeResultWindow(*w, 1, ResultWidth::FromScales);
        QApplication::processEvents();
        EXPECT_EQ(map->geometry(), QRect(10, 10, 400, 300)) << "laid out behind the maximised window";

        if (closed) {
            frames->close();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
            // The area hands the maximised state on to the window it brings forward: the map
            // still waits, behind that one, until it too gives the area back.
            QMdiSubWindow* next = w->mdiArea->activeSubWindow();
            ASSERT_NE(next, nullptr);
            ASSERT_NE(next, map);
            if (next->isMaximized()) {
                EXPECT_EQ(map->geometry(), QRect(10, 10, 400, 300)) << "laid out behind the next maximised window";
                ASSERT_NO_FATAL_FAILURE(restore(*w, *next, Restore::SystemMenu, {map}));
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(restore(*w, *frames, Restore::SystemMenu, {map}));
        }
        const Layout given = layout(1);
        EXPECT_NE(given.geometry, QRect(10, 10, 400, 300)) << "not laid out once the area was given back";
        // A placement with nothing maximised finds it where it stands.
        placeResultWindow(*w, 1, ResultWidth::FromScales);
        EXPECT_EQ(layout(1), given);
        EXPECT_EQ(given.geometry.bottom(), area().height() - 1);
    }
}

// A map drawn again (another zoom) while its window is minimised or maximised, with no placement
// asked: the window comes back, by each route, laid out as the same drawing lays out a window left
// as it was.
TEST_F(MapWindowLayout, AWindowRedrawnWhileAwayComesBackLaidOutForItsMap)
{
    const auto start = [](MapWindowLayout& t) {
        t.computeFromFrames(QStringLiteral("small"), kSmall);
        ASSERT_TRUE(sv::testing::mapsDrawn(*t.w));
    };
    const auto redraw = [](MapWindowLayout& t) {
        t.w->Combo1->setCurrentIndex(3);
        t.w->Combo1_Click();
        ASSERT_TRUE(sv::testing::mapsDrawn(*t.w));
    };
    ASSERT_NO_FATAL_FAILURE(start(*this));
    ASSERT_NO_FATAL_FAILURE(redraw(*this));
    const Layout expected = layout(1);
    ASSERT_TRUE(expected.vBar) << "the map drawn again fits the window as before: the case shows nothing";
    expectSeparatorUnderTheMap(expected);

    const struct {
        bool minimise;
        Restore how;
    } cases[] = {{true, Restore::SystemMenu}, {true, Restore::TitleDoubleClick}, {false, Restore::SystemMenu},
                 {false, Restore::MenuBarButton}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.minimise ? "minimised, " : "maximised, ") + nameOf(c.how));
        restart();
        ASSERT_NO_FATAL_FAILURE(start(*this));
        QMdiSubWindow* sub = mapWindow(1);
        if (c.minimise) sub->showMinimized();
        else sub->showMaximized();
        ASSERT_NO_FATAL_FAILURE(redraw(*this));
        ASSERT_NO_FATAL_FAILURE(restore(*w, *sub, c.how, {}));
        EXPECT_EQ(layout(1), expected);
    }
}

// The layout is made once for each time it is asked: the place a user then gives the window is the
// place it comes back to whenever it is maximised and restored again, by any route.
TEST_F(MapWindowLayout, AWindowTheUserPlacedAfterItsRestoreIsNotMovedAgain)
{
    computeFromFrames(QStringLiteral("one"), kBig);
    mapWindow(1)->showMaximized();
    w->menuitem_New_Click();
    computeFromFrames(QStringLiteral("two"), kBig);
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    QMdiSubWindow* sub = mapWindow(2);
    ASSERT_TRUE(sub->isMaximized());
    ASSERT_NO_FATAL_FAILURE(restore(*w, *sub, Restore::MenuBarButton, {}));
    expectLaidOutForALargeMap(*w, layout(2), 2, area());

    // Dragged and resized by the user: a place the layout would never give.
    sub->setGeometry(37, 41, 640, 520);
    const QRect placed = layout(2).geometry;
    ASSERT_NE(placed.size(), QSize(w->width() - 200, w->height() - 285));
    for (Restore how : {Restore::SystemMenu, Restore::MenuBarButton, Restore::AnotherWindowActivated}) {
        SCOPED_TRACE(nameOf(how));
        w->mdiArea->setActiveSubWindow(sub);
        sub->showMaximized();
        ASSERT_NO_FATAL_FAILURE(restore(*w, *sub, how, {}));
        EXPECT_EQ(layout(2).geometry, placed);
    }
}

// What changes while the window is maximised counts at its restore: the map it then shows (another
// zoom chosen meanwhile) and the main window it then stands in.
TEST_F(MapWindowLayout, TheRestoredWindowIsLaidOutForTheMapAndMainWindowOfItsRestore)
{
    const struct {
        const char* what;
        QSize image;
        std::function<void(MapWindowLayout&)> meanwhile;
    } cases[] = {
        {"a zoom that makes a small map larger than the window", kSmall,
         [](MapWindowLayout& t) {
             ASSERT_GE(t.w->Combo1->count(), 10);
             t.w->Combo1->setCurrentIndex(9);
             t.w->Combo1_Click();
         }},
        {"the main window made smaller", kBig, [](MapWindowLayout& t) { t.w->resize(1400, 1020); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        // Small, so that its window stays inside a smaller main window.
        computeFromFrames(QStringLiteral("one"), kSmall);
        mapWindow(1)->showMaximized();
        w->menuitem_New_Click();
        computeFromFrames(QStringLiteral("two"), c.image);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_TRUE(mapWindow(2)->isMaximized());
        ASSERT_NO_FATAL_FAILURE(c.meanwhile(*this));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_TRUE(mapWindow(2)->isMaximized());
        ASSERT_NO_FATAL_FAILURE(restore(*w, *mapWindow(2), Restore::MenuBarButton, {}));
        const Layout restored = layout(2);
        EXPECT_EQ(restored.picture, mapOnScreen(2, c.image)) << restored;
        expectLaidOutForALargeMap(*w, restored, 2, area());
    }
}

}  // namespace
