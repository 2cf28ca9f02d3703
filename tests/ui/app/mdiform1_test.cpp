/*
 * Drives the main window through its menu handlers, buttons and MDI area, then reads the result
 * back from the widgets and from the session they share. The first tests pin the state at start:
 * one object, its source window shown and its result window hidden. The later ones create,
 * activate, close and tile objects. Creating an object disables the command for the next one, so
 * tests that need more objects switch it on by hand first.
 */
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace {

struct MainWindowFixture : sv::testing::QuietMainWindowTest {};

TEST_F(MainWindowFixture, MenusInOrderWithTheirItems)
{
    // Comparing whole lists pins the order and number of menus as well as their texts; the & that
    // marks each mnemonic is part of the text.
    QStringList titles;
    for (QAction* a : w->menuBar()->actions()) titles << a->text();
    EXPECT_EQ(titles, (QStringList{"&Файл", "О&тображать", "Отображать &2", "&Перепады", "&Изменить", "&Анализ",
                                   "&Настройки", "&Окна", "&Справка"}));
    QStringList file;
    for (QAction* a : w->menu_file->actions()) file << a->text();
    // Stops the test here if the count differs, because the indexes below reach file[9] and would
    // run past a shorter list.
    ASSERT_EQ(file.size(), 10);
    EXPECT_EQ(file[0], "Создать &Новый объект");
    EXPECT_EQ(file[1], "&Загрузить изображение для 0°...");
    // The divider is an ordinary action whose text is 39 underscores, so it counts among the ten.
    EXPECT_EQ(file[6], QString(39, '_'));
    EXPECT_EQ(file[9], "В&ыход");
    EXPECT_FALSE(w->menuitem_New->isEnabled());
    EXPECT_TRUE(w->menuitem_Open->isEnabled());
    EXPECT_FALSE(w->menuitem_SaveAs->isEnabled());
    EXPECT_TRUE(w->menuitem_OpenProj->isEnabled());  // a project can be opened from the start
    EXPECT_EQ(w->menuitem_New->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    EXPECT_EQ(w->menuitem_Close->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F4));
    EXPECT_FALSE(w->menuitem_redraw2->isEnabled());
    EXPECT_EQ(w->menuitem_redraw2->shortcut(), QKeySequence(Qt::Key_F5));
}

TEST_F(MainWindowFixture, NamedControlsAndStartState)
{
    for (const char* name : {"Command1", "Command2", "Command3", "Command4", "Command5", "Command6"})
        EXPECT_NE(w->findChild<QPushButton*>(name), nullptr) << name;
    for (const char* name : {"Label1", "Label2", "Label3", "Label5", "Label9", "Label10", "Label11", "Label16"})
        EXPECT_NE(w->findChild<QLabel*>(name), nullptr) << name;
    // Looked up as plain QWidget, so a picture may be of any widget class as long as its object
    // name matches.
    for (const char* name : {"Picture1", "Picture2", "Picture3", "Picture4", "Picture5", "Picture6", "Picture12",
                             "Picture13", "Picture14"})
        EXPECT_NE(w->findChild<QWidget*>(name), nullptr) << name;
    EXPECT_FALSE(w->Command3->isVisible());
    EXPECT_FALSE(w->Command5->isVisible());
    EXPECT_TRUE(w->Command2->isVisible());
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_EQ(w->Combo1->currentText(), "200%");
    EXPECT_EQ(w->Combo1->count(), 3);
    EXPECT_FALSE(w->Check1->isChecked());
    // The zoom list and the grid box stand at the panel's bottom edge, inside its 96 pixels.
    EXPECT_EQ(w->Combo1->geometry(), QRect(64, 75, 57, 21));
    EXPECT_EQ(w->Check1->geometry(), QRect(136, 78, 161, 17));
    // QRect::bottom() is top + height - 1: the list ends at 75 + 21 - 1 = 95 and the box at 78 +
    // 17 - 1 = 94. In a panel 96 high the last row is 95, so the list fits exactly.
    for (QWidget* c : {static_cast<QWidget*>(w->Combo1), static_cast<QWidget*>(w->Check1)})
        EXPECT_LE(c->geometry().bottom(), w->PictureFon2->height() - 1) << c->objectName().toStdString();
    EXPECT_TRUE(w->Timer2->isActive());
    EXPECT_EQ(w->Timer2->interval(), 200);
    const sv::Session& s = w->session();
    EXPECT_EQ(s.ObjectCount, 1);
    EXPECT_EQ(s.CurrentObject, 1);
    EXPECT_EQ(s.object(1).ObjectZoom, 2);
    EXPECT_TRUE(s.DecimalSeparator == '.' || s.DecimalSeparator == ',');
}

TEST_F(MainWindowFixture, ObjectOneHasItsTwoWindows)
{
    FormChild* src = w->sourceWindow(1, false);
    FormChildResult* res = w->resultWindow(1, false);
    ASSERT_NE(src, nullptr);
    ASSERT_NE(res, nullptr);
    EXPECT_EQ(src->windowTitle(), "Исходные изображения объекта № 1");
    EXPECT_EQ(res->windowTitle(), "Объект № 1");
    EXPECT_TRUE(w->subWindowFor(src)->isVisible());
    EXPECT_FALSE(w->subWindowFor(res)->isVisible());
    // Placeholder tiles: the four analyzer tiles show, the compensator tiles wait for six frames.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(src->Picture4[i]->isVisible()) << i;
    EXPECT_FALSE(src->Picture4[4]->isVisible());
    // Only the prefix is compared: 9 letters, a space and 11 letters make 21. Whatever follows it
    // in the label is left open.
    EXPECT_EQ(src->Label1[0]->text().left(21), "Положение анализатора");
}

TEST_F(MainWindowFixture, NewObjectsUpToTenThenRefused)
{
    w->setNewObjectEnabled(true);
    // Differs from the starting zoom of 2, so the 3 expected of object 2 below shows that it takes
    // over object 1's zoom.
    w->session().object(1).ObjectZoom = 3;
    w->session().shiftTool.FrameContrastMode = {1, 2, 1, 1, 2, 1};  // object 1's frames shown contrasted
    w->menuitem_New_Click();
    EXPECT_EQ(w->session().shiftTool.FrameContrastMode, (std::array<std::uint8_t, 6>{})) << "the new frames show as loaded";
    EXPECT_EQ(w->session().ObjectCount, 2);
    EXPECT_EQ(w->session().CurrentObject, 2);
    EXPECT_EQ(w->session().object(2).ObjectZoom, 3);
    EXPECT_EQ(w->session().object(2).ObjectMarkerShapeCount, 1);
    EXPECT_EQ(w->session().object(2).ObjectActiveFrame, 1);
    EXPECT_FALSE(w->menuitem_New->isEnabled());  // until the object is computed
    EXPECT_EQ(w->sourceWindow(2, false)->windowTitle(), "Исходные изображения объекта № 2");
    EXPECT_EQ(w->resultWindow(2, false)->windowTitle(), "Объект № 2");
    // Objects 1 and 2 exist already, so k is the count expected after each click. The command has
    // to be enabled on every round, since click() on a disabled button does nothing.
    for (int k = 3; k <= 10; ++k) {
        w->setNewObjectEnabled(true);
        w->Command4->click();
        EXPECT_EQ(w->session().ObjectCount, k);
    }
    // Even when asked to enable the command with ten objects present, the window must end with ten
    // and with both the menu item and the button disabled.
    w->setNewObjectEnabled(true);
    w->menuitem_New->trigger();
    EXPECT_EQ(w->session().ObjectCount, 10);
    EXPECT_FALSE(w->menuitem_New->isEnabled());
    EXPECT_FALSE(w->Command4->isEnabled());
    EXPECT_EQ(w->sourceWindow(10, false)->windowTitle(), "Исходные изображения объекта № 10");
}

TEST_F(MainWindowFixture, ActivatingAWindowMakesItsObjectCurrent)
{
    // Object 2 becomes current when created, so activating object 1's window afterwards is a real
    // change of current object.
    w->setNewObjectEnabled(true);
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 2);
    w->mdiArea->setActiveSubWindow(w->subWindowFor(w->sourceWindow(1, false)));
    EXPECT_EQ(w->session().CurrentObject, 1);
    w->mdiArea->setActiveSubWindow(w->subWindowFor(w->sourceWindow(2, false)));
    EXPECT_EQ(w->session().CurrentObject, 2);
}

TEST_F(MainWindowFixture, CloseObjectClosesOnlyItsSourceWindow)
{
    w->menuitem_Close_Click();
    // Runs the event loop briefly so that anything the close defers can finish before the windows
    // are looked up.
    QTest::qWait(10);
    EXPECT_EQ(w->sourceWindow(1, false), nullptr);
    EXPECT_NE(w->resultWindow(1, false), nullptr);
    EXPECT_EQ(w->session().ObjectCount, 1);
    w->menuitem_Close_Click();  // again: nothing happens
    EXPECT_EQ(w->session().CurrentObject, 1);
}

TEST_F(MainWindowFixture, TileStacksWindowsAtFullWidth)
{
    w->setNewObjectEnabled(true);
    w->menuitem_New_Click();
    w->menuitem_Tile_Click();
    const int width = w->mdiArea->viewport()->width();
    int visible = 0;
    // Two objects have four windows between them, but the result windows are still hidden.
    // Counting the visible ones also keeps the width check from passing on an empty loop.
    for (QMdiSubWindow* sub : w->mdiArea->subWindowList())
        if (sub->isVisible()) {
            ++visible;
            EXPECT_EQ(sub->width(), width);
        }
    EXPECT_EQ(visible, 2);
    w->menuitem_Cascade_Click();
}

}  // namespace
