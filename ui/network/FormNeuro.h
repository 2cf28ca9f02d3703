#pragma once
// The neural-network window: the network's settings (output quantity, direction range, activation
// function with its plot, regularization, steps and start temperature), the output colour legend,
// the help, and the commands to load a project, train and recognise.
#include <QDialog>
#include <QPixmap>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "engine/app/files_read.h"
#include "engine/compute/grey_conversion.h"
#include "engine/network/project_reader.h"
#include "engine/network/reference_frames.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class FormNeurHelp1;
template <typename T>
class TypedBox;

#include <memory>

#include "ui/network/network_training.h"

namespace sv {
struct Session;
}

class FormNeuro : public QDialog {
    Q_OBJECT
public:
    explicit FormNeuro(sv::Session& session, QWidget* parent = nullptr);
    ~FormNeuro() override;

    // The window's first arrangement and each return to it.
    void Form_Load();
    void Form_Activate();
    // The selection controls as the result windows have set them since the window was last closed.
    void applySelectionNotice();

    // "Загрузить проект для обучения": reads a project into the network's settings and reference
    // objects (the open image objects stay as they are) and shows what it read.
    void Command3_Click();
    // Reads the project at `path` as the button does after its dialog; false when refused. What the
    // project sets (an addition kept as another single) is told at once, or, for a start
    // (`forStart`), held until its run is about to go.
    bool loadProjectForTraining(const QString& path, bool keepShownSteps = false, bool forStart = false);
    // "Отмена": during a run it lowers the temperature to the stop value; otherwise it closes.
    void Command1_Click();
    // "Справка".
    void Command5_Click();
    // "НАЧАТЬ ОБУЧЕНИЕ …": prepares a run on the UI thread (project, training set, weights
    // question), then anneals on a worker thread; "Отмена" ends it by its own test.
    void Command2_Click();
    // "Распознавание …": applies a chosen weights file to the training set and writes the results.
    void Command4_Click();
    // True while a training run's worker is going.
    bool trainingRunning() const;
    // Waits for a running training to end (tests, closing the window).
    void waitForTraining();

    // Dialogs of the training and recognition; tests replace them. An empty path is a cancel.
    // The load-weights prompt: true to load the weights file, false to start from zero weights,
    // nothing when it was closed without either button (the start is then abandoned).
    std::function<std::optional<bool>(const QString& folder, const QString& projectFileName)> askLoadWeights;
    std::function<QString(const QString& folder)> chooseWeightsFile;
    // A question with Yes and No under its title; true for Yes.
    std::function<bool(const QString& title, const QString& question)> askYesNo;
    std::function<void(const QString& title, const QString& text, bool error)> showMessage;
    // A message of the training-set builder, with its own title and icon.
    std::function<void(const sv::BuildMessage&)> showBuildMessage;
    // The brightness-rule dialog for the project's object `object`, a weighted-sum object whose
    // project keeps no factors and whose frames hold colour: the rule and factors chosen (a dialog
    // closed without «Далее» answers the mean it shows selected from the start), nothing to stop.
    std::function<std::optional<sv::GreyRule>(int object)> chooseGreyRule;
    // The selection question of a new run, given its text: true (Yes) to take the selections
    // from the project file, false (No) to keep the current selections (those of the project the
    // window shows, loaded or written in it; in a window that shows none yet, the result windows'
    // selections); nothing when it was closed without a button (the start is then abandoned).
    std::function<std::optional<bool>(const QString& text)> askLoadSelection;
    // The save dialog of a run that keeps the current selections, with its start folder and
    // proposed file name (maybe empty). It returns the file to write, ".txp" added and its
    // replacement agreed to when it exists; an empty path is a cancel.
    std::function<QString(const QString& folder, const QString& proposedName)> chooseProjectSaveFile;
    // The training's clock and seed (tests and the command line make a run repeatable).
    std::function<sv::TrainingClock()> trainingClock;
    std::uint32_t trainingSeed = sv::NetworkRandom::kDefaultSeed;
    // A run ends by itself after this many accepted states (0: only by its own test or "Отмена"),
    // as the command line's --accepted.
    long trainingAcceptedLimit = 0;

    // Switch handlers by switch number; selecting a switch from code runs its handler (`select`),
    // except the region switches, which the program only shows.
    void optionClick(int n);
    void select(int n);
    void Option4_Click() { optionClick(4); }
    NetworkTraining& training() { return *training_; }
    void Option14_Click() { optionClick(14); }
    void Check1_Click();
    void Check2_Click();
    // Field handlers: read the field and store its setting; a text that does not read turns red.
    void Text1_Change(int index);  // 1..12
    void Text2_Change();
    void Text3_Change();
    void Text5_Change();
    void Text6_Change();
    // The output colour legend.
    void ОтрисовкаШкалы();

    // The open dialog and the messages; tests replace them. An empty path is a cancel.
    std::function<QString()> chooseProjectFile;
    // The open dialog itself when `chooseProjectFile` is not set: it opens in `folder` with the
    // proposed file name.
    std::function<QString(const QString& folder, const QString& proposed)> chooseProjectOpenFile;
    std::function<void(const sv::ProjectMessage&)> report;

    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QPlainTextEdit* Text4 = nullptr;
    std::array<QLineEdit*, 12> Text1{};  // Text1(1..12) at index 0..11
    QLineEdit* Text2 = nullptr;
    QLineEdit* Text3 = nullptr;
    QLineEdit* Text5 = nullptr;
    QLineEdit* Text6 = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;
    std::array<QGroupBox*, 8> Frame{};  // Frame1..7 at their numbers
    QLabel* Picture1 = nullptr;  // activation plot, 425 × 96
    QLabel* Picture2 = nullptr;  // output colour legend, 15 × 33
    // Labels by number (index = the number; unused numbers stay null).
    std::array<QLabel*, 29> Label{};
    QLabel* Label1 = nullptr;
    // Pictures Image1..Image22 (index = the number).
    std::array<QLabel*, 23> Image{};
    // Option buttons by number (index = the number; unused numbers stay null).
    std::array<QRadioButton*, 27> Option{};
    FormNeurHelp1* help() const { return help_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    QRadioButton* option(int n) const { return Option[static_cast<std::size_t>(n)]; }
    // A numbered control: named Label<n>, Option<n> or Image<n> and kept in its array.
    QLabel* label(int n, QWidget* parent, const char* text, QRect r);
    QRadioButton* radio(int n, QWidget* parent, const char* text, QRect r);
    QLabel* picture(int n, QWidget* parent, QRect r);
    void buildFrame2();
    void buildFrame5();
    void buildFrame6();
    void buildOthers();
    void resultTypeClick(int code);
    void rangeClick(int code);
    void activationClick(int n);
    void runSelectedActivation();
    void setImage12(int n);
    void drawPlot(int n);
    void showLoadedSettings();
    // Checks the region switch of a shape (1 to 4) without storing the shape anywhere.
    void showRegion(int kind);
    // Selects the switches of the settings in force; `regionFromProject` also shows the region
    // switch of the first reference object's shape.
    void showSettingsInForce(bool regionFromProject);
    void setFieldText(QLineEdit* e, const QString& text);
    // The setting a step or temperature field shows.
    double fieldSetting(const QLineEdit* e) const;
    // The step a step field stands for; nothing for the temperature field.
    double* stepSetting(const QLineEdit* e) const;
    // The step and temperature fields the user has typed into since the program last wrote them.
    std::set<const QLineEdit*> typedByUser_;
    void markField(QLineEdit* e, bool ok);
    // The angle-parser fields: the setting takes the value read (replaced, where compared as a
    // single, only when it differs from the value in single precision).
    void degreeField(QLineEdit* e, double& setting, bool comparedAsSingle);
    void ownScanField(QLineEdit* e, double& setting);
    sv::Session& s_;
    // The object the window was opened over: its frames and its region, whatever comes to the front.
    int object_ = 1;
    FormNeurHelp1* help_ = nullptr;
    bool filling_ = false;  // the program writes a field: its handler does not read it back
    std::map<const QLineEdit*, TypedBox<double>*> typedFields_;  // the step and temperature fields
    bool closingByFrame_ = false;
    std::unique_ptr<NetworkTraining> training_;
    void endTraining();
    // Builds the training set for the settings in force; a new set ends the run that could be
    // continued.
    bool buildSetForProject();
    // True when the next start continues the last run: it ended and its data are still what the
    // set would be built from.
    bool continuesRun() const;
    // The start button's idle caption for the start that comes next.
    void showStartCaption();
    // The builder's progress strip, drawn over the picture box Image6 while a set is built: a bar
    // whose full length is the box's width less 2. `total` 0 ends it and gives the box back.
    void showBuildProgress(long done, long total);
    bool buildStripOn_ = false;  // the strip covers Image6, whose picture and visibility are kept here
    QPixmap image6Picture_;
    bool image6Shown_ = false;
    // Where the current selections are to be saved as the project the run trains on: the save
    // dialog's name with its suffix; empty on cancel or a refused name (said to the user).
    QString trainingProjectPath();
    // What a project save of this window never writes over: the frames (and backgrounds) of every
    // image object and of the project the window shows.
    std::vector<sv::FileRead> projectSaveReads() const;
    // Why the run about to start on the project in force would write over a file it or an image
    // object was read from (the project, a frame or background named as a file the run writes into
    // the project's folder); empty when it would not.
    QString runOverwriteRefusal() const;
    // The current selections as the project «Нет» writes at `path`, as it will read back; nothing
    // is written or switched. Nothing on a refusal (said to the user); `leftOut` receives what the
    // user is told once it is written.
    std::optional<sv::NetworkSettings> projectForTraining(const QString& path, QString& leftOut);
    // The project in force (the run's values) written to its path, after which the window shows it;
    // false on a failed write (said to the user).
    bool writeProjectForTraining(const QString& leftOut);
    // The message that names a step or temperature field showing a refused text; empty when none does.
    QString refusedField() const;
    // The project read for training after its open dialog; `forStart`: a run's start reads it, the
    // steps and the temperature stay as the fields show them and what the project sets is held
    // for the run; else the file's steps are shown and what it sets is told.
    void openProjectForTraining(bool forStart);
    // What a project read for training sets (an addition kept as another single) is told once the
    // project is taken: by the load button at once; by a start only once its run is about to go,
    // after its questions and its frames, so that a start declined or failed announces nothing in
    // force. A start does not tell again what this window already told of the same file.
    struct ProjectNotices {
        std::string path;
        std::vector<sv::ProjectMessage> notices;
    };
    ProjectNotices startNotices_;  // read by the start under way, not yet told
    struct ToldNotices {
        std::string path;
        std::vector<std::string> texts;
    };
    ToldNotices toldNotices_;  // what the window told of its last project
    // `fresh`: the load button took the file, and tells all of it; else only what is not yet told.
    void tellProjectNotices(const ProjectNotices& read, bool fresh);
    // A project was loaded or written in this window: its reference objects are the selections a
    // new run keeps, whatever the result windows hold.
    bool projectShown_ = false;
    bool showsProject() const;
    // The selection question of a new run over the selections «Нет» would keep.
    QString selectionQuestion() const;
    // The project's file name split off its path, shown in the window's caption.
    void showProjectName();
    static std::string fileNameOf(const std::string& path);
    void setTrainingControls(bool enabled);
};
