// The frame offered for an object's active slot: from beside the object's own first frame, never a
// file the slot already holds, and a file of the same name elsewhere does not count as held.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/app/frame_load.h"
#include "engine/app/frame_offer.h"
#include "engine/app/session.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/engine/temp_folder.h"

using namespace sv;
using namespace svtest;
namespace fs = std::filesystem;

namespace {

struct FrameOfferTest : ::testing::Test {
    const sv::testing::TempFolder temp{"sv-frame-offer"};
    fs::path folder, elsewhere;
    std::vector<std::string> names{"a_0.bmp", "a_135.bmp", "a_45.bmp", "a_90.bmp", "b_45.bmp", "z_45.bmp"};
    void SetUp() override
    {
        folder = temp / "set";
        elsewhere = temp / "other";
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        for (const auto& n : names) writeBytes((folder / n).string(), makeBmp24(6, 4));
        writeBytes((elsewhere / "z_45.bmp").string(), makeBmp24(6, 4));
    }
    // An object whose first frame is a_0.bmp (6 x 4, 24 bits a pixel) in slot 1, with slot 2 active.
    ImageObject object() const
    {
        ImageObject o;
        o.ObjectWidth = 6;
        o.ObjectHeight = 4;
        o.ObjectBitsPerPixel = 24;
        o.FirstLoadedFrame = 1;
        o.FirstFrameFolder = folder.string();
        o.FirstFrameFileName = "a_0.bmp";
        o.ObjectActiveFrame = 2;
        return o;
    }
};

}  // namespace

TEST_F(FrameOfferTest, TheSlotsOwnFilesAreLeftOutAndTheLastOtherNameWins)
{
    const struct {
        const char* what;
        std::string frame, background;  // the files slot 2 holds
        const char* offered;
    } cases[] = {
        {"an empty slot", "", "", "z_45.bmp"},
        {"the slot's frame", (folder / "z_45.bmp").string(), "", "b_45.bmp"},
        {"its frame and background", (folder / "b_45.bmp").string(), (folder / "z_45.bmp").string(), "a_45.bmp"},
        {"a file of the same name elsewhere", (elsewhere / "z_45.bmp").string(), "", "z_45.bmp"},
        {"the same file by another spelling", (folder / "." / "z_45.bmp").string(), "", "b_45.bmp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = object();
        o.ObjectFramePaths[1][0] = c.frame;
        o.ObjectFramePaths[1][1] = c.background;
        o.CurrentFrameLoaded[1] = !c.frame.empty();
        EXPECT_EQ(offeredSibling(o, names), c.offered);
        // Held by another slot instead, the file is that slot's frame and offered for none other.
        ImageObject other = object();
        other.ObjectFramePaths[3][0] = c.frame;
        other.ObjectFramePaths[3][1] = c.background;
        other.CurrentFrameLoaded[3] = !c.frame.empty();
        EXPECT_EQ(offeredSibling(other, names), c.offered);
    }
}

// The first frame replaced by a file of another folder: the offer is sought beside the new first
// frame, never beside the file it replaced, and never offers the file a slot already holds.
TEST_F(FrameOfferTest, AReplacedFirstFrameIsTheOneTheOfferFollows)
{
    const fs::path take = temp / "take";
    fs::create_directories(take);
    for (const char* n : {"t_0.bmp", "t_45.bmp", "t_90.bmp"}) writeBytes((take / n).string(), makeBmp24(6, 4));
    Session s;
    s.resetToStartup();
    const auto load = [&](const fs::path& file) {
        const Bytes bytes = makeBmp24(6, 4);
        return loadFrameIntoActiveSlot(s, s.CurrentObject, bytes, file, false, {});
    };
    ImageObject& o = s.current();
    ASSERT_TRUE(load(folder / "a_0.bmp").loaded);
    o.ObjectActiveFrame = 1;
    o.FrameLoaded[0] = false;  // a replacement, not a subtraction
    ASSERT_TRUE(load(take / "t_0.bmp").loaded);
    EXPECT_EQ(fs::path(o.FirstFrameFolder), take);
    EXPECT_EQ(o.FirstFrameFileName, "t_0.bmp");
    o.ObjectActiveFrame = 2;
    EXPECT_EQ(offeredSibling(o, {"t_0.bmp", "t_45.bmp", "t_90.bmp"}), "t_45.bmp");
}

TEST_F(FrameOfferTest, NoOfferWithoutAFirstFrameForTheCompensatorOrTheFirstFramesSlot)
{
    ImageObject none = object();
    none.FirstLoadedFrame = 0;
    none.FirstFrameFileName.clear();
    EXPECT_EQ(offeredSibling(none, names), "");
    ImageObject compensator = object();
    compensator.ObjectActiveFrame = 5;
    EXPECT_EQ(offeredSibling(compensator, names), "");
    ImageObject firstSlot = object();
    firstSlot.FirstLoadedFrame = 2;
    firstSlot.FirstFrameFileName = "a_45.bmp";
    EXPECT_EQ(offeredSibling(firstSlot, names), "");
    EXPECT_EQ(offeredSibling(object(), names), "z_45.bmp");
}
