#include "ui/core/window_keys.h"

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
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
        if (e->type() == QEvent::FocusIn) {
            defaultFrameFollows(qobject_cast<QPushButton*>(watched));
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b || b->isCheckable() || !b->isEnabled() || !b->isVisible() || b->window()->focusWidget() != b) return false;
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b)) return false;
        if (!asked(b)) return false;
        if (!k->isAutoRepeat()) b->click();
        return true;
    }

private:
    // The button's own window asked, or a subwindow of it on the way there.
    static bool asked(const QWidget* b)
    {
        for (const QWidget* w = b; w; w = w->isWindow() ? nullptr : w->parentWidget())
            if (w->property(kPressesOnReturn).toBool()) return true;
        return false;
    }

    // A dialog draws its default button with a frame that says "Return presses me". Where Return
    // presses the focused button, the frame goes with the focus: an auto-default button of a
    // dialog takes the frame while it has the focus and gives it back to the dialog's own default
    // when the focus leaves it. Made so as it takes the focus, before it handles the focus itself,
    // so that buttons made after the window asked are covered too. A dialog without a default of
    // its own is left as it is: there the first button focused would become its default for good,
    // and Return in its other controls would press it.
    static void defaultFrameFollows(QPushButton* b)
    {
        if (!b || b->autoDefault() || b->isDefault() || b->isCheckable() || !asked(b)) return;
        auto* dialog = qobject_cast<QDialog*>(b->window());
        if (!dialog) return;
        const auto buttons = dialog->findChildren<QPushButton*>();
        const bool hasDefault = std::any_of(buttons.begin(), buttons.end(),
                                            [dialog](const QPushButton* p) { return p->window() == dialog && p->isDefault(); });
        if (hasDefault) b->setAutoDefault(true);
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
