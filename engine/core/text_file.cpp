#include "engine/core/text_file.h"

#include <cerrno>
#include <fstream>
#include <functional>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>
#define SV_POSIX_FILES 1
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

// A name in the same folder that no other writer uses: the rename stays within one file system.
fs::path temporaryNameFor(const fs::path& target, std::mt19937_64& random)
{
    static constexpr char kHex[] = "0123456789abcdef";
    std::string suffix;
    std::uint64_t r = random();
    for (int i = 0; i < 16; ++i, r >>= 4) suffix += kHex[r & 0xF];
    fs::path name = target;
    name.replace_filename("." + target.filename().string() + ".tmp-" + suffix);
    return name;
}

// How writing a new file went: `created` once the file exists (it must then be removed on failure),
// `error` the system's error number of the step that failed, 0 when the bytes are on the disk;
// `produced` false when the content's maker gave up without a write failing.
struct NewFile {
    bool created = false;
    int error = 0;
    bool produced = true;
    bool ok() const { return error == 0 && produced; }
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
    out.created = true;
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

Result<std::string> readFileBytes(const fs::path& path, std::uintmax_t maxBytes)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return fail("Файл " + quoted(path) + " не найден.");
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec) return fail("Не удалось прочитать файл " + quoted(path) + ".");
    if (size > maxBytes) return fail("Файл " + quoted(path) + " слишком велик.");
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("Не удалось открыть файл " + quoted(path) + ".");
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    if (static_cast<std::uintmax_t>(in.gcount()) != size)
        return fail("Не удалось прочитать файл " + quoted(path) + ".");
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

Result<void> writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    return writeFileAtomically(path, [bytes](const ByteWriter& write) { return write(bytes); });
}

Result<void> writeFileAtomically(const fs::path& path, const std::function<bool(const ByteWriter&)>& produce)
{
    const std::string failed = "Не удалось записать файл " + quoted(path) + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fail(failed + "под этим именем есть папка.");
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return fail(failed + "не удалось создать папку " + quoted(folder) + ": " + writeFailureReason(ec.value(), folder));
    }
    if (!fs::is_directory(folder, ec)) return fail(failed + quoted(folder) + " не является папкой.");

    std::mt19937_64 random(std::random_device{}());
    fs::path temporary;
    NewFile written;
    // Another writer's temporary under the same name is the only reason to try another name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        temporary = temporaryNameFor(path, random);
        written = writeNewFile(temporary, produce);
        if (written.created || written.error != EEXIST) break;
    }
    if (!written.ok()) {
        if (written.created) fs::remove(temporary, ec);
        if (written.error == 0) return fail(failed + "ошибка записи на диск.");
        return fail(failed + writeFailureReason(written.error, folder));
    }

    const fs::file_status old = fs::status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), ec);

    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(failed + "не удалось заменить прежний файл: " + writeFailureReason(ec.value(), folder));
    }
    return {};
}

bool isFolderWritable(const fs::path& folder)
{
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) return false;
    std::mt19937_64 random(std::random_device{}());
    for (int attempt = 0; attempt < 8; ++attempt) {
        const fs::path probe = temporaryNameFor(folder / "write-probe", random);
        const NewFile written = writeNewFile(probe, [](const ByteWriter&) { return true; });
        if (written.created) fs::remove(probe, ec);
        if (written.error != EEXIST) return written.error == 0;
    }
    return false;
}

}  // namespace sv
