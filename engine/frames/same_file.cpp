/*
 * Describes in Russian what an already read file is used for, and finds whether a target is one of
 * those files. A caller passes the record found by fileReadAt to heldRefusal, which words it
 * through fileReadText.
 */
#include "engine/frames/same_file.h"

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/frames/frame_file.h"

namespace sv {

int slotAngle(int slot)
{
    static const int angles[] = {0, 45, 90, 135, 45, 135};
    return slot >= 1 && slot <= 6 ? angles[slot - 1] : 0;
}

std::string fileReadText(const FileRead& r)
{
    // Projects and weights return before the slot is used, so theirs may stay 0.
    if (r.kind == FileRead::Kind::Project) return "проект «" + r.project + "»";
    if (r.kind == FileRead::Kind::Weights) return "файл весовых коэффициентов";
    const std::string angle = std::to_string(slotAngle(r.slot)) + "°";
    std::string text = r.kind == FileRead::Kind::Background ? "кадр, вычитаемый из кадра " : "кадр ";
    // Slots 5 and 6 repeat the angles 45 and 135, so the compensator wording is what tells them
    // from slots 2 and 4.
    text += (r.slot <= 4 ? "для " : "с компенсатором для ") + angle;
    if (r.object > 0) text += " объекта № " + std::to_string(r.object);
    if (!r.project.empty()) text += " проекта «" + r.project + "»";
    return text;
}

std::optional<FileRead> fileReadAt(std::span<const FileRead> reads, const std::filesystem::path& target)
{
    // The order of the records matters: the first match is returned, even if later ones name the
    // same file.
    for (const FileRead& r : reads)
        if (sameFile(target, r.path)) return r;
    return std::nullopt;
}

std::string heldFileName(const std::filesystem::path& file) { return wholeTextToUtf8(fileNameOf(file)); }

std::string heldRefusal(const std::string& fileName, const FileRead& held)
{
    return "Файл " + fileName + " уже загружен как " + fileReadText(held) + ": один файл - один кадр объекта.";
}

}  // namespace sv
