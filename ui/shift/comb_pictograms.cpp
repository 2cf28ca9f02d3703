/*
 * Repaints a picture box as a disc in the given colour crossed by four black lines, whose lengths
 * depend on secondKind.
 */
#include "ui/shift/comb_pictograms.h"

#include <QPainter>

#include "ui/core/PictureBox.h"

void paintCombPictogram(PictureBox& shape, const QColor& colour, bool secondKind)
{
    shape.clear();
    {
        // The inner block ends the painter before the box is asked to update.
        QPainter p(&shape.surface());
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(0, 0, 16, 16);
        p.setPen(Qt::black);
        // Smoothing suits the disc but would blur the thin lines.
        p.setRenderHint(QPainter::Antialiasing, false);
        if (!secondKind) {
            p.drawLine(8, 2, 8, 14);
            p.drawLine(2, 8, 14, 8);
            p.drawLine(0, 0, 16, 16);
            p.drawLine(16, 0, 0, 16);
        } else {
            p.drawLine(8, 0, 8, 17);
            p.drawLine(0, 8, 17, 8);
            p.drawLine(4, 4, 13, 13);
            p.drawLine(12, 4, 3, 13);
        }
    }
    shape.update();
}
