#include "ui/result/FormSelection.h"

#include "engine/core/accepted_ranges.h"
#include "engine/core/number_format.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_tool.h"
#include "ui/core/Shell.h"
#include "ui/core/first_box.h"
#include "ui/core/keys_until_active.h"
#include "ui/core/typed_box.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

PictogramBox::PictogramBox(int w, int h, QWidget* parent) : QWidget(parent)
{
    setFixedSize(w, h);
    setAutoFillBackground(true);
}

void PictogramBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    for (const auto& it : items) {
        p.setPen(QPen(it.colour, 1));
        if (it.circle)
            p.drawEllipse(QRectF(it.line.x1, it.line.y1, it.line.x2, it.line.y2));
        else
            p.drawLine(QPointF(it.line.x1, it.line.y1), QPointF(it.line.x2, it.line.y2));
    }
}

namespace {
template <typename T>
T* named(T* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}
}  // namespace

FormSelection::FormSelection(sv::Session& session, int objectIndex, QWidget* parent)
    : QDialog(parent), session_(session), objectIndex_(std::clamp(objectIndex, 1, static_cast<int>(sv::kMaxObjects)))
{
    setObjectName(QStringLiteral("FormSelection"));
    // Not modal: it says whose shape it sets (and steps aside while another object is in front).
    // The title already ends in "объекта": the number follows it.
    setWindowTitle(QStringLiteral("Уточнение формы объекта № %1").arg(objectIndex_));
    setModal(false);
    const sv::ImageObject& asked = object();
    askedPointX_ = asked.ObjectPointX;
    askedPointY_ = asked.ObjectPointY;
    askedCornerX_ = asked.ObjectCornerX;
    askedCornerY_ = asked.ObjectCornerY;

    Frame1 = named(new QGroupBox(QStringLiteral("Какой объект выбран на изображении (или участок объекта)?"), this), "Frame1");
    Option3 = named(new QRadioButton(QStringLiteral("плоскости"), Frame1), "Option3");
    Option1 = named(new QRadioButton(QStringLiteral("вертикально расположенного цилиндра"), Frame1), "Option1");
    Option2 = named(new QRadioButton(QStringLiteral("горизонтально расположенного цилиндра"), Frame1), "Option2");
    Label1 = named(new QLabel(QStringLiteral("Наклон плоскости от -180° до 180°"), Frame1), "Label1");
    // The boxes show the slope and the direction in force, in degrees, each as a text that reads
    // back as that very value: «ОК» without typing keeps what they show.
    const auto inForce = [this](float degrees) {
        return QString::fromStdString(sv::singleInForceText(degrees, 2, session_.DecimalSeparator));
    };
    Text1 = named(new QLineEdit(inForce(asked.ObjectPlaneSlope), Frame1), "Text1");
    Label3 = named(new QLabel(QStringLiteral("°"), Frame1), "Label3");
    Label2 = named(new QLabel(QStringLiteral("Направление наклона (против часовой) от 0° до 360°"), Frame1), "Label2");
    Text2 = named(new QLineEdit(inForce(asked.ObjectSlopeDirection), Frame1), "Text2");
    Label4 = named(new QLabel(QStringLiteral("°"), Frame1), "Label4");
    Picture2 = named(new PictogramBox(65, 65, Frame1), "Picture2");
    Picture1 = named(new PictogramBox(65, 49, Frame1), "Picture1");
    Label6 = named(new QLabel(QStringLiteral("Наблюдатель"), Frame1), "Label6");
    Label7 = named(new QLabel(this), "Label7");
    Command1 = named(new QPushButton(QStringLiteral("ОК"), this), "Command1");
    Text1->setMaximumWidth(80);
    Text2->setMaximumWidth(80);

    auto* grid = new QGridLayout(Frame1);
    grid->addWidget(Option3, 0, 0, 1, 3);
    grid->addWidget(Option1, 1, 0, 1, 3);
    grid->addWidget(Option2, 2, 0, 1, 3);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(Text1, 3, 1);
    grid->addWidget(Label3, 3, 2);
    grid->addWidget(Label2, 4, 0);
    grid->addWidget(Text2, 4, 1);
    grid->addWidget(Label4, 4, 2);
    auto* pics = new QHBoxLayout;
    pics->addWidget(Picture2);
    pics->addWidget(Picture1);
    pics->addWidget(Label6);
    pics->addStretch();
    grid->addLayout(pics, 0, 3, 5, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(Frame1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Label7);
    bottom->addStretch();
    bottom->addWidget(Command1);
    top->addLayout(bottom);

    // A shape chosen is the selection's: the windows that show the selection follow it (the
    // chart of a plane's states, which a cylinder has not).
    const auto chosen = [this] {
        if (Shell* sh = shellOf(this)) sh->announceSelectionChange(objectIndex_);
    };
    connect(Option1, &QRadioButton::clicked, this, [this, chosen] { Option1_Click(); chosen(); });
    connect(Option2, &QRadioButton::clicked, this, [this, chosen] { Option2_Click(); chosen(); });
    connect(Option3, &QRadioButton::clicked, this, [this, chosen] { Option3_Click(); chosen(); });
    typedSlope_ = new TypedBox<float>(Text1, asked.ObjectPlaneSlope);
    typedDirection_ = new TypedBox<float>(Text2, asked.ObjectSlopeDirection);
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
    openWithKeyboardIn(Text1);
}

void FormSelection::Form_Load()
{
    Label7->setText(QStringLiteral("Размеры выделения %1x%2")
                        .arg(askedCornerX_ - askedPointX_ + 1)
                        .arg(askedCornerY_ - askedPointY_ + 1));
    // The pictograms draw the direction and the slope the boxes show; the shape is the rectangle's
    // (a plane, when the question is first asked).
    line5_ = sv::directionRadius(object().ObjectSlopeDirection);
    ОтрисовкаНаклона();
    showShape(sv::rectangleShapeOf(object()));
}

void FormSelection::setTextColour(QLineEdit* edit, const QColor& c)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Text, c);
    edit->setPalette(pal);
}

void FormSelection::setPictogramColour(const QColor& label, const QColor& drawing)
{
    drawColour_ = drawing;
    QPalette pal = Label6->palette();
    pal.setColor(QPalette::WindowText, label);
    Label6->setPalette(pal);
    updatePictures();
}

void FormSelection::updatePictures()
{
    Picture2->items = {{{0, 0, 63, 63}, drawColour_, true}, {line5_, drawColour_, false}};
    const QColor arrow(64, 64, 64);
    Picture1->items = {{line1_, drawColour_, false},
                       {{32, 48, 32, 0}, arrow, false},
                       {{36, 8, 32, 0}, arrow, false},
                       {{28, 8, 32, 0}, arrow, false}};
    Picture1->update();
    Picture2->update();
}

void FormSelection::Option3_Click() { answerShape(sv::SelectionRectangle); }
void FormSelection::Option1_Click() { answerShape(sv::SelectionVerticalCylinder); }
void FormSelection::Option2_Click() { answerShape(sv::SelectionHorizontalCylinder); }

void FormSelection::answerShape(int kind)
{
    if (withdrawnAsGone()) return;
    sv::answerRectangleShape(object(), kind);
    showShape(kind);
}

void FormSelection::showShape(int kind)
{
    const bool plane = kind != sv::SelectionVerticalCylinder && kind != sv::SelectionHorizontalCylinder;
    (kind == sv::SelectionVerticalCylinder     ? Option1
     : kind == sv::SelectionHorizontalCylinder ? Option2
                                               : Option3)
        ->setChecked(true);
    Text1->setEnabled(plane);
    Text2->setEnabled(plane);
    if (plane) {
        setPictogramColour(palette().color(QPalette::Active, QPalette::ButtonText), Qt::black);
    } else {
        const QColor grey = palette().color(QPalette::Disabled, QPalette::WindowText);
        setPictogramColour(grey, grey);
    }
    updateOk();
}

std::optional<float> FormSelection::typedAngle(const QLineEdit* box) const
{
    // No digits, a text read as another number than it shows, a number too large or too small to
    // store, or an angle beyond those typed: refused.
    return sv::acceptedTypedNumber(box->text().toStdString(), session_.DecimalSeparator, sv::angleDegreesAccepted);
}

void FormSelection::showRefusal(QLineEdit* box, bool refused)
{
    // A refused text turns dark red; the value is what the box showed when the text began, and «ОК»
    // waits.
    setTextColour(box, refused ? QColor(100, 0, 0) : palette().color(QPalette::Active, QPalette::Text));
    box->setToolTip(refused ? QStringLiteral("Угол принимается %1").arg(QString::fromStdString(sv::angleRangeText(session_.DecimalSeparator)))
                            : QString());
    updateOk();
}

void FormSelection::updateOk()
{
    // «ОК» waits for a refused angle only while the plane, whose slope the boxes give, is chosen.
    const bool refused = typedSlope_->refused() || typedDirection_->refused();
    Command1->setEnabled(!(refused && Option3->isChecked()));
}

void FormSelection::Text1_Change()
{
    if (withdrawnAsGone()) return;
    const std::optional<float> typed = typedAngle(Text1);
    float& slope = object().ObjectPlaneSlope;
    slope = typedSlope_->changed(typed ? std::optional<float>(sv::foldSlope(*typed)) : std::nullopt);
    ОтрисовкаНаклона();
    showRefusal(Text1, typedSlope_->refused());
}

void FormSelection::Text2_Change()
{
    if (withdrawnAsGone()) return;
    const std::optional<float> typed = typedAngle(Text2);
    float& direction = object().ObjectSlopeDirection;
    direction = typedDirection_->changed(typed ? std::optional<float>(sv::foldDirection(*typed)) : std::nullopt);
    line5_ = sv::directionRadius(direction);
    ОтрисовкаНаклона();
    showRefusal(Text2, typedDirection_->refused());
}

void FormSelection::ОтрисовкаНаклона()
{
    const sv::ImageObject& o = object();
    line1_ = sv::slopeProfile(o.ObjectPlaneSlope, o.ObjectSlopeDirection);
    updatePictures();
}

void FormSelection::Command1_Click() { close(); }

void FormSelection::withdraw()
{
    withdrawn_ = true;
    close();
}

bool FormSelection::selectionStands() const
{
    const sv::ImageObject& o = session_.object(objectIndex_);
    return sv::rectangleShapeOf(o) != sv::SelectionPoint && o.ObjectPointX == askedPointX_ &&
           o.ObjectPointY == askedPointY_ && o.ObjectCornerX == askedCornerX_ && o.ObjectCornerY == askedCornerY_;
}

bool FormSelection::withdrawnAsGone()
{
    if (withdrawn_ || ended_) return true;
    if (selectionStands()) return false;
    withdraw();
    return true;
}

void FormSelection::ask()
{
    if (withdrawnAsGone()) return;
    // Back where the user left it, not where a window manager places a new window.
    if (away_ && leftAt_) move(*leftAt_);
    away_ = false;
    show();
    raise();
    activateWindow();
    // What the user types before the window manager hands it the keyboard is meant for it too.
    takeKeysUntilActive(*this);
}

void FormSelection::follow(bool mapInFront)
{
    if (withdrawnAsGone()) return;
    if (!mapInFront || !sv::isRectangleKind(object().ObjectSelectionKind)) {
        stepAside();
        return;
    }
    // A shape given meanwhile elsewhere (the network window's region switches) is the one shown.
    showShape(sv::rectangleShapeOf(object()));
    if (away_) ask();
}

void FormSelection::stepAside()
{
    if (withdrawn_ || !isVisible()) return;
    leftAt_ = pos();
    hide();
    away_ = true;
}

FormSelection* FormSelection::askedAbout(QObject* owner, int objectIndex)
{
    if (!owner) return nullptr;
    for (QObject* child : owner->children())
        if (auto* f = qobject_cast<FormSelection*>(child); f && f->objectIndex_ == objectIndex && !f->withdrawn_ && !f->ended_)
            return f;
    return nullptr;
}

void FormSelection::answered()
{
    // A close after the rectangle was replaced answers nothing: the next rectangle asks again.
    if (!withdrawn_ && !ended_ && selectionStands()) object().ObjectAskShape = false;
    ended_ = true;
}

void FormSelection::closeEvent(QCloseEvent* e)
{
    answered();
    QDialog::closeEvent(e);
}

void FormSelection::done(int r)
{
    answered();
    QDialog::done(r);
}
