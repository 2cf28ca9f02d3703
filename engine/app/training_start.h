#pragma once
// The start of a new training run: the question whether the selections come from the project
// file or stay as the result windows hold them, and the activation kind that fits the result type.
#include <string>

#include "engine/network/network_settings.h"

namespace sv {

struct Session;

// The question's text: one block per open image object with an ellipse or a rectangle
// selection (none for a point or the whole image), then the question. CR LF line ends.
std::string selectionQuestionText(const Session& session);

// The activation kind made to fit the result type: the two sigmoids swap by the non-negative
// switch for the pseudo-depths (4, 5); the direction types 6, 9, 10, 11 take the symmetric one.
void fitActivationKindToResultType(NetworkSettings& net);

// The network window's activation switch (12, 13, 14 or 16) whose family holds activation kind
// `kind`; 0 for a kind of none.
int activationSwitchOf(int kind);

// The temperature as the network window's field shows it: whole values without decimals, others
// with two.
std::string temperatureFieldText(double temperature, char decimalSeparator);

// A project's network settings as the network window holds them once it has loaded them: the
// window shows them through its switches and fields, whose handlers store their own readings. The
// activation kind is fitted to the result type and then becomes its switch's member under that
// type; a result type that forces a direction range sets it; the temperature is the one its field
// gives back to a run's start. The window's load and the command line's training both take a read
// project through here, so that they train the same network.
void settleLoadedNetworkSettings(NetworkSettings& net, char decimalSeparator);

}  // namespace sv
