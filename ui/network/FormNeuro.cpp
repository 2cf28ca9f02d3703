#include "ui/network/FormNeuro.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <cmath>

#include "engine/app/session.h"
#include "engine/core/number_format.h"
#include "engine/network/activation_plot.h"
#include "engine/network/example_pictures.h"
#include "engine/network/output_scale.h"
#include "engine/network/project_writer.h"
#include "engine/network/step_fields.h"
#include "engine/app/training_start.h"
#include "engine/network/training_project.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeurHelp1.h"
#include "ui/network/FormSaveLoadCoordin.h"
#include "ui/network/neuro_pictures.h"

namespace {

// A rectangle in twips (15 per pixel).
QRect twips(int l, int t, int w, int h) { return QRect(l / 15, t / 15, w / 15, h / 15); }

template <typename W>
W* place(W* w, const char* name, QRect r)
{
    w->setObjectName(QLatin1String(name));
    w->setGeometry(r);
    return w;
}

// A colour of an enabled control only: disabled, it greys like the rest of the window.
void setLiveColour(QWidget* w, QPalette::ColorRole role, const QColor& c)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Active, role, c);
    p.setColor(QPalette::Inactive, role, c);
    w->setPalette(p);
}

QString fmt(double v, int decimals, char sep) { return QString::fromStdString(sv::formatFixedPattern(v, decimals, sep)); }

// "0.00#": two decimals at least, three at most.
QString fmtTwoOrThree(double v, char sep)
{
    QString t = fmt(v, 3, sep);
    if (t.endsWith(QLatin1Char('0'))) t.chop(1);
    return t;
}

// The captions of the activation switches under result type 3 by range: the result-type switch
// writes them without the factors of π, the range switches with them.
const char* const kDirectionCaptions[3][4] = {
    {"Cинусоидная:  sin(Сумма/2-п/2) + 1", "Кусочносинусоидная:  sin(Сумма/2-п/2) + 1  от 0 до 2п",
     "Кусочнолинейная:  Сумма/п  в диапазоне от 0 до 2", "Обратная кусочносинусоидная:  —sin(Сумма/2-п/2) + 1  от 0 до 2п"},
    {"Cинусоидная:  sin(Сумма)", "Кусочносинусоидная:  sin(Сумма)  от —п/2 до п/2", "Кусочнолинейная:  Сумма/(п/2)  от —п/2 до п/2",
     "Обратная кусочносинусоидная:  —sin(Сумма)  от —п/2 до п/2"},
    {"Cинусоидная:  sin(Сумма/2)", "Кусочносинусоидная:  sin(Сумма/2)  от —п до п", "Кусочнолинейная:  Сумма/п  от —п до п",
     "Обратная кусочносинусоидная:  —sin(Сумма/2)  от —п до п"},
};
const char* const kRangeCaptions[3][4] = {
    {"Cинусоидная:  sin(Сумма/2-п/2)·п + п", "Кусочносинусоидная:  sin(Сумма/2-п/2)·п + п  от 0 до 2п",
     "Кусочнолинейная:  (Сумма)  в диапазоне от 0 до 2п", "Обратная кусочносинусоидная:  —sin(Сумма/2-п/2)·п + п  от 0 до 2п"},
    {"Cинусоидная:  sin(Сумма)·п/2", "Кусочносинусоидная:  sin(Сумма)·п/2  от —п/2 до п/2", "Кусочнолинейная:  Сумма  от —п/2 до п/2",
     "Обратная кусочносинусоидная:  —sin(Сумма)·п/2  от —п/2 до п/2"},
    {"Cинусоидная:  sin(Сумма/2)·п", "Кусочносинусоидная:  sin(Сумма/2)·п  от —п до п", "Кусочнолинейная:  (Сумма)  от —п до п",
     "Обратная кусочносинусоидная:  —sin(Сумма/2)·п  от —п до п"},
};
const char kSigmoid1[] = "Сигмоидная: 1/[1 + exp(—2 · Крутизна · Сумма)]";
const char kSigmoid2[] = "Сигмоидная: 2/[1 + exp(—2 · Крутизна · Сумма)] — 1";
const char kOption17[] = "Глубина как функ. от цилиндрич. наклона по вертикали               Z = (1 — cos(Наклон по y))";
const char kOption18[] = "Глубина как функ. от цилиндрич. наклона по горизонтали           Z = (1 — cos(Наклон по x))";

// Switch number → result-type code and back.
const int kResultOption[] = {0, 4, 5, 6, 18, 17, 23, 21, 22, 24, 25, 26};
int resultCodeOf(int option)
{
    for (int code = 1; code <= 11; ++code)
        if (kResultOption[code] == option) return code;
    return 0;
}

}  // namespace

FormNeuro::FormNeuro(sv::Session& session, QWidget* parent) : QDialog(parent), s_(session)
{
    setObjectName(QStringLiteral("FormNeuro"));
    setWindowTitle(QStringLiteral("Обучение нейросети"));
    setModal(true);
    setFixedSize(11460 / 15, 10320 / 15);
    QFont small = font();
    small.setPixelSize(11);
    small.setStretch(QFont::Condensed);  // the long captions fit their rectangles
    setFont(small);

    const auto button = [&](QPushButton*& b, const char* name, const char* caption, QRect r) {
        b = place(r.height() > 30 ? new WrapButton(QString::fromUtf8(caption), this)
                                  : new QPushButton(QString::fromUtf8(caption), this),
                  name, r);
        b->setAutoDefault(false);
    };
    button(Command2, "Command2", "НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети", twips(120, 75, 2055, 720));
    button(Command3, "Command3", "Загрузить проект для обучения", twips(2280, 75, 2055, 720));
    button(Command4, "Command4", "Распознавание глубины обученной нейросетью", twips(4440, 75, 2415, 720));
    button(Command5, "Command5", "Справка", twips(6960, 120, 2055, 375));
    button(Command1, "Command1", "Отмена", twips(9480, 120, 1935, 375));
    Command2->setDefault(true);
    Command4->setEnabled(false);
    Command4->setToolTip(QStringLiteral("Загрузка весовых коэффициентов и вывод результата для всех "));
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    training_ = std::make_unique<NetworkTraining>();

    buildOthers();
    buildFrame6();
    buildFrame2();
    buildFrame5();

    report = [this](const sv::ProjectMessage& m) { showProjectMessage(this, m); };
    askLoadWeights = [this](const QString& folder, const QString& project) {
        FormSaveLoadCoordin prompt(folder, project, this);
        prompt.answer = lastLoadWeightsAnswer_;
        prompt.exec();
        lastLoadWeightsAnswer_ = prompt.answer;
        return prompt.answer;
    };
    chooseWeightsFile = [this](const QString& folder) {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Загрузить весовые коэффициенты"), folder,
                                            QStringLiteral("Файл весовых коэффициентов (*.txt)"));
    };
    askYesNo = [this](const QString& title, const QString& q) {
        return QMessageBox::question(this, title, q, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
    showMessage = [this](const QString& title, const QString& text, bool error) {
        QMessageBox box(error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text, QMessageBox::Ok, this);
        box.exec();
    };
    showBuildMessage = [this](const sv::BuildMessage& m) {
        static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        QMessageBox box(icons[static_cast<int>(m.icon)], QString::fromStdString(m.title),
                        QString::fromStdString(m.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), QMessageBox::Ok,
                        this);
        box.exec();
    };
    askLoadSelection = [this](const QString& text) {
        return QMessageBox::question(this, QStringLiteral("Загрузить координаты выделения на изображении?"), text,
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    chooseProjectSaveFile = [this](const QString& folder, const QString& proposed) {
        QFileDialog d(this, QStringLiteral("Сохранить проект"), folder, QStringLiteral("Файл проекта распознавания (*.txp)"));
        d.setAcceptMode(QFileDialog::AcceptSave);  // asks before overwriting
        d.setDefaultSuffix(QStringLiteral("txp"));
        if (!proposed.isEmpty()) d.selectFile(proposed);
        return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
    };
    chooseProjectOpenFile = [this](const QString& folder, const QString& proposed) {
        QFileDialog d(this, QStringLiteral("Загрузить проект"), folder, QStringLiteral("Файл проекта распознавания (*.txp)"));
        d.setFileMode(QFileDialog::ExistingFile);
        if (!proposed.isEmpty()) d.selectFile(proposed);
        return d.exec() == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
    };
    Form_Load();
    applySelectionNotice();
}

FormNeuro::~FormNeuro()
{
    // The next window starts from its loading again: what the result windows told this one goes.
    s_.networkWindowSelection = {};
    // A run still going ends at its next loop test, so that waiting for it ends.
    if (training_ && training_->run) training_->run->requestStop();
    waitForTraining();
    delete help_;
}

QLabel* FormNeuro::label(int n, QWidget* parent, const char* text, QRect r)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QStringLiteral("Label%1").arg(n));
    l->setGeometry(r);
    Label[static_cast<std::size_t>(n)] = l;
    return l;
}

QRadioButton* FormNeuro::radio(int n, QWidget* parent, const char* text, QRect r)
{
    auto* o = new QRadioButton(QString::fromUtf8(text), parent);
    o->setObjectName(QStringLiteral("Option%1").arg(n));
    o->setGeometry(r);
    Option[static_cast<std::size_t>(n)] = o;
    connect(o, &QRadioButton::clicked, this, [this, n] { optionClick(n); });
    return o;
}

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
    shape->lower();

    label(25, this, "Данные на входе нейросети: значения Интенсивности I, Эллиптичности со степенью поляризации r·cos(2·e) и Азимута t эллипса поляризации.",
          twips(240, 4350, 6015, 495))->setWordWrap(true);
    label(22, this, "Текст файла проекта:", twips(9000, 720, 2055, 255));
    Text4 = place(new QPlainTextEdit(this), "Text4", twips(9000, 960, 2415, 1845));
    Text4->setReadOnly(true);
    Text4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Text4->hide();
    label(23, this, "Начальная температура отжига", twips(6960, 8760, 3255, 255));
    Text6 = place(new QLineEdit(QStringLiteral("6"), this), "Text6", twips(9960, 8760, 615, 285));
    label(28, this, "Идеальный результат, к которому стремится обучение, на примере шара:", twips(120, 9870, 5895, 255));
    picture(12, this, twips(6000, 9750, 495, 435));
    Picture2 = place(new QLabel(this), "Picture2", twips(6570, 9705, 225, 495));
    for (int n = 13; n <= 20; ++n) picture(n, this, twips(120 + 480 * (n - 13), 10080, 495, 435))->hide();

    QGroupBox* f4 = frame(4, "Диапазон азимута", twips(6840, 945, 2055, 1815));
    Label1 = label(1, f4, "(-π/2; π/2]", twips(120, 360, 1215, 255));
    Label1->setAlignment(Qt::AlignCenter);
    radio(9, f4, "от -п/2 до п/2", twips(120, 720, 1815, 255));
    radio(10, f4, "от -п до п", twips(120, 1080, 1815, 255))->setChecked(true);
    radio(8, f4, "от 0 до 2п", twips(120, 1440, 1815, 255));
    picture(11, f4, twips(1440, 240, 495, 435))->hide();

    QGroupBox* f7 = frame(7, "Регуляризация", twips(6840, 9120, 4575, 1095));
    radio(20, f7, "По наклону", twips(120, 240, 1335, 255))->setChecked(true);
    radio(19, f7, "По глубине", twips(120, 600, 1455, 255));
    QLabel* byDirection = label(26, f7, "По направлению наклона", twips(120, 240, 1335, 375));
    byDirection->setWordWrap(true);
    byDirection->hide();
    Check1 = place(new QCheckBox(QStringLiteral("Восьмисвязное соседство вместо четырёхсвязного"), f7), "Check1",
                   twips(1560, 120, 2535, 495));
    label(27, f7, "Включение результат улучшает слабо, а расчёт замедляется.", twips(1680, 588, 2415, 397))->setWordWrap(true);
    connect(Check1, &QCheckBox::toggled, this, [this] { Check1_Click(); });

    QGroupBox* f1 = frame(1, "Входные области данных из", twips(10680, 480, 4695, 1935));
    radio(1, f1, "Эллиптического выделения полусферы", twips(120, 240, 3975, 257))->setChecked(true);
    radio(2, f1, "Прямоугольного выделения участка плоскости", twips(120, 600, 3975, 257));
    radio(3, f1, "Прямоугольного выделения вертикально расположенного цилиндра", twips(120, 840, 3975, 617));
    radio(15, f1, "Прямоугольного выделения горизонтального цилиндра", twips(120, 1440, 3975, 377));
    for (int n : {1, 2, 3, 15}) option(n)->setEnabled(false);
    f1->hide();
    f1->setEnabled(false);
    QGroupBox* f3 = frame(3, "Вид данных, входящих в нейросеть", twips(10680, 720, 6615, 1215));
    radio(7, f3, "Значения интенсивности, эллиптичности и азимута эллипса поляризации", twips(120, 240, 5655, 495))->setChecked(true);
    radio(11, f3, "Значения интенсивности I(0°), I(45°), I(90°), I(135°)", twips(120, 840, 5655, 255))->setEnabled(false);
    f3->hide();

    // Frames 2, 5 and 6 are filled by their own builders, which find the helpers by name.
    frame(2, "Вид данных на выходе нейросети", twips(120, 4830, 6615, 4815));
    frame(5, "Шаги изменений весовых коэффициентов для", twips(6840, 2880, 4575, 5775));
    frame(6, "Функция активации нейронов от Суммы синапсов s", twips(120, 945, 6615, 3255));
}

void FormNeuro::buildFrame6()
{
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
    Picture1->raise();
    label(18, Picture1, "Значение на выходе", QRect(88, 0, 129, 17))->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label(17, Picture1, "Сумма от синапсов", QRect(256, 56, 153, 25))->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label(16, Picture1, "1", QRect(7, 16, 25, 17));
    label(15, Picture1, "0", QRect(7, 56, 25, 17));
    label(24, Picture1, "-1", QRect(7, 72, 12, 17))->hide();
    label(21, Picture1, "π/2", QRect(8, 0, 20, 17))->hide();
}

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
        if (row.image) picture(row.image, f2, row.ir);
    }
    option(4)->setChecked(true);
    option(21)->setEnabled(false);
    option(22)->setEnabled(false);
    picture(4, f2, twips(5520, 2430, 495, 435))->hide();
    picture(5, f2, twips(5760, 2430, 495, 435))->hide();
    Check2 = place(new QCheckBox(QStringLiteral("Неотрицательные значения"), f2), "Check2", twips(5040, 3090, 1455, 495));
    Check2->setChecked(true);
    Check2->setEnabled(false);
    connect(Check2, &QCheckBox::toggled, this, [this] { Check2_Click(); });
}

void FormNeuro::buildFrame5()
{
    QGroupBox* f5 = Frame[5];
    struct Row {
        int label;
        const char* caption;
        QColor colour;
        QLineEdit** field;
        const char* name;
        int tip;  // ring of the tool tip, 0 none
    };
    const QColor normal = palette().color(QPalette::WindowText);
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
        QLabel* l = label(r.label, f5, r.caption, twips(480, 360 * k, common ? 2655 : 3375, 255));
        setLiveColour(l, QPalette::WindowText, r.colour);
        if (r.tip) l->setToolTip(QString::fromUtf8(tips[r.tip]));
        auto* e = new QLineEdit(f5);
        e->setObjectName(QLatin1String(r.name));
        e->setGeometry(twips(common ? 3120 : 3840, 360 * k, 615, 285));
        *r.field = e;
    }
    const int tops[] = {340, 680, 1000, 1440, 1770, 2090, 2520, 2860, 3180, 3950, 4300, 4620};
    for (int i = 0; i < 12; ++i) {
        const int ring = i % 3 + 1;
        auto* box = new QLabel(f5);
        box->setObjectName(QStringLiteral("Picture%1").arg(i + 3));
        box->setGeometry(ring == 3 ? twips(40, tops[i], 360, 360) : twips(83, tops[i], 270, 270));
        box->setPixmap(QPixmap::fromImage(neuro::receptiveFieldPicture(i / 3, ring)));
    }
    for (int i = 0; i < 12; ++i) {
        QLineEdit* e = Text1[static_cast<std::size_t>(i)];
        connect(e, &QLineEdit::textChanged, this, [this, i] {
            if (!filling_) Text1_Change(i + 1);
        });
    }
    connect(Text2, &QLineEdit::textChanged, this, [this] { if (!filling_) Text2_Change(); });
    connect(Text3, &QLineEdit::textChanged, this, [this] { if (!filling_) Text3_Change(); });
    connect(Text5, &QLineEdit::textChanged, this, [this] { if (!filling_) Text5_Change(); });
    connect(Text6, &QLineEdit::textChanged, this, [this] { if (!filling_) Text6_Change(); });
}

// ---- Loading, activation, closing ----

void FormNeuro::Form_Load()
{
    const auto& loaded = s_.current().CurrentFrameLoaded;
    if (loaded[0] && loaded[1] && loaded[2] && loaded[3]) {
        Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейросети с текущих изображений"));
        Command2->setDefault(true);
    } else {
        Command2->setEnabled(false);
        Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    }
    const int kind = s_.object(s_.CurrentObject).ObjectSelectionKind;
    static const int kRegionOption[] = {0, 1, 2, 3, 15};
    if (kind >= 1 && kind <= 4) {
        select(kRegionOption[kind]);
        for (int n : {2, 3, 15}) option(n)->setEnabled(kind != 1);
        if (kind != 1) option(1)->setEnabled(false);
    }
    if (!s_.net.ProjectPath.empty()) {
        // A project is in force (opened from the File menu or loaded here before): the window
        // shows its settings instead of the fresh window's defaults.
        showSettingsInForce(false);
    } else {
        select(14);
        Option4_Click();
        Option14_Click();
        s_.net.NetRegularizationType = 2;
        option(19)->setChecked(true);
    }
    if (s_.net.AzimuthWeightSwitch) {
        Label[14]->hide();
        Text2->hide();
    }
}

void FormNeuro::applySelectionNotice()
{
    const sv::NetworkWindowSelection& n = s_.networkWindowSelection;
    if (n.Command4Visible) Command4->setVisible(*n.Command4Visible);
    if (n.Frame1Enabled) Frame[1]->setEnabled(*n.Frame1Enabled);
    if (n.Option1Enabled) option(1)->setEnabled(*n.Option1Enabled);
    if (n.RectangleOptionsEnabled)
        for (int k : {2, 3, 15}) option(k)->setEnabled(*n.RectangleOptionsEnabled);
}

void FormNeuro::Form_Activate()
{
    for (QLineEdit* e : Text1) markField(e, true);
    const char sep = s_.DecimalSeparator;
    const bool first = s_.net.NetFieldsUnfilled;
    const auto step = [&](double v) { return first ? fmtTwoOrThree(v, sep) : fmt(v, 3, sep); };
    const std::array<const std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity,
                                                            &s_.net.NetStepAzimuth, &s_.net.NetStepFeedback};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t i = 0; i < 3; ++i) {
            const double v = (*rings[g])[i];
            setFieldText(Text1[g * 3 + i], i == 2 && v == 0.0 ? QStringLiteral("0") : step(v));
        }
    setFieldText(Text2, step(s_.net.NetStepAzimuthCommon));
    setFieldText(Text3, step(s_.net.NetStepBias));
    s_.net.NetFieldsUnfilled = false;
    setFieldText(Text5, fmt(s_.net.NetStepInitialSum, 3, sep));
    const double t = s_.net.NetTemperature;
    setFieldText(Text6, t == std::floor(t) ? fmt(t, 0, sep) : fmt(t, 2, sep));
    for (int n : {4, 5}) Image[static_cast<std::size_t>(n)]->move(Image[6]->x(), Image[n]->y());
    ОтрисовкаШкалы();
}

void FormNeuro::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    Form_Activate();
}

void FormNeuro::Command1_Click()
{
    if (s_.net.NetTrainingRunning) {
        // The worker reads the temperature: the run lowers it to 0.05 at its next loop test.
        if (training_ && training_->thread && training_->run) training_->run->requestStop();
        else s_.net.NetTemperature = 0.05f;  // no worker reads it: a run left the flag set
        return;
    }
    s_.net.NetFieldsUnfilled = true;
    QDialog::reject();
}

void FormNeuro::reject()
{
    if (closingByFrame_) {
        QDialog::reject();
        return;
    }
    Command1_Click();  // Esc is "Отмена"
}

void FormNeuro::closeEvent(QCloseEvent* e)
{
    if (s_.net.NetTrainingRunning) {  // a run ends by "Отмена", not by closing its window
        e->ignore();
        return;
    }
    // The frame's close box closes without the reset that "Отмена" makes.
    closingByFrame_ = true;
    QDialog::closeEvent(e);
    closingByFrame_ = false;
}

void FormNeuro::Command5_Click()
{
    if (!help_) help_ = new FormNeurHelp1(nullptr);
    modal::run(help_);
    if (!modal::nonBlocking()) Form_Activate();
}

// ---- Switches ----

void FormNeuro::select(int n)
{
    QRadioButton* r = option(n);
    if (!r) return;
    r->setChecked(true);
    optionClick(n);
}

void FormNeuro::optionClick(int n)
{
    switch (n) {
    case 1: case 2: case 3: case 15:
        s_.object(s_.CurrentObject).ObjectSelectionKind = static_cast<std::int16_t>(n == 15 ? 4 : n);
        return;
    case 7: s_.net.NetInputType = 0; return;
    case 11: s_.net.NetInputType = 1; return;
    case 8: rangeClick(0); return;
    case 9: rangeClick(1); return;
    case 10: rangeClick(2); return;
    case 12: case 13: case 14: case 16: activationClick(n); return;
    // The regularization target follows the user's choice at once; the program's selections of
    // these two switches (result type 2, the window's loading) store nothing.
    case 19: if (option(19)->isChecked()) s_.net.NetRegularizationType = 2; return;
    case 20: if (option(20)->isChecked()) s_.net.NetRegularizationType = 1; return;
    default:
        if (const int code = resultCodeOf(n)) resultTypeClick(code);
        return;
    }
}

void FormNeuro::runSelectedActivation()
{
    for (int n : {12, 13, 14, 16})
        if (option(n)->isChecked()) {
            activationClick(n);
            return;
        }
}

void FormNeuro::activationClick(int n)
{
    const sv::ActivationChoice c = sv::chooseActivation(n, s_.net.NetResultType, s_.net.NetNonNegative);
    if (c.code >= 0) s_.net.NetActivationKind = static_cast<std::int16_t>(c.code);
    const int W = Picture1->width(), H = Picture1->height();
    const sv::ActivationPlot plot = sv::activationPlot(c, s_.net.NetDirectionRange, W, H);
    Picture1->setPixmap(QPixmap::fromImage(neuro::activationPlotImage(plot, W, H, palette().color(QPalette::Base), !c.axis)));
    if (c.axis) {
        const auto top = [](QLabel* l, int t) {
            if (t >= 0) l->move(l->x(), t);
        };
        top(Label[15], plot.label15Top);
        top(Label[17], plot.label17Top);
        top(Label[16], plot.label16Top);
        const auto show = [](QLabel* l, sv::LabelState st) {
            if (st != sv::LabelState::Unchanged) l->setVisible(st == sv::LabelState::Shown);
        };
        show(Label[21], plot.label21);
        show(Label[24], plot.label24);
    }
    ОтрисовкаШкалы();
}

void FormNeuro::setImage12(int n)
{
    const QPixmap p = Image[static_cast<std::size_t>(n)]->pixmap();
    Image[12]->setPixmap(p);
    Image[12]->setProperty("shows", n);
}

void FormNeuro::rangeClick(int code)
{
    static const char* const kNotation[] = {"[0; 2·π)", "(-π/2; π/2]", "(-π; π]"};
    static const int kPicture[] = {4, 5, 6};
    Label1->setText(QString::fromUtf8(kNotation[code]));
    if (s_.net.NetDirectionRange != code) s_.net.NetDirectionRange = static_cast<std::int16_t>(code);
    for (int p : kPicture) Image[static_cast<std::size_t>(p)]->setVisible(p == kPicture[code]);
    Image[11]->setPixmap(Image[static_cast<std::size_t>(kPicture[code])]->pixmap());
    Image[11]->show();
    if (s_.net.NetResultType != 3) return;
    const int switches[] = {12, 13, 14, 16};
    for (int i = 0; i < 4; ++i) option(switches[i])->setText(QString::fromUtf8(kRangeCaptions[code][i]));
    runSelectedActivation();
    setImage12(kPicture[code]);
}

void FormNeuro::resultTypeClick(int code)
{
    if (s_.net.NetResultType != code) s_.net.NetResultType = static_cast<std::int16_t>(code);
    const sv::ResultTypeInfo& info = sv::resultTypeInfo(code);
    const bool direction = info.family == sv::OutputFamily::Direction;
    const bool unsignedDirection = info.foldsDirection;

    // Range, fields and switches of the frame.
    const auto ranges = [&](bool on) {
        for (int n : {8, 9, 10}) option(n)->setEnabled(on);
        Label1->setEnabled(on);
        Image[11]->setVisible(on);
    };
    const auto commonStep = [&](bool on) {
        Text2->setVisible(on);
        Label[14]->setVisible(on);
    };
    const auto eight = [&](bool on) {
        Check1->setVisible(on);
        Label[27]->setVisible(on);
    };
    if (info.forcedRange == 1) select(9);
    if (info.forcedRange == 2) select(10);
    ranges(info.rangeSwitches);
    if (code <= 3) commonStep(true);
    if (code == 4 || code == 5 || unsignedDirection) commonStep(false);
    eight(code <= 2);
    Check2->setEnabled(code == 4 || code == 5);

    // Regularization.
    QRadioButton* slope = option(20);
    QRadioButton* depth = option(19);
    if (code == 1 || code == 4 || code == 5) {
        slope->show(), slope->setEnabled(true), depth->show(), depth->setEnabled(true), Label[26]->hide();
        if (s_.net.NetRegularizationType == 1) slope->setChecked(true);
        if (s_.net.NetRegularizationType == 2) depth->setChecked(true);
    } else if (code == 2) {
        slope->show(), slope->setChecked(true), depth->show(), depth->setEnabled(false), Label[26]->hide();
    } else if (direction) {
        slope->hide(), depth->hide(), Label[26]->show();
    } else if (code == 7) {
        slope->hide(), slope->setChecked(true), depth->show(), depth->setEnabled(false), Label[26]->hide();
    } else {
        slope->hide(), slope->setChecked(true), depth->hide(), depth->setEnabled(false), Label[26]->hide();
    }

    // Activation captions.
    const char sep = s_.DecimalSeparator;
    const QString setS12 = QStringLiteral("Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/п");
    const QString setS13 = QStringLiteral("Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/п + 1");
    const QString setS16 = QStringLiteral("Cинусоидно-возрастающая:  (sin(Сумма) + Сумма)/(2·п) + ") + fmt(0.5, 1, sep);
    const int range = s_.net.NetDirectionRange;
    const bool rangeKnown = range >= 0 && range <= 2;
    if (code != 3 && code != 7 && code != 8) {
        option(12)->setText(setS12);
        option(13)->setText(setS13);
    }
    if (code <= 2) {
        option(14)->setText(QString::fromUtf8(kSigmoid1));
        option(16)->setText(setS16);
    } else if (code == 3 && rangeKnown) {
        const int switches[] = {12, 13, 14, 16};
        for (int i = 0; i < 4; ++i) option(switches[i])->setText(QString::fromUtf8(kDirectionCaptions[range][i]));
    } else if (code == 4 || code == 5) {
        option(14)->setText(QString::fromUtf8(s_.net.NetNonNegative ? kSigmoid1 : kSigmoid2));
    } else if (unsignedDirection) {
        option(14)->setText(QString::fromUtf8(kSigmoid2));
        if (rangeKnown) option(16)->setText(QString::fromUtf8(kDirectionCaptions[range][3]));
    }

    // Example picture.
    static const int kExample[] = {0, 13, 14, 0, 0, 0, 8, 17, 18, 7, 21, 22};
    if (code == 3) {
        if (rangeKnown) setImage12(4 + range);
    } else if (code == 4) {
        setImage12(s_.net.NetNonNegative ? 19 : 15);
    } else if (code == 5) {
        setImage12(s_.net.NetNonNegative ? 20 : 16);
    } else {
        setImage12(kExample[code]);
    }

    // Activation and the recognition button.
    if (code == 3) select(13);
    else if (unsignedDirection) select(14);
    else if (code != 7 && code != 8) runSelectedActivation();
    static const char* const kRecognition[] = {
        "", "Распознавание глубины обученной нейросетью", "Распознавание наклона обученной нейросетью",
        "Распознавание направления наклона обученной нейросетью",
        "Распознавание глубины от наклона по горизонтали обученной нейросетью",
        "Распознавание глубины от наклона по вертикали обученной нейросетью",
        "Распознавание направления наклона без знака по X обученной нейросетью", "", "",
        "Распознавание направления наклона без знака по Y обученной нейросетью",
        "Распознавание направления наклона без знака под углом 60° обученной нейросетью",
        "Распознавание направления наклона без знака под углом 120° обученной нейросетью"};
    if (code != 7 && code != 8) Command4->setText(QString::fromUtf8(kRecognition[code]));
}

void FormNeuro::Check1_Click() { s_.net.NetEightConnected = Check1->isChecked(); }

void FormNeuro::Check2_Click()
{
    if (Check2->isChecked() && !s_.net.NetNonNegative) {
        s_.net.NetNonNegative = true;
        option(17)->setText(QString::fromUtf8(kOption17));
        option(18)->setText(QString::fromUtf8(kOption18));
    } else if (!Check2->isChecked() && s_.net.NetNonNegative) {
        s_.net.NetNonNegative = false;
        option(17)->setText(QString::fromUtf8(kOption17) + QStringLiteral("·sgn(Наклон по y)"));
        option(18)->setText(QString::fromUtf8(kOption18) + QStringLiteral("·sgn(Наклон по x)"));
    }
    if (option(14)->isChecked()) Option14_Click();
    if (s_.net.NetResultType == 4) setImage12(s_.net.NetNonNegative ? 19 : 15);
    if (s_.net.NetResultType == 5) setImage12(s_.net.NetNonNegative ? 20 : 16);
}

void FormNeuro::ОтрисовкаШкалы()
{
    const int W = Picture2->width(), H = Picture2->height();
    const QImage img = neuro::outputScaleImage(W, H, sv::outputScaleFromZero(s_.net.NetResultType, s_.net.NetDirectionRange),
                                               palette().color(QPalette::Window), palette().color(QPalette::ButtonText));
    Picture2->setPixmap(QPixmap::fromImage(img));
}

// ---- Fields ----

void FormNeuro::setFieldText(QLineEdit* e, const QString& text)
{
    filling_ = true;
    e->setText(text);
    filling_ = false;
    markField(e, true);
}

void FormNeuro::markField(QLineEdit* e, bool ok)
{
    setLiveColour(e, QPalette::Text, ok ? palette().color(QPalette::ButtonText) : QColor(100, 0, 0));
}

void FormNeuro::degreeField(QLineEdit* e, const std::function<void(float)>& store)
{
    if (s_.net.NetFieldsUnfilled) {
        markField(e, true);
        return;
    }
    const std::optional<float> v = sv::readDegreeField(e->text().toStdString(), s_.DecimalSeparator);
    if (v) store(*v);
    markField(e, v.has_value());
}

void FormNeuro::ownScanField(QLineEdit* e, double& setting)
{
    if (s_.net.NetFieldsUnfilled) {
        markField(e, true);
        return;
    }
    const sv::OwnScanResult r = sv::readOwnScanField(e->text().toStdString(), setting);
    if (r.changed) setting = r.value;
    markField(e, r.ok);
}

void FormNeuro::Text1_Change(int index)
{
    const std::array<std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity, &s_.net.NetStepAzimuth,
                                                      &s_.net.NetStepFeedback};
    double& setting = (*rings[static_cast<std::size_t>((index - 1) / 3)])[static_cast<std::size_t>((index - 1) % 3)];
    degreeField(Text1[static_cast<std::size_t>(index - 1)], [&setting](float v) { sv::storeDegreeValue(setting, v); });
}

void FormNeuro::Text2_Change()
{
    degreeField(Text2, [this](float v) { sv::storeDegreeValue(s_.net.NetStepAzimuthCommon, v); });
}

void FormNeuro::Text3_Change() { ownScanField(Text3, s_.net.NetStepBias); }

void FormNeuro::Text5_Change() { ownScanField(Text5, s_.net.NetStepInitialSum); }

void FormNeuro::Text6_Change()
{
    degreeField(Text6, [this](float v) {
        if (s_.net.NetTemperature != v) s_.net.NetTemperature = v;
    });
}

// ---- Projects ----

void FormNeuro::Command3_Click()
{
    // The text box is replaced only by a project read: a cancel or a refused file leaves the
    // project in force shown.
    s_.net.NetIteration = 1;
    s_.net.NetCoolingStarted = false;
    QString path;
    if (chooseProjectFile) {
        path = chooseProjectFile();
    } else if (chooseProjectOpenFile) {
        // Without a project in force, as the File menu's project dialog: the images' folder with
        // "Проект " and the first five characters of the frame file's name proposed. With one, that
        // project is proposed: asked again at a training start, it is one key away.
        const QString project = QString::fromStdString(s_.net.ProjectPath);
        const QString proposed = project.isEmpty() ? QString::fromStdString(sv::proposedProjectFileName(s_.FrameFileName))
                                                   : QFileInfo(project).fileName();
        path = chooseProjectOpenFile(projectFolderOf(s_), proposed);
    }
    if (path.isEmpty()) {
        s_.net.ProjectLoadFailed = true;
        return;
    }
    loadProjectForTraining(path);
}

bool FormNeuro::loadProjectForTraining(const QString& path)
{
    const std::filesystem::path file = std::filesystem::u8path(path.toStdString());
    // The settings, the objects and the annealing steps of the file, all shown as read.
    sv::ProjectReadOutcome read =
        sv::readProjectForTraining(file, s_.net, training_->memory.NetStartTemperature, s_.DecimalSeparator, report);
    Text4->show();
    if (!read.ok) {
        // A refused file leaves the project in force, its text included.
        s_.net.ProjectLoadFailed = true;
        return false;
    }
    Text4->setPlainText(QString::fromStdString(read.echo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // The reference objects are the network's own: the open image objects do not change.
    s_.net = std::move(read.values);
    s_.net.ProjectPath = path.toStdString();
    s_.net.ProjectLoadFailed = false;
    showLoadedSettings();
    return true;
}

void FormNeuro::showLoadedSettings()
{
    const char sep = s_.DecimalSeparator;
    showProjectName();
    showSettingsInForce(true);
    Command2->setEnabled(true);
    Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    Command2->setDefault(true);
    const auto& loaded = s_.current().CurrentFrameLoaded;
    if (loaded[0] && loaded[1] && loaded[2] && loaded[3]) Command4->setEnabled(true);
    Command3->setText(QStringLiteral("Загрузить другой проект для обучения"));
    // The fields show what was read; showing it does not store it again.
    const std::array<const std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity,
                                                            &s_.net.NetStepAzimuth, &s_.net.NetStepFeedback};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t i = 0; i < 3; ++i) setFieldText(Text1[g * 3 + i], fmt((*rings[g])[i], 3, sep));
    setFieldText(Text2, fmt(s_.net.NetStepAzimuthCommon, 3, sep));
    setFieldText(Text3, fmt(s_.net.NetStepBias, 3, sep));
    setFieldText(Text5, fmt(s_.net.NetStepInitialSum, 3, sep));
    const double t = s_.net.NetTemperature;
    setFieldText(Text6, t == std::floor(t) ? fmt(t, 0, sep) : fmt(t, 2, sep));
    update();
    s_.net.NetSettingsChanged = false;
}

void FormNeuro::showProjectName()
{
    // The name after the last separator of either kind, so that Windows paths split as well.
    const std::string& p = s_.net.ProjectPath;
    const std::size_t cut = p.find_last_of("\\/");
    s_.net.ProjectFileName = cut == std::string::npos ? p : p.substr(cut + 1);
    setWindowTitle(QStringLiteral("Обучение нейросети. Проект: ") + QString::fromStdString(s_.net.ProjectFileName));
}

void FormNeuro::showSettingsInForce(bool regionFromProject)
{
    // The result-type handler forces a range and the switches' handlers store their own choices:
    // the project's values are kept aside and put back, so that the window shows them.
    const int type = s_.net.NetResultType;
    const int range = s_.net.NetDirectionRange;
    const int regularization = s_.net.NetRegularizationType;
    sv::fitActivationKindToResultType(s_.net);
    const int activation = s_.net.NetActivationKind;

    Check1->setChecked(s_.net.NetEightConnected);
    Check2->setChecked(s_.net.NetNonNegative);
    if (type >= 1 && type <= 11) {
        select(kResultOption[type]);
        const bool ranged = type <= 3;
        for (int n : {8, 9, 10}) option(n)->setEnabled(ranged);
        Label1->setEnabled(ranged);
        if (ranged && range >= 0 && range <= 2) {
            s_.net.NetDirectionRange = static_cast<std::int16_t>(range);
            select(8 + range);
        }
    }
    s_.net.NetRegularizationType = regularization;
    if (type != 2 && type != 7 && type != 8) {
        if (regularization == 1) option(20)->setChecked(true);
        if (regularization == 2) option(19)->setChecked(true);
    }
    static const int kRegionOption[] = {0, 1, 2, 3, 15};
    const int kind = regionFromProject ? s_.net.reference(1).ObjectSelectionKind : 0;
    if (kind >= 1 && kind <= 4) select(kRegionOption[kind]);
    if (s_.net.NetInputType == 0) select(7);
    if (s_.net.NetInputType == 1) select(11);
    s_.net.NetActivationKind = static_cast<std::int16_t>(activation);
    switch (activation) {
    case 0: case 3: select(12); break;
    case 1: case 4: select(13); break;
    case 2: case 5: case 8: select(14); break;
    case 6: case 7: case 9: select(16); break;
    default: break;
    }
}
