#include "ui/app/commands/result_placement.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <algorithm>

#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/result/FormChildResult.h"

void placeResultWindow(MDIForm1& w, int object, ResultWidth rule)
{
    FormChildResult* res = w.resultWindow(object, false);
    QMdiSubWindow* sub = w.subWindowFor(res);
    if (!sub) return;
    // The map it is asked to show decides, whether or not that map has landed: the window that
    // showed another object's map, or none yet, is laid out for this one.
    res->sizeMapForObject();
    if (sub->isMaximized()) return;
    const QSize frame = sub->size() - res->size();
    const int scales = res->Label3->x() + res->Label3->width() + 18 + frame.width();
    int width = rule == ResultWidth::FromScales ? scales : std::max(sub->width(), scales);
    int height = sub->height();
    const int areaW = w.mdiArea->viewport()->width(), areaH = w.mdiArea->viewport()->height();
    const int mainH = w.height(), mainW = w.width();
    if (height - 90 < res->Picture11->height() && mainH - 285 > height) height = mainH - 285;
    int left = sub->x();
    if (width < res->Picture11->width() && mainW - 200 > width) {
        width = mainW - 200;
        left = (areaW - width) * (object + 20) / 30;
    }
    height = std::min(height, areaH);
    width = std::min(width, areaW);
    left = std::clamp(left, 0, std::max(0, areaW - width));
    sub->setGeometry(left, std::max(0, areaH - height), width, height);
    res->layoutViewportAfresh();
}
