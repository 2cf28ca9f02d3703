// The source-frame window under the mouse: a zoom click on a frame keeps the active slot, a click
// on a label selects its own tile only, and activating the window adapts the menus to its object.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/window_clicks.h"
#include "ui/core/PictureBox.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct SourceWindowClicks : FrameLoadFixture {
    sv::ImageObject& o() { return w->session().current(); }
    std::string prompt() const { return w->menuitem_Open->text().toStdString(); }
    void load(const char* name)
    {
        open(file(name, makeBmp24(40, 30)));
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
    // A left click as the window system delivers it: the focus moves first, then the press.
    static void click(QWidget* target, QPoint at) { QTest::mouseClick(target, Qt::LeftButton, {}, at); }
};

TEST_F(SourceWindowClicks, ZoomClickOnAFrameKeepsTheActiveSlotAndTheNextLoadFillsIt)
{
    load("s_0.bmp");
    load("s_45.bmp");
    load("s_90.bmp");
    FormChild* f = src();
    ASSERT_EQ(o().ObjectActiveFrame, 4);
    ASSERT_EQ(prompt(), "Загрузить изображение для 135°...");
    const int zoom = o().ObjectZoom;
    const QRect highlight = f->Shape3->geometry();

    click(f->Picture5[2], QPoint(3, 3));
    EXPECT_EQ(o().ObjectZoom, zoom + 1);  // the click zooms and does nothing else
    EXPECT_EQ(o().ObjectActiveFrame, 4);
    EXPECT_EQ(prompt(), "Загрузить изображение для 135°...");
    EXPECT_EQ(f->Shape3->geometry(), highlight);

    load("s_135.bmp");
    EXPECT_EQ(f->Label14[3]->text().toStdString(), "s_135.bmp");
    EXPECT_EQ(f->Label14[2]->text().toStdString(), "s_90.bmp");
    EXPECT_TRUE(o().CurrentFrameLoaded[3]);
}

// A double click on a file-name label, or on a frame, is one click: the label chooses its own
// tile (the window's background beneath the label's right end, which belongs to the next tile,
// gets nothing), the frame zooms in one step.
TEST_F(SourceWindowClicks, ADoubleClickOnALabelOrAFrameIsOneClick)
{
    load("s_0.bmp");
    load("s_45.bmp");
    FormChild* f = src();
    QWindow* window = w->windowHandle();
    const auto doubleClick = [&](QWidget* target, QPoint at) {
        const QPoint p = target->mapTo(w.get(), at);
        ASSERT_EQ(QApplication::widgetAt(window->mapToGlobal(p)), target);
        svtest::leftDoubleClickAt(window, p);
        QCoreApplication::processEvents();
    };
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    for (QLabel* label : {f->Label14[0], f->Label2[0]}) {
        SCOPED_TRACE(label->objectName().toStdString());
        o().ObjectActiveFrame = 3;
        doubleClick(label, QPoint(198 - label->x(), 3));
        EXPECT_EQ(o().ObjectActiveFrame, 1);
        EXPECT_EQ(f->Shape3->x(), 7);
    }
    const int zoom = o().ObjectZoom;
    doubleClick(f->Picture5[1], QPoint(3, 3));
    EXPECT_EQ(o().ObjectZoom, zoom + 1);
}

TEST_F(SourceWindowClicks, ZoomClickOnACompensatorFrameKeepsItsFocusPrompt)
{
    FormChild* f = src();
    f->Command1_Click();
    for (const char* name : {"k_0.bmp", "k_45.bmp", "k_90.bmp", "k_135.bmp", "k_45c.bmp"}) load(name);
    ASSERT_FALSE(f->Picture5[4]->isHidden());
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    f->Picture4[0]->setFocus();
    click(f->Picture5[4], QPoint(3, 3));
    // The focus chose the tile with its own prompt; the press only zoomed.
    EXPECT_EQ(o().ObjectActiveFrame, 5);
    EXPECT_EQ(prompt(), "Загрузить изображение для 45° с компенсатором...");
}

TEST_F(SourceWindowClicks, ALabelClickSelectsItsOwnTileOnly)
{
    FormChild* f = src();
    f->Command1_Click();
    o().ObjectFrameCount = 6;
    // The right ends of the file-name labels of tiles 0 and 2 reach into the background ranges of
    // the neighbouring tiles (x 197..386 and 582..771).
    const struct {
        QLabel* label;
        int windowX;
        int slot;
        int highlightLeft;
    } cases[] = {{f->Label14[0], 198, 1, 7}, {f->Label14[2], 585, 3, 391}, {f->Label2[0], 198, 1, 7},
                 {f->Label2[2], 590, 3, 391}, {f->Label1[4], 300, 5, 199}};
    for (const auto& c : cases) {
        o().ObjectActiveFrame = 6;
        click(c.label, QPoint(c.windowX - c.label->x(), 3));
        EXPECT_EQ(o().ObjectActiveFrame, c.slot) << c.label->objectName().toStdString();
        EXPECT_EQ(f->Shape3->x(), c.highlightLeft) << c.label->objectName().toStdString();
    }
    // The explanation beside the compensator tiles is no part of tile 0.
    o().ObjectActiveFrame = 6;
    click(f->Label3, QPoint(20, 20));
    EXPECT_EQ(o().ObjectActiveFrame, 6);
    // The background still selects by position.
    click(f, QPoint(300, 300));
    EXPECT_EQ(o().ObjectActiveFrame, 5);
}

// A click on the window background chooses the tile under it; the File menu and the command bar
// then name that slot, since their load fills it.
TEST_F(SourceWindowClicks, ABackgroundClickNamesTheSlotItChoosesInTheFileMenu)
{
    FormChild* f = src();
    const struct {
        QPoint at;
        int slot;
        const char* prompt;
    } cases[] = {{{480, 320}, 3, "Загрузить изображение для 90°..."},
                 {{100, 320}, 1, "Загрузить изображение для 0°..."},
                 {{700, 320}, 4, "Загрузить изображение для 135°..."}};
    for (const auto& c : cases) {
        click(f, c.at);
        EXPECT_EQ(o().ObjectActiveFrame, c.slot) << c.prompt;
        EXPECT_EQ(prompt(), c.prompt);
    }
}

// Activating a source window shows or hides every item that needs the compensator frames, the
// compensator transmission of the Analysis menu included.
TEST_F(SourceWindowClicks, ActivationAdaptsTheAnalysisItemToTheFrameCount)
{
    sv::Session& s = w->session();
    s.object(1).ObjectFrameCount = 6;
    s.object(2).ObjectFrameCount = 4;
    s.ObjectCount = 2;
    FormChildResult* result1 = w->resultWindow(1);
    FormChild* source2 = w->sourceWindow(2);
    FormChild* source1 = w->sourceWindow(1);
    auto* item = w->findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya"));
    auto* dop = w->findChild<QAction*>(QStringLiteral("menuitem_view_DOP"));
    ASSERT_NE(item, nullptr);
    const auto activate = [&](QWidget* inner) {
        QMdiSubWindow* sub = w->subWindowFor(inner);
        ASSERT_NE(sub, nullptr);
        sub->show();
        w->mdiArea->setActiveSubWindow(sub);
        QCoreApplication::processEvents();
    };
    activate(result1);
    EXPECT_TRUE(item->isVisible());
    activate(source2);
    EXPECT_FALSE(item->isVisible());
    EXPECT_FALSE(dop->isVisible());
    activate(source1);
    EXPECT_TRUE(item->isVisible());
    EXPECT_TRUE(dop->isVisible());
}

// A click on a tile's scroll bar moves the focus onto the bar, and the focus chooses the tile: the
// slot always; while the load button is enabled also the button's picture and, where the tile's
// gate holds, the load prompt and the highlight. The horizontal bar's gate is the second row being
// shown, the vertical bar's the object's six frames, so the two part where the second row is shown
// for an object still counted as four-frame.
TEST_F(SourceWindowClicks, AClickOnATilesScrollBarChoosesTheTile)
{
    FormChild* f = src();
    const auto loadInto = [&](int slot, const char* name) {
        o().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        open(file(name, makeBmp24(100, 100)));  // wider and taller than a tile at zoom 2
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    };
    loadInto(1, "b_0.bmp");
    loadInto(3, "b_90.bmp");
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    const int secondRow = f->Label2[1]->y() + f->Label2[1]->height();
    const std::string unchanged = "Загрузить изображение для 45°...";
    struct Case {
        int frameCount;  // 0: the four-frame layout, the second row hidden
        int tile;
        bool horizontal;
        int slot;
        const char* prompt;  // nullptr: the prompt and the highlight stay
        QPoint highlight;
        int fill;
    };
    const auto check = [&](const Case& c, bool loadEnabled) {
        QScrollBar* bar = (c.horizontal ? f->HScroll1 : f->VScroll1)[static_cast<std::size_t>(c.tile)];
        SCOPED_TRACE(bar->objectName().toStdString() + " of " + std::to_string(c.frameCount) + " frames, load " +
                     (loadEnabled ? "enabled" : "disabled"));
        ASSERT_TRUE(bar->isVisible());
        if (c.frameCount) o().ObjectFrameCount = static_cast<std::int16_t>(c.frameCount);
        w->Command1->setEnabled(loadEnabled);
        // A tile that the bar does not belong to holds the focus and the choice before the click.
        f->Picture4[1]->setFocus(Qt::OtherFocusReason);
        f->highlightTile(1);
        w->menuitem_Open->setText(QString::fromStdString(unchanged));
        w->showLoadSlotPicture(1);
        o().ObjectActiveFrame = 2;
        click(bar, QPoint(bar->width() / 2, bar->height() / 2));
        EXPECT_EQ(QApplication::focusWidget(), bar);
        EXPECT_EQ(o().ObjectActiveFrame, c.slot);
        const bool prompted = loadEnabled && c.prompt;
        EXPECT_EQ(prompt(), prompted ? std::string(c.prompt) : unchanged);
        EXPECT_EQ(f->Shape3->pos(), prompted ? c.highlight : QPoint(199, 1));
        EXPECT_EQ(f->Shape3->fillStyle(), prompted ? c.fill : 5);
        const int picture = loadEnabled ? c.tile : 1;
        EXPECT_EQ(w->Command1->icon().pixmap(w->Image1[static_cast<std::size_t>(picture)].size()).toImage().convertToFormat(QImage::Format_ARGB32),
                  w->Image1[static_cast<std::size_t>(picture)].toImage().convertToFormat(QImage::Format_ARGB32));
    };
    const Case fourFrames[] = {
        {0, 0, true, 1, "Загрузить изображение для 0°...", {7, 1}, 2},
        {0, 0, false, 1, "Загрузить изображение для 0°...", {7, 1}, 2},
        {0, 2, true, 3, "Загрузить изображение для 90°...", {391, 1}, 3},
        {0, 2, false, 3, "Загрузить изображение для 90°...", {391, 1}, 3},
    };
    for (bool enabled : {true, false})
        for (const Case& c : fourFrames) check(c, enabled);
    ASSERT_TRUE(f->HScroll1[4]->isHidden());  // no second row: nothing to click

    f->Command1_Click();
    loadInto(5, "b_45c.bmp");
    const Case sixFrames[] = {
        {6, 0, true, 1, "Загрузить изображение для 0°...", {7, 1}, 2},
        {6, 2, false, 3, "Загрузить изображение для 90°...", {391, 1}, 3},
        {6, 4, true, 5, "Загрузить изображение для 45° с компенсатором...", {199, secondRow}, 7},
        {6, 4, false, 5, "Загрузить изображение для 45° с компенсатором...", {199, secondRow}, 7},
        {4, 4, true, 5, "Загрузить изображение для 45° с компенсатором...", {199, secondRow}, 7},
        {4, 4, false, 5, nullptr, {}, 0},
    };
    for (bool enabled : {true, false})
        for (const Case& c : sixFrames) check(c, enabled);
}

// A key pressed on a frame picture with the focus only chooses its tile's cursor, also after the
// click that gave it the focus has zoomed and redrawn the tiles; the arrows move the active slot
// from a tile's viewport alone.
TEST_F(SourceWindowClicks, ArrowKeysMoveTheSlotFromTheTileNotFromItsPicture)
{
    load("k_0.bmp");
    FormChild* f = src();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    const auto press = [](Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); };

    // The picture takes the focus with the click, which also zooms in; its focus chose tile 0.
    click(f->Picture5[0], QPoint(3, 3));
    ASSERT_EQ(QApplication::focusWidget(), f->Picture5[0]);
    ASSERT_EQ(o().ObjectActiveFrame, 1);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down})
        press(key);
    EXPECT_EQ(o().ObjectActiveFrame, 1);
    EXPECT_EQ(prompt(), "Загрузить изображение для 0°...");
    EXPECT_EQ(f->Shape3->pos(), QPoint(7, 1));
    EXPECT_EQ(f->tileCursor(0), FormChild::TileCursor::Busy);

    // The viewport of a tile without a frame takes the focus with its click: each arrow moves the
    // slot.
    ASSERT_TRUE(f->Picture5[1]->isHidden());
    click(f->Picture4[1], QPoint(20, 20));
    ASSERT_EQ(QApplication::focusWidget(), f->Picture4[1]);
    ASSERT_EQ(o().ObjectActiveFrame, 2);
    press(Qt::Key_Right);
    EXPECT_EQ(o().ObjectActiveFrame, 3);
    press(Qt::Key_Right);
    EXPECT_EQ(o().ObjectActiveFrame, 4);
    EXPECT_EQ(prompt(), "Загрузить изображение для 135°...");
    EXPECT_EQ(f->Shape3->pos(), QPoint(583, 1));
    EXPECT_EQ(f->tileCursor(1), FormChild::TileCursor::Busy);
}

// Tab is no key of a frame picture or a tile: it moves the keyboard focus on as anywhere else, and
// neither the cursor nor the active slot changes.
TEST_F(SourceWindowClicks, TabMovesTheFocusOnFromAFramePictureAndATile)
{
    load("k_0.bmp");
    FormChild* f = src();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));

    click(f->Picture5[0], QPoint(3, 3));
    ASSERT_EQ(QApplication::focusWidget(), f->Picture5[0]);
    ASSERT_EQ(f->tileCursor(0), FormChild::TileCursor::ZoomIn);
    QTest::keyClick(f->Picture5[0], Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f->Picture5[0]);
    EXPECT_EQ(f->tileCursor(0), FormChild::TileCursor::ZoomIn);
    EXPECT_EQ(o().ObjectActiveFrame, 1);

    click(f->Picture4[1], QPoint(20, 20));
    ASSERT_EQ(QApplication::focusWidget(), f->Picture4[1]);
    ASSERT_EQ(o().ObjectActiveFrame, 2);
    const FormChild::TileCursor before = f->tileCursor(1);
    QTest::keyClick(f->Picture4[1], Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), f->Picture4[1]);
    EXPECT_EQ(f->tileCursor(1), before);
    EXPECT_EQ(o().ObjectActiveFrame, 2);
}

// The focus that a closed menu, a closed popup or a closed modal dialog gives back to a frame
// picture is no choice of the user: the slot chosen last by a click stays, and the File menu's
// load command fills it.
struct FocusComingBack : SourceWindowClicks {
    QAction* fileMenu() const { return w->menu_file->menuAction(); }
    // The File menu opened by a click on the menu bar, as the user opens it.
    void openFileMenu()
    {
        QMenuBar* bar = w->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(fileMenu()).center());
        ASSERT_TRUE(w->menu_file->isVisible());
    }
    // A loaded set whose 0° picture holds the focus (its zoom click gave it), then the 90° caption
    // clicked: the slot is 3 and the prompt names 90°.
    void focusOn0AndChoose90()
    {
        load("s_0.bmp");
        load("s_45.bmp");
        load("s_90.bmp");
        load("s_135.bmp");
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        FormChild* f = src();
        click(f->Picture5[0], QPoint(3, 3));
        ASSERT_EQ(QApplication::focusWidget(), f->Picture5[0]);
        ASSERT_EQ(o().ObjectActiveFrame, 1);
        click(f->Label1[2], QPoint(3, 3));
        ASSERT_EQ(o().ObjectActiveFrame, 3);
        ASSERT_EQ(prompt(), "Загрузить изображение для 90°...");
    }
    // The File menu's load into slot 3 through a modal dialog that takes the focus while it is open;
    // the load advances to 135°.
    void loadIntoSlot3ThroughADialog()
    {
        o().CurrentFrameLoaded[3] = false;
        FrameLoadCommand::of(*w).chooseFile = [&] {
            QDialog d(w.get());
            QTimer::singleShot(0, &d, &QDialog::accept);
            d.exec();
            return file("d_90.bmp", makeBmp24(40, 30));
        };
        w->menuitem_Open->trigger();
    }
    // The choice of the click on the 90° caption: slot, prompt and highlight.
    void expectSlot3()
    {
        EXPECT_EQ(o().ObjectActiveFrame, 3);
        EXPECT_EQ(prompt(), "Загрузить изображение для 90°...");
        EXPECT_EQ(src()->Shape3->pos(), QPoint(391, 1));
    }
};

TEST_F(FocusComingBack, TheFileMenuLoadsIntoTheSlotWhoseCaptionWasClicked)
{
    ASSERT_NO_FATAL_FAILURE(focusOn0AndChoose90());
    ASSERT_NO_FATAL_FAILURE(openFileMenu());
    QMenu* menu = w->menu_file;
    EXPECT_EQ(prompt(), "Загрузить изображение для 90°...");
    int slotAsked = 0;
    FrameLoadCommand::of(*w).chooseFile = [&] {
        slotAsked = o().ObjectActiveFrame;
        return file("d_90.bmp", makeBmp24(40, 30));
    };
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(w->menuitem_Open).center());
    EXPECT_EQ(slotAsked, 3);
    // The 24-bit slot held a frame: the file was subtracted from the 90° frame, not the 0° one.
    EXPECT_EQ(src()->Label2[2]->text().toStdString(), "— d_90.bmp");
    EXPECT_TRUE(src()->Label2[0]->text().isEmpty());
    EXPECT_TRUE(o().ObjectFramePaths[0][1].empty());
}

TEST_F(FocusComingBack, EscOnTheOpenMenuKeepsTheSlot)
{
    ASSERT_NO_FATAL_FAILURE(focusOn0AndChoose90());
    ASSERT_NO_FATAL_FAILURE(openFileMenu());
    QMenu* menu = w->menu_file;
    QTest::keyClick(menu, Qt::Key_Escape);  // the menu closes, the menu bar keeps the keyboard
    ASSERT_FALSE(menu->isVisible());
    expectSlot3();
    QTest::keyClick(w->menuBar(), Qt::Key_Escape);  // the menu bar gives the focus back
    EXPECT_EQ(QApplication::focusWidget(), src()->Picture5[0]);
    expectSlot3();
    // A popup of the window itself, closed with Esc.
    QMenu popup(w.get());
    popup.addAction(QStringLiteral("x"));
    popup.popup(w->mapToGlobal(QPoint(50, 50)));
    ASSERT_TRUE(popup.isVisible());
    QTest::keyClick(&popup, Qt::Key_Escape);
    ASSERT_FALSE(popup.isVisible());
    EXPECT_EQ(QApplication::focusWidget(), src()->Picture5[0]);
    expectSlot3();
}

// The load advances the slot; the focus that the closed dialog gives back to the 0° picture moves
// it nowhere.
TEST_F(FocusComingBack, AClosedModalDialogLeavesTheAdvancedSlot)
{
    ASSERT_NO_FATAL_FAILURE(focusOn0AndChoose90());
    FormChild* f = src();
    loadIntoSlot3ThroughADialog();
    ASSERT_EQ(o().ObjectActiveFrame, 4);
    // The window system hands the activation back to the main window.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    EXPECT_EQ(QApplication::focusWidget(), f->Picture5[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(o().ObjectActiveFrame, 4);
    EXPECT_EQ(prompt(), "Загрузить изображение для 135°...");
}

// After a load the focus comes back to the control that held it and chooses nothing; a click on
// that control is then the user's move into its tile, although the focus does not move, and
// chooses the tile. The frame picture and a scroll bar (the fixture's frames need no vertical one).
TEST_F(FocusComingBack, AClickOnTheControlTheFocusCameBackToChoosesItsTile)
{
    struct Case {
        const char* control;
        QWidget* (*of)(FormChild*);
    };
    const Case cases[] = {
        {"picture", [](FormChild* f) -> QWidget* { return f->Picture5[0]; }},
        {"horizontal scroll bar", [](FormChild* f) -> QWidget* { return f->HScroll1[0]; }},
    };
    ASSERT_NO_FATAL_FAILURE(focusOn0AndChoose90());
    FormChild* f = src();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        QWidget* control = c.of(f);
        control->setFocus(Qt::MouseFocusReason);
        click(f->Label1[2], QPoint(3, 3));
        ASSERT_EQ(o().ObjectActiveFrame, 3);
        loadIntoSlot3ThroughADialog();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        ASSERT_EQ(QApplication::focusWidget(), control);
        ASSERT_EQ(o().ObjectActiveFrame, 4);
        click(control, QPoint(3, 3));
        EXPECT_EQ(o().ObjectActiveFrame, 1);
        EXPECT_EQ(prompt(), "Загрузить изображение для 0°...");
        // Clicked again, it stays chosen; a click on another caption still chooses that one.
        click(control, QPoint(3, 3));
        EXPECT_EQ(o().ObjectActiveFrame, 1);
        click(f->Label1[1], QPoint(3, 3));
        EXPECT_EQ(o().ObjectActiveFrame, 2);
    }
}

// Without a window manager a closed dialog leaves the main window inactive: the click on a tile's
// control then gives the focus only when the window becomes active, and that focus chooses
// nothing. The click itself chooses the tile.
TEST_F(FocusComingBack, AClickInTheInactiveWindowChoosesTheTile)
{
    ASSERT_NO_FATAL_FAILURE(focusOn0AndChoose90());
    FormChild* f = src();
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, svtest::kPatienceMs));
    ASSERT_FALSE(f->isActiveWindow());
    click(f->HScroll1[1], QPoint(3, 3));
    EXPECT_EQ(o().ObjectActiveFrame, 2);
    EXPECT_EQ(prompt(), "Загрузить изображение для 45°...");
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other, svtest::kPatienceMs));
    click(f->Picture5[3], QPoint(3, 3));
    EXPECT_EQ(o().ObjectActiveFrame, 4);
}

}  // namespace
