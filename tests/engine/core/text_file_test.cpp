// A refused write names what the system said: a full disk, no inodes, a quota, a read-only file system,
// a missing permission. The old file stays whole and no temporary is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "engine/core/text_file.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {
namespace fs = std::filesystem;

struct Folder {
    const sv::testing::TempFolder own{"sv-text-file"};
    const fs::path path = own.path();
    std::vector<std::string> names() const
    {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
};

std::string textOf(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Makes one system call of the writer fail with an error number until the end of the scope.
class FailingCall {
public:
    enum Step { Open, Write, Fsync, Close };
    FailingCall(Step step, int error, bool noInodes = false) : saved_(detail::fileCalls())
    {
        error_ = error;
        noInodes_ = noInodes;
        detail::FileCalls& c = detail::fileCalls();
        if (step == Open) c.open = [](const char*, int, unsigned) { return errno = error_, -1; };
        if (step == Write) c.write = [](int, const void*, std::size_t) { return errno = error_, -1L; };
        if (step == Fsync) c.fsync = [](int) { return errno = error_, -1; };
        if (step == Close)
            c.close = [](int fd) {
                detail::FileCalls original = savedCalls_;
                original.close(fd);
                return errno = error_, -1;
            };
        c.noFreeInodes = [](const char*) { return noInodes_; };
        savedCalls_ = saved_;
    }
    ~FailingCall() { detail::fileCalls() = saved_; }

private:
    detail::FileCalls saved_;
    static inline int error_ = 0;
    static inline bool noInodes_ = false;
    static inline detail::FileCalls savedCalls_{};
};

TEST(WriteFileAtomically, RefusedWriteNamesTheSystemsReasonAndKeepsTheOldFile)
{
    struct Case {
        FailingCall::Step step;
        int error;
        bool noInodes;
        const char* reason;
    };
    const Case cases[] = {
        {FailingCall::Write, ENOSPC, false, "диск заполнен: на нём нет свободного места."},
        {FailingCall::Open, ENOSPC, true, "диск заполнен: на нём не осталось свободных индексных дескрипторов"},
        {FailingCall::Fsync, ENOSPC, false, "диск заполнен"},
        {FailingCall::Close, EDQUOT, false, "превышена дисковая квота."},
        {FailingCall::Write, EDQUOT, false, "превышена дисковая квота."},
        {FailingCall::Open, EROFS, false, "доступна только для чтения."},
        {FailingCall::Open, EACCES, false, "нет права записи в папку"},
        {FailingCall::Open, EPERM, false, "нет права записи в папку"},
        {FailingCall::Fsync, EIO, false, "ошибка ввода-вывода на диске."},
        {FailingCall::Write, EFBIG, false, "файл больше, чем допускает файловая система."},
        {FailingCall::Write, ENOTSUP, false, "ошибка записи на диск (код ошибки"},
    };
    Folder folder;
    const fs::path file = folder.path / "settings.txt";
    std::ofstream(file, std::ios::binary) << "old";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.step) + " errno " + std::to_string(c.error));
        FailingCall failing(c.step, c.error, c.noInodes);
        const Result<void> r = writeFileAtomically(file, "new text");
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error().rfind("Не удалось записать файл «" + pathText(file) + "»: ", 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.reason), std::string::npos) << r.error();
        if (c.error != EACCES && c.error != EPERM) {
            EXPECT_EQ(r.error().find("нет права"), std::string::npos) << r.error();
        }
        EXPECT_EQ(textOf(file), "old");
        EXPECT_EQ(folder.names(), std::vector<std::string>{"settings.txt"});  // no temporary left
    }
    // With the system calls as they are, the same write goes through.
    EXPECT_TRUE(writeFileAtomically(file, "new text").ok());
    EXPECT_EQ(textOf(file), "new text");
}

TEST(WriteFileAtomically, ProbeAnswersFromTheFirstRefusal)
{
    Folder folder;
    EXPECT_TRUE(isFolderWritable(folder.path));
    for (int error : {EROFS, EACCES, ENOSPC, EDQUOT}) {
        FailingCall failing(FailingCall::Open, error);
        EXPECT_FALSE(isFolderWritable(folder.path)) << error;
    }
    EXPECT_TRUE(folder.names().empty());
}

// The kernel's own refusal reaches the message: a file size limit makes write() fail with EFBIG.
TEST(WriteFileAtomically, KernelRefusalReachesTheMessage)
{
    Folder folder;
    const fs::path file = folder.path / "table.txt";
    std::ofstream(file, std::ios::binary) << "old";
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    rlimit small = before;
    small.rlim_cur = 16;
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const Result<void> r = writeFileAtomically(file, std::string(4096, 'x'));
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().find("файл больше, чем допускает файловая система."), std::string::npos) << r.error();
    EXPECT_EQ(textOf(file), "old");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"table.txt"});
}

// The name every save writes for a typed name: its suffix added once, dots and blanks at the end of
// the file name dropped, folders left alone.
TEST(SavedFileName, SuffixAddedOnceAndTrailingDotsAndBlanksDropped)
{
    const struct {
        const char* typed;
        const char* suffix;
        const char* written;
    } cases[] = {
        {"map", "bmp", "map.bmp"},
        {"t 1.5", "bmp", "t 1.5.bmp"},
        {"exp 12.05", "txp", "exp 12.05.txp"},
        {"map.", "bmp", "map.bmp"},
        {"map ", "bmp", "map.bmp"},
        {"map. . ", "bmp", "map.bmp"},
        {"t 1.5.", "bmp", "t 1.5.bmp"},
        {"map.bmp", "bmp", "map.bmp"},
        {"map.BMP", "bmp", "map.BMP"},
        {"map.bmp.", "bmp", "map.bmp"},
        {"map.png", "bmp", "map.png.bmp"},
        {"/d.v2/map", "csv", "/d.v2/map.csv"},
        {"C:\\d.v2\\map", "csv", "C:\\d.v2\\map.csv"},
        {"/d.v2/.cfg/map", "csv", "/d.v2/.cfg/map.csv"},
        {" .bmp", "bmp", " .bmp"},
        {"Кадр ё.", "bmp", "Кадр ё.bmp"},
        {"map.", "", "map"},
        {"...", "bmp", ""},
        {"/tmp/ . ", "bmp", ""},
        {"/tmp/", "bmp", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(savedFileName(c.typed, c.suffix), c.written) << "\"" << c.typed << "\"";
}

// A name that would give no file, or a hidden one that no file list of the program shows, is
// refused with a message naming what was typed; every other name is written.
TEST(SavedFileName, NamesOfDotsOnlyAndHiddenNamesAreRefusedWithTheirReason)
{
    const struct {
        const char* typed;
        const char* reason;  // a piece of the message; nullptr: written
    } cases[] = {
        {"...", "кроме точек и пробелов"},
        {"/tmp/ . ", "кроме точек и пробелов"},
        {"/tmp/..", "кроме точек и пробелов"},
        {".bmp", "начинается с точки"},
        {"/tmp/.hidden", "начинается с точки"},
        {"C:\\d\\.map.", "начинается с точки"},
        {"..map", "начинается с точки"},
        {"map", nullptr},
        {"/home/u/.cfg/map", nullptr},
        {"map..", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::string why = refusedFileName(c.typed);
        if (!c.reason) {
            EXPECT_EQ(why, "");
            EXPECT_NE(savedFileName(c.typed, "bmp"), "");
            continue;
        }
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        const std::string typed(c.typed);
        EXPECT_NE(why.find("«" + typed.substr(typed.find_last_of("/\\") + 1) + "»"), std::string::npos) << why;
        for (const char* suffix : {"bmp", ""}) EXPECT_EQ(savedFileName(c.typed, suffix), "");
    }
}

// One file however its path is written, through a link or under a second link of its own; a path
// that names no file, or another file, is not it.
TEST(SameFile, OneFileByAnyPathToIt)
{
    const sv::testing::TempFolder temp{"sv-same-file"};
    const fs::path dir = temp.path();
    std::ofstream(dir / "a.bmp") << "a";
    std::ofstream(dir / "b.bmp") << "a";
    fs::create_directory(dir / "sub");
    fs::create_symlink(dir / "a.bmp", dir / "link.bmp");
    fs::create_directory_symlink(dir, dir / "sub" / "up");
    fs::create_hard_link(dir / "a.bmp", dir / "second.bmp");
    const fs::path a = dir / "a.bmp";
    const struct {
        fs::path other;
        bool same;
    } rows[] = {
        {a, true},
        {dir / "." / "a.bmp", true},
        {dir / "sub" / ".." / "a.bmp", true},
        {dir / "sub" / "up" / "a.bmp", true},
        {dir / "link.bmp", true},
        {dir / "second.bmp", true},
        {dir / "b.bmp", false},
        {dir / "a", false},
        {dir / "missing.bmp", false},
        {dir, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(sameFile(a, row.other), row.same) << row.other;
        EXPECT_EQ(sameFile(row.other, a), row.same) << row.other;
    }
    EXPECT_FALSE(sameFile(dir / "missing.bmp", dir / "missing.bmp"));
    // A relative path, from the working folder.
    const fs::path before = fs::current_path();
    fs::current_path(dir / "sub");
    EXPECT_TRUE(sameFile("../a.bmp", a));
    EXPECT_TRUE(sameFile("up/a.bmp", "../link.bmp"));
    fs::current_path(before);
}

}  // namespace
}  // namespace sv
