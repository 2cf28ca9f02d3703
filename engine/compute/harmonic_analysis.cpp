#include "engine/compute/harmonic_analysis.h"

#include <cmath>

#include "engine/compute/harmonic_analysis_detail.h"

namespace sv {

float deficitSearchScale(double largestGrey)
{
    const double sum = largestGrey / static_cast<double>(kFullScale8);
    if (!std::isfinite(sum) || sum <= 0.0 || (sum > 0.5 && sum <= 512.0)) return 1.0f;
    int e = 0;
    const double m = std::frexp(sum, &e);  // sum = m·2^e, m in [1/2, 1)
    return std::ldexp(1.0f, m == 0.5 ? e - 1 : e);
}

HarmonicResult Вычисление_a0_a2_b2(const std::array<float, 4>& I, float addition, float fullScale, float deficitScale)
{
    detail::LibraryFunctions f;
    return detail::analyseFour(I, addition, fullScale, deficitScale, f);
}

HarmonicResult Вычисление_a0_a2_b2_с_Компенсатором(const std::array<float, 6>& I, float addition,
                                                     float fullScale, float deficitScale)
{
    detail::LibraryFunctions f;
    return detail::analyseSix(I, addition, fullScale, deficitScale, f);
}

}  // namespace sv
