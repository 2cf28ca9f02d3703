#include "engine/app/frame_load.h"

#include <algorithm>
#include <new>

#include "engine/app/slot_verdict.h"
#include "engine/app/zoom_list.h"
#include "engine/core/text_codec.h"

namespace sv {

namespace {

// The slot's memory is allocated on the first write: a frame too large for the machine is
// refused instead of ending the program.
Result<void> readPixelsGuarded(const ByteReader& file, const ParsedFrame& frame, const std::string& name,
                               ImageObject& o, int slot, bool subtract, Progress* progress)
{
    try {
        return readFramePixels(file, frame, name, o, slot, subtract, progress);
    } catch (const std::bad_alloc&) {
        // What the object needs with this frame in place, when it is computed and drawn.
        ImageObject need;
        need.ObjectWidth = frame.width;
        need.ObjectHeight = frame.height;
        need.ObjectBitsPerPixel = static_cast<std::int16_t>(frame.objectBitsPerPixel);
        need.CurrentFrameLoaded = o.CurrentFrameLoaded;
        need.CurrentFrameLoaded[static_cast<std::size_t>(slot - 1)] = true;
        need.ObjectFrameCount = o.ObjectFrameCount;
        return fail("Файл " + name + " не загружен.\n" + outOfMemoryText(need.memoryNeed()));
    }
}

// A load names the object it fills; one outside the slots fills nothing.
bool isObjectSlot(int object) { return object >= 1 && object <= kMaxObjects; }
const char* const kNoObjectText = "Не выбран объект для загрузки.";

}  // namespace

bool reloadSubtracts(const ImageObject& o, int slot)
{
    if (slot < 1 || slot > 6 || !o.FrameLoaded[static_cast<std::size_t>(slot - 1)]) return false;
    return o.ObjectBitsPerPixel == 24 && (o.frames.format == FrameFormat::BM || o.frames.format == FrameFormat::BA);
}

std::string reloadWarningText(int slot)
{
    return "Внимание! Повторный вызов загрузки при " + std::to_string(slotAngle(slot)) +
           "° -\r\nэто загрузка кадра для вычитания из уже загруженного.\r\n"
           "Используется для подавления фонового излучения, чтобы\r\nоставить только нужный тип освещения.";
}

namespace {

bool isBitmap(FrameFormat f) { return f == FrameFormat::BM || f == FrameFormat::BA; }

// The resolution a frame's file gives (a bitmap's pixels per metre, a camera's pixel size), which
// the object's saved maps carry; a Targa gives none.
SourceResolution resolutionOf(const ParsedFrame& frame)
{
    SourceResolution r;
    if (isBitmap(frame.format)) {
        r.SourceXPelsPerMeter = frame.bmp->xPelsPerMeter;
        r.SourceYPelsPerMeter = frame.bmp->yPelsPerMeter;
    } else if (frame.format == FrameFormat::ST) {
        r.SourcePixelSizeX = frame.st6->xPixelSize;
        r.SourcePixelSizeY = frame.st6->yPixelSize;
    }
    return r;
}

// The frame an object's first load made is gone with the next first load; only a slot that holds
// pixels has a frame to lose.
bool holdsFrame(const ImageObject& o, int slot)
{
    return slot >= 1 && slot <= 6 && o.FirstLoadedFrame != 0 && o.frames.hasSlot(slot);
}

// "8-битные bmp", "24-битные Targa", "ST-6" (plural: an object's frames), or the singular form.
std::string kindWords(FrameFormat format, int bits, bool plural)
{
    if (format == FrameFormat::ST || bits == 16) return "ST-6";
    const std::string depth = std::to_string(bits) + (plural ? "-битные " : "-битный ");
    return depth + (format == FrameFormat::TG ? "Targa" : "bmp");
}

}  // namespace

Reload reloadOf(const ImageObject& o, int slot)
{
    if (!holdsFrame(o, slot)) return Reload::Fill;
    return reloadSubtracts(o, slot) ? Reload::Subtract : Reload::Replace;
}

Reload reloadOf(const ImageObject& o, int slot, const ParsedFrame& frame)
{
    if (!holdsFrame(o, slot)) return Reload::Fill;
    const bool subtracts = reloadSubtracts(o, slot) && frame.objectBitsPerPixel == 24 && isBitmap(frame.format);
    return subtracts ? Reload::Subtract : Reload::Replace;
}

std::string reloadReplaceText(const ImageObject& o, int slot, const ParsedFrame* chosen)
{
    const std::size_t i = static_cast<std::size_t>(std::clamp(slot, 1, 6) - 1);
    const std::string held = fileNameOf(std::filesystem::u8path(o.ObjectFramePaths[i][0]));
    std::string text = "Внимание! Повторный вызов загрузки при " + std::to_string(slotAngle(slot)) +
                       "° -\r\nэто загрузка кадра вместо уже загруженного" + (held.empty() ? "" : " " + held) + ".";
    const char* const onlyBitmaps = "\r\nВычитание фона возможно только для 24-битных bmp кадров,\r\n";
    const std::string background = fileNameOf(std::filesystem::u8path(o.ObjectFramePaths[i][1]));
    if (o.ObjectBitsPerPixel != 24 || !isBitmap(o.frames.format))
        text += onlyBitmaps + ("а кадры этого объекта — " + kindWords(o.frames.format, o.ObjectBitsPerPixel, true) + ".");
    else if (chosen && (chosen->objectBitsPerPixel != 24 || !isBitmap(chosen->format)))
        text += onlyBitmaps + ("а выбранный файл — " + kindWords(chosen->format, chosen->objectBitsPerPixel, false) + ".");
    else if (!background.empty())
        text += "\r\nФон " + background + " из него уже вычтен.";
    return text;
}

ZoomList firstFrameZoom(int zoom, int width, int height)
{
    ZoomList z;
    z.zoom = clampZoomForSize(zoom, width, height);
    z.zooms = zoomListFor(width, height, z.zoom);
    z.gridEnabled = z.zoom > 2;
    return z;
}

const char* loadMenuCaption(int slot)
{
    static const char* const captions[6] = {
        "Загрузить изображение для 0°...",  "Загрузить изображение для 45°...",
        "Загрузить изображение для 90°...", "Загрузить изображение для 135°...",
        "Загрузить для 45° со сдвигом на четверть волны...", "Загрузить для 135° со сдвигом на четверть волны...",
    };
    return slot >= 1 && slot <= 6 ? captions[slot - 1] : "";
}

NextSlot chooseNextSlot(const std::array<bool, 6>& loaded, bool compensatorTilesShown)
{
    NextSlot n;
    auto set = [&](int slot, int style, int topLabel) {
        n.changed = true;
        n.slot = slot;
        n.fillStyle = style;
        n.markerTopLabel = topLabel;
        n.caption = loadMenuCaption(slot);
    };
    if (!loaded[0]) set(1, 2, -1);
    else if (!loaded[1]) set(2, 5, -1);
    else if (!loaded[2]) set(3, 3, -1);
    else if (!loaded[3]) set(4, 4, -1);
    else if (!loaded[4] && compensatorTilesShown) set(5, 7, 1);
    else if (loaded[4] && !loaded[5] && compensatorTilesShown) set(6, 7, 3);
    return n;
}

void rememberFrameNames(Session& session, const FrameLoadOutcome& out)
{
    if (out.frameFileName.empty()) return;
    session.FrameFileName = out.frameFileName;
    session.FramePath = out.framePath;
}

FrameLoadOutcome loadFrameIntoActiveSlot(Session& session, int object, const std::filesystem::path& path,
                                         bool compensatorTilesShown, const FrameLoadHooks& hooks)
{
    if (!isObjectSlot(object)) {
        FrameLoadOutcome out;
        out.error = kNoObjectText;
        return out;
    }
    Result<std::vector<std::uint8_t>> bytes = fail("");
    try {
        bytes = readFileBytes(path);
    } catch (const std::bad_alloc&) {
        // Not even the file's bytes fit: the object is as it was.
        bytes = fail("Файл " + fileNameOf(path) + " не загружен.\n" + outOfMemoryText(session.object(object).memoryNeed()));
    }
    if (!bytes) {
        FrameLoadOutcome out;
        out.error = bytes.error();
        return out;
    }
    return loadFrameIntoActiveSlot(session, object, *bytes, path, compensatorTilesShown, hooks);
}

FrameLoadOutcome loadFrameIntoActiveSlot(Session& session, int object, const std::vector<std::uint8_t>& bytes,
                                         const std::filesystem::path& path, bool compensatorTilesShown,
                                         const FrameLoadHooks& hooks)
{
    FrameLoadOutcome out;
    if (!isObjectSlot(object)) {
        out.error = kNoObjectText;
        return out;
    }
    ImageObject& o = session.object(object);
    const int s = o.ObjectActiveFrame;
    out.slot = s;
    if (s < 1 || s > 6) {
        out.error = "Не выбран кадр для загрузки.";
        return out;
    }
    const std::string name = fileNameOf(path);
    // The session's names of the frame read last are set by the caller, on its own thread: the
    // read may run on a worker while the windows write them.
    out.frameFileName = name;
    const auto full = path.u8string();
    out.framePath = std::string(full.begin(), full.end());
    const ByteReader file(bytes);
    auto parsed = parseFrame(file, name);
    if (!parsed) {
        out.error = parsed.error();
        out.formatFault = true;
        return out;
    }
    const ParsedFrame& frame = *parsed;
    if (hooks.projectWidth > 0 && (frame.width != hooks.projectWidth || frame.height != hooks.projectHeight)) {
        out.error = "Кадр " + out.framePath + " имеет размер " + std::to_string(frame.width) + " x " +
                    std::to_string(frame.height) + ", а в проекте для объекта № " + std::to_string(object) +
                    " указан размер " + std::to_string(hooks.projectWidth) + " x " + std::to_string(hooks.projectHeight) +
                    ". Кадр не загружен.";
        return out;
    }
    // The one question every route asks: a file another slot holds, or one of another size, depth
    // or kind than the object's other frames, is refused in its words.
    const SlotVerdict verdict = slotVerdict(o, object, s, path, frame);
    if (!verdict.takes()) {
        if (verdict.reason == SlotVerdict::Reason::Kind) {
            out.frameKind = frameKindOf(frame);
            out.objectKind = frameKindOf(o.frames);
        }
        out.error = verdict.words;
        return out;
    }
    const std::size_t i = static_cast<std::size_t>(s - 1);
    // Judged here, where the load acts: the slot as it is now and the file as it is.
    const Reload act = reloadOf(o, s, frame);
    if (hooks.told && act != Reload::Fill && act != *hooks.told) {
        out.untold = act;
        out.untoldText = act == Reload::Subtract ? reloadWarningText(s) : reloadReplaceText(o, s, &frame);
        // Nothing was read: the session keeps the names of the file read before.
        out.frameFileName.clear();
        out.framePath.clear();
        return out;
    }
    const bool subtract = act == Reload::Subtract;
    // The object's first frame, or one in the place of its only frame: the object takes on the
    // file's size, depth and kind, as from a first frame.
    const bool first = o.FirstLoadedFrame == 0;
    if (verdict.takesOn && !subtract) {
        // The object's size, depth and first-frame names are fixed only now, by a frame that is read.
        ImageObject trial;
        // The brightness range is the frames' own: the frame replaced leaves none of its range.
        if (first) {
            trial.ObjectMinBrightness = o.ObjectMinBrightness;
            trial.ObjectMaxBrightness = o.ObjectMaxBrightness;
        }
        trial.frames.reset(frame.width, frame.height, frame.format);
        trial.ObjectWidth = frame.width;
        trial.ObjectHeight = frame.height;
        trial.ObjectBitsPerPixel = static_cast<std::int16_t>(frame.objectBitsPerPixel);
        auto read = readPixelsGuarded(file, frame, name, trial, s, false, hooks.progress);
        if (!read) {
            out.error = read.error();
            return out;
        }
        o.frames = std::move(trial.frames);
        o.ObjectWidth = trial.ObjectWidth;
        o.ObjectHeight = trial.ObjectHeight;
        o.ObjectBitsPerPixel = trial.ObjectBitsPerPixel;
        o.ObjectMinBrightness = trial.ObjectMinBrightness;
        o.ObjectMaxBrightness = trial.ObjectMaxBrightness;
        out.firstFrame = true;
        o.FirstLoadedFrame = s;
        o.ObjectFramePaths[i] = {};
        const auto folder = path.parent_path();
        const auto u8 = folder.u8string();
        o.FirstFrameFolder = std::string(u8.begin(), u8.end());
        o.FirstFrameFileName = name;
        out.zoomList = firstFrameZoom(o.ObjectZoom, frame.width, frame.height);
        o.ObjectZoom = out.zoomList.zoom;
        // Only this object's frame: what another object's frames give never reaches its exports.
        o.FirstFrameResolution = resolutionOf(frame);
        const bool paletted = frame.format == FrameFormat::BM ||
                              (frame.format == FrameFormat::BA && frame.objectBitsPerPixel == 8) ||
                              (frame.format == FrameFormat::TG && frame.tgaImageType == 1);
        if (paletted) session.MaxFrameCount = std::max<int>(session.MaxFrameCount, o.ObjectFrameCount);
    } else {
        auto read = readPixelsGuarded(file, frame, name, o, s, subtract, hooks.progress);
        if (!read) {
            out.error = read.error();
            return out;
        }
    }
    out.loaded = true;
    out.subtracted = subtract;
    const std::string fullPath = [&] {
        const auto u8 = path.u8string();
        return std::string(u8.begin(), u8.end());
    }();
    if (subtract) {
        out.backgroundLabel = "— " + name;
        o.ObjectFramePaths[i][1] = fullPath;
        o.FrameLoaded[i] = false;  // the next load into the slot replaces the frame
    } else {
        out.fileLabel = wholeTextToUtf8(name);
        out.backgroundLabel.clear();
        o.ObjectFramePaths[i][0] = fullPath;
        o.ObjectFramePaths[i][1].clear();
        o.FrameLoaded[i] = true;
        // The first frame replaced is the set's first frame now: the frames offered for the other
        // slots are sought beside it, not beside the file it replaced, and the object's saved maps
        // carry its resolution.
        if (s == o.FirstLoadedFrame) {
            const auto u8 = path.parent_path().u8string();
            o.FirstFrameFolder = std::string(u8.begin(), u8.end());
            o.FirstFrameFileName = name;
            o.FirstFrameResolution = resolutionOf(frame);
        }
    }
    o.CurrentFrameLoaded[i] = true;

    // Synthesis of the one frame of slots 1..4 still missing.
    for (int k = 1; k <= 4; ++k) {
        bool onlyMissing = !o.CurrentFrameLoaded[static_cast<std::size_t>(k - 1)];
        for (int j = 1; j <= 4 && onlyMissing; ++j)
            if (j != k && !o.CurrentFrameLoaded[static_cast<std::size_t>(j - 1)]) onlyMissing = false;
        if (onlyMissing) {
            out.synthesisButton = k;
            out.synthesisEnabled = frame.format != FrameFormat::TG;
            o.ObjectSynthesisButton = static_cast<std::int16_t>(k);
        }
    }
    const auto& cfl = o.CurrentFrameLoaded;
    if (cfl[0] && cfl[1] && cfl[2] && cfl[3]) {
        out.hiddenSynthesisButton = o.ObjectSynthesisButton;
        if ((cfl[4] && cfl[5]) || o.ObjectFrameCount != 6) {
            out.computationStarted = true;
            if (hooks.startComputation) hooks.startComputation(session);
        }
    }
    out.next = chooseNextSlot(o.CurrentFrameLoaded, compensatorTilesShown);
    if (out.next.changed) o.ObjectActiveFrame = static_cast<std::int16_t>(out.next.slot);
    // A proposal accepted in the dialog is used once.
    session.IsAutoLoadAccepted = false;
    return out;
}

}  // namespace sv
