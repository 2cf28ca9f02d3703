/*
 * Turns the stored pixels of a set of frames into rows of float grey levels, and marks the pixels
 * whose weighted channels all stand at full. The store's format first settles one reading for all
 * slots, and that reading decides how pixel bytes are understood. The source's constructor then
 * works the grey rule, the palettes and the optional correction into lookup tables, so that the
 * row methods mostly index instead of computing. Slots, rows and columns count from 1 throughout,
 * while the arrays behind them count from 0. A separate search finds the leftmost coloured pixel
 * over the frames, split across threads by rows.
 */
#include "engine/compute/grey_conversion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/compute/fill_kernels.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {

// A bit depth or image type not listed gives None, for which range() yields rows of zeros rather
// than an error.
FrameReading frameReading(const FrameStore& s)
{
    switch (s.format) {
    case FrameFormat::BM:
    case FrameFormat::BA:
        if (s.bitsPerPixel == 8) return FrameReading::Palette;
        if (s.bitsPerPixel == 24) return FrameReading::TrueColour;
        return FrameReading::None;
    case FrameFormat::TG:
        switch (s.tgaImageType) {
        case 1:
        case 9: return FrameReading::Palette;
        case 2:
        case 10: return FrameReading::TrueColour;
        case 3:
        case 11: return FrameReading::Grey8;
        default: return FrameReading::None;
        }
    case FrameFormat::ST: return FrameReading::Value16;
    case FrameFormat::None: break;
    }
    return FrameReading::None;
}

float greyLevelFullScale(FrameReading reading, const GreyRule& rule)
{
    if (reading == FrameReading::Value16) return 65535.0f;
    if (!saturationByChannels(reading, rule)) return 255.0f;
    if (rule.kR == 0.0f && rule.kG == 0.0f && rule.kB == 0.0f) return 255.0f;
    // The brightest colour the rule can see: a channel of non-zero weight, negative ones included,
    // stands at 255 and an unread one at 0. Weights 0.3, 0.6, 0 ask for the grey of (255, 255, 0).
    const auto top = [](float k) { return k != 0.0f ? 255 : 0; };
    return greyOfColour(top(rule.kR), top(rule.kG), top(rule.kB), rule);
}

float correctedGrey(float v, const std::array<float, 256>& correction)
{
    // NaN or infinity must leave here: a NaN would pass through the clamp and make the index
    // conversion undefined.
    if (!std::isfinite(v)) return v;
    const float whole = std::floor(v);
    const float fraction = v - whole;
    // Rounds to the nearest level, halves upwards, only to pick the table entry; the correction is
    // added to the unrounded value. 99.5 gives correction[100] + 99.5, and 300 is held to the last
    // entry, giving correction[255] + 300.
    double level = (fraction < 0.5f || v >= 255.0f) ? whole : whole + 1.0f;
    level = std::clamp(level, 0.0, 255.0);
    return correction[static_cast<std::size_t>(level)] + v;
}

namespace {

// Frames of the store that actually hold data, among slots 1..frameCount.
bool slotReadable(const FrameStore& s, FrameReading r, int slot)
{
    // Widened before multiplying, so that a large frame does not overflow int. Eight-bit readings
    // need three bytes a pixel, palette and grey ones too: their index or level is the first of
    // the three.
    const std::size_t n = static_cast<std::size_t>(s.width) * s.height;
    if (r == FrameReading::Value16) return s.pixels16[slot - 1].size() >= n;
    return s.pixels8[slot - 1].size() >= n * 3;
}

}  // namespace

// The order is column first, then row, then slot: the smallest x wins, among equals the smallest
// y, then the lowest slot. A cancelled search returns nullopt just as a search without a find
// does, so a caller who must tell them apart has to look at `stop`.
std::optional<ColourPixel> firstColourPixel(const FrameStore& s, int frameCount, const Progress* stop)
{
    const FrameReading reading = frameReading(s);
    if (!readingUsesRule(reading) || s.width <= 0 || s.height <= 0) return std::nullopt;
    const int W = s.width, H = s.height;
    const int N = std::clamp(frameCount, 0, kFrameSlots);
    std::array<bool, kFrameSlots> readable{};
    std::array<std::array<bool, 256>, kFrameSlots> colourIndex{};
    for (int k = 1; k <= N; ++k) {
        readable[k - 1] = slotReadable(s, reading, k);
        const Palette& p = s.palettes[k - 1];
        // An index counts as colour by its palette entry, so each slot needs a table of its own:
        // the same index may be grey in one frame and coloured in another.
        for (int i = 0; i < 256; ++i) colourIndex[k - 1][i] = p.red[i] != p.green[i] || p.red[i] != p.blue[i];
    }
    auto isColour = [&](int k, const std::uint8_t* px) {
        if (reading == FrameReading::Palette) return colourIndex[k - 1][px[0]];
        return px[0] != px[1] || px[0] != px[2];
    };
    struct Hit {
        // The huge x makes a chunk without a find lose every comparison, and slot 0 marks that
        // nothing was found.
        int x = std::numeric_limits<int>::max(), y = 0, slot = 0;
    };
    // One entry per chunk, written by that chunk alone, so no lock is needed. The size is also
    // handed to parallelChunks as its limit, which keeps the index c inside the vector.
    std::vector<Hit> hits(std::max(1u, threadCount()));
    const std::size_t chunks = parallelChunks(
        static_cast<std::size_t>(H),
        [&](std::size_t b, std::size_t e, std::size_t c) {
            Hit best;
            // Rows of the chunk from the top: a hit in a lower row wins only in an earlier column.
            for (int y = static_cast<int>(b) + 1; y <= static_cast<int>(e); ++y) {
                if (cancelled(stop)) break;
                const std::size_t rowBase = static_cast<std::size_t>(y - 1) * W;
                // The bound shrinks with each find: after one at column 10, the rows below are
                // searched in columns 1 to 9 only.
                for (int x = 1; x < best.x && x <= W; ++x) {
                    bool found = false;
                    for (int k = 1; k <= N && !found; ++k) {
                        if (!readable[k - 1]) continue;
                        if (isColour(k, s.pixels8[k - 1].data() + (rowBase + (x - 1)) * 3)) {
                            best = {x, y, k};
                            found = true;
                        }
                    }
                    if (found) break;
                }
            }
            hits[c] = best;
        },
        hits.size());
    // Chunks that stopped early may have missed a pixel further left, so their partial finds are
    // dropped.
    if (cancelled(stop)) return std::nullopt;
    Hit best;
    for (std::size_t c = 0; c < chunks; ++c)
        if (hits[c].x < best.x) best = hits[c];  // chunks in row order: ties keep the upper row
    if (best.slot == 0) return std::nullopt;
    return ColourPixel{best.x, best.y, best.slot};
}

namespace {

// The first channel of n pixels through a table of levels, with the processor's vector
// instructions where it has them; a table that gives every level as it is (a grey palette, no
// correction) is not looked up at all.
void levelsThroughTable(const std::uint8_t* d, int n, const float* table, float* out)
{
    // Chosen once, on the first call; either pointer is null where the processor lacks the vector
    // unit, and the plain loop at the end then does the work.
    static const detail::LevelRowFunction throughTable = detail::vectorLevelRow(detail::bestVectorUnit());
    static const detail::FirstChannelFunction asTheyAre = detail::vectorFirstChannels(detail::bestVectorUnit());
    static const std::array<float, 256> identity = [] {
        std::array<float, 256> t{};
        for (int v = 0; v < 256; ++v) t[static_cast<std::size_t>(v)] = static_cast<float>(v);
        return t;
    }();
    if (asTheyAre && std::memcmp(table, identity.data(), sizeof identity) == 0) return asTheyAre(d, n, out);
    if (throughTable) return throughTable(d, n, table, out);
    for (int i = 0; i < n; ++i) out[i] = table[d[i * 3]];
}

}  // namespace

// The correction is kept as a pointer, not copied, and is read again for later rows: the table
// must outlive this object.
FrameGreySource::FrameGreySource(const FrameStore& store, int frameCount, const GreyRule& rule,
                                 const std::array<float, 256>* correction)
    : store_(store), frameCount_(std::clamp(frameCount, 0, kFrameSlots)), reading_(frameReading(store)),
      rule_(rule), correction_(correction)
{
    // A single slot with too little data turns the whole source to None, so the row methods need
    // no size check of their own.
    for (int k = 1; k <= frameCount_; ++k)
        if (!slotReadable(store_, reading_, k)) reading_ = FrameReading::None;
    for (int v = 0; v < 256; ++v) levelGrey_[v] = finish(static_cast<float>(v));
    // Indexed by the sum of three channels, 0 to 765, which saves a division per pixel: 100 + 101
    // + 101 = 302 finds the level of 100.67.
    for (int sum = 0; sum < 766; ++sum) meanGrey_[sum] = finish(static_cast<float>(sum / 3.0));
    anyWeight_ = rule_.kR != 0.0f || rule_.kG != 0.0f || rule_.kB != 0.0f;
    for (int v = 0; v < 256; ++v) {
        weightedR_[v] = static_cast<double>(v) * rule_.kR;
        weightedG_[v] = static_cast<double>(v) * rule_.kG;
        weightedB_[v] = static_cast<double>(v) * rule_.kB;
        // A channel of zero weight counts as being at the top whatever its value, since it has no
        // part in the grey.
        topR_[v] = rule_.kR == 0.0f || v == 255 ? 1 : 0;
        topG_[v] = rule_.kG == 0.0f || v == 255 ? 1 : 0;
        topB_[v] = rule_.kB == 0.0f || v == 255 ? 1 : 0;
    }
    // Formed by the same function as the pixels' levels, so that rowAndSaturated() may compare the
    // two for exact equality.
    whiteLevel_ = weightedLevel(std::array<std::uint8_t, 3>{255, 255, 255}.data());
    if (reading_ == FrameReading::Palette)
        for (int k = 0; k < frameCount_; ++k) {
            const Palette& p = store_.palettes[k];
            for (int i = 0; i < 256; ++i) {
                paletteGrey_[k][i] = finish(greyOfColour(p.red[i], p.green[i], p.blue[i], rule_));
                paletteSaturated_[k][i] = colourSaturated(p.red[i], p.green[i], p.blue[i], rule_) ? 1 : 0;
            }
        }
}

// Nothing is checked here: slot, y and x0 start at 1, and x0 + n - 1 must not pass the width. In a
// frame 640 wide, y = 3 and x0 = 5 start at pixel 2 * 640 + 4 = 1284.
void FrameGreySource::range(int slot, int y, int x0, int n, float* out) const
{
    const std::size_t first = static_cast<std::size_t>(y - 1) * store_.width + (x0 - 1);
    switch (reading_) {
    case FrameReading::None: std::fill(out, out + n, 0.0f); return;
    case FrameReading::Value16: {
        const std::uint16_t* d = store_.pixels16[slot - 1].data() + first;
        if (correction_)
            for (int i = 0; i < n; ++i) out[i] = finish(static_cast<float>(d[i]));
        else
            for (int i = 0; i < n; ++i) out[i] = static_cast<float>(d[i]);
        return;
    }
    case FrameReading::Grey8: levelsThroughTable(store_.pixels8[slot - 1].data() + first * 3, n, levelGrey_.data(), out); return;
    case FrameReading::Palette:
        levelsThroughTable(store_.pixels8[slot - 1].data() + first * 3, n, paletteGrey_[slot - 1].data(), out);
        return;
    case FrameReading::TrueColour: {
        const std::uint8_t* d = store_.pixels8[slot - 1].data() + first * 3;
        // Rules 0 and 7 take the first channel, 5 the largest and 6 the weighted level; any other
        // number takes the mean of the three.
        switch (rule_.rule) {
        case 0:
        case 7: levelsThroughTable(d, n, levelGrey_.data(), out); return;
        case 5:
            for (int i = 0; i < n; ++i)
                out[i] = levelGrey_[std::max({d[i * 3], d[i * 3 + 1], d[i * 3 + 2]})];
            return;
        case 6:
            for (int i = 0; i < n; ++i) out[i] = finish(weightedLevel(d + i * 3));
            return;
        default:
            for (int i = 0; i < n; ++i) out[i] = meanGrey_[d[i * 3] + d[i * 3 + 1] + d[i * 3 + 2]];
            return;
        }
    }
    }
}

// False means that saturation is not judged by channels here and `out` is left untouched, so the
// caller must not read it.
bool FrameGreySource::saturatedRange(int slot, int y, int x0, int n, std::uint8_t* out) const
{
    if (!saturationByChannels(reading_, rule_)) return false;
    const std::size_t first = static_cast<std::size_t>(y - 1) * store_.width + (x0 - 1);
    const std::uint8_t* d = store_.pixels8[slot - 1].data() + first * 3;
    if (reading_ == FrameReading::Palette) {
        const auto& byIndex = paletteSaturated_[slot - 1];
        for (int i = 0; i < n; ++i) out[i] = byIndex[d[i * 3]];
    } else {
        for (int i = 0; i < n; ++i) out[i] = atTop(d + i * 3);
    }
    return true;
}

// Gives the greys and flags of a row in one pass and returns the number of flagged pixels. The
// result -1 means no flags were written, which differs from 0, a row without saturated pixels.
int FrameGreySource::rowAndSaturated(int slot, int y, float* out, std::uint8_t* saturated, int width) const
{
    if (!saturationByChannels(reading_, rule_)) {
        // row() is not told of `width`, so `out` needs room for a full row even when fewer pixels
        // are wanted.
        row(slot, y, out);
        return -1;
    }
    const std::uint8_t* d = store_.pixels8[slot - 1].data() + static_cast<std::size_t>(y - 1) * store_.width * 3;
    // Entries beyond the frame's own width stay as the caller left them.
    const int n = std::min(width, store_.width);
    int count = 0;
    if (reading_ == FrameReading::Palette) {
        const auto& grey = paletteGrey_[slot - 1];
        const auto& byIndex = paletteSaturated_[slot - 1];
        for (int i = 0; i < n; ++i) {
            const std::uint8_t index = d[i * 3];
            out[i] = grey[index];
            saturated[i] = byIndex[index];
            count += byIndex[index];
        }
        return count;
    }
    // Every saturated pixel shows the white level, formed the same way: only a pixel at that level
    // is asked about its channels, every one read at 255 (one not read is taken as 255 by its mask).
    std::memset(saturated, 0, static_cast<std::size_t>(n));
    const float white = whiteLevel_;
    const unsigned notR = rule_.kR == 0.0f ? 0xFFu : 0u, notG = rule_.kG == 0.0f ? 0xFFu : 0u,
                   notB = rule_.kB == 0.0f ? 0xFFu : 0u, any = anyWeight_ ? 1u : 0u;
    // Takes the finishing step as a parameter, so the choice between corrected and plain levels is
    // made once per row. The comparison with white uses the level before correction, as
    // whiteLevel_ is uncorrected too.
    const auto levels = [&](auto finished) {
        for (int i = 0; i < n; ++i) {
            const std::uint8_t* px = d + i * 3;
            const float level = weightedLevel(px);
            out[i] = finished(level);
            if (level == white) {
                // Equal level alone does not prove saturation: with weights 1, -1, 0 the products
                // of (10, 10, 0) cancel just as those of white do, but 10 & 10 & 0xFF is 10, not
                // 0xFF. With all weights zero the masks would pass every pixel, and `any` then
                // keeps the flag at 0.
                const unsigned top = ((px[0] | notR) & (px[1] | notG) & (px[2] | notB)) == 0xFFu ? any : 0u;
                saturated[i] = static_cast<std::uint8_t>(top);
                count += static_cast<int>(top);
            }
        }
    };
    if (correction_)
        levels([this](float v) { return correctedGrey(v, *correction_); });
    else
        levels([](float v) { return v; });
    return count;
}

}  // namespace sv
