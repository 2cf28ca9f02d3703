/*
 * Carries a settings file that was not read whole through the next write and tells the user the
 * outcome. The start-up read leaves its verdict in unread_ or notAFile_ through readRefused() or
 * notReadWhole(); mayWrite() then consults both before a write, and written() consumes what
 * mayWrite() decided. setAside_ and writtenElsewhere_ link those two calls, so the calls must come
 * in pairs around one write. Messages go through show(), which also keeps the text and the count.
 */
#include "ui/app/commands/settings_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>
#include <utility>

#include "engine/app/settings.h"
#include "engine/core/text_file.h"
#include "ui/core/modal.h"

namespace {
constexpr const char* kName = "SettingsMessages";
}

SettingsMessages& SettingsMessages::of(QWidget& main)
{
    // The window's child list serves as the registry: the object is looked up by type and name
    // among direct children, so each main window has its own, destroyed with it by Qt ownership.
    if (auto* found = main.findChild<SettingsMessages*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return *found;
    return *new SettingsMessages(main);
}

SettingsMessages::SettingsMessages(QWidget& main) : QObject(&main), main_(main)
{
    // of() searches by this name. Without it every call would make a new object with empty state.
    setObjectName(QLatin1String(kName));
}

namespace {
namespace fs = std::filesystem;

QString shown(const fs::path& path) { return QString::fromStdString(sv::pathText(path)); }
}  // namespace

void SettingsMessages::written(const sv::Result<void>& result, bool exiting)
{
    // mayWrite() sets at most one of setAside_ and writtenElsewhere_, so one write enters at most
    // one of these two branches. A false from settleSetAside() lets the failure fall through to
    // the ordinary message below.
    if (!setAside_.empty() && settleSetAside(result)) return;
    if (!writtenElsewhere_.empty()) {
        // The mark is used up whether or not the write succeeded. On failure unread_ stays set, so
        // the next mayWrite() decides afresh.
        const fs::path elsewhere = std::exchange(writtenElsewhere_, {});
        if (result) {
            toldWriteFailure_.clear();
            const fs::path kept = std::exchange(unread_, {});
            show(QStringLiteral("Файл настроек прочитан не полностью"),
                 QStringLiteral("Файл настроек «%1» при запуске был прочитан не полностью (%2). Он остался без изменений, "
                                "а настройки программы записаны в «%3»: при следующем запуске программа прочитает их оттуда.")
                     .arg(shown(kept), QString::fromStdString(unreadWhy_), shown(elsewhere)));
            return;
        }
    }
    if (result) {
        toldWriteFailure_.clear();
        return;
    }
    // Only the last failure told is remembered. Failures A, A, B, A give three messages: the
    // second A is silent, B differs, and the last A differs from B.
    if (!exiting && result.error() == toldWriteFailure_) return;
    toldWriteFailure_ = result.error();
    const QString consequence = exiting
        ? QStringLiteral("Программа закроется, а её настройки (папка изображений, параметры отображения, показ советов) не будут сохранены.")
        : QStringLiteral("Настройки программы (папка изображений, параметры отображения, показ советов) не сохранены; "
                         "прежний файл настроек остался без изменений.");
    show(QStringLiteral("Настройки не сохранены"), QString::fromStdString(result.error()) + QStringLiteral("\n\n") + consequence);
}

bool SettingsMessages::settleSetAside(const sv::Result<void>& result)
{
    // Emptied at once, so that a later written() cannot settle the same move twice. The name is
    // turned into text before unread_ is cleared below, since the messages still need it.
    const fs::path aside = std::exchange(setAside_, {});
    const QString file = shown(unread_);
    if (result) {
        toldWriteFailure_.clear();
        unread_.clear();
        show(QStringLiteral("Файл настроек прочитан не полностью"),
             QStringLiteral("Файл настроек «%1» при запуске был прочитан не полностью (%2). Прежний файл сохранён под именем "
                            "«%3», а настройки программы записаны в «%1».")
                 .arg(file, QString::fromStdString(unreadWhy_), shown(aside.filename())));
        return true;
    }
    // Nothing was written: the file goes back under its own name, as it was, and the failure is
    // told as any other. A later write moves it aside again.
    std::error_code ec;
    fs::rename(aside, unread_, ec);
    // The file is back and unread_ is still set, so the caller reports the error.
    if (!ec) return false;
    // The file could not be put back and stays under its other name. Nothing is left to protect
    // under the old one, so unread_ is dropped; the error is told here together with the new name,
    // and true keeps written() from telling it again.
    toldWriteFailure_ = result.error();
    unread_.clear();
    show(QStringLiteral("Настройки не сохранены"),
         QString::fromStdString(result.error()) +
             QStringLiteral("\n\nНастройки программы не сохранены. Файл настроек «%1», при запуске прочитанный не полностью (%2), "
                            "сохранён под именем «%3».")
                 .arg(file, QString::fromStdString(unreadWhy_), shown(aside.filename())));
    return true;
}

void SettingsMessages::readRefused(const fs::path& path, const std::string& message)
{
    // A folder (or a pipe, a device) under the name is not the user's settings: nothing moves or
    // replaces it, and the one message says so.
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    // A path that does not exist gives false here and is handled as a file not read, not as a
    // folder.
    const bool noFile = fs::exists(status) && !fs::is_regular_file(status);
    if (noFile)
        notAFile_ = path;
    else
        notReadWhole(path, "файл не прочитан");
    show(QStringLiteral("Настройки не прочитаны"),
         QString::fromStdString(message) + QStringLiteral("\n\nПрограмма начинает работу с настройками по умолчанию.") +
             (noFile ? QStringLiteral(" Пока под этим именем нет обычного файла, настройки программы не сохраняются.") : QString()));
}

void SettingsMessages::notReadWhole(const fs::path& path, const std::string& why)
{
    // toldUnread_ is reset with the path, so a newly recorded file gets its own message if it
    // cannot be moved aside.
    unread_ = path;
    unreadWhy_ = why;
    toldUnread_ = false;
}

bool SettingsMessages::mayWrite(const fs::path& path)
{
    std::error_code ec;
    // Marks left from an earlier write would make written() report a move that does not belong to
    // this one.
    setAside_.clear();
    writtenElsewhere_.clear();
    if (!notAFile_.empty()) {
        // Checked again before each write: once the folder is gone or a regular file has taken its
        // place, the block is lifted without a restart.
        const fs::file_status status = fs::status(notAFile_, ec);
        if (!fs::exists(status) || fs::is_regular_file(status))
            notAFile_.clear();
        else if (fs::equivalent(notAFile_, path, ec))
            return false;  // told at start-up
    }
    if (unread_.empty()) return true;
    // symlink_status() does not follow links, so a link whose target is missing still counts as
    // present.
    if (!fs::exists(fs::symlink_status(unread_, ec))) {
        unread_.clear();  // gone since: nothing left to keep
        return true;
    }
    // Compares the files themselves, not the spelling of their paths. If `path` does not exist yet
    // the result is false, and the write counts as going elsewhere.
    if (!fs::equivalent(unread_, path, ec)) {
        // The settings go to another file: the one read stays as it was.
        writtenElsewhere_ = path;
        return true;
    }
    const auto aside = sv::setAsideUnreadFile(path);
    if (!aside) {
        // Kept where it is: nothing is written over it in this run.
        if (!toldUnread_)
            show(QStringLiteral("Настройки не сохранены"),
                 QStringLiteral("Файл настроек «%1» при запуске был прочитан не полностью (%2), и программа не заменяет его "
                                "своими настройками.\n%3\n\nФайл остался без изменений; настройки этого сеанса не сохраняются.")
                     .arg(shown(path), QString::fromStdString(unreadWhy_), QString::fromStdString(aside.error())));
        toldUnread_ = true;
        return false;
    }
    // Set only after the move succeeded, as written() takes a non-empty value to mean that the
    // file lies there.
    setAside_ = *aside;
    return true;
}

void SettingsMessages::show(const QString& title, const QString& text)
{
    // Recorded before the box runs, so lastMessage() and shownCount() are already right while it
    // is open.
    last_ = text;
    ++shown_;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &main_);
    box.setObjectName(QStringLiteral("SettingsMessage"));
    modal::run(&box);
    if (modal::nonBlocking()) box.close();
}
