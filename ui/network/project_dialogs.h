#pragma once
// What the network window and the File menu's project commands share about recognition projects:
// the folder a project dialog starts in and the message boxes of a project read or write.
#include <QString>

#include "engine/network/project_reader.h"

class QWidget;
namespace sv {
struct Session;
}

// The folder the project open dialog starts in: the project's own, else the frames' folder.
QString projectFolderOf(const sv::Session& s);

// A project message as a message box with the icon of its kind.
void showProjectMessage(QWidget* parent, const sv::ProjectMessage& m);
