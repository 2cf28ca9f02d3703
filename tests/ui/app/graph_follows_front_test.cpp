// The graph window says whose chart it shows once another object is in front: the sample project's
// three objects, brought to the front by the «Окна» menu. An object with an analysis of its own
// takes the graph for it, whatever the graph held before; one without leaves the graph to the
// analysis it shows, named in its title.
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/sample_project_graph.h"

namespace {

using sv::testing::GraphSeen;
using sv::testing::kSectionCaption;
struct GraphFollowsFront : sv::testing::SampleProjectGraph {};

// The steps: object 1's chart of its sphere on the section («298 точек»), or its horizontal
// profile, then object 2 (which has no analysis on) brought to the front: the chart stays, named
// as object 1's, while object 2's menu checks nothing; back on object 1 its item is checked again.
TEST_F(GraphFollowsFront, AChartOfTheObjectLeftBehindIsNamedAsItsOwn)
{
    const struct {
        const char* item;
        int mode;
        QString named;  // what the title of object 1's chart says of it
    } analyses[] = {
        {"menu_Analiz_select", sv::AnalysisSection, QStringLiteral("Объект № 1, граница сферы ")},
        {"menu_Analiz_gorizon", sv::AnalysisHorizontal, QStringLiteral("Объект № 1. ")},
    };
    for (const auto& a : analyses) {
        SCOPED_TRACE(a.item);
        chooseFromWindowMenu(1);
        trigger(a.item);
        if (a.mode == sv::AnalysisHorizontal) hover(1, 80, 60);
        ASSERT_EQ(mode(1), a.mode);
        ASSERT_TRUE(graph() && graph()->isVisible());
        if (a.mode == sv::AnalysisSection) {
            ASSERT_EQ(graph()->Label12->text(), QStringLiteral("298"));
            ASSERT_EQ(graph()->Label13->text(), QStringLiteral("точек"));
        }
        const GraphSeen before = seen();
        EXPECT_TRUE(before.title.startsWith(a.named)) << before.title.toStdString();

        chooseFromWindowMenu(2);
        EXPECT_EQ(checkedItem(), nullptr) << "object 2 has no analysis on";
        const GraphSeen after = seen();
        EXPECT_EQ(after, before) << "object 1's chart, as it was, with its name";
        EXPECT_TRUE(after.title.startsWith(QStringLiteral("Объект № 1"))) << after.title.toStdString();

        chooseFromWindowMenu(1);
        ASSERT_NE(checkedItem(), nullptr);
        EXPECT_STREQ(checkedItem(), a.item);
        EXPECT_EQ(seen(), before);
        trigger(a.item);
        ASSERT_EQ(mode(1), sv::AnalysisNone);
    }
}

// An object brought to the front with its chart on the section takes the graph for that chart,
// drawn from its own selection alone: the same whatever the graph showed before (another object's
// chart on the section, another object's profile, nothing), and the same as the menu item draws,
// for a rectangle and for a point (whose chart is empty). Its menu checks the chart's item.
TEST_F(GraphFollowsFront, AnObjectWithItsOwnChartTakesTheGraphWhateverItHeldBefore)
{
    const struct {
        const char* name;
        std::function<void()> before;  // object 1 in front; object 3's chart on
    } histories[] = {
        {"object 1's chart on the section", [&] { trigger("menu_Analiz_select"); }},
        {"object 1's horizontal profile", [&] {
             trigger("menu_Analiz_gorizon");
             hover(1, 70, 50);
         }},
        {"object 1's profile, then object 2 without an analysis", [&] {
             trigger("menu_Analiz_vertik");
             hover(1, 70, 50);
             chooseFromWindowMenu(2);
         }},
        {"the graph closed over object 1's chart", [&] {
             trigger("menu_Analiz_select");
             QPointer<FormAnaliz> g = graph();
             ASSERT_TRUE(g && g->close());
             QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
             ASSERT_FALSE(g);
             ASSERT_EQ(mode(3), sv::AnalysisSection) << "the close ends object 1's analysis only";
         }},
    };
    for (const bool point : {false, true}) {
        SCOPED_TRACE(point ? "a point" : "the project's rectangle");
        chooseFromWindowMenu(3);
        if (point) {
            QTest::mouseClick(result(3)->Option1, Qt::LeftButton);
            settle(3);
        }
        // The chart the menu item draws for object 3's selection.
        if (mode(3) == sv::AnalysisSection) trigger("menu_Analiz_select");
        trigger("menu_Analiz_select");
        const GraphSeen drawn = seen();
        ASSERT_TRUE(drawn.visible);
        ASSERT_EQ(drawn.object, 3);
        EXPECT_TRUE(drawn.diagram);
        EXPECT_EQ(drawn.counted > 0, !point);
        EXPECT_EQ(drawn.largest, point ? QStringLiteral("0") : QString::number(graph()->PoincareChartHits.maximum()));
        EXPECT_TRUE(drawn.title.startsWith(point ? QStringLiteral("Объект № 3, точка ") : QStringLiteral("Объект № 3, выделение 4 ; 3 ")))
            << drawn.title.toStdString();
        EXPECT_TRUE(drawn.title.endsWith(QStringLiteral(". ") + kSectionCaption)) << drawn.title.toStdString();
        for (const auto& h : histories) {
            SCOPED_TRACE(h.name);
            chooseFromWindowMenu(1);
            h.before();
            ASSERT_FALSE(graph() && graph()->objectIndex() == 3 && graph()->isVisible());

            chooseFromWindowMenu(3);
            EXPECT_STREQ(checkedItem(), "menu_Analiz_select");
            EXPECT_EQ(seen(), drawn);

            // Object 1's analysis off again for the next history.
            chooseFromWindowMenu(1);
            if (mode(1) != sv::AnalysisNone) trigger(checkedItem());
        }
    }
}

// An object brought to the front with a profile on takes the graph for it: the object's axis and
// the profile through the pixel it ran through last, as its menu item and the pointer draw it, not
// the chart of the object left behind.
TEST_F(GraphFollowsFront, AnObjectWithItsOwnProfileTakesTheGraph)
{
    chooseFromWindowMenu(3);
    trigger("menu_Analiz_gorizon");
    hover(3, 21, 30);
    hover(3, 20, 30);
    const GraphSeen drawn = seen();
    ASSERT_TRUE(drawn.visible);
    EXPECT_EQ(drawn.axisStart, QStringLiteral("1  Расстояние"));

    chooseFromWindowMenu(1);
    trigger("menu_Analiz_select");
    ASSERT_EQ(graph()->objectIndex(), 1);

    chooseFromWindowMenu(3);
    EXPECT_STREQ(checkedItem(), "menu_Analiz_gorizon");
    const GraphSeen back = seen();
    EXPECT_TRUE(back.visible);
    EXPECT_EQ(back.object, 3);
    EXPECT_TRUE(back.title.startsWith(QStringLiteral("Объект № 3. "))) << back.title.toStdString();
    EXPECT_EQ(graph()->Label2->text(), QStringLiteral("64")) << "object 3's width, not object 1's";
    EXPECT_NE(back.largest, QStringLiteral("298"));
    // The section's kind that object 1's chart left in force is the user's: the menu item and the
    // pointer draw object 3's profile in it alike.
    trigger("menu_Analiz_gorizon");
    trigger("menu_Analiz_gorizon");
    hover(3, 21, 30);
    hover(3, 20, 30);
    EXPECT_EQ(seen(), back);
    EXPECT_EQ(mode(1), sv::AnalysisSection) << "object 1's chart comes back with object 1";
    chooseFromWindowMenu(1);
    EXPECT_EQ(graph()->objectIndex(), 1);
    EXPECT_EQ(graph()->Label12->text(), QStringLiteral("298"));
}

}  // namespace
