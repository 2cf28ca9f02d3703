#include "ui/core/window_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QWidget>

namespace window_keys {
namespace {

constexpr const char* kPressesOnReturn = "pressesFocusedButtonOnReturn";

// Looks at the key before the button does: a control between the button and its window (an
// object window of the main window takes every key for its arrow keys) never sees it. Installed
// once on the application; it acts for the windows that asked for it, and their subwindows.
class ReturnPresses : public QObject {
public:
    explicit ReturnPresses(QObject* parent) : QObject(parent) { setObjectName(QLatin1String(kPressesOnReturn)); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b || b->isCheckable() || !b->isEnabled() || !b->isVisible() || b->window()->focusWidget() != b) return false;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) return false;
        // The button's own window asked, or a subwindow of it on the way there.
        bool asked = false;
        for (const QWidget* w = b; w && !asked; w = w->isWindow() ? nullptr : w->parentWidget())
            asked = w->property(kPressesOnReturn).toBool();
        if (!asked) return false;
        if (!k->isAutoRepeat()) b->click();
        return true;
    }
};

class FocusOnShow : public QObject {
public:
    FocusOnShow(QWidget* window, QWidget* control) : QObject(window), window_(window), control_(control) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (watched == window_ && e->type() == QEvent::Show && control_ && control_->isEnabled())
            control_->setFocus(Qt::OtherFocusReason);
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWidget> control_;
};

}  // namespace

void pressFocusedButtonOnReturn(QWidget* window)
{
    if (!window || !qApp) return;
    window->setProperty(kPressesOnReturn, true);
    if (!qApp->findChild<ReturnPresses*>(QLatin1String(kPressesOnReturn), Qt::FindDirectChildrenOnly))
        qApp->installEventFilter(new ReturnPresses(qApp));
}

void focusOnEveryShowing(QWidget* window, QWidget* control)
{
    if (!window || !control) return;
    window->installEventFilter(new FocusOnShow(window, control));
}

}  // namespace window_keys
