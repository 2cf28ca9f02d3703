/*
 * Answers whether a stream or an output path is the very file standard input reads, and words the
 * refusal when it is. Files are compared by what the system reports about them, so two spellings
 * or links of one file still match. The two overwrite functions build on the tests and return an
 * empty text when nothing stands in the way. Without POSIX file identities each test answers
 * false, so nothing is refused there.
 */
#include "engine/core/standard_input.h"

#include "engine/core/text_file.h"

#if defined(__unix__) || defined(__APPLE__)
#include <sys/stat.h>
#include <unistd.h>
#define SV_POSIX_STDIN 1
#endif

namespace sv {

namespace {

#ifdef SV_POSIX_STDIN
// The identity of the regular file standard input reads, if it reads one.
bool standardInputFile(struct stat& in) { return fstat(STDIN_FILENO, &in) == 0 && S_ISREG(in.st_mode); }

// Both numbers are needed: an inode number is unique only within its device.
bool sameIdentity(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }
#endif

}  // namespace

bool writesOverStandardInput(const std::filesystem::path& path)
{
#ifdef SV_POSIX_STDIN
    struct stat in {};
    if (!standardInputFile(in)) return false;
    struct stat out {};
    // A link under the file's own name is replaced by the write, not followed: lstat.
    return lstat(writtenPath(path).c_str(), &out) == 0 && sameIdentity(in, out);
#else
    (void)path;
    return false;
#endif
}

bool standardStreamIsStandardInput(StandardStream stream)
{
#ifdef SV_POSIX_STDIN
    struct stat in {};
    struct stat out {};
    // The order matters: standardInputFile fills `in`, which sameIdentity then compares.
    return standardInputFile(in) && fstat(static_cast<int>(stream), &out) == 0 && sameIdentity(in, out);
#else
    (void)stream;
    return false;
#endif
}

bool standardStreamIsFile(StandardStream stream, const std::filesystem::path& path)
{
#ifdef SV_POSIX_STDIN
    struct stat written {};
    struct stat read {};
    // Unlike writesOverStandardInput this uses stat, which follows a link in the last part of the
    // path, as opening it for reading would.
    return fstat(static_cast<int>(stream), &written) == 0 && S_ISREG(written.st_mode) && stat(path.c_str(), &read) == 0 &&
           sameIdentity(written, read);
#else
    (void)stream;
    (void)path;
    return false;
#endif
}

namespace {
std::string refusal(const std::string& output)
{
    return output + " is standard input, which the command reads: it never writes over a file it reads, and nothing was written";
}
}  // namespace

std::string standardInputOverwrite(const std::filesystem::path& output)
{
    return writesOverStandardInput(output) ? refusal(pathText(output)) : std::string();
}

std::string standardOutputOverwrite()
{
    // Output is asked first, so when both streams are the input file the refusal names standard
    // output.
    if (standardStreamIsStandardInput(StandardStream::Output)) return refusal("standard output");
    if (standardStreamIsStandardInput(StandardStream::Error)) return refusal("standard error");
    return {};
}

}  // namespace sv
