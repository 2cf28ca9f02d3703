#pragma once
// The benchmarks' scratch folder: one per run, made under the system's temporary folder with a name
// no other folder held then (two benchmark runs at once, or a run beside the tests, never share
// it), and removed with everything in it when the run ends.
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sv::bench {

inline const std::filesystem::path& scratchFolder()
{
    struct Folder {
        std::filesystem::path path;
        Folder()
        {
            namespace fs = std::filesystem;
            std::random_device device;
            std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
            for (int attempt = 0; attempt < 100; ++attempt) {
                const fs::path candidate = fs::temp_directory_path() / ("stokesview-bench-" + std::to_string(random()));
                std::error_code ec;
                if (fs::create_directory(candidate, ec)) {
                    path = candidate;
                    return;
                }
            }
            throw std::runtime_error("no scratch folder for the benchmarks");
        }
        ~Folder()
        {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

}  // namespace sv::bench
