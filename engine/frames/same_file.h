#pragma once
// One file, one frame of an object: what a file the program reads is to it (which slot of which
// object, or which project), and the words that refuse a file for a slot when another slot of the
// same object already reads it. Files are told apart by what they are, not by how their paths are
// spelt (another spelling, a link): every route that fills an object's slots asks here, the windows'
// loads and a training set's build alike, so that a refusal reads the same wherever it is met.
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace sv {

// A file an object or a project was read from.
struct FileRead {
    enum class Kind { Frame, Background, Project, Weights };  // Weights: the file a recognition applies
    std::filesystem::path path;
    Kind kind = Kind::Frame;
    int object = 0;  // the object's number; 0 where the reader names none (a single object)
    int slot = 0;    // 1..6: the frame's slot, or the slot the background is subtracted from
    // A reference object's frames name the project they belong to (its file name); an image
    // object's leave it empty.
    std::string project;
};

int slotAngle(int slot);  // 0, 45, 90, 135, 45, 135 for slots 1..6

// What the file is to the program, as the windows say it: «кадр для 0° объекта № 1», «кадр с
// компенсатором для 45° объекта № 2», «кадр, вычитаемый из кадра для 90° объекта № 1», «кадр для 0°
// объекта № 1 проекта «t.txp»», «проект «t.txp»».
std::string fileReadText(const FileRead& read);

// The first of `reads` that `target` is, by any path to it (sameFile); none when it is none of them.
std::optional<FileRead> fileReadAt(std::span<const FileRead> reads, const std::filesystem::path& target);

// The file's name as the refusals show it (a name in the Windows code page read as such).
std::string heldFileName(const std::filesystem::path& file);
// The refusal of the file named `fileName` for a slot, since `held` already reads it.
std::string heldRefusal(const std::string& fileName, const FileRead& held);

}  // namespace sv
