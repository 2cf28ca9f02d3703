#include "ui/core/busy_pointer.h"

#include <QApplication>
#include <QCursor>

void setBusyPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

void setDefaultPointer()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
