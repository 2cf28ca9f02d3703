// A double click on a map is one press, whatever the tool and whether the map was out of date:
// its second press places no second rim point, chooses no second point and starts no second
// rectangle, and its release ends no drag. A double click whose first press went to a window over
// the map, which that click closed, is one press on the map. What comes afterwards goes where the
// pointer is: a move over another map reads that map's pixel.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/pressed_widget.h"
#include "tests/ui/window_clicks.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/background_work.h"

namespace {

constexpr int kS1 = 21, kS2 = 20;
const QString kFit = QStringLiteral("подбор границы сферы");

using svtest::EventCount;
using svtest::Panel;

struct MapDoubleClick : svtest::PressOnAnotherMap {
    int mode = kS1;
    int fitsStarted = 0;

    void SetUp() override
    {
        PressOnAnotherMap::SetUp();
        BackgroundWork::onStart = [this](BackgroundWork& work) {
            if (work.terms().what == kFit) ++fitsStarted;
        };
    }
    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        PressOnAnotherMap::TearDown();
    }

    // Object 2's map in front, its map current or out of date (the display mode changed while
    // object 1 was in front, so that the first press brings it to the front and asks for a redraw).
    void prepareMap2(bool stale)
    {
        if (stale) {
            w->mdiArea->setActiveSubWindow(mapSub(1));
            ASSERT_EQ(w->session().CurrentObject, 1);
            mode = mode == kS1 ? kS2 : kS1;
            w->displayModeMenus()->item(mode)->trigger();
            ASSERT_FALSE(w->mapDrawing().showsCurrentLook(2));
        } else {
            w->mdiArea->setActiveSubWindow(mapSub(2));
            ASSERT_TRUE(QTest::qWaitFor([&] { return w->mapDrawing().showsCurrentLook(2); }, 20000));
        }
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }

    // The right edge of map 2's pixel p and, two screen pixels to the right, the left part of the
    // next pixel: within the double-click distance, on another pixel of the map.
    QPoint rightEdgeOf(QPoint p) const { return at(map(2)->Picture11, QPoint(p.x() * map(2)->zoom() - 1, pixel(map(2), p).y())); }

    // A double click whose second press comes two pixels to the right of the first.
    void doubleClick(QPoint first) { svtest::leftDoubleClickAt(window(), first, first + QPoint(2, 0)); }

    // Waits until map 2 shows the display mode of the moment.
    void drawn() { ASSERT_TRUE(QTest::qWaitFor([&] { return w->mapDrawing().showsCurrentLook(2); }, 20000)); }

    // Nothing of the double click is left: no widget holds the mouse, map 2 drags nothing, a move
    // over map 2 stretches no rectangle, and a move over map 1 reads map 1's pixel.
    void expectNextInputWherePointerIs()
    {
        EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to the map";
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
        EXPECT_FALSE(map(2)->selectionDragging()) << "the map believes a drag goes on";
        const QString selection = map(2)->Text1->text();
        const auto [over2, own2] = readOut(2, {12, 9});
        EXPECT_EQ(over2.at("Label10"), "X:  12");
        EXPECT_EQ(over2, own2);
        EXPECT_EQ(map(2)->Text1->text().toStdString(), selection.toStdString()) << "a move without a button stretched a rectangle";
        const auto [over1, own1] = readOut(1, {5, 4});
        EXPECT_EQ(over1.at("Label10"), "X:  5");
        EXPECT_EQ(over1.at("Label11"), "Y:  4");
        EXPECT_EQ(over1, own1) << "the panel does not read map 1's pixel";
    }

    static int visibleMessages()
    {
        int n = 0;
        for (QWidget* top : QApplication::topLevelWidgets()) n += qobject_cast<QMessageBox*>(top) && top->isVisible();
        return n;
    }
};

TEST_F(MapDoubleClick, IsOnePressWhateverTheToolAndWhetherTheMapWasCurrent)
{
    const QPoint a{5, 4};
    const QString one = QStringLiteral("5 ; 4");
    struct Tool {
        const char* name;
        QToolButton* FormChildResult::*button;
        int kindAfter;
    };
    const Tool tools[] = {
        {"the point tool", &FormChildResult::Option1, sv::SelectionPoint},
        {"the sphere tool", &FormChildResult::Option2, sv::SelectionEllipse},
        {"the rectangle tool", &FormChildResult::Option3, sv::SelectionRectangle},
        // A press with the whole image chosen starts a rectangle with the rectangle tool.
        {"the whole image", &FormChildResult::Option4, sv::SelectionRectangle},
    };
    for (const bool stale : {false, true})
        for (const Tool& tool : tools) {
            SCOPED_TRACE(std::string(tool.name) + (stale ? ", the map out of date" : ", the map current"));
            sv::ImageObject& o = w->session().object(2);
            o.EllipseClickPoints = {};
            QTest::mouseClick(map(2)->*tool.button, Qt::LeftButton);
            ASSERT_NO_FATAL_FAILURE(prepareMap2(stale));
            EventCount doubles(map(2)->Picture11, QEvent::MouseButtonDblClick);
            // One press is one change of the selection: a rectangle's at its release, the others' at the press.
            int changes = 0;
            const auto c = QObject::connect(w.get(), &MDIForm1::selectionInForceChanged, [&](int n) { changes += n == 2; });

            doubleClick(rightEdgeOf(a));
            ASSERT_NO_FATAL_FAILURE(drawn());
            QObject::disconnect(c);
            ASSERT_EQ(doubles.count, 1) << "the second press did not come as a double click";

            EXPECT_EQ(w->session().CurrentObject, 2);
            EXPECT_EQ(o.ObjectSelectionKind, tool.kindAfter);
            EXPECT_EQ(o.ObjectPointX, a.x());
            EXPECT_EQ(o.ObjectPointY, a.y());
            EXPECT_EQ(o.ObjectCornerX, a.x());
            EXPECT_EQ(o.ObjectCornerY, a.y());
            EXPECT_EQ(map(2)->Text1->text().toStdString(), one.toStdString());
            if (tool.kindAfter == sv::SelectionEllipse) {
                EXPECT_EQ(o.ObjectMarkerShapeCount, 1) << "the second press placed a rim point";
                EXPECT_EQ(o.EllipseClickPoints, (sv::RimPoints{{{a.x(), a.y()}, {0, 0}, {0, 0}, {0, 0}}}));
            }
            EXPECT_EQ(changes, 1);
            EXPECT_EQ(fitsStarted, 0);
            expectNextInputWherePointerIs();
        }
}

// The user double-clicks one rim point by habit, then clicks two more: three rim points stand,
// no fit starts and nothing is said.
TEST_F(MapDoubleClick, WithTheSphereToolADoubleClickAndTwoClicksLeaveThreeRimPoints)
{
    const QPoint a{5, 4}, b{11, 4}, c{8, 9};
    for (const bool stale : {false, true}) {
        SCOPED_TRACE(stale ? "the map out of date" : "the map current");
        sv::ImageObject& o = w->session().object(2);
        o.EllipseClickPoints = {};
        QTest::mouseClick(map(2)->Option1, Qt::LeftButton);
        QTest::mouseClick(map(2)->Option2, Qt::LeftButton);
        ASSERT_EQ(o.ObjectMarkerShapeCount, 0);
        ASSERT_NO_FATAL_FAILURE(prepareMap2(stale));

        doubleClick(rightEdgeOf(a));
        ASSERT_NO_FATAL_FAILURE(drawn());
        for (const QPoint p : {b, c}) {
            QTest::mouseMove(window(), atPixel(2, p));
            QTest::mouseClick(window(), Qt::LeftButton, {}, atPixel(2, p));
        }
        QCoreApplication::processEvents();

        EXPECT_EQ(o.ObjectMarkerShapeCount, 3);
        EXPECT_EQ(o.EllipseClickPoints, (sv::RimPoints{{{c.x(), c.y()}, {b.x(), b.y()}, {a.x(), a.y()}, {0, 0}}}));
        EXPECT_EQ(fitsStarted, 0) << "a fit started on three rim points";
        EXPECT_FALSE(map(2)->ellipseFitRunning());
        EXPECT_FALSE(o.ObjectSphereFitted);
        EXPECT_EQ(visibleMessages(), 0);
        expectNextInputWherePointerIs();
    }
}

// The first press of a double click went to a window over the map, and its click closed that
// window: the second press is the map's one press (given to it as a plain press, its double click
// dropped), whose release ends the rectangle it began.
TEST_F(MapDoubleClick, WhoseFirstClickClosedAWindowOverTheMapIsOnePressThere)
{
    const QPoint a{5, 4};
    sv::ImageObject& o = w->session().object(2);
    QTest::mouseClick(map(2)->Option3, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(prepareMap2(false));
    const QPoint onMap = atPixel(2, a);
    const QPoint global = window()->mapToGlobal(onMap);

    QPushButton over(QStringLiteral("Да"));
    over.setWindowFlag(Qt::FramelessWindowHint);
    over.setGeometry(QRect(global - QPoint(30, 10), QSize(60, 20)));
    QObject::connect(&over, &QPushButton::clicked, &over, &QWidget::close);
    over.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over));
    ASSERT_EQ(QApplication::widgetAt(global), &over);

    EventCount doubles(map(2)->Picture11, QEvent::MouseButtonDblClick);
    EventCount presses(map(2)->Picture11, QEvent::MouseButtonPress);
    // The rectangle's one change is told at its release.
    int changes = 0;
    QObject::connect(w.get(), &MDIForm1::selectionInForceChanged, [&](int n) { changes += n == 2; });
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    svtest::leftClickAt(over.windowHandle(), over.windowHandle()->mapFromGlobal(global), t);
    ASSERT_FALSE(over.isVisible()) << "the click did not close the window over the map";
    ASSERT_EQ(QApplication::widgetAt(global), map(2)->Picture11);
    svtest::leftClickAt(window(), onMap, t + 2);
    QTest::lastMouseTimestamp = t + 4;
    QCoreApplication::processEvents();
    EXPECT_EQ(presses.count, 1) << "the second press did not reach the map as one press";
    EXPECT_EQ(doubles.count, 0) << "the map got a double click whose first press it never had";

    EXPECT_EQ(o.ObjectPointX, a.x());
    EXPECT_EQ(o.ObjectPointY, a.y());
    EXPECT_EQ(map(2)->Text1->text().toStdString(), "5 ; 4");
    EXPECT_EQ(changes, 1) << "the map's press was not ended by its release";
    expectNextInputWherePointerIs();
}

}  // namespace
