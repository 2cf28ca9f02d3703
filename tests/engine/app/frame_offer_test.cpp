// The frame offered for an object's active slot: from beside the object's own first frame, never a
// file the slot already holds, and a file of the same name elsewhere does not count as held.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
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

// A frame synth wrote (".f0") is offered only where it is what synth makes from the object's own
// frames: those loaded (a retake among them), and for a slot not loaded yet the take's file offered
// for it. An earlier run's, beside a take shot again, is offered for nothing.
TEST(FrameOffer, ASynthesisedFrameIsOfferedOnlyWhereTheObjectsFramesMakeIt)
{
    const sv::testing::TempFolder temp{"sv-frame-offer-synth"};
    const fs::path take = temp / "take";
    fs::create_directories(take);
    const auto frame = [](int seed) {
        return [seed](int x, int y) { return static_cast<std::uint16_t>(9000 + seed * 700 + (x * 37 + y * 91 + seed * 13) % 2000); };
    };
    const auto level = [&](int seed, int x, int y) { return static_cast<int>(frame(seed)(x, y)); };
    std::map<std::string, Bytes> files{{"p_0.f1", makeSt6(6, 4, {}, frame(1))},
                                       {"p_45.f1", makeSt6(6, 4, {}, frame(2))},
                                       {"p_90.f1", makeSt6(6, 4, {}, frame(3))}};
    const std::vector<std::string> names{"p_0.f1", "p_135.f0", "p_45.f1", "p_90.f1"};
    const auto synthesised = [&](int s0, int s45, int s90) {
        return makeSt6(6, 4, {}, [&, s0, s45, s90](int x, int y) {
            return static_cast<std::uint16_t>(std::clamp(level(s0, x, y) + level(s90, x, y) - level(s45, x, y), 0, 65535));
        });
    };
    const struct {
        const char* what;
        Bytes f0;
        int loaded;  // the plain slots loaded from the take, 1..loaded
        const char* offered;
        bool retake45 = false;  // the 45° slot loaded from a retake of another folder
    } cases[] = {
        {"the take's own, the 0° frame loaded", synthesised(1, 2, 3), 1, "p_135.f0"},
        {"the take's own, three frames loaded", synthesised(1, 2, 3), 3, "p_135.f0"},
        {"an earlier run's, the 0° frame loaded", synthesised(4, 5, 6), 1, ""},
        {"an earlier run's, three frames loaded", synthesised(4, 5, 6), 3, ""},
        {"one frame of the take's own in it", synthesised(1, 5, 3), 3, ""},
        {"the take's own, a retake in the 45° slot", synthesised(1, 2, 3), 3, "", true},
        {"made with the retake the 45° slot holds", synthesised(1, 5, 3), 3, "p_135.f0", true},
    };
    const fs::path retake = temp / "r" / "retake45.f1";
    fs::create_directories(retake.parent_path());
    const Bytes retakeBytes = makeSt6(6, 4, {}, frame(5));
    writeBytes(retake.string(), retakeBytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [name, bytes] : files) writeBytes((take / name).string(), bytes);
        writeBytes((take / "p_135.f0").string(), c.f0);
        Session s;
        s.resetToStartup();
        ImageObject& o = s.current();
        for (int slot = 1; slot <= c.loaded; ++slot) {
            o.ObjectActiveFrame = static_cast<std::int16_t>(slot);
            const std::string name = names[static_cast<std::size_t>(slot == 1 ? 0 : slot)];
            if (slot == 2 && c.retake45) ASSERT_TRUE(loadFrameIntoActiveSlot(s, s.CurrentObject, retakeBytes, retake, false, {}).loaded);
            else ASSERT_TRUE(loadFrameIntoActiveSlot(s, s.CurrentObject, files.at(name), take / name, false, {}).loaded);
        }
        o.ObjectActiveFrame = 4;
        EXPECT_EQ(offeredSibling(o, names), c.offered);
    }
}
