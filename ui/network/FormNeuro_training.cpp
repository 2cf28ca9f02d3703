// The network window's training and recognition commands.
#include <QApplication>
#include <QLabel>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPainter>
#include <QPushButton>
#include <QThread>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

#include "engine/analysis/selection_walk.h"
#include "engine/app/object_project.h"
#include "engine/app/session.h"
#include "engine/core/number_format.h"
#include "engine/core/text_file.h"
#include "engine/network/project_writer.h"
#include "engine/network/result_tables.h"
#include "engine/network/run_writers.h"
#include "engine/network/training_data_key.h"
#include "engine/network/training_set.h"
#include "engine/app/training_start.h"
#include "ui/core/Shell.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/typed_box.h"
#include "ui/network/project_dialogs.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/FormSaveLoadCoordin.h"

namespace {

std::filesystem::path projectFolder(const sv::Session& s)
{
    return std::filesystem::u8path(s.net.ProjectPath).parent_path();
}

QString folderText(const std::filesystem::path& folder)
{
    const std::u8string u = folder.u8string();
    QString t = QString::fromUtf8(reinterpret_cast<const char*>(u.data()), static_cast<int>(u.size()));
    if (!t.isEmpty() && !t.endsWith(QLatin1Char('/'))) t += QLatin1Char('/');
    return t;
}

// What the set of the window's training would be built from now.
std::string dataKey(const sv::Session& s) { return sv::trainingDataKey(s.net, projectFolder(s)); }

}  // namespace

bool FormNeuro::continuesRun() const
{
    return training_ && training_->memory.NetContinueTraining && !training_->set.objects.empty() &&
           dataKey(s_) == training_->setProject;
}

void FormNeuro::showStartCaption()
{
    if (s_.net.NetTrainingRunning || trainingRunning()) return;
    const QString next = continuesRun() ? QStringLiteral("Продолжить обучение") : QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети");
    // Only an idle caption says which start comes next; a start in preparation keeps its own.
    if (Command2->text() == QStringLiteral("Продолжить обучение") ||
        Command2->text() == QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"))
        Command2->setText(next);
}

bool FormNeuro::trainingRunning() const { return training_ && training_->thread != nullptr; }

void FormNeuro::waitForTraining()
{
    while (training_ && training_->thread) {
        training_->thread->wait();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

void FormNeuro::setTrainingControls(bool enabled)
{
    // While a run lasts only "Отмена" is live.
    for (QWidget* w : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w != Command1) w->setEnabled(enabled);
    if (enabled) Form_Activate();
}

bool FormNeuro::buildSetForProject()
{
    // The set is built off the UI thread under the progress pointer: picture k at k tenths of the
    // frames read and objects computed; the window's strip shows the same count.
    struct Count {
        std::atomic<long> done{0}, total{0};
    };
    auto count = std::make_shared<Count>();
    sv::TrainingSetHooks hooks;
    // Each frame without a path is asked about as the build reaches it, on the UI thread.
    hooks.continueWithoutPath = [this, count](int object, int slot) {
        bool yes = false;
        QMetaObject::invokeMethod(
            this,
            [&] {
                showBuildProgress(count->done, count->total);  // the strip as far as the build has come
                yes = askYesNo(QString::fromUtf8(sv::kMissingFramePathTitle),
                               QString::fromStdString(sv::missingFramePathQuestion(object, slot))
                                   .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
            },
            Qt::BlockingQueuedConnection);
        return yes;
    };
    // A weighted-sum object whose project keeps no factors is asked its rule as a new colour object
    // is. A rule chosen stays with the project's object in force, so that the set's key holds for a
    // continued run and a save keeps it. A dialog left with Esc or its close box answers the mean,
    // the rule it shows selected from the start, and that answer is kept as a chosen one; only an
    // answer without a rule (no main window to ask) leaves the object as it was, so that the project
    // read again asks again.
    hooks.askGreyRule = [this](int object) {
        std::optional<sv::GreyRule> chosen;
        QMetaObject::invokeMethod(
            this,
            [&] {
                chosen = chooseGreyRule(object);
                if (!chosen || chosen->rule == 0 || object < 1 || object > s_.net.ReferenceObjectCount) return;
                sv::ReferenceObject& ref = s_.net.reference(object);
                ref.ObjectBrightnessRule = chosen->rule;
                ref.BrightnessWeightsGiven = chosen->rule == 6;
                ref.BrightnessWeightRed = chosen->kR;
                ref.BrightnessWeightGreen = chosen->kG;
                ref.BrightnessWeightBlue = chosen->kB;
            },
            Qt::BlockingQueuedConnection);
        return chosen;
    };
    hooks.decimalSeparator = s_.DecimalSeparator;
    sv::Progress* progress = nullptr;
    hooks.progress = [&progress, count](long done, long total) {
        count->total = total;
        count->done = done;
        if (progress && total > 0) progress->showAt(static_cast<float>(10.0 * static_cast<double>(done) / total));
    };
    // Sizing the set takes the scale ratio from the last sphere object; a later save keeps it.
    if (const auto ratio = sv::sphereScaleRatio(s_.net)) s_.net.ScaleRatioXY = *ratio;
    sv::BuildMessage stopped;
    WorkSpec terms;
    terms.what = QStringLiteral("сборка обучающей выборки");
    terms.watch = [this, count](const sv::Progress&) { showBuildProgress(count->done, count->total); };
    sv::Result<sv::TrainingSet> built = sv::fail(std::string());
    // The build reads the session's settings as they are now: the windows may change them while it
    // runs (a sphere fit's end writes the scale ratio), so the worker gets copies.
    const sv::NetworkSettings net = s_.net;
    const std::filesystem::path folder = projectFolder(s_);
    const WorkOutcome ran = BackgroundWork::run(terms, [&](sv::Progress& p) {
        progress = &p;
        built = sv::buildTrainingSet(net, folder, hooks, &stopped);
    });
    showBuildProgress(0, 0);
    if (!ran) {
        BackgroundWork::refuse(this, ran.message);
        return false;
    }
    if (!built) {
        // Nothing is said when the user chose to stop.
        if (!stopped.text.empty()) showBuildMessage(stopped);
        return false;
    }
    training_->set = std::move(*built);
    training_->setProject = dataKey(s_);
    // The planes of the last run are gone: the next start is a new run.
    training_->memory.NetContinueTraining = false;
    return true;
}

void FormNeuro::showBuildProgress(long done, long total)
{
    QLabel* box = Image[6];
    if (total <= 0) {
        if (buildStripOn_) {
            box->setPixmap(image6Picture_);
            box->setVisible(image6Shown_);
            buildStripOn_ = false;
        }
        return;
    }
    if (!buildStripOn_) {
        image6Picture_ = box->pixmap();
        image6Shown_ = box->isVisibleTo(this);
        buildStripOn_ = true;
    }
    const int W = box->width(), H = box->height();
    QPixmap strip(W, H);
    strip.fill(palette().color(QPalette::Window));
    QPainter p(&strip);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(0, 0, W - 1, H - 1);
    const int full = W - 2;
    const int bar = static_cast<int>(static_cast<long long>(full) * std::min(done, total) / total);
    if (bar > 0) p.fillRect(1, 1, bar, H - 2, palette().color(QPalette::Highlight));
    p.end();
    box->setPixmap(strip);
    box->show();
    box->raise();
    box->repaint();
}

QString FormNeuro::trainingProjectPath()
{
    const QString typed = chooseProjectSaveFile(projectFolderOf(s_),
                                                QString::fromStdString(sv::proposedProjectFileName(s_.FrameFileName)));
    if (typed.isEmpty()) return QString();
    // Completed as every save completes a typed name (the dialog already did; a name handed over
    // otherwise is completed the same way, or refused with the same reason).
    const QString path = file_dialog::withSuffix(typed, QStringLiteral("txp"));
    if (path.isEmpty())
        showMessage(QStringLiteral("Ошибка записи проекта"),
                    QString::fromStdString(sv::refusedFileName(typed.toStdString())) + QStringLiteral("\nОбучение не начато."), true);
    // The dialog refuses a file an object was read from; so does a name handed over otherwise.
    if (const QString read = file_dialog::filesReadRefusal(projectSaveReads(), path); !read.isEmpty()) {
        showMessage(QStringLiteral("Ошибка записи проекта"), read + QStringLiteral("\nОбучение не начато."), true);
        return QString();
    }
    return path;
}

std::vector<sv::FileRead> FormNeuro::projectSaveReads() const
{
    // The frames of every image object and of the project the window holds; the project file
    // itself may be replaced by the project a start writes.
    return sv::framesOnly(sv::sessionFilesRead(s_));
}

QString FormNeuro::runOverwriteRefusal() const
{
    // The run's own project (its frames, and the file itself, which a run's record must not
    // replace), then every image object's frames.
    std::vector<sv::FileRead> reads = sv::projectFilesRead(s_.net, std::filesystem::u8path(s_.net.ProjectPath));
    const std::vector<sv::FileRead> held = sv::sessionFilesRead(s_);
    reads.insert(reads.end(), held.begin(), held.end());
    const std::optional<sv::RunOverwrite> over =
        sv::trainingRunOverwrite(s_.net, static_cast<int>(training_->set.objects.size()), projectFolder(s_), reads);
    return over ? QString::fromStdString(sv::runOverReadRefusal(*over)) : QString();
}

std::optional<sv::NetworkSettings> FormNeuro::projectForTraining(const QString& path, QString& leftOut)
{
    const std::filesystem::path file = std::filesystem::u8path(path.toStdString());
    std::string notice;
    sv::Result<sv::NetworkSettings> project = sv::fail(std::string());
    if (showsProject()) {
        // The project the window shows keeps its own objects: they are written as they are in force,
        // their frames named where they are found, so that the file opens them from where it lies.
        project = sv::networkProject(s_, file);
    } else {
        // Objects whose source window was closed can no longer be completed: the save leaves them out.
        const Shell* shell = shellOf(this);
        const std::vector<int> closed = shell ? shell->closedObjects() : std::vector<int>{};
        project = sv::imageObjectsProject(s_, file, closed, &notice);
    }
    if (!project) {
        showMessage(QStringLiteral("Ошибка записи проекта"),
                    QString::fromStdString(project.error()) + QStringLiteral("\nОбучение не начато."), true);
        return std::nullopt;
    }
    leftOut = QString::fromStdString(notice).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    project->ProjectPath = path.toStdString();
    project->ProjectFileName = fileNameOf(project->ProjectPath);
    project->ProjectLoadFailed = false;
    return std::move(*project);
}

bool FormNeuro::writeProjectForTraining(const QString& leftOut)
{
    const std::string path = s_.net.ProjectPath;
    const sv::Result<sv::NetworkSettings> written = sv::writeProjectForRun(s_, s_.net, std::filesystem::u8path(path));
    if (!written) {
        showMessage(QStringLiteral("Ошибка записи проекта"),
                    QString::fromStdString(written.error()) + QStringLiteral("\nОбучение не начато."), true);
        return false;
    }
    if (!leftOut.isEmpty()) showMessage(QStringLiteral("Предупреждение"), leftOut, false);
    // The run trains what the file gives any later load, and the window shows that project.
    s_.net = *written;
    s_.net.ProjectPath = path;
    s_.net.ProjectLoadFailed = false;
    showProjectName();
    projectShown_ = true;
    return true;
}

QString FormNeuro::refusedField() const
{
    // Each field by the caption beside it: the step fields under their frame's title.
    const auto named = [this](const QLineEdit* e) -> QString {
        if (e == Text6) return Label[23]->text();
        for (const QLabel* l : Label)
            if (l && l->parentWidget() == e->parentWidget() && l->geometry().top() == e->geometry().top())
                return Frame[5]->title() + QLatin1Char(' ') +
                       l->text().remove(QStringLiteral("±")).simplified();
        return e->objectName();
    };
    std::vector<const QLineEdit*> order(Text1.begin(), Text1.end());
    order.insert(order.begin() + 9, Text2);
    for (const QLineEdit* e : {Text3, Text5, Text6}) order.push_back(e);
    for (const QLineEdit* e : order)
        if (e->isVisibleTo(this) && typedFields_.at(e)->refused())
            return QStringLiteral("Обучение не начато: поле «%1» показывает текст «%2», который не принимается. "
                                  "Исправьте его: обучение идёт по значениям, которые показывают поля.")
                .arg(named(e), e->text());
    return QString();
}

bool FormNeuro::showsProject() const { return projectShown_ && s_.net.ReferenceObjectCount >= 1; }

QString FormNeuro::selectionQuestion() const
{
    const std::string text = showsProject() ? sv::selectionQuestionText(s_.net, s_.DecimalSeparator) : sv::selectionQuestionText(s_);
    return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void FormNeuro::Command2_Click()
{
    if (s_.net.NetTrainingRunning || trainingRunning()) return;
    NetworkTraining& t = *training_;
    // A run trains the values the fields show: one that shows a refused text starts nothing.
    if (const QString refused = refusedField(); !refused.isEmpty()) {
        showMessage(QStringLiteral("Обучение не начато"), refused, true);
        return;
    }
    const QString idleCaption = Command2->text();
    Command2->setText(QStringLiteral("Подготовка к обучению"));
    // What the project this start reads sets is told only once the run goes.
    startNotices_ = {};
    // The project the window showed, while a start that writes another one has not written it.
    std::optional<sv::NetworkSettings> shownBefore;
    const bool projectShownBefore = projectShown_;
    const QString titleBefore = windowTitle();
    // A start that does not happen leaves the button as it was, ready for another try, and the
    // window on the project it showed.
    const auto abandon = [&](const QString& why) {
        if (shownBefore) {
            s_.net = std::move(*shownBefore);
            shownBefore.reset();
            projectShown_ = projectShownBefore;
            setWindowTitle(titleBefore);
        }
        startNotices_ = {};
        if (!why.isEmpty()) showMessage(QStringLiteral("Обучение не начато"), why, true);
        Command2->setText(idleCaption);
        showStartCaption();
    };
    // «Нет» writes its project last, once the run's values are settled; until then it is pending.
    bool writePending = false;
    QString leftOut;
    // A run continues only on the data it trained on: a project loaded since, or a change of what
    // the set is built from (result type, range, objects, selections, frames, brightness rule)
    // starts a new run, as in a fresh window.
    const bool newRun = !continuesRun();
    if (newRun) {
        Text6_Change();
        // Only a new run asks where its selections come from; without a selection on the result
        // windows they come from the project file. Only a pressed «Нет» keeps the current
        // selections (and asks where to save them): a question closed without a button declines
        // the start. The current selections are those of the project the window shows, loaded or
        // written in it: the run trains what the window shows. A window that shows no project yet
        // takes the result windows' selections.
        std::optional<bool> fromProject = true;
        QString savePath;
        // The question names the selections «Нет» keeps and writes as the project the run trains
        // on. A result window's selection that changes before it is written (a sphere fit ending
        // while the question or the save dialog after it is open) would be written without the user
        // having been shown it: the question is asked again of the selections as they now stand. A
        // project's selections change only by its load.
        const auto selections = [this] {
            std::vector<sv::WalkedSelection> all;
            if (!showsProject())
                for (int n = 1; n <= s_.ObjectCount; ++n) all.push_back(sv::walkedSelectionOf(s_.object(n)));
            return all;
        };
        // The question names the result windows' selections: while work still runs on an object
        // (a sphere fit building the ellipse «Нет» would write) the start is refused before it,
        // naming that work.
        if (s_.SelectionExists && !showsProject() && BackgroundWork::refusedAnyBusy(this, s_.objects())) {
            abandon(QString());
            return;
        }
        for (bool asked = false; s_.SelectionExists && !asked;) {
            const std::vector<sv::WalkedSelection> shown = selections();
            fromProject = askLoadSelection(selectionQuestion());
            asked = !fromProject || selections() == shown;
            if (asked && fromProject && !*fromProject) {
                savePath = trainingProjectPath();
                if (savePath.isEmpty()) {
                    abandon(QString());
                    return;
                }
                asked = selections() == shown;
            }
        }
        if (!fromProject) {
            abandon(QString());
            return;
        }
        if (*fromProject) {
            // A new run reads its project again, asking for it with the project in force proposed,
            // so that the file's edits since it was loaded count; the steps and the temperature
            // stay as the fields show them.
            openProjectForTraining(true);
            if (s_.net.ProjectPath.empty() || s_.net.ReferenceObjectCount < 1 || s_.net.ProjectLoadFailed) {
                abandon(QString());
                return;
            }
            showProjectName();
            Command2->setText(QStringLiteral("Подготовка к обучению"));  // the project read shows its own caption
        } else {
            // The current selections as the project the run trains on: the training data are built
            // from it before anything is written, and the window goes back to what it showed when
            // the start fails.
            std::optional<sv::NetworkSettings> project = projectForTraining(savePath, leftOut);
            if (!project) {
                abandon(QString());
                return;
            }
            shownBefore = s_.net;
            s_.net = std::move(*project);
            writePending = true;
        }
        if (!buildSetForProject()) {
            abandon(QString());
            return;
        }
        // A set with nothing to train on starts no run: said before the weights are asked for and
        // before «Нет» writes its project.
        if (const sv::Result<void> pixels = sv::checkTrainingPixels(t.set, s_.net); !pixels) {
            abandon(QString::fromStdString(pixels.error()));
            return;
        }
    }
    // A run never writes over a file it or an image object was read from: refused before its
    // weights are asked for and before anything is written («Нет»'s project included).
    if (const QString over = runOverwriteRefusal(); !over.isEmpty()) {
        abandon(over);
        return;
    }
    const std::filesystem::path folder = projectFolder(s_);
    // Nor does it start when it could not write its files there (a folder under one of their
    // names, a folder that takes no file): it would stop at its first save. The project «Нет»
    // writes goes first, and is said as its write would say it.
    if (writePending)
        if (const std::string obstacle = sv::writeObstacle(std::filesystem::u8path(s_.net.ProjectPath)); !obstacle.empty()) {
            abandon(QString());
            showMessage(QStringLiteral("Ошибка записи проекта"),
                        QString::fromStdString(obstacle) + QStringLiteral("\nОбучение не начато."), true);
            return;
        }
    if (const std::string obstacle = sv::trainingRunObstacle(s_.net, static_cast<int>(t.set.objects.size()), folder);
        !obstacle.empty()) {
        abandon(QString::fromStdString(obstacle));
        return;
    }
    // Only the answer «нулевыми» starts from zero. A weights file that is missing or refused is
    // said so and leaves the weights in memory as they were: the run goes on from them. A prompt
    // closed without either button is declined: the start is abandoned, nothing trained or written.
    const std::optional<bool> answer = askLoadWeights(folderText(folder), QString::fromStdString(s_.net.ProjectFileName));
    if (!answer) {
        abandon(QString());
        return;
    }
    const bool keepWeights = *answer;
    if (keepWeights) {
        const sv::WeightsLoad w = sv::loadWeightsFile(folder, t.weights);
        if (w.ok) t.weights = w.weights;
        else showMessage(QString::fromStdString(w.title), QString::fromStdString(w.message), true);
    }
    if (writePending) {
        // The file holds what the run starts with (the new run's change methods and energy
        // factors): its re-reads, which take these lines every time, give the run its own
        // values back, not those from before the new run's reset.
        sv::setNewRunFactors(s_.net, keepWeights);
        if (!writeProjectForTraining(leftOut)) {
            abandon(QString());
            return;
        }
    }
    sv::TrainingEnvironment env;
    env.folder = folder;
    env.projectPath = std::filesystem::u8path(s_.net.ProjectPath);
    env.decimalSeparator = s_.DecimalSeparator;
    env.clock = trainingClock ? trainingClock() : sv::TrainingClock::system();
    env.seed = trainingSeed;
    env.writers = sv::projectResultWriters(t.set, s_.net, folder, s_.DecimalSeparator);
    QPointer<FormNeuro> self(this);
    env.caption = [self](const std::string& text) {
        const QString caption = QString::fromStdString(text);
        QMetaObject::invokeMethod(
            qApp, [self, caption] { if (self) self->Command2->setText(caption); }, Qt::QueuedConnection);
    };
    t.run = std::make_unique<sv::TrainingRun>(t.set, t.weights, s_.net, t.memory, std::move(env));
    if (sv::Result<void> r = t.run->prepare(keepWeights); !r) {
        t.run.reset();
        abandon(QString::fromStdString(r.error()));
        return;
    }
    shownBefore.reset();
    // The run goes: the project it read is taken, and what that project sets is told now, not
    // again where the window already told it of this file.
    tellProjectNotices(std::exchange(startNotices_, {}), false);
    s_.net.NetTrainingRunning = true;
    setTrainingControls(false);
    t.pointer = std::make_unique<BusyPointer>(BusyKind::ArrowHourglass);
    sv::TrainingRun* run = t.run.get();
    // The end steps that compute (a run without iteration judges its weights) and write the
    // weights file run on the worker too, whatever ended the loop: an error keeps the weights.
    t.thread = QThread::create([run, &t, limit = trainingAcceptedLimit] {
        t.outcome = run->run(limit);
        if (sv::Result<void> f = run->finish(); t.outcome && !f) t.outcome = f;
    });
    connect(t.thread, &QThread::finished, this, [this] { endTraining(); });
    t.thread->start();
}

void FormNeuro::endTraining()
{
    NetworkTraining& t = *training_;
    if (!t.thread) return;
    t.thread->deleteLater();
    t.thread = nullptr;
    t.pointer.reset();
    const sv::Result<void> outcome = t.outcome;
    s_.net.NetTrainingRunning = false;
    setTrainingControls(true);
    Command2->setText(QStringLiteral("Продолжить обучение"));
    filling_ = true;
    Text6->setText(QString::fromStdString(sv::formatFixedPattern(s_.net.NetTemperature, 2, s_.DecimalSeparator)));
    filling_ = false;
    typedFields_.at(Text6)->written(s_.net.NetTemperature);
    typedByUser_.erase(Text6);
    Command4->setEnabled(true);
    if (!outcome) {
        t.run.reset();
        showMessage(QStringLiteral("Обучение прервано"), QString::fromStdString(outcome.error()), true);
        return;
    }
    const sv::Result<std::vector<std::string>> tables = sv::saveResultTables(t.set, s_.net, projectFolder(s_), s_.DecimalSeparator);
    if (!tables) {
        t.run.reset();
        showMessage(QStringLiteral("Ошибка"), QString::fromStdString(tables.error()), true);
        return;
    }
    sv::TrainingFigures figures;
    figures.iteration = s_.net.NetIteration;
    figures.meanRelativeError = t.memory.NetMeanRelativeError;
    figures.temperature = s_.net.NetTemperature;
    figures.startTemperature = t.memory.NetStartTemperature;
    t.run.reset();
    showMessage(QString(), QString::fromStdString(sv::trainingReport(s_.net.NetResultType, figures, *tables, s_.DecimalSeparator)),
                false);
}

void FormNeuro::Command4_Click()
{
    if (trainingRunning()) return;
    NetworkTraining& t = *training_;
    // The weights dialog opens where the project dialogs open.
    const QString chosen = chooseWeightsFile(projectFolderOf(s_));
    if (chosen.isEmpty()) return;
    const sv::WeightsLoad w = sv::loadWeightsFrom(std::filesystem::u8path(chosen.toStdString()), t.weights);
    if (!w.ok) {
        showMessage(QString::fromStdString(w.title), QString::fromStdString(w.message), true);
        return;
    }
    if (dataKey(s_) != t.setProject || t.set.objects.empty()) {
        // Only a load asked for here can fail here: a load cancelled or refused before left the
        // project in force, which the set is built from.
        if (s_.net.ProjectPath.empty() || s_.net.ReferenceObjectCount < 1) {
            Command3_Click();
            if (s_.net.ProjectPath.empty() || s_.net.ReferenceObjectCount < 1 || s_.net.ProjectLoadFailed) return;
        }
        if (!buildSetForProject()) return;
        showStartCaption();
    }
    t.weights = w.weights;
    // The relaxation limit the last run left holds for its own data; other data have the limit a
    // new run on them would start from.
    const int limit = t.memory.NetContinueTraining ? t.memory.NetRelaxationLimit : sv::defaultRelaxationLimit(s_.net.NetResultType);
    const sv::NeuronSettings ns = sv::neuronSettings(s_.net, limit);
    // The outputs stay in the training set's planes: recognition writes no file, so that the files
    // of the training run beside the project stay as the run left them.
    // Off the UI thread under the hourglass, so that the window keeps painting.
    WorkSpec terms;
    terms.pointer = BusyKind::Hourglass;
    terms.what = QStringLiteral("распознавание");
    const WorkOutcome ran = BackgroundWork::run(
        terms, [&](sv::Progress&) { sv::recognise(t.set, t.weights, sv::ЗаданиеПередаточнойФункции(), ns); });
    if (!ran) BackgroundWork::refuse(this, ran.message);
}
