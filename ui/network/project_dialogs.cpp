#include "ui/network/project_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

#include "engine/app/session.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/message_on_screen.h"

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
    QMessageBox::Icon icon = QMessageBox::Information;
    if (m.kind == sv::ProjectMessage::Warning) icon = QMessageBox::Warning;
    if (m.kind == sv::ProjectMessage::Fatal) icon = QMessageBox::Critical;
    QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    // A message naming many files (those of a project not found) keeps its button on the screen.
    keepMessageOnScreen(box);
    box.exec();
}
