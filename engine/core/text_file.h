#pragma once
// Whole-file reads and atomic replacements for the program's small files.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/result.h"

namespace sv {

// The path as UTF-8 text for messages.
std::string pathText(const std::filesystem::path& path);

// All bytes of a regular file of at most maxBytes bytes; a missing, unreadable or larger file gives
// an error naming it, and so does anything else under the name (a folder, a named pipe, a device),
// refused before it is opened (InputFile).
Result<std::string> readFileBytes(const std::filesystem::path& path, std::uintmax_t maxBytes);

// The name a save writes for the name a user typed. Dots and blanks at the end of the file name
// are dropped: they name no suffix (and Windows drops them itself). Then `suffix` (without its
// dot) is added unless the name already ends in it, letter case aside, whatever other dots it
// holds: "exp 12.05" gives "exp 12.05.txp", "map." and "map " give "map.bmp", "map.png" gives
// "map.png.bmp". Only the file name counts, after the last "/" or "\": a dot in a folder's name
// is no suffix. Empty for a name refusedFileName refuses.
std::string savedFileName(std::string_view typed, std::string_view suffix);

// Why a typed name gives no file to write, as a message says it, naming the file name typed; empty
// when it gives one. Refused: a name of dots and blanks only (nothing is left once those at its end
// are dropped), and a name that begins with a dot, which would be a hidden file that no file list
// of the program shows, so that the program could not read back what it wrote.
std::string refusedFileName(std::string_view typed);

// What a write may do to a file it finds under its name. A save whose user was not asked about
// replacing a file (there was none when the name was chosen) writes OnlyNew: a file that has
// appeared under the name since then stays as it is, and the write fails saying so.
enum class Overwrite { Replace, OnlyNew };

// Replaces the file at `path` with `bytes`: they are written to a new file in the same folder,
// flushed to the disk and renamed over the old one, so that the old file stays whole when anything
// fails. The file goes where writtenPath says, and the folders missing on the way there are
// created (only those: "new/../a.bmp" makes no folder "new"); the old file's permissions are kept. The temporary's name is
// never longer than the target's (past a short minimum), so any name the file system allows can be
// written. Temporaries of the same target that an earlier writer left behind (it was killed, or
// its program ended mid-write) are removed first; those of a writer still at work are kept.
// OnlyNew gives the finished file its name only while no file has it (atomically where the file
// system allows).
Result<void> writeFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                                 Overwrite overwrite = Overwrite::Replace);

// How many files writeFileAtomically has written in this process: a tool whose write failed tells
// by it whether the work that failed had written any file before.
std::uint64_t filesWrittenWhole();

// The same for content made piece by piece, so that a large file need not be held in memory
// whole: `produce` hands every piece in order to the writer it is given, which answers false once
// a write has failed (the rest may then be skipped); `produce` answers false when it failed.
using ByteWriter = std::function<bool(std::string_view)>;
Result<void> writeFileAtomically(const std::filesystem::path& path, const std::function<bool(const ByteWriter&)>& produce,
                                 Overwrite overwrite = Overwrite::Replace);

// What keeps a file from being replaced although its folder takes new files: an attribute of the
// file system that forbids changing it (immutable) or allows only appending to it, or a folder in
// which only a file's owner may replace it (the sticky bit) when the file is another user's.
enum class FileProtection { None, Immutable, AppendOnly, OwnersOnlyFolder };
FileProtection fileProtection(const std::filesystem::path& path);
// Why the replacement of the file at `path` was refused, naming the file and its protection; a
// sentence for the user.
std::string replaceRefusalReason(const std::filesystem::path& path, FileProtection protection);

// Whether two paths name one existing file, however each is written: "./a.bmp" and "a.bmp", an
// absolute path, a path through a link or a second link of the file, and a path through folders
// not there yet, followed as a write follows it once it has made them ("new/../a.bmp" is "a.bmp").
// A path that names no file is the same file as none: a write to it replaces nothing.
bool sameFile(const std::filesystem::path& a, const std::filesystem::path& b);

// Where a write of `path` puts its file, made absolute: its folders followed as the system follows
// them (links among the existing ones; a folder not there yet is made, so that a ".." after it goes
// back to where it was made), the file's own name as given (a link under that name is replaced by
// the write, not followed). writeFileAtomically writes there.
std::filesystem::path writtenPath(const std::filesystem::path& path);

// Why writeFileAtomically could not write `path`, found without writing or making anything (a
// probe file is made in the folder and removed again): a folder under the file's name, a file
// where a folder of its path should be, a folder that takes no new file (a missing permission, a
// read-only or full file system), the nearest existing folder above missing ones likewise, a file
// there that is protected from replacement. The writer's own sentence, naming the file as given;
// empty when nothing stands in the way. A command with several files to write asks it of each
// before writing the first, so that a refusal leaves nothing behind.
std::string writeObstacle(const std::filesystem::path& path);

// Probes a folder by creating a new file in it and removing it again.
bool isFolderWritable(const std::filesystem::path& folder);

// Why a write into `folder` failed, from the system's error number: a full disk, a disk without free
// inodes, a quota, a read-only file system, a missing permission, …; a sentence for the user.
std::string writeFailureReason(int error, const std::filesystem::path& folder);

namespace detail {
// The system calls the writer makes. Tests replace them to fail as a full, read-only or over-quota
// disk would; the program never changes them.
struct FileCalls {
    int (*open)(const char* path, int flags, unsigned mode);
    long (*write)(int fd, const void* bytes, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    // Whether the file system holding `folder` has no inode left for a new file.
    bool (*noFreeInodes)(const char* folder);
};
FileCalls& fileCalls();
}  // namespace detail

}  // namespace sv
