// The main window follows the object in front. Three objects are open: 1 computed from six frames
// with a rectangle selected, 2 computed from four frames with a point chosen, 3 new and empty. A
// display mode is chosen while one object is in front, then another is brought to the front
// through its source window, its map or the «Окна» list, by a close or by a new object: the save,
// load and new-object commands, the selection's buttons and captions, the profile items, the
// display menus and the map shown then belong to the object in front, and a saved map is the map
// on the screen. The readout panel shows the chosen point of the object brought to the front,
// unless a press on its map brought it there: then it reads the pressed pixel.
#include <QAction>
#include <algorithm>
#include <functional>
#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QAbstractButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QMouseEvent>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <gtest/gtest.h>
#include <map>
#include <string>

#include "engine/analysis/profiles.h"
#include "engine/maps/display_modes.h"
#include "engine/export/map_image.h"
#include "engine/maps/formula_figures.h"
#include "tests/ui/app/computed_object.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/input_hold.h"
#include "ui/frames/FormChild.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/maps/Form1Options.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/result/FormChildResult.h"

namespace {

constexpr int kComposite = 0, kS1 = 21, kS2 = 20, kCircularDegree = 13;

const QString kOnSelection = QStringLiteral("Средний коэффициент пропускания компенсатора на выделении");
const QString kOnImage = QStringLiteral("Средний коэффициент пропускания компенсатора на изображении");

enum class Way { SourceWindow, Map, WindowListSource, WindowListMap };

// The middle of map pixel (x, y), 1-based, on a result window's map picture.
QPoint mapPixel(const FormChildResult* r, int x, int y)
{
    const int z = r->zoom();
    return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2);
}

// The window's entry in the «Окна» list, as the menu shows it when it opens.
QAction* windowListEntry(MDIForm1& w, const QMdiSubWindow* sub)
{
    emit w.menu_window->aboutToShow();
    QAction* entry = nullptr;
    for (QAction* a : w.menu_window->actions())
        if (a->text().endsWith(QLatin1Char(' ') + sub->windowTitle())) entry = a;
    return entry;
}

struct FrontObject : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1400, 950);
        // Object 1 with a rectangle of one pixel, object 2 with a point, then the empty object 3.
        computeSelectAndAdd(6, true, 3, 3);
        ASSERT_EQ(w->session().CurrentObject, 2);
        computeSelectAndAdd(4, false, 2, 2);
        ASSERT_EQ(w->session().CurrentObject, 3);
        ASSERT_EQ(w->session().object(1).ObjectSelectionKind, sv::SelectionRectangle);
        ASSERT_EQ(w->session().object(2).ObjectSelectionKind, sv::SelectionPoint);
    }

    // The object in front computed from `frames` frames, a click on its map at (x, y) with the
    // rectangle or the point tool, then a new object.
    void computeSelectAndAdd(int frames, bool rectangle, int x, int y)
    {
        const int n = w->session().CurrentObject;
        svtest::computeCurrentObject(*w, frames);
        FormChildResult* r = w->resultWindow(n, false);
        QTest::mouseClick(rectangle ? r->Option3 : r->Option1, Qt::LeftButton);
        QTest::mouseClick(r->Picture11, Qt::LeftButton, {}, mapPixel(r, x, y));
        QTest::mouseClick(w->Command4, Qt::LeftButton);
    }

    QAction* action(const char* name) const { return w->findChild<QAction*>(QLatin1String(name)); }
    QAction* modeItem(int code) const { return w->displayModeMenus()->item(code); }
    QMdiSubWindow* sourceSub(int n) const { return w->subWindowFor(w->sourceWindow(n, false)); }
    QMdiSubWindow* mapSub(int n) const { return w->subWindowFor(w->resultWindow(n, false)); }

    // The window activated, or its entry in the «Окна» list chosen.
    void bringToFront(int n, Way way)
    {
        QMdiSubWindow* sub = way == Way::SourceWindow || way == Way::WindowListSource ? sourceSub(n) : mapSub(n);
        ASSERT_NE(sub, nullptr);
        ASSERT_TRUE(sub->isVisible());
        if (way == Way::SourceWindow || way == Way::Map) {
            // What a click into the window does (the offscreen platform gives a title bar no press).
            w->mdiArea->setActiveSubWindow(sub);
        } else {
            QAction* entry = windowListEntry(*w, sub);
            ASSERT_NE(entry, nullptr) << sub->windowTitle().toStdString();
            entry->trigger();
        }
        ASSERT_EQ(w->mdiArea->activeSubWindow(), sub);
        ASSERT_EQ(w->session().CurrentObject, n);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }

    // The display mode chosen from the menu while object n is in front, its map active if it has one.
    void chooseMode(int n, int code)
    {
        QMdiSubWindow* map = mapSub(n);
        w->mdiArea->setActiveSubWindow(map && map->isVisible() ? map : sourceSub(n));
        ASSERT_EQ(w->session().CurrentObject, n);
        modeItem(code)->trigger();
        ASSERT_EQ(w->session().DisplayMode, code);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    }

    // Everything of the main window that follows the object in front, for object n.
    void expectFollows(int n, int mode, bool viaMap)
    {
        const sv::ImageObject& o = w->session().object(n);
        const bool computed = o.computed();
        const bool region = o.ObjectSelectionKind != sv::SelectionPoint;
        SCOPED_TRACE("object " + std::to_string(n));
        EXPECT_EQ(w->session().CurrentObject, n);
        // Profiles are drawn along the map in front.
        EXPECT_EQ(action("menu_Analiz_gorizon")->isEnabled(), viaMap);
        EXPECT_EQ(action("menu_Analiz_vertik")->isEnabled(), viaMap);
        EXPECT_EQ(action("menu_Analiz_Koeff_Propuskaniya")->text(), region ? kOnSelection : kOnImage);
        EXPECT_EQ(w->menuitem_SaveAs->isEnabled(), computed);
        EXPECT_EQ(w->menuitem_SaveTablesAs->isEnabled(), computed);
        // The approximation rewrites the object's parameter table: an object without one offers none.
        EXPECT_EQ(w->menuitem_approximation->isEnabled(), computed);
        EXPECT_EQ(w->menuitem_New->isEnabled(), computed);
        EXPECT_EQ(w->Command4->isEnabled(), computed);
        EXPECT_EQ(w->menuitem_Open->isEnabled(), !computed);
        EXPECT_EQ(!w->Command3->isHidden(), computed);
        EXPECT_EQ(!w->Command5->isHidden(), computed && region);
        EXPECT_EQ(!w->Command6->isHidden(), computed && region);
        if (computed) {
            const sv::DisplayOptions& options = w->session().options;
            const QString caption =
                o.ObjectFrameCount == 6 ? (options.ShowEllipticityAsBrightness
                                               ? QStringLiteral("&Азимут, Степень поляризации и Эллиптичность")
                                               : QStringLiteral("&Азимут, Степень поляризации и Интенсивность"))
                : options.ShowIntensityAsBrightness ? QStringLiteral("&Азимут, Степень линейной поляризации и Интенсивность")
                                                    : QStringLiteral("&Азимут и Степень линейной поляризации");
            EXPECT_EQ(w->displayModeMenus()->menuitem_view_polarization->text(), caption);
        }
        if (computed) {
            EXPECT_EQ(modeItem(kCircularDegree)->isVisible(), o.ObjectFrameCount == 6);
        }
        // One mode for all objects: the one checked, and the one the map in front shows.
        EXPECT_EQ(w->session().DisplayMode, mode);
        for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
            EXPECT_EQ(modeItem(e.code)->isChecked(), e.code == mode) << e.item;
        // The panel reads out this object's chosen point, or nothing: no pixel of the object left behind.
        EXPECT_EQ(w->Label10->text(), computed ? QStringLiteral("X:  %1").arg(o.ObjectPointX) : QStringLiteral("X:"));
        EXPECT_EQ(w->Label11->text(), computed ? QStringLiteral("Y:  %1").arg(o.ObjectPointY) : QStringLiteral("Y:"));
        EXPECT_EQ(w->Label16->text().startsWith(QStringLiteral("Интенсивность = ")), computed);
        if (!computed) return;
        EXPECT_EQ(w->mapDrawing().drawnMode(n), std::optional<int>(mode));
        const QImage screen = w->resultWindow(n, false)->mapImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(screen.isNull());
        EXPECT_EQ(svtest::savedMap(*w, dir.path()), screen);
    }
};

TEST_F(FrontObject, MenusButtonsAndMapFollowTheObjectBroughtToTheFront)
{
    const struct {
        int from, chosen, to;
        Way way;
        int mode;  // the mode then shown
    } steps[] = {
        {2, kS1, 1, Way::Map, kS1},                          // a lower-numbered map after a higher one
        {1, kCircularDegree, 2, Way::SourceWindow, kComposite},  // a six-frame mode a four-frame object cannot show
        {2, kS2, 1, Way::WindowListMap, kS2},
        {1, kS1, 3, Way::SourceWindow, kS1},                 // the empty object keeps the mode and draws nothing
        {3, kComposite, 2, Way::Map, kComposite},
        {2, kS1, 3, Way::WindowListSource, kS1},
        {3, kS2, 1, Way::SourceWindow, kS2},
        {1, kS2, 2, Way::WindowListMap, kS2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("from " + std::to_string(step.from) + " to " + std::to_string(step.to) + " way " +
                     std::to_string(static_cast<int>(step.way)));
        chooseMode(step.from, step.chosen);
        // The map in front was drawn in another mode than the one it must show now.
        if (w->session().object(step.to).computed()) {
            ASSERT_NE(w->mapDrawing().drawnMode(step.to), std::optional<int>(step.mode));
        }
        bringToFront(step.to, step.way);
        const bool viaMap = step.way == Way::Map || step.way == Way::WindowListMap;
        expectFollows(step.to, step.mode, viaMap);
    }
}

TEST_F(FrontObject, AClosedWindowAndANewObjectHandTheCommandsOn)
{
    // Object 2's map, then the empty object 3 in front with S2 chosen; closing object 3 hands the
    // main window back to object 2, whose map is drawn in S2.
    chooseMode(2, kS1);
    bringToFront(2, Way::Map);
    bringToFront(3, Way::SourceWindow);
    w->displayModeMenus()->item(kS2)->trigger();
    w->menuitem_Close->trigger();
    ASSERT_TRUE(svtest::eventually([&] { return w->session().CurrentObject != 3; }));
    QCoreApplication::processEvents();
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    const int next = w->session().CurrentObject;
    ASSERT_TRUE(next == 1 || next == 2);
    // The window in front is the next object's.
    QMdiSubWindow* front = w->mdiArea->activeSubWindow();
    EXPECT_TRUE(front && (front == mapSub(next) || front == sourceSub(next)));
    expectFollows(next, kS2, front == mapSub(next));

    // A new object from the computed object 1 (a rectangle selected): nothing of object 1 stays
    // offered for the empty object 4.
    bringToFront(1, Way::Map);
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    ASSERT_EQ(w->session().CurrentObject, 4);
    EXPECT_EQ(w->mdiArea->activeSubWindow(), sourceSub(4));
    expectFollows(4, kS2, false);
}

TEST_F(FrontObject, DisplayOptionsChosenForOneMapHoldForTheNextInFront)
{
    // The intensity as brightness, chosen while object 1's map is in front, redraws that map only.
    bringToFront(1, Way::Map);
    w->menuitem_options->trigger();
    Form1Options* d = w->displayModeMenus()->optionsDialog();
    ASSERT_NE(d, nullptr);
    d->Option1->setChecked(true);
    d->Command1->click();
    ASSERT_TRUE(w->session().options.ShowIntensityAsBrightness);
    // Object 2's map, drawn before, shows the option too once it is in front, as its saved map does.
    bringToFront(2, Way::Map);
    expectFollows(2, kComposite, true);
}

// A map behind is painted as it was drawn, whatever mode the object in front was switched to since:
// a window covered and shown again, or laid out again by a tiling, keeps its glyphs and its figure.
TEST_F(FrontObject, AMapBehindKeepsItsGlyphsAndFigureWhenAnotherObjectChangesTheMode)
{
    // Object 2's composite map at 600 %, where the colour is in the ellipse glyphs over a grey raster.
    chooseMode(2, kComposite);
    w->Combo1->setCurrentIndex(5);
    emit w->Combo1->activated(5);
    ASSERT_TRUE(sv::testing::mapsDrawn(*w));
    FormChildResult* r2 = w->resultWindow(2, false);
    ASSERT_EQ(r2->zoom(), 6);
    ASSERT_TRUE(w->mapDrawing().lastDrawing(2).glyphs);
    const QImage withGlyphs = r2->Picture11->grab().toImage();
    // Object 1 in front switches to S2; object 2's map behind is painted again.
    chooseMode(1, kS2);
    ASSERT_EQ(w->mapDrawing().drawnMode(2), std::optional<int>(kComposite));
    EXPECT_EQ(r2->Picture11->grab().toImage(), withGlyphs);

    // Object 1's S1, S2, S3 map has its formula figure beside the third strip's caption; object 2
    // in front switches to S1, then the windows are tiled.
    constexpr int kS1S2S3 = 19;
    chooseMode(1, kS1S2S3);
    FormChildResult* r1 = w->resultWindow(1, false);
    const std::size_t figure = sv::formulaFigure(kS1S2S3)->pixels.size();
    ASSERT_EQ(r1->formulaPixels().size(), figure);
    chooseMode(2, kS1);
    ASSERT_EQ(w->mapDrawing().drawnMode(1), std::optional<int>(kS1S2S3));
    w->menuitem_Cascade->trigger();
    w->menuitem_Tile->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(r1->formulaPixels().size(), figure);
    // Object 2's S1 map has no figure, whatever object 1's map shows.
    EXPECT_TRUE(r2->formulaPixels().empty());
}

// While a top-level window of the program has the keyboard (the gradation window, a pixel
// window), the main window is not active: when the active window of its area closes then, the
// area activates none. The window in front is then the one the user had active last, not the one
// lying on top of the others (a map shown on top meanwhile, as work that ends shows its object's
// map), and the commands follow its object.
TEST_F(FrontObject, AWindowOutsideTheAreaLeavesTheWindowActiveLastInFront)
{
    const struct {
        const char* name;
        std::function<QWidget*()> open;
    } rows[] = {
        {"the gradation window", [this]() -> QWidget* { return w->analiz2Window(); }},
        {"window 1 of the pixel windows",
         [this]() -> QWidget* {
             if (!w->openPixelWindows(2, std::nullopt, false)) return nullptr;
             return w->pixelChain().window(PixelChain::Window1);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A new object, then object 2's map active, then the new object's source window, which
        // will close.
        bringToFront(2, Way::Map);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        const int closed = w->session().CurrentObject;
        ASSERT_GT(closed, 3);
        bringToFront(2, Way::Map);
        bringToFront(closed, Way::SourceWindow);
        QWidget* outside = row.open();
        ASSERT_NE(outside, nullptr);
        outside->show();
        outside->activateWindow();
        ASSERT_TRUE(svtest::eventually([&] {
            if (QApplication::activeWindow() != outside) outside->activateWindow();
            return QApplication::activeWindow() == outside;
        }));
        // Object 1's map comes on top of the others without being activated.
        mapSub(1)->raise();
        ASSERT_EQ(w->mdiArea->subWindowList(QMdiArea::StackingOrder).last(), mapSub(1));

        w->subWindowFor(w->sourceWindow(closed, false))->close();
        ASSERT_EQ(w->mdiArea->activeSubWindow(), nullptr) << "the area, inactive, activates no other window";
        ASSERT_TRUE(svtest::eventually([&] { return w->sourceWindow(closed, false) == nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->session().CurrentObject, 2);
        EXPECT_EQ(w->mdiArea->currentSubWindow(), mapSub(2));
        // Object 2's point, not object 1's rectangle.
        EXPECT_EQ(action("menu_Analiz_Koeff_Propuskaniya")->text(), kOnImage);
        EXPECT_TRUE(w->Command5->isHidden());
        outside->hide();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
    }
}

}  // namespace

TEST_F(FrontObject, AnalysisMarksAndPanelFollowTheObjectInFront)
{
    // Object 1 draws its horizontal profile; objects 2 and 3 are in no analysis.
    bringToFront(1, Way::Map);
    action("menu_Analiz_gorizon")->trigger();
    ASSERT_EQ(w->session().object(1).ObjectAnalysisMode, sv::AnalysisHorizontal);
    ASSERT_TRUE(action("menu_Analiz_gorizon")->isChecked());

    const struct {
        int to;
        Way way;
        const char* x;  // the readout's abscissa: the chosen point, or none for the empty object
        bool horizontal;
    } steps[] = {
        {2, Way::Map, "X:  2", false},
        {3, Way::SourceWindow, "X:", false},
        {1, Way::WindowListMap, "X:  3", true},
        {2, Way::SourceWindow, "X:  2", false},
        {1, Way::SourceWindow, "X:  3", true},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE("to " + std::to_string(step.to));
        bringToFront(step.to, step.way);
        EXPECT_EQ(action("menu_Analiz_gorizon")->isChecked(), step.horizontal);
        for (const char* other : {"menu_Analiz_vertik", "menu_Analiz_orkuzhn", "menu_Analiz_radius", "menu_Analiz_select"})
            EXPECT_FALSE(action(other)->isChecked()) << other;
        EXPECT_EQ(w->indicatorPanel->Label10->text(), QLatin1String(step.x));
        const QString intensity = w->indicatorPanel->Label16->text();
        EXPECT_EQ(intensity.startsWith(QStringLiteral("Интенсивность = ")), w->session().object(step.to).computed()) << intensity.toStdString();
        if (!w->session().object(step.to).computed()) {
            EXPECT_EQ(intensity, QStringLiteral("Интенсивность:"));
        }
        // The panel's bars are named for the frame count of the object read out.
        if (step.to != 3) {
            EXPECT_EQ(w->indicatorPanel->Picture1->toolTip(), step.to == 1 ? QStringLiteral("Степень поляризации")
                                                                           : QStringLiteral("Степень линейной поляризации"));
        }
    }
}

namespace {

using svtest::PressOnAnotherMap;

enum class WayIn { MapTitleBar, SourceTitleBar, WindowList, PressOnMap };

TEST_F(PressOnAnotherMap, ThePanelReadsThePressedPixelAndTheChosenPointForOtherWaysIn)
{
    // The press comes last: it chooses another point of object 2.
    for (const WayIn way : {WayIn::MapTitleBar, WayIn::SourceTitleBar, WayIn::WindowList, WayIn::PressOnMap}) {
        SCOPED_TRACE("way " + std::to_string(static_cast<int>(way)));
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        // The pointer comes onto the pixel from its neighbour: the panel reads it out live.
        FormChildResult* r = map(2);
        QTest::mouseMove(r->Picture11, pixel(r, pressed - QPoint(1, 0)));
        QTest::mouseMove(r->Picture11, pixel(r, pressed));
        const std::map<std::string, std::string> live = panel();
        ASSERT_EQ(live.at("Label10"), "X:  " + std::to_string(pressed.x()));
        ASSERT_EQ(w->session().CurrentObject, 1);

        QMdiSubWindow* comesIn = way == WayIn::SourceTitleBar ? sourceSub(2) : mapSub(2);
        switch (way) {
        case WayIn::MapTitleBar:
        case WayIn::SourceTitleBar:
            pressTitleBar(comesIn);
            break;
        case WayIn::WindowList: {
            QAction* entry = windowListEntry(*w, comesIn);
            ASSERT_NE(entry, nullptr);
            entry->trigger();
            break;
        }
        case WayIn::PressOnMap:
            pressAt(r->Picture11, pixel(r, pressed));
            break;
        }
        // The window came to the front by the way in itself.
        ASSERT_EQ(w->mdiArea->activeSubWindow(), comesIn);
        ASSERT_EQ(w->session().CurrentObject, 2);

        const sv::ImageObject& o = w->session().object(2);
        if (way == WayIn::PressOnMap) {
            // The press chose the pixel, and the panel reads it as the move onto it did.
            EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), pressed);
            EXPECT_EQ(r->Text1->text(), QStringLiteral("%1 ; %2").arg(pressed.x()).arg(pressed.y()));
            EXPECT_EQ(panel(), live);
        } else {
            // The object's chosen point, read out whole.
            EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), chosen);
            EXPECT_EQ(w->indicatorPanel->Label10->text(), QStringLiteral("X:  %1").arg(chosen.x()));
            EXPECT_EQ(w->indicatorPanel->Label11->text(), QStringLiteral("Y:  %1").arg(chosen.y()));
            const std::map<std::string, std::string> shown = panel();
            r->ОтрисовкаИндикаторов();
            EXPECT_EQ(panel(), shown);
        }
    }
}

// A press on the map of an object not in front whose map is stale (the mode was changed with
// another object in front) redraws that map while the user goes on: the press, its drag and its
// release act at once, and the new map lands in the window once the button is up. One click chooses
// one pixel, a drag one rectangle from press to release, and afterwards no rectangle follows a
// pointer whose button is up.
TEST_F(PressOnAnotherMap, APressOnAStaleMapEndsWholeBeforeTheMapIsRedrawn)
{
    struct Case {
        const char* name;
        QPoint letGo;  // the pixel over which the button is let go during the redraw
        QString text;  // «Габариты выделения» afterwards
    };
    const Case cases[] = {
        {"click", {15, 11}, QStringLiteral("15 ; 11")},
        {"drag", {9, 4}, QStringLiteral("9 ; 4  —  15 ; 11")},
    };
    int mode = kS1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormChildResult* r = map(2);
        QTest::mouseClick(r->Option3, Qt::LeftButton);
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        mode = mode == kS1 ? kS2 : kS1;
        w->displayModeMenus()->item(mode)->trigger();
        ASSERT_EQ(w->session().DisplayMode, mode);
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ASSERT_FALSE(w->mapDrawing().showsCurrentLook(2)) << "object 2's map is not stale";

        // Through the window system, as the user's hand comes: the press gives the focus to
        // object 2's map before the map gets it.
        QWindow* window = w->windowHandle();
        ASSERT_NE(window, nullptr);
        const auto at = [&](QPoint p) { return window->mapFromGlobal(r->Picture11->mapToGlobal(pixel(r, p))); };
        const svtest::MapLandings landings(*w, 2);
        ASSERT_EQ(QApplication::widgetAt(r->Picture11->mapToGlobal(pixel(r, pressed))), r->Picture11);
        QTest::mousePress(window, Qt::LeftButton, {}, at(pressed));
        QCoreApplication::processEvents();
        EXPECT_TRUE(w->mapDrawing().underWay(2)) << "the press asked for no drawing";
        QTest::mouseMove(window, at(c.letGo));
        QCoreApplication::processEvents();
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(c.letGo));
        EXPECT_TRUE(svtest::eventually([&] { return landings.count > 0; }));
        EXPECT_EQ(landings.count, 1);
        EXPECT_EQ(landings.duringPress, 0) << "the map landed while the button was held";
        ASSERT_TRUE(w->mapDrawing().showsCurrentLook(2));

        const sv::ImageObject& o = w->session().object(2);
        EXPECT_FALSE(r->selectionDragging()) << "the map still believes the button is held";
        EXPECT_EQ(r->Text1->text(), c.text);
        const QPoint corner = c.letGo;
        EXPECT_EQ(QPoint(o.ObjectPointX, o.ObjectPointY), QPoint(std::min(pressed.x(), corner.x()), std::min(pressed.y(), corner.y())));
        EXPECT_EQ(QPoint(o.ObjectCornerX, o.ObjectCornerY), QPoint(std::max(pressed.x(), corner.x()), std::max(pressed.y(), corner.y())));

        // The pointer goes on with no button held: the selection stays where it was let go.
        QTest::mouseMove(window, at({3, 2}));
        EXPECT_EQ(r->Text1->text(), c.text);
        EXPECT_EQ(QPoint(o.ObjectCornerX, o.ObjectCornerY), QPoint(std::max(pressed.x(), corner.x()), std::max(pressed.y(), corner.y())));
    }
}

}  // namespace

namespace {

// The command bar and the File menu right after a computation are those the object shows when it
// comes to the front again later: one rule sets them whichever way they are set. Object 1 is
// computed first; each row computes a new object, looks at the bar, brings object 1's map to the
// front and the new object's map back, and looks again.
struct BarAfterComputation : sv::testing::QuietMainWindowTest {
    struct Bar {
        bool pointButton, gradationButton, shiftButton, newButton;
        bool saveMap, saveTable, savePpmi, load, newObject, approximation;
        QString transmission;
        bool operator==(const Bar&) const = default;
    };

    Bar bar() const
    {
        return {!w->Command3->isHidden(),          !w->Command5->isHidden(),
                !w->Command6->isHidden(),          w->Command4->isEnabled(),
                w->menuitem_SaveAs->isEnabled(),   w->menuitem_SaveTablesAs->isEnabled(),
                w->menuitem_SaveAsPPMI->isEnabled(), w->menuitem_Open->isEnabled(),
                w->menuitem_New->isEnabled(),      w->menuitem_approximation->isEnabled(),
                w->findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya"))->text()};
    }

    static std::string said(const Bar& b)
    {
        return "point " + std::to_string(b.pointButton) + ", gradation " + std::to_string(b.gradationButton) +
               ", shift " + std::to_string(b.shiftButton) + ", save map " + std::to_string(b.saveMap) + ", new " +
               std::to_string(b.newObject) + ", " + b.transmission.toStdString();
    }

    // The current object gets four frames of `frames`, and its computation runs as a last frame
    // load starts it; the brightness-offset offer, when it comes, is declined.
    void compute(const std::function<std::array<std::uint8_t, 3>(int k, int x, int y)>& frames)
    {
        sv::ImageObject& o = svtest::putFrames(w->session().current(), 4, frames);
        ComputationStart& cs = ComputationStart::of(*w);
        cs.НачальныйРасчётПоляризацииИОформление();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !cs.running() && o.computed();
        }));
        QCoreApplication::processEvents();
    }

    QMdiSubWindow* mapSub(int n) const { return w->subWindowFor(w->resultWindow(n, false)); }
};

// Unpolarized frames: no brightness deficit, so the computation chooses the whole image.
std::array<std::uint8_t, 3> unpolarized(int, int x, int y)
{
    const auto v = static_cast<std::uint8_t>(90 + 3 * x + 2 * y);
    return {v, v, v};
}

// The same with one pixel, (5, 4), whose frames give a degree above 1: its deficit is the largest,
// and the computation chooses that pixel.
std::array<std::uint8_t, 3> oneOverPolarizedPixel(int k, int x, int y)
{
    if (x != 5 || y != 4) return unpolarized(k, x, y);
    const std::uint8_t v = k == 1 || k == 2 ? 200 : 10;
    return {v, v, v};
}

TEST_F(BarAfterComputation, IsTheBarTheObjectShowsWhenItComesBack)
{
    // A mode a four-frame object shows but whose map has no writer: nothing offers to save it.
    int noWriter = -1;
    for (const sv::DisplayModeEntry& e : sv::displayModeEntries())
        if (noWriter < 0 && !e.sixFrameOnly && !sv::hasMapWriter(e.code)) noWriter = e.code;
    ASSERT_GE(noWriter, 0);

    compute(unpolarized);
    const struct {
        const char* what;
        std::array<std::uint8_t, 3> (*frames)(int, int, int);
        int mode;
        bool pointChosen;
    } rows[] = {
        {"the whole image chosen", unpolarized, kComposite, false},
        {"the deficit's pixel chosen", oneOverPolarizedPixel, kComposite, true},
        {"a map without a writer", unpolarized, noWriter, false},
        {"a map without a writer, the deficit's pixel chosen", oneOverPolarizedPixel, noWriter, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        w->session().DisplayMode = row.mode;
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        const int n = w->session().CurrentObject;
        ASSERT_GT(n, 1);
        compute(row.frames);
        const sv::ImageObject& o = w->session().object(n);
        ASSERT_EQ(o.ObjectPointX == 5 && o.ObjectPointY == 4, row.pointChosen);
        ASSERT_EQ(w->session().CurrentObject, n);
        const Bar afterComputation = bar();
        // The map frames the chosen point or the whole image: its pixel windows are offered.
        EXPECT_TRUE(afterComputation.pointButton);
        EXPECT_EQ(afterComputation.saveMap, row.mode == kComposite);

        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        w->mdiArea->setActiveSubWindow(mapSub(n));
        ASSERT_EQ(w->session().CurrentObject, n);
        const Bar broughtBack = bar();
        EXPECT_TRUE(afterComputation == broughtBack) << said(afterComputation) << " | " << said(broughtBack);
    }
}

// The same for the selection tools and the presses on the map: the buttons and the transmission's
// caption a tool leaves are those the object shows when it comes back.
TEST_F(BarAfterComputation, TheBarASelectionLeavesIsTheBarTheObjectShowsWhenItComesBack)
{
    compute(unpolarized);
    QTest::mouseClick(w->Command4, Qt::LeftButton);
    compute(unpolarized);
    ASSERT_EQ(w->session().CurrentObject, 2);
    FormChildResult* r = w->resultWindow(2, false);
    const auto press = [r](int x, int y) {
        return [r, x, y] { QTest::mouseClick(r->Picture11, Qt::LeftButton, {}, mapPixel(r, x, y)); };
    };
    const auto tool = [](QAbstractButton* b) { return [b] { QTest::mouseClick(b, Qt::LeftButton); }; };
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a rectangle pressed", [&] {
             tool(r->Option3)();
             press(4, 4)();
         }},
        {"the point tool after the rectangle", tool(r->Option1)},
        {"a point pressed", press(3, 3)},
        {"the rectangle tool after the point", tool(r->Option3)},
        {"the sphere tool after the rectangle", tool(r->Option2)},
        {"one rim point", press(5, 5)},
        {"the whole image", tool(r->Option4)},
        {"the point tool after the whole image", tool(r->Option1)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        w->mdiArea->setActiveSubWindow(mapSub(2));
        step.act();
        QCoreApplication::processEvents();
        ASSERT_EQ(w->session().CurrentObject, 2);
        const Bar afterTheTool = bar();
        w->mdiArea->setActiveSubWindow(mapSub(1));
        ASSERT_EQ(w->session().CurrentObject, 1);
        w->mdiArea->setActiveSubWindow(mapSub(2));
        const Bar broughtBack = bar();
        EXPECT_TRUE(afterTheTool == broughtBack) << said(afterTheTool) << " | " << said(broughtBack);
    }
}

}  // namespace
