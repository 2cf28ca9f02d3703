// The synthesis of a missing plain frame: values, file layouts, and files that read back into the
// same values through the frame readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"
#include "engine/frames/frame_file.h"
#include "engine/frames/frame_synthesis.h"

using namespace sv;

namespace {

const LocalDateTime kChristmas{2026, 12, 25, 7, 5, 9};

std::uint32_t le32(std::string_view b, std::size_t at)
{
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// An object whose plain slots other than `missing` hold the frames given by `value(slot, x, y)`.
ImageObject st6Object(int w, int h, int missing, std::uint16_t (*value)(int, int, int))
{
    ImageObject o;
    o.frames.reset(w, h, FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    for (int k = 1; k <= 4; ++k) {
        if (k == missing) continue;
        auto& px = o.frames.slot16(k);
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) px[(y - 1) * w + (x - 1)] = value(k, x, y);
    }
    o.ObjectMinBrightness = 1000;
    o.ObjectMaxBrightness = 2000;
    return o;
}

// Bitmap object; `rgb(slot, x, y)` gives channels R, G, B (8-bit frames: index in R).
template <typename F>
ImageObject bitmapObject(int w, int h, int bits, int missing, F rgb)
{
    ImageObject o;
    o.frames.reset(w, h, FrameFormat::BM);
    o.frames.bitsPerPixel = bits;
    for (int k = 1; k <= 4; ++k) {
        if (k == missing) continue;
        auto& px = o.frames.slot8(k);
        for (int y = 1; y <= h; ++y)
            for (int x = 1; x <= w; ++x) {
                const auto c = rgb(k, x, y);
                std::uint8_t* p = px.data() + ((y - 1) * w + (x - 1)) * 3;
                p[0] = c[0];
                if (bits == 24) {
                    p[1] = c[1];
                    p[2] = c[2];
                }
            }
        for (int i = 0; i < 256; ++i) o.frames.palettes[k - 1].red[i] = o.frames.palettes[k - 1].green[i] = o.frames.palettes[k - 1].blue[i] = static_cast<std::uint8_t>(i);
    }
    return o;
}

// Reads the file's bytes back through the readers into a fresh object's slot.
ImageObject readBack(std::string_view bytes, const std::string& name, int slot)
{
    std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
    const ByteReader file(data);
    auto parsed = parseFrame(file, name);
    EXPECT_TRUE(parsed) << parsed.error();
    ImageObject o;
    if (!parsed) return o;
    o.frames.reset(parsed->width, parsed->height, parsed->format);
    o.frames.bitsPerPixel = parsed->objectBitsPerPixel;
    auto ok = readFramePixels(file, *parsed, name, o, slot, false);
    EXPECT_TRUE(ok) << ok.error();
    return o;
}

// Four frames of 7 × 5 pixels for which I(0°) + I(90°) = I(45°) + I(135°) holds colour by colour,
// so that under every linear rule the 135° frame is the synthesis of the other three. Its colours
// (r, r + d, r − d) make its level a whole number of file steps under the mean and the weights
// 1,1,1, 0.5,0.5,0.5, 0,2,0 and −1,−1,−1. 8-bit frames hold pixel p as index p of their own
// palette; ST-6 frames hold 100·R + G.
ImageObject fourRealFrames(FrameFormat format, int bits)
{
    const int W = 7, H = 5;
    ImageObject o;
    o.ObjectWidth = W;
    o.ObjectHeight = H;
    o.ObjectFrameCount = 4;
    o.frames.reset(W, H, format);
    o.frames.bitsPerPixel = bits;
    for (int p = 0; p < W * H; ++p) {
        const int r = 80 + (p * 37) % 91, d = (p * 13) % 61 - 30;
        const int q = 80 + (p * 53) % 91, e = (p * 29) % 61 - 30;
        const int D[3] = {(p * 17) % 81 - 40, (p * 7) % 81 - 40, (p * 23) % 81 - 40};
        const int c135[3] = {r, r + d, r - d}, c45[3] = {q, q + e, q - e};
        int c[4][3];
        for (int i = 0; i < 3; ++i) {
            c[0][i] = c135[i] + D[i];
            c[1][i] = c45[i];
            c[2][i] = c45[i] - D[i];
            c[3][i] = c135[i];
        }
        for (int k = 1; k <= 4; ++k) {
            if (format == FrameFormat::ST) {
                o.frames.slot16(k)[static_cast<std::size_t>(p)] = static_cast<std::uint16_t>(100 * c[k - 1][0] + c[k - 1][1]);
                continue;
            }
            std::uint8_t* px = o.frames.slot8(k).data() + 3 * p;
            if (bits == 8) {
                px[0] = static_cast<std::uint8_t>(p);
                Palette& pal = o.frames.palettes[static_cast<std::size_t>(k - 1)];
                pal.red[p] = static_cast<std::uint8_t>(c[k - 1][0]);
                pal.green[p] = static_cast<std::uint8_t>(c[k - 1][1]);
                pal.blue[p] = static_cast<std::uint8_t>(c[k - 1][2]);
            } else {
                for (int i = 0; i < 3; ++i) px[i] = static_cast<std::uint8_t>(c[k - 1][i]);
            }
        }
    }
    return o;
}

bool sameTables(const PixelParameters& a, const PixelParameters& b)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (int k = 0; k < kPlaneCount; ++k) {
        const auto& pa = a.planes[static_cast<std::size_t>(k)];
        const auto& pb = b.planes[static_cast<std::size_t>(k)];
        if (pa.size() != pb.size() || std::memcmp(pa.data(), pb.data(), pa.size() * sizeof(float)) != 0) return false;
    }
    return true;
}

}  // namespace

// A synthesised frame, read back from its file under its object's rule, gives the levels it was
// made from: exactly where they are whole file steps, else within half a step; or the synthesis is
// refused and says why. The weights do not touch ST-6 frames, which are never refused.
TEST(Synthesis, FrameReadsBackAsTheLevelsItWasMadeFromUnderItsRule)
{
    const struct {
        const char* what;
        std::int16_t rule;
        float kR, kG, kB;
        bool wholeSteps;
        const char* refusal;
    } rules[] = {
        {"weights adding up to 1", 6, 0.299f, 0.587f, 0.114f, false, nullptr},
        {"1, 1, 1", 6, 1.0f, 1.0f, 1.0f, true, nullptr},
        {"0.5, 0.5, 0.5", 6, 0.5f, 0.5f, 0.5f, true, nullptr},
        {"green twice", 6, 0.0f, 2.0f, 0.0f, true, nullptr},
        {"all negative", 6, -1.0f, -1.0f, -1.0f, true, nullptr},
        {"extreme", 6, 1e-6f, 6e5f, -3.0f, false, nullptr},
        {"the mean", 4, 0.0f, 0.0f, 0.0f, true, nullptr},
        {"adding up to 0", 6, 1.0f, -1.0f, 0.0f, false, "в сумме дают 0"},
        // As typed, not as singles, which leave a step of 7·10^-9.
        {"adding up to 0 as typed", 6, 0.1f, 0.2f, -0.3f, false, "в сумме дают 0"},
        {"both signs, levels outside the file's", 6, 1.0f, 1.0f, -3.0f, false, "не передаётся серым кадром"},
    };
    const struct {
        const char* what;
        FrameFormat format;
        int bits;
        const char* name;
    } formats[] = {{"8-bit", FrameFormat::BM, 8, "s.bmp"}, {"24-bit", FrameFormat::BM, 24, "s.bmp"},
                   {"ST-6", FrameFormat::ST, 16, "s.f0"}};
    for (const auto& format : formats) {
        for (const auto& r : rules) {
            SCOPED_TRACE(std::string(format.what) + ", " + r.what);
            const bool st6 = format.format == FrameFormat::ST;
            ImageObject real = fourRealFrames(format.format, format.bits);
            real.ObjectBrightnessRule = r.rule;
            real.BrightnessWeightRed = r.kR;
            real.BrightnessWeightGreen = r.kG;
            real.BrightnessWeightBlue = r.kB;
            ImageObject made = real;
            made.frames.pixels8[3].assign(made.frames.pixels8[3].size(), 0);
            made.frames.pixels16[3].assign(made.frames.pixels16[3].size(), 0);
            auto f = synthesizeFrame(made, 4, {}, kChristmas);
            if (r.refusal && !st6) {
                ASSERT_FALSE(f);
                EXPECT_NE(f.error().find(r.refusal), std::string::npos) << f.error();
                continue;
            }
            ASSERT_TRUE(f) << f.error();
            const ImageObject back = readBack(f->bytes(), format.name, 4);
            if (st6) {
                made.frames.slot16(4) = back.frames.pixels16[3];
            } else {
                made.frames.slot8(4) = back.frames.pixels8[3];
                made.frames.palettes[3] = back.frames.palettes[3];
            }
            const GreyRule rule = greyRuleOf(real);
            const FrameGreySource want(real.frames, 4, rule), got(made.frames, 4, rule);
            const double step = st6 || r.rule != 6 ? 1.0 : std::fabs(static_cast<double>(r.kR) + r.kG + r.kB);
            const bool exact = st6 || r.wholeSteps;
            for (int y = 1; y <= 5; ++y)
                for (int x = 1; x <= 7; ++x) {
                    if (exact) EXPECT_EQ(got.at(4, x, y), want.at(4, x, y)) << x << "," << y;
                    else EXPECT_LE(std::fabs(got.at(4, x, y) - want.at(4, x, y)), 0.5 * step * (1 + 1e-6)) << x << "," << y;
                }
            if (!exact) continue;
            // The object computed from the synthesised frame is the one computed from the real one.
            float deficit = 0.0f, madeDeficit = 0.0f;
            fillObjectTable(real, deficit);
            fillObjectTable(made, madeDeficit);
            EXPECT_TRUE(sameTables(real.table, made.table));
            EXPECT_EQ(madeDeficit, deficit);
        }
    }
}

// The refusal names the first source pixel a grey frame cannot show, rows from the top, on one
// thread as on many.
TEST(Synthesis, ARefusalNamesTheFirstPixelOutsideWhateverTheThreads)
{
    // Grey pixels read under 1, 1, −3 as −v, v steps of −1; pure blue ones as 600 steps.
    auto rgb = [](int s, int x, int y) {
        const bool blue = (s == 2 && x == 2 && y == 4) || (s == 1 && x == 1 && y == 5) || (s == 3 && x == 3 && y == 6);
        return blue ? std::array<std::uint8_t, 3>{0, 0, 200}
                    : std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(10 * s + x), static_cast<std::uint8_t>(10 * s + x),
                                                  static_cast<std::uint8_t>(10 * s + x)};
    };
    ImageObject o = bitmapObject(3, 6, 24, 4, rgb);
    o.ObjectBrightnessRule = 6;
    o.BrightnessWeightRed = 1.0f;
    o.BrightnessWeightGreen = 1.0f;
    o.BrightnessWeightBlue = -3.0f;
    for (unsigned threads : {1u, 8u}) {
        setThreadCount(threads);
        auto f = synthesizeFrame(o, 4, {}, kChristmas);
        ASSERT_FALSE(f);
        EXPECT_NE(f.error().find("яркость кадра для 45° в точке (2; 4)"), std::string::npos) << f.error();
    }
    setThreadCount(0);
}

TEST(Synthesis, BitmapBytesClampAndRoundHalvesUp)
{
    const struct {
        float v;
        int byte;
    } cases[] = {{-3.2f, 0}, {255.0f, 255}, {255.01f, 255}, {127.5f, 128}, {127.49f, 127}, {254.5f, 255},
                 {0.49f, 0}, {0.5f, 1}, {2.5f, 3}, {std::numeric_limits<float>::quiet_NaN(), 0}, {1e30f, 255}};
    for (const auto& c : cases) EXPECT_EQ(synthesizedByte(c.v), c.byte) << c.v;
}

TEST(Synthesis, St6NamesAndFixedTexts)
{
    // Kept only when the frame reader takes the name for an ST-6 frame; dots and blanks at the end go;
    // a name every save refuses (a hidden one, dots only) gives none.
    const std::pair<const char*, const char*> names[] = {
        {"a.f0", "a.f0"},     {"a.F12", "a.F12"},         {"a.fx", "a.fx.f0"},     {"a", "a.f0"},
        {"a.f", "a.f.f0"},    {"a.fits", "a.fits.f0"},    {"a.txt", "a.txt.f0"},   {"a.f1x", "a.f1x.f0"},
        {"a.", "a.f0"},       {"a.f3 ", "a.f3"},          {"d.f1/a", "d.f1/a.f0"}, {"t 1.5", "t 1.5.f0"},
        {".f0", ""},          {"d/...", ""}};
    for (const auto& [in, out] : names) EXPECT_EQ(st6SynthesisPath(in), out) << in;
    // A bitmap gets ".bmp" as every save gets its suffix; a name every save refuses gives none.
    const std::pair<const char*, const char*> bitmaps[] = {
        {"a", "a.bmp"},           {"a.bmp", "a.bmp"},           {"a.BMP", "a.BMP"},     {"a.dat", "a.dat.bmp"},
        {"d.v2/a", "d.v2/a.bmp"}, {"d.v2\\a", "d.v2\\a.bmp"}, {"d/a.b.c", "d/a.b.c.bmp"}, {"d/.a", ""},
        {"a.", "a.bmp"},          {"a ", "a.bmp"},              {"t 1.5", "t 1.5.bmp"}, {"/tmp/a", "/tmp/a.bmp"}};
    for (const auto& [in, out] : bitmaps) EXPECT_EQ(bitmapSynthesisPath(in), out) << in;
    EXPECT_EQ(synthesisPath(FrameFormat::ST, "b"), "b.f0");
    EXPECT_EQ(synthesisPath(FrameFormat::BA, "b"), "b.bmp");
    EXPECT_EQ(st6FixedText(1.5f, 3), "1.500");
    EXPECT_EQ(st6FixedText(-20.25f, 2), "-20.25");
    EXPECT_EQ(st6FixedText(0.023f, 4), "0.0230");
    EXPECT_EQ(st6FixedText(0.0f, 2), "0.00");
    EXPECT_EQ(st6NumberText(0.5f), "0.5");
    EXPECT_EQ(st6NumberText(12.0f), "12");
    EXPECT_EQ(st6NumberText(1e-6f), "0.000001");
    EXPECT_EQ(st6NumberText(3e9f), "3000000000");
}

// Every value the header reader takes is written back as a text it reads as the same single: the
// truncated decimals where they hold the value, the decimals it needs where they do not, and never
// "nan", "inf" or an exponent (the products of a large value used to overflow into "-nan").
TEST(Synthesis, St6HeaderValuesReadBackAsTheSameSingles)
{
    const float values[] = {1.5f, -20.25f, 0.023f, 0.0f, -0.5f, 2.999f, -20.3f, 0.99999994f, 0.10000001f, 123456792.0f,
                            8388607.5f, 8388608.0f, 1e36f, -3.4028234e38f, std::numeric_limits<float>::max(), 1e-6f,
                            1.4e-45f, -1.4e-45f, 2.8e-45f, std::numeric_limits<float>::min(), 3.3e-39f, 4.1e-12f};
    for (const float v : values) {
        SCOPED_TRACE(v);
        for (const std::string& text : {st6FixedText(v, 2), st6FixedText(v, 3), st6FixedText(v, 4), st6NumberText(v)}) {
            EXPECT_EQ(text.find_first_of("eEnNiI"), std::string::npos) << text;
            EXPECT_EQ(static_cast<float>(st6LeadingNumber(text)), v) << text;
        }
        St6Header h;
        h.exposure = h.focalLength = h.aperture = h.responseFactor = h.range = h.exposureState = h.temperature =
            h.eachExposure = h.xPixelSize = h.yPixelSize = h.pedestal = h.eGain = v;
        h.note = std::string(900, 'n');  // the free texts give way; the numbers never do
        h.history = std::string(900, 'h');
        const std::string text = st6SynthesisHeader(h, 7, 3, kChristmas);
        ASSERT_LE(text.size(), kSt6DataOffset);
        std::vector<std::uint8_t> data(text.begin(), text.end());
        data.resize(kSt6DataOffset + 2 * 21);
        auto back = parseSt6Header(ByteReader(data), "a.f0");
        ASSERT_TRUE(back) << back.error();
        for (const float f : {back->exposure, back->focalLength, back->aperture, back->responseFactor, back->range,
                              back->exposureState, back->temperature, back->eachExposure, back->xPixelSize,
                              back->yPixelSize, back->pedestal, back->eGain})
            EXPECT_EQ(f, v);
    }
    // The forms of ordinary values stay: truncated decimals where they hold the value, the
    // decimals needed where they do not.
    EXPECT_EQ(st6FixedText(2.999f, 2), "2.999");
    EXPECT_EQ(st6FixedText(-20.3f, 2), "-20.30");
    EXPECT_EQ(st6FixedText(1e-6f, 4), "0.000001");
    EXPECT_EQ(st6FixedText(-3.4028234e38f, 2), "-340282346638528859811704183484516925440.00");
    EXPECT_EQ(st6FixedText(1.4e-45f, 4), "0." + std::string(44, '0') + "1");
    EXPECT_EQ(st6NumberText(0.10000001f), "0.10000001");
    EXPECT_EQ(st6NumberText(123456792.0f), "123456792");
}

TEST(Synthesis, St6HeaderLinesDateAndLength)
{
    St6Header h;
    h.focalLength = 1.5f;
    h.temperature = -20.25f;
    h.note = "старый";
    const std::string t = st6SynthesisHeader(h, 7, 3, kChristmas);
    EXPECT_EQ(t.rfind("ST-6 Image\n\rFile_version = 0\n\r", 0), 0u);
    EXPECT_NE(t.find("Focal_length = 1.500\n\r"), std::string::npos);
    EXPECT_NE(t.find("Temperature = -20.25\n\r"), std::string::npos);
    EXPECT_NE(t.find("Width = 7\n\rHeight = 3\n\rDate = 12/25/26\n\rTime = 07:05:09\n\r"), std::string::npos);
    EXPECT_NE(t.find("Note = Synthesized for polarimetric images with note: \xF1\xF2\xE0\xF0\xFB\xE9\n\r"), std::string::npos);
    EXPECT_NE(t.find("User_1 = \n\r"), std::string::npos);
    EXPECT_EQ(t.substr(t.size() - 8), std::string("End\n\r\x1A\r\n"));

    h.note = std::string(1500, 'n');
    h.history = std::string(1200, 'h');
    const std::string longer = st6SynthesisHeader(h, 7, 3, kChristmas);
    EXPECT_EQ(longer.size(), kSt6DataOffset);
    EXPECT_NE(longer.find("History = hhh"), std::string::npos);
}

TEST(Synthesis, St6ValuesClampInStoreAndFileAndReadBack)
{
    // Target 135° = 0° + 90° − 45°, on a 3 × 2 frame with the edge cases in the first row.
    auto value = [](int slot, int x, int y) -> std::uint16_t {
        static const int zero[] = {0, 40000, 32768, 65279, 10, 20, 30};
        static const int ninety[] = {0, 40000, 0, 0, 0, 0, 0};
        static const int f45[] = {0, 10000, 0, 0, 100, 0, 0};
        const int i = (y - 1) * 3 + x;
        return static_cast<std::uint16_t>(slot == 1 ? zero[i] : slot == 3 ? ninety[i] : f45[i]);
    };
    ImageObject o = st6Object(3, 2, 4, value);
    SynthesisHeaderSource src;
    src.st6.note = "n";
    auto f = synthesizeFrame(o, 4, src, kChristmas);
    ASSERT_TRUE(f) << f.error();
    const std::vector<std::uint16_t> expect = {65535, 32768, 65279, 0, 20, 30};
    ASSERT_EQ(f->size, 2048u + 2 * 6);
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(f->bytes()[2048 + i]); };
    EXPECT_EQ(byte(0), 255);  // 70000 is kept at full scale
    EXPECT_EQ(byte(1), 255);
    EXPECT_EQ(byte(2), 0);
    EXPECT_EQ(byte(3), 128);
    EXPECT_EQ(byte(4), 255);
    EXPECT_EQ(byte(5), 254);

    storeSynthesizedFrame(o, *f);
    EXPECT_EQ(o.frames.pixels16[3], expect);
    EXPECT_EQ(o.ObjectMinBrightness, 0);
    EXPECT_EQ(o.ObjectMaxBrightness, 65535);
    const ImageObject back = readBack(f->bytes(), "synth.f0", 4);
    EXPECT_EQ(back.frames.pixels16[3], o.frames.pixels16[3]);
}

TEST(Synthesis, St6FileReadsBackOnAnyDayWithItsHeader)
{
    ImageObject o = st6Object(4, 3, 1, [](int s, int x, int y) { return static_cast<std::uint16_t>(s * 1000 + x * 10 + y); });
    SynthesisHeaderSource src;
    src.st6.xPixelSize = 0.023f;
    src.st6.note = std::string(3000, 'x');
    for (const LocalDateTime& when : {kChristmas, LocalDateTime{2029, 1, 31, 23, 59, 59}}) {
        auto f = synthesizeFrame(o, 1, src, when);
        ASSERT_TRUE(f) << f.error();
        std::vector<std::uint8_t> data(f->bytes().begin(), f->bytes().end());
        auto h = parseSt6Header(ByteReader(data), "a.f0");
        ASSERT_TRUE(h) << h.error();
        char date[16];
        std::snprintf(date, sizeof date, "%02d.%02d.%04d", when.day, when.month, when.year);
        EXPECT_EQ(h->date, date);
        EXPECT_FLOAT_EQ(h->xPixelSize, 0.023f);
        EXPECT_EQ(h->width, 4);
        // 0° = 45° + 135° − 90°: 2000 + 4000 − 3000 + x·10 + y
        ImageObject stored = o;
        storeSynthesizedFrame(stored, *f);
        EXPECT_EQ(stored.frames.pixels16[0][0], 3000 + 11);
        const ImageObject back = readBack(f->bytes(), "a.f0", 1);
        EXPECT_EQ(back.frames.pixels16[0], stored.frames.pixels16[0]);
    }
}

TEST(Synthesis, Bitmap8LayoutOfTheWorkedExample)
{
    ImageObject o = bitmapObject(3, 7, 8, 2, [](int s, int x, int y) { return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(s * 20 + x + y), 0, 0}; });
    SynthesisHeaderSource src;
    src.xPelsPerMeter = 2835;
    auto f = synthesizeFrame(o, 2, src, kChristmas);
    ASSERT_TRUE(f) << f.error();
    const std::string_view b = f->bytes();
    ASSERT_EQ(b.size(), 1106u);
    EXPECT_EQ(le32(b, 2), 1106u);
    EXPECT_EQ(le32(b, 10), 1078u);
    EXPECT_EQ(le32(b, 34), 28u);
    EXPECT_EQ(le32(b, 46), 256u);
    EXPECT_EQ(le32(b, 50), 256u);
    EXPECT_EQ(le32(b, 38), 2835u);
    EXPECT_EQ(static_cast<std::uint8_t>(b[54 + 4 * 200]), 200);
    EXPECT_EQ(b[54 + 4 * 200 + 3], 0);
    // 45° = 0° + 90° − 135° = 20 + 60 − 80 + (x + y); the top row is the file's last row.
    EXPECT_EQ(static_cast<std::uint8_t>(b[1078 + 6 * 4 + 0]), 2);
    EXPECT_EQ(b[1078 + 6 * 4 + 3], 0);  // padding
    storeSynthesizedFrame(o, *f);
    EXPECT_EQ(o.frames.palettes[1].green[77], 77);
    const ImageObject back = readBack(b, "s.bmp", 2);
    for (int y = 1; y <= 7; ++y)
        for (int x = 1; x <= 3; ++x) EXPECT_EQ(back.frames.channel(2, x, y, 0), o.frames.channel(2, x, y, 0));
}

TEST(Synthesis, Bitmap24GreyValuesPaddingAndReadBack)
{
    // Target 0° = 45° + 135° − 90°; columns give 200+0−100, 10+10−200, 200+200−0, and halves.
    auto grey = [](int s, int x, int) {
        static const int f45[] = {0, 200, 10, 200, 100, 1};
        static const int f90[] = {0, 100, 200, 0, 0, 0};
        static const int f135[] = {0, 0, 10, 200, 27, 0};
        const int v = s == 2 ? f45[x] : s == 3 ? f90[x] : f135[x];
        return std::array<std::uint8_t, 3>{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v)};
    };
    ImageObject o = bitmapObject(5, 2, 24, 1, grey);
    auto f = synthesizeFrame(o, 1, {}, kChristmas);
    ASSERT_TRUE(f) << f.error();
    const std::string_view b = f->bytes();
    ASSERT_EQ(b.size(), 54u + 16 * 2);
    EXPECT_EQ(le32(b, 2), 86u);
    EXPECT_EQ(le32(b, 34), 32u);
    EXPECT_EQ(le32(b, 46), 0u);
    EXPECT_EQ(b.back(), 0);
    const std::uint8_t expect[] = {100, 0, 255, 127, 1};
    storeSynthesizedFrame(o, *f);
    for (int x = 1; x <= 5; ++x) {
        for (int c = 0; c < 3; ++c) EXPECT_EQ(static_cast<std::uint8_t>(b[54 + 3 * (x - 1) + c]), expect[x - 1]) << x;
        EXPECT_EQ(o.frames.channel(1, x, 2, 2), expect[x - 1]);
    }
    EXPECT_EQ(b[54 + 15], 0);  // padding of the bottom row
    const ImageObject back = readBack(b, "s.bmp", 1);
    EXPECT_EQ(back.frames.pixels8[0], o.frames.pixels8[0]);
}

TEST(Synthesis, ColourSourcesFollowTheObjectsRule)
{
    // One pixel, target 135° = 0° + 90° − 45°, with 45° black: the result is grey(0°) + grey(90°).
    auto colour = [](int s, int, int) {
        return s == 2 ? std::array<std::uint8_t, 3>{0, 0, 0} : std::array<std::uint8_t, 3>{30, 90, 60};
    };
    const struct {
        std::int16_t rule;
        int expect;
    } cases[] = {{0, 60}, {7, 60}, {5, 180}, {4, 120}, {6, 103}};
    for (const auto& c : cases) {
        ImageObject o = bitmapObject(1, 1, 24, 4, colour);
        o.ObjectBrightnessRule = c.rule;
        o.BrightnessWeightRed = 0.5f;
        o.BrightnessWeightGreen = 0.25f;
        o.BrightnessWeightBlue = 0.125f;  // 2 × (15 + 22.5 + 7.5) = 90 in steps of 0.875: 102.9
        auto f = synthesizeFrame(o, 4, {}, kChristmas);
        ASSERT_TRUE(f);
        EXPECT_EQ(static_cast<std::uint8_t>(f->bytes()[54]), c.expect) << "rule " << c.rule;
    }
    // An 8-bit frame goes through its own palette.
    ImageObject p = bitmapObject(1, 1, 8, 4, [](int, int, int) { return std::array<std::uint8_t, 3>{9, 0, 0}; });
    p.frames.palettes[0].red[9] = 100;
    p.frames.palettes[0].green[9] = 10;
    p.ObjectBrightnessRule = 5;
    auto f = synthesizeFrame(p, 4, {}, kChristmas);
    ASSERT_TRUE(f);
    EXPECT_EQ(static_cast<std::uint8_t>(f->bytes()[1078]), 100 + 9 - 9);
}

TEST(Synthesis, RefusesWhatItCannotMake)
{
    ImageObject tga = bitmapObject(2, 2, 24, 4, [](int, int, int) { return std::array<std::uint8_t, 3>{1, 1, 1}; });
    tga.frames.format = FrameFormat::TG;
    EXPECT_FALSE(synthesizeFrame(tga, 4, {}, kChristmas));
    ImageObject two = bitmapObject(2, 2, 24, 4, [](int, int, int) { return std::array<std::uint8_t, 3>{1, 1, 1}; });
    two.frames.pixels8[2].clear();
    EXPECT_FALSE(synthesizeFrame(two, 4, {}, kChristmas));
    EXPECT_FALSE(synthesizeFrame(two, 5, {}, kChristmas));
    EXPECT_FALSE(synthesizeFrame(ImageObject{}, 1, {}, kChristmas));
}

TEST(Synthesis, MissingPlainSlot)
{
    EXPECT_EQ(missingPlainSlot({true, true, false, true, false, false}), 3);
    EXPECT_EQ(missingPlainSlot({true, true, true, true, false, false}), 0);
    EXPECT_EQ(missingPlainSlot({false, true, false, true, true, true}), 0);
}

// The synthesis looks at its cancel before every row: raised (here by its own thread as the pointer
// first moves on, or before it began), it ends without a frame, so nothing can be written; not
// raised, its file is byte for byte the one made without a sink.
TEST(Synthesis, ACancelEndsItWithoutAFrameAndAnUnraisedOneChangesNothing)
{
    const ImageObject bitmap = bitmapObject(41, 23, 24, 4, [](int s, int x, int y) {
        const auto v = static_cast<std::uint8_t>((s * 31 + x * 7 + y * 3) % 256);
        return std::array<std::uint8_t, 3>{v, v, v};
    });
    const ImageObject st6 = st6Object(41, 23, 4, [](int s, int x, int y) {
        return static_cast<std::uint16_t>((s * 3001 + x * 70 + y * 33) % 65536);
    });
    for (const ImageObject* o : {&bitmap, &st6}) {
        for (unsigned threads : {1u, 8u}) {
            SCOPED_TRACE(std::string(o == &bitmap ? "bitmap" : "ST-6") + ", threads " + std::to_string(threads));
            setThreadCount(threads);
            const auto plain = synthesizeFrame(*o, 4, {}, kChristmas);
            ASSERT_TRUE(plain) << plain.error();
            Progress idle;
            const auto watched = synthesizeFrame(*o, 4, {}, kChristmas, &idle);
            ASSERT_TRUE(watched) << watched.error();
            EXPECT_EQ(watched->bytes(), plain->bytes());

            Progress midway;
            midway.onShown = [&midway](float) { midway.cancel(); };
            EXPECT_FALSE(synthesizeFrame(*o, 4, {}, kChristmas, &midway));
            EXPECT_TRUE(midway.cancelled());
            Progress before;
            before.cancel();
            EXPECT_FALSE(synthesizeFrame(*o, 4, {}, kChristmas, &before));
        }
    }
    setThreadCount(0);
}
