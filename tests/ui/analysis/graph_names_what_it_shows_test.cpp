// What the graph window's title names is what it shows: over the sample project's three objects, a
// chart never stands under another object's name or another kind's caption, whether the object in
// front changes, another object's analysis is turned on before the pointer reaches its map, or the
// user chooses another kind; and an empty chart of a selection looks the same on every route.
#include <QApplication>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/analysis/poincare_section.h"
#include "engine/analysis/profiles.h"
#include "tests/ui/sample_project_graph.h"

namespace {

using sv::testing::GraphSeen;
using sv::testing::kSectionCaption;

struct GraphNamesWhatItShows : sv::testing::SampleProjectGraph {
    // The section's picture with nothing charted on it.
    static QImage emptySection()
    {
        int kind = sv::GraphSection;
        FormAnaliz fresh(kind);
        return fresh.Picture2->surface().convertToFormat(QImage::Format_RGB32);
    }
    static bool blank(const QImage& picture)
    {
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.pixelColor(x, y) != QColor(Qt::white)) return false;
        return true;
    }
    // The largest count of object n's profile on the section through map pixel (x, y): what the
    // legend says when the chart is drawn from that object's data.
    QString profileLargest(int n, int x, int y) const
    {
        const sv::ImageObject& o = w->session().object(n);
        const sv::ProfileDrawing d = sv::profileAt(o, o.ObjectAnalysisMode, sv::GraphSection, x, y);
        sv::SectionGrid grid;
        for (const sv::Cell& c : d.cells)
            if (c.k >= 0 && c.k < sv::kSectionColumns && c.l >= 0 && c.l < sv::kSectionRows) ++grid.at(c.k, c.l);
        return QString::number(static_cast<long long>(grid.maximum()));
    }
    // The graph titled for object n's analysis on the section, before anything of it is drawn: the
    // section empty, no count, no curve.
    void expectNothingYetOf(int n)
    {
        const GraphSeen g = seen();
        EXPECT_TRUE(g.visible);
        EXPECT_EQ(g.object, n);
        EXPECT_TRUE(g.title.startsWith(QStringLiteral("Объект № %1. ").arg(n))) << g.title.toStdString();
        EXPECT_TRUE(g.title.endsWith(kSectionCaption)) << g.title.toStdString();
        EXPECT_FALSE(g.legend) << "no count shows: «" << g.largest.toStdString() << " " << g.word.toStdString() << "»";
        EXPECT_EQ(g.counted, 0);
        EXPECT_EQ(g.chart, emptySection()) << "nothing charted on the section";
        EXPECT_TRUE(blank(g.profile)) << "no curve";
    }
};

// The steps: object 1's chart on the section (its selection's «298 точек», or its
// horizontal profile in the section's kind); object 2 in front, and a profile of object 2 turned on
// while the pointer is not over its map; object 1 and object 2 in front again; then the pointer
// over object 2's map. At each step the graph shows what its title names: object 1's chart under
// object 1's name, under object 2's name nothing until object 2's own profile, counted from object
// 2's data.
struct Steps {
    const char* first;   // object 1's analysis
    bool firstProfile;
    const char* second;  // object 2's profile
};
struct AnotherObjectsProfile : GraphNamesWhatItShows, ::testing::WithParamInterface<Steps> {};

TEST_P(AnotherObjectsProfile, TurnedOnBeforeThePointerMovesShowsNothingOfAnotherChart)
{
    const Steps& s = GetParam();
    chooseFromWindowMenu(1);
    trigger(s.first);
    if (s.firstProfile) {
        if (!graph()->Option4->isChecked()) QTest::mouseClick(graph()->Option4, Qt::LeftButton);
        hover(1, 80, 60);
    }
    ASSERT_EQ(graph()->objectIndex(), 1);
    ASSERT_TRUE(graph()->Label12->isVisible());
    ASSERT_EQ(graph()->Label12->text(), s.firstProfile ? profileLargest(1, 80, 60) : QStringLiteral("298"));
    const GraphSeen firstChart = seen();
    ASSERT_NE(firstChart.chart, emptySection());

    chooseFromWindowMenu(2);
    EXPECT_EQ(seen(), firstChart) << "object 2 has no analysis yet: object 1's chart stays, named as its own";
    trigger(s.second);
    expectNothingYetOf(2);

    chooseFromWindowMenu(1);
    EXPECT_EQ(seen(), firstChart) << "object 1's chart comes back under its name";
    chooseFromWindowMenu(2);
    expectNothingYetOf(2);

    hover(2, 30, 20);
    const GraphSeen own = seen();
    EXPECT_TRUE(own.title.startsWith(QStringLiteral("Объект № 2. "))) << own.title.toStdString();
    EXPECT_TRUE(own.diagram);
    EXPECT_TRUE(own.legend);
    EXPECT_EQ(own.largest, profileLargest(2, 30, 20)) << "counted from object 2's data";
    EXPECT_NE(own.chart, firstChart.chart);
    EXPECT_NE(own.chart, emptySection());
}

INSTANTIATE_TEST_SUITE_P(GraphNamesWhatItShows, AnotherObjectsProfile,
                         ::testing::Values(Steps{"menu_Analiz_select", false, "menu_Analiz_gorizon"},
                                           Steps{"menu_Analiz_select", false, "menu_Analiz_vertik"},
                                           Steps{"menu_Analiz_gorizon", true, "menu_Analiz_gorizon"},
                                           Steps{"menu_Analiz_gorizon", true, "menu_Analiz_vertik"}));

// A selection without pixels to chart (a point) has one empty chart, the section's disc with the
// legend «0 точек», whichever way the chart comes to it: the point chosen while the chart is on,
// the menu item over a point, or the object brought to the front from another object's chart.
TEST_F(GraphNamesWhatItShows, AnEmptySelectionIsChartedAlikeOnEveryRoute)
{
    chooseFromWindowMenu(3);
    trigger("menu_Analiz_select");
    ASSERT_GT(seen().counted, 0) << "the project's rectangle is charted";
    QTest::mouseClick(result(3)->Option1, Qt::LeftButton);
    settle(3);
    const GraphSeen followed = seen();

    trigger("menu_Analiz_select");
    trigger("menu_Analiz_select");
    const GraphSeen asked = seen();

    chooseFromWindowMenu(1);
    trigger("menu_Analiz_select");
    ASSERT_EQ(graph()->objectIndex(), 1);
    chooseFromWindowMenu(3);
    const GraphSeen fronted = seen();

    EXPECT_TRUE(asked.visible);
    EXPECT_TRUE(asked.title.startsWith(QStringLiteral("Объект № 3, точка "))) << asked.title.toStdString();
    EXPECT_TRUE(asked.diagram);
    EXPECT_TRUE(asked.legend);
    EXPECT_EQ(asked.largest, QStringLiteral("0"));
    EXPECT_EQ(asked.word, QStringLiteral("точек"));
    EXPECT_EQ(asked.counted, 0);
    EXPECT_EQ(followed, asked) << "the point chosen while the chart is on";
    EXPECT_EQ(fronted, asked) << "object 3 brought to the front";
}

// Another kind chosen while a profile shows (a button, a click on the chart area) lays the graph
// out for that kind and draws the profile in it through the pixel it ran through last: what the
// window shows at once is what the pointer draws there in that kind, its caption, scale and counts
// alike. The chart of a selection has no kinds: a click beside it changes nothing, and the
// profiles' kinds are not offered.
TEST_F(GraphNamesWhatItShows, AnotherKindIsDrawnAtOnce)
{
    chooseFromWindowMenu(1);
    trigger("menu_Analiz_gorizon");
    hover(1, 80, 60);
    const struct {
        const char* how;
        std::function<void()> choose;
        int kind;
    } choices[] = {
        {"Option1", [&] { QTest::mouseClick(graph()->Option1, Qt::LeftButton); }, sv::GraphIntensity},
        {"Option4", [&] { QTest::mouseClick(graph()->Option4, Qt::LeftButton); }, sv::GraphSection},
        {"Option3", [&] { QTest::mouseClick(graph()->Option3, Qt::LeftButton); }, sv::GraphAzimuth},
        {"Option6", [&] { QTest::mouseClick(graph()->Option6, Qt::LeftButton); }, sv::GraphFrameDifferences},
        {"the chart area", [&] { QTest::mouseClick(graph()->Picture1, Qt::LeftButton, {}, QPoint(10, 70)); }, sv::GraphEllipticity},
        {"the chart area again", [&] { QTest::mouseClick(graph()->Picture1, Qt::LeftButton, {}, QPoint(10, 70)); }, sv::GraphIntensity},
        {"Option5", [&] { QTest::mouseClick(graph()->Option5, Qt::LeftButton); }, sv::GraphFrameIntensities},
        {"Option2", [&] { QTest::mouseClick(graph()->Option2, Qt::LeftButton); }, sv::GraphEllipticity},
    };
    for (const auto& c : choices) {
        SCOPED_TRACE(c.how);
        c.choose();
        ASSERT_EQ(w->session().AnalysisGraphKind, c.kind);
        const GraphSeen chosen = seen();
        hover(1, 81, 60);
        hover(1, 80, 60);
        EXPECT_EQ(seen(), chosen) << "the pointer back on the same pixel draws what the choice showed";
    }

    trigger("menu_Analiz_gorizon");
    trigger("menu_Analiz_select");
    const GraphSeen charted = seen();
    ASSERT_TRUE(charted.diagram);
    QTest::mouseClick(graph()->Picture1, Qt::LeftButton, {}, QPoint(10, 70));
    EXPECT_EQ(w->session().AnalysisGraphKind, sv::GraphSection);
    EXPECT_EQ(seen(), charted);
    for (QRadioButton* b : {graph()->Option1, graph()->Option2, graph()->Option3, graph()->Option5, graph()->Option6})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

}  // namespace
