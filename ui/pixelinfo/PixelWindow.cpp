/*
 * Builds the borderless frame that the pixel windows share and renders into it the report entries
 * whose keys start with the form's object name and a dot. The constructor makes the marker, hide
 * box and buttons, and the add helpers place further controls as named children. applyReport looks
 * children up by those names, so a renamed control no longer receives its values. Its first call
 * snapshots the named children, so controls must exist by then; each call puts back what earlier
 * reports set and the new one omits, then applies the new values and replays the drawings.
 */
#include "ui/pixelinfo/PixelWindow.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/core/PictureBox.h"
#include "ui/core/draw_ops.h"
#include "ui/core/window_keys.h"
#include "ui/pixelinfo/PixelChain.h"

namespace {

// The hide box: a raised pink bevel with a small black triangle pointing down.
class HideBox : public QWidget {
public:
    explicit HideBox(QWidget* parent) : QWidget(parent) { setCursor(Qt::ArrowCursor); }
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const int W = width(), H = height();
        p.fillRect(rect(), QColor(255, 128, 128));
        const QColor light(255, 208, 208), dark(176, 96, 96);
        auto line = [&](int x1, int y1, int x2, int y2, const QColor& c) {
            p.setPen(c);
            p.drawLine(x1, y1, x2, y2);
        };
        // The dark lines follow the light ones, so they win the pixels where the two meet.
        line(0, 2, 0, H, light);
        line(1, 2, 1, H - 1, light);
        line(0, 0, W, 0, light);
        line(0, 1, W - 1, 1, light);
        line(2, H - 2, W - 2, H - 2, dark);
        line(1, H - 1, W - 2, H - 1, dark);
        line(W - 2, 2, W - 2, H, dark);
        line(W - 1, 1, W - 1, H, dark);
        const int cx = W / 2, cy = H / 2;
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        // In a 13 × 13 box the centre is (6, 6), which gives the corners (4, 5), (8, 5) and (6,
        // 7).
        const QPoint tri[3] = {QPoint(cx - 2, cy - 1), QPoint(cx + 2, cy - 1), QPoint(cx, cy + 1)};
        p.drawPolygon(tri, 3);
        p.drawPoint(cx, cy);
    }
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        // Qt sends the release to the widget that was pressed, so a press dragged off the box is
        // dropped here. The callback is tested because calling an empty std::function throws.
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick) onClick();
    }
};

QColor toColour(const sv::Rgb& c, const QPalette& pal)
{
    // kSystemButtonText is a marker value: the colour comes from the palette, not from its r, g
    // and b.
    if (c == sv::kSystemButtonText) return pal.color(QPalette::ButtonText);
    return QColor(c.r, c.g, c.b);
}

}  // namespace

PixelWindow::PixelWindow(const QString& formName, const QString& nextCaption, int buttonWidth, int hideWidth,
                         const QString& hideBoxName, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(formName);
    // paintEvent draws the edge from the same two constants, so the size must stay fixed.
    setFixedSize(kWidth, kHeight);
    // The layout is measured in pixels for a narrow sans-serif face of 8 points at 96 dpi.
    QFont base = font();
    base.setFamilies(programSansFaces());
    // 8 points at 96 dpi are 8 × 96 / 72 = 10.67, rounded to 11 pixels. Sizing in pixels keeps the
    // text matched to the fixed coordinates on other screen resolutions.
    base.setPixelSize(11);
    setFont(base);
    // Closing only hides the window, so its controls and the snapshot stay for the next report.
    setAttribute(Qt::WA_DeleteOnClose, false);

    auto* box = new HideBox(this);
    box->setObjectName(hideBoxName);
    // The box covers x 431 to 443, which leaves column 444 for its black outline and 445 and 446
    // for the window's dark edge.
    box->setGeometry(431, 3, 13, 13);
    box->onClick = [this] { emit hideRequested(); };
    hideBox = box;

    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(360, 10, 9, 9);
    Shape1->setAutoFillBackground(true);
    setFrameColour(QColor(0, 0, 255));

    Command1 = new QPushButton(nextCaption, this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // The second button starts at 232, so a buttonWidth above 152 would overlap it.
    Command1->setGeometry(80, 472, buttonWidth, 25);
    Command2 = new QPushButton(QStringLiteral("Скрыть окно"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(232, 472, hideWidth, 25);
    connect(Command1, &QPushButton::clicked, this, &PixelWindow::nextRequested);
    connect(Command2, &QPushButton::clicked, this, &PixelWindow::hideRequested);
    // The chain is stepped from the keyboard: every opening starts on the next window's button,
    // and Return presses the focused button.
    window_keys::focusOnEveryShowing(this, Command1);
    window_keys::pressFocusedButtonOnReturn(this);
    makeDragHandle(this, this);
}

void PixelWindow::setFrameColour(const QColor& c)
{
    // The fill is kept in a dynamic property so that a change of border colour doesn't lose it.
    // Until a report sets one, the property is invalid and white is used.
    QColor fill = Shape1->property("fill").value<QColor>();
    if (!fill.isValid()) fill = Qt::white;
    // Stored for applyReport, which needs the current border when a report changes only the fill.
    Shape1->setProperty("border", c);
    Shape1->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid %1; background: %2; }")
                              .arg(c.name(), fill.name()));
}

QLabel* PixelWindow::addLabel(const char* name, const QString& caption, int x, int y, int w, int h,
                              Qt::Alignment align, Font font, QColor colour, bool fitCaption, bool opaque)
{
    auto* l = new QLabel(caption, this);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(align | Qt::AlignTop);
    // Starts from the window's font, so the constructor must have set it before labels are added.
    QFont f = this->font();
    if (font == Large || font == LargeUnderlined) {
        f.setPixelSize(13);
        f.setUnderline(font == LargeUnderlined);
    } else if (font == Small) {
        f.setPixelSize(9);
    }
    l->setFont(f);
    // The default argument is an invalid QColor, which leaves the label's palette alone.
    if (colour.isValid()) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, colour);
        l->setPalette(pal);
    }
    l->setAutoFillBackground(opaque);
    l->setGeometry(x, y, w, h);
    // Comes after the font and geometry: adjustSize measures the caption in its final font and
    // replaces w and h, while x and y stay.
    if (fitCaption) l->adjustSize();
    return l;
}

PictureBox* PixelWindow::addPicture(const char* name, int x, int y, int w, int h, QColor back)
{
    auto* p = new PictureBox(this, back);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(x, y, w, h);
    return p;
}

QFrame* PixelWindow::addLine(const char* name, int x, int y, int w, int h, const QColor& colour)
{
    auto* f = new QFrame(this);
    f->setObjectName(QString::fromLatin1(name));
    f->setGeometry(x, y, w, h);
    // applyReport restyles only frames whose names start with "Shape", so a line with another name
    // keeps this colour.
    f->setStyleSheet(QStringLiteral("background: %1;").arg(colour.name()));
    return f;
}

void PixelWindow::makeDraggable(std::initializer_list<int> labelNumbers)
{
    // A number without a matching label is skipped.
    for (int n : labelNumbers)
        if (auto* l = findChild<QLabel*>(QStringLiteral("Label%1").arg(n))) {
            l->setAttribute(Qt::WA_TransparentForMouseEvents, false);  // a caption over a picture, too
            makeDragHandle(l, this);
        }
}

namespace {

// One bit for each group of properties, so that sets can be joined with | and subtracted with & ~.
enum ReportedProperty : unsigned { Text = 1, ToolTip = 2, Foreground = 4, Position = 8, Size = 16, Look = 32, Visibility = 64 };

unsigned reportedProperties(const sv::ControlState& c)
{
    // Tests whether a value is present, not what it is: visible = false still counts as reported.
    // A state with text and fill gives 1 | 32 = 33.
    return (c.text ? Text : 0u) | (c.toolTip ? ToolTip : 0u) | (c.foreground ? Foreground : 0u) |
           (c.left || c.top ? Position : 0u) | (c.width || c.height ? Size : 0u) | (c.fill || c.border ? Look : 0u) |
           (c.visible ? Visibility : 0u);
}

}  // namespace

void PixelWindow::restoreBuilt(QWidget* w, unsigned properties)
{
    const auto it = built_.find(w->objectName());
    if (it == built_.end()) return;
    const Built& b = it->second;
    if (properties & Text) {
        if (auto* l = qobject_cast<QLabel*>(w)) l->setText(b.text);
        else if (auto* button = qobject_cast<QPushButton*>(w)) button->setText(b.text);
    }
    if (properties & ToolTip) w->setToolTip(b.toolTip);
    if (properties & Foreground) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, b.foreground);
        w->setPalette(pal);
    }
    if (properties & Position) w->move(b.geometry.topLeft());
    if (properties & Size) w->resize(b.geometry.size());
    if (properties & Look) {
        // The properties go back along with the style sheet, because later restyling reads them.
        // Setting an invalid QVariant removes a property the control didn't have when built.
        w->setProperty("fill", b.fill);
        w->setProperty("border", b.border);
        w->setStyleSheet(b.styleSheet);
    }
    if (properties & Visibility) w->setVisible(!b.hidden);
}

void PixelWindow::applyReport(const sv::PixelReport& report)
{
    // A report sets some properties of some controls; what an earlier report set and this one does
    // not goes back to the window as built, so that nothing of another pixel or object stays.
    if (built_.empty())
        for (QWidget* w : findChildren<QWidget*>()) {
            // The snapshot is keyed by name, and a report can't address an unnamed child.
            if (w->objectName().isEmpty()) continue;
            Built b;
            if (auto* l = qobject_cast<QLabel*>(w)) b.text = l->text();
            else if (auto* button = qobject_cast<QPushButton*>(w)) b.text = button->text();
            b.toolTip = w->toolTip();
            b.foreground = w->palette().color(QPalette::WindowText);
            b.geometry = w->geometry();
            b.fill = w->property("fill");
            b.border = w->property("border");
            b.styleSheet = w->styleSheet();
            // A child whose window was never shown also answers isHidden, so only an explicit hide
            // counts as built hidden.
            b.hidden = w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->isHidden();
            built_.emplace(w->objectName(), b);
        }
    // The dot keeps the entries of "FormPolarizInfo2" out of a form named "FormPolarizInfo".
    const std::string prefix = objectName().toStdString() + ".";
    std::map<QString, unsigned> now;
    for (const auto& [key, c] : report.controls)
        if (key.compare(0, prefix.size(), prefix) == 0) now[QString::fromStdString(key.substr(prefix.size()))] |= reportedProperties(c);
    for (auto& [name, properties] : reported_) {
        const auto it = now.find(name);
        // If earlier reports set text and foreground (1 | 4 = 5) and this one sets only text (1),
        // 4 remains and the foreground is restored.
        const unsigned stale = properties & ~(it == now.end() ? 0u : it->second);
        if (QWidget* w = findChild<QWidget*>(name); w && stale) restoreBuilt(w, stale);
    }
    // Bits are only added, so a property once reported is restored on every later report that
    // omits it.
    for (const auto& [name, properties] : now) reported_[name] |= properties;
    for (const auto& [key, c] : report.controls) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        const QString name = QString::fromStdString(key.substr(prefix.size()));
        QWidget* w = findChild<QWidget*>(name);
        if (!w) continue;
        if (c.text) {
            // Reports may break lines with CR LF; the widgets get plain LF.
            const QString t = QString::fromStdString(*c.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(t);
            else if (auto* b = qobject_cast<QPushButton*>(w)) b->setText(t);
        }
        if (c.toolTip) w->setToolTip(QString::fromStdString(*c.toolTip));
        if (c.foreground) {
            QPalette pal = w->palette();
            pal.setColor(QPalette::WindowText, toColour(*c.foreground, palette()));
            w->setPalette(pal);
        }
        // A missing coordinate keeps its current value: left = 50 alone moves a control from (10,
        // 20) to (50, 20).
        if (c.left || c.top) w->move(c.left.value_or(w->x()), c.top.value_or(w->y()));
        if (c.width || c.height) w->resize(c.width.value_or(w->width()), c.height.value_or(w->height()));
        if (c.fill || c.border) {
            auto* f = qobject_cast<QFrame*>(w);
            // QLabel is a QFrame too, so the cast alone would let labels and lines be restyled.
            if (f && f->objectName().startsWith(QStringLiteral("Shape"))) {
                if (c.fill) f->setProperty("fill", QColor(c.fill->r, c.fill->g, c.fill->b));
                const QColor border = c.border ? QColor(c.border->r, c.border->g, c.border->b)
                                               : f->property("border").value<QColor>();
                const QColor fill = f->property("fill").value<QColor>();
                f->setProperty("border", border);
                // The style sheet is replaced as a whole, so both colours are written even when
                // only one was reported.
                f->setStyleSheet(QStringLiteral("QFrame#%1 { border: 2px solid %2; background: %3; }")
                                     .arg(f->objectName(), border.isValid() ? border.name() : QStringLiteral("black"),
                                          fill.isValid() ? fill.name() : QStringLiteral("white")));
            }
        }
        if (c.visible) w->setVisible(*c.visible);
    }
    for (const auto& [key, d] : report.drawings) {
        // A drawing not marked as drawn leaves the picture as it is.
        if (key.compare(0, prefix.size(), prefix) != 0 || !d.drawn) continue;
        auto* box = findChild<PictureBox*>(QString::fromStdString(key.substr(prefix.size())));
        if (!box) continue;
        box->clear();
        QPainter p(&box->surface());
        sv::ui::paintDrawOps(p, d.ops);
        // The painter must release the surface before the box is repainted from it.
        p.end();
        box->update();
    }
}

// Qt stacks later siblings higher, and labels are added after the constructor made the buttons, so
// the raising waits until the window is shown.
void PixelWindow::showEvent(QShowEvent* e)
{
    // Labels lie under the buttons and the hide box, however far a long text reaches down:
    // a caption never takes a press meant for a button.
    for (QWidget* w : {static_cast<QWidget*>(Command1), static_cast<QWidget*>(Command2), hideBox}) w->raise();
    QWidget::showEvent(e);
}

void PixelWindow::paintEvent(QPaintEvent*)
{
    // The raised edge in place of a title bar, and the black outline of the hide box.
    QPainter p(this);
    const QColor light = palette().color(QPalette::Light), shadow = palette().color(QPalette::Dark);
    p.setPen(QPen(light, 2));
    // A pen 2 pixels wide centred on y = 1 covers rows 0 and 1.
    p.drawLine(0, 1, kWidth + 1, 1);
    p.drawLine(1, 1, 1, kHeight - 1);
    p.setPen(QPen(shadow, 1));
    p.drawLine(0, kHeight - 1, kWidth, kHeight - 1);
    p.drawLine(1, kHeight - 2, kWidth, kHeight - 2);
    p.drawLine(kWidth - 2, 1, kWidth - 2, kHeight - 2);
    p.drawLine(kWidth - 1, 0, kWidth - 1, kHeight - 2);
    // The outline lies one pixel outside the box, at x 430 and 444 and y 2 and 16, because the
    // child widget covers its own area.
    const QRect b = hideBox->geometry();
    p.setPen(Qt::black);
    p.drawLine(b.left() - 1, b.top(), b.left() - 1, b.top() + b.height());
    p.drawLine(b.left() + b.width(), b.top(), b.left() + b.width(), b.top() + b.height());
    p.drawLine(b.left(), b.top() - 1, b.left() + b.width(), b.top() - 1);
    p.drawLine(b.left(), b.top() + b.height(), b.left() + b.width(), b.top() + b.height());
}
