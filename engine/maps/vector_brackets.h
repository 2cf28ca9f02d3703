#pragma once
// The four-lane vector maths of the C library (libmvec, AVX2) and the brackets built from its
// values: internal to the map rules that take the library's tangents, sines and arctangents from
// a vector pass (bounded_functions.cpp, ellipsometry_rows.cpp). SV_VECTOR_LIBRARY is 1 where the
// library is there, SV_X86_VECTORS where the processor may have AVX2; AVX2 code runs only after
// haveAvx2().
#include <cmath>
#include <limits>

#if defined(__x86_64__)
#include <immintrin.h>
#define SV_X86_VECTORS 1
#else
#define SV_X86_VECTORS 0
#endif

#if defined(__x86_64__) && defined(STOKESVIEW_HAVE_MVEC)
#define SV_VECTOR_LIBRARY 1
extern "C" {
[[gnu::target("avx2")]] __m256d _ZGVdN4v_tan(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_sin(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_cos(__m256d);
[[gnu::target("avx2")]] __m256d _ZGVdN4v_atan(__m256d);
}
#else
#define SV_VECTOR_LIBRARY 0
#endif

namespace sv::vectormath {

// Relative half-width of a bracket: 2^-36, some 65000 units in the last place of a double, while
// the vector functions stay within 4 of the exact value and the scalar library within 1.
constexpr double kSlack = 1.4551915228366852e-11;
// Below this magnitude the units of the last place are no longer relative; no bracket there.
constexpr double kTiny = 1e-280;

// [lo, hi] around a vector value y that surely holds the scalar library's value of the same
// function at the same argument; false where none is given (tiny, infinite or not a number).
inline bool bracket(double y, double& lo, double& hi)
{
    const double a = std::fabs(y);
    if (!(a > kTiny) || !(a < std::numeric_limits<double>::infinity())) return false;
    lo = y - a * kSlack;
    hi = y + a * kSlack;
    return true;
}

#if SV_X86_VECTORS
inline bool haveAvx2()
{
    static const bool have = __builtin_cpu_supports("avx2");
    return have;
}
#endif

#if SV_VECTOR_LIBRARY
// The same for four lanes: `ok` is all ones in the lanes with a bracket.
[[gnu::target("avx2")]] inline void bracket4(__m256d y, __m256d& lo, __m256d& hi, __m256d& ok)
{
    const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), y);
    ok = _mm256_and_pd(_mm256_cmp_pd(a, _mm256_set1_pd(kTiny), _CMP_GT_OQ),
                       _mm256_cmp_pd(a, _mm256_set1_pd(std::numeric_limits<double>::infinity()), _CMP_LT_OQ));
    const __m256d d = _mm256_mul_pd(a, _mm256_set1_pd(kSlack));
    lo = _mm256_sub_pd(y, d);
    hi = _mm256_add_pd(y, d);
}
#endif

}  // namespace sv::vectormath
