// A click series begun on a button of a map window's title (its close box, «_» or «□») that lies
// over another object's map. The first click closes, minimises or maximises the window, and what
// lay beneath the button comes up under the pointer; every later press of the series, within the
// double-click time and distance of the press before it, was the title's: it reaches no widget,
// and both objects' selections stay, as a project would save them. A double click on the
// title bar itself is the title's double click: it maximises the window. A click after the
// double-click time, or beyond the double-click distance, is a click of its own on the map beneath.
// The clicks come through the main window's QWindow with the window system's time stamps, the
// pointer moved onto the button first, as a hand does.
#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleHints>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>

#include "engine/result/selection.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"

namespace {

// Where the series comes down on the title of object 2's map window.
enum class Spot { CloseBox, Minimise, Maximise, TitleBar };

// What follows the series.
enum class Then {
    Nothing,
    ClickAfterTheTime,    // a click where the series was, after the double-click time of its last press
    ClickBeyondDistance,  // a click 0.1 s after the first, four map pixels away on the map beneath
};

struct Case {
    const char* name;
    Spot spot;
    int laterPresses;  // presses of the series after the first click, 60 ms apart
    Then then;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Counts the presses, double clicks and releases each widget gets.
class WidgetPresses : public QObject {
public:
    WidgetPresses() { qApp->installEventFilter(this); }
    std::map<QObject*, int> count;
    int total() const
    {
        int n = 0;
        for (const auto& [widget, c] : count) n += c;
        return n;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        const QEvent::Type t = e->type();
        if (watched->isWidgetType() &&
            (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::MouseButtonRelease))
            ++count[watched];
        return false;
    }
};

class TitleButtonsOverAMap : public svtest::PressOnAnotherMap, public ::testing::WithParamInterface<Case> {
protected:
    static constexpr int kZoom = 8;
    // The pixel of map 1 the series comes down on, and one beyond the double-click distance of it.
    const QPoint under{6, 5}, beyond{10, 5};
    QPoint target;  // on the screen
    const QString wholeImage = QString::fromStdString(sv::rectangleText(1, 1, 12, 9));
    const QString point2 = QString::fromStdString(sv::pointText(chosen.x(), chosen.y()));

    // Map 1 shows its 12 x 9 pixels large, with the whole image chosen (its rectangle tool
    // active); map 2's window lies over it, in front, the spot of its title over pixel `under`.
    void SetUp() override
    {
        PressOnAnotherMap::SetUp();
        mapSub(1)->setGeometry(300, 0, 390, 330);
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        if (map(1)->zoom() != kZoom) {
            w->rebuildZoomList();
            w->Combo1->setCurrentIndex(kZoom - 1);
            w->Combo1_Click();
            ASSERT_TRUE(sv::testing::mapsDrawn(*w));
            ASSERT_EQ(map(1)->zoom(), kZoom);
        }
        QTest::mouseClick(map(1)->Option4, Qt::LeftButton);
        ASSERT_EQ(map(1)->Text1->text(), wholeImage);
        ASSERT_EQ(map(2)->Text1->text(), point2);

        target = map(1)->Picture11->mapToGlobal(pixel(map(1), under));
        ASSERT_EQ(QApplication::widgetAt(target), map(1)->Picture11) << "the pixel is not on the screen";
        QMdiSubWindow* sub = mapSub(2);
        sub->move(sub->pos() + target - sub->mapToGlobal(spotOf(sub)));
        w->mdiArea->setActiveSubWindow(sub);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(w->session().CurrentObject, 2);
        ASSERT_EQ(QApplication::widgetAt(target), sub) << "the title of map 2's window is not over map 1";
    }

    // The spot of the case on the subwindow's title, in the subwindow's coordinates.
    QPoint spotOf(QMdiSubWindow* sub) const
    {
        switch (GetParam().spot) {
        case Spot::CloseBox: return svtest::titleButtonOf(sub, QStyle::SC_TitleBarCloseButton);
        case Spot::Minimise: return svtest::titleButtonOf(sub, QStyle::SC_TitleBarMinButton);
        case Spot::Maximise: return svtest::titleButtonOf(sub, QStyle::SC_TitleBarMaxButton);
        case Spot::TitleBar: break;
        }
        return titleBar(sub);
    }

    // What a project keeps of the objects' selections: every field of both objects' records.
    std::string selections() const
    {
        std::string text;
        for (int n : {1, 2}) {
            const sv::SelectionGeometry& g = w->session().object(n);
            text += std::to_string(g.ObjectSelectionKind) + ' ' + std::to_string(g.ObjectPointX) + ' ' +
                    std::to_string(g.ObjectPointY) + ' ' + std::to_string(g.ObjectCornerX) + ' ' +
                    std::to_string(g.ObjectCornerY) + ' ' + std::to_string(g.ObjectEllipseRadius) + "; ";
        }
        return text;
    }

    // A press of the left button and its release at `g` (on the screen), through the main window.
    void click(QPoint g, ulong t)
    {
        const QPointF p = window()->mapFromGlobal(QPointF(g));
        qt_handleMouseEvent(window(), p, QPointF(g), Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
        qt_handleMouseEvent(window(), p, QPointF(g), Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t + 5);
        QCoreApplication::processEvents();
    }
};

TEST_P(TitleButtonsOverAMap, EveryLaterPressOfTheSeriesIsTheTitles)
{
    const Case& c = GetParam();
    const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
    QMdiSubWindow* sub = mapSub(2);
    // A closed map window may be gone by the time the series ends.
    const QPointer<FormChildResult> map2 = map(2);
    const std::string before = selections();

    // The pointer comes onto the spot, then the first click.
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    const QPointF onSpot = window()->mapFromGlobal(QPointF(target));
    qt_handleMouseEvent(window(), onSpot - QPointF(3, 0), QPointF(target - QPoint(3, 0)), Qt::NoButton, Qt::NoButton,
                        QEvent::MouseMove, {}, t - 20);
    qt_handleMouseEvent(window(), onSpot, QPointF(target), Qt::NoButton, Qt::NoButton, QEvent::MouseMove, {}, t - 10);
    click(target, t);
    switch (c.spot) {
    case Spot::CloseBox: ASSERT_TRUE(!map2 || !map2->isVisible()) << "the close box did not close the window"; break;
    case Spot::Minimise: ASSERT_TRUE(sub->isMinimized()) << "«_» did not minimise the window"; break;
    case Spot::Maximise: ASSERT_TRUE(sub->isMaximized()) << "«□» did not maximise the window"; break;
    case Spot::TitleBar: ASSERT_FALSE(sub->isMaximized()); break;
    }
    if (c.spot == Spot::CloseBox || c.spot == Spot::Minimise) {
        ASSERT_EQ(QApplication::widgetAt(target), map(1)->Picture11) << "map 1 is not what lies beneath the button";
    }
    if (c.spot == Spot::Maximise) {
        ASSERT_NE(QApplication::widgetAt(target), sub) << "the title is still under the pointer";
    }

    WidgetPresses presses;
    ulong last = t;
    for (int i = 0; i < c.laterPresses; ++i) click(target, last += 60);
    if (c.spot == Spot::TitleBar) {
        EXPECT_TRUE(sub->isMaximized()) << "the double click on the title bar did not maximise its window";
        EXPECT_EQ(presses.count[sub], 2) << "the title bar did not get the double click and its release";
        EXPECT_EQ(presses.total(), 2);
    } else {
        EXPECT_EQ(presses.total(), 0) << "a later press of the series reached a widget";
    }

    QString map1 = wholeImage;
    switch (c.then) {
    case Then::Nothing: break;
    case Then::ClickAfterTheTime:
        click(target, last += interval + 50);
        map1 = QString::fromStdString(sv::pointText(under.x(), under.y()));
        break;
    case Then::ClickBeyondDistance: {
        const QPoint far = map(1)->Picture11->mapToGlobal(pixel(map(1), beyond));
        ASSERT_EQ(QApplication::widgetAt(far), map(1)->Picture11);
        ASSERT_GT((far - target).manhattanLength(), 2 * QGuiApplication::styleHints()->mouseDoubleClickDistance());
        qt_handleMouseEvent(window(), window()->mapFromGlobal(QPointF(far)), QPointF(far), Qt::NoButton, Qt::NoButton,
                            QEvent::MouseMove, {}, t + 50);
        click(far, last = t + 100);
        map1 = QString::fromStdString(sv::pointText(beyond.x(), beyond.y()));
        break;
    }
    }
    QTest::lastMouseTimestamp = last + 1000;
    if (c.then != Then::Nothing) {
        EXPECT_EQ(presses.count[map(1)->Picture11], 2) << "the click after the series did not reach map 1";
    }

    EXPECT_EQ(map(1)->Text1->text().toStdString(), map1.toStdString());
    if (map2) {
        EXPECT_EQ(map2->Text1->text().toStdString(), point2.toStdString());
        EXPECT_TRUE(map2->Option1->isChecked()) << "map 2's tool changed";
    }
    EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to a widget";
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
    EXPECT_FALSE(map(1)->selectionDragging()) << "map 1 believes a drag goes on";
    if (c.then == Then::Nothing) {
        EXPECT_EQ(selections(), before) << "an object's selection changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    MapWindows, TitleButtonsOverAMap,
    ::testing::Values(Case{"DoubleClickOnTheCloseBox", Spot::CloseBox, 1, Then::Nothing},
                      Case{"TripleClickOnTheCloseBox", Spot::CloseBox, 2, Then::Nothing},
                      Case{"DoubleClickOnMinimise", Spot::Minimise, 1, Then::Nothing},
                      Case{"TripleClickOnMinimise", Spot::Minimise, 2, Then::Nothing},
                      Case{"DoubleClickOnMaximise", Spot::Maximise, 1, Then::Nothing},
                      Case{"TripleClickOnMaximise", Spot::Maximise, 2, Then::Nothing},
                      Case{"DoubleClickOnTheTitleBarMaximises", Spot::TitleBar, 1, Then::Nothing},
                      Case{"DoubleClickOnTheCloseBoxThenAClickAfterTheTime", Spot::CloseBox, 1, Then::ClickAfterTheTime},
                      Case{"DoubleClickOnMinimiseThenAClickAfterTheTime", Spot::Minimise, 1, Then::ClickAfterTheTime},
                      Case{"TheCloseBoxThenAClickBeyondTheDistance", Spot::CloseBox, 0, Then::ClickBeyondDistance}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
