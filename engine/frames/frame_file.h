#pragma once
// A frame file as a whole: which reader it goes to, what the open dialog shows for it, and reading
// its pixels into an object's slot. Everything works on the file's bytes held in memory.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/progress.h"
#include "engine/model/image_object.h"
#include "engine/core/result.h"
#include "engine/frames/bmp_file.h"
#include "engine/frames/byte_reader.h"
#include "engine/frames/preview.h"
#include "engine/frames/st6_file.h"
#include "engine/frames/tga_file.h"

namespace sv {

// The whole file, or a message naming it when it cannot be read.
Result<std::vector<std::uint8_t>> readFileBytes(const std::filesystem::path& path);
// At most `maxBytes` from the start of the file (empty when it cannot be read).
std::vector<std::uint8_t> readFilePrefix(const std::filesystem::path& path, std::size_t maxBytes);
// The file name as UTF-8.
std::string fileNameOf(const std::filesystem::path& path);

// Which reader a file goes to, from its suffix and its first bytes.
struct FrameFormatGuess {
    FrameFormat format = FrameFormat::None;  // None: no reader runs
    std::string message;          // an unknown signature: the message to show
    bool clearSilently = false;   // an ".f" suffix that does not end in a digit
};
FrameFormatGuess guessFrameFormat(const std::string& fileName, const ByteReader& file);

// A file whose header was read and whose pixels can be read.
struct ParsedFrame {
    FrameFormat format = FrameFormat::None;
    std::optional<BmpHeader> bmp;
    std::optional<TgaHeader> tga;
    std::optional<St6Header> st6;
    int width = 0;
    int height = 0;
    int objectBitsPerPixel = 0;  // 8 or 24 (bitmap, Targa), 16 (ST-6)
    int tgaImageType = 0;
};
// Guesses the format, reads the header and checks that the pixels can be read.
Result<ParsedFrame> parseFrame(const ByteReader& file, const std::string& fileName);

// The width and height the header of a frame file gives, as its reader takes them, read from the
// file's first bytes only; none when the file cannot be read or has no header of a frame (what
// its full read would then say is left to that read).
std::optional<std::pair<int, int>> frameSizeFromHeader(const std::filesystem::path& path);

// Reads the pixels into `slot` of the object's store (which must have the frame's size).
// `subtract`: a 24-bit bitmap is subtracted from the frame already in the slot. ST-6 frames widen
// the object's brightness range. Nothing is written when the read fails. `progress` follows the
// rows read (the busy pointer of the frame load).
Result<void> readFramePixels(const ByteReader& file, const ParsedFrame& frame, const std::string& fileName,
                             ImageObject& object, int slot, bool subtract, Progress* progress = nullptr);

// Whether a frame fits an object that already has frames: same size and same depth.
bool frameFitsObject(const ParsedFrame& frame, const ImageObject& object);

// How a frame's values are read, with the file format that holds them. An object's store keeps
// one format for all its slots, and everything that reads the frames (the grey levels, the shift
// tools, the synthesis and its read-back, the descriptions, the background subtraction, the
// synthesis offer) reads every slot through it: the frames of one object are of one kind.
enum class FrameKind : std::uint8_t {
    None,
    PaletteBitmap,  // 8-bit bitmap: palette indices
    ColourBitmap,   // 24-bit bitmap: true colour
    PaletteTarga,   // colour-mapped Targa: palette indices
    ColourTarga,    // true-colour Targa
    GreyTarga,      // grey Targa: grey levels
    Camera16,       // ST-6: 16-bit values
};
FrameKind frameKindOf(const ParsedFrame& frame);
FrameKind frameKindOf(const FrameStore& store);  // the kind of the frames the store holds
// The kind in the words of a message: "8-разрядный bmp с палитрой" …
std::string frameKindText(FrameKind kind);
// The kind of the frames the object holds in its other slots, where a frame of another kind would
// go into `slot` beside them (a reload of the only slot that holds a frame is no conflict).
std::optional<FrameKind> frameKindConflict(const ParsedFrame& frame, const ImageObject& object, int slot);
// Why such a frame is not loaded, naming the file and both kinds; `beside`, where given, is the
// file of the same name in the object's kind that lies beside it.
std::string frameKindRefusal(const std::string& fileName, FrameKind frame, FrameKind object,
                             const std::string& beside = {});

// What the open dialog shows for a file.
struct FrameExamination {
    FrameFormat format = FrameFormat::None;
    bool readerRan = false;       // a reader recognised the file and described it
    bool clearSilently = false;
    std::string messageBox;       // a message to show in a box (unknown signature, compression)
    std::string messageBoxTitle;
    std::string error;            // why the file cannot be opened; empty when it can
    bool sizeMismatch = false;    // the size line is red
    std::vector<std::string> description;
    std::string sizeCaption;      // "W x H" and the colour count
    std::string scaleText;        // appended to the size line when a preview is wanted
    std::string note;             // note over the palette area
    std::string previewNote;      // note shown instead of a preview
    std::optional<PaletteStrip> strip;
    PreviewImage preview;
    std::optional<ParsedFrame> frame;  // set when the file can be loaded
    bool openAllowed() const { return error.empty() && !sizeMismatch; }
};
// `object` is the current object when it already has a frame (size and depth to match), or null
// for its first frame; `slot` the slot the file would fill (0: none named), whose frame may be of
// another kind when the object has no other. Changes nothing.
FrameExamination examineFrame(const ByteReader& file, const std::string& fileName, const ImageObject* object,
                              bool wantPreview, char decimalSeparator, int slot = 0);

}  // namespace sv
