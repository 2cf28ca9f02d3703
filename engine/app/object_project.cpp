#include "engine/app/object_project.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/session.h"
#include "engine/core/text_codec.h"
#include "engine/core/text_file.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"
#include "engine/network/project_writer.h"
#include "engine/network/training_project.h"
#include "engine/result/selection_in_force.h"

namespace sv {

namespace {

constexpr const char* kNoShape =
    "не выбрана форма: выделите на его карте эллипсом шар или прямоугольником плоскость или цилиндр.";

bool inside(std::int32_t v, std::int32_t size) { return v >= 1 && v <= size; }

bool rectangleInsideImage(const ImageObject& o)
{
    return inside(o.ObjectPointX, o.ObjectWidth) && inside(o.ObjectCornerX, o.ObjectWidth) &&
           inside(o.ObjectPointY, o.ObjectHeight) && inside(o.ObjectCornerY, o.ObjectHeight);
}

// The rectangle the object keeps for the rectangle tool while another tool is in force, as the
// project could keep it: its shape and the participle that goes with it ("выделенную плоскость").
// Null when it keeps none (a press of another tool made a new selection) or when the project
// would refuse it.
struct KeptRectangle {
    const char* participle;
    const char* shape;
};

const KeptRectangle* keptRectangle(const ImageObject& o)
{
    static constexpr KeptRectangle plane{"выделенную", "плоскость"};
    static constexpr KeptRectangle vertical{"выделенный", "вертикальный цилиндр"};
    static constexpr KeptRectangle horizontal{"выделенный", "горизонтальный цилиндр"};
    if (!rectangleInsideImage(o)) return nullptr;
    switch (rectangleShapeOf(o)) {
    case SelectionRectangle: return &plane;
    case SelectionVerticalCylinder: return &vertical;
    case SelectionHorizontalCylinder: return &horizontal;
    default: return nullptr;
    }
}

bool keptSphere(const ImageObject& o) { return o.ObjectSphereFitted && o.ObjectEllipseRadius > 0.0f; }

// The shape the object's next rectangle takes without asking (the shape question was answered, or
// a cylinder came from a project or the network window) while no rectangle of it stands: the
// object has its shape, and lacks only the region. Nothing while the shape is still to be asked,
// which only a plane's rectangle asks.
const char* shapeWithoutRectangle(const ImageObject& o)
{
    if (o.ObjectAskShape && o.ObjectRectangleShape == SelectionRectangle) return nullptr;
    switch (o.ObjectRectangleShape) {
    case SelectionRectangle: return "плоскость";
    case SelectionVerticalCylinder: return "вертикальный цилиндр";
    case SelectionHorizontalCylinder: return "горизонтальный цилиндр";
    default: return nullptr;
    }
}

std::string drawShapeText(const char* shape)
{
    return std::string("выделите на его карте прямоугольником ") + shape + ".";
}

// Why an object cannot stand in a project that reads back, or nothing when it can: a project object
// needs its four analyzer frames and a shape, a fitted sphere boundary or a rectangle on the map.
// The reason continues "у объекта № n" / "у него". An object the user can still complete (`open`)
// that keeps a shape for another tool than the one in force is told which tool brings it back. An
// object whose shape is answered lacks only its rectangle, open or closed, and is told so.
std::optional<std::string> unsavableReason(const ImageObject& o, bool open)
{
    for (int slot = 0; slot < 4; ++slot)
        if (o.ObjectFramePaths[static_cast<std::size_t>(slot)][0].empty())
            return "загружены не все четыре кадра (0°, 45°, 90° и 135°).";
    const KeptRectangle* rectangle = open ? keptRectangle(o) : nullptr;
    switch (o.ObjectSelectionKind) {
    case SelectionEllipse:
        if (keptSphere(o)) return std::nullopt;
        if (rectangle)
            return std::string("эллипс границы шара не построен: отметьте на карте точки его границы или верните кнопкой "
                               "«Выделение прямоугольником» ") +
                   rectangle->participle + " " + rectangle->shape + ".";
        if (const char* shape = shapeWithoutRectangle(o))
            return std::string("эллипс границы шара не построен: отметьте на карте точки его границы или выделите "
                               "прямоугольником ") +
                   shape + ".";
        return "эллипс границы шара не построен: отметьте на карте точки его границы.";
    case SelectionRectangle:
    case SelectionVerticalCylinder:
    case SelectionHorizontalCylinder:
        // The rectangle tool chosen with no rectangle kept stands on the chosen point alone until a
        // rectangle is drawn: a plane there is no shape the user gave.
        if (rectangleUndrawn(o)) {
            const char* shape = shapeWithoutRectangle(o);
            // A shape answered lacks only its rectangle, and a kept sphere is the other way back.
            if (shape && open && keptSphere(o))
                return std::string("прямоугольник не нарисован: выделите на его карте прямоугольником ") + shape +
                       " или верните кнопкой «Выделение эллипсом» выделенный шар.";
            if (open && keptSphere(o))
                return "не выбрана форма: выделенный на его карте шар вернёт кнопка «Выделение эллипсом».";
            if (shape) return "прямоугольник не нарисован: " + drawShapeText(shape);
            return std::string(kNoShape);
        }
        if (rectangleInsideImage(o)) return std::nullopt;
        return "прямоугольник выделения выходит за изображение.";
    default: {
        const bool sphere = open && keptSphere(o);
        const std::string why = o.ObjectSelectionKind == SelectionWholeImage ? "выделено всё изображение, а не форма: "
                                : o.ObjectSelectionKind == SelectionPoint    ? "выбрана точка, а не форма: "
                                                                             : "не выбрана форма: ";
        if (!sphere && !rectangle) {
            if (const char* shape = shapeWithoutRectangle(o)) return why + drawShapeText(shape);
            return std::string(kNoShape);
        }
        if (sphere && rectangle)
            return why + "выделенные на его карте шар и " + rectangle->shape +
                   " вернут кнопки «Выделение эллипсом» и «Выделение прямоугольником».";
        if (sphere) return why + "выделенный на его карте шар вернёт кнопка «Выделение эллипсом».";
        return why + rectangle->participle + " на его карте " + rectangle->shape +
               " вернёт кнопка «Выделение прямоугольником».";
    }
    }
}

std::string refusalText(int n, const std::string& reason)
{
    return "Проект не сохранён: у объекта № " + std::to_string(n) + " " + reason;
}

// The project keeps the four analyzer frames of an object only: an object saved with its frames
// behind the compensator comes back as a four-frame object, and the user is told which.
std::string compensatorLine(int n, const ImageObject& o)
{
    const bool k45 = !o.ObjectFramePaths[4][0].empty(), k135 = !o.ObjectFramePaths[5][0].empty();
    if (!k45 && !k135) return {};
    const std::string frames = k45 && k135 ? "кадров с компенсатором (45° и 135°"
                               : k45       ? "кадра с компенсатором (45°"
                                           : "кадра с компенсатором (135°";
    return "Объект № " + std::to_string(n) + " записан в проект без " + frames + " со сдвигом на четверть фазы).\r\n";
}

// `project` as a run loads it once written under `path`'s name: the read-back of its text, or why
// the text would not open again.
Result<NetworkSettings> readBack(const Session& session, const NetworkSettings& project, const std::filesystem::path& path)
{
    const PolarizerAngle angle = session.current().ObjectPolarizerAngle;
    const std::string text = writeProjectText(project, angle, session.DecimalSeparator);
    // What is written must open again: the text is read back, as a run loads it, before it replaces
    // any file. Some values are held in memory more finely than the file keeps them (a slope in
    // radians or a step as a double the reader takes as a single): the caller gets the read-back,
    // so that a run started from it trains what the file gives any later load.
    std::string refusal;
    float startTemperature = 0.0f;
    const ProjectReadOutcome back = readProjectTextForTraining(text, pathText(path.filename()), project, startTemperature,
                                                               session.DecimalSeparator, [&](const ProjectMessage& m) {
                                                                   if (m.kind == ProjectMessage::Fatal && refusal.empty())
                                                                       refusal = m.text;
                                                               });
    if (!back.ok) return fail("Проект не сохранён: записанный текст не читается.\r\n" + refusal);
    return back.values;
}

// `project` written to `path`, once its text has been read back as a run loads it: the read-back.
Result<NetworkSettings> writeReadableProject(const Session& session, const NetworkSettings& project,
                                             const std::filesystem::path& path)
{
    Result<NetworkSettings> back = readBack(session, project, path);
    if (!back) return back;
    if (Result<void> r = saveProject(path, project, session.current().ObjectPolarizerAngle, session.DecimalSeparator); !r)
        return fail(r.error());
    return back;
}

// The open image objects as a project with the settings in force, and what the user is told of it;
// nothing written.
Result<NetworkSettings> composeImageObjects(const Session& session, std::span<const int> closedObjects,
                                            std::string* leftOutNotice)
{
    const std::span<const ImageObject> objects = session.objects();
    const auto closed = [&](int n) { return std::find(closedObjects.begin(), closedObjects.end(), n) != closedObjects.end(); };
    std::vector<const ImageObject*> saved;
    std::string notice;
    std::string compensatorNotice;
    std::optional<std::string> firstLeftOut;
    for (std::size_t i = 0; i < objects.size() && i < static_cast<std::size_t>(kMaxReferenceObjects); ++i) {
        const int n = static_cast<int>(i + 1);
        const auto why = unsavableReason(objects[i], !closed(n));
        if (!why) {
            saved.push_back(&objects[i]);
            compensatorNotice += compensatorLine(n, objects[i]);
            continue;
        }
        // A closed object cannot be completed any more: it is left out, and the objects after it
        // follow in their order. An open one can still be completed, so the save waits for it.
        if (!closed(n)) return fail(refusalText(n, *why));
        if (!firstLeftOut) firstLeftOut = refusalText(n, *why);
        notice += "Закрытый объект № " + std::to_string(n) + " не записан в проект: у него " + *why + "\r\n";
    }
    // With every object left out there is no project to write: the first one's refusal says why.
    if (saved.empty() && firstLeftOut) return fail(*firstLeftOut);
    NetworkSettings project = session.net;
    referenceObjectsFromImageObjects(saved, project);
    if (leftOutNotice) {
        *leftOutNotice = notice.empty() ? notice : notice + "Остальные объекты записаны в проект в прежнем порядке.";
        if (!compensatorNotice.empty()) {
            if (!leftOutNotice->empty()) *leftOutNotice += "\r\n";
            *leftOutNotice += compensatorNotice +
                              "Проект хранит только кадры 0°, 45°, 90° и 135°: при загрузке проекта каждый объект "
                              "рассчитывается по этим четырём кадрам.";
        }
    }
    return project;
}

// The network's project in force with its frames named as they are found from where it lies,
// whole, so that it opens its frames wherever it is written; a frame not found refuses it.
Result<NetworkSettings> resolvedNetworkProject(const Session& session)
{
    namespace fs = std::filesystem;
    NetworkSettings project = session.net;
    const fs::path file = fs::u8path(session.net.ProjectPath);
    // The four analyzer frames and their backgrounds: the ones a project keeps.
    constexpr std::size_t kKept[] = {0, 1, 2, 3, 6, 7, 8, 9};
    for (int n = 1; n <= project.ReferenceObjectCount; ++n)
        for (const std::size_t k : kKept) {
            std::string& written = project.reference(n).ObjectFramePaths[k];
            if (written.empty()) continue;
            const fs::path found = resolveProjectFramePath(written, file.parent_path());
            std::error_code ec;
            if (!fs::is_regular_file(found, ec))
                return fail("Проект не сохранён: файл " + written + " объекта № " + std::to_string(n) +
                            " не найден ни по этому пути, ни по его концу от папки проекта " + pathText(file.filename()) +
                            " и папок над ней.");
            const fs::path whole = fs::absolute(found, ec);
            // In text, as every project path is (a name kept in the code page's bytes too).
            written = wholeTextToUtf8(pathText((ec ? found : whole).lexically_normal()));
        }
    return project;
}

}  // namespace

Result<NetworkSettings> imageObjectsProject(const Session& session, const std::filesystem::path& path,
                                            std::span<const int> closedObjects, std::string* leftOutNotice)
{
    const Result<NetworkSettings> project = composeImageObjects(session, closedObjects, leftOutNotice);
    if (!project) return project;
    return readBack(session, *project, path);
}

Result<NetworkSettings> networkProject(const Session& session, const std::filesystem::path& path)
{
    const Result<NetworkSettings> project = resolvedNetworkProject(session);
    if (!project) return project;
    return readBack(session, *project, path);
}

Result<NetworkSettings> writeProjectForRun(const Session& session, const NetworkSettings& project,
                                           const std::filesystem::path& path)
{
    return writeReadableProject(session, project, path);
}

Result<NetworkSettings> saveImageObjectsAsProject(const Session& session, const std::filesystem::path& path,
                                                  std::span<const int> closedObjects, std::string* leftOutNotice)
{
    std::string notice;
    const Result<NetworkSettings> project = composeImageObjects(session, closedObjects, &notice);
    if (!project) return project;
    Result<NetworkSettings> back = writeReadableProject(session, *project, path);
    if (back && leftOutNotice) *leftOutNotice = notice;
    return back;
}

Result<NetworkSettings> saveNetworkProject(const Session& session, const std::filesystem::path& path)
{
    const Result<NetworkSettings> project = resolvedNetworkProject(session);
    if (!project) return project;
    return writeReadableProject(session, *project, path);
}

}  // namespace sv
