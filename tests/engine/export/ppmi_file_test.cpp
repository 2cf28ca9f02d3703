/*
 * Checks the PPMI export from both sides: exact header and block bytes for small inputs, and a
 * full round trip for long rows. decodeRow is an independent reader of the row format that the
 * tests run over ppmiFile's output, while appendPpmiRow and ppmiPair are tested directly. A file
 * is a 64-byte header followed by the rows of one plane after another. Rows carry no length of
 * their own, so they can be read only in order, with one offset handed from row to row that must
 * end exactly at the end of the file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "engine/export/ppmi_file.h"
#include "tests/engine/export/export_fixture.h"

namespace {

using namespace sv;
using sv::test::le16;
using sv::test::le32;
using sv::test::objectOf;

// Reads one row back; `at` advances past it. Fails the test on a malformed block.
std::vector<int> decodeRow(const std::string& s, std::size_t& at, int count, bool sixteen)
{
    // A raw value is one byte, or two with the low byte first. The reads go through at(), so a
    // truncated file throws instead of reading past the end.
    auto value = [&]() {
        int v = static_cast<unsigned char>(s.at(at++));
        if (sixteen) v |= static_cast<unsigned char>(s.at(at++)) << 8;
        return v;
    };
    // A half byte holds a difference from -7 to 8: 0 to 8 stand for themselves and 9 to 15 for -1
    // to -7, so 10 means 8 - 10 = -2.
    auto nibble = [](int f) { return f > 8 ? 8 - f : f; };
    // The first value of a row is stored raw and without a tag; each packed difference builds on
    // the value before it.
    std::vector<int> row{value()};
    while (static_cast<int>(row.size()) < count) {
        const int tag = static_cast<unsigned char>(s.at(at++));
        const int k = static_cast<unsigned char>(s.at(at++));
        if (tag == 255) {
            // A run shorter than seven differences is never packed, so the count byte stores n - 7
            // and covers runs of 7 to 262.
            const int n = k + 7;
            for (int i = 0; i < n; i += 2) {
                const int b = static_cast<unsigned char>(s.at(at++));
                row.push_back(row.back() + nibble(b >> 4));
                // With an odd count the low half of the last byte belongs to no pixel; it must be
                // zero and adds nothing to the row.
                if (i + 1 < n) row.push_back(row.back() + nibble(b & 15));
                else EXPECT_EQ(b & 15, 0);
            }
        } else {
            EXPECT_EQ(tag, 254);
            // The count byte of a raw block is one less than the number of values, so 0 means one
            // value.
            for (int i = 0; i <= k; ++i) row.push_back(value());
        }
    }
    // A block that runs past the end of the row leaves the loop with too many values, and this
    // check catches it.
    EXPECT_EQ(static_cast<int>(row.size()), count);
    return row;
}

TEST(Ppmi, HeaderOfTheExample)
{
    ImageObject o = objectOf(640, 480, 4);
    const std::string f = ppmiFile(o, {});
    // The sizes stand low byte first: 128 + 2 * 256 = 640 and 224 + 256 = 480, followed by the 4
    // frames.
    const unsigned char start[] = {80, 80, 73, 1, 128, 2, 224, 1, 4, 0, 8, 1};
    ASSERT_GT(f.size(), 64u);
    EXPECT_EQ(std::memcmp(f.data(), start, sizeof start), 0);
    float eight;
    // Copied out byte by byte because offset 12 of a string need not be a valid address for a
    // float.
    std::memcpy(&eight, f.data() + 12, 4);
    EXPECT_EQ(eight, 8.0f);
    EXPECT_EQ(le16(f, 16), 65);
    EXPECT_EQ(le32(f, 18), 2834u);
    EXPECT_EQ(le32(f, 22), 2834u);
    // The stored length counts the data only, without the 64 header bytes.
    EXPECT_EQ(le32(f, 34), f.size() - 64);
    for (std::size_t k : {26u, 30u, 38u, 42u, 46u, 50u, 54u, 58u}) EXPECT_EQ(le32(f, k), 0u) << k;
    // A flat row: its first value and one packed run of 639 differences split at 262.
    std::size_t at = 64;
    // Four planes of 480 rows each; the 639 differences of a row need three packed blocks, 262 +
    // 262 + 115.
    for (int r = 0; r < 4 * 480; ++r) decodeRow(f, at, 640, false);
    EXPECT_EQ(at, f.size());
}

TEST(Ppmi, PairBytes)
{
    // The first difference goes into the high half and a negative d is stored as 8 - d: (3, -2)
    // becomes 3 * 16 + 10 = 58 and (-7, 8) becomes 15 * 16 + 8 = 248.
    EXPECT_EQ(ppmiPair(3, -2), 58);
    EXPECT_EQ(ppmiPair(8, -7), 143);
    EXPECT_EQ(ppmiPair(-7, 8), 248);
    EXPECT_EQ(ppmiPair(0, 0), 0);
}

TEST(Ppmi, BlocksOfARow)
{
    struct Case {
        const char* what;
        std::vector<std::int32_t> row;
        std::vector<int> bytes;
    };
    // In the first case nine differences of 1 give the count byte 9 - 7 = 2, four bytes of 1 * 16
    // + 1 = 17 and a last byte of 16. In the third case the short run and the jump after it stay
    // two raw blocks and are not joined.
    const std::vector<Case> cases = {
        {"nine differences: count 2, five packed bytes, the last half empty",
         {10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, {10, 255, 2, 17, 17, 17, 17, 16}},
        {"a jump without run is one raw value", {10, 100}, {10, 254, 0, 100}},
        {"a short run is raw, then the jump", {10, 12, 11, 200}, {10, 254, 1, 12, 11, 254, 0, 200}},
        {"a short open run is flushed at the end", {5, 6}, {5, 254, 0, 6}},
        {"one pixel", {42}, {42}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string out;
        appendPpmiRow(out, c.row.data(), static_cast<int>(c.row.size()), false);
        std::vector<int> got(out.begin(), out.end());
        // char may be signed, in which case the tag 255 would arrive as -1; the mask brings it
        // back to 0..255.
        for (int& b : got) b &= 0xff;
        EXPECT_EQ(got, c.bytes);
    }
}

TEST(Ppmi, EveryPlaneRoundTrips)
{
    for (int frames : {4, 6})
        for (bool sixteen : {false, true}) {
            SCOPED_TRACE(::testing::Message() << frames << " frames, 16-bit " << sixteen);
            const int w = 700, h = 3;  // rows long enough for split runs
            ImageObject o = objectOf(w, h, frames);
            if (sixteen) {
                // The brightness range is all that differs between the two depths here, and the
                // depth byte at offset 10 must follow from it.
                o.ObjectMinBrightness = 0;
                o.ObjectMaxBrightness = 60000;
            }
            std::mt19937 gen(9);
            // The list is also the order in which the planes are expected in the file.
            const std::vector<int> planes = frames == 6
                                                ? std::vector<int>{PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135}
                                                : std::vector<int>{PlaneI0, PlaneI45, PlaneI90, PlaneI135};
            for (int k : planes) {
                float v = 100.0f;
                for (float& p : o.table.planes[k - 1]) {
                    // Of the 20 outcomes one is a jump, four are steps from -7 to 8, which still
                    // fit a half byte, and fifteen repeat the value, so long packed runs and raw
                    // blocks both occur.
                    const unsigned r = gen() % 20;
                    if (r == 0) v = static_cast<float>(gen() % (sixteen ? 60000 : 256));  // jump
                    else if (r < 5) v += static_cast<float>(static_cast<int>(gen() % 16) - 7);  // small step
                    v = std::min(std::max(v, 0.0f), sixteen ? 60000.0f : 255.0f);
                    // v stays a whole number, so rounding in the writer and the truncating cast in
                    // the comparison below give the same value.
                    p = v + 0.25f;  // rounded to v
                }
            }
            const std::string f = ppmiFile(o, {});
            EXPECT_EQ(static_cast<unsigned char>(f[10]), sixteen ? 16 : 8);
            EXPECT_EQ(le32(f, 34), f.size() - 64);
            std::size_t at = 64;
            for (int k : planes)
                for (int y = 1; y <= h; ++y) {
                    const std::vector<int> row = decodeRow(f, at, w, sixteen);
                    for (int x = 1; x <= w; ++x)
                        ASSERT_EQ(row[x - 1], static_cast<int>(o.table.at(x, y, k))) << "plane " << k << " y " << y << " x " << x;
                }
            EXPECT_EQ(at, f.size());
        }
}

}  // namespace
