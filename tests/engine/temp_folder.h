#pragma once
// A folder of a test's own under the system's temporary folder. Its name is made when it is
// created and no other folder held it then (two suites running at once, or a folder a crashed run
// left behind, never share it), and it is removed with everything in it when the test ends, an
// assertion that ends the test early included.
#include <cstdint>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace sv::testing {

class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "sv")
    {
        namespace fs = std::filesystem;
        std::random_device device;
        std::mt19937_64 random((static_cast<std::uint64_t>(device()) << 32) ^ device());
        const fs::path base = fs::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const fs::path candidate = base / (prefix + "-" + std::to_string(random()));
            std::error_code ec;
            // Made here or not at all: a name another run holds is passed over.
            if (fs::create_directory(candidate, ec)) {
                path_ = candidate;
                return;
            }
        }
        throw std::runtime_error("no temporary folder could be made under " + base.string());
    }
    ~TempFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A test may have taken the rights away to see a write fail.
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace sv::testing
