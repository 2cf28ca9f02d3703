#include "engine/network/project_frame_lookup.h"

#include <algorithm>
#include <fstream>
#include <optional>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"

namespace sv {

namespace fs = std::filesystem;

namespace {

// The files a path of the project may name under `folder`: by the path's text, and by the bytes
// the project may have written it in. A project written on a Russian system holds its names in the
// Windows code page, and frames copied from there keep those very bytes as their names; the reader
// has turned the line into text, which the code page gives back byte for byte. The text's file
// comes first.
std::vector<fs::path> existingFiles(const std::string& text, const fs::path& folder = {})
{
    std::vector<fs::path> files;
    std::error_code ec;
    const fs::path asText = folder / fs::u8path(text);
    if (fs::is_regular_file(asText, ec)) files.push_back(asText);
    const std::optional<std::string> bytes = utf8ToCp1251(text);
    if (!bytes || *bytes == text) return files;
    const fs::path asBytes = folder / fs::path(*bytes);
    if (fs::is_regular_file(asBytes, ec)) files.push_back(asBytes);
    return files;
}

// A name in small letters, Latin and Cyrillic, for a comparison that ignores letter case as
// Windows does where the paths were written.
std::u32string folded(const std::string& utf8)
{
    std::u32string text = decodeUtf8Lenient(utf8);
    for (char32_t& c : text) {
        if (c >= U'A' && c <= U'Z') c += 0x20;
        else if (c >= 0x0410 && c <= 0x042F) c += 0x20;
        else if (c >= 0x0400 && c <= 0x040F) c += 0x50;
    }
    return text;
}

// The files a path of the project names under `folder` ignoring letter case, each of its folders
// and its name matched among the entries there (read as text, or as the Windows code page where a
// name is not UTF-8), in the order of the entries' names.
std::vector<fs::path> filesIgnoringCase(const std::string& text, const fs::path& folder)
{
    std::vector<fs::path> level{folder.empty() ? fs::path(".") : folder};
    std::string rest = text;
    while (!rest.empty() && !level.empty()) {
        const std::size_t slash = rest.find('/');
        const std::u32string part = folded(rest.substr(0, slash));
        rest = slash == std::string::npos ? std::string() : rest.substr(slash + 1);
        std::vector<fs::path> next;
        for (const fs::path& at : level) {
            std::error_code ec;
            std::vector<fs::path> found;
            for (const auto& e : fs::directory_iterator(at, ec)) {
                std::error_code typeError;
                if (rest.empty() ? !e.is_regular_file(typeError) : !e.is_directory(typeError)) continue;
                if (folded(wholeTextToUtf8(e.path().filename().string())) == part) found.push_back(e.path());
            }
            std::sort(found.begin(), found.end());
            next.insert(next.end(), found.begin(), found.end());
        }
        level = std::move(next);
    }
    if (!rest.empty()) return {};
    return level;
}

// The written path's folders and name below its drive or root, as far up as they can stand for
// folders of this system: a ".." or a drive ends them.
std::vector<std::string> tailParts(const std::string& path)
{
    std::vector<std::string> parts;
    std::size_t end = path.size();
    while (end > 0) {
        const std::size_t slash = path.find_last_of('/', end - 1);
        const std::size_t begin = slash == std::string::npos ? 0 : slash + 1;
        const std::string part = path.substr(begin, end - begin);
        if (part == ".." || part.find(':') != std::string::npos) break;
        if (!part.empty() && part != ".") parts.insert(parts.begin(), part);
        if (slash == std::string::npos) break;
        end = slash;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& parts, std::size_t from)
{
    std::string s;
    for (std::size_t i = from; i < parts.size(); ++i) s += (s.empty() ? "" : "/") + parts[i];
    return s;
}

// The project's folder and each folder above it up to the root, nearest first.
std::vector<fs::path> foldersUpwards(const fs::path& projectFolder)
{
    const fs::path own = projectFolder.empty() ? fs::path(".") : projectFolder;
    std::vector<fs::path> folders{own};
    std::error_code ec;
    fs::path whole = fs::absolute(own, ec);
    if (ec) return folders;
    whole = whole.lexically_normal();
    if (!whole.has_filename() && whole != whole.root_path()) whole = whole.parent_path();
    for (fs::path up = whole.parent_path(); !up.empty(); up = up.parent_path()) {
        folders.push_back(up);
        if (up == up.parent_path()) break;
    }
    return folders;
}

bool sameContent(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    const auto sizeA = fs::file_size(a, ec);
    if (ec) return false;
    const auto sizeB = fs::file_size(b, ec);
    if (ec || sizeA != sizeB) return false;
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    if (!fa || !fb) return false;
    std::vector<char> ba(1 << 16), bb(1 << 16);
    while (fa && fb) {
        fa.read(ba.data(), static_cast<std::streamsize>(ba.size()));
        fb.read(bb.data(), static_cast<std::streamsize>(bb.size()));
        if (fa.gcount() != fb.gcount() ||
            !std::equal(ba.begin(), ba.begin() + fa.gcount(), bb.begin()))
            return false;
    }
    return fa.eof() && fb.eof();
}

// The lookup; the other candidates' contents are compared only when `compare` asks for them.
ProjectFrameLookup lookUp(const std::string& written, const fs::path& projectFolder, bool compare)
{
    ProjectFrameLookup out;
    // The file at the written path is the frame, whatever else bears its name.
    if (const auto at = existingFiles(written); !at.empty()) {
        out.path = at.front();
        out.found = true;
        return out;
    }
    std::string native = written;
    std::replace(native.begin(), native.end(), '\\', '/');
    if (const auto at = existingFiles(native); !at.empty()) {
        out.path = at.front();
        out.found = true;
        return out;
    }
    // Every file the path's end leads to, the longest end first, among equal ends the nearest
    // folder; the bare name only in the project's own folder, after all of them.
    std::vector<fs::path> candidates;
    const auto add = [&](const std::vector<fs::path>& files) {
        for (const fs::path& f : files)
            if (std::none_of(candidates.begin(), candidates.end(), [&](const fs::path& c) { return sameFile(c, f); }))
                candidates.push_back(f);
    };
    // A path written on Windows names its files in any letter case: a file matching an end only
    // so comes after every file matching it exactly, before any shorter end.
    const std::vector<std::string> parts = tailParts(native);
    const std::vector<fs::path> folders = foldersUpwards(projectFolder);
    for (std::size_t from = 0; from + 1 < parts.size(); ++from) {
        const std::string tail = joined(parts, from);
        for (const fs::path& folder : folders) add(existingFiles(tail, folder));
        for (const fs::path& folder : folders) add(filesIgnoringCase(tail, folder));
    }
    if (!parts.empty()) {
        add(existingFiles(parts.back(), folders.front()));
        add(filesIgnoringCase(parts.back(), folders.front()));
    }
    if (candidates.empty()) {
        // Not found: the path as written stays, for the messages that name it.
        out.path = fs::u8path(native);
        return out;
    }
    out.path = candidates.front();
    out.found = true;
    for (std::size_t i = 1; i < candidates.size() && compare; ++i)
        if (!sameContent(out.path, candidates[i])) out.otherContent.push_back(candidates[i]);
    return out;
}

}  // namespace

ProjectFrameLookup lookUpProjectFrame(const std::string& written, const fs::path& projectFolder)
{
    return lookUp(written, projectFolder, true);
}

// Reading the frame needs no comparison of the files it was chosen from.
fs::path resolveProjectFramePath(const std::string& written, const fs::path& projectFolder)
{
    return lookUp(written, projectFolder, false).path;
}

namespace {

std::string shownPath(const fs::path& p) { return wholeTextToUtf8(pathText(p)); }

// The folder a written path names, its separators this system's and its letters small: paths
// written on Windows name one folder in any letter case.
std::u32string writtenFolder(const std::string& written)
{
    std::string native = written;
    std::replace(native.begin(), native.end(), '\\', '/');
    const std::size_t slash = native.find_last_of('/');
    return folded(slash == std::string::npos ? std::string() : native.substr(0, slash));
}

fs::path folderOf(const fs::path& file)
{
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// One file of an object as the project names it and as it was found.
struct FoundFile {
    int slot = 0;
    bool background = false;
    const std::string* written = nullptr;
    ProjectFrameLookup found;
};

std::string fileTitle(int n, const FoundFile& f)
{
    return "Объект № " + std::to_string(n) + (f.background ? ", фон кадра № " : ", кадр № ") + std::to_string(f.slot);
}

// Files of one object that the project keeps in one folder are one take: found apart, where
// another file of the name was in one of the folders, the object would be computed from two
// takes. The folder most of them were found in is theirs (among equal counts, that of the first
// in slot order); each file found elsewhere is said, with the file taken.
void sayFilesFoundApart(int n, const std::vector<FoundFile>& files, std::vector<std::string>& lines)
{
    std::vector<bool> told(files.size(), false);
    for (std::size_t i = 0; i < files.size(); ++i) {
        if (told[i] || !files[i].found.found) continue;
        // The files written in the folder of file i, and the folders they were found in.
        const std::u32string written = writtenFolder(*files[i].written);
        std::vector<std::size_t> group;
        for (std::size_t j = i; j < files.size(); ++j)
            if (!told[j] && files[j].found.found && writtenFolder(*files[j].written) == written) group.push_back(j);
        for (std::size_t j : group) told[j] = true;
        std::vector<fs::path> folders;
        std::vector<int> counts;
        std::vector<std::size_t> at(group.size());
        for (std::size_t g = 0; g < group.size(); ++g) {
            const fs::path folder = folderOf(files[group[g]].found.path);
            std::size_t k = 0;
            while (k < folders.size() && !sameFile(folders[k], folder) && folders[k] != folder) ++k;
            if (k == folders.size()) {
                folders.push_back(folder);
                counts.push_back(0);
            }
            ++counts[k];
            at[g] = k;
        }
        if (folders.size() < 2) continue;
        const std::size_t theirs =
            static_cast<std::size_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
        for (std::size_t g = 0; g < group.size(); ++g) {
            if (at[g] == theirs) continue;
            const FoundFile& f = files[group[g]];
            lines.push_back(fileTitle(n, f) + ": " + *f.written + " взят как " + shownPath(f.found.path) +
                            ", не из папки " + shownPath(folders[theirs]) +
                            ", где найдены другие файлы объекта из той же записанной папки: кадры объекта могут "
                            "быть из разных съёмок.");
        }
    }
}

}  // namespace

std::vector<std::string> projectFrameChoices(const NetworkSettings& values, const fs::path& projectFolder)
{
    std::vector<std::string> lines;
    const int count = std::min<int>(values.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) {
        std::vector<FoundFile> files;
        for (const bool background : {false, true})
            for (int slot = 1; slot <= 6; ++slot) {
                const std::string& written =
                    values.reference(n).ObjectFramePaths[static_cast<std::size_t>(slot - 1 + (background ? 6 : 0))];
                if (!written.empty()) files.push_back({slot, background, &written, lookUpProjectFrame(written, projectFolder)});
            }
        // In the order the object's files are read: each frame, then its background.
        std::stable_sort(files.begin(), files.end(), [](const FoundFile& a, const FoundFile& b) { return a.slot < b.slot; });
        for (const FoundFile& f : files) {
            if (f.found.otherContent.empty()) continue;
            std::string others;
            for (const fs::path& p : f.found.otherContent) others += (others.empty() ? "" : ", ") + shownPath(p);
            lines.push_back(fileTitle(n, f) + ": файла " + *f.written + " нет; взят " + shownPath(f.found.path) +
                            ", чей путь кончается самой длинной частью записанного (из таких — ближайший к папке "
                            "проекта); не взят файл с тем же именем и другим содержимым: " + others + ".");
        }
        sayFilesFoundApart(n, files, lines);
    }
    return lines;
}

std::string projectFrameChoiceText(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
    return text;
}

}  // namespace sv
