/*
 * Judges a project already read into settings before it is opened, and words what the user is
 * told. projectContentFault works from the settings and the raw bytes alone, while
 * searchProjectFrames goes to the disk and collects the named files that cannot be used. The
 * title, refusal and question functions only turn that search result into text, so they must get
 * the same settings and folder the search was given. Object numbers and slots count from 1
 * throughout.
 */
#include "engine/network/project_check.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/frames/frame_file.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"

namespace sv {

namespace {

// The text's last line when the text does not end with a line end; empty otherwise.
std::string_view unterminatedLastLine(std::string_view bytes)
{
    // A lone carriage return ends a line as well as a newline does. The test for empty must come
    // first, since back() on an empty view is undefined.
    if (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r') return {};
    const std::size_t end = bytes.find_last_of("\r\n");
    // With no line end anywhere the whole text is the last line. The result is a view into the
    // caller's bytes and lives no longer than they do.
    return end == std::string_view::npos ? bytes : bytes.substr(end + 1);
}

std::string joined(const std::vector<std::string>& parts)
{
    std::string s;
    for (std::size_t i = 0; i < parts.size(); ++i) s += (i == 0 ? "" : ", ") + parts[i];
    return s;
}

}  // namespace

std::optional<ProjectContentFault> projectContentFault(const NetworkSettings& values, std::string_view bytes)
{
    const char* const kTitle = kProjectContentFaultTitle;
    // Without this test the loop below would run zero times and a project with no objects would
    // pass as sound.
    if (values.ReferenceObjectCount < 1)
        return ProjectContentFault{kTitle, "В файле проекта нет ни одного объекта (строки \"Объект № 1\" и описания объекта)."};
    // A larger count in the file is cut here, so objects beyond kMaxReferenceObjects are neither
    // asked for nor judged.
    const int count = std::min<int>(values.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) {
        const ReferenceObject& o = values.reference(n);
        std::vector<std::string> missing;
        if (o.ObjectWidth < 1) missing.push_back("ширины изображения");
        if (o.ObjectHeight < 1) missing.push_back("высоты изображения");
        // Kind 1 passes here and skips the corner test below; kinds 2 to 4 go through it.
        if (o.ObjectSelectionKind < 1 || o.ObjectSelectionKind > 4)
            missing.push_back("типа объекта (шар, плоскость или цилиндр)");
        // What one object lacks is gathered into one message, but the first object with a fault
        // ends the check. Returning here also means the corner test below sees only sizes of at
        // least 1.
        if (!missing.empty())
            return ProjectContentFault{kTitle, "В файле проекта у объекта № " + std::to_string(n) + " нет " + joined(missing) + "."};
        // The reader checks a corner against the image size only when the size came first in the
        // block (and the end Y against nothing): the whole block is judged here, so that a corner
        // far outside the image never reaches the region, a selection walk or a drawing.
        if (o.ObjectSelectionKind >= 2) {
            // Corners count pixels from 1: a width of 640 accepts 1 and 640 and rejects 0 and 641.
            // Each corner is judged by itself, whichever of the two lies further left or higher.
            const auto inside = [](std::int32_t v, std::int32_t size) { return v >= 1 && v <= size; };
            if (!inside(o.ObjectPointX, o.ObjectWidth) || !inside(o.ObjectCornerX, o.ObjectWidth) ||
                !inside(o.ObjectPointY, o.ObjectHeight) || !inside(o.ObjectCornerY, o.ObjectHeight))
                return ProjectContentFault{
                    kTitle, "В файле проекта у объекта № " + std::to_string(n) + " прямоугольник выделения (" +
                                std::to_string(o.ObjectPointX) + "; " + std::to_string(o.ObjectPointY) + ")-(" +
                                std::to_string(o.ObjectCornerX) + "; " + std::to_string(o.ObjectCornerY) +
                                ") выходит за изображение " + std::to_string(o.ObjectWidth) + " x " +
                                std::to_string(o.ObjectHeight) + "."};
        }
    }
    // A path is the last line of a block only when the file goes on after it; a file that stops
    // inside one was cut, and the frame it names is not the one the project was made with.
    const std::string_view last = unterminatedLastLine(bytes);
    if (!last.empty()) {
        // Only the tail is decoded, and it is kept unstripped for the message; the copy in UTF-32
        // is the one tested.
        const std::string text = decodeTextFile(last);
        std::u32string line = decodeUtf8Lenient(text);
        std::size_t i = 0;
        while (i < line.size() && (line[i] == U' ' || line[i] == U'\t')) ++i;
        // Leading blanks go first, so that an indented path is tested from its own first
        // character.
        line.erase(0, i);
        if (isProjectPathLine(line))
            return ProjectContentFault{kTitle, "Файл проекта обрывается посреди пути к файлу кадра:\r\n" + text};
    }
    return std::nullopt;
}

// Matches frames of another size as well as files not found, since both kinds stand in the same
// list.
bool ProjectFrameSearch::isUnfound(int object, int slot, bool background) const
{
    return std::any_of(unfound.begin(), unfound.end(), [&](const UnfoundProjectFrame& f) {
        return f.object == object && f.slot == slot && f.background == background;
    });
}

ProjectFrameSearch searchProjectFrames(const NetworkSettings& values, const std::filesystem::path& projectFolder)
{
    ProjectFrameSearch search;
    const int count = std::min<int>(values.ReferenceObjectCount, kMaxReferenceObjects);
    const auto found = [&](const std::string& written) {
        std::error_code ec;
        // The lookup returns a path even when it finds nothing, so the file itself has to be
        // tested. With the error code a folder that cannot be read counts as not found instead of
        // throwing.
        return std::filesystem::is_regular_file(resolveProjectFramePath(written, projectFolder), ec);
    };
    for (int n = 1; n <= count; ++n) {
        const ReferenceObject& o = values.reference(n);
        for (int slot = 1; slot <= 6; ++slot) {
            const std::string& frame = o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)];
            if (frame.empty()) continue;  // no path at all: asked about on its own
            // A frame of another size than the project gives its object is not read by the open.
            const bool there = found(frame);
            // No size from the header is not held against the frame: it then counts as found, and
            // only a size that was read and differs puts it in the list.
            const auto size = there ? frameSizeFromHeader(resolveProjectFramePath(frame, projectFolder)) : std::nullopt;
            if (!there)
                search.unfound.push_back({n, slot, false, frame});
            else if (size && (size->first != o.ObjectWidth || size->second != o.ObjectHeight))
                search.unfound.push_back({n, slot, false, frame, size->first, size->second});
            else
                search.anyFrameFound = true;
            // Slots 1 to 6 keep their backgrounds at indices 6 to 11, so the background of slot 2
            // is at 7. It is looked for even when its frame was not found, but its size is not
            // compared.
            const std::string& background = o.ObjectFramePaths[static_cast<std::size_t>(slot + 5)];
            if (!background.empty() && !found(background)) search.unfound.push_back({n, slot, true, background});
        }
    }
    return search;
}

namespace {

std::string unfoundList(const ProjectFrameSearch& search, const std::filesystem::path& projectFolder,
                        const NetworkSettings& values)
{
    std::string notFound, otherSize;
    for (const UnfoundProjectFrame& f : search.unfound) {
        // Each entry starts with its own line break, so it can follow the colon of its heading
        // directly.
        const std::string line = "\r\nобъект № " + std::to_string(f.object) +
                                 (f.background ? ", фон кадра № " : ", кадр № ") + std::to_string(f.slot) + ": " + f.written;
        if (!f.otherSize()) {
            notFound += line;
            continue;
        }
        // The expected size comes from the settings, not the search result, which holds only the
        // size found.
        const ReferenceObject& o = values.reference(f.object);
        otherSize += line + " (" + std::to_string(f.width) + " x " + std::to_string(f.height) + ", в проекте " +
                     std::to_string(o.ObjectWidth) + " x " + std::to_string(o.ObjectHeight) + ")";
    }
    std::string text;
    if (!notFound.empty())
        text = "Файлы не найдены ни по пути, записанному в проекте, ни по концу этого пути от папки проекта " +
               pathText(projectFolder.empty() ? std::filesystem::path(".") : projectFolder) + " и папок над ней:" + notFound;
    // The blank line between the two lists is added only when the first one was written.
    if (!otherSize.empty())
        text += std::string(text.empty() ? "" : "\r\n\r\n") + "Кадры другого размера, чем указан в проекте для их объекта:" + otherSize;
    return text;
}

}  // namespace

std::string unfoundProjectFramesTitle(const ProjectFrameSearch& search)
{
    const bool otherSize = std::any_of(search.unfound.begin(), search.unfound.end(), [](const auto& f) { return f.otherSize(); });
    const bool missing = std::any_of(search.unfound.begin(), search.unfound.end(), [](const auto& f) { return !f.otherSize(); });
    if (otherSize && missing) return kUnfoundOrOtherSizeProjectFramesTitle;
    // An empty list also gets the title for files not found.
    return otherSize ? kOtherSizeProjectFramesTitle : kUnfoundProjectFramesTitle;
}

std::string unfoundProjectFramesRefusal(const ProjectFrameSearch& search, const std::filesystem::path& projectFolder,
                                        const NetworkSettings& values)
{
    const bool otherSize = std::any_of(search.unfound.begin(), search.unfound.end(), [](const auto& f) { return f.otherSize(); });
    // Says that no frame was found without looking at anyFrameFound, so the caller must have seen
    // that flag false.
    return unfoundList(search, projectFolder, values) +
           (otherSize ? "\r\n\r\nНи один кадр проекта не найден с размером, указанным в проекте."
                      : "\r\n\r\nНи один кадр проекта не найден.") +
           " Проект не загружен, открытые объекты остались как были.";
}

std::string unfoundProjectFramesQuestion(const ProjectFrameSearch& search, const std::filesystem::path& projectFolder,
                                         const NetworkSettings& values)
{
    // What the open does with each object that lacks a file: one without a frame for 0°, 45°, 90°
    // or 135° is not computed; one that lacks only a compensator frame is computed from its four
    // frames as a four-frame object, the compensator frame found (if any) read but not used, since
    // the compensator's analysis takes both.
    const auto any = [&](auto&& kind) { return std::any_of(search.unfound.begin(), search.unfound.end(), kind); };
    // Slots 1 to 4 are the frames for the four angles. A frame of another size counts here too,
    // since the open does not read it.
    const bool uncomputed = any([](const UnfoundProjectFrame& f) { return !f.background && f.slot <= 4; });
    const bool backgrounds = any([](const UnfoundProjectFrame& f) { return f.background; });
    bool withoutCompensator = false, compensatorFrameUnused = false;
    const int count = std::min<int>(values.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) {
        const auto& paths = values.reference(n).ObjectFramePaths;
        // A slot is lacking when it has no path at all or when its file cannot be used; the search
        // lists only the second case, so the path is tested separately.
        const auto lacks = [&](int slot) { return paths[static_cast<std::size_t>(slot - 1)].empty() || search.isUnfound(n, slot, false); };
        // An object lacking one of its four main frames is passed over, as it is not computed at
        // all. One whose slots 5 and 6 are merely empty is passed over too, because no file named
        // for them went unfound.
        if (lacks(1) || lacks(2) || lacks(3) || lacks(4) || !(search.isUnfound(n, 5, false) || search.isUnfound(n, 6, false))) continue;
        withoutCompensator = true;
        // True once some object has one usable compensator frame: slot 5 found and slot 6 unfound
        // sets it, while slot 5 empty and slot 6 unfound does not.
        compensatorFrameUnused = compensatorFrameUnused || !lacks(5) || !lacks(6);
    }
    std::vector<std::string> outcomes;
    if (uncomputed) outcomes.emplace_back("объект, которому не хватает кадра для 0°, 45°, 90° или 135°, не будет рассчитан");
    if (withoutCompensator)
        outcomes.push_back(std::string("объект, которому не хватает кадра с компенсатором, будет рассчитан по своим четырём кадрам "
                                       "без компенсатора") +
                           (compensatorFrameUnused ? " (найденный кадр с компенсатором в расчёт не войдёт)" : ""));
    if (backgrounds) outcomes.emplace_back("кадр без своего фона будет прочитан без вычитания фона");
    std::string text = unfoundList(search, projectFolder, values) + "\r\n\r\nПроект можно загрузить без этих файлов";
    // The first outcome follows a colon and the later ones semicolons; with no outcomes the
    // sentence simply ends at the full stop added below.
    for (std::size_t i = 0; i < outcomes.size(); ++i) text += (i == 0 ? ": " : "; ") + outcomes[i];
    return text + ". Открытые объекты будут заменены объектами проекта.\r\n\r\nЗагрузить проект?";
}

}  // namespace sv
