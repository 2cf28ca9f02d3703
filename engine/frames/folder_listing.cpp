/*
 * Lists the files of a folder whose names fit a wildcard pattern, and leads a listed name back to
 * its file. Names are turned into UTF-8 for matching and display; diskPath makes the reverse
 * conversion, for the last path component only, when the UTF-8 path does not exist.
 */
#include "engine/frames/folder_listing.h"

#include <cctype>
#include <system_error>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"

namespace sv {

namespace fs = std::filesystem;

namespace {

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool matches(std::string_view name, std::string_view pattern)
{
    if (pattern.empty()) return name.empty();
    if (pattern.front() == '*') {
        // The star takes 0, 1, 2 and more characters until the rest fits: for "a.bmp" against
        // "*.bmp", i = 1 leaves ".bmp" on both sides. The bound includes size(), so a star also
        // matches an empty rest.
        for (std::size_t i = 0; i <= name.size(); ++i)
            if (matches(name.substr(i), pattern.substr(1))) return true;
        return false;
    }
    if (name.empty()) return false;
    if (pattern.front() != '?' && lower(pattern.front()) != lower(name.front())) return false;
    return matches(name.substr(1), pattern.substr(1));
}

}  // namespace

bool matchesFilePattern(const std::string& name, const std::string& pattern) { return matches(name, pattern); }

std::vector<ListedFile> listFolderFiles(const fs::path& folder, const std::string& pattern)
{
    std::vector<ListedFile> files;
    std::error_code ec;
    // A folder that cannot be opened gives an empty list; an error midway ends the list with the
    // files found so far.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        const std::string raw = pathText(path.filename());
        if (raw.empty() || raw.front() == '.') continue;
        std::error_code kind;
        if (!fs::is_regular_file(path, kind)) continue;  // a link is followed to what it names
        // The pattern is matched against the name as shown: its wildcards and suffix are ASCII.
        const std::string shown = wholeTextToUtf8(raw);
        if (!matches(shown, pattern)) continue;
        files.push_back({shown, path});
    }
    return files;
}

fs::path diskPath(const std::string& shownPath)
{
    const fs::path path = fs::u8path(shownPath);
    std::error_code ec;
    if (fs::exists(path, ec) || !path.has_filename()) return path;
    const std::optional<std::string> bytes = utf8ToCp1251(pathText(path.filename()));
    if (!bytes) return path;
    fs::path inCodePage = path.parent_path() / fs::path(*bytes);
    return fs::exists(inCodePage, ec) ? inCodePage : path;
}

}  // namespace sv
