// The reference panel of the polarizer-angle dialog: the ψ and Δ formulas of both variants, the
// definition of sgn and the diagrams of the analyser directions each variant uses. Placed once,
// when the dialog is built; the Greek letters, radicals and two fraction bars are painted.
#include <QLabel>
#include <QPainter>
#include <algorithm>
#include <string_view>

#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/PixelWindow.h"

namespace {

// Paren and Slash set the type to 16 and 13 pixels, Under lets a numerator's underline serve as
// its fraction bar, and Navy gives the diagram captions a serif face in dark blue. Plain keeps the
// dialog's own font.
enum Look { Plain, Paren, Slash, Under, Navy };
// The four numbers are only a starting box. With fit set, the label takes the size of its text and
// w and h are dropped; without it the box stays, as centred, right-aligned or wrapped text needs.
// Many pieces are then moved by buildFormulaPanel.
struct Piece {
    const char* name;
    const char* text;
    int x, y, w, h;
    Look look;
    bool fit;
    Qt::Alignment align;
};
// R as an alignment serves the table only: inside buildFormulaPanel a lambda of the same name
// hides it.
constexpr Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
constexpr int kDividerX = 189;  // the etched line between the two variants' formulas

// The names are the keys by which the layout finds its labels. The lookup is not checked for null,
// so a name used in buildFormulaPanel has to stay in this table.
const Piece kPieces[] = {
    {"Label9", "= arctg", 24, 360, 33, 13, Plain, true, R},
    {"Label19", "(", 56, 357, 5, 20, Paren, true, L},
    {"Label10", "I(0°)", 64, 352, 91, 13, Plain, false, C},
    {"Label11", "I(45°)+I(135°) — I(0°)", 61, 368, 94, 13, Plain, true, C},
    {"Label38", "·", 160, 360, 3, 13, Plain, true, L},
    {"Label37", "·|tg(Угол поляризатора)|", 13, 387, 121, 13, Plain, true, L},
    {"Label12", ")", 136, 384, 5, 20, Paren, true, L},
    {"Label13", "= arctg", 200, 360, 33, 13, Plain, true, L},
    {"Label17", "(", 234, 358, 5, 20, Paren, true, L},
    {"Label18", "|tg(Угол пол-ра)|·", 240, 360, 83, 13, Plain, true, L},
    {"Label14", " I(0°) ", 328, 354, 27, 13, Under, true, C},
    {"Label15", "I(90°)", 328, 368, 25, 13, Plain, true, L},
    {"Label16", ")", 360, 358, 5, 20, Paren, true, L},
    {"Label21", "=arccos", 8, 416, 38, 13, Plain, true, L},
    {"Label22", "(", 48, 413, 5, 20, Paren, true, L},
    {"Label23", "I(45°) — I(135°)", 64, 409, 104, 13, Plain, false, C},
    {"Label24", "2·", 64, 424, 9, 13, Plain, true, L},
    {"Label32", "I(0°)·[I(45°)+I(135°)-I(0°)]", 80, 424, 112, 13, Plain, true, L},
    {"Label26", "/", 184, 413, 4, 16, Slash, true, L},
    {"Label25", "/ sgn(tg(Угол поляризатора))", 13, 440, 145, 13, Plain, true, L},
    {"Label20", ")", 160, 437, 5, 20, Paren, true, L},
    {"Label27", "= arccos", 200, 416, 41, 13, Plain, true, L},
    {"Label28", "(", 240, 413, 5, 20, Paren, true, L},
    {"Label29", "I(45°) — I(135°) ", 248, 409, 71, 13, Under, true, L},
    {"Label30", "2·", 248, 424, 9, 13, Plain, true, L},
    {"Label34", "I(0°)·I(90°)", 280, 424, 47, 13, Plain, true, L},
    {"Label31", "/", 344, 413, 4, 16, Slash, true, L},
    {"Label33", "/ sgn(sin(2·Угол поляризатора))", 200, 440, 158, 13, Plain, true, R},
    {"Label35", ")", 360, 437, 5, 20, Paren, true, L},
    {"Label36",
     "sgn(Х) = 1 при X > 0, sgn(Х) = —1 при X < 0. Чтобы избежать неоднозначности при делении на 0, вводится "
     "упрощение — sgn(0) = 1.",
     8, 460, 353, 41, Plain, false, C},
    {"Label39", "I(0°)", 72, 497, 0, 0, Navy, true, L},
    {"Label40", "I(45°)", 67, 486, 0, 0, Navy, true, L},
    {"Label45", "I(135°)", 3, 486, 41, 14, Navy, false, R},  // two pixels clear of the star's arm
    {"Label42", "I(0°)", 328, 497, 0, 0, Navy, true, L},
    {"Label41", "I(45°)", 323, 486, 0, 0, Navy, true, L},
    {"Label43", "I(135°)", 259, 488, 41, 17, Navy, false, R},
    {"Label44", "I(90°)", 266, 504, 0, 0, Navy, true, L},
};

}  // namespace

// Works in two passes. The first makes every label, so that real widths in the current font are
// known; the second walks along each formula, places a piece from the right edge of the one
// before, and records the painted strokes in glyphs_ and bars_ for paintEvent. A piece must stand
// in its final place before another is measured from it. A second call would add a second set of
// labels and strokes.
void FormPolarAngle::buildFormulaPanel()
{
    QFont base = font();
    for (const Piece& p : kPieces) {
        auto* l = new QLabel(QString::fromUtf8(p.text), this);
        l->setObjectName(QString::fromLatin1(p.name));
        QFont f = base;
        if (p.look == Paren) f.setPixelSize(16);
        if (p.look == Slash) f.setPixelSize(13);
        if (p.look == Under) f.setUnderline(true);
        if (p.look == Navy) {
            f.setFamilies(serifFaces());
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
            l->setPalette(pal);
        }
        l->setFont(f);
        l->setAlignment(p.align | Qt::AlignTop);
        // The string_view makes this a comparison of characters; two plain char pointers would be
        // compared by address.
        l->setWordWrap(p.name == std::string_view("Label36"));
        l->setGeometry(p.x, p.y, p.w, p.h);
        // The font is already set here, so the new size fits the face that will be drawn. The top
        // left corner stays where the table put it.
        if (p.fit) l->adjustSize();
        if (p.look == Navy && !p.fit) l->setGeometry(p.x, p.y, p.w, p.h);
    }
    const auto lab = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    // Gives the first column past the label, so a piece set to this x touches its neighbour
    // without overlapping it.
    const auto R = [&](const char* n) { QLabel* l = lab(n); return l->x() + l->width(); };
    const auto B = [&](const char* n) { QLabel* l = lab(n); return l->y() + l->height(); };
    const auto setLeft = [&](const char* n, int x) { lab(n)->move(x, lab(n)->y()); };
    const auto setTop = [&](const char* n, int y) { lab(n)->move(lab(n)->x(), y); };
    const auto psi = [&](int x, int y) {
        // Each entry of glyphs_ is one unbroken line through its points. ψ needs two: the cup,
        // then the upright stem through its middle at x + 4.
        glyphs_.push_back({{x + 1, y + 3}, {x + 1, y + 7}, {x + 2, y + 8}, {x + 6, y + 8}, {x + 7, y + 7}, {x + 7, y + 3}});
        glyphs_.push_back({{x + 4, y + 12}, {x + 4, y + 1}});
    };
    const auto delta = [&](int x, int y) {
        // The first point is repeated at the end to close the triangle.
        glyphs_.push_back({{x, y + 10}, {x + 4, y}, {x + 8, y + 10}, {x, y + 10}});
    };

    // Left ψ.
    int x = 6, y = lab("Label9")->y() + 2;
    psi(x, y);
    setLeft("Label9", x + 9);
    setLeft("Label19", R("Label9"));
    x = R("Label19");
    // With y at 362 the tick runs through 367 and 377 and climbs to 351, one pixel above the
    // numerator's top at 352. The overline's far end is added only after Label11 has moved,
    // because its right edge sets the length.
    std::vector<QPoint> radical{{x, y + 5}, {x + 2, y + 5}, {x + 4, y + 15}, {x + 8, y - 11}};
    setLeft("Label10", R("Label19") + 7);
    setLeft("Label11", lab("Label10")->x());
    radical.push_back({R("Label11"), y - 11});
    glyphs_.push_back(radical);
    // The bar lies on the row just under the numerator: 352 + 13 = 365. The denominator's top then
    // goes to 366, whatever height the table gave it.
    bars_.push_back(QLine(lab("Label11")->x(), B("Label10"), R("Label11"), B("Label10")));
    setLeft("Label38", R("Label11") + 1);
    setTop("Label11", B("Label10") + 1);
    setLeft("Label12", R("Label37") + 1);
    // The brackets are set in larger type than the text, so they start three pixels higher to look
    // centred on it: 387 - 3 = 384 here.
    setTop("Label12", lab("Label37")->y() - 3);
    setTop("Label19", lab("Label9")->y() - 3);

    // Right ψ.
    x = 191;
    psi(x, y);
    setLeft("Label13", x + 10);
    setTop("Label14", lab("Label10")->y());
    setTop("Label15", B("Label14") + 1);
    setLeft("Label17", R("Label13"));
    setLeft("Label18", R("Label17") + 2);
    // The nine pixels leave room for the radical's tick. It starts one pixel after Label18 and
    // reaches its peak eight further on, exactly at the numerator's left edge.
    setLeft("Label14", R("Label18") + 9);
    setLeft("Label15", lab("Label14")->x());
    setLeft("Label16", R("Label15") + 1);
    setTop("Label16", lab("Label9")->y() - 3);
    setTop("Label17", lab("Label16")->y());
    x = R("Label18") + 1;
    glyphs_.push_back({{x, y + 5}, {x + 2, y + 5}, {x + 4, y + 15}, {x + 8, y - 10}, {x + 33, y - 10}});

    // Left Δ.
    x = 4;
    y = lab("Label21")->y();
    delta(x, y);
    setLeft("Label21", x + 9);
    setLeft("Label22", R("Label21"));
    setTop("Label22", lab("Label21")->y() - 3);
    setTop("Label26", lab("Label22")->y());
    setLeft("Label24", R("Label22"));
    setLeft("Label23", lab("Label24")->x());
    // The three-pixel gap holds two painted lines. With the numerator ending at 422 the text
    // starts at 425, the fraction bar lies at 425 - 3 = 422 and the radical's overline at 424.
    setTop("Label24", B("Label23") + 3);
    setLeft("Label20", R("Label25"));
    x = R("Label24");
    y = lab("Label24")->y();
    setLeft("Label32", x + 6);
    // The radicand is the widest piece: in a wider face it would run, with its slash, over the
    // columns' divider into the right-hand Δ; it steps down in type until it ends before the divider.
    for (QFont f = lab("Label32")->font(); R("Label32") + 1 + lab("Label26")->width() > kDividerX - 2 && f.pixelSize() > 8;) {
        // Each pass takes one pixel off the size really in use, down to 8 at the smallest, even if
        // the text is still too wide then. With a slash 4 pixels wide, the loop ends once
        // Label32's right edge is at 182 or less.
        f.setPixelSize(QFontInfo(f).pixelSize() - 1);
        lab("Label32")->setFont(f);
        // The loop's test reads the label's width, so the label must be refitted after each change
        // of font.
        lab("Label32")->adjustSize();
    }
    glyphs_.push_back({{x, y + 7}, {x + 2, y + 7}, {x + 3, y + 12}, {x + 5, y - 1}, {R("Label32") + 1, y - 1}});
    bars_.push_back(QLine(lab("Label24")->x(), y - 3, R("Label32") + 1, y - 3));
    // The numerator's box is stretched to the length of the bar, so its centred text stands over
    // the middle of the fraction.
    lab("Label23")->resize(R("Label32") + 1 - lab("Label23")->x(), lab("Label23")->height());
    setLeft("Label26", R("Label32") + 1);

    // Right Δ.
    x = 195;
    y = lab("Label27")->y();
    delta(x, y);
    setLeft("Label27", x + 10);
    setLeft("Label28", R("Label27") + 1);
    setTop("Label28", lab("Label27")->y() - 3);
    setLeft("Label29", R("Label28") + 1);
    setLeft("Label30", lab("Label29")->x());
    // Both Δ denominators share one top, so the two columns stay level when the font's height
    // changes.
    setTop("Label30", lab("Label24")->y());
    setTop("Label34", lab("Label30")->y());
    x = R("Label30");
    y = lab("Label30")->y();
    setLeft("Label34", x + 8);
    glyphs_.push_back({{x, y + 7}, {x + 2, y + 7}, {x + 3, y + 12}, {x + 5, y - 1}, {R("Label34") + 1, y - 1}});
    setLeft("Label35", R("Label33") + 2);
    setTop("Label35", lab("Label33")->y() - 3);
    setLeft("Label31", R("Label29") + 1);
    setTop("Label31", lab("Label27")->y() - 1);

    // The pieces follow one another by their texts' widths: where the formulas end beyond the window's
    // right edge, the window widens to hold them, with the margin its left column keeps.
    int right = width();
    // Runs after the last move, since it reads final positions. The width can only grow and the
    // height is kept.
    for (const Piece& p : kPieces) right = std::max(right, R(p.name) + 4);
    // The strokes are checked as well, because a radical's overline can reach past the labels.
    for (const auto& g : glyphs_)
        for (const QPoint& q : g) right = std::max(right, q.x() + 4);
    if (right > width()) resize(right, height());
}

// Only draws what buildFormulaPanel stored, plus fixed lines. The strokes go on the dialog itself,
// so the labels, being its children, are drawn over them.
void FormPolarAngle::paintEvent(QPaintEvent* e)
{
    QDialog::paintEvent(e);
    QPainter p(this);
    p.setPen(palette().color(QPalette::ButtonText));
    for (const auto& g : glyphs_) {
        // One point makes no segment, so the loop below would draw nothing for it.
        if (g.size() == 1) p.drawPoint(g[0]);
        for (std::size_t i = 1; i < g.size(); ++i) p.drawLine(g[i - 1], g[i]);
    }
    for (const QLine& l : bars_) p.drawLine(l);
    // The etched divider between the columns.
    p.setPen(palette().color(QPalette::Dark));
    // A dark line with a light one right beside it gives the etched look. Both stop at 455, above
    // the sgn note that starts at 460.
    p.drawLine(kDividerX, 455, kDividerX, 308);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(kDividerX + 1, 455, kDividerX + 1, 308);
    // The analyser directions of each variant.
    const QColor navy(0, 0, 128);
    p.setPen(QPen(navy, 3));
    // The first three lines cross at (56, 504) and show 0°, 45° and 135° for the left variant. The
    // other four cross at (312, 504) and add the upright 90° stroke.
    for (const QLine& l : {QLine(48, 512, 64, 496), QLine(48, 496, 64, 512), QLine(45, 504, 67, 504),
                           QLine(301, 504, 323, 504), QLine(320, 512, 304, 496), QLine(304, 512, 320, 496),
                           QLine(312, 516, 312, 492)})
        p.drawLine(l);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1));
    // A thin arrow from the side of the I(90°) caption, its tip at (312, 512) on the upright
    // stroke, shows which line the caption belongs to.
    for (const QLine& l : {QLine(312, 512, 294, 512), QLine(312, 512, 308, 508), QLine(312, 512, 308, 516)})
        p.drawLine(l);
}
