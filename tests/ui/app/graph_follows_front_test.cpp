// The graph window says whose chart it shows once another object is in front: the sample project's
// three objects, brought to the front by the «Окна» menu. An object with an analysis of its own
// takes the graph for it, whatever the graph held before; one without leaves the graph to the
// analysis it shows, named in its title.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>

#include "engine/analysis/profiles.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/result/FormChildResult.h"

namespace {

const QString kSectionCaption = QStringLiteral("Диаграмма состояний поляризации на сечении сферы Пуанкаре");

// What the graph window shows, as far as a user can tell one chart from another.
struct GraphSeen {
    bool visible = false;
    QString title;
    int object = 0;
    bool sectionKind = false, curveKindsEnabled = false;
    bool diagram = false, legend = false;
    QString largest, word, axisStart;
    long counted = 0;
    QImage chart, profile;

    bool operator==(const GraphSeen&) const = default;
};

std::ostream& operator<<(std::ostream& os, const GraphSeen& g)
{
    return os << "visible " << g.visible << ", «" << g.title.toStdString() << "», object " << g.object << ", diagram "
              << g.diagram << ", legend " << g.legend << " «" << g.largest.toStdString() << " " << g.word.toStdString()
              << "», counted " << g.counted;
}

struct GraphFollowsFront : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;

    void SetUp() override
    {
        sv::testing::copySamples(dir.path());
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 950);
        std::vector<sv::ProjectMessage> said;
        ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { said.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        ProjectCommands::of(*w).report = [](const sv::ProjectMessage&) {};
        for (const sv::ProjectMessage& m : said) ADD_FAILURE() << m.title << ": " << m.text;
        ASSERT_EQ(w->session().ObjectCount, 3);
    }
    void TearDown() override
    {
        sv::testing::closeDialogs(*w);
        w.reset();
    }

    FormAnaliz* graph() const { return formAnaliz(*w, false); }
    FormChildResult* result(int n) const { return w->resultWindow(n, false); }
    int mode(int n) const { return w->session().object(n).ObjectAnalysisMode; }
    QAction* item(const char* name) const { return w->findChild<QAction*>(QString::fromLatin1(name)); }

    // «Окна» → «Объект № n», as the user chooses it.
    void chooseFromWindowMenu(int n)
    {
        const QString entry = QStringLiteral(" Объект № %1").arg(n);
        emit w->menu_window->aboutToShow();
        QAction* chosen = nullptr;
        for (QAction* a : w->menu_window->actions())
            if (a->text().endsWith(entry)) chosen = a;
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
        QApplication::processEvents();
        ASSERT_EQ(w->session().CurrentObject, n);
        settle(n);
    }
    // No walk left on object n and no map under way.
    void settle(int n)
    {
        const sv::ImageObject* o = &w->session().object(n);
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(o); }));
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        QApplication::processEvents();
    }
    void trigger(const char* name)
    {
        QAction* a = item(name);
        ASSERT_NE(a, nullptr) << name;
        ASSERT_TRUE(a->isEnabled()) << name;
        a->trigger();
        settle(w->session().CurrentObject);
    }
    // The pointer over map pixel (x, y) of object n's map: the profile runs through it.
    void hover(int n, int x, int y)
    {
        FormChildResult* r = result(n);
        const int z = r->zoom();
        QTest::mouseMove(r->Picture11, QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2));
        QApplication::processEvents();
    }
    // The Analysis item checked for the object in front; none: nullptr.
    const char* checkedItem() const
    {
        for (const char* name :
             {"menu_Analiz_vertik", "menu_Analiz_gorizon", "menu_Analiz_orkuzhn", "menu_Analiz_radius", "menu_Analiz_select"})
            if (item(name)->isChecked()) return name;
        return nullptr;
    }
    GraphSeen seen() const
    {
        GraphSeen g;
        const FormAnaliz* f = graph();
        if (!f) return g;
        g.visible = f->isVisible();
        g.title = f->windowTitle();
        g.object = f->objectIndex();
        g.sectionKind = f->Option4->isChecked();
        g.curveKindsEnabled = f->Option1->isEnabled();
        g.diagram = f->Picture2->isVisible();
        g.legend = f->Label12->isVisible();
        g.largest = f->Label12->text();
        g.word = f->Label13->text();
        g.axisStart = f->Label3->isVisible() ? f->Label3->text() : QString();
        g.counted = std::accumulate(f->PoincareChartHits.hits.begin(), f->PoincareChartHits.hits.end(), 0L);
        g.chart = f->Picture2->surface().convertToFormat(QImage::Format_RGB32);
        g.profile = f->Picture1->surface().convertToFormat(QImage::Format_RGB32);
        return g;
    }
};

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
