#pragma once
// The three save commands of the File menu: the displayed map as a 24-bit bitmap, its values over
// the selection as a table, and the object as a polarimetric image file. Each asks for a name,
// builds the file off the UI thread, writes it atomically and says so when the write fails.
#include <QObject>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/progress.h"
#include "engine/core/result.h"
#include "ui/core/busy_pointer.h"
#include "ui/core/file_dialogs.h"

struct CommandObject;

class MDIForm1;

class ExportCommands : public QObject {
    Q_OBJECT
public:
    // Made by the main window (MDIForm1::exportCommands), which owns it.
    explicit ExportCommands(MDIForm1& main);
    // The commands of `main` (main.exportCommands()), wired to its menu items when made.
    static ExportCommands& of(MDIForm1& main);

    void menuitem_SaveAs_Click();
    void menuitem_SaveTablesAs_Click();
    void menuitem_SaveAsPPMI_Click();

    // The folder of the last save ("SavePath"): the next save dialog opens there.
    QString SavePath;

    // Dialog hooks (tests replace them). askFileName returns the file to write, its suffix added and
    // its replacement agreed to when it exists; an empty text for a cancel. `initial` is a folder,
    // or a folder and the proposed name.
    std::function<QString(const QString& title, const QString& initial, const QString& filter)> askFileName;
    // A Yes/No question; true for Yes.
    std::function<bool(const QString& text, const QString& title)> askYesNo;
    std::function<void(const QString& text)> showError;

    // The folder a save dialog opens in: SavePath, set first from the open dialog's folder.
    QString initialFolder();

private:
    // The object the command was given for is still there after its dialog; otherwise the user
    // is told that `path` was not written.
    bool objectStays(const CommandObject& held, const QString& path);
    // The object is busy with other work: the user is told, before any question or dialog.
    bool refusedWhileBusy(const CommandObject& held);
    // Object n has the polarizer angle that a map or table of `mode` needs, asked for when it is
    // not set; false (nothing to write) only when no angle is in force after it.
    bool polarizerAngleFor(int mode, int n);
    // The name the dialog answered, held until the file is written; null, the user told, while
    // other work still writes that file, or when it is a file an object or the project was read from.
    std::shared_ptr<file_dialog::HeldName> holdSaveName(const QString& path, const CommandObject& held);
    // Builds the file of object n and writes it under `name` on a worker thread under `pointer`
    // (n is busy meanwhile); false after a reported failure, which names `what` was written (as the
    // report's sentence takes it: "изображение") and the object. `work` writes as `overwrite` says.
    using Write = std::function<sv::Result<void>(const std::filesystem::path&, sv::Overwrite, sv::Progress&)>;
    bool buildAndWrite(int n, const file_dialog::HeldName& name, BusyKind pointer, const QString& what, Write work);
    void rememberSaveFolder(const QString& path);

    MDIForm1& main_;
};
