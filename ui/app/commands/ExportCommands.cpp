#include "ui/app/commands/ExportCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <filesystem>

#include "engine/core/text_file.h"
#include "engine/export/map_image.h"
#include "engine/export/ppmi_file.h"
#include "engine/export/value_table.h"
#include "engine/maps/ellipsometry.h"
#include "engine/result/selection_in_force.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/command_object.h"
#include "ui/app/commands/result_window_return.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"

namespace {

const char* const kNoTable = "у объекта нет рассчитанных параметров.";

std::filesystem::path toPath(const QString& s)
{
#ifdef _WIN32
    return std::filesystem::path(s.toStdWString());
#else
    return std::filesystem::path(s.toStdString());
#endif
}

}  // namespace

ExportCommands& ExportCommands::of(MDIForm1& main)
{
    return main.exportCommands();
}

ExportCommands::ExportCommands(MDIForm1& main) : QObject(&main), main_(main)
{
    setObjectName(QStringLiteral("ExportCommands"));
    askFileName = [this](const QString& title, const QString& initial, const QString& filter) {
        // The dialog adds the filter's suffix, refuses a file an object or the project was read
        // from, and asks before replacing another file of that name.
        const QFileInfo fi(initial);
        const bool folderOnly = initial.isEmpty() || fi.isDir();
        const file_dialog::SaveTerms terms{title, folderOnly ? initial : fi.absolutePath(), folderOnly ? QString() : fi.fileName(),
                                           filter, filter.section(QStringLiteral("*."), 1).section(QLatin1Char(')'), 0, 0), {},
                                           file_dialog::refuseFilesRead([this] { return sv::sessionFilesRead(main_.session()); })};
        return file_dialog::saveFileName(&main_, terms);
    };
    askYesNo = [this](const QString& text, const QString& title) {
        OwnKeysQuestion q;
        q.title = title;
        q.text = text;
        return askWithOwnKeys(&main_, q) == QMessageBox::Yes;
    };
    showError = [this](const QString& text) {
        tellWithOwnKeys(&main_, QMessageBox::Warning, QStringLiteral("Сохранение не выполнено"), text);
    };
    connect(main_.menuitem_SaveAs, &QAction::triggered, this, [this] { menuitem_SaveAs_Click(); });
    connect(main_.menuitem_SaveTablesAs, &QAction::triggered, this, [this] { menuitem_SaveTablesAs_Click(); });
    connect(main_.menuitem_SaveAsPPMI, &QAction::triggered, this, [this] { menuitem_SaveAsPPMI_Click(); });
}

QString ExportCommands::initialFolder()
{
    if (SavePath.isEmpty()) {
        const sv::Session& s = main_.session();
        const std::string& last = FrameLoadCommand::of(main_).openDialogMemory().LastOpenDirectory;
        SavePath = QString::fromStdString(!last.empty() ? last : s.ImageFolder);
    }
    // SavePath is a folder (the open dialog's, or a last save's cut to its folder). When it has
    // gone since, the dialog opens the program's folder: never its parent, with the gone folder's
    // name proposed as a file's. SavePath stays, for when it comes back.
    return file_dialog::existingFolder(main_.session(), SavePath);
}

std::shared_ptr<file_dialog::HeldName> ExportCommands::holdSaveName(const QString& path, const CommandObject& held)
{
    // A name given otherwise than through the dialog, which refuses it itself: no save writes over
    // a file the program read an object or the project from.
    if (const QString read = file_dialog::filesReadRefusal(sv::sessionFilesRead(main_.session()), path); !read.isEmpty()) {
        showError(read);
        return nullptr;
    }
    QString refusal;
    auto name = file_dialog::holdName(path, QStringLiteral("сохранение объекта № %1").arg(held.number), &refusal);
    if (!name) showError(refusal);
    return name;
}

bool ExportCommands::buildAndWrite(int n, const file_dialog::HeldName& name, BusyKind pointer, const QString& what,
                                   Write work)
{
    sv::Result<void> outcome;
    const QString& path = name.path();
    const std::filesystem::path target = toPath(path);
    const sv::Overwrite overwrite = name.overwrite();
    // The file is built and written off the UI thread; the window keeps painting meanwhile.
    WorkSpec terms;
    terms.pointer = pointer;
    terms.object = &main_.session().object(n);
    terms.need = main_.session().object(n).memoryNeed();
    terms.what = QStringLiteral("сохранение файла");
    // One task on an object at a time: a save while other work may change the object (a
    // correction, a refill) is refused, so that no file mixes the object before and after it.
    if (BackgroundWork::refusedBusy(&main_, terms.object)) return false;
    const WorkOutcome ran = BackgroundWork::run(terms, [&](sv::Progress& p) { outcome = work(target, overwrite, p); });
    // Running out of memory is a refusal like a failed write: nothing is written.
    QString why;
    if (!ran)
        why = ran.message;
    else if (!outcome.ok())
        why = QString::fromStdString(outcome.error());
    else
        return true;
    // With several objects open the file's name alone does not say whose save failed.
    showError(QStringLiteral("Не удалось сохранить %1 объекта № %2 в файл \"%3\".\n%4")
                  .arg(what)
                  .arg(n)
                  .arg(QDir::toNativeSeparators(path), why));
    return false;
}

void ExportCommands::rememberSaveFolder(const QString& path)
{
    // Only the folder, and only of a save that was written: the next save dialog, of whatever
    // kind, opens there and proposes its own name. A failed save leaves the folder as it was.
    const QString folder = QFileInfo(path).absolutePath();
    if (QFileInfo(folder).isDir()) SavePath = folder + QLatin1Char('/');
}

bool ExportCommands::refusedWhileBusy(const CommandObject& held)
{
    // Work still running on the object (a sphere fit, a correction) would change what the
    // questions and the dialog are about while they are open: the save is refused before them,
    // and no other work can start on the object while they are open.
    if (held.number < 1 || held.number > sv::kMaxObjects) return false;
    return BackgroundWork::refusedBusy(&main_, &main_.session().object(held.number));
}

bool ExportCommands::objectStays(const CommandObject& held, const QString& path)
{
    if (commandObjectStays(main_, held)) return true;
    showError(commandObjectGoneText(held, QStringLiteral("файл \"%1\" не записан.").arg(QDir::toNativeSeparators(path))));
    return false;
}

bool ExportCommands::polarizerAngleFor(int mode, int n)
{
    // The ellipsometric maps and tables are computed for the object's polarizer angle in force,
    // asked for after the file name as the drawing asks for it. Closing the window without «ОК»
    // keeps the angle it stored as it opened: the file is written for that angle.
    if (!sv::isEllipsometryMode(mode)) return true;
    DisplayModeMenus* menus = main_.displayModeMenus();
    return menus ? menus->polarizerAngleInForce(n) : main_.session().object(n).ObjectPolarizerAngle.isSet();
}

void ExportCommands::menuitem_SaveAs_Click()
{
    sv::Session& s = main_.session();
    // The map is the one in front when the command is given, in the mode it is shown in, whatever
    // comes to the front while the dialog is open.
    const CommandObject held = takeCommandObject(main_);
    if (refusedWhileBusy(held)) return;
    bringBackMapBeforeSave(main_, held.number);
    const int mode = s.DisplayMode;
    const sv::DisplayOptions shownWith = s.options;
    const QString initial = initialFolder();
    const QString path = askFileName(modal::objectTitle(QStringLiteral("Сохранить изображение"), held.number), initial,
                                     QStringLiteral("24-разрядное изображение (*.bmp)"));
    if (path.isEmpty()) return;
    if (!objectStays(held, path)) return;
    const auto name = holdSaveName(path, held);
    if (!name) return;
    const sv::ImageObject& object = s.object(held.number);
    if (!polarizerAngleFor(mode, held.number)) return;
    // The angle question may change the 90° variant; the other options stay those of the map shown.
    sv::DisplayOptions options = shownWith;
    options.ComputeWithout90Frame = s.options.ComputeWithout90Frame;
    const sv::BmpResolution res = sv::bmpResolution(object.FirstFrameResolution);
    // A map without its own writer writes no file.
    if (!sv::hasMapWriter(mode)) {
        showError(QStringLiteral("Карту этого вида нельзя сохранить как изображение: файл \"%1\" не записан.")
                      .arg(QDir::toNativeSeparators(path)));
        return;
    }
    // The rows advance the progress pointer: step 8 / (H - 1) from 1.6.
    const bool written = buildAndWrite(held.number, *name, BusyKind::Progress, QStringLiteral("изображение"),
                                       [&](const std::filesystem::path& target, sv::Overwrite overwrite,
                                           sv::Progress& p) -> sv::Result<void> {
        if (!sv::mapImageWritable(object, mode)) return sv::fail(kNoTable);
        p.start(sv::stepOver(8.0, object.ObjectHeight - 1));
        return sv::writeMapImageFile(target, object, options, mode, res, &p, overwrite);
    });
    if (written) rememberSaveFolder(path);
}

void ExportCommands::menuitem_SaveTablesAs_Click()
{
    sv::Session& s = main_.session();
    const CommandObject held = takeCommandObject(main_);
    if (refusedWhileBusy(held)) return;
    bringBackMapBeforeSave(main_, held.number);
    sv::ImageObject& object = s.object(held.number);
    const int mode = s.DisplayMode;
    // The point question is asked of the table that will be written: the point tool's is one cell,
    // whatever rectangle its corner keeps for the rectangle tool, and so is the rectangle tool's
    // before it draws. A No leaves the selection as it was.
    const sv::SelectionGeometry chosen = object;
    const sv::TableRect rect = sv::valueTableRect(object);
    // The rectangle is kept within the map by the command itself: the selection it was given is
    // the one standing now.
    CommandObject given = held;
    given.selection = sv::walkedSelectionOf(object);
    const bool oneCell = rect.x1 == rect.x2 && rect.y1 == rect.y2;
    const int kind = sv::selectionInForce(object).kind;
    if (kind == sv::SelectionPoint && oneCell &&
        !askYesNo(QStringLiteral("Выбрана только одна точка.\r\nСохранить её значение в таблицу с одной ячейкой?"),
                  modal::objectTitle(QStringLiteral("Выбрана одна точка"), held.number))) {
        static_cast<sv::SelectionGeometry&>(object) = chosen;
        return;
    }
    const QString initial = initialFolder();
    const std::optional<sv::ValueTableTexts> texts =
        sv::valueTableTexts(mode, object.ObjectFrameCount, kind);
    if (!texts) return;
    sv::ValueTableOptions options;
    options.separator = s.DecimalSeparator;
    if (sv::asksNormalisation(mode)) {
        const sv::Question q = sv::normalisationQuestion(mode, object, s.DecimalSeparator, held.number);
        options.normalise = askYesNo(QString::fromStdString(q.text), QString::fromStdString(q.title));
    }
    const QString proposed = QDir(initial).filePath(QString::fromStdString(texts->fileName));
    const QString path = askFileName(modal::objectTitle(QString::fromStdString(texts->title), held.number),
                                     proposed,
                                     QStringLiteral("Файл таблицы (*.csv)"));
    if (path.isEmpty()) return;
    if (!objectStays(held, path)) return;
    const auto name = holdSaveName(path, held);
    if (!name) return;
    if (!polarizerAngleFor(mode, held.number)) return;
    // The table is of the selection the command was given: one replaced while the questions and
    // the dialog were open is said so, and nothing is written.
    if (!commandSelectionStays(main_, given)) {
        showError(commandSelectionGoneText(main_, given, QStringLiteral("файл \"%1\" не записан.").arg(QDir::toNativeSeparators(path))));
        return;
    }
    // After the angle question, which may change the 90° variant.
    options.without90 = s.options.ComputeWithout90Frame;
    const bool written = buildAndWrite(held.number, *name, BusyKind::Hourglass, QStringLiteral("таблицу значений"),
                                       [&](const std::filesystem::path& target, sv::Overwrite overwrite,
                                           sv::Progress&) -> sv::Result<void> {
        const std::optional<std::string> table = sv::valueTable(object, mode, rect, options);
        if (!table) return sv::fail(kNoTable);
        return sv::writeFileAtomically(target, *table, overwrite);
    });
    if (written) rememberSaveFolder(path);
}

void ExportCommands::menuitem_SaveAsPPMI_Click()
{
    sv::Session& s = main_.session();
    const CommandObject held = takeCommandObject(main_);
    if (refusedWhileBusy(held)) return;
    const QString initial = initialFolder();
    const QString path = askFileName(modal::objectTitle(QStringLiteral("Сохранить поляриметрическое изображение PPMI"), held.number), initial,
                                     QStringLiteral("поляриметрическое изображение (*.ppmi)"));
    if (path.isEmpty()) return;
    if (!objectStays(held, path)) return;
    const auto name = holdSaveName(path, held);
    if (!name) return;
    const sv::ImageObject& object = s.object(held.number);
    const sv::BmpResolution res = sv::bmpResolution(object.FirstFrameResolution);
    const bool written = buildAndWrite(held.number, *name, BusyKind::Hourglass,
                                       QStringLiteral("поляриметрическое изображение PPMI"),
                                       [&](const std::filesystem::path& target, sv::Overwrite overwrite,
                                           sv::Progress&) -> sv::Result<void> {
        const std::string file = sv::ppmiFile(object, res);
        if (file.empty()) return sv::fail(kNoTable);
        return sv::writeFileAtomically(target, file, overwrite);
    });
    if (written) rememberSaveFolder(path);
}
