// The frame-load command without windows: slot bookkeeping, checks, subtraction, synthesis offer,
// computation start and the next slot.
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/export/map_image.h"
#include "engine/maps/frame_raster.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

// Runs a real Session with windows and computation left out. Each successful load moves the
// object's active slot on to the next empty one, so consecutive calls to load fill consecutive
// slots, and a test that wants a particular slot sets ObjectActiveFrame first.
struct Loader {
    Session s;
    int starts = 0;
    // The hook only counts, so a test can tell how many times a computation would have begun. It
    // captures this: a copy of a Loader would go on counting in the object it was copied from.
    FrameLoadHooks hooks{[this](Session&) { ++starts; }};
    bool compensator = false;

    Loader() { s.resetToStartup(); }
    // The bytes go in directly; the path supplies the file name, whose suffix decides whether and
    // how the bytes are read. The object filled is whichever one is current at the moment of the
    // call.
    FrameLoadOutcome load(const Bytes& b, const std::string& name)
    {
        return loadFrameIntoActiveSlot(s, s.CurrentObject, b, std::filesystem::path("/data") / name, compensator, hooks);
    }
    // Looked up afresh on each call, so after a test changes CurrentObject the same expression
    // means another object.
    ImageObject& o() { return s.current(); }
};

}  // namespace

// Loads slots 1 to 4 without ever setting the active slot: each load has to advance it itself.
// Only the last load, which completes the four-frame object, may start the computation.
TEST(FrameLoad, FourFramesInOrderStartTheComputation)
{
    Loader l;
    const char* captions[] = {"Загрузить изображение для 45°...", "Загрузить изображение для 90°...",
                              "Загрузить изображение для 135°..."};
    // Both tables are indexed by the slot just filled but describe the slot after it: entry 0
    // belongs to slot 2, the 45° frame.
    const int styles[] = {5, 3, 4};
    for (int slot = 1; slot <= 3; ++slot) {
        const auto out = l.load(makeBmp24(6, 4), "f" + std::to_string(slot) + ".bmp");
        ASSERT_TRUE(out.loaded) << out.error;
        EXPECT_EQ(out.slot, slot);
        EXPECT_EQ(out.fileLabel, "f" + std::to_string(slot) + ".bmp");
        EXPECT_EQ(out.next.slot, slot + 1);
        EXPECT_EQ(out.next.caption, captions[slot - 1]);
        EXPECT_EQ(out.next.fillStyle, styles[slot - 1]);
        EXPECT_EQ(l.o().ObjectActiveFrame, slot + 1);
        EXPECT_FALSE(out.computationStarted);
    }
    EXPECT_EQ(l.o().ObjectSynthesisButton, 4);  // offered for 135° after 0°, 45°, 90°
    EXPECT_EQ(l.s.current().FirstLoadedFrame, 1);
    EXPECT_EQ(l.s.current().FirstFrameFileName, "f1.bmp");
    EXPECT_EQ(l.s.current().FirstFrameFolder, "/data");
    EXPECT_EQ(l.o().FirstFrameResolution.SourceXPelsPerMeter, 2835);
    // The first index is the slot less one; the second is 0 for the frame itself and 1 for a
    // background subtracted from it.
    EXPECT_EQ(l.o().ObjectFramePaths[1][0], "/data/f2.bmp");
    const auto last = l.load(makeBmp24(6, 4), "f4.bmp");
    ASSERT_TRUE(last.loaded);
    // The frame for 135° has now been loaded from a file, so the offer to synthesise slot 4 is
    // withdrawn, and the outcome names the button to hide.
    EXPECT_EQ(last.hiddenSynthesisButton, 4);
    EXPECT_TRUE(last.computationStarted);
    EXPECT_EQ(l.starts, 1);
    EXPECT_FALSE(last.next.changed);  // four-frame object, all loaded
    for (int k = 0; k < 4; ++k) EXPECT_TRUE(l.o().FrameLoaded[k]);
    // Three bytes a pixel with no row padding: 6 × 3 = 18 bytes a row and 72 for four rows, where
    // the bitmap file pads each row to 20.
    EXPECT_EQ(l.o().frames.pixels8[3].size(), 6u * 4 * 3);
}

// Fills 45°, 90° and 135° so that 0° is the one frame lacking, once with bitmaps and once with
// Targas. The offer is made for both, but enabled for bitmaps alone.
TEST(FrameLoad, SynthesisOfferForTheMissingSlot)
{
    for (bool targa : {false, true}) {
        Loader l;
        l.o().ObjectActiveFrame = 2;
        auto file = [&] { return targa ? makeTga(TgaLayout{}) : makeBmp24(4, 3); };
        const std::string ext = targa ? ".tga" : ".bmp";
        ASSERT_TRUE(l.load(file(), "a45" + ext).loaded);
        EXPECT_EQ(l.o().ObjectActiveFrame, 1);  // slot 1 is the first empty one
        // After each load the active slot falls back to 1, the lowest empty one, so it is set by
        // hand here and before the 135° frame to keep slot 1 empty.
        l.o().ObjectActiveFrame = 3;
        ASSERT_TRUE(l.load(file(), "a90" + ext).loaded);
        l.o().ObjectActiveFrame = 4;
        const auto out = l.load(file(), "a135" + ext);
        ASSERT_TRUE(out.loaded);
        EXPECT_EQ(out.synthesisButton, 1);
        EXPECT_EQ(out.synthesisEnabled, !targa);  // a Targa frame cannot be synthesised
        EXPECT_EQ(l.o().ObjectSynthesisButton, 1);
        EXPECT_EQ(out.next.slot, 1);
        EXPECT_EQ(out.next.caption, "Загрузить изображение для 0°...");
        EXPECT_EQ(out.next.fillStyle, 2);
    }
}

// Three loads into slot 1: the first fills it, the second is subtracted from it, and the third
// replaces the result.
TEST(FrameLoad, SecondLoadOfATwentyFourBitBitmapSubtracts)
{
    Loader l;
    // A uniform frame makes the expected difference the same at every pixel and channel.
    auto frame = [](std::uint8_t v) { return makeBmp24(3, 2, false, [v](int, int) { return Rgb{v, v, v}; }); };
    ASSERT_TRUE(l.load(frame(200), "scene.bmp").loaded);
    // The first load moved the active slot to 2; without this line the dark frame would fill that
    // slot instead of being subtracted.
    l.o().ObjectActiveFrame = 1;
    EXPECT_TRUE(reloadSubtracts(l.o(), 1));
    EXPECT_EQ(reloadWarningText(1),
              "Внимание! Повторный вызов загрузки при 0° -\r\nэто загрузка кадра для вычитания из уже загруженного.\r\n"
              "Используется для подавления фонового излучения, чтобы\r\nоставить только нужный тип освещения.");
    const auto sub = l.load(frame(50), "dark.bmp");
    ASSERT_TRUE(sub.loaded);
    EXPECT_TRUE(sub.subtracted);
    EXPECT_EQ(sub.backgroundLabel, "— dark.bmp");
    // The scene is still the slot's frame, so the outcome gives no new file label and reports the
    // dark file as background only.
    EXPECT_TRUE(sub.fileLabel.empty());
    EXPECT_EQ(l.o().ObjectFramePaths[0][0], "/data/scene.bmp");
    EXPECT_EQ(l.o().ObjectFramePaths[0][1], "/data/dark.bmp");
    // The arguments are slot, x, y and channel, with x and y counted from 1. The level is 200 - 50
    // = 150.
    EXPECT_EQ(l.o().frames.channel(1, 2, 2, 1), 150);
    EXPECT_FALSE(l.o().FrameLoaded[0]);  // the next load replaces without a warning
    EXPECT_FALSE(reloadSubtracts(l.o(), 1));
    l.o().ObjectActiveFrame = 1;
    const auto again = l.load(frame(30), "scene2.bmp");
    EXPECT_FALSE(again.subtracted);
    EXPECT_EQ(again.fileLabel, "scene2.bmp");
    // The new file's own level: a second subtraction would have given 150 - 30 = 120.
    EXPECT_EQ(l.o().frames.channel(1, 1, 1, 0), 30);
    // The dark frame was taken from the old pixels, so its path must go when they are replaced.
    EXPECT_TRUE(l.o().ObjectFramePaths[0][1].empty());
}

// Camera frames are not subtracted: a second file for the slot takes the place of the first, in
// the pixels and in the recorded path, and the slot still counts as loaded.
TEST(FrameLoad, ReloadOfOtherKindsReplacesAndIsRecordedAsTheFrame)
{
    Loader l;
    ASSERT_TRUE(l.load(makeSt6(3, 2), "a.f1").loaded);
    l.o().ObjectActiveFrame = 1;
    EXPECT_FALSE(reloadSubtracts(l.o(), 1));
    const auto out = l.load(makeSt6(3, 2, {}, [](int, int) { return std::uint16_t{7}; }), "b.f1");
    ASSERT_TRUE(out.loaded);
    EXPECT_FALSE(out.subtracted);
    EXPECT_EQ(out.fileLabel, "b.f1");
    EXPECT_EQ(l.o().ObjectFramePaths[0][0], "/data/b.f1");
    EXPECT_TRUE(l.o().FrameLoaded[0]);
    EXPECT_EQ(l.o().frames.value16(1, 3, 2), 7);
    EXPECT_EQ(l.o().ObjectMinBrightness, 7);  // the range only widens
}

// A load told what it would do to its slot does that or nothing: it judges the slot and the file
// when it acts, and where that differs it leaves the object as it was and says what it would do.
TEST(FrameLoad, ALoadDoesWhatTheUserWasToldOrNothing)
{
    // All three are 3 × 2 with 24 bits, so size and depth never cause a refusal below; only the
    // kind of file and what the user was told can.
    const Bytes grey24 = makeBmp24(3, 2, false, [](int, int) { return Rgb{200, 200, 200}; });
    const Bytes dark24 = makeBmp24(3, 2, false, [](int, int) { return Rgb{50, 50, 50}; });
    const Bytes tga24 = makeTga({.type = 2, .width = 3, .height = 2});
    // The field before is judged from the slot alone, as no file is chosen yet, while act also
    // depends on the chosen file.
    const struct Case {
        const char* what;
        Bytes held;       // slot 1's frame (empty: none)
        Bytes chosen;
        Reload before;    // what the user is told before the file is chosen
        Reload act;       // what loading the chosen file does
        const char* heldName;
        const char* chosenName;
    } cases[] = {
        {"an empty slot", {}, grey24, Reload::Fill, Reload::Fill, "", "b.bmp"},
        {"a 24-bit bitmap", grey24, dark24, Reload::Subtract, Reload::Subtract, "a.bmp", "b.bmp"},
        {"an 8-bit bitmap", makeBmp8(3, 2), makeBmp8(3, 2, false, 16), Reload::Replace, Reload::Replace, "a.bmp", "b.bmp"},
        {"an ST-6 frame", makeSt6(3, 2), makeSt6(3, 2), Reload::Replace, Reload::Replace, "a.f1", "b.f1"},
    };
    // Four cases by three answers make twelve loads. The empty slot accepts all three and each
    // other case only its own, so six load and six are held back.
    for (const Case& c : cases)
        for (const Reload told : {Reload::Fill, Reload::Subtract, Reload::Replace}) {
            SCOPED_TRACE(std::string(c.what) + ", told " + std::to_string(static_cast<int>(told)));
            Loader l;
            if (!c.held.empty()) {
                ASSERT_TRUE(l.load(c.held, c.heldName).loaded);
                ASSERT_TRUE(l.load(c.held, c.heldName).loaded);  // slot 2: the next slot is 3
                l.o().ObjectActiveFrame = 1;
            }
            EXPECT_EQ(reloadOf(l.o(), 1), c.before);
            // A copy, since o() refers to the live object that the load may change.
            const ImageObject before = l.o();
            l.hooks.told = told;
            const auto out = l.load(c.chosen, c.chosenName);
            // Filling an empty slot destroys nothing, so it goes ahead whatever was told; a
            // subtraction or a replacement must match exactly.
            const bool agrees = c.act == Reload::Fill || c.act == told;
            EXPECT_EQ(out.loaded, agrees);
            if (agrees) {
                EXPECT_FALSE(out.untold);
                EXPECT_EQ(out.subtracted, c.act == Reload::Subtract);
                continue;
            }
            ASSERT_TRUE(out.untold);
            EXPECT_EQ(*out.untold, c.act);
            // A withheld subtraction shows the usual reload warning. A withheld replacement is
            // compared by its opening only (rfind from position 0 is a prefix test), which must
            // name the file that would be lost.
            if (c.act == Reload::Subtract) EXPECT_EQ(out.untoldText, reloadWarningText(1));
            else EXPECT_EQ(out.untoldText.rfind("Внимание! Повторный вызов загрузки при 0° -\r\nэто загрузка кадра вместо уже загруженного " + std::string(c.heldName) + ".", 0), 0u) << out.untoldText;
            // Holding back is not a failure: the error stays empty, and untold is what
            // distinguishes it from a refused file.
            EXPECT_TRUE(out.error.empty());
            EXPECT_TRUE(out.frameFileName.empty());
            // Both stores are compared because the cases include camera frames, whose values lie
            // in pixels16, as well as bitmaps in pixels8.
            EXPECT_EQ(l.o().frames.pixels8, before.frames.pixels8);
            EXPECT_EQ(l.o().frames.pixels16, before.frames.pixels16);
            EXPECT_EQ(l.o().ObjectFramePaths, before.ObjectFramePaths);
            EXPECT_EQ(l.o().FrameLoaded, before.FrameLoaded);
            EXPECT_EQ(l.o().ObjectActiveFrame, 1);
        }
    // A 24-bit Targa chosen for a 24-bit bitmap's slot cannot be subtracted: where that slot holds
    // the object's only frame it would replace it, which the user was not told; beside the
    // bitmaps of other slots it is a frame of another kind and refused as such, whatever was told.
    for (const bool onlyFrame : {true, false})
        for (const Reload told : {Reload::Subtract, Reload::Replace}) {
            SCOPED_TRACE(std::string(onlyFrame ? "only frame" : "beside another") + ", told " + std::to_string(static_cast<int>(told)));
            Loader l;
            ASSERT_TRUE(l.load(grey24, "a.bmp").loaded);
            // The second bitmap goes into slot 2. With it there, a Targa in slot 1 would leave two
            // kinds in one object.
            if (!onlyFrame) { ASSERT_TRUE(l.load(grey24, "a.bmp").loaded); }
            l.o().ObjectActiveFrame = 1;
            const ImageObject before = l.o();
            l.hooks.told = told;
            const auto out = l.load(tga24, "b.tga");
            if (onlyFrame && told == Reload::Replace) {
                EXPECT_TRUE(out.loaded);
                EXPECT_FALSE(out.subtracted);
                continue;
            }
            EXPECT_FALSE(out.loaded);
            if (onlyFrame) {
                ASSERT_TRUE(out.untold);
                EXPECT_EQ(*out.untold, Reload::Replace);
            } else {
                // The clash of kinds takes precedence over the comparison with what was told: even
                // for told Subtract, where the load would not subtract, untold stays empty.
                EXPECT_FALSE(out.untold);
                EXPECT_EQ(out.frameKind, FrameKind::ColourTarga);
                EXPECT_EQ(out.objectKind, FrameKind::ColourBitmap);
            }
            EXPECT_EQ(l.o().frames.pixels8, before.frames.pixels8);
            EXPECT_EQ(l.o().ObjectFramePaths, before.ObjectFramePaths);
        }
}

// Five files that slot 2 must refuse, each for its own reason, with one Loader throughout: a
// refusal has to leave the slot active and empty for the next case to meet the same state.
TEST(FrameLoad, MismatchedOrBrokenFilesLoadNothing)
{
    Loader l;
    ASSERT_TRUE(l.load(makeBmp24(4, 3), "a.bmp").loaded);
    const auto before = l.o().frames.pixels8;
    const ImageObject snapshot = l.o();
    // In order: another width, another depth, a 16-bit camera frame, a bitmap cut off after four
    // bytes, and a sound bitmap under a suffix that is not read.
    const struct {
        Bytes bytes;
        const char* name;
    } cases[] = {
        {makeBmp24(5, 3), "wide.bmp"},
        {makeBmp8(4, 3), "eight.bmp"},
        {makeSt6(4, 3), "cam.f1"},
        {Bytes{'B', 'M', 0, 0}, "cut.bmp"},
        {makeBmp24(4, 3), "name.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto out = l.load(c.bytes, c.name);
        EXPECT_FALSE(out.loaded);
        EXPECT_NE(out.error.find(c.name), std::string::npos) << out.error;
        EXPECT_EQ(l.o().ObjectActiveFrame, 2);
        EXPECT_FALSE(l.o().FrameLoaded[1]);
        EXPECT_FALSE(l.o().CurrentFrameLoaded[1]);
        EXPECT_TRUE(l.o().ObjectFramePaths[1][0].empty());
    }
    // Checked once after the loop, so it covers the effect of all the refusals together on the
    // frame already held.
    EXPECT_EQ(l.o().frames.pixels8, before);
    EXPECT_EQ(l.o().ObjectWidth, snapshot.ObjectWidth);
}

TEST(FrameLoad, FailedFirstFrameLeavesTheObjectUnset)
{
    Loader l;
    // The bytes are a valid bitmap and only the suffix is refused. The object must not take its
    // size or first-frame name from a file that was not loaded.
    const auto out = l.load(makeBmp24(4, 3, false, testColour), "x.png");
    EXPECT_FALSE(out.loaded);
    EXPECT_EQ(l.s.current().FirstLoadedFrame, 0);
    EXPECT_EQ(l.o().ObjectWidth, 0);
    EXPECT_TRUE(l.s.current().FirstFrameFileName.empty());
}

// Four frames complete an ordinary object but not this one: the computation must wait for slots 5
// and 6, and then start once.
TEST(FrameLoad, SixFrameObjectWaitsForBothCompensatorFrames)
{
    Loader l;
    l.compensator = true;
    l.o().ObjectFrameCount = 6;
    for (int k = 1; k <= 4; ++k) ASSERT_TRUE(l.load(makeBmp24(2, 2), "f.bmp").loaded);
    EXPECT_EQ(l.starts, 0);
    EXPECT_EQ(l.o().ObjectActiveFrame, 5);
    const auto five = l.load(makeBmp24(2, 2), "c45.bmp");
    EXPECT_FALSE(five.computationStarted);
    EXPECT_EQ(five.next.slot, 6);
    // Slots 5 and 6 are the quarter-wave frames for 45° and 135°; their marker labels are 1 and 3.
    EXPECT_EQ(five.next.markerTopLabel, 3);
    EXPECT_EQ(five.next.caption, "Загрузить для 135° со сдвигом на четверть волны...");
    const auto six = l.load(makeBmp24(2, 2), "c135.bmp");
    EXPECT_TRUE(six.computationStarted);
    EXPECT_EQ(l.starts, 1);
}

// Tests the choice of slot alone, on flags where index 0 is slot 1. The second argument says
// whether slots 5 and 6 take part: with the first four loaded, false leaves nothing to move to and
// true gives 5.
TEST(FrameLoad, NextSlotTable)
{
    std::array<bool, 6> loaded{true, true, true, true, false, false};
    EXPECT_FALSE(chooseNextSlot(loaded, false).changed);
    const NextSlot five = chooseNextSlot(loaded, true);
    EXPECT_EQ(five.slot, 5);
    EXPECT_EQ(five.fillStyle, 7);
    EXPECT_EQ(five.markerTopLabel, 1);
    EXPECT_EQ(five.caption, "Загрузить для 45° со сдвигом на четверть волны...");
    // With slots 2, 4, 5 and 6 empty the lowest is chosen, so a gap among the first four comes
    // before the compensator frames.
    loaded = {true, false, true, false, false, false};
    EXPECT_EQ(chooseNextSlot(loaded, true).slot, 2);
    loaded.fill(true);
    EXPECT_FALSE(chooseNextSlot(loaded, true).changed);
}

// The arguments are the present zoom, then the frame's width and height. Smaller frames get a
// longer list: up to 3 at 900 × 600, up to 6 at 500 × 300.
TEST(FrameLoad, ZoomForTheFirstFrame)
{
    const ZoomList a = firstFrameZoom(2, 900, 600);
    EXPECT_EQ(a.zoom, 2);
    EXPECT_EQ(a.zooms, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(a.gridEnabled);
    EXPECT_EQ(firstFrameZoom(2, 500, 300).zooms, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    // Width alone is enough to bring the zoom down from 2 to 1, though the frame is only 100 high.
    const ZoomList c = firstFrameZoom(2, 2000, 100);
    EXPECT_EQ(c.zoom, 1);
    EXPECT_EQ(c.zooms.size(), 3u);
    EXPECT_TRUE(firstFrameZoom(3, 100, 100).gridEnabled);
    Loader l;
    // The same rule reached through a load: the reduced zoom must appear in the outcome and be
    // stored in the object.
    const auto out = l.load(makeBmp24(2000, 2), "wide.bmp");
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.zoomList.zoom, 1);
    EXPECT_EQ(l.o().ObjectZoom, 1);
}

TEST(FrameLoad, AcceptedProposalIsUsedOnce)
{
    Loader l;
    // Acceptance covers a single load. If the flag outlived it, later loads would count as
    // accepted too.
    l.s.IsAutoLoadAccepted = true;
    ASSERT_TRUE(l.load(makeBmp24(2, 2), "a.bmp").loaded);
    EXPECT_FALSE(l.s.IsAutoLoadAccepted);
}

TEST(FrameLoad, EachObjectKeepsItsOwnFrames)
{
    Loader l;
    ASSERT_TRUE(l.load(makeBmp24(3, 3), "one.bmp").loaded);
    // A new object: its own slot, no first frame yet.
    l.s.ObjectCount = 2;
    l.s.CurrentObject = 2;
    l.o().ObjectActiveFrame = 1;
    l.o().ObjectZoom = 2;
    // Another size and depth than object 1's, accepted because a frame is checked only against the
    // frames of the object it goes into.
    ASSERT_TRUE(l.load(makeSt6(5, 4), "two.f1").loaded);
    EXPECT_EQ(l.s.object(1).ObjectWidth, 3);
    // 3 × 3 pixels of three bytes make 27 entries; the camera frame of 5 × 4 below has one 16-bit
    // value a pixel, so 20.
    EXPECT_EQ(l.s.object(1).frames.pixels8[0].size(), 27u);
    EXPECT_EQ(l.s.object(2).ObjectBitsPerPixel, 16);
    EXPECT_EQ(l.s.object(2).frames.pixels16[0].size(), 20u);
}

// A load names the object it fills: the frame is checked against that object's frames and goes
// into its active slot, whichever object is current; the current one is left as it was.
TEST(FrameLoad, ALoadFillsTheObjectItNames)
{
    Loader l;
    ASSERT_TRUE(l.load(makeBmp24(6, 4), "current.bmp").loaded);  // object 1: 6 x 4, 24 bits
    l.s.ObjectCount = 2;
    // Object 1 stays current, so in this test l.o() is object 1 and named is object 2.
    ImageObject& named = l.s.object(2);
    named.ObjectActiveFrame = 1;
    // Calls the loader directly because Loader::load always names the current object.
    const auto into2 = [&](const Bytes& b, const char* name) {
        return loadFrameIntoActiveSlot(l.s, 2, b, std::filesystem::path("/data") / name, false, l.hooks);
    };
    // The order matters: the first file fixes object 2 at 10 × 8 and 8 bits, the second fits only
    // object 1 and is refused, and the third must land in slot 2, which shows that the refusal did
    // not advance the slot.
    const struct {
        const char* name;
        Bytes bytes;
        bool loaded;
        int slot;  // the slot of object 2 filled
    } cases[] = {
        {"first.bmp", makeBmp8(10, 8), true, 1},
        {"current-size.bmp", makeBmp24(6, 4), false, 0},  // object 1's size, not object 2's
        {"second.bmp", makeBmp8(10, 8), true, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FrameLoadOutcome out = into2(c.bytes, c.name);
        EXPECT_EQ(out.loaded, c.loaded) << out.error;
        if (c.loaded) {
            EXPECT_EQ(out.slot, c.slot);
            EXPECT_TRUE(named.CurrentFrameLoaded[static_cast<std::size_t>(c.slot - 1)]);
            EXPECT_NE(named.ObjectFramePaths[static_cast<std::size_t>(c.slot - 1)][0].find(c.name), std::string::npos);
        } else {
            // The message quotes the size of the object named, not of the current one, which is 6
            // × 4.
            EXPECT_NE(out.error.find("кадры объекта 10 x 8"), std::string::npos) << out.error;
        }
        EXPECT_EQ(l.s.CurrentObject, 1);
        EXPECT_EQ(l.o().ObjectWidth, 6);
        EXPECT_EQ(l.o().ObjectActiveFrame, 2);
        EXPECT_FALSE(l.o().CurrentFrameLoaded[1]);
    }
    EXPECT_EQ(named.ObjectWidth, 10);
    EXPECT_EQ(named.ObjectBitsPerPixel, 8);
    EXPECT_EQ(named.ObjectActiveFrame, 3);
    // No object outside the slots is filled.
    for (int n : {0, kMaxObjects + 1})
        EXPECT_FALSE(loadFrameIntoActiveSlot(l.s, n, makeBmp8(10, 8), "/data/x.bmp", false, l.hooks).loaded) << n;
}

// Each object's exports carry the resolution of its own first frame: neither the frames of the
// objects loaded after it nor a later frame of its own change it, and an object set up anew in a
// used slot takes that of its new first frame alone.
TEST(FrameLoad, EachObjectKeepsTheResolutionOfItsFirstFrame)
{
    Loader l;
    // The sizes are passed as header text; the expected results below follow from 1000 divided by
    // them.
    auto st6 = [](const char* x, const char* y) {
        return makeSt6(5, 4, {std::string("X_pixel_size = ") + x, std::string("Y_pixel_size = ") + y});
    };
    // Readies a slot by hand for a first frame. Clearing FirstLoadedFrame lets the next load
    // record its resolution; max keeps the object count from shrinking when a slot is used again.
    auto newObject = [&](int n) {
        l.s.ObjectCount = static_cast<std::int16_t>(std::max<int>(l.s.ObjectCount, n));
        l.s.CurrentObject = static_cast<std::int16_t>(n);
        l.o().FirstLoadedFrame = 0;
        l.o().ObjectActiveFrame = 1;
    };
    ASSERT_TRUE(l.load(st6("0.0230", "0.0270"), "cam_0.f1").loaded);
    // A later frame with another pixel size, which must leave object 1's resolution alone.
    ASSERT_TRUE(l.load(st6("0.0100", "0.0100"), "cam_45.f1").loaded);
    newObject(2);
    ASSERT_TRUE(l.load(makeBmp24(3, 2), "b_0.bmp").loaded);
    newObject(3);
    ASSERT_TRUE(l.load(makeTga(TgaLayout{}), "t_0.tga").loaded);
    newObject(4);
    ASSERT_TRUE(l.load(makeBmp24(3, 2), "old_0.bmp").loaded);
    // Object 4 a second time: the camera frame must supply both values, with nothing left of the
    // bitmap's 2835 and 2836.
    newObject(4);
    ASSERT_TRUE(l.load(st6("0.0064", "0.0064"), "new_0.f1").loaded);
    const struct {
        int object;
        std::int32_t x, y;
    } cases[] = {
        {1, 43478, 37037},    // 1000 / 0.023 and 1000 / 0.027, rounded
        {2, 2835, 2836},      // the bitmap's own
        {3, 2834, 2834},      // a Targa file gives none
        {4, 156250, 156250},  // the new first frame's, nothing of the bitmap before it
    };
    for (const auto& c : cases) {
        // The stored resolution is compared as an export would write it. For the Targa that gives
        // 2834, which differs from the bitmap's 2835, so a value carried over from object 2 would
        // show.
        const BmpResolution r = bmpResolution(l.s.object(c.object).FirstFrameResolution);
        EXPECT_EQ(r.x, c.x) << c.object;
        EXPECT_EQ(r.y, c.y) << c.object;
    }
}

// The object's first frame replaced by another file: the exports carry the new file's resolution.
// A background subtracted from it, or another slot's frame replaced, leaves the first frame's.
TEST(FrameLoad, AReplacedFirstFrameGivesItsResolution)
{
    const auto st6 = [](const char* size) {
        return makeSt6(5, 4, {std::string("X_pixel_size = ") + size, std::string("Y_pixel_size = ") + size});
    };
    // Offsets 38 and 42 are the horizontal and vertical pixels per metre in a bitmap with the
    // 40-byte header. The bytes come by value, so the caller's file is not altered.
    const auto withPels = [](Bytes b, std::uint32_t x, std::uint32_t y) {
        put32(b, 38, x);
        put32(b, 42, y);
        return b;
    };
    // Only the pair of 24-bit bitmaps is subtracted, so it keeps 1000 and 1100, while the 8-bit
    // pair loaded into the same slot takes 5000 and 6000.
    const struct {
        const char* what;
        Bytes first, second;
        std::string ext;
        int secondSlot;  // the slot the second file is loaded into
        std::int32_t x, y;
    } cases[] = {
        {"a camera frame replaced", st6("0.0230"), st6("0.0064"), ".f1", 1, 156250, 156250},
        {"an 8-bit bitmap replaced", withPels(makeBmp8(5, 4), 1000, 1100), withPels(makeBmp8(5, 4), 5000, 6000), ".bmp", 1,
         5000, 6000},
        {"a 24-bit bitmap's background subtracted", withPels(makeBmp24(5, 4), 1000, 1100),
         withPels(makeBmp24(5, 4), 5000, 6000), ".bmp", 1, 1000, 1100},
        {"another slot's frame replaced", withPels(makeBmp8(5, 4), 1000, 1100), withPels(makeBmp8(5, 4), 5000, 6000),
         ".bmp", 2, 1000, 1100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Loader l;
        ASSERT_TRUE(l.load(c.first, "a_0" + c.ext).loaded);
        // For the last case slot 2 needs a frame of its own first, so that the second file
        // replaces one rather than filling an empty slot.
        if (c.secondSlot != 1) {
            ASSERT_TRUE(l.load(c.first, "a_45" + c.ext).loaded);
        }
        // The loads above moved the active slot past the one to be replaced.
        l.o().ObjectActiveFrame = static_cast<std::int16_t>(c.secondSlot);
        const auto out = l.load(c.second, "retake" + c.ext);
        ASSERT_TRUE(out.loaded) << out.error;
        const BmpResolution r = bmpResolution(l.o().FirstFrameResolution);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
    }
}

// Each kind gets its own Loader, since one object holds frames of a single kind.
TEST(FrameRaster, EveryKindOfSlot)
{
    Loader l;
    ASSERT_TRUE(l.load(makeBmp8(3, 2), "p.bmp").loaded);
    PreviewImage r = frameTileRaster(l.o(), 1);
    ASSERT_EQ(r.width, 3);
    const Rgb c = paletteColour(testIndex(2, 1));
    // The raster counts pixels from 0 and the frame builders from 1: at(1, 0) is the builder's
    // pixel (2, 1).
    EXPECT_EQ(r.at(1, 0), packRgb(c.r, c.g, c.b));
    EXPECT_TRUE(frameTileRaster(l.o(), 2).empty());

    Loader g;
    TgaLayout grey;
    grey.type = 3;
    ASSERT_TRUE(g.load(makeTga(grey), "g.tga").loaded);
    const int level = testIndex(4, 3);
    // A grey Targa has no palette: its level goes unchanged into red, green and blue.
    EXPECT_EQ(frameTileRaster(g.o(), 1).at(3, 2), packRgb(level, level, level));

    Loader t;
    ASSERT_TRUE(t.load(makeBmp24(4, 3), "t.bmp").loaded);
    const Rgb tc = testColour(4, 3);
    EXPECT_EQ(frameTileRaster(t.o(), 1).at(3, 2), packRgb(tc.r, tc.g, tc.b));

    Loader s;
    // Two pixels, 1000 and 3000, set the object's range, so the gain is 255 / 2000 and they come
    // out as grey 0 and 255.
    ASSERT_TRUE(s.load(makeSt6(2, 1, {}, [](int x, int) { return static_cast<std::uint16_t>(x == 1 ? 1000 : 3000); }), "s.f1").loaded);
    PreviewImage st = frameTileRaster(s.o(), 1);
    EXPECT_EQ(st.at(0, 0), packRgb(0, 0, 0));  // stretched over the object's range
    EXPECT_EQ(st.at(1, 0), packRgb(255, 255, 255));
    EXPECT_FLOAT_EQ(s.o().ObjectBrightnessGain, 255.0f / 2000.0f);  // the stretch stays with the object
}

TEST(FrameRaster, St6StretchCases)
{
    // (min, max, value) → grey: a dark minimum is taken as 0, a bright one starts at grey 50,
    // values outside the range are clamped and a flat frame shows the floor.
    const struct {
        // Two rows worth tracing: 32768 in 0..65535 is 32768 × 255 / 65535 = 127.502, rounded to
        // 128; and 100 under a minimum of 33000 becomes 0, not the grey 50 at which that range
        // starts.
        std::int32_t lo, hi;
        std::uint16_t v;
        int grey;
    } cases[] = {{30, 40000, 0, 0},       {30, 40000, 40000, 255}, {33000, 40000, 33000, 50},
                 {33000, 40000, 100, 0},  {1000, 2000, 3000, 255}, {500, 500, 500, 0},
                 {40000, 40000, 40000, 50}, {0, 65535, 32768, 128}};
    for (const auto& c : cases) {
        // Built without a load, which would set the range from the pixel itself; here the range
        // and the value can disagree.
        ImageObject o;
        o.frames.reset(1, 1, FrameFormat::ST);
        o.frames.slot16(1)[0] = c.v;
        o.ObjectMinBrightness = c.lo;
        o.ObjectMaxBrightness = c.hi;
        EXPECT_EQ(frameTileRaster(o, 1).at(0, 0), packRgb(c.grey, c.grey, c.grey)) << c.lo << " " << c.hi << " " << c.v;
    }
}
