// The two loaded-frame flags of an object: a background subtraction turns the slot's "holds a
// frame" flag back to false, but the slot stays filled. Redraws, zoom changes, the frame count
// and the project opener go by the filled slots.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/maps/Form1Options.h"

using namespace svtest;

namespace {

// Each test first brings an object to the state where a slot is filled but its "holds a frame"
// flag is false, then runs code that has to count that slot as filled. The shared helper loads the
// frames through the window, subtracts a dark frame from one slot and asserts that state, so the
// tests can rely on it. They then check redraw counts, the frame count at computation start, and a
// project saved and reopened.
struct LoadedFlags : FrameLoadFixture {
    static Rgb grey(int k, int x, int y)
    {
        // Stays within a byte for the slots used here: the largest value, slot 6 at x = 11, y = 8,
        // is 60 + 60 + 33 + 40 = 193.
        const auto v = static_cast<std::uint8_t>(60 + 10 * k + 3 * x + 5 * y);
        return {v, v, v};
    }
    // Slots 1..count filled from grey frames, then a background subtracted from slot `background`.
    void loadAndSubtract(int count, int background)
    {
        for (int k = 1; k <= count; ++k)
            open(file("f" + std::to_string(k) + ".bmp", makeBmp24(12, 9, false, [k](int x, int y) { return grey(k, x, y); })));
        sv::ImageObject& o = w->session().current();
        // Slot numbers count from 1 while the flag arrays and labels count from 0, hence the
        // `background - 1` below.
        o.ObjectActiveFrame = static_cast<std::int16_t>(background);
        // The darkest grey is 70 (slot 1 at the origin), so subtracting 5 leaves every pixel
        // positive.
        open(file("dark.bmp", makeBmp24(12, 9, false, [](int, int) { return Rgb{5, 5, 5}; })));
        ASSERT_EQ(src()->Label2[background - 1]->text(), QStringLiteral("— dark.bmp"));
        ASSERT_FALSE(o.FrameLoaded[static_cast<std::size_t>(background - 1)]);
        ASSERT_TRUE(o.CurrentFrameLoaded[static_cast<std::size_t>(background - 1)]);
        // One start comes from filling the slots and one from the subtraction.
        ASSERT_EQ(starts, 2) << "the subtraction computes the complete object again";
    }
};

TEST_F(LoadedFlags, CommandsRedrawAnObjectWithASubtractedBackground)
{
    loadAndSubtract(4, 2);
    QList<int> tiles;
    w->drawFrameTile = [&](int tile) { tiles << tile; };
    const struct {
        const char* command;
        std::function<void()> run;
    } cases[] = {
        {"F5", [&] { w->menuitem_redraw2_Click(); }},
        {"«&Обновить изображение»", [&] { w->menuitem_redraw_Click(); }},
        {"grid box", [&] { w->Check1_Click(); }},
        {"polarizer dialog", [&] { w->menuitem_polarizator_Click(); }},
        {"zoom", [&] {
             w->Combo1->setCurrentIndex(2);
             w->Combo1_Click();
         }},
        {"options preview", [&] {
             Form1Options d(*w);
             d.Form_Load();
             d.Command3_Click();
         }},
        {"display mode", [&] { w->findChild<QAction*>(QStringLiteral("menuitem_view_intensity"))->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Read anew for each case, so each command must add exactly one redraw of its own.
        const int before = w->redrawCount;
        c.run();
        EXPECT_EQ(w->redrawCount, before + 1);
    }
    // The list collects over all cases, so only one pass over the tiles is allowed; tile 1 is the
    // subtracted slot 2.
    EXPECT_EQ(tiles, (QList<int>{0, 1, 2, 3})) << "the zoom redraws the subtracted tile too";
}

TEST_F(LoadedFlags, BackgroundOfACompensatorFrameKeepsSixFrames)
{
    // Comes before loading, since slots 5 and 6 are filled next.
    src()->Command1_Click();  // the two compensator tiles
    loadAndSubtract(6, 5);
    w->computationStart();
    // Counting by the cleared flag would give 5.
    EXPECT_EQ(w->session().current().ObjectFrameCount, 6);
    sv::testing::closeDialogs(*w);
}

TEST_F(LoadedFlags, ProjectWithABackgroundComputesTheObject)
{
    loadAndSubtract(4, 2);
    shapeAsWholePlane(w->session().object(1));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("background.txp"));
    ASSERT_TRUE(ProjectCommands::of(*w).saveProject(project).ok());
    // Set after the save, so any message during the open fails the test.
    ProjectCommands::of(*w).report = [](const sv::ProjectMessage& m) { ADD_FAILURE() << m.text; };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
    const sv::ImageObject& o = w->session().object(1);
    EXPECT_FALSE(o.FrameLoaded[1]);
    EXPECT_EQ(src()->Label2[1]->text(), QStringLiteral("— dark.bmp"));
    EXPECT_TRUE(o.computed());
    EXPECT_EQ(o.ObjectFrameCount, 4);
}

}  // namespace
