/*
 * Paints the steps in list order, so later ones cover earlier ones. Each step sets its own pen and
 * clears the brush; the painter is left with the last step's settings.
 */
#include "ui/core/draw_ops.h"

#include <QPainter>
#include <QPen>
#include <cmath>

namespace sv::ui {

void paintDrawOps(QPainter& p, const std::vector<sv::DrawOp>& ops)
{
    for (const sv::DrawOp& op : ops) {
        QPen pen(toQColor(op.colour));
        pen.setWidth(op.width);
        pen.setStyle(op.dotted ? Qt::DotLine : Qt::SolidLine);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        switch (op.kind) {
        case sv::DrawOp::Point:
            if (op.width > 1)
                p.fillRect(QRectF(op.x1 - op.width / 2, op.y1 - op.width / 2, op.width, op.width), toQColor(op.colour));
            else
                p.drawPoint(QPointF(op.x1, op.y1));
            break;
        case sv::DrawOp::Line: p.drawLine(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)); break;
        case sv::DrawOp::Box: p.drawRect(QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)).normalized()); break;
        case sv::DrawOp::FilledBox: {
            const QRectF r = QRectF(QPointF(op.x1, op.y1), QPointF(op.x2, op.y2)).normalized();
            // The added unit takes in the far edges: corners at 10 and 14 fill 5 units, not 4.
            p.fillRect(r.adjusted(0, 0, 1, 1), toQColor(op.colour));
            break;
        }
        case sv::DrawOp::Circle: p.drawEllipse(QPointF(op.x1, op.y1), op.x2, op.x2); break;
        case sv::DrawOp::Arc: {
            // Counter-clockwise from the start to the end angle; an end below the start wraps.
            constexpr double kDeg = 180.0 / 3.14159265358979;
            // Angles are in radians, with y2 the start and x2 the radius. From 270 to 90 degrees
            // the span is -180, wrapped to 180; drawArc takes sixteenths of a degree, so it gets
            // 4320 and 2880.
            double span = double(op.end) - op.y2;
            if (span < 0) span += 2 * 3.14159265358979;
            const QRectF box(op.x1 - op.x2, op.y1 - op.x2, 2 * op.x2, 2 * op.x2);
            p.drawArc(box, int(std::lround(op.y2 * kDeg * 16)), int(std::lround(span * kDeg * 16)));
            break;
        }
        }
    }
}

}  // namespace sv::ui
