/*
 * Checks the saved map image, a 24-bit BMP, byte by byte: header fields, row order and padding,
 * resolution, written colours, and the modes and objects that give no file. The in-memory tests
 * fill the planes of a small ImageObject, call mapImageFile and read the result through text and
 * bmpPixel; one of them compares the whole file with a BMP made from the drawn raster. The last
 * two tests call writeMapImageFile on a temporary folder and compare what is on disk with the
 * in-memory file or with the older file. Both change process-wide state, the thread count and the
 * file calls, so each holds a local guard that puts it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


#include "engine/core/parallel.h"
#include "engine/core/text_file.h"
#include "engine/export/map_image.h"
#include "engine/maps/map_render.h"
#include "tests/engine/export/export_fixture.h"
#include "tests/engine/temp_folder.h"

namespace {

using namespace sv;
using sv::test::le16;
using sv::test::le32;
using sv::test::objectOf;
using sv::test::randomObject;

// A missing file becomes an empty string, so a test that must tell "no file" from wrong bytes has
// to check the optional or the size first.
std::string text(const std::optional<FileBytes>& f) { return f ? std::string(bytesOf(*f)) : std::string(); }

// Reads one pixel back by image coordinates, which count from 1 with y = 1 at the top. The index
// is not checked against the size, so the caller must know that the file exists and is w by h.
std::uint32_t bmpPixel(const std::string& f, int w, int h, int x, int y)
{
    // Rows are stored bottom up, so y = h is the first row after the 54 header bytes. The padding
    // w % 4 completes a row to a multiple of four, because 3w + w leaves no remainder: w = 5 gives
    // 15 + 1 = 16 bytes. For w = 2, h = 2 the pixel (2, 1) starts at 54 + 1 * 8 + 3 = 65.
    const std::size_t at = 54 + static_cast<std::size_t>(h - y) * (3 * w + w % 4) + 3 * (x - 1);
    // A pixel's bytes stand in the order blue, green, red, so red is read from the third one.
    return rgb(static_cast<unsigned char>(f[at + 2]), static_cast<unsigned char>(f[at + 1]),
               static_cast<unsigned char>(f[at]));
}

TEST(MapImage, HeaderAndRowLayoutFollowTheWidth)
{
    struct Case {
        int w, h;
        std::uint32_t size, data;
    };
    // The four widths cover each remainder of the division by four, and so each padding length
    // from 0 to 3. The sizes follow from 54 + h * (3w + w % 4): for 5 x 2 the data are 2 * 16 = 32
    // bytes and the file is 86.
    for (const Case c : {Case{2, 2, 70, 16}, Case{4, 3, 90, 36}, Case{3, 1, 66, 12}, Case{5, 2, 86, 32}}) {
        ImageObject o = objectOf(c.w, c.h, 4);
        // planes is indexed from 0 while the Plane constants count from 1, hence the - 1; table.at
        // takes the constant as it is.
        for (float& v : o.table.planes[PlaneMeanIntensity - 1]) v = 200.0f;
        const std::string f = text(mapImageFile(o, {}, 1, {}));
        // The width alone names the failing case, since no two cases share one.
        SCOPED_TRACE(c.w);
        // This stops the test before the header reads and the loop below index a file of the wrong
        // length.
        ASSERT_EQ(f.size(), c.size);
        EXPECT_EQ(f.substr(0, 2), "BM");
        EXPECT_EQ(le32(f, 2), c.size);
        EXPECT_EQ(le32(f, 6), 0u);
        EXPECT_EQ(le32(f, 10), 54u);
        EXPECT_EQ(le32(f, 14), 40u);
        EXPECT_EQ(le32(f, 18), static_cast<std::uint32_t>(c.w));
        EXPECT_EQ(le32(f, 22), static_cast<std::uint32_t>(c.h));
        EXPECT_EQ(le16(f, 26), 1);
        EXPECT_EQ(le16(f, 28), 24);
        EXPECT_EQ(le32(f, 30), 0u);
        EXPECT_EQ(le32(f, 34), c.data);
        // No resolution was passed in, so the header carries the default of 2834 pixels per metre.
        EXPECT_EQ(le32(f, 38), 2834u);
        EXPECT_EQ(le32(f, 46), 0u);
        // Every padding byte is zero, every pixel byte 200.
        const int stride = 3 * c.w + c.w % 4;
        // The whole data area is walked by file row. A byte below 3 * w belongs to a pixel and the
        // rest of the row is padding; the image is uniform, so the row order does not matter here.
        for (int r = 0; r < c.h; ++r)
            for (int b = 0; b < stride; ++b)
                EXPECT_EQ(static_cast<unsigned char>(f[54 + r * stride + b]), b < 3 * c.w ? 200 : 0);
    }
}

TEST(MapImage, TopImageRowIsTheLastFileRow)
{
    // Three of the four pixels get different greys, so swapped rows or swapped columns would show.
    // With w = 2 a row takes 8 bytes: the bottom image row starts at 54 and the top one at 62.
    ImageObject o = objectOf(2, 2, 4);
    o.table.at(1, 1, PlaneMeanIntensity) = 10.0f;
    o.table.at(2, 1, PlaneMeanIntensity) = 20.0f;
    o.table.at(1, 2, PlaneMeanIntensity) = 30.0f;
    const std::string f = text(mapImageFile(o, {}, 1, {}));
    EXPECT_EQ(static_cast<unsigned char>(f[62]), 10);  // top row at offsets 62..69
    EXPECT_EQ(static_cast<unsigned char>(f[65]), 20);
    EXPECT_EQ(static_cast<unsigned char>(f[54]), 30);
    // The two bytes after the six pixel bytes of the top row are its padding.
    EXPECT_EQ(f[68], 0);
    EXPECT_EQ(f[69], 0);
}

TEST(MapImage, ResolutionFromFrameOrPixelSize)
{
    // A count given by the frame wins over the pixel size, even where the two disagree. Without
    // one the result is 1000 divided by the pixel size in millimetres, so 0.0064 gives 156250.
    // With neither, the default 2834 is used, which also avoids a division by zero.
    EXPECT_EQ(pixelsPerMetre(3780, 0.009f), 3780);
    EXPECT_EQ(pixelsPerMetre(0, 0.009f), static_cast<std::int32_t>(std::floor(1000.0f / 0.009f)));
    EXPECT_EQ(pixelsPerMetre(0, 0.0064f), 156250);
    EXPECT_EQ(pixelsPerMetre(0, 0.0f), 2834);
    EXPECT_EQ(pixelsPerMetre(0, 0.003f), 333333);  // 333333.34: fraction below one half
    // Each axis is resolved by itself: x has a count in the frame and keeps 5000, while y has only
    // a pixel size and gets 1000 / 0.0064 = 156250.
    SourceResolution s;
    s.SourceXPelsPerMeter = 5000;
    s.SourcePixelSizeY = 0.0064f;
    const BmpResolution r = bmpResolution(s);
    EXPECT_EQ(r.x, 5000);
    EXPECT_EQ(r.y, 156250);
}

// One pixel of a given mode from given planes, as saved.
struct PixelCase {
    const char* what;
    int mode;
    int frames;
    // Pairs of a plane constant, counted from 1, and the value put there. Planes not listed stay
    // as objectOf made them.
    std::vector<std::pair<int, float>> planes;
    // Passed on as MarkOverRangePoints, so a clipping code can replace the map colour with a
    // marker colour.
    bool mark;
    std::uint32_t colour;
};

TEST(MapImage, PixelColoursOfTheWriters)
{
    const float quarter = 0.7853981625f;
    // Several colours can be checked by hand. For "S1 warm half" the value is 2 * 50 / (100 + 100)
    // = 0.5, and half of (255, 190, 135) rounds to (128, 95, 68). A2 = -200 would give -2, is
    // limited to -1 and shows the full cool colour (135, 190, 255). For S3 the half difference -3
    // gives only the sign and the circular degree 0.4 the size, so the colour is 0.4 * (135, 190,
    // 255) = (54, 76, 102).
    const std::vector<PixelCase> cases = {
        {"intensity 2.5 rounds to even", 1, 4, {{PlaneMeanIntensity, 2.5f}}, false, rgb(2, 2, 2)},
        {"intensity 3.5 rounds to even", 1, 4, {{PlaneMeanIntensity, 3.5f}}, false, rgb(4, 4, 4)},
        {"intensity above 255", 1, 4, {{PlaneMeanIntensity, 300.0f}}, false, rgb(255, 255, 255)},
        {"negative intensity", 1, 4, {{PlaneMeanIntensity, -4.0f}}, false, rgb(0, 0, 0)},
        {"composite azimuth 0", 0, 4, {{PlaneDolp, 0.5f}}, false, rgb(224, 112, 112)},
        {"composite azimuth -pi/4", 0, 4, {{PlaneDolp, 0.5f}, {PlaneAzimuth, -quarter}}, false, rgb(168, 112, 224)},
        {"marker c=21 counts saturated frames", 0, 4, {{PlaneClipping, 21}}, true, rgb(255, 215, 92)},
        {"marker c=21 on the intensity", 1, 4, {{PlaneClipping, 21}}, true, rgb(255, 215, 92)},
        {"marker c=22", 0, 4, {{PlaneClipping, 22}}, true, rgb(255, 100, 10)},
        {"marker c=3 four frames", 0, 4, {{PlaneClipping, 3}}, true, rgb(75, 0, 0)},
        {"marker c=2 six frames", 1, 6, {{PlaneClipping, 2}}, true, rgb(180, 0, 0)},
        {"marker c=12 not marked", 1, 4, {{PlaneClipping, 12}, {PlaneMeanIntensity, 9}}, true, rgb(9, 9, 9)},
        // The saved pair means mark by the count of saturated frames, as the composite does.
        {"mean 0/90 marker c=21", 50, 4, {{PlaneClipping, 21}}, true, rgb(255, 215, 92)},
        {"mean 45/135 marker c=31", 51, 4, {{PlaneClipping, 31}}, true, rgb(255, 235, 112)},
        {"mean 0/90 marker c=22", 50, 4, {{PlaneClipping, 22}}, true, rgb(255, 100, 10)},
        {"marked six-frame composite shows the grey", 0, 6, {{PlaneMeanIntensity, 77}, {PlaneDop, 0.8f}}, true,
         rgb(77, 77, 77)},
        {"dolp 1", 11, 4, {{PlaneDolp, 1.0f}}, false, rgb(255, 255, 255)},
        {"dolp 1.5", 11, 4, {{PlaneDolp, 1.5f}}, false, rgb(108, 59, 128)},
        {"dolp 2", 11, 4, {{PlaneDolp, 2.0f}}, false, rgb(0, 0, 0)},
        {"dolp 2.5", 11, 4, {{PlaneDolp, 2.5f}}, false, rgb(116, 218, 155)},
        {"dop 1.0005", 12, 6, {{PlaneDop, 1.0005f}}, false, rgb(255, 255, 255)},
        {"dop 2.5", 12, 6, {{PlaneDop, 2.5f}}, false, rgb(58, 109, 78)},
        {"dop 3", 12, 6, {{PlaneDop, 3.0f}}, false, rgb(0, 0, 0)},
        {"docp 1.25", 13, 6, {{PlaneDocp, 1.25f}}, false, rgb(162, 88, 191)},
        {"transmission 1.001", 14, 6, {{PlaneCompensatorTransmission, 1.001f}}, false, rgb(255, 255, 255)},
        {"transmission 2.5", 14, 6, {{PlaneCompensatorTransmission, 2.5f}}, false, rgb(58, 109, 78)},
        {"transmission 3.5", 14, 6, {{PlaneCompensatorTransmission, 3.5f}}, false, rgb(255, 255, 255)},
        {"S1 warm half", 21, 4, {{PlaneA2, 50}, {PlaneI0, 100}, {PlaneI90, 100}}, false, rgb(128, 95, 68)},
        {"S1 limited to cool 1", 21, 4, {{PlaneA2, -200}, {PlaneI0, 100}, {PlaneI90, 100}}, false,
         rgb(135, 190, 255)},
        {"S2 without light", 20, 4, {{PlaneB2, 5}}, false, rgb(0, 0, 0)},
        {"S3 from the circular degree", 22, 6, {{PlaneCompensatorHalfDifference, -3}, {PlaneDocp, 0.4f}}, false,
         rgb(54, 76, 102)},
        {"Stokes composite top", 19, 6, {{PlaneA2, 127.5f}, {PlaneB2, -127.5f}}, false, rgb(255, 0, 128)},
        {"Stokes composite four frames", 19, 4, {}, false, rgb(128, 128, 128)},
        {"brightness change", 3, 4, {{PlaneI0, 100}, {PlaneI90, 100}}, false, rgb(100, 75, 52)},
        {"amplitude ratio dark", 27, 6, {}, false, rgb(128, 0, 0)},
    };
    for (const PixelCase& c : cases) {
        SCOPED_TRACE(c.what);
        ImageObject o = objectOf(1, 1, c.frames);
        for (const auto& [k, v] : c.planes) o.table.at(1, 1, k) = v;
        DisplayOptions opt;
        opt.MarkOverRangePoints = c.mark;
        // Both brightness options are switched off for every case, so the expected colours hold
        // for that setting only.
        opt.ShowIntensityAsBrightness = false;
        opt.ShowEllipticityAsBrightness = false;
        const std::optional<FileBytes> f = mapImageFile(o, opt, c.mode, {});
        // bmpPixel would index an empty string if no file came back, so the case ends here.
        ASSERT_TRUE(f);
        EXPECT_EQ(bmpPixel(text(f), 1, 1, 1, 1), c.colour);
    }
}

// Everywhere outside the differences tested above, the saved map is the screen's raster.
TEST(MapImage, EqualsTheRasterOfEveryMode)
{
    for (int frames : {4, 6})
        for (bool sixteen : {false, true})
            for (bool mark : {false, true}) {
                // For a given number of frames the seed differs with depth and marking, so the
                // combinations do not share one set of values. The width 7 also gives each row 3
                // padding bytes.
                ImageObject o = randomObject(7, 5, frames, 11u + frames + sixteen * 2u + mark * 4u, sixteen);
                o.ObjectPolarizerAngle = 0.5;  // a map is saved for a set angle
                if (mark) {
                    // Codes whose saturated-frame green is the same under both marker rules.
                    const float codes[] = {0, 1, 2, 3, 10, 20, 22, 30, 33, 50};
                    std::size_t n = 0;
                    // The ten codes are dealt out in turn, so the 35 pixels hold each of them at
                    // least three times.
                    for (float& v : o.table.planes[PlaneClipping - 1]) v = codes[n++ % 10];
                }
                DisplayOptions opt;
                opt.MarkOverRangePoints = mark;
                // The range is tried whole and hasMapWriter picks the modes, so a mode that gains
                // a writer is compared here without a change to the test.
                for (int mode = 0; mode <= 64; ++mode) {
                    if (!hasMapWriter(mode)) continue;
                    if (mode == 0 && mark && frames == 6) continue;  // grey outside the markers
                    // The saved four-frame composite has its own brightness (MapFileRules).
                    if (mode == 0 && frames == 4) continue;
                    // A saved overlay bounds its parts to 0..255 before the 16-bit stretch.
                    if (mode >= 62 && sixteen) continue;
                    SCOPED_TRACE(::testing::Message() << "mode " << mode << " frames " << frames << " 16-bit "
                                                    << sixteen << " mark " << mark);
                    const RenderResult r = renderMainMap(o, opt, mode);
                    // An undrawn raster would make the comparison below meaningless, so the status
                    // is checked first.
                    ASSERT_EQ(r.status, MapStatus::Drawn);
                    const std::string f = text(mapImageFile(o, opt, mode, {}));
                    // Both files are built with the default resolution, so the headers must agree
                    // as well as the pixels.
                    EXPECT_EQ(f, bytesOf(bmpFromRaster(r.raster, {})));
                }
            }
}

// The saved pair means round half to even where the screen rounds halves up.
TEST(MapImage, PairMeansRoundHalfToEven)
{
    ImageObject o = randomObject(2, 1, 4, 5u, false);
    // The assignment replaces the whole plane, so it needs exactly as many values as the 2 x 1
    // image has pixels. The means are 74.5 and 75.5.
    o.table.planes[PlaneI0 - 1] = {74.0f, 75.0f};
    o.table.planes[PlaneI90 - 1] = {75.0f, 76.0f};
    const RenderResult r = renderMainMap(o, {}, 50);
    // Only the first pixel tells the two rules apart: 74.5 is 75 on the screen and 74 in the file,
    // while 75.5 becomes 76 under both.
    EXPECT_EQ(r.raster.at(1, 1), rgb(75, 75, 75));
    EXPECT_EQ(r.raster.at(2, 1), rgb(76, 76, 76));
    const std::string f = text(mapImageFile(o, {}, 50, {}));
    // Two pixels take 6 bytes and the row is padded to 8.
    ASSERT_EQ(f.size(), 54u + 8u);
    EXPECT_EQ(static_cast<unsigned char>(f[54]), 74);  // 74.5: to even
    EXPECT_EQ(static_cast<unsigned char>(f[57]), 76);  // 75.5: to even
}

TEST(MapImage, ModesWithoutWriterAndObjectsWithoutTableGiveNoFile)
{
    ImageObject o = randomObject(3, 3, 6, 3);
    // Besides three modes inside the range that have no writer, the values just outside it, -1 and
    // 65, must also be refused.
    for (int mode : {6, 9, 45, -1, 65})
        EXPECT_FALSE(mapImageFile(o, {}, mode, {})) << mode;
    ImageObject none;
    EXPECT_FALSE(mapImageFile(none, {}, 1, {}));
}

}  // namespace

namespace {

using namespace sv;

// Binary mode keeps line-end bytes inside the pixel data unchanged. A file that cannot be opened
// reads as an empty string.
std::string fileText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The file written while it is built holds exactly the bytes of the file built in memory: in
// pieces of rows that end inside the image and at its edge, padded rows, the map drawn first (45),
// on one thread and on all cores; it replaces an older file and leaves no other behind.
TEST(MapImage, WrittenWhileBuiltEqualsTheFileBuiltInMemory)
{
    // The thread count outlives the test, so it is put back to 0, the setting for all cores, even
    // when an ASSERT leaves the function early.
    struct ThreadCountGuard {
        ~ThreadCountGuard() { setThreadCount(0); }
    } guard;
    const sv::testing::TempFolder folder("sv-map-image-pieces");
    const std::filesystem::path& dir = folder.path();
    const std::filesystem::path path = dir / "map.bmp";
    // The stream is a temporary and closes at the end of this statement, so the older file is
    // complete before the first map replaces it.
    std::ofstream(path) << "an older file";
    struct Case {
        int w, h, frames;
    } cases[] = {{701, 530, 4}, {3, 1, 6}, {2048, 90, 6}};
    for (const Case& c : cases) {
        ImageObject o = randomObject(c.w, c.h, c.frames, 7u + static_cast<unsigned>(c.w), c.frames == 6);
        // The modes 59 and 60 below are written only for an object whose polarizer angle is set.
        o.ObjectPolarizerAngle = 0.7853981625;
        DisplayOptions opt;
        opt.MarkOverRangePoints = true;
        for (unsigned threads : {1u, 0u}) {
            setThreadCount(threads);
            for (int mode : {0, 1, 26, 43, 59, 60}) {
                SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << " mode " << mode << " threads " << threads);
                ASSERT_TRUE(mapImageWritable(o, mode));
                // The two resolutions differ, so exchanging the axes in one of the two ways of
                // building would show in the header.
                const Result<void> written = writeMapImageFile(path, o, opt, mode, BmpResolution{3000, 2000});
                ASSERT_TRUE(written) << written.error();
                EXPECT_EQ(fileText(path), text(mapImageFile(o, opt, mode, BmpResolution{3000, 2000})));
            }
        }
    }
    // After all those writes the folder holds map.bmp alone, so no helper file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    // A folder under the file's name: nothing written, the reason given.
    std::filesystem::create_directories(dir / "taken.bmp");
    const Result<void> refused = writeMapImageFile(dir / "taken.bmp", randomObject(5, 4, 4, 1), {}, 1, {});
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("под этим именем есть папка"), std::string::npos);
    EXPECT_FALSE(mapImageWritable(randomObject(3, 3, 4, 2), 6));
    EXPECT_FALSE(mapImageWritable(ImageObject{}, 1));
}

// Replaces the process's write call with one that fails on its second use, then checks that the
// error names the full disk, that the older file is unchanged and that no partial file stays
// behind.
TEST(MapImage, ADiskFillingUpWhileTheMapIsBuiltKeepsTheOldFile)
{
    // The disk takes part of the first piece, then is full: whichever thread writes meets it,
    // however the bands happen to finish.
    static std::atomic<int> writes{0};
    // The counter is static, so a repeated run in the same process would otherwise start with the
    // old count and fail on its first write.
    writes = 0;
    const detail::FileCalls saved = detail::fileCalls();
    // A lambda without captures can use only static locals, which is why the original calls are
    // copied here as well as into saved.
    static detail::FileCalls original;
    original = saved;
    detail::fileCalls().write = [](int fd, const void* bytes, std::size_t size) -> long {
        // fetch_add returns the count before the addition, so exactly one call passes even when
        // several threads write at once. The comma expression sets errno and then returns -1, as a
        // failed system write does.
        if (writes.fetch_add(1) >= 1) return errno = ENOSPC, -1L;
        // At most 100000 bytes are taken, so a larger piece is written only in part and the caller
        // has to come back for the rest.
        return original.write(fd, bytes, std::min<std::size_t>(size, 100000));
    };
    // Keeps the failure from being put down to a lack of inodes, whatever the file system of the
    // test machine says.
    detail::fileCalls().noFreeInodes = [](const char*) { return false; };
    struct Restore {
        detail::FileCalls calls;
        ~Restore() { detail::fileCalls() = calls; }
    } restore{saved};
    const sv::testing::TempFolder folder("sv-map-image-full");
    const std::filesystem::path& dir = folder.path();
    const std::filesystem::path path = dir / "map.bmp";
    std::ofstream(path) << "an older file";
    // The pixel data take 400 * 6144 = 2457600 bytes, far more than the single accepted write can
    // hold, so the failing call is certain to be reached.
    const ImageObject o = randomObject(2048, 400, 4, 11u, false);
    const Result<void> written = writeMapImageFile(path, o, {}, 1, {});
    ASSERT_FALSE(written);
    EXPECT_NE(written.error().find("диск заполнен"), std::string::npos) << written.error();
    // Shows that the error came from the replaced call and not from an earlier refusal to write.
    EXPECT_GE(writes.load(), 2);
    EXPECT_EQ(fileText(path), "an older file");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
}

}  // namespace
