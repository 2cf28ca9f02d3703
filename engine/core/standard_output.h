#pragma once
// The end of a command-line tool whose answers go to standard output: answers that could not be
// written are a failure, never a success with nothing to show.
#include <string>
#include <string_view>
#include <vector>

namespace sv {

// Flushes standard output (the C++ stream and the C stream beneath it). Empty when everything
// written so far reached it; otherwise "standard output could not be written" (the system's reason
// is not kept by the streams once a write failed, so none is given).
std::string standardOutputFailure();

// The exit code of a tool that ends with `code`: where standard output failed, the failure is said
// on standard error as "error: …" (with `lost`, what was not printed; nothing where standard error
// is the file standard input reads) and the code is 1 unless it already was a failure.
int finishStandardOutput(int code, const std::string& lost);

// For a tool that writes files: a file over the size limit the user set (`ulimit -f`) fails its
// write, which the tool says, instead of the system ending the tool in silence with a half-written
// file behind.
void failWritesOverTheSizeLimit();

// What a tool's failure `said` goes on to say of the files it had written before (kept where they
// are): " The file the command wrote before is kept: a.bmp" after a sentence, "; the files the
// command wrote before are kept: a.bmp, b.bmp" after a clause; empty when it wrote none.
std::string keptFilesText(std::string_view said, const std::vector<std::string>& files);

}  // namespace sv
