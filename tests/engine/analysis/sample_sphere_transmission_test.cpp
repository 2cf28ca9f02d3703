// The compensator transmission of the six-frame sample sphere over its boundary circle: of the
// pixels inside, those with both harmonics non-zero make the mean (7 430 of 7 976; 7 849 have one
// of them non-zero, and would give 1.0020).
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/analysis/poincare_section.h"
#include "engine/analysis/selection_walk.h"
#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/compute/object_fill.h"

namespace sv {
namespace {

TEST(SampleSphereTransmission, TheBoundaryCircleAveragesPixelsOfBothHarmonics)
{
    const auto folder = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples" / "sphere-bmp8";
    if (!std::filesystem::exists(folder / "compensator")) GTEST_SKIP() << "no six-frame sample sphere";
    Session s;
    s.resetToStartup();
    for (const char* name : {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp",
                             "compensator/sphere_45_qwp.bmp", "compensator/sphere_135_qwp.bmp"}) {
        const auto out = loadFrameIntoActiveSlot(s, s.CurrentObject, folder / name, true, {});
        ASSERT_TRUE(out.loaded) << name << ": " << out.error;
    }
    ImageObject& o = s.current();
    o.ObjectFrameCount = o.loadedFrameCount();
    ASSERT_EQ(o.ObjectFrameCount, 6);
    float deficit = 0.0f;
    ЗаполнениеМассива(o, deficit);
    // The sphere's outline: a circle of radius 0.42 of the height about the picture's middle.
    const float cx = 80.5f, cy = 60.5f, r = 50.4f;
    o.ObjectSelectionKind = SelectionEllipse;
    o.ObjectSphereFitted = true;
    o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = cx;
    o.ObjectEllipseFocusY = o.ObjectEllipseLowerFocusY = cy;
    o.ObjectEllipseRadius = r;
    o.EllipseBoxLeft = cx - r, o.EllipseBoxTop = cy - r, o.EllipseBoxWidth = o.EllipseBoxHeight = 2 * r;
    int inside = 0, both = 0;
    walkSelection(walkedSelectionOf(o), o.table, [&](int x, int y) {
        ++inside;
        both += o.table.at(x, y, PlaneA2) != 0.0f && o.table.at(x, y, PlaneB2) != 0.0f;
    });
    EXPECT_EQ(inside, 7976);
    EXPECT_EQ(both, 7430);
    EXPECT_EQ(compensatorTransmission(o, '.').text, "Средний коэффициент пропускания 1.0021");
}

}  // namespace
}  // namespace sv
