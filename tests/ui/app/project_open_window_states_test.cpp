// The sample project opened over objects of other sizes whose windows stand in states that make the
// window area activate another object's window while the open runs (the map in front is hidden by
// the open, and the main window gets the activation back from the closed file dialog): each of the
// project's objects is filled, computed, drawn and selected from its own data, and the open ends
// with object 1 in front.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "engine/result/selection.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace {

// The sample project's objects (samples/README.md) and the shapes its file gives them.
struct ProjectObject {
    int width, height;
    const char* folder;
    int kind;
    int x1, y1, x2, y2;  // the rectangle of a plane or cylinder
};
const ProjectObject kProject[] = {
    {160, 120, "sphere-bmp8", sv::SelectionEllipse, 0, 0, 0, 0},
    {120, 90, "cylinder-bmp24", sv::SelectionVerticalCylinder, 23, 5, 98, 86},
    {64, 48, "plane-st6", sv::SelectionRectangle, 4, 3, 61, 46},
};

struct ProjectOpenWindowStates : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        sv::testing::copySamples(dir.path());
        start();
    }
    void start()
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 950);
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    }
    void TearDown() override
    {
        sv::testing::closeDialogs(*w);
        w.reset();
    }
    void restart()
    {
        TearDown();
        start();
    }
    QString project() const { return QDir(dir.path()).filePath(QStringLiteral("recognition.txp")); }
    QMdiSubWindow* sub(QWidget* child) const { return w->subWindowFor(child); }
    // Four grey frames of `width` x `height` loaded into the current object as the load command
    // loads them, and the computation they start carried through.
    void loadObject(int width, int height)
    {
        const int n = w->session().CurrentObject;
        for (int k = 1; k <= 4; ++k) {
            const QString path = QDir(dir.path()).filePath(QStringLiteral("own%1_%2.bmp").arg(n).arg(k));
            svtest::writeBytes(path.toStdString(), svtest::makeBmp24(width, height, false, [k](int x, int y) {
                                   const auto v = static_cast<std::uint8_t>((40 + 17 * k + 7 * x + 5 * y) % 200);
                                   return svtest::Rgb{v, v, v};
                               }));
            ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(path).loaded) << k;
        }
        ASSERT_TRUE(svtest::eventually(
            [&] {
                sv::testing::closeDialogs(*w);
                return !ComputationStart::of(*w).running() && w->session().object(n).computed();
            }));
    }
    // The user's objects before the open, none of the project's size.
    void openThreeObjects()
    {
        loadObject(30, 20);
        w->menuitem_New_Click();
        loadObject(40, 30);
        w->menuitem_New_Click();
        loadObject(24, 18);
        ASSERT_EQ(w->session().ObjectCount, 3);
    }
    // What every project object shows once the open is over.
    void expectEachObjectItsOwn()
    {
        const sv::Session& s = w->session();
        ASSERT_EQ(s.ObjectCount, 3);
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            const ProjectObject& p = kProject[n - 1];
            const sv::ImageObject& o = s.object(n);
            EXPECT_EQ(o.ObjectWidth, p.width);
            EXPECT_EQ(o.ObjectHeight, p.height);
            EXPECT_EQ(o.frames.width, p.width);
            EXPECT_EQ(o.frames.height, p.height);
            EXPECT_EQ(o.ObjectFrameCount, 4);
            EXPECT_TRUE(o.computed());
            for (int slot = 1; slot <= 4; ++slot)
                EXPECT_NE(o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)][0].find(p.folder), std::string::npos)
                    << slot << ": " << o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)][0];
            // The tiles of its source window show its frames, its map window its map.
            FormChild* src = w->sourceWindow(n, false);
            ASSERT_NE(src, nullptr);
            for (int tile = 0; tile < 4; ++tile) EXPECT_EQ(src->tileImage(tile).size(), QSize(p.width, p.height)) << tile;
            FormChildResult* res = w->resultWindow(n, false);
            ASSERT_NE(res, nullptr);
            EXPECT_TRUE(sub(res)->isVisible());
            const QImage shown = res->mapImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(shown.size(), QSize(p.width, p.height));
            // The map shown is the object's own drawing, as drawing it afresh gives it.
            MainMapDrawing::of(*w).drawObject(n);
            EXPECT_TRUE(sv::testing::mapsDrawn(*w));
            EXPECT_TRUE(res->mapImage().convertToFormat(QImage::Format_RGB32) == shown);
            // Its selection is the project's for it.
            EXPECT_EQ(o.ObjectSelectionKind, p.kind);
            if (p.kind == sv::SelectionEllipse) {
                EXPECT_TRUE(o.ObjectSphereFitted);
                EXPECT_FLOAT_EQ(o.ObjectEllipseFocusX, 80.5f);
                EXPECT_FLOAT_EQ(o.ObjectEllipseRadius, 50.4f);
            } else {
                EXPECT_EQ(o.ObjectPointX, p.x1);
                EXPECT_EQ(o.ObjectPointY, p.y1);
                EXPECT_EQ(o.ObjectCornerX, p.x2);
                EXPECT_EQ(o.ObjectCornerY, p.y2);
                EXPECT_EQ(res->Text1->text().toStdString(), sv::rectangleText(p.x1, p.y1, p.x2, p.y2));
            }
        }
        EXPECT_EQ(s.CurrentObject, 1);
        EXPECT_EQ(w->mdi()->activeSubWindow(), sub(w->resultWindow(1, false)));
    }
};

TEST_F(ProjectOpenWindowStates, EveryProjectObjectGetsItsOwnFramesWhateverTheWindowsShow)
{
    auto source = [](MDIForm1& m, int n) { return m.subWindowFor(m.sourceWindow(n, false)); };
    auto map = [](MDIForm1& m, int n) { return m.subWindowFor(m.resultWindow(n, false)); };
    auto minimizeAll = [](MDIForm1& m, QMdiSubWindow* (*of)(MDIForm1&, int)) {
        for (int n = 1; n <= m.session().ObjectCount; ++n) of(m, n)->showMinimized();
    };
    auto closeBox = [](QMdiSubWindow* sub) {
        sub->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    };
    // Each state ends with the window the user clicked last in front.
    const struct {
        const char* what;
        std::function<void(MDIForm1&)> state;
    } cases[] = {
        {"source windows minimized, object 1's map in front",
         [&](MDIForm1& m) {
             minimizeAll(m, source);
             m.mdi()->setActiveSubWindow(map(m, 1));
         }},
        {"maps minimized, object 1's in front",
         [&](MDIForm1& m) {
             minimizeAll(m, map);
             m.mdi()->setActiveSubWindow(map(m, 1));
         }},
        {"every window minimized, object 1's map in front",
         [&](MDIForm1& m) {
             minimizeAll(m, source);
             minimizeAll(m, map);
             m.mdi()->setActiveSubWindow(map(m, 1));
         }},
        {"object 2's windows closed by their close boxes (the open makes them anew), object 1's map in front",
         [&](MDIForm1& m) {
             closeBox(map(m, 2));
             closeBox(source(m, 2));
             m.mdi()->setActiveSubWindow(map(m, 1));
         }},
        {"object 1's map closed by its close box, object 3's source window in front",
         [&](MDIForm1& m) {
             closeBox(map(m, 1));
             m.mdi()->setActiveSubWindow(source(m, 3));
         }},
        {"object 3's map maximized and in front",
         [&](MDIForm1& m) {
             m.mdi()->setActiveSubWindow(map(m, 3));
             map(m, 3)->showMaximized();
         }},
        {"a fourth object, which the open closes, in front",
         [&](MDIForm1& m) {
             m.menuitem_New_Click();
             loadObject(20, 16);
             m.mdi()->setActiveSubWindow(map(m, 4));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        restart();
        openThreeObjects();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        c.state(*w);
        QApplication::processEvents();
        // The project is chosen in a window of its own; the main window gets the activation back
        // from the window system only once the open has begun.
        ProjectCommands& commands = ProjectCommands::of(*w);
        commands.askToCloseObjects = [](const QString&) { return true; };
        commands.chooseOpenFile = [this] {
            QDialog picker;
            picker.show();
            picker.activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(&picker, svtest::kPatienceMs));
            picker.close();
            QTimer::singleShot(0, w.get(), [this] { w->activateWindow(); });
            return project();
        };
        messages.clear();
        w->menuitem_OpenProj->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        // No frame of one object went to another: no size fault was reported.
        for (const sv::ProjectMessage& m : messages) ADD_FAILURE() << m.text;
        expectEachObjectItsOwn();
    }
}

}  // namespace
