/*
 * Lays out a window of intensity formulas from a constant table of labels and refills it when a
 * pixel report comes in. The constructor makes a label for each table row, then pulls the pieces
 * of the split formulas together, since their widths depend on the font. Object names tie the
 * parts together: the constructor and render find labels by the names in the table, so a renamed
 * row must be renamed in those lookups too. render lets applyReport work first and then measures
 * one row again, as its pieces follow one another's right edges.
 */
#include "ui/pixelinfo/FormPolarizInfo3.h"

namespace {

// The constructor turns these looks into the fonts of PixelWindow; Plain has no branch of its own
// there and falls through to Default.
enum Look { Plain, Big, BigUnderlined, Sub };
// Rows are filled by position, so the fields must keep this order. The same type name has other
// fields in the sphere window's source; the unnamed namespace keeps the two definitions apart.
struct LabelSpec {
    const char* name;
    const char* caption;
    int x, y, w, h;
    Qt::Alignment align;
    Look look;
    // A number other than 1 or 2 ends up as an invalid QColor(), just as 0 does.
    int colour;  // 0 default, 1 brown, 2 green
    bool fit, opaque;
};

// Short names keep the table rows on one line; they are visible in this source file only.
constexpr Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;

// A caption with a subscript is split over several labels, because a label has one font here: "S"
// of Label3 stands at 8, 53 and its "0", Label4, at 16, 61, eight pixels right and eight down. The
// fraction is built the same way: Label6 is underlined to give the bar, and Label11 puts the "2"
// below it. Names must be unique, since findChild returns a single match.
const LabelSpec kLabels[] = {
    {"Label1", "Параметры в выбранном пикселе X ; Y", 24, 5, 329, 17, R, Big, 0, false, false},
    {"Label2", "в зависимости от расчёта интенсивности S", 62, 24, 302, 17, R, Big, 0, false, false},
    {"Label82", "0", 363, 32, 9, 17, L, Sub, 0, false, false},
    {"Label3", "S", 8, 53, 17, 17, L, Big, 0, false, false},
    {"Label4", "0", 16, 61, 9, 17, L, Sub, 0, false, false},
    {"Label5", "=", 24, 53, 17, 25, L, Big, 0, false, false},
    {"Label6", "I(0°) + I(45°) + I(90°) + I(135°)", 32, 45, 177, 25, L, BigUnderlined, 0, false, false},
    {"Label11", "2", 40, 61, 153, 17, C, Big, 0, false, false},
    {"Label7", "S'", 232, 53, 17, 17, L, Big, 0, false, false},
    {"Label8", "0", 240, 61, 17, 17, L, Sub, 0, false, false},
    {"Label9", "= I(0°) + I(90°)", 248, 53, 89, 17, L, Big, 0, false, false},
    {"Label13", "S\"", 336, 53, 17, 17, L, Big, 1, false, false},
    {"Label14", "0", 344, 61, 17, 17, L, Sub, 1, false, false},
    {"Label15", "= I(45°) + I(135°)", 352, 53, 89, 17, L, Big, 1, false, false},
    {"Label20", "Плотность потока момента импульса ЭМ волны, умноженная на частоту излучения:", 3, 80, 441, 25, L, Plain, 0, false, false},
    {"Label23", "M = sin(2·Угол эллиптичности)·S", 8, 104, 185, 17, R, Plain, 0, false, false},
    {"Label24", "1", 192, 110, 3, 11, L, Sub, 0, true, false},
    {"Label25", "— cos(2·Угол эллиптичности)·S", 200, 104, 154, 13, L, Plain, 0, true, false},
    {"Label26", "3", 352, 110, 5, 11, L, Sub, 0, true, false},
    {"Label21", "M = ", 8, 128, 201, 17, L, Big, 0, false, false},
    {"Label22", "M = ", 232, 128, 201, 25, L, Big, 0, false, false},
    {"Label12", "Степень эллиптичности  q = - M/S", 64, 156, 217, 17, R, Plain, 0, false, false},
    {"Label18", "0", 280, 162, 9, 9, L, Sub, 0, false, false},
    {"Label16", "Степень эллиптичности =", 8, 172, 209, 25, L, Plain, 0, false, false},
    {"Label17", "Степень эллиптичности =", 232, 172, 209, 25, L, Plain, 0, false, false},
    {"Label19", "Коэффициент пропускания компенсатором =", 8, 208, 433, 33, C, Plain, 0, false, false},
    {"Label10", "Исходные интенсивности без компенсатора:", 0, 230, 225, 33, C, Plain, 0, false, false},
    {"Label27", "I(0°) =", 8, 262, 169, 17, L, Big, 0, false, false},
    {"Label28", "I(45°) =", 8, 286, 209, 17, L, Big, 0, false, false},
    {"Label29", "I(90°) =", 8, 310, 217, 25, L, Big, 0, false, false},
    {"Label30", "I(135°) =", 8, 334, 209, 17, L, Big, 0, false, false},
    {"Label31", "с компенсатором:", 8, 350, 209, 17, C, Plain, 0, false, false},
    {"Label33", "I", 8, 366, 3, 16, L, Big, 0, true, true},
    {"Label34", "к", 14, 370, 6, 13, L, Plain, 0, true, false},
    {"Label32", "(45°) =", 22, 366, 193, 17, L, Big, 0, false, false},
    {"Label35", "I", 8, 390, 3, 16, L, Big, 0, true, false},
    {"Label36", "к", 14, 394, 6, 13, L, Plain, 0, true, true},
    {"Label37", "(135°) =", 22, 390, 193, 17, L, Big, 0, false, false},
    {"Label47", "Полные интенсивности", 232, 230, 209, 25, C, Plain, 0, false, false},
    {"Label56", "S", 184, 262, 9, 16, L, Big, 0, true, false},
    {"Label57", "0", 192, 270, 5, 11, L, Sub, 0, true, false},
    {"Label58", "=", 200, 262, 225, 25, L, Big, 0, false, false},
    {"Label38", "S'", 232, 294, 12, 16, L, Big, 0, true, false},
    {"Label39", "0", 240, 302, 5, 11, L, Sub, 0, true, false},
    {"Label40", "=", 248, 294, 193, 19, L, Big, 0, false, false},
    {"Label41", "S\"", 232, 318, 25, 17, L, Big, 1, false, false},
    {"Label43", "0", 240, 326, 5, 11, L, Sub, 1, true, false},
    {"Label42", "=", 248, 318, 193, 19, L, Big, 1, false, false},
    {"Label44", "S\"'", 232, 350, 17, 16, L, Big, 2, true, false},
    {"Label45", "0", 240, 358, 5, 11, L, Sub, 2, true, false},
    {"Label46", "=", 248, 350, 193, 19, L, Big, 2, false, false},
    {"Label48", "S\"' = I", 232, 374, 33, 16, L, Big, 2, true, false},
    {"Label49", "0", 240, 382, 5, 11, L, Sub, 2, true, false},
    {"Label50", "к", 264, 378, 6, 13, L, Plain, 2, true, false},
    {"Label51", "(45°) + I", 272, 374, 42, 16, L, Big, 2, true, false},
    {"Label52", "к", 320, 378, 6, 13, L, Plain, 2, true, false},
    {"Label53", "(135°)", 328, 374, 33, 16, L, Big, 2, true, false},
    {"Label54", "Интенсивность полностью поляризационного излучения =", 8, 414, 433, 18, C, Plain, 0, false, true},
    {"Label55", "Интенсивность неполяризованного излучения =", 8, 433, 433, 18, C, Plain, 0, false, true},
    {"Label59", "Интенсивность излучения, полностью поляризованного по кругу =", 8, 452, 433, 18, C, Plain, 0, false, true},
};

}  // namespace

// The order matters: the labels must exist before they are looked up by name, and the pieces must
// be placed from left to right.
FormPolarizInfo3::FormPolarizInfo3(QWidget* parent)
    : PixelWindow(QStringLiteral("FormPolarizInfo3"), QStringLiteral("К 4 окну параметров"), 145, 113,
                  QStringLiteral("Picture3"), parent)
{
    const QColor brown(128, 64, 0), green(72, 136, 0);
    for (const LabelSpec& s : kLabels) {
        // Tests the looks one after another; whatever matches none of them takes the default font.
        const Font font = s.look == Big ? Large : s.look == BigUnderlined ? LargeUnderlined : s.look == Sub ? Small : Default;
        addLabel(s.name, QString::fromUtf8(s.caption), s.x, s.y, s.w, s.h, s.align, font,
                 s.colour == 1 ? brown : s.colour == 2 ? green : QColor(), s.fit, s.opaque);
    }
    // Label59 has a row in the table but starts hidden. The lookup result is used without a null
    // test here and below, so these names must stay in the table.
    findChild<QLabel*>(QStringLiteral("Label59"))->hide();
    // The box is 33 pixels high, room for a second line when the caption outgrows its 433 pixels.
    findChild<QLabel*>(QStringLiteral("Label19"))->setWordWrap(true);
    // The three rules share x = 224, between a left column that starts at 8 and a right one that
    // starts at 232.
    addLine("Line1", 224, 45, 1, 28);
    addLine("Line2", 224, 120, 1, 33);
    addLine("Line4", 224, 169, 1, 32);

    // The pieces of the M formula and of the compensator lines, each where its neighbour ends.
    auto label = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    // Each move reads the right edge of the label placed just before it, so Label24 must be
    // settled before Label25, and Label25 before Label26. The y of each label is kept, which
    // leaves the subscripts lowered.
    label("Label24")->move(rightOf(label("Label23")), label("Label24")->y());
    label("Label25")->move(rightOf(label("Label24")) + 2, label("Label25")->y());
    label("Label26")->move(rightOf(label("Label25")), label("Label26")->y());
    // The numbers do not follow the reading order: Label33, Label34, Label32 make the 45° line,
    // and Label35, Label36, Label37 the 135° line.
    label("Label34")->move(rightOf(label("Label33")), label("Label34")->y());
    label("Label32")->move(rightOf(label("Label34")), label("Label32")->y());
    label("Label36")->move(rightOf(label("Label35")), label("Label36")->y());
    label("Label37")->move(rightOf(label("Label36")), label("Label37")->y());

    // The headings, the formula captions and most values; not the letters of the sums nor the
    // intensities behind the compensator.
    makeDraggable({1,  2,  6,  7,  9,  10, 12, 13, 15, 17, 19, 20, 21, 22, 23, 25, 26,
                   27, 28, 29, 30, 31, 40, 42, 46, 47, 48, 51, 53, 54, 55, 58, 82});
    // Qt stacks later children above earlier ones, so the frame is raised last, once the labels
    // and lines are there.
    Shape1->raise();
}

// The row that starts with Label48 is chained here and not in the constructor; until the first
// report its pieces stand at the x values of the table.
void FormPolarizInfo3::render(const sv::PixelReport& report)
{
    applyReport(report);
    // Label48 is the fixed anchor of the row and is not moved itself. Its subscript, Label49, lies
    // beneath it and takes no part in the chain.
    QLabel* previous = findChild<QLabel*>(QStringLiteral("Label48"));
    // The list must stay in reading order, because each label is placed from the one before it.
    // The edges are measured after applyReport, so that a changed text or width is taken into
    // account.
    for (const char* n : {"Label50", "Label51", "Label52", "Label53"}) {
        QLabel* l = findChild<QLabel*>(QString::fromLatin1(n));
        l->move(rightOf(previous), l->y());
        previous = l;
    }
}
