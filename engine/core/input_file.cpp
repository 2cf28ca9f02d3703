/*
 * Opens regular files through POSIX calls and turns system errors into a fault kind and a Russian
 * clause for messages. The static open checks the name, opens it, checks the descriptor again, and
 * only then stores it in the object, so a refused object keeps fd_ at -1 and carries fault_ and
 * reason_ instead. read tests fd_ first and then advances the file position. Moves hand the
 * descriptor over, so one object at a time closes it.
 */
#include "engine/core/input_file.h"

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sv {

std::string notRegularFileReason(unsigned mode)
{
    if (S_ISDIR(mode)) return "это папка";
    if (S_ISFIFO(mode)) return "это именованный канал, а не обычный файл";
    if (S_ISSOCK(mode)) return "это сокет, а не обычный файл";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "это устройство, а не обычный файл";
    return "это не обычный файл";
}

namespace {

// ENOTDIR counts as Missing: a component in the middle of the path is not a folder, so nothing can
// exist under that name.
InputFile::Fault faultOf(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR: return InputFile::Fault::Missing;
    case EACCES:
    case EPERM: return InputFile::Fault::Denied;
    default: return InputFile::Fault::Other;
    }
}

std::string reasonOf(int error)
{
    switch (faultOf(error)) {
    case InputFile::Fault::Missing: return "файл не существует";
    case InputFile::Fault::Denied: return "нет права на чтение файла";
    default: break;
    }
    // These codes stay Fault::Other for the caller, but get a clause of their own; the rest show
    // the bare number.
    if (error == ELOOP) return "ссылки на файл замыкаются в круг";
    if (error == ENAMETOOLONG) return "слишком длинное имя файла";
    if (error == EMFILE || error == ENFILE) return "открыто слишком много файлов";
    return "ошибка чтения (код ошибки " + std::to_string(error) + ")";
}

}  // namespace

InputFile InputFile::open(const std::filesystem::path& path)
{
    InputFile f;
    const auto refuse = [&f](Fault fault, std::string reason) {
        f.fault_ = fault;
        f.reason_ = std::move(reason);
        return std::move(f);
    };
    // What the name stands for is asked first: opening a named pipe for reading waits for a writer.
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) {
        // errno is copied before the strings are built, because a later library call may overwrite
        // it.
        const int error = errno;
        return refuse(faultOf(error), reasonOf(error));
    }
    if (!S_ISREG(st.st_mode))
        return refuse(S_ISDIR(st.st_mode) ? Fault::Directory : Fault::NotRegular, notRegularFileReason(st.st_mode));
    // The name may have been given to a pipe since: opened without waiting, and asked again.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        const int error = errno;
        return refuse(faultOf(error), reasonOf(error));
    }
    // fstat answers for the file actually opened, whatever the name points to by now, and it also
    // supplies the size stored below.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // The descriptor is not in f yet, so f's destructor would not close it; it has to be
        // closed by hand here.
        const unsigned mode = st.st_mode;
        ::close(fd);
        return refuse(S_ISDIR(mode) ? Fault::Directory : Fault::NotRegular, notRegularFileReason(mode));
    }
    // A regular file never blocks; the flag goes so that reads behave as usual everywhere.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    f.fd_ = fd;
    f.size_ = st.st_size > 0 ? static_cast<std::uintmax_t>(st.st_size) : 0;
    return f;
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(other.size_), fault_(other.fault_), reason_(std::move(other.reason_))
{
}

InputFile& InputFile::operator=(InputFile&& other) noexcept
{
    // Without this test a self-move would close the descriptor the object still needs.
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = other.size_;
        fault_ = other.fault_;
        reason_ = std::move(other.reason_);
    }
    return *this;
}

InputFile::~InputFile()
{
    if (fd_ >= 0) ::close(fd_);
}

Result<std::size_t> InputFile::read(void* into, std::size_t count, const std::string& shownName)
{
    if (fd_ < 0) return fail("Файл " + shownName + " не открыт для чтения.");
    auto* p = static_cast<char*>(into);
    std::size_t done = 0;
    // The system may return fewer bytes than asked, so the loop goes on until count is reached or
    // the file ends; a call interrupted by a signal is simply repeated.
    while (done < count) {
        const ssize_t n = ::read(fd_, p + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int error = errno;
            return fail("Файл " + shownName + " не может быть прочитан: " + reasonOf(error) + ".");
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

}  // namespace sv
