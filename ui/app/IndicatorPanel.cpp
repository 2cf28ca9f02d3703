/*
 * Shows the engine's readout of one pixel as texts, level bars and small figures, and places these
 * for a given window width. A readout runs in two passes, first the texts and three bars, then the
 * six figures, which are asked for according to which of them are shown. Placement copies the
 * figures' positions, widths and visibility into a state record, lets the engine change it and
 * writes it back to the widgets. A flag remembers whether values or just captions are on show, so
 * that repeated clearing costs little.
 */
#include "ui/app/IndicatorPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <cmath>

#include "engine/app/session.h"
#include "engine/pixelinfo/pixel_report.h"
#include "ui/core/PictureBox.h"
#include "ui/core/S3Indicator.h"
#include "ui/core/combo_fit.h"
#include "ui/core/draw_ops.h"
#include "ui/pixelinfo/pixel_windows.h"

namespace {

// showPixel() may replace this colour, and clearReadout() puts it back.
const QColor kLabel2Colour(0, 64, 0);  // the ellipticity text's own colour, which a readout may change
// The captions the value texts show while no pixel is read out.
const QString kErrorsCaption = QStringLiteral("Ошибки");
const QString kIntensityCaption = QStringLiteral("Интенсивность:");
const QString kDegreeCaption = QStringLiteral("Степень поляризации:");
const QString kEllipticityCaption = QStringLiteral("Угол эллип-ти:");
const QString kAzimuthCaption = QStringLiteral("Азимут:");

// The colour goes into the label's own palette as text colour, so a readout can later change it
// for one label alone.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry,
                  const QColor& colour = QColor(0, 0, 0))
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(geometry);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// An empty tip sets none; Picture12 is made that way and gets its tip in Form_Load().
PictureBox* makePicture(QWidget* parent, const char* name, const QRect& geometry, const QString& tip)
{
    auto* p = new PictureBox(parent, QColor(255, 255, 255));
    p->setObjectName(QLatin1String(name));
    p->setGeometry(geometry);
    if (!tip.isEmpty()) p->setToolTip(tip);
    return p;
}

}  // namespace

// The positions given here are starting values. layoutFor() later moves the pictures and the value
// labels sideways and leaves their heights in the panel alone.
IndicatorPanel::IndicatorPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PictureFon2"));
    setFixedHeight(kHeight);
    QWidget* p = this;
    QFont small = p->font();
    small.setPointSizeF(8);
    p->setFont(small);
    Label9 = makeLabel(p, "Label9", QStringLiteral("Масштаб"), QRect(0, 80, 65, 17));
    Combo1 = new QComboBox(p);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setGeometry(64, 75, 57, 21);
    Combo1->addItems({QStringLiteral("100%"), QStringLiteral("200%"), QStringLiteral("300%")});
    Check1 = new QCheckBox(QStringLiteral("Сетка на изображениях"), p);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(136, 78, 161, 17);
    // The zoom list's four-digit entries ("2100%") need more than its 57 pixels beside the arrow.
    keepComboEntriesWhole(Combo1, Check1->x() - 4);
    // Three lines, the most its fault texts take: the row of the ellipticity line below stays free, so
    // that a long ellipticity text can start further left when its column is too narrow for it.
    Label5 = makeLabel(p, "Label5", kErrorsCaption, QRect(200, 24, 113, 40));
    Label5->setWordWrap(true);
    Label5->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label10 = makeLabel(p, "Label10", QStringLiteral("X:"), QRect(320, 8, 81, 17));
    Label11 = makeLabel(p, "Label11", QStringLiteral("Y:"), QRect(408, 8, 77, 17));
    Label16 = makeLabel(p, "Label16", kIntensityCaption, QRect(320, 24, 169, 17));
    Label1 = makeLabel(p, "Label1", kDegreeCaption, QRect(320, 38, 169, 25), QColor(0, 0, 128));
    Label1->setWordWrap(true);
    Label2 = makeLabel(p, "Label2", kEllipticityCaption, QRect(320, 64, 169, 17), kLabel2Colour);
    Label3 = makeLabel(p, "Label3", kAzimuthCaption, QRect(320, 80, 169, 17), QColor(192, 0, 0));
    Picture3 = makePicture(p, "Picture3", QRect(498, 4, 17, 89), QStringLiteral("Яркость изображения ~ Интенсивность излучения"));
    Picture1 = makePicture(p, "Picture1", QRect(856, 4, 17, 89), QStringLiteral("Степень линейной поляризации"));
    Picture2 = makePicture(p, "Picture2", QRect(517, 4, 17, 89),
        QStringLiteral("Эллиптичность эллипса поляризации для полностью поляризованного излучения или смесь "
                       "эллиптичности со степенью поляризации"));
    Picture12 = makePicture(p, "Picture12", QRect(536, 4, 90, 90), QString());
    Picture13 = makePicture(p, "Picture13", QRect(552, 8, 97, 98),
        QStringLiteral("Интенсивность излучения I в зависимости от углового положения линейного анализатора"));
    Picture14 = makePicture(p, "Picture14", QRect(608, 0, 101, 96),
        QStringLiteral("Состояние поляризации, проецируемое на азимутальное сечение шара Пуанкаре"));
    Picture4 = makePicture(p, "Picture4", QRect(712, 0, 90, 96),
        QStringLiteral("Диапазон значений параметра Стокса S3, точнее S3:S0 на шаре Пуанкаре"));
    Picture5 = makePicture(p, "Picture5", QRect(808, 4, 17, 89),
        QStringLiteral("Отличие интенсивности [I(45°)+I(135°)] от [I(0°)+I(90°)]"));
    Picture6 = makePicture(p, "Picture6", QRect(832, 4, 17, 89),
        QStringLiteral("Относительное отличие интенсивности [I(45°)+I(135°)] от [I(0°)+I(90°)]"));
    // Fills panel_ from the pictures just made, so that state() has their places and widths before
    // the first layout.
    readState();

    connect(Picture12, &PictureBox::clicked, this, [this] { Picture12_Click(); });
    connect(Picture13, &PictureBox::clicked, this, [this] { Picture13_Click(); });
}

// Picture12 and Picture13 are alternatives, so one is shown and the other hidden. Picture13 is
// also raised from 8 to 0, as its 98 pixels would otherwise run 10 past the panel's 96.
void IndicatorPanel::Form_Load()
{
    Picture12->setToolTip(QStringLiteral(
        "Отображает эллипс поляризации, который описывает напряжённость электрического поля E для случая полной "
        "поляризации излучения, и усреднённый азимут эллипсов для любой степени поляризации в пикселе."));
    Picture12->show();
    Picture13->hide();
    Picture13->move(Picture13->x(), 0);
    Picture14->hide();
    Picture14->move(Picture14->x(), 0);
}

// Exactly 6 selects the six-frame wording; any other count gets the other one. Only the tips of
// Picture1 and Picture2 change, not what is drawn in them.
void IndicatorPanel::setFrameCount(int frames)
{
    const bool six = frames == 6;
    Picture1->setToolTip(six ? QStringLiteral("Степень поляризации") : QStringLiteral("Степень линейной поляризации"));
    Picture2->setToolTip(six ? QStringLiteral("Эллиптичность усреднённого эллипса поляризации")
                             : QStringLiteral("Эллиптичность эллипса поляризации для полностью поляризованного излучения"));
}

// ---- Readout -----------------------------------------------------------------------------------

void IndicatorPanel::applyDrawing(PictureBox* box, const sv::Drawing& d, float saturationRange)
{
    // A result marked as not drawn leaves the box as it is, with whatever an earlier readout
    // painted there; it does not blank it.
    if (!box || !d.drawn) return;
    box->clear();
    QPainter p(&box->surface());
    p.setRenderHint(QPainter::Antialiasing, false);
    // The hemisphere is the ground of its picture, so it is painted before the drawing operations
    // that go on top.
    if (d.hemisphereAzimuth) {
        sv::ui::paintS3Indicator(p, *d.hemisphereAzimuth, saturationRange);
        // Drops whatever brush the hemisphere was painted with, which would otherwise fill closed
        // shapes among the operations that follow.
        p.setBrush(Qt::NoBrush);
    }
    sv::ui::paintDrawOps(p, d.ops);
    p.end();
    // The painting went to the surface image, and a change there does not by itself make the
    // widget repaint.
    box->update();
}

// Returns the first pass's readout to the caller; the figures' results are used here and not
// returned.
sv::PanelReadout IndicatorPanel::showPixel(const sv::Session& s, const sv::ImageObject& o, const sv::ReadoutPixel& px,
                                           int x, int y, sv::ReadoutKind kind)
{
    const sv::ReadoutObject ro = sv::readoutObjectOf(o, s.DecimalSeparator);
    const sv::PanelReadout r = sv::panelReadout(px, ro, x, y, kind);
    // Values are about to be shown, so the next clearReadout() must do its full work again.
    cleared_ = false;
    auto set = [](QLabel* l, const std::string& t) { l->setText(QString::fromStdString(t)); };
    set(Label10, r.label10);
    set(Label11, r.label11);
    set(Label16, r.label16);
    set(Label1, r.label1);
    set(Label2, r.label2);
    set(Label3, r.label3);
    // With no colour in the readout the label keeps the one it has, perhaps set for an earlier
    // pixel; the default returns in clearReadout().
    if (r.label2Colour) {
        QPalette pal = Label2->palette();
        pal.setColor(QPalette::WindowText, sv::ui::toQColor(*r.label2Colour));
        Label2->setPalette(pal);
    }
    // Without a text here Label5 keeps what it said before.
    if (r.label5) set(Label5, *r.label5);
    const float saturation = s.options.SaturationRange;
    applyDrawing(Picture1, r.picture1, saturation);
    applyDrawing(Picture2, r.picture2, saturation);
    applyDrawing(Picture3, r.picture3, saturation);

    sv::FigureVisibility v;
    // isHidden() tells the picture's own state, whereas isVisible() would also be false whenever
    // the panel or its window is not on the screen.
    v.picture12 = !Picture12->isHidden();
    v.picture13 = !Picture13->isHidden();
    v.picture14 = !Picture14->isHidden();
    v.picture4 = !Picture4->isHidden();
    v.picture5 = !Picture5->isHidden();
    v.picture6 = !Picture6->isHidden();
    // The handedness arrow follows the pixel windows' second estimate of this pixel.
    const auto report = sv::pixelReportAt(o, x, y, pixelReportOptions(s));
    // If no report can be made for this pixel, its own ellipticity value takes the place of the
    // second estimate.
    const float ellipticity2 = report ? report->InfoEllipticity2 : static_cast<float>(px.e);
    const sv::FigureReadout f = sv::figureReadout(px, ro, v, ellipticity2);
    applyDrawing(Picture12, f.picture12, saturation);
    applyDrawing(Picture13, f.picture13, saturation);
    applyDrawing(Picture6, f.picture6, saturation);
    applyDrawing(Picture5, f.picture5, saturation);
    applyDrawing(Picture14, f.picture14, saturation);
    applyDrawing(Picture4, f.picture4, saturation);
    // Set after the first pass, so a text from the figures replaces the one the panel readout put
    // there.
    if (f.label5) set(Label5, *f.label5);
    return r;
}

// Leaves cleared_ alone: coordinates may follow the pointer while the values still count as
// cleared.
void IndicatorPanel::showPointerPosition(const QString& x, const QString& y)
{
    Label10->setText(x);
    Label11->setText(y);
}

// Does not set cleared_, since the texts and other pictures may still show values and a later
// clearReadout() has to reach them.
void IndicatorPanel::clearPolarizationBars()
{
    Picture1->clear();
    Picture2->clear();
}

void IndicatorPanel::clearReadout(bool coordinates)
{
    // Done before the early return below, because showPointerPosition() can have written new
    // coordinates since the last clear.
    if (coordinates) showPointerPosition(QStringLiteral("X:"), QStringLiteral("Y:"));
    // Spares resetting the texts and nine pictures on repeated calls. The flag starts as true,
    // which fits the captions the constructor gives the labels.
    if (cleared_) return;
    cleared_ = true;
    Label16->setText(kIntensityCaption);
    Label1->setText(kDegreeCaption);
    Label2->setText(kEllipticityCaption);
    Label3->setText(kAzimuthCaption);
    Label5->setText(kErrorsCaption);
    QPalette pal = Label2->palette();
    pal.setColor(QPalette::WindowText, kLabel2Colour);
    Label2->setPalette(pal);
    // Hidden pictures are blanked too; otherwise a click that swaps Picture12 and Picture13 could
    // bring up an old pixel's figure.
    for (PictureBox* p : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture12, Picture13, Picture14}) p->clear();
}

// ---- Arrangement -------------------------------------------------------------------------------

void IndicatorPanel::readState()
{
    // The index is the only link between a widget and its entry in panel_, so this order must
    // match the one in applyState(): 0 is Picture12, 3 is Picture4, 5 is Picture6.
    const PictureBox* chain[6] = {Picture12, Picture13, Picture14, Picture4, Picture5, Picture6};
    for (int k = 0; k < 6; ++k) {
        panel_.pictures[static_cast<std::size_t>(k)] = {chain[k]->x(), !chain[k]->isHidden()};
        panel_.widths[static_cast<std::size_t>(k)] = chain[k]->width();
    }
}

// Writes the engine's arrangement back to the widgets. Every y is taken from the widget itself, so
// things move only sideways; Label1, Label2 and Label5 also get a new width, while the other
// labels keep theirs.
void IndicatorPanel::applyState()
{
    PictureBox* chain[6] = {Picture12, Picture13, Picture14, Picture4, Picture5, Picture6};
    for (int k = 0; k < 6; ++k) {
        const auto& item = panel_.pictures[static_cast<std::size_t>(k)];
        chain[k]->move(item.left, chain[k]->y());
        // The arrangement decides visibility as well as place, so a layout can hide or show a
        // picture of the chain.
        chain[k]->setVisible(item.visible);
    }
    Picture2->move(panel_.picture2Left, Picture2->y());
    Picture1->move(panel_.picture1Left, Picture1->y());
    Picture3->move(panel_.picture3Left, Picture3->y());
    Label2->setGeometry(panel_.label2Left, Label2->y(), panel_.label2Width, Label2->height());
    Label1->setGeometry(panel_.label1Left, Label1->y(), panel_.label1Width, Label1->height());
    Label3->move(panel_.label3Left, Label3->y());
    Label10->move(panel_.label10Left, Label10->y());
    Label16->move(panel_.label16Left, Label16->y());
    Label11->move(panel_.label11Left, Label11->y());
    Label5->setGeometry(panel_.label5Left, Label5->y(), panel_.label5Width, Label5->height());
}

// The right edge of the grid box, handed to both engine calls; with the constructor's geometry it
// is 136 + 161 = 297.
int IndicatorPanel::checkRight() const { return Check1->x() + Check1->width(); }

// Reads the widgets, has the engine arrange panel_ and applies the outcome, in that order. Reading
// first also picks up a swap made by a click, which panel_ has not been told of.
void IndicatorPanel::layoutFor(int outerWidth)
{
    // Widths are read every time: a picture may change its width at run time.
    readState();
    // readState() covers the six chain pictures alone, so this label's present position is added
    // by hand. The other label fields still hold what the last layout left.
    panel_.label2Left = Label2->x();
    sv::layoutIndicatorPanel(panel_, outerWidth, checkRight());
    applyState();
}

// Only works out how much wider the window should become and moves nothing. The caller resizes the
// window and then needs layoutFor() for the new width.
int IndicatorPanel::startupWidening(int outerWidth, int screenWidth)
{
    readState();
    return sv::startupWidening(panel_, outerWidth, checkRight(), screenWidth);
}

void IndicatorPanel::Picture12_Click()
{
    // The swap works only while both pictures stand less than 5 pixels apart. At the constructor's
    // positions, 536 and 552, the distance is 16 and a click does nothing until a layout brings
    // them together.
    if (std::abs(static_cast<float>(Picture12->x() - Picture13->x())) < 5.0f) {
        Picture13->show();
        Picture12->hide();
    }
}

// The way back, under the same distance test. Neither click draws anything: the picture that
// appears shows what was last painted in it until the next readout.
void IndicatorPanel::Picture13_Click()
{
    if (std::abs(static_cast<float>(Picture12->x() - Picture13->x())) < 5.0f) {
        Picture12->show();
        Picture13->hide();
    }
}
