#pragma once
// The object's shape under a rectangle selection: the slope of a plane and the direction of the
// slope, as typed into the shape dialog, and the two pictograms that show them.
#include <string>

namespace sv {

// Slope folded into -180..180 by steps of 180 (a remainder, not a loop, so any typed number
// ends), then exactly 90 and -90 moved to 89.99 and -89.99.
float foldSlope(double degrees);
// Direction folded into [0, 360).
float foldDirection(double degrees);

struct ShapeLine {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// The top view's radius from the centre (32, 32) towards the direction (y upward on screen).
ShapeLine directionRadius(float direction);
// The side view's profile of the plane: 48 long, centred on (32, 24), tilted by the slope, with
// the tilt mirrored for directions between 90 and 270 degrees (the plane falls away).
ShapeLine slopeProfile(float slope, float direction);

}  // namespace sv
