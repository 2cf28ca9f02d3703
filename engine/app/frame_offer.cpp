#include "engine/app/frame_offer.h"

#include <filesystem>

#include "engine/app/slot_verdict.h"
#include "engine/frames/sibling_search.h"

namespace sv {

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
    return decideSiblings(table, o.FirstLoadedFrame)[static_cast<std::size_t>(slot - 1)];
}

}  // namespace sv
