/*
 * Builds the ellipsometric angles page from a table of text fragments and fills it with values
 * computed for one pixel. The constructor turns each table row into a label, then closes the
 * fragments up from their measured widths and records polylines for the radicals and fraction
 * bars, which paintEvent strokes later. render keeps the report and object index it is given,
 * works on a copy with the polarizer angle of that object, and hands the copy to applyReport. The
 * button handler opens the angle dialog for the same object and calls render again with the kept
 * report, so both columns follow the new angle.
 */
#include "ui/pixelinfo/FormPolarizInfo6.h"

#include <QPainter>

#include "engine/app/session.h"
#include "engine/pixelinfo/ellipsometry.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/FormPolarAngle.h"

namespace {

// Kinds of lettering for the fragments. The constructor's switch maps each one to a size, face,
// weight or underline, and Plain keeps the window's own font.
enum Look { Plain, Big, Greek, GreekBold, Paren, Slash, Under, Sub };
// One fragment of text. The geometry is a starting point: a row with `fit` set is shrunk or grown
// to its text, and many rows get a new x afterwards, while y stays as given here.
struct LabelSpec {
    const char* name;
    const char* caption;
    int x, y, w, h;
    Look look;
    bool fit;
    Qt::Alignment align;
};
// Short names that keep the table rows narrow. Inside the constructor a local lambda called R
// hides the alignment constant R.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;

// The name in each row becomes the label's object name, by which the layout code finds it, so
// renaming or removing a row that the constructor places by name leaves a null pointer there.
const LabelSpec kLabels[] = {
    {"Label1", "Эллипсометрические параметры пикселя X ; Y", 1, 5, 361, 17, Big, false, R},
    {"Label61", "Для вычислений используются интенсивности I(0°), I(45°), I(90°) и I(135°) ", 3, 24, 220, 49, Plain, false, C},
    {"Label19", "Используются I(0°), I(45°) и I(135°) без интенсивности при положении анализатора 90°", 226, 24, 215, 53, Plain, false, C},
    {"Label20", "Эллипсометрический угол", 8, 72, 134, 13, Plain, true, L},
    {"Label80", "ψ", 144, 68, 11, 19, GreekBold, true, L},
    {"Label81", ", тангенс которого даёт отношение ослаблений или", 154, 72, 289, 17, Plain, false, L},
    {"Label27", "усилений амплитуд при отражении для света с p- и s-состояниями поляризации:", 8, 88, 433, 17, Plain, false, L},
    {"Label2", "tg(", 168, 104, 12, 13, Plain, true, L},
    {"Label56", "ψ", 182, 100, 10, 19, Greek, true, L},
    {"Label57", ") = | R", 192, 104, 28, 13, Plain, true, L},
    {"Label58", "pp", 224, 110, 10, 11, Sub, true, L},
    {"Label82", "/ R", 240, 104, 16, 13, Plain, true, L},
    {"Label83", "ss", 256, 110, 8, 11, Sub, true, L},
    {"Label84", "|", 264, 104, 2, 13, Plain, true, L},
    {"Label12", "ψ", 8, 128, 10, 19, Greek, true, L},
    {"Label23", "= arctg", 24, 132, 33, 13, Plain, true, L},
    {"Label62", "(", 58, 129, 5, 20, Paren, true, L},
    {"Label25", "| tg(Угол поляризатора)|·", 64, 132, 124, 13, Plain, true, L},
    {"Label63", " I(0°) ", 188, 126, 27, 13, Under, true, C},
    {"Label64", "I(90°)", 189, 140, 25, 13, Plain, true, L},
    {"Label24", ")", 215, 129, 5, 20, Paren, true, L},
    {"Label26", "ψ", 232, 128, 10, 19, Greek, true, L},
    {"Label65", "= arctg", 244, 132, 33, 13, Plain, true, L},
    {"Label69", "(", 280, 128, 5, 20, Paren, true, L},
    {"Label71", "I(0°)", 303, 126, 93, 13, Plain, false, C},
    {"Label72", "I(45°) + I(135°) — I(0°)", 304, 140, 99, 13, Plain, true, L},
    {"Label66", "·", 408, 132, 9, 25, Plain, false, L},
    {"Label67", "·| tg(Угол поляризатора)|", 240, 155, 124, 13, Plain, true, L},
    {"Label73", ")", 368, 152, 5, 20, Paren, true, L},
    {"Label59", "ψ", 8, 168, 10, 19, Greek, true, L},
    {"Label21", "= ", 24, 172, 198, 41, Big, false, L},
    {"Label60", "ψ", 232, 168, 10, 19, Greek, true, L},
    {"Label22", "= ", 244, 172, 193, 41, Big, false, L},
    {"Label10", "Разность фаз", 8, 198, 71, 13, Plain, true, L},
    {"Label17", "Δ", 88, 193, 11, 20, GreekBold, true, L},
    {"Label74", "=", 104, 198, 9, 17, Plain, false, L},
    {"Label75", "δ", 112, 194, 8, 19, Greek, true, L},
    {"Label18", "pp", 120, 204, 10, 11, Sub, true, L},
    {"Label76", " — ", 128, 198, 12, 13, Plain, true, L},
    {"Label77", "δ", 144, 194, 8, 19, Greek, true, L},
    {"Label78", "ss", 152, 204, 8, 11, Sub, true, L},
    {"Label79", "между p и s состояниями поляризации отраженного", 170, 198, 273, 17, Plain, false, L},
    {"Label85", "луча. Индексы pp и ss относятся к p- и s-состояниям как до, так и после отражения.", 4, 214, 439, 17, Plain, false, L},
    {"Label28", "Δ", 8, 232, 9, 19, Greek, true, L},
    {"Label38", "= arccos", 24, 235, 41, 13, Plain, true, L},
    {"Label29", "(", 72, 232, 5, 20, Paren, true, L},
    {"Label31", "  I(45°) — I(135°)   ", 80, 229, 83, 13, Under, true, L},
    {"Label40", "2·", 80, 245, 9, 13, Plain, true, L},
    {"Label41", "I(0°)·I(90°)", 104, 245, 47, 13, Plain, true, L},
    {"Label42", "/", 168, 235, 4, 16, Slash, true, L},
    {"Label30", "/ sgn(sin(2·Угол поляризатора))", 16, 259, 158, 13, Plain, true, L},
    {"Label44", ")", 176, 256, 5, 20, Paren, true, L},
    {"Label43", "Δ", 232, 232, 9, 19, Greek, true, L},
    {"Label47", "= arccos", 248, 235, 41, 13, Plain, true, L},
    {"Label45", "(", 291, 232, 5, 20, Paren, true, L},
    {"Label46", "I(45°) — I(135°)", 296, 229, 116, 13, Plain, false, C},
    {"Label86", "2·", 296, 245, 9, 13, Plain, true, L},
    {"Label88", "I(0°)·[I(45°)+ I(135°)— I(0°)]", 312, 245, 121, 13, Plain, true, L},
    {"Label70", "/", 432, 235, 4, 16, Slash, true, L},
    {"Label68", "/ sgn(tg(2·Угол поляризатора))", 232, 259, 154, 13, Plain, true, L},
    {"Label89", ")", 392, 256, 5, 20, Paren, true, L},
    {"Label94", ", где функция sgn(X) = —1 для отрицательных X, иначе sgn(X) = 1.", 8, 280, 433, 17, Plain, false, C},
    {"Label90", "Δ", 8, 296, 9, 19, Greek, true, L},
    {"Label91", "= ", 24, 300, 199, 33, Plain, false, L},
    {"Label92", "Δ", 232, 296, 9, 19, Greek, true, L},
    {"Label93", "=", 248, 300, 193, 33, Plain, false, L},
    {"Label3", "cos", 8, 328, 17, 13, Plain, true, L},
    {"Label5", "Δ", 28, 325, 9, 19, Greek, true, L},
    {"Label4", "=", 40, 328, 169, 33, Plain, false, L},
    {"Label7", "cos", 232, 328, 17, 13, Plain, true, L},
    {"Label6", "Δ", 252, 325, 9, 19, Greek, true, L},
    {"Label8", "=", 264, 328, 169, 33, Plain, false, L},
    {"Label39", "Для вычисления эллипсометрических углов нужно задать угол поляризатора:", 8, 360, 433, 17, Plain, false, C},
    {"Label16", "Угол поляризатора =", 8, 384, 225, 25, Plain, false, L},
};

}  // namespace

// The session is only pointed to and not owned, so it has to outlive the window. The order of work
// matters: labels get their fonts and sizes first, then positions are derived from those sizes,
// and the lines are recorded last from the final positions of the pieces they belong to.
FormPolarizInfo6::FormPolarizInfo6(sv::Session* session, QWidget* parent)
    : PixelWindow(QStringLiteral("FormPolarizInfo6"), QStringLiteral("К 1 окну параметров"), 145, 113,
                  QStringLiteral("Picture3"), parent),
      session_(session)
{
    Shape1->move(368, 10);
    const QFont base = font();
    for (const LabelSpec& s : kLabels) {
        auto* l = new QLabel(QString::fromUtf8(s.caption), this);
        l->setObjectName(QString::fromLatin1(s.name));
        QFont f = base;
        // Greek and GreekBold share one branch and differ only in weight.
        switch (s.look) {
        case Big: f.setPixelSize(13); break;
        case Greek:
        case GreekBold:
            f.setFamilies(serifFaces());
            f.setPixelSize(15);
            f.setBold(s.look == GreekBold);
            break;
        case Paren: f.setPixelSize(16); break;
        case Slash: f.setPixelSize(13); break;
        case Under: f.setUnderline(true); break;
        case Sub: f.setPixelSize(9); break;
        default: break;
        }
        l->setFont(f);
        l->setAlignment(s.align | Qt::AlignTop);
        // Only fixed boxes taller than 20 pixels wrap: Label61 with height 49 does, while Label81
        // with height 17 stays on one line.
        l->setWordWrap(!s.fit && s.h > 20);
        l->setGeometry(s.x, s.y, s.w, s.h);
        // This has to follow setFont, because the size is taken from the text in its final font.
        // The result replaces the table's width and height, and the layout below measures it.
        if (s.fit) l->adjustSize();
    }
    // The title, the texts, the formulas and the values of both columns; some of the Greek letters
    // and brackets do not move the window.
    makeDraggable({1,  2,  3,  4,  5,  6,  7,  8,  10, 12, 16, 17, 18, 19, 20, 21, 22, 23, 25, 26, 27, 28, 29,
                   30, 31, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 56, 57, 58, 61, 62, 63, 64, 65, 67, 68, 69,
                   70, 71, 72, 73, 74, 75, 76, 77, 78, 79, 80, 81, 82, 83, 84, 85, 86, 88, 90, 91, 92, 93, 94});
    {
        QPalette pal = label("Label39")->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 64, 0));
        label("Label39")->setPalette(pal);
    }
    Command3 = new QPushButton(QStringLiteral("Изменить угол поляризатора"), this);
    Command3->setObjectName(QStringLiteral("Command3"));
    Command3->setGeometry(232, 380, 209, 25);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    // The formulas: pieces edge to edge, radicals and bars painted.
    const auto R = [&](const char* n) { return rightOf(label(n)); };
    // Bottom edge of a label, used as the height at which a fraction bar is drawn.
    const auto B = [&](const char* n) { return label(n)->y() + label(n)->height(); };
    const auto at = [&](const char* n, int x) { label(n)->move(x, label(n)->y()); };
    // Each piece takes its x from the neighbour on its left, so the calls run from left to right;
    // moving one earlier would measure a neighbour that is not yet in place. Fixed positions would
    // leave gaps or overlaps when the font has other widths.
    at("Label80", R("Label20") + 3);
    at("Label81", R("Label80") + 3);
    at("Label56", R("Label2") + 1);
    at("Label57", R("Label56") + 1);
    at("Label58", R("Label57"));
    at("Label82", R("Label58") + 1);
    at("Label83", R("Label82"));
    at("Label84", R("Label83") + 1);
    at("Label23", R("Label12") + 2);
    at("Label62", R("Label23") + 1);
    at("Label25", R("Label62"));
    at("Label63", R("Label25") + 8);
    // The numerator gets the denominator's width and, below, the same x, so its centred text sits
    // over it. Its underlined font serves as the fraction bar, which is why no line is recorded
    // for this fraction.
    label("Label63")->resize(label("Label64")->width(), label("Label63")->height());
    at("Label64", label("Label63")->x());
    at("Label24", R("Label64") + 1);
    int gy = label("Label23")->y() + 2, gx = R("Label25") + 1;
    // A radical drawn as one stroke: short tick, down, up, then the bar over the radicand. With
    // Label23 at y = 132, gy is 134, so the tick lies at 139, the foot at 149 and the bar at 124,
    // just above Label63 at 126.
    glyphs_.push_back({{gx, gy + 5}, {gx + 2, gy + 5}, {gx + 4, gy + 15}, {gx + 8, gy - 10}, {gx + 33, gy - 10}});
    at("Label59", label("Label12")->x());
    at("Label21", R("Label59") + 2);
    // This x is the start from which the next pieces of the right column are measured. The later
    // move of Label26 to Label60's x lines up the two letters without shifting the pieces already
    // placed.
    at("Label26", 234);
    at("Label65", R("Label26") + 2);
    at("Label69", R("Label65") + 1);
    at("Label72", R("Label69") + 9);
    // The numerator takes over the denominator's x and width, so its centred text stands over the
    // middle of it. The bar recorded next spans the same width.
    label("Label71")->setGeometry(label("Label72")->x(), label("Label71")->y(), label("Label72")->width(),
                                  label("Label71")->height());
    glyphs_.push_back({{label("Label72")->x(), B("Label71")}, {R("Label72"), B("Label71")}});
    gy = label("Label65")->y() + 2;
    gx = R("Label69") + 1;
    // Same shape as the left radical, but the bar ends at the measured edge of Label72 instead of
    // a fixed length, since this radicand's width varies with the font.
    glyphs_.push_back({{gx, gy + 5}, {gx + 2, gy + 5}, {gx + 4, gy + 15}, {gx + 8, gy - 10}, {R("Label72"), gy - 10}});
    at("Label66", R("Label72") + 2);
    at("Label73", R("Label67") + 1);
    at("Label26", label("Label60")->x());
    at("Label17", R("Label10") + 3);
    at("Label74", R("Label17") + 2);
    at("Label75", R("Label74") + 1);
    at("Label18", R("Label75"));
    at("Label76", R("Label18") + 1);
    at("Label77", R("Label76") + 1);
    at("Label78", R("Label77"));
    at("Label79", R("Label78") + 3);
    at("Label29", R("Label38") + 1);
    at("Label31", R("Label29") + 1);
    at("Label42", R("Label31") + 1);
    at("Label89", R("Label68") + 1);
    // Puts `under` 8 pixels right of the end of `two` and draws a radical in that gap, with its
    // bar reaching 1 pixel past `under`. `two` must already be in place and `under` must have its
    // final size. For Label40 at y = 245 the tick is at 252, the foot at 257 and the bar at 244.
    const auto smallRadical = [&](const char* two, const char* under) {
        const int x = R(two), y = label(two)->y();
        at(under, x + 8);
        glyphs_.push_back({{x, y + 7}, {x + 2, y + 7}, {x + 3, y + 12}, {x + 5, y - 1}, {R(under) + 1, y - 1}});
    };
    smallRadical("Label40", "Label41");
    at("Label44", R("Label30") + 1);
    at("Label47", R("Label43") + 2);
    at("Label45", R("Label47") + 1);
    at("Label46", R("Label45") + 1);
    at("Label86", R("Label45") + 1);
    // The right-hand radicand is the widest piece: in a wider face it, its bar and the slash after it
    // would run past the window's edge; it steps down in type until the slash ends inside.
    for (QFont f = label("Label88")->font();
         R("Label86") + 8 + label("Label88")->width() + 3 + label("Label70")->width() > width() - 4 && QFontInfo(f).pixelSize() > 8;) {
        // QFontInfo reports the size in pixels even if the font was set in points, where
        // QFont::pixelSize() gives -1. The loop stops at 8 pixels even if the slash still does not
        // fit. The 8 and 3 in its condition repeat the offsets used by smallRadical and by the
        // placing of Label70, so they have to change together.
        f.setPixelSize(QFontInfo(f).pixelSize() - 1);
        label("Label88")->setFont(f);
        label("Label88")->adjustSize();
    }
    smallRadical("Label86", "Label88");
    // Stretches the numerator to the end of the radical's bar, R("Label88") + 1, so that it is
    // centred over the whole denominator; the fraction bar below uses the same end.
    label("Label46")->resize(R("Label88") + 1 - label("Label46")->x(), label("Label46")->height());
    glyphs_.push_back({{label("Label46")->x(), B("Label46")}, {R("Label88") + 1, B("Label46")}});
    at("Label70", R("Label88") + 3);
}

// Matches the whole object name, so "Label2" does not find "Label20". An unknown name gives
// nullptr, which the layout code does not check.
QLabel* FormPolarizInfo6::label(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

void FormPolarizInfo6::paintEvent(QPaintEvent* e)
{
    PixelWindow::paintEvent(e);
    QPainter p(this);
    p.setPen(Qt::black);
    // Each entry is an open polyline: five points give a radical of four segments, two points a
    // single fraction bar.
    for (const auto& g : glyphs_)
        for (std::size_t i = 1; i < g.size(); ++i) p.drawLine(g[i - 1], g[i]);
    // Fixed dividers: the verticals at x = 224 separate the two columns, with gaps where text runs
    // across the full width, and the horizontal at y = 67 closes the headings.
    for (const QLine& l : {QLine(224, 24, 224, 72), QLine(224, 128, 224, 192), QLine(224, 232, 224, 272),
                           QLine(224, 296, 224, 344), QLine(8, 67, 440, 67)})
        p.drawLine(l);
}

// Looks the object up on each call instead of keeping a pointer. Indices count from 1, so the
// initial 0 means no object.
sv::ImageObject* FormPolarizInfo6::shownObject() const
{
    if (!session_ || objectIndex_ < 1 || objectIndex_ > sv::kMaxObjects) return nullptr;
    return &session_->object(objectIndex_);
}

// Command3_Click passes *report_ itself, so `report` may refer to the stored value; resetting
// report_ before the copy is taken would destroy the input.
void FormPolarizInfo6::render(const sv::PixelReport& report, int objectIndex)
{
    report_ = report;
    objectIndex_ = objectIndex;
    // The angles are filled into a copy, so report_ stays as it was received and can be recomputed
    // for another angle.
    sv::PixelReport view = report;
    const sv::ImageObject* o = shownObject();
    // Without an object a default-constructed angle is passed on, and the rest of the report is
    // still shown.
    const sv::PolarizerAngle angle = o ? o->ObjectPolarizerAngle : sv::PolarizerAngle{};
    sv::fillEllipsometryWindow(view, angle, session_ ? session_->DecimalSeparator : '.');
    applyReport(view);
}

void FormPolarizInfo6::Command3_Click()
{
    if (!shownObject()) return;
    FormPolarAngle dialog(*session_, objectIndex_, nullptr);
    if (runAngleDialog) {
        runAngleDialog(dialog);
    } else {
        modal::run(&dialog);
        // When modal::nonBlocking() holds, the dialog is closed here, before render reads the
        // angle.
        if (modal::nonBlocking()) dialog.close();
    }
    // The dialog always leaves an angle; show it and recompute both columns.
    if (report_) render(*report_, objectIndex_);
}
