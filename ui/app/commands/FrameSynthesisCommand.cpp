// The synthesis of a missing plain frame from the source-frame window: the question, the save
// dialog, the grey-rule question for colour frames, the computation and the atomic write on a
// worker thread, and the tile, labels and computation start once the file is written.
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <memory>

#include "engine/core/text_file.h"
#include "engine/compute/grey_conversion.h"
#include "engine/frames/frame_synthesis.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/command_object.h"
#include "ui/compute/FormIntensity.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"

namespace {

const char* const kAngles[4] = {"0°", "45°", "90°", "135°"};

// Error numbers of the failure report: the file could not be written, the frame not computed.
constexpr int kWriteError = 75;
constexpr int kComputeError = 5;

struct SynthesisJob {
    int index = 0;
    int missing = 0;
    QString chosenName;  // as the dialog returned it
    QString path;        // the file written (".f0" or ".bmp" added to a bare name)
    // The file's name, held from the dialog's answer until the write has ended; let go on the
    // window thread.
    std::shared_ptr<file_dialog::HeldName> name;
    sv::Overwrite overwrite = sv::Overwrite::OnlyNew;
    sv::SynthesisHeaderSource header;
    sv::LocalDateTime now;
    sv::Result<sv::SynthesizedFrame> frame = sv::fail("");
    sv::Result<void> written = sv::fail("");
    bool ruleAsked = false;  // the grey rule was chosen in this command's dialog
    // Stopped before its file was written (its object or window went): nothing was written, and
    // the file the name held keeps what it had.
    bool stopped = false;
};

QString questionText(int frameCount)
{
    QString t = frameCount >= 6 ? QStringLiteral("Синтезировать и записать четвёртый кадр без компенсатора?")
                                : QStringLiteral("Синтезировать и записать четвёртый кадр?");
    for (const char* line : {"Его яркости (интенсивности) будут вычислены из уравнения", "I(0°) + I(90°) = I(45°) + I(135°)",
                             "Это не всегда корректно, т.к. исключает возможные высшие",
                             "гармоники при гармоническом анализе и воздействие некоторых",
                             "других факторов, но позволит рассчитать параметры в первом", "приближении."})
        t += QStringLiteral("\r\n") + QString::fromUtf8(line);
    return t;
}

QString filterFor(const sv::FrameStore& s)
{
    if (s.format == sv::FrameFormat::ST) return QStringLiteral("16-разрядное изображение ST-6 (*.f*)");
    if (s.bitsPerPixel == 8) return QStringLiteral("8-разрядное изображение (*.bmp)");
    return QStringLiteral("24-разрядное изображение (*.bmp)");
}

// The main window that holds a source window.
MDIForm1* mainOf(const QWidget* w) { return dynamic_cast<MDIForm1*>(shellOf(w)); }

QString writeFailureText(const QString& chosenName, int number, const QString& why)
{
    return QStringLiteral("При записи файла %1\r\nвыявилась ошибка № %2\r\n%3").arg(chosenName).arg(number).arg(why);
}

// What the synthesis tells about its file: once the user's own dialog, if one is open, is closed,
// and also when the object it was made for has gone meanwhile (replaced by a project's object or
// closed), since the file was written or failed all the same. The message names the frame and
// the object it was made for: it comes seconds after the question, when another object may be in
// front and other syntheses may write, and an object gone has no window left to say which it was.
// Nothing is told while the program closes.
void tellAboutFile(QPointer<MDIForm1> main, QPointer<FormChild> window, CommandObject target, int index, QString text)
{
    if (!main) return;
    modal::whenNoDialog(main, [main, window, target, index, text] {
        if (!main || !main->isVisible()) return;
        // Every message told here is of a frame that did not land in its slot: the object goes on
        // without it, and its synthesis button stays for another try.
        QString told = text + QStringLiteral("\r\nКадр для %1 объекта № %2 не загружен")
                                  .arg(QString::fromUtf8(kAngles[index]))
                                  .arg(target.number);
        told += commandObjectStays(*main, target) ? QStringLiteral(", его можно синтезировать снова.")
                                                  : QStringLiteral("; этот объект с тех пор закрыт или заменён другим.");
        if (window && window->message) {
            window->message(told, true);
            return;
        }
        auto* box = new QMessageBox(QMessageBox::Critical, QApplication::applicationName(), told, QMessageBox::Ok, main);
        box->setObjectName(QStringLiteral("SynthesisFileMessage"));
        box->setAttribute(Qt::WA_DeleteOnClose);
        modal::run(box);
    });
}

}  // namespace

QString FormChild::synthesisPathOf(const QString& chosen) const
{
    // The name gets its format's suffix as every save completes one, so that the file shows in
    // the open dialog's list and its reader takes it.
    const MDIForm1* m = mainOf(this);
    const sv::FrameFormat format = m ? m->session().object(objectIndex_).frames.format : sv::FrameFormat::BM;
    return QString::fromStdString(sv::synthesisPath(format, chosen.toStdString()));
}

QString FormChild::synthesisTargetRefusal(const QString& written) const
{
    // Not only its own object's frames: a frame of any object, or the project in force.
    const MDIForm1* m = mainOf(this);
    return m ? file_dialog::filesReadRefusal(sv::sessionFilesRead(m->session()), written) : QString();
}

void FormChild::Command3_Click(int index)
{
    if (index < 0 || index > 3 || synthesis_) return;
    MDIForm1* m = mainOf(this);
    if (!m) return;
    if (!askYesNo)
        askYesNo = [this](const QString& title, const QString& text) {
            OwnKeysQuestion q;
            q.icon = QMessageBox::NoIcon;
            q.title = title;
            q.text = text;
            q.throughModalRun = true;
            return askWithOwnKeys(this, q) == QMessageBox::Yes;
        };
    if (!chooseSaveFile)
        chooseSaveFile = [this](const QString& title, const QString& folder, const QString& filter) {
            // The dialog asks before replacing the file under the name the writer completes.
            file_dialog::SaveTerms terms{title, folder, {}, filter, {}, {}, {}};
            terms.complete = [this](const QString& chosen) { return synthesisPathOf(chosen); };
            terms.refuse = [this](const QString& written) { return synthesisTargetRefusal(written); };
            return file_dialog::saveFileName(this, terms);
        };
    if (!message)
        message = [this](const QString& text, bool critical) {
            QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::Warning, QApplication::applicationName(), text,
                            QMessageBox::Ok, this);
            modal::run(&box);
        };
    sv::Session& s = m->session();
    sv::ImageObject& o = s.object(objectIndex_);
    // A walk that only follows the selection gives way to the synthesis: it is dropped when the
    // synthesis starts, after the questions, and follows the frame's table afterwards.
    if (BackgroundWork::busyForCommands(&o)) {
        message(BackgroundWork::busyText(&o), false);
        return;
    }
    const QString angle = QString::fromUtf8(kAngles[index]);
    // The questions and the dialog name the object: a completion may bring another one forward.
    const QString ofObject = QStringLiteral(" объекта № %1").arg(objectIndex_);
    if (!askYesNo(QStringLiteral("Синтезировать кадр для %1%2?").arg(angle, ofObject), questionText(o.ObjectFrameCount))) return;
    o.ObjectActiveFrame = static_cast<std::int16_t>(index + 1);
    if (o.frames.format == sv::FrameFormat::TG) {
        message(QStringLiteral("Кадры в формате TGA не синтезируются: загрузите недостающий кадр из файла."), false);
        return;
    }
    auto job = std::make_shared<SynthesisJob>();
    job->index = index;
    job->missing = sv::missingPlainSlot(o.CurrentFrameLoaded);
    const QString title = (job->missing ? QStringLiteral("Сохранить кадр для %1").arg(QString::fromUtf8(kAngles[job->missing - 1]))
                                        : QStringLiteral("Сохранить кадр для %1").arg(angle)) + ofObject;
    // The marker of the synthesised slot is settled before the dialog: a cancel keeps it.
    if (job->missing) o.ObjectSynthesizedFrame = static_cast<std::int16_t>(job->missing);
    // The dialog opens where the frame path points: the folder of the frame loaded or written
    // last, else the folder of the open dialog. The frame path holds a file's path, or a folder
    // ending in its separator: a folder kept without one would be taken for a file, and once
    // gone, its parent would open with its name proposed.
    if (s.FramePath.empty()) {
        const std::string& openFolder = FrameLoadCommand::of(*m).openDialogMemory().LastOpenDirectory;
        QString folder = QString::fromStdString(!openFolder.empty() ? openFolder : s.ImageFolder);
        if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')))
            folder += QLatin1Char('/');
        s.FramePath = folder.toStdString();
    }
    const QString framePath = QString::fromStdString(s.FramePath);
    const QString folder = framePath.endsWith(QLatin1Char('/')) || framePath.endsWith(QLatin1Char('\\'))
                               ? framePath
                               : QFileInfo(framePath).absolutePath();
    const QString chosen = chooseSaveFile(title, file_dialog::existingFolder(s, folder), filterFor(o.frames));
    if (chosen.isEmpty()) return;  // a cancel says nothing
    if (synthesisPathOf(chosen).isEmpty()) {
        // (The dialog refuses such a name itself; this is for a name given otherwise.)
        message(QString::fromStdString(sv::refusedFileName(chosen.toStdString())), false);
        return;
    }
    // Nor does a synthesis write over a file an object was read from (the dialog refuses it too).
    if (const QString refused = synthesisTargetRefusal(synthesisPathOf(chosen)); !refused.isEmpty()) {
        message(refused, false);
        return;
    }
    // The dialog has completed the name and asked before replacing it. The file is written only
    // once the frame is made: the name is held till then, so that no other save writes it meanwhile
    // (the dialog refuses a held name; this is for a name given otherwise).
    QString refusal;
    job->name = file_dialog::holdName(synthesisPathOf(chosen),
                                      QStringLiteral("синтез кадра для %1%2").arg(angle, ofObject),
                                      &refusal);
    if (!job->name) {
        message(refusal, false);
        return;
    }
    job->path = job->name->path();
    job->overwrite = job->name->overwrite();
    s.FramePath = chosen.toStdString();
    s.FrameFileName = QFileInfo(chosen).fileName().toStdString();
    job->chosenName = chosen;

    // Colour frames without a rule: the rule is asked once, before any pixel is computed.
    if (o.ObjectBrightnessRule == 0 && sv::readingUsesRule(sv::frameReading(o.frames)) && sv::firstColourPixel(o.frames, 4)) {
        // The dialog stores each click at once. Left without «Далее» (Esc, the close box) it
        // declines the synthesis and the object keeps the rule and weights it had: a frame made
        // by red in its place would be read by the rule the computation then asks for, as other
        // levels than it was made from.
        const std::int16_t ruleBefore = o.ObjectBrightnessRule;
        const float weightsBefore[3] = {o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
        FormIntensity dialog(o, s.DecimalSeparator, this);
        modal::nameObject(&dialog, objectIndex_);
        modal::run(&dialog);
        if (modal::nonBlocking()) dialog.close();
        if (dialog.result() != QDialog::Accepted) {
            o.ObjectBrightnessRule = ruleBefore;
            o.BrightnessWeightRed = weightsBefore[0];
            o.BrightnessWeightGreen = weightsBefore[1];
            o.BrightnessWeightBlue = weightsBefore[2];
            return;
        }
        job->ruleAsked = true;
    }

    // Work that started while the questions were open: a following walk gives way, other work is
    // named as before them.
    if (BackgroundWork::busyAfterYielding(&o)) {
        message(BackgroundWork::busyText(&o), false);
        return;
    }
    hideSynthesisButton(index);
    job->header = sv::synthesisHeaderOf(o);
    job->now = sv::localNow();
    const sv::ImageObject* object = &o;
    const CommandObject target = takeCommandObject(*m, objectIndex_);
    QPointer<MDIForm1> main = m;
    QPointer<FormChild> self = this;
    // The frames are only read while the worker runs; the window's input goes on, and the object
    // is the synthesis's until it ends.
    WorkSpec terms;
    terms.object = &o;
    terms.what = QStringLiteral("синтез кадра");
    terms.need = o.memoryNeed();
    // The object was replaced or closed, or this window closed, while the frame was made: nothing
    // lands in the object, but the file was written or failed all the same, and the user hears it
    // (told from the event loop, when a window that went is gone for good).
    terms.afterDrop = [main, self, target, job] {
        job->name.reset();
        QString text;
        if (job->stopped)
            return;
        if (job->frame && job->written)
            text = QStringLiteral("Кадр записан в файл %1, но не загружен.").arg(job->chosenName);
        else if (job->frame)
            text = writeFailureText(job->chosenName, kWriteError, QString::fromStdString(job->written.error()));
        else if (!job->frame.error().empty())
            text = writeFailureText(job->chosenName, kComputeError, QString::fromStdString(job->frame.error()));
        if (text.isEmpty() || !main) return;
        // Told from the event loop: the replacement is still under way here.
        QTimer::singleShot(0, main, [main, self, target, job, text] { tellAboutFile(main, self, target, job->index, text); });
    };
    synthesis_ = BackgroundWork::start(this, terms, [job, object](sv::Progress& progress) {
        job->frame = sv::synthesizeFrame(*object, job->index + 1, job->header, job->now, &progress);
        // Asked to stop, the synthesis writes nothing: the write replaces the file at once (a file
        // beside it, renamed over it), so a stop asked later finds it whole, and it is told.
        if (progress.cancelled()) {
            job->stopped = true;
            return;
        }
        if (job->frame)
            job->written = sv::writeFileAtomically(std::filesystem::u8path(job->path.toStdString()), job->frame->bytes(),
                                                   job->overwrite);
    }, [this, job, main, target](const WorkOutcome& outcome) {
        synthesis_ = nullptr;
        job->name.reset();  // written, or failed and never to be written
        // A failure is told once the user's own dialog, if one is open, is closed.
        const QPointer<FormChild> self = this;
        const auto tell = [main, self, target, index = job->index](const QString& text) {
            tellAboutFile(main, self, target, index, text);
        };
        if (!outcome || job->stopped) {
            // Stopped, it wrote nothing and has nothing to tell: the button stays for another try.
            Command3[job->index]->show();
            if (!outcome) tell(outcome.message);
            if (synthesisFinished) synthesisFinished();
            return;
        }
        const bool ok = job->frame && job->written;
        if (!ok || !main) {
            const int number = job->frame ? kWriteError : kComputeError;
            const QString why = QString::fromStdString(job->frame ? job->written.error() : job->frame.error());
            // Nothing was written and the slot is as it was: the button stays for another try. A
            // frame refused under the rule chosen for it (weights that add up to 0) does not keep
            // that rule: the next try asks for one again.
            if (main && job->ruleAsked && !job->frame && commandObjectStays(*main, target))
                main->session().object(objectIndex_).ObjectBrightnessRule = 0;
            Command3[job->index]->show();
            tell(writeFailureText(job->chosenName, number, why));
            if (synthesisFinished) synthesisFinished();
            return;
        }
        // The user may have brought another object to the front meanwhile: the frame, its tile and
        // its labels are this window's object's, and only its computation brings it back.
        sv::Session& s = main->session();
        sv::ImageObject& o = s.object(objectIndex_);
        const int i = job->index;
        const std::size_t slot = static_cast<std::size_t>(i);
        try {
            sv::storeSynthesizedFrame(o, *job->frame);
        } catch (const std::bad_alloc&) {
            // The file is written; the slot stays as it was.
            Command3[i]->show();
            tell(QStringLiteral("Кадр записан в файл %1, но не загружен.\n%2")
                     .arg(job->chosenName, QString::fromStdString(sv::outOfMemoryText(o.memoryNeed()))));
            if (synthesisFinished) synthesisFinished();
            return;
        }
        VScroll1[i]->setMinimum(0);
        HScroll1[i]->setMinimum(0);
        ПрорисовкаЗагруженногоКадра(*main, i, objectIndex_);
        Picture5[i]->setEnabled(true);
        // The labels name the file as it was chosen; the paths are those written.
        const QString fileName = QFileInfo(job->chosenName).fileName();
        if (o.FrameLoaded[slot]) {
            Label2[i]->setText(QStringLiteral("— ") + fileName);
            o.ObjectFramePaths[slot][1] = job->path.toStdString();
        } else {
            Label14[i]->setText(fileName);
            o.ObjectFramePaths[slot][0] = job->path.toStdString();
            o.ObjectFramePaths[slot][1].clear();
            Label2[i]->clear();
        }
        o.CurrentFrameLoaded[slot] = true;
        o.FrameLoaded[slot] = !o.FrameLoaded[slot];
        // The next dialog opens in this file's folder, or at the written file when the writer
        // has added its extension.
        if (job->path == job->chosenName) {
            const QString name = QFileInfo(job->chosenName).fileName();
            s.FramePath = job->chosenName.left(job->chosenName.size() - name.size()).toStdString();
        } else {
            s.FramePath = job->path.toStdString();
        }
        const auto& cfl = o.CurrentFrameLoaded;
        const bool plain = cfl[0] && cfl[1] && cfl[2] && cfl[3];
        if (plain && ((cfl[4] && cfl[5]) || o.ObjectFrameCount != 6)) {
            FrameLoadCommand& load = FrameLoadCommand::of(*main);
            if (load.startComputation) load.startComputation(objectIndex_);
        }
        if (synthesisFinished) synthesisFinished();
    });
}
