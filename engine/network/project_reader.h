#pragma once
// Reader of recognition projects (*.txp): the network settings and the reference objects of known
// shape. Keys are found wherever they stand in a line (a 14-character window slides along it), so
// hand-edited files with explanations around the values still read. Every recognised value is
// echoed for the network window; problems are reported through a callback as they are met.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/number_parsers.h"
#include "engine/network/network_settings.h"

namespace sv {

struct ProjectMessage {
    enum Kind { Notice, Warning, Fatal };
    Kind kind = Notice;
    std::string title;  // empty for the run-time fault report
    std::string text;
};
using ProjectReporter = std::function<void(const ProjectMessage&)>;

struct ProjectReadOutcome {
    bool ok = false;          // read to its end without a fatal error
    NetworkSettings values;   // the settings and reference objects as read (only valid when ok)
    int NetObjectIndex = 1;   // object of the last block
    std::string echo;         // what the network window's text box shows, lines ended by "\r\n"
    bool temperatureRead = false;
    bool eightConnectedRead = false;  // a line set the eight-connected setting, on or off
    int regularizationRead = 0;  // the last regularization type read, 0 none
    // The activation kind as the file's last activation line names it, before anything takes it
    // for another; nothing when the file has no such line.
    std::optional<int> activationKindRead;
    // What holds once the project is taken (an addition kept as another single): not reported while
    // reading, but told by the caller once nothing refuses the project any more, after its
    // questions, so that a project refused or declined announces nothing in force.
    std::vector<ProjectMessage> noticesIfTaken;
};

// Reads the project text `bytes` (UTF-8 or Windows-1251, any line ends). `start` is what the
// settings hold now; slots that no object line names keep it, while an object line starts its
// object as a new one (ReferenceObject{}): every value of it (geometry, foci direction, rule,
// weights, addition, approximation, every frame path with the compensator frames and backgrounds)
// is what its block gives, or a new object's where the block gives none. `netObjectIndex` receives
// the object's lines met before the first object line. `fileName` names the file in the fault report.
ProjectReadOutcome readProjectText(std::string_view bytes, const std::string& fileName, const NetworkSettings& start,
                                   int netObjectIndex, char decimalSeparator, const ProjectReporter& report);

// The same for a file; a file that cannot be read is reported as a fatal message. `bytes`, when
// given, receives the file's bytes as read.
ProjectReadOutcome readProjectFile(const std::filesystem::path& path, const NetworkSettings& start,
                                   int netObjectIndex, char decimalSeparator, const ProjectReporter& report,
                                   std::string* bytes = nullptr);

// A fault met reading a project, as the reader reports it: the file, the fault's number (6 for a
// value too large or too small to hold, 13 for a value that is no number) and its description; the description of a
// fault on a line says what went wrong and then quotes the line.
std::string projectFaultText(const std::string& fileName, int number, const std::string& description);
std::string projectLineFault(const std::string& what, const std::string& lineText);

// What every reader of a project (the reader above and the training's re-read of the annealing
// lines) says of a value that does not read as a number, error 13: the value as the reader took it,
// quoted, or that it is empty, and what is wrong with it. `how`, when not empty, says how the reader
// came to take that text where the line alone does not show it (a key with no "=" after it, one that
// reads only a few characters, one standing inside its line); an empty value without it is one
// with nothing written after its "=".
std::string notANumberText(const std::string& taken, const std::string& how);

// True when a project line names a frame file: it holds ":\" (a drive path) or, after an optional
// "-", is an absolute path of this system.
bool isProjectPathLine(std::u32string_view lineWithoutLeadingBlanks);

}  // namespace sv
