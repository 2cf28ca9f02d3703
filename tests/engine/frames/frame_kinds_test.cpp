// An object's frames are all of one kind: every reader of its store (the grey levels, the shift
// tools, the synthesis) reads each slot by the format of the frame read last, so a frame of another
// kind beside frames already held is refused in words naming both, whatever the route, and no
// load leaves a store that holds two.
#include <array>
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/compute/grey_conversion.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

struct KindCase {
    const char* name;  // file name, its suffix telling the reader
    FrameKind kind;
    Bytes bytes;
};

// Every kind of frame of 4 × 3 pixels; those of one depth can share an object by size and depth.
std::vector<KindCase> kinds()
{
    TgaLayout palette;
    palette.type = 1;
    palette.mapLength = 256;
    TgaLayout grey;
    grey.type = 3;
    return {
        {"p.bmp", FrameKind::PaletteBitmap, makeBmp8(4, 3)},
        {"c.bmp", FrameKind::ColourBitmap, makeBmp24(4, 3)},
        {"p.tga", FrameKind::PaletteTarga, makeTga(palette)},
        {"c.tga", FrameKind::ColourTarga, makeTga(TgaLayout{})},
        {"g.tga", FrameKind::GreyTarga, makeTga(grey)},
        {"s.f1", FrameKind::Camera16, makeSt6(4, 3)},
    };
}

struct Loader {
    Session s;
    Loader() { s.resetToStartup(); }
    FrameLoadOutcome load(int slot, const KindCase& k)
    {
        s.current().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        return loadFrameIntoActiveSlot(s, s.CurrentObject, k.bytes, std::filesystem::path("/data") / k.name, false, {});
    }
    ImageObject& o() { return s.current(); }
};

int depthOf(const KindCase& k)
{
    const auto parsed = parseFrame(ByteReader(k.bytes), k.name);
    return parsed ? parsed->objectBitsPerPixel : 0;
}

}  // namespace

// Each kind after each other kind of the same depth: taken where the kinds agree, else refused in
// words naming the file and both kinds, the slot left empty and the store read as before.
TEST(FrameKinds, AFrameOfAnotherKindBesideTheObjectsFramesIsRefused)
{
    const auto all = kinds();
    for (const KindCase& held : all)
        for (const KindCase& next : all) {
            if (depthOf(held) != depthOf(next)) continue;  // refused for its depth already
            SCOPED_TRACE(std::string(held.name) + " then " + next.name);
            Loader l;
            ASSERT_TRUE(l.load(1, held).loaded);
            const FrameReading before = frameReading(l.o().frames);
            const auto out = l.load(2, next);
            EXPECT_EQ(frameKindOf(l.o().frames), held.kind);
            EXPECT_EQ(frameReading(l.o().frames), before);
            if (held.kind == next.kind) {
                EXPECT_TRUE(out.loaded) << out.error;
                continue;
            }
            EXPECT_FALSE(out.loaded);
            EXPECT_FALSE(l.o().frames.hasSlot(2));
            EXPECT_FALSE(l.o().CurrentFrameLoaded[1]);
            EXPECT_TRUE(l.o().ObjectFramePaths[1][0].empty());
            EXPECT_EQ(out.frameKind, next.kind);
            EXPECT_EQ(out.objectKind, held.kind);
            EXPECT_EQ(out.error, "Файл " + std::string(next.name) + " не может быть загружен: формат кадра - " +
                                     frameKindText(next.kind) + ", а формат кадров объекта - " +
                                     frameKindText(held.kind) +
                                     ". Кадры объекта читаются в одном формате: сохраните кадр в формате остальных.");
        }
}

// Whatever the order of loads and reloads, a store never holds frames of two kinds: every sequence
// of five loads of an 8-bit bitmap or a grey Targa into three slots, each slot's kind followed.
TEST(FrameKinds, NoOrderOfLoadsLeavesAStoreOfTwoKinds)
{
    const auto all = kinds();
    const KindCase* pair[] = {&all[0], &all[4]};
    constexpr int kSteps = 5, kChoices = 6;  // slot 1..3 × kind
    int sequences = 1;
    for (int i = 0; i < kSteps; ++i) sequences *= kChoices;
    for (int code = 0; code < sequences; ++code) {
        Loader l;
        std::array<FrameKind, 3> held{};
        int c = code;
        for (int step = 0; step < kSteps; ++step, c /= kChoices) {
            const int slot = c % kChoices / 2 + 1;
            const KindCase& k = *pair[c % 2];
            const auto out = l.load(slot, k);
            bool clash = false;
            for (int s = 1; s <= 3; ++s) {
                clash |= s != slot && held[static_cast<std::size_t>(s - 1)] != FrameKind::None &&
                         held[static_cast<std::size_t>(s - 1)] != k.kind;
            }
            ASSERT_EQ(out.loaded, !clash) << "sequence " << code << " step " << step << ": " << out.error;
            if (out.loaded) held[static_cast<std::size_t>(slot - 1)] = k.kind;
            for (int s = 1; s <= 3; ++s) {
                ASSERT_EQ(l.o().frames.hasSlot(s), held[static_cast<std::size_t>(s - 1)] != FrameKind::None);
                if (l.o().frames.hasSlot(s)) {
                    ASSERT_EQ(held[static_cast<std::size_t>(s - 1)], frameKindOf(l.o().frames));
                }
            }
        }
    }
}

// The only frame an object holds may be replaced by a frame of another kind: the object then reads
// as the new one, and frames of the old kind are refused beside it.
TEST(FrameKinds, AReloadOfTheOnlyFrameTakesTheNewKind)
{
    const auto all = kinds();
    Loader l;
    ASSERT_TRUE(l.load(2, all[0]).loaded);
    const auto out = l.load(2, all[4]);
    ASSERT_TRUE(out.loaded) << out.error;
    EXPECT_EQ(frameKindOf(l.o().frames), FrameKind::GreyTarga);
    EXPECT_EQ(frameReading(l.o().frames), FrameReading::Grey8);
    EXPECT_FALSE(l.load(1, all[0]).loaded);
    EXPECT_TRUE(l.load(1, all[4]).loaded);
}

// The open dialog shows the same refusal before Open, for the slot the load would fill; the only
// frame's own slot may take another kind.
TEST(FrameKinds, TheOpenDialogSaysSoBeforeOpen)
{
    const auto all = kinds();
    Loader l;
    ASSERT_TRUE(l.load(1, all[0]).loaded);
    ASSERT_TRUE(l.load(2, all[0]).loaded);
    const auto examine = [&](const KindCase& k, int slot) {
        return examineFrame(ByteReader(k.bytes), k.name, &l.o(), false, ',', slot);
    };
    const FrameExamination refused = examine(all[4], 3);
    EXPECT_FALSE(refused.openAllowed());
    EXPECT_FALSE(refused.sizeMismatch);
    EXPECT_EQ(refused.note, refused.error);
    EXPECT_NE(refused.error.find("g.tga"), std::string::npos);
    EXPECT_NE(refused.error.find(frameKindText(FrameKind::GreyTarga)), std::string::npos);
    EXPECT_NE(refused.error.find(frameKindText(FrameKind::PaletteBitmap)), std::string::npos);
    EXPECT_FALSE(refused.description.empty());  // the file is still described
    EXPECT_TRUE(examine(all[0], 3).openAllowed());

    Loader one;
    ASSERT_TRUE(one.load(1, all[0]).loaded);
    EXPECT_TRUE(examineFrame(ByteReader(all[4].bytes), "g.tga", &one.o(), false, ',', 1).openAllowed());
    EXPECT_FALSE(examineFrame(ByteReader(all[4].bytes), "g.tga", &one.o(), false, ',', 2).openAllowed());
}
