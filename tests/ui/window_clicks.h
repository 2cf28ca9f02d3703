#pragma once
// Clicks as the window system gives them to a QWindow, with their times: a double click is a press
// and its release, then a second press within the double-click time, which Qt makes a double-click
// event, and its release.
#include <QCoreApplication>
#include <QCursor>
#include <QPoint>
#include <optional>
#include <QTest>
#include <QWindow>

namespace svtest {

// A press of `button` and its release at `p` of `window`, at time `t` and `t + 1`.
inline void clickAt(QWindow* window, QPoint p, ulong t, Qt::MouseButton button)
{
    const QPointF g = window->mapToGlobal(QPointF(p));
    qt_handleMouseEvent(window, p, g, button, button, QEvent::MouseButtonPress, {}, t);
    qt_handleMouseEvent(window, p, g, Qt::NoButton, button, QEvent::MouseButtonRelease, {}, t + 1);
}

inline void leftClickAt(QWindow* window, QPoint p, ulong t) { clickAt(window, p, t, Qt::LeftButton); }

// A double click of `button` at `p`, its second press at `second` (within the double-click
// distance of `p`, `p` itself when not given). Long after any click before it, so that its first
// press is a press.
inline void doubleClickAt(QWindow* window, QPoint p, Qt::MouseButton button, std::optional<QPoint> second = std::nullopt)
{
    QTest::lastMouseTimestamp += 10000;
    const ulong t = QTest::lastMouseTimestamp;
    clickAt(window, p, t, button);
    clickAt(window, second.value_or(p), t + 2, button);
    QTest::lastMouseTimestamp = t + 4;
}

// The pointer put back where it was when the test is over, for a test that moves it (onto a close
// box of the window system's): a window closed later under it would seem closed from its frame.
struct PointerPutBack {
    QPoint at = QCursor::pos();
    PointerPutBack() = default;
    PointerPutBack(const PointerPutBack&) = delete;
    PointerPutBack& operator=(const PointerPutBack&) = delete;
    ~PointerPutBack()
    {
        QCursor::setPos(at);
        QCoreApplication::processEvents();
    }
};

inline void leftDoubleClickAt(QWindow* window, QPoint p, std::optional<QPoint> second = std::nullopt)
{
    doubleClickAt(window, p, Qt::LeftButton, second);
}

}  // namespace svtest
