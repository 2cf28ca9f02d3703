#include "ui/core/input_hold.h"

#include "ui/core/modal_gate.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace {

int g_holds = 0;  // holds alive, nested ones included

// The windows whose close box was clicked while input was held, closed once no hold is left.
std::vector<QPointer<QWidget>>& closesHeld()
{
    static std::vector<QPointer<QWidget>> windows;
    return windows;
}

void closeHeldWindows()
{
    if (g_holds > 0) return;  // a hold began meanwhile: its end closes them
    auto windows = std::move(closesHeld());
    closesHeld().clear();
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
}

QWidget* widgetOf(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched)) return widget;
    if (auto* window = qobject_cast<QWindow*>(watched))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == window) return top;
    return nullptr;
}

}  // namespace

class InputHold::Filter : public QObject {
public:
    explicit Filter(Reach reach) : reach_(reach), modalBefore_(QApplication::activeModalWidget()) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // A question the work itself asks meanwhile (a frame without a path while a training set
        // is built) is answered by the user: the window system keeps the input to it alone, and
        // what was typed before it opened has been dropped already.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != modalBefore_) return false;
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride: return true;
        default: break;
        }
        if (reach_ != Everything) return false;
        if (e->isInputEvent()) return true;
        switch (e->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::DragLeave:
        case QEvent::Drop: return true;
        case QEvent::Close:
            // Only the window system's close box: a window the program closes itself closes.
            if (!e->spontaneous()) return false;
            if (QWidget* w = widgetOf(watched)) closesHeld().emplace_back(w);
            e->ignore();
            return true;
        default: return false;
        }
    }

private:
    Reach reach_;
    QPointer<QWidget> modalBefore_;  // the dialog open when the hold began, if any
};

InputHold::InputHold(Reach reach) : filter_(std::make_unique<Filter>(reach))
{
    ++g_holds;
    qApp->installEventFilter(filter_.get());
}

InputHold::~InputHold()
{
    qApp->removeEventFilter(filter_.get());
    // Closed from the event loop, and not under a dialog or a command that waits for its work:
    // the command whose work held the close has returned by then.
    if (--g_holds == 0 && !closesHeld().empty())
        QTimer::singleShot(0, qApp, [] { modal::whenNoDialog(nullptr, [] { closeHeldWindows(); }); });
}
