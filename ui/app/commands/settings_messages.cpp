#include "ui/app/commands/settings_messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QWidget>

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

void SettingsMessages::show(const QString& title, const QString& text)
{
    last_ = text;
    ++shown_;
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok, &main_);
    box.setObjectName(QStringLiteral("SettingsMessage"));
    modal::run(&box);
    if (modal::nonBlocking()) box.close();
}
