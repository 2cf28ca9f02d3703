// A refused write names what the system said: a full disk, no inodes, a quota, a read-only file system,
// a missing permission. The old file stays whole and no temporary is left behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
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
    // A link to a folder two levels down: ".." after it is that folder's parent, not "sub".
    fs::create_directories(dir / "far" / "deep");
    fs::create_directory_symlink(dir / "far" / "deep", dir / "sub" / "jump");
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
        // Folders not there yet, as a write makes them: ".." goes back to where each was made.
        {dir / "new" / ".." / "a.bmp", true},
        {dir / "new" / "newer" / ".." / ".." / "a.bmp", true},
        {dir / "new" / ".." / "sub" / "up" / "second.bmp", true},
        {dir / "sub" / "jump" / ".." / ".." / "a.bmp", true},
        {dir / "sub" / "jump" / ".." / "a.bmp", false},
        {dir / "new" / ".." / "b.bmp", false},
        {dir / "new" / "a.bmp", false},
        {dir / "new" / ".." / "missing.bmp", false},
        // A file is no folder: nothing is reached through it.
        {dir / "a.bmp" / ".." / "a.bmp", false},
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
    EXPECT_TRUE(sameFile("new/../../a.bmp", a));
    fs::current_path(before);
    // Asking made nothing.
    EXPECT_FALSE(fs::exists(dir / "new"));
}

// A write goes where its path leads once the folders it lacks are made, and makes only those: a
// path through a folder not there yet that comes back out of it ("new/../a.txt") writes beside it
// and leaves no folder behind; through a link to a folder, into that folder.
TEST(WrittenPath, AWriteMakesOnlyTheFoldersItsFileGoesInto)
{
    Folder folder;
    const fs::path dir = folder.path;
    fs::create_directory(dir / "real");
    fs::create_directory_symlink(dir / "real", dir / "link");
    std::ofstream(dir / "file.txt") << "file";
    const struct {
        fs::path given;
        fs::path written;         // where the file lands
        std::vector<std::string> names;  // the folder's names afterwards
    } rows[] = {
        {dir / "new" / ".." / "a.txt", dir / "a.txt", {"a.txt", "file.txt", "link", "real"}},
        {dir / "new" / "newer" / ".." / "b.txt", dir / "new" / "b.txt", {"file.txt", "link", "new", "real"}},
        {dir / "link" / "c.txt", fs::canonical(dir / "real") / "c.txt", {"file.txt", "link", "real"}},
        {dir / "link" / ".." / "d.txt", dir / "d.txt", {"d.txt", "file.txt", "link", "real"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.given.string());
        EXPECT_EQ(writtenPath(row.given), fs::weakly_canonical(row.written));
        EXPECT_EQ(writeObstacle(row.given), "");
        ASSERT_TRUE(writeFileAtomically(row.given, "new").ok());
        EXPECT_EQ(textOf(row.written), "new");
        EXPECT_EQ(folder.names(), row.names);
        // The next row starts from the same folder.
        std::vector<fs::path> made;
        for (const fs::path& in : {dir, dir / "real"})
            for (const auto& e : fs::directory_iterator(in))
                if ((e.is_regular_file() && e.path().filename() != "file.txt") || e.path().filename() == "new") made.push_back(e.path());
        for (const fs::path& p : made) fs::remove_all(p);
    }
    // The name of a link is the link's: the write replaces the link, not the file it names.
    EXPECT_EQ(writtenPath(dir / "link"), fs::canonical(dir) / "link");
}

// What keeps a file from being written is found before anything is written or made, in the words
// the write itself would use: a folder under its name, a file where a folder of its path should
// be, a folder (or the folder its missing folders would be made in) that takes no new file.
TEST(WriteObstacle, SaysWhatTheWriteWouldMeetAndMakesNothing)
{
    Folder folder;
    const fs::path dir = folder.path;
    fs::create_directory(dir / "taken.txt");
    std::ofstream(dir / "file.txt") << "file";
    const struct {
        const char* what;
        fs::path given;
        std::string reason;  // empty: nothing in the way
        int refused = 0;     // the system's refusal of every new file, 0 for none
    } rows[] = {
        {"a folder under the name", dir / "taken.txt", "под этим именем есть папка."},
        {"a folder under the name, reached through a folder not there yet", dir / "new" / ".." / "taken.txt",
         "под этим именем есть папка."},
        {"a file as the folder", dir / "file.txt" / "a.txt", "«" + pathText(dir / "file.txt") + "» не является папкой."},
        {"a file on the way to a folder not there yet", dir / "file.txt" / "new" / "a.txt",
         "«" + pathText(fs::canonical(dir) / "file.txt") + "» не является папкой."},
        {"a name with no file in it", dir / "new" / "..", "в пути нет имени файла."},
        {"a read-only file system", dir / "a.txt", "только для чтения", EROFS},
        {"a folder to be made in a read-only file system", dir / "new" / "a.txt",
         "не удалось создать папку «" + pathText(dir / "new") + "»: ", EROFS},
        {"a free name", dir / "a.txt", ""},
        {"a free name in folders not there yet", dir / "new" / "newer" / "a.txt", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        std::string obstacle;
        {
            std::optional<FailingCall> failing;
            if (row.refused != 0) failing.emplace(FailingCall::Open, row.refused);
            obstacle = writeObstacle(row.given);
        }
        if (row.reason.empty()) {
            EXPECT_EQ(obstacle, "");
        } else {
            EXPECT_EQ(obstacle.rfind("Не удалось записать файл «" + pathText(row.given) + "»: ", 0), 0u) << obstacle;
            EXPECT_NE(obstacle.find(row.reason), std::string::npos) << obstacle;
        }
        EXPECT_EQ(folder.names(), (std::vector<std::string>{"file.txt", "taken.txt"}));
        EXPECT_TRUE(fs::is_empty(dir / "taken.txt"));
        EXPECT_EQ(textOf(dir / "file.txt"), "file");
    }
}

}  // namespace
}  // namespace sv
