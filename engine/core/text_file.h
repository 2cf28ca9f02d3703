#pragma once
// Whole-file reads and atomic replacements for the program's small files.
#include <cstdint>
#include <filesystem>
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

// Probes a folder by creating a new file in it and removing it again.
bool isFolderWritable(const std::filesystem::path& folder);

}  // namespace sv
