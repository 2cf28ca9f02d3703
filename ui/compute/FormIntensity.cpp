#include "ui/compute/FormIntensity.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <array>

#include "engine/core/accepted_ranges.h"
#include "ui/core/first_box.h"
#include "ui/core/typed_box.h"

namespace {

QLabel* formulaLabel(QWidget* parent, const char* name, const QString& text, const QColor& colour = Qt::black)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    return l;
}

// A weight as the program writes it: up to three decimals, no trailing zeros.
QString weightText(float v, char separator)
{
    QString s = QString::number(static_cast<double>(v), 'f', 3);
    while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.')))) {
        const bool dot = s.endsWith(QLatin1Char('.'));
        s.chop(1);
        if (dot) break;
    }
    s.replace(QLatin1Char('.'), QLatin1Char(separator));
    return s;
}

}  // namespace

FormIntensity::FormIntensity(sv::ImageObject& object, char decimalSeparator, QWidget* parent)
    : QDialog(parent), o_(object), separator_(decimalSeparator)
{
    setObjectName(QStringLiteral("FormIntensity"));
    setWindowTitle(QStringLiteral("Преобразование изображения в градации серого"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* layout = new QVBoxLayout(this);
    Text4 = new QPlainTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setPlainText(QStringLiteral("Изображение со значениями интенсивности содержит цветные точки. \n"
                                       "Выберите вариант преобразования в градации серого:"));
    Text4->setFixedHeight(52);
    layout->addWidget(Text4);

    auto option = [this, layout](const char* name, const QString& text) {
        auto* b = new QRadioButton(text, this);
        b->setObjectName(QLatin1String(name));
        layout->addWidget(b);
        return b;
    };
    Option1 = option("Option1", QStringLiteral("Среднее арифметическое: Яркость = (К + З + С)/3"));
    Option2 = option("Option2", QStringLiteral("Максимальное значение: Яркость = max(К, З, С)"));
    Option3 = option("Option3", QStringLiteral("Функция:"));
    auto* formula = new QHBoxLayout;
    formula->setContentsMargins(24, 0, 0, 0);
    auto box = [this](const char* name, const QString& text) {
        auto* e = new QLineEdit(text, this);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(52);
        return e;
    };
    // The proposed weights are written as every weight the dialog writes, with the system's
    // separator, whether or not the object has weights of its own.
    Label5 = formulaLabel(this, "Label5", QStringLiteral("Яркость ="));
    Text1 = box("Text1", weightText(0.299f, separator_));
    Label1 = formulaLabel(this, "Label1", QStringLiteral("·К"), QColor(128, 0, 0));
    Label2_0 = formulaLabel(this, "Label2_0", QStringLiteral("+"));
    Text2 = box("Text2", weightText(0.587f, separator_));
    Label3 = formulaLabel(this, "Label3", QStringLiteral("·З"), QColor(0, 128, 0));
    Label2_1 = formulaLabel(this, "Label2_1", QStringLiteral("+"));
    Text3 = box("Text3", weightText(0.114f, separator_));
    Label4 = formulaLabel(this, "Label4", QStringLiteral("·С"), QColor(0, 0, 128));
    for (QWidget* w : std::initializer_list<QWidget*>{Label5, Text1, Label1, Label2_0, Text2, Label3, Label2_1, Text3, Label4})
        formula->addWidget(w);
    formula->addStretch(1);
    layout->addLayout(formula);
    // Says the weights' range while a box holds a text that is refused, on a line of its own: the
    // dialog is narrower than the whole sentence.
    RangeLabel = formulaLabel(this, "RangeLabel",
                              QStringLiteral("Коэффициенты принимаются равными\n%1")
                                  .arg(QString::fromStdString(sv::weightRangeText(separator_))),
                              QColor(100, 80, 0));
    RangeLabel->setContentsMargins(24, 0, 0, 0);
    RangeLabel->setVisible(false);
    layout->addWidget(RangeLabel);
    // Each box stands for the weight its text shows, whatever the object's weights are now.
    for (QLineEdit* box : {Text1, Text2, Text3})
        typed_.push_back(new TypedBox<float>(
            box, sv::acceptedTypedNumber(box->text().toStdString(), separator_, sv::weightAccepted).value_or(0.0f)));
    Option4 = option("Option4", QStringLiteral("Красная составляющая"));
    Option5 = option("Option5", QStringLiteral("Зелёная составляющая"));
    Option6 = option("Option6", QStringLiteral("Синяя составляющая"));
    Command1 = new QPushButton(QStringLiteral("Далее"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    Option1->setChecked(true);

    connect(Option1, &QRadioButton::clicked, this, [this] { Option1_Click(); });
    connect(Option2, &QRadioButton::clicked, this, [this] { Option2_Click(); });
    connect(Option3, &QRadioButton::clicked, this, [this] { Option3_Click(); });
    connect(Option4, &QRadioButton::clicked, this, [this] { Option4_Click(); });
    connect(Option5, &QRadioButton::clicked, this, [this] { Option5_Click(); });
    connect(Option6, &QRadioButton::clicked, this, [this] { Option6_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(Text2, &QLineEdit::textChanged, this, [this] { Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { Text3_Change(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    Form_Load();
    // The weights are asked for where the weighted sum is the rule in force.
    if (Option3->isChecked()) openWithKeyboardIn(Text1);
}

void FormIntensity::Form_Load()
{
    switch (o_.ObjectBrightnessRule) {
    case 4: Option1->setChecked(true); break;
    case 5: Option2->setChecked(true); break;
    case 6: Option3->setChecked(true); break;
    case 7: Option4->setChecked(true); break;
    default:
        // The mean stays selected, as for an object without a rule: it is the rule in force
        // from now on, so that leaving the dialog without «Далее» keeps what it showed.
        setRule(4);
        break;
    }
    if (o_.BrightnessWeightRed == 0.0f && o_.BrightnessWeightGreen == 0.0f && o_.BrightnessWeightBlue == 0.0f) {
        setWeights(0.299f, 0.587f, 0.114f);
        Text1->setText(weightText(o_.BrightnessWeightRed, separator_));
        Text2->setText(weightText(o_.BrightnessWeightGreen, separator_));
        Text3->setText(weightText(o_.BrightnessWeightBlue, separator_));
        typed_[0]->written(o_.BrightnessWeightRed);
        typed_[1]->written(o_.BrightnessWeightGreen);
        typed_[2]->written(o_.BrightnessWeightBlue);
        showRefusals();
    }
}

void FormIntensity::setRule(std::int16_t rule) { o_.ObjectBrightnessRule = rule; }

void FormIntensity::setWeights(float r, float g, float b)
{
    o_.BrightnessWeightRed = r;
    o_.BrightnessWeightGreen = g;
    o_.BrightnessWeightBlue = b;
}

void FormIntensity::Option1_Click()
{
    setRule(4);
    showRefusals();
}

void FormIntensity::Option2_Click()
{
    setRule(5);
    showRefusals();
}

void FormIntensity::Option3_Click()
{
    setRule(6);
    applyBoxWeights();
}

void FormIntensity::Option4_Click()
{
    setRule(7);
    setWeights(1, 0, 0);
    showRefusals();
}

void FormIntensity::Option5_Click()
{
    setRule(6);
    setWeights(0, 1, 0);
    showRefusals();
}

void FormIntensity::Option6_Click()
{
    setRule(6);
    setWeights(0, 0, 1);
    showRefusals();
}

void FormIntensity::applyBoxWeights()
{
    const std::array<float*, 3> weight{&o_.BrightnessWeightRed, &o_.BrightnessWeightGreen, &o_.BrightnessWeightBlue};
    for (std::size_t i = 0; i < typed_.size(); ++i) {
        // Another choice may have set the weights since the box's text began: the box's own value,
        // which for a refused text is what the box showed when that text began.
        *weight[i] = typed_[i]->shown();
        if (!typed_[i]->refused()) typed_[i]->written(*weight[i]);  // in force: the next change begins another text
    }
    showRefusals();
}

void FormIntensity::weightChanged(QLineEdit* box, int which)
{
    // A text without digits, one read as another number than it shows, a number too large or too
    // small to store and one outside the weights' range are refused alike: the weight is what the
    // box showed when the text began.
    const std::optional<float> typed = sv::acceptedTypedNumber(box->text().toStdString(), separator_, sv::weightAccepted);
    const std::array<float*, 3> weight{&o_.BrightnessWeightRed, &o_.BrightnessWeightGreen, &o_.BrightnessWeightBlue};
    *weight[static_cast<std::size_t>(which)] = typed_[static_cast<std::size_t>(which)]->changed(typed);
    showRefusals();
}

void FormIntensity::showRefusals()
{
    bool any = false;
    const std::array<QLineEdit*, 3> boxes{Text1, Text2, Text3};
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const bool refused = typed_[i]->refused();
        QPalette p = boxes[i]->palette();
        p.setColor(QPalette::Text, refused ? QColor(100, 80, 0) : palette().color(QPalette::Text));
        boxes[i]->setPalette(p);
        any = any || refused;
    }
    // «Далее» waits while a box the chosen rule reads is refused: only «Функция» reads them.
    Command1->setEnabled(!(any && Option3->isChecked()));
    if (RangeLabel->isHidden() == any) {
        RangeLabel->setVisible(any);
        // The dialog grew for the range's lines: it gives their room back when they go.
        if (!any && isVisible()) {
            layout()->activate();
            adjustSize();
        }
    }
}

void FormIntensity::Text1_Change() { weightChanged(Text1, 0); }
void FormIntensity::Text2_Change() { weightChanged(Text2, 1); }
void FormIntensity::Text3_Change() { weightChanged(Text3, 2); }

void FormIntensity::Command1_Click()
{
    if (Option1->isChecked()) setRule(4);
    if (Option2->isChecked()) setRule(5);
    if (Option3->isChecked()) {
        setRule(6);
        applyBoxWeights();
        if (!Command1->isEnabled()) return;
    }
    if (Option4->isChecked()) {
        setRule(6);
        setWeights(1, 0, 0);
    }
    if (Option5->isChecked()) {
        setRule(6);
        setWeights(0, 1, 0);
    }
    if (Option6->isChecked()) {
        setRule(6);
        setWeights(0, 0, 1);
    }
    accept();
}
