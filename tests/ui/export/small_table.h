#pragma once
// A parameter table of 5 x 3 pixels put straight into an object, as a computation would leave it:
// the mean intensity, I0 and the degree of polarization vary along x (and the intensity along y).
#include "engine/model/image_object.h"

namespace svtest {

inline void putSmallTable(sv::ImageObject& o)
{
    o.table.reset(5, 3);
    for (int y = 1; y <= 3; ++y)
        for (int x = 1; x <= 5; ++x) {
            o.table.at(x, y, sv::PlaneMeanIntensity) = 40.0f * x + y;
            o.table.at(x, y, sv::PlaneI0) = 10.0f * x;
            o.table.at(x, y, sv::PlaneDolp) = 0.1f * x;
        }
}

}  // namespace svtest
