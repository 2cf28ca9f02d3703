#pragma once
// What the gradation window's source files share: its geometry, its fixed texts, the drawing
// helpers of its pictures and the overlay that lies over the two charts.
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QRect>
#include <QString>
#include <QWidget>

#include "engine/analysis/gradation_plot.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/core/PictureBox.h"

namespace analiz2 {

inline constexpr int kNarrowWidth = 713;   // 10695 twips
inline constexpr int kWideWidth = 993;     // 14895 twips
inline constexpr QRect kChart(32, 16, 519, 516);
inline constexpr QRect kLabel17(0, 376, 25, 17);

inline const char* const kLabel13Text =
    "Область мнимых значений эллиптичности, не имеющих физического смысла и возникающих из-за "
    "нелинейности передачи интенсивности излучения I яркостью Y";
inline const char* const kCommand1Caption = "Исправить градации яркости по данным участка изображения с линейной поляризацией";

struct Segment {
    QLineF line;
    QColor colour = Qt::black;
    bool visible = false;
};

inline void drawPoint(PictureBox* box, int x, int y, const QColor& c)
{
    QImage& img = box->surface();
    if (x >= 0 && y >= 0 && x < img.width() && y < img.height()) img.setPixelColor(x, y, c);
}

// A picture's surface (always 32-bit RGB) as rows of pixels to write into.
inline sv::PixelRows pixelRowsOf(QImage& img)
{
    return {reinterpret_cast<std::uint32_t*>(img.bits()), img.width(), img.height(), img.bytesPerLine() / 4};
}

inline void drawLine(PictureBox* box, int x1, int y1, int x2, int y2, const QColor& c)
{
    QPainter p(&box->surface());
    p.setPen(c);
    p.drawLine(x1, y1, x2, y2);
}

inline QString titleFor(int objectIndex)
{
    const QString title = QStringLiteral("График яркости и интенсивности");
    return objectIndex > 0 ? title + QStringLiteral(" объекта № %1").arg(objectIndex) : title;
}

}  // namespace analiz2

// Lies over the two charts: receives the mouse for both (so a press keeps its grab while the
// charts swap underneath) and draws the reference and tracking lines of the chart on view.
class ChartOverlay : public QWidget {
public:
    explicit ChartOverlay(FormAnaliz2* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("ChartOverlay"));
        setGeometry(analiz2::kChart);
        setMouseTracking(true);
        setAttribute(Qt::WA_NoSystemBackground);
    }
    // Line1(0), Line14 and Line19 of the first chart; Line21, Line22 and Line20 of the second.
    analiz2::Segment line1, line14, line19, line21, line22, line20;
    bool firstShown() const { return !owner_->Picture3->isVisible(); }  // the second chart lies on top

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const bool first = firstShown();
        const bool references = owner_->referenceLinesDrawn();
        const analiz2::Segment* lines[3] = {first ? &line1 : &line21, first ? &line14 : &line22, first ? &line19 : &line20};
        for (const analiz2::Segment* s : lines)
            if (s->visible && (s == lines[2] || references)) {
                p.setPen(s->colour);
                p.drawLine(s->line);
            }
    }
    void mousePressEvent(QMouseEvent*) override { owner_->chartPress(pressedFirst_ = firstShown()); }
    void mouseReleaseEvent(QMouseEvent*) override { owner_->chartPress(pressedFirst_); }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        const QPointF at = e->position();
        if (e->buttons() == Qt::NoButton) {
            // The region texts have their own move handlers: those of the first chart move only
            // its tracking line, those of the second chart have none.
            const bool first = firstShown();
            const QLabel* texts[2] = {first ? owner_->Label13 : owner_->Label23, first ? owner_->Label14 : owner_->Label24};
            for (const QLabel* t : texts)
                if (t->geometry().contains(at.toPoint())) {
                    if (first) owner_->Label13_MouseMove(at.x(), at.y());
                    return;
                }
        }
        const bool first = (e->buttons() != Qt::NoButton) ? pressedFirst_ : firstShown();
        owner_->chartMove(first, at.x(), at.y());
    }

private:
    FormAnaliz2* owner_;
    bool pressedFirst_ = true;
};
