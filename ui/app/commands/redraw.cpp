#include "ui/app/commands/redraw.h"

#include <QApplication>
#include <QDialog>
#include <QCursor>

#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/busy_pointer.h"
#include "ui/result/FormChildResult.h"

void ПерерисовкаГлавногоИзображения(MDIForm1& main)
{
    ++main.redrawCount;
    if (main.redrawMainMap) main.redrawMainMap();
    setDefaultPointer();
}

void ОбновлениеЯркости(MDIForm1& main)
{
    // The refill runs off the UI thread under the busy cursor; the map is redrawn and the result
    // window refreshed when it is done.
    ComputationStart::of(main).ОбновлениеЯркости();
}

void refreshCurrentResultWindow(MDIForm1& main)
{
    if (FormChildResult* w = main.resultWindow(main.session().CurrentObject, false)) w->repaint();
}
