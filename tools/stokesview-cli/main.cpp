// stokesview-cli SUBCOMMAND [options]: the program's computations from the command line.
#include <algorithm>
#include <iostream>
#include <map>
#include <string_view>

#include "engine/core/memory_need.h"
#include "engine/core/standard_output.h"
#include "tools/stokesview-cli/cli.h"

namespace sv::cli {
std::map<std::string, CommandEntry>& registry();
}

namespace {

int usage(std::ostream& out)
{
    out << "usage: stokesview-cli SUBCOMMAND [options]\n"
        << sv::cli::commonOptionsLine(sv::cli::kAllCommon)
        << "(a subcommand takes those of them its --help lists)\n"
           "subcommands:\n";
    for (const auto& [name, entry] : sv::cli::registry()) out << "  " << name << "  " << entry.summary << '\n';
    return 2;
}

int run(int argc, char** argv)
{
    if (argc < 2) return usage(std::cerr);
    const std::string name = argv[1];
    if (name == "--help" || name == "-h" || name == "help") {
        usage(std::cout);
        return 0;
    }
    const auto& commands = sv::cli::registry();
    const auto it = commands.find(name);
    if (it == commands.end()) {
        sv::cli::error("unknown subcommand " + name);
        return usage(std::cerr);
    }
    sv::cli::Args args(argv + 2, argv + argc);
    sv::cli::holdStreamsFromInputs(args);
    // --help answers with the subcommand's summary and every option it takes.
    const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                      std::find(args.begin(), args.end(), "-h") != args.end();
    if (help) {
        std::cout << "stokesview-cli " << name << ": " << it->second.summary << '\n' << it->second.options;
        // The words on a frame set where the command takes one.
        std::cout << sv::cli::commonOptionsLine(it->second.common, std::string_view(it->second.options).find("FRAME0") != std::string_view::npos);
        return 0;
    }
    try {
        return it->second.run(args);
    } catch (const sv::OutOfMemory& e) {
        return sv::cli::error(e.what());
    } catch (const std::bad_alloc&) {
        // The window says the same when a command runs out of memory.
        return sv::cli::error(sv::outOfMemoryText(sv::cli::objectNeed()));
    } catch (const std::exception& e) {
        return sv::cli::error(e.what());
    }
}

}  // namespace

// A command whose printed answers could not be written fails, whatever it computed; the files a
// command wrote before it printed what it did are kept and said to be.
int main(int argc, char** argv)
{
    sv::failWritesOverTheSizeLimit();
    const int code = run(argc, argv);
    if (sv::cli::standardOutputRefused()) return code;
    return sv::finishStandardOutput(code, sv::cli::filesWritten() ? "what the command printed is lost (the files it wrote are kept)"
                                                                  : "what the command printed is lost");
}
