#pragma once
// The program's file dialogs. They are Qt's own (not the window system's), and they type a file
// by its name's suffix only: reading a file to type it would block the window on a file that
// never ends (a character device, /proc/kmsg), and no folder the user points at may do that.
#include <QAbstractFileIconProvider>
#include <QFileDialog>
#include <QString>
#include <functional>
#include <memory>

#include "engine/app/files_read.h"
#include "engine/core/text_file.h"

class QWidget;

// Icons and the «Тип» column from the name alone: a folder is a folder, a file the type its
// suffix names (or a plain file).
// The dialog's model asks it from its gatherer thread: the style's icons are taken once, on the
// UI thread, when it is made.
class SuffixIconProvider : public QAbstractFileIconProvider {
public:
    SuffixIconProvider();
    QIcon icon(IconType type) const override;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon folder_, file_, drive_, network_, trash_, desktop_;
};

namespace sv { struct Session; }

namespace file_dialog {

// The folder a dialog opens in: `wanted` when it is a folder that exists; else the program's folder
// (as at a first start, when the folder of the settings or of a last save has gone since), else
// the user's home.
QString existingFolder(const sv::Session& session, const QString& wanted);

// Sets a dialog up as the program's: Qt's own dialog, typing files by their names.
void prepare(QFileDialog& dialog);
// Runs a prepared dialog as the program's modal dialog (completions wait while it is open).
// Making the dialog lets the event loop run already: a caller that makes its own holds a
// modal::Scope from before it makes it.
int exec(QFileDialog& dialog);

// QFileDialog::getOpenFileName for the program's dialogs.
QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter);

// The name a save writes for `chosen` (sv::savedFileName): dots and blanks at its end are dropped,
// then `suffix` (without its dot) is added unless the name already ends in it, whatever other dots
// it holds ("exp 12.05" becomes "exp 12.05.txp", "map." and "map " become "map.txp", "map.bmp"
// becomes "map.bmp.txp"). Empty for a refused name (sv::refusedFileName): only dots and blanks, or
// a name beginning with a dot.
QString withSuffix(const QString& chosen, const QString& suffix);

// What a save dialog shows: its title, the folder it opens in, the file name it proposes (no
// folder; empty for none), its filter, and the suffix every name it returns ends in. A writer
// with a rule of its own for completing a name gives that rule instead of a suffix.
struct SaveTerms {
    QString title;
    QString folder;
    QString proposedName;
    QString filter;
    QString suffix;
    std::function<QString(const QString& chosen)> complete;
    // Why the name that will be written may not be (a file the save reads from), or empty: a
    // refused name is told and the dialog stays for another, before any question of replacing.
    std::function<QString(const QString& written)> refuse;
};

// A save never writes over a file the program reads: the refusal of `written` when it is one of
// `reads` (by any path to it), as the save dialogs say it; empty when it may be written.
QString filesReadRefusal(const std::vector<sv::FileRead>& reads, const QString& written);
// The same as a dialog's `refuse` term, from the files `reads` gives when a name is answered.
std::function<QString(const QString& written)> refuseFilesRead(std::function<std::vector<sv::FileRead>()> reads);

// A save dialog that returns the name that will really be written, its suffix added. When a
// file of that name exists the dialog asks «Заменить?» before it closes; No keeps it open for
// another name. A name no file can take (dots and blanks only, a name beginning with a dot, a
// folder's) is refused with a message, and the dialog stays for another; so is a name another
// save holds (HeldName) until its file is written. Empty for a cancel.
QString saveFileName(QWidget* parent, const SaveTerms& terms);

// The name of a file a save will write, held from the answer to its dialog until the file is
// written or the save gives up (the holder lets it go). Work may write long after its dialog (a
// frame synthesised for seconds): meanwhile no other save of the program may choose that file,
// whose replacement nobody would have been asked about, and the write itself replaces only a file
// the user agreed to replace. Held names are compared as files: the same folder by any path.
class HeldName {
public:
    ~HeldName();
    HeldName(const HeldName&) = delete;
    HeldName& operator=(const HeldName&) = delete;
    const QString& path() const { return path_; }
    // Replace when the dialog's answer agreed to replace the file that was there (a name given
    // otherwise: when a file is there as the name is taken); otherwise the write keeps a file
    // that appears under the name after the answer.
    sv::Overwrite overwrite() const { return overwrite_; }

private:
    friend std::shared_ptr<HeldName> holdName(const QString&, const QString&, QString*);
    HeldName(QString path, QString key, sv::Overwrite overwrite);
    QString path_, key_;
    sv::Overwrite overwrite_;
};

// Holds `path` for the write `writer` says ("синтез кадра для 135° объекта № 1"). Null while
// another save holds it; `refusal` then gets what the user is told.
std::shared_ptr<HeldName> holdName(const QString& path, const QString& writer, QString* refusal = nullptr);
// What a save to `path` is told while another save holds it; empty while the name is free.
QString heldNameRefusal(const QString& path);

// The replace question of the save dialogs (tests answer it): the dialog asking, the file.
// Unset, a question box asks.
extern std::function<bool(QWidget* dialog, const QString& path)> askReplace;
// The message of a refused name (tests read it): the dialog, the text. Unset, a message box says it.
extern std::function<void(QWidget* dialog, const QString& text)> tellRefusedName;

}  // namespace file_dialog
