// A project opened while an ellipsometric map is shown asks each of its objects for the polarizer
// angle once, as that object's map is drawn, and the angle the user gives is the one in force for
// its maps: no object the project is about to replace is asked, nor one object twice, whatever
// window the open brings to the front as it closes the objects beyond the project.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QTest>
#include <algorithm>
#include <optional>
#include <vector>
#include <gtest/gtest.h>

#include "tests/ui/app/grey_frames_project.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/app/commands/ProjectCommands.h"

using namespace svtest;

namespace {

constexpr int kComposite = 0;
constexpr int kPsi = 56;  // «Угол тангенса отношения коэффициентов отражения |Rpp/Rss|»
constexpr double kPreset = 0.7853981625;

struct ProjectAngleQuestion : sv::testing::QuietMainWindowTest {
    std::vector<int> asked;  // the objects the angle question was put for, in order
    int closeQuestions = 0;

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1400, 950);
        sv::testing::copySamples(dir.path());
        ProjectCommands& c = ProjectCommands::of(*w);
        c.report = [](const sv::ProjectMessage&) {};
        c.askGreyRule = [](sv::ImageObject&) {};
        c.askToCloseObjects = [this](const QString&) {
            ++closeQuestions;
            return true;  // «Да»
        };
        FrameLoadCommand::of(*w).warn = [](const QString&) {};
        // The user types an angle of his own at an object's first question, 10° more for each
        // object number, and takes what the window shows (45°) at any later one.
        w->showPolarAngleDialog = [this](int n) {
            const bool first = std::count(asked.begin(), asked.end(), n) == 0;
            asked.push_back(n);
            w->session().object(n).ObjectPolarizerAngle = first ? typed(n) : kPreset;
        };
    }
    static double typed(int n) { return (20.0 + 10.0 * n) / 180.0 * 3.14159265; }

    void openProject(const QString& file)
    {
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(file));
        sv::testing::closeDialogs(*w);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
    // A new object computed from four frames of its own, as the load command loads them.
    void newObjectFromFrames()
    {
        w->menuitem_New_Click();
        const int n = w->session().CurrentObject;
        ASSERT_NO_FATAL_FAILURE(loadAndCompute(*w, writeGreyFrames(dir.path(), QStringLiteral("own%1_").arg(n), QSize(24, 18))));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }
};

TEST_F(ProjectAngleQuestion, AProjectOpenedOverAnEllipsometricMapAsksEachOfItsObjectsOnce)
{
    const struct {
        const char* what;
        bool sample;  // the sample project of three objects; else a project of two
    } cases[] = {{"a project of two objects over three", false}, {"the sample project of three over four", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        asked.clear();
        closeQuestions = 0;
        const QString project = c.sample ? QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))
                                         : writeGreyFramesProject(dir.path(), QStringLiteral("two"), 2, QSize(40, 30));
        const int count = c.sample ? 3 : 2;
        // The project's objects shown in the composite map, then one more object from frames.
        w->displayModeMenus()->item(kComposite)->trigger();
        ASSERT_NO_FATAL_FAILURE(openProject(project));
        ASSERT_EQ(w->session().ObjectCount, count);
        ASSERT_NO_FATAL_FAILURE(newObjectFromFrames());
        const int own = count + 1;
        // Its ψ map, its angle given.
        w->displayModeMenus()->item(kPsi)->trigger();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_EQ(asked, std::vector<int>{own});
        asked.clear();

        // The same project again, the object beyond it closed.
        ASSERT_NO_FATAL_FAILURE(openProject(project));
        EXPECT_EQ(closeQuestions, 1);
        ASSERT_EQ(w->session().ObjectCount, count);
        std::vector<int> once;
        for (int n = 1; n <= count; ++n) once.push_back(n);
        EXPECT_EQ(asked, once);
        // The angle each object's maps are drawn for is the one the user gave it.
        for (int n = 1; n <= count; ++n) {
            SCOPED_TRACE(n);
            const sv::ImageObject& o = w->session().object(n);
            EXPECT_EQ(o.ObjectPolarizerAngle.inForce(), std::optional<double>(typed(n)));
        }
        EXPECT_EQ(w->mapDrawing().drawnMode(1), std::optional<int>(kPsi));
        EXPECT_TRUE(w->mapDrawing().showsCurrentLook(1));
    }
}

}  // namespace
