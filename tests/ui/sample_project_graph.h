#pragma once
// The graph window over the sample project's three objects, as a user sees it: the objects brought
// to the front by the «Окна» menu, the Analysis items chosen, the pointer moved over a map, and what
// the window shows read off its controls.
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

namespace sv::testing {

inline const QString kSectionCaption = QStringLiteral("Диаграмма состояний поляризации на сечении сферы Пуанкаре");

// What the graph window shows, as far as a user can tell one chart from another.
struct GraphSeen {
    bool visible = false;
    QString title;
    int object = 0;
    bool sectionKind = false, curveKindsEnabled = false;
    bool diagram = false, legend = false;
    QString largest, word, axisStart;
    QString scale;  // the vertical axis's texts, top to bottom, while they show
    long counted = 0;
    QImage chart, profile;

    bool operator==(const GraphSeen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const GraphSeen& g)
{
    return os << "visible " << g.visible << ", «" << g.title.toStdString() << "», object " << g.object << ", diagram "
              << g.diagram << ", legend " << g.legend << " «" << g.largest.toStdString() << " " << g.word.toStdString()
              << "», counted " << g.counted;
}

struct SampleProjectGraph : ::testing::Test {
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
        if (f->Label9->isVisible()) g.scale = f->Label9->text() + u'|' + f->Label8->text() + u'|' + f->Label10->text();
        g.counted = std::accumulate(f->PoincareChartHits.hits.begin(), f->PoincareChartHits.hits.end(), 0L);
        g.chart = f->Picture2->surface().convertToFormat(QImage::Format_RGB32);
        g.profile = f->Picture1->surface().convertToFormat(QImage::Format_RGB32);
        return g;
    }
};

}  // namespace sv::testing
