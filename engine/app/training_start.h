#pragma once
// The start of a new training run: the question whether the selections come from the project
// file or stay as the result windows hold them, and the activation kind that fits the result type.
#include <filesystem>
#include <string>

#include "engine/network/network_settings.h"
#include "engine/network/project_reader.h"

namespace sv {

struct Session;

// The question's text: one block per open image object with an ellipse or a rectangle
// selection (none for a point or the whole image), then the question. CR LF line ends.
std::string selectionQuestionText(const Session& session);
// The same question over the reference objects of a project the network window shows: the
// selections a run on that project keeps.
std::string selectionQuestionText(const NetworkSettings& project, char decimalSeparator);

// The activation kind made to fit the result type: the two sigmoids swap by the non-negative
// switch for the pseudo-depths (4, 5); the direction types 6, 9, 10, 11 take the symmetric one.
void fitActivationKindToResultType(NetworkSettings& net);

// The network window's activation switch (12, 13, 14 or 16) whose family holds activation kind
// `kind`; 0 for a kind of none.
int activationSwitchOf(int kind);

// The temperature as the network window's field shows it: whole values without decimals, others
// with two, or with as many more as it takes to read back as the temperature held (0.001 is not
// shown as "0.00", which the field would read as 0).
std::string temperatureFieldText(double temperature, char decimalSeparator);

// A project's network settings as the network window holds them once it has loaded them: the
// window shows them through its switches and fields, whose handlers store their own readings. The
// activation kind is fitted to the result type and then becomes its switch's member under that
// type; a result type that forces a direction range sets it; the temperature is the one its field
// gives back to a run's start. The window's load and the command line's training both take a read
// project through here, so that they train the same network.
void settleLoadedNetworkSettings(NetworkSettings& net, char decimalSeparator);

// The settings a network window holds once it has opened with no project in force: its loading
// makes the result type the depth, the direction range (−π/2; π/2], the activation the sigmoid and
// the regularization the depth's; the rest keeps the program's start values.
NetworkSettings freshNetworkWindowSettings();

// What a project's open reads over: every value a project gives or leaves unset is `fresh`'s (a
// program just started, or a network window just opened, before any project), so that a project
// opened after another carries nothing of that one; of `held`, the settings in force now, only the
// state no project holds is kept: the run's iteration count and flags and the window's field state.
NetworkSettings projectOpenBase(const NetworkSettings& fresh, const NetworkSettings& held);

// A recognition project loaded for training as the network window loads it, by its button and at
// a new run's start: the file read over `start` (a fresh window's for the button and the command
// line; the settings the window holds for a new run's start), its annealing block taken, then the
// settings settled as above.
// `startTemperature` receives the file's temperature. The window, `train` and `project` all load a
// project for training through here, so that they train on the same settings. `bytes`, when given,
// receives the file's bytes.
ProjectReadOutcome loadTrainingProject(const std::filesystem::path& path, const NetworkSettings& start,
                                       float& startTemperature, char decimalSeparator, const ProjectReporter& report,
                                       std::string* bytes = nullptr);

}  // namespace sv
