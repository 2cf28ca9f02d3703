/*
 * Checks that a reset wipes earlier edits and gives object 1 its starting values, and that an
 * object number is read from the end of a window caption.
 */
#include <gtest/gtest.h>

#include "engine/app/session.h"

namespace sv {
namespace {

TEST(Session, StartupValues)
{
    Session s;
    // Object 3 is changed first, so the check for 0 below proves that the reset reaches it.
    s.object(3).ObjectZoom = 5;
    s.resetToStartup();
    const ImageObject& o1 = s.object(1);
    EXPECT_EQ(o1.ObjectZoom, 2);
    EXPECT_EQ(o1.ObjectActiveFrame, 1);
    EXPECT_EQ(o1.ObjectPointX, 1);
    EXPECT_EQ(o1.ObjectPointY, 1);
    EXPECT_FALSE(o1.ObjectPolarizerAngle.isSet());
    EXPECT_EQ(o1.ObjectMinBrightness, 65536);
    EXPECT_EQ(o1.ObjectMaxBrightness, -1);
    const ImageObject& o2 = s.object(2);
    EXPECT_EQ(o2.ObjectZoom, 0);
    EXPECT_EQ(o2.ObjectActiveFrame, 0);
    EXPECT_FALSE(o2.ObjectPolarizerAngle.isSet());
    EXPECT_EQ(s.object(3).ObjectZoom, 0);
    EXPECT_EQ(s.ObjectCount, 1);
    EXPECT_EQ(s.CurrentObject, 1);
}

TEST(Session, ObjectNumberFromCaption)
{
    // Digits count only at the very end: "Объект № 1 " ends in a blank and gives 0.
    struct Case {
        const char* caption;
        int expected;
    } cases[] = {
        {"Объект № 10", 10},      {"Объект № 3", 3},   {"Исходные изображения объекта № 7", 7},
        {"Дочерняя форма", 0},    {"", 0},             {"5", 5},
        {"Объект № 1 ", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(objectNumberFromCaption(c.caption), c.expected) << c.caption;
}

}  // namespace
}  // namespace sv
