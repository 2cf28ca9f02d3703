#include "ui/core/label_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QLabel>
#include <QImage>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace {

// Space kept free between a grown box and the control next to it.
constexpr int kGap = 1;
// The smallest font the pixel layouts use for captions that would not fit otherwise.
constexpr double kSmallestPoints = 6.5;
constexpr int kSmallestPixels = 9;

bool inLayout(const QLayout* layout, const QWidget* w)
{
    if (!layout) return false;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w) return true;
        if (inLayout(item->layout(), w)) return true;
    }
    return false;
}

// Check boxes, option buttons and push buttons draw their captions beside (or inside) what the style
// draws for them; tool buttons and buttons with pictures are left to the style.
const QAbstractButton* captionedButton(const QWidget* w)
{
    if (!qobject_cast<const QCheckBox*>(w) && !qobject_cast<const QRadioButton*>(w) && !qobject_cast<const QPushButton*>(w))
        return nullptr;
    const auto* b = static_cast<const QAbstractButton*>(w);
    return b->icon().isNull() ? b : nullptr;
}

bool captioned(const QWidget* w) { return qobject_cast<const QLabel*>(w) || captionedButton(w); }

// Controls whose caption the fitter can measure and may move: plain text in a box placed by hand.
bool fittable(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    if (!p || w->isWindow()) return false;
    if (const auto* b = captionedButton(w)) return !b->text().isEmpty() && !inLayout(p->layout(), w);
    const auto* l = qobject_cast<const QLabel*>(w);
    // A symbol or a subscript (one or two characters) is a piece of a formula set by its pixels.
    if (!l || l->text().size() <= 2) return false;
    if (l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
        return false;
    return !inLayout(p->layout(), l);
}

// A symbol, a subscript or a sign of one or two characters: a piece of a formula that stands where its
// window set it, in or beside a longer label.
bool isSymbol(const QWidget* w)
{
    const auto* l = qobject_cast<const QLabel*>(w);
    return l && !l->text().trimmed().isEmpty() && l->text().size() <= 2;
}

constexpr char kOverlayInkProperty[] = "overlayInk";

// The flags a label draws its text with.
int drawFlags(const QLabel* l, bool wrap)
{
    return static_cast<int>(QStyle::visualAlignment(l->layoutDirection(), l->alignment())) | (wrap ? Qt::TextWordWrap : 0);
}

// A pixel is ink where the text covers it by more than a faint edge.
bool inked(QRgb pixel) { return qAlpha(pixel) > 96; }

// The label's text drawn as the label draws it, in `font`, in a box of `size` (the label's frame and
// margins as they stand around it), black on transparent.
QImage drawnText(const QLabel* l, const QString& text, const QFont& font, bool wrap, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setFont(font);
    p.setPen(Qt::black);
    const QRect c = l->contentsRect();
    const int m = l->margin();
    const QRect area = QRect(QPoint(0, 0), size)
                           .adjusted(c.left() + m, c.top() + m, -(l->width() - c.right() - 1) - m, -(l->height() - c.bottom() - 1) - m);
    p.drawText(area, drawFlags(l, wrap), text);
    p.end();
    return image;
}

// The rectangle a symbol's letters cover, in its parent's coordinates (empty when nothing shows).
QRect symbolInk(const QLabel* s)
{
    const QImage image = drawnText(s, s->text(), s->font(), s->wordWrap(), s->size());
    QRect ink;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (inked(line[x])) ink |= QRect(x, y, 1, 1);
    }
    return ink.translated(s->pos());
}

// What a longer label's letters must keep clear of, in its parent's coordinates: the letters of the
// symbols among its siblings and the figures painted on overlay sheets over it.
QList<QRect> obstaclesFor(const QWidget* l)
{
    QList<QRect> out;
    // Leading blanks keep room for a symbol set before the text: the letters after them keep clear
    // of it by a blank column besides the soft edge of its letters.
    const bool roomKept = static_cast<const QLabel*>(l)->text().startsWith(QLatin1Char(' '));
    for (const QObject* o : l->parentWidget()->children()) {
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s == l || s->isWindow() || s->isHidden()) continue;
        if (isSymbol(s) && s->geometry().intersects(l->geometry().adjusted(-l->width(), 0, l->width(), 0))) {
            // Formula pieces are set letter to letter and may touch each other's outer columns.
            const QRect ink = symbolInk(static_cast<const QLabel*>(s));
            if (!ink.isEmpty()) out << ink.adjusted(ink.width() > 2 ? 1 : 0, 0, roomKept ? 2 : (ink.width() > 2 ? -1 : 0), 0);
        } else if (isOverlaySheet(s)) {
            // A figure drawn into a blank keeps a pixel of blank all round it.
            for (const QVariant& v : s->property(kOverlayInkProperty).toList())
                out << v.toRect().translated(s->pos()).adjusted(-1, -1, 1, 1);
        }
    }
    return out;
}

// Whether a letter of the label's text, drawn in `font` in a box at `box`, would cover a pixel of an
// obstacle. The text is drawn as the label draws it and its pixels are looked at, so that blanks left
// for a symbol or a figure count as blank.
bool letterMeetsObstacle(const QLabel* l, const QString& text, const QFont& font, bool wrap, const QRect& box,
                         const QList<QRect>& obstacles)
{
    QList<QRect> inside;
    for (const QRect& o : obstacles)
        if (const QRect r = o.translated(-box.topLeft()) & QRect(QPoint(0, 0), box.size()); !r.isEmpty()) inside << r;
    if (inside.isEmpty() || text.isEmpty()) return false;
    const QImage image = drawnText(l, text, font, wrap, box.size());
    for (const QRect& r : inside)
        for (int y = r.top(); y <= r.bottom(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = r.left(); x <= r.right(); ++x)
                if (inked(line[x])) return true;
        }
    return false;
}

// What the label's frame and margins take from its box.
QSize chrome(const QLabel* l)
{
    const QRect c = l->contentsRect();
    const int m = 2 * l->margin() + std::max(0, l->indent());
    return {l->width() - c.width() + m, l->height() - c.height() + 2 * l->margin()};
}

// What the style takes from a button's box for its indicator, spacing, bevel and margins.
QSize chrome(const QAbstractButton* b)
{
    QStyleOptionButton opt;
    opt.initFrom(b);
    opt.text = b->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(b)) {
        contents = QStyle::SE_CheckBoxContents;
    } else if (qobject_cast<const QRadioButton*>(b)) {
        contents = QStyle::SE_RadioButtonContents;
    } else if (const auto* p = qobject_cast<const QPushButton*>(b)) {
        if (p->autoDefault()) opt.features |= QStyleOptionButton::AutoDefaultButton;
        if (p->isDefault()) opt.features |= QStyleOptionButton::DefaultButton;
        if (p->isFlat()) opt.features |= QStyleOptionButton::Flat;
        if (p->menu()) opt.features |= QStyleOptionButton::HasMenu;
    }
    const QRect c = b->style()->subElementRect(contents, &opt, b);
    return {b->width() - c.width(), b->height() - c.height()};
}

// A caption as its control draws it: the text shown (without its shortcut marks), the room the control
// keeps for itself and how the text is aligned in the rest.
struct Caption {
    QString text;
    QSize chrome;
    Qt::Alignment align;
    QString wrapped;  // the text as it is drawn where it wraps
};

// A run of spaces in a button's caption was set to push what follows onto a line of its own: where the
// caption wraps, it breaks there.
QString brokenAtGaps(const QString& text)
{
    static const QRegularExpression gap(QStringLiteral(" {3,}"));
    return QString(text).replace(gap, QStringLiteral("\n"));
}

QString withoutShortcutMarks(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size()) ++i;
        out += text[i];
    }
    return out;
}

Caption captionOf(const QWidget* w)
{
    if (const auto* b = captionedButton(w)) {
        // A button's box keeps its place: it only ever grows to the right, whatever the text's alignment.
        const QString shown = withoutShortcutMarks(b->text());
        return {shown, chrome(b), Qt::AlignLeft | Qt::AlignVCenter, brokenAtGaps(shown)};
    }
    const auto* l = static_cast<const QLabel*>(w);
    return {l->text(), chrome(l), QStyle::visualAlignment(l->layoutDirection(), l->alignment()), l->text()};
}

// Draws every caption of the controls it is set on across as many lines as their boxes need.
class WrappingCaptionStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    void drawItemText(QPainter* p, const QRect& r, int flags, const QPalette& pal, bool enabled, const QString& text,
                      QPalette::ColorRole role) const override
    {
        QProxyStyle::drawItemText(p, r, flags | Qt::TextWordWrap, pal, enabled, brokenAtGaps(text), role);
    }
};

constexpr char kWrapsProperty[] = "captionWraps";

bool wraps(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) return l->wordWrap();
    return w->property(kWrapsProperty).toBool();
}

// A line's advance less the blank its last glyph leaves on its right: what must show of it.
int inkWidth(const QFontMetrics& fm, const QString& line)
{
    const int advance = fm.horizontalAdvance(line);
    return line.isEmpty() ? advance : advance - std::max(0, fm.rightBearing(line.back()));
}

// The size the text needs in `font` when `width` pixels are available to it.
QSize textSize(const QString& text, const QFont& font, bool wrap, int width)
{
    const QFontMetrics fm(font);
    if (wrap) {
        const QRect r = fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text);
        return r.size();
    }
    int w = 0;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString& line : lines) w = std::max(w, inkWidth(fm, line));
    return {w, static_cast<int>(lines.size()) * fm.height()};
}

// Whether the text shows whole in a box of `box` (frame and margins `ch`): single lines only need the width.
bool fits(const QString& text, const QFont& font, bool wrap, QSize box, QSize ch)
{
    const int w = box.width() - ch.width();
    const QSize need = textSize(text, font, wrap, w);
    if (need.width() > w) return false;
    const bool manyLines = wrap || text.contains(QLatin1Char('\n'));
    return !manyLines || need.height() <= box.height() - ch.height();
}

struct Room {
    int left = 0, right = 0, bottom = 0;  // the furthest a box may reach (right and bottom exclusive)
};

// Boxes set a few pixels into each other's rows by design do not meet in their texts.
constexpr int kRowSlack = 3;
bool overlapsRows(const QRect& a, int top, int bottom)
{
    return a.top() < bottom - kRowSlack && a.bottom() + 1 > top + kRowSlack;
}
bool overlapsColumns(const QRect& a, int left, int right) { return a.left() < right && a.right() + 1 > left; }

// The free room around `base` among the control's visible siblings and inside its parent.
Room roomAround(const QWidget* l, const QRect& base, int width, int height)
{
    const QWidget* p = l->parentWidget();
    Room r{0, std::max(p->width(), base.right() + 1), std::max(p->height(), base.bottom() + 1)};
    const int bottom = base.top() + std::max(base.height(), height);
    for (const QObject* o : p->children()) {
        if (!o->isWidgetType() || o == l) continue;
        const auto* s = static_cast<const QWidget*>(o);
        if (s->isWindow() || s->isHidden() || isOverlaySheet(s)) continue;
        const QRect g = s->geometry();
        if (overlapsRows(g, base.top(), base.bottom() + 1)) {
            if (g.left() > base.left()) r.right = std::min(r.right, g.left() - kGap);
            if (g.right() < base.right()) r.left = std::max(r.left, g.right() + 1 + kGap);
        }
        if (g.top() > base.top() && overlapsColumns(g, base.left(), base.left() + width) &&
            overlapsRows(g, base.top(), bottom + 1))
            r.bottom = std::min(r.bottom, g.top() - kGap);
    }
    r.left = std::min(r.left, base.left());
    r.bottom = std::max(r.bottom, base.bottom() + 1);
    return r;
}

// Where the first control other than a label lies over the box's middle row, right of the box's start
// (Qt::Horizontal: its left edge), or over the box's middle column, below the box's top (Qt::Vertical:
// its top edge).
int coveredAt(const QWidget* l, const QRect& box, Qt::Orientation along)
{
    int edge = INT_MAX;
    const QPoint middle = box.center();
    for (const QObject* o : l->parentWidget()->children()) {
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s == l || s->isWindow() || s->isHidden() || qobject_cast<const QLabel*>(s) || isOverlaySheet(s))
            continue;
        const QRect g = s->geometry();
        if (along == Qt::Horizontal) {
            if (g.left() > box.left() && g.left() <= box.right() && g.top() <= middle.y() && g.bottom() >= middle.y())
                edge = std::min(edge, g.left() - kGap);
        } else if (g.top() > box.top() && g.top() <= box.bottom() && g.left() <= middle.x() && g.right() >= middle.x()) {
            edge = std::min(edge, g.top() - kGap);
        }
    }
    return edge;
}

// How far left a one-line label's box may start when it keeps its right end: up to the first sibling
// whose box takes more than two of the rows its text takes in `font` (text and a neighbour's box may
// touch by that much, as line boxes do).
int leftmostStart(const QLabel* l, const QRect& base, const QFont& font)
{
    const QRect c = l->contentsRect();
    const QRect area = base.adjusted(c.left(), c.top(), -(l->width() - c.right() - 1), -(l->height() - c.bottom() - 1));
    const QRect band = QFontMetrics(font).boundingRect(area, drawFlags(l, false), l->text());
    int left = 0;
    for (const QObject* o : l->parentWidget()->children()) {
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s == l || s->isWindow() || s->isHidden() || isOverlaySheet(s)) continue;
        const QRect g = s->geometry();
        const int rows = std::min(g.bottom(), band.bottom()) - std::max(g.top(), band.top()) + 1;
        if (rows <= 2 || g.left() >= base.right()) continue;
        if (g.right() >= base.left()) return base.left();  // a neighbour within the box itself
        left = std::max(left, g.right() + 1 + kGap);
    }
    return left;
}

// `base` widened to `width` the way its alignment reads, within the room; empty where it has no room.
QRect widened(const QRect& base, int width, Qt::Alignment align, const Room& room)
{
    const int extra = width - base.width();
    if (extra <= 0) return base;
    const int leftFree = base.left() - room.left, rightFree = room.right - (base.right() + 1);
    if (leftFree + rightFree < extra) return {};
    int toLeft = 0;
    if (align & Qt::AlignRight) toLeft = extra;
    else if (align & Qt::AlignHCenter) toLeft = extra / 2;
    toLeft = std::clamp(toLeft, extra - rightFree, leftFree);
    if (!(align & (Qt::AlignRight | Qt::AlignHCenter)) && toLeft > 0) return {};  // left text stays put
    return {base.left() - toLeft, base.top(), width, base.height()};
}

struct Choice {
    QRect rect;
    QFont font;
    bool wrap = false;
};

Choice choose(const QWidget* l, const Caption& caption, const QRect& design, const QFont& baseFont, bool baseWrap)
{
    const QString& text = caption.text;
    const QSize ch = caption.chrome;
    const Qt::Alignment align = caption.align;
    Room wide = roomAround(l, design, design.width(), design.height());
    // A control set over the right part of a left-aligned box hides the text there: the box ends before it.
    QRect base = design;
    if (!(align & (Qt::AlignRight | Qt::AlignHCenter)) && wide.right <= design.right() &&
        wide.right - design.left() >= design.width() / 2 && coveredAt(l, design, Qt::Horizontal) == wide.right)
        base.setRight(wide.right - 1);
    wide.right = std::max(wide.right, base.right() + 1);
    // A caption set above a picture inside its own box keeps its text above the picture.
    // A caption centred in a box a control covers from below is centred in the part that shows.
    int hidden = 0;
    const int below = coveredAt(l, base, Qt::Vertical);
    if (below != INT_MAX && below - base.top() >= QFontMetrics(baseFont).height()) {
        if (align & Qt::AlignTop) hidden = base.bottom() + 1 - below;
        else base.setBottom(below - 1);
    }
    const auto* label = qobject_cast<const QLabel*>(l);
    const QList<QRect> obstacles = label ? obstaclesFor(l) : QList<QRect>{};
    const auto clear = [&](const QFont& f, bool wrap, const QRect& r) {
        return obstacles.isEmpty() || !letterMeetsObstacle(label, wrap ? caption.wrapped : text, f, wrap, r, obstacles);
    };
    const auto shows = [&](const QFont& f, bool wrap, const QRect& r) {
        return fits(wrap ? caption.wrapped : text, f, wrap, QSize(r.width(), r.height() - hidden), ch) && clear(f, wrap, r);
    };
    if (shows(baseFont, baseWrap, base)) return {base, baseFont, baseWrap};
    const int maxWidth = wide.right - wide.left;
    const QList<QFont> fonts = fontSteps(baseFont);
    for (const QFont& f : fonts) {
        // Wider, on the lines the box has.
        if (!baseWrap) {
            const int need = textSize(text, f, false, 0).width() + ch.width();
            const QRect r = widened(base, need, align, wide);
            if (!r.isNull() && shows(f, false, r)) return {r, f, false};
        } else {
            for (int w = base.width(); w <= maxWidth; w += 4) {
                const QRect r = widened(base, w, align, wide);
                if (r.isNull()) break;
                if (shows(f, true, r)) return {r, f, true};
            }
        }
        // Onto more lines, where nothing lies below.
        if (text.contains(QLatin1Char(' '))) {
            const int width = std::max(base.width(), std::min(maxWidth, wide.right - base.left()));
            for (int w : {base.width(), width}) {
                const QSize need = textSize(caption.wrapped, f, true, w - ch.width());
                const QRect r(base.left(), base.top(), w,
                              std::max(base.height(), need.height() + ch.height() + hidden));
                const Room below = roomAround(l, base, w, r.height());
                if (r.right() < below.right && r.bottom() < below.bottom && need.width() <= w - ch.width() && clear(f, true, r))
                    return {r, f, true};
            }
        }
    }
    // Moved: a line of a label set to the left that no font fits where it stands keeps its right end
    // and starts further left, over what lies free beside the rows its letters take.
    if (label && !baseWrap && !text.contains(QLatin1Char('\n')) && !(align & (Qt::AlignRight | Qt::AlignHCenter)))
        for (const QFont& f : fonts) {
            const int need = textSize(text, f, false, 0).width() + ch.width();
            const QRect r(base.right() + 1 - need, base.top(), need, base.height());
            if (r.left() >= leftmostStart(label, base, f) && shows(f, false, r)) return {r, f, false};
        }
    // No room anywhere: the smallest font in the widest box the neighbours allow.
    const QFont& smallest = fonts.back();
    const int need = textSize(text, smallest, false, 0).width() + ch.width();
    QRect r = widened(base, std::min(need, wide.right - base.left()), align, wide);
    return {r.isNull() ? base : r, smallest, baseWrap};
}

// Whether the caption fits its control's box as it stands, clear of the symbols and figures in it.
bool shows(const QWidget* w)
{
    const Caption c = captionOf(w);
    if (!fits(wraps(w) ? c.wrapped : c.text, w->font(), wraps(w), w->size(), c.chrome)) return false;
    const auto* l = qobject_cast<const QLabel*>(w);
    return !l || !letterMeetsObstacle(l, c.text, l->font(), l->wordWrap(), l->geometry(), obstaclesFor(l));
}

// A button's box laid out taller than a line and a half was meant for a caption on two lines.
bool laidOutForLines(const Caption& c, const QRect& box, const QFont& font)
{
    const int room = box.height() - c.chrome.height();
    return 2 * room > 3 * QFontMetrics(font).height() && c.text.contains(QLatin1Char(' '));
}

struct State {
    QRect base, applied;
    QFont baseFont, appliedFont;
    bool baseWrap = false, appliedWrap = false;
    QString text;
};

class LabelFitter : public QObject {
public:
    static LabelFitter& instance()
    {
        static auto* f = new LabelFitter(qApp);
        return *f;
    }

    bool changed(const QWidget* l) const
    {
        const auto it = states_.find(l);
        return it != states_.end() &&
               (it->applied != it->base || it->appliedFont != it->baseFont || it->appliedWrap != it->baseWrap);
    }

    bool fit(QWidget* l, bool force)
    {
        auto it = states_.find(l);
        const bool known = it != states_.end();
        const auto* label = qobject_cast<const QLabel*>(l);
        const QString text = label ? label->text() : static_cast<const QAbstractButton*>(l)->text();
        // The readouts change their texts on every mouse move: an unchanged label costs a lookup.
        if (known && !force && l->geometry() == it->applied && l->font() == it->appliedFont &&
            wraps(l) == it->appliedWrap && text == it->text)
            return true;
        if (!fittable(l)) return true;  // nothing the fitter leaves alone counts as cut
        if (!known) {
            it = states_.insert(l, State{});
            connect(l, &QObject::destroyed, this, [this, l] { states_.remove(l); });
        }
        State& s = *it;
        const bool moved = !known || l->geometry() != s.applied;
        const bool refonted = !known || l->font() != s.appliedFont;
        const bool rewrapped = !known || wraps(l) != s.appliedWrap;
        // Whatever the window's own code set since the last fit is the design to fit from.
        if (moved) {
            if (known && l->size() == s.applied.size())
                s.base.moveTopLeft(l->pos() + (s.base.topLeft() - s.applied.topLeft()));
            else
                s.base = l->geometry();
        }
        if (refonted) s.baseFont = l->font();
        if (label && rewrapped) s.baseWrap = label->wordWrap();
        const Caption caption = captionOf(l);
        if (!label) s.baseWrap = laidOutForLines(caption, s.base, s.baseFont);
        s.text = text;
        const Choice c = choose(l, caption, s.base, s.baseFont, s.baseWrap);
        busy_ = true;
        if (l->font() != c.font) l->setFont(c.font);
        if (wraps(l) != c.wrap) setWraps(l, c.wrap);
        if (l->geometry() != c.rect) l->setGeometry(c.rect);
        busy_ = false;
        s.applied = l->geometry();
        s.appliedFont = l->font();
        s.appliedWrap = wraps(l);
        return !captionCut(l);
    }

    void fitChildren(QWidget* parent, bool force)
    {
        for (QObject* o : parent->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && !w->isHidden() && captioned(w)) fit(w, force);
    }

    void install()
    {
        if (installed_) return;
        installed_ = true;
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (busy_ || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::FontChange:
            // A window still being built sets fonts and texts before its geometry: its captions are
            // fitted once they show.
            if (captioned(w) && w->isVisible()) fit(w, false);
            if (e->type() == QEvent::Show) siblingsChanged(w);
            break;
        case QEvent::LayoutRequest:
            // A label's or a button's new text asks its parent for a new layout.
            if (w->isVisible()) fitChildren(w, false);
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::HideToParent:
            siblingsChanged(w);
            if (e->type() == QEvent::Resize) schedule(w);  // its captions have more or less room
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit LabelFitter(QObject* parent) : QObject(parent) {}

    void setWraps(QWidget* w, bool on)
    {
        if (auto* l = qobject_cast<QLabel*>(w)) {
            l->setWordWrap(on);
            return;
        }
        w->setProperty(kWrapsProperty, on);
        if (!on) {
            w->setStyle(nullptr);
            return;
        }
        if (!wrapStyle_) {
            wrapStyle_ = new WrappingCaptionStyle(QStyleFactory::create(QApplication::style()->name()));
            wrapStyle_->setParent(this);
        }
        w->setStyle(wrapStyle_);
    }

    void siblingsChanged(QWidget* w)
    {
        if (!w->isWindow() && w->parentWidget()) schedule(w->parentWidget());
    }

    // Fits a parent's captions once the events of the moment are through, however many siblings moved.
    void schedule(QWidget* parent)
    {
        if (!parent->isVisible()) return;
        bool hasCaption = false;
        for (QObject* c : parent->children()) hasCaption = hasCaption || (c->isWidgetType() && captioned(static_cast<QWidget*>(c)));
        if (!hasCaption) return;
        dirty_.append(parent);
        if (pending_) return;
        pending_ = true;
        QMetaObject::invokeMethod(this, [this] {
            pending_ = false;
            const auto parents = std::move(dirty_);
            dirty_.clear();
            QList<QWidget*> done;
            for (const QPointer<QWidget>& p : parents) {
                if (!p || done.contains(p.data())) continue;
                done << p.data();
                fitChildren(p, true);
            }
        }, Qt::QueuedConnection);
    }

    QHash<const QWidget*, State> states_;
    QList<QPointer<QWidget>> dirty_;
    QPointer<QStyle> wrapStyle_;
    bool pending_ = false;
    bool busy_ = false;
    bool installed_ = false;
};

}  // namespace

QList<QFont> fontSteps(const QFont& base)
{
    QList<QFont> fonts{base};
    const double pt = base.pointSizeF();
    if (pt <= 0) {
        // A font sized in pixels steps down a pixel at a time to the same smallest size.
        const int px = base.pixelSize();
        for (int s = px - 1; s >= std::min(px, kSmallestPixels); --s) {
            QFont f = base;
            f.setPixelSize(s);
            fonts << f;
        }
        return fonts;
    }
    for (double s = pt - 0.5; s >= std::min(pt, kSmallestPoints) - 1e-9; s -= 0.5) {
        QFont f = base;
        f.setPointSizeF(s);
        fonts << f;
    }
    return fonts;
}

void installLabelFitting() { LabelFitter::instance().install(); }

bool labelFitted(const QLabel* label) { return LabelFitter::instance().changed(label); }

bool captionFitted(const QWidget* control) { return LabelFitter::instance().changed(control); }

bool fitLabel(QLabel* label) { return LabelFitter::instance().fit(label, true); }

bool fitCaption(QWidget* control) { return captioned(control) && LabelFitter::instance().fit(control, true); }

void fitLabelsIn(QWidget* root)
{
    for (QWidget* w : root->findChildren<QWidget*>())
        if (captioned(w)) LabelFitter::instance().fit(w, true);
}

bool labelCutsText(const QLabel* l) { return captionCut(l); }

bool captionCut(const QWidget* control)
{
    if (!fittable(control)) return false;
    return !shows(control);
}

QRect labelTextRect(const QLabel* l)
{
    if (l->text().isEmpty()) return {};
    const QRect c = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
    const int flags = static_cast<int>(QStyle::visualAlignment(l->layoutDirection(), l->alignment())) |
                      (l->wordWrap() ? Qt::TextWordWrap : 0);
    const QRect r = QFontMetrics(l->font()).boundingRect(c, flags, l->text()) & l->rect();
    return r.translated(l->pos());
}

void markAsOverlaySheet(QWidget* sheet) { sheet->setProperty("overlaySheet", true); }

bool isOverlaySheet(const QWidget* widget) { return widget->property("overlaySheet").toBool(); }

bool lettersMeet(const QLabel* label, const QRect& area)
{
    return letterMeetsObstacle(label, label->text(), label->font(), label->wordWrap(), label->geometry(), {area});
}

void setOverlayInk(QWidget* sheet, const QList<QRect>& rects)
{
    QVariantList list;
    for (const QRect& r : rects) list << r;
    sheet->setProperty(kOverlayInkProperty, list);
}
