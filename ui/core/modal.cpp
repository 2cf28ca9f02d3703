#include "ui/core/modal.h"

#include <QApplication>
#include <QPointer>

#include "ui/core/keys_for_modal.h"
#include "ui/core/modal_gate.h"

namespace modal {

namespace {
bool g_nonBlocking = false;

// The window a dialog was opened from: the one active then, else the window of its parent.
QWidget* originOf(QDialog* dialog)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != dialog && active->isVisible()) return active;
    QWidget* parent = dialog->parentWidget();
    return parent ? parent->window() : nullptr;
}
}  // namespace

void setNonBlocking(bool on) { g_nonBlocking = on; }
bool nonBlocking() { return g_nonBlocking; }

int run(QDialog* dialog)
{
    if (!dialog) return QDialog::Rejected;
    if (g_nonBlocking) {
        dialog->open();
        return QDialog::Rejected;
    }
    // Keys typed as the dialog opens reach it, not the window it blocks.
    keys_for_modal::holdKeysForModalDialogs();
    const QPointer<QWidget> origin = originOf(dialog);
    int result = QDialog::Rejected;
    {
        const Scope open;
        result = dialog->exec();
    }
    // The window manager hands the focus back to the dialog's window only when the dialog is
    // closed by the user: one that closes itself (an offer taken as it is activated) or that the
    // program closes can leave the program with no active window at all, and the next shortcut
    // goes nowhere. The window the dialog came from asks for the focus itself.
    if (origin && origin->isVisible() && !origin->isMinimized()) origin->activateWindow();
    return result;
}

void nameObject(QWidget* dialog, int n)
{
    if (!dialog || n < 1) return;
    dialog->setWindowTitle(objectTitle(dialog->windowTitle(), n));
}

QString objectTitle(QString title, int n)
{
    if (n < 1) return title;
    const qsizetype named = title.indexOf(QStringLiteral(" объекта № "));
    if (named >= 0) title.truncate(named);
    return title + QStringLiteral(" объекта № %1").arg(n);
}

}  // namespace modal
