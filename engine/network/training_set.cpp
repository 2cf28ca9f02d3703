#include "engine/network/training_set.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "engine/app/state/image_object.h"
#include "engine/compute/harmonic_analysis.h"
#include "engine/core/parallel.h"
#include "engine/frames/frame_file.h"
#include "engine/network/project_reader.h"

namespace sv {

namespace {

std::string ofObject(int n, int slot)
{
    return " (объект № " + std::to_string(n) + ", кадр № " + std::to_string(slot) + ")";
}

// One frame file read through the checked readers into slot 1 of an object of its own.
Result<std::unique_ptr<ImageObject>> readReferenceFrame(const std::filesystem::path& path, const ReferenceObject& o, int n,
                                                        int slot)
{
    auto bytes = readFileBytes(path);
    if (!bytes) return fail(bytes.error() + ofObject(n, slot) + "\r\nОшибка № П7");
    const std::string name = fileNameOf(path);
    const ByteReader file(*bytes);
    auto parsed = parseFrame(file, name);
    if (!parsed) return fail(parsed.error() + ofObject(n, slot));
    const ParsedFrame& f = *parsed;
    if (f.width != o.ObjectWidth || f.height != o.ObjectHeight) {
        return fail("Размер кадра " + name + " (" + std::to_string(f.width) + " x " + std::to_string(f.height) +
                    ") не совпадает с размером объекта № " + std::to_string(n) + " в проекте (" +
                    std::to_string(o.ObjectWidth) + " x " + std::to_string(o.ObjectHeight) + ").\r\nОшибка типа П2б.");
    }
    try {
        auto frame = std::make_unique<ImageObject>();
        frame->frames.reset(f.width, f.height, f.format);
        frame->ObjectWidth = f.width;
        frame->ObjectHeight = f.height;
        frame->ObjectBitsPerPixel = static_cast<std::int16_t>(f.objectBitsPerPixel);
        if (auto read = readFramePixels(file, f, name, *frame, 1, false); !read)
            return fail(read.error() + ofObject(n, slot) + "\r\nОшибка № П7");
        return frame;
    } catch (const std::bad_alloc&) {
        return fail("Недостаточно памяти для кадра " + name + ofObject(n, slot) + "\r\nОшибка № П7");
    }
}

struct SlotSource {
    std::unique_ptr<ImageObject> frame, background;
    std::unique_ptr<FrameGreySource> frameGrey, backgroundGrey;
};

Result<TrainingObject> buildObject(const NetworkSettings& net, const std::filesystem::path& folder, const GreyRule& weights,
                                   int n)
{
    const ReferenceObject& o = net.reference(n);
    if (o.ObjectSelectionKind < 1 || o.ObjectSelectionKind > 4)
        return fail("Объект № " + std::to_string(n) + " не задан как шар, плоскость или цилиндр (вид выделения " +
                    std::to_string(o.ObjectSelectionKind) + "): по нему нельзя обучать нейросеть.");
    const std::optional<TrainingRegion> region = trainingRegion(o);
    if (!region)
        return fail("У объекта № " + std::to_string(n) +
                    " радиус эллипса не положителен или меньше половины расстояния между фокусами.");

    GreyRule rule = weights;
    rule.rule = o.ObjectBrightnessRule == 0 ? 4 : o.ObjectBrightnessRule;
    // The frames and their dark frames are read at once, each on a thread of its own; the first
    // that cannot be read, in the order frame 1, its dark frame, frame 2 and so on, is reported.
    struct Read {
        int slot;
        bool dark;
        const std::string* path;
        std::optional<Result<std::unique_ptr<ImageObject>>> frame;
    };
    std::vector<Read> reads;
    for (int k = 1; k <= 4; ++k) {
        const std::string& path = o.ObjectFramePaths[static_cast<std::size_t>(k - 1)];
        if (path.empty()) continue;
        reads.push_back({k, false, &path, std::nullopt});
        const std::string& bgPath = o.ObjectFramePaths[static_cast<std::size_t>(k + 5)];
        if (!bgPath.empty()) reads.push_back({k, true, &bgPath, std::nullopt});
    }
    parallelChunks(reads.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t i = b; i < e; ++i)
            reads[i].frame = readReferenceFrame(resolveProjectFramePath(*reads[i].path, folder), o, n, reads[i].slot);
    }, reads.size());
    std::array<SlotSource, 4> slots;
    bool any = false, sixteenBit = false;
    for (Read& r : reads) {
        if (!*r.frame) return fail(r.frame->error());
        SlotSource& s = slots[static_cast<std::size_t>(r.slot - 1)];
        if (r.dark) {
            s.background = std::move(**r.frame);
            s.backgroundGrey = std::make_unique<FrameGreySource>(s.background->frames, 1, rule);
            continue;
        }
        s.frame = std::move(**r.frame);
        sixteenBit = sixteenBit || s.frame->ObjectBitsPerPixel == 16;
        s.frameGrey = std::make_unique<FrameGreySource>(s.frame->frames, 1, rule);
        any = true;
    }
    if (!any)
        return fail("Для " + std::to_string(n) + " объекта не найдено ни одного файла изображения в файле координат.\r\n"
                    "Ошибка № П6");
    const float fullScale = sixteenBit ? kFullScale16 : kFullScale8;

    TrainingObject out;
    out.region = *region;
    const TrainingRegion& r = out.region;
    const int width = std::max(0, r.ObjectRegionWidth), height = std::max(0, r.ObjectRegionHeight);
    try {
        out.planes.width = width;
        out.planes.height = height;
        // Not cleared here: each row is cleared by the thread that fills it.
        out.planes.values.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kNeuroPlanes);
    } catch (const std::bad_alloc&) {
        return fail("Недостаточно памяти для обучающих данных объекта № " + std::to_string(n) + " (" +
                    std::to_string(width) + " x " + std::to_string(height) + ").");
    }
    if (width == 0 || height == 0) return out;

    const int left = static_cast<int>(r.FragmentLeft), top = static_cast<int>(r.FragmentTop);
    const std::size_t ringCount = o.ObjectSelectionKind == 1 ? static_cast<std::size_t>(o.ObjectEllipseRadius + 10) + 1 : 0;
    std::vector<std::vector<std::int32_t>> rowCounts(static_cast<std::size_t>(height));
    std::vector<std::string> rowErrors(static_cast<std::size_t>(height));
    parallelFor(static_cast<std::size_t>(height), [&](std::size_t row) {
        const int j = static_cast<int>(row) + 1;
        const int y = top + j - 1;
        float* rowValues = &out.planes.at(1, j, 1);
        std::fill(rowValues, rowValues + static_cast<std::size_t>(width) * kNeuroPlanes, 0.0f);
        std::vector<std::int32_t>& counts = rowCounts[row];
        counts.assign(ringCount, 0);
        std::array<std::vector<float>, 4> grey;
        for (std::size_t k = 0; k < 4; ++k) {
            grey[k].assign(static_cast<std::size_t>(width), 0.0f);
            const SlotSource& s = slots[k];
            if (!s.frameGrey) continue;
            s.frameGrey->range(1, y, left, width, grey[k].data());
            if (s.backgroundGrey) {
                std::vector<float> bg(static_cast<std::size_t>(width));
                s.backgroundGrey->range(1, y, left, width, bg.data());
                for (std::size_t i = 0; i < bg.size(); ++i) grey[k][i] = std::max(0.0f, grey[k][i] - bg[i]);
            }
        }
        for (int i = 1; i <= width; ++i) {
            const int x = left + i - 1;
            std::array<float, 4> I;
            for (std::size_t k = 0; k < 4; ++k) I[k] = grey[k][static_cast<std::size_t>(i - 1)] + o.ObjectBrightnessAddition;
            // The intensities carry the object's brightness addition already: it is not added again.
            const HarmonicResult h = Вычисление_a0_a2_b2(I, 0.0f, fullScale);
            float* px = &out.planes.at(i, j, 1);
            px[NeuroPlaneIntensity - 1] = h.a0 / fullScale;
            px[NeuroPlaneEllipticity - 1] = static_cast<float>(h.ellipticity);
            px[NeuroPlaneAzimuth - 1] = static_cast<float>(h.azimuth);
            px[NeuroPlaneStatus - 1] = h.status;
            px[NeuroPlaneClipping - 1] = h.clippingCode;
            px[NeuroPlaneDeficit - 1] = static_cast<float>(h.deficit);
            for (std::size_t k = 0; k < 4; ++k) px[NeuroPlaneI0 - 1 + static_cast<int>(k)] = I[k];
            std::string e = writePixelTargets(o, r, net, n, x, y, h.azimuth, px, counts);
            if (!e.empty() && rowErrors[row].empty()) rowErrors[row] = std::move(e);
        }
    });
    for (const std::string& e : rowErrors)
        if (!e.empty()) return fail(e);
    if (o.ObjectSelectionKind == 1 && isDirectionType(net.NetResultType)) {
        std::vector<std::int32_t> counts(ringCount, 0);
        for (const auto& rc : rowCounts)
            for (std::size_t i = 0; i < rc.size(); ++i) counts[i] += rc[i];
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

Result<TrainingSet> buildTrainingSet(const NetworkSettings& net, const std::filesystem::path& projectFolder,
                                     const GreyRule& weights)
{
    if (net.ReferenceObjectCount < 1) return fail("В проекте нет ни одного эталонного объекта для обучения.");
    TrainingSet set;
    const int count = std::min<int>(net.ReferenceObjectCount, kMaxReferenceObjects);
    for (int n = 1; n <= count; ++n) {
        auto object = buildObject(net, projectFolder, weights, n);
        if (!object) return fail(object.error());
        set.largestWidth = std::max(set.largestWidth, object->planes.width);
        set.largestHeight = std::max(set.largestHeight, object->planes.height);
        set.objects.push_back(std::move(*object));
    }
    return set;
}

}  // namespace sv
