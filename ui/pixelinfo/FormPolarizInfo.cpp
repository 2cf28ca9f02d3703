#include "ui/pixelinfo/FormPolarizInfo.h"

#include <QFontMetrics>
#include <QList>

#include <algorithm>
#include <array>

#include "ui/core/PictureBox.h"
#include "ui/core/pixel_window_icon.h"

namespace {

// The smallest face the pixel windows take for a text too long for its box.
constexpr int kSmallestPixels = 9;

struct LabelSpec {
    const char* name;
    const char* caption;
    int x, y, w, h;
};

// Rows of the window: the first estimate on the left, the second on the right where a line has
// two columns. Value labels start with their design captions and are rewritten for each pixel.
const LabelSpec kLabels[] = {
    {"Label2", "в зависимости от расчёта интенсивности S0", 72, 24, 313, 15},
    {"Label83", "Значения интенсивности пиксела в единицах градаций яркости:", 8, 56, 370, 30},
    {"Label5", "S0 = [I(0°) + I(45°) + I(90°) + I(135°)] / 2", 8, 86, 232, 15},
    {"Label86", "+ 0", 240, 86, 40, 15},
    {"Label15", "=", 280, 86, 110, 15},
    {"Label7", "S'0", 8, 101, 24, 15},
    {"Label8", "= I(0°) + I(90°)", 32, 101, 112, 15},
    {"Label18", "=", 144, 101, 90, 15},
    {"Label12", "", 234, 101, 150, 15},
    {"Label9", "S\"0", 8, 116, 24, 15},
    {"Label34", "= I(45°) + I(135°)", 32, 116, 112, 15},
    {"Label78", "=", 144, 116, 90, 15},
    {"Label35", "", 234, 116, 150, 15},
    {"Label93", "S\"'0", 8, 131, 24, 15},
    {"Label94", "= Iк(45°) + Iк(135°)", 32, 131, 120, 15},
    {"Label95", "", 152, 131, 90, 15},
    {"Label10", "Параметры Стокса в единицах градаций яркости:", 8, 148, 380, 15},
    {"Label13", "S1 = I(0°) - I(90°)", 8, 163, 110, 15},
    {"Label39", "=", 118, 163, 100, 15},
    {"Label14", "S2 = I(45°) - I(135°)", 226, 163, 120, 15},
    {"Label42", "=", 346, 163, 95, 15},
    {"Label16", "S3 = Iк(45°) - Iк(135°)", 8, 178, 130, 15},
    {"Label45", "=", 138, 178, 100, 15},
    {"Label17", "Нормировка на S0:", 6, 195, 216, 15},
    {"Label32", "Нормировка на сумму пары кадров:", 224, 195, 218, 15},
    {"Label38", "S1/S0", 8, 210, 40, 15},
    {"Label50", "=", 48, 210, 174, 15},
    {"Label40", "S1", 226, 210, 16, 15},
    {"Label58", "/S'", 242, 210, 20, 15},
    {"Label59", "0", 262, 215, 8, 12},
    {"Label60", "=", 272, 210, 168, 15},
    {"Label41", "S2/S0", 8, 225, 40, 15},
    {"Label55", "=", 48, 225, 174, 15},
    {"Label43", "S2", 226, 225, 16, 15},
    {"Label63", "/S\"", 242, 225, 20, 15},
    {"Label64", "0", 262, 230, 8, 12},
    {"Label65", "=", 272, 225, 168, 15},
    {"Label44", "S3/S0", 8, 240, 40, 15},
    {"Label70", "=", 48, 240, 174, 15},
    {"Label46", "S3", 226, 240, 16, 15},
    {"Label73", "/S\"'", 242, 240, 20, 15},
    {"Label74", "0", 262, 245, 8, 12},
    {"Label75", "=", 272, 240, 168, 15},
    {"Label19", "Степень линейной поляризации =", 6, 257, 216, 28},
    {"Label20", "Степень линейной поляризации =", 224, 257, 218, 28},
    {"Label21", "Азимут =", 6, 285, 216, 15},
    {"Label22", "Азимут =", 224, 285, 218, 15},
    {"Label27", "Степень поляризации =", 6, 301, 216, 28},
    {"Label28", "Степень поляризации =", 224, 301, 218, 28},
    {"Label29", "Степень круговой поляризации =", 8, 329, 200, 15},
    {"Label36", "3", 208, 333, 6, 12},
    {"Label87", "| / ", 214, 329, 14, 15},
    {"Label96", "[I", 228, 329, 8, 15},
    {"Label97", "к", 236, 333, 8, 12},
    {"Label98", "(45°) + I", 244, 329, 48, 15},
    {"Label99", "к", 292, 333, 8, 12},
    {"Label100", "(135°)]", 300, 329, 40, 15},
    {"Label23", "Угол эллиптичности =", 6, 345, 216, 28},
    {"Label24", "Угол эллиптичности =", 224, 345, 218, 28},
    {"Label25", "Эллиптичность =", 6, 373, 216, 28},
    {"Label26", "Эллиптичность =", 224, 373, 218, 28},
    {"Label85", "Разность (сдвиг) фаз между E", 8, 403, 150, 15},
    {"Label84", "Y", 158, 408, 8, 12},
    {"Label31", "и E", 166, 403, 20, 15},
    {"Label30", "X", 186, 408, 8, 12},
    {"Label79", "=", 196, 403, 245, 28},
    {"Label80", "Угол отнош-я амплитуд Ey и Ex =", 8, 433, 433, 15},
    {"Label81", "Угол отнош-я амплитуд Ey и Ex =", 8, 450, 433, 15},
};

// The 3 × 3 swatches of the pixel and its neighbours, by row and column.
const char* const kSwatches[3][3] = {{"Shape4", "Shape5", "Shape6"}, {"Shape2", "Shape1", "Shape3"},
                                     {"Shape7", "Shape8", "Shape9"}};

}  // namespace

FormPolarizInfo::FormPolarizInfo(QWidget* parent)
    : PixelWindow(QStringLiteral("FormPolarizInfo"), QStringLiteral("Ко 2 окну параметров"), 137, 105,
                  QStringLiteral("Picture3"), parent)
{
    setWindowIcon(pixelWindowIcon());
    addLabel("Label1", QStringLiteral("Параметры в выбранном пикселе"), 72, 5, 313, 20, Qt::AlignHCenter, Large);
    for (const LabelSpec& s : kLabels) addLabel(s.name, QString::fromUtf8(s.caption), s.x, s.y, s.w, s.h);
    for (const char* sub : {"Label59", "Label64", "Label74", "Label36", "Label97", "Label99", "Label84", "Label30"})
        findChild<QLabel*>(QString::fromLatin1(sub))->setFont([&] {
            QFont s = font();
            s.setPixelSize(9);
            return s;
        }());
    for (QLabel* l : findChildren<QLabel*>()) l->setWordWrap(l->height() > 20);
    // The title, the headings, the formula captions and some of the "=" and symbol labels.
    makeDraggable({1, 2, 5, 8, 11, 12, 13, 15, 16, 18, 21, 22, 34, 35, 39, 42, 45, 50, 53, 55, 58, 60, 63, 65, 68,
                   70, 75, 76, 78, 83});
    // "S1", "/S'" and the subscript 0 are set letter to letter: in a face narrower than the boxes they
    // were sized for, each piece follows the text of the one before, never further right than designed.
    for (const auto& row : {std::array{"Label40", "Label58", "Label59"}, std::array{"Label43", "Label63", "Label64"},
                            std::array{"Label46", "Label73", "Label74"}})
        for (std::size_t k = 1; k < row.size(); ++k) {
            const QLabel* before = findChild<QLabel*>(QString::fromLatin1(row[k - 1]));
            QLabel* piece = findChild<QLabel*>(QString::fromLatin1(row[k]));
            const int end = before->x() + before->fontMetrics().horizontalAdvance(before->text());
            if (end < piece->x()) piece->move(end, piece->y());
        }

    Picture1 = addPicture("Picture1", 16, 6, 47, 47, palette().color(QPalette::Window));
    Picture2 = addPicture("Picture2", 382, 6, 47, 47, palette().color(QPalette::Window));
    Picture1->setCursor(Qt::PointingHandCursor);
    Picture2->setCursor(Qt::PointingHandCursor);
    connect(Picture1, &PictureBox::clicked, this, &PixelWindow::nextRequested);
    connect(Picture2, &PictureBox::clicked, this, &PixelWindow::nextRequested);

    // Shape1 of the frame is the chosen pixel's swatch, in the middle of its neighbours.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            QFrame* s = row == 1 && col == 1 ? Shape1 : new QFrame(this);
            s->setObjectName(QString::fromLatin1(kSwatches[row][col]));
            s->setGeometry(396 + 13 * col, 58 + 13 * row, 13, 13);
            if (s != Shape1) {
                s->setProperty("border", QColor(128, 128, 128));
                s->setStyleSheet(QStringLiteral("QFrame#%1 { border: 1px solid gray; background: white; }")
                                     .arg(s->objectName()));
            }
        }
    Shape1->raise();
    Line15 = addLine("Line15", 4, 101, 2, 30, QColor(128, 64, 0));
    Line14 = addLine("Line14", 4, 131, 2, 15, QColor(128, 64, 0));
}

void FormPolarizInfo::render(const sv::PixelReport& report)
{
    applyReport(report);
    // Formula pieces follow the text before them edge to edge: the circular degree's formula
    // after its value, the phase difference's value after its caption.
    auto chain = [this](const char* first, std::initializer_list<const char*> rest) {
        QLabel* previous = findChild<QLabel*>(QString::fromLatin1(first));
        previous->adjustSize();
        for (const char* n : rest) {
            QLabel* l = findChild<QLabel*>(QString::fromLatin1(n));
            if (l->wordWrap()) l->setFixedWidth(kWidth - 6 - rightOf(previous));
            else l->adjustSize();
            l->move(rightOf(previous), l->y());
            previous = l;
        }
    };
    chain("Label29", {"Label36", "Label87", "Label96", "Label97", "Label98", "Label99", "Label100"});
    chain("Label85", {"Label84", "Label31", "Label30", "Label79"});
    layOutS0Line();
}

void FormPolarizInfo::layOutS0Line()
{
    // The design's boxes of the line, and the swatches' left edge, which its letters end before.
    const QRect formulaBox(8, 86, 232, 15), termBox(240, 86, 40, 15), valueBox(280, 86, 110, 15);
    constexpr int kSwatches = 396;
    QLabel* formula = findChild<QLabel*>(QStringLiteral("Label5"));
    QLabel* term = findChild<QLabel*>(QStringLiteral("Label86"));
    QLabel* value = findChild<QLabel*>(QStringLiteral("Label15"));
    const QFont design = font();
    const bool withTerm = !term->isHidden();
    const auto advance = [](const QFont& f, const QString& text) { return QFontMetrics(f).horizontalAdvance(text); };
    if (s0LineTipped_) {
        for (QLabel* l : {formula, term, value}) l->setToolTip(QString());
        s0LineTipped_ = false;
    }
    for (QLabel* l : {formula, term, value}) l->setFont(design);
    formula->setGeometry(formulaBox);
    if ((!withTerm || advance(design, term->text()) <= termBox.width()) &&
        advance(design, value->text()) < kSwatches - valueBox.x()) {
        term->setGeometry(termBox);
        value->setGeometry(valueBox);
        return;
    }
    // An addition of many digits makes the term and the value wider than their boxes (ten-digit sums
    // at the largest). They then take the blank the formula leaves, each a blank after the text before
    // it and no further left than they need; where that is not enough the face steps down to the
    // smallest the windows use, first theirs, then the formula's too.
    const auto placed = [&](const QFont& formulaFont, const QFont& f, bool last) {
        const int blank = advance(f, QStringLiteral(" "));
        const int termWidth = withTerm ? advance(f, term->text()) + 1 : 0;
        const int valueWidth = advance(f, value->text()) + 1;
        const int start = formulaBox.x() + advance(formulaFont, formula->text()) + blank;
        const int need = (withTerm ? termWidth + blank : 0) + valueWidth;
        if (!last && start + need > kSwatches) return false;
        int x = std::max(start, std::min(termBox.x(), kSwatches - need));
        formula->setFont(formulaFont);
        if (withTerm) {
            term->setFont(f);
            term->setGeometry(x, termBox.y(), termWidth, termBox.height());
            x += termWidth + blank;
        }
        value->setFont(f);
        value->setGeometry(x, valueBox.y(), std::max(1, kSwatches - 1 - x), valueBox.height());
        return true;
    };
    QList<QFont> faces;
    for (int px = design.pixelSize(); px >= kSmallestPixels; --px) {
        QFont f = design;
        f.setPixelSize(px);
        faces << f;
    }
    for (const QFont& f : faces)
        if (placed(design, f, false)) return;
    for (const QFont& f : faces)
        if (placed(f, f, false)) return;
    // A negative addition of ten digits (or sums of many digits beside a large one) fits no face: the
    // line, cut at the swatches, shows whole as the tool tip of each of its parts.
    placed(faces.back(), faces.back(), true);
    const QString whole = formula->text() + QLatin1Char(' ') + (withTerm ? term->text() + QLatin1Char(' ') : QString()) +
                          value->text();
    for (QLabel* l : {formula, term, value}) l->setToolTip(whole);
    s0LineTipped_ = true;
}
