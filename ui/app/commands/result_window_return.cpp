#include "ui/app/commands/result_window_return.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScrollBar>

#include "engine/app/session.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/redraw.h"
#include "ui/app/commands/result_placement.h"
#include "ui/result/FormChildResult.h"

FormChildResult* bringBackResultWindow(MDIForm1& main, int n)
{
    if (FormChildResult* open = main.resultWindow(n, false)) return open;
    const sv::ImageObject& o = main.session().object(n);
    if (!o.computed()) return nullptr;
    FormChildResult* res = main.resultWindow(n);
    if (QMdiSubWindow* sub = main.subWindowFor(res)) sub->show();
    res->show();
    res->HScroll5->setMinimum(0);
    res->VScroll5->setMinimum(0);
    // The selection in force, framed and named as before the close.
    res->frameSelection();
    return res;
}

void showBroughtBackResultWindow(MDIForm1& main, int n)
{
    QMdiSubWindow* sub = main.subWindowFor(main.resultWindow(n, false));
    if (!sub) return;
    placeResultWindow(main, n, ResultWidth::FromScales);
    main.mdiArea->setActiveSubWindow(sub);
    // The window's tool and the shape question that goes with its rectangle come back at once, from
    // the object's selection: its map is still being drawn, and input meanwhile acts on that selection.
    if (FormChildResult* res = main.resultWindow(n, false)) res->selectToolForSelection();
    if (n == main.session().CurrentObject) main.showChosenPointReadout();
}

void bringBackMapBeforeSave(MDIForm1& main, int n)
{
    if (n != main.session().CurrentObject || main.resultWindow(n, false) || !main.session().object(n).computed()) return;
    ПерерисовкаГлавногоИзображения(main);
}

void appendClosedMapsToWindowList(MDIForm1& main, QList<QAction*>& entries, int number)
{
    const sv::Session& s = main.session();
    for (int n = 1; n <= s.ObjectCount && n <= sv::kMaxObjects; ++n) {
        if (main.resultWindow(n, false) || !s.object(n).computed()) continue;
        QAction* a = main.menu_window->addAction(QStringLiteral("&%1 Объект № %2").arg(number++).arg(n));
        a->setCheckable(true);
        a->setChecked(false);
        QObject::connect(a, &QAction::triggered, &main, [&main, n] {
            // The object comes to the front first, so that its map is the main drawing's.
            main.bringObjectToFront(n);
            if (n != main.session().CurrentObject) return;
            ПерерисовкаГлавногоИзображения(main);
            refreshCurrentResultWindow(main);
        });
        entries << a;
    }
}
