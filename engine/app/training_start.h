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

}  // namespace sv
