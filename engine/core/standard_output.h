#pragma once
// The end of a command-line tool whose answers go to standard output: answers that could not be
// written are a failure, never a success with nothing to show.
#include <string>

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

}  // namespace sv
