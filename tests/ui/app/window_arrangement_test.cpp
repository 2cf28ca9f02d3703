// «Окна» → «Каскадом» and «Мозаикой» over the sample project's three objects: the window the user
// works in (the one the panel reads and the commands act on) stays in front and whole, and the
// other windows keep their stacking order.
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace {

struct WindowArrangement : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1400, 950);
        ProjectCommands::of(*w).report = [](const sv::ProjectMessage&) {};
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        sv::testing::copySamples(dir.path());
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))));
        QApplication::processEvents();
    }
    void TearDown() override
    {
        sv::testing::closeDialogs(*w);
        w.reset();
    }
    // The windows shown, from the bottom of the stack to its top.
    QList<QMdiSubWindow*> stack() const
    {
        QList<QMdiSubWindow*> shown;
        for (QMdiSubWindow* s : w->mdi()->subWindowList(QMdiArea::StackingOrder))
            if (s->isVisible()) shown << s;
        return shown;
    }
    // Whether every point of `sub` that lies in the workspace shows `sub` itself: what the
    // workspace finds under a grid of points over it, by the real order of its children (the
    // rounded corners of a frame left out).
    bool whole(QMdiSubWindow* sub) const
    {
        QWidget* viewport = w->mdi()->viewport();
        const QRect r = sub->geometry().intersected(viewport->rect()).adjusted(6, 6, -6, -6);
        for (int x = r.left(); x <= r.right(); x += 7)
            for (int y = r.top(); y <= r.bottom(); y += 7) {
                QWidget* at = viewport->childAt(x, y);
                while (at && at != sub) at = at->parentWidget();
                if (!at) return false;
            }
        return true;
    }
};

TEST_F(WindowArrangement, TheWindowInUseStaysInFrontAndWhole)
{
    ASSERT_EQ(w->session().ObjectCount, 3);
    struct Case {
        const char* what;
        std::function<QWidget*()> window;
        int object;
    };
    const Case cases[] = {
        {"object 2's map", [&]() -> QWidget* { return w->resultWindow(2, false); }, 2},
        {"object 1's frames", [&]() -> QWidget* { return w->sourceWindow(1, false); }, 1},
        {"object 3's frames", [&]() -> QWidget* { return w->sourceWindow(3, false); }, 3},
    };
    for (const Case& c : cases)
        for (bool cascade : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (cascade ? ", cascade" : ", tile"));
            QMdiSubWindow* front = w->subWindowFor(c.window());
            ASSERT_NE(front, nullptr);
            w->mdi()->setActiveSubWindow(front);
            QApplication::processEvents();
            ASSERT_EQ(w->session().CurrentObject, c.object);
            QList<QMdiSubWindow*> others = stack();
            ASSERT_EQ(others.size(), 6);
            others.removeOne(front);

            (cascade ? w->menuitem_Cascade : w->menuitem_Tile)->trigger();
            QApplication::processEvents();

            const QList<QMdiSubWindow*> after = stack();
            ASSERT_EQ(after.size(), 6);
            EXPECT_EQ(after.back(), front) << "in front: " << after.back()->windowTitle().toStdString();
            EXPECT_TRUE(whole(front));
            QList<QMdiSubWindow*> othersAfter = after;
            othersAfter.removeOne(front);
            EXPECT_EQ(othersAfter, others) << "the other windows keep their stacking order";
            EXPECT_EQ(w->mdi()->currentSubWindow(), front);
            EXPECT_EQ(w->session().CurrentObject, c.object);
            if (cascade) {
                // Each window's title bar shows above and left of the windows over it.
                for (qsizetype k = 1; k < after.size(); ++k)
                    if (after[k]->pos() != QPoint(0, 0)) {
                        EXPECT_GT(after[k]->y(), after[k - 1]->y()) << k;
                    }
            }
        }
}

}  // namespace
