/*
 * Decides by pixel values whether one ST-6 frame was computed from three others. The file variant
 * loads the candidate and the other three slots through one shared loader, insists on equal
 * dimensions, then hands pointers to the value arrays to the in-memory comparison. Any failed
 * read, foreign format or size mismatch ends as a plain "no" or an empty result, without an error
 * text.
 */
#include "engine/frames/synthesis_origin.h"

#include <optional>
#include <utility>

#include "engine/frames/frame_file.h"
#include "engine/frames/frame_synthesis.h"

namespace sv {

namespace {

struct St6Values {
    int width = 0, height = 0;
    std::vector<std::uint16_t> values;
};

// The values of an ST-6 frame file as a slot holds them, read as every frame load reads them.
std::optional<St6Values> st6Values(const std::filesystem::path& path)
{
    auto bytes = readFileBytes(path);
    if (!bytes) return std::nullopt;
    const ByteReader file(*bytes);
    const std::string name = fileNameOf(path);
    auto parsed = parseFrame(file, name);
    // Other frame formats are turned away here, because the values are taken from the 16-bit pixel
    // array below.
    if (!parsed || parsed->format != FrameFormat::ST) return std::nullopt;
    ImageObject o;
    o.frames.reset(parsed->width, parsed->height, parsed->format);
    o.frames.bitsPerPixel = parsed->objectBitsPerPixel;
    // The pixels go into the first slot of a temporary object, hence slot number 1 here and index
    // 0 in the next line, which moves the array out instead of copying it.
    if (!readFramePixels(file, *parsed, name, o, 1, false)) return std::nullopt;
    return St6Values{parsed->width, parsed->height, std::move(o.frames.pixels16[0])};
}

}  // namespace

std::optional<std::vector<std::uint16_t>> st6FrameValues(const std::filesystem::path& path, int width, int height)
{
    std::optional<St6Values> read = st6Values(path);
    if (!read || read->width != width || read->height != height) return std::nullopt;
    return std::move(read->values);
}

bool isSynthesisOf(const std::vector<std::uint16_t>& made, int slot, const std::array<const std::vector<std::uint16_t>*, 4>& frames)
{
    if (slot < 1 || slot > 4) return false;
    // The sources come back as slot numbers counted from 1, so each is lowered by one to index the
    // array.
    const SynthesisSources src = synthesisSources(slot);
    const std::vector<std::uint16_t>* a = frames[static_cast<std::size_t>(src.a - 1)];
    const std::vector<std::uint16_t>* b = frames[static_cast<std::size_t>(src.b - 1)];
    const std::vector<std::uint16_t>* c = frames[static_cast<std::size_t>(src.c - 1)];
    // Equal lengths are established before the loop, which indexes all four arrays with one
    // counter. A null entry counts as a missing source.
    if (!a || !b || !c || a->size() != made.size() || b->size() != made.size() || c->size() != made.size()) return false;
    // One differing pixel settles the answer, so unrelated frames usually drop out early.
    for (std::size_t i = 0; i < made.size(); ++i)
        if (made[i] != synthesizedSt6Value((*a)[i], (*b)[i], (*c)[i])) return false;
    return true;
}

bool fileIsSynthesisOf(const std::filesystem::path& synthesised, int slot, const std::array<std::filesystem::path, 4>& frames)
{
    if (slot < 1 || slot > 4) return false;
    const std::optional<St6Values> made = st6Values(synthesised);
    if (!made) return false;
    std::array<std::optional<St6Values>, 4> read;
    std::array<const std::vector<std::uint16_t>*, 4> sources{};
    for (std::size_t k = 0; k < 4; ++k) {
        // The slot's own path is not opened, and its pointer stays null.
        if (static_cast<int>(k) + 1 == slot) continue;
        read[k] = st6Values(frames[k]);
        // Width and height are compared separately, since a 2 x 3 and a 3 x 2 frame have equally
        // many values and would pass the length test alone.
        if (!read[k] || read[k]->width != made->width || read[k]->height != made->height) return false;
        // The pointer refers into the local array of loaded frames, which stays in place until the
        // comparison below has returned.
        sources[k] = &read[k]->values;
    }
    return isSynthesisOf(made->values, slot, sources);
}

}  // namespace sv
