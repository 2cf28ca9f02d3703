#pragma once
// What the training-set builder says about the frame files of its reference objects: its own
// refusals of a file (kind by suffix and signature, bitmap and Targa header fields, in the order
// and words the builder has always used), the question about a frame without a path, the message
// of an object without any frame, and the report of a file that cannot be read at all. The common
// frame readers still read the pixels and keep their own checks underneath.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/frames/byte_reader.h"

namespace sv {

enum class MessageIcon { None, Warning, Error, Question };

struct BuildMessage {
    std::string title;  // empty: no title of its own
    std::string text;   // CR LF line breaks
    MessageIcon icon = MessageIcon::None;
};

// The builder's refusal of the frame file `path` (its bytes in `file`) for a reference object of
// `width` × `height` as the project gives it; none when the file may be read.
std::optional<BuildMessage> referenceFrameRefusal(const std::string& path, const ByteReader& file, int width, int height);

// A frame whose size is not the one the project gives its object ("Ошибка типа П2б.").
BuildMessage frameSizeMismatch(const std::string& path, std::int64_t width, std::int64_t height, int objectWidth,
                               int objectHeight);

// A point of a frame's raster: the column, and the row as the file stores it (for a bitmap the
// file row, counted from the bottom of the image).
struct RasterPoint {
    long x = 0, y = 0;
};

// The pixel of a bitmap of 8 or 24 bits whose bytes first lie past the end of the file, in the
// order its rows are read: the columns of each file row, the file rows from the first on. None
// when the file is no such bitmap or holds every pixel.
std::optional<RasterPoint> bitmapPixelPastEnd(const ByteReader& file);

// A file the builder cannot read (missing, unreadable, or its data not what its header says):
// the report of the builder's error exit, with the run-time error's number and description, ending
// with the point of the raster the reading had reached: a header field's file position as x (y 0),
// the pixel whose bytes are missing, or [0 , 0] when no field or pixel was reached.
BuildMessage frameReadFault(int number, const std::string& description, const std::string& path, long x, long y);

// The question asked for frame slot `slot` of object `object` when the project gives it no path.
std::string missingFramePathQuestion(int object, int slot);
inline constexpr const char* kMissingFramePathTitle = "Предупреждение об отсутствии пути к файлу";

// An object none of whose frame files was read.
BuildMessage noFrameFilesMessage(int object);

}  // namespace sv
