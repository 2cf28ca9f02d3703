/*
 * Shows a polarization state on two interactive spheres, with formulas above and switches below.
 * The state lives in sphere_, which holds the model, the scene, the flags and the timer intervals;
 * the widgets are a view of it. Mouse, check box, radio button and timer handlers follow one path:
 * they pass the event to sphere_, then call refresh. refresh copies the scene into captions and
 * markers, asks the pictures to repaint and adjusts two of the timers. A new handler that changes
 * sphere_ must end with refresh too, or the window keeps showing the old scene.
 */
#include "ui/pixelinfo/FormPolarizInfo5.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "ui/core/focus_moves.h"
#include "ui/pixelinfo/sphere_painter.h"

using sv::sphere::Overlay;

// A sphere picture: paints its scene and passes the mouse to the window's drag handlers.
class SpherePicture : public QWidget {
public:
    // Keeps a reference, not a copy, so a repaint reads the current model and scene. The index, 0
    // or 1, selects the sphere to paint and is also passed back with the mouse events.
    SpherePicture(QWidget* parent, const sv::sphere::SphereWindow& sphere, int index)
        : QWidget(parent), sphere_(sphere), index_(index)
    {
        setAutoFillBackground(true);
        // Promises Qt that paintEvent covers the whole widget, so Qt does not clear it first. The
        // fillRect there keeps that promise; without it, traces of the previous drawing could
        // remain.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // Plain callbacks take the place of signals, as the class has no Q_OBJECT. An empty one is
    // skipped by the tests in the handlers. The arguments are the picture index and x, with the
    // button mask between them for a move.
    std::function<void(int, float)> onPress;
    std::function<void(int, int, float)> onMove;
    std::function<void(int)> onRelease;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Window));
        sv::ui::paintSpherePicture(p, sphere_.model(), sphere_.scene(), index_);
    }
    void mousePressEvent(QMouseEvent* e) override
    {
        // Only x is handed on, so vertical movement has no effect. The press does not say which
        // button it was; the move does.
        if (onPress) onPress(index_, static_cast<float>(e->position().x()));
    }
    void mouseMoveEvent(QMouseEvent* e) override
    {
        // Packs the held buttons into bits: left 1, right 2, middle 4, so left and right together
        // give 3. Mouse tracking is not switched on for the pictures, so Qt sends moves only while
        // a button is held.
        int buttons = 0;
        if (e->buttons() & Qt::LeftButton) buttons |= 1;
        if (e->buttons() & Qt::RightButton) buttons |= 2;
        if (e->buttons() & Qt::MiddleButton) buttons |= 4;
        if (onMove) onMove(index_, buttons, static_cast<float>(e->position().x()));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        if (onRelease) onRelease(index_);
    }

private:
    const sv::sphere::SphereWindow& sphere_;
    int index_;
};

namespace {

// The 3 × 3 state marker: a tiny circle, its rim in the border colour around the filled centre.
class MarkerShape : public QWidget {
public:
    explicit MarkerShape(QWidget* parent) : QWidget(parent)
    {
        resize(3, 3);
        // The marker sits on top of the sphere; a press on it must still reach the picture, or a
        // drag could not begin there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Plain fields: changing them does not repaint, so refresh calls update afterwards.
    QColor fill = Qt::white, border = Qt::black;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        // A column and a row in the border colour form a cross, then the centre pixel is painted
        // over, so the fill must come last. The four corners stay unpainted and let the sphere
        // show through, which makes the square look round.
        p.fillRect(1, 0, 1, 3, border);
        p.fillRect(0, 1, 3, 1, border);
        p.fillRect(1, 1, 1, 1, fill);
    }
};

// Underlined keeps the size of the base font, while BigUnderlined also enlarges it.
enum Look { Plain, Big, BigUnderlined, Sub, Underlined };
// Rows are filled by position. With w at 0 the height is ignored as well.
struct LabelSpec {
    const char* name;
    const char* caption;
    int x, y, w, h;  // w 0: sized to its caption
    Qt::Alignment align;
    Look look;
    bool brown;
};
constexpr Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight, C = Qt::AlignHCenter;

// In the six formula rows only the first label of each, Label40, 45, 50, 55, 59 and 65, keeps its
// x from the table. The constructor overwrites the x of the others, while y holds for them all and
// sets the subscripts lower.
const LabelSpec kFormLabels[] = {
    {"Label1", "Состояние поляризации в пикселе X ; Y", 8, 5, 345, 17, R, Big, false},
    {"Label2", "на шаре Пуанкаре в зависимости от расчёта S", 6, 24, 358, 17, R, Big, false},
    {"Label82", "0", 363, 32, 9, 17, L, Sub, false},
    {"Label3", "S", 8, 53, 0, 0, L, Big, false},
    {"Label4", "0", 16, 61, 0, 0, L, Sub, false},
    {"Label5", "=", 24, 53, 0, 0, L, Big, false},
    {"Label6", "I(0°) + I(45°) + I(90°) + I(135°)", 32, 45, 177, 25, L, BigUnderlined, false},
    {"Label11", "2", 40, 61, 153, 17, C, Big, false},
    {"Label7", "S'", 232, 53, 0, 0, L, Big, false},
    {"Label8", "0", 240, 61, 0, 0, L, Sub, false},
    {"Label9", "= I(0°) + I(90°)", 248, 53, 89, 17, L, Big, false},
    {"Label13", "S\"", 336, 53, 0, 0, L, Big, true},
    {"Label14", "0", 344, 61, 0, 0, L, Sub, true},
    {"Label15", "= I(45°) + I(135°)", 352, 53, 89, 17, L, Big, true},
    {"Label20", "Координаты состояния поляризации в пространстве параметров вектора Стокса:", 3, 80, 441, 25, L,
     Plain, false},
    {"Label10", "Угол", 192, 152, 65, 17, C, Plain, false},
    // The six formula rows; Form chaining below lays each row edge to edge.
    {"Label40", "S", 8, 100, 0, 0, L, Plain, false},
    {"Label41", "1", 8, 108, 0, 0, L, Sub, false},
    {"Label42", "/S", 8, 100, 0, 0, L, Plain, false},
    {"Label43", "0", 8, 108, 0, 0, L, Sub, false},
    {"Label44", "=", 40, 100, 177, 22, L, Plain, false},
    {"Label45", "S", 8, 122, 0, 0, L, Plain, false},
    {"Label46", "2", 8, 132, 0, 0, L, Sub, false},
    {"Label47", "/S", 8, 122, 0, 0, L, Plain, false},
    {"Label48", "0", 8, 132, 0, 0, L, Sub, false},
    {"Label49", "=", 40, 122, 177, 22, L, Plain, false},
    {"Label50", "S", 8, 144, 0, 0, L, Plain, false},
    {"Label51", "3", 8, 152, 0, 0, L, Sub, false},
    {"Label52", "/S", 8, 144, 0, 0, L, Plain, false},
    {"Label53", "0", 8, 152, 0, 0, L, Sub, false},
    {"Label54", "=", 40, 144, 169, 22, L, Plain, false},
    {"Label55", "S", 264, 100, 0, 0, L, Plain, false},
    {"Label56", "1", 264, 108, 0, 0, L, Sub, false},
    {"Label57", "/S'", 264, 100, 0, 0, L, Plain, false},
    {"Label60", "0", 264, 108, 0, 0, L, Sub, false},
    {"Label58", "=", 296, 100, 146, 17, L, Plain, false},
    {"Label59", "S", 264, 122, 0, 0, L, Plain, false},
    {"Label61", "2", 264, 128, 0, 0, L, Sub, false},
    {"Label62", "/S\"", 264, 122, 0, 0, L, Plain, false},
    {"Label63", "0", 264, 128, 0, 0, L, Sub, false},
    {"Label64", "=", 296, 122, 146, 17, L, Plain, false},
    {"Label65", "S", 264, 144, 0, 0, L, Plain, false},
    {"Label66", "3", 264, 152, 0, 0, L, Sub, false},
    {"Label67", "/S\"'", 264, 144, 0, 0, L, Plain, false},
    {"Label68", "0", 264, 152, 0, 0, L, Sub, false},
    {"Label69", "=", 296, 144, 146, 17, L, Plain, false},
};

// The axis captions inside the pictures (Picture1 first, then Picture2).
const LabelSpec kPictureLabels[2][12] = {
    {{"Label12", "S", 104, 0, 0, 0, L, Plain, false},
     {"Label16", "3", 111, 5, 0, 0, L, Sub, false},
     {"Label17", "/S", 116, 0, 0, 0, L, Plain, false},
     {"Label18", "0", 128, 5, 0, 0, L, Sub, false},
     {"Label19", "S", 192, 72, 0, 0, L, Underlined, false},
     {"Label22", "1", 198, 78, 0, 0, L, Sub, false},
     {"Label21", "S", 192, 88, 0, 0, L, Plain, false},
     {"Label23", "0", 198, 94, 0, 0, L, Sub, false},
     {"Label24", "S", 0, 80, 0, 0, L, Underlined, false},
     {"Label25", "2", 6, 86, 0, 0, L, Sub, false},
     {"Label26", "S", 0, 92, 0, 0, L, Plain, false},
     {"Label27", "0", 6, 98, 0, 0, L, Sub, false}},
    {{"Label28", "S", 120, 0, 0, 0, L, Plain, false},
     {"Label29", "3", 127, 5, 0, 0, L, Sub, false},
     {"Label30", "/S'\"", 132, 0, 0, 0, L, Plain, false},
     {"Label31", "0", 144, 5, 0, 0, L, Sub, false},
     {"Label32", "S", 192, 64, 0, 0, L, Underlined, false},
     {"Label34", "1", 198, 68, 0, 0, L, Sub, false},
     {"Label33", "S'", 192, 80, 0, 0, L, Plain, false},
     {"Label35", "0", 198, 86, 0, 0, L, Sub, false},
     {"Label36", "S", 0, 72, 0, 0, L, Underlined, false},
     {"Label37", "2", 7, 76, 0, 0, L, Sub, false},
     {"Label38", "S\"", 0, 84, 0, 0, L, Plain, false},
     {"Label39", "0", 7, 90, 0, 0, L, Sub, false}},
};

// Serves both the window and the pictures: the position counts from the given parent, which also
// owns the label.
QLabel* makeLabel(QWidget* parent, const LabelSpec& s, const QFont& base)
{
    auto* l = new QLabel(QString::fromUtf8(s.caption), parent);
    l->setObjectName(QString::fromLatin1(s.name));
    l->setAlignment(s.align | Qt::AlignTop);
    QFont f = base;
    if (s.look == Big || s.look == BigUnderlined) f.setPixelSize(13);
    if (s.look == Sub) f.setPixelSize(9);
    // Set for every look, so an underline in the base font is cleared where it is not wanted.
    f.setUnderline(s.look == BigUnderlined || s.look == Underlined);
    l->setFont(f);
    if (s.brown) {
        QPalette pal = l->palette();
        pal.setColor(QPalette::WindowText, QColor(128, 64, 0));
        l->setPalette(pal);
    }
    if (s.w > 0) {
        l->setGeometry(s.x, s.y, s.w, s.h);
    } else {
        l->move(s.x, s.y);
        // Must come after setFont, because the size is computed from the font the label has at
        // this moment. The chained rows rely on these widths.
        l->adjustSize();
    }
    return l;
}

// Takes the packed 0xAARRGGBB form; QColor::fromRgb ignores the alpha byte, so the colour is
// opaque.
QColor rgb(std::uint32_t c) { return QColor::fromRgb(c); }

// Index 0 belongs to Check1. That first caption is replaced in refresh by the text from sphere_.
const char* const kCheckCaptions[5] = {
    "Отобразить отрезок от (0;0;0) к точке состояния поляризации",
    "Отобразить расстояния от точки состояния до плоскостей",
    "Отобразить проекции состояния поляризации на оси",
    "Отобразить проекции состояния поляризации на плоскости",
    "Отобразить вертикальные круги пересечения плоскостей со сферой",
};
// Only x and width differ; the row shares y = 448 and height 21. The entries go by option number,
// not by place: the fifth, at x = 256, stands left of the third, at 320.
struct OptionSpec {
    const char* caption;
    int x, w;
};
// Option1…Option5 by number.
const OptionSpec kOptions[5] = {
    {"Изометрический вид", 8, 137}, {"Автовращение", 152, 97}, {"S1-0-S3", 320, 63}, {"S2-0-S3", 384, 62},
    {"S1-0-S2", 256, 63}};

}  // namespace

// Builds the labels first, then the pictures with their captions and markers, the switches and the
// timers. The closing refresh uses nearly all of these, so it has to stay at the end.
FormPolarizInfo5::FormPolarizInfo5(QWidget* parent)
    : PixelWindow(QStringLiteral("FormPolarizInfo5"), QStringLiteral("К 5 окну параметров"), 145, 113,
                  QStringLiteral("Picture3"), parent)
{
    for (const LabelSpec& s : kFormLabels) makeLabel(this, s, font());
    auto label = [this](const char* n) { return findChild<QLabel*>(QString::fromLatin1(n)); };
    // Each formula row edge to edge; the primed rows' subscripts "0" stand under their S.
    auto after = [&](const char* n, const char* prev, int gap = 0) {
        // Moves a label to the right edge of its predecessor plus the gap and keeps its y, so the
        // predecessor must already be in place.
        label(n)->move(rightOf(label(prev)) + gap, label(n)->y());
    };
    auto under = [&](const char* n, const char* base) {
        // Label42, "/S", serves as a ruler here: its width is the distance from the slash to the
        // end of the S, so the "0" lands below the primes instead of behind them.
        label(n)->move(label(base)->x() + label("Label42")->width(), label(n)->y());
    };
    // Each call reads a position set by an earlier one, so within a row the calls must run from
    // left to right.
    after("Label41", "Label40");
    after("Label42", "Label41", 1);
    after("Label43", "Label42");
    after("Label44", "Label43");
    after("Label46", "Label45");
    after("Label47", "Label46");
    after("Label48", "Label47");
    after("Label49", "Label48");
    after("Label51", "Label50");
    after("Label52", "Label51");
    after("Label53", "Label52");
    after("Label54", "Label53");
    after("Label56", "Label55");
    after("Label57", "Label56", 1);
    under("Label60", "Label57");
    after("Label58", "Label60");
    after("Label61", "Label59");
    after("Label62", "Label61");
    under("Label63", "Label62");
    after("Label64", "Label63");
    after("Label66", "Label65");
    after("Label67", "Label66");
    under("Label68", "Label67");
    // Follows Label67 and not the subscript Label68, which is tucked under the triple prime and
    // may end further left than the denominator does.
    after("Label69", "Label67");

    addLine("Line1", 224, 45, 1, 28);
    addLine("Line55", 224, 104, 1, 41);
    addLine("Line2", 224, 170, 1, 183);

    SpherePicture* pictures[2];
    for (int i = 0; i < 2; ++i) {
        // The loop index becomes the picture index that the mouse callbacks return, so 0 is the
        // left sphere and 1 the right one in the handlers as well.
        auto* pic = new SpherePicture(this, sphere_, i);
        pic->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        pic->setGeometry(i == 0 ? 8 : 232, 168, 209, 185);
        pic->onPress = [this](int p, float x) { Picture_MouseDown(p, x); };
        pic->onMove = [this](int p, int b, float x) { Picture_MouseMove(p, b, x); };
        pic->onRelease = [this](int p) { Picture_MouseUp(p); };
        pictures[i] = pic;
        QLabel* labels[12];
        for (int k = 0; k < 12; ++k) {
            labels[k] = makeLabel(pic, kPictureLabels[i][k], font());
            // Without this a drag that starts on an axis caption would not reach the picture.
            labels[k]->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        // The caption of the S3 axis starts at the centre; the second sphere's subscript stands
        // under the S of its three-character denominator.
        const int cx = sphere_.model().centreX;
        labels[0]->move(cx, labels[0]->y());
        labels[1]->move(rightOf(labels[0]), labels[1]->y());
        labels[2]->move(rightOf(labels[1]), labels[2]->y());
        labels[3]->move(i == 0 ? rightOf(labels[2]) : labels[2]->x() + 12, labels[3]->y());
    }
    Picture1 = pictures[0];
    Picture2 = pictures[1];
    // Created after the captions, so it lies above them. As a child of the picture it is placed in
    // the picture's own coordinates.
    auto* m2 = new MarkerShape(Picture1);
    m2->setObjectName(QStringLiteral("Shape2"));
    auto* m3 = new MarkerShape(Picture2);
    m3->setObjectName(QStringLiteral("Shape3"));
    // refresh casts both members back to MarkerShape without a check, so no other widget type may
    // be stored in them.
    Shape2 = m2;
    Shape3 = m3;
    // The title, the heading, the formula captions and three captions of the first sphere's axes.
    makeDraggable({1, 2, 6, 7, 9, 10, 12, 13, 15, 17, 19, 20, 82});

    for (int i = 0; i < 5; ++i) {
        auto* c = new QCheckBox(QString::fromUtf8(kCheckCaptions[i]), this);
        c->setObjectName(QStringLiteral("Check%1").arg(i + 1));
        c->setGeometry(16, 360 + 16 * i, 425, 17);
        // Every box but Check2 starts ticked. setChecked does not emit clicked, so Check_Click
        // does not run and sphere_ is not told.
        c->setChecked(i != 1);
        // i is captured by value, since the loop variable is gone when the click comes. The
        // handlers count from 1.
        connect(c, &QCheckBox::clicked, this, [this, i] { Check_Click(i + 1); });
        // Brings the focus events of the box to eventFilter, which passes the box on to
        // Check_Validate.
        c->installEventFilter(this);
        checks[static_cast<std::size_t>(i)] = c;
    }
    for (int i = 0; i < 5; ++i) {
        // Radio buttons with the same parent exclude one another by Qt's default, so no button
        // group is needed.
        auto* o = new QRadioButton(QString::fromUtf8(kOptions[i].caption), this);
        o->setObjectName(QStringLiteral("Option%1").arg(i + 1));
        o->setGeometry(kOptions[i].x, 448, kOptions[i].w, 21);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option_Click(i + 1); });
        options[static_cast<std::size_t>(i)] = o;
    }
    // Emits no clicked signal either, so selectOption is not called for this starting choice.
    options[0]->setChecked(true);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    // The blink timer starts at once, with an interval read this one time. Timer2 and Timer3 are
    // left stopped here; refresh starts them when their intervals are not 0.
    Timer1->start(sphere_.blinkInterval());
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    Timer3 = new QTimer(this);
    Timer3->setObjectName(QStringLiteral("Timer3"));
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });

    Shape1->raise();
    refresh();
}

// Here 0 means off, whereas a QTimer started with 0 would fire whenever the event loop is idle. A
// running timer with the right interval is left alone, because start would begin its wait anew.
// With a refresh every 100 ms, a 500 ms timer restarted each time would never fire.
void FormPolarizInfo5::syncTimer(QTimer* t, int interval)
{
    if (interval == 0) {
        t->stop();
    } else if (!t->isActive() || t->interval() != interval) {
        t->start(interval);
    }
}

// Can be called at any time after construction and as often as needed: it reads sphere_ and
// overwrites what the widgets show.
void FormPolarizInfo5::refresh()
{
    const sv::sphere::SphereScene& s = sphere_.scene();
    for (QWidget* pic : {static_cast<QWidget*>(Picture1), static_cast<QWidget*>(Picture2)}) {
        // Finds the captions by type among the direct children; the markers are not labels and are
        // handled below.
        for (QLabel* l : pic->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // Cuts off the five letters of "Label": "Label24" gives 24, which passes the test
            // below and is moved, while 17 and 30 fail it and keep the places the constructor gave
            // them. A picture label named otherwise would break this lookup.
            const int n = l->objectName().mid(5).toInt();
            const sv::sphere::SceneLabel& sl = s.label(n);
            // The stacked captions follow their axes; the S3 caption stays at the top.
            if ((n >= 19 && n <= 27) || n >= 32) l->move(qRound(sl.left), qRound(sl.top));
            l->setVisible(sl.visible);
        }
        pic->update();
    }
    auto* m2 = static_cast<MarkerShape*>(Shape2);
    auto* m3 = static_cast<MarkerShape*>(Shape3);
    // Scene coordinates are fractional and widget positions whole, so they are rounded to the
    // nearest pixel.
    m2->move(qRound(s.shape2.x), qRound(s.shape2.y));
    m3->move(qRound(s.shape3.x), qRound(s.shape3.y));
    m2->fill = rgb(s.shape2Fill);
    m2->border = rgb(s.shape2Border);
    m3->fill = rgb(s.shape3Fill);
    m3->border = rgb(s.shape3Border);
    // Needed even when the marker has not moved, since a change of colour alone triggers no
    // repaint.
    m2->update();
    m3->update();
    findChild<QLabel*>(QStringLiteral("Label1"))->setText(QString::fromStdString(sphere_.title()));
    findChild<QLabel*>(QStringLiteral("Label10"))->setText(QString::fromStdString(sphere_.turnCaption()));
    // The boxes change only by the user's hand; a flag may differ from its box until the box is used.
    checks[0]->setText(QString::fromStdString(sphere_.segmentCaption()));
    // Runs after each event, so a handler need not touch these timers: once sphere_ reports 0 the
    // timer stops here, and a new interval restarts it.
    syncTimer(Timer2, sphere_.sweepInterval());
    syncTimer(Timer3, sphere_.rotationInterval());
}

// The report goes to the labels first and refresh comes last, so the texts from sphere_ replace
// whatever stands in Label1, Label10 and the first box.
void FormPolarizInfo5::render(const sv::PixelReport& report)
{
    applyReport(report);
    // The fill comes from the state of window 1's Shape1. If the report has no such entry, or the
    // entry has no fill, the frame keeps its colours.
    if (const sv::ControlState* c = report.find(sv::kWindow1, "Shape1"); c && c->fill) {
        Shape1->setProperty("fill", QColor(c->fill->r, c->fill->g, c->fill->b));
        // Passes back the border colour that Shape1 already holds, after the new fill has been
        // stored.
        setFrameColour(Shape1->property("border").value<QColor>());
    }
    // The pixel must be active before refresh, which reads the scene made from it.
    sphere_.activate(sv::sphere::spherePixel(report));
    refresh();
}

// The number runs from 1 to 5, in the order of kOptions, and goes to sphere_ unchanged.
void FormPolarizInfo5::Option_Click(int option)
{
    sphere_.selectOption(option);
    refresh();
}

// The number, 1 to 5, is cast straight to Overlay, so the order of the boxes is bound to the
// values of that enumeration; the array index is one less. clicked arrives after the box has
// changed, so isChecked gives the new state.
void FormPolarizInfo5::Check_Click(int check)
{
    sphere_.setOverlay(static_cast<Overlay>(check), checks[static_cast<std::size_t>(check - 1)]->isChecked());
    refresh();
}

// Sends the box's state again when the focus leaves it, even if it was not clicked. The extra true
// sets this call apart from a click for setOverlay.
void FormPolarizInfo5::Check_Validate(int check)
{
    sphere_.setOverlay(static_cast<Overlay>(check), checks[static_cast<std::size_t>(check - 1)]->isChecked(), true);
    refresh();
}

bool FormPolarizInfo5::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut) {
        // Leaving for another control of this window, not for another window or a menu.
        const bool withinWindow = focusMovedWithinWindow(*static_cast<QFocusEvent*>(event));
        // The filter may be called for other objects too, so the sender is compared with each box.
        for (int i = 0; i < 5; ++i)
            if (watched == checks[static_cast<std::size_t>(i)] && withinWindow) Check_Validate(i + 1);
    }
    // The event is not consumed here; the base class decides, and the box still handles its loss
    // of focus.
    return PixelWindow::eventFilter(watched, event);
}

void FormPolarizInfo5::Timer1_Timer()
{
    sphere_.blinkTick();
    refresh();
}

// sphere_ advances the sweep by one step; the refresh then reads sweepInterval again, so a sweep
// that has ended stops its own timer.
void FormPolarizInfo5::Timer2_Timer()
{
    sphere_.sweepTick();
    refresh();
}

// Works like the sweep: rotationInterval is read again after each step, so a changed speed applies
// from the next tick.
void FormPolarizInfo5::Timer3_Timer()
{
    sphere_.rotationTick();
    refresh();
}

void FormPolarizInfo5::Picture_MouseDown(int picture, float x)
{
    sphere_.pressPicture(picture, x);
    refresh();
}

// buttons is the mask built in mouseMoveEvent, 1 left, 2 right, 4 middle, possibly added together.
void FormPolarizInfo5::Picture_MouseMove(int picture, int buttons, float x)
{
    sphere_.dragPicture(picture, buttons, x);
    refresh();
}

// Runs for the release of any button, even while another one is still held.
void FormPolarizInfo5::Picture_MouseUp(int picture)
{
    sphere_.releasePicture(picture);
    refresh();
}
