// A camera file is read only when its first line says plain rows follow ("ST-6 Image", "ST-7
// Image" …); any other first line, "ST-6 Compressed Image" above all, is refused in words that
// quote it. Headers written without blanks around "=" are read as well.
#include <gtest/gtest.h>

#include "engine/frames/frame_file.h"
#include "engine/frames/st6_file.h"
#include "frame_builders.h"

using namespace sv;
using namespace svtest;

namespace {

Bytes withFirstLine(const std::string& line) { return withSt6FirstLine(makeSt6(3, 2), line); }

void expectValues(const Bytes& b, int w, int h)
{
    const ByteReader f(b);
    auto p = parseFrame(f, "c.f1");
    ASSERT_TRUE(p.ok()) << p.error();
    ImageObject o;
    o.frames.reset(p->width, p->height, p->format);
    ASSERT_TRUE(readFramePixels(f, *p, "c.f1", o, 1, false).ok());
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) ASSERT_EQ(o.frames.value16(1, x, y), st6Value(x, y)) << x << "," << y;
}

}  // namespace

TEST(CameraFirstLine, PlainImagesOfEveryCameraAreRead)
{
    for (const char* line : {"ST-6 Image", "ST-7 Image", "ST-237 Image", "ST-2000XM Image"}) {
        SCOPED_TRACE(line);
        const Bytes b = withFirstLine(line);
        expectValues(b, 3, 2);
        auto h = parseSt6Header(ByteReader(b), "c.f1");
        ASSERT_TRUE(h.ok());
        EXPECT_EQ(describeSt6(*h, ',').front(), "Тип файла - " + std::string(line) + " - формат ПЗС матрицы ST-6");
    }
}

TEST(CameraFirstLine, AnyOtherFirstLineIsRefusedAndQuoted)
{
    const std::string longLine = "ST-6 " + std::string(100, 'x');
    const struct {
        std::string line;
        std::string quoted;  // as the message quotes it
    } cases[] = {
        {"ST-6 Compressed Image", "«ST-6 Compressed Image»"},
        {"ST-7 Compressed Image", "«ST-7 Compressed Image»"},
        {"ST-6 Image ", "«ST-6 Image »"},
        {"ST- Image", "«ST- Image»"},
        {"ST-6", "«ST-6»"},
        // Control characters are written visibly, a long line is cut.
        {"ST-6\tImage", "«ST-6\\x09Image»"},
        {"ST-6\x1B[2J Image", "«ST-6\\x1B[2J Image»"},
        {longLine, "«" + longLine.substr(0, 60) + "…»"},
        // A line in the Windows code page is quoted in its letters.
        {"ST-6 \xD1\xE6\xE0\xF2\xEE", "«ST-6 Сжато»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Bytes b = withFirstLine(c.line);
        const ByteReader f(b);
        auto p = parseFrame(f, "c.f1");
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error().find("c.f1"), std::string::npos) << p.error();
        EXPECT_NE(p.error().find("первая строка заголовка " + c.quoted), std::string::npos) << p.error();
        ImageObject o;
        const FrameExamination e = examineFrame(f, "c.f1", &o, true, ',');
        EXPECT_FALSE(e.openAllowed());
    }
}

TEST(CameraFirstLine, KeysWithoutBlanksAroundTheSignAreRead)
{
    // The layout a common converter writes: "Key=value", an end-of-file mark after "End".
    const int w = 4, h = 3;
    const std::string head = "ST-6 Image\n\rHeight=" + std::to_string(h) + "\n\rWidth=" + std::to_string(w) +
                             "\n\rSat_level=65535\n\rEnd\n\r\x1A";
    Bytes b(head.begin(), head.end());
    b.resize(kSt6DataOffset, 0);
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            b.push_back(static_cast<std::uint8_t>(st6Value(x, y) & 0xFF));
            b.push_back(static_cast<std::uint8_t>(st6Value(x, y) >> 8));
        }
    expectValues(b, w, h);
    const auto size = st6SizeFromHeader(ByteReader(b));
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(*size, std::make_pair(w, h));
}
