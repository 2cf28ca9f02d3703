#include "ui/network/FormNeuro.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>

#include "engine/app/state/session.h"
#include "engine/core/number_format.h"
#include "ui/app/ProjectCommands.h"

namespace {

struct OptionText {
    int number;
    const char* caption;
};

// The switches by group: result type, direction range, shape, input data, activation,
// regularization. The window's full layout comes with its own pictures and notes.
const OptionText kResultOptions[] = {
    {4, "Глубина"}, {5, "Угол наклона"}, {6, "Направление наклона (угол)"}, {18, "Псевдоглубина по горизонтали"},
    {17, "Псевдоглубина по вертикали"}, {23, "Направление без знака по горизонтали"}, {21, "Знак наклона по горизонтали"},
    {22, "Знак наклона по вертикали"}, {24, "Направление без знака по вертикали"}, {25, "Направление без знака, 60°"},
    {26, "Направление без знака, 120°"}};
const OptionText kRangeOptions[] = {{8, "[0; 2п)"}, {9, "(-п/2; п/2]"}, {10, "(-п; п]"}};
const OptionText kShapeOptions[] = {{1, "Шар"}, {2, "Плоскость"}, {3, "Вертикальный цилиндр"}, {15, "Горизонтальный цилиндр"}};
const OptionText kInputOptions[] = {{7, "Интенсивность, эллиптичность и азимут"}, {11, "Интенсивности при 0°, 45°, 90°, 135°"}};
const OptionText kActivationOptions[] = {{12, "(sin(x)+x)/п"}, {13, "(sin(x)+x)/п + 1"}, {14, "Сигмоидная"}, {16, "Другая"}};
const OptionText kRegularizationOptions[] = {{20, "По наклону"}, {19, "По глубине"}};

// "0.000" with the system's separator.
QString steps3(double v, char sep) { return QString::fromStdString(sv::formatFixedPattern(v, 3, sep)); }

}  // namespace

FormNeuro::FormNeuro(sv::Session& session, QWidget* parent) : QDialog(parent), s_(session)
{
    setObjectName(QStringLiteral("FormNeuro"));
    setWindowTitle(QStringLiteral("Обучение нейросети"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(QStringLiteral("Обучение нейросети распознаванию ориентации поверхности по угловой "
                                           "изменчивости отражательной способности и параметрам поляризации."),
                            this);
    text->setWordWrap(true);
    layout->addWidget(text);

    auto* buttons = new QHBoxLayout;
    const auto button = [&](QPushButton*& b, const char* name, const QString& caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        buttons->addWidget(b);
    };
    button(Command3, "Command3", QStringLiteral("Загрузить проект для обучения"));
    button(Command2, "Command2", QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ"));
    button(Command4, "Command4", QStringLiteral("Распознать"));
    Command2->setEnabled(false);
    Command4->setEnabled(false);
    layout->addLayout(buttons);
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });

    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    const auto group = [&](const char* title, const OptionText* options, std::size_t count, int row, int column) {
        auto* box = new QGroupBox(QString::fromUtf8(title), this);
        auto* v = new QVBoxLayout(box);
        auto* exclusive = new QButtonGroup(box);
        for (std::size_t i = 0; i < count; ++i) {
            auto* r = new QRadioButton(QString::fromUtf8(options[i].caption), box);
            r->setObjectName(QStringLiteral("Option%1").arg(options[i].number));
            exclusive->addButton(r);
            v->addWidget(r);
            Option[static_cast<std::size_t>(options[i].number)] = r;
        }
        grid->addWidget(box, row, column);
        return box;
    };
    group("Результат", kResultOptions, std::size(kResultOptions), 0, 0);
    QGroupBox* ranges = group("Диапазон углов направления", kRangeOptions, std::size(kRangeOptions), 1, 0);
    Label1 = new QLabel(QStringLiteral("Диапазон углов направления"), ranges);
    Label1->setObjectName(QStringLiteral("Label1"));
    ranges->layout()->addWidget(Label1);
    group("Эталонный объект", kShapeOptions, std::size(kShapeOptions), 0, 1);
    group("Входящие данные", kInputOptions, std::size(kInputOptions), 1, 1);
    group("Функция активации", kActivationOptions, std::size(kActivationOptions), 0, 2);
    QGroupBox* regularization = group("Регуляризация", kRegularizationOptions, std::size(kRegularizationOptions), 1, 2);
    Check1 = new QCheckBox(QStringLiteral("Восьмисвязное соседство вместо четырёхсвязного"), regularization);
    Check1->setObjectName(QStringLiteral("Check1"));
    regularization->layout()->addWidget(Check1);
    connect(Check1, &QCheckBox::toggled, this, [this](bool on) {
        if (on) s_.NetEightConnected = true;
    });
    option(20)->setChecked(true);

    auto* steps = new QGridLayout;
    for (int i = 0; i < 12; ++i) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("Text1_%1").arg(i + 1));
        e->setMaximumWidth(70);
        steps->addWidget(e, i / 3, i % 3);
        Text1[static_cast<std::size_t>(i)] = e;
    }
    const auto field = [&](QLineEdit*& e, const char* name, const QString& caption, int row) {
        e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setMaximumWidth(70);
        steps->addWidget(new QLabel(caption, this), row, 3);
        steps->addWidget(e, row, 4);
    };
    field(Text2, "Text2", QStringLiteral("Шаг азимута общий"), 0);
    field(Text3, "Text3", QStringLiteral("Шаг смещения"), 1);
    field(Text5, "Text5", QStringLiteral("Шаг начальной суммы"), 2);
    field(Text6, "Text6", QStringLiteral("Температура"), 3);
    Text6->setText(QStringLiteral("6"));
    layout->addLayout(steps);

    Text4 = new QPlainTextEdit(this);
    Text4->setObjectName(QStringLiteral("Text4"));
    Text4->setReadOnly(true);
    Text4->setMinimumHeight(160);
    Text4->hide();
    layout->addWidget(Text4);

    auto* close = new QPushButton(QStringLiteral("Закрыть"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    layout->addWidget(close);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    report = [this](const sv::ProjectMessage& m) { showProjectMessage(this, m); };
}

void FormNeuro::select(int n)
{
    if (QRadioButton* r = option(n)) r->setChecked(true);
}

void FormNeuro::Command3_Click()
{
    s_.NetIteration = 1;
    Text4->clear();
    s_.NetCoolingStarted = false;
    QString path;
    if (chooseProjectFile) {
        path = chooseProjectFile();
    } else {
        const QString folder = s_.ProjectPath.empty() ? QDir::currentPath()
                                                      : QFileInfo(QString::fromStdString(s_.ProjectPath)).absolutePath();
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Загрузить проект"), folder,
                                            QStringLiteral("Файл проекта распознавания (*.txp)"));
    }
    if (path.isEmpty()) {
        s_.ProjectLoadFailed = true;
        return;
    }
    loadProjectForTraining(path);
}

bool FormNeuro::loadProjectForTraining(const QString& path)
{
    const std::filesystem::path file = std::filesystem::u8path(path.toStdString());
    sv::ProjectReadOutcome read = sv::readProjectFile(file, s_, 1, s_.DecimalSeparator, report);
    Text4->show();
    Text4->setPlainText(QString::fromStdString(read.echo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!read.ok) {
        s_.ProjectLoadFailed = true;
        return false;
    }
    // The reference objects are the network's own: the open image objects do not change.
    static_cast<sv::NetworkSettings&>(s_) = std::move(read.values);
    s_.ProjectPath = path.toStdString();
    s_.ProjectLoadFailed = false;
    if (read.eightConnectedRead) Check1->setChecked(true);
    if (read.regularizationRead == 1) select(20);
    if (read.regularizationRead == 2) select(19);
    showLoadedSettings();
    return true;
}

void FormNeuro::showLoadedSettings()
{
    const char sep = s_.DecimalSeparator;
    // The name after the last separator of either kind, so that Windows paths split as well.
    const std::string& p = s_.ProjectPath;
    const std::size_t cut = p.find_last_of("\\/");
    s_.ProjectFileName = cut == std::string::npos ? p : p.substr(cut + 1);

    Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    Command2->setDefault(true);
    Command3->setText(QStringLiteral("Загрузить другой проект для обучения"));
    setWindowTitle(QStringLiteral("Обучение нейросети. Проект: ") + QString::fromStdString(s_.ProjectFileName));
    const std::array<const std::array<double, 3>*, 4> rings{&s_.NetStepIntensity, &s_.NetStepEllipticity,
                                                            &s_.NetStepAzimuth, &s_.NetStepFeedback};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t i = 0; i < 3; ++i) Text1[g * 3 + i]->setText(steps3((*rings[g])[i], sep));
    Text2->setText(steps3(s_.NetStepAzimuthCommon, sep));
    Text3->setText(steps3(s_.NetStepBias, sep));
    Text5->setText(steps3(s_.NetStepInitialSum, sep));
    const double t = s_.NetTemperature;
    Text6->setText(QString::fromStdString(t == std::floor(t) ? sv::formatFixedPattern(t, 0, sep)
                                                              : sv::formatFixedPattern(t, 2, sep)));

    if (s_.NetRegularizationType == 1) select(20);
    if (s_.NetRegularizationType == 2) select(19);

    static const int kResultOption[] = {0, 4, 5, 6, 18, 17, 23, 21, 22, 24, 25, 26};
    const int type = s_.NetResultType;
    if (type >= 1 && type <= 11) {
        select(kResultOption[type]);
        const bool ranged = type <= 3;
        for (int n : {8, 9, 10}) option(n)->setEnabled(ranged);
        Label1->setEnabled(ranged);
        if (ranged && s_.NetDirectionRange >= 0 && s_.NetDirectionRange <= 2) select(8 + s_.NetDirectionRange);
        if (type == 2) select(20);
        if (type == 4 || type == 5) {
            if (s_.NetActivationKind == 2 && !s_.NetNonNegative) s_.NetActivationKind = 8;
            if (s_.NetActivationKind == 8 && s_.NetNonNegative) s_.NetActivationKind = 2;
        }
        if (type == 6 || type >= 9)
            if (s_.NetActivationKind == 2) s_.NetActivationKind = 8;
    }
    switch (s_.reference(1).ObjectSelectionKind) {
    case 1: select(1); break;
    case 2: select(2); break;
    case 3: select(3); break;
    case 4: select(15); break;
    default: break;
    }
    if (s_.NetInputType == 0) select(7);
    if (s_.NetInputType == 1) select(11);
    switch (s_.NetActivationKind) {
    case 0: case 3: select(12); break;
    case 1: case 4: select(13); break;
    case 2: case 5: case 8: select(14); break;
    case 6: case 7: case 9: select(16); break;
    default: break;
    }
    Command2->setEnabled(true);
    const auto& loaded = s_.CurrentFrameLoaded;
    if (loaded[0] && loaded[1] && loaded[2] && loaded[3]) Command4->setEnabled(true);
    update();
    s_.NetSettingsChanged = false;
}
