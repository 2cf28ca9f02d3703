#include "ui/app/commands/settings_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

#include "engine/app/settings.h"
#include "engine/core/text_file.h"
#include "ui/core/modal.h"

namespace {
constexpr const char* kName = "SettingsMessages";
}

SettingsMessages& SettingsMessages::of(QWidget& main)
{
    if (auto* found = main.findChild<SettingsMessages*>(QLatin1String(kName), Qt::FindDirectChildrenOnly)) return *found;
    return *new SettingsMessages(main);
}

SettingsMessages::SettingsMessages(QWidget& main) : QObject(&main), main_(main)
{
    setObjectName(QLatin1String(kName));
}

void SettingsMessages::written(const sv::Result<void>& result, bool exiting)
{
    if (result) {
        toldWriteFailure_.clear();
        return;
    }
    if (!exiting && result.error() == toldWriteFailure_) return;
    toldWriteFailure_ = result.error();
    const QString consequence = exiting
        ? QStringLiteral("Программа закроется, а её настройки (папка изображений, параметры отображения, показ советов) не будут сохранены.")
        : QStringLiteral("Настройки программы (папка изображений, параметры отображения, показ советов) не сохранены; "
                         "прежний файл настроек остался без изменений.");
    show(QStringLiteral("Настройки не сохранены"), QString::fromStdString(result.error()) + QStringLiteral("\n\n") + consequence);
}

void SettingsMessages::readRefused(const std::string& message)
{
    show(QStringLiteral("Настройки не прочитаны"),
         QString::fromStdString(message) + QStringLiteral("\n\nПрограмма начинает работу с настройками по умолчанию."));
}

void SettingsMessages::notReadWhole(const std::filesystem::path& path, const std::string& why)
{
    unread_ = path;
    unreadWhy_ = why;
    toldUnread_ = false;
}

bool SettingsMessages::mayWrite(const std::filesystem::path& path)
{
    std::error_code ec;
    if (unread_.empty() || !std::filesystem::equivalent(unread_, path, ec)) return true;
    const QString file = QString::fromStdString(sv::pathText(path));
    const auto aside = sv::setAsideUnreadFile(path);
    if (!aside) {
        // Kept where it is: nothing is written over it in this run.
        if (!toldUnread_)
            show(QStringLiteral("Настройки не сохранены"),
                 QStringLiteral("Файл настроек «%1» при запуске был прочитан не полностью (%2), и программа не заменяет его "
                                "своими настройками.\n%3\n\nФайл остался без изменений; настройки этого сеанса не сохраняются.")
                     .arg(file, QString::fromStdString(unreadWhy_), QString::fromStdString(aside.error())));
        toldUnread_ = true;
        return false;
    }
    unread_.clear();
    show(QStringLiteral("Файл настроек сохранён"),
         QStringLiteral("Файл настроек «%1» при запуске был прочитан не полностью (%2).\nОн сохранён под именем «%3», "
                        "а настройки программы записаны в «%1» заново.")
             .arg(file, QString::fromStdString(unreadWhy_), QString::fromStdString(sv::pathText(aside->filename()))));
    return true;
}

void SettingsMessages::show(const QString& title, const QString& text)
{
    last_ = text;
    ++shown_;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &main_);
    box.setObjectName(QStringLiteral("SettingsMessage"));
    modal::run(&box);
    if (modal::nonBlocking()) box.close();
}
