#pragma once
// What the main window tells the user about its settings file. The file is written by four commands
// (the tip window's start-up box, the options dialog, every computation, «Выход»): a refused write
// is told once, naming the file and the reason, and not again for the same cause until a write has
// succeeded; at «Выход» it is always told, before the program ends, since the settings are then
// lost. A settings file that exists but cannot be read is told at start-up.
//
// A settings file that was not read whole (a damaged line, or not read at all) is not replaced by
// what the program writes: before the first write it is moved aside under a name of its own, and
// put back when that write fails; when the settings go to another file (the program's folder takes
// no write), it stays as it was. What became of it is told once, after the write that settles it.
// A folder (or anything else that is no file) under the settings file's name is not the user's
// settings: it is never moved, and the start-up message says that nothing is saved while it stays.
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
    // After the start-up read refused the file at `path`, for the reason `message`.
    void readRefused(const std::filesystem::path& path, const std::string& message);
    // At start-up: the file at `path` was not read whole, for the reason `why` ("не прочитана строка 3").
    void notReadWhole(const std::filesystem::path& path, const std::string& why);
    // Before a write of the file at `path`: false when it must not be written (the file that was
    // not read whole could not be moved aside, told once; a folder stands under the name, told at
    // start-up). When it returns true, written() follows.
    bool mayWrite(const std::filesystem::path& path);

    // The text of the last message shown, and how many have been shown.
    QString lastMessage() const { return last_; }
    int shownCount() const { return shown_; }

private:
    explicit SettingsMessages(QWidget& main);
    void show(const QString& title, const QString& text);
    // After a write for which the file not read whole was moved aside: told when it succeeded, the
    // file put back when it failed. False when the failure is still to be told as any other.
    bool settleSetAside(const sv::Result<void>& result);

    QWidget& main_;
    std::string toldWriteFailure_;  // the failure already told, until a write succeeds
    std::filesystem::path unread_;  // the file not read whole, until a write has settled it
    std::string unreadWhy_;
    bool toldUnread_ = false;
    std::filesystem::path setAside_;     // where unread_ lies during the write that follows mayWrite
    std::filesystem::path writtenElsewhere_;  // the other file that write goes to
    std::filesystem::path notAFile_;  // what stood under the name at start-up, no file
    QString last_;
    int shown_ = 0;
};
