#pragma once
// The body shared by the frame-reader fuzz targets: any bytes given as a frame file of the named
// kind must be described, previewed and read (or refused) without reading outside the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/frames/frame_file.h"

inline int fuzzFrameFile(const std::uint8_t* data, std::size_t size, const char* name)
{
    // A copy of exactly the input, so that the sanitizer sees any read beyond it.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const sv::ByteReader file(bytes);
    sv::ImageObject object;
    const sv::FrameExamination e = sv::examineFrame(file, name, nullptr, true, ',');
    auto parsed = sv::parseFrame(file, name);
    if (parsed.ok() != e.frame.has_value()) __builtin_trap();  // the dialog and the loader agree
    if (parsed) {
        object.frames.reset(parsed->width, parsed->height, parsed->format);
        if (!sv::readFramePixels(file, *parsed, name, object, 1, false)) __builtin_trap();
        (void)sv::readFramePixels(file, *parsed, name, object, 1, true);
        // Examining it for an object that now has frames.
        object.ObjectWidth = parsed->width;
        object.ObjectHeight = parsed->height;
        object.ObjectBitsPerPixel = static_cast<std::int16_t>(parsed->objectBitsPerPixel);
        (void)sv::examineFrame(file, name, &object, true, '.');
    }
    return 0;
}
