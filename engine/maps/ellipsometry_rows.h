#pragma once
// The ordinary pixels of a row of the ellipsometric maps 56, 57, 59 and 60, four at a time with the
// processor's vector instructions. A pixel whose rule takes its ordinary path (light in the frames
// the rule reads, a cosine it can form, arctangent brackets that settle the colour) gets its colour
// here, the very colour the per-pixel rule gives it: the arithmetic is the rule's, step by step in
// the same precision (a vector lane rounds as a scalar operation does), and the arctangents and
// sines come as brackets of the library's values (vector_brackets.h). Every other pixel is left to
// the per-pixel rule.
#include <cstddef>
#include <cstdint>

#include "engine/maps/ellipsometry.h"

namespace sv {

// Paints the ordinary pixels of the row (table indices first .. first + w − 1) into out[0..w−1]
// and lists the offsets of the others in `left` (ascending); returns how many are left. Without
// the vector instructions every pixel is left.
std::size_t paintOrdinaryEllipsometryPixels(int mode, const EllipsometrySetup& s, const PixelParameters& table,
                                            std::size_t first, std::size_t w, float addition, std::uint32_t* out,
                                            std::uint32_t* left);

}  // namespace sv
