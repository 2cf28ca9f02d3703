/*
 * Shows a modal window of fixed help text about training the network, with a heading, a read-only
 * text box and an OK button. The constructor builds all the controls and fills the box from
 * helpText, so the dialog needs no loading step before it is shown.
 */
#include "ui/network/FormNeurHelp1.h"

#include <QFont>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {
// Twips to pixels at 15 to one; the division truncates, so only multiples of 15 convert exactly:
// 7215 gives 481.
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }
}  // namespace

QString FormNeurHelp1::helpText()
{
    static const char* const kLines[] = {
        "\tОбучение нейросети:",
        "обучение однослойной ячеистой нейроподобной сети представляет вычисление матриц",
        "весовых коэффициентов",
        "А) яркости изображения,",
        "Б) эллиптичности эллипса поляризации,",
        "В) азимута эллипса поляризации (иначе говоря угла направления эллипса),",
        "Г) обратной связи для данных с выхода нейрона, возвращающихся на соседние входы;",
        "и весовых коэффициентов для скалярных значений",
        "Д) общего смещения, прибавляемого к сумме синапсов,",
        "Е) начального значения ячейки-нейрона, которое прибавляется к сумме синапсов только на",
        "начальном цикле вычислений нейросети до схождения.",
        "\tВеличины исходных шагов для изменений весовых коэффициентов задаются в",
        "правой части окна. В процессе обучения мы стремимся снизить целевую функцию —",
        "функцию энергии, в сумму которой входит параметр регуляризации (отвечает за гладкость)",
        "и абсолютная ошибка по растровым точкам области изображения объекта.",
        "\tДля обучения используется метод \"имитации отжига\" с инерцией изменения",
        "коэффициентов. Он отличается большой длительностью вычислений, и потому каждый раз,",
        "когда время кратно 10 минутам, программа сохраняет текстовые файлы весовых",
        "коэффициентов и изображения результатов в формате bmp.",
    };
    QString text;
    // The last line gets its CR LF too, so the 19 lines are followed by an empty twentieth.
    for (const char* line : kLines) text += QString::fromUtf8(line) + QStringLiteral("\r\n");
    return text;
}

FormNeurHelp1::FormNeurHelp1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormNeurHelp1"));
    setWindowTitle(QStringLiteral("Справка о работе модуля распознавания"));
    setFixedSize(7470 / 15, 5775 / 15);
    setModal(true);
    QFont small = font();
    small.setPixelSize(11);
    small.setStretch(QFont::Condensed);
    setFont(small);
    Label1 = new QLabel(QStringLiteral("Распознавание формы объектов и обучение нейросети на изображениях эталонных объектов"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twips(120, 0, 7215, 735));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setWordWrap(true);
    // The copy keeps the condensed stretch of the dialog's font; the point size replaces its 11
    // pixels.
    QFont big = Label1->font();
    big.setPointSize(12);
    Label1->setFont(big);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    // Begins at pixel 40 while the heading's box runs down to 49; created later, the text box lies
    // on top of those shared rows.
    Text1->setGeometry(twips(120, 600, 7215, 4575));
    Text1->setTabChangesFocus(true);  // Tab reaches the OK button
    Text1->setReadOnly(true);  // the help is read, not typed into
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // helpText itself keeps CR LF; only this copy gets bare LF.
    Text1->setPlainText(QString(helpText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twips(3000, 5280, 1455, 375));
    // Hiding keeps the object for another showing and, unlike accept, emits neither accepted nor
    // finished.
    connect(Command1, &QPushButton::clicked, this, [this] { hide(); });
}
