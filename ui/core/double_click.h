#pragma once
// A double click is one act. The window system makes the second press of a double click a
// double-click event, and Qt's default hands that event to the widget as a second press; on the
// platform this program follows, the second press of a double click is the double click alone.
// A widget whose presses act records them here and asks, at a double click, whether it continues
// a click the widget had itself: then it is no second press, and the release that ends it ends no
// press either. A double click whose first press went to another widget (still shown, or hidden by
// that press) is the widget's first press, and counts as one. (One whose first click closed its
// window, or closed, minimised or maximised a subwindow by its title's buttons, reaches no widget
// at all, nor does any later press of that click series.)
#include <QPointer>
#include <QtGlobal>

class QAbstractItemView;
class QMouseEvent;
class QObject;

// The names of `view` (a list of files) open on a double click of the left button only: a double
// click of another button is nothing more than its first press, which chose the name.
void openOnLeftDoubleClickOnly(QAbstractItemView* view);

class PressRecord {
public:
    // A press the widget acted on, or a double click it took as its first press.
    void pressed(QObject* receiver, const QMouseEvent& e);
    // Whether the double click `e` continues the click `receiver` had: the widget's last press was
    // of the same button within the double-click time. Such a double click, and its release,
    // belong to that click; the release is marked to be let go.
    bool continuesClick(QObject* receiver, const QMouseEvent& e);
    // Whether the release `e` ends a double click that continued the widget's click (and so ends
    // no press of its own). Forgets it.
    bool endsDoubleClick(const QMouseEvent& e);

private:
    QPointer<QObject> receiver_;
    Qt::MouseButton button_ = Qt::NoButton;
    quint64 time_ = 0;
    Qt::MouseButtons doubleClicked_;
};
