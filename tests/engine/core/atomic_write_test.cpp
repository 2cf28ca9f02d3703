// Atomic replacement of a file from content made piece by piece, and at the edges of the file
// system: names as long as a folder allows, the temporaries of a writer that was killed, a file
// protected against replacement.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/text_file.h"
#include "tests/engine/temp_folder.h"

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

std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

class AtomicWrite : public ::testing::Test {
protected:
    const sv::testing::TempFolder temp{"sv-atomic"};
    const fs::path folder = temp.path();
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

// A write that fails takes back the folders it made for its file and left empty, and only those:
// a refusal leaves no folder behind, and a folder that was there, or holds another file, stays.
TEST_F(AtomicWrite, AFailedWriteTakesBackTheFoldersItMade)
{
    const auto failing = [](const ByteWriter& write) { return write("half of it") && false; };
    ASSERT_FALSE(writeFileAtomically(folder / "new" / "deeper" / "a.txt", failing));
    EXPECT_FALSE(fs::exists(folder / "new"));
    EXPECT_TRUE(fs::is_directory(folder));

    fs::create_directories(folder / "there");
    ASSERT_FALSE(writeFileAtomically(folder / "there" / "made" / "a.txt", failing));
    EXPECT_TRUE(fs::is_directory(folder / "there"));
    EXPECT_FALSE(fs::exists(folder / "there" / "made"));

    // A folder the first write made keeps the file written into it when a second write fails.
    ASSERT_TRUE(writeFileAtomically(folder / "out" / "map.bmp", std::string_view("map")));
    ASSERT_FALSE(writeFileAtomically(folder / "out" / "table.csv", failing));
    EXPECT_EQ(contentOf(folder / "out" / "map.bmp"), "map");
    EXPECT_EQ(filesIn(folder / "out"), 1u);
}

// A write whose user was not asked about replacing a file (none was there when the name was chosen)
// never replaces one that appeared meanwhile: before the write began, while its content was being
// made (a frame computed for seconds), or a folder or a link put under the name. A free name is
// written as usual, into a folder made for it, and Replace still replaces.
TEST_F(AtomicWrite, OnlyNewKeepsAFileThatAppearedUnderItsName)
{
    enum class Appears { Never, Before, WhileMade, AsFolder, AsDanglingLink };
    const struct {
        const char* what;
        Appears appears;
    } rows[] = {
        {"a free name", Appears::Never},
        {"a file there before the write", Appears::Before},
        {"a file made while the content is produced", Appears::WhileMade},
        {"a folder under the name", Appears::AsFolder},
        {"a link to nothing under the name", Appears::AsDanglingLink},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        fs::remove_all(folder);
        const fs::path file = folder / "new folder" / "Y.bmp";
        fs::create_directories(file.parent_path());
        if (row.appears == Appears::Before) std::ofstream(file, std::ios::binary) << "user's map";
        if (row.appears == Appears::AsFolder) fs::create_directory(file);
        if (row.appears == Appears::AsDanglingLink) fs::create_symlink(folder / "nowhere", file);
        const auto r = writeFileAtomically(file, [&](const ByteWriter& write) {
            if (!write("frame, first half")) return false;
            if (row.appears == Appears::WhileMade) std::ofstream(file, std::ios::binary) << "user's map";
            return write(", second half");
        }, Overwrite::OnlyNew);
        if (row.appears == Appears::Never) {
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(contentOf(file), "frame, first half, second half");
        } else {
            ASSERT_FALSE(r);
            EXPECT_NE(r.error().find("Y.bmp"), std::string::npos) << r.error();
            if (row.appears != Appears::AsFolder) {
                EXPECT_NE(r.error().find("появился"), std::string::npos) << r.error();
            }
            if (row.appears == Appears::Before || row.appears == Appears::WhileMade) { EXPECT_EQ(contentOf(file), "user's map"); }
            if (row.appears == Appears::AsDanglingLink) { EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file))); }
        }
        EXPECT_EQ(namesIn(file.parent_path()), std::vector<std::string>{"Y.bmp"});  // no temporary left
    }
    // A missing folder is made for a new file; Replace replaces what OnlyNew kept.
    const fs::path made = folder / "made" / "t.csv";
    ASSERT_TRUE(writeFileAtomically(made, std::string_view("1"), Overwrite::OnlyNew));
    EXPECT_FALSE(writeFileAtomically(made, std::string_view("2"), Overwrite::OnlyNew));
    EXPECT_EQ(contentOf(made), "1");
    ASSERT_TRUE(writeFileAtomically(made, std::string_view("3"), Overwrite::Replace));
    EXPECT_EQ(contentOf(made), "3");
}

// Every name the file system takes for a file can be written and replaced: the temporary beside
// it is no longer than the name itself.
TEST_F(AtomicWrite, NamesUpToTheLongestTheFolderTakes)
{
    std::string cyrillic;
    while (cyrillic.size() + 2 <= 250) cyrillic += "ж";  // two bytes each
    const std::string names[] = {
        "a",
        std::string(40, 'n'),
        std::string(41, 'n'),
        std::string(234, 'x') + ".txt",
        std::string(246, 'x') + ".txt",  // 250 bytes
        std::string(251, 'x') + ".txt",  // 255 bytes, the most a Linux name may have
        "space = and ж " + std::string(230, 'y'),
        cyrillic,
        "ж" + cyrillic.substr(0, 252),  // 254 bytes; a cut of the temporary's head falls inside a character
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(std::to_string(name.size()) + " bytes");
        const fs::path file = folder / fs::u8path(name);
        { std::ofstream touch(file); }
        ASSERT_TRUE(fs::exists(file)) << "the file system refuses the name itself";
        const Result<void> first = writeFileAtomically(file, "first");
        ASSERT_TRUE(first) << first.error();
        const Result<void> second = writeFileAtomically(file, "second");
        ASSERT_TRUE(second) << second.error();
        EXPECT_EQ(contentOf(file), "second");
        EXPECT_EQ(namesIn(folder), std::vector<std::string>{fs::u8path(name).filename().string()});
        fs::remove(file);
    }
    // Two long names that share their beginning keep apart.
    const fs::path a = folder / (std::string(240, 'z') + "-a.txt");
    const fs::path b = folder / (std::string(240, 'z') + "-b.txt");
    ASSERT_TRUE(writeFileAtomically(a, "a"));
    ASSERT_TRUE(writeFileAtomically(b, "b"));
    EXPECT_EQ(contentOf(a), "a");
    EXPECT_EQ(contentOf(b), "b");
}

// A child process starts writing `target` and is killed mid-write, as an export killed by the user
// or the system would be: its temporary stays behind.
void killedWhileWriting(const fs::path& target)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        (void)writeFileAtomically(target, [](const ByteWriter& write) {
            write(std::string(1 << 20, 'k'));
            ::raise(SIGKILL);
            return true;
        });
        ::_exit(0);  // not reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
}

TEST_F(AtomicWrite, TheNextWriteRemovesTheTemporariesAKilledWriterLeft)
{
    for (const std::string& name : {std::string("table.txt"), std::string(250, 't')}) {
        SCOPED_TRACE(name.size());
        const fs::path target = folder / name;
        const fs::path other = folder / "other.txt";
        ASSERT_TRUE(writeFileAtomically(target, "old"));
        killedWhileWriting(target);
        killedWhileWriting(other);
        ASSERT_EQ(namesIn(folder).size(), 3u);  // the old file and two temporaries of a megabyte
        EXPECT_EQ(contentOf(target), "old");

        ASSERT_TRUE(writeFileAtomically(target, "new"));
        EXPECT_EQ(contentOf(target), "new");
        // Only the temporary of the other file is left, for its own next write.
        const std::vector<std::string> left = namesIn(folder);
        ASSERT_EQ(left.size(), 2u);
        EXPECT_TRUE(std::find(left.begin(), left.end(), name) != left.end());
        ASSERT_TRUE(writeFileAtomically(other, "x"));
        EXPECT_EQ(namesIn(folder).size(), 2u);
        fs::remove(target);
        fs::remove(other);
    }
}

// A writer still at work keeps its temporary, however the other write of the same file goes.
TEST_F(AtomicWrite, ATemporaryOfAWriterAtWorkIsKept)
{
    const fs::path target = folder / "settings.cfg";
    bool innerWritten = false;
    const Result<void> outer = writeFileAtomically(target, [&](const ByteWriter& write) {
        if (!write("outer, first half; ")) return false;
        innerWritten = writeFileAtomically(target, "inner").ok();
        return write("outer, second half");
    });
    ASSERT_TRUE(outer) << outer.error();
    EXPECT_TRUE(innerWritten);
    EXPECT_EQ(contentOf(target), "outer, first half; outer, second half");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"settings.cfg"});
}

// The lock a writer holds on its temporary goes with the write: a program that writes its settings
// and probes its folder all day keeps no descriptor open.
TEST_F(AtomicWrite, WritesAndProbesLeaveNoDescriptorOpen)
{
    const auto openDescriptors = [] {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator("/proc/self/fd")) ++n;
        return n;
    };
    const fs::path file = folder / "stokesview.cfg";
    ASSERT_TRUE(writeFileAtomically(file, "first"));
    const std::size_t before = openDescriptors();
    for (int i = 0; i < 50; ++i) {
        ASSERT_TRUE(isFolderWritable(folder));
        ASSERT_TRUE(writeFileAtomically(file, "again"));
        ASSERT_FALSE(writeFileAtomically(file, [](const ByteWriter& write) { return write("half") && false; }));
    }
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"stokesview.cfg"});
}

// Sets a file's attribute flags (chattr) for the scope, where the file system and the user allow it.
class Attributes {
public:
    Attributes(const fs::path& file, int flags) : file_(file)
    {
        const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return;
        int old = 0;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &old) == 0) {
            int now = old | flags;
            set_ = ::ioctl(fd, FS_IOC_SETFLAGS, &now) == 0;
            old_ = old;
        }
        ::close(fd);
    }
    ~Attributes()
    {
        if (!set_) return;
        const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
        ::ioctl(fd, FS_IOC_SETFLAGS, &old_);
        ::close(fd);
    }
    bool set() const { return set_; }

private:
    fs::path file_;
    int old_ = 0;
    bool set_ = false;
};

TEST_F(AtomicWrite, AProtectedFileIsNamedWithItsProtection)
{
    struct Case {
        int flag;
        const char* protection;
    };
    for (const Case& c : {Case{FS_IMMUTABLE_FL, "атрибутом «неизменяемый»"}, Case{FS_APPEND_FL, "атрибутом «только дописывание»"}}) {
        SCOPED_TRACE(c.protection);
        const fs::path file = folder / "weights.txt";
        ASSERT_TRUE(writeFileAtomically(file, "old"));
        {
            Attributes protectedFile(file, c.flag);
            if (!protectedFile.set()) GTEST_SKIP() << "this file system or user cannot set file attributes";
            const Result<void> r = writeFileAtomically(file, "new");
            ASSERT_FALSE(r);
            EXPECT_EQ(r.error(), "Не удалось записать файл «" + pathText(file) + "»: не удалось заменить прежний файл: " +
                                     replaceRefusalReason(file, fileProtection(file)));
            EXPECT_NE(r.error().find(c.protection), std::string::npos) << r.error();
            EXPECT_EQ(r.error().find("папку"), std::string::npos) << r.error();  // the folder is not at fault
            EXPECT_EQ(contentOf(file), "old");
            EXPECT_EQ(namesIn(folder), std::vector<std::string>{"weights.txt"});
        }
        fs::remove(file);
    }
}

TEST(ReplaceRefusalReason, NamesTheFileAndWhatProtectsIt)
{
    const fs::path file = "/data/карты/map.bmp";
    const struct {
        FileProtection protection;
        const char* reason;
    } cases[] = {
        {FileProtection::Immutable,
         "файл «/data/карты/map.bmp» защищён от изменений атрибутом «неизменяемый» (i): пока атрибут не снят, файл нельзя ни "
         "заменить, ни удалить."},
        {FileProtection::AppendOnly,
         "файл «/data/карты/map.bmp» защищён атрибутом «только дописывание» (a): его можно дополнять, но нельзя заменить."},
        {FileProtection::OwnersOnlyFolder,
         "файл «/data/карты/map.bmp» принадлежит другому пользователю, а в папке «/data/карты» файлы могут заменять только "
         "их владельцы."},
        {FileProtection::None, "нет права заменить файл «/data/карты/map.bmp»."},
    };
    for (const auto& c : cases) EXPECT_EQ(replaceRefusalReason(file, c.protection), c.reason);
}

}  // namespace
}  // namespace sv
