// A sphere-boundary fit marks its centre on the map, and the mark lives in the drawn map until the map
// is drawn again. A press on an out-of-date map that also gives the fit its last rim point asks for
// the redraw and starts the fit at once; the redraw waits for the fit (one work on an object at a
// time), but it was asked for first, so the fit's outline, frame and centre mark are what the map
// shows afterwards. A redraw asked for after the fit ended wipes the mark.
#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStringList>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/ui/app/computed_object.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/core/background_work.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"

namespace {

constexpr int kS1 = 21, kS2 = 20;
const QString kDrawing = QStringLiteral("прорисовка карты");
const QString kFit = QStringLiteral("подбор границы сферы");

struct FitMarkAndRedraw : sv::testing::QuietMainWindowTest {
    int mode = kS1;
    QStringList worksOf1;  // the works started on object 1, in order

    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(780, 580);
        svtest::computeCurrentObject(*w, 4, 30, 24);
        QTest::mouseClick(w->Command4, Qt::LeftButton);
        svtest::computeCurrentObject(*w, 4, 20, 16);
        // Apart, within the offscreen screen, where the window system finds them.
        const QRect places[] = {{0, 0, 380, 300}, {390, 0, 380, 300}};
        for (int n = 1; n <= 2; ++n) mapSub(n)->setGeometry(places[n - 1]);
        for (int n = 1; n <= 2; ++n) w->subWindowFor(w->sourceWindow(n, false))->hide();
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        BackgroundWork::onStart = [this](BackgroundWork& work) {
            if (work.terms().object == &w->session().object(1)) worksOf1 << work.terms().what;
        };
    }
    void TearDown() override
    {
        BackgroundWork::onStart = nullptr;
        QuietMainWindowTest::TearDown();
    }

    FormChildResult* map(int n) const { return w->resultWindow(n, false); }
    QMdiSubWindow* mapSub(int n) const { return w->subWindowFor(map(n)); }
    static QPoint pixel(const FormChildResult* r, QPoint at)
    {
        const int z = r->zoom();
        return QPoint((at.x() - 1) * z + z / 2, (at.y() - 1) * z + z / 2);
    }
    void changeDisplayMode()
    {
        mode = mode == kS1 ? kS2 : kS1;
        w->displayModeMenus()->item(mode)->trigger();
    }
    // Waits for object 1's fit and drawing to end: a map drawn for a click lands once the click is
    // over.
    void settle()
    {
        const sv::ImageObject* o = &w->session().object(1);
        ASSERT_TRUE(svtest::eventually(
            [&] {
                return !map(1)->ellipseFitRunning() && !BackgroundWork::busy(o) && !w->mapDrawing().underWay(1) &&
                       w->mapDrawing().showsCurrentLook(1);
            }));
        QCoreApplication::processEvents();
    }
    // The points of the centre mark's colour on map 1 as the window paints it.
    int centreMarkPoints() const
    {
        const QImage shown = map(1)->Picture11->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) count += shown.pixelColor(x, y) == QColor(90, 200, 0);
        return count;
    }
};

// The rim of a circle about (15, 12) of object 1's 30 x 24 map.
const QPoint kRim[] = {{15, 4}, {23, 12}, {15, 20}, {7, 12}};

TEST_F(FitMarkAndRedraw, TheFitsMarkShowsWhicheverEndsLast)
{
    // Three rim points with object 1 in front; another object comes forward and the display mode
    // changes, so that map 1 is out of date.
    w->mdiArea->setActiveSubWindow(mapSub(1));
    ASSERT_EQ(w->session().CurrentObject, 1);
    QTest::mouseClick(map(1)->Option2, Qt::LeftButton);
    w->session().object(1).EllipseClickPoints = {};
    for (int i = 0; i < 3; ++i) QTest::mouseClick(map(1)->Picture11, Qt::LeftButton, {}, pixel(map(1), kRim[i]));
    ASSERT_FALSE(map(1)->ellipseFitRunning());
    w->mdiArea->setActiveSubWindow(mapSub(2));
    ASSERT_EQ(w->session().CurrentObject, 2);
    changeDisplayMode();
    ASSERT_FALSE(w->mapDrawing().showsCurrentLook(1));
    ASSERT_EQ(centreMarkPoints(), 0);

    // The last rim point, pressed through the window on the stale map: the press brings object 1
    // to the front, which asks for its map, and starts the fit; the drawing gives way to the fit
    // and the map is drawn after it.
    QWindow* window = w->windowHandle();
    const QPoint at = window->mapFromGlobal(map(1)->Picture11->mapToGlobal(pixel(map(1), kRim[3])));
    ASSERT_EQ(QApplication::widgetAt(window->mapToGlobal(at)), map(1)->Picture11);
    worksOf1.clear();
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    settle();
    ASSERT_EQ(w->session().CurrentObject, 1);
    ASSERT_GE(worksOf1.size(), 2);
    ASSERT_EQ(worksOf1.mid(worksOf1.size() - 2), QStringList({kFit, kDrawing})) << "not the order this case is about";
    ASSERT_TRUE(w->session().object(1).ObjectSphereFitted);
    EXPECT_TRUE(w->mapDrawing().showsCurrentLook(1));
    EXPECT_GT(centreMarkPoints(), 0) << "the drawing asked for before the fit ended wiped its mark";

    // A drawing asked for once the fit has ended draws the map without the mark.
    worksOf1.clear();
    changeDisplayMode();
    settle();
    ASSERT_EQ(worksOf1, QStringList({kDrawing}));
    EXPECT_EQ(centreMarkPoints(), 0) << "a later drawing kept the mark";
    EXPECT_TRUE(w->session().object(1).ObjectSphereFitted);
}

}  // namespace
