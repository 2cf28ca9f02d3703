#include "engine/maps/bounded_functions.h"

#include <cstdint>
#include <cstring>
#include <limits>

#if defined(__x86_64__) && defined(STOKESVIEW_HAVE_MVEC)
#include <immintrin.h>
#define SV_VECTOR_LIBRARY 1
extern "C" __m256d _ZGVdN4v_tan(__m256d);
extern "C" __m256d _ZGVdN4v_atan(__m256d);
#endif

namespace sv {

namespace {

// Relative half-width of a bracket: 2^-36, some 65000 units in the last place of a double, while
// the vector functions stay within 4.
constexpr double kSlack = 1.4551915228366852e-11;
// Below this magnitude the units of the last place are no longer relative; no bracket there.
constexpr double kTiny = 1e-280;

bool bracket(double y, double& lo, double& hi)
{
    const double a = std::fabs(y);
    if (!(a > kTiny) || !(a < std::numeric_limits<double>::infinity())) return false;
    lo = y - a * kSlack;
    hi = y + a * kSlack;
    return true;
}

float exactFloatTangent(float a) { return static_cast<float>(std::tan(static_cast<double>(a))); }

#if SV_VECTOR_LIBRARY
bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}

[[gnu::target("avx2")]] void floatTangentsAvx2(const float* angles, std::size_t n, float* out)
{
    std::size_t k = 0;
    alignas(32) double y[4];
    for (; k + 4 <= n; k += 4) {
        _mm256_store_pd(y, _ZGVdN4v_tan(_mm256_cvtps_pd(_mm_loadu_ps(angles + k))));
        for (int j = 0; j < 4; ++j) {
            double lo, hi;
            float v;
            if (bracket(y[j], lo, hi) && (v = static_cast<float>(lo)) == static_cast<float>(hi)) out[k + j] = v;
            else out[k + j] = exactFloatTangent(angles[k + j]);
        }
    }
    for (; k < n; ++k) out[k] = exactFloatTangent(angles[k]);
}

[[gnu::target("avx2")]] void arctangentBracketsAvx2(const double* x, std::size_t n, double* lo, double* hi)
{
    std::size_t k = 0;
    alignas(32) double y[4];
    for (; k + 4 <= n; k += 4) {
        _mm256_store_pd(y, _ZGVdN4v_atan(_mm256_loadu_pd(x + k)));
        for (int j = 0; j < 4; ++j)
            if (!bracket(y[j], lo[k + j], hi[k + j])) lo[k + j] = hi[k + j] = std::numeric_limits<double>::quiet_NaN();
    }
    for (; k < n; ++k) lo[k] = hi[k] = std::numeric_limits<double>::quiet_NaN();
}
#endif

}  // namespace

void floatTangents(const float* angles, std::size_t n, float* out)
{
#if SV_VECTOR_LIBRARY
    if (haveAvx2()) return floatTangentsAvx2(angles, n, out);
#endif
    for (std::size_t k = 0; k < n; ++k) out[k] = exactFloatTangent(angles[k]);
}

void arctangentBrackets(const double* x, std::size_t n, double* lo, double* hi)
{
#if SV_VECTOR_LIBRARY
    if (haveAvx2()) return arctangentBracketsAvx2(x, n, lo, hi);
#endif
    for (std::size_t k = 0; k < n; ++k) lo[k] = hi[k] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace sv
