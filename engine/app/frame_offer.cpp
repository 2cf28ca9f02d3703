#include "engine/app/frame_offer.h"

#include <array>
#include <filesystem>
#include <optional>

#include "engine/app/slot_verdict.h"
#include "engine/frames/set_frame_names.h"
#include "engine/frames/sibling_search.h"
#include "engine/frames/synthesis_origin.h"

namespace sv {

namespace {

// Whether the frame synth wrote, `file`, offered for `o`'s active slot, is what synth makes from
// the object's own frames: each other plain slot's frame as loaded, or, for a slot not loaded yet,
// the file offered for it of the first frame's take. A folder shot again keeps an earlier run's
// ".f0", which no name tells from the take's own.
bool isObjectsSynthesis(const ImageObject& o, const std::filesystem::path& file, const std::array<std::string, 4>& offers)
{
    const int slot = o.ObjectActiveFrame;
    const FrameStore& s = o.frames;
    const std::optional<std::vector<std::uint16_t>> made = st6FrameValues(file, o.ObjectWidth, o.ObjectHeight);
    if (!made) return false;
    std::array<std::optional<std::vector<std::uint16_t>>, 4> read;
    std::array<const std::vector<std::uint16_t>*, 4> sources{};
    for (int k = 1; k <= 4; ++k) {
        const std::size_t i = static_cast<std::size_t>(k - 1);
        if (k == slot) continue;
        if (s.format == FrameFormat::ST && s.hasSlot(k)) {
            sources[i] = &s.pixels16[i];
            continue;
        }
        const std::string& offer = offers[i];
        if (offer.empty() || isSynthesisedName(offer) || takeOf(offer) != takeOf(o.FirstFrameFileName)) return false;
        read[i] = st6FrameValues(std::filesystem::u8path(o.FirstFrameFolder) / std::filesystem::u8path(offer), o.ObjectWidth, o.ObjectHeight);
        if (!read[i]) return false;
        sources[i] = &*read[i];
    }
    return isSynthesisOf(*made, slot, sources);
}

}  // namespace

std::string offeredSibling(const ImageObject& o, const std::vector<std::string>& listEntries, int number)
{
    const int slot = o.ObjectActiveFrame;
    if (o.FirstFrameFileName.empty() || o.FirstLoadedFrame < 1 || slot < 1 || slot > 4) return {};
    const std::filesystem::path folder = std::filesystem::u8path(o.FirstFrameFolder);
    std::vector<SiblingEntry> table{{o.FirstFrameFileName, siblingBaseName(o.FirstFrameFileName)}};
    for (auto& c : collectSiblingCandidates(folder, listEntries, o.FirstFrameFileName, o.ObjectWidth, o.ObjectHeight))
        // Only a file the slot takes, as the load judges it: the file beside one it would refuse
        // (another kind, another depth, another slot's) is then the one offered.
        // A file the slot holds itself is not offered again either.
        if (const auto file = folder / std::filesystem::u8path(c.fileName);
            !slotHoldingFile(o, number, 0, file, false) && slotVerdictForFile(o, number, slot, file).takes())
            table.push_back(std::move(c));
    const std::array<std::string, 4> offers = decideSiblings(table, o.FirstLoadedFrame);
    const std::string& offered = offers[static_cast<std::size_t>(slot - 1)];
    if (!offered.empty() && isSynthesisedName(offered) && !isObjectsSynthesis(o, folder / std::filesystem::u8path(offered), offers)) return {};
    return offered;
}

}  // namespace sv
