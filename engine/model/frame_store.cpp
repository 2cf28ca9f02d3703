/*
 * Manages the memory behind the frame slots: a reset empties them all, and each buffer is then
 * sized from the current width and height when first requested.
 */
#include "engine/model/frame_store.h"

namespace sv {

const char* formatCode(FrameFormat f)
{
    switch (f) {
    case FrameFormat::BM: return "BM";
    case FrameFormat::BA: return "BA";
    case FrameFormat::TG: return "TG";
    case FrameFormat::ST: return "ST";
    case FrameFormat::None: break;
    }
    return "";
}

void FrameStore::reset(int w, int h, FrameFormat f)
{
    width = w;
    height = h;
    format = f;
    bitsPerPixel = 0;
    tgaImageType = 0;
    // Swapping with an empty vector releases the storage, whereas clear() would keep its capacity.
    for (auto& v : pixels8) std::vector<std::uint8_t>().swap(v);
    for (auto& v : pixels16) std::vector<std::uint16_t>().swap(v);
    palettes = {};
}

bool FrameStore::hasSlot(int slot) const
{
    // Only this query checks the range; slot8 and slot16 index directly, so their callers must
    // pass 1..6.
    if (slot < 1 || slot > kFrameSlots) return false;
    return !pixels8[slot - 1].empty() || !pixels16[slot - 1].empty();
}

std::vector<std::uint8_t>& FrameStore::slot8(int slot)
{
    auto& v = pixels8[slot - 1];
    // The cast widens the product first: 32768 * 32768 * 3 = 3221225472 would overflow int.
    const std::size_t n = static_cast<std::size_t>(width) * height * 3;
    // A buffer already of this size keeps its old pixels; only a resized one is zeroed.
    if (v.size() != n) v.assign(n, 0);
    return v;
}

std::vector<std::uint16_t>& FrameStore::slot16(int slot)
{
    auto& v = pixels16[slot - 1];
    const std::size_t n = static_cast<std::size_t>(width) * height;
    if (v.size() != n) v.assign(n, 0);
    return v;
}

std::size_t FrameStore::bytesUsed() const
{
    std::size_t n = 0;
    for (auto& v : pixels8) n += v.size();
    for (auto& v : pixels16) n += v.size() * 2;
    return n;
}

}  // namespace sv
