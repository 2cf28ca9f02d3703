/*
 * Builds the colour bar of a legend as rows of position, value and colour, and tells which
 * labelling a result type and range call for.
 */
#include "engine/network/output_scale.h"

#include "engine/core/rounding.h"
#include "engine/network/network_colours.h"
#include "engine/network/result_types.h"

namespace sv {

bool outputScaleFromZero(int type, int range)
{
    return isDirectionType(type) && directionRangeOf(type, range) == 0;
}

std::vector<ScaleRow> outputScaleRows(int H2, bool fromZero)
{
    const int n = fromZero ? 0 : 1;
    const float six = 6.0f / static_cast<float>(H2);
    std::vector<ScaleRow> rows;
    const long last = roundHalfEvenToLong(H2);
    for (long i = 0; i <= last; ++i) {
        // The divisor needs H2 above 3; at H2 = 103 the value falls 0.02 a row.
        const float v = static_cast<float>(1 + n + six - 2.0 * static_cast<double>(i) / (H2 - 3));
        rows.push_back({H2 - static_cast<int>(i) + 1, v, depthScaleColour(v)});
    }
    return rows;
}

}  // namespace sv
