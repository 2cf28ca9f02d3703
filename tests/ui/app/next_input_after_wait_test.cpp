// A click that brings an object with an out-of-date map to the front redraws that map while the
// click goes on: the press, its drag and its release reach Qt whole, and the new map lands once the
// click has ended.
// Whatever was clicked (the map, its title bar, a frame tile of the object, the map of the object
// in front through a tile's zoom, a scroll bar of the map), what comes afterwards goes where the
// pointer is, as the window system gives it: a move over another map reads that map's pixel in
// the panel, a move in another window reaches that window, a command button gets its tooltip, no
// widget holds the mouse, and one click later nothing of it is left.
#include <QApplication>
#include <algorithm>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleHints>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "tests/ui/worker_gate.h"
#include "ui/core/input_hold.h"
#include "ui/core/yes_no_question.h"

namespace {

constexpr int kS1 = 21, kS2 = 20;
const QString kDrawing = QStringLiteral("прорисовка карты");

using svtest::EventCount;
using svtest::Panel;

struct NextInputAfterAWait : svtest::PressOnAnotherMap {
    int mode = kS1;

    // Object n's map goes out of date: the display mode changes while object 1 is in front.
    void makeMapStale(int n = 2)
    {
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        mode = mode == kS1 ? kS2 : kS1;
        w->displayModeMenus()->item(mode)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_FALSE(w->mapDrawing().showsCurrentLook(n)) << "the map is not out of date";
    }

    // `hand` is the user's click or drag, which asks for object n's map to be redrawn. True when
    // the new map landed once, after the click was over: every button up in the program's record
    // and in the window system's.
    bool mapRedrawnAfter(const std::function<void()>& hand, int n = 2)
    {
        const svtest::MapLandings landings(*w, n);
        hand();
        const bool landed = svtest::eventually([&] { return landings.count > 0 && !w->mapDrawing().underWay(n); });
        return landed && landings.count == 1 && landings.duringPress == 0;
    }

    // Another top-level window, clear of the main window's maps, tiles and command bar.
    static std::unique_ptr<QWidget> elsewhereWindow()
    {
        auto elsewhere = std::make_unique<QWidget>();
        elsewhere->setMouseTracking(true);
        elsewhere->setGeometry(700, 500, 90, 90);
        elsewhere->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(elsewhere.get(), svtest::kPatienceMs));
        return elsewhere;
    }

    // A press or a release of the left button as the window system gives it: to `to` at the
    // global point `g`, stamped `t`. The stamps of two presses within the double-click time make
    // the second a double click.
    static void handAt(QWindow* to, QEvent::Type type, QPoint g, int t)
    {
        const QPointF local = to->mapFromGlobal(QPointF(g));
        const Qt::MouseButtons buttons = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        qt_handleMouseEvent(to, local, QPointF(g), buttons, Qt::LeftButton, type, {}, t);
        // The test's own clicks afterwards are no second click of this one.
        QTest::lastMouseTimestamp = t + 1 + QGuiApplication::styleHints()->mouseDoubleClickInterval();
    }

    // What comes after the hand goes where the pointer is.
    void expectNextInputWherePointerIs(QWidget& elsewhere)
    {
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to the widget pressed";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(map(2)->selectionDragging()) << "the map still believes the button is held";

        const auto [over1, own1] = readOut(1, {5, 4});
        EXPECT_EQ(over1.at("Label10"), "X:  5");
        EXPECT_EQ(over1.at("Label11"), "Y:  4");
        EXPECT_EQ(over1, own1) << "the panel does not read map 1's pixel";
        const auto [over2, own2] = readOut(2, {3, 2});
        EXPECT_EQ(over2.at("Label10"), "X:  3");
        EXPECT_EQ(over2, own2) << "the panel does not read map 2's pixel";

        // Another top-level window gets the moves over it.
        EventCount moves(&elsewhere, QEvent::MouseMove);
        QTest::mouseMove(elsewhere.windowHandle(), QPoint(20, 20));
        QTest::mouseMove(elsewhere.windowHandle(), QPoint(30, 25));
        EXPECT_EQ(moves.count, 2) << "a move in another window went elsewhere";

        // A command button shows its tooltip.
        QApplication::setActiveWindow(w.get());
        EventCount tips(w->Command4, QEvent::ToolTip);
        const QPoint onButton = w->Command4->rect().center();
        ASSERT_EQ(QApplication::widgetAt(w->Command4->mapToGlobal(onButton)), w->Command4);
        QTest::mouseMove(window(), at(w->Command4, onButton - QPoint(2, 0)));
        QTest::mouseMove(window(), at(w->Command4, onButton));
        EXPECT_TRUE(svtest::eventually([&] { return tips.count > 0; })) << "no tooltip for the command button";
        QToolTip::hideText();

        // One click later nothing of it is left: the click goes to map 1, and the moves after it go
        // where the pointer is.
        QTest::mouseMove(window(), atPixel(1, {6, 5}));
        QTest::mouseClick(window(), Qt::LeftButton, {}, atPixel(1, {6, 5}));
        EXPECT_EQ(w->session().CurrentObject, 1);
        EXPECT_EQ(map(1)->Text1->text(), QStringLiteral("6 ; 5"));
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr);
        const auto [after2, ownAfter2] = readOut(2, {4, 3});
        EXPECT_EQ(after2.at("Label10"), "X:  4");
        EXPECT_EQ(after2, ownAfter2);
    }
};

TEST_F(NextInputAfterAWait, AClickWhoseRedrawOutlastsItLeavesTheMouseWhereThePointerIs)
{
    // Another top-level window, clear of the main window's maps, tiles and command bar.
    QWidget elsewhere;
    elsewhere.setMouseTracking(true);
    elsewhere.setGeometry(700, 500, 90, 90);
    elsewhere.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&elsewhere, svtest::kPatienceMs));
    // Object 2's frames shown in its tiles, as a load shows them.
    ASSERT_EQ(w->session().CurrentObject, 2);
    for (int t = 0; t < 4; ++t) w->paintFrameTile(t);

    const auto press = [this](QPoint p) { QTest::mousePress(window(), Qt::LeftButton, {}, p); };
    const auto release = [this](QPoint p) { QTest::mouseRelease(window(), Qt::LeftButton, {}, p); };
    const auto dragTo = [this](QPoint p) {
        QTest::mouseMove(window(), p);
        QTest::mouseRelease(window(), Qt::LeftButton, {}, p);
    };
    const auto tile = [this] { return w->sourceWindow(2, false)->Picture5[0]; };
    struct Way {
        const char* name;
        std::function<QPoint()> where;  // the point pressed, in the main window
        bool objectInFront;             // object 2 is in front already: the redraw is the click's zoom
        std::function<void(QPoint)> start, end;  // the press, and what ends it
        QString selection;  // «Габариты выделения» of map 2 afterwards, when the way chooses one
        int zoomedBy;       // a left click on a frame zooms its object in
    };
    const auto onMap2 = [this] { return atPixel(2, pressed); };
    const auto onTile = [&] { return at(tile(), tile()->rect().center()); };
    const Way ways[] = {
        {"a click on the map", onMap2, false, press, release, QStringLiteral("15 ; 11"), 0},
        // Pressed and let go at once (a touchpad's tap).
        {"a quick click on the map", onMap2, false, [this](QPoint p) { QTest::mouseClick(window(), Qt::LeftButton, {}, p); },
         [](QPoint) {}, QStringLiteral("15 ; 11"), 0},
        {"a double click on the map", onMap2, false,
         [this](QPoint p) {
             // The second press comes within the double-click time: the map gets a double click.
             QTest::lastMouseTimestamp += 10000;
             const int t = QTest::lastMouseTimestamp;
             const QPointF g = window()->mapToGlobal(QPointF(p));
             qt_handleMouseEvent(window(), p, g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
             qt_handleMouseEvent(window(), p, g, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t + 1);
             qt_handleMouseEvent(window(), p, g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t + 2);
             QTest::lastMouseTimestamp = t + 3;
         },
         [this](QPoint p) {
             qt_handleMouseEvent(window(), p, window()->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                                 QEvent::MouseButtonRelease, {}, QTest::lastMouseTimestamp += 1);
         },
         QStringLiteral("15 ; 11"), 0},
        {"a short drag on the map", onMap2, false, press, [&](QPoint) { dragTo(atPixel(2, {9, 4})); },
         QStringLiteral("9 ; 4  —  15 ; 11"), 0},
        {"a drag let go over map 1", onMap2, false, press, [&](QPoint) { dragTo(atPixel(1, {4, 4})); }, QString(), 0},
        {"a click on the map's title bar", [this] { return at(mapSub(2), titleBar(mapSub(2))); }, false, press, release,
         QString(), 0},
        {"a click on a frame tile of the object", onTile, false, press, release, QString(), 1},
        {"a zoom click on a frame tile of the object in front", onTile, true, press, release, QString(), 1},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QTest::mouseClick(map(2)->Option3, Qt::LeftButton);
        makeMapStale();
        if (way.objectInFront) {
            w->mdiArea->setActiveSubWindow(sourceSub(2));
            ASSERT_EQ(w->session().CurrentObject, 2);
            ASSERT_TRUE(sv::testing::mapsDrawn(*w));
            ASSERT_TRUE(w->mapDrawing().showsCurrentLook(2));
        }
        // The window manager makes the main window active as the click comes (the shape question
        // a drag opened may be the active window).
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        const QPoint p = way.where();
        ASSERT_NE(QApplication::widgetAt(window()->mapToGlobal(p)), &elsewhere);
        QTest::mouseMove(window(), p);
        const int zoom = w->session().object(2).ObjectZoom;
        ASSERT_TRUE(mapRedrawnAfter([&] {
            way.start(p);
            // The map waits while the button is held.
            QCoreApplication::processEvents();
            if (!way.objectInFront && QGuiApplication::mouseButtons() != Qt::NoButton) {
                EXPECT_FALSE(w->mapDrawing().showsCurrentLook(2)) << "the map was redrawn while the button was held";
            }
            way.end(p);
        })) << "the map was not redrawn after the click";
        ASSERT_EQ(w->session().CurrentObject, 2);
        ASSERT_TRUE(w->mapDrawing().showsCurrentLook(2)) << "object 2's map was not redrawn";
        if (!way.selection.isEmpty()) {
            EXPECT_EQ(map(2)->Text1->text(), way.selection);
        }
        EXPECT_EQ(w->session().object(2).ObjectZoom, zoom + way.zoomedBy);
        expectNextInputWherePointerIs(elsewhere);
    }
}

// A part of a scroll bar, in the main window's QWindow.
QPoint partOf(const svtest::PressOnAnotherMap& f, QScrollBar* bar, QStyle::SubControl part)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    if (bar->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    const QRect r = bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, bar);
    return f.at(bar, r.center());
}

// The press on a stale map's scroll bar brings its object to the front; the map is redrawn once the
// button is up. Meanwhile the bar works as on any map: its thumb follows a drag, its arrow repeats
// while held, and a layout of the window meanwhile leaves a bar that stays shown alone. The scroll
// stays when the map is redrawn.
TEST_F(NextInputAfterAWait, AStaleMapsScrollBarKeepsItsDragAndRepeatUntilTheButtonIsUp)
{
    for (const bool thumb : {true, false}) {
        SCOPED_TRACE(thumb ? "the thumb dragged" : "an arrow held");
        // A third object, larger, its map narrower than the map: the horizontal bar shows.
        if (w->session().ObjectCount < 3) {
            QTest::mouseClick(w->Command4, Qt::LeftButton);
            svtest::computeCurrentObject(*w, 4, 240, 40);
        }
        ASSERT_EQ(w->session().ObjectCount, 3);
        mapSub(3)->setGeometry(0, 270, 300, 200);
        QScrollBar* bar = map(3)->HScroll5;
        bar->setValue(0);
        ASSERT_TRUE(bar->isVisible());
        ASSERT_GT(bar->maximum(), 40);
        makeMapStale(3);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        EventCount hides(bar, QEvent::Hide);
        const QPoint p = partOf(*this, bar, thumb ? QStyle::SC_ScrollBarSlider : QStyle::SC_ScrollBarAddLine);
        ASSERT_EQ(QApplication::widgetAt(window()->mapToGlobal(p)), bar);
        QTest::mouseMove(window(), p);
        const bool redrawnAfter = mapRedrawnAfter([&] {
            QTest::mousePress(window(), Qt::LeftButton, {}, p);
            QCoreApplication::processEvents();
            ASSERT_EQ(w->session().CurrentObject, 3);
            EXPECT_FALSE(w->mapDrawing().showsCurrentLook(3)) << "the map was redrawn while the button was held";
            if (thumb) {
                ASSERT_TRUE(bar->isSliderDown());
                for (int dx = 10; dx <= 20; dx += 10) QTest::mouseMove(window(), p + QPoint(dx, 0));
                // The window laid out afresh meanwhile: the bar that stays is not hidden, and its
                // thumb goes on following the drag.
                map(3)->layoutViewportAfresh();
                const int atLayout = bar->value();
                for (int dx = 30; dx <= 40; dx += 10) QTest::mouseMove(window(), p + QPoint(dx, 0));
                EXPECT_GT(bar->value(), atLayout) << "the layout dropped the bar's thumb";
                QTest::mouseRelease(window(), Qt::LeftButton, {}, p + QPoint(40, 0));
            } else {
                const int once = bar->value();
                EXPECT_GT(once, 0);
                EXPECT_TRUE(svtest::eventually([&] { return bar->value() > once; })) << "the arrow does not repeat";
                QTest::mouseRelease(window(), Qt::LeftButton, {}, p);
            }
        }, 3);
        ASSERT_TRUE(redrawnAfter) << "the map was not redrawn after the button was let go";
        ASSERT_TRUE(w->mapDrawing().showsCurrentLook(3));
        EXPECT_FALSE(bar->isSliderDown()) << "the bar still believes its thumb is held";
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(hides.count, 0) << "the bar was hidden and shown again";
        if (thumb) {
            EXPECT_GT(bar->value(), 0) << "the thumb did not follow the drag";
        }
        EXPECT_EQ(map(3)->Picture11->x(), -bar->value()) << "the map does not show the scrolled part";
        // The window lets go of the bar: a move over map 1 reads map 1.
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr);
        const auto [over1, own1] = readOut(1, {5, 4});
        EXPECT_EQ(over1, own1);
    }
}

}  // namespace

namespace {

// A double click on the title bar of a map that needs a redraw, or of its object's frames window,
// maximises that window: the redraw its first press asks for renders while the second press comes,
// and that press reaches the title bar. The clicks come as the window system sends them, at the
// platform's double-click time, the event loop turning between them, the second one while the
// renderer is held. A hand slower than a double click is tried again.
TEST_F(NextInputAfterAWait, ADoubleClickOnTheTitleOfAWindowWhoseMapIsStaleMaximisesIt)
{
    const std::unique_ptr<QWidget> elsewhere = elsewhereWindow();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    ASSERT_GE(interval, 100) << "not a double-click time a hand keeps";
    for (const bool frames : {false, true}) {
        SCOPED_TRACE(frames ? "the title of the frames window" : "the title of the map");
        bool done = false;
        // A busy machine may be slower than a double click for a few tries: tried again until one is
        // in time.
        QElapsedTimer trying;
        trying.start();
        while (!done && trying.elapsed() < svtest::kPatienceMs) {
            for (QMdiSubWindow* s : w->mdiArea->subWindowList())
                if (s->isMaximized()) s->showNormal();
            makeMapStale();
            QApplication::setActiveWindow(w.get());
            ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
            QMdiSubWindow* sub = frames ? sourceSub(2) : mapSub(2);
            const QPoint g = sub->mapToGlobal(titleBar(sub));
            QTest::mouseMove(window(), window()->mapFromGlobal(g));
            std::optional<svtest::WorkerGate> gate(std::in_place, kDrawing);
            const int t = QTest::lastMouseTimestamp + 10000;
            bool secondSent = false;
            const auto secondClick = [&] {
                if (std::exchange(secondSent, true)) return;
                handAt(window(), QEvent::MouseButtonPress, g, t + 120);
                handAt(window(), QEvent::MouseButtonRelease, g, t + 130);
            };
            // What a drawing posts goes with this try, never into the next one with its
            // locals gone.
            QObject thisTry;
            BackgroundWork::onStart = [&](BackgroundWork& work) {
                if (work.terms().what != kDrawing || work.terms().object != &w->session().object(2)) return;
                QTimer::singleShot(0, &thisTry, [&] {
                    secondClick();
                    gate->release();
                });
            };
            handAt(window(), QEvent::MouseButtonPress, g, t);
            handAt(window(), QEvent::MouseButtonRelease, g, t + 10);
            QElapsedTimer sinceRelease;
            sinceRelease.start();
            QCoreApplication::processEvents();
            const bool inTime = sinceRelease.elapsed() < interval / 2;
            secondClick();
            const bool drawn = svtest::eventually([&] { return w->mapDrawing().showsCurrentLook(2); });
            BackgroundWork::onStart = nullptr;
            gate.reset();
            ASSERT_TRUE(drawn) << "the map was not redrawn after the double click";
            if (!inTime) continue;
            EXPECT_TRUE(sub->isMaximized()) << "the second press did not reach the title bar";
            EXPECT_EQ(w->session().CurrentObject, 2);
            sub->showNormal();
            expectNextInputWherePointerIs(*elsewhere);
            done = true;
        }
        EXPECT_TRUE(done) << "no attempt made a double click in time";
    }
}

// A double click on «Да» of a question whose button lies over another object's map: the first
// click answers the question, which closes; the second press comes to the main window beneath,
// where Qt makes it a double click by its time and place. The double click was the question's, and
// its second press does nothing beneath: the map below is not maximised, and its object does not
// come to the front.
TEST_F(NextInputAfterAWait, ADoubleClickOnYesOverAnotherMapDoesNothingThere)
{
    const std::unique_ptr<QWidget> elsewhere = elsewhereWindow();
    w->mdiArea->setActiveSubWindow(mapSub(1));
    ASSERT_EQ(w->session().CurrentObject, 1);
    QMdiSubWindow* beneath = mapSub(2);
    const QPoint g = beneath->mapToGlobal(titleBar(beneath));
    ASSERT_EQ(QApplication::widgetAt(g), beneath);
    const int t = QTest::lastMouseTimestamp + 10000;
    bool clicked = false;
    QTimer answer;
    answer.setInterval(2);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (clicked || !box || !box->windowHandle() || !box->windowHandle()->isExposed()) return;
        clicked = true;
        // The question lies where its «Да» is over the title of the map beneath.
        QAbstractButton* yes = box->button(QMessageBox::Yes);
        box->move(box->pos() + g - yes->mapToGlobal(yes->rect().center()));
        EXPECT_EQ(yes->mapToGlobal(yes->rect().center()), g);
        handAt(box->windowHandle(), QEvent::MouseButtonPress, g, t);
        handAt(box->windowHandle(), QEvent::MouseButtonRelease, g, t + 10);
    });
    answer.start();
    const std::optional<bool> replace = askYesNoOrClose(
        w.get(), QStringLiteral("Сохранить"), QStringLiteral("Файл map.bmp уже существует.\nЗаменить его?"), true);
    answer.stop();
    ASSERT_EQ(replace, std::optional<bool>(true)) << "the first click did not answer «Да»";
    // The window manager gives the main window the activation back as the question closes, and
    // the window system tells it where the pointer is: over the title, which takes it for a move.
    QApplication::setActiveWindow(w.get());
    const QPoint on = g + QPoint(1, 0);
    qt_handleMouseEvent(window(), window()->mapFromGlobal(QPointF(on)), QPointF(on), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, {}, t + 100);
    // The second press of the double click, where «Да» was.
    handAt(window(), QEvent::MouseButtonPress, on, t + 120);
    handAt(window(), QEvent::MouseButtonRelease, on, t + 130);
    QCoreApplication::processEvents();
    EXPECT_FALSE(beneath->isMaximized()) << "the second press was a double click on the title beneath";
    EXPECT_EQ(w->session().CurrentObject, 1) << "the second press brought the map beneath to the front";
    EXPECT_EQ(w->mdiArea->activeSubWindow(), mapSub(1));
    expectNextInputWherePointerIs(*elsewhere);
}

}  // namespace
