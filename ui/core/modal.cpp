#include "ui/core/modal.h"

#include "ui/core/modal_gate.h"

namespace modal {

namespace {
bool g_nonBlocking = false;
}

void setNonBlocking(bool on) { g_nonBlocking = on; }
bool nonBlocking() { return g_nonBlocking; }

int run(QDialog* dialog)
{
    if (!dialog) return QDialog::Rejected;
    if (g_nonBlocking) {
        dialog->open();
        return QDialog::Rejected;
    }
    const Scope open;
    return dialog->exec();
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
