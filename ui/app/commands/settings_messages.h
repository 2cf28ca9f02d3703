#pragma once
// What the main window tells the user about its settings file. The file is written by four commands
// (the tip window's start-up box, the options dialog, every computation, «Выход»): a refused write
// is told once, naming the file and the reason, and not again for the same cause until a write has
// succeeded; at «Выход» it is always told, before the program ends, since the settings are then
// lost. A settings file that exists but cannot be read is told at start-up. A settings file that
// was not read whole (a damaged line, or not read at all) is not replaced by what the program
// writes: the first write moves it aside under a name of its own and says so, once.
#include <QObject>
#include <QString>
#include <filesystem>
#include <string>

#include "engine/core/result.h"

class QWidget;

class SettingsMessages : public QObject {
    Q_OBJECT
public:
    // The messages of the main window `main` (made on first use).
    static SettingsMessages& of(QWidget& main);

    // After a write of the settings file; `exiting`: the write of «Выход».
    void written(const sv::Result<void>& result, bool exiting);
    // After the start-up read refused the file.
    void readRefused(const std::string& message);
    // At start-up: the file at `path` was not read whole, for the reason `why` ("строка 3 …").
    void notReadWhole(const std::filesystem::path& path, const std::string& why);
    // Before a write of the file at `path`: false when it must not be written (the file that was
    // not read whole could not be moved aside; told once).
    bool mayWrite(const std::filesystem::path& path);

    // The text of the last message shown, and how many have been shown.
    QString lastMessage() const { return last_; }
    int shownCount() const { return shown_; }

private:
    explicit SettingsMessages(QWidget& main);
    void show(const QString& title, const QString& text);

    QWidget& main_;
    std::string toldWriteFailure_;  // the failure already told, until a write succeeds
    std::filesystem::path unread_;  // the file not read whole, until it is moved aside
    std::string unreadWhy_;
    bool toldUnread_ = false;
    QString last_;
    int shown_ = 0;
};
