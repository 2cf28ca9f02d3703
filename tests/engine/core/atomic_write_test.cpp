// Atomic replacement of a file from content made piece by piece.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/text_file.h"

namespace sv {
namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::size_t filesIn(const fs::path& folder)
{
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder)) ++n;
    return n;
}

class AtomicWrite : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = fs::temp_directory_path() / ("sv-atomic-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                              "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }
    fs::path folder;
};

TEST_F(AtomicWrite, PiecesArriveInOrderAndReplaceTheFile)
{
    const fs::path file = folder / "map.ppm";
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("old")));
    std::string expected;
    const auto r = writeFileAtomically(file, [&](const ByteWriter& write) {
        for (int i = 0; i < 300; ++i) {
            const std::string piece(1000 + i, static_cast<char>('a' + i % 26));
            expected += piece;
            if (!write(piece)) return false;
        }
        return true;
    });
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(contentOf(file), expected);
    EXPECT_EQ(filesIn(folder), 1u);  // no temporary file left
}

TEST_F(AtomicWrite, FailedProducerKeepsTheOldFile)
{
    const fs::path file = folder / "panel.txt";
    ASSERT_TRUE(writeFileAtomically(file, std::string_view("kept")));
    const auto r = writeFileAtomically(file, [](const ByteWriter& write) { return write("half of it") && false; });
    EXPECT_FALSE(r);
    EXPECT_NE(r.error().find("panel.txt"), std::string::npos);
    EXPECT_EQ(contentOf(file), "kept");
    EXPECT_EQ(filesIn(folder), 1u);
}

}  // namespace
}  // namespace sv
