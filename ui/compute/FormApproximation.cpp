/*
 * Asks whether to approximate the polarization parameters, illustrating the question with three
 * drawn sketches. The constructor pairs each sketch with its axis labels and explanation in a grid
 * and connects the two buttons. ask() is the way in: it runs the dialog modally, a click handler
 * stores the answer and closes it, and ask() turns the stored answer into a bool. The curves are
 * computed from formulas at each repaint and use no measured data.
 */
#include "ui/compute/FormApproximation.h"

#include "ui/core/SketchWidget.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <algorithm>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <cmath>

namespace {

// The three sketches: an intensity curve running over the brightness range, the azimuth it
// distorts with its straight-line approximation, and the degree of linear polarization with the
// rough straight line and the true fall towards 0.
class ApproximationSketch : public SketchWidget {
public:
    enum class Kind { Intensity, Azimuth, Degree };
    ApproximationSketch(Kind kind, QWidget* parent) : SketchWidget(QSize(190, 110), parent), kind_(kind) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double w = width(), h = height();
        const double left = 12, right = w - 8, top = 10, bottom = h - 12;
        drawAxes(p, left, bottom, right, top);
        // The region is the middle 24 % of the axis. At a width of 190 the axis runs from 12 to
        // 182, so x0 = 12 + 170 * 0.38 = 76.6 and x1 = 117.4.
        const double x0 = left + (right - left) * 0.38, x1 = left + (right - left) * 0.62;  // over-range region
        auto X = [&](double t) { return left + t * (right - left); };
        // Widget y grows downwards, hence the subtraction. At a height of 110, bottom is 98 and
        // top 10, so v = 0.75 lands at 98 - 0.75 * 88 = 32.
        auto Y = [&](double v) { return bottom - v * (bottom - top); };  // v in 0..1
        QPen dashed(Qt::black, 1, Qt::DashLine);
        switch (kind_) {
        case Kind::Intensity: {
            const double limit = 0.75;
            p.setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p.drawLine(QPointF(left, Y(limit)), QPointF(right, Y(limit)));
            const QColor colours[4] = {Qt::red, Qt::darkGreen, Qt::blue, Qt::darkMagenta};
            for (int k = 0; k < 4; ++k) {
                QPainterPath path;
                for (int i = 0; i <= 100; ++i) {
                    const double t = i / 100.0;
                    // A bell curve centred at t = 0.5 on a base of 0.15, each one 0.1 higher than
                    // the last. The peaks are 0.70, 0.80, 0.90 and 1.00, so the first stays just
                    // under the limit of 0.75 and the other three are cut flat.
                    const double bump = (0.55 + 0.1 * k) * std::exp(-std::pow((t - 0.5) / 0.22, 2)) + 0.15;
                    const double v = std::min(bump, limit);
                    // The first point must be a moveTo(): a new QPainterPath starts at (0, 0) and
                    // would otherwise draw a line from the widget's corner.
                    i == 0 ? path.moveTo(X(t), Y(v)) : path.lineTo(X(t), Y(v));
                }
                p.setPen(QPen(colours[k], 1.5));
                p.drawPath(path);
            }
            break;
        }
        case Kind::Azimuth:
        case Kind::Degree: {
            QPainterPath path;
            for (int i = 0; i <= 100; ++i) {
                const double t = i / 100.0;
                // The undistorted line: the azimuth rises from 0.3 to 0.7, the degree falls from
                // 0.7 to 0.4. valueAt below repeats these formulas, so the two must change
                // together.
                double v = kind_ == Kind::Azimuth ? 0.3 + 0.4 * t : 0.7 - 0.3 * t;
                const double xt = X(t);
                // One and a half sine waves, plus a single dip for the degree. Both terms are 0 at
                // x0 and x1, so the curve joins the straight parts without a jump. In the middle
                // the wave is at -1: the azimuth goes from 0.5 to 0.3, and the degree from 0.55 to
                // 0.55 + 0.1 - 0.25 = 0.40.
                if (xt > x0 && xt < x1)  // distorted inside the over-range region
                    v += 0.2 * std::sin((xt - x0) / (x1 - x0) * 3 * 3.14159265) * (kind_ == Kind::Azimuth ? 1 : -0.5) -
                         (kind_ == Kind::Degree ? 0.25 * std::sin((xt - x0) / (x1 - x0) * 3.14159265) : 0.0);
                i == 0 ? path.moveTo(xt, Y(v)) : path.lineTo(xt, Y(v));
            }
            p.setPen(QPen(Qt::blue, 1.5));
            p.drawPath(path);
            // Takes a widget x, undoes X() to get t and returns the line without distortion. For
            // the azimuth the dashed segment thus runs from 0.452 at x0 to 0.548 at x1.
            auto valueAt = [&](double xt) {
                const double t = (xt - left) / (right - left);
                return kind_ == Kind::Azimuth ? 0.3 + 0.4 * t : 0.7 - 0.3 * t;
            };
            p.setPen(dashed);
            p.drawLine(QPointF(x0, Y(valueAt(x0))), QPointF(x1, Y(valueAt(x1))));  // the approximation
            if (kind_ == Kind::Degree) {
                // The true change, falling towards 0 (not reconstructed: too little data).
                QPainterPath truth;
                for (int i = 0; i <= 50; ++i) {
                    const double s = i / 50.0;
                    const double xt = x0 + s * (x1 - x0);
                    // The factor is 1 at both ends of the region, where the curve meets the
                    // straight line, and 0.05 in the middle, where 0.55 drops to about 0.03.
                    const double v = valueAt(xt) * (1 - std::sin(s * 3.14159265) * 0.95);
                    i == 0 ? truth.moveTo(xt, Y(v)) : truth.lineTo(xt, Y(v));
                }
                p.setPen(QPen(Qt::darkGray, 1, Qt::DashDotLine));
                p.drawPath(truth);
            }
            break;
        }
        }
    }

private:
    Kind kind_;
};

QPlainTextEdit* textBox(QWidget* parent, const char* name, const QStringList& lines)
{
    auto* t = new QPlainTextEdit(parent);
    t->setObjectName(QString::fromLatin1(name));
    t->setReadOnly(true);
    t->setPlainText(lines.join(QLatin1Char('\n')));
    // The line breaks are part of the texts; wrapping would add more of them in a narrow box.
    t->setLineWrapMode(QPlainTextEdit::NoWrap);
    return t;
}

QLabel* label(QWidget* parent, const char* name, const QString& text)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

}  // namespace

FormApproximation::FormApproximation(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormApproximation"));
    setWindowTitle(QStringLiteral("Аппроксимация поляризационных параметров"));
    setModal(true);

    Text1 = textBox(this, "Text1",
                    {QStringLiteral("Внимание! Алгоритм перерабатывается.         Линейная аппроксимация степени линейной "),
                     QStringLiteral("поляризации и азимута в области превышения интенсивностью света максимума диапазона "),
                     QStringLiteral("яркости на изображениях.")});
    Text1->setFixedHeight(Text1->fontMetrics().lineSpacing() * 4 + 16);
    // Its lines are set by hand: the box is as wide as the longest, so that none runs under the edge.
    {
        int widest = 0;
        // Each line is measured without its leading and trailing blanks, so padding at the ends
        // does not widen the box.
        for (const QString& line : Text1->toPlainText().split(QLatin1Char('\n')))
            widest = std::max(widest, Text1->fontMetrics().horizontalAdvance(line.trimmed()));
        // What the box needs around the text: frame and document margin on both sides, plus 4
        // spare pixels. With a frame of 1 and a margin of 4 that makes 2 + 8 + 4 = 14.
        const int chrome = 2 * Text1->frameWidth() + 2 * static_cast<int>(Text1->document()->documentMargin()) + 4;
        Text1->setMinimumWidth(widest + chrome);
    }

    auto* p1 = new ApproximationSketch(ApproximationSketch::Kind::Intensity, this);
    auto* p3 = new ApproximationSketch(ApproximationSketch::Kind::Azimuth, this);
    auto* p4 = new ApproximationSketch(ApproximationSketch::Kind::Degree, this);
    p1->setObjectName(QStringLiteral("Picture1"));
    p3->setObjectName(QStringLiteral("Picture3"));
    p4->setObjectName(QStringLiteral("Picture4"));
    Picture1 = p1;
    Picture3 = p3;
    Picture4 = p4;

    Label1 = label(this, "Label1", QStringLiteral("координата на изображении"));
    Label3 = label(this, "Label3", QStringLiteral(" Яркость"));
    Label4 = label(this, "Label4", QStringLiteral("координата на изображении"));
    Label5 = label(this, "Label5", QStringLiteral("Азимут"));
    Label6 = label(this, "Label6", QStringLiteral("координата на изображении"));
    Label2 = label(this, "Label2", QStringLiteral("Степень линейной поляризации"));

    Text2 = textBox(this, "Text2",
                    {QStringLiteral("Пример превышения интенсивностью "),
                     QStringLiteral("диапазона яркости изображения на четырёх "), QStringLiteral("исходных кадрах.")});
    Text3 = textBox(this, "Text3",
                    {QStringLiteral("Пример искажения азимута поляризации в "),
                     QStringLiteral("области превышения яркостного диапазона. "),
                     QStringLiteral("Штрихованная линия обозначает "),
                     QStringLiteral("аппроксимацию азимутального угла прямой "),
                     QStringLiteral("в этой области по двум ближайшим к "), QStringLiteral("области значениям.")});
    Text4 = textBox(this, "Text4",
                    {QStringLiteral("Пример искажения значения  степени "),
                     QStringLiteral("линейной  поляризации в области "),
                     QStringLiteral("превышения яркостного диапазона. "),
                     QStringLiteral("Штрихованные линии обозначают грубую "),
                     QStringLiteral("аппроксимацию значений прямой "),
                     QStringLiteral("(реализовано) и истинное изменение, "),
                     QStringLiteral("приближающееся к 0 (не поддерживается "),
                     QStringLiteral("из-за недостатка данных).")});

    Command2 = new QPushButton(QStringLiteral("Аппроксимировать"), this);
    Command2->setObjectName(QStringLiteral("Command2"));
    Command1 = new QPushButton(QStringLiteral("Отмена"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    // Enter accepts the approximation unless another button has the focus.
    Command2->setDefault(true);

    auto* grid = new QGridLayout;
    // Stacks the value axis label, the sketch and the right-aligned coordinate label in column 0,
    // with the explanation beside them in column 1. The sketch has the stretch, so it takes up
    // extra height while the labels keep theirs.
    auto addRow = [&](int row, QWidget* picture, QLabel* valueAxis, QLabel* coordAxis, QPlainTextEdit* text) {
        auto* box = new QVBoxLayout;
        box->addWidget(valueAxis);
        box->addWidget(picture, 1);
        box->addWidget(coordAxis, 0, Qt::AlignRight);
        grid->addLayout(box, row, 0);
        grid->addWidget(text, row, 1);
    };
    // The label numbers do not follow the rows: arguments go by role, value axis first and
    // coordinate axis second.
    addRow(0, Picture1, Label3, Label1, Text2);
    addRow(1, Picture3, Label5, Label4, Text3);
    addRow(2, Picture4, Label2, Label6, Text4);
    // Extra width goes to the explanations, not to the sketches.
    grid->setColumnStretch(1, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command2);
    buttons->addWidget(Command1);

    // Constructed on the dialog, so it becomes its layout; the grid and button row added to it are
    // then owned through it.
    auto* main = new QVBoxLayout(this);
    main->addWidget(Text1);
    main->addLayout(grid, 1);
    main->addLayout(buttons);

    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void FormApproximation::Command2_Click()
{
    // Stored before accept() closes the dialog, since ask() reads the answer as soon as exec()
    // returns.
    answer_ = kAccept;
    accept();
}

void FormApproximation::Command1_Click()
{
    answer_ = kRefuse;
    reject();
}

// Blocks until the dialog closes and returns true only for kAccept. The answer is read from
// answer_, not from the result of exec(), so code that closes the dialog in a new way has to set
// answer_ as well. The dialog lives on the stack, so the answer must be taken before returning.
bool FormApproximation::ask(QWidget* parent)
{
    FormApproximation dialog(parent);
    dialog.exec();
    return dialog.DialogAnswer() == kAccept;
}
