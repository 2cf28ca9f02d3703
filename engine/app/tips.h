#pragma once
// The tip file (TIPOFDAY.TXT, one tip per line) and the text shown for a tip.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sv {

inline constexpr std::string_view kTipFileName = "TIPOFDAY.TXT";

// The tips of a tip file's bytes (UTF-8 or Windows-1251, any line ends), one per line in file
// order; empty lines are tips too.
std::vector<std::string> parseTipFile(std::string_view fileBytes);

struct TipFile {
    enum class Status { Loaded, NotFound, Unreadable };
    Status status = Status::NotFound;
    std::vector<std::string> tips;
    std::string error;  // for Unreadable: what failed, naming the file
};

// Reads the tip file at `path`. An empty path counts as not found.
TipFile loadTipFile(const std::filesystem::path& path);

// The text shown for a tip: "<br>" becomes a line break (CR LF) and a number tag "<№…>" is removed.
// The tip is scanned once from the left; a tip of at most four characters, the last three
// characters and the character just after a removed tag are left as they are. A "<№" with no ">"
// after it is shown as written.
std::string tipDisplayText(std::string_view tip);

// The 1-based number of the tip a random number r in [0, 1) chooses among `count` tips:
// Int(r * count + 1), kept within 1..count. 0 when there are no tips.
std::size_t tipIndexFor(double r, std::size_t count);

}  // namespace sv
