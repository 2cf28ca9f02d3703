// The alignment of an object's frames goes on to the object that takes its place only when that
// one names the same frame files (backgrounds included) at the same size and read the same
// pictures from them.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "engine/app/project_replacement.h"
#include "engine/model/image_object.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

std::string pathOf(const std::filesystem::path& p)
{
    const auto u8 = p.u8string();
    return std::string(u8.begin(), u8.end());
}

TEST(FrameAlignment, GoesOnOnlyToTheSameFramesAtTheSameSize)
{
    const sv::testing::TempFolder temp("sv-frame-alignment");
    const std::filesystem::path& folder = temp.path();
    std::filesystem::create_directories(folder / "sub");
    for (const char* name : {"a1.bmp", "a2.bmp", "a3.bmp", "a4.bmp", "b4.bmp", "bg.bmp"})
        std::ofstream(folder / name) << "x";
    const auto file = [&](const char* name) { return pathOf(folder / name); };

    ImageObject aligned;
    aligned.ObjectWidth = 200;
    aligned.ObjectHeight = 150;
    for (int k = 1; k <= 4; ++k) aligned.ObjectFramePaths[static_cast<std::size_t>(k - 1)][0] = file(("a" + std::to_string(k) + ".bmp").c_str());
    aligned.ObjectFramePaths[1][1] = file("bg.bmp");
    aligned.ObjectShiftChecked = true;
    aligned.FrameShiftX[3] = 1;
    aligned.FrameShiftY[2] = -2;
    aligned.ReferenceFrame = 2;
    // What was read from the files: a small picture per slot.
    aligned.frames.reset(4, 3, FrameFormat::BM);
    aligned.frames.bitsPerPixel = 8;
    for (int k = 1; k <= 4; ++k) {
        auto& px = aligned.frames.slot8(k);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint8_t>(i * k);
    }
    aligned.frames.slot8(6).assign(aligned.frames.slot8(1).size(), 9);

    const struct {
        const char* what;
        std::function<void(ImageObject&)> change;
        bool kept;
    } cases[] = {
        {"the same files and size", [](ImageObject&) {}, true},
        {"the same files written another way",
         [&](ImageObject& o) { o.ObjectFramePaths[0][0] = pathOf(folder / "sub" / ".." / "." / "a1.bmp"); }, true},
        {"another 135° frame", [&](ImageObject& o) { o.ObjectFramePaths[3][0] = file("b4.bmp"); }, false},
        {"no background", [](ImageObject& o) { o.ObjectFramePaths[1][1].clear(); }, false},
        {"a background more", [&](ImageObject& o) { o.ObjectFramePaths[2][1] = file("bg.bmp"); }, false},
        {"a frame fewer", [](ImageObject& o) { o.ObjectFramePaths[3][0].clear(); }, false},
        {"another size", [](ImageObject& o) { o.ObjectWidth = 160; }, false},
        {"another picture in the same file", [](ImageObject& o) { o.frames.slot8(4)[7] ^= 1; }, false},
        {"another palette", [](ImageObject& o) { o.frames.palettes[0].green[3] = 1; }, false},
        {"a slot read before and not now", [](ImageObject& o) { o.frames.pixels8[5].clear(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject next;
        next.ObjectWidth = aligned.ObjectWidth;
        next.ObjectHeight = aligned.ObjectHeight;
        next.ObjectFramePaths = aligned.ObjectFramePaths;
        next.frames = aligned.frames;
        c.change(next);
        EXPECT_EQ(takeAlignmentOfSameFrames(next, frameAlignmentOf(aligned)), c.kept);
        EXPECT_EQ(next.ObjectShiftChecked, c.kept);
        EXPECT_EQ(next.shiftX(4), c.kept ? 1 : 0);
        EXPECT_EQ(next.shiftY(3), c.kept ? -2 : 0);
        EXPECT_EQ(next.ReferenceFrame, c.kept ? 2 : 1);
    }

    // An object never aligned hands on nothing, nor does one without frames.
    ImageObject unaligned = aligned;
    unaligned.ObjectShiftChecked = false;
    ImageObject next = aligned;
    next.ObjectShiftChecked = false;
    next.FrameShiftX = {};
    EXPECT_FALSE(takeAlignmentOfSameFrames(next, frameAlignmentOf(unaligned)));
    EXPECT_FALSE(next.ObjectShiftChecked);
    ImageObject empty;
    empty.ObjectShiftChecked = true;
    empty.ObjectWidth = 200;
    empty.ObjectHeight = 150;
    ImageObject none;
    none.ObjectWidth = 200;
    none.ObjectHeight = 150;
    EXPECT_FALSE(takeAlignmentOfSameFrames(none, frameAlignmentOf(empty)));
}

}  // namespace
}  // namespace sv
