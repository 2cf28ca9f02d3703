// The network window's controls as the window's design places them: the buttons' neighbours, the
// frames of the input areas and data, the output types, the activation functions and the
// annealing steps.
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "ui/core/typed_box.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/neuro_pictures.h"
#include "ui/network/neuro_widgets.h"

using neuro::kOption17;
using neuro::kOption18;
using neuro::place;
using neuro::setLiveColour;
using neuro::twips;

// Creates a caption label and files it under its number. The builders below make their numbered
// labels through this helper, and later code finds them as Label[n]; refusedField, for one,
// searches the array. The array has 29 places and the index is not checked, so n may be at most
// 28. The rectangle is in pixels relative to the parent, and the parent owns the widget.
QLabel* FormNeuro::label(int n, QWidget* parent, const char* text, QRect r)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QStringLiteral("Label%1").arg(n));
    l->setGeometry(r);
    Label[static_cast<std::size_t>(n)] = l;
    return l;
}

// Creates an option button, files it as Option[n] and routes its click to optionClick with the
// same number; n may be at most 26. Qt makes option buttons of one parent exclusive, so the choice
// of parent decides which switches release each other. The clicked signal is not emitted by
// setChecked, so the initial checks made by the builders only mark a switch and run no handler.
QRadioButton* FormNeuro::radio(int n, QWidget* parent, const char* text, QRect r)
{
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(QStringLiteral("Option%1").arg(n));
    o->setGeometry(r);
    Option[static_cast<std::size_t>(n)] = o;
    connect(o, &QRadioButton::clicked, this, [this, n] { optionClick(n); });
    return o;
}

// Creates a picture label as Image[n], with n at most 22. The label is made and filed even when
// windowPicture gives no image for that number; it then stays empty but can still be given a
// pixmap later, as showBuildProgress does with Image[6].
QLabel* FormNeuro::picture(int n, QWidget* parent, QRect r)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QStringLiteral("Image%1").arg(n));
    l->setGeometry(r);
    const QImage img = neuro::windowPicture(n);
    if (!img.isNull()) l->setPixmap(QPixmap::fromImage(img));
    Image[static_cast<std::size_t>(n)] = l;
    return l;
}

// Builds what belongs directly to the window and fills frames 1, 3, 4 and 7. It has to run before
// the other three builders: they take frames 2, 5 and 6 from the Frame array, and buildFrame5 also
// registers Text6, which is created here.
void FormNeuro::buildOthers()
{
    const auto frame = [&](int n, const char* title, QRect r) {
        auto* f = new QGroupBox(QString::fromUtf8(title), this);
        f->setObjectName(QStringLiteral("Frame%1").arg(n));
        f->setGeometry(r);
        Frame[static_cast<std::size_t>(n)] = f;
        return f;
    };

    auto* shape = new QLabel(this);
    shape->setObjectName(QStringLiteral("Shape1"));
    shape->setGeometry(twips(6960, 1080, 1335, 1215));
    shape->setStyleSheet(QStringLiteral("background: rgb(224,224,224)"));
    // The grey rectangle lies within the bounds of frame 4, so it goes to the bottom of the
    // stacking order and cannot cover the frame's controls.
    shape->lower();

    label(25, this, "Данные на входе нейросети: значения Интенсивности I, Эллиптичности со степенью поляризации r·cos(2·e) и Азимута t эллипса поляризации.",
          twips(240, 4350, 6015, 495))->setWordWrap(true);
    label(22, this, "Текст файла проекта:", twips(9000, 720, 2055, 255));
    Text4 = place(new QPlainTextEdit(this), "Text4", twips(9000, 960, 2415, 1845));
    Text4->setReadOnly(true);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->hide();
    // refusedField uses this caption's text to name Text6 in its message, so the wording also has
    // to read well there.
    label(23, this, "Начальная температура отжига", twips(6960, 8760, 3255, 255));
    // The handler of Text6 is connected only in buildFrame5, so this first text is not read into
    // the temperature setting.
    Text6 = place(new QLineEdit(QStringLiteral("6"), this), "Text6", twips(9960, 8760, 615, 285));
    label(28, this, "Идеальный результат, к которому стремится обучение, на примере шара:", twips(120, 9870, 5895, 255));
    picture(12, this, twips(6000, 9750, 495, 435));
    Picture2 = place(new QLabel(this), "Picture2", twips(6570, 9705, 225, 495));
    // Eight pictures in a row, 480 twips apart: number 13 starts at 120 and number 20 at 120 + 480
    // · 7 = 3480. Each is 495 wide, so neighbours share 15 twips, which is one pixel.
    for (int n = 13; n <= 20; ++n) picture(n, this, twips(120 + 480 * (n - 13), 10080, 495, 435))->hide();

    QGroupBox* f4 = frame(4, "Диапазон азимута", twips(6840, 945, 2055, 1815));
    // Label1 and Label[1] are the same widget under two names.
    Label1 = label(1, f4, "(-π/2; π/2]", twips(120, 360, 1215, 255));
    Label1->setAlignment(Qt::AlignCenter);
    radio(9, f4, "от -п/2 до п/2", twips(120, 720, 1815, 255));
    radio(10, f4, "от -п до п", twips(120, 1080, 1815, 255))->setChecked(true);
    radio(8, f4, "от 0 до 2п", twips(120, 1440, 1815, 255));
    picture(11, f4, twips(1440, 240, 495, 435))->hide();

    QGroupBox* f7 = frame(7, "Регуляризация", twips(6840, 9120, 4575, 1095));
    radio(20, f7, "По наклону", twips(120, 240, 1335, 255))->setChecked(true);
    radio(19, f7, "По глубине", twips(120, 600, 1455, 255));
    // This caption has the same corner and width as switch 20, so the two are alternatives for one
    // place and only one should be visible at a time.
    QLabel* byDirection = label(26, f7, "По направлению наклона", twips(120, 240, 1335, 375));
    byDirection->setWordWrap(true);
    byDirection->hide();
    Check1 = place(new QCheckBox(QStringLiteral("Восьмисвязное соседство вместо четырёхсвязного"), f7), "Check1",
                   twips(1560, 120, 2535, 495));
    label(27, f7, "Включение результат улучшает слабо, а расчёт замедляется.", twips(1680, 588, 2415, 397))->setWordWrap(true);
    // Unlike the option buttons' clicked, toggled also fires when code changes the box, so
    // setChecked runs Check1_Click too.
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    QGroupBox* f1 = frame(1, "Входные области данных из", twips(10680, 480, 4695, 1935));
    radio(1, f1, "Эллиптического выделения полусферы", twips(120, 240, 3975, 257))->setChecked(true);
    radio(2, f1, "Прямоугольного выделения участка плоскости", twips(120, 600, 3975, 257));
    radio(3, f1, "Прямоугольного выделения вертикально расположенного цилиндра", twips(120, 840, 3975, 617));
    radio(15, f1, "Прямоугольного выделения горизонтального цилиндра", twips(120, 1440, 3975, 377));
    // Each switch is disabled on its own, not just through the frame. setTrainingControls enables
    // the window's direct children again after a run, frame 1 among them, and Qt then leaves
    // disabled those children that were disabled explicitly. Code can still check a disabled
    // switch to show a region.
    for (int n : {1, 2, 3, 15}) option(n)->setEnabled(false);
    f1->hide();
    f1->setEnabled(false);
    QGroupBox* f3 = frame(3, "Вид данных, входящих в нейросеть", twips(10680, 720, 6615, 1215));
    radio(7, f3, "Значения интенсивности, эллиптичности и азимута эллипса поляризации", twips(120, 240, 5655, 495))->setChecked(true);
    radio(11, f3, "Значения интенсивности I(0°), I(45°), I(90°), I(135°)", twips(120, 840, 5655, 255))->setEnabled(false);
    f3->hide();

    // Frames 2, 5 and 6 are filled by their own builders, which find the helpers by name.
    frame(2, "Вид данных на выходе нейросети", twips(120, 4830, 6615, 4815));
    // refusedField puts this title in front of a row's caption to name a step field, so title and
    // captions must read as one phrase.
    frame(5, "Шаги изменений весовых коэффициентов для", twips(6840, 2880, 4575, 5775));
    frame(6, "Функция активации нейронов от Суммы синапсов s", twips(120, 945, 6615, 3255));
}

void FormNeuro::buildFrame6()
{
    // Null until buildOthers has run; the switches below would then be made without a parent, as
    // separate windows.
    QGroupBox* f6 = Frame[6];
    const struct {
        int n;
        const char* caption;
        int top;
    } rows[] = {{12, "Cинусоидно-возрастающая:  (sin(s)+s)/п", 310},
                {13, "Cинусоидно-возрастающая:  (sin(s)+s)/п + 1", 680},
                {14, "Сигмоидная: 1/[1 + exp(—2 · Крутизна · s)]", 1010},
                {16, "Обратная кусочносинусоидная:  —sin(s)·п/2  от —п/2 до п/2", 1380}};
    for (const auto& r : rows) radio(r.n, f6, r.caption, twips(120, r.top, 6255, 255));
    // The plot lies over the frame's lower part, on the window itself.
    Picture1 = place(new QLabel(this), "Picture1", twips(240, 2640, 6375, 1440));
    // The plot is a sibling of frame 6, not its child. It covers 2640 to 4080 twips from the top,
    // inside the frame's 945 to 4200, and would be hidden if the frame came above it.
    Picture1->raise();
    // The captions in the plot are children of Picture1, so they stay over its pixmap, and their
    // rectangles are pixels within the plot, not twips of the window.
    label(18, Picture1, "Значение на выходе", QRect(88, 0, 129, 17))->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The s axis's caption lies where the curves of the direction members dip below the axis: it
    // keeps the plot's paper behind its text, so that a curve passes under it instead of over it.
    // Its text still ends at the right edge and starts at the top the layout gives.
    QLabel* sCaption = label(17, Picture1, "Сумма от синапсов", QRect(256, 56, 153, 25));
    sCaption->setAlignment(Qt::AlignRight | Qt::AlignTop);
    const QFontMetrics fm = sCaption->fontMetrics();
    // The label shrinks to its text so that its filled background hides no more of the curve than
    // needed. With a text 100 pixels wide the width is 102 and the left edge 256 + 153 - 102 =
    // 307, so the right edge stays at 409. A wider font is capped at the full 153.
    const int captionWidth = std::min(153, fm.horizontalAdvance(sCaption->text()) + 2);
    sCaption->setGeometry(256 + 153 - captionWidth, 56, captionWidth, std::min(25, fm.height()));
    QPalette paper = sCaption->palette();
    // Automatic background filling paints with the Window role, so the paper colour, Base, has to
    // be stored under that role.
    paper.setColor(QPalette::Window, palette().color(QPalette::Base));
    sCaption->setPalette(paper);
    sCaption->setAutoFillBackground(true);
    label(16, Picture1, "1", QRect(7, 16, 25, 17));
    label(15, Picture1, "0", QRect(7, 56, 25, 17));
    // The marks -1 and π/2 start hidden, so the scale first reads 1 and 0.
    label(24, Picture1, "-1", QRect(7, 72, 12, 17))->hide();
    label(21, Picture1, "π/2", QRect(8, 0, 20, 17))->hide();
}

// Fills frame 2 from a table that pairs each output switch with its picture. Switch and picture
// numbers are independent: switch 4 goes with picture 2, switch 23 with picture 8.
void FormNeuro::buildFrame2()
{
    QGroupBox* f2 = Frame[2];
    const struct {
        int n;
        const char* caption;
        QRect r;
        int image;
        QRect ir;
    } rows[] = {
        {4, "Глубина  как функция от наклона Z = 1 — cos(Наклон)", twips(110, 240, 5415, 255), 2, twips(6010, 240, 495, 255)},
        {5, "Наклон поверхности (угол от 0 в 0° до 2 в 180°). Функция с изломом в 0.", twips(110, 580, 5895, 255), 3, twips(6010, 550, 495, 270)},
        {23, "Направление наклона (угол) без знака по горизонтали ", twips(110, 900, 5415, 255), 8, twips(6010, 850, 495, 435)},
        {24, "Направление наклона (угол) без знака по вертикали", twips(110, 1180, 5415, 375), 7, twips(5520, 1150, 495, 435)},
        {25, "Направление наклона (угол) без знака под углом 60°", twips(110, 1620, 5415, 375), 21, twips(6000, 1560, 495, 435)},
        {26, "Направление наклона (угол) без знака под углом 120°", twips(110, 2040, 5415, 375), 22, twips(5520, 1980, 495, 435)},
        {6, "Направление наклона (угол)", twips(110, 2500, 5415, 255), 6, twips(6000, 2430, 495, 435)},
        {18, kOption18, twips(110, 2880, 4695, 375), 1, twips(4800, 2880, 135, 870)},
        {17, kOption17, twips(110, 3360, 4695, 375), 0, {}},
        {21, "Знак наклона по горизонтали", twips(110, 3840, 5175, 315), 9, twips(6000, 3840, 495, 615)},
        {22, "Знак наклона по вертикали", twips(110, 4320, 4935, 315), 10, twips(5280, 4200, 615, 435)},
    };
    for (const auto& row : rows) {
        radio(row.n, f2, row.caption, row.r);
        // Picture number 0 means that the row has none, as for switch 17, whose empty rectangle is
        // then never used. Picture 1 runs from 2880 to 3750 twips and so stands beside both switch
        // 18 and switch 17.
        if (row.image) picture(row.image, f2, row.ir);
    }
    option(4)->setChecked(true);
    option(21)->setEnabled(false);
    option(22)->setEnabled(false);
    // Pictures 4, 5 and 6 share one area: 5 spans 5760 to 6255 twips and overlaps both 4, which
    // ends at 6015, and 6, which starts at 6000. Only 6 is shown at first.
    picture(4, f2, twips(5520, 2430, 495, 435))->hide();
    picture(5, f2, twips(5760, 2430, 495, 435))->hide();
    Check2 = place(new QCheckBox(QStringLiteral("Неотрицательные значения"), f2), "Check2", twips(5040, 3090, 1455, 495));
    Check2->setChecked(true);
    Check2->setEnabled(false);
    // Connected after the initial setChecked, which would otherwise run Check2_Click while the
    // window is still being built.
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
}

// Fills frame 5 with fifteen step fields and the receptive-field pictures, then registers and
// connects these fields together with Text6. The order matters: the fields must exist before they
// are registered, and refusedField looks them up with at(), which throws for a field that is not
// in the map.
void FormNeuro::buildFrame5()
{
    QGroupBox* f5 = Frame[5];
    struct Row {
        int label;
        const char* caption;
        QColor colour;
        // Address of the member that receives the new field, so that one loop can fill both the
        // Text1 array and the single members.
        QLineEdit** field;
        const char* name;
        int tip;  // ring of the tool tip, 0 none
    };
    const QColor normal = palette().color(QPalette::WindowText);
    // The rows stand in screen order, and label numbers do not follow it. Text2 comes tenth, after
    // the ninth Text1 field; refusedField inserts it at the same position, so a change of order
    // here has to be repeated there.
    const Row rows[] = {
        {2, "интенсивности внутреннего квадрата       ±", normal, &Text1[0], "Text1_1", 1},
        {3, "интенсивности среднего квадрата             ±", normal, &Text1[1], "Text1_2", 2},
        {4, "интенсивности внешнего квадрата            ±", normal, &Text1[2], "Text1_3", 3},
        {5, "эллиптичности внутреннего квадрата       ±", QColor(0, 76, 0), &Text1[3], "Text1_4", 1},
        {6, "эллиптичности среднего квадрата             ±", QColor(0, 70, 0), &Text1[4], "Text1_5", 2},
        {7, "эллиптичности внешнего квадрата            ±", QColor(0, 64, 0), &Text1[5], "Text1_6", 3},
        {8, "азимута внутреннего квадрата                  ±", QColor(204, 0, 0), &Text1[6], "Text1_7", 1},
        {9, "азимута среднего квадрата                        ±", QColor(198, 0, 0), &Text1[7], "Text1_8", 2},
        {10, "азимута внешнего квадрата                       ±", QColor(192, 0, 0), &Text1[8], "Text1_9", 3},
        {14, "общего веса азимута                  ±", QColor(144, 0, 0), &Text2, "Text2", 0},
        {11, "обратной связи внутреннего квадрата     ±", normal, &Text1[9], "Text1_10", 1},
        {12, "обратной связи среднего квадрата           ±", normal, &Text1[10], "Text1_11", 2},
        {13, "обратной связи внешнего квадрата          ±", normal, &Text1[11], "Text1_12", 3},
        {19, "смещения для суммы синапсов                 ±", QColor(0, 0, 64), &Text3, "Text3", 0},
        {20, "начального значения ячейки                      ±", QColor(0, 0, 64), &Text5, "Text5", 0},
    };
    const char* const tips[] = {"", "внутреннего квадрата рецептивного поля нейронов", "среднего квадрата рецептивного поля нейронов",
                                "внешнего квадрата рецептивного поля нейронов"};
    for (int k = 1; k <= 15; ++k) {
        const Row& r = rows[k - 1];
        const bool common = r.label == 14;
        // The label and its field must keep the same parent and the same top, 360 · k:
        // refusedField finds a field's caption by comparing exactly these. Row 15 starts at 5400
        // and its field ends at 5685, just within the frame's 5775.
        QLabel* l = label(r.label, f5, r.caption, twips(480, 360 * k, common ? 2655 : 3375, 255));
        setLiveColour(l, QPalette::WindowText, r.colour);
        if (r.tip) l->setToolTip(QString::fromUtf8(tips[r.tip]));
        auto* e = new QLineEdit(f5);
        e->setObjectName(QLatin1String(r.name));
        e->setGeometry(twips(common ? 3120 : 3840, 360 * k, 615, 285));
        *r.field = e;
    }
    // One picture for each Text1 field, in four groups of three. The step from 3180 to 3950 leaves
    // out the row of Text2 at 3600, which belongs to no ring.
    const int tops[] = {340, 680, 1000, 1440, 1770, 2090, 2520, 2860, 3180, 3950, 4300, 4620};
    for (int i = 0; i < 12; ++i) {
        // The remainder gives the ring and the quotient the group: i = 7 is ring 2 of group 2,
        // named Picture10. The names start at Picture3 because Picture1 and Picture2 are taken.
        // Ring 3 is drawn larger, 360 twips against 270, and starts further left so that the
        // centres nearly agree.
        const int ring = i % 3 + 1;
        auto* box = new QLabel(f5);
        box->setObjectName(QStringLiteral("Picture%1").arg(i + 3));
        box->setGeometry(ring == 3 ? twips(40, tops[i], 360, 360) : twips(83, tops[i], 270, 270));
        box->setPixmap(QPixmap::fromImage(neuro::receptiveFieldPicture(i / 3, ring)));
    }
    // Each field stands for its setting: the first filling writes every field with it.
    for (QLineEdit* e : Text1) typedFields_[e] = new TypedBox<double>(e, fieldSetting(e));
    for (QLineEdit* e : {Text2, Text3, Text5, Text6}) typedFields_[e] = new TypedBox<double>(e, fieldSetting(e));
    for (int i = 0; i < 12; ++i) {
        QLineEdit* e = Text1[static_cast<std::size_t>(i)];
        connect(e, &QLineEdit::textChanged, this, [this, i] {
            // textChanged also fires when the program sets the text, so filling_ is tested at each
            // signal. Without the test, a value formatted for display would be read back and could
            // replace the more exact setting. The handler counts from 1, hence i + 1.
            if (!filling_) Text1_Change(i + 1);
        });
    }
    connect(Text2, &QLineEdit::textChanged, this, [this] { if (!filling_) Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { if (!filling_) Text3_Change(); });
    connect(Text5, &QLineEdit::textChanged, this, [this] { if (!filling_) Text5_Change(); });
    // endTraining relies on this guard when it writes the final temperature into the field.
    // Command2_Click also calls Text6_Change directly for a new run, so the handler must work
    // without a preceding edit.
    connect(Text6, &QLineEdit::textChanged, this, [this] { if (!filling_) Text6_Change(); });
    // A text the user edits (typed, pasted, cut) stays what the field stands for until the program
    // writes the field again: a start that reads its project keeps it.
    for (QLineEdit* e : Text1) connect(e, &QLineEdit::textEdited, this, [this, e] { typedByUser_.insert(e); });
    for (QLineEdit* e : {Text2, Text3, Text5, Text6})
        connect(e, &QLineEdit::textEdited, this, [this, e] { typedByUser_.insert(e); });
}

