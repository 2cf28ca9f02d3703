#include "engine/core/text_file.h"

#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#define SV_POSIX_FILES 1
#endif

namespace sv {
namespace fs = std::filesystem;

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

// Creates `file` (which must not exist) holding the pieces, flushed to the disk. Each piece
// starts going to the disk as soon as it is written, while the next one is made. `aborted` when
// the maker of the pieces gave up.
bool writeNewFile(const fs::path& file, const PieceMaker& nextPiece, bool& created, bool& aborted)
{
    created = false;
#ifdef SV_POSIX_FILES
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    created = true;
    off_t offset = 0;
    for (;;) {
        const std::optional<std::string_view> next = nextPiece();
        aborted = !next;
        if (!next || next->empty()) break;
        const std::string_view piece = *next;
        const char* p = piece.data();
        std::size_t left = piece.size();
        while (left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ::close(fd);
                return false;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
#if defined(__linux__)
        ::sync_file_range(fd, offset, static_cast<off_t>(piece.size()), SYNC_FILE_RANGE_WRITE);
#endif
        offset += static_cast<off_t>(piece.size());
    }
    if (aborted) {
        ::close(fd);
        return false;
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
#else
    std::error_code ec;
    if (fs::exists(file, ec)) return false;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    created = true;
    for (;;) {
        const std::optional<std::string_view> next = nextPiece();
        aborted = !next;
        if (!next || next->empty()) break;
        out.write(next->data(), static_cast<std::streamsize>(next->size()));
    }
    out.flush();
    return static_cast<bool>(out) && !aborted;
#endif
}

// The pieces of bytes already made: all of them at once.
PieceMaker onePiece(std::string_view bytes)
{
    return [bytes, given = false]() mutable -> std::optional<std::string_view> {
        if (given) return std::string_view();
        given = true;
        return bytes;
    };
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

Result<void> writeFileAtomically(const fs::path& path, std::string_view bytes)
{
    return writeFileAtomically(path, onePiece(bytes));
}

Result<void> writeFileAtomically(const fs::path& path, const PieceMaker& nextPiece)
{
    const std::string failed = "Не удалось записать файл " + quoted(path) + ": ";
    std::error_code ec;
    if (fs::is_directory(path, ec)) return fail(failed + "под этим именем есть папка.");
    fs::path folder = path.parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::exists(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) return fail(failed + "не удалось создать папку " + quoted(folder) + ".");
    }
    if (!fs::is_directory(folder, ec)) return fail(failed + quoted(folder) + " не является папкой.");

    std::mt19937_64 random(std::random_device{}());
    fs::path temporary;
    bool created = false;
    bool written = false;
    bool aborted = false;
    for (int attempt = 0; attempt < 8 && !created; ++attempt) {
        temporary = temporaryNameFor(path, random);
        written = writeNewFile(temporary, nextPiece, created, aborted);
    }
    if (!created) return fail(failed + "нет права записи в папку " + quoted(folder) + ".");
    if (!written) {
        fs::remove(temporary, ec);
        return fail(failed + (aborted ? "его содержимое не удалось построить." : "ошибка записи на диск."));
    }

    const fs::file_status old = fs::status(path, ec);
    if (!ec && fs::is_regular_file(old)) fs::permissions(temporary, old.permissions(), ec);

    fs::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return fail(failed + "не удалось заменить прежний файл.");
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
        bool created = false, aborted = false;
        const bool written = writeNewFile(probe, onePiece({}), created, aborted);
        if (created) fs::remove(probe, ec);
        if (written) return true;
        if (created) return false;
    }
    return false;
}

}  // namespace sv
