#pragma once
// Opening a file for reading. Every reader of the program (frames, projects, weights, settings,
// tips) opens its file here, so that only a regular file is ever opened: a named pipe would block
// the reader until some other program wrote to it, and a device could block or never end.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/result.h"

namespace sv {

class InputFile {
public:
    // Why a file cannot be read, for a message that names the file.
    enum class Fault {
        None,
        Missing,      // nothing under that name (or a link to nothing)
        Directory,    // a folder
        NotRegular,   // a named pipe, a socket, a device
        Denied,       // no permission to read it
        Other,        // any other refusal of the system
    };

    // `path` opened for reading when it is a regular file (a link to one counts). Anything else is
    // refused from what the file system says of it, before it is opened.
    static InputFile open(const std::filesystem::path& path);

    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    bool isOpen() const { return fd_ >= 0; }
    Fault fault() const { return fault_; }
    // The refusal as a clause of a sentence naming the file, such as "это именованный канал, а не
    // обычный файл"; empty for an open file.
    const std::string& reason() const { return reason_; }
    // The file's length when it was opened.
    std::uintmax_t size() const { return size_; }

    // Reads up to `count` bytes: fewer only at the end of the file. An error of the system gives
    // a message naming the file (`shownName`).
    Result<std::size_t> read(void* into, std::size_t count, const std::string& shownName);

private:
    int fd_ = -1;
    std::uintmax_t size_ = 0;
    Fault fault_ = Fault::None;
    std::string reason_;
};

// The clause for a thing that is not a regular file, from its stat mode bits ("это папка", "это
// именованный канал, а не обычный файл", "это устройство, а не обычный файл", ...).
std::string notRegularFileReason(unsigned mode);

}  // namespace sv
