/*
 * Judges a file for a slot in a fixed order, stopping at the first refusal: whether a slot already
 * holds it, whether it can be read, then size and depth, then kind. slotVerdictForFile and
 * examineForSlot both ask slotVerdictForPath first and slotVerdict once a parsed frame is at hand,
 * so their refusals share the same words. A default SlotVerdict means the file is taken; the
 * helpers fill it in only to refuse or to set takesOn. The object is read, never changed.
 */
#include "engine/app/slot_verdict.h"

#include <algorithm>
#include <cctype>
#include <system_error>

#include "engine/app/frame_load.h"
#include "engine/core/text_file.h"

namespace sv {

namespace fs = std::filesystem;

namespace {

bool validSlot(int slot) { return slot >= 1 && slot <= kFrameSlots; }

std::string sizeDepthRefusal(const std::string& name, const ParsedFrame& frame, const ImageObject& o)
{
    return "Файл " + name + " не может быть загружен: кадр " + std::to_string(frame.width) + " x " +
           std::to_string(frame.height) + ", " + std::to_string(frame.objectBitsPerPixel) + " бит на пиксель, а кадры объекта " +
           std::to_string(o.ObjectWidth) + " x " + std::to_string(o.ObjectHeight) + ", " +
           std::to_string(o.ObjectBitsPerPixel) + " бит на пиксель.";
}

// The verdict on size, depth and kind alone: what the object's other frames ask of a frame.
SlotVerdict fitVerdict(const ImageObject& o, int slot, const std::string& name, const ParsedFrame& frame)
{
    SlotVerdict v;
    // With no other frame to match, neither size nor kind is tested. Otherwise size and depth come
    // first, so a file wrong in both respects is refused for its size.
    if (slotHoldsOnlyFrame(o, slot)) {
        v.takesOn = true;
        return v;
    }
    if (!frameFitsObject(frame, o)) {
        v.reason = SlotVerdict::Reason::SizeDepth;
        v.words = sizeDepthRefusal(name, frame, o);
    } else if (const auto held = frameKindConflict(frame, o, slot)) {
        v.reason = SlotVerdict::Reason::Kind;
        v.words = frameKindRefusal(name, frameKindOf(frame), *held);
    }
    return v;
}

bool subtracts(const ImageObject& o, int slot, const ParsedFrame& frame)
{
    return reloadOf(o, slot, frame) == Reload::Subtract;
}

std::string lowered(std::string s)
{
    // tolower needs a value in the unsigned char range, and the bytes of non-ASCII names may be
    // negative as char. In the C locale only ASCII letters are folded, so Cyrillic names must
    // agree in case.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A file beside `file` under the same name but another type that the slot would take (the set's
// own frame, saved by its writer in the set's format): the refusal names it rather than asking for
// a file that is already there.
std::string fittingNeighbour(const ImageObject& o, int number, int slot, const fs::path& file)
{
    const std::string stem = lowered(pathText(file.stem()));
    std::error_code ec;
    // An empty parent path stands for the current folder. An error while opening or stepping
    // through the folder ends the search as if there were no neighbour.
    for (fs::directory_iterator it(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const fs::path other = it->path();
        if (lowered(pathText(other.stem())) != stem || other.filename() == file.filename()) continue;
        // Kept apart from ec, so that trouble with one entry does not end the whole loop.
        std::error_code regular;
        if (!fs::is_regular_file(other, regular)) continue;
        auto bytes = readFileBytes(other);
        if (!bytes) continue;
        const std::string name = heldFileName(other);
        const auto frame = parseFrame(ByteReader(*bytes), fileNameOf(other));
        if (!frame || slotHoldingFile(o, number, slot, other, subtracts(o, slot, *frame))) continue;
        if (fitVerdict(o, slot, name, *frame).takes()) return name;
    }
    return {};
}

}  // namespace

bool slotHoldsOnlyFrame(const ImageObject& o, int slot)
{
    // The slot itself is not looked at, so an object without frames also gives true. Another slot
    // counts as filled through either hasSlot or its CurrentFrameLoaded flag.
    for (int k = 1; k <= kFrameSlots; ++k)
        if (k != slot && (o.frames.hasSlot(k) || o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)])) return false;
    return true;
}

std::optional<FileRead> slotHoldingFile(const ImageObject& o, int number, int slot, const fs::path& file, bool subtracts)
{
    // Loading a slot's own file into it again is allowed unless that load would subtract it; any
    // other slot's file is always a match.
    for (const FileRead& r : objectFilesRead(o, number))
        if ((r.slot != slot || subtracts) && sameFile(file, r.path)) return r;
    return std::nullopt;
}

namespace {

// Refused where a slot already holds the file (see slotHoldingFile); none where none does.
std::optional<SlotVerdict> heldVerdict(const ImageObject& o, int number, int slot, const fs::path& file, bool subtracts)
{
    auto held = slotHoldingFile(o, number, slot, file, subtracts);
    if (!held) return std::nullopt;
    SlotVerdict v;
    v.reason = SlotVerdict::Reason::Held;
    // The words need *held, so they are built before it is moved into the verdict.
    v.words = heldRefusal(heldFileName(file), *held);
    v.held = std::move(held);
    return v;
}

}  // namespace

SlotVerdict slotVerdictForPath(const ImageObject& o, int number, int slot, const fs::path& file)
{
    if (!validSlot(slot)) return {};
    // Without a parsed frame it is unknown whether the load would subtract, so false is passed and
    // the slot's own file is let through; slotVerdict repeats the check with the real answer.
    return heldVerdict(o, number, slot, file, false).value_or(SlotVerdict{});
}

SlotVerdict slotVerdict(const ImageObject& o, int number, int slot, const fs::path& file, const ParsedFrame& frame)
{
    if (!validSlot(slot)) return {};
    if (auto held = heldVerdict(o, number, slot, file, subtracts(o, slot, frame))) return *held;
    const std::string name = heldFileName(file);
    SlotVerdict v = fitVerdict(o, slot, name, frame);
    // Only a kind refusal pays for the folder search, and a neighbour found there changes the
    // words, not the verdict.
    if (v.reason == SlotVerdict::Reason::Kind) {
        // The set's own frame may lie beside the file in the set's format.
        if (const std::string beside = fittingNeighbour(o, number, slot, file); !beside.empty())
            v.words = frameKindRefusal(name, frameKindOf(frame), frameKindOf(o.frames), beside);
    }
    return v;
}

SlotVerdict slotVerdictForFile(const ImageObject& o, int number, int slot, const fs::path& file)
{
    // Asked before readFileBytes, so a file that another slot holds is refused without loading its
    // contents.
    SlotVerdict v = slotVerdictForPath(o, number, slot, file);
    if (!v.takes()) return v;
    auto bytes = readFileBytes(file);
    if (!bytes) {
        v.reason = SlotVerdict::Reason::Unreadable;
        v.words = bytes.error();
        return v;
    }
    const auto frame = parseFrame(ByteReader(*bytes), fileNameOf(file));
    if (!frame) {
        v.reason = SlotVerdict::Reason::Unreadable;
        v.words = frame.error();
        return v;
    }
    return slotVerdict(o, number, slot, file, *frame);
}

FrameExamination examineForSlot(const ByteReader& bytes, const fs::path& file, const ImageObject& o, int number, int slot,
                                bool wantPreview, char decimalSeparator)
{
    const std::string name = heldFileName(file);
    // The only frame's slot takes a file of any size, depth and kind: nothing to match then.
    const bool only = slotHoldsOnlyFrame(o, slot);
    FrameExamination e = examineFrame(bytes, name, only ? nullptr : &o, wantPreview, decimalSeparator, slot);
    SlotVerdict v = slotVerdictForPath(o, number, slot, file);
    // A file the readers refused keeps their error, unless its path is refused too: the verdict's
    // words then replace it.
    if (v.takes() && e.frame && e.error.empty()) v = slotVerdict(o, number, slot, file, *e.frame);
    if (!v.takes()) {
        e.error = v.words;
        e.note = v.words;
    }
    return e;
}

}  // namespace sv
