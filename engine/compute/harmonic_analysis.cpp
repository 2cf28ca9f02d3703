#include "engine/compute/harmonic_analysis.h"

#include <cmath>

#include "engine/compute/harmonic_analysis_detail.h"

namespace sv {

float deficitSearchUnit(double greyScale)
{
    const float unit = static_cast<float>(greyScale);
    return std::isfinite(unit) && unit > 0.0f ? unit : 1.0f;
}

HarmonicResult Вычисление_a0_a2_b2(const std::array<float, 4>& I, float addition, float fullScale, float deficitUnit)
{
    detail::LibraryFunctions f;
    return detail::analyseFour(I, addition, fullScale, deficitUnit, f);
}

HarmonicResult analyseRaisedIntensities(const std::array<float, 4>& I, float raise, float fullScale, float deficitUnit)
{
    const std::array<float, 4> raised{I[0] + raise, I[1] + raise, I[2] + raise, I[3] + raise};
    detail::LibraryFunctions f;
    return detail::analyseFour(I, raised, 0.0f, fullScale, deficitUnit, f);
}

HarmonicResult Вычисление_a0_a2_b2_с_Компенсатором(const std::array<float, 6>& I, float addition,
                                                     float fullScale, float deficitUnit)
{
    detail::LibraryFunctions f;
    return detail::analyseSix(I, addition, fullScale, deficitUnit, f);
}

}  // namespace sv
