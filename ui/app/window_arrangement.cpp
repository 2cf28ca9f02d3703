#include "ui/app/window_arrangement.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <algorithm>

namespace {

// One cascade step: the height of a child's title bar and its frame.
int cascadeStep(const QMdiArea& area)
{
    const QStyle* style = area.style();
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &area);
    const int frame = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, &area);
    return std::max(16, title + frame);
}

// A child of `size` whose top left corner would be at `at`, moved back so that it stays in
// `room` where it can, and at least its top left corner shows.
QPoint keptInView(QPoint at, QSize size, QSize room)
{
    return {std::clamp(at.x(), 0, std::max(0, room.width() - size.width())),
            std::clamp(at.y(), 0, std::max(0, room.height() - size.height()))};
}

}  // namespace

void cascadeChildWindows(QMdiArea& area)
{
    const QSize room = area.viewport()->size();
    const int step = cascadeStep(area);
    int i = 0;
    for (QMdiSubWindow* sub : area.subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || sub->isMinimized()) continue;
        if (sub->isMaximized()) sub->showNormal();
        QPoint at(i * step, i * step);
        // Back to the top left once the steps would leave no usable room.
        if (at.y() + 4 * step > room.height() || at.x() + 8 * step > room.width()) {
            i = 0;
            at = QPoint(0, 0);
        }
        const QSize minimum = sub->minimumSizeHint().expandedTo(QSize(160, 4 * step));
        QSize size = sub->size();
        size.setWidth(std::max(minimum.width(), std::min(size.width(), room.width() - at.x())));
        size.setHeight(std::max(minimum.height(), std::min(size.height(), room.height() - at.y())));
        sub->setGeometry(QRect(at, size));
        sub->raise();
        ++i;
    }
}

void placeNewChildWindow(QMdiArea& area, QMdiSubWindow& child, int object)
{
    const int step = cascadeStep(area);
    const int k = std::max(0, object - 1);
    child.move(keptInView(QPoint(k * step, k * step), child.size(), area.viewport()->size()));
}
