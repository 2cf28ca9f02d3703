#pragma once
// Clicks as the window system gives them to a QWindow, with their times: a double click is a press
// and its release, then a second press within the double-click time, which Qt makes a double-click
// event, and its release.
#include <QPoint>
#include <optional>
#include <QTest>
#include <QWindow>

namespace svtest {

// A press of the left button and its release at `p` of `window`, at time `t` and `t + 1`.
inline void leftClickAt(QWindow* window, QPoint p, ulong t)
{
    const QPointF g = window->mapToGlobal(QPointF(p));
    qt_handleMouseEvent(window, p, g, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, t);
    qt_handleMouseEvent(window, p, g, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, t + 1);
}

// A double click of the left button at `p`, its second press at `second` (within the double-click
// distance of `p`, `p` itself when not given). Long after any click before it, so that its first
// press is a press.
inline void leftDoubleClickAt(QWindow* window, QPoint p, std::optional<QPoint> second = std::nullopt)
{
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    leftClickAt(window, p, t);
    leftClickAt(window, second.value_or(p), t + 2);
    QTest::lastMouseTimestamp = t + 4;
}

}  // namespace svtest
