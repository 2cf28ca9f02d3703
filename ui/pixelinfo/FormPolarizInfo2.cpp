/*
 * Builds the two windows that show a pixel's polarisation ellipses side by side, one per way of
 * computing the intensity. Both are the same EllipseWindow, and a single flag chooses the wording
 * and a few positions for the window of imaginary ellipses. The constructor makes the picture
 * panels first, because many labels of the table are their children, then corrects single labels
 * by name. After that, render hands each report to the base class and realigns the limiting-angle
 * note, which is aligned again when the window is shown.
 */
#include "ui/pixelinfo/FormPolarizInfo2.h"

#include <QPainter>
#include <utility>
#include <algorithm>
#include <cstdlib>

#include "ui/core/PictureBox.h"
#include "ui/core/shapes.h"
#include "ui/pixelinfo/PixelChain.h"

namespace {

// Big is 13 pixels, Sub 9 for subscripts, and Greek takes the serif faces; Plain leaves the
// window's font alone.
enum Look { Plain, Big, BigUnderlined, Sub, Greek };
// x and y count from the corner of the parent, so a label inside a picture has small coordinates
// of its own. The colour is an index into the constructor's colours array, and the two must be
// changed together.
struct LabelSpec {
    const char* name;
    const char* parent;  // nullptr: the window
    const char* caption;
    int x, y, w, h;
    Look look;
    int colour;  // 0 default, 1 brown, 2 green (S‴), 3 red, 4 dark green
};

// Labels are found again by name among all descendants of the window, panels included, so a name
// must not occur twice. Subscripts are separate labels set 6 to 8 pixels lower than the letter
// they follow.
const LabelSpec kLabels[] = {
    {"Label1", nullptr, "Эллипс поляризации пикселя X ; Y", 24, 5, 329, 17, Big, 0},
    {"Label2", nullptr, "в зависимости от расчёта интенсивности S", 62, 24, 302, 25, Big, 0},
    {"Label82", nullptr, "0", 363, 32, 9, 11, Sub, 0},
    {"Label20", nullptr, "", 1, 48, 444, 25, Plain, 0},
    {"Label21", nullptr, "Интенсивность вычислена как общая:", 16, 65, 201, 17, Plain, 0},
    {"Label22", nullptr, "Разные S", 256, 65, 49, 13, Plain, 0},
    {"Label46", nullptr, "0", 304, 71, 6, 11, Sub, 0},
    {"Label47", nullptr, " для S", 312, 65, 33, 13, Plain, 0},
    {"Label48", nullptr, "1", 345, 71, 6, 11, Sub, 0},
    {"Label49", nullptr, "и для S", 352, 65, 38, 13, Plain, 0},
    {"Label50", nullptr, "2", 390, 71, 6, 11, Sub, 0},
    {"Label3", nullptr, "S", 8, 89, 9, 17, Big, 0},
    {"Label4", nullptr, "0", 16, 97, 6, 11, Sub, 0},
    {"Label5", nullptr, "=", 24, 89, 9, 17, Big, 0},
    {"Label6", nullptr, "I(0°) + I(45°) + I(90°) + I(135°)", 32, 81, 193, 17, BigUnderlined, 0},
    {"Label10", nullptr, "2", 32, 96, 153, 17, Big, 0},
    {"Label7", nullptr, "S'", 232, 89, 12, 17, Big, 0},
    {"Label8", nullptr, "0", 240, 97, 6, 11, Sub, 0},
    {"Label9", nullptr, "= I(0°) + I(90°)", 248, 89, 89, 17, Big, 0},
    {"Label13", nullptr, "S\"", 336, 89, 14, 17, Big, 1},
    {"Label14", nullptr, "0", 344, 97, 6, 11, Sub, 1},
    {"Label15", nullptr, "= I(45°) + I(135°)", 352, 89, 92, 17, Big, 1},
    {"Label39", "Picture1", "Азимут эллипса", 112, 0, 96, 17, Plain, 3},
    {"Label40", "Picture1", "= 0 рад.", 143, 16, 65, 17, Plain, 3},
    {"Label41", "Picture1", "= 0°", 150, 32, 57, 17, Plain, 3},
    {"Label45", "Picture1", "ный", 183, 48, 25, 17, Plain, 3},
    {"Label42", "Picture1", "Угол", 0, 176, 33, 17, Plain, 4},
    {"Label43", "Picture1", "эллипт-ти", 1, 193, 49, 13, Plain, 4},
    {"Label44", "Picture1", "= 0,323 рад. =", 1, 210, 209, 17, Plain, 4},
    {"Label31", "Picture1", "X", 201, 87, 9, 17, Plain, 0},
    {"Label28", "Picture1", "Y", 87, -1, 7, 13, Plain, 0},
    {"Label34", "Picture2", "Азимут эллипса", 112, 0, 95, 17, Plain, 3},
    {"Label35", "Picture2", "= 0 рад.", 143, 16, 65, 17, Plain, 3},
    {"Label36", "Picture2", "= 0°", 150, 32, 57, 17, Plain, 3},
    {"Label38", "Picture2", "ный", 183, 48, 25, 17, Plain, 3},
    {"Label37", "Picture2", "Угол", 1, 176, 33, 17, Plain, 4},
    {"Label32", "Picture2", "эллипт-ти", 1, 193, 49, 13, Plain, 4},
    {"Label33", "Picture2", "= 0,323 рад. =", 1, 210, 209, 17, Plain, 4},
    {"Label30", "Picture2", "X", 201, 87, 9, 17, Plain, 0},
    {"Label29", "Picture2", "Y", 87, -1, 7, 13, Plain, 0},
    {"Label18", nullptr, "Эллипс поляризации действительный.", 8, 339, 215, 132, Plain, 0},
    {"Label19", nullptr, "Эллипс поляризации действительный.", 230, 339, 215, 132, Plain, 0},
    {"Label17", "Picture4", "±S", 8, 0, 14, 13, Plain, 0},
    {"Label52", "Picture4", "/S", 29, 0, 13, 13, Plain, 0},
    {"Label51", "Picture4", "3", 22, 6, 7, 11, Sub, 0},
    {"Label53", "Picture4", "0", 42, 6, 7, 11, Sub, 0},
    {"Label54", "Picture4", "±1", 0, 8, 12, 13, Plain, 0},
    {"Label57", "Picture4", "±2ε", 8, 24, 20, 13, Greek, 4},
    {"Label56", "Picture4", "0", 0, 48, 7, 13, Plain, 0},
    {"Label62", "Picture4", "0", 8, 56, 7, 13, Plain, 0},
    {"Label55", "Picture4", "1", 48, 56, 7, 13, Plain, 0},
    {"Label59", nullptr, "±ε", 115, 454, 12, 16, Greek, 4},
    {"Label58", nullptr, "— предельно возможный угол эллиптичности. Элл-ть =±tg(", 130, 456, 295, 13, Plain, 4},
    {"Label60", nullptr, "ε", 428, 454, 5, 16, Greek, 4},
    {"Label61", nullptr, ")", 433, 456, 5, 13, Plain, 4},
    {"Label23", nullptr, "S'", 360, 472, 12, 17, Big, 0},
    {"Label24", nullptr, "0", 368, 480, 6, 11, Sub, 0},
    {"Label27", nullptr, "=", 376, 472, 9, 17, Big, 0},
    {"Label25", nullptr, "S\"", 392, 472, 14, 17, Big, 1},
    {"Label26", nullptr, "0", 400, 480, 6, 11, Sub, 1},
    {"Label12", nullptr, "=", 408, 472, 9, 17, Big, 0},
    {"Label11", nullptr, "S\"'", 424, 472, 14, 17, Big, 2},
    {"Label16", nullptr, "0", 432, 480, 6, 11, Sub, 2},
};

// The upward caption beside the diagram: "± ДИАПАЗОН …" in small capitals, read from the bottom.
class UpwardCaption : public QWidget {
public:
    UpwardCaption(QWidget* parent, QStringList lines) : QWidget(parent), lines_(std::move(lines)) {}

protected:
    // The painter is turned so that text runs from the bottom edge to the top: along a line the
    // room is the widget's height, and the lines stack from left to right across its width.
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QFont f = font();
        f.setPixelSize(6);
        // Only the drawing is in capitals; the strings in lines_ stay in lower case.
        f.setCapitalization(QFont::AllUppercase);
        p.setFont(f);
        p.setPen(Qt::black);
        // The origin has to move to the bottom left corner before the turn. After it, the same
        // shift would go sideways and the text would leave the widget.
        p.translate(0, height());
        p.rotate(-90);
        // The lower bound of 1 avoids a division by zero for an empty list. Four words in a width
        // of 26 or 27 get 6 pixels each, the same as the type size.
        const int line = width() / std::max<qsizetype>(1, lines_.size());
        for (int i = 0; i < lines_.size(); ++i)
            p.drawText(QRect(0, i * line, height(), line), Qt::AlignCenter, lines_[i]);
    }

private:
    QStringList lines_;
};

}  // namespace

// The base constructor has already made the common frame, Shape1 included, when this body runs.
// The order here matters: panels, then the labels that live in them, then the steps that look
// labels up by name.
EllipseWindow::EllipseWindow(const QString& formName, bool imaginary, QWidget* parent)
    : PixelWindow(formName, QStringLiteral("К 3 окну параметров"), 137, 105, QStringLiteral("Picture3"), parent)
{
    // The ellipse windows' markers are bordered a darker blue (window 2B keeps it: it does not blink).
    setFrameColour(QColor(0, 0, 192));
    auto* p1 = addPicture("Picture1", 10, 112, 209, 225);
    auto* p2 = addPicture("Picture2", 230, 112, 209, 225);
    auto* p4 = addPicture("Picture4", 5, 400, 105, 71);
    // Hiding the panel hides its labels and the upward caption with it, so they need no handling
    // of their own.
    p4->hide();
    const QStringList words = imaginary
                                  ? QStringList{QStringLiteral("± диапазон"), QStringLiteral("возможных"),
                                                QStringLiteral("мнимых"), QStringLiteral("состояний")}
                                  : QStringList{QStringLiteral("± диапазон"), QStringLiteral("возможных"),
                                                QStringLiteral("состояний"), QStringLiteral("поляризации")};
    // The panel is the caption's parent: it owns the widget, and the geometry below is counted
    // from the panel's corner.
    auto* p5 = new UpwardCaption(p4, words);
    p5->setObjectName(QStringLiteral("Picture5"));
    p5->setGeometry(72, imaginary ? 7 : 8, imaginary ? 26 : 27, imaginary ? 50 : 55);
    addLine("Line4", 224, 80, 1, 392);

    // Entry 0 is an invalid colour on purpose: the isValid test below then leaves the label's
    // palette as it is.
    const QColor colours[] = {QColor(), QColor(128, 64, 0), QColor(72, 136, 0), QColor(192, 0, 0), QColor(0, 64, 0)};
    QWidget* parents[] = {this, p1, p2, p4};
    for (const LabelSpec& s : kLabels) {
        QWidget* parent = this;
        // "Picture" has seven letters, so index 7 is the digit after it. Any digit but 1 or 2
        // leads to Picture4, so a new panel would need its own case here.
        if (s.parent) parent = s.parent[7] == '1' ? parents[1] : s.parent[7] == '2' ? parents[2] : parents[3];
        auto* l = new QLabel(QString::fromUtf8(s.caption), parent);
        l->setObjectName(QString::fromLatin1(s.name));
        QFont f = font();
        if (s.look == Big || s.look == BigUnderlined) f.setPixelSize(13);
        if (s.look == BigUnderlined) f.setUnderline(true);
        if (s.look == Sub) f.setPixelSize(9);
        if (s.look == Greek) f.setFamilies(serifFaces());
        l->setFont(f);
        if (colours[s.colour].isValid()) {
            QPalette pal = l->palette();
            pal.setColor(QPalette::WindowText, colours[s.colour]);
            l->setPalette(pal);
        }
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setGeometry(s.x, s.y, s.w, s.h);
    }
    // The title, the headings and the formulas; the values in the panels do not move the window.
    if (imaginary)
        makeDraggable({1, 2, 3, 6, 9, 10, 11, 12, 13, 15, 16, 18, 19, 20, 21, 22, 23, 26, 27, 47, 49, 50, 82});
    else
        makeDraggable({1, 2, 3, 6, 7, 9, 10, 11, 12, 15, 18, 19, 20, 21, 22, 23, 25, 47, 49});
    auto* label = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); }("Label20");
    label->setText(imaginary ? QStringLiteral("Форма мнимого поляризационного эллипса, параметры которого вычислены с "
                                              "помощью гармонического анализа")
                             : QStringLiteral("Форма поляризационного эллипса в зависимости от вычисления интенсивности"));
    label->setWordWrap(true);
    // The imaginary window's heading is longer, so its box starts 7 pixels higher than the table's
    // 48 and can wrap without reaching the row below.
    if (imaginary) label->setGeometry(3, 41, 442, 25);
    for (const char* n : {"Label18", "Label19"}) findChild<QLabel*>(QString::fromLatin1(n))->setWordWrap(true);
    // The 2 is the denominator under the underlined sum, so it is centred in its wide box.
    findChild<QLabel*>(QStringLiteral("Label10"))->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The title's "S" ends at the box's right edge, where its subscript 0 (Label82) stands, in any font.
    findChild<QLabel*>(QStringLiteral("Label2"))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The note starts hidden, yet placeLimitNote keeps its pieces in position, so it is in order
    // whenever it is shown.
    for (const char* n : {"Label58", "Label59", "Label60", "Label61"}) findChild<QLabel*>(QString::fromLatin1(n))->hide();

    // The right heading as one line with its subscripts.
    const auto at = [this](const char* n, int x) {
        // Fits the label to its text, moves it to x and returns its right edge as the place for
        // the next piece. The y is kept, so the subscripts stay lower than the words.
        QLabel* l = findChild<QLabel*>(QString::fromLatin1(n));
        l->adjustSize();
        l->move(x, l->y());
        return rightOf(l);
    };
    // The subscripts follow their S directly, while the words after them get 3 more pixels as a
    // gap.
    int x = at("Label22", 238);
    x = at("Label46", x);
    x = at("Label47", x + 3);
    x = at("Label48", x);
    x = at("Label49", x + 3);
    at("Label50", x);
    // The strokes make "≠" of the two "=": each "=" is centred on its stroke, whatever the face's width
    // of the sign (set at its box's left, the stroke would only touch its end).
    for (const auto& [name, strokeMiddle] : {std::pair{"Label27", 384}, std::pair{"Label12", 416}}) {
        // The strokes run from 382 to 386 and from 414 to 418, so their middles are 384 and 416. A
        // box 9 wide therefore starts at 384 - 4 = 380 and at 416 - 4 = 412.
        QLabel* l = findChild<QLabel*>(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->move(strokeMiddle - l->width() / 2, l->y());
    }
    (new LineShape(this, QStringLiteral("Line5"), Qt::black))->setEnds(QPointF(382, 484), QPointF(386, 475));
    (new LineShape(this, QStringLiteral("Line3"), Qt::black))->setEnds(QPointF(414, 484), QPointF(418, 475));
    if (imaginary) {
        // Window 2B's diagram marks its origin with a plain "0" where window 2 names the angle ±2ε;
        // the angle is drawn beside the sector instead, so there is no second "0" under the origin.
        QLabel* origin = findChild<QLabel*>(QStringLiteral("Label57"));
        origin->setText(QStringLiteral("0"));
        // The label was made in the Greek look and dark green, so the window's own font and
        // palette are put back for a plain digit.
        origin->setFont(font());
        origin->setPalette(palette());
        origin->setGeometry(8, 56, 7, 13);
        // The ±1 moves down from 8 to 24, the height that the ±2ε label has just left.
        findChild<QLabel*>(QStringLiteral("Label54"))->move(0, 24);
        // Label57 now stands at (8, 56), where this label was. From here on a lookup of Label62 in
        // the imaginary window gives null.
        delete findChild<QLabel*>(QStringLiteral("Label62"));
    }
    // A click on the background hides the window; a press that moves drags it.
    makeClickableBackground(this, [this] { emit hideRequested(); });
    // Widgets made later lie above their older siblings, so the marker is raised last to stay over
    // the labels and panels.
    Shape1->raise();
}

// The note is placed after applyReport, so that it is measured with whatever text and size the
// labels have by then.
void EllipseWindow::render(const sv::PixelReport& report)
{
    applyReport(report);
    placeLimitNote();
}

void EllipseWindow::showEvent(QShowEvent* e)
{
    PixelWindow::showEvent(e);
    placeLimitNote();  // the labels' faces are final once the window is shown
}

// Can be called at any time after construction and any number of times: it starts from the
// sentence, which it never moves, so repeated calls do not drift.
void EllipseWindow::placeLimitNote()
{
    // The limiting-angle note reads as one line: "tg(", "ε" and ")" follow the text before them,
    // whatever the face's width of the sentence.
    QLabel* sentence = findChild<QLabel*>(QStringLiteral("Label58"));
    QLabel* epsilon = findChild<QLabel*>(QStringLiteral("Label60"));
    QLabel* close = findChild<QLabel*>(QStringLiteral("Label61"));
    // A label not yet shown may still lack its style's font. Polishing applies it now, so the
    // widths below are those of the final face.
    for (QLabel* l : {sentence, epsilon}) l->ensurePolished();
    // The smaller width counts, because text longer than its box is cut at the box's edge. From x
    // = 130 with a box of 295, a text of 280 puts ε at 410 and one of 310 puts it at 425.
    const int x = sentence->x() + std::min(sentence->width(), sentence->fontMetrics().horizontalAdvance(sentence->text()));
    epsilon->move(x, epsilon->y());
    // The bracket is placed by the width of the ε itself, not by its label's box, which may be
    // wider or narrower.
    close->move(x + epsilon->fontMetrics().horizontalAdvance(epsilon->text()), close->y());
}

void EllipseWindow::paintEvent(QPaintEvent* e) { PixelWindow::paintEvent(e); }

// The window of real ellipses: false selects the wording about possible states of polarisation and
// keeps the ±2ε label in the diagram.
FormPolarizInfo2::FormPolarizInfo2(QWidget* parent) : EllipseWindow(QStringLiteral("FormPolarizInfo2"), false, parent) {}

// The window of imaginary ellipses: true selects the harmonic-analysis heading, the other caption
// words and the diagram with a plain 0 at its origin.
FormPolarizInfo2b::FormPolarizInfo2b(QWidget* parent) : EllipseWindow(QStringLiteral("FormPolarizInfo2b"), true, parent)
{
}
