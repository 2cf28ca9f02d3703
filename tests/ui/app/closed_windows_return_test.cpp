// Windows of an object that the user closed come back whole when a load draws into them again: the
// result window after its close box, the source window after "Закрыть объект".
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <functional>
#include <QApplication>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "engine/analysis/profiles.h"
#include "engine/result/selection.h"
#include "ui/core/PictureBox.h"
#include "ui/core/pixel_window_icon.h"
#include "ui/core/shapes.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct ClosedWindows : FrameLoadFixture {
    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        // The loads run the program's own computation.
        FrameLoadCommand::of(*w).startComputation = [this](int) { w->computationStart(); };
    }
    void TearDown() override { sv::testing::closeDialogs(*w); }

    // The frame `name` (10 x 8, 8-bit) loaded into the active slot, the computation it starts
    // carried through.
    void load(const std::string& name)
    {
        open(file(name, makeBmp8(10, 8)));
        ASSERT_TRUE(svtest::eventually(
            [&] {
                sv::testing::closeDialogs(*w);
                return !ComputationStart::of(*w).running();
            }));
    }
    // Closes `window`'s sub-window as its close box does, and lets it go.
    void closeBox(QWidget* window)
    {
        w->subWindowFor(window)->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    void closeObjectFromMenu()
    {
        w->menuitem_Close->trigger();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (int i = 0; i < 3; ++i) QApplication::processEvents();
    }
    QStringList windowMenu()
    {
        emit w->menu_window->aboutToShow();
        QStringList texts;
        for (QAction* a : w->menu_window->actions()) texts << a->text();
        return texts;
    }
};

TEST_F(ClosedWindows, AResultWindowClosedWithItsBoxComesBackNamed)
{
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 2);
    for (int k = 1; k <= 4; ++k) load("b" + std::to_string(k) + ".bmp");
    ASSERT_TRUE(w->session().object(2).computed());
    closeBox(w->resultWindow(2, false));
    ASSERT_EQ(w->resultWindow(2, false), nullptr);

    // A frame loaded into object 2 computes it again, and its map window comes back.
    w->setCurrentObject(2);
    load("b5.bmp");
    FormChildResult* back = w->resultWindow(2, false);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->windowTitle(), QStringLiteral("Объект № 2"));
    ASSERT_NE(w->subWindowFor(back), nullptr);
    EXPECT_TRUE(w->subWindowFor(back)->isVisible());
    EXPECT_EQ(w->subWindowFor(back)->windowTitle(), QStringLiteral("Объект № 2"));
    EXPECT_TRUE(windowMenu().join(QLatin1Char('|')).contains(QStringLiteral(" Объект № 2")));
}

// A source window closed by the menu comes back as the object's, whatever the state of the object:
// computed from six frames, or with two of its frames loaded.
TEST_F(ClosedWindows, ASourceWindowClosedByTheMenuComesBackWhole)
{
    const struct {
        int frames;        // loaded before the close
        bool six;          // with the compensator row
        int loadedAfter;   // slots holding frames after the load that brings the window back
        int highlighted;   // tile of the active slot afterwards
    } cases[] = {{6, true, 6, 5}, {2, false, 3, 3}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.frames);
        w->menuitem_New_Click();
        const int n = w->session().CurrentObject;
        const std::string prefix = "n" + std::to_string(n) + "_";
        if (k.six) src()->Command1->click();
        for (int f = 1; f <= k.frames; ++f) load(prefix + std::to_string(f) + ".bmp");
        ASSERT_EQ(w->session().object(n).computed(), k.six);
        closeObjectFromMenu();
        ASSERT_EQ(w->sourceWindow(n, false), nullptr);

        w->setCurrentObject(n);
        load(prefix + "again.bmp");
        FormChild* back = w->sourceWindow(n, false);
        ASSERT_NE(back, nullptr);
        QMdiSubWindow* sub = w->subWindowFor(back);
        const QString caption = QStringLiteral("Исходные изображения объекта № %1").arg(n);
        EXPECT_EQ(back->windowTitle(), caption);
        EXPECT_EQ(sub->windowTitle(), caption);
        EXPECT_TRUE(windowMenu().join(QLatin1Char('|')).contains(QStringLiteral(" ") + caption));
        EXPECT_EQ(back->Picture4[4]->isVisibleTo(back), k.six);
        EXPECT_EQ(back->Picture4[5]->isVisibleTo(back), k.six);
        EXPECT_EQ(back->Label3->isVisibleTo(back), k.six);
        EXPECT_EQ(back->Shape6->isVisibleTo(back), k.six);
        EXPECT_EQ(sub->windowIcon().cacheKey() == pixelWindowIcon().cacheKey(), k.six);
        EXPECT_EQ(back->Command1->isVisibleTo(back), !k.six) << "the compensator button while frames can be added";
        for (int i = 0; i < 6; ++i) {
            SCOPED_TRACE(i);
            const bool holds = i < k.loadedAfter;
            EXPECT_EQ(back->tileFrame(i), holds ? i + 1 : 0);
            EXPECT_EQ(back->Picture5[i]->isVisibleTo(back), holds);
            EXPECT_EQ(back->tileImage(i).size(), holds ? QSize(10, 8) : QSize(0, 0));
            const std::string name = !holds ? "" : i == k.loadedAfter - 1 ? prefix + "again.bmp" : prefix + std::to_string(i + 1) + ".bmp";
            EXPECT_EQ(back->Label14[i]->text().toStdString(), name);
        }
        // Two plain frames loaded, the third just now: the fourth can be synthesised.
        EXPECT_EQ(back->Command3[3]->isVisibleTo(back), !k.six);
        const QRect marker = back->Shape3->geometry();
        EXPECT_TRUE(marker.contains(back->Picture4[k.highlighted]->geometry().center())) << "the active slot";
    }
}

// A computed object's map closed with its close box comes back whenever the object's map is drawn
// while it is in front (the redraw, a view item, a zoom) and from the window menu, which lists it
// while it is closed. It comes back as the object's window: its caption, its selection, its map,
// in front; the panel reads out the object's point again.
TEST_F(ClosedWindows, AClosedMapComesBackWithItsObjectsMainDrawing)
{
    ASSERT_EQ(w->session().CurrentObject, 1);
    for (int k = 1; k <= 4; ++k) load("m" + std::to_string(k) + ".bmp");
    sv::ImageObject& o = w->session().object(1);
    ASSERT_TRUE(o.computed());
    const struct {
        const char* how;
        std::function<void()> bringBack;
    } ways[] = {
        {"the redraw (F5)", [&] { w->menuitem_redraw2->trigger(); }},
        {"a view item", [&] { w->displayModeMenus()->menuitem_view_intensity->trigger(); }},
        {"a zoom", [&] {
             const int other = w->Combo1->currentIndex() == 0 ? 1 : 0;
             w->Combo1->setCurrentIndex(other);
             emit w->Combo1->activated(other);
         }},
        {"the window menu", [&] {
             const QString entry = QStringLiteral(" Объект № 1");
             QAction* chosen = nullptr;
             emit w->menu_window->aboutToShow();
             for (QAction* a : w->menu_window->actions())
                 if (a->text().endsWith(entry)) chosen = a;
             ASSERT_NE(chosen, nullptr) << windowMenu().join(QLatin1Char('|')).toStdString();
             chosen->trigger();
         }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        closeBox(w->resultWindow(1, false));
        ASSERT_EQ(w->resultWindow(1, false), nullptr);
        // The close stands while nothing draws the map: the object's source window in front
        // brings nothing back.
        w->mdiArea->setActiveSubWindow(w->subWindowFor(w->sourceWindow(1, false)));
        QApplication::processEvents();
        ASSERT_EQ(w->resultWindow(1, false), nullptr);
        // A selection of the object's own, set while its map was closed.
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = 2;
        o.ObjectPointY = 3;
        o.ObjectCornerX = 7;
        o.ObjectCornerY = 6;

        way.bringBack();
        QApplication::processEvents();
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        FormChildResult* back = w->resultWindow(1, false);
        ASSERT_NE(back, nullptr);
        QMdiSubWindow* sub = w->subWindowFor(back);
        ASSERT_NE(sub, nullptr);
        EXPECT_TRUE(sub->isVisible());
        EXPECT_EQ(sub->windowTitle(), QStringLiteral("Объект № 1"));
        EXPECT_EQ(w->mdiArea->activeSubWindow(), sub);
        ASSERT_FALSE(back->mapImage().isNull()) << "the map is drawn into it";
        EXPECT_EQ(back->mapImage().size(), QSize(10, 8));
        EXPECT_EQ(back->Text1->text().toStdString(), sv::rectangleText(2, 3, 7, 6));
        const int z = std::max(1, static_cast<int>(o.ObjectZoom));
        EXPECT_EQ(back->Shape()[0].rect, sv::rectangleFrame(2, 3, 7, 6, z));
        EXPECT_TRUE(back->Shape()[0].visible);
        EXPECT_EQ(w->session().CurrentObject, 1);
        // Listed as the open window it is again, once.
        EXPECT_EQ(windowMenu().filter(QStringLiteral("Объект № 1")).size(), 1);
    }
}

// A map that comes back draws what its object's analysis draws on it: the profile line of a
// vertical or a horizontal stands where the last profile ran at once, before the pointer comes
// back over the map, and follows the pointer over the returned map as over the one closed; with
// no analysis on, no line.
TEST_F(ClosedWindows, AReturnedMapDrawsTheProfileLineOfItsAnalysis)
{
    for (int k = 1; k <= 4; ++k) load("l" + std::to_string(k) + ".bmp");
    const struct {
        const char* item;  // nullptr: no analysis
        int mode;
        bool line;
    } cases[] = {{"menu_Analiz_vertik", sv::AnalysisVertical, true},
                 {"menu_Analiz_gorizon", sv::AnalysisHorizontal, true},
                 {nullptr, sv::AnalysisNone, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item ? c.item : "no analysis");
        QAction* item = c.item ? w->findChild<QAction*>(QString::fromLatin1(c.item)) : nullptr;
        QLineF drawn;
        if (c.item) {
            ASSERT_NE(item, nullptr);
            item->trigger();
            ASSERT_EQ(w->session().object(1).ObjectAnalysisMode, c.mode);
            FormChildResult* map = w->resultWindow(1, false);
            const int z = map->zoom();
            map->Picture11_MouseMove(Qt::NoButton, 6.5 * z, 5.5 * z);
            drawn = map->Line1.line;
            ASSERT_FALSE(drawn.isNull());
        }
        closeBox(w->resultWindow(1, false));
        ASSERT_EQ(w->resultWindow(1, false), nullptr);
        emit w->menu_window->aboutToShow();
        QAction* entry = nullptr;
        for (QAction* a : w->menu_window->actions())
            if (a->text().endsWith(QStringLiteral(" Объект № 1"))) entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        QApplication::processEvents();
        FormChildResult* back = w->resultWindow(1, false);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Line1.visible, c.line);
        EXPECT_EQ(back->Line1.line, drawn) << "the line of the last profile, before any move";
        const int z = back->zoom();
        back->Picture11_MouseMove(Qt::NoButton, 4.5 * z, 3.5 * z);
        QApplication::processEvents();
        EXPECT_EQ(back->Line1.visible, c.line);
        if (c.line) {
            EXPECT_FALSE(back->Line1.line.isNull());
            item->trigger();  // the analysis off again
            EXPECT_FALSE(back->Line1.visible);
        }
    }
}

// Another object's drawing does not bring back a map the user closed: only the object in front.
TEST_F(ClosedWindows, AClosedMapOfAnObjectBehindStaysClosed)
{
    for (int k = 1; k <= 4; ++k) load("p" + std::to_string(k) + ".bmp");
    closeBox(w->resultWindow(1, false));
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 2);
    MainMapDrawing::of(*w).drawObject(1);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(w->resultWindow(1, false), nullptr);
    EXPECT_EQ(windowMenu().filter(QStringLiteral("Объект № 1")).size(), 1) << "the way back stays offered";
}

// A save of what the map shows (the map itself, its selection's table) brings a closed map back
// before it asks for the file, its map landing while the dialog is up: the user sees what is written. Declining the file writes nothing.
TEST_F(ClosedWindows, ASaveOfAClosedMapBringsItBackFirst)
{
    for (int k = 1; k <= 4; ++k) load("s" + std::to_string(k) + ".bmp");
    ExportCommands& e = ExportCommands::of(*w);
    e.askYesNo = [](const QString&, const QString&) { return false; };
    e.showError = [](const QString& t) { ADD_FAILURE() << t.toStdString(); };
    const struct {
        const char* how;
        QAction* item;
    } saves[] = {{"the map's save", w->menuitem_SaveAs}, {"the table's save", w->menuitem_SaveTablesAs}};
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        if (FormChildResult* open = w->resultWindow(1, false)) closeBox(open);
        ASSERT_EQ(w->resultWindow(1, false), nullptr);
        bool mapShownAtTheDialog = false;
        e.askFileName = [&](const QString&, const QString&, const QString&) {
            // The window is back as the dialog opens, and its map lands while the dialog is up.
            FormChildResult* r = w->resultWindow(1, false);
            mapShownAtTheDialog = r && w->subWindowFor(r) && w->subWindowFor(r)->isVisible() &&
                                  svtest::eventually([&] { return !r->mapImage().isNull(); });
            return QString();
        };
        ASSERT_TRUE(save.item->isEnabled());
        save.item->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(mapShownAtTheDialog);
        EXPECT_NE(w->resultWindow(1, false), nullptr);
    }
}

}  // namespace
