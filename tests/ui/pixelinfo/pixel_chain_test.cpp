#include "tests/ui/sample_sphere.h"
#include "ui/pixelinfo/PixelChain.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include "engine/model/pixel_parameters.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/FormPolarizInfo.h"
#include "ui/pixelinfo/PixelWindow.h"
#include "ui/result/FormChildResult.h"

namespace {

// A computed four-frame object whose intensities vary across the map.
void fillObject(sv::ImageObject& o, int w, int h)
{
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = 4;
    o.ObjectZoom = 3;
    o.table.reset(w, h);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            o.table.at(x, y, sv::PlaneI0) = 100.0f + 5 * x;
            o.table.at(x, y, sv::PlaneI45) = 100.0f + 3 * y;
            o.table.at(x, y, sv::PlaneI90) = 100.0f - 2 * x;
            o.table.at(x, y, sv::PlaneI135) = 100.0f;
            o.table.at(x, y, sv::PlaneMeanIntensity) = 100.0f;
        }
}

struct PixelChainWindows : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r1 = nullptr;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1200, 900);
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        fillObject(s.object(1), 20, 15);
        s.ObjectCount = 1;
        r1 = w->resultWindow(1);
        QMdiSubWindow* sub = w->subWindowFor(r1);
        sub->resize(700, 500);
        sub->show();
        r1->refreshMap();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override { w->pixelChain().hideAll(); }

    PixelChain& chain() { return w->pixelChain(); }
    int visibleCount()
    {
        int n = 0;
        for (int s = 0; s < PixelChain::StepCount; ++s) n += chain().window(static_cast<PixelChain::Step>(s))->isVisible();
        return n;
    }
    QString label(PixelChain::Step step, const char* name)
    {
        return chain().window(step)->findChild<QLabel*>(QString::fromLatin1(name))->text();
    }
    // A pointer move with a button held, as the window system delivers it during a drag.
    static void moveHeld(QWidget* w, QPoint local, Qt::MouseButton held)
    {
        QMouseEvent e(QEvent::MouseMove, QPointF(local), QPointF(w->mapToGlobal(local)), Qt::NoButton, held, {});
        QApplication::sendEvent(w, &e);
    }
    void next(PixelChain::Step step)
    {
        QTest::mouseClick(chain().window(step)->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    }
};

TEST_F(PixelChainWindows, ButtonOpensWindowOneForTheChosenPointAndTheChainGoesRound)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectPointX = 4;
    o.ObjectPointY = 2;
    const int depth = QThread::currentThread()->loopLevel();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    QWidget* one = chain().window(PixelChain::Window1);
    ASSERT_TRUE(one->isVisible());
    EXPECT_EQ(one->windowModality(), Qt::ApplicationModal);
    EXPECT_TRUE(one->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(one->size(), QSize(447, 505));
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (4 ; 2)"));
    // I0 = 120, I45 = 106, I90 = 92, I135 = 100: the same numbers window 3 and the tool show.
    EXPECT_EQ(label(PixelChain::Window1, "Label15"), QStringLiteral("= 209"));
    EXPECT_EQ(label(PixelChain::Window3, "Label27"), QStringLiteral("I(0°) = 120"));
    EXPECT_EQ(QThread::currentThread()->loopLevel(), depth);

    // Dragging window 1 by its title moves it; the next window opens where window 1 now stands.
    QLabel* title = one->findChild<QLabel*>(QStringLiteral("Label1"));
    const QPoint before = one->pos();
    QTest::mousePress(title, Qt::LeftButton, {}, QPoint(10, 5));
    moveHeld(title, QPoint(40, 25), Qt::LeftButton);
    QTest::mouseRelease(title, Qt::LeftButton, {}, QPoint(40, 25));
    EXPECT_EQ(one->pos(), before + QPoint(30, 20));
    // A right press on a label does not drag.
    QTest::mousePress(title, Qt::RightButton, {}, QPoint(10, 5));
    moveHeld(title, QPoint(60, 60), Qt::RightButton);
    QTest::mouseRelease(title, Qt::RightButton, {}, QPoint(60, 60));
    EXPECT_EQ(one->pos(), before + QPoint(30, 20));
    const QPoint place = one->pos();

    // Round the whole chain: one window at a time, each at window 1's place, no nested loops.
    const PixelChain::Step order[] = {PixelChain::Window1, PixelChain::Window2, PixelChain::Window3,
                                      PixelChain::Window4, PixelChain::Window5, PixelChain::Window6,
                                      PixelChain::Window1};
    for (int i = 0; i + 1 < 7; ++i) {
        next(order[i]);
        ASSERT_EQ(chain().visibleStep(), order[i + 1]) << i;
        EXPECT_EQ(visibleCount(), 1);
        EXPECT_EQ(chain().window(order[i + 1])->pos(), place) << i;
        EXPECT_EQ(QThread::currentThread()->loopLevel(), depth);
    }
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (4 ; 2)"));
    // Either ellipse picture leads on to window 2 as the button does, and does not drag.
    auto* first = static_cast<FormPolarizInfo*>(one);
    QTest::mouseClick(first->Picture2, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(chain().visibleStep(), PixelChain::Window2);
    EXPECT_EQ(one->pos(), place);
    next(PixelChain::Window2);
    next(PixelChain::Window3);
    next(PixelChain::Window4);
    next(PixelChain::Window5);
    next(PixelChain::Window6);
    ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
    // Hiding the shown window ends the chain; the button then opens it again.
    next(PixelChain::Window1);
    next(PixelChain::Window2);
    QTest::mouseClick(chain().window(PixelChain::Window3)->findChild<QPushButton*>(QStringLiteral("Command2")),
                      Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(chain().visibleStep(), PixelChain::Window1);
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
}

TEST_F(PixelChainWindows, RightPressOnTheMapOpensWindowOneBesideThePixel)
{
    sv::ImageObject& o = w->session().object(1);
    w->mdi()->setActiveSubWindow(w->subWindowFor(r1));
    const int z = r1->zoom();
    QTest::mouseClick(r1->Picture11, Qt::LeftButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    ASSERT_EQ(o.ObjectPointX, 6);
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    ASSERT_EQ(chain().visibleStep(), PixelChain::Window1);
    EXPECT_EQ(label(PixelChain::Window1, "Label1"), QStringLiteral("Параметры в выбранном пикселе (6 ; 3)"));
    EXPECT_EQ(label(PixelChain::Window5, "Label1"), QStringLiteral("Комплексные переменные пикселя (6 ; 3)"));
    // A second right press hides it.
    QTest::mousePress(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    QTest::mouseRelease(r1->Picture11, Qt::RightButton, {}, QPoint(6 * z - z / 2, 3 * z - z / 2));
    EXPECT_EQ(visibleCount(), 0);
}

TEST_F(PixelChainWindows, AnObjectWithoutATableOpensNothing)
{
    w->session().object(1).table.clear();
    QTest::mouseClick(w->Command3, Qt::LeftButton);
    EXPECT_EQ(visibleCount(), 0);
}

}  // namespace
