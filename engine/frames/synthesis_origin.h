#pragma once
// Whose frame a frame `synth` wrote is. Its name (".f0") says only that synth wrote it, not from
// which take: a folder shot again keeps an earlier run's ".f0" beside the new frames, and a take
// that later gets its own frame leaves its ".f0" beside another take lacking that frame. Only the
// content tells: synth writes exactly the clamped sum of the take's own three frames.
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace sv {

// Whether `made` holds, value for value, the frame synth makes for plain slot `slot` (1..4) from
// `frames` (the four plain slots' values; the slot's own is not read). Frames of another length
// than `made` make it no synthesis of them.
bool isSynthesisOf(const std::vector<std::uint16_t>& made, int slot, const std::array<const std::vector<std::uint16_t>*, 4>& frames);

// The values of the ST-6 frame file `path` as a slot holds them, read as every frame load reads
// them; none where it is no readable ST-6 frame of `width` × `height`.
std::optional<std::vector<std::uint16_t>> st6FrameValues(const std::filesystem::path& path, int width, int height);

// The same for files: `synthesised` and the three other plain frames in `frames` (by slot 1..4,
// the slot's own left empty), each read as the frame reader reads an ST-6 frame. A file that is
// not a readable ST-6 frame, or of another size, is no source of it.
bool fileIsSynthesisOf(const std::filesystem::path& synthesised, int slot, const std::array<std::filesystem::path, 4>& frames);

}  // namespace sv
