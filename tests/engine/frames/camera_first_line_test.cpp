// A camera file is read only when its first line says plain rows follow ("ST-6 Image", "ST-7
// Image" …); any other first line, "ST-6 Compressed Image" above all, is refused in words that
// quote it. Headers written without blanks around "=" are read as well.
#include <gtest/gtest.h>

#include <algorithm>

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

// Blanks and tabs a writer leaves at the end of the first line are the writer's: the file is read,
// and described by its camera's line without them.
TEST(CameraFirstLine, PlainImagesOfEveryCameraAreRead)
{
    for (const char* line : {"ST-6 Image", "ST-7 Image", "ST-237 Image", "ST-2000XM Image", "ST-6 Image ", "ST-6 Image\t",
                             "ST-7 Image  \t ", "ST-2000XM Image\t\t"}) {
        SCOPED_TRACE(line);
        const Bytes b = withFirstLine(line);
        expectValues(b, 3, 2);
        auto h = parseSt6Header(ByteReader(b), "c.f1");
        ASSERT_TRUE(h.ok()) << h.error();
        std::string plain = line;
        plain.erase(plain.find_last_not_of(" \t") + 1);
        EXPECT_EQ(describeSt6(*h, ',').front(), "Тип файла - " + plain + " - формат ПЗС матрицы ST-6");
        ImageObject o;
        EXPECT_TRUE(examineFrame(ByteReader(b), "c.f1", &o, true, ',').error.empty());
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
        {"ST-6 Image x", "«ST-6 Image x»"},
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

namespace {

// A 160 × 3 camera file whose size lines are written as given.
Bytes withSizeLines(const std::string& width, const std::string& height, const std::string& extra = {})
{
    const std::string head = "ST-6 Image\n\r" + extra + width + "\n\r" + height + "\n\rEnd\n\r";
    Bytes b(head.begin(), head.end());
    b.resize(kSt6DataOffset, 0);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 160; ++x) {
            b.push_back(static_cast<std::uint8_t>(st6Value(x, y) & 0xFF));
            b.push_back(static_cast<std::uint8_t>(st6Value(x, y) >> 8));
        }
    return b;
}

}  // namespace

// However the blanks stand around the sign, a line is its key and its value: "Width =160" is a
// frame 160 wide, not 60.
TEST(CameraFirstLine, BlanksAroundTheSignAreNeitherKeyNorValue)
{
    for (const char* sign : {" = ", " =", "= ", "=", "\t=\t", "  =  ", " \t= "}) {
        SCOPED_TRACE(testing::Message() << "\"" << sign << "\"");
        const std::string s = sign;
        const Bytes b = withSizeLines("Width" + s + "160", "Height" + s + "3", "Note" + s + "two words\n\r");
        expectValues(b, 160, 3);
        const auto size = st6SizeFromHeader(ByteReader(b));
        ASSERT_TRUE(size.has_value());
        EXPECT_EQ(*size, std::make_pair(160, 3));
        auto h = parseSt6Header(ByteReader(b), "c.f1");
        ASSERT_TRUE(h.ok()) << h.error();
        EXPECT_EQ(h->note, "two words");
        const auto lines = describeSt6(*h, ',');
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Ширина = 160"), lines.end());
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Комментарий two words"), lines.end());
    }
}

// A line that still does not read is quoted in the refusal, its control characters written
// visibly, whatever the fault: a value out of range or of another kind, a size line the reader
// could not take as its key.
TEST(CameraFirstLine, ALineThatDoesNotReadIsQuoted)
{
    const struct {
        const char* what;
        Bytes file;
        std::string quoted;
    } cases[] = {
        {"a width that is no number", withSizeLines("Width = wide", "Height = 3"), "«Width = wide»"},
        {"a width of 0", withSizeLines("Width =0", "Height = 3"), "«Width =0»"},
        {"a height beyond the range", withSizeLines("Width = 160", "Height= 40000"), "«Height= 40000»"},
        {"a width written with a colon", withSizeLines("Width: 160", "Height = 3"), "«Width: 160»"},
        {"a height in capitals", withSizeLines("Width = 160", "HEIGHT = 3"), "«HEIGHT = 3»"},
        {"a date that is none", withSizeLines("Width = 160", "Height = 3", "Date =31/31/99\n\r"), "«Date =31/31/99»"},
        {"a time with a control character", withSizeLines("Width = 160", "Height = 3", "Time = 10:\x01" "00\n\r"),
         "«Time = 10:\\x01" "00»"},
        {"a 16-bit field beyond its range", withSizeLines("Width = 160", "Height = 3", "File_version= 99999\n\r"),
         "«File_version= 99999»"},
        {"a readout mode that is no whole number", withSizeLines("Width = 160", "Height = 3", "Readout_mode=1x1\n\r"),
         "«Readout_mode=1x1»"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = parseFrame(ByteReader(c.file), "c.f1");
        ASSERT_FALSE(p.ok());
        EXPECT_NE(p.error().find("c.f1"), std::string::npos) << p.error();
        EXPECT_NE(p.error().find("строка заголовка " + c.quoted), std::string::npos) << p.error();
    }
}
