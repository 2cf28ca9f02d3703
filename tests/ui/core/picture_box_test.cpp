// A picture keeps the mouse events it receives: nothing of a press, release, double click or
// move on a picture reaches the picture or window it lies in.
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/window_clicks.h"
#include "ui/core/PictureBox.h"

namespace {

class Recorder : public PictureBox {
public:
    using PictureBox::PictureBox;
    int presses = 0, releases = 0, doubles = 0, moves = 0;

protected:
    void mousePressEvent(QMouseEvent* e) override { ++presses, PictureBox::mousePressEvent(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { ++releases, PictureBox::mouseReleaseEvent(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { ++doubles, PictureBox::mouseDoubleClickEvent(e); }
    void mouseMoveEvent(QMouseEvent* e) override { ++moves, e->ignore(); }
};

TEST(PictureBox, ANestedPictureKeepsItsPressReleaseClickAndMove)
{
    QWidget window;
    window.resize(200, 200);
    auto* outer = new Recorder(&window);
    outer->setGeometry(10, 10, 150, 150);
    auto* inner = new Recorder(outer);
    inner->setGeometry(20, 20, 50, 50);
    int outerClicks = 0, innerClicks = 0;
    QObject::connect(outer, &PictureBox::clicked, [&] { ++outerClicks; });
    QObject::connect(inner, &PictureBox::clicked, [&] { ++innerClicks; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, svtest::kPatienceMs));

    QTest::mousePress(inner, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(inner, QPoint(8, 8));
    QTest::mouseRelease(inner, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseDClick(inner, Qt::LeftButton, {}, QPoint(8, 8));
    QTest::mouseClick(inner, Qt::RightButton, {}, QPoint(8, 8));
    EXPECT_GE(inner->presses, 2);
    EXPECT_GE(innerClicks, 1);
    EXPECT_EQ(outer->presses, 0);
    EXPECT_EQ(outer->releases, 0);
    EXPECT_EQ(outer->doubles, 0);
    EXPECT_EQ(outer->moves, 0);
    EXPECT_EQ(outerClicks, 0);

    // The outer picture still answers a click on its own area.
    QTest::mouseClick(outer, Qt::LeftButton, {}, QPoint(120, 120));
    EXPECT_EQ(outerClicks, 1);
}

// A double click is one click: the picture clicks at the first release only and tells the double
// click. A double click whose first click hid the picture above is the click of the one beneath.
TEST(PictureBox, ADoubleClickIsOneClick)
{
    QWidget window;
    window.resize(200, 200);
    auto* below = new PictureBox(&window);
    auto* above = new PictureBox(&window);
    for (PictureBox* p : {below, above}) p->setGeometry(10, 10, 80, 80);
    int belowClicks = 0, aboveClicks = 0, aboveDoubles = 0, belowDoubles = 0;
    QObject::connect(below, &PictureBox::clicked, [&] { ++belowClicks; });
    QObject::connect(above, &PictureBox::clicked, [&] { ++aboveClicks; });
    QObject::connect(below, &PictureBox::doubleClicked, [&] { ++belowDoubles; });
    QObject::connect(above, &PictureBox::doubleClicked, [&] { ++aboveDoubles; });
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, svtest::kPatienceMs));
    QWindow* handle = window.windowHandle();
    const auto doubleClick = [&] { svtest::leftDoubleClickAt(handle, QPoint(40, 40)); };

    doubleClick();
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(aboveDoubles, 1);
    EXPECT_EQ(belowClicks, 0);

    // The first click hides the picture above (as the panel's ellipse picture gives way to its
    // sphere): the second press is the picture beneath's press, and its release its click.
    QObject::connect(above, &PictureBox::clicked, above, &QWidget::hide);
    doubleClick();
    EXPECT_EQ(aboveClicks, 2);
    EXPECT_EQ(belowClicks, 1);
    EXPECT_EQ(belowDoubles, 0);
}

}  // namespace
