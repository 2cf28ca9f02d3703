#include "engine/app/frame_offer.h"

#include <filesystem>
#include <system_error>

#include "engine/frames/sibling_search.h"

namespace sv {

namespace {

bool sameFile(const std::filesystem::path& file, const std::string& held)
{
    if (held.empty()) return false;
    const std::filesystem::path other = std::filesystem::u8path(held);
    std::error_code ec;
    const bool same = std::filesystem::equivalent(file, other, ec);
    if (!ec) return same;
    return file.lexically_normal() == other.lexically_normal();
}

// A file one of the object's slots holds, as its frame or its background: a file is one frame of
// a set, so it is offered for no other slot, nor again for its own.
bool objectHolds(const ImageObject& o, const std::filesystem::path& file)
{
    for (const auto& paths : o.ObjectFramePaths)
        if (sameFile(file, paths[0]) || sameFile(file, paths[1])) return true;
    return false;
}

}  // namespace

std::string offeredSibling(const ImageObject& o, const std::vector<std::string>& listEntries)
{
    const int slot = o.ObjectActiveFrame;
    if (o.FirstFrameFileName.empty() || o.FirstLoadedFrame < 1 || slot < 1 || slot > 4) return {};
    const std::filesystem::path folder = std::filesystem::u8path(o.FirstFrameFolder);
    std::vector<SiblingEntry> table{{o.FirstFrameFileName, siblingBaseName(o.FirstFrameFileName)}};
    for (auto& c : collectSiblingCandidates(folder, listEntries, o.FirstFrameFileName, o.ObjectWidth, o.ObjectHeight))
        if (!objectHolds(o, folder / std::filesystem::u8path(c.fileName))) table.push_back(std::move(c));
    return decideSiblings(table, o.FirstLoadedFrame)[static_cast<std::size_t>(slot - 1)];
}

}  // namespace sv
