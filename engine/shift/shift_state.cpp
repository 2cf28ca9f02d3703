/*
 * Puts the shift tool's state back to its start values for a new opening of the window. Caches get
 * marks that no measurement yields, while minima start high and maxima low so that measured values
 * can replace them. The tables of measure D take their shape from the object's frame count and
 * reference frame, so both must be settled before the call.
 */
#include "engine/shift/shift_state.h"

#include "engine/model/image_object.h"
#include "engine/shift/shift_geometry.h"

namespace sv {

void loadShiftTool(ShiftToolState& s, const ImageObject& o)
{
    s.ShiftSearchRange = 4;
    const int N = s.ShiftSearchRange;

    // Six indices of 2N + 1 = 9 values each make 9^6 = 531441 cells in each of the two caches.
    s.CacheA.create(N, kDifferenceNotMeasured);
    s.CacheB.create(N, -1);
    for (int k = 0; k < 4; ++k) {
        s.MinA[k].create(N, kNoDifferenceSum);
        s.MaxA[k].create(N, kDifferenceNotMeasured);
        s.MinB[k].create(N, 2147483647);
        s.MaxB[k].create(N, 0);
    }
    for (auto* t : {&s.ArgMinAX, &s.ArgMinAY, &s.ArgMinBX, &s.ArgMinBY})
        for (auto& k : *t) k.create(N, 0);
    s.CacheC.clear();
    s.Planes.reset();
    // Every cell starts as "not yet computed", so a statistics display never takes a zero that
    // nothing computed for a measured value.
    s.MapC.create(N, -1.0f);

    s.BestC = 1e7f;
    s.MapMaxC = 0.0f;
    s.BestCX1 = s.BestCY1 = s.BestCX2 = s.BestCY2 = 0;
    s.BestCX3 = s.BestCY3 = s.BestCX4 = s.BestCY4 = 0;

    if (o.ObjectFrameCount > 4) {
        s.BestD = 1e7f;
        for (int f : {2, 4, 5, 6}) s.BestDX[f] = s.BestDY[f] = 0;
        s.BestCX5 = s.BestCY5 = s.BestCX6 = s.BestCY6 = 0;
        // Reference 1 or 3 is not among frames 2, 4, 5, 6, so all four give an x and a y: 8
        // indices. Reference 2 or 4 drops out and leaves 6.
        const bool eight = o.ReferenceFrame == 1 || o.ReferenceFrame == 3;
        const int dims = eight ? 8 : 6;
        s.CacheD.create(N, dims, -1.0f);
        for (int k : {2, 4, 5, 6}) {
            const auto i = static_cast<std::size_t>(k - 1);
            // Two indices fewer, because the key leaves out the chosen frame's own x and y.
            s.MinD[i].create(N, dims - 2, 1e7f);
            s.MaxD[i].create(N, dims - 2, -1.0f);
            s.ArgMinDX[i].create(N, dims - 2, 0.0f);
            s.ArgMinDY[i].create(N, dims - 2, 0.0f);
        }
    }

    s.BestA = kNoDifferenceSum;
    s.BestB = 2147483647;
    s.BestAX1 = s.BestAY1 = s.BestAX2 = s.BestAY2 = s.BestAX3 = s.BestAY3 = s.BestAX4 = s.BestAY4 = 0;
    s.BestBX1 = s.BestBY1 = s.BestBX2 = s.BestBY2 = s.BestBX3 = s.BestBY3 = s.BestBX4 = s.BestBY4 = 0;

    s.ChosenStrip = 1;
    s.ChosenFrame = 1;
    const FragmentSpan cols = centredFragment(o.ObjectWidth);
    const FragmentSpan rows = centredFragment(o.ObjectHeight);
    s.FragmentLeft = static_cast<float>(cols.first);
    s.FragmentRight = static_cast<float>(cols.last);
    s.FragmentTop = static_cast<float>(rows.first);
    s.FragmentBottom = static_cast<float>(rows.last);
}

}  // namespace sv
