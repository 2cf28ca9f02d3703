/*
 * Builds the graph window and lays it out for one of six graph kinds, numbered 0 to 5. A button
 * press or a click on the chart area ends in setKind, which stores the kind, switches the groups
 * of axis texts and wipes the old drawing; onKindChosen then leaves the new drawing to the owner.
 * For the section chart, counts gathered in PoincareChartHits are painted by plotCounts straight
 * into the surface of Picture2, over a background that is redrawn first. The kind lives in a
 * variable of the owner, while the object, mode and region kept here make up the title.
 */
#include "ui/analysis/FormAnaliz.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QRadioButton>
#include <cmath>

#include "engine/analysis/profiles.h"
#include "ui/core/PictureBox.h"
#include "ui/core/owned_window.h"

namespace {

constexpr int kSectionLeft = 19;  // chart cell x is drawn at client pixel x + 19

// The texts of the horizontal axis and of the count legend as the window is made, before any
// object's analysis has written its own.
const char* const kAxisStart = "0°  Наклон поверхности";
const char* const kAxisMiddle = "45°";
const char* const kAxisEnd = "90°";
const char* const kLargestCount = "100";
const char* const kCountWord = "точек";

// The parent owns the label. Top alignment is added to whichever horizontal alignment is asked
// for, so a text keeps its place in a rectangle taller than one line.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect r, Qt::Alignment align = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(align | Qt::AlignTop);
    return l;
}

// A line is a thin black child widget rather than something painted, so clearing a picture does
// not erase it and setKind can show or hide it by itself.
QWidget* makeLine(QWidget* parent, const char* name, QRect r)
{
    auto* w = new QWidget(parent);
    w->setObjectName(QString::fromLatin1(name));
    w->setGeometry(r);
    w->setStyleSheet(QStringLiteral("background: black;"));
    return w;
}

// The count scale: light green at the left to black at the right.
QPixmap countScale()
{
    // The 129 columns run from 0 to 128, so f goes from exactly 1 down to exactly 0: x = 0 gives
    // (140, 235, 140), x = 64 gives (70, 118, 70) and x = 128 gives black. The colours fill rows 0
    // to 8; row 9 stays transparent but for the two end ticks.
    QImage img(129, 10, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    for (int x = 0; x < 129; ++x) {
        const double f = (128.0 - x) / 128.0;
        const QColor c(static_cast<int>(std::lround(140 * f)), static_cast<int>(std::lround(235 * f)),
                       static_cast<int>(std::lround(140 * f)));
        for (int y = 0; y < 9; ++y) img.setPixelColor(x, y, c);
    }
    img.setPixelColor(0, 9, Qt::black);
    img.setPixelColor(128, 9, Qt::black);
    return QPixmap::fromImage(img);
}

}  // namespace

// kind_ is a reference to the caller's variable: each change of kind made here is seen there at
// once, and the variable must outlive the window.
FormAnaliz::FormAnaliz(int& graphKind, QWidget* parent)
    : QWidget(parent, kOwnedWindowFlags), kind_(graphKind)
{
    setObjectName(QStringLiteral("FormAnaliz"));
    // Closing destroys the window, so a pointer to it must not be used after the close; closeEvent
    // calls onUnload while the window still exists.
    setAttribute(Qt::WA_DeleteOnClose);
    caption_ = QStringLiteral("График эллиптичности и степени поляризации =степень·cos(2·эллип.)");
    retitle();
    setFixedSize(465, 285);

    Picture1 = new PictureBox(this, Qt::white);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(26, 8, 433, 145);
    Shape1 = new QWidget(Picture1);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(2, 7, 425, 131);
    Shape1->setStyleSheet(QStringLiteral("border: 1px solid black; background: transparent;"));
    // The frame covers nearly all of the chart area, so it lets the mouse through and the click
    // reaches Picture1.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);
    Line4 = makeLine(Picture1, "Line4", QRect(3, 72, 424, 1));
    Line4->hide();
    Picture2 = new PictureBox(Picture1, Qt::white);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(131, 0, 202, 141);
    Picture2->hide();
    const struct {
        const char* name;
        const char* text;
        QRect r;
    } axis[] = {
        {"Label4", "S", {113, 0, 9, 16}},   {"Label5", "2", {121, 8, 5, 11}},  {"Label6", "/S", {128, 0, 13, 16}},
        {"Label7", "0", {140, 8, 5, 11}},   {"Label14", "S", {170, 50, 9, 16}}, {"Label15", "1", {179, 58, 3, 11}},
        {"Label16", "/S", {185, 50, 13, 16}}, {"Label17", "0", {197, 58, 5, 11}},
    };
    for (const auto& a : axis) {
        QLabel* l = makeLabel(Picture2, a.name, QString::fromUtf8(a.text), a.r);
        QFont f = l->font();
        // The digits are set smaller and placed lower than the letters, so that they read as
        // subscripts: S, 2, /S, 0 stand together as the caption of the vertical axis, and S, 1,
        // /S, 0 as that of the horizontal one.
        f.setPointSizeF(QString::fromUtf8(a.text).at(0).isDigit() ? 6.75 : 9.75);
        l->setFont(f);
        l->hide();
        axisLabels << l;
    }
    connect(Picture1, &PictureBox::clicked, this, [this] { Picture1_Click(); });

    Line3 = makeLine(this, "Line3", QRect(30, 152, 1, 9));
    Line1 = makeLine(this, "Line1", QRect(244, 152, 1, 9));
    Line2 = makeLine(this, "Line2", QRect(454, 152, 1, 9));
    Label3 = makeLabel(this, "Label3", QString::fromUtf8(kAxisStart), QRect(27, 160, 145, 17));
    Label1 = makeLabel(this, "Label1", QString::fromUtf8(kAxisMiddle), QRect(210, 160, 73, 17), Qt::AlignHCenter);
    Label2 = makeLabel(this, "Label2", QString::fromUtf8(kAxisEnd), QRect(410, 160, 49, 17), Qt::AlignRight);
    Label9 = makeLabel(this, "Label9", QStringLiteral("90°"), QRect(2, 11, 25, 25), Qt::AlignHCenter);
    Label8 = makeLabel(this, "Label8", QStringLiteral("0°"), QRect(2, 76, 25, 25), Qt::AlignHCenter);
    Label10 = makeLabel(this, "Label10", QStringLiteral("-90°"), QRect(2, 140, 25, 17), Qt::AlignHCenter);
    Image1 = makeLabel(this, "Image1", QString(), QRect(178, 154, 129, 10));
    Image1->setPixmap(countScale());
    Image1->hide();
    Label11 = makeLabel(this, "Label11", QStringLiteral("1 точка"), QRect(176, 163, 49, 17));
    Label12 = makeLabel(this, "Label12", QString::fromUtf8(kLargestCount), QRect(244, 163, 65, 17), Qt::AlignRight);
    Label13 = makeLabel(this, "Label13", QString::fromUtf8(kCountWord), QRect(314, 163, 65, 17));
    for (QLabel* l : {Label11, Label12, Label13}) l->hide();  // the legend shares the strip

    auto* group = new QButtonGroup(this);
    const struct {
        QRadioButton** button;
        const char* name;
        const char* text;
        QRect r;
    } options[] = {
        {&Option1, "Option1", "График интенсивности", {2, 176, 97, 49}},
        {&Option2, "Option2", "График эллиптичности и степени поляр-и", {104, 176, 107, 49}},
        {&Option3, "Option3", "График азимута  эллипса поляризации", {216, 176, 124, 49}},
        {&Option4, "Option4", "Азимутальная плоскость сферы Пуанкаре", {344, 176, 112, 49}},
        {&Option5, "Option5", "Графики интенсивностей исходных кадров", {2, 232, 97, 49}},
        {&Option6, "Option6", "Графики перепадов интенсивностей исх. кадров", {104, 232, 169, 49}},
    };
    for (const auto& o : options) {
        auto* b = new QRadioButton(this);
        b->setObjectName(QString::fromLatin1(o.name));
        b->setGeometry(o.r);
        // A push button that stays down, its caption wrapped.
        b->setStyleSheet(QStringLiteral("QRadioButton { border: 1px outset #a0a0a0; background: #f0f0f0; padding: 2px; }"
                                        "QRadioButton::indicator { width: 0; height: 0; }"
                                        "QRadioButton:checked { border: 1px inset #808080; background: #dcdcdc; }"));
        auto* text = new QLabel(QString::fromUtf8(o.text), b);
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        text->setGeometry(2, 2, o.r.width() - 4, o.r.height() - 4);
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The group keeps exactly one of the buttons down, whichever way it was checked.
        group->addButton(b);
        *o.button = b;
    }
    // The coloured text is the child label made in the loop above; the button itself has no text
    // of its own.
    Option2->findChild<QLabel*>()->setStyleSheet(QStringLiteral("color: rgb(0,128,0);"));
    Option3->findChild<QLabel*>()->setStyleSheet(QStringLiteral("color: rgb(192,0,0);"));
    Option2->setChecked(true);
    // Button numbers and kind numbers differ: Option1 is kind 1 but Option2 is kind 0, and from
    // Option3 on the kind is one less than the number. The signal is clicked, not toggled, so a
    // setChecked made by the code does not come back here as a user's choice.
    connect(Option1, &QRadioButton::clicked, this, [this] { chooseKind(1); });
    connect(Option2, &QRadioButton::clicked, this, [this] { chooseKind(0); });
    connect(Option3, &QRadioButton::clicked, this, [this] { chooseKind(2); });
    connect(Option4, &QRadioButton::clicked, this, [this] { chooseKind(3); });
    connect(Option5, &QRadioButton::clicked, this, [this] { chooseKind(4); });
    connect(Option6, &QRadioButton::clicked, this, [this] { chooseKind(5); });
    drawSectionBackground();
    // A window made again while another kind is in force is laid out for that kind: its button,
    // title and groups say which.
    if (kind_ != sv::GraphEllipticity) selectGraphKind(kind_, true);
}

// Lays the window out in a fixed order: kind_ is stored before wipeDrawing runs, because the wipe
// reads it to decide whether the empty section stays in view.
void FormAnaliz::setKind(int kind, const QString& caption)
{
    // The vertical-axis texts of a kind: fixed ones, or the object's brightness (none given).
    const struct {
        QRadioButton* button;
        bool profileFrame, middleLine, brightness;
        const char* top;
        const char* middle;
        const char* bottom;
    } kinds[] = {
        {Option2, true, false, false, "1", "0,5", "0"},      {Option1, true, false, true, nullptr, nullptr, nullptr},
        {Option3, true, true, false, "90°", "0°", "-90°"},   {Option4, false, false, false, nullptr, nullptr, nullptr},
        {Option5, true, false, true, nullptr, nullptr, nullptr}, {Option6, true, true, true, nullptr, nullptr, nullptr},
    };
    // The table is ordered by kind, not by button number, and the index is not checked: callers
    // must pass 0 to 5. selectGraphKind tests the range first, and Picture1_Click yields only 0 to
    // 2.
    const auto& k = kinds[kind];
    kind_ = kind;
    caption_ = caption;
    retitle();
    k.button->setChecked(true);
    Shape1->setVisible(k.profileFrame);
    Line4->setVisible(k.middleLine);
    // The list type is spelled out because lines and labels are of different pointer types, from
    // which no common one would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{Line1, Line2, Line3, Label1, Label2, Label3, Label8, Label9, Label10})
        w->setVisible(k.profileFrame);
    // Kinds without fixed texts leave the labels as they were: the brightness kinds get theirs
    // from the callback below, and for the section the labels are hidden.
    if (k.top) {
        Label9->setText(QString::fromUtf8(k.top));
        Label8->setText(QString::fromUtf8(k.middle));
        Label10->setText(QString::fromUtf8(k.bottom));
    }
    // The callback is still empty when the constructor lays out a kind other than the first, so it
    // is tested before the call.
    if (k.brightness && brightnessLabels) brightnessLabels(objectIndex_, Label9, Label8, Label10);
    wipeDrawing();
}

void FormAnaliz::wipeDrawing()
{
    Picture1->clear();
    Picture1->show();
    PoincareChartHits.clear();
    drawSectionBackground();
    hideSelectionChart();
    // This must follow hideSelectionChart, which hides the section whatever the kind; here the
    // empty disc comes back when the kind is the section's.
    setSectionVisible(kind_ == sv::GraphSection);
}

void FormAnaliz::retitle()
{
    // The object leads: a title too long for the narrow window is cut short in its middle by the
    // window system, and whose chart it is must stay readable.
    if (objectIndex_ < 1) {
        // With no object the caption stands alone, and a region, if one is set, is not named.
        setWindowTitle(caption_);
        return;
    }
    QString title = QStringLiteral("Объект № %1").arg(objectIndex_);
    if (!region_.isEmpty()) title += QStringLiteral(", ") + region_;
    setWindowTitle(title + QStringLiteral(". ") + caption_);
}

void FormAnaliz::nameRegion(const QString& region)
{
    region_ = region;
    retitle();
}

void FormAnaliz::setSectionVisible(bool on)
{
    Picture2->setVisible(on);
    // The labels were hidden one by one, and Qt keeps an explicitly hidden child hidden when its
    // parent is shown, so each needs its own call.
    for (QLabel* l : axisLabels) l->setVisible(on);
}

// Hides only: the counts and the painted pixels stay as they are until wipeDrawing or the next
// plot.
void FormAnaliz::hideSelectionChart()
{
    setSectionVisible(false);
    for (QWidget* w : std::initializer_list<QWidget*>{Image1, Label11, Label12, Label13}) w->hide();
}

void FormAnaliz::Option1_Click() { setKind(1, QStringLiteral("График яркости (интенсивности излучения)")); }

void FormAnaliz::Option2_Click()
{
    setKind(0, QStringLiteral("График эллиптичности и степени поляризации =Степень·cos(2·Эллип.)"));
}

void FormAnaliz::Option3_Click() { setKind(2, QStringLiteral("График азимутального угла эллипса поляризации")); }

void FormAnaliz::Option4_Click() { setKind(3, QStringLiteral("Диаграмма состояний поляризации на сечении сферы Пуанкаре")); }

void FormAnaliz::Option5_Click() { setKind(4, QStringLiteral("Графики яркости (интенсивности излучения) исходных кадров")); }

void FormAnaliz::Option6_Click() { setKind(5, QStringLiteral("Графики перепадов яркости (интенсивности) исходных кадров")); }

void FormAnaliz::chooseKind(int kind)
{
    // The button already pressed: its kind is what the window shows.
    if (kind == kind_) return;
    // The layout comes first, so the owner, when called, finds the new kind in the shared variable
    // and an empty chart to draw into.
    selectGraphKind(kind, true);
    if (onKindChosen) onKindChosen();
}

void FormAnaliz::showAxesOf(int n, int mode, int width, int height)
{
    // The same object in the same mode keeps its drawing and only has its axis texts written
    // again. Any other pair drops the drawing, the charted selection and the region, which all
    // belonged to the former analysis.
    if (n != objectIndex_ || mode != mode_) {
        wipeDrawing();
        objectIndex_ = n;
        mode_ = mode;
        chartedSelection.reset();
        chartedStates = false;
        region_.clear();
        retitle();
    }
    switch (mode) {
    case 1:  // along the vertical
    case 2: {
        // A vertical profile is as long as the object is high, a horizontal one as long as it is
        // wide. The middle is an integer division: a length of 255 is labelled 127 and 255.
        const int length = mode == 1 ? height : width;
        Label3->setText(QStringLiteral("1  Расстояние"));
        Label1->setText(QString::number(length / 2));
        Label2->setText(QString::number(length));
        break;
    }
    case 3:  // along a circle
        Label3->setText(QStringLiteral("0° Направление наклона"));
        Label1->setText(QStringLiteral("180°"));
        Label2->setText(QStringLiteral("360°"));
        break;
    case 4:  // along a radius
        Label3->setText(QStringLiteral("0°  Наклон поверхности"));
        Label1->setText(QStringLiteral("45°"));
        Label2->setText(QStringLiteral("90°"));
        break;
    // The chart of a selection has no profile axis, so the texts are left as they are.
    default: break;
    }
    if (showsBrightness() && brightnessLabels) brightnessLabels(n, Label9, Label8, Label10);
}

// The index becomes 0 before retitle and the brightness callback run: the title then falls back to
// the caption alone, and the callback is asked for an object that does not exist, which blanks the
// labels. The axis and legend texts return to those the window was made with.
void FormAnaliz::letGoOfObject()
{
    objectIndex_ = 0;
    mode_ = 0;
    chartedSelection.reset();
    chartedStates = false;
    region_.clear();
    retitle();
    wipeDrawing();
    Label3->setText(QString::fromUtf8(kAxisStart));
    Label1->setText(QString::fromUtf8(kAxisMiddle));
    Label2->setText(QString::fromUtf8(kAxisEnd));
    Label12->setText(QString::fromUtf8(kLargestCount));
    Label13->setText(QString::fromUtf8(kCountWord));
    if (showsBrightness() && brightnessLabels) brightnessLabels(objectIndex_, Label9, Label8, Label10);
}

// These kinds must agree with the brightness column of the table in setKind; otherwise the labels
// would be filled on a change of kind but not on a change of object, or the reverse.
bool FormAnaliz::showsBrightness() const { return kind_ == 1 || kind_ == 4 || kind_ == 5; }

void FormAnaliz::Picture1_Click()
{
    if (mode_ == sv::AnalysisSection) return;
    // Kinds 0 and 1 step up by one, and 2 and above return to 0: from 4, 4 + 1 is over 2, so 0.
    // The result always differs from the current kind, so no test for an unchanged kind is needed
    // as in chooseKind.
    const int kind = kind_ + 1 > 2 ? 0 : kind_ + 1;
    static const char* captions[] = {"График Эллиптичности эллипса поляризации", "График Яркости (интенсивности излучения)",
                                     "График Азимутального угла эллипса поляризации"};
    setKind(kind, QString::fromUtf8(captions[kind]));
    if (onKindChosen) onKindChosen();
}

void FormAnaliz::selectGraphKind(int kind, bool withOption6)
{
    QRadioButton* buttons[] = {Option2, Option1, Option3, Option4, Option5, Option6};
    // A refused kind changes nothing: neither the buttons, nor kind_, nor the drawing.
    if (kind < 0 || kind > 5 || (kind == 5 && !withOption6)) return;
    // Checking the button does not run its handler, so the handler is called directly below.
    buttons[kind]->setChecked(true);
    switch (kind) {
    case 0: Option2_Click(); break;
    case 1: Option1_Click(); break;
    case 2: Option3_Click(); break;
    case 3: Option4_Click(); break;
    case 4: Option5_Click(); break;
    default: Option6_Click(); break;
    }
}

void FormAnaliz::drawSectionBackground()
{
    // The section: a light disc around the chart centre, the two axes with arrow heads, and a
    // small glyph of the linear state at six places of the rim.
    Picture2->clear();
    QPainter p(&Picture2->surface());
    p.setRenderHint(QPainter::Antialiasing);
    // The centre is the middle of pixel (85, 72), where the two axes cross. It matches cell (66,
    // 72) of the counts, since 66 + kSectionLeft is 85.
    const QPointF c(85.5, 72.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 250, 250));
    p.drawEllipse(c, 63.5, 63.5);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(208, 210, 207));
    p.drawLine(4, 72, 182, 72);
    p.drawLine(85, 138, 85, 2);
    p.setPen(Qt::black);
    p.setBrush(Qt::black);
    p.drawPolygon(QPolygon({QPoint(184, 72), QPoint(178, 69), QPoint(178, 75)}));
    p.drawPolygon(QPolygon({QPoint(85, 0), QPoint(82, 6), QPoint(88, 6)}));
    p.setRenderHint(QPainter::Antialiasing);
    const struct {
        double chartAngle;
        QColor colour;
    } glyphs[] = {{0, QColor(220, 0, 0)},     {45, QColor(240, 140, 0)},  {135, QColor(0, 170, 0)},
                  {180, QColor(0, 190, 190)}, {225, QColor(0, 0, 220)},   {315, QColor(200, 0, 200)}};
    for (const auto& g : glyphs) {
        const double a = g.chartAngle * 3.14159265 / 180.0;
        // The glyphs stand on an ellipse of half-axes 72 and 62 around the centre, y being
        // subtracted because pixel rows grow downwards. The one at 0 is raised by 8 to stand clear
        // of the horizontal axis: it lands at (157.5, 64.5).
        const QPointF at(c.x() + 72 * std::cos(a), c.y() - 62 * std::sin(a) - (g.chartAngle == 0 ? 8 : 0));
        p.setPen(QColor(170, 170, 170));
        p.setBrush(Qt::white);
        p.drawEllipse(at, 5.5, 5.5);
        // The angle on the chart is twice the angle of the polarization line, hence the half: at
        // 180 the line is drawn upright, at 0 level.
        const double psi = a / 2.0;
        p.setPen(QPen(g.colour, 1.6));
        p.drawLine(QPointF(at.x() - 4 * std::cos(psi), at.y() + 4 * std::sin(psi)),
                   QPointF(at.x() + 4 * std::cos(psi), at.y() - 4 * std::sin(psi)));
    }
    p.end();
    Picture2->update();
}

// Redraws the background first, so points of an earlier plot do not remain. The counts are only
// read here; clearing them is up to the caller.
void FormAnaliz::plotCounts(bool tintDisc)
{
    drawSectionBackground();
    // Colours are relative to the largest count of this chart, so the same count may look
    // different on two charts.
    const double m = PoincareChartHits.maximum();
    QImage& img = Picture2->surface();
    for (int k = 0; k < sv::kSectionColumns; ++k)
        for (int l = 0; l < sv::kSectionRows; ++l) {
            const int n = PoincareChartHits.at(k, l);
            const int px = k + kSectionLeft;
            if (px < 0 || px >= img.width() || l >= img.height()) continue;
            if (n >= 1) {
                const sv::Rgb c = sv::densityColour(n, m);
                // A counted cell is painted over whatever the background has there, axes included.
                img.setPixelColor(px, l, QColor(c.r, c.g, c.b));
            } else if (tintDisc && (l - 72) * (l - 72) + (k - 66) * (k - 66) <= 4096 && k != 66 && l != 72) {
                // An empty cell within 64 of the centre cell (66, 72) gets the flat disc colour:
                // for (100, 100), 28² + 34² = 1940, which is not over 4096. Column 66 and row 72
                // are left out so that the axes stay visible.
                img.setPixelColor(px, l, QColor(250, 250, 250));
            }
        }
    Picture2->update();
}

void FormAnaliz::showLegend(double largest)
{
    // The legend is hidden only when the largest count is exactly 1, as there is then no range of
    // colours to explain; a largest count of 0 still shows it.
    for (QWidget* w : std::initializer_list<QWidget*>{Image1, Label11, Label12, Label13}) w->setVisible(largest != 1.0);
    // The conversion to an integer keeps all digits: as a double, 1234567 would be written as
    // 1.23457e+06.
    Label12->setText(QString::number(static_cast<long long>(largest)));
    Label13->setText(QString::fromStdString(sv::pointsWord(largest)));
}

// The counts are kept after plotting, unlike in plotProfileChart, so they still describe the chart
// on view.
void FormAnaliz::plotSelectionChart()
{
    setSectionVisible(false);
    plotCounts(true);
    setSectionVisible(true);
    showLegend(PoincareChartHits.maximum());
}

void FormAnaliz::plotProfileChart()
{
    plotCounts(false);
    setSectionVisible(true);
    showLegend(PoincareChartHits.maximum());
    // Cleared last, because showLegend needs the maximum of these counts; the next profile then
    // starts counting from zero.
    PoincareChartHits.clear();
}

void FormAnaliz::closeEvent(QCloseEvent* e)
{
    if (onUnload) onUnload();
    e->accept();
}
