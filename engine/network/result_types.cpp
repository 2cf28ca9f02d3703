/*
 * Holds the table that gives each result type its properties, and two helpers that settle the
 * range and scale of direction outputs.
 */
#include "engine/network/result_types.h"

namespace sv {

namespace {

using F = OutputFamily;

// Index = the result type; entry 0 stands for every code outside 1..11.
//                                family        target zero  folds  forced switches section
const ResultTypeInfo kTypes[12] = {
    /* unknown */ {F::Unknown, 0, 0, false, -1, false, false},
    /* 1 */ {F::Depth, 14, 14, false, 1, true, true},
    /* 2 */ {F::Depth, 18, 18, false, 1, true, true},
    /* 3 */ {F::Direction, 19, 12, false, -1, true, true},
    /* 4 */ {F::Axis, 26, 26, false, 2, false, true},
    /* 5 */ {F::Axis, 27, 27, false, 2, false, true},
    /* 6 */ {F::Direction, 19, 12, true, -1, false, false},
    /* 7 */ {F::Sign, 29, 29, false, -1, true, false},
    /* 8 */ {F::Sign, 30, 30, false, -1, true, false},
    /* 9 */ {F::Direction, 19, 12, true, -1, false, false},
    /* 10 */ {F::Direction, 19, 12, true, -1, false, false},
    /* 11 */ {F::Direction, 19, 12, true, -1, false, false},
};

}  // namespace

// Codes outside 1..11 map to entry 0, so the reference is valid for any int and lasts as long as
// the program.
const ResultTypeInfo& resultTypeInfo(int type) { return kTypes[type >= 1 && type <= 11 ? type : 0]; }

// Type 6 with chosen range 2 gives 1; type 3 keeps 2.
int directionRangeOf(int type, int chosenRange) { return resultTypeInfo(type).foldsDirection ? 1 : chosenRange; }

// An output of 0.5 means about 1.571 in range 2 but 0.785 in range 1. Check for 0 before dividing
// by the result.
double directionUnit(int range)
{
    switch (range) {
    case 1: return 1.570796325;
    case 0:
    case 2: return 3.14159265;
    default: return 0.0;
    }
}

}  // namespace sv
