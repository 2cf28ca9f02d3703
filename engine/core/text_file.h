#pragma once
// Whole-file reads and atomic replacements for the program's small files.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace sv {

// The path as UTF-8 text for messages.
std::string pathText(const std::filesystem::path& path);

// All bytes of a regular file of at most maxBytes bytes; a missing, unreadable or larger file gives
// an error naming it.
Result<std::string> readFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes);

// Replaces the file at `path` with `bytes`: they are written to a new file in the same folder,
// flushed to the disk and renamed over the old one, so that the old file stays whole when anything
// fails. A missing folder is created; the old file's permissions are kept.
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);
// The same for a file made piece by piece: the maker gives the pieces in order, then an empty one,
// or nothing at all when it cannot make the next (the old file then stays as it was). Each piece
// starts going to the disk as soon as it is written, so a maker that prepares the next piece
// meanwhile has its work overlap the writing. Pieces are asked for only once the new file exists;
// a piece stays valid until the next is asked for.
using PieceMaker = std::function<std::optional<std::string_view>()>;
Result<void> writeFileAtomically(const std::filesystem::path& path, const PieceMaker& nextPiece);

// Probes a folder by creating a new file in it and removing it again.
bool isFolderWritable(const std::filesystem::path& folder);

}  // namespace sv
