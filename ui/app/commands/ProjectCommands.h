#pragma once
// The File menu's recognition-project commands: open a project (its objects become the open
// image objects, their frames read and four-frame objects computed) and save the open objects
// as a project.
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

#include "engine/app/files_read.h"
#include "engine/core/result.h"
#include "engine/network/project_reader.h"
#include "ui/network/project_dialogs.h"

class MDIForm1;
class QWidget;
namespace sv {
struct AlignmentCheck;
struct FrameAlignment;
struct ImageObject;
struct ProjectFrameSearch;
struct Session;
}

class ProjectCommands : public QObject {
    Q_OBJECT
public:
    // The commands of this main window: window.projectCommands().
    static ProjectCommands& of(MDIForm1& window);
    explicit ProjectCommands(MDIForm1& window);

    void menuitem_OpenProj_Click();
    void menuitem_SaveProj_Click();

    // Opens the project at `path` as if it had been chosen; false when it was refused.
    bool openProject(const QString& path);
    // Writes the open objects to `path`; the message when it failed.
    sv::Result<void> saveProject(const QString& path);

    // Where the open dialog starts: the project folder and a name made from the frame file
    // loaded last.
    QString proposedOpenPath() const;

    // Dialogs and messages, replaceable by tests. The choosers return an empty text on cancel.
    std::function<QString()> chooseOpenFile;
    // Given the folder the save dialog starts in.
    std::function<QString(const QString& folder)> chooseSaveFile;
    std::function<void(const sv::ProjectMessage&)> report;
    // The grey-rule question for an object whose colour frames have no rule yet; it may set the
    // object's rule and weights.
    std::function<void(sv::ImageObject&)> askGreyRule;
    // The question for frame slot `slot` of the project's object `object`, which the project gives
    // no path: true to open the project without that frame, false to leave everything as it was.
    std::function<bool(int object, int slot)> askContinueWithoutPath;
    // The question before open objects holding frames are closed by an open: true to go on.
    std::function<bool(const QString& text)> askToCloseObjects;
    // The question naming the project's frame files that were not found or are of another size
    // (while some were found of theirs), under the title of what it names: true to open the
    // project without them.
    std::function<bool(const QString& title, const QString& text)> askToOpenWithoutFiles;

private:
    // Frames the search did not find are not read (the user was told of them). `before` is what the
    // object renewed for it handed over.
    void loadObject(int n, const sv::ReferenceObject& ref, const QString& projectFolder, const sv::ProjectFrameSearch& search,
                    const sv::FrameAlignment& before);
    // The table filled is approximated where the object records an approximation.
    void computeObject(int n);
    void showShiftTool(sv::ImageObject& o, const sv::AlignmentCheck& check);
    // The number of one of the session's objects.
    int numberOf(const sv::ImageObject& o) const;
    // What a project save never writes over: every frame and background an object was read from.
    std::vector<sv::FileRead> projectSaveReads() const;
    MDIForm1& w_;
};
