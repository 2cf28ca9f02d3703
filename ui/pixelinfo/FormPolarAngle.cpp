#include "ui/pixelinfo/FormPolarAngle.h"

#include <QButtonGroup>
#include <QEvent>
#include <cmath>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "engine/core/accepted_ranges.h"
#include "engine/app/session.h"
#include "engine/pixelinfo/polar_angle.h"
#include "ui/core/first_box.h"
#include "ui/core/focus_moves.h"
#include "ui/core/modal.h"
#include "ui/core/program_fonts.h"
#include "ui/core/typed_box.h"

namespace {

const QColor kErrorBack(255, 192, 192);

QFont sized(QFont f, int pixels, bool underline = false)
{
    f.setPixelSize(pixels);
    f.setUnderline(underline);
    return f;
}

// The dial: a light grey disc with the polarizer's axis drawn across it.
class Dial : public QWidget {
public:
    Dial(QWidget* parent, FormPolarAngle* form) : QWidget(parent), form_(form) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::black);
        p.setBrush(QColor(224, 224, 224));
        p.drawEllipse(QRectF(0.5, 0.5, width() - 1, height() - 1));
        // Twips of the frame to pixels of this widget.
        const auto at = [&](int tx, int ty) { return QPointF(tx / 15.0 - x(), ty / 15.0 - y()); };
        const auto& d = form_->dial;
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(at(d.white[0], d.white[1]), at(d.white[2], d.white[3]));
        p.setPen(QPen(QColor(255, 0, 0), 1));
        p.drawLine(at(d.red[0], d.red[1]), at(d.red[2], d.red[3]));
    }

private:
    FormPolarAngle* form_;
};

}  // namespace

FormPolarAngle::FormPolarAngle(sv::Session& session, int objectIndex, QWidget* parent)
    : QDialog(parent), session_(session), objectIndex_(objectIndex)
{
    sep_ = session.DecimalSeparator;
    setObjectName(QStringLiteral("FormPolarAngle"));
    // Named after its object, as the object's own windows are: the question can come while another
    // object's windows are in front.
    setWindowTitle(QStringLiteral("Задание угла поляризатора объекта № %1").arg(objectIndex));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(369, 522);
    QFont base = font();
    base.setFamilies(programSansFaces());
    base.setPixelSize(11);
    setFont(base);
    showWarning = [this](const QString& text) {
        auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Внимание!"), text, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
    };

    auto* heading = new QLabel(
        QStringLiteral("Задание углового положения поляризатора для вычисления эллипсометрических углов — "
                       "отношения коэффициентов отражения и сдвига фаз"),
        this);
    heading->setObjectName(QStringLiteral("Label1"));
    heading->setFont(sized(base, 12));
    heading->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    heading->setWordWrap(true);
    heading->setGeometry(8, 4, 353, 49);

    Frame1 = new QGroupBox(QStringLiteral("Угол оси пропускания поляризатора"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFont(sized(base, 13));
    Frame1->setGeometry(8, 58, 353, 241);

    // Children of the frame: positions in twips.
    const auto tw = [](int v) { return v / 15; };
    const auto radio = [&](const char* name, const QString& text, int x, int y, int w, int h) {
        auto* b = new QRadioButton(Frame1);
        b->setObjectName(QString::fromLatin1(name));
        b->setFont(base);
        b->setGeometry(tw(x), tw(y), tw(w), tw(h));
        // A wrapping caption beside the button.
        auto* l = new QLabel(text, b);
        l->setWordWrap(true);
        l->setGeometry(18, 0, tw(w) - 18, tw(h));
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        b->setAccessibleName(text);
        return b;
    };
    const auto box = [&](const char* name, const char* text, int x, int y, int w, int h) {
        auto* e = new QLineEdit(QString::fromUtf8(text), Frame1);
        e->setObjectName(QString::fromLatin1(name));
        e->setFont(base);
        e->setGeometry(tw(x), tw(y), tw(w), tw(h));
        return e;
    };
    const auto label = [&](QWidget* parent, const char* name, const QString& text, int x, int y, int w, int h,
                           int px = 11, Qt::Alignment align = Qt::AlignLeft) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        l->setFont(sized(base, px));
        l->setAlignment(align | Qt::AlignTop);
        l->setGeometry(x, y, w, h);
        return l;
    };

    Option1 = radio("Option1",
                    QStringLiteral("п/4 = 45° (примерно 0,7854 рад.)  Рекомендуется, так как позволяет получить "
                                   "наибольший диапазон значений для углов отношения коэффициентов отражения "
                                   "|Rp/Rs| и чаще устанавливается на практике."),
                    120, 360, 5055, 855);
    Option2 = radio("Option2", QStringLiteral("Задайте другой угол:"), 120, 1260, 1935, 375);
    Text1 = box("Text1", "0,7854", 2240, 1320, 735, 285);
    label(Frame1, "Label2", QStringLiteral("радиан = "), tw(2960), tw(1320), tw(855), tw(255), 11, Qt::AlignHCenter);
    Text2 = box("Text2", "45", 3800, 1320, 735, 285);
    label(Frame1, "Label4", QStringLiteral("° ="), tw(4520), tw(1320), tw(375), tw(255), 13);
    label(Frame1, "Label3", QStringLiteral("="), tw(360), tw(1680), tw(200), tw(255), 13, Qt::AlignRight);
    Text3 = box("Text3", "45", 600, 1680, 495, 285);
    label(Frame1, "Label5", QStringLiteral("°"), tw(1080), tw(1680), tw(135), tw(255), 13);
    Text4 = box("Text4", "0", 1200, 1680, 375, 285);
    label(Frame1, "Label6", QStringLiteral("'"), tw(1560), tw(1680), tw(135), tw(255), 13);
    Text5 = box("Text5", "0", 1680, 1680, 375, 285);
    label(Frame1, "Label7", QStringLiteral("\""), tw(2040), tw(1680), tw(135), tw(255), 13)->setAutoFillBackground(true);
    label(Frame1, "Label8", QStringLiteral("Ориентация поляризатора"), tw(2760), tw(1800), tw(1545), tw(495), 13,
          Qt::AlignHCenter)
        ->setWordWrap(true);
    Shape1 = new Dial(Frame1, this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setGeometry(tw(4320), tw(1740), tw(720), tw(720));
    Option3 = radio("Option3",
                    QStringLiteral("−п/4 = −45° (примерно −0,7854 рад.)  Как и вариант п/4, позволяет получить "
                                   "наибольший диапазон значений для эллипсометрических углов, тангенс которых "
                                   "равен отношению коэффициентов отражения |Rp/Rs|."),
                    120, 2520, 5055, 975);
    Option1->setChecked(true);

    Option4 = new QRadioButton(this);
    Option5 = new QRadioButton(this);
    const struct { QRadioButton* b; const char* name; const char* text; int x; int w; } variants[] = {
        {Option4, "Option4", "Вычислять параметры без данных кадра, полученного при угле анализатора 90°:", 8, 177},
        {Option5, "Option5", "Вычислять параметры вместе с данными кадра, полученного при 90°:", 192, 173}};
    for (const auto& v : variants) {
        v.b->setObjectName(QString::fromLatin1(v.name));
        v.b->setGeometry(v.x, 308, v.w, 41);
        auto* l = new QLabel(QString::fromUtf8(v.text), v.b);
        l->setWordWrap(true);
        l->setGeometry(18, 0, v.w - 18, 41);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        v.b->setAccessibleName(QString::fromUtf8(v.text));
    }

    // Two exclusive groups: the angle's buttons and the variant buttons.
    for (auto group : {std::initializer_list<QRadioButton*>{Option1, Option2, Option3},
                       std::initializer_list<QRadioButton*>{Option4, Option5}}) {
        auto* g = new QButtonGroup(this);
        for (QRadioButton* b : group) g->addButton(b);
    }

    Command1 = new QPushButton(QStringLiteral("ОК"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(144, 496, 89, 25);

    // 1. The formula panel, then OK centred.
    buildFormulaPanel();
    Command1->move((width() - Command1->width()) / 2, Command1->y());

    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option3, &QRadioButton::clicked, this, [this] { Option3_Click(); });
    connect(Option4, &QRadioButton::clicked, this, [this] { Option4_Click(); });
    connect(Option5, &QRadioButton::clicked, this, [this] { Option5_Click(); });
    // The boxes' first texts show the preset; the dialog writes them with its angle below.
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5}) typed_.push_back(new TypedBox<double>(t, sv::kPolarizerPreset));
    for (QLineEdit* t : {Text4, Text5}) typedOf(t)->ended = [this, t] { carryOver(t); };
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    for (QLineEdit* t : {Text3, Text4, Text5})
        connect(t, &QLineEdit::textChanged, this, [this, t] { Text345_Change(t); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    for (QRadioButton* b : {Option1, Option2, Option3, Option4, Option5}) b->installEventFilter(this);
    setTabOrder(Option1, Option2);
    setTabOrder(Option2, Option3);
    setTabOrder(Option3, Text1);
    setTabOrder(Text1, Text2);
    setTabOrder(Text2, Command1);
    setTabOrder(Command1, Text3);
    setTabOrder(Text3, Text4);
    setTabOrder(Text4, Text5);
    setTabOrder(Text5, Option4);
    setTabOrder(Option4, Option5);

    // 2. The initial state, with the boxes' handlers held off.
    UpdatingBoxes = true;
    sv::ImageObject& object = session_.object(objectIndex_);
    if (const std::optional<double> set = object.ObjectPolarizerAngle.inForce()) {
        const double a = *set;
        if (a == sv::kPolarizerPreset) {
            Option1->setChecked(true);
            Option1_Click();
        } else if (a != -sv::kPolarizerPreset) {
            Option2->setChecked(true);
            Option2_Click();
        } else {
            Option3->setChecked(true);
            Option3_Click();
        }
        UpdatingBoxes = true;
        EditedAngle = a;
        writeBox(Text1, sv::radianText(a, sep_));
        showDegreeBoxes(sv::radiansToDegrees(a), true);
        setDial(a);
    } else {
        EditedAngle = sv::kPolarizerPreset;
        // The preset in a text that reads back as it: choosing «Задайте другой угол:» keeps it.
        writeBox(Text1, sv::radianText(sv::kPolarizerPreset, sep_));
        writeBox(Text2, "45");
        writeBox(Text3, "45");
        writeBox(Text4, "0");
        writeBox(Text5, "0");
        object.ObjectPolarizerAngle = sv::kPolarizerPreset;
        setDial(sv::kPolarizerPreset);
        setBoxesEnabled(false);
    }
    UpdatingBoxes = false;
    (session_.options.ComputeWithout90Frame ? Option4 : Option5)->setChecked(true);
    // An angle typed before keeps its boxes open: the keyboard is in the first of them.
    openWithKeyboardIn(Text1);
}

void FormPolarAngle::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    (session_.options.ComputeWithout90Frame ? Option4 : Option5)->setChecked(true);
}

bool FormPolarAngle::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a button for another control of the dialog runs its steps again (the typed angle is
    // re-read); the focus that a warning box takes is no such move, or one click would warn twice.
    if (event->type() == QEvent::FocusOut && focusMovedWithinWindow(*static_cast<QFocusEvent*>(event))) {
        if (watched == Option1) Option1_Click();
        else if (watched == Option2) Option2_Click();
        else if (watched == Option3) Option3_Click();
        else if (watched == Option4) session_.options.ComputeWithout90Frame = Option4->isChecked();
        else if (watched == Option5) Option5_Click();
    }
    return QDialog::eventFilter(watched, event);
}

void FormPolarAngle::setBoxesEnabled(bool on)
{
    for (QLineEdit* t : {Text1, Text2, Text3, Text4, Text5}) t->setEnabled(on);
}

void FormPolarAngle::writeBox(QLineEdit* box, const std::string& text)
{
    box->setText(QString::fromStdString(text));
    // Its beginning in view: a radian text that reads back as the angle may be longer than the box.
    box->setCursorPosition(0);
    // A box the dialog writes shows the angle in force: it holds no refused text.
    if (TypedBox<double>* t = typedOf(box)) {
        t->written(EditedAngle);
        markBox(box, false);
    }
}

TypedBox<double>* FormPolarAngle::typedOf(const QLineEdit* box) const
{
    const QLineEdit* boxes[] = {Text1, Text2, Text3, Text4, Text5};
    for (std::size_t i = 0; i < typed_.size(); ++i)
        if (boxes[i] == box) return typed_[i];
    return nullptr;
}

void FormPolarAngle::markBox(QLineEdit* box, bool error)
{
    QPalette pal = box->palette();
    pal.setColor(QPalette::Base, error ? kErrorBack : palette().color(QPalette::Base));
    box->setPalette(pal);
    box->setToolTip(error ? QStringLiteral("Угол принимается %1").arg(QString::fromStdString(sv::angleRangeText(sep_)))
                          : QString());
    updateOk();
}

void FormPolarAngle::updateOk()
{
    // OK waits while a box of the typed angle holds a refused text and that angle is chosen.
    bool refused = false;
    for (const TypedBox<double>* t : typed_) refused = refused || t->refused();
    Command1->setEnabled(!(refused && Option2->isChecked()));
}

void FormPolarAngle::warnIfZero(double angle, const char* text)
{
    if (angle == 0 && showWarning) showWarning(QString::fromUtf8(text));
}

void FormPolarAngle::setDial(double angle)
{
    const sv::Dial d = sv::polarizerDial(angle);
    dial = {{d.white.x1, d.white.y1, d.white.x2, d.white.y2}, {d.red.x1, d.red.y1, d.red.x2, d.red.y2}};
    Shape1->update();
}

void FormPolarAngle::showDegreeBoxes(float degrees, bool decimalToo)
{
    const sv::DegreeBoxes b = sv::degreeBreakdown(degrees, sep_);
    if (decimalToo) writeBox(Text2, b.decimal);
    writeBox(Text3, b.degrees);
    writeBox(Text4, b.minutes);
    writeBox(Text5, b.seconds);
}

void FormPolarAngle::Option1_Click()
{
    if (!Option1->isChecked()) return;
    EditedAngle = sv::kPolarizerPreset;
    setDial(EditedAngle);
    setBoxesEnabled(false);
    updateOk();
}

void FormPolarAngle::Option3_Click()
{
    if (!Option3->isChecked()) return;
    EditedAngle = -sv::kPolarizerPreset;
    setDial(EditedAngle);
    setBoxesEnabled(false);
    updateOk();
}

void FormPolarAngle::Option2_Click()
{
    if (!Option2->isChecked()) return;
    UpdatingBoxes = false;
    Text1_Change();
    setBoxesEnabled(true);
    updateOk();
}

void FormPolarAngle::Option4_Click()
{
    if (UpdatingBoxes) return;
    session_.options.ComputeWithout90Frame = Option4->isChecked();
}

void FormPolarAngle::Option5_Click() { session_.options.ComputeWithout90Frame = !Option5->isChecked(); }

void FormPolarAngle::Text1_Change()
{
    if (UpdatingBoxes) return;
    // An emptied box, a text read as another number than it shows, and a number too large or too
    // small to hold or beyond the angles typed, are refused: the angle is what the box showed when
    // the text began.
    std::optional<double> typed = sv::radianBoxValue(Text1->text().toStdString());
    if (typed && !sv::angleRadiansAccepted(*typed)) typed.reset();
    if (typed) warnIfZero(*typed, sv::kZeroAngleWarningRadians);
    const double previous = EditedAngle;
    EditedAngle = typedOf(Text1)->changed(typed ? std::optional<double>(sv::foldPolarizerAngle(*typed)) : std::nullopt);
    if (typed || EditedAngle != previous) {
        UpdatingBoxes = true;
        showDegreeBoxes(sv::radiansToDegrees(EditedAngle), true);
        setDial(EditedAngle);
        UpdatingBoxes = false;
    }
    markBox(Text1, !typed);
}

std::optional<double> FormPolarAngle::typedDegrees(const QString& text) const
{
    // The decimal the text stands for, not the single it is kept as: 0.1 is 0.00174532925 rad.
    const std::optional<sv::ExactDecimal> degrees = sv::acceptedTypedDecimal(text.toStdString(), sep_, sv::angleDegreesAccepted);
    if (!degrees) return std::nullopt;
    return sv::degreesToRadians(*degrees);
}

bool FormPolarAngle::takeDegrees(const QString& text, QLineEdit* own)
{
    // Nothing recognised, a text read as another number than it shows, a number too large or too
    // small to store, or an angle beyond those typed: refused, and the angle is what the box showed
    // when the text began (the other boxes show it again).
    const std::optional<double> typed = typedDegrees(text);
    if (typed) warnIfZero(*typed, sv::kZeroAngleWarningDegrees);
    const double previous = EditedAngle;
    EditedAngle = typedOf(own)->changed(typed ? std::optional<double>(sv::foldPolarizerAngle(*typed)) : std::nullopt);
    if (!typed) {
        if (EditedAngle != previous) {
            UpdatingBoxes = true;
            writeBox(Text1, sv::radianText(EditedAngle, sep_));
            const sv::DegreeBoxes b = sv::degreeBreakdown(sv::radiansToDegrees(EditedAngle), sep_);
            for (auto [box, t] : {std::pair{Text2, &b.decimal}, std::pair{Text3, &b.degrees},
                                  std::pair{Text4, &b.minutes}, std::pair{Text5, &b.seconds}})
                if (box != own && (own == Text2 || box == Text2)) writeBox(box, *t);
            setDial(EditedAngle);
            UpdatingBoxes = false;
        }
        markBox(own, true);
        return false;
    }
    UpdatingBoxes = true;
    writeBox(Text1, sv::radianText(EditedAngle, sep_));
    return true;
}

void FormPolarAngle::Text2_Change()
{
    if (UpdatingBoxes) return;
    if (!takeDegrees(Text2->text(), Text2)) return;
    showDegreeBoxes(sv::radiansToDegrees(EditedAngle), false);
    setDial(EditedAngle);
    UpdatingBoxes = false;
    markBox(Text2, false);
}

void FormPolarAngle::Text345_Change(QLineEdit* own)
{
    if (UpdatingBoxes) return;
    const QString joined = Text3->text() + QStringLiteral("°") + Text4->text() + QStringLiteral("'") + Text5->text() +
                           QStringLiteral("\"");
    const bool accepted = takeDegrees(joined, own);
    // The three boxes are read together and stand for the one angle their joined text keeps in
    // force; once that text is accepted, none of them holds a refused text, whichever of them was
    // marked while it was refused.
    for (QLineEdit* box : {Text3, Text4, Text5})
        if (box != own) typedOf(box)->readWith(EditedAngle, accepted);
    if (!accepted) return;
    const float d = sv::radiansToDegrees(EditedAngle);
    writeBox(Text2, sv::shortestDegrees(d, sep_));
    setDial(EditedAngle);
    UpdatingBoxes = false;
    for (QLineEdit* box : {Text3, Text4, Text5}) markBox(box, false);
}

void FormPolarAngle::carryOver(QLineEdit* own)
{
    // Minutes or seconds above 60 carry into the boxes above them once the user has typed them, so
    // that the three boxes show the angle that was stored (the angle itself is already that of the
    // typed value): rewritten under the user's keys, a box would end otherwise than the same text
    // pasted.
    if (typedOf(own)->refused() || !(sv::leadingTypedNumber(own->text().toStdString()) > 60)) return;
    UpdatingBoxes = true;
    showDegreeBoxes(sv::radiansToDegrees(EditedAngle), false);
    UpdatingBoxes = false;
}

void FormPolarAngle::Command1_Click()
{
    sv::ImageObject& object = session_.object(objectIndex_);
    if (Option1->isChecked())
        object.ObjectPolarizerAngle = sv::kPolarizerPreset;
    else if (Option2->isChecked())
        object.ObjectPolarizerAngle = EditedAngle;
    else
        object.ObjectPolarizerAngle = -sv::kPolarizerPreset;
    if (Option5->isChecked())
        session_.options.ComputeWithout90Frame = false;
    else if (Option4->isChecked())
        session_.options.ComputeWithout90Frame = true;
    accept();
}
