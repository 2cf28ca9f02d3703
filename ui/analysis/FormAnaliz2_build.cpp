/*
 * Creates the gradation window's child widgets at fixed pixel positions, connects their signals
 * and puts the window into its starting state. The constructor makes each child first and calls
 * showFreshLayout last, because that method touches the pictures, the combo box, the buttons, the
 * timer and the overlay. showFreshLayout also has paintSurface redraw the image surface_, which
 * paintEvent later copies onto the window beneath the brightness marker. Positions are repeated
 * between the constructor and paintSurface, so a picture or legend label that moves needs its
 * drawn counterpart moved by the same amount. Several labels are kept in no member and are found
 * again by object name.
 */
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz2_chart.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <memory>

#include "engine/core/number_parsers.h"
#include "engine/core/text_file.h"
#include "engine/core/number_format.h"
#include "ui/core/PictureBox.h"
#include "ui/core/typed_box.h"
#include "ui/core/owned_window.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"
#include "ui/core/window_keys.h"

using namespace analiz2;

namespace {

// A caption written upward along a narrow strip, in the largest type up to the window's that keeps it
// whole within the strip's length and breadth.
class UpwardCaption : public QWidget {
public:
    // The words are painted, not held by a label, so they are also given as the accessible name
    // for screen readers.
    UpwardCaption(const QString& text, QWidget* parent) : QWidget(parent), text_(text) { setAccessibleName(text); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QFont f = font();
        // Steps down one pixel at a time from the window's own size and keeps the first that fits.
        // The last size tried is 7, which stays in force even if the text is still too long.
        // QFontInfo gives a pixel size also for a font that was set in points.
        for (int px = QFontInfo(f).pixelSize(); px > 6; --px) {
            f.setPixelSize(px);
            const QFontMetrics fm(f);
            // The line height may exceed the strip by 2 pixels: a strip 11 wide accepts a height
            // of 13. The text's length is measured against the widget's height, since it runs
            // upward.
            if (fm.height() <= width() + 2 && fm.horizontalAdvance(text_) <= height()) break;
        }
        QPainter p(this);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        // With the origin moved to the bottom left corner and turned by -90 degrees, x runs up the
        // strip and y runs to the right. That is why the drawing rectangle has height and width
        // exchanged.
        p.translate(0, height());
        p.rotate(-90);
        p.drawText(QRect(0, 0, height(), width()), Qt::AlignCenter, text_);
    }

private:
    QString text_;
};

// The parent owns the label, so callers may drop the returned pointer. The object name matters:
// the constructor looks up some of these labels with findChild.
QLabel* label(QWidget* parent, const char* name, const QString& text, QRect r, Qt::Alignment a = Qt::AlignLeft)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(r);
    l->setAlignment(a | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

void setSansPoints(QLabel* l, double points)
{
    // Starts from the label's present font, so that only the faces and the size change.
    QFont f = l->font();
    f.setFamilies(programSansFaces());
    f.setPointSizeF(points);
    l->setFont(f);
}

PictureBox* picture(QWidget* parent, const char* name, QRect r)
{
    auto* p = new PictureBox(parent, Qt::white);
    p->setObjectName(QString::fromLatin1(name));
    p->setGeometry(r);
    return p;
}

// A small formula drawn as a picture of the given size, shrunk to fit when the face is wide.
QPixmap formulaPicture(const QString& text, QSize size, QFont font)
{
    QPixmap pm(size);
    // A new pixmap has undefined contents, so it is cleared before anything is drawn.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    font.setItalic(true);
    font.setPixelSize(size.height() - 2);
    p.setFont(font);
    const double wide = QFontMetricsF(font).horizontalAdvance(text);
    // Only the width is squeezed; the height stays. A text 30 wide in a picture 25 wide is scaled
    // by 25/30, and the rectangle below is given the unscaled 30 so that it maps back onto exactly
    // 25 and nothing is cut off.
    if (wide > size.width()) p.scale(size.width() / wide, 1.0);
    p.setPen(Qt::black);
    p.drawText(QRectF(0, 0, std::max<double>(wide, size.width()), size.height()), Qt::AlignLeft | Qt::AlignVCenter, text);
    return pm;
}

}  // namespace

FormAnaliz2::FormAnaliz2(QWidget* parent) : QWidget(parent, kOwnedWindowFlags)
{
    setObjectName(QStringLiteral("FormAnaliz2"));
    setWindowTitle(QStringLiteral("График яркости и интенсивности"));
    // Closing the window discards it with its drawings; the next analysis builds it afresh.
    setAttribute(Qt::WA_DeleteOnClose);
    // Without tracking, move events come only while a button is held. Form_MouseMove needs them
    // all the time to hide the tracking lines and empty the readout once the pointer is over the
    // bare window.
    setMouseTracking(true);
    window_keys::pressFocusedButtonOnReturn(this);

    // Both charts occupy the same rectangle, so one at a time is meant to be on view; chartPress
    // exchanges them.
    Picture1 = picture(this, "Picture1", kChart);
    Picture3 = picture(this, "Picture3", kChart);
    Picture3->hide();
    // The region texts are children of the charts: they hide and show with them, and their
    // coordinates count from the chart's corner, not the window's.
    Label14 = label(Picture1, "Label14", QStringLiteral("Область степени линейной поляризации, которая имеет физический смысл"),
                    QRect(216, 8, 105, 89), Qt::AlignHCenter);
    Label13 = label(Picture1, "Label13", QString::fromUtf8(kLabel13Text), QRect(424, 184, 89, 313), Qt::AlignHCenter);
    Label24 = label(Picture3, "Label24", Label14->text(), Label14->geometry(), Qt::AlignHCenter);
    Label23 = label(Picture3, "Label23", Label13->text(), Label13->geometry(), Qt::AlignHCenter);
    for (QLabel* l : {Label13, Label14, Label23, Label24}) {
        l->setStyleSheet(QStringLiteral("color: rgb(64,64,255); background: transparent;"));
        // The pointer passes through the texts as if they were not there, so they leave no dead
        // patches on the chart.
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    overlay = new ChartOverlay(this);

    label(this, "Label2", QStringLiteral("Исходная яркость точек изображения Y"), QRect(42, 0, 265, 17));
    label(this, "Label4", QStringLiteral("255"), QRect(0, 8, 25, 25), Qt::AlignRight);
    label(this, "Label3", QStringLiteral("0"), QRect(0, 521, 25, 25), Qt::AlignRight);
    Label17 = label(this, "Label17", QStringLiteral("Yд."), kLabel17, Qt::AlignRight);
    label(this, "Label1", QStringLiteral("Интенсивность луча"), QRect(552, 504, 129, 25));
    auto* formula = new QLabel(this);
    formula->setObjectName(QStringLiteral("Image1"));
    formula->setGeometry(616, 520, 25, 14);
    formula->setPixmap(formulaPicture(QStringLiteral("τ·γ·I"), formula->size(), font()));
    label(this, "Label15", QStringLiteral("Iначальн."), QRect(32, 536, 65, 17));
    auto* l29 = label(this, "Label29", QStringLiteral("Угол эллиптичности ="), QRect(96, 536, 129, 17), Qt::AlignRight);
    Label21 = label(this, "Label21", QStringLiteral("0"), QRect(232, 536, 281, 17));
    for (QLabel* l : {l29, Label21}) l->setStyleSheet(QStringLiteral("color: rgb(0,64,0);"));
    label(this, "Label16", QStringLiteral("Iконеч."), QRect(528, 536, 41, 17));
    Label32 = label(this, "Label32", QStringLiteral("Доля мнимых"), QRect(24, 552, 481, 17));

    Command2 = new QPushButton(this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command2->setGeometry(24, 578, 153, 41);
    Command1 = new QPushButton(this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(312, 578, 225, 41);
    for (auto [b, text] : {std::pair{Command2, "Добавить ко всем градациям яркости"},
                           std::pair{Command1, kCommand1Caption}}) {
        // A push button does not wrap its own text, so the caption is a label laid over it. It
        // lets the mouse through, otherwise clicks on the words would not reach the button.
        // showFreshLayout finds it by the name "caption".
        auto* t = new QLabel(QString::fromUtf8(text), b);
        t->setObjectName(QStringLiteral("caption"));
        t->setWordWrap(true);
        t->setAlignment(Qt::AlignCenter);
        t->setGeometry(3, 1, b->width() - 6, b->height() - 2);
        t->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    Combo1 = new QComboBox(this);
    Combo1->setObjectName(QStringLiteral("Combo1"));
    Combo1->setEditable(true);
    // The list holds only what the analysis offers: Enter in the box adds nothing to it.
    Combo1->setInsertPolicy(QComboBox::NoInsert);
    Combo1->setGeometry(184, 590, 49, 21);
    {
        // The colour of an accepted text; Combo1_Change switches between it and dark red as the
        // typed text is accepted or refused.
        QPalette pal = Combo1->palette();
        pal.setColor(QPalette::Text, QColor(0, 64, 0));
        Combo1->setPalette(pal);
    }
    label(this, "Label20", QStringLiteral("единиц."), QRect(236, 592, 65, 17));

    Picture5 = picture(this, "Picture5", QRect(576, 2, 75, 75));
    Picture8 = picture(this, "Picture8", Picture5->geometry());
    label(this, "Label36", QStringLiteral("Распределение азимутов"), QRect(552, 76, 145, 25), Qt::AlignHCenter);
    label(this, "Label5", QStringLiteral("передача,"), QRect(603, 104, 89, 25));
    label(this, "Label6", QStringLiteral("яркостью Y интенсивности света I, которая должна быть в идеальном случае с линейной поляризацией."),
          QRect(560, 120, 129, 121));
    label(this, "Label7", QStringLiteral("существую-"), QRect(603, 239, 89, 25));
    label(this, "Label8", QStringLiteral("щая  передача яркостью интенсивности внутри выделения с картиной, образованной линейно поляризованным светом."),
          QRect(560, 256, 129, 161));
    label(this, "Label12", QStringLiteral("При зашкаливании яркостей:"), QRect(560, 416, 129, 33));
    label(this, "Label11", QStringLiteral("за минимум"), QRect(592, 448, 97, 17));
    label(this, "Label18", QStringLiteral("за максимум"), QRect(592, 464, 97, 17));
    label(this, "Label19", QStringLiteral("за оба"), QRect(592, 480, 97, 17));
    label(this, "Label25", QStringLiteral("τ — коэффициент поглощения анализатором,"), QRect(560, 549, 140, 34));
    label(this, "Label33", QStringLiteral("γ — коэффициент контрастности."), QRect(560, 592, 140, 28));

    Picture6 = picture(this, "Picture6", QRect(712, 8, 258, 294));
    // Lies exactly over Picture6: Timer1_Timer shows the two in turn in the same place.
    Picture7 = picture(this, "Picture7", Picture6->geometry());
    Image4 = new UpwardCaption(QStringLiteral("Исправленные градации яркости"), this);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setGeometry(693, 72, 11, 169);
    Label38 = label(this, "Label38", QStringLiteral("255"), QRect(684, 14, 22, 13));
    Label37 = label(this, "Label37", QStringLiteral("0"), QRect(697, 269, 7, 13), Qt::AlignHCenter);
    label(this, "Label22", QStringLiteral("Исходные градации яркости"), QRect(712, 304, 257, 25), Qt::AlignHCenter);
    // The ends of the correction chart's level axis; "0" a little wider than designed to stay whole.
    QLabel* l27 = label(this, "Label27", QStringLiteral("0"), QRect(712, 308, 6, 13));
    // The designed width of 6 is kept unless the digit in the font in use is wider.
    l27->resize(std::max(l27->width(), l27->fontMetrics().horizontalAdvance(l27->text())), l27->height());
    label(this, "Label28", QStringLiteral("255"), QRect(944, 308, 25, 13), Qt::AlignRight);
    label(this, "Label31", QStringLiteral("Градации яркости"), QRect(712, 328, 121, 17), Qt::AlignHCenter);
    label(this, "Label30", QStringLiteral("вначале:    исправлены:"), QRect(712, 344, 140, 17));
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(712, 360, 129, 217);
    Text1->setTabChangesFocus(true);  // Tab goes on to the buttons, as in every text box of the program
    Text1->setReadOnly(true);  // the correction's listing: shown, nothing reads it back
    // A listing line is a level, a tab and its corrected value: the tab stop puts the values under
    // "исправлены:" of the heading above, so a level and its value share a line.
    {
        // Label30 must already exist here, since the result is used without a null test. It starts
        // at the same x as Text1, 712, which is what makes its text width usable as a column
        // position.
        const QLabel* head = findChild<QLabel*>(QStringLiteral("Label30"));
        const int column = head->fontMetrics().horizontalAdvance(QStringLiteral("вначале:    "));
        // Tab stops count from where the text begins, inside the frame and the document margin, so
        // both are taken off. With a heading 60 wide, a frame of 1 and a margin of 4, the stop
        // lies at 55; it is never set below 8.
        const int inset = Text1->frameWidth() + static_cast<int>(Text1->document()->documentMargin());
        Text1->setTabStopDistance(std::max(8, column - inset));
    }
    Picture4 = picture(this, "Picture4", QRect(856, 320, 89, 257));
    Picture2 = picture(this, "Picture2", Picture4->geometry());
    label(this, "Label35", QStringLiteral("0"), QRect(952, 569, 17, 17));

    // The axis ends, the intensity caption and the clipping legend in a 9-point sans face, the
    // transfer captions in 9.75 points.
    for (const char* n : {"Label1", "Label2", "Label3", "Label4", "Label11", "Label12", "Label18", "Label19"})
        setSansPoints(findChild<QLabel*>(QString::fromLatin1(n)), 9);
    for (const char* n : {"Label5", "Label6", "Label7", "Label8"}) setSansPoints(findChild<QLabel*>(QString::fromLatin1(n)), 9.75);

    // Only created and connected here, not started.
    Timer1 = new QTimer(this);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Must come before the connections and before showFreshLayout: Combo1_Change uses
    // typedAddition_ without a null test, and resetting the box calls it.
    typedAddition_ = new TypedBox<float>(Combo1->lineEdit(), typedAddition);
    connect(Combo1, &QComboBox::editTextChanged, this, [this] { Combo1_Change(); });
    // Choosing an item whose text already stands in the box changes no text, so editTextChanged
    // alone would miss it.
    connect(Combo1, &QComboBox::activated, this, [this] { Combo1_Change(); });
    showFreshLayout();
}

// The window's own drawings: the axis arrows, the legend swatches and the grey scales beside the
// correction chart.
void FormAnaliz2::paintSurface()
{
    // Reaches beyond the correction chart, which starts at x = 712, so the grey scales there are
    // painted even while the window is narrow.
    surface_ = QImage(977, 623, QImage::Format_RGB32);
    surface_.fill(palette().color(QPalette::Window));
    QPainter p(&surface_);
    p.setPen(Qt::black);
    p.drawLine(35, 16, 35, 0), p.drawLine(29, 14, 35, 0), p.drawLine(41, 14, 35, 0);
    p.drawLine(544, 529, 608, 529), p.drawLine(608, 529, 592, 523), p.drawLine(592, 535, 608, 529);
    p.setPen(QColor(128, 128, 255));
    p.drawLine(560, 112, 598, 112);
    // Five adjoining lines form a band that darkens downward, from (140, 235, 140) at k = 0 to
    // (28, 47, 28) at k = 4.
    for (int k = 0; k < 5; ++k) {
        p.setPen(QColor(140 - 140 * k / 5, 235 - 235 * k / 5, 140 - 140 * k / 5));
        p.drawLine(560, 239 + 7 + k, 600, 239 + 7 + k);
    }
    // The three clipping swatches, each 8 pixels below the top of its label: Label11, Label18 and
    // Label19 start at 448, 464 and 480.
    p.setPen(QColor(204, 204, 102)), p.drawLine(560, 456, 586, 456);
    p.setPen(QColor(255, 204, 104)), p.drawLine(560, 472, 586, 472);
    p.setPen(QColor(204, 153, 102)), p.drawLine(560, 488, 586, 488);
    // Left, top and height of Picture6 as the constructor places it; the two must change together.
    const int L = 712, T = 8, H = 294;
    p.fillRect(QRect(QPoint(L - 3, T + 1), QPoint(L - 1, T + 11)), Qt::white);
    // One pixel per level. The lower scale runs from black at x = 713 to white at x = 968; the
    // left one runs from white at y = 20 down to black at y = 275, so brighter is higher. The
    // white and black fills around the loop extend the left scale past its two ends.
    for (int g = 0; g < 256; ++g) {
        p.setPen(QColor(g, g, g));
        p.drawLine(L + 1 + g, T + H, L + 1 + g, T + H + 3);
        p.setPen(QColor(255 - g, 255 - g, 255 - g));
        p.drawLine(L - 3, T + 12 + g, L, T + 12 + g);
    }
    p.fillRect(QRect(QPoint(L - 3, T + 267), QPoint(L, T + H - 2)), Qt::black);
    p.setPen(Qt::black);
    // Ticks at levels 0 and 255 of both scales, in line with the first and last lines of the loop.
    p.drawLine(L + 1, T + H + 3, L + 1, T + H + 6), p.drawLine(L + 256, T + H + 3, L + 256, T + H + 6);
    p.drawLine(L - 4, T + 12, L - 7, T + 12), p.drawLine(L - 4, T + 267, L - 7, T + 267);
    p.end();
}

// What a window built afresh shows: narrow, no chart drawn, the correction's controls as they
// start. A window reused for another object comes back to this before it shows that object.
void FormAnaliz2::showFreshLayout()
{
    setFixedSize(kNarrowWidth, 623);
    paintSurface();
    for (PictureBox* b : {Picture1, Picture2, Picture3, Picture4, Picture5, Picture6, Picture7, Picture8}) b->clear();
    // Picture1 with Picture4 is the pair chartPress shows when it sets IsFirstGradationLayout to
    // -1, the value given below. If the pictures and that value disagreed, the next press would
    // switch to the wrong pair.
    for (PictureBox* b : {Picture1, Picture4, Picture6}) b->show();
    for (PictureBox* b : {Picture2, Picture3, Picture5, Picture7, Picture8}) b->hide();
    Picture7->setGeometry(Picture6->geometry());
    for (QWidget* c : {static_cast<QWidget*>(Image4), static_cast<QWidget*>(Label37), static_cast<QWidget*>(Label38)}) c->hide();
    Label13->setText(QString::fromUtf8(kLabel13Text));
    Label23->setText(Label13->text());
    Label17->setText(QStringLiteral("Yд."));
    Label17->setGeometry(kLabel17);
    Label17->hide();
    Label21->setText(QStringLiteral("0"));
    Label32->setText(QStringLiteral("Доля мнимых"));
    Combo1->clear();
    // Follows the emptying of the list, so that the box ends on "0". When called from the
    // constructor, session is not yet set and Combo1_Change falls back to '.' as the decimal
    // separator.
    resetTypedAddition();
    Command1->setEnabled(true);
    Command1->findChild<QLabel*>(QStringLiteral("caption"))->setText(QString::fromUtf8(kCommand1Caption));
    Text1->clear();
    // A timer left running would bring Picture7 back, since each tick exchanges it with Picture6.
    Timer1->stop();
    IsFirstGradationLayout = -1;
    // The last value of each segment says whether it is visible: line1 and line14 start hidden,
    // line21 and line22 shown.
    overlay->line1 = {QLineF(8, 505, 504, 9), QColor(0, 192, 192), false};
    overlay->line14 = {QLineF(200, 312, 200, 376), QColor(0, 64, 64), false};
    overlay->line21 = {QLineF(0, 144, 136, 8), QColor(0, 192, 192), true};
    overlay->line22 = {QLineF(104, 40, 104, 80), QColor(0, 64, 64), true};
    // Each chart's tracking line is on view from the start.
    overlay->line19 = overlay->line20 = {QLineF(2, 512, 184, 496), Qt::black, true};
    // Widgets created after the overlay lie above it until it is raised.
    overlay->raise();
    overlay->update();
    // The overlay is a widget of its own, so the window needs a separate repaint for surface_ and
    // the brightness marker.
    update();
}
