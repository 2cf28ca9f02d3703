/*
 * Drives the display-mode menus of a real main window and checks what a choice changes: the
 * session's mode, the check marks, the save item and the drawings requested. A fixture opens the
 * window for each test and replaces its drawing and angle-question hooks with recorders, so a test
 * reads a list of modes instead of pixels. Objects are made by writing frame flags straight into
 * the session, which by itself does not refresh the menus. Expected values come mostly from the
 * table of display-mode entries, with literal codes and counts beside them to pin the table
 * itself.
 */
#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/maps/display_modes.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/redraw.h"

namespace {

// The length is passed along, so the view need not end in a null character.
QString qs(std::string_view s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }

// The directory is declared before the window, so it is destroyed after it and is still there
// while the window closes.
struct MenusFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    DisplayModeMenus* m = nullptr;
    std::vector<int> drawn;  // DisplayMode at every drawing of the map
    int angleQuestions = 0;
    // The marks as they stood when the angle was asked for, which by the end of the command can no
    // longer be seen.
    QStringList checkedAtQuestion;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        m = w->displayModeMenus();
        ASSERT_NE(m, nullptr);
        // Records the mode in force at the moment of drawing, so a command that drew before
        // setting its mode would show up as a wrong entry.
        w->redrawMainMap = [this] { drawn.push_back(w->session().DisplayMode); };
        w->showPolarAngleDialog = [this](int) {
            ++angleQuestions;
            // Taken before the angle is stored and before the command goes on, while the old mark
            // has not yet been cleared.
            checkedAtQuestion = checkedItems();
            w->session().current().ObjectPolarizerAngle = 0.7853981625;
        };
    }

    // Object n with `frames` loaded slots; `computed` frame count 4 or 6 (0: not computed).
    void makeObject(int n, int loadedSlots, int frameCount)
    {
        // Both flag arrays are cleared first, so an object can be made again with fewer slots:
        // with loadedSlots 3, slots 0 to 2 are set and the rest are empty.
        sv::ImageObject& o = w->session().object(n);
        o.FrameLoaded = {};
        o.CurrentFrameLoaded = {};
        for (int s = 0; s < loadedSlots; ++s) o.FrameLoaded[static_cast<std::size_t>(s)] = o.CurrentFrameLoaded[static_cast<std::size_t>(s)] = true;
        o.ObjectFrameCount = static_cast<std::int16_t>(frameCount);
        if (frameCount) o.table.reset(3, 2);
        // The count only grows: making object 1 again after object 3 leaves it at 3.
        if (w->session().ObjectCount < n) w->session().ObjectCount = static_cast<std::int16_t>(n);
    }

    QStringList checkedItems() const
    {
        // The names come in the order of the entry table, not in the order of clicking; expected
        // lists with several names must follow it.
        QStringList names;
        for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
            if (m->item(e.code)->isChecked()) names << qs(e.item);
        return names;
    }

    static QStringList names(QMenu* menu)
    {
        // Hidden actions, headings and lines are listed too, since a menu's actions include them.
        QStringList n;
        for (QAction* a : menu->actions()) n << a->objectName();
        return n;
    }
};

TEST_F(MenusFixture, ItemsStandInMenuOrderBeforeTheTrailingItems)
{
    // The mode items are sorted into their menus in table order, then the items that are not modes
    // are put in at their places.
    QStringList view, view2, grad;
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries()) {
        QStringList& list = e.menu == sv::ModeMenu::View ? view : e.menu == sv::ModeMenu::View2 ? view2 : grad;
        list << qs(e.item);
    }
    view.insert(view.indexOf("menuitem_view_intensity2_0_90"), "menuitem_view_ugol_v_S2S3");
    view << "menuitem_blockline1" << "menuitem_view_overintens" << "menuitem_redraw2";
    EXPECT_EQ(names(w->menu_represent1), view);

    view2.insert(view2.indexOf("menuitem_view_Psi_i_Delta"), "menuitem_blockline7");
    view2.prepend("menuitem_blockline6");
    view2 << "menuitem_blockline2" << "menuitem_redraw";
    EXPECT_EQ(names(w->menu_represent2), view2);

    // Each insert goes before the item named, so the order of these steps matters: blockline5 must
    // be in before it can be looked up. The run ends as blockline3, colorization, blockline5,
    // menu_grad_Y_2.
    grad.insert(grad.indexOf("menu_grad_Y_Sobel"), "menuitem_blockline4");
    grad.insert(grad.indexOf("menu_grad_Y_2"), "menuitem_blockline5");
    grad.insert(grad.indexOf("menuitem_blockline5"), "menu_grad_colorization");
    grad.insert(grad.indexOf("menu_grad_colorization"), "menuitem_blockline3");
    EXPECT_EQ(names(w->menu_gradient), grad);

    // The lists above are built from the table, so an entry dropped there would vanish from both
    // sides; these totals catch it. Each menu has four items that are not modes, which leaves 21,
    // 18 and 25 entries.
    EXPECT_EQ(w->menu_represent1->actions().size(), 25);
    EXPECT_EQ(w->menu_represent2->actions().size(), 22);
    EXPECT_EQ(w->menu_gradient->actions().size(), 29);
}

TEST_F(MenusFixture, StartState)
{
    EXPECT_EQ(w->session().DisplayMode, 0);
    EXPECT_EQ(checkedItems(), QStringList{"menuitem_view_polarization"});
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries()) {
        QAction* a = w->findChild<QAction*>(qs(e.item));
        // The lookup by object name and the lookup by code must reach the same action. The test
        // stops here otherwise, as the lines below use the pointer.
        ASSERT_EQ(a, m->item(e.code)) << e.item;
        EXPECT_TRUE(a->isCheckable());
        EXPECT_TRUE(a->isVisible()) << e.item;
        EXPECT_TRUE(a->shortcut().isEmpty()) << e.item;
        EXPECT_EQ(a->text(), qs(e.caption));
        // The load handler disables the deficit item until a first computation.
        EXPECT_EQ(a->isEnabled(), e.code != 5) << e.item;
    }
    // The item does stand in the menu, as the order test shows; it is only hidden.
    EXPECT_FALSE(m->menuitem_view_ugol_v_S2S3->isVisible());
    for (QAction* heading : {m->menuitem_blockline3, m->menuitem_blockline4, m->menuitem_blockline5,
                             m->menuitem_blockline6, m->menuitem_blockline7})
        EXPECT_FALSE(heading->isEnabled()) << heading->objectName().toStdString();
    EXPECT_EQ(m->menuitem_blockline4->text(), QString(18, '_'));
    // The lines before the redraw items of the two View menus cannot be chosen either.
    for (QAction* line : {w->menuitem_blockline1, w->menuitem_blockline2}) {
        EXPECT_FALSE(line->isEnabled()) << line->objectName().toStdString();
        EXPECT_EQ(line->text(), QString(39, '_'));
    }
    EXPECT_EQ(m->menuitem_blockline6->text(), "____Параметры поляризации-деполяризации:____");
    // The caption speaks of switching the colouring off, so the mark is the reverse of the option:
    // checked means GradientDirectionColouring is false.
    EXPECT_TRUE(m->menu_grad_colorization->isChecked());
    EXPECT_EQ(m->menu_grad_colorization->text(), "Отключить цветовое отображение направления перепада");
    EXPECT_FALSE(w->session().options.GradientDirectionColouring);
}

TEST_F(MenusFixture, HandlersAndMembersCarryTheirItemsNames)
{
    // Pointers to members tie the handler, the action and the name together at compile time; a
    // swapped pair shows as a wrong name or code at run time.
    struct Case {
        void (DisplayModeMenus::*handler)();
        QAction* DisplayModeMenus::*member;
        const char* name;
        int code;
    } cases[] = {
        {&DisplayModeMenus::menuitem_view_DOLP_Click, &DisplayModeMenus::menuitem_view_DOLP, "menuitem_view_DOLP", 11},
        {&DisplayModeMenus::menu_grad_S1_Sobel_Click, &DisplayModeMenus::menu_grad_S1_Sobel, "menu_grad_S1_Sobel", 23},
        {&DisplayModeMenus::menu_grad_uglaotnosh_Roberts_Click, &DisplayModeMenus::menu_grad_uglaotnosh_Roberts,
         "menu_grad_uglaotnosh_Roberts", 41},
        {&DisplayModeMenus::menuitem_view_intensity2_45_135_Click, &DisplayModeMenus::menuitem_view_intensity2_45_135,
         "menuitem_view_intensity2_45_135", 51},
        {&DisplayModeMenus::menuitem_view_polarization_Click, &DisplayModeMenus::menuitem_view_polarization,
         "menuitem_view_polarization", 0},
    };
    DisplayModeMenus* menus = m;
    for (const Case& c : cases) {
        EXPECT_EQ((menus->*c.member)->objectName(), c.name);
        (menus->*c.handler)();
        // No frames are loaded here, so the mode changes without a drawing. Mode 0 comes last
        // because it is the start mode: after 51 its handler has something to change.
        EXPECT_EQ(w->session().DisplayMode, c.code) << c.name;
        EXPECT_EQ(checkedItems(), QStringList{c.name});
    }
}

// Chooses every item of the three menus twice, in menu order, and checks the rule each time.
void walkEveryItem(MenusFixture& f, int loadedSlots)
{
    // The one number serves as both loaded slots and computed frame count, so it has to be 4 or 6.
    f.makeObject(1, loadedSlots, loadedSlots);
    f.w->updateDisplayModeMenus();
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries()) {
        SCOPED_TRACE(e.item);
        QAction* a = f.m->item(e.code);
        // Triggering a disabled action does nothing, and the item of code 5 starts disabled.
        a->setEnabled(true);
        const bool draws = sv::frameConditionHolds(f.w->session().current().CurrentFrameLoaded, e.frames);
        // A save state the command must visibly change (or keep).
        f.w->menuitem_SaveAs->setEnabled(!e.enablesSave);
        // The composite map, first in the menus, is already shown at start.
        const bool shown = f.w->session().DisplayMode == e.code;
        // An item draws on its first click when its frames are there, unless its mode is already
        // shown and it ignores repeats.
        const bool drawsNow = draws && (!shown || e.redrawOnRepeat);
        const std::size_t before = f.drawn.size();
        a->trigger();
        EXPECT_EQ(f.w->session().DisplayMode, e.code);
        EXPECT_EQ(f.checkedItems(), QStringList{qs(e.item)});
        // A failed count must stop the walk, because back() on an empty list is undefined.
        ASSERT_EQ(f.drawn.size(), before + (drawsNow ? 1 : 0));
        if (drawsNow) {
            EXPECT_EQ(f.drawn.back(), e.code);
        }
        // The save item was set to the opposite of enablesSave, so a drawing must flip it and a
        // choice without drawing must leave it. With enablesSave true it starts disabled and ends
        // enabled only if the map was drawn.
        EXPECT_EQ(f.w->menuitem_SaveAs->isEnabled(), drawsNow ? e.enablesSave : !e.enablesSave);
        // No override cursor may remain once the command has returned.
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);

        // The same item again: redrawn or ignored, the check marks stay.
        a->trigger();
        EXPECT_EQ(f.w->session().DisplayMode, e.code);
        EXPECT_EQ(f.checkedItems(), QStringList{qs(e.item)});
        // Counted from before the first click: two drawings for an item that redraws on repeat,
        // one for an item that does not, none when its frames are missing.
        EXPECT_EQ(f.drawn.size(), before + (drawsNow ? 1 : 0) + (draws && e.redrawOnRepeat ? 1 : 0));
    }
    // The window's own counter must agree with the hook, so no drawing goes past the counted path.
    EXPECT_EQ(f.w->redrawCount, static_cast<int>(f.drawn.size()));
}

TEST_F(MenusFixture, EveryItemWithAFourFrameObject)
{
    walkEveryItem(*this, 4);
    // The six-frame maps were chosen but not drawn.
    for (int code : {12, 13, 44, 16, 17, 18}) EXPECT_EQ(std::count(drawn.begin(), drawn.end(), code), 0) << code;
    // Asked once: the first ellipsometric item set the angle.
    EXPECT_EQ(angleQuestions, 1);
}

TEST_F(MenusFixture, EveryItemWithASixFrameObject)
{
    walkEveryItem(*this, 6);
    // Every map is drawn, but the composite one, which was already shown when it was chosen.
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
        EXPECT_EQ(std::count(drawn.begin(), drawn.end(), e.code) >= 1, e.code != 0) << e.item;
}

TEST_F(MenusFixture, NoFramesChangesTheModeAndDrawsNothing)
{
    w->menuitem_SaveAs->setEnabled(true);
    // The mode and the mark move even without frames; only the drawing and the save item depend on
    // them.
    m->menu_grad_Y_Roberts->trigger();
    EXPECT_EQ(w->session().DisplayMode, 30);
    EXPECT_EQ(checkedItems(), QStringList{"menu_grad_Y_Roberts"});
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(w->menuitem_SaveAs->isEnabled());

    // The defocus-spot item does nothing at all until the four frames are there.
    m->menu_grad_Y_2->trigger();
    EXPECT_EQ(w->session().DisplayMode, 30);
    EXPECT_EQ(checkedItems(), QStringList{"menu_grad_Y_Roberts"});
    makeObject(1, 4, 4);
    m->menu_grad_Y_2->trigger();
    EXPECT_EQ(w->session().DisplayMode, 7);
    EXPECT_EQ(checkedItems(), QStringList{"menu_grad_Y_2"});
    EXPECT_EQ(drawn, std::vector<int>{7});
    // Drawing this map turns the save item off, which shows that the command ran to its end this
    // time.
    EXPECT_FALSE(w->menuitem_SaveAs->isEnabled());
}

TEST_F(MenusFixture, PolarizerAngleAskedWhileBothItemsAreChecked)
{
    // Asked even without frames, before the other marks are cleared.
    m->menuitem_view_DOLP->trigger();
    // With DOLP marked, the click marks Psi as well, and the question comes before DOLP is
    // cleared, hence two names in the list.
    m->menuitem_view_Psi->trigger();
    EXPECT_EQ(angleQuestions, 1);
    EXPECT_EQ(checkedAtQuestion, (QStringList{"menuitem_view_DOLP", "menuitem_view_Psi"}));
    EXPECT_EQ(checkedItems(), QStringList{"menuitem_view_Psi"});
    EXPECT_EQ(w->session().DisplayMode, 56);
    // Set now: the next ellipsometric item goes straight on; an angle of 0 is a set angle too.
    m->menuitem_view_deltafazPS->trigger();
    w->session().current().ObjectPolarizerAngle = 0.0;
    m->menuitem_view_Psi_i_Delta->trigger();
    EXPECT_EQ(angleQuestions, 1);
    // Each object has its own angle.
    makeObject(2, 0, 0);
    w->setCurrentObject(2);
    m->menuitem_view_deltafazPS_bw->trigger();
    EXPECT_EQ(angleQuestions, 2);
    // A choice of the shown mode never asks.
    w->session().current().ObjectPolarizerAngle = sv::kPolarizerAngleNotSet;
    // The mode is already shown, so the command ends before it looks at the angle, even though the
    // angle was just unset.
    m->menuitem_view_deltafazPS_bw->trigger();
    EXPECT_EQ(angleQuestions, 2);
}

TEST_F(MenusFixture, SixFrameItemsFollowTheCurrentObject)
{
    makeObject(1, 4, 4);
    makeObject(2, 6, 6);
    makeObject(3, 0, 0);
    // Walks the same table as sixOnly below, so the two lists can be compared directly, order
    // included.
    auto hiddenItems = [this] {
        QStringList hidden;
        for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
            if (!m->item(e.code)->isVisible()) hidden << qs(e.item);
        return hidden;
    };
    QStringList sixOnly;
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
        if (e.sixFrameOnly) sixOnly << qs(e.item);
    // A fixed size keeps the comparisons below from passing with two empty lists.
    ASSERT_EQ(sixOnly.size(), 24);

    // makeObject has only written the session, so the menus are refreshed by hand;
    // setCurrentObject does this itself further down.
    w->updateDisplayModeMenus();  // object 1 is current
    EXPECT_EQ(hiddenItems(), sixOnly);
    EXPECT_EQ(m->menuitem_view_ellipticity->text(), "±&Эллиптичность, если Степень поляризации = 1");
    EXPECT_EQ(m->menu_grad_e_Sobel->text(), "Модуля Эллиптичности по методу Собела, если Степень поляризации = 1");

    w->setCurrentObject(2);
    EXPECT_TRUE(hiddenItems().isEmpty());
    EXPECT_EQ(m->menuitem_view_ellipticity->text(), "&Эллиптичность эллипса");
    EXPECT_EQ(m->menuitem_view_deltafaz_bw->text(),
              "Разность фаз между Ey и Ex в диапазоне [0°;360°) Ч/Б; Полярный угол на S2-0-S3");
    EXPECT_EQ(m->menu_grad_e_Roberts->text(), "&Эллиптичности по методу Робертса");

    // An object not computed yet changes nothing.
    w->setCurrentObject(1);
    // Object 1 first brings the four-frame state back; object 3 must then leave both the hidden
    // items and the captions as they are.
    w->setCurrentObject(3);
    EXPECT_EQ(hiddenItems(), sixOnly);
    EXPECT_EQ(m->menu_grad_e_Roberts->text(), "Модуля &Эллиптичности по методу Робертса, если Степень поляризации = 1");
}

TEST_F(MenusFixture, ModeTheNewObjectCannotShowFallsBackToComposite)
{
    makeObject(1, 6, 6);
    makeObject(2, 4, 4);
    makeObject(3, 0, 0);
    // Only drawings from here on are compared at the end.
    const std::size_t before = drawn.size();
    m->menuitem_view_DOP->trigger();
    w->setCurrentObject(3);  // not computed: keeps the mode
    EXPECT_EQ(w->session().DisplayMode, 12);
    w->setCurrentObject(2);
    // Object 2 has four frames and mode 12 needs six, so the mode and its mark go back to 0.
    EXPECT_EQ(w->session().DisplayMode, 0);
    EXPECT_EQ(checkedItems(), QStringList{"menuitem_view_polarization"});
    // A mode both can show stays.
    w->setCurrentObject(1);
    m->menu_grad_S1_Sobel->trigger();
    w->setCurrentObject(2);
    EXPECT_EQ(w->session().DisplayMode, 23);
    EXPECT_EQ(checkedItems(), QStringList{"menu_grad_S1_Sobel"});
    // Object 1's map, drawn in the six-frame mode, is drawn again in the composite map when it
    // comes back to the front; the menu commands draw the others.
    EXPECT_EQ(std::vector<int>(drawn.begin() + static_cast<std::ptrdiff_t>(before), drawn.end()),
              (std::vector<int>{12, 0, 23}));
}

TEST_F(MenusFixture, SwitchesFlipAndRedrawWithFourFrames)
{
    // Without frames: only the marks and flags.
    m->menu_grad_colorization->trigger();
    EXPECT_FALSE(m->menu_grad_colorization->isChecked());
    EXPECT_TRUE(w->session().options.GradientDirectionColouring);
    // Enabled by hand, since a disabled action would ignore the trigger and the checks would fail
    // for the wrong reason.
    w->menuitem_view_overintens->setEnabled(true);
    w->menuitem_view_overintens->trigger();
    EXPECT_TRUE(w->menuitem_view_overintens->isChecked());
    EXPECT_TRUE(w->session().options.MarkOverRangePoints);
    EXPECT_TRUE(drawn.empty());

    makeObject(1, 4, 4);
    w->menuitem_SaveAs->setEnabled(true);
    m->menu_grad_colorization->trigger();
    EXPECT_TRUE(m->menu_grad_colorization->isChecked());
    EXPECT_FALSE(w->session().options.GradientDirectionColouring);
    w->menuitem_view_overintens->trigger();
    EXPECT_FALSE(w->menuitem_view_overintens->isChecked());
    EXPECT_FALSE(w->session().options.MarkOverRangePoints);
    // One drawing for each switch, both in mode 0, because a switch leaves the mode alone.
    EXPECT_EQ(drawn, (std::vector<int>{0, 0}));
    // Neither touches the mode, the display-mode marks or the save item.
    EXPECT_EQ(checkedItems(), QStringList{"menuitem_view_polarization"});
    EXPECT_TRUE(w->menuitem_SaveAs->isEnabled());
}

TEST_F(MenusFixture, RedrawItemsDrawOnlyWithFramesOneToFour)
{
    w->menuitem_redraw->setEnabled(true);
    w->menuitem_redraw2->setEnabled(true);
    w->menuitem_SaveAs->setEnabled(false);
    // Three loaded slots are one short of what a redraw needs, so both items must do nothing.
    makeObject(1, 3, 0);
    w->menuitem_redraw->trigger();
    w->menuitem_redraw2->trigger();
    EXPECT_TRUE(drawn.empty());
    makeObject(1, 4, 4);
    m->menuitem_view_S2->trigger();
    // Choosing the S2 map may have changed the save item; it is set again so that the check below
    // speaks of the redraw items alone.
    w->menuitem_SaveAs->setEnabled(false);
    w->menuitem_redraw->trigger();
    w->menuitem_redraw2->trigger();
    // The first 20 is the choice of the map itself, the other two are the redraw items.
    EXPECT_EQ(drawn, (std::vector<int>{20, 20, 20}));
    EXPECT_FALSE(w->menuitem_SaveAs->isEnabled());
    EXPECT_EQ(checkedItems(), QStringList{"menuitem_view_S2"});
    EXPECT_EQ(w->menuitem_redraw2->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(MenusFixture, RedrawEntryPoints)
{
    // The drawing hook below holds a reference to this local list, so it must not be called after
    // the test body ends.
    std::vector<std::string> calls;
    w->redrawMainMap = [&] { calls.push_back("draw"); };
    // Neither tests the frames.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A wait cursor is set beforehand so that the null check proves the call takes it away.
    ПерерисовкаГлавногоИзображения(*w);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The brightness update refills the table off the UI thread, then draws the map once.
    ОбновлениеЯркости(*w);
    // The second drawing arrives later through the event loop, so the test waits for it before
    // comparing the whole list.
    EXPECT_TRUE(svtest::eventually([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"draw", "draw"}));
    EXPECT_EQ(w->redrawCount, 2);
    // Without a drawing connected the entry points still count and return.
    w->redrawMainMap = nullptr;
    ОбновлениеЯркости(*w);
    // With no hook the list cannot grow, so the counter going from 2 to 3 is the sign that the
    // update has finished.
    EXPECT_TRUE(svtest::eventually([&] { return w->redrawCount == 3; }));
}

}  // namespace
