#pragma once
// Minimal writers for the frame formats the program reads. Each writes to a temporary name and
// renames it over the target, so a failed write never leaves half a file behind; the folders
// missing on the way are made, and taken back when the write fails.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace samplegen {

// Grey frames: values per pixel, row-major from the top.
bool writeBmp8(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err);
bool writeBmp24(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err);
bool writeTga24(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err);
bool writeSt6(const std::filesystem::path& p, int w, int h, const std::vector<std::uint16_t>& v, std::string& err);

}  // namespace samplegen
