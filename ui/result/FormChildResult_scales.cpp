// The result window's scale panel: the three strips and their captions as the map's drawing laid
// them out, and the current display mode's formula figure above the captions.
#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <algorithm>

#include "engine/app/session.h"
#include "engine/maps/formula_figures.h"
#include "ui/core/PictureBox.h"
#include "ui/core/images.h"
#include "ui/core/label_fit.h"
#include "ui/result/FormChildResult.h"

// ---- Scale panel -------------------------------------------------------------------------------

void FormChildResult::syncPanelSizes()
{
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!strips[i]) continue;
        panel_.strips[i].width = strips[i]->width();
        panel_.strips[i].height = strips[i]->height();
    }
}

namespace {

// How far a formula figure may rise within the blank of its caption's line.
constexpr int kMostFigureLift = 4;

// A transparent sheet over the whole window that paints the formula figure's pixels in black,
// above the labels' coloured backgrounds.
class FormulaLayer : public QWidget {
public:
    explicit FormulaLayer(FormChildResult* owner) : QWidget(owner), owner_(owner)
    {
        setObjectName(QStringLiteral("FormulaLayer"));
        markAsOverlaySheet(this);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (owner_->formulaPixels().empty()) return;
        QPainter p(this);
        p.setPen(Qt::black);
        for (const QPoint& q : owner_->formulaPixels()) p.drawPoint(q);
    }

private:
    FormChildResult* owner_;
};

}  // namespace

void FormChildResult::clearFormulaLayer()
{
    formulaPixels_.clear();
    if (formulaLayer_) formulaLayer_->update();
    update();
}

void FormChildResult::ОтрисовкаФормул()
{
    // The figure of the map this window shows: a window laid out again behind (a tile or cascade)
    // keeps its own map's figure whatever mode another object was switched to meanwhile.
    const std::optional<sv::FormulaFigure> f = panel_.mode >= 0 ? sv::formulaFigure(panel_.mode) : std::nullopt;
    QLabel* anchor = f ? (f->anchor == sv::FigureAnchor::Label2 ? Label2 : Label3) : nullptr;
    const auto place = [&] {
        formulaPixels_.clear();
        if (!f || !anchor) return;
        const sv::FigurePixel o = sv::figureOrigin(*f, static_cast<float>(anchor->x()), static_cast<float>(anchor->y()));
        formulaPixels_.reserve(f->pixels.size());
        for (const sv::FigurePixel& q : f->pixels) formulaPixels_.emplace_back(o.x + q.x, o.y + q.y);
        // A figure whose subscripts reach down to the caption's next line (in a type with less room
        // between lines than the one it was drawn for) rises within its blank, at most a few pixels,
        // until a pixel of blank stays between them.
        QRect ink;
        for (const QPoint& q : formulaPixels_) ink |= QRect(q, QSize(1, 1));
        int lift = 0;
        while (lift < kMostFigureLift && lettersMeet(anchor, ink.translated(0, -lift).adjusted(-1, -1, 1, 1))) ++lift;
        for (QPoint& q : formulaPixels_) q.ry() -= lift;
    };
    place();
    if (!formulaLayer_) formulaLayer_ = new FormulaLayer(this);
    // A sheet made while the window's updates were held back (the window area holds them back while
    // it takes a new window in) stays held back after the window lets its own go, and would never
    // paint: it lets its own go whenever the window's are.
    if (updatesEnabled() && !formulaLayer_->updatesEnabled()) formulaLayer_->setUpdatesEnabled(true);
    formulaLayer_->setGeometry(rect());
    formulaLayer_->raise();
    formulaLayer_->show();
    // The caption under the figure keeps its letters clear of it (a smaller type moves them).
    QRect ink;
    for (const QPoint& q : formulaPixels_) ink |= QRect(q, QSize(1, 1));
    setOverlayInk(formulaLayer_, ink.isNull() ? QList<QRect>{} : QList<QRect>{ink});
    if (anchor) {
        const QPoint at = anchor->pos();
        fitLabel(anchor);
        if (anchor->pos() != at) place();
    }
    formulaLayer_->update();
}

void FormChildResult::paintPanelStrips()
{
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i) {
        PictureBox* box = strips[i];
        if (!box) continue;
        const sv::PanelStrip& s = panel_.strips[i];
        box->setBackColor(QColor((s.back >> 16) & 0xff, (s.back >> 8) & 0xff, s.back & 0xff));
        box->clear();
        {
            QPainter p(&box->surface());
            p.drawImage(0, 0, toQImage(sv::rasterizeStrip(s)));
        }
        box->update();
    }
}

namespace {

QColor panelTextColour(std::uint32_t c, const QPalette& pal)
{
    if (c == sv::kButtonTextColour) return pal.color(QPalette::Active, QPalette::ButtonText);
    if (c == sv::kGrayTextColour) return pal.color(QPalette::Disabled, QPalette::WindowText);
    return QColor((c >> 16) & 0xff, (c >> 8) & 0xff, c & 0xff);
}

Qt::Alignment panelAlignment(sv::LabelAlignment a)
{
    switch (a) {
    case sv::LabelAlignment::Left: return Qt::AlignLeft | Qt::AlignTop;
    case sv::LabelAlignment::Centre: return Qt::AlignHCenter | Qt::AlignTop;
    case sv::LabelAlignment::Right: return Qt::AlignRight | Qt::AlignTop;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

// A value or count label inside its strip: top 0, the panel's left, width, alignment and colour;
// its caption where `drawn` says a map's scale stands in the strip, else no text.
void applyInnerLabel(QLabel* l, const sv::PanelLabel& p, bool drawn)
{
    if (!l) return;
    l->setText(drawn ? QString::fromStdString(p.caption) : QString());
    l->setAlignment(panelAlignment(p.alignment));
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, panelTextColour(p.colour, QApplication::palette()));
    l->setPalette(pal);
    l->setGeometry(p.left, 0, std::max(1, p.width), std::max(13, l->sizeHint().height()));
    l->setVisible(p.visible);
}

// Some captions end a line in blanks that leave room for a formula figure painted over them. A
// centred line drops its trailing blanks and would set its words under the figure: a word joiner
// after them keeps them part of the line.
QString keepLineEndBlanks(QString text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char(' '))) line += QChar(0x2060);
    return lines.join(QLatin1Char('\n'));
}

// The numbers and words of a strip sit in boxes laid out for a few characters, some of them
// overlapping (a centred middle number, a right-aligned last one) or reaching past the strip's edge.
// Longer texts, such as the brightness range of 16-bit frames, would run into each other or wrap
// into the strip's drawing: the strip's captions then step down in type together until they stand
// apart on their line, down to 8 pixels (a seven-character middle number between two five-digit ones
// needs it in the default strip width). Apart means whole, its box widened within the strip where the
// number is wider, and a few pixels clear of the next: a middle "0" set against "-63675.0" would read as
// one more digit of it.
void separateStripNumbers(QWidget* strip, const sv::PanelStrip& drawn, std::initializer_list<QLabel*> labels)
{
    constexpr int kSmallestPixels = 8;
    constexpr int kApart = 3;
    // The text as drawn, also where it reaches out of its box.
    const auto textBox = [](const QLabel* l) {
        const int flags = static_cast<int>(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0);
        return QFontMetrics(l->font()).boundingRect(l->contentsRect(), flags, l->text()).translated(l->pos());
    };
    std::vector<QLabel*> shown;
    std::vector<QRect> design;
    for (QLabel* l : labels) {
        if (!l) continue;
        l->setFont(QFont());  // back to the strip's own type, which the last layout may have changed
        if (l->isVisibleTo(strip) && !l->text().isEmpty()) {
            shown.push_back(l);
            design.push_back(l->geometry());
        }
    }
    // A one-line number wider than its box widens it the way it is aligned, within the strip; a
    // box reaching past the strip's right edge (the legend's "Не опред." is set from the width of
    // the strip above) comes back inside it.
    const auto widen = [&] {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            QLabel* l = shown[i];
            QRect g = design[i];
            // The drawn width, which may pass the advance by a rounded pixel.
            const QFontMetrics fm(l->font());
            const int drawn = std::max(fm.horizontalAdvance(l->text()), fm.boundingRect(QRect(0, 0, 4096, 256), 0, l->text()).width());
            const int need = drawn + (l->width() - l->contentsRect().width());
            const Qt::Alignment a = l->alignment();
            if (l->text().contains(QLatin1Char('\n')) || l->wordWrap()) {
                l->setGeometry(g);
                continue;
            }
            if (need > g.width()) {
                const int extra = need - g.width();
                const int left = a & Qt::AlignRight ? g.left() - extra : (a & Qt::AlignHCenter ? g.left() - extra / 2 : g.left());
                g = QRect(left, g.top(), need, g.height());
            } else if (g.right() >= strip->width() && !(a & (Qt::AlignRight | Qt::AlignHCenter))) {
                g.setWidth(need);  // a left-aligned text keeps its place while it can
            }
            if (g.right() >= strip->width() || g.left() < 0) g.moveLeft(std::clamp(g.left(), 0, std::max(0, strip->width() - g.width())));
            l->setGeometry(g);
        }
    };
    const auto clash = [&] {
        for (std::size_t i = 0; i < shown.size(); ++i) {
            // A one-line caption pushed onto a second line runs into the strip's drawing below it.
            const QRect r = textBox(shown[i]);
            if (!shown[i]->text().contains(QLatin1Char('\n')) && r.height() > QFontMetrics(shown[i]->font()).height() * 3 / 2)
                return true;
            const QRect own = shown[i]->geometry();
            if (r.left() < own.left() || r.right() > own.right() || r.left() < 0 || r.right() >= strip->width()) return true;
            for (std::size_t j = i + 1; j < shown.size(); ++j)
                if (r.adjusted(-kApart, 0, kApart, 0).intersects(textBox(shown[j]))) return true;
            // Nor into the strip's own lettering, with a pixel between.
            for (const sv::StripArea& a : drawn.lettering)
                if (r.intersects(QRect(QPoint(a.left - 1, a.top), QPoint(a.right + 1, a.bottom)))) return true;
        }
        return false;
    };
    widen();
    QFont f = strip->font();
    for (int px = QFontInfo(f).pixelSize() - 1; px >= kSmallestPixels && clash(); --px) {
        f.setPixelSize(px);
        for (QLabel* l : shown) l->setFont(f);
        widen();
    }
}

}  // namespace

void FormChildResult::fitSymbolLabels()
{
    // The second symbol may carry a prime or a double prime (S' and S" of the frame pairs): it is
    // as wide as its letters, and its subscript follows them.
    if (!Label6 || !Label7) return;
    const int letters = Label6->fontMetrics().horizontalAdvance(Label6->text()) + 1;
    Label6->resize(std::max(kSymbolWidth, letters), Label6->height());
    Label7->move(Label6->x() + Label6->width(), Label7->y());
}

void FormChildResult::applyScalePanel()
{
    if (panel_.formulaLayerCleared) clearFormulaLayer();
    paintPanelStrips();
    const std::array<PictureBox*, 3> strips{Picture1, Picture2, Picture3};
    for (std::size_t i = 0; i < strips.size(); ++i)
        if (strips[i]) strips[i]->setVisible(panel_.strips[i].visible);
    const std::array<QLabel*, 7> titles{Label1, Label2, Label3, Label4, Label5, Label6, Label7};
    for (std::size_t i = 0; i < titles.size(); ++i) {
        QLabel* l = titles[i];
        if (!l) continue;
        const sv::PanelLabel& p = panel_.labels[i];
        // Captions carry Windows line breaks.
        l->setText(keepLineEndBlanks(QString::fromStdString(p.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
        l->setVisible(p.visible);
    }
    // The design panel's numbers (0, 128, 255 and the counts 1 to 6) are where the drawers start
    // from, not the scale of any map: a window that has drawn no map of its object yet (a new
    // window under the polarizer-angle question, one whose object was replaced) shows its strips
    // empty until the map's own scale comes.
    const bool drawn = panel_.mode >= 0;
    applyInnerLabel(LabelMin, panel_.labelMin, drawn);
    applyInnerLabel(LabelMed, panel_.labelMed, drawn);
    applyInnerLabel(LabelMax, panel_.labelMax, drawn);
    for (std::size_t k = 0; k < 6; ++k) {
        applyInnerLabel(LabelM1[k], panel_.labelM1[k], drawn);
        applyInnerLabel(LabelM2[k], panel_.labelM2[k], drawn);
    }
    fitSymbolLabels();
    separateStripNumbers(Picture1, panel_.strips[0], {LabelMin, LabelMed, LabelMax});
    separateStripNumbers(Picture2, panel_.strips[1], {LabelM1[0], LabelM1[1], LabelM1[2], LabelM1[3], LabelM1[4], LabelM1[5]});
    separateStripNumbers(Picture3, panel_.strips[2], {LabelM2[0], LabelM2[1], LabelM2[2], LabelM2[3], LabelM2[4], LabelM2[5]});
    for (QLabel* l : {Label4, Label5, Label6, Label7})
        if (l && l->isVisible()) l->raise();
    // Every redraw shows the current mode's figure, or none.
    ОтрисовкаФормул();
}
