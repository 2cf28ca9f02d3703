#include "ui/app/commands/result_placement.h"

#include <QLabel>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>

#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/result/FormChildResult.h"

namespace {

// The window given a size, laid out for it, and fitted to its content when taller, at once: each
// step below reads the window as the one before left it.
void resizeLaidOut(QMdiSubWindow& sub, FormChildResult& res, int width, int height)
{
    sub.resize(width, height);
    res.layoutViewportAfresh();
    res.fitHeightToContent();
}

// A placement asked for while the window was maximised or minimised: its own geometry, the one it
// returns to, is laid out when it returns to it, for the map it shows then. Likewise while another
// window is maximised over the area: its buttons in the menu bar take a row of the area's height
// until it gives the area back, and a window laid out meanwhile would stop short of the area's
// bottom for good. The last placement asked is the one made, once; a child of the window, it goes
// with it.
class PlacementOnRestore : public QObject {
public:
    PlacementOnRestore(QMdiSubWindow& sub, MDIForm1& w, int object) : QObject(&sub), w_(&w), object_(object)
    {
        setObjectName(kName);
        // After the window has taken back its geometry (and after the area has raised it).
        connection_ = connect(&sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (now & (Qt::WindowMaximized | Qt::WindowMinimized)) return;
            placeNow();
        });
    }
    static constexpr const char* kName = "placementOnRestore";
    ResultWidth rule_ = ResultWidth::FromScales;

    // Made also once `other`, maximised now, gives the area back: restored, minimised or closed.
    void alsoWhenGivenBack(QMdiSubWindow& other)
    {
        QObject::disconnect(otherState_);
        QObject::disconnect(otherGone_);
        otherState_ = connect(&other, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates, Qt::WindowStates now) {
            if (!(now & Qt::WindowMaximized)) placeNow();
        });
        // From the event loop: the window goes while the area may be going itself.
        otherGone_ = connect(&other, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, [this] { placeNow(); }); });
    }

    // Made, or no longer wanted. Not deleted at once: the window may be showing its children as its
    // state changes, over a list that holds this one.
    void retire()
    {
        QObject::disconnect(connection_);
        QObject::disconnect(otherState_);
        QObject::disconnect(otherGone_);
        setObjectName(QString());
        deleteLater();
    }

private:
    void placeNow()
    {
        if (objectName().isEmpty()) return;  // made already
        const QPointer<MDIForm1> w = w_;
        const int object = object_;
        const ResultWidth rule = rule_;
        retire();
        if (!w) return;
        // The menu bar gives back the height the maximised window's buttons took from the area.
        if (QLayout* l = w->layout()) l->activate();
        placeResultWindow(*w, object, rule);
    }

    QPointer<MDIForm1> w_;
    int object_;
    QMetaObject::Connection connection_, otherState_, otherGone_;
};

PlacementOnRestore* pendingPlacement(QMdiSubWindow& sub)
{
    // Found by its name: the class has no meta-object of its own to be found by.
    return dynamic_cast<PlacementOnRestore*>(
        sub.findChild<QObject*>(QLatin1String(PlacementOnRestore::kName), Qt::FindDirectChildrenOnly));
}

// The room the area gives `sub`: its viewport as it stands once the window is inside it. The scroll
// bars that the window alone, reaching out, makes the area show go once it is placed (the area hides
// them only when the event loop turns, so the viewport still shows them now); those the other
// windows need stay, as the area decides them.
QSize roomFor(const QMdiArea& area, const QMdiSubWindow& sub)
{
    // The viewport reaches to the end of the area's contents where no bar stands beside it.
    const QRect contents = area.contentsRect(), viewport = area.viewport()->geometry();
    const QSize whole(contents.right() - viewport.left() + 1, contents.bottom() - viewport.top() + 1);
    QRect others;
    for (const QMdiSubWindow* s : area.subWindowList())
        if (s != &sub && s->isVisible()) others |= s->geometry();
    if (others.isNull()) return whole;
    const auto across = [&](int width) { return others.left() < 0 || others.right() >= width; };
    const auto down = [&](int height) { return others.top() < 0 || others.bottom() >= height; };
    const int barHeight = area.horizontalScrollBar()->sizeHint().height();
    const int barWidth = area.verticalScrollBar()->sizeHint().width();
    bool hBar = across(whole.width()), vBar = down(whole.height());
    // One bar takes room from the other direction.
    if (hBar && !vBar) vBar = down(whole.height() - barHeight);
    if (vBar && !hBar) hBar = across(whole.width() - barWidth);
    return whole - QSize(vBar ? barWidth : 0, hBar ? barHeight : 0);
}

}  // namespace

void placeResultWindow(MDIForm1& w, int object, ResultWidth rule)
{
    FormChildResult* res = w.resultWindow(object, false);
    QMdiSubWindow* sub = w.subWindowFor(res);
    if (!sub) return;
    // The map it is asked to show decides, whether or not that map has landed: the window that
    // showed another object's map, or none yet, is laid out for this one.
    res->sizeMapForObject();
    PlacementOnRestore* pending = pendingPlacement(*sub);
    QMdiSubWindow* active = w.mdiArea->activeSubWindow();
    const bool otherMaximised = active && active != sub && active->isMaximized();
    if (sub->isMaximized() || sub->isMinimized() || otherMaximised) {
        // It stays as it is, hidden or behind; the geometry it returns to is laid out when it
        // returns, or when the maximised window gives the area back.
        if (!pending) pending = new PlacementOnRestore(*sub, w, object);
        pending->rule_ = rule;
        if (otherMaximised) pending->alsoWhenGivenBack(*active);
        return;
    }
    if (pending) pending->retire();
    // The area shown from its start, where the windows stand as the area measures them: a window
    // placed in an area scrolled to see what reaches out of it would reach out of it itself.
    w.mdiArea->horizontalScrollBar()->setValue(0);
    w.mdiArea->verticalScrollBar()->setValue(0);
    const QSize room = roomFor(*w.mdiArea, *sub);
    const int areaW = room.width(), areaH = room.height();
    const int mainH = w.height(), mainW = w.width();
    const QSize map = res->Picture11->size();
    // The window laid out for the map as its drawing lays it out.
    resizeLaidOut(*sub, *res, sub->width(), sub->height());
    // As wide as its scales.
    const QSize frame = sub->size() - res->size();
    const int scales = res->Label3->x() + res->Label3->width() + 18 + frame.width();
    const int width = rule == ResultWidth::FromScales ? scales : std::max(sub->width(), scales);
    resizeLaidOut(*sub, *res, std::min(width, areaW), std::min(sub->height(), areaH));
    // As tall as the main window allows when the map is taller.
    if (sub->height() - 90 < map.height() && mainH - 285 > sub->height())
        resizeLaidOut(*sub, *res, sub->width(), std::min(mainH - 285, areaH));
    // At the bottom of the area.
    const int top = std::max(0, areaH - sub->height());
    sub->move(sub->x(), top);
    // As wide as the main window allows when the map is wider, its left by the object's number.
    if (sub->width() < map.width() && mainW - 200 > sub->width()) {
        const int wide = std::min(mainW - 200, areaW);
        // From the main window's width, not the area's: a scroll bar the area shows for a moment,
        // while the window still reaches past its bottom, would shift it.
        sub->move((mainW - wide) * (object + 20) / 30, sub->y());
        resizeLaidOut(*sub, *res, wide, sub->height());
    }
    sub->move(std::clamp(sub->x(), 0, std::max(0, areaW - sub->width())), top);
}
