#include "engine/frames/frame_synthesis.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <map>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/grey_unit.h"
#include "engine/compute/object_fill.h"
#include "engine/core/parallel.h"
#include "engine/frames/frame_file.h"
#include "engine/frames/frame_text.h"

namespace sv {

namespace {

using Sources = SynthesisSources;
Sources sourcesOf(int target) { return synthesisSources(target); }

void put16(char* b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(char* b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// UTF-8 text to Windows-1251 bytes; characters the code page lacks become "?".
std::string toCp1251(const std::string& text)
{
    static const std::map<char32_t, char> table = [] {
        std::map<char32_t, char> t;
        for (int b = 0x80; b < 0x100; ++b) {
            const std::u32string cp = decodeUtf8Lenient(cp1251ToUtf8(std::string(1, static_cast<char>(b))));
            if (cp.size() == 1) t.emplace(cp[0], static_cast<char>(b));
        }
        return t;
    }();
    std::string out;
    for (char32_t c : decodeUtf8Lenient(text)) {
        if (c < 0x80) out.push_back(static_cast<char>(c));
        else {
            const auto it = table.find(c);
            out.push_back(it == table.end() ? '?' : it->second);
        }
    }
    return out;
}

// The slot's grey intensities of one row, by the frames' reading and the object's rule.
class SlotGrey {
public:
    SlotGrey(const FrameStore& s, int slot, const GreyRule& rule) : s_(s), slot_(slot), rule_(rule), reading_(frameReading(s))
    {
        if (reading_ == FrameReading::Palette) {
            const Palette& p = s.palettes[static_cast<std::size_t>(slot - 1)];
            for (int i = 0; i < 256; ++i) lut_[i] = greyOfColour(p.red[i], p.green[i], p.blue[i], rule_);
        }
    }
    // n grey values from pixel `first` on (row-major index).
    void row(std::size_t first, std::size_t n, float* out) const
    {
        const std::uint8_t* d = s_.pixels8[static_cast<std::size_t>(slot_ - 1)].data() + first * 3;
        switch (reading_) {
        case FrameReading::Palette:
            for (std::size_t i = 0; i < n; ++i) out[i] = lut_[d[3 * i]];
            return;
        case FrameReading::TrueColour:
            for (std::size_t i = 0; i < n; ++i) out[i] = greyOfColour(d[3 * i], d[3 * i + 1], d[3 * i + 2], rule_);
            return;
        default:
            for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<float>(d[3 * i]);
            return;
        }
    }

private:
    const FrameStore& s_;
    int slot_;
    GreyRule rule_;
    FrameReading reading_;
    std::array<float, 256> lut_{};
};

Result<void> checkSources(const ImageObject& o, int slot)
{
    const FrameStore& s = o.frames;
    if (slot < 1 || slot > 4) return fail("Синтезировать можно только кадры для 0°, 45°, 90° и 135°.");
    if (s.format == FrameFormat::TG)
        return fail("Кадры в формате TGA не синтезируются: загрузите недостающий кадр из файла.");
    if (s.format == FrameFormat::None || s.width <= 0 || s.height <= 0) return fail("У объекта нет загруженных кадров.");
    const Sources src = sourcesOf(slot);
    const std::size_t n = static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height);
    for (int k : {src.a, src.b, src.c}) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        const bool ok = s.format == FrameFormat::ST ? s.pixels16[i].size() >= n : s.pixels8[i].size() >= n * 3;
        if (!ok) return fail("Для синтеза нужны три других кадра без компенсатора.");
    }
    if (s.format != FrameFormat::ST && s.bitsPerPixel != 8 && s.bitsPerPixel != 24)
        return fail("Синтезируются только 8- и 24-разрядные изображения.");
    return {};
}

// Bands of rows, four a thread: the busy pointer moves as they finish.
std::size_t rowBands() { return threadCount() == 1 ? 1 : 4 * std::size_t{threadCount()}; }

SynthesizedFrame synthesizeSt6(const ImageObject& o, int slot, const SynthesisHeaderSource& header, const LocalDateTime& now,
                               Progress* progress)
{
    const FrameStore& s = o.frames;
    const Sources src = sourcesOf(slot);
    const int W = s.width, H = s.height;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    SynthesizedFrame f;
    f.slot = slot;
    f.format = FrameFormat::ST;
    f.bitsPerPixel = 16;
    f.width = W;
    f.height = H;
    const std::string head = st6SynthesisHeader(header.st6, W, H, now);
    f.size = kSt6DataOffset + 2 * n;
    f.data.reset(new char[f.size]);
    std::copy(head.begin(), head.end(), f.data.get());
    std::fill(f.data.get() + head.size(), f.data.get() + kSt6DataOffset, '\0');
    const std::uint16_t* a = s.pixels16[static_cast<std::size_t>(src.a - 1)].data();
    const std::uint16_t* b = s.pixels16[static_cast<std::size_t>(src.b - 1)].data();
    const std::uint16_t* c = s.pixels16[static_cast<std::size_t>(src.c - 1)].data();
    char* out = f.data.get() + kSt6DataOffset;
    std::vector<std::pair<std::int32_t, std::int32_t>> ranges(rowBands(), {65535, 0});
    const std::size_t chunks = parallelChunks(
        static_cast<std::size_t>(H),
        [&ranges, a, b, c, out, W, progress](std::size_t y0, std::size_t y1, std::size_t chunk) {
            const std::size_t w = static_cast<std::size_t>(W);
            std::vector<std::uint8_t> row(2 * w);
            std::int32_t lo = 65535, hi = 0;
            for (std::size_t y = y0; y < y1; ++y) {
                if (cancelled(progress)) break;
                const std::uint16_t* pa = a + y * w;
                const std::uint16_t* pb = b + y * w;
                const std::uint16_t* pc = c + y * w;
                std::uint8_t* r = row.data();
                for (std::size_t x = 0; x < w; ++x) {
                    const std::int32_t v = synthesizedSt6Value(pa[x], pb[x], pc[x]);
                    r[2 * x] = static_cast<std::uint8_t>(v & 0xFF);
                    r[2 * x + 1] = static_cast<std::uint8_t>(v >> 8);
                    lo = std::min(lo, v);
                    hi = std::max(hi, v);
                }
                std::memcpy(out + 2 * y * w, r, 2 * w);
            }
            ranges[chunk] = {lo, hi};
            advance(progress, y1 - y0);
        },
        ranges.size());
    f.minValue = 65535;
    f.maxValue = 0;
    for (std::size_t k = 0; k < chunks; ++k) {
        f.minValue = std::min(f.minValue, ranges[k].first);
        f.maxValue = std::max(f.maxValue, ranges[k].second);
    }
    return f;
}

// The level a grey pixel v of a synthesised bitmap is read back as, per unit of v: the object's
// rule reads the colour (v, v, v) as v, and under the weighted sum as v·К + v·З + v·С.
double greyFileStep(const GreyRule& rule)
{
    if (rule.rule != 6) return 1.0;
    return static_cast<double>(rule.kG) + static_cast<double>(rule.kR) + static_cast<double>(rule.kB);
}

// A byte of the file for a level in file steps: as synthesizedByte, rounded in double.
std::uint8_t byteOfSteps(double v)
{
    const double t = v >= 0.0 ? (v > 255.0 ? 255.0 : v) : 0.0;
    return static_cast<std::uint8_t>(static_cast<int>(t + 0.5));
}

const char* slotAngleText(int slot)
{
    static const char* const kAngles[4] = {"0°", "45°", "90°", "135°"};
    return kAngles[std::clamp(slot, 1, 4) - 1];
}

// A source pixel whose level no grey pixel of the file shows within one step: the first met in
// the order of rows from the top, each from the left, the slots of a pixel in ascending order.
struct LevelOutside {
    std::size_t index = std::numeric_limits<std::size_t>::max();  // row-major pixel index
    int slot = 0;
};

Result<SynthesizedFrame> synthesizeBitmap(const ImageObject& o, int slot, const SynthesisHeaderSource& header,
                                          Progress* progress)
{
    const FrameStore& s = o.frames;
    const Sources src = sourcesOf(slot);
    const int W = s.width, H = s.height;
    const bool eight = s.bitsPerPixel == 8;
    const GreyRule rule = greyRuleOf(o);
    // The file holds grey pixels, which the rule reads back in steps of this level; under the
    // weighted sum the frame is written in those steps, so that it reads back as the levels it
    // was made from. Weights adding up to 0 read every grey pixel as 0: as typed (0.1, 0.2, -0.3,
    // whose singles leave a step of 7·10^-9 that no file's levels would read back in) or as singles.
    const double step = greyFileStep(rule);
    if (step == 0.0 || (rule.rule == 6 && weightsAddUpToZero(rule)))
        return fail("Кадр не синтезирован: коэффициенты К, З, С функции яркости в сумме дают 0, и серый кадр, "
                    "которым записывается синтезированный, прочитался бы по ним нулевым во всех точках. "
                    "Выберите другую функцию яркости или другие коэффициенты.");
    const bool inSteps = rule.rule == 6;
    const double perStep = 1.0 / step;
    // The source levels a grey pixel shows within one step: -1 to 256 steps. Weights of one sign
    // give every colour a level from 0 to 255 steps; only weights of both signs need looking at.
    const double lowest = std::min(-step, 256.0 * step), highest = std::max(-step, 256.0 * step);
    const bool bothSigns = (rule.kR < 0.0f || rule.kG < 0.0f || rule.kB < 0.0f) &&
                           (rule.kR > 0.0f || rule.kG > 0.0f || rule.kB > 0.0f);
    const std::uint32_t padding = eight ? (4 - W % 4) % 4 : W % 4;
    const std::uint32_t rowLength = (eight ? W : 3 * W) + padding;
    const std::uint32_t dataOffset = eight ? 1078 : 54;
    const std::uint32_t imageSize = rowLength * static_cast<std::uint32_t>(H);
    SynthesizedFrame f;
    f.slot = slot;
    f.format = s.format;
    f.bitsPerPixel = s.bitsPerPixel;
    f.width = W;
    f.height = H;
    f.size = dataOffset + static_cast<std::size_t>(imageSize);
    f.data.reset(new char[f.size]);
    char* b = f.data.get();
    std::fill(b, b + dataOffset, '\0');
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, dataOffset + imageSize);
    put32(b, 10, dataOffset);
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(W));
    put32(b, 22, static_cast<std::uint32_t>(H));
    put16(b, 26, 1);
    put16(b, 28, eight ? 8 : 24);
    put32(b, 34, imageSize);
    put32(b, 38, static_cast<std::uint32_t>(header.xPelsPerMeter));
    put32(b, 42, static_cast<std::uint32_t>(header.yPelsPerMeter));
    put32(b, 46, eight ? 256 : 0);
    put32(b, 50, eight ? 256 : 0);
    if (eight)
        for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<char>(i);

    const SlotGrey ga(s, src.a, rule), gb(s, src.b, rule), gc(s, src.c, rule);
    // The sources in slot order, for the first level outside.
    std::array<std::pair<int, int>, 3> order{{{src.a, 0}, {src.b, 1}, {src.c, 2}}};
    std::sort(order.begin(), order.end());
    std::vector<LevelOutside> outside(rowBands());
    const std::size_t chunks = parallelChunks(static_cast<std::size_t>(H), [&](std::size_t y0, std::size_t y1, std::size_t chunk) {
        const std::size_t w = static_cast<std::size_t>(W);
        std::vector<char> line(rowLength, '\0');
        std::vector<float> va(w), vb(w), vc(w);
        const float* levels[3] = {va.data(), vb.data(), vc.data()};
        LevelOutside first;
        for (std::size_t y = y0; y < y1; ++y) {
            if (cancelled(progress)) break;
            ga.row(y * w, w, va.data());
            gb.row(y * w, w, vb.data());
            gc.row(y * w, w, vc.data());
            // One loop per way of making the byte, so that each stays free of branches.
            const auto bytes = [&](auto byteOf) {
                for (std::size_t x = 0; x < w; ++x) {
                    const float v = static_cast<float>((static_cast<double>(va[x]) + vb[x]) - vc[x]);
                    const char byte = static_cast<char>(byteOf(v));
                    if (eight) {
                        line[x] = byte;
                    } else {
                        line[3 * x] = line[3 * x + 1] = line[3 * x + 2] = byte;
                    }
                }
            };
            if (inSteps) bytes([perStep](float v) { return byteOfSteps(static_cast<double>(v) * perStep); });
            else bytes([](float v) { return synthesizedByte(v); });
            // A source level that a grey frame cannot show within one step (weights of both signs
            // reading a colour): the frame made from it could not read back as its levels.
            if (inSteps && bothSigns && first.slot == 0) {
                // The row's extremes first, the pixel only in a row that has one outside.
                float lo = va[0], hi = va[0];
                for (const float* l : levels)
                    for (std::size_t x = 0; x < w; ++x) {
                        lo = std::min(lo, l[x]);
                        hi = std::max(hi, l[x]);
                    }
                if (static_cast<double>(lo) < lowest || static_cast<double>(hi) > highest) {
                    for (std::size_t x = 0; x < w && first.slot == 0; ++x)
                        for (const auto& [k, i] : order) {
                            const double u = static_cast<double>(levels[i][x]);
                            if (u < lowest || u > highest) {
                                first = {y * w + x, k};
                                break;
                            }
                        }
                }
            }
            // The padding after the pixels stays zero in the row buffer.
            std::memcpy(b + dataOffset + (static_cast<std::size_t>(H) - 1 - y) * rowLength, line.data(), rowLength);
        }
        outside[chunk] = first;
        advance(progress, y1 - y0);
    }, outside.size());
    for (std::size_t k = 0; k < chunks; ++k) {
        if (outside[k].slot == 0) continue;
        const std::size_t w = static_cast<std::size_t>(W);
        return fail("Кадр не синтезирован: яркость кадра для " + std::string(slotAngleText(outside[k].slot)) + " в точке (" +
                    std::to_string(outside[k].index % w + 1) + "; " + std::to_string(outside[k].index / w + 1) +
                    ") по функции яркости с этими коэффициентами К, З, С не передаётся серым кадром, которым "
                    "записывается синтезированный: его уровни 0…255 читаются умноженными на сумму коэффициентов, "
                    "и такой яркости среди них нет. Выберите другую функцию яркости или другие коэффициенты.");
    }
    return f;
}

}  // namespace

SynthesisSources synthesisSources(int slot)
{
    switch (slot) {
    case 1: return {4, 2, 3};
    case 2: return {1, 3, 4};
    case 3: return {4, 2, 1};
    default: return {1, 3, 2};
    }
}

int missingPlainSlot(const std::array<bool, 6>& loaded)
{
    int missing = 0;
    for (int k = 1; k <= 4; ++k) {
        if (loaded[static_cast<std::size_t>(k - 1)]) continue;
        if (missing) return 0;
        missing = k;
    }
    return missing;
}

std::string st6SynthesisPath(const std::string& path)
{
    // Dots and blanks at the end go as in every save; then the name is kept when the frame reader
    // takes it for an ST-6 frame as it stands (".f" or ".F", then one or two characters, the last
    // a digit), and ".f0" is added otherwise: the file written is one the program reads back.
    const std::string name = savedFileName(path, {});
    if (name.empty()) return name;
    const std::size_t slash = name.find_last_of("/\\");
    static const std::uint8_t kSignature[] = {'S', 'T', '-'};
    const FrameFormatGuess g = guessFrameFormat(name.substr(slash == std::string::npos ? 0 : slash + 1),
                                                ByteReader(kSignature, sizeof kSignature));
    return g.format == FrameFormat::ST ? name : name + ".f0";
}

std::string bitmapSynthesisPath(const std::string& path)
{
    // The suffix is completed as every save completes its own.
    return savedFileName(path, "bmp");
}

std::string synthesisPath(FrameFormat format, const std::string& path)
{
    return format == FrameFormat::ST ? st6SynthesisPath(path) : bitmapSynthesisPath(path);
}

LocalDateTime localNow()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

SynthesisHeaderSource synthesisHeaderOf(const ImageObject& o)
{
    SynthesisHeaderSource h;
    for (int k = 1; k <= 4; ++k) {
        const std::string& path = o.ObjectFramePaths[static_cast<std::size_t>(k - 1)][0];
        if (path.empty() || !o.frames.hasSlot(k)) continue;
        auto bytes = readFileBytes(std::filesystem::u8path(path));
        if (!bytes) continue;
        const ByteReader file(*bytes);
        auto parsed = parseFrame(file, fileNameOf(std::filesystem::u8path(path)));
        if (!parsed) continue;
        if (parsed->st6) h.st6 = *parsed->st6;
        if (parsed->bmp) {
            h.xPelsPerMeter = parsed->bmp->xPelsPerMeter;
            h.yPelsPerMeter = parsed->bmp->yPelsPerMeter;
        }
        return h;
    }
    return h;
}

namespace {

// Whether the header reader takes `text` back as the single `v`: its leading number, within the
// range of singles the reader accepts, made a single.
bool st6ReadsBack(const std::string& text, float v)
{
    const double d = st6LeadingNumber(text);
    return std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max()) && static_cast<float>(d) == v;
}

// `text` where the reader takes it back as `v`; otherwise `v` in plain digits with the fewest
// decimals from `decimals` on that it does. The digits are those of the single's exact value,
// correctly rounded: a value of 10^-45 needs 45 decimals, and none is past 60.
std::string st6TextReadingBack(const std::string& text, float v, int decimals)
{
    if (st6ReadsBack(text, v)) return text;
    char buf[128];
    for (int d = std::max(decimals, 0); d <= 60; ++d) {
        std::snprintf(buf, sizeof buf, "%.*f", d, static_cast<double>(v));
        if (st6ReadsBack(buf, v)) return buf;
    }
    return text;
}

}  // namespace

std::string st6FixedText(float v, int decimals)
{
    if (!std::isfinite(v)) v = 0.0f;
    const float a = std::fabs(v);
    const float scale = static_cast<float>(std::pow(10.0, decimals));
    const double whole = std::trunc(static_cast<double>(a));
    // The decimals as the single-precision products give them, truncated. From 2^23 on a single is
    // whole and has none, while its products may pass the largest single (inf − inf).
    double frac = 0.0;
    if (a < 8388608.0f) {
        const double scaled = std::trunc(static_cast<double>(static_cast<float>(a * scale)));
        frac = scaled - static_cast<double>(static_cast<float>(scale * static_cast<float>(whole)));
        frac = std::clamp(frac, 0.0, static_cast<double>(scale) - 1.0);
    }
    char buf[400];
    std::snprintf(buf, sizeof buf, "%s%.0f.%0*.0f", v < 0 ? "-" : "", whole, decimals, frac);
    // Truncated decimals lose what lies beyond them (2.999 with two is 2.99, 10^-6 with four is
    // 0.0000): such a value gets the decimals that keep it.
    return st6TextReadingBack(buf, v, decimals);
}

std::string st6NumberText(float v)
{
    if (!std::isfinite(v)) return "0";
    std::string s = formatSingle(v, '.');
    if (s.find('e') != std::string::npos) {
        // Beyond the plain range of the default form: the 7 significant digits written out in full.
        char buf[400];
        const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(static_cast<double>(v)))));
        const int decimals = std::max(0, 6 - exponent);
        std::snprintf(buf, sizeof buf, "%.*f", decimals, static_cast<double>(v));
        s = buf;
        if (s.find('.') != std::string::npos) {
            while (s.back() == '0') s.pop_back();
            if (s.back() == '.') s.pop_back();
        }
    }
    // Seven significant digits do not hold every single (0.10000001, 123456792).
    return st6TextReadingBack(s, v, 0);
}

std::string st6SynthesisHeader(const St6Header& source, int width, int height, const LocalDateTime& now)
{
    St6Header h = source;
    auto build = [&] {
        std::string t;
        auto line = [&](const std::string& key, const std::string& value) { t += key + value + "\n\r"; };
        char date[32], time[32];
        std::snprintf(date, sizeof date, "%02d/%02d/%02d", now.month % 100, now.day % 100, now.year % 100);
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
        line("ST-6 Image", "");
        line("File_version = ", std::to_string(h.fileVersion));
        line("Data_version = ", std::to_string(h.dataVersion));
        line("Exposure = ", st6NumberText(h.exposure));
        line("Focal_length = ", st6FixedText(h.focalLength, 3));
        line("Aperture = ", st6FixedText(h.aperture, 4));
        line("Response_factor = ", st6FixedText(h.responseFactor, 3));
        line("Note = Synthesized for polarimetric images with note: ", toCp1251(h.note));
        line("Background = ", std::to_string(h.background));
        line("Range = ", st6NumberText(h.range));
        line("Width = ", std::to_string(width));
        line("Height = ", std::to_string(height));
        line("Date = ", date);
        line("Time = ", time);
        line("Exposure_state = ", st6NumberText(h.exposureState));
        line("Temperature = ", st6FixedText(h.temperature, 2));
        line("Number_exposures = ", std::to_string(h.numberExposures));
        line("Each_exposure = ", st6NumberText(h.eachExposure));
        line("History = ", toCp1251(h.history));
        line("Observer = ", toCp1251(h.observer));
        line("X_pixel_size = ", st6FixedText(h.xPixelSize, 4));
        line("Y_pixel_size = ", st6FixedText(h.yPixelSize, 4));
        line("Pedestal = ", st6NumberText(h.pedestal));
        line("E_gain = ", st6FixedText(h.eGain, 2));
        line("User_1 = ", toCp1251(h.user1));
        line("User_2 = ", toCp1251(h.user2));
        line("User_3 = ", toCp1251(h.user3));
        line("User_4 = ", toCp1251(h.user4));
        line("Filter = ", toCp1251(h.filter));
        line("Readout_mode = ", std::to_string(h.readoutMode));
        line("End", "");
        t += "\x1A\r\n";
        return t;
    };
    std::string text = build();
    // Too long for the space before the pixels: the longest free text gives up what is too much.
    while (text.size() > kSt6DataOffset) {
        std::string* texts[] = {&h.note, &h.history, &h.observer, &h.user1, &h.user2, &h.user3, &h.user4, &h.filter};
        std::string* longest = *std::max_element(std::begin(texts), std::end(texts),
                                                 [](const std::string* x, const std::string* y) { return x->size() < y->size(); });
        const std::size_t excess = text.size() - kSt6DataOffset;
        std::u32string chars = decodeUtf8Lenient(*longest);
        chars.resize(chars.size() > excess ? chars.size() - excess : 0);
        *longest = toUtf8(chars);
        text = build();
    }
    return text;
}

std::uint8_t synthesizedByte(float v)
{
    // Branch-free, so that the row loops vectorise: NaN and negatives fail the first test.
    const float t = v >= 0.0f ? (v > 255.0f ? 255.0f : v) : 0.0f;
    return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(t) + 0.5));  // positive: truncation is Int
}

Result<SynthesizedFrame> synthesizeFrame(const ImageObject& o, int slot, const SynthesisHeaderSource& header,
                                         const LocalDateTime& now, Progress* progress)
{
    if (auto ok = checkSources(o, slot); !ok) return fail(ok.error());
    const std::uint64_t n = static_cast<std::uint64_t>(o.frames.width) * static_cast<std::uint64_t>(o.frames.height);
    if (o.frames.format != FrameFormat::ST && n * 3 + 4 * o.frames.height + 1078 > std::numeric_limits<std::uint32_t>::max())
        return fail("Кадр слишком велик для файла BMP.");
    // The busy pointer of the synthesis: 8 / (H - 1) a row from 1.6; the last rows of very
    // short frames go past the last picture.
    if (progress) progress->start(stepOver(8, o.frames.height - 1), 1.6f);
    Result<SynthesizedFrame> made = fail("");
    if (o.frames.format == FrameFormat::ST) made = synthesizeSt6(o, slot, header, now, progress);
    else made = synthesizeBitmap(o, slot, header, progress);
    // Stopped on the way, the frame is part made: it is no frame at all.
    if (cancelled(progress)) return fail("Синтез кадра прерван.");
    return made;
}

void storeSynthesizedFrame(ImageObject& o, const SynthesizedFrame& f)
{
    FrameStore& s = o.frames;
    if (f.width != s.width || f.height != s.height || !f.data) return;
    const std::size_t W = static_cast<std::size_t>(f.width), H = static_cast<std::size_t>(f.height);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(f.data.get());
    if (f.format == FrameFormat::ST) {
        std::vector<std::uint16_t>& px = s.slot16(f.slot);
        const std::uint8_t* in = bytes + kSt6DataOffset;
        for (std::size_t i = 0; i < W * H; ++i) px[i] = static_cast<std::uint16_t>(in[2 * i] | (in[2 * i + 1] << 8));
        o.ObjectMinBrightness = std::min(o.ObjectMinBrightness, f.minValue);
        o.ObjectMaxBrightness = std::max(o.ObjectMaxBrightness, f.maxValue);
        return;
    }
    const bool eight = f.bitsPerPixel == 8;
    const std::size_t dataOffset = eight ? 1078 : 54;
    const std::size_t rowLength = eight ? W + (4 - W % 4) % 4 : 3 * W + W % 4;
    std::vector<std::uint8_t>& px = s.slot8(f.slot);
    for (std::size_t y = 0; y < H; ++y) {
        const std::uint8_t* row = bytes + dataOffset + (H - 1 - y) * rowLength;
        std::uint8_t* out = px.data() + y * W * 3;
        for (std::size_t x = 0; x < W; ++x) {
            if (eight) out[3 * x] = row[x];
            else out[3 * x] = out[3 * x + 1] = out[3 * x + 2] = row[3 * x];
        }
    }
    if (eight) {
        Palette& p = s.palettes[static_cast<std::size_t>(f.slot - 1)];
        for (int i = 0; i < 256; ++i) p.red[i] = p.green[i] = p.blue[i] = static_cast<std::uint8_t>(i);
    }
}

}  // namespace sv
