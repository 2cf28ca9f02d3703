#pragma once
// The frame-load command of the main window: the open dialog with the reload notice, reading the
// chosen file into the active slot of the current object (or of an object named by the caller)
// and bringing the windows in step.
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <optional>

#include "engine/app/frame_load.h"
#include "ui/frames/Form_Open.h"

class MDIForm1;

class FrameLoadCommand : public QObject {
    Q_OBJECT
public:
    // The command of this main window: window.frameLoader().
    static FrameLoadCommand& of(MDIForm1& window);

    explicit FrameLoadCommand(MDIForm1& window);

    // menuitem_Open_Click / Command1_Click of the main window.
    void run();
    // Loads `path` into the active slot of the current object as if it had been chosen in the
    // dialog; returns what the load did (also used by tests).
    sv::FrameLoadOutcome loadChosenFile(const QString& path);
    // Loads `path` into the active slot of object n and brings n's windows in step, whichever
    // object is current meanwhile; the main window's own controls (the zoom list, the load
    // command's caption) follow only a load into the current object. With a project's size for
    // the object, a frame of another size is not read. With `told`, what the user was told the load
    // would do to its slot: a load that would do otherwise changes nothing and says so (`untold`).
    sv::FrameLoadOutcome loadInto(int n, const QString& path, int projectWidth = 0, int projectHeight = 0,
                                  std::optional<sv::Reload> told = std::nullopt);
    // The same for a file named by its path as the file system holds it: a name that is no UTF-8
    // (a project's frame named in the Windows code page) does not pass through a QString whole.
    sv::FrameLoadOutcome loadInto(int n, const std::filesystem::path& file, int projectWidth = 0, int projectHeight = 0,
                                  std::optional<sv::Reload> told = std::nullopt);

    // The computation start that runs when the frames of object n are complete: the main window's
    // `НачальныйРасчётПоляризацииИОформление` of that object; tests replace it.
    std::function<void(int n)> startComputation;

    // Message boxes go through this, so that tests can see them.
    std::function<void(const QString& text)> warn;
    // A warning the user may answer with «Отмена»: true to go on. Closing it without a button is
    // declining it.
    std::function<bool(const QString& text)> confirm;
    // The open dialog; tests replace it to choose a file without showing the window. Returns
    // the chosen path, or an empty text when no file was chosen.
    std::function<QString()> chooseFile;
    // The real open dialog, chooseFile's own: the file the dialog showed as chosen when it was
    // closed by Open or an accepted offer; nothing for any other way of closing it.
    QString showOpenDialog();
    // The words the open dialog shows of what the load will do to the frame its slot holds, while
    // the command's dialog is open (empty when the slot is empty).
    QString dialogNotice() const { return dialogNotice_; }

    // The open dialog's last folder and file (the export and the synthesis start there too).
    OpenDialogMemory& openDialogMemory() { return openMemory_; }

private:
    MDIForm1& window_;
    OpenDialogMemory openMemory_;
    QString dialogNotice_;
};

// Draws frame slot tile + 1 of the current object (or of `object`, 1..10) into its tile of the
// object's source-frame window at the object's zoom, and brings the tile's scroll bars in step.
// The zoom list shows the zoom only for the current object.
void ПрорисовкаЗагруженногоКадра(MDIForm1& window, int tile, int object = 0);
