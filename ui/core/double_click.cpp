/*
 * Tells a double click that continues a widget's own click from one that counts as its first
 * press, and filters double clicks on item views. A recorded press is matched by at most one
 * double click, which marks its button until the release takes the mark away.
 */
#include "ui/core/double_click.h"

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

void PressRecord::pressed(QObject* receiver, const QMouseEvent& e)
{
    receiver_ = receiver;
    button_ = e.button();
    time_ = e.timestamp();
    // A fresh press of a button ends whatever double click of it was left open.
    doubleClicked_ &= ~Qt::MouseButtons(e.button());
}

bool PressRecord::continuesClick(QObject* receiver, const QMouseEvent& e)
{
    const quint64 interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    // The order test must precede the subtraction: the times are unsigned, so an earlier stamp
    // would wrap to a huge difference. With an interval of 400, a press at 1000 is continued at
    // 1400, not at 1401.
    const bool ours = receiver_ == receiver && receiver != nullptr && button_ == e.button() &&
                      e.timestamp() >= time_ && e.timestamp() - time_ <= interval;
    if (ours) {
        doubleClicked_ |= e.button();
        // The third press is a press again, whatever its time.
        receiver_ = nullptr;
    }
    return ours;
}

bool PressRecord::endsDoubleClick(const QMouseEvent& e)
{
    if (!(doubleClicked_ & e.button())) return false;
    doubleClicked_ &= ~Qt::MouseButtons(e.button());
    return true;
}

namespace {

class LeftDoubleClickOnly : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        return e->type() == QEvent::MouseButtonDblClick && static_cast<QMouseEvent*>(e)->button() != Qt::LeftButton;
    }
};

}  // namespace

void openOnLeftDoubleClickOnly(QAbstractItemView* view)
{
    QWidget* viewport = view->viewport();
    if (viewport->findChild<LeftDoubleClickOnly*>(QString(), Qt::FindDirectChildrenOnly)) return;
    // The viewport, which receives the view's mouse events, owns the filter and deletes it.
    viewport->installEventFilter(new LeftDoubleClickOnly(viewport));
}
