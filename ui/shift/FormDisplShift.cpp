/*
 * Runs the dialog in which the frames of one object are compared with a reference frame and moved
 * by whole pixels. The constructor loads the tool state and starts timers; prepare then draws a
 * strip for each frame and lays the window out around them. After that the radio buttons choose a
 * strip, the nudge buttons write straight into the object's frame shifts, and a press on a strip
 * chooses a fragment; the last two redraw the four fragment maps. The object o_ holds the shifts,
 * the state s_ holds the chosen strip, fragment and stretch, and a timer alternates the chosen
 * strip with the reference.
 */
#include "ui/shift/FormDisplShift.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <optional>
#include <string>

#include <QApplication>
#include <QElapsedTimer>
#include <QFont>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include "engine/core/progress.h"
#include "engine/core/rounding.h"
#include "engine/maps/colours.h"
#include "engine/shift/fragment_maps.h"
#include "engine/maps/shift_scales.h"
#include "engine/shift/shift_colours.h"
#include "engine/shift/shift_geometry.h"
#include "engine/shift/shift_layout.h"
#include "ui/core/PictureBox.h"
#include "ui/core/images.h"
#include "ui/core/text_wrap.h"
#include "ui/core/arrow_pictures.h"
#include "ui/core/window_keys.h"
#include "ui/shift/StripBox.h"
#include "ui/shift/comb_pictograms.h"

namespace {

QString number(int v) { return QString::number(v); }

QRect rectOf(const sv::LayoutRect& r)
{
    return QRect(static_cast<int>(std::lround(r.left)), static_cast<int>(std::lround(r.top)),
                 static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
}

}  // namespace

FormDisplShift::FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, QWidget* parent)
    : FormDisplShift(object, check, *new sv::ShiftToolState, parent)
{
    // This constructor makes its own state, and ownState_ takes it over here. With the other
    // constructor the state stays the caller's and must outlive the window, since s_ is a
    // reference to it.
    ownState_.reset(&s_);
}

FormDisplShift::FormDisplShift(sv::ImageObject& object, const sv::AlignmentCheck& check, sv::ShiftToolState& state,
                               QWidget* parent)
    : QDialog(parent), o_(object), check_(check), s_(state)
{
    setObjectName(QStringLiteral("FormDisplShift"));
    setWindowTitle(QStringLiteral("Сравнение и коррекция смещений кадров на целое число пикселей"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    QFont f = font();
    f.setPointSizeF(7.5);
    setFont(f);
    build();
    // Return presses the focused button, as Space does, and the default frame stands on that
    // button while it has the focus (a nudge pressed by a click keeps it, and Return nudges again);
    // elsewhere in the window (the frame options, the grid) it confirms the shifts, the answer the
    // window waits for, and the frame is back on «Подтвердить смещение и продолжить». Esc, like any
    // other way of closing it, goes on with the shifts as they stand (or first stops a search).
    Command6->setDefault(true);
    window_keys::pressFocusedButtonOnReturn(this);
    Form_Load();
}

FormDisplShift::~FormDisplShift()
{
    // The search ends before the window's state goes; the runner then drops its end.
    cancelSearch();
    waitForSearch();
}

// Milliseconds that must pass before the filling square is repainted during a fragment drawing. A
// drawing that finishes sooner shows no filling.
int FormDisplShift::squareRepaintInterval = 40;

// Any stored count other than 6 is treated as 4, so the loops over frames and strips run to 4 or 6
// and to nothing else.
int FormDisplShift::frameCount() const { return o_.ObjectFrameCount == 6 ? 6 : 4; }

void FormDisplShift::Form_Load()
{
    // Running out of memory does not stop the window from opening: the failure is kept in loaded_,
    // and prepare reports it once the window is laid out.
    try {
        sv::loadShiftTool(s_, o_);
        loaded_ = true;
    } catch (const std::bad_alloc&) {
        loaded_ = false;
    }
    const int N = s_.ShiftSearchRange;
    Command7->hide();
    Command7->setText(QStringLiteral("Перебор смещений всех кадров от -%1 до %2").arg(N).arg(N));
    const QString c8 = QStringLiteral("Перебор смещений всех кадров в выделении от -%1 до %2").arg(3).arg(3);
    Command8->setText(c8);
    const bool six = frameCount() == 6;
    Label[25]->setVisible(six);
    StatisticsMap[14]->setVisible(six);

    QFont bold = Option1[1]->font();
    bold.setBold(true);
    Option1[1]->setFont(bold);
    for (int k = 1; k <= frameCount(); ++k) {
        // A starting size only: DrawShift gives each strip the object's width and height.
        Picture3[k]->setGeometry(0, 0, 169, 169);
        Picture3[k]->setCursor(cursors_[1]);
    }
    for (PictureBox* p : {Picture4, Picture5, Picture6, Picture7}) p->resize(66, 66);
    placeSquares();
    ОтрисовкаФрагментовИзображения();
    ЦветоваяШкалаВКруге();
    for (int n = 9; n <= 16; n += 2) {
        PictureBox* map = StatisticsMap[11 + (n - 9) / 2];
        const int w = map->width(), h = map->height();
        CrossLine[n]->setGeometry(w / 2 - 1, 0, 1, h + 1);
        CrossLine[n + 1]->setGeometry(0, h / 2 - 1, w + 1, 1);
    }
    Picture5->setToolTip(six ? QStringLiteral("Степень поляризации") : QStringLiteral("Степень линейной поляризации"));
    if (o_.frames.format == sv::FrameFormat::ST) {
        // The ends of the difference scale for 16-bit frames: the difference of two brightnesses
        // of the object cannot pass its whole span. With brightness from 100 to 900 the labels
        // read 800 and -800.
        Label[16]->setText(number(o_.ObjectMaxBrightness - o_.ObjectMinBrightness));
        Label[17]->setText(number(o_.ObjectMinBrightness - o_.ObjectMaxBrightness));
    }
    TimerSquare->start(200);
    TimerCursor->start(100);
}

// The strips come first, because DrawShift also sets the reference frame's shift to zero and
// prepares the stretch, while AfterDraw reads the shifts for the layout and ends by choosing strip
// 1. The warning waits until the window is laid out, as the message box blocks until it is
// answered.
void FormDisplShift::prepare()
{
    for (int i = 0; i < frameCount(); ++i) DrawShift(i);
    AfterDraw();
    if (!loaded_) QMessageBox::warning(this, QApplication::applicationName(), QString::fromUtf8(sv::kShiftToolOutOfMemory));
}

// Takes a frame index from 0, while frames and strips are numbered from 1 and the arrays by frame
// from 0 again; hence f here and f - 1 in each subscript.
void FormDisplShift::DrawShift(int shiftFrameIndex)
{
    const int f = shiftFrameIndex + 1;
    const int ref = o_.ReferenceFrame;
    const int k = sv::stripOfFrame(f, ref);
    s_.DrawStrip = static_cast<std::uint8_t>(k);
    const int W = o_.ObjectWidth, H = o_.ObjectHeight;
    for (PictureBox* p : {Picture4, Picture5, Picture6, Picture7})
        p->resize(sv::fragmentMapSize(W), sv::fragmentMapSize(H));
    s_.DrawHeight = H;
    s_.DrawWidth = W;
    // The fragment square is hidden only when both sides are under 32 pixels: an object of 40x10
    // shows it, one of 31x31 does not.
    for (int j = 1; j <= frameCount(); ++j) Picture3[j]->setSquareVisible(W >= 32 || H >= 32);
    StripBox* strip = Picture3[k];
    strip->hide();
    strip->setGeometry(0, 0, W, H);
    // The other frames are measured against the reference, so its own shift has to be zero,
    // whatever the object held before.
    if (f == ref) {
        o_.FrameShiftX[static_cast<std::size_t>(f - 1)] = 0;
        o_.FrameShiftY[static_cast<std::size_t>(f - 1)] = 0;
    }
    const bool low = f <= 6 && check_.choice.lowContrast[static_cast<std::size_t>(f - 1)];
    const std::int32_t mean = check_.choice.meanBrightness[static_cast<std::size_t>(f - 1)];
    if (low) {
        s_.StretchLow = mean;
        s_.StretchHigh = mean;
    }
    Command5->setVisible(low);
    if (o_.frames.format == sv::FrameFormat::ST) {
        applyDisplayStretch();
    } else if (low) {
        // The state has room for one stretch range, which the next frame drawn may overwrite. The
        // scanned range is therefore also kept for its frame, with a mark, and Option1_Click and
        // Command5_Click read it from there.
        frameRange_[static_cast<std::size_t>(f - 1)] = sv::scanBrightnessRange(o_, f, mean);
        rangeScanned_[static_cast<std::size_t>(f - 1)] = true;
        s_.StretchLow = frameRange_[static_cast<std::size_t>(f - 1)].low;
        s_.StretchHigh = frameRange_[static_cast<std::size_t>(f - 1)].high;
    }
    strip->setSlot(f);
    // An empty look drops a contrast stretch that Command5_Click may have given the strip.
    strip->setLook({});
    strip->show();
}

void FormDisplShift::applyDisplayStretch()
{
    // 16-bit frames show through the object's display stretch; the searches read its gain and
    // offset. An object of one brightness gets gain 0.
    const sv::BrightnessStretch st = sv::computeBrightnessStretch(o_.ObjectMinBrightness, o_.ObjectMaxBrightness);
    s_.StretchLow = static_cast<std::int32_t>(st.low);
    s_.StretchHigh = static_cast<std::int32_t>(st.high);
    s_.StretchFloor = st.floor;
    // Gain and offset go into the object itself, not the window's state, so they remain after the
    // window closes.
    o_.ObjectBrightnessGain = st.gain;
    o_.ObjectBrightnessOffset = st.offset;
}

// Places the whole window from one computed layout. The order matters in a few places: the
// pictures get their geometry before anything is drawn into them, and strip 1 is chosen last, when
// every widget it shows or hides is in place.
void FormDisplShift::AfterDraw()
{
    const int n = frameCount();
    sv::ShiftLayoutInput in;
    in.width = o_.ObjectWidth;
    in.height = o_.ObjectHeight;
    in.frameCount = n;
    in.referenceFrame = o_.ReferenceFrame;
    for (int f = 1; f <= 6; ++f) {
        in.shiftX[static_cast<std::size_t>(f - 1)] = o_.shiftX(f);
        in.shiftY[static_cast<std::size_t>(f - 1)] = o_.shiftY(f);
    }
    const sv::ShiftLayout L = sv::computeShiftLayout(in);

    Text3->setGeometry(rectOf(L.Text3));
    Frame1->setGeometry(rectOf(L.Frame1));
    for (int k = 1; k <= 6; ++k) {
        Option1[k]->setGeometry(rectOf(L.Option1[k]));
        if (k >= 2) {
            Text40[k]->setGeometry(rectOf(L.Text40[k]));
            Text41[k]->setGeometry(rectOf(L.Text41[k]));
        }
    }
    Label37->setGeometry(rectOf(L.Label37));
    Picture1->setGeometry(rectOf(L.Picture1));
    Text2->setGeometry(rectOf(L.Text2));
    Command1->setGeometry(rectOf(L.Command1));
    Command2->setGeometry(rectOf(L.Command2));
    Text1->setGeometry(rectOf(L.Text1));
    Command3->setGeometry(rectOf(L.Command3));
    Command4->setGeometry(rectOf(L.Command4));
    Label1->setGeometry(rectOf(L.Label1));
    // The caption keeps its right edge beside the "+1" button and grows to the left for the
    // widest text it can show.
    {
        QRect r = rectOf(L.Label2);
        const int wide = std::max(r.width(), Label2->fontMetrics().horizontalAdvance(QStringLiteral("Сдвиг кадра на (-88; -88)")) + 4);
        // QRect counts right() as left + width - 1, hence the 1. A caption at left 100 and 80 wide
        // has right 179; if 120 are needed, the left becomes 60 and the right stays 179.
        r.setLeft(r.right() + 1 - wide);
        Label2->setGeometry(r);
        Label2->setAlignment(Qt::AlignRight | Qt::AlignTop);
    }
    Command5->setGeometry(rectOf(L.Command5));
    Command6->setGeometry(rectOf(L.Command6));
    Command8->setGeometry(rectOf(L.Command8));
    // Long captions wrap inside their buttons.
    for (QPushButton* b : {Command5, Command6, Command8}) setWrappedCaption(b, b->accessibleName().isEmpty() ? b->text() : b->accessibleName(), b->width() - 8);
    for (int k = 2; k <= 6; ++k) {
        Picture2[k]->setGeometry(rectOf(L.Picture2[k]));
        Picture2[k]->hide();
    }
    // Records the shifts this layout was made for. Later nudges change the object's shifts and
    // leave these as they are.
    for (int f = 1; f <= n; ++f) {
        s_.StripShiftX[static_cast<std::size_t>(f - 1)] = static_cast<std::int16_t>(o_.shiftX(f));
        s_.StripShiftY[static_cast<std::size_t>(f - 1)] = static_cast<std::int16_t>(o_.shiftY(f));
    }
    HScroll1->setVisible(L.hScrollVisible);
    if (L.hScrollVisible) {
        HScroll1->setRange(0, L.hScrollMax);
        HScroll1->setGeometry(rectOf(L.HScroll1));
    }
    VScroll1->setVisible(L.vScrollVisible);
    if (L.vScrollVisible) {
        VScroll1->setRange(0, L.vScrollMax);
        VScroll1->setGeometry(rectOf(L.VScroll1));
    }
    Label3->setGeometry(rectOf(L.Label3));
    Picture4->setGeometry(rectOf(L.Picture4));
    Picture5->setGeometry(rectOf(L.Picture5));
    Picture6->setGeometry(rectOf(L.Picture6));
    Picture7->setGeometry(rectOf(L.Picture7));
    // Comes after the four boxes are placed: it resizes them to the pictures it computes, and a
    // setGeometry afterwards would put the layout's size back.
    ОтрисовкаФрагментовИзображения();
    const std::pair<int, const sv::LayoutRect*> rows[] = {{18, &L.Label18}, {19, &L.Label19}, {20, &L.Label20}, {25, &L.Label25}};
    for (const auto& [num, r] : rows) {
        Label[num]->setGeometry(rectOf(*r));
        // The captions stay empty until showStatistics has a text for them.
        Label[num]->clear();
    }
    StatisticsMap[11]->setGeometry(rectOf(L.Picture11));
    StatisticsMap[12]->setGeometry(rectOf(L.Picture12));
    StatisticsMap[13]->setGeometry(rectOf(L.Picture13));
    StatisticsMap[14]->setGeometry(rectOf(L.Picture14));
    Label4->setGeometry(rectOf(L.Label4));
    Label5->setGeometry(rectOf(L.Label5));
    Label6->setGeometry(rectOf(L.Label6));
    Label7->setGeometry(rectOf(L.Label7));
    Label8->setGeometry(rectOf(L.Label8));
    Label9->setGeometry(rectOf(L.Label9));
    Shape1->setGeometry(rectOf(L.Shape1));
    Shape4->setGeometry(rectOf(L.Shape4));
    Picture8->setGeometry(rectOf(L.Picture8));
    Picture9->setGeometry(rectOf(L.Picture9));
    Picture10->setGeometry(rectOf(L.Picture10));
    // Needs the geometry set just above, because both scales are drawn to the width and height of
    // Picture8.
    drawScales();

    const int ref = o_.ReferenceFrame;
    // Frames 1 to 4 stand 45 degrees apart: frame 1 gives 0°, frame 2 gives 45° and frame 4 gives
    // 135°. Frames 5 and 6 do not follow this rule and get fixed captions below.
    auto caption = [](int frame) { return QStringLiteral("%1°").arg((frame - 1) * 45); };
    Option1[1]->setText(caption(ref));
    for (int k = 2; k <= 4; ++k) Option1[k]->setText(caption(sv::frameOfStrip(k, ref)));
    const bool six = n == 6;
    for (int k = 5; k <= 6; ++k)
        for (QWidget* w : {static_cast<QWidget*>(Option1[k]), static_cast<QWidget*>(Text40[k]), static_cast<QWidget*>(Text41[k])})
            w->setVisible(six);
    Option1[5]->setText(QStringLiteral("45°;ф=п/2"));
    Option1[6]->setText(QStringLiteral("135°;ф=п/2"));
    Label7->setText(six ? QStringLiteral("Степень поляризации") : QStringLiteral("Степень линейной поляризации"));
    for (int k = 2; k <= n; ++k) {
        const int f = sv::frameOfStrip(k, ref);
        // The horizontal shift is shown with its sign turned and the vertical one as stored, which
        // reads as right and up on the screen. A stored (3, 3) moves the picture 3 pixels left and
        // 3 up, and the boxes show -3 and 3.
        Text40[k]->setText(number(-o_.shiftX(f)));
        Text41[k]->setText(number(o_.shiftY(f)));
    }
    // The layout measures the window with its frame, while resize takes the size without it, so 8
    // and 31 are taken off. The grid gets the same reduced height.
    resize(static_cast<int>(std::lround(L.outerWidth)) - 8, static_cast<int>(std::lround(L.outerHeight)) - 31);
    placeGrid(static_cast<int>(std::lround(L.outerHeight)) - 31);
    // Checking a button from code sends no clicked signal, so the handler is called directly.
    Option1[1]->setChecked(true);
    Option1_Click(1);
}

void FormDisplShift::drawScales()
{
    // The degree and difference scales are the engine's; both take the degree picture's size.
    for (PictureBox* p : {Picture8, Picture9}) p->clear();
    const int w = Picture8->width(), h = Picture8->height();
    {
        QPainter p(&Picture8->surface());
        p.drawImage(0, 0, toQImage(sv::shiftDegreeScale(w, h, Picture8->backColor().rgb())));
    }
    {
        QPainter p(&Picture9->surface());
        p.drawImage(0, 0, toQImage(sv::shiftDifferenceScale(w, h, Picture9->backColor().rgb())));
    }
    const QString dec = QString(QLocale().decimalPoint());
    // The end numbers stay inside the strip's frame, the last one ending at its right edge.
    Label[10]->setGeometry(2, 0, 12, 12);
    Label[11]->setGeometry(sv::layoutHalf(w) - 9, 0, 18, 12);
    // With w = 200 this label starts at 137 and is 26 wide, so its centred text stands over 150,
    // three quarters of the strip. The label for one quarter starts at 38 by the same reckoning.
    Label[12]->setGeometry(static_cast<int>(0.75 * w) - 13, 0, 26, 12);
    Label[12]->setText(QStringLiteral("1") + dec + QStringLiteral("5"));
    Label[13]->setGeometry(w - 14, 0, 12, 12);
    Label[13]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label[14]->setGeometry(static_cast<int>(0.25 * w) - 12, 0, 26, 12);
    Label[14]->setText(QStringLiteral("0") + dec + QStringLiteral("5"));
    for (int n : {11, 12, 14}) Label[n]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    // Difference scale: light blue through black to light orange.
    Label[15]->setGeometry(sv::layoutHalf(w) - 13, 0, 26, 12);
    Label[15]->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label[16]->setGeometry(w - 2 - 33, 0, 33, 12);
    Label[16]->setAlignment(Qt::AlignRight | Qt::AlignTop);
    Label[17]->setGeometry(1, 0, 33, 12);
    // Comb pictograms of the intensity map.
    paintCombPictogram(*Shape1, QColor(235, 125, 59), false);
    paintCombPictogram(*Shape4, QColor(255, 190, 114), true);
    Picture8->update();
    Picture9->update();
}

void FormDisplShift::ЦветоваяШкалаВКруге()
{
    Picture10->resize(57, 57);
    Picture10->surface() = toQImage(sv::azimuthWheel(palette().color(QPalette::Window).rgb()));
    Picture10->update();
    Label[23]->adjustSize();
    Label[24]->adjustSize();
    // Label 24 hangs 6 pixels lower than label 23, like a subscript, and takes its height from it,
    // so the height of 23 is set first. The horizontal order is the reverse: 24 is put 2 pixels
    // from the right edge, and 23 then ends where 24 begins. Labels 21 and 22 form the same kind
    // of pair at the top.
    Label[23]->move(0, 36 - Label[23]->height() - 7);
    Label[24]->move(57 - Label[24]->width() - 2, Label[23]->y() + 6);
    Label[23]->move(Label[24]->x() - Label[23]->width(), Label[23]->y());
    Label[21]->adjustSize();
    Label[22]->adjustSize();
    Label[21]->move(22, 0);
    Label[22]->move(22 + Label[21]->width(), 6);
}

// Leaves just the chosen strip's box visible among Picture2. An index of 1 changes nothing here,
// so Option1_Click hides the boxes itself for the reference. Indexes 5 and 6 are shown only for an
// object of six frames.
void FormDisplShift::showChosenStrip(int index)
{
    if (index >= 2 && index <= 4) {
        for (int k = 2; k <= 6; ++k) Picture2[k]->setVisible(k == index);
    } else if (index >= 5) {
        for (int k = 2; k <= 4; ++k) Picture2[k]->hide();
        const bool six = frameCount() == 6;
        Picture2[index]->setVisible(six);
        Picture2[index == 5 ? 6 : 5]->hide();
    }
}

void FormDisplShift::showShiftOf(int frame)
{
    Text1->setText(number(-o_.shiftX(frame)));
    Text2->setText(number(o_.shiftY(frame)));
    Label2->setText(QString::fromStdString(sv::shiftCaption(o_.shiftX(frame), o_.shiftY(frame))));
}

void FormDisplShift::Option1_Click(int index)
{
    // Starting a running QTimer begins its interval again, so quick changes of strip would keep
    // putting off the blink without this check.
    if (!TimerDShift->isActive()) TimerDShift->start(450);
    s_.ChosenStrip = static_cast<std::int16_t>(index);
    QWidget* const nudges[] = {Command1, Command2, Command3, Command4, Text1, Text2, Label1, Label2};
    if (index == 1) {
        for (int k = 2; k <= 6; ++k) Picture2[k]->hide();
        for (QWidget* w : nudges) w->hide();
        // The reference frame is never stretched: the contrast button serves the other frames.
        Command5->hide();
    } else {
        showChosenStrip(index);
        const int f = sv::frameOfStrip(index, o_.ReferenceFrame);
        // Set only for strips other than the reference. Choosing strip 1 leaves the last frame
        // here, so its statistics stay on the maps and need no new computation when the user
        // returns to it.
        s_.ChosenFrame = static_cast<std::int16_t>(f);
        showShiftOf(f);
        for (QWidget* w : nudges) w->show();
        const std::size_t i = static_cast<std::size_t>(f - 1);
        const std::int32_t low = rangeScanned_[i] ? frameRange_[i].low : s_.StretchLow;
        const std::int32_t high = rangeScanned_[i] ? frameRange_[i].high : s_.StretchHigh;
        // The button needs a low-contrast frame and a range at least one level wide: with low and
        // high both 57 there is nothing to stretch, and it is hidden.
        Command5->setVisible(high - low >= 1 && check_.choice.lowContrast[i]);
    }
    // The statistics on show belong to StatisticsFrame. Once another frame is chosen they no
    // longer apply, so the stored map and the four pictures are cleared.
    if (s_.ChosenFrame != s_.StatisticsFrame) {
        if (!s_.MapC.empty()) s_.MapC.fill(-1.0f);
        for (int n = 11; n <= 14; ++n) StatisticsMap[n]->clear();
    }
    if (s_.ChosenFrame != o_.ReferenceFrame) s_.StatisticsFrame = s_.ChosenFrame;
}

void FormDisplShift::setStripCursor(int picture)
{
    for (int k = 1; k <= frameCount(); ++k) Picture3[k]->setCursor(cursors_[static_cast<std::size_t>(picture)]);
}

// Alternates the chosen frame with the reference. During a flash the Picture2 boxes are hidden,
// the reference strip gets its own cursor and the cross lines appear on the statistics maps; the
// end of the flash undoes this. With the reference itself chosen there is nothing to compare, and
// the tick does nothing.
void FormDisplShift::TimerDShift_Timer()
{
    if (s_.ChosenStrip == 1) return;
    const sv::BlinkStep step = sv::nextBlinkPhase(phases_->BlinkPhase);
    phases_->BlinkPhase = static_cast<std::uint8_t>(step.phase);
    if (step.flash) {
        TimerCursor->stop();
        for (int k = 2; k <= 6; ++k) Picture2[k]->hide();
        Picture3[1]->setCursor(cursors_[5]);
        for (int n = 9; n <= 16; ++n) CrossLine[n]->show();
    }
    if (step.flashEnd) {
        TimerCursor->start(100);
        for (int n = 9; n <= 16; ++n) CrossLine[n]->hide();
        showChosenStrip(s_.ChosenStrip);
    }
}

void FormDisplShift::TimerCursor_Timer()
{
    // A flash stops this timer to hold its cursor on strip 1. A call arriving meanwhile must not
    // replace that cursor.
    if (!TimerCursor->isActive()) return;
    phases_->CursorPhase = static_cast<std::int16_t>(sv::nextCursorPhase(phases_->CursorPhase));
    setStripCursor(sv::cursorPictureOfPhase(phases_->CursorPhase));
}

void FormDisplShift::TimerSquare_Timer()
{
    phases_->BorderPhase = static_cast<std::int16_t>(sv::nextBorderPhase(phases_->BorderPhase));
    const std::uint32_t c = sv::squareBorderColour(phases_->BorderPhase);
    Picture3[std::clamp<int>(s_.ChosenStrip, 1, 6)]->setSquareColour(QColor(sv::redOf(c), sv::greenOf(c), sv::blueOf(c)));
}

// Marks the same fragment of the object in each strip by offsetting the square by that frame's
// shift. It has to be called again whenever a shift or the fragment changes.
void FormDisplShift::placeSquares()
{
    const int ref = o_.ReferenceFrame;
    const int left = static_cast<int>(s_.FragmentLeft), top = static_cast<int>(s_.FragmentTop);
    for (int k = 1; k <= frameCount(); ++k) {
        const int f = sv::frameOfStrip(k, ref);
        Picture3[k]->setSquare(sv::squareOrigin(left, o_.shiftX(f)), sv::squareOrigin(top, o_.shiftY(f)));
    }
}

// Moves the chosen frame one step, then brings everything that depends on the shift up to date:
// the boxes and caption, the strip's position, the squares, the fragment maps and, where allowed,
// the statistics. The shift is written directly into the object, so there is no pending value to
// confirm or undo.
void FormDisplShift::nudge(int button)
{
    const sv::Nudge nd = sv::nudgeOf(button);
    const int f = s_.ChosenFrame;
    const int k = sv::stripOfFrame(f, o_.ReferenceFrame);
    auto& entry = nd.vertical ? o_.FrameShiftY[static_cast<std::size_t>(f - 1)] : o_.FrameShiftX[static_cast<std::size_t>(f - 1)];
    // A frame that has no shift yet counts as standing at 0.
    entry = entry.value_or(0) + nd.step;
    showShiftOf(f);
    if (k >= 2) {
        const QPoint p1 = Picture1->pos();
        if (nd.vertical) {
            Picture2[k]->move(Picture2[k]->x(), p1.y() - o_.shiftY(f));
            Text41[k]->setText(number(o_.shiftY(f)));
        } else {
            // Only the axis that changed is moved, and the other coordinate is kept. With Picture1
            // at x = 10, a shift of 3 puts the box at 7 and -3 in the grid.
            Picture2[k]->move(p1.x() - o_.shiftX(f), Picture2[k]->y());
            Text40[k]->setText(number(-o_.shiftX(f)));
        }
    }
    placeSquares();
    // These sums were gathered for the former shift and do not hold for the new one.
    s_.SumA = s_.CombCount1 = s_.CombCount2 = 0;
    s_.ExcessSum = s_.ExcessFullSum = s_.SumD = 0.0f;
    ОтрисовкаФрагментовИзображения();
    // An object less than 2 pixels wide or high gets no statistics; its strip and fragment maps
    // have already been updated above.
    if (o_.ObjectWidth < 2 || o_.ObjectHeight < 2) return;
    int xs[6], ys[6];
    for (int g = 1; g <= 6; ++g) {
        xs[g - 1] = o_.shiftX(g);
        ys[g - 1] = o_.shiftY(g);
    }
    if (sv::nudgeRecomputesStatistics(button, f, xs, ys, frameCount(), s_.ShiftSearchRange)) ВычислениеСтатистики();
}

void FormDisplShift::ВычислениеСтатистики()
{
    const QChar point = QLocale().decimalPoint().at(0);
    // The engine takes the decimal sign as a single char. A locale sign outside ASCII, such as the
    // Arabic decimal separator, does not fit and is replaced by a comma.
    const char sep = point.unicode() < 128 ? static_cast<char>(point.unicode()) : ',';
    showStatistics(sv::ВычислениеСтатистики(s_, o_, sep));
}

void FormDisplShift::showStatistics(const sv::StatisticsView& view)
{
    for (int n = 11; n <= 14; ++n) {
        const sv::StatisticsMapView& m = view.maps[static_cast<std::size_t>(n - 11)];
        PictureBox* map = StatisticsMap[n];
        // Clearing comes before the cells are plotted, or it would wipe them. A map not marked as
        // cleared keeps its earlier points, and the new ones are added.
        if (m.cleared) map->clear();
        if (m.visible) map->setVisible(*m.visible);
        for (const sv::StatisticsCell& c : m.cells) {
            const sv::MapPoint p = sv::statisticsCellPoint(map->width(), map->height(), c.a, c.b);
            map->pset(p.x, p.y, QColor::fromRgb(static_cast<QRgb>(c.rgb)));
        }
    }
    const std::pair<int, const std::optional<std::string>*> rows[] = {
        {18, &view.Label18}, {19, &view.Label19}, {20, &view.Label20}, {25, &view.Label25}};
    for (const auto& [num, text] : rows) {
        // A missing text means the caption stays as it is; an empty text would replace it.
        if (!*text) continue;
        QLabel* l = Label[static_cast<std::size_t>(num)];
        l->setText(QString::fromStdString(**text));
        l->resize(l->sizeHint().width(), l->height());
    }
    // The window widens to its widest caption and never narrows here.
    QLabel* widest = Label[25]->width() > Label[18]->width() ? Label[25] : Label[18];
    // With a caption at x = 300 and 250 wide, 570 is needed: a window of 500 grows to that, one of
    // 600 stays.
    const int needed = widest->x() + widest->width() + 20;
    if (needed > width()) resize(needed, height());
}

void FormDisplShift::Picture3_MouseDown(int index, Qt::MouseButton, double x, double y)
{
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    const int mouseX = static_cast<int>(sv::roundHalfEven(x));
    const int mouseY = static_cast<int>(sv::roundHalfEven(y));
    if (phases_->BlinkPhase == 6 && s_.ChosenStrip != 1) return;
    if (mouseX != lastMouseX_ || mouseY != lastMouseY_) {
        lastMouseX_ = mouseX;
        lastMouseY_ = mouseY;
        const int g = sv::frameOfStrip(index, o_.ReferenceFrame);
        // The press is first turned into a pixel of the reference frame by taking the strip's
        // shift into account, so pressing the same detail in differently shifted strips leads to
        // the same fragment.
        const sv::FragmentSpan cols = sv::clickedFragment(sv::referencePixelOf(mouseX, o_.shiftX(g)), o_.ObjectWidth);
        const sv::FragmentSpan rows = sv::clickedFragment(sv::referencePixelOf(mouseY, o_.shiftY(g)), o_.ObjectHeight);
        s_.FragmentLeft = static_cast<float>(cols.first);
        s_.FragmentRight = static_cast<float>(cols.last);
        s_.FragmentTop = static_cast<float>(rows.first);
        s_.FragmentBottom = static_cast<float>(rows.last);
        placeSquares();
        ОтрисовкаФрагментовИзображения();
    }
    placeSquares();
}

void FormDisplShift::ОтрисовкаФрагментовИзображения()
{
    const sv::FragmentRect r{static_cast<int>(s_.FragmentLeft), static_cast<int>(s_.FragmentTop),
                             static_cast<int>(s_.FragmentRight), static_cast<int>(s_.FragmentBottom)};
    const std::uint32_t background = palette().color(QPalette::Window).rgb();
    // While the columns are computed the chosen strip's square fills from the left, one column per
    // finished column, repainted at once when the drawing lasts long enough to be seen (a large
    // fragment); afterwards it is the plain square again. The drawing stays on the UI thread and
    // lets no other event in, so the window's timers do not tick in the middle of it.
    StripBox* square = Picture3[std::clamp<int>(s_.ChosenStrip, 1, 6)];
    sv::Progress progress;
    progress.start(1.0f, 0.0f);
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    progress.onShown = [&](float) {
        if (sinceRepaint.elapsed() < squareRepaintInterval) return;
        square->setSquareFill(static_cast<int>(progress.units()));
        // Paints at once. An update() would wait for the event loop, which does not run until the
        // drawing is over.
        square->repaint();
        sinceRepaint.restart();
    };
    // All four maps come from one call with one fragment and the current shifts, so the four boxes
    // agree with each other.
    const sv::FragmentMaps m = sv::renderFragmentMaps(o_, r, background, &progress);
    square->setSquareFill(0);
    square->update();
    const std::pair<PictureBox*, const sv::Raster*> maps[] = {
        {Picture4, &m.difference}, {Picture5, &m.degree}, {Picture6, &m.intensity}, {Picture7, &m.azimuth}};
    for (const auto& [box, raster] : maps) {
        box->resize(raster->width, raster->height);
        box->surface() = toQImage(*raster);
        box->update();
    }
}

void FormDisplShift::Command5_Click()
{
    const int k = s_.ChosenStrip;
    // Only strips 2 to 6 can be stretched. The check also keeps k - 1 within the array of modes.
    if (k < 2 || k > 6) return;
    const int f = s_.ChosenFrame;
    const std::size_t i = static_cast<std::size_t>(f - 1);
    const std::int32_t low = rangeScanned_[i] ? frameRange_[i].low : s_.StretchLow;
    const std::int32_t high = rangeScanned_[i] ? frameRange_[i].high : s_.StretchHigh;
    const sv::ContrastStretch st = sv::contrastStretchStep(s_.FrameContrastMode[static_cast<std::size_t>(k - 1)], low, high,
                                                           static_cast<float>(check_.choice.meanBrightness[i]));
    // The mode is remembered for each strip, so the next press goes on from the step this one
    // reached.
    s_.FrameContrastMode[static_cast<std::size_t>(k - 1)] = static_cast<std::uint8_t>(st.modeAfter);
    const QString caption = QString::fromStdString(st.caption);
    setWrappedCaption(Command5, caption, Command5->width() - 8);
    // 16-bit strips are drawn through the stretch of the whole object, so that is computed again
    // and the strip repainted; the other formats receive the new stretch as the look of this one
    // strip.
    if (o_.frames.format == sv::FrameFormat::ST) {
        applyDisplayStretch();
        Picture3[k]->update();
        return;
    }
    sv::StripLook look;
    look.stretched = true;
    look.stretch = st;
    Picture3[k]->setSlot(f);
    Picture3[k]->setLook(look);
}

// Nothing is copied on acceptance: the nudges have already put the shifts into the object.
void FormDisplShift::Command6_Click() { accept(); }

void FormDisplShift::HScroll1_Change()
{
    // All strips move together, so they keep their places relative to each other: a value of 30
    // puts each at x = -30. The vertical position is kept, which lets the two scroll bars work
    // independently.
    for (int k = 1; k <= frameCount(); ++k) Picture3[k]->move(-HScroll1->value(), Picture3[k]->y());
}

void FormDisplShift::VScroll1_Change()
{
    for (int k = 1; k <= frameCount(); ++k) Picture3[k]->move(Picture3[k]->x(), -VScroll1->value());
}
