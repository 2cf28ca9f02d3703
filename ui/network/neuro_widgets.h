#pragma once
// Helpers the network window's files share for placing and colouring its controls, and the two
// pseudo-depth captions that the non-negative switch completes.
#include <QLatin1String>
#include <QPalette>
#include <QRect>
#include <QWidget>

namespace neuro {

// A rectangle in twips (15 per pixel).
inline QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

template <typename W>
W* place(W* w, const char* name, QRect r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

// A colour of an enabled control only: disabled, it greys like the rest of the window.
inline void setLiveColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    w->setPalette(p);
}

inline constexpr char kOption17[] = "Глубина как функ. от цилиндрич. наклона по вертикали               Z = (1 — cos(Наклон по y))";
inline constexpr char kOption18[] = "Глубина как функ. от цилиндрич. наклона по горизонтали           Z = (1 — cos(Наклон по x))";

}  // namespace neuro
