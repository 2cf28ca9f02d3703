// The frame-load command inside the main window: files chosen without the dialog, tiles drawn,
// labels, menu caption and the computation start.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <fstream>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"

using namespace svtest;

namespace {

// Drives the frame-load command through the main window's menu click and checks what the window
// and session show afterwards. The fixture replaces the command's hooks, so `open` hands over a
// preset path, warnings collect in a list and computation starts are only counted. A successful
// load into an empty slot moves the active slot on, so successive `open` calls fill slots 1 to 4
// in order. Two tests put a default hook back, taken from a second command object, to reach the
// real dialog or the real start.
struct FrameLoadCommandTest : FrameLoadFixture {};

}  // namespace

TEST_F(FrameLoadCommandTest, FourFramesFillTheTilesAndStartTheComputation)
{
    // The hooks set in the fixture work only if each call to `of` for one window returns the same
    // command object.
    EXPECT_EQ(&FrameLoadCommand::of(*w), &FrameLoadCommand::of(*w));
    open(file("cube_0.bmp", makeBmp24(40, 30)));
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(src()->Label14[0]->text(), QStringLiteral("cube_0.bmp"));
    EXPECT_TRUE(src()->Label2[0]->text().isEmpty());
    EXPECT_FALSE(src()->Picture5[0]->isHidden());
    // The tile shows the frame at zoom 2: frame pixel (x, y) covers tile pixels 2x-2..2x-1.
    const QImage& surface = src()->Picture5[0]->surface();
    const Rgb c = testColour(3, 2);
    // Frame pixel (3, 2) covers tile pixels x 4..5 and y 2..3, so (5, 3) is the last pixel of its
    // block; the mask drops alpha.
    EXPECT_EQ(surface.pixel(5, 3) & 0xFFFFFF, (static_cast<unsigned>(c.r) << 16) | (c.g << 8) | c.b);
    EXPECT_EQ(w->menuitem_Open->text(), QStringLiteral("Загрузить изображение для 45°..."));
    EXPECT_EQ(w->session().current().ObjectActiveFrame, 2);
    EXPECT_EQ(w->Combo1->count(), 23);  // 23 × 40 fits in 3400
    open(file("cube_45.bmp", makeBmp24(40, 30)));
    open(file("cube_90.bmp", makeBmp24(40, 30)));
    EXPECT_FALSE(src()->Command3[3]->isHidden());
    EXPECT_TRUE(src()->Command3[3]->isEnabled());
    // Three filled slots must not start anything; the fourth load brings the count to exactly one.
    EXPECT_EQ(starts, 0);
    open(file("cube_135.bmp", makeBmp24(40, 30)));
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(src()->Command3[3]->isHidden());
}

TEST_F(FrameLoadCommandTest, ReloadWarnsSubtractsAndShowsTheBackground)
{
    open(file("scene.bmp", makeBmp24(8, 8, false, [](int, int) { return Rgb{200, 200, 200}; })));
    // The first load moved the active slot to 2; going back to 1 makes the next file a background
    // for the frame already there.
    w->session().current().ObjectActiveFrame = 1;
    open(file("dark.bmp", makeBmp24(8, 8, false, [](int, int) { return Rgb{50, 50, 50}; })));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Внимание! Повторный вызов загрузки при 0° -\nэто загрузка кадра")));
    EXPECT_EQ(src()->Label2[0]->text(), QStringLiteral("— dark.bmp"));
    EXPECT_EQ(src()->Label14[0]->text(), QStringLiteral("scene.bmp"));
    EXPECT_EQ(src()->Picture5[0]->surface().pixel(0, 0) & 0xFFFFFF, 0x969696u);  // 150
}

TEST_F(FrameLoadCommandTest, RefusedFileIsReportedAndLoadsNothing)
{
    open(file("a.bmp", makeBmp24(8, 8)));
    // One pixel wider than the first frame, 9 against 8, which is enough for the file to be
    // refused.
    open(file("b.bmp", makeBmp24(9, 8)));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("b.bmp")));
    EXPECT_TRUE(src()->Label14[1]->text().isEmpty());
    // `FrameLoaded` counts from 0 and `ObjectActiveFrame` from 1, so index 1 here is slot 2, which
    // stays active after the refusal.
    EXPECT_FALSE(w->session().current().FrameLoaded[1]);
    EXPECT_EQ(w->session().current().ObjectActiveFrame, 2);
    chosen.clear();
    w->menuitem_Open_Click();  // nothing chosen: nothing happens
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(FrameLoadCommandTest, LargeFramesScrollInTheirTile)
{
    open(file("big.f1", makeSt6(400, 300)));
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(w->session().current().ObjectZoom, 2);
    QScrollBar* h = src()->HScroll1[0];
    EXPECT_FALSE(h->isHidden());
    // With a maximum of 0 the move below would change nothing and the image comparison would fail.
    EXPECT_GT(h->maximum(), 0);
    // A deep copy, because `surface()` gives a reference to the image that scrolling redraws.
    const QImage before = src()->Picture5[0]->surface().copy();
    h->setValue(h->maximum());
    EXPECT_NE(src()->Picture5[0]->surface(), before);
}

TEST_F(FrameLoadCommandTest, DialogIsShownWhenNoFileIsPreset)
{
    // The real dialog in non-blocking mode: it opens, is closed, and hands over nothing.
    FrameLoadCommand fresh(*w);  // the defaults, not the fixture's chooser
    // The menu click uses the window's own command, so the default chooser is copied into it;
    // `fresh` stays in scope until the click is over.
    FrameLoadCommand::of(*w).chooseFile = fresh.chooseFile;
    w->menuitem_Open_Click();
    EXPECT_TRUE(w->session().IsOpenCancelled);
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(w->session().current().FrameLoaded[0]);
}

TEST_F(FrameLoadCommandTest, CompleteObjectStartsTheMainWindowsComputation)
{
    FrameLoadCommand& c = FrameLoadCommand::of(*w);
    FrameLoadCommand fresh(*w);  // the defaults, not the fixture's counter
    // Must be set before the fourth file loads, since that load triggers the start.
    c.startComputation = fresh.startComputation;
    const auto folder = QString::fromUtf8(STOKESVIEW_SOURCE_DIR) + QStringLiteral("/samples/cylinder-bmp24/");
    if (!QFileInfo::exists(folder)) GTEST_SKIP() << "no sample frames";
    for (const char* angle : {"0", "45", "90", "135"}) open(folder + QStringLiteral("vcylinder_%1_pol.bmp").arg(QLatin1String(angle)));
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ComputationStart& start = ComputationStart::of(*w);
    // Any one of the three signs is enough, because the check may come while the computation runs,
    // after a pass or while a dialog waits.
    EXPECT_TRUE(start.running() || start.passCount > 0 || start.waitingDialog());
}
