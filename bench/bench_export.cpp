// Saving maps, tables and polarimetric files of a 2048 x 2048 object, each from a fresh call as the
// save commands make it (a bitmap written atomically while it is built), against one plain write of
// the same bytes with the same flush in the same folder.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/big_object.h"
#include "bench/synced_write.h"

#include "engine/core/text_file.h"
#include "engine/core/progress.h"
#include "engine/export/map_image.h"
#include "engine/export/ppmi_file.h"
#include "engine/export/value_table.h"
#include "bench/bench_folder.h"

namespace {

namespace fs = std::filesystem;

using sv::bench::bigObject;

fs::path benchFolder()
{
    static const fs::path dir = [] {
        fs::path d = sv::bench::scratchFolder() / "export";
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

void mapToFile(benchmark::State& state, int mode, bool mark)
{
    const sv::ImageObject& o = bigObject(4);
    sv::DisplayOptions options;
    options.MarkOverRangePoints = mark;
    const fs::path path = benchFolder() / "map.bmp";
    const std::size_t bytes = sv::mapImageFile(o, options, mode, {})->size();
    for (auto _ : state)
        if (!sv::writeMapImageFile(path, o, options, mode, {}).ok()) state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_bmp_intensity_to_file(benchmark::State& s) { mapToFile(s, 1, true); }

// The bitmap of the intensity map built in memory only: what the file write adds is the rest.
// `withProgress`: the rows feed a progress sink, as the window's export does.
void intensityInMemory(benchmark::State& state, bool withProgress)
{
    const sv::ImageObject& o = bigObject(4);
    sv::DisplayOptions options;
    options.MarkOverRangePoints = true;
    sv::Progress progress;
    for (auto _ : state) {
        progress.start(sv::stepOver(8.0, 2047));
        const std::optional<sv::FileBytes> file = sv::mapImageFile(o, options, 1, {}, withProgress ? &progress : nullptr);
        benchmark::DoNotOptimize(file->data());
    }
}
void BM_bmp_intensity_in_memory(benchmark::State& s) { intensityInMemory(s, false); }
void BM_bmp_intensity_in_memory_with_progress(benchmark::State& s) { intensityInMemory(s, true); }
void BM_bmp_composite_to_file(benchmark::State& s) { mapToFile(s, 0, true); }

// The reference: the same number of bytes written once with fwrite, flushed and synced as the
// atomic writer does.
void BM_fwrite_same_bytes(benchmark::State& state)
{
    const sv::ImageObject& o = bigObject(4);
    const std::string bytes(sv::bytesOf(*sv::mapImageFile(o, {}, 1, {})));
    const fs::path path = benchFolder() / "plain.bmp";
    for (auto _ : state) {
        sv::bench::writeSynced(path.c_str(), bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

// The atomic write alone (new file, flush, rename over the old one), for the share of the save.
void BM_atomic_write_same_bytes(benchmark::State& state)
{
    const std::string bytes(sv::bytesOf(*sv::mapImageFile(bigObject(4), {}, 1, {})));
    const fs::path path = benchFolder() / "atomic.bmp";
    for (auto _ : state)
        if (!sv::writeFileAtomically(path, bytes).ok()) state.SkipWithError("write failed");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

void tableText(benchmark::State& state, int mode, int frames)
{
    const sv::ImageObject& o = bigObject(frames);
    const sv::TableRect rect{1, 1, o.ObjectWidth, o.ObjectHeight};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::optional<std::string> table = sv::valueTable(o, mode, rect, {});
        bytes = table->size();
        benchmark::DoNotOptimize(table->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void BM_csv_degree_of_linear_polarization(benchmark::State& s) { tableText(s, 11, 4); }
void BM_csv_phase_difference_four_frames(benchmark::State& s) { tableText(s, 26, 4); }
void BM_csv_phase_difference_six_frames(benchmark::State& s) { tableText(s, 26, 6); }

void BM_ppmi_six_frames(benchmark::State& state)
{
    const sv::ImageObject& o = bigObject(6);
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string file = sv::ppmiFile(o, {});
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

BENCHMARK(BM_bmp_intensity_to_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_bmp_intensity_in_memory)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_bmp_intensity_in_memory_with_progress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_bmp_composite_to_file)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_fwrite_same_bytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_atomic_write_same_bytes)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_csv_degree_of_linear_polarization)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_csv_phase_difference_four_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_csv_phase_difference_six_frames)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ppmi_six_frames)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
