#include "ui/maps/Form1Options.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <algorithm>
#include <cstdint>
#include <cmath>

#include "ui/core/typed_box.h"

#include "ui/core/Shell.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/PictureBox.h"
#include "ui/core/arrow_pictures.h"
#include "ui/core/window_keys.h"
#include "ui/maps/preview_wheel.h"

namespace {

// The dialog's design is laid out in twips, 15 to a pixel.
int px(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }
QRect tw(int left, int top, int width, int height) { return {px(left), px(top), px(width), px(height)}; }

// A slider that reports the release of a mouse button after the slider has handled it, so the
// value read then is the one the press or drag left. A click on the thumb that does not move it
// still takes the position shown, which may differ from a range loaded from the settings file.
class ReleaseSlider : public QSlider {
public:
    using QSlider::QSlider;
    std::function<void()> onMouseUp;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override
    {
        QSlider::mouseReleaseEvent(e);
        if (onMouseUp) onMouseUp();
    }
};

// The captions are laid out on several lines: the caption fitting wraps them within their boxes, which
// stay where the design puts them (a box grown to fit its lines would cover the control below it).
void wrapCaption(QAbstractButton* b, const QString& caption)
{
    b->setText(caption);
    b->setAccessibleName(caption);
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(r);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, const QRect& r)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(r);
    b->setAutoDefault(false);
    return b;
}

void paintWheel(PictureBox* box, int size, float range, bool intensity)
{
    box->clear();
    const QImage wheel = previewWheelImage(size, range, intensity, box->backColor());
    if (wheel.isNull()) return;
    QPainter p(&box->surface());
    p.drawImage(0, 0, wheel);
    p.end();
    box->update();
}

const char* const kLabel1FourFrames = "Падение насыщенности в зависимости от уменьшения степени линейной поляризации";
const char* const kLabel1SixFrames = "Падение насыщенности в зависимости от уменьшения степени поляризации";

}  // namespace


Form1Options::Form1Options(Shell& shell) : QDialog(shell.shellWindow()), shell_(shell)
{
    setObjectName(QStringLiteral("Form1Options"));
    setWindowTitle(QStringLiteral("Параметры отображения"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setModal(true);
    setFixedSize(px(6105), px(4815));
    writeSettings = [this] { (void)shell_.writeSettings(); };
    // A small dialog font, as the design's: the captions are broken into lines for that size.
    QFont f = font();
    f.setPointSizeF(7.5);
    setFont(f);

    Frame1 = new QGroupBox(QStringLiteral("Отображение цветов поляризационной картины"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(tw(15, 0, 6000, 3435));

    Check1 = new QCheckBox(Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(tw(120, 240, 3135, 615));
    wrapCaption(Check1, QStringLiteral("Отображать интенсивность на изображении азимута и степени линейной поляризации"));
    Label4 = makeLabel(Frame1, "Label4", QStringLiteral("(снижается восприятие изменений степени линейной поляризации)"),
                       tw(120, 720, 3035, 495));
    Option1 = new QRadioButton(Frame1);
    Option1->setObjectName(QStringLiteral("Option1"));
    Option1->setGeometry(tw(120, 1080, 2415, 615));
    Option2 = new QRadioButton(Frame1);
    Option2->setObjectName(QStringLiteral("Option2"));
    Option2->setGeometry(tw(1200, 480, 1935, 495));
    Check2 = new QCheckBox(Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(tw(3368, 240, 2550, 975));
    wrapCaption(Check2, QStringLiteral("Окрасить точки, в которых возможен выход интенсивности за пределы яркостного "
                                       "диапазона не меньше, чем"));
    Label5 = makeLabel(Frame1, "Label5", QStringLiteral("на"), tw(3640, 1310, 375, 255));
    Text1 = new QLineEdit(QStringLiteral("2"), Frame1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(tw(3930, 1275, 495, 285));
    Label6 = makeLabel(Frame1, "Label6", QStringLiteral("исходных кадрах."), tw(4725, 1305, 1190, 495));
    Label1 = makeLabel(Frame1, "Label1", QString(), tw(1080, 1740, 3735, 615));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3 = makeLabel(Frame1, "Label3", QStringLiteral("Расширить диапазон"), tw(120, 1795, 1095, 495));
    Label2 = makeLabel(Frame1, "Label2", QStringLiteral("Сузить диапазон"), tw(4800, 1795, 1095, 495));
    const QColor ground = palette().color(QPalette::Window);
    Picture1 = new PictureBox(Frame1, ground);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(tw(240, 2280, 855, 855));
    Picture2 = new PictureBox(Frame1, ground);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    Picture2->setGeometry(tw(4920, 2280, 855, 855));
    auto* slider = new ReleaseSlider(Qt::Horizontal, Frame1);
    Slider1 = slider;
    Slider1->setObjectName(QStringLiteral("Slider1"));
    Slider1->setGeometry(tw(1080, 2520, 3855, 615));
    Slider1->setRange(0, 99);
    Slider1->setSingleStep(5);
    Slider1->setPageStep(5);
    Slider1->setTickInterval(5);
    Slider1->setTickPosition(QSlider::TicksBelow);
    slider->onMouseUp = [this] { Slider1_MouseUp(); };
    // Every move of the slider, by the arrow keys, Page Up/Down, Home/End, the mouse wheel, a click
    // or a drag, puts its position in force at once: the slider never shows another range than the
    // one a preview, "&OK" or a saved map uses.
    connect(Slider1, &QSlider::valueChanged, this, [this] { Slider1_Change(); });

    Command5 = makeButton(this, "Command5", QString(), tw(4440, 1230, 255, 195));
    Command5->setIcon(QIcon(upArrowPicture()));
    Command5->setIconSize(QSize(5, 3));
    Command6 = makeButton(this, "Command6", QString(), tw(4440, 1455, 255, 195));
    Command6->setIcon(QIcon(downArrowPicture()));
    Command6->setIconSize(QSize(5, 3));
    Command1 = makeButton(this, "Command1", QStringLiteral("&OK"), tw(3960, 3480, 1335, 375));
    Command1->setDefault(true);
    Command2 = makeButton(this, "Command2", QStringLiteral("Отмена"), tw(3960, 3900, 1335, 375));
    Command3 = makeButton(this, "Command3", QStringLiteral("&Предпросмотр"), tw(120, 4350, 1335, 375));
    Command4 = makeButton(this, "Command4", QStringLiteral("&Справка"), tw(3960, 4350, 1335, 375));
    // The focused button takes Return; elsewhere Return goes to OK, the default.
    window_keys::pressFocusedButtonOnReturn(this);
    Command4->setEnabled(false);
    Picture3 = new PictureBox(this, ground);
    Picture3->setObjectName(QStringLiteral("Picture3"));
    Picture3->setGeometry(tw(2040, 3510, 1215, 1215));

    // The two end pictures of the slider: a wide and a narrow saturation range.
    paintWheel(Picture1, Picture1->width(), 1.0f, false);
    paintWheel(Picture2, Picture2->width(), 0.25f, false);

    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
    typedCount_ = new TypedBox<int>(Text1, 2);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
}

QPixmap Form1Options::upArrowPicture() { return arrowPicture(true); }
QPixmap Form1Options::downArrowPicture() { return arrowPicture(false); }

float Form1Options::saturationRangeForSlider(int position) { return static_cast<float>(1.0 - position / 100.0); }

int Form1Options::sliderForSaturationRange(float range)
{
    // Rounded: the position that gave a range comes back as the same position at the next load.
    const double position = (1.0 - static_cast<double>(range)) * 100.0;
    if (!std::isfinite(position)) return 0;
    return static_cast<int>(std::clamp<long>(std::lround(position), 0, 99));
}

sv::DisplayOptions& Form1Options::options() { return shell_.session().options; }

int Form1Options::objectFrameCount() const { return shell_.session().current().ObjectFrameCount; }

bool Form1Options::framesOneToFourLoaded() const { return shell_.session().current().framesOneToFourLoaded(); }

void Form1Options::redrawMap()
{
    setBusyPointer();
    shell_.redrawMap();
    setDefaultPointer();
}

void Form1Options::Form_Load()
{
    const sv::DisplayOptions& o = options();
    saved_ = o;
    previewed_.reset();
    {
        // Showing the range is no move: a range the slider cannot show exactly stays in force.
        const QSignalBlocker quiet(Slider1);
        Slider1->setValue(sliderForSaturationRange(o.SaturationRange));
    }
    Check1->setChecked(o.ShowIntensityAsBrightness);
    Check2->setChecked(o.MarkOverRangePoints);
    Text1->setText(QString::number(o.OverRangeMinFrames));
    typedCount_->written(o.OverRangeMinFrames);
    Frame1->move(3, Frame1->y());

    const bool four = objectFrameCount() == 4;
    Label4->setVisible(four);
    Check1->setVisible(four);
    Option1->setVisible(!four);
    Option2->setVisible(!four);
    if (!four) {
        // Neither, either or (ellipticity winning) one of the two may be selected.
        Option1->setAutoExclusive(false);
        Option2->setAutoExclusive(false);
        Option1->setChecked(o.ShowIntensityAsBrightness && !o.ShowEllipticityAsBrightness);
        Option2->setChecked(o.ShowEllipticityAsBrightness);
        Option1->setAutoExclusive(true);
        Option2->setAutoExclusive(true);
    }
    Label1->setText(QString::fromUtf8(four ? kLabel1FourFrames : kLabel1SixFrames));

    Check1->setGeometry(tw(120, 240, 3135, 743));
    Label4->setGeometry(px(120), Check1->y() + Check1->height() + 1, px(3135), px(495));
    Option1->setGeometry(tw(120, 240, 3100, 585));
    Option2->setGeometry(tw(120, 870, 3100, 595));
    wrapCaption(Option1, QStringLiteral("Отображать интенсивность яркостью на поляризационной картине "
                                        "(Азимут-Степ.поляр.-Элл-ть)"));
    wrapCaption(Option2, QStringLiteral("Отображать эллиптичность яркостью на поляризационной картине "
                                        "(Азимут-Степ.поляр.-Инт-ть)"));
    DrawPreviewWheel();
}

void Form1Options::Slider1_MouseUp() { Slider1_Change(); }

void Form1Options::Slider1_Change()
{
    options().SaturationRange = saturationRangeForSlider(Slider1->value());
    DrawPreviewWheel();
}

void Form1Options::DrawPreviewWheel()
{
    const sv::DisplayOptions& o = options();
    paintWheel(Picture3, Picture3->width(), o.SaturationRange, o.ShowIntensityAsBrightness);
}

void Form1Options::Command3_Click()
{
    if (!framesOneToFourLoaded()) return;
    sv::DisplayOptions& o = options();
    o.SaturationRange = saturationRangeForSlider(Slider1->value());
    // Check1 also holds the loaded choice for six-frame objects, where it is hidden.
    o.ShowIntensityAsBrightness = Check1->isChecked();
    redrawMap();
    previewed_ = o;
}

void Form1Options::Command4_Click() {}

void Form1Options::Command5_Click()
{
    sv::DisplayOptions& o = options();
    if (o.OverRangeMinFrames >= objectFrameCount()) return;
    ++o.OverRangeMinFrames;
    Text1->setText(QString::number(o.OverRangeMinFrames));
    typedCount_->written(o.OverRangeMinFrames);
}

void Form1Options::Command6_Click()
{
    sv::DisplayOptions& o = options();
    if (o.OverRangeMinFrames < 2) return;
    --o.OverRangeMinFrames;
    Text1->setText(QString::number(o.OverRangeMinFrames));
    typedCount_->written(o.OverRangeMinFrames);
}

void Form1Options::Text1_Change()
{
    // One digit 1 to 9; any other text is refused and leaves the count as it was when the text
    // began (so that "12" typed key by key ends as "12" pasted), dark red, with OK waiting.
    const QString t = Text1->text();
    std::optional<int> typed;
    if (t.size() == 1 && t[0] >= QLatin1Char('1') && t[0] <= QLatin1Char('9')) typed = t[0].unicode() - '0';
    int& count = options().OverRangeMinFrames;
    count = typedCount_->changed(typed);
    QPalette pal = Text1->palette();
    pal.setColor(QPalette::Text, typedCount_->refused() ? QColor(100, 0, 0) : palette().color(QPalette::Text));
    Text1->setPalette(pal);
    Command1->setEnabled(!typedCount_->refused());
}

void Form1Options::Command1_Click()
{
    sv::DisplayOptions& o = options();
    auto setCaption = [this](const QString& c) { shell_.setCompositeMapCaption(c); };
    if (objectFrameCount() == 4) {
        o.ShowIntensityAsBrightness = Check1->isChecked();
        setCaption(o.ShowIntensityAsBrightness ? QStringLiteral("&Азимут, степень линейной поляризации и интенсивность")
                                               : QStringLiteral("&Азимут и степень линейной поляризации"));
    } else {
        o.ShowIntensityAsBrightness = Option1->isChecked();
        if (o.ShowIntensityAsBrightness) setCaption(QStringLiteral("&Азимут, степень поляризации и интенсивность"));
        o.ShowEllipticityAsBrightness = Option2->isChecked();
        if (o.ShowEllipticityAsBrightness) setCaption(QStringLiteral("&Азимут, степень поляризации и эллиптичность"));
    }
    o.MarkOverRangePoints = Check2->isChecked();
    shell_.showOverRangeMarking(o.MarkOverRangePoints);

    const bool changed = o.ShowIntensityAsBrightness != saved_.ShowIntensityAsBrightness ||
                         o.MarkOverRangePoints != saved_.MarkOverRangePoints ||
                         o.OverRangeMinFrames != saved_.OverRangeMinFrames ||
                         o.SaturationRange != saved_.SaturationRange ||
                         o.ShowEllipticityAsBrightness != saved_.ShowEllipticityAsBrightness;
    if (changed) {
        // An object whose frames are not all there has no map to draw yet.
        if (framesOneToFourLoaded()) redrawMap();
        if (writeSettings) writeSettings();
    }
    accept();
}

void Form1Options::Command2_Click()
{
    sv::DisplayOptions& o = options();
    o.ShowIntensityAsBrightness = saved_.ShowIntensityAsBrightness;
    o.SaturationRange = saved_.SaturationRange;
    o.MarkOverRangePoints = saved_.MarkOverRangePoints;
    o.OverRangeMinFrames = saved_.OverRangeMinFrames;
    // A map a preview drew in other options is drawn again in the restored ones, so that the
    // screen shows what a saved map would.
    if (previewed_ && framesOneToFourLoaded() &&
        (previewed_->ShowIntensityAsBrightness != o.ShowIntensityAsBrightness ||
         previewed_->SaturationRange != o.SaturationRange || previewed_->MarkOverRangePoints != o.MarkOverRangePoints ||
         previewed_->OverRangeMinFrames != o.OverRangeMinFrames))
        redrawMap();
    previewed_.reset();
    QDialog::reject();
}

void Form1Options::reject()
{
    // The close box unloads the dialog with neither the restore nor a redraw: the options changed
    // while it was open stay in force. Esc is "Отмена".
    if (closingByFrame_) {
        QDialog::reject();
        return;
    }
    Command2_Click();
}

void Form1Options::closeEvent(QCloseEvent* e)
{
    closingByFrame_ = true;
    QDialog::closeEvent(e);
    closingByFrame_ = false;
}
