#pragma once
// The polarimetric image file (*.ppmi): a 64-byte header describing the object's frames and a data
// section holding every row of the intensity planes I0, I45, I90 and I135 (then Ik45 and Ik135 for
// six-frame objects), plane after plane, rows from the top.
//
// A row opens with its first value. The following pixels are stored as runs of differences from
// the left neighbour (-7..8, packed two to a byte: byte 255, count byte k, k + 7 differences) or as
// raw values (byte 254, count byte k, k + 1 values). A run of fewer than 7 differences is stored as
// the raw values of its pixels; a pixel whose difference cannot be packed is a raw block of one
// value; runs longer than 262 differences are split; a run still open at the row's end is
// flushed. Values are the planes rounded half to even and kept within the data's range; objects
// with 16-bit data store first and raw values as 16-bit little-endian numbers, others as bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/export/map_image.h"

namespace sv {

// The whole file of `object`; empty when it has no parameter table of its size.
std::string ppmiFile(const ImageObject& object, const BmpResolution& resolution);

// The encoding of one row of values (for the tests and the file).
void appendPpmiRow(std::string& out, const std::int32_t* values, int count, bool sixteenBit);

// The byte of a packed pair of differences (each -7..8).
std::uint8_t ppmiPair(int first, int second);

}  // namespace sv
