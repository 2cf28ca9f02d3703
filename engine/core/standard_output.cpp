#include "engine/core/standard_output.h"

#include "engine/core/standard_input.h"

#include <csignal>
#include <cstdio>
#include <iostream>

namespace sv {

std::string standardOutputFailure()
{
    std::cout.flush();
    // The C stream keeps its error once a write failed, whichever stream wrote.
    const bool cFailed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    if (std::cout && !cFailed) return {};
    return "standard output could not be written";
}

int finishStandardOutput(int code, const std::string& lost)
{
    const std::string failure = standardOutputFailure();
    if (failure.empty()) return code;
    // Standard error that is the file standard input reads is written nothing into.
    if (!standardStreamIsStandardInput(StandardStream::Error))
        std::cerr << "error: " << failure << (lost.empty() ? "" : ": " + lost) << '\n';
    return code != 0 ? code : 1;
}

void failWritesOverTheSizeLimit()
{
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

std::string keptFilesText(std::string_view said, const std::vector<std::string>& files)
{
    if (files.empty()) return {};
    std::string text = !said.empty() && said.back() == '.' ? " The " : "; the ";
    text += files.size() == 1 ? "file the command wrote before is kept: " : "files the command wrote before are kept: ";
    for (std::size_t i = 0; i < files.size(); ++i) text += (i ? ", " : "") + files[i];
    return text;
}

}  // namespace sv
