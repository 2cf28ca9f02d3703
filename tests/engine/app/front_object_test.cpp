#include <gtest/gtest.h>

#include "engine/app/front_object.h"

namespace sv {
namespace {

TEST(FrontObjectCommands, FollowTheObjectItsSelectionAndTheMode)
{
    constexpr int kComposite = 0, kGradient = 6;
    struct Case {
        const char* what;
        bool computed;
        int kind;
        bool fitted;
        int mode;
        int objects;
        FrontObjectCommands want;  // saveMap, saveTable, loadItem, newObject, point, region, onSelection
    } cases[] = {
        {"empty object", false, SelectionPoint, false, kComposite, 3, {false, false, true, false, false, false, false}},
        {"empty object, a rectangle left", false, SelectionRectangle, false, kComposite, 3,
         {false, false, true, false, false, false, true}},
        {"point", true, SelectionPoint, false, kComposite, 3, {true, true, false, true, true, false, false}},
        {"rectangle", true, SelectionRectangle, false, kComposite, 3, {true, true, false, true, true, true, true}},
        {"cylinder", true, SelectionHorizontalCylinder, false, kComposite, 3, {true, true, false, true, true, true, true}},
        {"whole image", true, SelectionWholeImage, false, kComposite, 3, {true, true, false, true, true, true, false}},
        // The sphere tool before its boundary is fitted: the chosen point, no region, and the
        // transmission's caption names the image it is averaged over.
        {"ellipse being clicked", true, SelectionEllipse, false, kComposite, 3, {true, true, false, true, true, false, false}},
        {"fitted ellipse", true, SelectionEllipse, true, kComposite, 3, {true, true, false, true, true, true, true}},
        {"gradient map: no bitmap", true, SelectionPoint, false, kGradient, 3, {false, true, false, true, true, false, false}},
        {"ten objects: no new one", true, SelectionPoint, false, kComposite, kMaxObjects,
         {true, true, false, false, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o;
        if (c.computed) o.table.reset(3, 2);
        o.ObjectSelectionKind = static_cast<std::int16_t>(c.kind);
        o.ObjectSphereFitted = c.fitted;
        o.ObjectEllipseRadius = c.fitted ? 5.0f : 0.0f;
        o.ObjectMarkerShapeCount = 2;
        const FrontObjectCommands got = frontObjectCommands(o, c.mode, c.objects);
        EXPECT_EQ(got.saveMap, c.want.saveMap);
        EXPECT_EQ(got.saveTable, c.want.saveTable);
        EXPECT_EQ(got.loadItem, c.want.loadItem);
        EXPECT_EQ(got.newObject, c.want.newObject);
        EXPECT_EQ(got.pointCommand, c.want.pointCommand);
        EXPECT_EQ(got.regionCommands, c.want.regionCommands);
        EXPECT_EQ(got.transmissionOnSelection, c.want.transmissionOnSelection);
    }
}

}  // namespace
}  // namespace sv
