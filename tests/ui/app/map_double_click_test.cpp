// A double click on a map is one press, whatever the tool and whether the map was out of date:
// its second press places no second rim point, chooses no second point and starts no second
// rectangle, and its release ends no drag. A double click whose first press went to a window over
// the map, which that click closed, was the window's: its second press does nothing on the map.
// What comes afterwards goes where the pointer is: a move over another map reads that map's pixel.
#include <QApplication>
#include <QGuiApplication>
#include <QStyleHints>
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

#include "engine/result/selection_name.h"
#include "tests/ui/app/gradation_note_hand.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"
#include "tests/ui/window_clicks.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/result/FormSelection.h"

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
            ASSERT_TRUE(sv::testing::mapsDrawn(*w));
            ASSERT_FALSE(w->mapDrawing().showsCurrentLook(2));
        } else {
            w->mdiArea->setActiveSubWindow(mapSub(2));
            ASSERT_NO_FATAL_FAILURE(drawn());
        }
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    }

    // The right edge of map 2's pixel p and, two screen pixels to the right, the left part of the
    // next pixel: within the double-click distance, on another pixel of the map.
    QPoint rightEdgeOf(QPoint p) const { return at(map(2)->Picture11, QPoint(p.x() * map(2)->zoom() - 1, pixel(map(2), p).y())); }

    // A double click whose second press comes two pixels to the right of the first.
    void doubleClick(QPoint first) { svtest::leftDoubleClickAt(window(), first, first + QPoint(2, 0)); }

    // Waits until map 2 shows the display mode of the moment, and every map asked for has landed.
    void drawn()
    {
        ASSERT_TRUE(svtest::eventually([&] { return w->mapDrawing().showsCurrentLook(2) && !w->mapDrawing().anyUnderWay(); }));
    }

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
// window: the double click was the window's, and its second press, its drag and its release reach
// the map neither as a press nor as a double click. The point chosen stays.
TEST_F(MapDoubleClick, WhoseFirstClickClosedAWindowOverTheMapDoesNothingThere)
{
    const QPoint a{5, 4};
    sv::ImageObject& o = w->session().object(2);
    QTest::mouseClick(map(2)->Option1, Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(prepareMap2(false));
    ASSERT_EQ(o.ObjectPointX, chosen.x());
    const QString before = map(2)->Text1->text();
    const QPoint onMap = atPixel(2, a);
    const QPoint global = window()->mapToGlobal(onMap);

    QPushButton over(QStringLiteral("Да"));
    over.setWindowFlag(Qt::FramelessWindowHint);
    over.setGeometry(QRect(global - QPoint(30, 10), QSize(60, 20)));
    QObject::connect(&over, &QPushButton::clicked, &over, &QWidget::close);
    over.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&over, svtest::kPatienceMs));
    ASSERT_EQ(QApplication::widgetAt(global), &over);

    EventCount doubles(map(2)->Picture11, QEvent::MouseButtonDblClick);
    EventCount presses(map(2)->Picture11, QEvent::MouseButtonPress);
    EventCount releases(map(2)->Picture11, QEvent::MouseButtonRelease);
    int changes = 0;
    QObject::connect(w.get(), &MDIForm1::selectionInForceChanged, [&](int n) { changes += n == 2; });
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    svtest::leftClickAt(over.windowHandle(), over.windowHandle()->mapFromGlobal(global), t);
    ASSERT_FALSE(over.isVisible()) << "the click did not close the window over the map";
    ASSERT_EQ(QApplication::widgetAt(global), map(2)->Picture11);
    // The second press, a move of two pixels with the button held, and the release.
    const QPoint further = atPixel(2, a + QPoint(2, 0));
    qt_handleMouseEvent(window(), onMap, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t + 2);
    qt_handleMouseEvent(window(), further, window()->mapToGlobal(further), Qt::LeftButton, Qt::NoButton, QEvent::MouseMove, {},
                        t + 3);
    qt_handleMouseEvent(window(), further, window()->mapToGlobal(further), Qt::NoButton, Qt::LeftButton,
                        QEvent::MouseButtonRelease, {}, t + 4);
    QTest::lastMouseTimestamp = t + 5;
    QCoreApplication::processEvents();
    EXPECT_EQ(presses.count, 0) << "the second press reached the map";
    EXPECT_EQ(doubles.count, 0) << "the map got a double click whose first press it never had";
    EXPECT_EQ(releases.count, 0) << "the map got the release of a press it never had";

    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
    EXPECT_EQ(o.ObjectPointX, chosen.x());
    EXPECT_EQ(o.ObjectPointY, chosen.y());
    EXPECT_EQ(map(2)->Text1->text().toStdString(), before.toStdString());
    EXPECT_EQ(changes, 0);
    expectNextInputWherePointerIs();
}

// Object 2's rectangle «3 ; 3 — 10 ; 8», dragged through the window with the rectangle tool, and
// the shape question it asks, placed so that its «ОК» lies over pixel `under` of the map, outside
// the rectangle.
struct RectangleOnTheMap : MapDoubleClick {
    static constexpr int kZoom = 8;
    const QPoint from{3, 3}, to{10, 8}, under{14, 10};

    // Where the button was placed over the map.
    QPoint overMap;

    FormSelection* drawAndAsk()
    {
        QTest::mouseClick(map(2)->Option3, Qt::LeftButton);
        prepareMap2(false);
        // A map large enough for a click 100 pixels away from another.
        if (map(2)->zoom() != kZoom) {
            w->rebuildZoomList();
            w->Combo1->setCurrentIndex(kZoom - 1);
            w->Combo1_Click();
            EXPECT_EQ(map(2)->zoom(), kZoom);
            drawn();
        }
        // Room for the map at that zoom beside the window's controls.
        mapSub(2)->setGeometry(300, 0, 470, 420);
        QTest::mouseMove(window(), atPixel(2, from));
        QTest::mousePress(window(), Qt::LeftButton, {}, atPixel(2, from));
        QTest::mouseMove(window(), atPixel(2, to));
        QTest::mouseRelease(window(), Qt::LeftButton, {}, atPixel(2, to));
        FormSelection* q = FormSelection::askedAbout(w.get(), 2);
        EXPECT_NE(q, nullptr) << "the rectangle asked no shape";
        if (!q) return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(q, svtest::kPatienceMs));
        overMap = placeOver(q, q->Command1);
        return q;
    }

    // `dialog` moved so that its `button` lies over the middle of map 2's pixel `under`: that
    // point, on the screen.
    QPoint placeOver(QWidget* dialog, QWidget* button)
    {
        const QPoint target = window()->mapToGlobal(atPixel(2, under));
        dialog->move(dialog->pos() + target - button->mapToGlobal(button->rect().center()));
        EXPECT_TRUE(svtest::eventually([&] { return QApplication::widgetAt(target) == button; }))
            << "the button is not over the map";
        return target;
    }

    void expectTheRectangle()
    {
        const sv::ImageObject& o = w->session().object(2);
        EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionRectangle);
        EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), from);
        EXPECT_EQ(QPoint(o.ObjectCornerX, o.ObjectCornerY), to);
        EXPECT_EQ(map(2)->Text1->text().toStdString(), "3 ; 3  —  10 ; 8");
    }
};

// A double click on «ОК» of the shape question lying over the map: the first click answers it, the
// second press is the question's too. The rectangle stays with the shape answered, and the map gets
// nothing, wherever within the double-click distance the second press comes.
TEST_F(RectangleOnTheMap, ADoubleClickOnTheShapeQuestionsOKKeepsTheRectangleAndItsShape)
{
    for (const QPoint off : {QPoint(0, 0), QPoint(3, 1)}) {
        SCOPED_TRACE(off.isNull() ? "the second press where the first was" : "the second press three pixels off");
        sv::ImageObject& o = w->session().object(2);
        o.ObjectAskShape = true;
        FormSelection* q = drawAndAsk();
        ASSERT_NE(q, nullptr);
        ASSERT_NO_FATAL_FAILURE(expectTheRectangle());
        const QPointer<FormSelection> question = q;
        QWindow* questionWindow = q->windowHandle();
        const QPoint g = overMap;
        EventCount presses(map(2)->Picture11, QEvent::MouseButtonPress);
        EventCount doubles(map(2)->Picture11, QEvent::MouseButtonDblClick);

        QTest::lastMouseTimestamp += 10000;
        const ulong t = QTest::lastMouseTimestamp;
        svtest::leftClickAt(questionWindow, questionWindow->mapFromGlobal(g), t);
        ASSERT_TRUE(!question || !question->isVisible()) << "«ОК» did not close the question";
        svtest::leftClickAt(window(), window()->mapFromGlobal(g + off), t + 100);
        QTest::lastMouseTimestamp = t + 1000;
        QCoreApplication::processEvents();

        EXPECT_EQ(presses.count + doubles.count, 0) << "the second press reached the map";
        expectTheRectangle();
        EXPECT_FALSE(o.ObjectAskShape) << "the shape answered is lost";
        EXPECT_EQ(FormSelection::askedAbout(w.get(), 2), nullptr);
        expectNextInputWherePointerIs();
    }
}

// A click on «ОК», and 0.2 s later a click on the map 100 pixels away: no double click, the map's
// click acts as any click does (the rectangle tool's press and release choose that pixel).
TEST_F(RectangleOnTheMap, AClickOnOKThenAClickOnTheMapFarAwayActs)
{
    FormSelection* q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    QWindow* questionWindow = q->windowHandle();
    const QPoint g = overMap;
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    svtest::leftClickAt(questionWindow, questionWindow->mapFromGlobal(g), t);
    ASSERT_FALSE(w->session().object(2).ObjectAskShape);
    const QPoint far = g - QPoint(100, 0);
    ASSERT_EQ(QApplication::widgetAt(far), map(2)->Picture11);
    const QPoint onMap = map(2)->Picture11->mapFromGlobal(far);
    const int z = map(2)->zoom();
    const QPoint pixel(onMap.x() / z + 1, onMap.y() / z + 1);
    ASSERT_NE(pixel, under);
    EventCount presses(map(2)->Picture11, QEvent::MouseButtonPress);
    svtest::leftClickAt(window(), window()->mapFromGlobal(far), t + 200);
    QTest::lastMouseTimestamp = t + 1000;
    QCoreApplication::processEvents();

    EXPECT_EQ(presses.count, 1);
    const sv::ImageObject& o = w->session().object(2);
    EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), pixel);
    EXPECT_EQ(QPoint(o.ObjectCornerX, o.ObjectCornerY), pixel);
    EXPECT_EQ(map(2)->Text1->text(), QStringLiteral("%1 ; %2").arg(pixel.x()).arg(pixel.y()));
}

// The gradation analysis of the rectangle, its note «Решение этой задачи…» lying over the map. A
// double click on the note's «OK»: the second press is the note's, and the window analyses and names
// the rectangle. A selection replaced while the note is open (as a completion or a stray press
// would) is not analysed in its place: the command says so.
TEST_F(RectangleOnTheMap, TheGradationCommandAnalysesTheRectangleItWasGiven)
{
    enum class Meanwhile { DoubleClickOnOK, SelectionReplaced };
    for (const Meanwhile meanwhile : {Meanwhile::DoubleClickOnOK, Meanwhile::SelectionReplaced}) {
        SCOPED_TRACE(meanwhile == Meanwhile::DoubleClickOnOK ? "a double click on «OK»" : "the selection replaced meanwhile");
        w->session().object(2).ObjectAskShape = true;
        FormSelection* q = drawAndAsk();
        ASSERT_NE(q, nullptr);
        q->Command1->click();
        ASSERT_NO_FATAL_FAILURE(expectTheRectangle());
        sv::ImageObject& o = w->session().object(2);
        const QString rectangle = QString::fromStdString(sv::selectionName(o));
        FormAnaliz2* f = gradationWindow(*w);
        f->hide();
        f->setWindowTitle(QString());

        svtest::GradationNoteHand hand([&](QMessageBox* box, QAbstractButton* ok) {
            if (meanwhile == Meanwhile::SelectionReplaced) {
                const QPoint p = PressOnAnotherMap::pixel(map(2), under);
                map(2)->Picture11_MouseDown(Qt::LeftButton, p.x(), p.y());
                map(2)->Picture11_MouseUp(Qt::LeftButton, p.x(), p.y());
                ok->click();
                return;
            }
            const QPoint g = placeOver(box, ok);
            QTest::lastMouseTimestamp += 10000;
            const ulong t = QTest::lastMouseTimestamp;
            svtest::leftClickAt(box->windowHandle(), box->windowHandle()->mapFromGlobal(g), t);
            svtest::leftClickAt(window(), window()->mapFromGlobal(g), t + 100);
            QTest::lastMouseTimestamp = t + 1000;
        });
        modal::setNonBlocking(false);
        gradationCommand5(*w, 2, nullptr);
        modal::setNonBlocking(true);
        ASSERT_TRUE(hand.acted) << "no note was shown";
        if (meanwhile == Meanwhile::DoubleClickOnOK) {
            EXPECT_TRUE(svtest::eventually([&] { return f->isVisible() && f->windowTitle().endsWith(rectangle); }))
                << f->windowTitle().toStdString();
            hand.stop();
            expectTheRectangle();
            EXPECT_EQ(o.gradation.GradationSamplesRegion, rectangle.toStdString());
            EXPECT_TRUE(hand.said.isEmpty()) << hand.said.join(QLatin1Char('|')).toStdString();
        } else {
            for (int i = 0; i < 20; ++i) QTest::qWait(10);
            hand.stop();
            EXPECT_EQ(hand.said, QStringList{QStringLiteral("Выделение объекта № 2 изменилось, пока был открыт диалог: "
                                                       "анализ градаций не выполнен.")});
            EXPECT_FALSE(f->isVisible()) << "the selection made meanwhile was analysed: " << f->windowTitle().toStdString();
        }
        f->hide();
    }
}

}  // namespace
