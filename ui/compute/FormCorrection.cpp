/*
 * Asks whether a constant should be added to every intensity and records the answer, which the
 * caller reads through DialogAnswer; the image itself is not touched here. The constructor turns
 * the pixel count and image size into a percentage, lays out the widgets and fills in a general
 * text. Each showing then passes through showEvent to Form_Activate, which writes the text chosen
 * by the frame count. The static text functions work from their arguments alone, so they can be
 * called without a dialog.
 */
#include "ui/compute/FormCorrection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

#include "ui/core/SketchWidget.h"

namespace {

// A playback curve: brightness of the image against intensity of the radiation. The first
// sketch shows the curve that starts above zero intensity (the deficit), the second the same
// curve moved by the offset so that it starts at the origin.
class PlaybackSketch : public SketchWidget {
public:
    PlaybackSketch(bool corrected, QWidget* parent) : SketchWidget(QSize(170, 130), parent), corrected_(corrected) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QFont f = p.font();
        f.setPointSizeF(7);
        p.setFont(f);
        const double left = 18, bottom = height() - 16, right = width() - 6, top = 6;
        drawAxes(p, left, bottom, right, top);
        p.drawText(QRectF(left, bottom + 1, right - left, 14), Qt::AlignCenter, QStringLiteral("Интенсивность излучения"));
        // The shift and rotation hold for this caption alone; without the restore the curve below
        // would be drawn turned as well. After the -90 turn local y runs to the right, so the
        // rectangle's -10..2 lands on x 2..14, left of the axis at 18.
        p.save();
        p.translate(12, (top + bottom) / 2);
        p.rotate(-90);
        p.drawText(QRectF(-60, -10, 120, 12), Qt::AlignCenter, QStringLiteral("Яркость изображения"));
        p.restore();
        // The uncorrected line starts a quarter of the way along the axis: at a width of 170, left
        // is 18 and right 164, so start is 18 + 146 * 0.25 = 54.5. Both variants end at the same
        // point, so the corrected line is less steep.
        const double start = corrected_ ? left : left + (right - left) * 0.25;
        p.setPen(QPen(Qt::blue, 1.5));
        p.drawLine(QPointF(start, bottom), QPointF(right, top + 10));
        if (!corrected_) {
            p.setPen(QPen(Qt::red, 1, Qt::DashLine));
            // The dashes span the gap that the offset is to close, one pixel above the base line
            // so that the axis does not hide them.
            p.drawLine(QPointF(left, bottom - 1), QPointF(start, bottom - 1));
        }
    }

private:
    bool corrected_;
};

}  // namespace

// Rounds to tenths before formatting, so 0.25 becomes 2.5, then 3, then "0.3". A small negative
// such as -0.04 rounds to negative zero, which is replaced by plain zero so that no "-0.0"
// appears. QString::number writes a point whatever the locale, which is why replacing that one
// character is enough.
QString FormCorrection::oneDecimal(double v, char separator)
{
    const double r = std::round(v * 10.0) / 10.0;
    QString s = QString::number(r == 0.0 ? 0.0 : r, 'f', 1);
    s.replace(QLatin1Char('.'), QLatin1Char(separator));
    return s;
}

// Also the body of activatedText for frame counts other than 4 and 6, so a change here shows both
// before and after activation.
QString FormCorrection::initialText(long long count, double percent, float deficit, char sep)
{
    return QStringLiteral("      На изображении насчитывается ") + QString::number(count) +
           QStringLiteral(" точек с мнимыми результатами, что составляет ") + oneDecimal(percent, sep) +
           QStringLiteral("% от общего числа точек.") + QLatin1Char('\n') +
           QStringLiteral("      Но физический смысл имеют только действительные значения эллиптичнсти. Чтобы "
                          "гармонический анализ давал действительные решения, можно добавить ко всем исходным "
                          "значениям интенсивности ") +
           oneDecimal(deficit, sep) + QStringLiteral(" единиц интенсивности.") +
           QStringLiteral(" Эта добавка корректна в случае линейности кривой воспроизведения. Она приведёт в "
                          "увеличению значений эллиптичности и в остальных точках, но не затронет азимут.");
}

QString FormCorrection::activatedText(long long count, double percent, float deficit, int frameCount, char sep)
{
    QString text;
    if (frameCount == 4 || frameCount == 6) {
        // Russian needs the same term in two cases, instrumental in `degree` and genitive in
        // `values`; a change to one wording has to be made in both.
        const QString degree = frameCount == 4 ? QStringLiteral("степенью линейной поляризации")
                                               : QStringLiteral("степенью поляризации");
        const QString values = frameCount == 4 ? QStringLiteral("степени линейной поляризации")
                                               : QStringLiteral("степени поляризации");
        text = QStringLiteral("      На изображении насчитывается ") + QString::number(count) +
               QStringLiteral(" точек с ошибочной ") + degree + QStringLiteral(" — свыше 1, что составляет ") +
               oneDecimal(percent, sep) + QStringLiteral("% от общего числа точек.") + QLatin1Char('\n') +
               QStringLiteral("    Но в случае эллиптических форм поляризации физический смысл имеют только значения ") +
               values + QStringLiteral(" не превышающие 1. Чтобы это исправить, можно добавить ко всем исходным значениям "
                                       "интенсивности ") +
               oneDecimal(deficit, sep) + QStringLiteral(" единиц интенсивности.");
    } else {
        text = initialText(count, percent, deficit, sep);
    }
    // Closes the text of either branch, so it has to read on from both.
    return text + QStringLiteral(" Эта добавка корректна, если кривая воспроизведения градаций яркости линейна. "
                                 "Добавка приведёт и в остальных точках к снижению этой степени, увеличению "
                                 "эллиптичности, но не затронет азимут.");
}

QString FormCorrection::question(float deficit, char sep)
{
    return QStringLiteral("Добавить к исходной яркости ") + oneDecimal(deficit, sep) + QStringLiteral(" единиц?");
}

// The percentage is worked out in double, so height times width cannot overflow an int: 50 pixels
// of 100 × 40 give 5000 / 4000 = 1.25, shown as 1.3. A width or height of zero or less gives 0
// instead of a division by zero.
FormCorrection::FormCorrection(long long count, int width, int height, float deficit, int frameCount,
                               char decimalSeparator, QWidget* parent)
    : QDialog(parent), count_(count),
      percent_(width > 0 && height > 0 ? static_cast<double>(count) * 100.0 / (static_cast<double>(height) * width) : 0.0),
      deficit_(deficit), frameCount_(frameCount), separator_(decimalSeparator)
{
    setObjectName(QStringLiteral("FormCorrection"));
    setWindowTitle(QStringLiteral("Коррекция кривой воспроизведения"));
    // Changing the flags hides a widget that is already visible, so this belongs before the first
    // showing.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setMinimumSize(420, 150);
    layout->addWidget(Text1);
    auto* pictures = new QHBoxLayout;
    Picture1 = new PlaybackSketch(false, this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture2 = new PlaybackSketch(true, this);
    Picture2->setObjectName(QStringLiteral("Picture2"));
    pictures->addWidget(Picture1);
    pictures->addWidget(Picture2);
    layout->addLayout(pictures);
    Label4 = new QLabel(QStringLiteral("Добавить к исходной яркости?"), this);
    Label4->setObjectName(QStringLiteral("Label4"));
    layout->addWidget(Label4);
    auto* buttons = new QHBoxLayout;
    Command2 = new QPushButton(QStringLiteral("Да"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Нет"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);
    layout->addLayout(buttons);
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });

    // Gives the boxes the object's numbers even before the dialog is shown; the label's numberless
    // caption above is replaced here too.
    Text1->setPlainText(initialText(count_, percent_, deficit_, separator_));
    Label4->setText(question(deficit_, separator_));
}

void FormCorrection::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

// Safe to repeat, since it rebuilds both texts from fields that stay as the constructor set them.
void FormCorrection::Form_Activate()
{
    Text1->setPlainText(activatedText(count_, percent_, deficit_, frameCount_, separator_));
    Label4->setText(question(deficit_, separator_));
}

// The answer is stored first because accept() emits its signals at once, and a slot reading
// DialogAnswer must already find 6.
void FormCorrection::Command2_Click()
{
    answer_ = kAccept;
    accept();
}

// Writes the refusal explicitly, so it also replaces an acceptance left from an earlier showing.
void FormCorrection::Command1_Click()
{
    answer_ = kRefuse;
    reject();
}
