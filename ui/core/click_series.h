#pragma once
// A click series: presses of one button that follow each other within the double-click time and
// distance, each of the press before it (a double click, a triple click, and on), judged by the
// time stamps the window system gave the clicks, never by when the program came to handle them: a
// program busy for a moment handles a quick second press late, and it is still the second press.
//
// A series whose earlier click closed or hid its window was aimed at that window: every later press
// of it goes nowhere, however many follow. So was one whose earlier click went to a subwindow's
// title and closed, minimised, maximised or restored it by the buttons there, when its next press
// would reach another widget: the widget beneath never had the series' first press. (A widget that
// hides or moves itself at its press leaves the next press to what it uncovers.) A window the
// window system closes from its own close box starts such a series: the click on the close box
// never comes to the program, which sees only the close. The close is placed in the window system's
// clock by the time the window system gives it (X11's close message carries the time of the click
// that closed); where it gives none, by the last pointer event the program saw and the time gone
// since.
#include <QElapsedTimer>
#include <QPoint>
#include <QPointer>
#include <QtGlobal>
#include <memory>
#include <optional>

class QMouseEvent;
class QWidget;
class QWindow;

class ClickSeries {
public:
    ClickSeries();
    ~ClickSeries();
    ClickSeries(const ClickSeries&) = delete;
    ClickSeries& operator=(const ClickSeries&) = delete;

    // Begins to read the window system's requests to close, once the application is made; called
    // with every event the application gives, it looks once.
    void watchWindowSystem();

    // A pointer event the window system gave a window: the last one tells the window system's time.
    void sawPointerEvent(const QMouseEvent& e);
    // Whether `press` continues the series of the last press: of its button, no earlier than it and
    // within the double-click time of it, within the double-click distance.
    bool continuesPress(const QMouseEvent& press) const;
    // Whether `press` is the next click after a close box's click, the first press since: within
    // the double-click time and distance of it (of any button).
    bool continuesClose(const QMouseEvent& press) const;
    // Whether an earlier click of the last press's series closed or hid its window.
    bool lost() const { return last_.valid && last_.lost; }
    // `press` is the series' latest: the next press of it when it continues it, else the first of a
    // new one. `lost`: an earlier click of the series closed or hid its window. A press that is not
    // lost is given to a widget next (`takenBy`).
    void add(const QMouseEvent& press, bool lost);
    // A widget got a press or a double click: the first one to get the last press since it came to
    // its window took it (its parents get it after it). Kept when it is a subwindow.
    void takenBy(QWidget& widget);
    // No widget takes the last press: a wait dropped it at its window.
    void takenByNone();
    // Whether the subwindow that took the last press is gone for `press`, come to `window`: `press`
    // would reach another widget, and the subwindow closed, hid or changed its state (minimised,
    // maximised, restored) since it took it. Nothing when no subwindow took the last press.
    std::optional<bool> takerGone(QWindow& window, const QMouseEvent& press) const;
    // The window system closed `window` with the pointer on its frame, at `pointer`: a click on its
    // close box, which the program did not see. Not one when the window system tells its requests
    // to close and made none.
    void closedFromFrame(QWindow& window, QPoint pointer);

private:
    struct Click {
        bool valid = false;
        Qt::MouseButton button = Qt::NoButton;  // none: any button (a close box's click)
        bool stamped = false;                   // `stamp` known; else by `handled`
        quint64 stamp = 0;                      // in the window system's clock
        quint64 notBefore = 0;                  // a press stamped earlier belongs to another clock
        QPoint at;
        bool lost = false;      // (of a press) an earlier click of its series closed or hid its window
        QElapsedTimer handled;  // since the program handled it
    };
    static bool followedBy(const Click& click, const QMouseEvent& press);
    Click last_;   // the last press
    Click close_;  // a close box's click since it

    // The subwindow that took the last press, and its state as it took it.
    struct Taker {
        QPointer<QWidget> widget;
        bool known = false;    // a subwindow took it
        bool awaited = false;  // the press came to its window, and no widget has taken it yet
        Qt::WindowStates state;
    };
    Taker taker_;

    // The last pointer event's time stamp and since when the program has it.
    bool seen_ = false;
    quint64 seenStamp_ = 0;
    QElapsedTimer sinceSeen_;

    // The window system's requests to close, where the program can read their times.
    class WindowManagerCloses;
    std::unique_ptr<WindowManagerCloses> closes_;
    bool looked_ = false;
};
