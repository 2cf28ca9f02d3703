// The analyzer pictograms of the source-frame window: a small circle in the square where a tile's
// two scroll bars meet, crossed by the analyzer's axis (a red line over a wider white one).
#include <QScrollBar>
#include <cmath>

#include "ui/core/shapes.h"
#include "ui/frames/FormChild.h"

namespace {

constexpr int kCircle = 17;
constexpr int kCircleTop = 171;
const QColor kBorder(0, 64, 64);
const QColor kPlainFill(224, 224, 224);
const QColor kCompensatorFill(192, 255, 255);

// Sine of 45° as the layout computes it.
const double kSin45 = std::sin(0.7853981625);

// The axis of a circle at (L, T), W x H, for the analyzer angle of `tile` (0°, 45°, 90°, 135°),
// with the integer halves W\2 and H\2.
QLineF axisOf(int tileAngle, int L, int T, int W, int H)
{
    const int w2 = W / 2, h2 = H / 2;
    const double s = kSin45;
    switch (tileAngle) {
    case 0: return {double(L + 1), double(T + h2), double(L + W - 2), double(T + h2)};
    case 45: return {(s + 1) * w2 + L + 1, (1 - s) * h2 + T, (1 - s) * w2 + L, (s + 1) * h2 + T + 1};
    case 90: return {double(L + w2), double(T + 1), double(L + w2), double(T + H - 2)};
    default: return {(1 - s) * w2 + L + 1, (1 - s) * h2 + T + 1, (s + 1) * w2 + L, (s + 1) * h2 + T};
    }
}

}  // namespace

void FormChild::placePictograms()
{
    // Circles of tiles 0..3 and the line pairs (white, red) of their axes.
    struct Pictogram {
        CircleShape** circle;
        const char* name;
        int tile, angle, white, red;
    };
    const Pictogram top[4] = {{&Shape1, "Shape1", 0, 0, 1, 2},
                              {&Shape2, "Shape2", 1, 45, 5, 6},
                              {&Shape4, "Shape4", 2, 90, 3, 4},
                              {&Shape5, "Shape5", 3, 135, 7, 8}};
    for (const Pictogram& p : top) {
        auto* c = new CircleShape(this, QString::fromLatin1(p.name), kBorder, kPlainFill);
        c->setGeometry(VScroll1[p.tile]->x() + 1, kCircleTop, kCircle, kCircle);
        *p.circle = c;
        const QLineF axis = axisOf(p.angle, c->x(), c->y(), c->width(), c->height());
        Line[p.white] = new LineShape(this, QStringLiteral("Line%1").arg(p.white), Qt::white, 3);
        Line[p.red] = new LineShape(this, QStringLiteral("Line%1").arg(p.red), QColor(255, 0, 0), 1);
        Line[p.white]->setEnds(axis.p1(), axis.p2());
        Line[p.red]->setEnds(axis.p1(), axis.p2());
    }
    // The compensator tiles' pictograms wait for the six-frame switch.
    Shape6 = new CircleShape(this, QStringLiteral("Shape6"), kBorder, kCompensatorFill);
    Shape7 = new CircleShape(this, QStringLiteral("Shape7"), kBorder, kCompensatorFill);
    for (int n = 9; n <= 12; ++n)
        Line[n] = new LineShape(this, QStringLiteral("Line%1").arg(n), n % 2 ? QColor(Qt::white) : QColor(255, 0, 0),
                                n % 2 ? 3 : 1);
    for (QWidget* w : {static_cast<QWidget*>(Shape6), static_cast<QWidget*>(Shape7)}) w->hide();
    for (int n = 9; n <= 12; ++n) Line[n]->hide();
    // Circles first, then each white line under its red one.
    for (CircleShape* c : {Shape1, Shape2, Shape4, Shape5, Shape6, Shape7}) c->raise();
    for (int n = 1; n <= 12; ++n) Line[n]->raise();
}

void FormChild::placeCompensatorPictograms()
{
    // Under tiles 1 and 3, where the compensator tiles' bars meet; their axes are those of the
    // top row moved down with them.
    const struct {
        CircleShape* circle;
        const CircleShape* above;
        int tile, from, white, red;
    } rows[2] = {{Shape6, Shape2, 4, 5, 9, 10}, {Shape7, Shape5, 5, 7, 11, 12}};
    for (const auto& r : rows) {
        r.circle->setGeometry(r.above->x(), HScroll1[r.tile]->y(), kCircle, kCircle);
        const double d = r.circle->y() - r.above->y();
        const QLineF axis = Line[r.from]->ends().translated(0, d);
        Line[r.white]->setEnds(axis.p1(), axis.p2());
        Line[r.red]->setEnds(axis.p1(), axis.p2());
        r.circle->show();
        Line[r.white]->show();
        Line[r.red]->show();
    }
}
