#pragma once
// What each network result type is: the family of its output, the plane of its ideal value and
// the direction range its outputs lie in. The neuron, the training-set builder, the result writers
// and the window all read this one table, so that a type means the same to each of them; a code
// outside 1..11 (a damaged or hand-edited project) is an unknown type to all of them alike.

namespace sv {

enum class OutputFamily {
    Unknown,    // not a result type
    Depth,      // 1 depth, 2 slope angle
    Direction,  // 3 direction; 6, 9, 10, 11 direction without sign
    Axis,       // 4, 5 cylindrical pseudo-depths
    Sign,       // 7, 8 signs of the slope
};

struct ResultTypeInfo {
    OutputFamily family = OutputFamily::Unknown;
    int targetPlane = 0;      // plane of the ideal output; 0 for an unknown type
    int errorZeroPlane = 0;   // plane whose 0 leaves the relative error undefined
    bool foldsDirection = false;  // an unsigned direction, always in (−π/2; π/2]
    int forcedRange = -1;     // the range the window switches to with this type, −1 none
    bool rangeSwitches = false;   // the window lets the user choose the range
    bool centralSection = false;  // the periodic save draws its central sections
};

const ResultTypeInfo& resultTypeInfo(int type);

inline bool isKnownResultType(int type) { return resultTypeInfo(type).family != OutputFamily::Unknown; }
inline bool isDirectionType(int type) { return resultTypeInfo(type).family == OutputFamily::Direction; }
// Depth, slope and the pseudo-depths: outputs that are values, not angles or signs.
inline bool isValueType(int type)
{
    const OutputFamily f = resultTypeInfo(type).family;
    return f == OutputFamily::Depth || f == OutputFamily::Axis;
}

// The direction range in which a type's directions are represented, given the chosen range
// (0 [0; 2π), 1 (−π/2; π/2], 2 (−π; π]): the unsigned directions are always in range 1.
int directionRangeOf(int type, int chosenRange);
// The angle that one output unit stands for in a direction range: π/2 in range 1, π in ranges
// 0 and 2, 0 for any other code (no direction is represented).
double directionUnit(int range);

}  // namespace sv
