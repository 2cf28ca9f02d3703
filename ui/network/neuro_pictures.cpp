/*
 * Draws small pictures into QImage objects and paints a push button whose caption can wrap. Curve
 * points, row colours and some whole pictures come from the sv types and functions; the code here
 * turns them into pixels and adds axes, marks and figures. The image functions keep no state
 * between calls, so each call builds its picture anew.
 */
#include "ui/network/neuro_pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

#include "engine/network/example_pictures.h"
#include "engine/network/output_scale.h"

void WrapButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionButton o;
    initStyleOption(&o);
    const QString caption = o.text;
    // The style draws the button from this option; with the caption left in, the text would be
    // painted twice, once by the style and once wrapped below.
    o.text.clear();
    p.drawControl(QStyle::CE_PushButton, o);
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(rect().adjusted(4, 2, -4, -2), Qt::AlignCenter | Qt::TextWordWrap, caption);
}

namespace neuro {

namespace {

QColor colourOf(std::uint32_t c) { return QColor(sv::redOf(c), sv::greenOf(c), sv::blueOf(c)); }

// The raster counts from 1 and QImage from 0, so raster pixel (1, 1) lands at (0, 0). setPixel
// stores the value unchanged, so the raster has to hold 32-bit ARGB values, alpha included.
QImage fromRaster(const sv::Raster& r)
{
    QImage img(r.width, r.height, QImage::Format_ARGB32);
    for (int y = 1; y <= r.height; ++y)
        for (int x = 1; x <= r.width; ++x) img.setPixel(x - 1, y - 1, r.at(x, y));
    return img;
}

QImage blank(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so areas that are never drawn on need this fill.
    img.fill(Qt::transparent);
    return img;
}

}  // namespace

QImage activationPlotImage(const sv::ActivationPlot& plot, int W, int H, QColor paper, bool outputAxisOnly)
{
    QImage img(W, H, QImage::Format_RGB32);
    img.fill(paper);
    QPainter p(&img);
    const QColor axis(100, 100, 100), light(210, 210, 210), curve(144, 0, 0);
    p.setPen(axis);
    // For W = 100 the axis stands at x = 49 and the arrow strokes end at 52 and 46, three pixels
    // to either side.
    const int ax = W / 2 - 1;
    p.drawLine(ax, 1, ax, H);
    p.drawLine(ax, 1, W / 2 + 2, 6);
    p.drawLine(ax, 1, W / 2 - 4, 6);
    if (outputAxisOnly) return img;
    const int y0 = static_cast<int>(plot.y0);
    p.drawLine(1, y0, W, y0);
    p.drawLine(W - 9, y0 - 4, W - 2, y0);
    p.drawLine(W - 9, y0 + 4, W - 2, y0);
    for (const sv::LevelLine& l : plot.levels) {
        p.setPen(l.grey ? axis : light);
        p.drawLine(1, l.y, W, l.y);
    }
    p.setPen(curve);
    for (std::size_t i = 1; i < plot.curve.size(); ++i)
        p.drawLine(plot.curve[i - 1].x, plot.curve[i - 1].y, plot.curve[i].x, plot.curve[i].y);
    // A single point makes no segment, so the loop above draws nothing for it.
    if (plot.curve.size() == 1) p.drawPoint(plot.curve[0].x, plot.curve[0].y);
    return img;
}

QImage outputScaleImage(int W, int H2, bool fromZero, QColor paper, QColor ink)
{
    QImage img(W, H2, QImage::Format_RGB32);
    img.fill(paper);
    QPainter p(&img);
    for (const sv::ScaleRow& row : sv::outputScaleRows(H2, fromZero)) {
        p.setPen(colourOf(row.colour));
        p.drawLine(1, row.y, 6, row.y);
    }
    p.setPen(ink);
    const int mid = H2 / 2;
    const int bottom = fromZero ? H2 - 1 : H2 - 2;
    for (int y : {2, mid, bottom}) p.drawPoints(QList<QPoint>{{7, y}, {8, y}});
    // The figures are built from strokes: 1, 0 and -1 from top to bottom here, 2, 1 and 0 in the
    // other branch. A drawRect outline reaches one pixel beyond its size arguments, so for H2 =
    // 100 the middle 0 spans rows 47 to 53 around the mark at 50.
    if (!fromZero) {
        p.drawLine(13, 0, 13, 6);
        p.drawPoint(12, 1);
        p.drawRect(11, mid - 3, 3, 6);
        p.drawLine(14, H2 - 6, 14, H2);
        p.drawPoint(13, H2 - 5);
        p.drawLine(10, H2 - 3, 12, H2 - 3);
    } else {
        p.drawPolyline(QList<QPoint>{{11, 1}, {12, 0}, {13, 0}, {14, 1}, {14, 2}, {11, 5}, {11, 6}, {15, 6}});
        p.drawLine(13, mid - 3, 13, mid + 4);
        p.drawPoint(12, mid - 2);
        p.drawRect(11, H2 - 7, 3, 6);
    }
    return img;
}

QImage windowPicture(int n)
{
    const sv::Raster disc = sv::exampleSpherePicture(n);
    // A ready raster wins, so the cases below serve only numbers that have none; a number without
    // a case gives a null image.
    if (!disc.empty()) return fromRaster(disc);
    QImage img;
    QPainter p;
    switch (n) {
    case 1: {  // a right curly brace
        img = blank(9, 58);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath b;
        // The outline mirrors itself about y = 29, the row of the tip: 1 pairs with 57, 6 with 52
        // and 24 with 34.
        b.moveTo(1, 1);
        b.quadTo(4, 1, 4, 6);
        b.lineTo(4, 24);
        b.quadTo(4, 29, 8, 29);
        b.quadTo(4, 29, 4, 34);
        b.lineTo(4, 52);
        b.quadTo(4, 57, 1, 57);
        p.drawPath(b);
        break;
    }
    case 2: {  // the depth profile of a sphere: a half disc
        img = QImage(33, 17, QImage::Format_ARGB32);
        img.fill(Qt::white);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(1, 1, 31, 1);
        // Angles are in sixteenths of a degree and run counter-clockwise, so the arc goes from (1,
        // 1) through its lowest point (16, 16) to (31, 1), meeting both ends of the line above.
        p.drawArc(QRectF(1, -14, 30, 30), 180 * 16, 180 * 16);
        break;
    }
    case 3: {  // the slope profile: a peak with a kink
        img = QImage(33, 18, QImage::Format_ARGB32);
        img.fill(Qt::white);
        p.begin(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.drawLine(1, 16, 31, 16);
        QPainterPath k;
        k.moveTo(1, 16);
        k.quadTo(12, 14, 16, 2);
        k.quadTo(20, 14, 31, 16);
        p.drawPath(k);
        break;
    }
    case 9:
    case 10: {  // sign discs with their figures
        const bool x = n == 9;
        img = blank(x ? 33 : 41, x ? 41 : 29);
        p.begin(&img);
        // Picture 10 shifts its disc 8 pixels right to leave a column for the 0; picture 9 puts
        // the 0 below, from row 29.
        p.drawImage(x ? 0 : 8, 0, fromRaster(sv::exampleSpherePicture(x ? 17 : 18)));
        QFont f = p.font();
        f.setPixelSize(9);
        p.setFont(f);
        p.setPen(Qt::black);
        if (x) {
            p.drawText(QRect(0, 29, 33, 12), Qt::AlignCenter, QStringLiteral("0"));
            p.setPen(Qt::white);
            p.drawText(QRect(2, 9, 14, 12), Qt::AlignCenter, QStringLiteral("-1"));
            p.setPen(Qt::black);
            p.drawText(QRect(17, 9, 14, 12), Qt::AlignCenter, QStringLiteral("+1"));
        } else {
            p.drawText(QRect(0, 8, 8, 12), Qt::AlignCenter, QStringLiteral("0"));
            p.drawText(QRect(16, 2, 18, 12), Qt::AlignCenter, QStringLiteral("+1"));
            p.setPen(Qt::white);
            p.drawText(QRect(16, 15, 18, 12), Qt::AlignCenter, QStringLiteral("-1"));
        }
        break;
    }
    default: break;
    }
    return img;
}

QImage receptiveFieldPicture(int group, int ring)
{
    const int size = ring == 3 ? 24 : 18;
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(QColor(240, 240, 240));
    QPainter p(&img);
    const int cell = ring == 3 ? 3 : 2;
    // Centres the 7 by 7 grid: (24 - 21) / 2 gives a margin of 1, (18 - 14) / 2 gives 2.
    const int origin = (size - 7 * cell) / 2;
    const QColor marks[] = {QColor(64, 64, 64), QColor(0, 128, 0), QColor(192, 0, 0), QColor(96, 96, 96)};
    const QColor azimuth[] = {QColor(192, 0, 0), QColor(0, 0, 192), QColor(192, 128, 0)};
    for (int j = 0; j < 7; ++j)
        for (int i = 0; i < 7; ++i) {
            const int r = std::max(std::abs(i - 3), std::abs(j - 3));  // 0 centre, 1 ring 1, ...
            // Ring 1 takes in the centre and marks 9 cells, while ring 2 marks 16 and ring 3 marks
            // 24.
            const bool marked = (ring == 1 && r <= 1) || r == ring;
            QColor c(200, 200, 200);
            // The index into marks is not checked, so group must be 0 to 3. Group 2 cycles through
            // azimuth instead, giving cells with equal i + j the same colour.
            if (marked) c = group == 2 ? azimuth[(i + j) % 3] : marks[group];
            p.fillRect(origin + i * cell, origin + j * cell, cell - 1, cell - 1, c);
        }
    return img;
}

}  // namespace neuro
