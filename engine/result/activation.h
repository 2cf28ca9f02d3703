#pragma once
// What activating an object's result window changes: the display mode falls back to the
// composite map when the object cannot show the mode of the moment.
namespace sv {

// Display modes whose maps read what only the six-frame computation fills (degree and circular
// degree of polarization, compensator transmission, S3, phase and angular-momentum maps, the
// polarized and unpolarized intensity parts, and their gradients).
bool displayModeNeedsSixFrames(int mode);

// The mode to show for an object with `frameCount` frames: 0 when the object cannot show `mode`.
int displayModeForObject(int mode, int frameCount);

}  // namespace sv
