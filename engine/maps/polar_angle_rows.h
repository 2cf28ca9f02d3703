#pragma once
// The ordinary pixels of a row of the S2-S3 maps, four at a time with the processor's vector
// instructions: the rule's arithmetic step by step in the same precision, its arctangent from a
// bracket of the vector library's value (vector_brackets.h), the special answers by the rule's
// own tests. A pixel the bracket does not settle, or whose values are not numbers, is left to the
// per-pixel rule.
#include <cstddef>
#include <cstdint>

#include "engine/maps/polar_angle_maps.h"

namespace sv {

// Paints the ordinary pixels of the row (table indices first .. first + w − 1) of the colour (grey
// false) or grey S2-S3 map into out[0..w−1] and lists the offsets of the others in `left`
// (ascending); returns how many are left. Without the vector instructions every pixel is left.
std::size_t paintOrdinaryS2S3Pixels(bool grey, const PixelParameters& table, std::size_t first, std::size_t w,
                                    float addition, std::uint32_t* out, std::uint32_t* left);

}  // namespace sv
