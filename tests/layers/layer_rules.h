#pragma once
// The layer rules of the source tree: which folder may include which. The table (layers.txt)
// lists the layers from the top down, each with its folders; a file may include files of its own
// folder and of any folder on a lower layer, never one on its own layer or above. Includes that
// still break the rule are listed as exceptions, folder to folder, until the code moves.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace layers {

struct Table {
    std::vector<std::vector<std::string>> layers;  // top layer first
    std::set<std::pair<std::string, std::string>> exceptions;  // (from folder, to folder)
};

// Reads the table's text; a malformed line is reported in `errors` and skipped.
Table parseTable(const std::string& text, std::vector<std::string>& errors);

// The folder of the table a file belongs to: the longest folder that is a leading part of its
// path (relative to the root, '/'-separated); empty when none is.
std::string folderOf(const Table& table, const std::string& path);

struct Report {
    std::vector<std::string> problems;  // empty when the tree keeps its layers
    // Every include between two different folders of the table, with its count.
    std::map<std::pair<std::string, std::string>, int> edges;
    int files = 0;
    int includes = 0;
};

// Reads every C++ source under the table's top folders (engine/, ui/, app/, tools/ ...) of `root`
// and checks its `#include "…"` lines against the table, and that nothing under engine/ includes a
// Qt header. An exception that no include needs any more is a problem too, so that the table
// shrinks as the code moves.
Report checkTree(const std::filesystem::path& root, const Table& table);

}  // namespace layers
