#include "engine/app/files_read.h"

#include <algorithm>

#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/core/text_file.h"
#include "engine/model/image_object.h"
#include "engine/network/network_settings.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"
#include "engine/network/run_writers.h"
#include "engine/network/weights_file.h"

namespace sv {

namespace fs = std::filesystem;

namespace {

// A path as a message shows it, with the system's own separators.
std::string shown(fs::path path) { return pathText(path.make_preferred()); }

// The path as one text for the file, whatever folder it was named from.
fs::path whole(const fs::path& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return (ec ? path : absolute).lexically_normal();
}

}  // namespace

std::vector<FileRead> objectFilesRead(const ImageObject& o, int number)
{
    std::vector<FileRead> read;
    for (int slot = 1; slot <= 6; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        if (!o.CurrentFrameLoaded[k]) continue;
        const auto& [frame, background] = o.ObjectFramePaths[k];
        if (!frame.empty()) read.push_back({fs::u8path(frame), FileRead::Kind::Frame, number, slot, {}});
        if (!background.empty()) read.push_back({fs::u8path(background), FileRead::Kind::Background, number, slot, {}});
    }
    return read;
}

std::vector<FileRead> projectFilesRead(const NetworkSettings& net, const fs::path& project)
{
    const std::string name = pathText(project.filename());
    std::vector<FileRead> read{{project, FileRead::Kind::Project, 0, 0, name}};
    const auto add = [&](const std::string& written, FileRead::Kind kind, int n, int slot) {
        if (!written.empty()) read.push_back({resolveProjectFramePath(written, project.parent_path()), kind, n, slot, name});
    };
    for (int n = 1; n <= std::min<int>(net.ReferenceObjectCount, kMaxReferenceObjects); ++n) {
        const auto& paths = net.reference(n).ObjectFramePaths;
        // A reference object keeps its four frames in slots 1..4 and their backgrounds in 7..10.
        for (std::size_t k = 0; k < 4; ++k) {
            add(paths[k], FileRead::Kind::Frame, n, static_cast<int>(k + 1));
            add(paths[k + 6], FileRead::Kind::Background, n, static_cast<int>(k + 1));
        }
    }
    return read;
}

std::vector<FileRead> sessionFilesRead(const Session& s)
{
    std::vector<FileRead> read;
    const std::span<const ImageObject> objects = s.objects();
    for (std::size_t i = 0; i < objects.size(); ++i) {
        const std::vector<FileRead> own = objectFilesRead(objects[i], static_cast<int>(i + 1));
        read.insert(read.end(), own.begin(), own.end());
    }
    // The project in force with its objects' frames and backgrounds: a training run reads them
    // again, whether the network window loaded the project or the main window opened it (then its
    // objects above are those frames, unless one was not found or another was loaded since).
    if (!s.net.ProjectPath.empty()) {
        const std::vector<FileRead> project = projectFilesRead(s.net, fs::u8path(s.net.ProjectPath));
        read.insert(read.end(), project.begin(), project.end());
    }
    return read;
}

std::vector<FileRead> framesOnly(std::vector<FileRead> reads)
{
    std::erase_if(reads, [](const FileRead& r) { return r.kind == FileRead::Kind::Project; });
    return reads;
}

namespace {

// Each file of the training run's names that lies now in the folder a run writes into: the folder
// as its writes follow it (a folder still to be made, and a ".." after it, as made), each file
// named as from the folder given.
template <class Visit>
bool forEachRunFile(const NetworkSettings& net, int objects, const fs::path& into, Visit visit)
{
    std::error_code ec;
    for (fs::directory_iterator it(writtenPath(into), ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path name = it->path().filename();
        if (writtenByTrainingRun(pathText(name), net, objects))
            if (visit(into / name)) return true;
    }
    return false;
}

}  // namespace

std::optional<RunOverwrite> trainingRunOverwrite(const NetworkSettings& net, int objects, const fs::path& folder,
                                                 std::span<const FileRead> reads)
{
    // The files of those names that are there now are the ones the run would replace; a file of
    // such a name that comes later is none the run read.
    std::optional<RunOverwrite> over;
    forEachRunFile(net, objects, folder.empty() ? fs::path(".") : folder, [&](const fs::path& file) {
        if (const std::optional<FileRead> read = fileReadAt(reads, file)) over = RunOverwrite{file, *read};
        return over.has_value();
    });
    return over;
}

std::string trainingRunObstacle(const NetworkSettings& net, int objects, const fs::path& folder)
{
    const fs::path into = folder.empty() ? fs::path(".") : folder;
    // The folder itself: made when it is not there, and taking new files.
    if (std::string obstacle = writeObstacle(into / fs::u8path(kWeightsFileName)); !obstacle.empty()) return obstacle;
    std::string obstacle;
    forEachRunFile(net, objects, into, [&](const fs::path& file) {
        obstacle = writeObstacle(file);
        return !obstacle.empty();
    });
    return obstacle;
}

std::string overReadRefusal(const fs::path& target, const FileRead& read, const std::string& outcome)
{
    return "Файл " + shown(target) + " — " + fileReadText(read) + ". Программа не записывает поверх файлов, из которых читает: " +
           outcome;
}

std::string saveOverReadRefusal(const fs::path& target, const FileRead& read)
{
    return overReadRefusal(target, read, "выберите другое имя.");
}

std::string runOverReadRefusal(const RunOverwrite& o)
{
    std::string text = "Обучение записывает в папку проекта файл «" + pathText(o.written.filename()) + "», а это " +
                       fileReadText(o.read);
    // The file may be the one read under another name (a link): both are named.
    if (whole(o.written) != whole(o.read.path)) text += " (" + shown(o.read.path) + ")";
    return text + ". Программа не записывает поверх файлов, из которых читает: ничего не записано.";
}

}  // namespace sv
