// The objects a project open leaves behind, on a project of two generated objects (an 8-bit one and
// a 24-bit grey one with a background subtracted from its 45° frame): slots not marked as loaded,
// the marker on the 0° tile, the zoom of created and of existing objects, the frame-shift tool on
// each object's first computation, and a save after an incomplete object was closed.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QMdiArea>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/result/FormChildResult.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/shift/FormDisplShift.h"

using namespace svtest;

namespace {

Rgb greyTexture(int x, int y)
{
    const auto v = static_cast<std::uint8_t>((x * 37 + y * 53) % 200 + 20);
    return {v, v, v};
}

struct ProjectObjects : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;
    // The objects whose frame-shift tool was shown, in order, and the modal windows that were not
    // the tool.
    std::vector<int> toolShownFor;
    int otherModals = 0;
    // What the user does in the tool of an object before confirming it.
    std::function<void(int object, FormDisplShift&)> inTool;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        quiet();
    }
    void quiet()
    {
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    }
    // The zoom chosen in the main window's list, as a user picks it.
    void chooseZoom(int zoom)
    {
        w->Combo1->setCurrentIndex(zoom - 1);
        emit w->Combo1->activated(zoom - 1);
    }
    // A fresh start of the program.
    void restart()
    {
        sv::testing::closeDialogs(*w);
        w.reset();
        FrameLoadFixture::SetUp();
        quiet();
    }

    QString writeProject()
    {
        sv::NetworkSettings net;
        net.ReferenceObjectCount = 2;
        const struct {
            int width, height;
            const char* name;
            bool colour;
        } objects[] = {{10, 8, "a", false}, {12, 6, "b", true}};
        for (int n = 1; n <= 2; ++n) {
            const auto& k = objects[n - 1];
            sv::ReferenceObject& r = net.reference(n);
            r.ObjectWidth = k.width;
            r.ObjectHeight = k.height;
            r.ObjectSelectionKind = sv::SelectionRectangle;
            r.ObjectPointX = r.ObjectPointY = 1;
            r.ObjectCornerX = k.width;
            r.ObjectCornerY = k.height;
            for (int slot = 1; slot <= 4; ++slot) {
                const std::string name = std::string(k.name) + std::to_string(slot) + ".bmp";
                const Bytes bytes = k.colour ? makeBmp24(k.width, k.height, false, greyTexture) : makeBmp8(k.width, k.height);
                r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = file(name, bytes).toStdString();
            }
        }
        net.reference(2).ObjectFramePaths[7] =
            file("b2-background.bmp", makeBmp24(12, 6, false, [](int, int) { return Rgb{5, 5, 5}; })).toStdString();
        const QString project = QDir(dir.path()).filePath(QStringLiteral("two.txp"));
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
        return project;
    }

    // Opens the project with modal windows that wait for the user, as the program shows them: the
    // frame-shift tool is answered as `inTool` says and confirmed, any other modal window closed.
    void openWaitingForTheTool(const QString& project)
    {
        modal::setNonBlocking(false);
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [this] {
            QWidget* shown = QApplication::activeModalWidget();
            if (!shown) return;
            auto* tool = qobject_cast<FormDisplShift*>(shown);
            if (!tool) {
                ++otherModals;
                shown->close();
                return;
            }
            int n = 0;
            for (int k = 1; k <= w->session().ObjectCount; ++k)
                if (&w->session().object(k) == &tool->object()) n = k;
            toolShownFor.push_back(n);
            if (inTool) inTool(n, *tool);
            tool->Command6->click();
        });
        user.start();
        const bool opened = ProjectCommands::of(*w).openProject(project);
        user.stop();
        modal::setNonBlocking(true);
        ASSERT_TRUE(opened);
        EXPECT_EQ(otherModals, 0);
        EXPECT_TRUE(messages.empty()) << messages.front().text;
    }
};

TEST_F(ProjectObjects, OpenedSlotsAreUnmarkedAndALoadReplacesTheFrame)
{
    const QString project = writeProject();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_TRUE(messages.empty()) << messages.front().text;
    sv::Session& s = w->session();
    ASSERT_EQ(s.ObjectCount, 2);
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        const sv::ImageObject& o = s.object(n);
        EXPECT_TRUE(o.computed());
        for (int slot = 1; slot <= 6; ++slot) EXPECT_FALSE(o.FrameLoaded[static_cast<std::size_t>(slot - 1)]) << slot;
    }
    // The background named in the project was subtracted at the open.
    ASSERT_FALSE(s.object(2).ObjectFramePaths[1][1].empty());
    ASSERT_EQ(s.object(2).ObjectBitsPerPixel, 24);

    // The user picks object 2 and loads a frame: it goes to 0° and replaces the project's frame.
    w->setCurrentObject(2);
    ASSERT_EQ(s.current().ObjectActiveFrame, 1);
    const QString replacement = file("c1.bmp", makeBmp24(12, 6, false, [](int, int) { return Rgb{200, 200, 200}; }));
    open(replacement);
    // The dialog said the project's frame is replaced: nothing of a subtraction.
    EXPECT_EQ(warnings.size(), 1) << warnings.join(QStringLiteral("|")).toStdString();
    EXPECT_TRUE(warnings.value(0).endsWith(QStringLiteral("вместо уже загруженного b1.bmp."))) << warnings.join(QStringLiteral("|")).toStdString();
    const sv::ImageObject& o = s.object(2);
    EXPECT_EQ(o.ObjectFramePaths[0][0], replacement.toStdString());
    EXPECT_TRUE(o.ObjectFramePaths[0][1].empty()) << "nothing subtracted";
    EXPECT_EQ(o.frames.channel(1, 3, 2, 0), 200);
    EXPECT_EQ(w->sourceWindow(2, false)->Label14[0]->text(), QStringLiteral("c1.bmp"));
    // Now the slot is a load of the session: another load would subtract, after the warning.
    EXPECT_TRUE(o.FrameLoaded[0]);
}

TEST_F(ProjectObjects, MarkerStandsOnTheActiveTileAndCreatedObjectsStartAtFullSize)
{
    const QString project = writeProject();
    restart();  // a fresh start: object 1 exists with its zoom of 2, object 2 does not
    ASSERT_EQ(w->session().object(1).ObjectZoom, 2);
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    sv::Session& s = w->session();
    for (int n = 1; n <= 2; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(s.object(n).ObjectActiveFrame, 1);
        FormChild* src = w->sourceWindow(n, false);
        ASSERT_NE(src, nullptr);
        const QRect marker = src->Shape3->geometry();
        EXPECT_TRUE(marker.contains(src->Picture4[0]->geometry().center())) << "the marker frames the 0° tile";
        EXPECT_FALSE(marker.contains(src->Picture4[3]->geometry().center()));
    }
    EXPECT_EQ(w->menuitem_Open->text(), QStringLiteral("Загрузить изображение для 0°..."));
    EXPECT_EQ(s.object(1).ObjectZoom, 2) << "an existing object keeps its zoom";
    EXPECT_EQ(s.object(2).ObjectZoom, 1) << "a created object starts at 100 %";
    w->setCurrentObject(2);
    EXPECT_EQ(w->Combo1->currentText(), QStringLiteral("100%"));

    // Zooms the user chose survive a reopening of the project.
    chooseZoom(4);
    ASSERT_EQ(s.object(2).ObjectZoom, 4);
    w->setCurrentObject(1);
    chooseZoom(3);
    ASSERT_EQ(s.object(1).ObjectZoom, 3);
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    EXPECT_EQ(s.object(1).ObjectZoom, 3);
    EXPECT_EQ(s.object(2).ObjectZoom, 4);
    EXPECT_TRUE(messages.empty()) << messages.front().text;
}

TEST_F(ProjectObjects, FrameShiftToolOnEachFirstComputationOnly)
{
    const QString project = writeProject();
    restart();
    sv::Session& s = w->session();
    // In object 2's tool the user moves its 90° frame by two pixels.
    inTool = [&](int n, FormDisplShift& tool) {
        EXPECT_FALSE(s.object(n).computed()) << "the tool comes before the pass";
        if (n == 2) tool.object().FrameShiftX[2] = 2;
    };
    openWaitingForTheTool(project);
    EXPECT_EQ(toolShownFor, (std::vector<int>{1, 2}));
    for (int n = 1; n <= 2; ++n) {
        EXPECT_TRUE(s.object(n).ObjectShiftChecked) << n;
        EXPECT_TRUE(s.object(n).computed()) << n;
    }
    EXPECT_EQ(s.object(2).shiftX(3), 2);

    // Opened again in the same session: both objects are checked, nothing is asked, the shift stays.
    toolShownFor.clear();
    openWaitingForTheTool(project);
    EXPECT_TRUE(toolShownFor.empty());
    EXPECT_EQ(s.object(2).shiftX(3), 2);
    EXPECT_TRUE(s.object(2).ObjectShiftChecked);

    // An object the project creates anew is asked again; one that was there is not.
    inTool = [](int, FormDisplShift&) {};
    w->closeObjectsAbove(1);
    openWaitingForTheTool(project);
    EXPECT_EQ(toolShownFor, (std::vector<int>{2}));
    EXPECT_EQ(s.object(2).shiftX(3), 0);
}

TEST_F(ProjectObjects, SaveLeavesOutAClosedIncompleteObject)
{
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeProject()));
    sv::Session& s = w->session();
    // Object 3 gets one frame and is closed; object 4 gets its four frames and a plane.
    w->menuitem_New_Click();
    open(file("c1.bmp", makeBmp8(10, 8)));
    w->menuitem_Close->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(w->sourceWindow(3, false), nullptr);
    w->menuitem_New_Click();
    ASSERT_EQ(s.CurrentObject, 4);
    for (int k = 1; k <= 4; ++k) open(file("d" + std::to_string(k) + ".bmp", makeBmp8(10, 8)));
    sv::ImageObject& o4 = s.object(4);
    shapeAsWholePlane(o4);

    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    ASSERT_TRUE(ProjectCommands::of(*w).saveProject(saved).ok());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Warning);
    EXPECT_EQ(messages[0].text,
              "Закрытый объект № 3 не записан в проект: у него загружены не все четыре кадра (0°, 45°, 90° и 135°)."
              "\r\nОстальные объекты записаны в проект в прежнем порядке.");

    // Object 4 follows object 2. The user agrees to close object 4 of the session.
    messages.clear();
    ProjectCommands::of(*w).askToCloseObjects = [](const QString&) { return true; };
    const std::string object4Frame = o4.ObjectFramePaths[0][0];
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(saved));
    EXPECT_TRUE(messages.empty()) << messages.front().text;
    EXPECT_EQ(s.ObjectCount, 3);
    EXPECT_EQ(s.object(3).ObjectFramePaths[0][0], object4Frame);

    // An incomplete object that is still open is refused, the closed one notwithstanding.
    w->menuitem_New_Click();
    open(file("e1.bmp", makeBmp8(10, 8)));
    w->setCurrentObject(3);
    w->menuitem_Close->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    ASSERT_EQ(w->sourceWindow(3, false), nullptr);
    messages.clear();
    const sv::Result<void> refused = ProjectCommands::of(*w).saveProject(saved);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(),
              "Проект не сохранён: у объекта № 4 загружены не все четыре кадра (0°, 45°, 90° и 135°).");
    EXPECT_TRUE(messages.empty());
}

}  // namespace

// A project open replaces the objects: the panel shows the new current object's chosen point
// instead of the pixel last read out, and the gradation window, whose chart was of a replaced
// object, goes.
TEST_F(ProjectObjects, AnOpenLeavesNothingOfTheReplacedObjectsOnTheScreen)
{
    const QString project = writeProject();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    sv::Session& s = w->session();
    w->setCurrentObject(2);
    FormChildResult* r2 = w->resultWindow(2, false);
    ASSERT_NE(r2, nullptr);
    w->mdi()->setActiveSubWindow(w->subWindowFor(r2));
    const int z = r2->zoom();
    QTest::mouseMove(r2->Picture11, QPoint(10 * z + z / 2, 4 * z + z / 2));
    ASSERT_EQ(w->Label10->text(), QStringLiteral("X:  11"));
    w->Command5_Click();
    QPointer<FormAnaliz2> gradation = gradationWindow(*w);
    ASSERT_TRUE(svtest::eventually([&] { return gradation->isVisible(); }));
    EXPECT_EQ(gradation->windowTitle().section(QStringLiteral(": "), 0, 0), QStringLiteral("График яркости и интенсивности объекта № 2"));

    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    ASSERT_EQ(s.CurrentObject, 1);
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  %1").arg(s.object(1).ObjectPointX));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  %1").arg(s.object(1).ObjectPointY));
    EXPECT_TRUE(w->Label16->text().startsWith(QStringLiteral("Интенсивность = ")));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(!gradation || !gradation->isVisible());
}
