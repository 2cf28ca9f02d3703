#pragma once
// Two computed objects of different size, each with a point chosen: object 1 (12 x 9, six frames)
// and object 2 (16 x 12, four frames). The four windows lie apart, object 1's map in front, and
// the pointer is over a pixel of object 2's map that object 1 does not have. The user's hand comes
// through the main window's QWindow, as the window system gives it.
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>

#include "tests/ui/app/computed_object.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/input_hold.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace svtest {

using Panel = std::map<std::string, std::string>;

// Counts the events of one type that reach an object.
class EventCount : public QObject {
public:
    EventCount(QObject* target, QEvent::Type type) : QObject(target), type_(type) { target->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_) ++count;
        return false;
    }

private:
    QEvent::Type type_;
};

// Counts the maps of object n that land in its window, and those that landed while a button was
// held: a map that lands lays its window out, which a press under way must not meet.
class MapLandings {
public:
    MapLandings(MDIForm1& w, int n)
    {
        connection_ = QObject::connect(&w.mapDrawing(), &MainMapDrawing::drawn, [this, n](int landed) {
            if (landed != n) return;
            ++count;
            if (InputHold::buttonHeld() || QGuiApplication::mouseButtons() != Qt::NoButton) ++duringPress;
        });
    }
    ~MapLandings() { QObject::disconnect(connection_); }
    MapLandings(const MapLandings&) = delete;
    MapLandings& operator=(const MapLandings&) = delete;
    int count = 0;
    int duringPress = 0;

private:
    QMetaObject::Connection connection_;
};

// The middle of a button of a subwindow's title bar (its close box, «_», «□»), in the subwindow's
// coordinates, where the subwindow's style places it: the title bar within the subwindow's border.
inline QPoint titleButtonOf(QMdiSubWindow* sub, QStyle::SubControl button)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub) ? 0 : 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, button, sub).center();
}

// The close box of a subwindow's title bar, in the subwindow's coordinates.
inline QPoint closeBoxOf(QMdiSubWindow* sub) { return titleButtonOf(sub, QStyle::SC_TitleBarCloseButton); }

struct PressOnAnotherMap : sv::testing::QuietMainWindowTest {
    const QPoint chosen{2, 2}, pressed{15, 11};

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(780, 580);
        chooseAfterComputing(6, 12, 9, QPoint(3, 3));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        chooseAfterComputing(4, 16, 12, chosen);
        ASSERT_EQ(w->session().CurrentObject, 2);
        // Within the offscreen screen of 800 x 600, where the window system finds them.
        const QRect places[] = {{0, 0, 340, 260}, {350, 0, 340, 260}, {0, 270, 340, 200}, {350, 270, 340, 200}};
        QMdiSubWindow* subs[] = {mapSub(1), mapSub(2), sourceSub(1), sourceSub(2)};
        for (int i = 0; i < 4; ++i) subs[i]->setGeometry(places[i]);
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    }

    void chooseAfterComputing(int frames, int width, int height, QPoint at)
    {
        computeCurrentObject(*w, frames, width, height);
        FormChildResult* r = w->resultWindow(w->session().CurrentObject, false);
        QTest::mouseClick(r->Option1, Qt::LeftButton);
        QTest::mouseClick(r->Picture11, Qt::LeftButton, {}, pixel(r, at));
    }

    // The middle of map pixel `at`, 1-based, on a result window's map picture.
    static QPoint pixel(const FormChildResult* r, QPoint at)
    {
        const int z = r->zoom();
        return QPoint((at.x() - 1) * z + z / 2, (at.y() - 1) * z + z / 2);
    }

    FormChildResult* map(int n) const { return w->resultWindow(n, false); }
    QMdiSubWindow* mapSub(int n) const { return w->subWindowFor(w->resultWindow(n, false)); }
    QMdiSubWindow* sourceSub(int n) const { return w->subWindowFor(w->sourceWindow(n, false)); }

    // Every text of the readout panel, by control.
    Panel panel() const
    {
        Panel texts;
        for (const QLabel* l : w->indicatorPanel->findChildren<QLabel*>())
            texts[l->objectName().toStdString()] = l->text().toStdString();
        return texts;
    }

    // The panel after a move through the window onto map n's pixel p (from its left neighbour),
    // and the panel map n itself gives for that pixel.
    std::pair<Panel, Panel> readOut(int n, QPoint p)
    {
        QTest::mouseMove(window(), atPixel(n, p - QPoint(1, 0)));
        QTest::mouseMove(window(), atPixel(n, p));
        const Panel seen = panel();
        FormChildResult* r = map(n);
        for (const QPoint q : {p - QPoint(1, 0), p}) {
            const QPoint m = pixel(r, q);
            r->Picture11_MouseMove(Qt::NoButton, m.x(), m.y());
        }
        return {seen, panel()};
    }

    // A press of the left button where the window system would deliver it.
    void pressAt(QWidget* target, QPoint at)
    {
        ASSERT_EQ(QApplication::widgetAt(target->mapToGlobal(at)), target);
        QTest::mousePress(target, Qt::LeftButton, {}, at);
        QTest::mouseRelease(target, Qt::LeftButton, {}, at);
    }

    // The middle of a subwindow's title bar, in the subwindow's coordinates.
    static QPoint titleBar(QMdiSubWindow* sub)
    {
        QStyleOptionTitleBar opt;
        opt.initFrom(sub);
        const int title = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
        return QPoint(sub->width() / 3, title / 2);
    }

    void pressTitleBar(QMdiSubWindow* sub) { pressAt(sub, titleBar(sub)); }

    // The main window's QWindow, and a point of one of its widgets in the QWindow's coordinates.
    QWindow* window() const { return w->windowHandle(); }
    QPoint at(const QWidget* widget, QPoint p) const { return window()->mapFromGlobal(widget->mapToGlobal(p)); }
    QPoint atPixel(int n, QPoint p) const { return at(map(n)->Picture11, pixel(map(n), p)); }
};

}  // namespace svtest
