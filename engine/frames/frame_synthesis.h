#pragma once
// A missing one of the four plain frames (0°, 45°, 90°, 135°) computed from the other three with
// I(0°) + I(90°) = I(45°) + I(135°), and the file it is saved as: an ST-6 frame, an 8-bit grey
// bitmap or a 24-bit grey bitmap, in the format of the object's frames. The computation and the
// file's bytes come first; the object changes only through `storeSynthesizedFrame`, which the
// callers run after the file was written.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/progress.h"
#include "engine/model/image_object.h"
#include "engine/core/result.h"
#include "engine/frames/st6_file.h"

namespace sv {

// The three plain slots the frame of `slot` (1..4) is made from: value = (a + b) − c, by
// I(0°) + I(90°) = I(45°) + I(135°).
struct SynthesisSources {
    int a, b, c;
};
SynthesisSources synthesisSources(int slot);
// A synthesised ST-6 value from its sources' values: the sum clamped to the camera's 0..65535.
inline std::uint16_t synthesizedSt6Value(std::uint16_t a, std::uint16_t b, std::uint16_t c)
{
    const std::int32_t v = std::int32_t{a} + std::int32_t{b} - std::int32_t{c};
    return static_cast<std::uint16_t>(v < 0 ? 0 : v > 65535 ? 65535 : v);
}

// The one plain slot (1..4) that is not loaded while the other three are; 0 otherwise.
int missingPlainSlot(const std::array<bool, 6>& loaded);

// The name a synthesised frame is written under, for the name the user typed. Dots and blanks at
// the end are dropped, as every save drops them (savedFileName).
// ST-6: ".f0" is added unless the frame reader takes the name for an ST-6 frame as it stands:
// ".f" or ".F" and one or two characters, the last a digit (a.f0, a.F12 stay; a, a.f, a.fx,
// a.fits, a.txt get ".f0").
std::string st6SynthesisPath(const std::string& path);
// Bitmaps: ".bmp" is added unless the name ends in it, as the other saves add their suffix (a,
// a.dat, "t 1.5" get ".bmp", "a." and "a " become a.bmp; a.bmp and a.BMP stay).
std::string bitmapSynthesisPath(const std::string& path);
// The one of the two for frames of `format`. Both give no name (empty) for a name every save
// refuses (refusedFileName).
std::string synthesisPath(FrameFormat format, const std::string& path);

struct LocalDateTime {
    int year = 2000, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
LocalDateTime localNow();

// Header values that the file repeats from the object's own frames.
struct SynthesisHeaderSource {
    St6Header st6;                    // header of one of the object's ST-6 frames
    std::int32_t xPelsPerMeter = 0;   // resolution of one of the object's bitmap frames
    std::int32_t yPelsPerMeter = 0;
};
// Reads the headers from the files of the object's loaded plain frames (the first readable one);
// defaults when none can be read.
SynthesisHeaderSource synthesisHeaderOf(const ImageObject& o);

// The texts of ST-6 header values, "." always and never an exponent; each reads back through the
// header reader as the same single. Fixed: the integer part, then `decimals` decimals truncated,
// or more decimals where those would not read back (2.999 with two is 2.999, not 2.99). Number: up
// to 7 significant digits, or the digits a single needs beyond them.
std::string st6FixedText(float v, int decimals);
std::string st6NumberText(float v);
// The whole header block of a synthesised frame for a frame of width × height: the lines end in
// LF CR, "End" is followed by 26, CR, LF; the date is written month/day/year, as ST-6 readers
// (ours included) read a date with slashes. Free texts are shortened so that the block fits
// before the pixels at 2048. Text is written in Windows-1251.
std::string st6SynthesisHeader(const St6Header& h, int width, int height, const LocalDateTime& now);

// A synthesised bitmap value as a byte: below 0 or not a number gives 0, above 255 gives 255,
// the rest rounds halves up.
std::uint8_t synthesizedByte(float v);

struct SynthesizedFrame {
    int slot = 0;
    FrameFormat format = FrameFormat::None;
    int bitsPerPixel = 0;
    int width = 0, height = 0;
    // The file's bytes. Every byte is written by the synthesis, so the buffer is not cleared
    // first: a 2048 × 2048 frame costs one pass over its memory, not two.
    std::unique_ptr<char[]> data;
    std::size_t size = 0;
    std::string_view bytes() const { return {data.get(), size}; }
    std::int32_t minValue = 0, maxValue = 0;  // ST-6: range of the frame
};

// Computes frame slot `slot` (1..4) of the object from the other three and the bytes of its file.
// Colour bitmap pixels become grey by the object's brightness rule (none chosen: red). A bitmap is
// written as grey pixels that the rule reads back as the levels the frame was made from: under the
// weighted sum a grey pixel v reads as v·(К + З + С), so the levels are written in steps of that
// sum (levels beyond the file's 0..255 steps are clamped, as under the other rules). Fails for
// Targa frames, for a slot out of range, for missing sources, for frames too large for a file, and
// under the weighted sum for weights adding up to 0 and for a source level that no grey pixel shows
// within one step (weights of both signs), each with the reason in Russian. `progress` follows the
// rows computed; its cancel, looked at before every row, ends the synthesis early with a failure.
Result<SynthesizedFrame> synthesizeFrame(const ImageObject& o, int slot, const SynthesisHeaderSource& header,
                                         const LocalDateTime& now, Progress* progress = nullptr);

// Puts the frame into its slot (the pixels as its file holds them), a grey palette for 8-bit
// frames, and for ST-6 frames the object's brightness range widened over it.
void storeSynthesizedFrame(ImageObject& o, const SynthesizedFrame& f);

}  // namespace sv
