#include "ui/core/screen_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

QPoint keptInside(QPoint topLeft, QSize size, const QRect& available)
{
    if (!available.isValid()) return topLeft;
    int x = std::min(topLeft.x(), available.x() + available.width() - size.width());
    int y = std::min(topLeft.y(), available.y() + available.height() - size.height());
    x = std::max(x, available.x());
    y = std::max(y, available.y());
    return {x, y};
}

QRect availableAreaAt(QPoint point)
{
    QScreen* screen = QGuiApplication::screenAt(point);
    if (!screen) screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void moveOnScreen(QWidget* window, QPoint topLeft)
{
    // A window's move places its frame: keep the whole frame on the screen (before the first
    // show, when the frame is not known yet, the window's own size).
    window->move(keptInside(topLeft, window->frameGeometry().size(), availableAreaAt(topLeft)));
}

void openOver(QWidget* window, const QWidget* area)
{
    if (area && !window->testAttribute(Qt::WA_Moved)) moveOnScreen(window, area->mapToGlobal(QPoint(0, 0)));
}
