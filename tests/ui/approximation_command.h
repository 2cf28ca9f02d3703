#pragma once
// «Изменить» → «Аппроксимация в областях превышения яркости» answered «Аппроксимировать» in the
// real modal dialog, for the quiet main window whose dialogs otherwise do not block.
#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include "tests/ui/live_widgets.h"
#include "ui/app/MDIForm1.h"
#include "ui/compute/FormApproximation.h"
#include "ui/core/modal.h"

namespace sv::testing {

inline void approximateInTheDialog(MDIForm1& w)
{
    modal::setNonBlocking(false);
    QTimer::singleShot(0, [] {
        for (QWidget* top : svtest::topLevelWidgets())
            if (auto* d = qobject_cast<FormApproximation*>(top)) d->Command2->click();
    });
    w.menuitem_approximation->trigger();
    modal::setNonBlocking(true);
}

}  // namespace sv::testing
