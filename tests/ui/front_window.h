#pragma once
// The window a user answers first: a question standing over a dialog (it blocks nothing beneath
// it, so that a click on the dialog declines it), else the modal window in front.
#include <QApplication>
#include <QMessageBox>

namespace svtest {

inline QWidget* frontModal()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->windowModality() == Qt::NonModal)
            if (QWidget* under = box->parentWidget(); under && under->isVisible()) return box;
    return QApplication::activeModalWidget();
}

}  // namespace svtest
