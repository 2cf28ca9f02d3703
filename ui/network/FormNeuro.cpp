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
#include <algorithm>
#include <cmath>

#include "engine/app/session.h"
#include "engine/core/number_format.h"
#include "engine/network/activation_plot.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/core/typed_box.h"
#include "engine/network/example_pictures.h"
#include "engine/network/output_scale.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_writer.h"
#include "engine/network/result_type_controls.h"
#include "engine/network/step_fields.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_tool.h"
#include "engine/app/training_start.h"
#include "ui/network/project_dialogs.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal_gate.h"
#include "ui/core/yes_no_question.h"
#include "ui/core/modal.h"
#include "ui/core/Shell.h"
#include "ui/core/window_keys.h"
#include "ui/network/FormNeurHelp1.h"
#include "ui/network/FormSaveLoadCoordin.h"
#include "ui/network/neuro_pictures.h"
#include "ui/network/neuro_widgets.h"

using neuro::kOption17;
using neuro::kOption18;
using neuro::place;
using neuro::setLiveColour;
using neuro::twips;

namespace {

// A step field's text: its pattern of `decimals` decimals, or as many more as it takes to read back
// as the step held (a step of 0.00001 shows as such, not as "0.000", which would be read as 0).
QString stepText(double v, int decimals, char sep) { return QString::fromStdString(sv::formatFixedAsSingle(v, decimals, sep)); }

// "0.00#": two decimals at least, three at most, more where the step needs them.
QString stepTextTwoOrThree(double v, char sep)
{
    std::string t = sv::formatFixedPattern(v, 3, sep);
    if (t.back() == '0') t.pop_back();
    return QString::fromStdString(sv::writtenAsSingle(t, v, 3, sep));
}

// The captions of the activation switches under result type 3 by range, written by the range
// switches with the factors of π (the result-type switch writes them without).
const char* const kRangeCaptions[3][4] = {
    {"Cинусоидная:  sin(Сумма/2-п/2)·п + п", "Кусочносинусоидная:  sin(Сумма/2-п/2)·п + п  от 0 до 2п",
     "Кусочнолинейная:  (Сумма)  в диапазоне от 0 до 2п", "Обратная кусочносинусоидная:  —sin(Сумма/2-п/2)·п + п  от 0 до 2п"},
    {"Cинусоидная:  sin(Сумма)·п/2", "Кусочносинусоидная:  sin(Сумма)·п/2  от —п/2 до п/2", "Кусочнолинейная:  Сумма  от —п/2 до п/2",
     "Обратная кусочносинусоидная:  —sin(Сумма)·п/2  от —п/2 до п/2"},
    {"Cинусоидная:  sin(Сумма/2)·п", "Кусочносинусоидная:  sin(Сумма/2)·п  от —п до п", "Кусочнолинейная:  (Сумма)  от —п до п",
     "Обратная кусочносинусоидная:  —sin(Сумма/2)·п  от —п до п"},
};

// Switch number → result-type code and back.
const int kResultOption[] = {0, 4, 5, 6, 18, 17, 23, 21, 22, 24, 25, 26};
int resultCodeOf(int option)
{
    for (int code = 1; code <= 11; ++code)
        if (kResultOption[code] == option) return code;
    return 0;
}

}  // namespace

FormNeuro::FormNeuro(sv::Session& session, QWidget* parent)
    : QDialog(parent), s_(session), object_(session.CurrentObject)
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
    // Return presses the focused button; away from the buttons it starts the training, the default.
    window_keys::pressFocusedButtonOnReturn(this);

    report = [this](const sv::ProjectMessage& m) { showProjectMessage(this, m); };
    askLoadWeights = [this](const QString& folder, const QString& project) {
        FormSaveLoadCoordin prompt(folder, project, this);
        prompt.exec();
        return prompt.answer;
    };
    chooseWeightsFile = [this](const QString& folder) {
        return file_dialog::openFileName(this, QStringLiteral("Загрузить весовые коэффициенты"), folder,
                                         QStringLiteral("Файл весовых коэффициентов (*.txt)"));
    };
    askYesNo = [this](const QString& title, const QString& q) {
        OwnKeysQuestion question;
        question.title = title;
        question.text = q;
        return askWithOwnKeys(this, question) == QMessageBox::Yes;
    };
    showMessage = [this](const QString& title, const QString& text, bool error) {
        tellWithOwnKeys(this, error ? QMessageBox::Critical : QMessageBox::NoIcon, title, text);
    };
    showBuildMessage = [this](const sv::BuildMessage& m) {
        static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Warning, QMessageBox::Critical,
                                                  QMessageBox::Question};
        tellWithOwnKeys(this, icons[static_cast<int>(m.icon)], QString::fromStdString(m.title),
                        QString::fromStdString(m.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    };
    chooseGreyRule = [this](int object) -> std::optional<sv::GreyRule> {
        if (Shell* shell = shellOf(this)) return shell->askGreyRuleOfReference(object);
        return sv::GreyRule{};
    };
    askLoadSelection = [this](const QString& text) {
        return askYesNoOrClose(this, QStringLiteral("Загрузить координаты выделения на изображении?"), text, true);
    };
    chooseProjectSaveFile = [this](const QString& folder, const QString& proposed) {
        // The dialog adds ".txp", refuses a frame an object was read from and asks before replacing
        // the file of that name.
        return file_dialog::saveFileName(this, {QStringLiteral("Сохранить проект"), folder, proposed,
                                                QStringLiteral("Файл проекта распознавания (*.txp)"), QStringLiteral("txp"), {},
                                                file_dialog::refuseFilesRead([this] { return projectSaveReads(); })});
    };
    chooseProjectOpenFile = [this](const QString& folder, const QString& proposed) {
        const modal::Scope open;
        QFileDialog d(this, QStringLiteral("Загрузить проект"), folder, QStringLiteral("Файл проекта распознавания (*.txp)"));
        d.setFileMode(QFileDialog::ExistingFile);
        file_dialog::prepare(d);
        if (!proposed.isEmpty()) d.selectFile(proposed);
        return file_dialog::exec(d) == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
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

// ---- Loading, activation, closing ----

void FormNeuro::Form_Load()
{
    const auto& loaded = s_.object(object_).CurrentFrameLoaded;
    if (loaded[0] && loaded[1] && loaded[2] && loaded[3]) {
        Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейросети с текущих изображений"));
        Command2->setDefault(true);
    } else {
        Command2->setEnabled(false);
        Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    }
    // The region switches show the shape of the object the window is opened over: none for the
    // rectangle tool before it draws, nor for the sphere tool before its boundary is fitted.
    const int kind = sv::selectionInForce(s_.object(object_)).kind;
    if (kind >= 1 && kind <= 4) {
        showRegion(kind);
        for (int n : {2, 3, 15}) option(n)->setEnabled(kind != 1);
        if (kind != 1) option(1)->setEnabled(false);
    }
    if (!s_.net.ProjectPath.empty()) {
        // A project is in force (opened from the File menu or loaded here before): the window
        // shows its settings instead of the fresh window's defaults, and says so. Until a project
        // is loaded or written here, the selections a run keeps are the result windows'.
        showSettingsInForce(false);
        setWindowTitle(QStringLiteral("Обучение нейросети. Настройки проекта: %1, выделения главного окна")
                           .arg(QString::fromStdString(fileNameOf(s_.net.ProjectPath))));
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
    const auto step = [&](double v) { return first ? stepTextTwoOrThree(v, sep) : stepText(v, 3, sep); };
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
    setFieldText(Text5, stepText(s_.net.NetStepInitialSum, 3, sep));
    setFieldText(Text6, QString::fromStdString(sv::temperatureFieldText(s_.net.NetTemperature, sep)));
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

void FormNeuro::showRegion(int kind)
{
    static const int kRegionOption[] = {0, 1, 2, 3, 15};
    if (kind >= 1 && kind <= 4) option(kRegionOption[kind])->setChecked(true);
}

void FormNeuro::optionClick(int n)
{
    switch (n) {
    // Only the user's own click stores a shape, into the object the window was opened over (the
    // window is modal, so that object stays in front); the program shows shapes by `showRegion`.
    case 1: case 2: case 3: case 15:
        sv::setSelectionKind(s_.object(object_), n == 15 ? 4 : n);
        // The object's map follows at once: a sphere switched on over a rectangle is its fitted
        // boundary, framed and named, and what the tables and the project then use.
        if (Shell* shell = shellOf(this)) shell->showSelectionKindOf(object_);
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
    showStartCaption();  // the range is part of what the training data are built from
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
    showStartCaption();  // so is the result type
    const auto controls = [this, code] {
        return sv::resultTypeControls(code, s_.net.NetDirectionRange, s_.net.NetNonNegative, s_.net.NetRegularizationType,
                                      s_.DecimalSeparator);
    };
    sv::ResultTypeControls c = controls();
    // Range, fields and switches of the frame; the captions follow the range a type forces.
    if (c.rangeOption) {
        select(*c.rangeOption);
        c = controls();
    }
    for (int n : {8, 9, 10}) option(n)->setEnabled(c.rangeSwitches);
    Label1->setEnabled(c.rangeSwitches);
    Image[11]->setVisible(c.rangeSwitches);
    if (c.commonStep) {
        Text2->setVisible(*c.commonStep);
        Label[14]->setVisible(*c.commonStep);
    }
    Check1->setVisible(c.eightConnected);
    Label[27]->setVisible(c.eightConnected);
    Check2->setEnabled(c.nonNegativeSwitch);

    // Regularization.
    const auto apply = [](QRadioButton* b, const sv::SwitchControl& sc) {
        b->setVisible(sc.visible);
        if (sc.enabled) b->setEnabled(*sc.enabled);
        if (sc.checked) b->setChecked(*sc.checked);
    };
    apply(option(20), c.slopeRegularization);
    apply(option(19), c.depthRegularization);
    Label[26]->setVisible(c.directionNote);

    for (const auto& [n, caption] : c.activationCaptions) option(n)->setText(QString::fromStdString(caption));
    if (c.examplePicture) setImage12(*c.examplePicture);
    if (c.selectActivation) select(*c.selectActivation);
    else if (c.rerunActivation) runSelectedActivation();
    if (c.recognitionCaption) Command4->setText(QString::fromStdString(*c.recognitionCaption));
}

void FormNeuro::Check1_Click()
{
    s_.net.NetEightConnected = Check1->isChecked();
    showStartCaption();
}

void FormNeuro::Check2_Click()
{
    // The captions follow the box, also when a loaded project has set the setting already.
    s_.net.NetNonNegative = Check2->isChecked();
    option(17)->setText(QString::fromUtf8(kOption17) + (s_.net.NetNonNegative ? QString() : QStringLiteral("·sgn(Наклон по y)")));
    option(18)->setText(QString::fromUtf8(kOption18) + (s_.net.NetNonNegative ? QString() : QStringLiteral("·sgn(Наклон по x)")));
    if (option(14)->isChecked()) Option14_Click();
    if (s_.net.NetResultType == 4) setImage12(s_.net.NetNonNegative ? 19 : 15);
    if (s_.net.NetResultType == 5) setImage12(s_.net.NetNonNegative ? 20 : 16);
    showStartCaption();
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
    typedByUser_.erase(e);
    if (const auto t = typedFields_.find(e); t != typedFields_.end()) t->second->written(fieldSetting(e));
    markField(e, true);
}

double* FormNeuro::stepSetting(const QLineEdit* e) const
{
    const std::array<std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity, &s_.net.NetStepAzimuth,
                                                      &s_.net.NetStepFeedback};
    for (std::size_t i = 0; i < Text1.size(); ++i)
        if (Text1[i] == e) return &(*rings[i / 3])[i % 3];
    if (e == Text2) return &s_.net.NetStepAzimuthCommon;
    if (e == Text3) return &s_.net.NetStepBias;
    if (e == Text5) return &s_.net.NetStepInitialSum;
    return nullptr;
}

double FormNeuro::fieldSetting(const QLineEdit* e) const
{
    if (const double* step = stepSetting(e)) return *step;
    return s_.net.NetTemperature;
}

void FormNeuro::markField(QLineEdit* e, bool ok)
{
    setLiveColour(e, QPalette::Text, ok ? palette().color(QPalette::ButtonText) : QColor(100, 0, 0));
}

// A refused text (no number, one read as another number than it shows, one too large or too small
// to hold) leaves the setting the field showed when the text began.
void FormNeuro::degreeField(QLineEdit* e, double& setting, bool comparedAsSingle)
{
    if (s_.net.NetFieldsUnfilled) {
        markField(e, true);
        return;
    }
    std::optional<double> typed;
    if (const std::optional<float> v = sv::readDegreeField(e->text().toStdString(), s_.DecimalSeparator)) {
        double next = setting;
        if (comparedAsSingle)
            sv::storeDegreeValue(next, *v);
        else
            next = *v;
        typed = next;
    }
    setting = typedFields_.at(e)->changed(typed);
    markField(e, typed.has_value());
}

void FormNeuro::ownScanField(QLineEdit* e, double& setting)
{
    if (s_.net.NetFieldsUnfilled) {
        markField(e, true);
        return;
    }
    const sv::OwnScanResult r = sv::readOwnScanField(e->text().toStdString(), setting);
    setting = typedFields_.at(e)->changed(r.ok ? std::optional<double>(r.value) : std::nullopt);
    markField(e, r.ok);
}

void FormNeuro::Text1_Change(int index)
{
    const std::array<std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity, &s_.net.NetStepAzimuth,
                                                      &s_.net.NetStepFeedback};
    double& setting = (*rings[static_cast<std::size_t>((index - 1) / 3)])[static_cast<std::size_t>((index - 1) % 3)];
    degreeField(Text1[static_cast<std::size_t>(index - 1)], setting, true);
}

void FormNeuro::Text2_Change() { degreeField(Text2, s_.net.NetStepAzimuthCommon, true); }

void FormNeuro::Text3_Change() { ownScanField(Text3, s_.net.NetStepBias); }

void FormNeuro::Text5_Change() { ownScanField(Text5, s_.net.NetStepInitialSum); }

void FormNeuro::Text6_Change()
{
    double temperature = s_.net.NetTemperature;
    degreeField(Text6, temperature, false);
    s_.net.NetTemperature = static_cast<float>(temperature);
}

// ---- Projects ----

void FormNeuro::Command3_Click() { openProjectForTraining(false); }

void FormNeuro::openProjectForTraining(bool forStart)
{
    // The text box is emptied before the file is asked for: the reader echoes into it, and a
    // cancel or a refused file leaves it empty, the project in force otherwise as it was.
    s_.net.NetIteration = 1;
    Text4->clear();
    s_.net.NetCoolingStarted = false;
    QString path;
    if (chooseProjectFile) {
        path = chooseProjectFile();
    } else if (chooseProjectOpenFile) {
        // "Проект " and the first five characters of the frame file's name are proposed whenever
        // that name is longer than four characters; otherwise the dialog keeps the name it last
        // held, the project in force.
        QString proposed = QString::fromStdString(sv::proposedProjectFileName(s_.FrameFileName));
        if (proposed.isEmpty() && !s_.net.ProjectPath.empty())
            proposed = QFileInfo(QString::fromStdString(s_.net.ProjectPath)).fileName();
        path = chooseProjectOpenFile(projectFolderOf(s_), proposed);
    }
    if (path.isEmpty()) {
        s_.net.ProjectLoadFailed = true;
        return;
    }
    loadProjectForTraining(path, forStart, forStart);
}

bool FormNeuro::loadProjectForTraining(const QString& path, bool keepShownSteps, bool forStart)
{
    // What the user typed into the step and temperature fields since the program last wrote them.
    std::vector<std::pair<const QLineEdit*, double>> typed;
    if (keepShownSteps)
        for (const QLineEdit* e : typedByUser_) typed.emplace_back(e, fieldSetting(e));
    const std::filesystem::path file = std::filesystem::u8path(path.toStdString());
    // The settings, the objects and the annealing steps of the file, all shown as read. A project
    // loaded is read over what a window just opened holds, so that it carries nothing of the project
    // before (a line it lacks, a change method of 0, is a fresh window's); a start reads its project
    // again over what this window holds, the switches and fields as the user left them.
    const sv::NetworkSettings base = forStart ? s_.net : sv::projectOpenBase(sv::freshNetworkWindowSettings(), s_.net);
    float startTemperature = forStart ? training_->memory.NetStartTemperature : sv::TrainingMemory{}.NetStartTemperature;
    sv::ProjectReadOutcome read = sv::loadTrainingProject(file, base, startTemperature, s_.DecimalSeparator, report);
    Text4->show();
    // The text box shows what the reader echoed, of a refused file as far as it was read.
    Text4->setPlainText(QString::fromStdString(read.echo).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    if (!read.ok) {
        // A refused file leaves the project in force.
        s_.net.ProjectLoadFailed = true;
        return false;
    }
    // The reference objects are the network's own: the open image objects do not change. The
    // window now shows this project, and a new run trains its objects.
    s_.net = std::move(read.values);
    training_->memory.NetStartTemperature = startTemperature;
    // A start reads its project for the objects and the settings; what the user typed into a step
    // or the temperature stays in force, and the other fields show what the file gives. The run
    // trains what the fields show.
    for (const auto& [e, value] : typed) {
        if (double* step = stepSetting(e)) *step = value;
        else s_.net.NetTemperature = static_cast<float>(value);
    }
    s_.net.ProjectPath = path.toStdString();
    s_.net.ProjectLoadFailed = false;
    projectShown_ = true;
    // The window is ready to start training on this project: a new run, even on the same file.
    training_->memory.NetContinueTraining = false;
    showLoadedSettings();
    // The fields the user typed into still show the user's values, not the file's: a later start
    // that reads the project again (this one declined at a later prompt) keeps them as well.
    for (const auto& entry : typed) typedByUser_.insert(entry.first);
    // What holds for the project now taken (an addition kept as another single), over the window
    // that shows it; a start tells it once its run goes.
    // Which file a run reads for a frame where another of the same name could have been.
    if (const std::string chosen = sv::projectFrameChoiceText(sv::projectFrameChoices(s_.net, file.parent_path()));
        !chosen.empty())
        read.noticesIfTaken.push_back({sv::ProjectMessage::Notice, sv::kProjectFrameChoiceTitle, chosen});
    ProjectNotices notices{s_.net.ProjectPath, std::move(read.noticesIfTaken)};
    if (forStart) startNotices_ = std::move(notices);
    else tellProjectNotices(notices, true);
    return true;
}

void FormNeuro::tellProjectNotices(const ProjectNotices& read, bool fresh)
{
    if (fresh || toldNotices_.path != read.path) toldNotices_ = {read.path, {}};
    std::vector<std::string>& told = toldNotices_.texts;
    for (const sv::ProjectMessage& m : read.notices) {
        if (!fresh && std::find(told.begin(), told.end(), m.text) != told.end()) continue;
        told.push_back(m.text);
        report(m);
    }
}

void FormNeuro::showLoadedSettings()
{
    const char sep = s_.DecimalSeparator;
    showProjectName();
    showSettingsInForce(true);
    Command2->setEnabled(true);
    Command2->setText(QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
    Command2->setDefault(true);
    const auto& loaded = s_.object(object_).CurrentFrameLoaded;
    if (loaded[0] && loaded[1] && loaded[2] && loaded[3]) Command4->setEnabled(true);
    Command3->setText(QStringLiteral("Загрузить другой проект для обучения"));
    // The fields show what was read, each with the decimals its value needs; showing it does not
    // store it again.
    const std::array<const std::array<double, 3>*, 4> rings{&s_.net.NetStepIntensity, &s_.net.NetStepEllipticity,
                                                            &s_.net.NetStepAzimuth, &s_.net.NetStepFeedback};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t i = 0; i < 3; ++i) setFieldText(Text1[g * 3 + i], stepText((*rings[g])[i], 3, sep));
    setFieldText(Text2, stepText(s_.net.NetStepAzimuthCommon, 3, sep));
    setFieldText(Text3, stepText(s_.net.NetStepBias, 3, sep));
    setFieldText(Text5, stepText(s_.net.NetStepInitialSum, 3, sep));
    setFieldText(Text6, QString::fromStdString(sv::temperatureFieldText(s_.net.NetTemperature, sep)));
    update();
    s_.net.NetSettingsChanged = false;
}

std::string FormNeuro::fileNameOf(const std::string& path)
{
    // The name after the last separator of either kind, so that Windows paths split as well.
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

void FormNeuro::showProjectName()
{
    s_.net.ProjectFileName = fileNameOf(s_.net.ProjectPath);
    setWindowTitle(QStringLiteral("Обучение нейросети. Проект: ") + QString::fromStdString(s_.net.ProjectFileName));
}

void FormNeuro::showSettingsInForce(bool regionFromProject)
{
    // The settings take the values the window's switches and fields give them (the command line's
    // training takes the same); the switches' handlers store their own choices on the way, so the
    // values are kept aside and put back, and the window shows them.
    sv::settleLoadedNetworkSettings(s_.net, s_.DecimalSeparator);
    const int type = s_.net.NetResultType;
    const int range = s_.net.NetDirectionRange;
    const int regularization = s_.net.NetRegularizationType;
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
    // The project's reference objects are the network's own: its first object's shape is shown,
    // and no open image object takes it.
    if (regionFromProject) showRegion(s_.net.reference(1).ObjectSelectionKind);
    if (s_.net.NetInputType == 0) select(7);
    if (s_.net.NetInputType == 1) select(11);
    s_.net.NetActivationKind = static_cast<std::int16_t>(activation);
    if (const int option = sv::activationSwitchOf(activation); option != 0) select(option);
    s_.net.NetActivationKind = static_cast<std::int16_t>(activation);
    s_.net.NetDirectionRange = static_cast<std::int16_t>(range);
}
