// The training set and the first training iterations pinned bit for bit. The sample project and
// a project of generated colour frames (with background frames to subtract, a brightness addition
// and every grey rule) are built for every result type, with four and eight neighbours, on one
// thread, on all cores and on an uneven split; a few iterations of a run follow on the sample
// sphere. Digests of every plane value, error text, weight and energy must equal the values
// recorded here, so a faster build or pass cannot move a single bit.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/compute/sample_model.h"
#include "engine/core/parallel.h"
#include "engine/network/project_reader.h"
#include "engine/network/trainer.h"
#include "engine/network/training_set.h"
#include "tests/engine/digest.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

using testing::Digest;

const std::filesystem::path kSamples = std::filesystem::path(STOKESVIEW_SOURCE_DIR) / "samples";

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

NetworkSettings sampleProject()
{
    const ProjectReadOutcome read =
        readProjectFile(kSamples / "recognition.txp", NetworkSettings{}, 1, '.', [](const ProjectMessage&) {});
    EXPECT_TRUE(read.ok);
    return read.values;
}

// A sphere of the sample model in tinted 24-bit frames, its dark frames beside them; a sphere, a
// horizontal cylinder and a plane are cut from them with different grey rules.
NetworkSettings generatedProject(const std::filesystem::path& dir)
{
    constexpr int w = 150, h = 120;
    SampleOptions so;
    so.width = w, so.height = h;
    so.seed = 5;
    const auto frames = quantiseSampleScene(makeSampleScene(so), so, 255);
    std::filesystem::create_directories(dir);
    std::array<std::string, 8> paths;
    for (int k = 0; k < 4; ++k) {
        const std::vector<std::uint16_t>& f = frames[static_cast<std::size_t>(k)];
        const auto at = [&](int x, int y) { return static_cast<int>(f[static_cast<std::size_t>((y - 1) * w + (x - 1))]); };
        paths[static_cast<std::size_t>(k)] = (dir / ("frame" + std::to_string(k) + ".bmp")).string();
        svtest::writeBytes(paths[static_cast<std::size_t>(k)], svtest::makeBmp24(w, h, false, [&](int x, int y) {
            const int v = at(x, y);
            return svtest::Rgb{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(std::min(255, v + (x + k) % 9)),
                               static_cast<std::uint8_t>(std::max(0, v - (y * 3 + k) % 7))};
        }));
        paths[static_cast<std::size_t>(k + 4)] = (dir / ("dark" + std::to_string(k) + ".bmp")).string();
        svtest::writeBytes(paths[static_cast<std::size_t>(k + 4)], svtest::makeBmp24(w, h, false, [&](int x, int y) {
            const auto v = static_cast<std::uint8_t>(10 + (x * 7 + y * 13 + k) % 9);
            return svtest::Rgb{v, v, static_cast<std::uint8_t>(v + 1)};
        }));
    }
    NetworkSettings net;
    net.ReferenceObjectCount = 3;
    const auto setUp = [&](int n, int kind, std::int16_t rule, bool dark) -> ReferenceObject& {
        ReferenceObject& o = net.reference(n);
        o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
        o.ObjectWidth = w, o.ObjectHeight = h;
        o.ObjectBrightnessRule = rule;
        for (int k = 0; k < 4; ++k) {
            o.ObjectFramePaths[static_cast<std::size_t>(k)] = paths[static_cast<std::size_t>(k)];
            if (dark) o.ObjectFramePaths[static_cast<std::size_t>(k + 6)] = paths[static_cast<std::size_t>(k + 4)];
        }
        return o;
    };
    ReferenceObject& sphere = setUp(1, 1, 6, true);
    sphere.BrightnessWeightsGiven = true;
    sphere.BrightnessWeightRed = 0.299f, sphere.BrightnessWeightGreen = 0.587f, sphere.BrightnessWeightBlue = 0.114f;
    sphere.ObjectEllipseFocusX = sphere.ObjectEllipseRightFocusX = 75.5f;
    sphere.ObjectEllipseFocusY = sphere.ObjectEllipseLowerFocusY = 60.5f;
    sphere.ObjectEllipseRadius = 50.4f;
    sphere.ObjectBrightnessAddition = 1.5f;
    ReferenceObject& cylinder = setUp(2, 4, 5, false);
    cylinder.ObjectPointX = 20, cylinder.ObjectPointY = 30, cylinder.ObjectCornerX = 130, cylinder.ObjectCornerY = 90;
    ReferenceObject& plane = setUp(3, 2, 0, true);
    plane.ObjectPointX = 3, plane.ObjectPointY = 2, plane.ObjectCornerX = 148, plane.ObjectCornerY = 119;
    plane.ObjectPlaneSlopeRadians = 0.7f;
    plane.ObjectSlopeDirectionRadians = -0.4f;
    return net;
}

// Returns whether the set was built.
bool digestSet(Digest& d, const Result<TrainingSet>& set)
{
    if (!set) {
        d.all(set.error());
        return false;
    }
    d.value(set->largestWidth), d.value(set->largestHeight);
    for (const TrainingObject& o : set->objects) {
        d.value(o.planes.width), d.value(o.planes.height);
        d.all(o.planes.values);
    }
    return true;
}

TEST(TrainingDigest, EveryResultTypeBuildsTheSameSetOnAnyNumberOfThreads)
{
    ThreadCountGuard guard;
    const sv::testing::TempFolder folder("sv-training-digest");
    const std::filesystem::path& dir = folder.path();
    struct Project {
        const char* name;
        NetworkSettings net;
        std::filesystem::path folder;
        std::uint64_t digest;
    } projects[] = {
        {"samples", sampleProject(), kSamples, 0xf650df801f951d2full},
        // The dark frames are taken off each colour channel before the grey rule.
        {"generated", generatedProject(dir), dir, 0x1d651bb4f5b2c9ffull},
    };
    for (const Project& p : projects) {
        for (unsigned threads : {1u, 0u, 3u}) {
            setThreadCount(threads);
            Digest d;
            int built = 0;
            for (int type = 1; type <= 11; ++type)
                for (bool eight : {false, true}) {
                    NetworkSettings net = p.net;
                    net.NetResultType = static_cast<std::int16_t>(type);
                    net.NetEightConnected = eight;
                    built += digestSet(d, buildTrainingSet(net, p.folder));
                }
            EXPECT_GE(built, 18) << p.name;  // a plane's direction cannot be folded by every result type
            // After a deliberate change of the set, SV_PRINT_TRAINING_DIGESTS=1 prints the new values.
            if (std::getenv("SV_PRINT_TRAINING_DIGESTS") && threads == 1)
                std::printf("%s 0x%016llxull\n", p.name, static_cast<unsigned long long>(d.h));
            EXPECT_EQ(d.h, p.digest) << p.name << ", " << threads << " threads";
        }
    }
}

void digestWeights(Digest& d, const WeightSet& w)
{
    for (int kind = 1; kind <= 5; ++kind) {
        d.all(w.matrix(kind).v);
        d.all(w.inertia(kind).v);
    }
    d.value(w.Смещение), d.value(w.НачальнаяСуммаСинапсов), d.value(w.Крутизна), d.value(w.ВесАзимутаОбщий);
}

// The first twelve trials of a fresh run on the sample project, the whole of it and its sphere alone.
TEST(TrainingDigest, FirstIterationsGiveTheSameWeightsOnAnyNumberOfThreads)
{
    ThreadCountGuard guard;
    const sv::testing::TempFolder folder("sv-iteration-digest");
    const std::filesystem::path& dir = folder.path();
    struct Run {
        int objects, type, kind;
        std::uint64_t digest;
    } runs[] = {
        {3, 4, 0, 0x3372503f9412571dull},
        {1, 4, 2, 0x4e5de7d67ae1fedaull},
        {1, 3, 0, 0x446226973fc63aeeull},
        {3, 2, 1, 0xa063322c6b8340ceull},
    };
    for (const Run& r : runs) {
        for (unsigned threads : {1u, 0u, 3u}) {
            setThreadCount(threads);
            NetworkSettings net = sampleProject();
            net.ReferenceObjectCount = static_cast<std::int16_t>(r.objects);
            net.NetResultType = static_cast<std::int16_t>(r.type);
            net.NetActivationKind = static_cast<std::int16_t>(r.kind);
            Result<TrainingSet> set = buildTrainingSet(net, kSamples);
            ASSERT_TRUE(set) << set.error();
            WeightSet weights;
            TrainingMemory memory;
            TrainingEnvironment env;
            env.folder = dir;
            env.clock = TrainingClock::fake(1.0);
            TrainingRun run(*set, weights, net, memory, env);
            ASSERT_TRUE(run.prepare(false));
            for (int k = 0; k < 12; ++k) ASSERT_TRUE(run.iterate());
            Digest d;
            digestWeights(d, weights);
            const Energy& e = run.acceptedEnergy();
            d.value(e.smoothness), d.value(e.relativeError), d.value(e.absoluteError);
            d.value(run.iteration());
            if (std::getenv("SV_PRINT_TRAINING_DIGESTS") && threads == 1)
                std::printf("run %d %d %d 0x%016llxull\n", r.objects, r.type, r.kind, static_cast<unsigned long long>(d.h));
            EXPECT_EQ(d.h, r.digest) << r.objects << " objects, type " << r.type << ", " << threads << " threads";
        }
    }
}

}  // namespace
}  // namespace sv
