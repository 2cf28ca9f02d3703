// Reading 2048 × 2048 source frames: a 24-bit bitmap and an ST-6 frame, from memory and from a
// temporary file.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/frames/frame_file.h"

namespace {

constexpr int kSide = 2048;

void put16(std::vector<std::uint8_t>& b, std::size_t at, unsigned v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

const std::vector<std::uint8_t>& bitmap()
{
    static const std::vector<std::uint8_t> b = [] {
        std::vector<std::uint8_t> v(54 + static_cast<std::size_t>(kSide) * kSide * 3);
        v[0] = 'B';
        v[1] = 'M';
        put32(v, 2, static_cast<std::uint32_t>(v.size()));
        put32(v, 10, 54);
        put32(v, 14, 40);
        put32(v, 18, kSide);
        put32(v, 22, kSide);
        put16(v, 26, 1);
        put16(v, 28, 24);
        for (std::size_t i = 54; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 31);
        return v;
    }();
    return b;
}

const std::vector<std::uint8_t>& st6()
{
    static const std::vector<std::uint8_t> b = [] {
        std::vector<std::uint8_t> v(2048 + 2 * static_cast<std::size_t>(kSide) * kSide);
        const std::string head = "ST-6 Image\n\rWidth = " + std::to_string(kSide) + "\n\rHeight = " +
                                 std::to_string(kSide) + "\n\rEnd\n\r";
        std::copy(head.begin(), head.end(), v.begin());
        for (std::size_t i = 2048; i < v.size(); ++i) v[i] = static_cast<std::uint8_t>(i * 131);
        return v;
    }();
    return b;
}

std::filesystem::path tempCopy(const std::vector<std::uint8_t>& bytes, const char* name)
{
    const auto p = std::filesystem::temp_directory_path() / name;
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return p;
}

void readFromMemory(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name)
{
    sv::ImageObject object;
    const sv::ByteReader file(bytes);
    for (auto _ : state) {
        auto parsed = sv::parseFrame(file, name);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        if (object.frames.width != parsed->width) object.frames.reset(parsed->width, parsed->height, parsed->format);
        auto ok = sv::readFramePixels(file, *parsed, name, object, 1, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
}

void readFromFile(benchmark::State& state, const std::vector<std::uint8_t>& bytes, const char* name)
{
    const auto path = tempCopy(bytes, name);
    sv::ImageObject object;
    for (auto _ : state) {
        auto data = sv::readFileBytes(path);
        const sv::ByteReader file(*data);
        auto parsed = sv::parseFrame(file, name);
        if (!parsed) state.SkipWithError(parsed.error().c_str());
        if (object.frames.width != parsed->width) object.frames.reset(parsed->width, parsed->height, parsed->format);
        auto ok = sv::readFramePixels(file, *parsed, name, object, 1, false);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(bytes.size()));
    std::filesystem::remove(path);
}

void BM_Bitmap24_2048_Memory(benchmark::State& s) { readFromMemory(s, bitmap(), "bench.bmp"); }
void BM_St6_2048_Memory(benchmark::State& s) { readFromMemory(s, st6(), "bench.f1"); }
void BM_Bitmap24_2048_File(benchmark::State& s) { readFromFile(s, bitmap(), "stokesview_bench.bmp"); }
void BM_St6_2048_File(benchmark::State& s) { readFromFile(s, st6(), "stokesview_bench.f1"); }

void BM_Bitmap24_2048_Preview(benchmark::State& state)
{
    const sv::ByteReader file(bitmap());
    for (auto _ : state) {
        auto e = sv::examineFrame(file, "bench.bmp", nullptr, true, ',');
        benchmark::DoNotOptimize(e.preview.rgb.data());
    }
}

}  // namespace

BENCHMARK(BM_Bitmap24_2048_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_St6_2048_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap24_2048_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_St6_2048_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bitmap24_2048_Preview)->Unit(benchmark::kMillisecond);
