// The frame-shift window's controls: strips, scales, statistics pictures, nudges and timers,
// laid out and connected once when the window is made.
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
#include "ui/shift/StripBox.h"
#include "ui/shift/comb_pictograms.h"
#include "ui/core/state_box.h"

namespace {

// The strip cursor: an outline the size of the fragment with black corners and white sides, whose
// middle segment of `middle` pixels alternates black and white so that it shows on any frame.
QCursor fragmentCursor(int middle, bool diagonal)
{
    // The whole image is cleared first because a new QImage holds undefined pixels. With the alpha
    // channel, everything not drawn below stays see-through, so the frame remains visible inside
    // the outline.
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255);
    // Gives the colour of point i along a side, the same for all four sides. The corner test comes
    // first, so points 0 to 3 and 28 to 31 are black whatever `middle` is. With middle = 12 the
    // alternating run goes from 16 - 6 = 10 to 21, odd points black and even ones white; points 4
    // to 9 and 22 to 27 stay plain white.
    auto side = [&](int i) -> QRgb {
        if (i < 4 || i > 27) return black;
        const int from = 16 - middle / 2, to = from + middle - 1;
        if (i >= from && i <= to) return (i % 2) ? black : white;
        return white;
    };
    for (int i = 0; i < 32; ++i) {
        img.setPixel(i, 0, side(i));
        img.setPixel(i, 31, side(i));
        img.setPixel(0, i, side(i));
        img.setPixel(31, i, side(i));
    }
    // Runs from the bottom-left corner to the top-right one, in the same odd and even pattern. It
    // is drawn after the sides, so it also overwrites those two corner pixels: (0, 31) becomes
    // white and (31, 0) stays black.
    if (diagonal)
        for (int i = 0; i < 32; ++i) img.setPixel(i, 31 - i, (i % 2) ? black : white);
    // A 32-pixel square has no central pixel, so the hot spot is the upper left of the middle
    // four. The outline reaches 15 pixels left of and above the pointer, and 16 right of and below
    // it.
    return QCursor(QPixmap::fromImage(img), 15, 15);
}

// The label belongs to its parent, which deletes it. Word wrap is switched on for the long
// explanations, so callers with one-line texts turn it off again.
QLabel* newLabel(QWidget* parent, const QString& name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Indexed by strip number, 1 to 6. Entry 0 is an invalid colour that only keeps the index equal to
// the number.
const QColor kViewportColours[7] = {{}, {255, 192, 192}, {255, 224, 192}, {255, 255, 192},
                                    {192, 255, 192}, {192, 255, 255}, {192, 192, 255}};

}  // namespace

// Creates every control with a parent, so Qt frees them together with the window. The order
// matters wherever one control is the parent of another: viewports come before their strips,
// picture boxes before the labels and lines inside them. A second call would create a second set
// of controls and overwrite the pointers to the first.
void FormDisplShift::build()
{
    // From cursor 1 to cursor 4 the alternating part grows by one pixel at both ends: points 10 to
    // 21, 9 to 22, 8 to 23, then 7 to 24. Cursor 5 has the run of cursor 1 plus the diagonal.
    cursors_[1] = fragmentCursor(12, false);
    cursors_[2] = fragmentCursor(14, false);
    cursors_[3] = fragmentCursor(16, false);
    cursors_[4] = fragmentCursor(18, false);
    cursors_[5] = fragmentCursor(12, true);

    Text3 = new QLineEdit(QStringLiteral("Здесь можно совместить кадры, если они смещены оптикой"), this);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setReadOnly(true);
    keepStartInView(Text3);
    Text3->setFrame(false);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // The captions hold non-ASCII characters, hence the fromUtf8 below. The blank entry 0 lets the
    // button number serve as the index.
    static const char* kOptionCaptions[7] = {"", "0°", "45°", "90°", "135°", "45°;ф=п/2", "135°;ф=п/2"};
    for (int k = 1; k <= 6; ++k) {
        Option1[k] = new QRadioButton(QString::fromUtf8(kOptionCaptions[k]), Frame1);
        Option1[k]->setObjectName(QStringLiteral("Option1_%1").arg(k));
        // `clicked` reports user action only, so checking a button from code with setChecked does
        // not run the handler. k is captured by value because the loop variable is gone by the
        // time a click arrives.
        connect(Option1[k], &QRadioButton::clicked, this, [this, k] { Option1_Click(k); });
        // Button 1 gets no pair of fields, so Text40[1] and Text41[1] are not set here and must
        // not be used on the strength of this loop. Label37 shows a fixed "0 ; 0" instead.
        if (k >= 2) {
            Text40[k] = new QLineEdit(QStringLiteral("0"), Frame1);
            Text40[k]->setObjectName(QStringLiteral("Text40_%1").arg(k));
            Text41[k] = new QLineEdit(QStringLiteral("0"), Frame1);
            Text41[k]->setObjectName(QStringLiteral("Text41_%1").arg(k));
            for (QLineEdit* t : {Text40[k], Text41[k]}) {
                t->setReadOnly(true);
                keepStartInView(t);
                t->setAlignment(Qt::AlignCenter);
                t->setTextMargins(0, 0, 0, 0);
            }
        }
    }
    Label37 = newLabel(Frame1, QStringLiteral("Label37_1"), QStringLiteral("0 ; 0"));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    // A plain child widget does not paint its own background, so without this the palette colour
    // would not show. QPalette built from one colour uses it for the window role too.
    Picture1->setAutoFillBackground(true);
    Picture1->setPalette(QPalette(kViewportColours[1]));
    for (int k = 2; k <= 6; ++k) {
        Picture2[k] = new QWidget(this);
        Picture2[k]->setObjectName(QStringLiteral("Picture2_%1").arg(k));
        Picture2[k]->setAutoFillBackground(true);
        Picture2[k]->setPalette(QPalette(kViewportColours[k]));
        // Only viewport 1 starts out visible; the other five stay hidden until something shows
        // them.
        Picture2[k]->hide();
    }
    for (int k = 1; k <= 6; ++k) {
        // Each strip is a child of its own viewport, which clips it, so moving the strip inside
        // the viewport is enough to scroll it. The strips also share the window's o_ by reference.
        QWidget* viewport = k == 1 ? Picture1 : Picture2[k];
        Picture3[k] = new StripBox(o_, viewport, k == 1 ? QColor(255, 255, 255) : palette().color(QPalette::Window));
        Picture3[k]->setObjectName(QStringLiteral("Picture3_%1").arg(k));
        // The coordinates are relative to the strip, not to the viewport, so they already allow
        // for scrolling. k tells the common handler which strip was pressed.
        Picture3[k]->onMouseDown = [this, k](Qt::MouseButton b, double x, double y) { Picture3_MouseDown(k, b, x, y); };
    }
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    // With both steps at 1, a click on an arrow and a click on the track move the value by the
    // same single unit.
    for (QScrollBar* b : {HScroll1, VScroll1}) {
        b->setSingleStep(1);
        b->setPageStep(1);
        b->hide();
    }
    connect(HScroll1, &QScrollBar::valueChanged, this, [this] { HScroll1_Change(); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll1_Change(); });

    auto button = [this](const char* name, const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Inside a QDialog push buttons are auto-default, and Enter could press one of them by
        // accident.
        b->setAutoDefault(false);
        return b;
    };
    Text1 = new QLineEdit(QStringLiteral("0"), this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text2 = new QLineEdit(QStringLiteral("0"), this);
    Text2->setObjectName(QStringLiteral("Text2"));
    for (QLineEdit* t : {Text1, Text2}) {
        t->setReadOnly(true);
        keepStartInView(t);
        t->setAlignment(Qt::AlignCenter);
    }
    // The captions are empty because these two buttons show only an arrow icon.
    Command1 = button("Command1", QString());
    Command2 = button("Command2", QString());
    // The same arrows as the display options' step buttons.
    Command1->setIcon(QIcon(arrowPicture(true)));
    Command2->setIcon(QIcon(arrowPicture(false)));
    Command1->setIconSize(QSize(5, 3));
    Command2->setIconSize(QSize(5, 3));
    Command3 = button("Command3", QStringLiteral("+1"));
    Command4 = button("Command4", QStringLiteral("-1"));
    Command5 = button("Command5", QStringLiteral("Линейно усилить контраст (временно для сравнения смещений на кадре)"));
    Command6 = button("Command6", QStringLiteral("Подтвердить смещение и продолжить"));
    Command7 = button("Command7", QStringLiteral("Перебор всех смещений"));
    Command8 = button("Command8", QStringLiteral("Перебор смещений всех кадров в выделении"));
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    Label1 = newLabel(this, QStringLiteral("Label1"), QStringLiteral("Смещение"));
    Label2 = newLabel(this, QStringLiteral("Label2"), QStringLiteral("Сдвиг кадра на (0; 0)"));
    // The text holds a pair of numbers whose length varies, so it is kept on one line.
    Label2->setWordWrap(false);

    // The size in this caption is fixed text and has to agree with the 32 x 32 square that
    // StripBox draws.
    Label3 = newLabel(this, QStringLiteral("Label3"), QStringLiteral("Фрагмент изображения 32x32"));
    Label4 = newLabel(this, QStringLiteral("Label4"),
                      QStringLiteral("Средняя яркость растровой точки — интенсивность излучения."));
    Label5 = newLabel(this, QStringLiteral("Label5"),
                      QStringLiteral("Оранжевым отмечаются точки с гребёнкой, которая означает ошибку или по меньшей "
                                     "мере 2 близких к ортогональным состояния поляризации в одной точке."));
    Label6 = newLabel(this, QStringLiteral("Label6"),
                      QStringLiteral("Отличие интенсивностей, вычисленных при разных углах S0(0°;90°) - "
                                     "S0(45°;135°). Эта разность должна быть нулевой."));
    Label7 = newLabel(this, QStringLiteral("Label7"), QStringLiteral("Степень поляризации"));
    Label8 = newLabel(this, QStringLiteral("Label8"),
                      QStringLiteral("Азимут (направление) эллипса поляризации или Направление преимущественных "
                                     "колебаний электрического вектора E."));
    Label9 = newLabel(this, QStringLiteral("Label9"),
                      QStringLiteral("Фиолетовый в участках, где степень > 1, что физически невозможно"));

    auto picture = [this](const char* name, const QColor& back) {
        auto* p = new PictureBox(this, back);
        p->setObjectName(QString::fromLatin1(name));
        return p;
    };
    const QColor window = palette().color(QPalette::Window);
    Picture4 = picture("Picture4", window);
    Picture4->setToolTip(QStringLiteral("отличие интенсивности S0(0°;90°) от S0(45°;135°)"));
    Picture5 = picture("Picture5", window);
    Picture5->setToolTip(QStringLiteral("Степень поляризации"));
    Picture6 = picture("Picture6", window);
    Picture6->setToolTip(QStringLiteral("Интенсивность излучения и средняя яркость изображения поляризационной картины"));
    Picture7 = picture("Picture7", window);
    Picture7->setToolTip(QStringLiteral("Азимут эллипса поляризации"));
    Picture8 = picture("Picture8", window);
    Picture9 = picture("Picture9", window);
    Picture10 = picture("Picture10", window);
    // Indexed by picture number, so only entries 11 to 14 are filled here.
    for (int n = 11; n <= 14; ++n) {
        StatisticsMap[n] = new PictureBox(this, QColor(255, 255, 255));
        StatisticsMap[n]->setObjectName(QStringLiteral("Picture%1").arg(n));
        StatisticsMap[n]->resize(19, 19);
    }
    // Indexed by label number. Entries 0 to 9 are fillers, as the loop starts at 10, and labels 18
    // to 20 and 25 start out empty.
    static const char* kScaleTexts[26] = {"", "", "", "", "", "", "", "", "", "", "0", "1", "1,5", "2", "0,5",
                                          "0", "255", "-255", "", "", "", "E", "y", "E", "x", ""};
    for (int n = 10; n <= 25; ++n) {
        // Labels 10 to 14 go inside Picture8, 15 to 17 inside Picture9 and 21 to 24 inside
        // Picture10, so their positions count from that picture's corner. Labels 18 to 20 and 25
        // lie on the window itself. The cast gives the branches one common pointer type.
        QWidget* parent = n <= 14 ? static_cast<QWidget*>(Picture8)
                                  : (n <= 17 ? static_cast<QWidget*>(Picture9)
                                             : (n >= 21 && n <= 24 ? static_cast<QWidget*>(Picture10) : this));
        Label[n] = newLabel(parent, QStringLiteral("Label%1").arg(n), QString::fromUtf8(kScaleTexts[n]));
        Label[n]->setWordWrap(false);
        if (n <= 17) {  // the scale numbers share 81 pixels
            // Changing a copy of the label's font keeps its family and style and alters only the
            // size.
            QFont small = Label[n]->font();
            small.setPointSizeF(6.0);
            Label[n]->setFont(small);
        }
    }
    for (int n = 9; n <= 16; ++n) {
        // Integer division gives each map two lines: 9 and 10 go to map 11, 11 and 12 to map 12,
        // 13 and 14 to map 13, 15 and 16 to map 14.
        PictureBox* map = StatisticsMap[11 + (n - 9) / 2];
        CrossLine[n] = new QWidget(map);
        CrossLine[n]->setObjectName(QStringLiteral("Line%1").arg(n));
        // A line here is a widget filled with its background colour, so its geometry decides its
        // length and thickness. None is set in this loop.
        CrossLine[n]->setAutoFillBackground(true);
        CrossLine[n]->setPalette(QPalette(QColor(255, 192, 192)));
    }
    Shape1 = picture("Shape1", window);
    Shape4 = picture("Shape4", window);

    // The timers are only created and connected here. A QTimer's interval is 0 by default, which
    // would fire on every pass of the event loop, so an interval has to be given when one is
    // started.
    TimerSquare = new QTimer(this);
    TimerCursor = new QTimer(this);
    TimerDShift = new QTimer(this);
    TimerSquare->setObjectName(QStringLiteral("TimerSquare"));
    TimerCursor->setObjectName(QStringLiteral("TimerCursor"));
    TimerDShift->setObjectName(QStringLiteral("TimerDShift"));
    connect(TimerSquare, &QTimer::timeout, this, [this] { TimerSquare_Timer(); });
    connect(TimerCursor, &QTimer::timeout, this, [this] { TimerCursor_Timer(); });
    connect(TimerDShift, &QTimer::timeout, this, [this] { TimerDShift_Timer(); });
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    // Comes last, when every control created above exists.
    buildGrid();
}
