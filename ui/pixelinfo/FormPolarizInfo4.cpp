/*
 * Sets up four drawing areas in two rows, Cartesian planes above and circular planes below, with
 * one column for each way of computing the intensity. The constructor creates each picture before
 * its axis captions, which are children of that picture. The drawing sizes are written twice, in
 * the constructor and in layoutOptions, and the two must agree for a report to fit the window.
 * render hands the report to applyReport and adds no placing of its own.
 */
#include "ui/pixelinfo/FormPolarizInfo4.h"

#include "ui/core/PictureBox.h"
#include "ui/core/shapes.h"

namespace {

const QColor kBrown(128, 64, 0);
const QColor kUnitBlue(48, 0, 208);

// The axis captions inside a plane: "Im", "Re", "i" and "1".
void planeLabels(QWidget* plane, const char* im, QPoint imAt, const char* re, QPoint reAt, const char* i, QPoint iAt,
                 const char* one, QPoint oneAt)
{
    // The label is a child of the plane, so the positions given by the callers count from the
    // plane's corner, not from the window's. The unit flag selects the larger blue type.
    auto add = [plane](const char* name, const QString& text, QPoint at, QSize size, bool unit) {
        auto* l = new QLabel(text, plane);
        l->setObjectName(QString::fromLatin1(name));
        if (unit) {
            // Fonts and palettes are values in Qt: the copy is changed and then set back on the
            // label.
            QFont f = l->font();
            f.setPixelSize(13);
            l->setFont(f);
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, kUnitBlue);
            l->setPalette(pal);
        }
        l->setGeometry(QRect(at, size));
        // Lets mouse events over a caption through to the plane beneath it.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    };
    add(im, QStringLiteral("Im"), imAt, QSize(17, 13), false);
    add(re, QStringLiteral("Re"), reAt, QSize(25, 17), false);
    // The sizes of "i", 3 by 16, and of "1" in the next line, 6 by 13, are repeated in
    // layoutOptions; change them together.
    add(i, QStringLiteral("i"), iAt, QSize(3, 16), true);
    add(one, QStringLiteral("1"), oneAt, QSize(6, 13), false);
}

}  // namespace

// Static, so a report can be prepared with these sizes before a window exists.
sv::PixelReportOptions FormPolarizInfo4::layoutOptions(char decimalSeparator)
{
    sv::PixelReportOptions o;
    o.decimalSeparator = decimalSeparator;
    // Same size as Picture1 and Picture2; the circular size in the next line is that of Picture3
    // and Picture4. Options not assigned here keep their defaults.
    o.planeWidth = 209, o.planeHeight = 176;
    o.circularWidth = 209, o.circularHeight = 161;
    o.unitLabelIWidth = 3, o.unitLabelIHeight = 16;
    o.unitLabelOneWidth = 6, o.unitLabelOneHeight = 13;
    return o;
}

FormPolarizInfo4::FormPolarizInfo4(QWidget* parent)
    : PixelWindow(QStringLiteral("FormPolarizInfo4"), QStringLiteral("К 6 окну параметров"), 137, 105,
                  QStringLiteral("Picture5"), parent)
{
    setFrameColour(QColor(0, 0, 192));
    addLabel("Label1", QStringLiteral("Комплексные переменные пикселя X ; Y"), 16, 5, 337, 17, Qt::AlignRight, Large);
    addLabel("Label3", QStringLiteral("S"), 13, 24, 9, 16, Qt::AlignLeft, Large, QColor(), true);
    addLabel("Label4", QStringLiteral("0"), 21, 32, 5, 11, Qt::AlignLeft, Small, QColor(), true);
    addLabel("Label2", QStringLiteral("в зависимости от расчёта интенсивности S"), 62, 24, 302, 25, Qt::AlignRight, Large);
    addLabel("Label82", QStringLiteral("0"), 363, 32, 5, 11, Qt::AlignLeft, Small, QColor(), true);
    // Kept in a variable because its neighbours are placed from it: the subscript eight pixels
    // inside it, and S" one pixel past its right edge, wherever the font puts that.
    QLabel* l7 = addLabel("Label7", QStringLiteral("S' ,"), 400, 24, 18, 16, Qt::AlignLeft, Large, QColor(), true);
    addLabel("Label8", QStringLiteral("0"), l7->x() + 8, 32, 9, 17, Qt::AlignLeft, Small);
    QLabel* l13 = addLabel("Label13", QStringLiteral("S\""), rightOf(l7) + 1, 24, 17, 17, Qt::AlignLeft, Large, kBrown);
    addLabel("Label14", QStringLiteral("0"), l13->x() + 8, 32, 5, 11, Qt::AlignLeft, Small, kBrown, true);

    addLabel("Label11", QStringLiteral("Комплексная поляризационная переменная на декартовой комплексной плоскости"), 2, 43,
             441, 21, Qt::AlignHCenter);
    addLabel("Label30", QStringLiteral("Комплексная переменная"), 5, 59, 219, 20, Qt::AlignHCenter);
    addLabel("Label31", QStringLiteral("Комплексная переменная"), 227, 59, 219, 20, Qt::AlignHCenter);
    // The left pictures cover x 8 to 217 and the right ones begin at 230, which leaves the gap for
    // the dividing lines at 224.
    Picture1 = addPicture("Picture1", 8, 76, 209, 176);
    Picture2 = addPicture("Picture2", 230, 76, 209, 176);
    addLine("Line3", 224, 60, 1, 192);
    planeLabels(Picture1, "Label22", {112, 0}, "Label24", {184, 73}, "Label27", {112, 64}, "Label29", {128, 80});
    planeLabels(Picture2, "Label20", {112, 0}, "Label23", {184, 73}, "Label28", {112, 64}, "Label32", {128, 80});

    addLabel("Label6", QStringLiteral("Комплексная поляризационная переменная на круговой комплексной плоскости"), 2, 256,
             441, 17, Qt::AlignHCenter);
    addLabel("Label10", QStringLiteral("Комплексная переменная"), 5, 272, 217, 17, Qt::AlignHCenter);
    addLabel("Label12", QStringLiteral("Комплексная переменная"), 227, 272, 219, 17, Qt::AlignHCenter);
    Picture3 = addPicture("Picture3", 8, 288, 209, 161);
    Picture4 = addPicture("Picture4", 230, 288, 209, 161);
    addLine("Line11", 224, 273, 1, 176);
    planeLabels(Picture3, "Label17", {112, 0}, "Label15", {184, 58}, "Label37", {112, 32}, "Label36", {144, 56});
    planeLabels(Picture4, "Label18", {112, 0}, "Label16", {184, 58}, "Label19", {120, 40}, "Label33", {144, 56});

    addLine("Line4", 10, 456, 3, 13, QColor(225, 170, 170));
    QLabel* l5 = addLabel("Label5", QStringLiteral("Розовым — линии постоянного азимута,"), 16, 456, 204, 13, Qt::AlignLeft,
                          Default, QColor(), true);
    // The green half of the key starts from the measured end of the pink half, so a wider font
    // cannot make them overlap. Both halves have the same gap: the pink bar covers 10 to 13 with
    // its text at 16, the green one greenX - 1 to greenX + 2 with its text at greenX + 5.
    const int greenX = rightOf(l5) + 8;
    addLine("Line10", greenX - 1, 456, 3, 13, QColor(133, 220, 133));
    addLabel("Label9", QStringLiteral("зелёным — постоянной эллиптичности."), greenX + 5, 456, 198, 13, Qt::AlignLeft,
             Default, QColor(), true);
    addLabel("Label35", QStringLiteral("S'"), 360, 472, 17, 25, Qt::AlignLeft, Large);
    addLabel("Label34", QStringLiteral("0"), 368, 480, 9, 23, Qt::AlignLeft, Small);
    addLabel("Label21", QStringLiteral("="), 376, 472, 17, 17, Qt::AlignHCenter, Large);
    // A slanted stroke needs two end points, so it is a LineShape and not a bar from addLine. Its
    // middle, x = 384, falls on the "=" of Label21, which is centred in 376 to 393. It starts
    // hidden, and the row then reads as an equality.
    Line5 = new LineShape(this, QStringLiteral("Line5"), Qt::black);
    Line5->setEnds(QPointF(382, 484), QPointF(386, 475));
    Line5->hide();
    addLabel("Label25", QStringLiteral("S\""), 392, 472, 25, 17, Qt::AlignLeft, Large, kBrown);
    addLabel("Label26", QStringLiteral("0"), 400, 480, 17, 25, Qt::AlignLeft, Small, kBrown);

    // The title, the S0 of the heading, the two plane headings and the colour key.
    makeDraggable({1, 2, 3, 5, 6, 9, 11});
    // Raised after the last child is created, so that the frame is not covered.
    Shape1->raise();
}

void FormPolarizInfo4::render(const sv::PixelReport& report) { applyReport(report); }
