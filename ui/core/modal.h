#pragma once
// Showing a modal dialog. Window tests switch to non-blocking mode: the dialog is opened
// window-modal and the call returns at once with `QDialog::Rejected`, so that a test can drive
// the dialog or check that it appeared.
#include <QDialog>

namespace modal {

void setNonBlocking(bool on);
bool nonBlocking();
// exec() normally; open() and Rejected in non-blocking mode.
int run(QDialog* dialog);
// A dialog that asks about one object names it in its title, as the object's windows do:
// "<title> объекта № n".
void nameObject(QWidget* dialog, int n);
// The title itself, for a dialog made elsewhere (a file dialog, a question): a title that already
// names an object names object n instead.
QString objectTitle(QString title, int n);

}  // namespace modal
