// The sphere window as the user meets it: a four- and a six-frame pixel, drags, views and boxes.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

#include <set>

#include "tests/ui/patience.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/pixelinfo/one_pixel.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"

namespace {

sv::PixelReport reportOf(std::vector<float> I)
{
    sv::PixelLine line;
    line.intensities = std::move(I);
    return *sv::pixelReport(sv::onePixelObject(line, sv::kFullScale8), sv::PixelReportOptions{});
}

struct SphereWindowTest : ::testing::Test {
    FormPolarizInfo5 w;
    QLabel* label(const char* n) { return w.findChild<QLabel*>(QString::fromLatin1(n)); }
    QWidget* picture(int i) { return w.findChild<QWidget*>(QStringLiteral("Picture%1").arg(i)); }
    QCheckBox* check(int i) { return w.findChild<QCheckBox*>(QStringLiteral("Check%1").arg(i)); }
    QRadioButton* option(int i) { return w.findChild<QRadioButton*>(QStringLiteral("Option%1").arg(i)); }
    QTimer* timer(int i) { return w.findChild<QTimer*>(QStringLiteral("Timer%1").arg(i)); }

    void dragOn(QWidget* pic, Qt::MouseButton button, int dx, int moves)
    {
        const QPoint start(100, 90);
        QTest::mousePress(pic, button, {}, start);
        for (int i = 0; i < moves; ++i) {
            const QPointF at(start + QPoint(dx, 0));
            QMouseEvent move(QEvent::MouseMove, at, pic->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
            QApplication::sendEvent(pic, &move);
        }
        QTest::mouseRelease(pic, button, {}, start + QPoint(dx, 0));
    }
};

TEST_F(SphereWindowTest, FourAndSixFramePixelsSetCaptionAndSweep)
{
    for (const char* n : {"Picture1", "Picture2", "Picture3", "Shape1", "Shape2", "Shape3", "Command1", "Command2",
                          "Label1", "Label10", "Label44", "Label69", "Label82", "Label12", "Label39"})
        EXPECT_TRUE(w.findChild<QObject*>(QString::fromLatin1(n))) << n;
    EXPECT_EQ(w.findChild<QWidget*>(QStringLiteral("Picture1"))->geometry(), QRect(8, 168, 209, 185));
    EXPECT_TRUE(timer(1)->isActive());
    EXPECT_EQ(timer(1)->interval(), 900);
    EXPECT_FALSE(timer(3)->isActive());

    w.render(reportOf({120, 100, 60, 80}));
    EXPECT_EQ(check(1)->text(), QStringLiteral("Отобразить отрезок от (0;0;0) к вершине отрезка диапазона состояний"));
    EXPECT_TRUE(timer(2)->isActive());
    EXPECT_EQ(timer(2)->interval(), 100);
    EXPECT_EQ(label("Label1")->text(), QStringLiteral("Состояние поляризации в пикселе (1 ; 1)"));
    EXPECT_TRUE(label("Label44")->text().startsWith(QStringLiteral("= ")));
    const QPoint before = w.Shape2->pos();
    for (int i = 0; i < 3; ++i) w.Timer2_Timer();
    EXPECT_EQ(w.Shape2->x(), before.x());
    EXPECT_NE(w.Shape2->y(), before.y());  // the marker runs along the range of states

    w.render(reportOf({120, 100, 60, 80, 110, 70}));
    EXPECT_EQ(check(1)->text(), QStringLiteral("Отобразить отрезок от (0;0;0) к точке состояния поляризации"));
    EXPECT_FALSE(timer(2)->isActive());
    const sv::sphere::ScreenPoint m = w.sphere().scene().markerAvg;
    EXPECT_EQ(w.Shape2->geometry(), QRect(int(m.x) - 1, int(m.y) - 1, 3, 3));
    // The marker blinks between white and black.
    std::set<QRgb> seen;
    for (int i = 0; i < 3; ++i) {
        w.Timer1_Timer();
        seen.insert(picture(1)->grab().toImage().pixel(int(m.x), int(m.y)) & 0xFFFFFF);
    }
    EXPECT_EQ(seen, (std::set<QRgb>{0x000000, 0xFFFFFF}));
}

TEST_F(SphereWindowTest, LeftDragTurnsBothSpheresRightDragDoesNot)
{
    w.render(reportOf({120, 100, 60, 80, 110, 70}));
    const float start = w.sphere().view().turn;
    dragOn(picture(1), Qt::LeftButton, -30, 4);
    EXPECT_NEAR(w.sphere().view().turn, start + 4 * 0.078539816f, 1e-5);
    EXPECT_EQ(label("Label10")->text(), QStringLiteral("63°"));
    dragOn(picture(2), Qt::LeftButton, 30, 4);
    EXPECT_FLOAT_EQ(w.sphere().view().turn, 2.3561945f);  // snapped back to the start
    EXPECT_EQ(label("Label10")->text(), QStringLiteral("45°"));
    dragOn(picture(1), Qt::RightButton, 30, 4);
    EXPECT_FLOAT_EQ(w.sphere().view().turn, 2.3561945f);
    // After the release both pictures show their vertical circles again.
    EXPECT_TRUE(w.sphere().scene().chords[sv::sphere::Chords31][0].visible);
    EXPECT_TRUE(w.sphere().scene().chords[sv::sphere::Chords4][0].visible);
}

TEST_F(SphereWindowTest, EveryOptionAndBox)
{
    w.render(reportOf({120, 100, 60, 80}));
    QTest::mouseClick(option(2), Qt::LeftButton);
    EXPECT_TRUE(timer(3)->isActive());
    EXPECT_EQ(timer(3)->interval(), 100);
    const QString angle = label("Label10")->text();
    w.Timer3_Timer();
    EXPECT_NE(label("Label10")->text(), angle);
    QTest::mouseClick(option(3), Qt::LeftButton);
    EXPECT_EQ(label("Label10")->text(), QStringLiteral("0°"));
    EXPECT_TRUE(timer(3)->isActive());
    QTest::mouseClick(option(1), Qt::LeftButton);
    EXPECT_FALSE(timer(3)->isActive());
    QTest::mouseClick(option(4), Qt::LeftButton);
    EXPECT_EQ(label("Label10")->text(), QStringLiteral("270°"));
    EXPECT_FALSE(label("Label19")->isVisibleTo(&w));  // S1 seen end-on
    QTest::mouseClick(option(5), Qt::LeftButton);
    EXPECT_FALSE(label("Label12")->isVisibleTo(&w));
    EXPECT_TRUE(label("Label19")->isVisibleTo(&w));
    EXPECT_EQ(w.sphere().tilt(), sv::sphere::kQuarterTurn);

    // Each box switches its overlay; its flag follows it.
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        const bool was = check(i)->isChecked();
        QTest::mouseClick(check(i), Qt::LeftButton, {}, QPoint(6, 8));
        EXPECT_NE(check(i)->isChecked(), was);
        EXPECT_EQ(w.sphere().overlay(static_cast<sv::sphere::Overlay>(i)), check(i)->isChecked());
    }
    EXPECT_TRUE(check(2)->isChecked());
    EXPECT_FALSE(check(5)->isChecked());
    // The next pixel switches the vertical circles on; their box stays as the user left it.
    w.render(reportOf({100, 120, 80, 60}));
    EXPECT_TRUE(w.sphere().overlay(sv::sphere::Overlay::VerticalCircles));
    EXPECT_FALSE(check(5)->isChecked());
}

// Leaving a box for another control applies its state once more: the vertical circles then show
// in a plane view too, and a flag that differed from its box follows it.
TEST_F(SphereWindowTest, LeavingABoxAppliesItOnceMore)
{
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w, svtest::kPatienceMs));
    w.render(reportOf({120, 100, 60, 80}));
    const auto shownChords = [&] {
        int n = 0;
        for (const auto& array : w.sphere().scene().chords)
            for (const auto& chord : array) n += chord.visible;
        return n;
    };
    QTest::mouseClick(option(3), Qt::LeftButton);  // S1-0-S3
    QTest::mouseClick(check(5), Qt::LeftButton, {}, QPoint(6, 8));  // off
    QTest::mouseClick(check(5), Qt::LeftButton, {}, QPoint(6, 8));  // on: only the flag in this view
    ASSERT_TRUE(check(5)->isChecked());
    EXPECT_TRUE(w.sphere().overlay(sv::sphere::Overlay::VerticalCircles));
    const int before = shownChords();
    QTest::keyClick(check(5), Qt::Key_Tab);  // the focus leaves the box
    EXPECT_NE(check(5)->hasFocus(), true);
    EXPECT_EQ(shownChords() - before, 96);

    // A new pixel sets the circles' flag although their box is off; leaving the box puts it off.
    QTest::mouseClick(check(5), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_FALSE(check(5)->isChecked());
    w.render(reportOf({100, 120, 80, 60}));
    ASSERT_TRUE(w.sphere().overlay(sv::sphere::Overlay::VerticalCircles));
    check(5)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check(5), Qt::Key_Tab);
    EXPECT_FALSE(w.sphere().overlay(sv::sphere::Overlay::VerticalCircles));

    // The segment box off: a state outside the ball shows its clamp mark; leaving the box applies
    // the box's state again and hides it.
    QTest::mouseClick(check(1), Qt::LeftButton, {}, QPoint(6, 8));
    ASSERT_FALSE(check(1)->isChecked());
    w.render(reportOf({200, 150, 0, 50}));
    ASSERT_TRUE(w.sphere().scene().line(53).visible);
    check(1)->setFocus(Qt::TabFocusReason);
    QTest::keyClick(check(1), Qt::Key_Tab);
    EXPECT_FALSE(w.sphere().scene().line(53).visible);
    EXPECT_FALSE(w.sphere().scene().line(21).visible);
}

}  // namespace
