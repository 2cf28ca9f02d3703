// What a slot takes, asked by every route that fills one: a file another slot holds, however its
// path is written, is refused naming that slot; size, depth and kind count against the object's
// other frames only, so the only frame may be replaced by any file and the object takes it on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/app/frame_load.h"
#include "engine/app/frame_offer.h"
#include "engine/app/session.h"
#include "engine/app/slot_verdict.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/engine/temp_folder.h"

using namespace sv;
using namespace svtest;
namespace fs = std::filesystem;

namespace {

struct SlotVerdictTest : ::testing::Test {
    const sv::testing::TempFolder temp{"sv-slot-verdict"};
    Session s;
    void SetUp() override
    {
        s.resetToStartup();
        for (const char* n : {"p_0.bmp", "p_45.bmp", "p_90.bmp", "p_135.bmp", "p_k45.bmp", "p_k135.bmp"})
            writeBytes(temp / n, makeBmp8(6, 4));
        writeBytes(temp / "p_45_rgb.bmp", makeBmp24(6, 4));
        writeBytes(temp / "big.bmp", makeBmp8(8, 4));
        writeBytes(temp / "p_45.f1", makeSt6(6, 4));
        writeBytes(temp / "cam.f1", makeSt6(5, 3));
    }
    ImageObject& o() { return s.current(); }
    FrameLoadOutcome load(int slot, const fs::path& file)
    {
        o().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        return loadFrameIntoActiveSlot(s, s.CurrentObject, file, true, {});
    }
};

}  // namespace

TEST_F(SlotVerdictTest, EachReasonIsRefusedInItsWordsByTheVerdictAndTheLoadAlike)
{
    o().ObjectFrameCount = 6;
    ASSERT_TRUE(load(1, temp / "p_0.bmp").loaded);
    ASSERT_TRUE(load(5, temp / "p_k45.bmp").loaded);
    fs::create_symlink(temp / "p_k45.bmp", temp / "link.bmp");
    const std::string slot5 = "Файл p_k45.bmp уже загружен как кадр с компенсатором для 45° объекта № 1";
    const struct {
        const char* what;
        fs::path file;
        SlotVerdict::Reason reason;
        std::string words;  // the start of the refusal
    } cases[] = {
        {"another slot's frame", temp / "p_k45.bmp", SlotVerdict::Reason::Held, slot5},
        {"the same file spelt otherwise", temp / "." / "sub" / ".." / "p_k45.bmp", SlotVerdict::Reason::Held, slot5},
        {"a link to it", temp / "link.bmp", SlotVerdict::Reason::Held,
         "Файл link.bmp уже загружен как кадр с компенсатором для 45° объекта № 1"},
        {"the first frame", temp / "p_0.bmp", SlotVerdict::Reason::Held, "Файл p_0.bmp уже загружен как кадр для 0° объекта № 1"},
        {"another depth", temp / "p_45_rgb.bmp", SlotVerdict::Reason::SizeDepth,
         "Файл p_45_rgb.bmp не может быть загружен: кадр 6 x 4, 24 бит на пиксель, а кадры объекта 6 x 4, 8 бит"},
        {"another size", temp / "big.bmp", SlotVerdict::Reason::SizeDepth, "Файл big.bmp не может быть загружен: кадр 8 x 4"},
        {"another kind, its bitmap beside it", temp / "p_45.f1", SlotVerdict::Reason::SizeDepth, "Файл p_45.f1"},
        {"a file that fits", temp / "p_135.bmp", SlotVerdict::Reason::None, ""},
    };
    fs::create_directories(temp / "sub");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SlotVerdict v = slotVerdictForFile(o(), 1, 6, c.file);
        EXPECT_EQ(v.reason, c.reason);
        EXPECT_EQ(v.words.substr(0, c.words.size()), c.words) << v.words;
        const FrameLoadOutcome out = load(6, c.file);
        EXPECT_EQ(out.loaded, c.reason == SlotVerdict::Reason::None);
        EXPECT_EQ(out.error, v.words);
        if (out.loaded) o().CurrentFrameLoaded[5] = false, o().FrameLoaded[5] = false, o().ObjectFramePaths[5] = {};
    }
}

TEST_F(SlotVerdictTest, AFileOfAnotherKindNamesTheFileBesideItThatFits)
{
    // A set of 8-bit Targa frames with one of them saved as a bitmap as well.
    TgaLayout grey;
    grey.type = 3;
    grey.width = 6;
    grey.height = 4;
    writeBytes(temp / "t_0.tga", makeTga(grey));
    writeBytes(temp / "t_45.tga", makeTga(grey));
    writeBytes(temp / "t_45.bmp", makeBmp8(6, 4));
    writeBytes(temp / "t_90.bmp", makeBmp8(6, 4));
    ASSERT_TRUE(load(1, temp / "t_0.tga").loaded);
    const SlotVerdict beside = slotVerdictForFile(o(), 1, 2, temp / "t_45.bmp");
    EXPECT_EQ(beside.reason, SlotVerdict::Reason::Kind);
    EXPECT_NE(beside.words.find("загрузите лежащий рядом файл t_45.tga в формате остальных."), std::string::npos) << beside.words;
    const SlotVerdict alone = slotVerdictForFile(o(), 1, 3, temp / "t_90.bmp");
    EXPECT_NE(alone.words.find("сохраните кадр в формате остальных."), std::string::npos) << alone.words;
    // The offer, asked for slot 2 with every file listed, proposes the one that fits.
    o().ObjectActiveFrame = 2;
    EXPECT_EQ(offeredSibling(o(), {"t_0.tga", "t_45.bmp", "t_45.tga", "t_90.bmp"}, 1), "t_45.tga");
}

TEST_F(SlotVerdictTest, TheOfferProposesOnlyWhatTheSlotTakes)
{
    // Beside an 8-bit set: a 24-bit copy and a camera file of the same angle; slot 5 holds p_45.bmp.
    ASSERT_TRUE(load(1, temp / "p_0.bmp").loaded);
    o().ObjectActiveFrame = 2;
    const std::vector<std::string> all{"p_0.bmp", "p_45.bmp", "p_45.f1", "p_45_rgb.bmp", "p_90.bmp"};
    EXPECT_EQ(offeredSibling(o(), all, 1), "p_45.bmp");
    ASSERT_TRUE(load(5, temp / "p_45.bmp").loaded);
    o().ObjectActiveFrame = 2;
    // The file that fits is another slot's: nothing is offered, neither it nor what does not fit.
    EXPECT_EQ(offeredSibling(o(), all, 1), "");
}

TEST_F(SlotVerdictTest, TheOnlyFrameIsReplacedByAnySizeDepthAndKindAndTheObjectTakesThemOn)
{
    const struct {
        const char* what;
        const char* file;
        int width, height, bits;
        FrameFormat format;
    } cases[] = {
        {"24-bit for 8-bit", "p_45_rgb.bmp", 6, 4, 24, FrameFormat::BM},
        {"8-bit for 24-bit", "p_0.bmp", 6, 4, 8, FrameFormat::BM},
        {"another size", "big.bmp", 8, 4, 8, FrameFormat::BM},
        {"a camera file of another size", "cam.f1", 5, 3, 16, FrameFormat::ST},
        {"back to a bitmap", "p_90.bmp", 6, 4, 8, FrameFormat::BM},
    };
    ASSERT_TRUE(load(1, temp / "p_45.bmp").loaded);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(slotVerdictForFile(o(), 1, 1, temp / c.file).takesOn);
        o().FrameLoaded[0] = false;  // a replacement, not a subtraction
        const FrameLoadOutcome out = load(1, temp / c.file);
        ASSERT_TRUE(out.loaded) << out.error;
        EXPECT_TRUE(out.firstFrame);
        EXPECT_EQ(o().ObjectWidth, c.width);
        EXPECT_EQ(o().ObjectHeight, c.height);
        EXPECT_EQ(o().ObjectBitsPerPixel, c.bits);
        EXPECT_EQ(o().frames.format, c.format);
        EXPECT_EQ(o().ObjectFramePaths[0][0], (temp / c.file).string());
    }
    // With a second frame in, the first slot no longer takes another size.
    o().FrameLoaded[0] = false;
    ASSERT_TRUE(load(2, temp / "p_45.bmp").loaded);
    EXPECT_EQ(slotVerdictForFile(o(), 1, 1, temp / "big.bmp").reason, SlotVerdict::Reason::SizeDepth);
}

// A slot reloaded with its own file takes it again: a replacement, not one file as two frames. Only a
// 24-bit frame's background taken from the very file the frame was read from is refused, as nothing
// would be left of the frame.
TEST_F(SlotVerdictTest, ASlotReloadedWithItsOwnFileTakesItUnlessItWouldSubtractItFromItself)
{
    writeBytes(temp / "c_0.bmp", makeBmp24(6, 4));
    writeBytes(temp / "c_45.bmp", makeBmp24(6, 4));
    const struct {
        const char* what;
        fs::path first, own;
        bool replaces;  // the next load into slot 2 replaces its frame rather than subtracts from it
        bool takes;
    } cases[] = {
        {"8-bit frames", temp / "p_0.bmp", temp / "p_45.bmp", false, true},
        {"a 24-bit frame replaced", temp / "c_0.bmp", temp / "c_45.bmp", true, true},
        {"a 24-bit frame's background", temp / "c_0.bmp", temp / "c_45.bmp", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        s.resetToStartup();
        ASSERT_TRUE(load(1, c.first).loaded);
        ASSERT_TRUE(load(2, c.own).loaded);
        if (c.replaces) o().FrameLoaded[1] = false;
        const SlotVerdict v = slotVerdictForFile(o(), 1, 2, c.own);
        EXPECT_EQ(v.takes(), c.takes) << v.words;
        const FrameLoadOutcome out = load(2, c.own);
        EXPECT_EQ(out.loaded, c.takes) << out.error;
        if (!c.takes) {
            EXPECT_EQ(out.error, "Файл c_45.bmp уже загружен как кадр для 45° объекта № 1: один файл - один кадр объекта.");
        }
        EXPECT_EQ(fs::path(o().ObjectFramePaths[1][0]).filename(), c.own.filename());
        EXPECT_TRUE(o().ObjectFramePaths[1][1].empty());
    }
}
