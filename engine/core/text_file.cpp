#include "engine/core/text_file.h"

#include "engine/core/input_file.h"

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <deque>
#include <fstream>
#include <functional>
#include <random>
#include <system_error>
#include <utility>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#define SV_POSIX_FILES 1
#endif
#if defined(__linux__)
#include <linux/fs.h>
#endif

namespace sv {
namespace fs = std::filesystem;

namespace detail {

#ifdef SV_POSIX_FILES
FileCalls& fileCalls()
{
    static FileCalls calls{
        [](const char* path, int flags, unsigned mode) { return ::open(path, flags, static_cast<mode_t>(mode)); },
        [](int fd, const void* bytes, std::size_t size) { return static_cast<long>(::write(fd, bytes, size)); },
        ::fsync,
        ::close,
        [](const char* folder) {
            struct statvfs s{};
            return ::statvfs(folder, &s) == 0 && s.f_files > 0 && s.f_ffree == 0;
        },
    };
    return calls;
}
#endif

}  // namespace detail

namespace {

std::string quoted(const fs::path& path) { return "«" + pathText(path) + "»"; }

// Temporaries are named "." + head + ".tmp-" + 16 random hex digits. The head is the target's own
// name while that stays short; a longer name gives a head cut so that the temporary is no longer
// than the target (a name the file system takes for the target it takes for the temporary too),
// with a hash of the whole name that keeps the temporaries of two long names apart.
constexpr std::size_t kLongestWholeHead = 40;
constexpr std::string_view kTemporaryMark = ".tmp-";
constexpr std::size_t kRandomDigits = 16;
constexpr std::size_t kHashDigits = 8;

std::string hexDigits(std::uint64_t value, std::size_t count)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i, value >>= 4) out += kHex[value & 0xF];
    return out;
}

std::string temporaryHead(const std::string& name)
{
    if (name.size() <= kLongestWholeHead) return name;
    std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
    for (unsigned char c : name) hash = (hash ^ c) * 1099511628211ull;
    const std::size_t overhead = 1 + kTemporaryMark.size() + kRandomDigits + 1 + kHashDigits;
    std::size_t cut = name.size() - overhead;
    // Never inside a UTF-8 character.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut) + "~" + hexDigits(hash, kHashDigits);
}

// The part of a temporary's name before its random digits.
std::string temporaryPrefix(const fs::path& target) { return "." + temporaryHead(target.filename().string()) + std::string(kTemporaryMark); }

// A name in the same folder that no other writer uses: the rename stays within one file system.
fs::path temporaryNameFor(const fs::path& target, std::mt19937_64& random)
{
    fs::path name = target;
    name.replace_filename(temporaryPrefix(target) + hexDigits(random(), kRandomDigits));
    return name;
}

#ifdef SV_POSIX_FILES
// A writer holds a lock on its temporary from its creation until it is renamed, on a second
// descriptor that outlives the closing of the written one; the lock goes with the writer's process,
// however that ends. A temporary nobody holds is the remains of a writer that was killed or lost
// its disk.
int lockTemporary(const fs::path& file, int writtenFd)
{
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? -2 : -1;  // -2: removed as abandoned before it was locked
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
    struct stat locked{}, written{};
    if (::fstat(fd, &locked) == 0 && ::fstat(writtenFd, &written) == 0 &&
        (locked.st_nlink == 0 || locked.st_ino != written.st_ino || locked.st_dev != written.st_dev)) {
        ::close(fd);
        return -2;
    }
    return fd;
}

// Removes the temporaries of `target` that no writer holds.
void removeAbandonedTemporaries(const fs::path& target)
{
    fs::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string prefix = temporaryPrefix(target);
    std::error_code ec;
    for (fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != prefix.size() + kRandomDigits || name.compare(0, prefix.size(), prefix) != 0) continue;
        if (name.find_first_not_of("0123456789abcdef", prefix.size()) != std::string::npos) continue;
        struct stat before{};
        if (::lstat(it->path().c_str(), &before) != 0 || !S_ISREG(before.st_mode)) continue;
        const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held{}, now{};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(it->path().c_str(), &now) == 0 &&
            held.st_ino == now.st_ino && held.st_dev == now.st_dev)
            ::unlink(it->path().c_str());
        ::close(fd);
    }
}
#endif

// How writing a new file went: `created` once the file exists (it must then be removed on failure),
// `error` the system's error number of the step that failed, 0 when the bytes are on the disk;
// `produced` false when the content's maker gave up without a write failing.
struct NewFile {
    bool created = false;
    int error = 0;
    bool produced = true;
    int lockFd = -1;  // the writer's lock on the file, held until it is renamed or removed
    bool ok() const { return error == 0 && produced; }
    void unlock()
    {
#ifdef SV_POSIX_FILES
        if (lockFd >= 0) ::close(lockFd);
#endif
        lockFd = -1;
    }
};

// Creates `file` (which must not exist) holding what `produce` writes, flushed to the disk.
NewFile writeNewFile(const fs::path& file, const std::function<bool(const ByteWriter&)>& produce)
{
    NewFile out;
#ifdef SV_POSIX_FILES
    const detail::FileCalls& sys = detail::fileCalls();
    const int fd = sys.open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        out.error = errno;
        return out;
    }
    out.lockFd = lockTemporary(file, fd);
    if (out.lockFd == -2) {
        // Another writer took it for abandoned and removed it: this name is lost, another is tried.
        out.lockFd = -1;
        sys.close(fd);
        out.error = EEXIST;
        return out;
    }
    out.created = true;
    off_t written = 0;
    const ByteWriter write = [&](std::string_view bytes) {
        const char* p = bytes.data();
        std::size_t left = bytes.size();
        while (out.error == 0 && left > 0) {
            const long n = sys.write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A write that takes nothing without an error has met the end of the device.
                out.error = n < 0 ? errno : ENOSPC;
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
#if defined(__linux__)
        // Each piece starts going to the disk at once: a producer that makes the next piece
        // meanwhile has its work overlap the disk's, and the final flush has less left to wait for.
        if (out.error == 0) ::sync_file_range(fd, written, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(bytes.size());
#endif
        return out.error == 0;
    };
    out.produced = produce(write);
    if (!out.ok()) {
        sys.close(fd);
        return out;
    }
    // A network or over-quota file system may only refuse the bytes when they are flushed or closed.
    if (sys.fsync(fd) != 0) out.error = errno;
    if (sys.close(fd) != 0 && out.error == 0) out.error = errno;
#else
    std::error_code ec;
    if (fs::exists(file, ec)) {
        out.error = EEXIST;
        return out;
    }
    std::ofstream f(file, std::ios::binary | std::ios::trunc);
    if (!f) {
        out.error = errno ? errno : EACCES;
        return out;
    }
    out.created = true;
    const ByteWriter write = [&](std::string_view bytes) {
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f && out.error == 0) out.error = errno ? errno : EIO;
        return out.error == 0;
    };
    out.produced = produce(write);
    if (!out.ok()) return out;
    f.flush();
    if (!f) out.error = errno ? errno : EIO;
#endif
    return out;
}

}  // namespace

std::string pathText(const fs::path& path)
{
    const std::u8string u8 = path.u8string();
    return std::string(u8.begin(), u8.end());
}

namespace {

// Where the file name of a typed path begins, and where it ends once the dots and blanks at its
// end are dropped.
std::pair<std::size_t, std::size_t> typedFileName(std::string_view typed)
{
    const std::size_t slash = typed.find_last_of("/\\");
    const std::size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    std::size_t end = typed.size();
    while (end > nameStart && (typed[end - 1] == '.' || typed[end - 1] == ' ')) --end;
    return {nameStart, end};
}

}  // namespace

std::string refusedFileName(std::string_view typed)
{
    const auto [nameStart, end] = typedFileName(typed);
    const std::string name(typed.substr(nameStart));
    if (end == nameStart)
        return "Имя файла «" + name + "» не подходит: в нём нет ничего, кроме точек и пробелов. Введите другое имя.";
    if (typed[nameStart] == '.')
        return "Имя файла «" + name + "» начинается с точки: такой файл скрыт, и программа не покажет его в списке "
               "файлов. Введите имя, которое начинается не с точки.";
    return {};
}

std::string savedFileName(std::string_view typed, std::string_view suffix)
{
    if (!refusedFileName(typed).empty()) return {};
    const auto [nameStart, end] = typedFileName(typed);
    std::string name(typed.substr(0, end));
    if (suffix.empty()) return name;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    const std::size_t tail = suffix.size() + 1;
    bool hasSuffix = end - nameStart >= tail && name[end - tail] == '.';
    for (std::size_t i = 0; hasSuffix && i < suffix.size(); ++i) hasSuffix = lower(name[end - suffix.size() + i]) == lower(suffix[i]);
    if (!hasSuffix) {
        name += '.';
        name += suffix;
    }
    return name;
}

Result<std::string> readFileBytes(const fs::path& path, std::uintmax_t maxBytes)
{
    InputFile in = InputFile::open(path);
    if (in.fault() == InputFile::Fault::Missing) return fail("Файл " + quoted(path) + " не найден.");
    if (!in.isOpen()) return fail("Файл " + quoted(path) + " не может быть прочитан: " + in.reason() + ".");
    if (in.size() > maxBytes) return fail("Файл " + quoted(path) + " слишком велик.");
    std::string bytes(static_cast<std::size_t>(in.size()), '\0');
    const Result<std::size_t> got = in.read(bytes.data(), bytes.size(), quoted(path));
    if (!got) return fail(got.error());
    if (*got != bytes.size()) return fail("Не удалось прочитать файл " + quoted(path) + ": файл изменился при чтении.");
    return bytes;
}

std::string writeFailureReason(int error, const fs::path& folder)
{
    switch (error) {
    case ENOSPC:
#ifdef SV_POSIX_FILES
        if (detail::fileCalls().noFreeInodes(folder.c_str()))
            return "диск заполнен: на нём не осталось свободных индексных дескрипторов (места для новых файлов).";
#endif
        return "диск заполнен: на нём нет свободного места.";
#ifdef EDQUOT
    case EDQUOT:
        return "превышена дисковая квота.";
#endif
    case EROFS:
        return "файловая система " + quoted(folder) + " доступна только для чтения.";
    case EACCES:
    case EPERM:
        return "нет права записи в папку " + quoted(folder) + ".";
    case EFBIG:
        return "файл больше, чем допускает файловая система.";
    case EIO:
        return "ошибка ввода-вывода на диске.";
    case ENAMETOOLONG:
        return "слишком длинное имя файла.";
    case EMFILE:
    case ENFILE:
        return "открыто слишком много файлов.";
    case ENOENT:
    case ENOTDIR:
        return "папка " + quoted(folder) + " недоступна.";
    case EISDIR:
        return "под этим именем есть папка.";
    case EBUSY:
    case ETXTBSY:
        return "файл занят другой программой.";
    default:
        return "ошибка записи на диск (код ошибки " + std::to_string(error) + ").";
    }
}

FileProtection fileProtection(const fs::path& path)
{
#ifdef SV_POSIX_FILES
    struct stat file{};
    if (::lstat(path.c_str(), &file) != 0) return FileProtection::None;
#if defined(__linux__)
    if (S_ISREG(file.st_mode) || S_ISDIR(file.st_mode)) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            int flags = 0;
            const bool known = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
            ::close(fd);
            if (known && (flags & FS_IMMUTABLE_FL)) return FileProtection::Immutable;
            if (known && (flags & FS_APPEND_FL)) return FileProtection::AppendOnly;
        }
    }
#endif
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    struct stat dir{};
    const uid_t me = ::geteuid();
    if (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & S_ISVTX) && me != 0 && file.st_uid != me && dir.st_uid != me)
        return FileProtection::OwnersOnlyFolder;
#else
    (void)path;
#endif
    return FileProtection::None;
}

std::string replaceRefusalReason(const fs::path& path, FileProtection protection)
{
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    switch (protection) {
    case FileProtection::Immutable:
        return "файл " + quoted(path) + " защищён от изменений атрибутом «неизменяемый» (i): пока атрибут не снят, "
               "файл нельзя ни заменить, ни удалить.";
    case FileProtection::AppendOnly:
        return "файл " + quoted(path) + " защищён атрибутом «только дописывание» (a): его можно дополнять, но нельзя заменить.";
    case FileProtection::OwnersOnlyFolder:
        return "файл " + quoted(path) + " принадлежит другому пользователю, а в папке " + quoted(folder) +
               " файлы могут заменять только их владельцы.";
    case FileProtection::None: break;
    }
    return "нет права заменить файл " + quoted(path) + ".";
}

namespace {

// Gives the finished temporary the name `path` unless a file (or anything else) has that name:
// 0, or the system's error number, EEXIST when the name is taken. A rename that refuses a taken
// name is atomic; where the file system has none, a second link of the temporary is (the system
// refuses a link over an existing name); only where neither exists do the test and the rename
// follow one another.
int renameIntoFreeName(const fs::path& temporary, const fs::path& path)
{
#if defined(__linux__) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
#endif
#ifdef SV_POSIX_FILES
    if (::link(temporary.c_str(), path.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOSYS) return errno;
#endif
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found) return EEXIST;
    fs::rename(temporary, path, ec);
    return ec.value();
}

// A path followed as the system follows it when a write makes the folders it lacks: `resolved` is
// where it leads, absolute, the links among its existing parts followed; `missing` counts its last
// parts that are not there yet (the folders a write makes, and the file itself); `blocker` is the
// first existing part that is no folder although more of the path follows it (a file in the way),
// after which the rest of the path is taken as written.
struct PathWalk {
    fs::path resolved;
    int missing = 0;
    fs::path blocker;
};

// More links on one path than this is a loop, as the system says (ELOOP) past its own limit.
constexpr int kMostLinksFollowed = 40;

PathWalk walkPath(const fs::path& path)
{
    std::error_code ec;
    fs::path whole = fs::absolute(path.empty() ? fs::path(".") : path, ec);
    if (ec) whole = path;
#ifdef _WIN32
    // Windows takes ".." off a path by its text, before any folder is looked at.
    whole = whole.lexically_normal();
#endif
    PathWalk walk;
    walk.resolved = whole.root_path();
    std::deque<fs::path> rest;
    for (const fs::path& part : whole.relative_path()) rest.push_back(part);
    int links = 0;
    while (!rest.empty()) {
        const fs::path part = rest.front();
        rest.pop_front();
        if (part.empty() || part == ".") continue;
        if (!walk.blocker.empty()) {
            walk.resolved /= part;
            continue;
        }
        if (part == "..") {
            // A folder still to be made is made a real folder: ".." goes back to where it was made.
            walk.resolved = walk.resolved.parent_path();
            if (walk.missing > 0) --walk.missing;
            continue;
        }
        const fs::path next = walk.resolved / part;
        if (walk.missing > 0) {
            walk.resolved = next;
            ++walk.missing;
            continue;
        }
        const fs::file_status status = fs::symlink_status(next, ec);
        if (ec || status.type() == fs::file_type::not_found) {
            walk.resolved = next;
            walk.missing = 1;
            continue;
        }
        if (fs::is_symlink(status) && links < kMostLinksFollowed) {
            ++links;
            const fs::path target = fs::read_symlink(next, ec);
            if (!ec) {
                // The link's text stands in its place, read from the folder that holds the link.
                std::vector<fs::path> parts;
                for (const fs::path& p : target.is_absolute() ? target.relative_path() : target) parts.push_back(p);
                rest.insert(rest.begin(), parts.begin(), parts.end());
                if (target.is_absolute()) walk.resolved = target.root_path();
                continue;
            }
        }
        walk.resolved = next;
        const bool more = std::any_of(rest.begin(), rest.end(), [](const fs::path& p) { return !p.empty(); });
        if (more && !fs::is_directory(next, ec)) walk.blocker = next;
    }
    return walk;
}

bool isDotName(const fs::path& name) { return name.empty() || name == "." || name == ".."; }

// The folder a write of `path` puts its file into, walked; the file's name is not part of it.
PathWalk folderWalk(const fs::path& path)
{
    const fs::path folder = path.parent_path();
    return walkPath(folder.empty() ? fs::path(".") : folder);
}

// Makes a file in `folder` and removes it again: 0 when that went, else the system's error number.
int folderProbe(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return ENOTDIR;
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path probe = temporaryNameFor(folder / "write-probe", random);
        NewFile written = writeNewFile(probe, [](const ByteWriter&) { return true; });
        if (written.created) fs::remove(probe, ec);
        written.unlock();
        if (written.error != EEXIST) return written.error;
    }
    return EEXIST;
}

}  // namespace

fs::path writtenPath(const fs::path& path)
{
    if (isDotName(path.filename())) return walkPath(path).resolved;
    return folderWalk(path).resolved / path.filename();
}

std::string writeObstacle(const fs::path& path)
{
    const std::string failed = "Не удалось записать файл " + quoted(path) + ": ";
    if (isDotName(path.filename())) return failed + "в пути нет имени файла.";
    const PathWalk folder = folderWalk(path);
    if (!folder.blocker.empty()) return failed + quoted(folder.blocker) + " не является папкой.";
    const fs::path target = folder.resolved / path.filename();
    std::error_code ec;
    if (fs::is_directory(target, ec)) return failed + "под этим именем есть папка.";
    fs::path shownFolder = path.parent_path();
    if (shownFolder.empty()) shownFolder = ".";
    if (folder.missing == 0 && !fs::is_directory(folder.resolved, ec)) return failed + quoted(shownFolder) + " не является папкой.";
    // The folders still to be made are made in the nearest one there: that one must take them.
    fs::path there = folder.resolved;
    for (int k = 0; k < folder.missing; ++k) there = there.parent_path();
    if (const int error = folderProbe(there); error != 0) {
        const std::string reason = writeFailureReason(error, there);
        return failed + (folder.missing > 0 ? "не удалось создать папку " + quoted(shownFolder) + ": " + reason : reason);
    }
    if (folder.missing == 0 && fs::is_regular_file(target, ec))
        if (const FileProtection protection = fileProtection(target); protection != FileProtection::None)
            return failed + "не удалось заменить прежний файл: " + replaceRefusalReason(target, protection);
    return {};
}

Result<void> writeFileAtomically(const fs::path& path, std::string_view bytes, Overwrite overwrite)
{
    return writeFileAtomically(path, [bytes](const ByteWriter& write) { return write(bytes); }, overwrite);
}

namespace {
std::atomic<std::uint64_t> g_filesWrittenWhole{0};

// Removes each of `folders` (innermost first) that is empty, up to the first that is not.
void removeEmptyFolders(const std::vector<fs::path>& folders)
{
    std::error_code ec;
    for (const fs::path& f : folders)
        if (!fs::is_directory(f, ec) || !fs::is_empty(f, ec) || !fs::remove(f, ec)) break;
}
}  // namespace

std::uint64_t filesWrittenWhole() { return g_filesWrittenWhole.load(); }

Result<void> writeFileAtomically(const fs::path& path, const std::function<bool(const ByteWriter&)>& produce,
                                 Overwrite overwrite)
{
    const std::string failed = "Не удалось записать файл " + quoted(path) + ": ";
    std::error_code ec;
    if (isDotName(path.filename())) return fail(failed + "в пути нет имени файла.");
    // The file goes where the path leads once its missing folders are made, and only those are
    // made: "new/../a.bmp" writes "a.bmp" and leaves no folder "new" behind. The messages name the
    // path as it was given.
    const PathWalk walk = folderWalk(path);
    fs::path shownFolder = path.parent_path();
    if (shownFolder.empty()) shownFolder = ".";
    if (!walk.blocker.empty()) return fail(failed + quoted(walk.blocker) + " не является папкой.");
    const fs::path& folder = walk.resolved;
    const fs::path target = folder / path.filename();
    if (fs::is_directory(target, ec)) return fail(failed + "под этим именем есть папка.");
    // The folders this write makes, innermost first: a write that fails takes back those it left
    // empty, so that a refusal leaves no folder behind either.
    std::vector<fs::path> made;
    if (walk.missing > 0) {
        for (fs::path f = folder; !f.empty() && !fs::exists(f, ec); f = f.parent_path()) {
            made.push_back(f);
            if (f == f.parent_path()) break;
        }
        fs::create_directories(folder, ec);
        if (ec) {
            removeEmptyFolders(made);
            return fail(failed + "не удалось создать папку " + quoted(shownFolder) + ": " + writeFailureReason(ec.value(), folder));
        }
    }
    const auto failMade = [&made](const std::string& text) {
        removeEmptyFolders(made);
        return fail(text);
    };
    if (!fs::is_directory(folder, ec)) return failMade(failed + quoted(shownFolder) + " не является папкой.");

#ifdef SV_POSIX_FILES
    // What an earlier write of this file left behind when it was killed goes before it takes more room.
    removeAbandonedTemporaries(target);
#endif
    std::mt19937_64 random(std::random_device{}());
    fs::path temporary;
    NewFile written;
    // Another writer's temporary under the same name is the only reason to try another name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = temporaryNameFor(target, random);
        written = writeNewFile(temporary, produce);
        if (written.created || written.error != EEXIST) break;
    }
    if (!written.ok()) {
        if (written.created) fs::remove(temporary, ec);
        written.unlock();
        if (written.error == 0) return failMade(failed + "ошибка записи на диск.");
        return failMade(failed + writeFailureReason(written.error, folder));
    }

    if (overwrite == Overwrite::OnlyNew) {
        const int error = renameIntoFreeName(temporary, target);
        if (error != 0) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            written.unlock();
            if (error == EEXIST)
                return failMade(failed + "файл с этим именем появился уже после того, как имя было выбрано, а о его замене "
                                         "не спрашивали: он оставлен как был.");
            return failMade(failed + writeFailureReason(error, folder));
        }
        written.unlock();
        ++g_filesWrittenWhole;
        return {};
    }

    const fs::file_status old = fs::status(target, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), ec);

    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        written.unlock();
        // The folder took the new file, so a refused permission concerns the old one.
        const int error = ec.value();
        if (error == EPERM || error == EACCES)
            return failMade(failed + "не удалось заменить прежний файл: " + replaceRefusalReason(path, fileProtection(target)));
        return failMade(failed + "не удалось заменить прежний файл: " + writeFailureReason(error, folder));
    }
    written.unlock();
    ++g_filesWrittenWhole;
    return {};
}

bool sameFile(const fs::path& a, const fs::path& b)
{
    // Each path as the system would follow it, a write's missing folders made on the way: a path
    // through a folder not there yet may still lead back to an existing file ("new/../a.bmp").
    const PathWalk first = walkPath(a), second = walkPath(b);
    if (first.missing > 0 || second.missing > 0 || !first.blocker.empty() || !second.blocker.empty()) return false;
    std::error_code ec;
    return fs::exists(first.resolved, ec) && fs::exists(second.resolved, ec) && fs::equivalent(first.resolved, second.resolved, ec) &&
           !ec;
}

bool isFolderWritable(const fs::path& folder) { return folderProbe(folder) == 0; }

}  // namespace sv
