#include "engine/network/training_set.h"

#include <algorithm>
#include <limits>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "engine/core/text_file.h"
#include "engine/model/image_object.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/core/parallel.h"
#include "engine/network/pass_chunks.h"
#include "engine/frames/frame_file.h"
#include "engine/frames/same_file.h"
#include "engine/network/project_frame_lookup.h"
#include "engine/network/project_reader.h"

namespace sv {

namespace {

// One frame file read into slot 1 of an object of its own: the builder's own checks and refusals
// first, then the checked common readers. A refusal fills `stop`.
Result<std::unique_ptr<ImageObject>> readReferenceFrame(const std::filesystem::path& path, const ReferenceObject& o,
                                                        BuildMessage& stop)
{
    const std::string P = pathText(path);
    const auto stopWith = [&](BuildMessage m) -> Result<std::unique_ptr<ImageObject>> {
        stop = std::move(m);
        return fail(stop.text);
    };
    auto bytes = readFileBytes(path);
    if (!bytes) {
        std::error_code ec;
        return std::filesystem::exists(path, ec) ? stopWith(frameReadFault(75, "Ошибка доступа к пути/файлу", P, 0, 0))
                                                 : stopWith(frameReadFault(53, "Файл не найден", P, 0, 0));
    }
    const std::string name = fileNameOf(path);
    const ByteReader file(*bytes);
    if (auto refusal = referenceFrameRefusal(P, file, o.ObjectWidth, o.ObjectHeight)) return stopWith(std::move(*refusal));
    // A file cut short stops at the first pixel whose bytes are missing.
    const auto cutShort = [&](const std::string& why) {
        const RasterPoint cut = bitmapPixelPastEnd(file).value_or(RasterPoint{});
        return stopWith(frameReadFault(62, why, P, cut.x, cut.y));
    };
    auto parsed = parseFrame(file, name);
    if (!parsed) return cutShort(parsed.error());
    const ParsedFrame& f = *parsed;
    if (f.width != o.ObjectWidth || f.height != o.ObjectHeight)
        return stopWith(frameSizeMismatch(P, f.width, f.height, o.ObjectWidth, o.ObjectHeight));
    try {
        auto frame = std::make_unique<ImageObject>();
        frame->frames.reset(f.width, f.height, f.format);
        frame->ObjectWidth = f.width;
        frame->ObjectHeight = f.height;
        frame->ObjectBitsPerPixel = static_cast<std::int16_t>(f.objectBitsPerPixel);
        if (auto read = readFramePixels(file, f, name, *frame, 1, false); !read)
            return cutShort(read.error());
        return frame;
    } catch (const std::bad_alloc&) {
        return stopWith(frameReadFault(7, "Недостаточно памяти", P, 0, 0));
    }
}

struct SlotSource {
    std::unique_ptr<ImageObject> frame, background;
    std::unique_ptr<FrameGreySource> frameGrey, backgroundGrey;
    // Both files are colour bitmaps or Targas: the background is taken off channel by channel
    // before the brightness rule, not off the frame's brightness.
    bool byChannel = false;
};

// The red, green and blue of n pixels of row y from column x0 on, of a store read through a
// palette or as true colour.
void colourRange(const FrameStore& s, FrameReading reading, int y, int x0, int n, std::uint8_t* rgb)
{
    const std::uint8_t* d = s.pixels8[0].data() + (static_cast<std::size_t>(y - 1) * s.width + (x0 - 1)) * 3;
    if (reading == FrameReading::TrueColour) {
        std::copy(d, d + static_cast<std::size_t>(n) * 3, rgb);
        return;
    }
    const Palette& p = s.palettes[0];
    for (int i = 0; i < n; ++i) {
        const std::uint8_t v = d[static_cast<std::size_t>(i) * 3];
        rgb[i * 3] = p.red[v], rgb[i * 3 + 1] = p.green[v], rgb[i * 3 + 2] = p.blue[v];
    }
}

// The brightness of n pixels of a frame less its background, the background taken off each
// channel (0 where it is not below the frame's) before the rule turns the colour into brightness.
void lessBackgroundByChannel(const SlotSource& s, const GreyRule& rule, int y, int x0, int n, float* out,
                             std::uint8_t* saturated)
{
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(n) * 3), dark(static_cast<std::size_t>(n) * 3);
    colourRange(s.frame->frames, s.frameGrey->reading(), y, x0, n, frame.data());
    colourRange(s.background->frames, s.backgroundGrey->reading(), y, x0, n, dark.data());
    for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = frame[i] > dark[i] ? frame[i] - dark[i] : 0;
    for (int i = 0; i < n; ++i) out[i] = greyOfColour(frame[i * 3], frame[i * 3 + 1], frame[i * 3 + 2], rule);
    // Saturated as the channels left after the background's stand, as the levels do under the others.
    if (saturated)
        for (int i = 0; i < n; ++i) saturated[i] = colourSaturated(frame[i * 3], frame[i * 3 + 1], frame[i * 3 + 2], rule);
}

// A stop of the build with a message of its own kind: the text, titled "Ошибка".
Error stopWith(BuildMessage& stop, std::string text)
{
    stop = {"Ошибка", std::move(text), MessageIcon::Error};
    return fail(stop.text);
}

// `fileRead` is called after each frame file read, on the calling thread.
Result<TrainingObject> buildObject(const NetworkSettings& net, const std::filesystem::path& folder, int n,
                                   const TrainingSetHooks& hooks, BuildMessage& stop, const std::function<void()>& fileRead)
{
    const ReferenceObject& o = net.reference(n);
    if (o.ObjectSelectionKind < 1 || o.ObjectSelectionKind > 4)
        return stopWith(stop, "Объект № " + std::to_string(n) + " не задан как шар, плоскость или цилиндр (вид выделения " +
                                  std::to_string(o.ObjectSelectionKind) + "): по нему нельзя обучать нейросеть.");
    const std::optional<TrainingRegion> region = trainingRegion(o);
    if (!region)
        return stopWith(stop, "У объекта № " + std::to_string(n) +
                                  " радиус эллипса не положителен или меньше половины расстояния между фокусами.");

    // The object's own rule and factors, as its image object computes with them.
    GreyRule rule{o.ObjectBrightnessRule == 0 ? std::int16_t{4} : o.ObjectBrightnessRule, o.BrightnessWeightRed,
                  o.BrightnessWeightGreen, o.BrightnessWeightBlue};
    const bool ruleUnknown = o.ObjectBrightnessRule == 6 && !o.BrightnessWeightsGiven;
    // The frames and their dark frames are read at once, each on a thread of its own; they are then
    // taken in the order frame 1, its dark frame, frame 2 and so on, as a build reading them one by
    // one meets them: a missing path asks its question there, and the first refusal stops the build.
    struct Read {
        const std::string* path = nullptr;
        std::filesystem::path file;  // the path resolved from the project's folder
        std::optional<Result<std::unique_ptr<ImageObject>>> frame;
        BuildMessage stop;
    };
    std::array<Read, 8> reads;  // frame k at 2(k − 1), its dark frame after it
    std::vector<std::size_t> toRead;
    for (int k = 1; k <= 4; ++k) {
        const std::string& path = o.ObjectFramePaths[static_cast<std::size_t>(k - 1)];
        if (path.empty()) continue;
        const std::size_t at = static_cast<std::size_t>(2 * (k - 1));
        reads[at].path = &path;
        toRead.push_back(at);
        const std::string& bgPath = o.ObjectFramePaths[static_cast<std::size_t>(k + 5)];
        if (bgPath.empty()) continue;
        reads[at + 1].path = &bgPath;
        toRead.push_back(at + 1);
    }
    parallelChunks(toRead.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i) {
            Read& r = reads[toRead[i]];
            r.file = resolveProjectFramePath(*r.path, folder);
            r.frame = readReferenceFrame(r.file, o, r.stop);
        }
    }, toRead.size());
    std::array<SlotSource, 4> slots;
    bool any = false, sixteenBit = false;
    // One file is one frame of the object: a file that an earlier frame or background of the
    // object already is, however its path is spelt, is refused as the window's load refuses it,
    // before its own reading is judged.
    std::vector<FileRead> held;
    const auto heldBefore = [&](const Read& r, FileRead::Kind kind, int slot) -> std::optional<Error> {
        if (auto earlier = fileReadAt(held, r.file)) return stopWith(stop, heldRefusal(heldFileName(r.file), *earlier));
        held.push_back({r.file, kind, n, slot, {}});
        return std::nullopt;
    };
    for (int k = 1; k <= 4; ++k) {
        SlotSource& s = slots[static_cast<std::size_t>(k - 1)];
        Read& frame = reads[static_cast<std::size_t>(2 * (k - 1))];
        if (!frame.path) {
            // The slot reads as 0 if the user goes on.
            if (hooks.continueWithoutPath && !hooks.continueWithoutPath(n, k)) {
                stop = {};
                return fail("");
            }
            continue;
        }
        if (auto refused = heldBefore(frame, FileRead::Kind::Frame, k)) return *refused;
        if (!*frame.frame) {
            stop = std::move(frame.stop);
            return fail(frame.frame->error());
        }
        fileRead();
        s.frame = std::move(**frame.frame);
        sixteenBit = sixteenBit || s.frame->ObjectBitsPerPixel == 16;
        any = true;
        Read& dark = reads[static_cast<std::size_t>(2 * (k - 1) + 1)];
        if (!dark.path) continue;
        if (auto refused = heldBefore(dark, FileRead::Kind::Background, k)) return *refused;
        if (!*dark.frame) {
            stop = std::move(dark.stop);
            return fail(dark.frame->error());
        }
        fileRead();
        s.background = std::move(**dark.frame);
    }
    if (!any) {
        stop = noFrameFilesMessage(n);
        return fail(stop.text);
    }
    if (ruleUnknown) {
        // A weighted-sum object whose project keeps no factors: as a new colour object, it has no
        // rule until a coloured pixel asks for one, and grey frames read as they are.
        rule = GreyRule{};
        bool colour = false;
        for (const SlotSource& s : slots)
            for (const ImageObject* f : {s.frame.get(), s.background.get()})
                colour = colour || (f && firstColourPixel(f->frames, 1));
        if (colour && hooks.askGreyRule) {
            const std::optional<GreyRule> chosen = hooks.askGreyRule(n);
            if (!chosen) {
                stop = {};
                return fail("");
            }
            rule = *chosen;
        }
    }
    for (SlotSource& s : slots) {
        if (!s.frame) continue;
        s.frameGrey = std::make_unique<FrameGreySource>(s.frame->frames, 1, rule);
        if (!s.background) continue;
        s.backgroundGrey = std::make_unique<FrameGreySource>(s.background->frames, 1, rule);
        s.byChannel = readingUsesRule(s.frameGrey->reading()) && readingUsesRule(s.backgroundGrey->reading());
    }
    // The first pixel's targets would meet a plane direction its result type cannot fold: said
    // with no title of its own.
    if (std::string refusal = planeDirectionRefusal(o, net.NetResultType, n, hooks.decimalSeparator); !refusal.empty()) {
        stop = {"", std::move(refusal), MessageIcon::None};
        return fail(stop.text);
    }
    const float fullScale = sixteenBit ? kFullScale16 : kFullScale8;
    // The level of a saturated frame, as the object's fill has it: the top of its frames' grey levels,
    // or under the weighted sum no level but the frames' channels (saturationByChannels).
    float saturationLevel = fullScale;
    bool byChannels = false;
    for (const SlotSource& s : slots)
        if (s.frameGrey) {
            saturationLevel = greyLevelFullScale(s.frameGrey->reading(), rule);
            byChannels = saturationByChannels(s.frameGrey->reading(), rule);
            if (byChannels) saturationLevel = std::numeric_limits<float>::infinity();
            break;
        }

    TrainingObject out;
    out.region = *region;
    if (rule.rule == 6)
        for (const SlotSource& s : slots)
            for (const FrameGreySource* g : {s.frameGrey.get(), s.backgroundGrey.get()})
                if (g && readingUsesRule(g->reading())) out.weightedSum = rule;
    const TrainingRegion& r = out.region;
    const int width = std::max(0, r.ObjectRegionWidth), height = std::max(0, r.ObjectRegionHeight);
    try {
        out.planes.width = width;
        out.planes.height = height;
        // Not cleared here: each row is cleared by the thread that fills it.
        out.planes.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kNeuroPlanes);
    } catch (const std::bad_alloc&) {
        return stopWith(stop, "Недостаточно памяти для обучающих данных объекта № " + std::to_string(n) + " (" +
                                  std::to_string(width) + " x " + std::to_string(height) + ").");
    }
    if (width == 0 || height == 0) return out;

    const int left = static_cast<int>(r.FragmentLeft), top = static_cast<int>(r.FragmentTop);
    // Only a sphere under a direction result weights its pixels by ring; its counts are kept for
    // the radii its region reaches, however large the project makes the radius.
    const bool rings = o.ObjectSelectionKind == 1 && isDirectionType(net.NetResultType);
    std::vector<RadiusCounts> rowCounts(rings ? static_cast<std::size_t>(height) : 0);
    std::vector<std::string> rowErrors(static_cast<std::size_t>(height));
    forEachRowShared(static_cast<std::size_t>(height), [&](std::size_t row) {
        const int j = static_cast<int>(row) + 1;
        const int y = top + j - 1;
        float* rowValues = &out.planes.at(1, j, 1);
        std::fill(rowValues, rowValues + static_cast<std::size_t>(width) * kNeuroPlanes, 0.0f);
        RadiusCounts unused;
        RadiusCounts& counts = rings ? rowCounts[row] : unused;
        if (rings) counts = sphereRadiusCounts(o, r);
        std::array<std::vector<float>, 4> grey;
        std::array<std::vector<std::uint8_t>, 4> saturated;
        for (std::size_t k = 0; k < 4; ++k) {
            grey[k].assign(static_cast<std::size_t>(width), 0.0f);
            saturated[k].assign(byChannels ? static_cast<std::size_t>(width) : 0, 0);
            const SlotSource& s = slots[k];
            if (!s.frameGrey) continue;
            if (s.byChannel) {
                lessBackgroundByChannel(s, rule, y, left, width, grey[k].data(), byChannels ? saturated[k].data() : nullptr);
                continue;
            }
            s.frameGrey->range(1, y, left, width, grey[k].data());
            if (byChannels) s.frameGrey->saturatedRange(1, y, left, width, saturated[k].data());
            if (s.backgroundGrey) {
                // Values without colour (ST-6) lose the background's value.
                std::vector<float> bg(static_cast<std::size_t>(width));
                s.backgroundGrey->range(1, y, left, width, bg.data());
                for (std::size_t i = 0; i < bg.size(); ++i) grey[k][i] = std::max(0.0f, grey[k][i] - bg[i]);
            }
        }
        for (int i = 1; i <= width; ++i) {
            const int x = left + i - 1;
            std::array<float, 4> level;
            for (std::size_t k = 0; k < 4; ++k) level[k] = grey[k][static_cast<std::size_t>(i - 1)];
            // The intensities carry the object's brightness addition (planes 7 to 10 keep them so);
            // the analysis adds none of its own, and takes the differences from the levels.
            std::uint32_t saturatedFrames = 0;
            if (byChannels)
                for (std::size_t k = 0; k < 4; ++k)
                    saturatedFrames |= std::uint32_t{saturated[k][static_cast<std::size_t>(i - 1)]} << k;
            const HarmonicResult h =
                analyseRaisedIntensities(level, o.ObjectBrightnessAddition, saturationLevel, saturatedFrames);
            float* px = &out.planes.at(i, j, 1);
            px[NeuroPlaneIntensity - 1] = h.a0 / fullScale;
            px[NeuroPlaneEllipticity - 1] = static_cast<float>(h.ellipticity);
            px[NeuroPlaneAzimuth - 1] = static_cast<float>(h.azimuth);
            px[NeuroPlaneStatus - 1] = h.status;
            px[NeuroPlaneClipping - 1] = h.clippingCode;
            px[NeuroPlaneDeficit - 1] = static_cast<float>(h.deficit);
            for (std::size_t k = 0; k < 4; ++k)
                px[NeuroPlaneI0 - 1 + static_cast<int>(k)] = level[k] + o.ObjectBrightnessAddition;
            std::string e = writePixelTargets(o, r, net, n, x, y, h.azimuth, px, counts);
            if (!e.empty() && rowErrors[row].empty()) rowErrors[row] = std::move(e);
        }
    });
    for (const std::string& e : rowErrors)
        if (!e.empty()) return stopWith(stop, e);
    if (rings) {
        RadiusCounts counts = sphereRadiusCounts(o, r);
        for (const RadiusCounts& part : rowCounts) counts.merge(part);
        std::vector<RadiusCounts>().swap(rowCounts);
        counts.finish();
        sphereNeighbourWeights(o, r, net, counts, out.planes);
    }
    return out;
}

}  // namespace

std::vector<std::pair<int, int>> missingFramePaths(const NetworkSettings& net)
{
    std::vector<std::pair<int, int>> missing;
    for (int n = 1; n <= net.ReferenceObjectCount; ++n)
        for (int k = 1; k <= 4; ++k)
            if (net.reference(n).ObjectFramePaths[static_cast<std::size_t>(k - 1)].empty()) missing.emplace_back(n, k);
    return missing;
}

std::optional<float> sphereScaleRatio(const NetworkSettings& net)
{
    std::optional<float> ratio;
    for (int n = 1; n <= std::min<int>(net.ReferenceObjectCount, kMaxReferenceObjects); ++n) {
        const ReferenceObject& o = net.reference(n);
        if (o.ObjectSelectionKind != 1) continue;
        if (const auto r = trainingRegion(o)) ratio = r->AxisRatioXY;
    }
    return ratio;
}

Result<TrainingSet> buildTrainingSet(const NetworkSettings& net, const std::filesystem::path& projectFolder,
                                     const TrainingSetHooks& hooks, BuildMessage* stopped)
{
    BuildMessage stop;
    const auto stopBuild = [&](Error e) -> Result<TrainingSet> {
        if (stopped) *stopped = stop;
        return e;
    };
    if (net.ReferenceObjectCount < 1) return stopBuild(stopWith(stop, "В проекте нет ни одного эталонного объекта для обучения."));
    TrainingSet set;
    const int count = std::min<int>(net.ReferenceObjectCount, kMaxReferenceObjects);
    // Progress in steps: every frame file to read and every object to compute.
    long total = count, done = 0;
    for (int n = 1; n <= count; ++n)
        for (int k = 0; k < 4; ++k) {
            const auto& paths = net.reference(n).ObjectFramePaths;
            if (!paths[static_cast<std::size_t>(k)].empty()) total += 1 + !paths[static_cast<std::size_t>(k + 6)].empty();
        }
    const auto step = [&] {
        if (hooks.progress) hooks.progress(++done, total);
    };
    if (hooks.progress) hooks.progress(0, total);
    for (int n = 1; n <= count; ++n) {
        auto object = buildObject(net, projectFolder, n, hooks, stop, step);
        if (!object) return stopBuild(fail(object.error()));
        step();
        set.largestWidth = std::max(set.largestWidth, object->planes.width);
        set.largestHeight = std::max(set.largestHeight, object->planes.height);
        set.objects.push_back(std::move(*object));
    }
    return set;
}

}  // namespace sv
