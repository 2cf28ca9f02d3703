// The gradation window's charts after a run over an ellipse: the points the worker laid out and the
// window copied make the picture the window draws from the run's own points.
#include <QImage>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/selection_walk.h"
#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/PictureBox.h"

namespace {

using GradationChartPoints = ObjectBoundWindows;

TEST_F(GradationChartPoints, TheLaidOutPointsDrawTheChartsTheWindowWouldDraw)
{
    computeCurrent(24, 18, 4, 3, 5, 3);
    sv::ImageObject& o = w->session().current();
    // A fitted circle over most of the picture.
    o.ObjectSelectionKind = sv::SelectionEllipse;
    o.ObjectSphereFitted = true;
    o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 12.5f;
    o.ObjectEllipseFocusY = o.ObjectEllipseLowerFocusY = 9.5f;
    o.ObjectEllipseRadius = 8.0f;
    o.EllipseBoxLeft = 4.5f, o.EllipseBoxTop = 1.5f, o.EllipseBoxWidth = o.EllipseBoxHeight = 16.0f;
    w->Timer2->stop();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    waitIdle();
    FormAnaliz2* f = gradationWindow(*w);
    ASSERT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
    const QImage shown1 = f->Picture1->surface().copy(), shown3 = f->Picture3->surface().copy();

    // The same run again, drawn by the window from its points alone.
    sv::ImageObject copy = o;
    const sv::GradationAnalysis again = sv::analyseGradations(copy, sv::walkedSelectionOf(copy), {});
    ASSERT_GT(again.directPoints.size(), 100u);
    f->drawRun(again, o.ObjectBrightnessAddition, w->session().CurrentObject, false, nullptr);
    EXPECT_EQ(f->Picture1->surface(), shown1);
    EXPECT_EQ(f->Picture3->surface(), shown3);
    // And the points are there: the walk's last point on the second chart keeps its colour.
    const auto last = std::find_if(again.directPoints.rbegin(), again.directPoints.rend(), [&](const sv::GradationPoint& p) {
        return p.onPicture3 && shown3.rect().contains(p.x, p.y);
    });
    ASSERT_NE(last, again.directPoints.rend());
    EXPECT_EQ(shown3.pixel(last->x, last->y), qRgb(last->colour.r, last->colour.g, last->colour.b));
}

}  // namespace
