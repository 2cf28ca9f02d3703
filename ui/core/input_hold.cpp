#include "ui/core/input_hold.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <vector>

class InputHold::Filter : public QObject {
public:
    explicit Filter(Reach reach) : reach_(reach) {}

    // The windows whose close box was clicked during the hold.
    std::vector<QPointer<QWindow>> closes;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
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
            if (auto* window = qobject_cast<QWindow*>(watched)) closes.emplace_back(window);
            e->ignore();
            return true;
        default: return false;
        }
    }

private:
    Reach reach_;
};

InputHold::InputHold(Reach reach) : filter_(std::make_unique<Filter>(reach)) { qApp->installEventFilter(filter_.get()); }

InputHold::~InputHold()
{
    qApp->removeEventFilter(filter_.get());
    for (const QPointer<QWindow>& window : filter_->closes)
        if (window) QTimer::singleShot(0, window.data(), [window] { if (window) window->close(); });
}
