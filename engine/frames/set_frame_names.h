#pragma once
// Which of the files the sibling search finds for an angle belong to the set of a given 0° frame,
// for a caller that cannot ask the user: the names of one set's frames differ only where the angle
// or the frame number is written, so a file whose name differs anywhere else (another scene of the
// same size in the same folder) is never taken for one of them.
#include <array>
#include <string>
#include <vector>

#include "engine/frames/sibling_search.h"

namespace sv {

// Whether `candidate` names the frame of angle class `angleClass` (1, 2, 3: 45°, 90°, 135°) of the
// set whose 0° frame is `frame0` (file names, suffixes included). The two names must differ in one
// place only, a number: the differing characters widened to the whole digit runs they touch, with
// a "-" right before them (the sibling search reads "-45" as 135°), and an optional "°" after the
// number. Either the 0° frame's number writes 0° (0, 00, 0°, 180, -0) and the candidate's the
// class's angle (45, 225 / 90, 270, -90 / 135, 315, -45; whole degrees up to 360, read modulo
// 180), or both are frame numbers of one numbering without degree sign: 0 then 1, 2, 3, or 1
// then 2, 3, 4 ("img-1" and "img-2" too, a "-" both names have being a separator there).
bool namesSetFrame(const std::string& frame0, const std::string& candidate, int angleClass);

struct SetFrameFinding {
    std::vector<std::string> indicated;  // every candidate the vote gives the angle, in table order
    std::vector<std::string> matching;   // those of them whose names namesSetFrame accepts
};

// For a sibling table whose entry 0 is a 0° frame: per angle class (1..3; class 0 stays empty),
// the candidates indicating the angle and those that name the frame of the 0° frame's own set.
std::array<SetFrameFinding, 4> findSetFrames(const std::vector<SiblingEntry>& entries);

}  // namespace sv
