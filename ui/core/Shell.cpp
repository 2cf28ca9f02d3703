/*
 * Climbs from a widget, itself included, to its nearest Shell ancestor.
 */
#include "ui/core/Shell.h"

#include <QWidget>

Shell* shellOf(const QWidget* w)
{
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (auto* s = dynamic_cast<Shell*>(const_cast<QWidget*>(p))) return s;
    return nullptr;
}
