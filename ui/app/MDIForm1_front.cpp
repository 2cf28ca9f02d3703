// The main window follows the object in front: whichever way another object became current (one
// of its windows activated, the window list, a close, a project open, a new object), the menus,
// the command bar and the map shown are set from that object, so that what they offer, check and
// caption is what the commands act on; the readout panel shows that object's chosen point.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

#include "engine/app/front_object.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/redraw.h"
#include "ui/core/background_work.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

void MDIForm1::followCurrentObject()
{
    sv::Session& s = session_;
    const sv::ImageObject& o = s.current();
    // The shape question of an object is shown only while that object is in front: over another
    // object's windows it would seem to ask about that one. It comes back with its object; what
    // was answered is already stored.
    for (int n = 1; n <= sv::kMaxObjects; ++n)
        if (FormChildResult* r = resultWindow(n, false)) r->shapeDialogFollowsFront(n == s.CurrentObject);
    updateOpenCommand();
    rebuildZoomList();
    // The menus take the object's frame count; a mode it cannot show gives way to the composite map.
    updateDisplayModeMenus();
    // A table being written on a worker (a computation's pass, a refill) is not read, not even for
    // whether there is one; the work's end shows the object as computed.
    if (!BackgroundWork::tableBeingWritten(&o) && o.computed() && displayModeMenus_)
        displayModeMenus_->captionCompositeItemForComputedObject();

    showFrontObjectCommands();
    analysisFollowsFront(*this);
    if (o.ObjectFrameCount == 4 || o.ObjectFrameCount == 6) indicatorPanel->setFrameCount(o.ObjectFrameCount);

    // The redraw may ask the object's polarizer angle: the panel shows this object already then.
    showChosenPointReadout();
    redrawFrontMapIfStale();
    // The panel's values were of a pixel of the object left behind: it reads out this object's
    // chosen point, or clears when the object has none to show. (A press on the object's map that
    // brought it here reads out the pressed pixel afterwards.)
    showChosenPointReadout();
}

void MDIForm1::showFrontObjectCommands()
{
    const sv::Session& s = session_;
    // The commands follow whether the object is computed, which a table being written on a worker
    // does not tell yet: they are shown once that work has ended.
    if (BackgroundWork::tableBeingWritten(&s.current())) {
        BackgroundWork::whenFree(this, &s.current(), QStringLiteral("команды объекта впереди"), [this] { showFrontObjectCommands(); });
        return;
    }
    const sv::FrontObjectCommands c = sv::frontObjectCommands(s.current(), s.DisplayMode, s.ObjectCount);
    menuitem_SaveAs->setEnabled(c.saveMap);
    menuitem_SaveTablesAs->setEnabled(c.saveTable);
    menuitem_SaveAsPPMI->setEnabled(false);
    menuitem_approximation->setEnabled(c.approximation);
    menuitem_Open->setEnabled(c.loadItem);
    setNewObjectEnabled(c.newObject);
    Command3->setVisible(c.pointCommand);
    Command5->setVisible(c.regionCommands);
    Command6->setVisible(c.regionCommands);
    setTransmissionCaption(c.transmissionOnSelection);
}

void MDIForm1::redrawFrontMapIfStale()
{
    const int n = session_.CurrentObject;
    // A table being written on a worker is drawn by that work's end.
    if (BackgroundWork::tableBeingWritten(&session_.current())) return;
    if (!session_.current().computed() || !resultWindow(n, false)) return;
    // The mode and the display options stay global: a map drawn while another object was in
    // front is drawn again with them, so that the map, the checked item and a saved file show the
    // same thing.
    if (mapDrawing().showsCurrentLook(n)) return;
    ПерерисовкаГлавногоИзображения(*this);
    refreshCurrentResultWindow(*this);
}

namespace {

// The object whose window `sub` holds; 0 for none.
int objectOfWindow(const QMdiSubWindow* sub)
{
    if (!sub) return 0;
    if (auto* src = qobject_cast<FormChild*>(sub->widget())) return src->objectIndex();
    if (auto* res = qobject_cast<FormChildResult*>(sub->widget())) return res->objectIndex();
    return 0;
}

}  // namespace

void MDIForm1::followWindowInFront(QMdiSubWindow* front)
{
    if (front && !front->isVisible()) front = nullptr;
    // The active window; while another top-level window is active, the one that was active last.
    if (!front) front = mdiArea->activeSubWindow();
    if (!front) front = mdiArea->currentSubWindow();
    if (front && !front->isVisible()) front = nullptr;  // a window that is closing
    if (!front) {
        const auto stack = mdiArea->subWindowList(QMdiArea::StackingOrder);
        for (auto it = stack.rbegin(); it != stack.rend() && !front; ++it)
            if ((*it)->isVisible()) front = *it;
    }
    const int n = objectOfWindow(front);
    // The object is current before its window's activation runs, so that the activation does not
    // follow it a second time.
    if (n >= 1 && n <= sv::kMaxObjects) session_.CurrentObject = static_cast<std::int16_t>(n);
    if (front && front != mdiArea->activeSubWindow()) mdiArea->setActiveSubWindow(front);
    followCurrentObject();
}

void MDIForm1::bringObjectToFront(int n)
{
    if (n < 1 || n > sv::kMaxObjects) return;
    QMdiSubWindow* active = mdiArea->activeSubWindow();
    if (active && active->isVisible() && objectOfWindow(active) == n) {
        setCurrentObject(n);
        return;
    }
    for (QWidget* own : {static_cast<QWidget*>(sourceWindow(n, false)), static_cast<QWidget*>(resultWindow(n, false))}) {
        QMdiSubWindow* sub = subWindowFor(own);
        if (sub && sub->isVisible()) {
            followWindowInFront(sub);
            return;
        }
    }
    setCurrentObject(n);
}
