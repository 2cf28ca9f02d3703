#include "ui/core/modal.h"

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
    return dialog->exec();
}

}  // namespace modal
