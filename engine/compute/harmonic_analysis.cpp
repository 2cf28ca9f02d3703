/*
 * Runs the inline analyses for one pixel at a time with the plain library functions, so no memory
 * outlives a call.
 */
#include "engine/compute/harmonic_analysis.h"

#include "engine/compute/harmonic_analysis_detail.h"

namespace sv {

HarmonicResult Вычисление_a0_a2_b2(const std::array<float, 4>& I, float addition, float fullScale)
{
    detail::LibraryFunctions f;
    return detail::analyseFour(I, addition, fullScale, f);
}

HarmonicResult analyseRaisedIntensities(const std::array<float, 4>& I, float raise, float fullScale,
                                        std::uint32_t saturatedFrames)
{
    const std::array<float, 4> raised{I[0] + raise, I[1] + raise, I[2] + raise, I[3] + raise};
    // The addition passed is 0 because the sums already hold the raise, so a degree above 1 takes
    // the deficit search, not the ratio k.
    detail::LibraryFunctions f;
    return detail::analyseFour(I, raised, 0.0f, fullScale, f, saturatedFrames);
}

HarmonicResult Вычисление_a0_a2_b2_с_Компенсатором(const std::array<float, 6>& I, float addition, float fullScale)
{
    detail::LibraryFunctions f;
    return detail::analyseSix(I, addition, fullScale, f);
}

}  // namespace sv
