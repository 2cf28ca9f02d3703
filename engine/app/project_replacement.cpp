/*
 * Supports replacing the open objects by those of a project. One part lists the objects that would
 * be closed with frames in them and words the question about them. Another takes a snapshot of an
 * object's alignment before it is replaced and gives it to the successor once size, files and
 * pixels all prove equal. The last sets the successor's grey rule from its reference object.
 */
#include "engine/app/project_replacement.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/app/session.h"
#include "engine/network/network_settings.h"

namespace sv {

std::vector<int> objectsWithFramesClosedByProject(const Session& session, int projectObjectCount)
{
    std::vector<int> closed;
    // Object numbers start at 1, and object 1 is never listed, even for a project count of 0. With
    // a count of 2 and four open objects, 3 and 4 are examined.
    for (int n = std::max(projectObjectCount, 1) + 1; n <= session.ObjectCount && n <= kMaxObjects; ++n) {
        const auto& loaded = session.object(n).CurrentFrameLoaded;
        if (std::find(loaded.begin(), loaded.end(), true) != loaded.end()) closed.push_back(n);
    }
    return closed;
}

std::string closeObjectsForProjectQuestion(std::span<const int> objects)
{
    std::string numbers;
    for (int n : objects) numbers += (numbers.empty() ? "" : ", ") + std::to_string(n);
    const bool one = objects.size() == 1;
    return std::string(one ? "Объект № " : "Объекты № ") + numbers +
           (one ? " не входит в загружаемый проект и будет закрыт" : " не входят в загружаемый проект и будут закрыты") +
           " вместе со своими окнами и кадрами.\r\n\r\nЗагрузить проект?";
}

namespace {

// One file however its path is written (a project's relative path resolved, "." and ".." steps, a
// link): the file the path leads to.
std::filesystem::path fileOf(const std::string& written)
{
    if (written.empty()) return {};
    const std::filesystem::path p = std::filesystem::u8path(written);
    std::error_code ec;
    // Accepts a path whose last parts do not exist and reports file system errors in ec; the
    // fallback then only tidies the path as text, without following links.
    std::filesystem::path real = std::filesystem::weakly_canonical(p, ec);
    if (ec) real = p.lexically_normal();
    return real;
}

// Everything but the pictures.
FrameAlignment alignmentWithoutFrames(const ImageObject& o)
{
    FrameAlignment a;
    a.checked = o.ObjectShiftChecked;
    a.FrameShiftX = o.FrameShiftX;
    a.FrameShiftY = o.FrameShiftY;
    a.ReferenceFrame = o.ReferenceFrame;
    a.width = o.ObjectWidth;
    a.height = o.ObjectHeight;
    a.paths = o.ObjectFramePaths;
    return a;
}

// The same pictures: the frames' size and kind, and slot by slot the values read (palette
// included), each slot held by both or by neither.
bool samePictures(const FrameStore& a, const FrameStore& b)
{
    if (a.width != b.width || a.height != b.height || a.format != b.format || a.bitsPerPixel != b.bitsPerPixel ||
        a.tgaImageType != b.tgaImageType)
        return false;
    for (std::size_t k = 0; k < kFrameSlots; ++k) {
        if (a.pixels8[k] != b.pixels8[k] || a.pixels16[k] != b.pixels16[k]) return false;
        // Palettes are compared only in slots that hold 8-bit pixels; a difference in an empty
        // slot does not count.
        if (!a.pixels8[k].empty() && (a.palettes[k].red != b.palettes[k].red || a.palettes[k].green != b.palettes[k].green ||
                                      a.palettes[k].blue != b.palettes[k].blue))
            return false;
    }
    return true;
}

}  // namespace

FrameAlignment frameAlignmentOf(const ImageObject& o)
{
    FrameAlignment a = alignmentWithoutFrames(o);
    if (a.checked) a.frames = o.frames;
    return a;
}

FrameAlignment handOverFrameAlignment(ImageObject& o)
{
    FrameAlignment a = alignmentWithoutFrames(o);
    // After this the aligned object no longer owns usable frames, so it must be replaced or
    // reloaded; an unaligned one keeps its frames.
    if (a.checked) a.frames = std::move(o.frames);
    return a;
}

bool takeAlignmentOfSameFrames(ImageObject& o, const FrameAlignment& before)
{
    // The tests run from cheap to costly, pixels last, and nothing is written to the object until
    // all have passed, so a false return leaves it unchanged. Its frames must have been read
    // before the call.
    if (!before.checked || before.width <= 0 || before.height <= 0) return false;
    if (o.ObjectWidth != before.width || o.ObjectHeight != before.height) return false;
    bool anyFrame = false;
    for (std::size_t slot = 0; slot < 6; ++slot)
        for (std::size_t k = 0; k < 2; ++k) {
            const std::string& was = before.paths[slot][k];
            const std::string& is = o.ObjectFramePaths[slot][k];
            // A frame or background present on one side only refuses the whole alignment, even if
            // every other slot matches.
            if (was.empty() != is.empty()) return false;
            if (was.empty()) continue;
            if (fileOf(was) != fileOf(is)) return false;
            anyFrame = true;
        }
    // Two objects that name no files would match in every slot, yet there is no frame the shifts
    // could belong to.
    if (!anyFrame) return false;
    if (!samePictures(o.frames, before.frames)) return false;
    o.ObjectShiftChecked = true;
    o.FrameShiftX = before.FrameShiftX;
    o.FrameShiftY = before.FrameShiftY;
    o.ReferenceFrame = before.ReferenceFrame;
    return true;
}

void takeGreyRuleOfReference(ImageObject& o, const ReferenceObject& ref)
{
    o.ObjectBrightnessRule = ref.ObjectBrightnessRule;
    // Cleared before the early returns, so that factors from the object's earlier state do not
    // survive under another rule or under rule 0.
    o.BrightnessWeightRed = o.BrightnessWeightGreen = o.BrightnessWeightBlue = 0.0f;
    if (ref.ObjectBrightnessRule != 6) return;
    if (!ref.BrightnessWeightsGiven) {
        o.ObjectBrightnessRule = 0;
        return;
    }
    o.BrightnessWeightRed = ref.BrightnessWeightRed;
    o.BrightnessWeightGreen = ref.BrightnessWeightGreen;
    o.BrightnessWeightBlue = ref.BrightnessWeightBlue;
}

}  // namespace sv
