// The map drawing runs off the UI thread under the progress pointer, and a drawing that runs out
// of memory is a refusal that leaves the map and the object as they were.
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <random>

#include "tests/ui/progress_pacing.h"
#include "tests/ui/sample_sphere.h"
#include "ui/core/background_work.h"
#include "ui/result/FormChildResult.h"

namespace {

// The computed sample sphere made into a large object: a table of n × n random values.
void enlarge(sv::ImageObject& o, int n)
{
    o.ObjectWidth = o.ObjectHeight = n;
    o.ObjectZoom = 1;
    o.table.reset(n, n);
    std::mt19937 gen(3);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto& plane : o.table.planes)
        for (float& v : plane) v = unit(gen);
    for (int k : {sv::PlaneMeanIntensity, sv::PlaneI0, sv::PlaneI45, sv::PlaneI90, sv::PlaneI135})
        for (float& v : o.table.planes[static_cast<std::size_t>(k - 1)]) v *= 255.0f;
}

struct MapProgress : sv::testing::QuietMainWindowTest {};

TEST_F(MapProgress, TheDrawingOfALargeMapStepsThroughTheProgressPictures)
{
    sv::testing::loadSampleSphere(*w);
    sv::ImageObject& o = w->session().current();
    enlarge(o, 1024);
    // The composite map, a map of every pixel and a neighbourhood map (two rows fewer).
    for (int mode : {0, 1, 6}) {
        ProgressPacing pacing;
        w->session().DisplayMode = mode;
        w->redrawMainMap();
        ASSERT_TRUE(sv::testing::mapsDrawn(*w));
        const std::vector<int> shown = pacing.shown();
        // Pictures 1 to 9 in increasing order: bands of rows finish together, so one may be
        // skipped (the first as well, when the first bands end together on a busy machine), and
        // the last band may end within a picture's reach.
        ASSERT_GE(shown.size(), 6u) << mode;
        EXPECT_LE(shown.front(), 2) << mode;
        EXPECT_GE(shown.back(), 8) << mode;
        for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]) << mode;
        EXPECT_FALSE(pacing.sawWaitCursor) << mode;
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << mode;
        EXPECT_EQ(w->resultWindow(w->session().CurrentObject)->mapImage().width(), 1024) << mode;
    }
}

}  // namespace
