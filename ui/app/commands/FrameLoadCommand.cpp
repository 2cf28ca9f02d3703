#include "ui/app/commands/FrameLoadCommand.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "engine/frames/folder_listing.h"
#include "engine/maps/frame_raster.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/command_object.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/images.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"


FrameLoadCommand& FrameLoadCommand::of(MDIForm1& window)
{
    return window.frameLoader();
}

FrameLoadCommand::FrameLoadCommand(MDIForm1& window) : QObject(&window), window_(window)
{
    setObjectName(QStringLiteral("FrameLoadCommand"));
    warn = [this](const QString& text) {
        if (modal::nonBlocking()) return;
        tellWithOwnKeys(&window_, QMessageBox::Warning, QApplication::applicationName(), text);
    };
    confirm = [this](const QString& text) {
        if (modal::nonBlocking()) return true;
        OwnKeysQuestion q;
        q.icon = QMessageBox::Warning;
        q.title = QApplication::applicationName();
        q.text = text;
        q.buttons = QMessageBox::Ok | QMessageBox::Cancel;
        q.defaultButton = QMessageBox::Ok;
        // Esc and the close box answer as «Отмена» does.
        q.cancelButton = QMessageBox::Cancel;
        return askWithOwnKeys(&window_, q) == QMessageBox::Ok;
    };
    chooseFile = [this] { return showOpenDialog(); };
    startComputation = [this](int n) { НачальныйРасчётПоляризацииИОформление(window_, n); };
}

QString FrameLoadCommand::showOpenDialog()
{
    sv::Session& s = window_.session();
    Form_Open dialog(s, &window_, &openMemory_);
    dialog.setReloadNotice(dialogNotice_);
    modal::run(&dialog);
    if (modal::nonBlocking()) dialog.close();
    // Only a dialog closed by Open or by an accepted offer hands over a file: the one it showed
    // as chosen. Whatever its flags say, a cancelled dialog hands over none.
    return dialog.result() == QDialog::Accepted ? dialog.framePath() : QString();
}

void FrameLoadCommand::run()
{
    sv::Session& s = window_.session();
    // The object in front when the command is given is the one loaded into, whatever comes to
    // the front while the dialogs are open.
    const CommandObject target = takeCommandObject(window_);
    const sv::ImageObject& o = s.object(target.number);
    const int slot = o.ObjectActiveFrame;
    if (slot < 1 || slot > 6) return;
    // Work running on the object (a computation, a synthesis, a fit) is named before the reload
    // warning and the dialog; work that starts while the dialog is open is found after it. A walk
    // that only follows the selection (a chart, the gradation window) gives way to the load: it
    // goes on while the dialog is open and is dropped once the frame is read.
    if (BackgroundWork::busyForCommands(&o)) {
        warn(BackgroundWork::busyText(&o));
        return;
    }
    const auto words = [](const std::string& text) {
        return QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    };
    // A load into a slot that holds a frame says what it will do to that frame in the dialog itself,
    // where the file is chosen (no box before it takes the typing meant for the dialog): the
    // subtraction, or the replacement that «Открыть» (or the offer accepted) agrees to.
    const sv::Reload told = sv::reloadOf(o, slot);
    if (told == sv::Reload::Subtract) dialogNotice_ = words(sv::reloadWarningText(slot));
    else if (told == sv::Reload::Replace) dialogNotice_ = words(sv::reloadReplaceText(o, slot));
    else dialogNotice_.clear();
    // What the dialog tells this command (a file chosen, an offer accepted) ends with it, however
    // it ends: loaded, refused, cancelled.
    struct EndDialogState {
        sv::Session& s;
        QString& notice;
        ~EndDialogState()
        {
            s.IsOpenCancelled = true;
            s.IsAutoLoadAccepted = false;
            notice.clear();
        }
    } endDialogState{s, dialogNotice_};
    s.IsOpenCancelled = true;
    const QString path = chooseFile();
    if (path.isEmpty()) return;
    // The load judges the slot as it finds it and the file chosen: a slot that filled while the
    // dialog was open, or a file that cannot be subtracted, makes it do other than the user was
    // told. It then loads nothing, and the user is told what it will do now before it is done.
    std::optional<sv::Reload> agreed = told;
    for (;;) {
        if (!commandObjectStays(window_, target)) {
            warn(commandObjectGoneText(target, QStringLiteral("кадр не загружен.")));
            return;
        }
        // The object as it is now, not as it was when the dialog opened: work that ended meanwhile
        // may have filled the slot (a synthesis storing its frame) or may still be running on it.
        sv::ImageObject& now = s.object(target.number);
        if (BackgroundWork::busyForCommands(&now)) {
            warn(BackgroundWork::busyText(&now));
            return;
        }
        // The file chosen is for the slot the dialog was shown for.
        now.ObjectActiveFrame = static_cast<std::int16_t>(slot);
        const sv::FrameLoadOutcome out = loadInto(target.number, path, 0, 0, agreed);
        if (!out.untold) {
            if (!out.loaded) warn(words(out.error));
            return;
        }
        if (*out.untold == sv::Reload::Subtract) warn(words(out.untoldText));
        else if (!confirm(words(out.untoldText))) return;
        agreed = out.untold;
    }
}

sv::FrameLoadOutcome FrameLoadCommand::loadChosenFile(const QString& path)
{
    return loadInto(window_.session().CurrentObject, path);
}

sv::FrameLoadOutcome FrameLoadCommand::loadInto(int n, const QString& path, int projectWidth, int projectHeight,
                                                std::optional<sv::Reload> told)
{
    // The path as the dialog shows it: a name in the Windows code page is found by its bytes.
    return loadInto(n, sv::diskPath(path.toStdString()), projectWidth, projectHeight, told);
}

sv::FrameLoadOutcome FrameLoadCommand::loadInto(int n, const std::filesystem::path& file, int projectWidth, int projectHeight,
                                                std::optional<sv::Reload> told)
{
    sv::Session& s = window_.session();
    sv::FrameLoadOutcome out;
    if (n < 1 || n > sv::kMaxObjects) return out;
    sv::ImageObject& o = s.object(n);
    // Work still running on the object (a synthesis, a computation) owns it until it ends; a walk
    // that follows the selection is dropped, to follow the new table once it is made.
    if (BackgroundWork::busyAfterYielding(&o)) {
        out.error = BackgroundWork::busyText(&o).toStdString();
        return out;
    }
    // The read waits in a nested loop, where a source window closed just before is deleted.
    const QPointer<FormChild> src = window_.sourceWindow(n);
    const bool compensatorShown = src && !src->Picture4[4]->isHidden();
    // The file is read off the UI thread under the progress pointer; the computation it may
    // complete starts afterwards, on the UI thread.
    bool complete = false;
    sv::FrameLoadHooks hooks;
    hooks.startComputation = [&complete](sv::Session&) { complete = true; };
    hooks.projectWidth = projectWidth;
    hooks.projectHeight = projectHeight;
    hooks.told = told;
    WorkSpec terms;
    terms.object = &o;
    terms.what = QStringLiteral("загрузка кадра");
    terms.need = o.memoryNeed();
    const WorkOutcome read = BackgroundWork::run(terms, [&](sv::Progress& progress) {
        hooks.progress = &progress;
        out = sv::loadFrameIntoActiveSlot(s, n, file, compensatorShown, hooks);
    });
    if (!read) {
        out.loaded = false;
        out.error = read.message.toStdString();
    }
    sv::rememberFrameNames(s, out);
    if (!out.loaded) return out;

    const int i = out.slot - 1;
    // The read let the event loop run: another object may have come to the front meanwhile.
    const bool inFront = n == s.CurrentObject;
    if (out.firstFrame && inFront) {
        window_.rebuildZoomList();
        window_.Check1->setEnabled(out.zoomList.gridEnabled);
    }
    if (src) {
        src->Picture5[i]->show();
        src->VScroll1[i]->setMinimum(0);
        src->HScroll1[i]->setMinimum(0);
        if (out.subtracted) {
            src->Label2[i]->setText(QString::fromStdString(out.backgroundLabel));
        } else {
            src->Label14[i]->setText(QString::fromStdString(out.fileLabel));
            src->Label2[i]->clear();
        }
        if (out.synthesisButton) {
            QPushButton* b = src->Command3[static_cast<std::size_t>(out.synthesisButton - 1)];
            b->show();
            b->setEnabled(out.synthesisEnabled);
        }
        if (out.hiddenSynthesisButton >= 1 && out.hiddenSynthesisButton <= 4)
            src->hideSynthesisButton(out.hiddenSynthesisButton - 1);
    }
    ПрорисовкаЗагруженногоКадра(window_, i, n);
    if (src) src->Picture5[i]->setEnabled(true);
    if (out.next.changed) {
        if (src) src->highlightTile(out.next.slot - 1);
        if (inFront) {
            window_.menuitem_Open->setText(QString::fromStdString(out.next.caption));
            if (window_.Command1->isEnabled())
                window_.Command1->setIcon(QIcon(window_.Image1[static_cast<std::size_t>(out.next.slot - 1)]));
        }
    }
    if (complete && startComputation) startComputation(n);
    return out;
}

void ПрорисовкаЗагруженногоКадра(MDIForm1& window, int tile, int object)
{
    if (tile < 0 || tile > 5) return;
    sv::Session& s = window.session();
    const int n = object >= 1 ? object : s.CurrentObject;
    FormChild* src = window.sourceWindow(n);
    if (!src) return;
    const bool blinking = window.Timer2->isActive();
    window.Timer2->stop();
    sv::ImageObject& o = s.object(n);
    const std::size_t t = static_cast<std::size_t>(tile);
    const int z = std::max(o.ObjectZoom, 1);
    if (n == s.CurrentObject) {
        window.Combo1->setCurrentIndex(z - 1);
        window.Label9->show();
    }
    PictureBox* viewport = src->Picture4[t];
    QScrollBar* h = src->HScroll1[t];
    QScrollBar* v = src->VScroll1[t];
    // The viewport stays shown while it is laid out and painted (nothing reaches the screen before
    // the drawing ends): hidden, it would hand the keyboard focus of its picture, taken by the zoom
    // click that asked for this drawing, on to the next tile, whose arrow keys move the active slot.
    const bool grid = z > 2 && window.Check1->isChecked();
    const int W = o.ObjectWidth, H = o.ObjectHeight;
    const int w = grid ? z * W - 1 : z * W, hgt = grid ? z * H - 1 : z * H;
    constexpr int kBand = 169;
    const int rowTop = tile < 4 ? 2 : src->Label2[1]->y() + src->Label2[1]->height() + 1;
    const int columnLeft = tile < 4 ? 192 * tile + 8 : (tile == 4 ? 200 : 584);
    // Each new tile takes the scroll position of the tile before it when that one holds a frame,
    // and the change handlers spread it to all six.
    const bool followPrevious = tile > 0 && o.CurrentFrameLoaded[t - 1];
    int top, height;
    if (hgt < kBand) {
        top = rowTop + (kBand - hgt) / 2;
        height = hgt;
        v->hide();
    } else {
        top = rowTop;
        height = kBand;
        v->setRange(0, hgt - kBand);
        if (followPrevious) v->setValue(src->VScroll1[t - 1]->value());
        v->show();
    }
    int left, width;
    if (w < kBand) {
        left = columnLeft + (kBand - w) / 2;
        width = w;
        h->hide();
    } else {
        left = columnLeft;
        width = kBand;
        h->setRange(0, w - kBand);
        if (followPrevious) h->setValue(src->HScroll1[t - 1]->value());
        h->show();
    }
    viewport->setGeometry(left, top, width, height);
    h->setGeometry(left, top + height, kBand, h->height());
    v->setGeometry(left + width, top, v->width(), kBand);
    h->raise();
    v->raise();
    src->Picture5[t]->setGeometry(0, 0, width, height);
    sv::storeFrameStretch(o);
    src->setTileFrame(tile, o.frames.hasSlot(tile + 1) ? tile + 1 : 0, sv::frameTileGridColour(o.frames));
    if (!v->isHidden()) src->VScroll1_Change(tile);
    if (!h->isHidden()) src->HScroll1_Change(tile);
    src->paintTile(tile);
    viewport->show();
    src->Picture5[t]->show();
    if (blinking) window.Timer2->start(200);
}
