#pragma once
// The files of a folder as the open dialog lists them, every name included: a name written in the
// Windows code page (a frame copied from a Russian system) is shown as that code page reads it,
// and the path shown leads back to the very file.
#include <filesystem>
#include <string>
#include <vector>

namespace sv {

struct ListedFile {
    std::string shown;           // the name as UTF-8 text
    std::filesystem::path path;  // the file as the system names it
};

// The files of `folder` (regular files and links to them, no hidden ones) whose names match
// `pattern` ("*.bmp", "*.f*", "*.*": `*` and `?` as wildcards, letter case ignored), in the
// order the folder gives them.
std::vector<ListedFile> listFolderFiles(const std::filesystem::path& folder, const std::string& pattern);

// The file a path as shown names (UTF-8 text): the path itself where it exists, else the file of
// its folder whose name is that text in the Windows code page; the path itself when neither is.
std::filesystem::path diskPath(const std::string& shownPath);

// Whether `name` matches `pattern` as listFolderFiles matches it.
bool matchesFilePattern(const std::string& name, const std::string& pattern);

}  // namespace sv
