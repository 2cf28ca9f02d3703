#pragma once
// Which of the network window's controls apply to a result type, and what they show: the range
// switches, the common azimuth step, the eight-connected and non-negative switches, the two
// regularization switches, the captions of the activation switches, the example picture, the
// activation the type selects and the recognition button's caption. A pure table: the window
// applies it.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sv {

// A switch's state; an unset part is left as the window has it.
struct SwitchControl {
    bool visible = true;
    std::optional<bool> enabled;
    std::optional<bool> checked;
};

struct ResultTypeControls {
    std::optional<int> rangeOption;  // the range switch the type selects (9 or 10)
    bool rangeSwitches = false;      // switches 8 to 10, their caption and picture 11
    std::optional<bool> commonStep;  // the common azimuth step's field and caption
    bool eightConnected = false;     // the eight-connected switch and its caption
    bool nonNegativeSwitch = false;  // available for the pseudo-depths only
    SwitchControl slopeRegularization;  // switch 20
    SwitchControl depthRegularization;  // switch 19
    bool directionNote = false;         // caption 26: regularization by the slope's direction
    // Activation switches and their captions, in the order the window writes them.
    std::vector<std::pair<int, std::string>> activationCaptions;
    std::optional<int> examplePicture;    // the picture the example shows (Image12)
    std::optional<int> selectActivation;  // an activation switch the type selects
    bool rerunActivation = false;         // the selected activation is applied again
    std::optional<std::string> recognitionCaption;  // the recognition button (Command4)
};

// The controls of result type `code` (1..11) with the direction range in force (0..2), the
// non-negative switch, the regularization in force (1 slope, 2 depth) and the decimal separator.
ResultTypeControls resultTypeControls(int code, int range, bool nonNegative, int regularization, char decimalSeparator);

// The captions of the activation switches 12, 13, 14 and 16 under result type 3 in range 0..2,
// written without the factors of π.
const char* directionActivationCaption(int range, int index);

}  // namespace sv
