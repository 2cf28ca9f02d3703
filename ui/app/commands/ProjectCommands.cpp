#include "ui/app/commands/ProjectCommands.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <memory>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/compute/object_fill.h"
#include "engine/app/frame_load.h"
#include "engine/app/zoom_list.h"
#include "engine/network/project_check.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/reference_frames.h"
#include "engine/network/training_project.h"
#include "engine/network/training_set.h"
#include "engine/network/project_writer.h"
#include "engine/app/object_project.h"
#include "engine/app/project_replacement.h"
#include "engine/app/training_start.h"
#include "engine/result/ellipse_fit.h"
#include "engine/result/selection.h"
#include "engine/result/selection_tool.h"
#include "ui/core/keys_meant_elsewhere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/core/background_work.h"
#include "ui/core/file_dialogs.h"
#include "ui/core/message_on_screen.h"
#include "ui/compute/FormIntensity.h"
#include "ui/core/modal.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/command_object.h"
#include "ui/app/commands/result_placement.h"
#include "ui/app/commands/result_window_return.h"
#include "ui/core/PictureBox.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

namespace {

// Title of the message for a frame file that is not of the kind its name says.
const char* const kUnknownFormatTitle = "Неизвестный формат файла";

// The stored boundary of a sphere keeps its foci and radius, not the clicks: its outline is drawn
// again from them, on an image of the project's size (the object may still lack its frames). A
// boundary that allows no ellipse stays without outline. The project names no point of a sphere:
// its chosen point is the middle of the boundary's box, inside the sphere, not the image's corner.
void restoreSphereOutline(sv::ImageObject& o, int width, int height)
{
    sv::EllipseFit fit;
    fit.focusX = o.ObjectEllipseFocusX;
    fit.focusY = o.ObjectEllipseFocusY;
    fit.lowerFocusY = o.ObjectEllipseLowerFocusY;
    fit.rightFocusX = o.ObjectEllipseRightFocusX;
    fit.radius = o.ObjectEllipseRadius;
    fit.vertical = o.ObjectEllipseVertical;
    const sv::Result<sv::EllipseFit> outline = sv::ellipseOutline(fit, width, height);
    if (!outline) return;
    sv::applyEllipseFit(o, *outline);
    const sv::PixelSpan box = sv::ellipseBoxSpan(o.EllipseBoxLeft, o.EllipseBoxTop, o.EllipseBoxWidth, o.EllipseBoxHeight,
                                                 width, height);
    if (box.x1 > box.x2 || box.y1 > box.y2) return;
    o.ObjectPointX = o.ObjectCornerX = box.x1 + (box.x2 - box.x1) / 2;
    o.ObjectPointY = o.ObjectCornerY = box.y1 + (box.y2 - box.y1) / 2;
}

// What an object replaced by a project's object keeps of itself: the zoom of its slot. Everything
// else was the object's own; the alignment of its frames goes on only to the same frames (below).
sv::ImageObject keptAcrossProjects(const sv::ImageObject& o)
{
    sv::ImageObject kept;
    kept.ObjectZoom = o.ObjectZoom;
    // The tables the new object gets are counted on from the old one's: no window that showed a
    // table of the object before takes the new object's first table for that one.
    kept.TableStamp = o.TableStamp;
    return kept;
}

// Object `o`, whose place a project's object takes, emptied: it keeps what keptAcrossProjects keeps
// and hands over the alignment of its frames (returned): its frame shifts stay with its frames,
// whose pictures go along to be compared with what the project's object reads.
sv::FrameAlignment renewForProject(sv::ImageObject& o)
{
    BackgroundWork::abandon(&o);  // the project's object replaces it, with whatever ran on it
    sv::FrameAlignment before = sv::handOverFrameAlignment(o);
    o = keptAcrossProjects(o);
    return before;
}

// A question of the open with «Да» and «Нет», «Нет» the default; a question closed without a
// button is declined.
bool yesOrNo(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text, const QString& name)
{
    OwnKeysQuestion q;
    q.icon = icon;
    q.title = title;
    q.text = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    q.objectName = name;
    q.defaultButton = QMessageBox::No;
    q.throughModalRun = true;
    q.prepare = [](QMessageBox& box) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
        // A question naming many files keeps its buttons on the screen.
        keepMessageOnScreen(box);
    };
    return askWithOwnKeys(parent, q) == QMessageBox::Yes;
}

}  // namespace

int ProjectCommands::numberOf(const sv::ImageObject& o) const
{
    return static_cast<int>(&o - w_.session().objectSlots.data()) + 1;
}

ProjectCommands& ProjectCommands::of(MDIForm1& window)
{
    return window.projectCommands();
}

ProjectCommands::ProjectCommands(MDIForm1& window) : QObject(&window), w_(window)
{
    report = [this](const sv::ProjectMessage& m) { showProjectMessage(&w_, m); };
    askGreyRule = [this](sv::ImageObject& o) {
        FormIntensity dialog(o, w_.session().DecimalSeparator, nullptr);
        modal::nameObject(&dialog, numberOf(o));
        modal::run(&dialog);
        if (modal::nonBlocking()) dialog.close();
    };
    askContinueWithoutPath = [this](int object, int slot) {
        return yesOrNo(&w_, QMessageBox::Question, QString::fromUtf8(sv::kMissingFramePathTitle),
                       QString::fromStdString(sv::missingFramePathQuestion(object, slot)), QStringLiteral("MissingFramePathQuestion"));
    };
    askToCloseObjects = [this](const QString& text) {
        return yesOrNo(&w_, QMessageBox::Warning, QStringLiteral("Внимание!"), text, QStringLiteral("CloseObjectsQuestion"));
    };
    askToOpenWithoutFiles = [this](const QString& title, const QString& text) {
        return yesOrNo(&w_, QMessageBox::Warning, title, text, QStringLiteral("UnfoundFramesQuestion"));
    };
}

QString ProjectCommands::proposedOpenPath() const
{
    const sv::Session& s = w_.session();
    const QString proposed = QString::fromStdString(sv::proposedProjectFileName(s.FrameFileName));
    return QDir(projectFolderOf(s)).filePath(proposed);
}

void ProjectCommands::menuitem_OpenProj_Click()
{
    QString path;
    if (chooseOpenFile) {
        path = chooseOpenFile();
    } else {
        path = file_dialog::openFileName(&w_, QStringLiteral("Загрузить проект"), proposedOpenPath(),
                                         QStringLiteral("Файл проекта (*.txp)"));
    }
    if (path.isEmpty()) return;
    openProject(path);
}

bool ProjectCommands::openProject(const QString& path)
{
    sv::Session& s = w_.session();
    const std::filesystem::path file = std::filesystem::u8path(path.toStdString());
    // The file is judged as every route that reads a project judges it (the network window, the
    // command line): its values, its annealing block and whether its objects are whole, all before
    // the open objects are replaced, so that a refused file leaves the session as it was. It is read
    // over what a program just started holds, not over the project in force: a value the file leaves
    // unset (a line it lacks, a change method of 0) is what the file gives a fresh program, never the
    // value of the project before.
    const sv::NetworkSettings base = sv::projectOpenBase(sv::freshNetworkWindowSettings(), s.net);
    float startTemperature = base.NetTemperature;
    sv::ProjectReadOutcome read = sv::readProjectForTraining(
        file, base, startTemperature, s.DecimalSeparator, [this](const sv::ProjectMessage& m) {
            if (m.kind == sv::ProjectMessage::Fatal && m.title == sv::kProjectContentFaultTitle)
                report({m.kind, m.title, m.text + "\r\nПроект не загружен, открытые объекты остались как были."});
            else
                report(m);
        });
    if (!read.ok) {
        s.net.ProjectLoadFailed = true;
        return false;
    }
    // Frame files are looked for before anything is replaced, as the loads below look for them:
    // a project none of whose frames is found would open empty objects in place of the user's, and
    // is refused; files some objects lack are named once, in one question.
    const QString folder = QFileInfo(path).absolutePath();
    const std::filesystem::path folderPath = std::filesystem::u8path(folder.toStdString());
    const sv::ProjectFrameSearch search = sv::searchProjectFrames(read.values, folderPath);
    if (!search.anyFrameFound && !search.unfound.empty()) {
        report({sv::ProjectMessage::Fatal, sv::unfoundProjectFramesTitle(search),
                sv::unfoundProjectFramesRefusal(search, folderPath, read.values)});
        return false;
    }
    if (!search.unfound.empty() && askToOpenWithoutFiles &&
        !askToOpenWithoutFiles(QString::fromStdString(sv::unfoundProjectFramesTitle(search)),
                               QString::fromStdString(sv::unfoundProjectFramesQuestion(search, folderPath, read.values))))
        return false;
    // A frame slot without a path is asked about as a training start asks: the object opens
    // without that frame (and is not computed), or nothing of the project is loaded.
    for (const auto& [object, slot] : sv::missingFramePaths(read.values))
        if (askContinueWithoutPath && !askContinueWithoutPath(object, slot)) return false;
    // The project's objects replace the open ones: those beyond its count go with their windows,
    // which loses their frames; the user agrees to that first, and a refusal changes nothing.
    const std::vector<int> closing = sv::objectsWithFramesClosedByProject(s, read.values.ReferenceObjectCount);
    if (!closing.empty() && askToCloseObjects &&
        !askToCloseObjects(QString::fromStdString(sv::closeObjectsForProjectQuestion(closing))))
        return false;
    s.net = std::move(read.values);
    s.net.ProjectPath = path.toStdString();
    s.net.ProjectFileName = QFileInfo(path).fileName().toStdString();
    s.net.ProjectLoadFailed = false;
    // The project is taken: what holds for it now (an addition kept as another single) is told,
    // before its objects are read and computed with it.
    for (const sv::ProjectMessage& m : read.noticesIfTaken) report(m);
    // Which file is read for a frame where another of the same name could have been.
    if (const std::string chosen = sv::projectFrameChoiceText(sv::projectFrameChoices(s.net, folderPath)); !chosen.empty())
        report({sv::ProjectMessage::Notice, sv::kProjectFrameChoiceTitle, chosen});
    // Every open object is replaced or closed: none keeps a picture, a dialog or an analysis.
    for (int n = 1; n <= s.ObjectCount; ++n) w_.objectReplaced(n);
    // The objects whose places the project's objects take are renewed here, all of them, not one
    // by one as each is read: the open lets the event loop run (closing the objects beyond the
    // project brings another window to the front, the reads and fills wait for their work), and an
    // object still standing meanwhile would be drawn and asked about (its polarizer angle) for
    // nothing, the answer going with it. Each hands on only what goes to the project's object:
    // the zoom of its slot and the alignment of its frames.
    std::vector<sv::FrameAlignment> before;
    for (int n = 1; n <= s.net.ReferenceObjectCount; ++n) before.push_back(renewForProject(s.object(n)));
    w_.closeObjectsAbove(s.net.ReferenceObjectCount);
    // Object n is named to everything that fills, computes and draws it: the open lets the event
    // loop run, and a window the area activates meanwhile (a map hidden here hands the activation
    // on, the main window gets it back from the closed file dialog) makes its own object current
    // without changing which object is being filled. Object n is made current as well, so that
    // while no other window comes to the front the main window's questions (the polarizer angle
    // its map may need) are about it.
    for (int n = 1; n <= s.net.ReferenceObjectCount; ++n) {
        s.CurrentObject = static_cast<std::int16_t>(n);
        if (n > s.ObjectCount) {
            // An object the project creates starts without a zoom: its first frame makes it 100 %.
            s.ObjectCount = static_cast<std::int16_t>(n);
            s.object(n).ObjectZoom = 0;
        }
        w_.ЗагрузкаНовыхФорм(n);
        loadObject(n, s.net.reference(n), folder, search, before[static_cast<std::size_t>(n - 1)]);
        // The table is made as the project records it: approximated where the object was.
        computeObject(n);
    }
    // Each object's windows came to the front as it was read and drawn. Object 1's map, when it
    // has one, is brought back there; without it, the window the open left in front stays (the
    // last object's, whose messages the user read last). Either way the object in front is the
    // current one, so that the menus, the command bar and the frame load act on what is seen.
    QMdiSubWindow* first = w_.subWindowFor(w_.resultWindow(1, false));
    w_.followWindowInFront(first && first->isVisible() ? first : nullptr);
    w_.showChosenPointReadout();
    return true;
}

void ProjectCommands::loadObject(int n, const sv::ReferenceObject& ref, const QString& projectFolder,
                                 const sv::ProjectFrameSearch& search, const sv::FrameAlignment& before)
{
    sv::Session& s = w_.session();
    sv::ImageObject& o = s.object(n);
    // Nothing the open let run since the object was renewed stays on it.
    BackgroundWork::abandon(&o);
    w_.objectReplaced(n);
    // The zoom the project's size allows; a zoom of 0 (a new object) becomes 100 %.
    o.ObjectZoom = sv::clampZoomForSize(o.ObjectZoom, ref.ObjectWidth, ref.ObjectHeight);
    o.ObjectActiveFrame = 1;

    FrameLoadCommand& loader = FrameLoadCommand::of(w_);
    const auto keepStart = loader.startComputation;
    loader.startComputation = nullptr;  // the project computes its objects itself, without questions
    const std::filesystem::path folder = std::filesystem::u8path(projectFolder.toStdString());
    for (int slot = 1; slot <= 6; ++slot) {
        const std::string& written = ref.ObjectFramePaths[static_cast<std::size_t>(slot - 1)];
        // A file not found was named in the question the user answered.
        if (written.empty() || search.isUnfound(n, slot, false)) continue;
        o.ObjectActiveFrame = static_cast<std::int16_t>(slot);
        const std::filesystem::path file = sv::resolveProjectFramePath(written, folder);
        // A frame of another size than the project gives the object is not read.
        const sv::FrameLoadOutcome out =
            loader.loadInto(n, file, ref.ObjectWidth, ref.ObjectHeight);
        if (!out.loaded) {
            report({sv::ProjectMessage::Warning, out.formatFault ? kUnknownFormatTitle : "Предупреждение", out.error});
            continue;
        }
        // A project's tile names its frame by the whole path, the file name alone being ambiguous
        // among the project's folders.
        if (FormChild* src = w_.sourceWindow(n, false))
            src->Label14[static_cast<std::size_t>(slot - 1)]->setText(
                QString::fromStdString(sv::wholeTextToUtf8(o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)][0])));
        const std::string& background = ref.ObjectFramePaths[static_cast<std::size_t>(slot + 5)];
        if (!background.empty() && !search.isUnfound(n, slot, true)) {
            const std::string notSubtracted = "Фон " + background + " кадра № " + std::to_string(slot) + " объекта № " +
                                              std::to_string(n) +
                                              " не вычитается: вычитание возможно только для 24-битных bmp кадров.";
            if (sv::reloadSubtracts(o, slot)) {
                o.ObjectActiveFrame = static_cast<std::int16_t>(slot);
                const std::filesystem::path bg = sv::resolveProjectFramePath(background, folder);
                // Only a subtraction: a background file of another kind never takes the frame's place.
                const sv::FrameLoadOutcome sub = loader.loadInto(n, bg, 0, 0, sv::Reload::Subtract);
                if (sub.untold)
                    report({sv::ProjectMessage::Warning, "Предупреждение", notSubtracted});
                else if (!sub.loaded)
                    report({sv::ProjectMessage::Warning, sub.formatFault ? kUnknownFormatTitle : "Предупреждение", sub.error});
            } else {
                report({sv::ProjectMessage::Warning, "Предупреждение", notSubtracted});
            }
        }
    }
    loader.startComputation = keepStart;
    // The same frame files at the same size as the object replaced: aligned as that one was, and
    // not asked again. Another object gets the check on its first computation.
    sv::takeAlignmentOfSameFrames(o, before);
    // The project's frames count as first loads: a later load into a slot replaces its frame.
    o.FrameLoaded = {};
    // The next load goes to the first slot the project left empty (a frame not found or refused),
    // as after any load; with every frame read, to the first.
    FormChild* src = w_.sourceWindow(n, false);
    const sv::NextSlot next = sv::chooseNextSlot(o.CurrentFrameLoaded, src && !src->Picture4[4]->isHidden());
    o.ObjectActiveFrame = static_cast<std::int16_t>(next.changed ? next.slot : 1);
    if (src) src->highlightTile(o.ObjectActiveFrame - 1);

    sv::setSelectionKind(o, ref.ObjectSelectionKind);
    // One marker frames a rectangle; the sphere tool counts the rim points the user clicks from the
    // first (the project's boundary has none).
    o.ObjectMarkerShapeCount = ref.ObjectSelectionKind == sv::SelectionEllipse ? 0 : 1;
    o.ObjectEllipseFocusX = ref.ObjectEllipseFocusX;
    o.ObjectEllipseFocusY = ref.ObjectEllipseFocusY;
    o.ObjectEllipseLowerFocusY = ref.ObjectEllipseLowerFocusY;
    o.ObjectEllipseRightFocusX = ref.ObjectEllipseRightFocusX;
    o.ObjectEllipseRadius = ref.ObjectEllipseRadius;
    o.ObjectEllipseVertical = ref.ObjectEllipseVertical;
    if (ref.ObjectSelectionKind >= 2 && ref.ObjectSelectionKind <= 4) {
        o.ObjectPointX = ref.ObjectPointX;
        o.ObjectPointY = ref.ObjectPointY;
        o.ObjectCornerX = ref.ObjectCornerX;
        o.ObjectCornerY = ref.ObjectCornerY;
    }
    if (ref.ObjectSelectionKind == sv::SelectionEllipse) restoreSphereOutline(o, ref.ObjectWidth, ref.ObjectHeight);
    // The project's shape and region are the object's own for frames of the project's size: a
    // computation over such frames (a missing frame loaded or synthesised later) keeps them.
    if (ref.ObjectSelectionKind >= sv::SelectionEllipse && ref.ObjectSelectionKind <= sv::SelectionHorizontalCylinder) {
        o.SelectionFrameWidth = ref.ObjectWidth;
        o.SelectionFrameHeight = ref.ObjectHeight;
    }
    constexpr double kToDegrees = 180.0 / 3.14159265;
    o.ObjectPlaneSlopeRadians = ref.ObjectPlaneSlopeRadians;
    o.ObjectSlopeDirectionRadians = ref.ObjectSlopeDirectionRadians;
    o.ObjectPlaneSlope = static_cast<float>(ref.ObjectPlaneSlopeRadians * kToDegrees);
    o.ObjectSlopeDirection = static_cast<float>(ref.ObjectSlopeDirectionRadians * kToDegrees);
    sv::takeGreyRuleOfReference(o, ref);
    o.ObjectBrightnessAddition = ref.ObjectBrightnessAddition;
    // The approximation the project records is the object's: every table made for it is
    // approximated, the one computed now and one computed later (a missing frame loaded), and a
    // save before that keeps the record.
    o.ObjectOverexposureApproximated = ref.ObjectOverexposureApproximated;
}

void ProjectCommands::computeObject(int n)
{
    sv::Session& s = w_.session();
    sv::ImageObject& o = s.object(n);
    if (!o.framesOneToFourLoaded()) return;
    if (FormChild* src = w_.sourceWindow(n, false)) src->hideCompensatorButton();
    s.MaxBrightnessDeficit = 0.0f;
    const std::int32_t range = o.ObjectMaxBrightness - o.ObjectMinBrightness;
    o.ObjectBrightnessRange = range > 0 ? range : 1;
    o.ObjectFrameCount = o.loadedFrameCount();
    // The fill as a computation runs it: colour frames of an object without a rule ask for one,
    // an object not yet aligned in this session gets the alignment check and the frame-shift tool,
    // then the pass. The check and the pass run off the UI thread.
    if (sv::greyRulePromptPixel(o) && askGreyRule) askGreyRule(o);
    WorkSpec terms;
    terms.object = &o;
    terms.what = QStringLiteral("расчёт параметров");
    terms.need = o.memoryNeed();
    if (!o.ObjectShiftChecked) {
        sv::AlignmentCheck check;
        terms.pointer = BusyKind::Progress;
        const WorkOutcome checked = BackgroundWork::run(terms, [&o, &check](sv::Progress&) { check = sv::checkAlignment(o); });
        if (!checked) {
            report({sv::ProjectMessage::Warning, "Предупреждение", checked.message.toStdString()});
            return;
        }
        showShiftTool(o, check);
    }
    BusyPointer hourglass(BusyKind::Hourglass);
    terms.pointer = BusyKind::Hourglass;
    terms.writesTable = true;
    // The worker raises a copy of the session's largest deficit, taken back once the pass is over.
    float deficit = s.MaxBrightnessDeficit;
    // The fill approximates the table where the project records an approximation.
    const WorkOutcome filled = BackgroundWork::run(terms, [&o, &deficit](sv::Progress&) { sv::fillObjectTable(o, deficit); });
    s.MaxBrightnessDeficit = deficit;
    if (!filled) {
        report({sv::ProjectMessage::Warning, "Предупреждение", filled.message.toStdString()});
        return;
    }
    // The object's first computation, which places no selection of its own: what the project gave
    // is the selection of these frames from now on.
    sv::selectionBelongsToFrames(o);
    FormChildResult* res = w_.resultWindow(n);
    if (QMdiSubWindow* sub = w_.subWindowFor(res)) sub->show();
    res->show();
    res->HScroll5->setMinimum(0);
    res->VScroll5->setMinimum(0);
    // The object's own selection, framed and named, its tool pressed: never that of the object
    // the window showed before. (The map drawn below lands later and presses the same tool.)
    res->frameSelection();
    res->selectToolForSelection();
    // No activation need have adapted the display mode to the object (another window may be
    // active): a mode it cannot show gives way before its map is drawn.
    if (DisplayModeMenus* menus = w_.displayModeMenus()) menus->leaveModeObjectCannotShow(n);
    // Laid out as a computation lays it out, but for its width: the window keeps the width it
    // has unless its scales would be cut. Before the drawing, which may first ask the polarizer
    // angle: the window under the question already stands for the object's map.
    placeResultWindow(w_, n, ResultWidth::AtLeastScales);
    ++w_.redrawCount;
    MainMapDrawing::of(w_).drawObject(n);
    w_.showComputedObjectCommands();
    w_.announceRecomputation(n);
}

void ProjectCommands::showShiftTool(sv::ImageObject& o, const sv::AlignmentCheck& check)
{
    // Modal, as at a computation start: the next object waits until this one's shifts are set.
    const std::unique_ptr<FormDisplShift> tool(ComputationStart::of(w_).newShiftTool(o, check));
    modal::nameObject(tool.get(), numberOf(o));
    modal::run(tool.get());
    if (modal::nonBlocking()) tool->close();
}

void ProjectCommands::menuitem_SaveProj_Click()
{
    // The project is written from every object: work still running on one of them (a sphere fit
    // building the ellipse the project needs) is named before the dialog, and again after it.
    if (BackgroundWork::refusedAnyBusy(&w_, w_.session().objects())) return;
    // The project keeps the selections the objects had when the command was given.
    std::vector<CommandObject> given;
    for (int n = 1; n <= w_.session().ObjectCount; ++n) given.push_back(takeCommandObject(w_, n));
    QString path;
    // The dialog starts where the last map or table was saved.
    const QString folder = ExportCommands::of(w_).initialFolder();
    if (chooseSaveFile) {
        path = chooseSaveFile(folder);
    } else {
        // The dialog adds ".txp", refuses a frame an object was read from (a project may replace
        // only another project) and asks before replacing the file of that name.
        path = file_dialog::saveFileName(&w_, {QStringLiteral("Сохранить проект"), folder, {},
                                               QStringLiteral("Файл проекта распознавания (*.txp)"), QStringLiteral("txp"), {},
                                               file_dialog::refuseFilesRead([this] { return projectSaveReads(); })});
    }
    if (path.isEmpty()) return;
    const QString typed = path;
    path = file_dialog::withSuffix(path, QStringLiteral("txp"));
    if (path.isEmpty()) {
        report({sv::ProjectMessage::Fatal, "Ошибка записи проекта", sv::refusedFileName(typed.toStdString())});
        return;
    }
    // The same for a name given otherwise than through the dialog.
    if (const QString read = file_dialog::filesReadRefusal(projectSaveReads(), path); !read.isEmpty()) {
        report({sv::ProjectMessage::Fatal, "Ошибка записи проекта", read.toStdString()});
        return;
    }
    if (BackgroundWork::refusedAnyBusy(&w_, w_.session().objects())) return;
    // A selection replaced while the dialog was open would be written unseen: nothing is written.
    for (const CommandObject& c : given)
        if (commandObjectStays(w_, c) && !commandSelectionStays(w_, c)) {
            report({sv::ProjectMessage::Fatal, "Ошибка записи проекта",
                    commandSelectionGoneText(w_, c, QStringLiteral("проект не записан.")).toStdString()});
            return;
        }
    const sv::Result<void> saved = saveProject(path);
    if (!saved) report({sv::ProjectMessage::Fatal, "Ошибка записи проекта", saved.error()});
}

std::vector<sv::FileRead> ProjectCommands::projectSaveReads() const { return sv::framesOnly(sv::sessionFilesRead(w_.session())); }

sv::Result<void> ProjectCommands::saveProject(const QString& path)
{
    sv::Session& s = w_.session();
    std::string leftOut;
    const auto r = sv::saveImageObjectsAsProject(s, std::filesystem::u8path(path.toStdString()), w_.closedObjects(), &leftOut);
    if (!r) return sv::fail(r.error());
    s.net.ProjectPath = path.toStdString();
    if (!leftOut.empty()) report({sv::ProjectMessage::Warning, "Предупреждение", leftOut});
    return {};
}
