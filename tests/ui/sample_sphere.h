#pragma once
// What the window tests share: closing the dialogs a command leaves open (the frame-shift tool is
// confirmed so that a computation goes on) and loading the four-frame sample sphere.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "ui/app/MDIForm1.h"
#include "ui/compute/ComputationStart.h"
#include "ui/frames/FrameLoadCommand.h"
#include "ui/shift/FormDisplShift.h"

namespace sv::testing {

inline void closeDialogs(MDIForm1& w)
{
    for (int round = 0; round < 20; ++round) {
        QCoreApplication::processEvents();
        bool any = false;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(top);
            if (!d || !d->isVisible()) continue;
            any = true;
            if (auto* tool = qobject_cast<FormDisplShift*>(d)) {
                tool->Command6->click();
            } else {
                d->reject();
                d->close();
            }
        }
        ComputationStart& cs = ComputationStart::of(w);
        if (cs.waitingDialog()) {
            any = true;
            if (auto* tool = qobject_cast<FormDisplShift*>(cs.waitingDialog())) tool->Command6->click();
            else cs.waitingDialog()->reject();
        }
        if (!any && !cs.running()) return;
        QTest::qWait(20);
    }
}

// Loads the sample sphere's four frames into the current object and waits for the computation.
inline void loadSampleSphere(MDIForm1& w)
{
    const QString folder = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/");
    ASSERT_TRUE(QFileInfo::exists(folder));
    for (const char* angle : {"0", "45", "90", "135"}) {
        FrameLoadCommand::of(w).loadChosenFile(folder + QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle)));
        closeDialogs(w);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { closeDialogs(w); return w.session().current().computed(); }, 20000));
    closeDialogs(w);
}

}  // namespace sv::testing
