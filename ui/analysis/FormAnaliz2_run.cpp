#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz2_chart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/number_parsers.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "ui/core/PictureBox.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"

using namespace analiz2;

void FormAnaliz2::showInFront()
{
    // A window the user minimized comes back too, since nothing else would bring it back. The
    // window manager restores it when asked to activate it: the platform window keeps no record of
    // a minimize it did not ask for itself.
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    // Typed keys go to the addition, the window's one box, unless the user has put the focus
    // elsewhere in it. Each run puts "0" there: while the box has the focus its text is selected, as
    // a Tab into it selects it, so that typing replaces the "0" instead of following it.
    QWidget* focus = focusWidget();
    if (!focus) Combo1->setFocus();
    if (!focus || focus == Combo1 || focus == Combo1->lineEdit()) Combo1->lineEdit()->selectAll();
    show();
    raise();
    // The run's window takes the keyboard as it comes to the front: its addition and buttons answer
    // the keys without a click into it first (a tool window is not activated by showing it).
    activateWindow();
}

void FormAnaliz2::nameRegion(const sv::WalkedSelection& region, std::uint64_t table, const QString& name)
{
    shownRegion_ = region;
    shownTable_ = table;
    shownRegionName_ = name;
    setWindowTitle(name.isEmpty() ? titleFor(objectIndex_) : titleFor(objectIndex_) + QStringLiteral(": ") + name);
}

void FormAnaliz2::drawRun(const sv::GradationAnalysis& a, float add, int objectIndex, bool inFront,
                          const sv::GradationPointLayers* laid)
{
    // A window reused for another object keeps nothing of the one before: it starts again as a
    // window built afresh, in the corrected look of the new object when that one has its own.
    if (objectIndex_ != 0 && objectIndex != objectIndex_) {
        showFreshLayout();
        if (session && objectIndex >= 1) {
            const sv::ImageObject& o = session().object(objectIndex);
            if (o.gradation.GradationCorrected) {
                showCorrection(o);
                widenForCorrection();
            }
        }
    }
    if (objectIndex != objectIndex_) {
        shownRegion_.reset();
        shownRegionName_.clear();
    }
    objectIndex_ = objectIndex;
    setWindowTitle(titleFor(objectIndex));
    const bool corrected = a.corrected;
    const int L = kChart.left(), T = kChart.top(), H = kChart.height();
    if (!corrected) {
        Picture1->clear();
        Picture1->hide();
    }
    Picture3->clear();
    Picture3->hide();
    QPainter w(&surface_);
    w.setPen(Qt::black);
    w.drawLine(L - 4, T + 3, L, T + 3);
    w.drawLine(L - 4, T + H - 3, L, T + H - 3);
    if (add > 6.0f) {
        // Above level 264 the mark stands above the window; an addition of ten digits puts it beyond
        // the whole numbers, where it is held (still far above) rather than wrapped round.
        const int y = sv::roundAwayWithin(529.0 - 2.0 * add);
        w.drawLine(L - 4, y, L, y);
        Label17->setText(QString::fromStdString(sv::formatOptionalDecimals(add, 1, session ? session().DecimalSeparator : '.')));
        Label17->move(Label17->x(), sv::roundAwayWithin(523.0 - 2.0 * add));
        Label17->show();
    } else {
        Label17->hide();
    }
    // Gradation strip background.
    const int W4 = Picture4->width(), H4 = Picture4->height(), m = a.mid;
    PictureBox* strip = corrected ? Picture4 : Picture2;
    if (corrected) Picture4->clear();
    {
        QPainter s(&strip->surface());
        s.fillRect(QRect(QPoint(m + 1, 0), QPoint(W4, H4)), QColor(250, 241, 255));
        s.setPen(QColor(255, 204, 255));
        s.drawLine(m, H4, m, 0);
    }
    const int L4 = Picture4->x(), T4 = Picture4->y();
    if (corrected)
        for (int i = 0; i < 256; ++i) {
            w.setPen(QColor(255 - i, 255 - i, 255 - i));
            w.drawLine(L4 + W4, T4 + i, L4 + W4 + 3, T4 + i);
        }
    w.setPen(Qt::black);
    w.drawLine(L4 + W4 + 3, T4 + 255, L4 + W4 + 6, T4 + 255);
    w.drawLine(L4 + W4 + 3, T4, L4 + W4 + 6, T4);
    w.end();
    // The elliptic walk's own points: millions over a large ellipse. Laid out on the worker, only
    // the pixels they cover are copied here; otherwise they are written into the rows here (after
    // a copy as well, the last point at each pixel is the colour it gives).
    const sv::PixelRows rows1 = pixelRowsOf(Picture1->surface()), rows3 = pixelRowsOf(Picture3->surface());
    if (!laid || !sv::drawGradationLayer(laid->uncorrected, rows1) || !sv::drawGradationLayer(laid->corrected, rows3))
        sv::plotGradationPoints(a.directPoints, rows1, rows3);
    // Seen levels on the diagonal, and the axes.
    for (int v = -1; v <= 514; ++v)
        if (a.levelSeen[static_cast<std::size_t>(v + 1)] >= 1) {
            if (!corrected) drawPoint(Picture1, v + 2, 512 - v, QColor(64, 64, 240));
            drawPoint(Picture3, v + 2, 512 - v, QColor(64, 64, 240));
        }
    const int W1 = Picture1->width();
    const int addY = sv::roundAwayWithin(512.0 - 2.0 * add);
    for (PictureBox* b : {corrected ? nullptr : Picture1, Picture3}) {
        if (!b) continue;
        const QColor grey(204, 204, 204);
        drawLine(b, 2, 0, 2, 512, grey), drawLine(b, 0, 512, W1, 512, grey), drawLine(b, 0, 2, 2, 2, grey);
        drawLine(b, 0, addY, W1, addY, grey);
    }
    // Density of the unclipped pixels, the clipped ones where none lies, the imaginary tint.
    PictureBox* target = corrected ? Picture3 : Picture1;
    for (int u = -1; u <= 514; ++u)
        for (int v = -1; v <= 514; ++v) {
            const int h1 = a.pair(u, v, 1);
            const int x = u + 2, y = 512 - v;
            if (h1 > 0) {
                const sv::Rgb c = sv::densityColour(h1, a.pairMaximum);
                drawPoint(Picture3, x, y, QColor(c.r, c.g, c.b));
                if (!corrected) drawPoint(Picture1, x, y, QColor(c.r, c.g, c.b));
                continue;
            }
            const int h2 = a.pair(u, v, 2), h3 = a.pair(u, v, 3), h4 = a.pair(u, v, 4);
            if ((h4 > 0 && h3 > 0) || h2 > 0) drawPoint(target, x, y, QColor(204, 153, 102));
            else if (h3 > 0) drawPoint(target, x, y, QColor(255, 204, 102));
            else if (h4 > 0) drawPoint(target, x, y, QColor(204, 204, 102));
            else if (u > v && v > 0) drawPoint(target, x, y, QColor(250, 241, 255));
        }
    // Azimuth dial.
    double rm = 0;
    for (int i = -100; i <= 100; ++i) rm = std::max<double>(rm, a.azimuth(i));
    PictureBox* dial = corrected ? Picture8 : Picture5;
    dial->clear();
    {
        QPainter d(&dial->surface());
        auto grey = [&](int n) {
            if (rm <= 0.0 || n / rm >= 1.0) return 0;  // no maximum among the middle bins: the full colour
            return 230 - static_cast<int>(std::floor(static_cast<float>(n) * 230.0f / static_cast<float>(rm)));
        };
        for (int i = -150; i <= 150; ++i) {
            int n = a.azimuth(i), sign = 1;
            if (n <= 0) {
                n = a.azimuth(-i);
                sign = -1;
            }
            if (n <= 0) continue;
            const int q = grey(n);
            const double th = sign * i / 150.0 * 1.570796325;
            d.setPen(QColor(q, q, q));
            d.drawLine(QPointF(36, 36), QPointF(36 + sign * 36 * std::cos(th), 36 - sign * 36 * std::sin(th)));
        }
    }
    dial->show();
    dial->update();
    // Texts and markers.
    Label13->setText(QString::fromStdString(a.label13));
    Label23->setText(QString::fromStdString(a.label13));
    Label32->setText(QString::fromStdString(a.label32));
    Combo1->clear();
    resetTypedAddition();
    overlay->line21.visible = a.markerShown;
    if (!corrected) overlay->line1.visible = a.markerShown;
    overlay->line14.visible = overlay->line22.visible = false;
    if (a.markerShown) {
        const QLineF l(a.markerX, a.markerY1, a.markerX, a.markerY2);
        overlay->line21.line = l;
        if (!corrected) overlay->line1.line = l;
        Combo1->addItem(QString::fromStdString(a.comboItem));
        resetTypedAddition();
    }
    if (!corrected) {
        Picture1->show();
        Picture3->hide();
        if (inFront) showInFront();
    }
    // The gradation strip.
    double sm = 0;
    for (int c = 0; c < a.chartColumns; ++c)
        for (int r = 0; r < 256; ++r) sm = std::max<double>(sm, a.chart(c, r));
    strip->hide();
    for (int c = 0; c < a.chartColumns; ++c)
        for (int r = 0; r < 256; ++r) {
            const int n = a.chart(c, r);
            if (n <= 0) continue;
            const int q = 220 - static_cast<int>(std::floor(static_cast<float>(n) * 220.0f / static_cast<float>(sm)));
            drawPoint(strip, c, r, QColor(q, q, q));
        }
    if (corrected) {
        Picture4->show();
        Picture1->hide();
        Picture3->show();
        // A window built afresh after its close, or one the user minimized, shows the corrected run
        // too, so that the correction can go on from where it stopped.
        if (inFront && (!isVisible() || isMinimized())) showInFront();
    }
    for (PictureBox* b : {Picture1, Picture2, Picture3, Picture4}) b->update();
    overlay->raise();
    overlay->update();
    update();
}
