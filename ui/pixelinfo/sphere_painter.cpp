/*
 * Draws a grey-rimmed disc, then gathers the visible lines and chords of one picture and paints
 * them over it by their order value.
 */
#include "ui/pixelinfo/sphere_painter.h"

#include <algorithm>
#include <vector>

namespace sv::ui {

void paintSpherePicture(QPainter& p, const sv::sphere::SphereModel& model, const sv::sphere::SphereScene& scene,
                        int picture)
{
    using sv::sphere::SceneLine;
    p.setRenderHint(QPainter::Antialiasing, false);
    const QPointF centre(model.centreX, model.centreY);
    const double r = model.radius + 1;
    p.setPen(QColor(249, 249, 249));
    p.setBrush(QColor(249, 249, 249));
    p.drawEllipse(centre, r, r);
    p.setBrush(Qt::NoBrush);
    p.setPen(QColor(128, 128, 128));
    p.drawEllipse(centre, r, r);

    // Holds pointers into the scene, so nothing is copied and the scene must not change while
    // painting.
    std::vector<const SceneLine*> lines;
    lines.reserve(200);
    for (const SceneLine& l : scene.lines)
        if (l.visible && l.picture == picture) lines.push_back(&l);
    for (const auto& array : scene.chords)
        for (const SceneLine& l : array)
            if (l.visible && l.picture == picture) lines.push_back(&l);
    // The sort is stable: among equal orders, scene lines stay before chords and each group keeps
    // its own sequence.
    std::stable_sort(lines.begin(), lines.end(), [](const SceneLine* a, const SceneLine* b) { return a->order < b->order; });
    QPen pen;
    // Keeps lines one device pixel wide, whatever scale the painter has.
    pen.setCosmetic(true);
    pen.setWidth(0);
    for (const SceneLine* l : lines) {
        pen.setColor(QColor::fromRgb(l->rgb));
        pen.setStyle(l->style == sv::sphere::LineStyle::Dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QPointF(l->x1, l->y1), QPointF(l->x2, l->y2));
    }
}

}  // namespace sv::ui
