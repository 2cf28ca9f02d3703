#include "ui/core/file_dialogs.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStyle>
#include <filesystem>
#include <map>
#include <mutex>
#include <system_error>

#include "engine/app/session.h"
#include "engine/core/text_file.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/core/double_click.h"
#include "ui/core/modal_gate.h"

namespace {

// The type a name's suffix gives; the default type for a name without a known suffix.
QMimeType typeByName(const QFileInfo& info)
{
    return QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
}

}  // namespace

SuffixIconProvider::SuffixIconProvider()
{
    QStyle* style = QApplication::style();
    folder_ = style->standardIcon(QStyle::SP_DirIcon);
    file_ = style->standardIcon(QStyle::SP_FileIcon);
    drive_ = style->standardIcon(QStyle::SP_DriveHDIcon);
    network_ = style->standardIcon(QStyle::SP_DriveNetIcon);
    trash_ = style->standardIcon(QStyle::SP_TrashIcon);
    desktop_ = style->standardIcon(QStyle::SP_DesktopIcon);
}

QIcon SuffixIconProvider::icon(IconType type) const
{
    switch (type) {
    case Folder: return folder_;
    case Drive:
    case Computer: return drive_;
    case Network: return network_;
    case Trashcan: return trash_;
    case Desktop: return desktop_;
    case File: break;
    }
    return file_;
}

QIcon SuffixIconProvider::icon(const QFileInfo& info) const
{
    // Only what the directory listing already knows: no file is opened, no link followed further.
    if (info.isRoot()) return icon(Drive);
    if (info.isDir()) return icon(Folder);
    const QIcon themed = QIcon::fromTheme(typeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString SuffixIconProvider::type(const QFileInfo& info) const
{
    if (info.isRoot()) return QStringLiteral("Диск");
    if (info.isDir()) return QStringLiteral("Папка");
    const QMimeType mime = typeByName(info);
    if (mime.isDefault()) {
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Файл") : QStringLiteral("Файл %1").arg(suffix);
    }
    return mime.comment();
}

namespace file_dialog {

void prepare(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A file opens on a double click of the left button only, as in the frame open dialog.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>()) openOnLeftDoubleClickOnly(view);
    // One provider for every dialog, made on the UI thread and kept: a dialog's model and its
    // gatherer thread may outlive the dialog's own destructor by a little.
    static SuffixIconProvider* const provider = new SuffixIconProvider;
    dialog.setIconProvider(provider);
}

int exec(QFileDialog& dialog)
{
    const modal::Scope open;
    return dialog.exec();
}

QString openFileName(QWidget* parent, const QString& title, const QString& folder, const QString& filter)
{
    const modal::Scope open;
    QFileDialog d(parent, title, folder, filter);
    prepare(d);
    d.setAcceptMode(QFileDialog::AcceptOpen);
    d.setFileMode(QFileDialog::ExistingFile);
    return exec(d) == QDialog::Accepted ? d.selectedFiles().value(0) : QString();
}

QString withSuffix(const QString& chosen, const QString& suffix)
{
    if (chosen.isEmpty()) return chosen;
    return QString::fromStdString(sv::savedFileName(chosen.toStdString(), suffix.toStdString()));
}

QString existingFolder(const sv::Session& session, const QString& wanted)
{
    if (!wanted.isEmpty() && QFileInfo(wanted).isDir()) return wanted;
    const QString program = QString::fromStdString(session.ProgramFolder);
    if (!program.isEmpty() && QFileInfo(program).isDir()) return program;
    return QDir::homePath();
}

// Records what a save dialog's answer agreed to for the file `path`: replacing the file there,
// or writing a new one (none was there). Defined with the held names below.
static void recordAnswer(const QString& path, bool replaceAgreed);

std::function<bool(QWidget* dialog, const QString& path)> askReplace;
std::function<void(QWidget* dialog, const QString& text)> tellRefusedName;

namespace {

// The file a write of `path` reaches: the path itself while its folder is there (the system then
// follows it as given), else where it leads once the missing folders are made (sv::writtenPath).
QString landing(const QString& path)
{
    // Asked of the system, not of a cleaned text: "new/.." is no folder while "new" is not there.
    const std::filesystem::path given = std::filesystem::u8path(path.toStdString());
    std::error_code ec;
    if (std::filesystem::is_directory(given.parent_path().empty() ? std::filesystem::path(".") : given.parent_path(), ec))
        return path;
    return QString::fromStdString(sv::pathText(sv::writtenPath(given)));
}

// The box the user types the file's name into, while it shows.
QLineEdit* nameBoxOf(QWidget* dialog)
{
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    return nameBox && nameBox->isVisible() ? nameBox : nullptr;
}

bool replaceAsked(QWidget* dialog, const QString& path)
{
    if (askReplace) return askReplace(dialog, path);
    // The question stands over the name the user typed: typing on declines it and goes on into
    // the name box.
    OwnKeysQuestion q;
    q.icon = QMessageBox::Warning;
    q.title = dialog->windowTitle();
    q.text = QStringLiteral("Файл %1 уже существует.\nЗаменить его?").arg(QDir::toNativeSeparators(path));
    q.defaultButton = QMessageBox::No;
    q.typingBoxHoldsUsersText = true;
    return askWithOwnKeys(dialog, q, nameBoxOf(dialog)) == QMessageBox::Yes;
}

void refuseName(QWidget* dialog, const QString& text)
{
    if (tellRefusedName) {
        tellRefusedName(dialog, text);
        return;
    }
    // Said over the name the user typed: typing on closes it and goes on into the name box.
    tellWithOwnKeys(dialog, QMessageBox::Warning, dialog->windowTitle(), text, nameBoxOf(dialog), true);
}

// Qt's own question would ask about the name as typed, before the suffix (and Qt adds no default
// suffix to a name with a dot): the dialog asks about the name that will be written instead.
class SaveDialog : public QFileDialog {
public:
    SaveDialog(QWidget* parent, const SaveTerms& terms)
        : QFileDialog(parent, terms.title, terms.folder, terms.filter), suffix_(terms.suffix), complete_(terms.complete),
          refuse_(terms.refuse)
    {
        setAcceptMode(QFileDialog::AcceptSave);
        setOption(QFileDialog::DontConfirmOverwrite);
        if (!terms.proposedName.isEmpty()) selectFile(terms.proposedName);
    }
    QString written() const { return written_; }

    void accept() override
    {
        const QString typed = selectedFiles().value(0);
        // A folder typed or picked is entered as the dialog enters it; so is an empty name.
        if (typed.isEmpty() || QFileInfo(typed).isDir()) {
            QFileDialog::accept();
            return;
        }
        const QString target = complete_ ? complete_(typed) : withSuffix(typed, suffix_);
        // A name no file can take, or one whose file the program would not list, is refused as
        // said, and the dialog stays for another name.
        if (target.isEmpty()) {
            refuseName(this, QString::fromStdString(sv::refusedFileName(typed.toStdString())));
            return;
        }
        // A name through a folder not there yet ("new/../a.bmp") is taken as the file the write
        // reaches, which may be an existing one: that file is judged, asked about and written.
        const QString reached = landing(target);
        const QFileInfo info(reached);
        if (info.isDir()) {
            refuseName(this, QStringLiteral("«%1» — это папка, и файл под этим именем не записать. Введите другое имя.")
                                 .arg(QDir::toNativeSeparators(reached)));
            return;
        }
        if (const QString refused = refuse_ ? refuse_(reached) : QString(); !refused.isEmpty()) {
            refuseName(this, refused);
            return;
        }
        // Work still writing this file was answered for it first: the later save takes another name.
        if (const QString held = heldNameRefusal(reached); !held.isEmpty()) {
            refuseName(this, held);
            return;
        }
        const bool there = info.exists() || info.isSymLink();
        if (there && !replaceAsked(this, reached)) return;
        // What was agreed is decided here: a file that appears under the name after this answer
        // (while the dialog closes, before the name is held) was never asked about.
        recordAnswer(reached, there);
        written_ = reached;
        QFileDialog::accept();
    }

private:
    QString suffix_;
    std::function<QString(const QString&)> complete_;
    std::function<QString(const QString&)> refuse_;
    QString written_;
};

}  // namespace

namespace {

// The names held, by the file they name, with what holds each. Held and let go on the window
// thread; a holder's last copy may go on a worker's, so the map has a lock. Beside them, what the
// last save dialog answered for a file agreed to (replace the file there, or write a new one),
// until a save holds that name.
struct HeldNames {
    std::mutex lock;
    std::map<QString, QString> writers;
    std::map<QString, bool> replaceAgreed;
};

HeldNames& heldNames()
{
    static HeldNames names;
    return names;
}

// One text for one file however its path is written: the folder's own path (links resolved, when
// it exists yet) and the file's name.
QString fileKey(const QString& path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    QString own = QFileInfo(folder).canonicalFilePath();
    if (own.isEmpty()) own = QDir::cleanPath(folder);
    QString key = own + QLatin1Char('/') + info.fileName();
#ifdef Q_OS_WIN
    key = key.toCaseFolded();
#endif
    return key;
}

QString refusalFor(const QString& path, const QString& writer)
{
    return QStringLiteral("Файл %1 ещё записывается: %2.\nВыберите другое имя или дождитесь, когда запись закончится.")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(path)), writer);
}

}  // namespace

static void recordAnswer(const QString& path, bool replaceAgreed)
{
    HeldNames& names = heldNames();
    const std::lock_guard<std::mutex> guard(names.lock);
    names.replaceAgreed[fileKey(path)] = replaceAgreed;
}

HeldName::HeldName(QString path, QString key, sv::Overwrite overwrite)
    : path_(std::move(path)), key_(std::move(key)), overwrite_(overwrite)
{
}

HeldName::~HeldName()
{
    HeldNames& names = heldNames();
    const std::lock_guard<std::mutex> guard(names.lock);
    names.writers.erase(key_);
}

std::shared_ptr<HeldName> holdName(const QString& path, const QString& writer, QString* refusal)
{
    const QString key = fileKey(path);
    HeldNames& names = heldNames();
    const std::lock_guard<std::mutex> guard(names.lock);
    if (const auto it = names.writers.find(key); it != names.writers.end()) {
        if (refusal) *refusal = refusalFor(path, it->second);
        return nullptr;
    }
    names.writers.emplace(key, writer);
    // A file is replaced only when the dialog's answer agreed to replace it; a name given otherwise
    // (no dialog answered for it) replaces what is there as the name is taken.
    bool replace = false;
    if (const auto answered = names.replaceAgreed.find(key); answered != names.replaceAgreed.end()) {
        replace = answered->second;
        names.replaceAgreed.erase(answered);
    } else {
        const QFileInfo there(landing(path));
        replace = there.exists() || there.isSymLink();
    }
    return std::shared_ptr<HeldName>(new HeldName(path, key, replace ? sv::Overwrite::Replace : sv::Overwrite::OnlyNew));
}

QString heldNameRefusal(const QString& path)
{
    const QString key = fileKey(path);
    HeldNames& names = heldNames();
    const std::lock_guard<std::mutex> guard(names.lock);
    const auto it = names.writers.find(key);
    return it == names.writers.end() ? QString() : refusalFor(path, it->second);
}

QString filesReadRefusal(const std::vector<sv::FileRead>& reads, const QString& written)
{
    if (written.isEmpty()) return {};
    const std::filesystem::path target = std::filesystem::u8path(written.toStdString());
    const std::optional<sv::FileRead> read = sv::fileReadAt(reads, target);
    return read ? QString::fromStdString(sv::saveOverReadRefusal(target, *read)) : QString();
}

std::function<QString(const QString& written)> refuseFilesRead(std::function<std::vector<sv::FileRead>()> reads)
{
    return [reads = std::move(reads)](const QString& written) { return filesReadRefusal(reads(), written); };
}

QString saveFileName(QWidget* parent, const SaveTerms& terms)
{
    const modal::Scope open;
    SaveDialog d(parent, terms);
    prepare(d);
    return exec(d) == QDialog::Accepted ? d.written() : QString();
}

}  // namespace file_dialog
