#pragma once
// A tool that reads standard input from a file must not write over that file: `cmd < a.txt` with
// an output that reaches a.txt would replace what it is still reading, or what the user keeps as
// its input.
#include <filesystem>
#include <string>

namespace sv {

// Whether standard input is a regular file and a write of `path` (followed as writtenPath follows
// it) would land on that very file (the same device and inode). False where standard input is a
// terminal, a pipe or no file, and on systems without POSIX file identities.
bool writesOverStandardInput(const std::filesystem::path& path);

// The streams a command writes besides its files: standard output (1) and standard error (2).
enum class StandardStream { Output = 1, Error = 2 };
// Whether the stream is the regular file at `path`, followed as a read follows it (the same device
// and inode): `cmd a.bmp >> a.bmp` would append to a file the command reads. False where the stream
// is a terminal, a pipe or no file, and on systems without POSIX file identities.
bool standardStreamIsFile(StandardStream stream, const std::filesystem::path& path);

// Whether the stream is the regular file standard input reads (`cmd < a.txt 2>> a.txt`).
bool standardStreamIsStandardInput(StandardStream stream);

// The refusal of a tool about to write `output` ("standard output" or a path as shown) over the
// file standard input reads: "… is standard input, which the command reads: …"; empty when the
// output is not that file.
std::string standardInputOverwrite(const std::filesystem::path& output);
// The same for standard output, then standard error: a tool that reads standard input from a file
// asks this before it writes anything to either, and says the refusal on a stream that is not it.
std::string standardOutputOverwrite();

}  // namespace sv
