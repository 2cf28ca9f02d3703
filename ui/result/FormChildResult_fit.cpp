// The sphere-boundary fit of the result map: started by the fourth rim click, run off the window's
// thread as the object's work, and applied when it ends, if its selection is still the object's.
#include "ui/result/FormChildResult.h"

#include <QMessageBox>
#include <memory>

#include "engine/app/session.h"
#include "ui/core/PictureBox.h"
#include "ui/core/Shell.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"

void FormChildResult::startEllipseFit()
{
    sv::ImageObject* o = object();
    if (!o) return;
    // One task on an object at a time: a fit is refused while other work runs on the object, and
    // the clicks stay for another try.
    if (BackgroundWork::refusedBusy(this, o)) {
        view_.fitRunning = false;
        return;
    }
    Picture11->setCursor(Qt::WaitCursor);
    // The fit visits many candidate foci: it runs off the window's thread, on a copy of the clicks.
    const sv::RimPoints points = o->EllipseClickPoints;
    const int W = o->ObjectWidth, H = o->ObjectHeight;
    auto result = std::make_shared<sv::Result<sv::EllipseFit>>(sv::fail(std::string()));
    WorkSpec terms;
    terms.object = o;
    terms.what = QStringLiteral("подбор границы сферы");
    terms.screenPointer = false;  // the map shows the hourglass
    // The object was replaced or closed meanwhile: the fit is dropped, and the map lets go of it.
    // (A map that goes itself drops its fit without calling back into it.)
    terms.dropped = [this] { endEllipseFit(); };
    // The worker holds its own clicks, size and result: a map that goes asks it to stop and goes at
    // once, and the search ends at its next row of candidates without reaching the map.
    terms.ownsWhatItTouches = true;
    BackgroundWork::start(
        this, terms,
        [result, points, W, H](sv::Progress& progress) { *result = sv::fitSphereBoundary(points, W, H, &progress); },
        [this, result, points](const WorkOutcome& outcome) {
            finishEllipseFit(outcome ? *result : sv::fail(outcome.message.toStdString()), points);
        });
}

void FormChildResult::endEllipseFit()
{
    view_.fitRunning = false;
    Picture11->setCursor(cursors_.value(shownCursorIndex_, QCursor(Qt::CrossCursor)));
    Picture11->update();
    emit ellipseFitFinished(false);
}

void FormChildResult::finishEllipseFit(const sv::Result<sv::EllipseFit>& fit, const sv::RimPoints& points)
{
    sv::ImageObject* o = object();
    if (!o) {
        if (Shell* sh = shell()) sh->setTransmissionCaption(true);
        endEllipseFit();
        return;
    }
    Picture11->setCursor(cursors_.value(shownCursorIndex_, QCursor(Qt::CrossCursor)));
    const sv::SelectionAnswer a = sv::fitFinished(*o, view_, fit, zoom(), points);
    if (a.fitDropped) {
        // The user left the fit's selection meanwhile: what the user chose since stays.
        endEllipseFit();
        return;
    }
    if (a.sphereFitted) {
        ++fitMarks_;  // the fit marked its centre
        if (sv::Session* s = session()) {
            s->net.ScaleRatioXY = fit->scaleRatioXY;
            s->SelectionExists = true;
            s->networkWindowSelection.sphereBoundaryFitted();
        }
    }
    answer(a);
    Picture11->update();
    if (!a.sphereFitted) {
        if (!fit.error().empty()) {
            // The previous selection stays; the clicks can be placed again. The message waits for
            // a dialog the user has open or a command that waits for its work.
            const QString text = QString::fromStdString(fit.error());
            modal::whenNoDialog(this, [this, text] {
                auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, this);
                box->setObjectName(QStringLiteral("EllipseFitMessage"));
                box->setAttribute(Qt::WA_DeleteOnClose);
                modal::run(box);
            }, o);
        }
        emit ellipseFitFinished(false);
        return;
    }
    emit ellipseFitFinished(true);
}
