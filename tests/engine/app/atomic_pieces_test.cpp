// A file written piece by piece replaces the old one only when every piece was made.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/text_file.h"

namespace sv {
namespace {

// Reads in binary, so the bytes compare exactly as they were written.
std::string fileText(const std::filesystem::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(AtomicPieces, PiecesMakeTheFileAndAMakerThatGivesUpLeavesTheOldOne)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sv_atomic_pieces";
    // Leftovers of an earlier run would upset the count of directory entries at the end.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "out.bin";
    // The unnamed stream closes at the end of this statement, so the old file is complete before
    // it is replaced.
    std::ofstream(path) << "old";
    const std::vector<std::string> pieces = {"first ", std::string(300000, 'x'), " last"};
    std::size_t next = 0;
    const Result<void> written = writeFileAtomically(path, [&]() -> std::optional<std::string_view> {
        // An empty view ends the file. The views point into pieces, which outlives the call.
        return next < pieces.size() ? std::string_view(pieces[next++]) : std::string_view();
    });
    ASSERT_TRUE(written) << written.error();
    EXPECT_EQ(fileText(path), pieces[0] + pieces[1] + pieces[2]);

    next = 0;
    const Result<void> aborted = writeFileAtomically(path, [&]() -> std::optional<std::string_view> {
        // Gives up after "first " was already handed over: nullopt means failure, where an empty
        // view would mean the end, and the earlier content must survive whole.
        if (next == 1) return std::nullopt;
        return std::string_view(pieces[next++]);
    });
    ASSERT_FALSE(aborted);
    EXPECT_NE(aborted.error().find("его содержимое не удалось построить"), std::string::npos) << aborted.error();
    EXPECT_EQ(fileText(path), pieces[0] + pieces[1] + pieces[2]);
    // No temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator()), 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace sv
