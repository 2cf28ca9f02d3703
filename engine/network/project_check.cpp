#include "engine/network/project_check.h"

#include <algorithm>
#include <vector>

#include "engine/core/text_codec.h"
#include "engine/network/project_reader.h"

namespace sv {

namespace {

// The text's last line when the text does not end with a line end; empty otherwise.
std::string_view unterminatedLastLine(std::string_view bytes)
{
    if (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r') return {};
    const std::size_t end = bytes.find_last_of("\r\n");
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
    const char* const kTitle = "Ошибка: проект описан не полностью";
    if (values.ReferenceObjectCount < 1)
        return ProjectContentFault{kTitle, "В файле проекта нет ни одного объекта (строки \"Объект № 1\" и описания объекта)."};
    const int count = std::min<int>(values.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) {
        const ReferenceObject& o = values.reference(n);
        std::vector<std::string> missing;
        if (o.ObjectWidth < 1) missing.push_back("ширины изображения");
        if (o.ObjectHeight < 1) missing.push_back("высоты изображения");
        if (o.ObjectSelectionKind < 1 || o.ObjectSelectionKind > 4)
            missing.push_back("типа объекта (шар, плоскость или цилиндр)");
        std::vector<std::string> frames;
        for (int slot = 1; slot <= 4; ++slot)
            if (o.ObjectFramePaths[static_cast<std::size_t>(slot - 1)].empty()) frames.push_back(std::to_string(slot));
        if (!frames.empty())
            missing.push_back((frames.size() == 1 ? "пути к файлу кадра № " : "путей к файлам кадров № ") + joined(frames));
        if (!missing.empty())
            return ProjectContentFault{kTitle, "В файле проекта у объекта № " + std::to_string(n) + " нет " + joined(missing) + "."};
    }
    // A path is the last line of a block only when the file goes on after it; a file that stops
    // inside one was cut, and the frame it names is not the one the project was made with.
    const std::string_view last = unterminatedLastLine(bytes);
    if (!last.empty()) {
        const std::string text = decodeTextFile(last);
        std::u32string line = decodeUtf8Lenient(text);
        std::size_t i = 0;
        while (i < line.size() && (line[i] == U' ' || line[i] == U'\t')) ++i;
        line.erase(0, i);
        if (isProjectPathLine(line))
            return ProjectContentFault{kTitle, "Файл проекта обрывается посреди пути к файлу кадра:\r\n" + text};
    }
    return std::nullopt;
}

}  // namespace sv
