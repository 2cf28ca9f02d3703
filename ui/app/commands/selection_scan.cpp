#include "ui/app/commands/selection_scan.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <array>
#include <memory>

#include "engine/app/front_object.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/selection_dolp_scan.h"
#include "engine/result/selection_in_force.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/core/screen_placement.h"
#include "ui/result/FormChildResult.h"

namespace {

const QString kDolpScanWork = QStringLiteral("коррекция смещения кадров на выделении");

// What the selection scan of an object reads besides its frames: the rectangle and the frame held.
struct DolpScanTerms {
    sv::DolpScanArea area;
    int reference;
    bool operator==(const DolpScanTerms& o) const
    {
        return area.x0 == o.area.x0 && area.y0 == o.area.y0 && area.x1 == o.area.x1 && area.y1 == o.area.y1 &&
               reference == o.reference;
    }
};

DolpScanTerms dolpScanTermsOf(const sv::ImageObject& o)
{
    // The region the map frames: a fitted sphere boundary's box, or the rectangle.
    const sv::SelectionInForce region = sv::selectionInForce(o);
    return {{region.x1, region.y1, region.x2, region.y2}, o.ReferenceFrame};
}

// A box about one object's map: it says whose selection it is about and comes up over that map,
// not over whichever window lies in the middle of the main window.
class BoxOverMap : public QMessageBox {
public:
    BoxOverMap(MDIForm1& main, int n, const QString& text)
        : QMessageBox(QMessageBox::NoIcon, modal::objectTitle(QStringLiteral("Коррекция смещения кадров на выделении"), n),
                      text, QMessageBox::Ok, &main),
          map_(main.subWindowFor(main.resultWindow(n, false)))
    {
        setAttribute(Qt::WA_DeleteOnClose);
    }

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        if (!map_ || !map_->isVisible()) return;
        const QPoint middle = map_->mapToGlobal(map_->rect().center());
        const QSize size = frameGeometry().size();
        moveOnScreen(this, middle - QPoint(size.width() / 2, size.height() / 2));
    }

private:
    QPointer<QWidget> map_;
};

}  // namespace

void scanSelectionOf(MDIForm1& main, int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    sv::Session& session = main.session();
    sv::ImageObject& o = session.object(n);
    // The scan reads the object's frames: while other work runs on the object it is refused, as
    // every command on a busy object is.
    if (BackgroundWork::refusedBusy(&main, &o)) return;
    if (!o.computed() || o.frames.width != o.ObjectWidth || o.frames.height != o.ObjectHeight) return;
    // Offered for a region only: a point has no region to scan.
    if (!sv::selectsRegion(o)) return;
    // The scan runs as the object's work, off the UI thread under the progress pointer, over the
    // rectangle and the reference frame as they are now; the frames are the object's own, which
    // nothing changes while its work runs.
    const auto grey = std::make_shared<const sv::FrameGreySource>(o.frames, o.ObjectFrameCount >= 4 ? o.ObjectFrameCount : 4,
                                                                  sv::greyRuleOf(o));
    const DolpScanTerms scanned = dolpScanTermsOf(o);
    const char separator = session.DecimalSeparator;
    auto means = std::make_shared<std::array<float, 10>>();
    WorkSpec terms;
    terms.pointer = BusyKind::Progress;
    terms.object = &o;
    terms.need = o.memoryNeed();
    terms.what = kDolpScanWork;
    MDIForm1* window = &main;
    // The report is a completion: it waits for a dialog the user has open.
    BackgroundWork::startCompletion(
        &main, terms,
        [grey, scanned, means](sv::Progress& progress) {
            *means = sv::selectionDolpScan(*grey, scanned.area, scanned.reference, &progress);
        },
        [window, n, scanned, means, separator](const WorkOutcome& outcome) {
            if (!outcome) {
                BackgroundWork::refuse(window, outcome.message);
                return;
            }
            sv::ImageObject& standing = window->session().object(n);
            // The user chose the point meanwhile (or a tool with no region yet: the sphere tool
            // before its fit, the rectangle tool before it draws): the region scanned is not the
            // selection any more, and a point is none to scan.
            if (!sv::selectsRegion(standing)) {
                auto* box = new BoxOverMap(*window, n,
                                           QStringLiteral("Выделение объекта № %1 сменилось точкой, пока шла коррекция "
                                                          "смещения кадров.\nДля точки коррекция не выполняется: "
                                                          "выделите область и нажмите кнопку снова.")
                                               .arg(n));
                box->setObjectName(QStringLiteral("DolpScanWithoutRegion"));
                modal::run(box);
                return;
            }
            // The report is of the selection the map shows: one the user replaced while the scan
            // ran (a rectangle drawn meanwhile) is scanned again as it now stands, once the object
            // is free.
            if (!(dolpScanTermsOf(standing) == scanned)) {
                // A walk that follows the new selection gives way to the scan.
                BackgroundWork::yieldTo(&standing);
                BackgroundWork::whenFree(window, &standing, kDolpScanWork, [window, n] { scanSelectionOf(*window, n); });
                return;
            }
            window->lastDolpScanReport = QString::fromStdString(sv::dolpScanReport(*means, separator));
            QString shown = window->lastDolpScanReport;
            shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            auto* box = new BoxOverMap(*window, n, shown.trimmed());
            box->setObjectName(QStringLiteral("DolpScanReport"));
            modal::run(box);
        });
}
