// The scale panel of the result window after every drawing of the main map: strips and labels
// found by their names, for the sample sphere and a hand-built six-frame object, with the marking
// off and on.
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/maps/map_render.h"
#include "tests/engine/maps/map_fixture.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

namespace {

using sv::testing::closeDialogs;

// The modes the main drawing itself draws (the others belong to renderers of their own).
std::vector<int> mainDrawingModes()
{
    std::vector<int> modes;
    // Mode 9 is left out by hand, the rest by the engine's own test, so a mode that moves to
    // another renderer drops out of the walk by itself.
    for (int m = 0; m <= 41; ++m)
        if (m != 9 && !sv::isOtherRendererMode(m)) modes.push_back(m);
    return modes;
}

struct ScalePanelWindow : sv::testing::QuietMainWindowTest {

    // Both lookups go by Qt object name and give null when no child of that type has it, so
    // renaming a widget breaks these tests at run time and not at compile time.
    QLabel* label(FormChildResult& r, const char* name) { return r.findChild<QLabel*>(QString::fromLatin1(name)); }
    PictureBox* strip(FormChildResult& r, const char* name) { return r.findChild<PictureBox*>(QString::fromLatin1(name)); }

    // Draws every mode with the marking off and on and checks what each scale must show.
    void walkModes(FormChildResult& r)
    {
        sv::Session& s = w->session();
        for (bool mark : {false, true}) {
            s.options.MarkOverRangePoints = mark;
            s.options.OverRangeMinFrames = 2;
            for (int mode : mainDrawingModes()) {
                SCOPED_TRACE("mode " + std::to_string(mode) + (mark ? " marking" : ""));
                s.DisplayMode = mode;
                MainMapDrawing::of(*w).drawObject(s.CurrentObject);
                // The drawing runs off the UI thread; the panel and widgets are read only once it
                // has landed.
                EXPECT_TRUE(sv::testing::mapsDrawn(*w));
                const sv::ScalePanel& p = r.scalePanel();
                // ASSERT leaves only walkModes, not the calling test, and guards the dereferences
                // of Picture1 below.
                ASSERT_TRUE(strip(r, "Picture1"));
                // isVisibleTo asks whether the strip would show if the result window were shown,
                // so the check doesn't depend on the window being on the screen.
                EXPECT_EQ(strip(r, "Picture1")->isVisibleTo(&r), p.picture(1).visible);
                EXPECT_EQ(strip(r, "Picture2")->isVisibleTo(&r), p.picture(2).visible);
                EXPECT_EQ(strip(r, "Picture3")->isVisibleTo(&r), p.picture(3).visible);
                EXPECT_FALSE(p.picture(1).ops.empty());  // every mode draws its scale
                QLabel* med = label(r, "LabelMed");
                EXPECT_EQ(med->y(), 0);
                EXPECT_EQ(med->x(), p.labelMed.left);
                EXPECT_EQ(med->text().toStdString(), p.labelMed.caption);
                // Pictures are numbered from 1, but the label arrays count from 0: labels[1] is
                // Label2, labels[5] is Label6 and labelM1[0] is LabelM1_1.
                EXPECT_EQ(label(r, "Label2")->isVisibleTo(&r), p.labels[1].visible);
                EXPECT_EQ(label(r, "Label6")->isVisibleTo(&r), p.labels[5].visible);
                QLabel* count = label(r, "LabelM1_1");
                EXPECT_EQ(count->y(), 0);
                EXPECT_EQ(count->text().toStdString(), p.labelM1[0].caption);
                // The strip shows the panel's picture.
                const QImage shown = strip(r, "Picture1")->surface();
                // The expected picture is rasterized afresh from the panel's drawing operations,
                // independently of what the widget holds.
                const sv::Raster expected = sv::rasterizeStrip(p.picture(1));
                if (shown.width() >= expected.width && shown.height() >= expected.height) {
                    // One sample point is compared, column 10 of row 20, which lies at index 20 *
                    // width + 10 in the row-by-row raster. The mask drops the alpha byte, so only
                    // the colour counts.
                    EXPECT_EQ(shown.pixel(10, 20) & 0xFFFFFFu, expected.pixels[20u * expected.width + 10] & 0xFFFFFFu);
                }
                // In these modes marking adds a second strip, and its first count label reads the
                // object's frame count, "6" for the six-frame object.
                const bool legend = mark && (mode == 0 || mode == 1 || mode == 3 || mode == 4 || mode == 11 ||
                                             mode == 12 || mode == 13 || (mode >= 20 && mode <= 22));
                if (legend) {
                    EXPECT_TRUE(p.picture(2).visible);
                    EXPECT_EQ(p.labelM1[0].caption, std::to_string(s.current().ObjectFrameCount));
                }
            }
        }
    }
};

TEST_F(ScalePanelWindow, SampleSphereInEveryModeMarkingOffAndOn)
{
    sv::testing::loadSampleSphere(*w);
    // A fatal failure inside the loader returns only from the loader, so the test has to stop
    // itself here.
    if (HasFatalFailure()) return;
    FormChildResult* r = w->resultWindow(w->session().CurrentObject, false);
    ASSERT_NE(r, nullptr);
    walkModes(*r);
    // The symbol of the intensity map stands in its fonts.
    w->session().options.MarkOverRangePoints = false;
    // The walk ends with marking on and in the last mode of the list, so the intensity map has to
    // be drawn again before its labels are read.
    w->session().DisplayMode = 1;
    MainMapDrawing::of(*w).drawObject(w->session().CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_TRUE(label(*r, "Label6")->isVisibleTo(r));
    // At 96 dpi these sizes are 13 and 9 pixels: Label7 is set smaller than the symbol in Label6.
    EXPECT_DOUBLE_EQ(label(*r, "Label6")->font().pointSizeF(), 9.75);
    EXPECT_DOUBLE_EQ(label(*r, "Label7")->font().pointSizeF(), 6.75);
    EXPECT_EQ(label(*r, "Label7")->text(), QStringLiteral("0"));
}

TEST_F(ScalePanelWindow, SixFrameObjectInEveryMode)
{
    sv::Session& s = w->session();
    sv::ImageObject& o = s.current();
    o = sv::testing::makeObject(12, 10, 6);
    // Planes are numbered from 1 and take 0.25, 0.5, 0.75, 1 and 0 in turn, so plane 5 is all zero
    // and plane 7 holds 0.5. The mean intensity and clipping planes are overwritten below and must
    // stay after this loop.
    for (int k = 1; k <= static_cast<int>(o.table.planes.size()); ++k) sv::testing::setAll(o, k, 0.25f * (k % 5));
    sv::testing::setAll(o, sv::PlaneMeanIntensity, 120.0f);
    sv::testing::setAll(o, sv::PlaneClipping, 12.0f);
    FormChildResult* r = w->resultWindow(s.CurrentObject, true);
    ASSERT_NE(r, nullptr);
    walkModes(*r);
}

}  // namespace
