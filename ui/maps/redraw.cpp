/*
 * Redraws the main map through a callback that may be unset, repaints the current object's result
 * window, and sets the application's wait cursor.
 */
#include "ui/maps/redraw.h"

#include <QApplication>
#include <QCursor>

#include "ui/app/MDIForm1.h"
#include "ui/result/FormChildResult.h"

void ПерерисовкаГлавногоИзображения(MDIForm1& main)
{
    ++main.redrawCount;
    if (main.redrawMainMap) main.redrawMainMap();
    setDefaultPointer();
}

void ОбновлениеЯркости(MDIForm1& main)
{
    if (main.refillTable) main.refillTable();
    ПерерисовкаГлавногоИзображения(main);
    refreshCurrentResultWindow(main);
    setDefaultPointer();
}

void refreshCurrentResultWindow(MDIForm1& main)
{
    if (FormChildResult* w = main.resultWindow(main.session().CurrentObject, false)) w->repaint();
}

void setBusyPointer() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }

// Override cursors stack, so every one is popped, however many setBusyPointer calls came before.
void setDefaultPointer()
{
    while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
}
