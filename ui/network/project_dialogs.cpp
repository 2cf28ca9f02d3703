#include "ui/network/project_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "engine/app/session.h"
#include "ui/core/file_dialogs.h"

QString projectFolderOf(const sv::Session& s)
{
    // The project's folder, or the settings' when no project is in force; one gone since gives
    // the program's folder.
    const QString wanted = s.net.ProjectPath.empty() ? QString::fromStdString(s.ImageFolder)
                                                     : QFileInfo(QString::fromStdString(s.net.ProjectPath)).absolutePath();
    return file_dialog::existingFolder(s, wanted);
}

void showProjectMessage(QWidget* parent, const sv::ProjectMessage& m)
{
    const QString text = QString::fromStdString(m.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    const QString title = QString::fromStdString(m.title);
    switch (m.kind) {
    case sv::ProjectMessage::Notice: QMessageBox::information(parent, title, text); break;
    case sv::ProjectMessage::Warning: QMessageBox::warning(parent, title, text); break;
    case sv::ProjectMessage::Fatal: QMessageBox::critical(parent, title, text); break;
    }
}
