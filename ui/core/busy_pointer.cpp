#include "ui/core/busy_pointer.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace {

// The pointers held, oldest first; the screen shows the last one. Only the UI thread touches it.
std::vector<BusyPointer*>& held()
{
    static std::vector<BusyPointer*> pointers;
    return pointers;
}
std::vector<std::unique_ptr<BusyPointer>>& byHand()
{
    static std::vector<std::unique_ptr<BusyPointer>> pointers;
    return pointers;
}
bool g_pushed = false;  // one override pointer stands for all of them

QCursor cursorOf(const BusyPointer& p)
{
    switch (p.kind()) {
    case BusyKind::Progress: return progressPointer(p.picture());
    case BusyKind::Hourglass: return QCursor(Qt::WaitCursor);
    case BusyKind::ArrowHourglass: return QCursor(Qt::BusyCursor);
    }
    return QCursor(Qt::WaitCursor);
}

void apply()
{
    const auto& h = held();
    if (h.empty()) {
        if (g_pushed) QApplication::restoreOverrideCursor();
        g_pushed = false;
        return;
    }
    const QCursor c = cursorOf(*h.back());
    if (g_pushed && QApplication::overrideCursor()) {
        QApplication::changeOverrideCursor(c);
    } else {
        QApplication::setOverrideCursor(c);
        g_pushed = true;
    }
}

}  // namespace

QPixmap progressPicture(int k)
{
    static std::array<QPixmap, 10> pictures;
    k = std::clamp(k, 1, 10);
    QPixmap& pm = pictures[static_cast<std::size_t>(k - 1)];
    if (!pm.isNull()) return pm;
    QImage img(32, 32, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF dial(3.5, 3.5, 24, 24);  // centred on the hot spot (15, 15) with its pixel
    // A white rim keeps the dial visible on dark maps.
    p.setPen(QPen(Qt::white, 3));
    p.setBrush(QColor(232, 232, 232));
    p.drawEllipse(dial);
    // The finished tenths, clockwise from twelve o'clock.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 96, 160));
    QPainterPath done;
    done.moveTo(dial.center());
    done.arcTo(dial, 90.0, -36.0 * k);
    done.closeSubpath();
    p.drawPath(done);
    // The ten marks and the outline.
    p.setPen(QPen(QColor(0, 40, 64), 1));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(dial);
    for (int i = 0; i < 10; ++i) {
        p.save();
        p.translate(dial.center());
        p.rotate(36.0 * i);
        p.drawLine(QPointF(0, -12), QPointF(0, -9));
        p.restore();
    }
    // The hot spot: where the pointer points.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(kProgressHotSpot - 1, kProgressHotSpot - 1, 3, 3), Qt::white);
    p.fillRect(QRect(kProgressHotSpot, kProgressHotSpot, 1, 1), Qt::black);
    p.end();
    pm = QPixmap::fromImage(img);
    return pm;
}

QCursor progressPointer(int k) { return QCursor(progressPicture(k), kProgressHotSpot, kProgressHotSpot); }

BusyPointer::BusyPointer(BusyKind kind) : kind_(kind)
{
    held().push_back(this);
    apply();
}

BusyPointer::~BusyPointer()
{
    auto& h = held();
    const bool top = !h.empty() && h.back() == this;
    h.erase(std::remove(h.begin(), h.end(), this), h.end());
    if (top || h.empty()) apply();
}

void BusyPointer::showPicture(int k)
{
    k = std::clamp(k, 1, 10);
    if (k == picture_) return;
    picture_ = k;
    if (kind_ == BusyKind::Progress && !held().empty() && held().back() == this) apply();
}

int BusyPointer::screenPicture()
{
    const auto& h = held();
    if (h.empty() || h.back()->kind() != BusyKind::Progress || !QApplication::overrideCursor()) return 0;
    return h.back()->picture();
}

void BusyPointer::setHourglass() { byHand().push_back(std::make_unique<BusyPointer>(BusyKind::Hourglass)); }

void BusyPointer::clearHourglass()
{
    auto& hand = byHand();
    while (!hand.empty()) hand.pop_back();
    // With no work running, whatever pointer was left set goes as well: the default pointer.
    if (held().empty()) {
        while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
        g_pushed = false;
    }
}

void setBusyPointer() { BusyPointer::setHourglass(); }

void setDefaultPointer() { BusyPointer::clearHourglass(); }
