/*
 * Reads a tip file into a list, picks a tip by a random number and prepares its text for display.
 * The picked number is 1-based, while the tips vector starts at 0.
 */
#include "engine/app/tips.h"

#include <cmath>
#include <system_error>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"

namespace sv {
namespace fs = std::filesystem;

namespace {
constexpr std::uintmax_t kMaxTipFileBytes = 16 << 20;
}

std::vector<std::string> parseTipFile(std::string_view fileBytes)
{
    return splitLines(decodeTextFile(fileBytes));
}

TipFile loadTipFile(const fs::path& path)
{
    TipFile file;
    std::error_code ec;
    // An existence check that fails with an error also returns false, so it ends as NotFound
    // rather than Unreadable.
    if (path.empty() || !fs::exists(path, ec)) return file;
    Result<std::string> bytes = readFileBytes(path, kMaxTipFileBytes);
    if (!bytes) {
        file.status = TipFile::Status::Unreadable;
        file.error = bytes.error();
        return file;
    }
    file.status = TipFile::Status::Loaded;
    file.tips = parseTipFile(*bytes);
    return file;
}

std::string tipDisplayText(std::string_view tip)
{
    std::u32string s = decodeUtf8Lenient(tip);
    if (s.size() <= 4) return std::string(tip);
    const std::size_t last = s.size() - 3;  // the scan's bound, fixed before the text changes
    // Replacements shorten the text, so the fixed bound can lie past its end; the second test
    // stops the scan there.
    for (std::size_t i = 0; i < last && i < s.size(); ++i) {
        if (s[i] != U'<') continue;
        if (s.compare(i, 4, U"<br>") == 0) {
            s.replace(i, 4, U"\r\n");
        } else if (s.compare(i, 2, U"<№") == 0) {
            const std::size_t close = s.find(U'>', i + 2);
            if (close != std::u32string::npos) s.erase(i, close - i + 1);
        }
    }
    return toUtf8(s);
}

std::size_t tipIndexFor(double r, std::size_t count)
{
    if (count == 0) return 0;
    const double chosen = std::floor(r * static_cast<double>(count) + 1.0);
    // The negated comparison also catches NaN, which would otherwise reach the cast. With count 3,
    // r = 0.5 gives floor(2.5) = 2.
    if (!(chosen >= 1.0)) return 1;
    if (chosen >= static_cast<double>(count)) return count;
    return static_cast<std::size_t>(chosen);
}

}  // namespace sv
