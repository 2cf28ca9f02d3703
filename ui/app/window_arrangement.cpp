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

namespace {

// The children a user sees, from the bottom of the stack to its top, the current one last: it is
// in front after an arrangement, as the one the panel reads and the commands act on.
QList<QMdiSubWindow*> shownChildren(QMdiArea& area, QMdiArea::WindowOrder order)
{
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* sub : area.subWindowList(order))
        if (sub->isVisible() && !sub->isMinimized()) shown << sub;
    if (order == QMdiArea::StackingOrder) {
        QMdiSubWindow* front = area.currentSubWindow();
        if (front && shown.removeOne(front)) shown << front;
    }
    return shown;
}

}  // namespace

void cascadeChildWindows(QMdiArea& area)
{
    const QSize room = area.viewport()->size();
    const int step = cascadeStep(area);
    // The stack is kept: the child at its bottom goes to the top left, the one in front last,
    // each title bar showing above and left of the children over it.
    const QList<QMdiSubWindow*> stack = shownChildren(area, QMdiArea::StackingOrder);
    int i = 0;
    for (QMdiSubWindow* sub : stack) {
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
        ++i;
    }
    // Restoring a maximised child may have raised it: the stack is laid again as it was.
    for (QMdiSubWindow* sub : stack) sub->raise();
}

void tileChildWindows(QMdiArea& area)
{
    const QList<QMdiSubWindow*> rows = shownChildren(area, QMdiArea::CreationOrder);
    if (rows.isEmpty()) return;
    const QRect room = area.viewport()->rect();
    const int h = room.height() / static_cast<int>(rows.size());
    int y = 0;
    for (QMdiSubWindow* sub : rows) {
        if (sub->isMaximized()) sub->showNormal();
        sub->setGeometry(0, y, room.width(), h);
        y += h;
    }
    // A child kept taller than its row by its least size reaches into the row below: the stack
    // is kept, and the current child stays in front of its neighbours.
    for (QMdiSubWindow* sub : shownChildren(area, QMdiArea::StackingOrder)) sub->raise();
}

void placeNewChildWindow(QMdiArea& area, QMdiSubWindow& child, int object)
{
    const int step = cascadeStep(area);
    const int k = std::max(0, object - 1);
    child.move(keptInView(QPoint(k * step, k * step), child.size(), area.viewport()->size()));
}
