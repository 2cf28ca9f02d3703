// The graph window keeps the object whose analysis it shows, which need not be the object in front
// (one without an analysis of its own leaves the graph to it). Three computed objects of different
// sizes and frame counts: the graph's close box ends the analysis of the graph's own object, an
// object's analysis switched off leaves the graph to another's when that one comes to the front,
// and a selection's chart finished while another object is in front goes to its own object and
// leaves the main window's commands to the object in front.
#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QPointer>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/analysis/profiles.h"
#include "tests/ui/app/computed_object.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/result/FormChildResult.h"

namespace {

// How an object's analysis is brought into the graph: a profile item and the pointer on the map,
// or the selection's chart, which the menu item draws by itself.
struct Analysis {
    const char* item;
    int mode;
    bool followsPointer;
};
const Analysis kHorizontal{"menu_Analiz_gorizon", sv::AnalysisHorizontal, true};
const Analysis kSection{"menu_Analiz_select", sv::AnalysisSection, false};

struct GraphOfAnObject : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1400, 1000);
        // Object 1: four frames of 12 x 9; object 2: six frames of 20 x 14; object 3: four frames
        // of 16 x 24.
        const struct {
            int frames, width, height;
        } objects[] = {{4, 12, 9}, {6, 20, 14}, {4, 16, 24}};
        for (const auto& o : objects) {
            if (w->session().object(w->session().CurrentObject).computed()) w->menuitem_New_Click();
            svtest::computeCurrentObject(*w, o.frames, o.width, o.height);
        }
        ASSERT_EQ(w->session().ObjectCount, 3);
    }

    FormChildResult* result(int n) { return w->resultWindow(n, false); }
    int mode(int n) { return w->session().object(n).ObjectAnalysisMode; }
    QAction* action(const char* item) { return w->findChild<QAction*>(QString::fromLatin1(item)); }
    // Object n's map made the active window, as a click on its title bar makes it.
    void activate(int n)
    {
        w->mdi()->setActiveSubWindow(w->subWindowFor(result(n)));
        ASSERT_EQ(w->session().CurrentObject, n);
    }
    // The pointer over map pixel (x, y) of object n's map.
    void hover(int n, int x, int y)
    {
        FormChildResult* r = result(n);
        const int z = r->zoom();
        QTest::mouseMove(r->Picture11, QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2));
    }
    // The Analysis menu's item chosen; the menus' enabling is not this test's matter.
    void trigger(const char* item)
    {
        QAction* a = action(item);
        ASSERT_NE(a, nullptr) << item;
        a->setEnabled(true);
        a->trigger();
    }
    // Object n in front with `analysis` switched on and drawn into the graph.
    void drawAnalysis(int n, const Analysis& analysis)
    {
        activate(n);
        trigger(analysis.item);
        if (analysis.followsPointer) hover(n, 4, 5);
        // The selection's chart is walked off the window thread.
        ASSERT_TRUE(svtest::eventually([&] { return graph() && graph()->isVisible(); }));
        ASSERT_EQ(mode(n), analysis.mode);
        ASSERT_EQ(graph()->objectIndex(), n);
    }
    // The sphere tool on object n's map and four clicks on the rim of a circle about (8, 12): the
    // last starts the fit, which reports back through the event loop.
    void clickRim(int n)
    {
        FormChildResult* r = result(n);
        QTest::mouseClick(r->Option2, Qt::LeftButton);
        w->session().object(n).EllipseClickPoints = {};
        const int z = r->zoom();
        for (QPoint p : {QPoint(8, 5), QPoint(15, 12), QPoint(8, 19), QPoint(1, 12)}) {
            const QPoint at((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2);
            QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at);
            QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at);
        }
    }
    // The dark green points of the fitted selection's states in the graph's chart area: drawn into
    // its picture, or as the screen shows the area with what lies over it.
    int statesDrawn() const { return darkGreen(graph()->Picture1->surface()); }
    int statesSeen() const { return darkGreen(graph()->Picture1->grab().toImage()); }
    // The states are walked off the window thread after the fit: until they are plotted and no
    // work is left on object n.
    void waitForStates(int n)
    {
        const sv::ImageObject* o = &w->session().object(n);
        ASSERT_TRUE(svtest::eventually([&] { return graph() && statesDrawn() > 0 && !BackgroundWork::busy(o); }));
    }
    static int darkGreen(const QImage& chart)
    {
        int n = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width(); ++x) n += chart.pixelColor(x, y) == QColor(0, 64, 0);
        return n;
    }
    FormAnaliz* graph() const { return formAnaliz(*w, false); }
    // The graph's own close box: the window system's close, which the window cannot refuse.
    void closeGraph()
    {
        QPointer<FormAnaliz> g = graph();
        ASSERT_TRUE(g);
        ASSERT_TRUE(g->close());
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_FALSE(g);
    }
};

TEST_F(GraphOfAnObject, TheCloseBoxEndsTheAnalysisOfTheGraphsObjectNotOfTheOneInFront)
{
    for (const Analysis& shown : {kHorizontal, kSection}) {
        SCOPED_TRACE(shown.item);
        // Object 2's own vertical profile is on; object 1's analysis is drawn into the graph last,
        // and stays there while object 3, which has no analysis on, is in front.
        drawAnalysis(2, {"menu_Analiz_vertik", sv::AnalysisVertical, true});
        drawAnalysis(1, shown);
        activate(3);
        ASSERT_EQ(graph()->objectIndex(), 1);

        closeGraph();
        EXPECT_EQ(mode(3), sv::AnalysisNone);
        EXPECT_EQ(mode(2), sv::AnalysisVertical) << "object 2's profile goes on";
        EXPECT_TRUE(result(2)->Line1.visible);
        EXPECT_EQ(mode(1), sv::AnalysisNone);
        EXPECT_FALSE(result(1)->Line1.visible);
        EXPECT_FALSE(result(1)->Ellips2.visible);
        // Object 2 brings its profile back into a graph of its own.
        activate(2);
        EXPECT_TRUE(action("menu_Analiz_vertik")->isChecked());
        ASSERT_NE(graph(), nullptr);
        EXPECT_TRUE(graph()->isVisible());
        EXPECT_EQ(graph()->objectIndex(), 2);

        // Back on object 1 the item is unchecked, and one click brings the graph back.
        activate(1);
        EXPECT_FALSE(action(shown.item)->isChecked());
        trigger(shown.item);
        EXPECT_EQ(mode(1), shown.mode);
        EXPECT_TRUE(action(shown.item)->isChecked());
        ASSERT_TRUE(svtest::eventually([&] { return graph() && graph()->isVisible(); }));
        EXPECT_EQ(graph()->objectIndex(), 1);

        // Both analyses off again for the next round.
        trigger(shown.item);
        activate(2);
        trigger("menu_Analiz_vertik");
        ASSERT_EQ(mode(1), sv::AnalysisNone);
        ASSERT_EQ(mode(2), sv::AnalysisNone);
    }
}

TEST_F(GraphOfAnObject, SwitchingOneObjectsAnalysisOffLeavesTheGraphToAnothers)
{
    for (const Analysis& other : {kHorizontal, kSection}) {
        SCOPED_TRACE(other.item);
        drawAnalysis(1, other);
        drawAnalysis(3, {"menu_Analiz_vertik", sv::AnalysisVertical, true});

        // Object 1 in front takes the graph for its own analysis; switched off, it hides it.
        activate(1);
        ASSERT_NE(graph(), nullptr);
        EXPECT_EQ(graph()->objectIndex(), 1);
        trigger(other.item);
        EXPECT_EQ(mode(1), sv::AnalysisNone);
        EXPECT_FALSE(graph()->isVisible());
        EXPECT_EQ(mode(3), sv::AnalysisVertical) << "object 3's profile goes on";
        activate(3);
        EXPECT_TRUE(graph()->isVisible()) << "the graph shows object 3's profile again";
        EXPECT_EQ(graph()->objectIndex(), 3);
        EXPECT_TRUE(action("menu_Analiz_vertik")->isChecked());
        EXPECT_TRUE(result(3)->Line1.visible);

        // Object 3's own switch-off hides it.
        trigger("menu_Analiz_vertik");
        EXPECT_FALSE(graph()->isVisible());
    }
}

TEST_F(GraphOfAnObject, ASelectionFittedWhileAnotherObjectComesToTheFrontIsChartedForItsObject)
{
    // The graph shows object 1's profile; object 3 is in the selection's analysis. Object 1's
    // selection is a point.
    drawAnalysis(3, kSection);
    drawAnalysis(1, kHorizontal);
    QTest::mouseClick(result(1)->Option1, Qt::LeftButton);
    activate(3);
    QSignalSpy fitted(result(3), &FormChildResult::ellipseFitFinished);
    // The fit reports back after object 1 has come to the front.
    clickRim(3);
    activate(1);
    ASSERT_TRUE(fitted.count() > 0 || fitted.wait(svtest::kPatienceMs));
    ASSERT_TRUE(fitted.at(0).at(0).toBool());
    waitForStates(3);

    ASSERT_NE(graph(), nullptr);
    EXPECT_TRUE(graph()->isVisible());
    EXPECT_EQ(graph()->objectIndex(), 3);
    // Laid out as object 3's chart, not as the profile of object 1 that the graph showed last.
    EXPECT_TRUE(graph()->windowTitle().startsWith(QStringLiteral("Объект № 3, граница сферы ")))
        << graph()->windowTitle().toStdString();
    EXPECT_TRUE(graph()->windowTitle().endsWith(QStringLiteral(". Диаграмма состояний поляризации на сечении сферы Пуанкаре")))
        << graph()->windowTitle().toStdString();
    EXPECT_TRUE(graph()->Option4->isChecked());
    EXPECT_FALSE(graph()->Option1->isEnabled());
    EXPECT_GT(statesDrawn(), 0) << "the states of object 3's fitted selection";
    EXPECT_EQ(mode(1), sv::AnalysisHorizontal);

    // The main window's commands stay those of object 1, in front, whose selection is a point: its
    // sphere profiles and region commands are not offered and its transmission is over the whole
    // image. Object 3 brings its own when it comes to the front.
    EXPECT_FALSE(action("menu_Analiz_orkuzhn")->isEnabled());
    EXPECT_FALSE(action("menu_Analiz_radius")->isEnabled());
    EXPECT_EQ(action("menu_Analiz_Koeff_Propuskaniya")->text(),
              QStringLiteral("Средний коэффициент пропускания компенсатора на изображении"));
    EXPECT_TRUE(w->Command5->isHidden());
    activate(3);
    EXPECT_TRUE(action("menu_Analiz_orkuzhn")->isEnabled());
    EXPECT_TRUE(action("menu_Analiz_radius")->isEnabled());
    EXPECT_EQ(action("menu_Analiz_Koeff_Propuskaniya")->text(),
              QStringLiteral("Средний коэффициент пропускания компенсатора на выделении"));
    EXPECT_FALSE(w->Command5->isHidden());
}

// The fit's points lie where the section chart of the menu item is drawn, inside the same chart
// area: with the chart on the screen (the selection's analysis switched on and charted, nothing
// drawn into the graph since), the fit's end takes it away so that its points are seen.
TEST_F(GraphOfAnObject, AFittedSelectionsStatesAreSeenWhereTheSectionChartWas)
{
    drawAnalysis(3, kSection);
    ASSERT_TRUE(graph()->Picture2->isVisible()) << "the selection's section chart is on the screen";
    QSignalSpy fitted(result(3), &FormChildResult::ellipseFitFinished);
    clickRim(3);
    ASSERT_TRUE(fitted.count() > 0 || fitted.wait(svtest::kPatienceMs));
    ASSERT_TRUE(fitted.at(0).at(0).toBool());
    waitForStates(3);

    ASSERT_TRUE(graph()->isVisible());
    EXPECT_TRUE(graph()->Picture1->isVisible());
    EXPECT_FALSE(graph()->Picture2->isVisible());
    for (const char* axisName : {"Label4", "Label14"})
        EXPECT_FALSE(graph()->findChild<QLabel*>(QString::fromLatin1(axisName))->isVisible()) << axisName;
    EXPECT_GT(statesDrawn(), 0);
    EXPECT_EQ(statesSeen(), statesDrawn()) << "every state plotted is on the screen";

    // Switched off and on, the item charts the fitted selection on the section again.
    trigger(kSection.item);
    drawAnalysis(3, kSection);
    EXPECT_TRUE(graph()->Picture2->isVisible());
}

// A click on the chart area steps the kind from the profile's section diagram to a curve, laying
// nothing out again: the next curve drawn is not covered by the diagram that stood there.
TEST_F(GraphOfAnObject, ACurveAfterTheDiagramIsNotCoveredByIt)
{
    drawAnalysis(1, kHorizontal);
    QTest::mouseClick(graph()->Option4, Qt::LeftButton);
    hover(1, 5, 5);
    ASSERT_TRUE(graph()->Picture2->isVisible()) << "the profile's states on the section";
    QTest::mouseClick(graph()->Picture1, Qt::LeftButton, {}, QPoint(10, 70));
    ASSERT_EQ(w->session().AnalysisGraphKind, 0);
    hover(1, 6, 5);

    EXPECT_FALSE(graph()->Picture2->isVisible());
    const QImage drawn = graph()->Picture1->surface().convertToFormat(QImage::Format_RGB32);
    const QImage seen = graph()->Picture1->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect diagram = graph()->Picture2->geometry();
    int curve = 0, hidden = 0;
    for (int y = diagram.top(); y <= diagram.bottom(); ++y)
        for (int x = diagram.left(); x <= diagram.right(); ++x) {
            if (drawn.pixelColor(x, y) == QColor(Qt::white)) continue;
            ++curve;
            hidden += seen.pixelColor(x, y) != drawn.pixelColor(x, y);
        }
    EXPECT_GT(curve, 0) << "the curve crosses the diagram's place";
    EXPECT_EQ(hidden, 0);
}

}  // namespace
