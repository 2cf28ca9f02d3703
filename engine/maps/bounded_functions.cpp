/*
 * Computes tangents, sines and cosines of float rows, and double brackets of cosines and
 * arctangents, four elements at a time where AVX2 and the vector library are available. Float
 * results fall back to the scalar library wherever a bracket does not settle them, so the chosen
 * path changes speed, not values. The bracket functions make no such call: they write NaN to both
 * ends and leave that element to the caller.
 */
#include "engine/maps/bounded_functions.h"

#include <limits>

#include "engine/maps/vector_brackets.h"

namespace sv {

namespace {

using vectormath::bracket;

enum class Function { Tan, Sin, Cos };

template <Function F>
double library(double x)
{
    if constexpr (F == Function::Tan) return std::tan(x);
    else if constexpr (F == Function::Sin) return std::sin(x);
    else return std::cos(x);
}

template <Function F>
void exactFloats(const float* a, std::size_t n, float* out)
{
    for (std::size_t k = 0; k < n; ++k) out[k] = static_cast<float>(library<F>(static_cast<double>(a[k])));
}

#if SV_VECTOR_LIBRARY
using vectormath::haveAvx2;

template <Function F>
[[gnu::target("avx2")]] __m256d vectorOf(__m256d x)
{
    if constexpr (F == Function::Tan) return _ZGVdN4v_tan(x);
    else if constexpr (F == Function::Sin) return _ZGVdN4v_sin(x);
    else return _ZGVdN4v_cos(x);
}

// A Single is settled when both ends of the bracket round to it.
template <Function F>
[[gnu::target("avx2")]] void floatsAvx2(const float* angles, std::size_t n, float* out)
{
    std::size_t k = 0;
    // The aligned store below requires a 32-byte boundary; the input rows may have any alignment,
    // as they are read with unaligned loads.
    alignas(32) double y[4];
    for (; k + 4 <= n; k += 4) {
        // Widening float to double is exact, so the vector function gets the same argument as the
        // scalar fallback.
        _mm256_store_pd(y, vectorOf<F>(_mm256_cvtps_pd(_mm_loadu_ps(angles + k))));
        for (int j = 0; j < 4; ++j) {
            double lo, hi;
            float v;
            // The bracket call must come first: it fills lo and hi, and && skips the casts when it
            // fails.
            if (bracket(y[j], lo, hi) && (v = static_cast<float>(lo)) == static_cast<float>(hi)) out[k + j] = v;
            else out[k + j] = static_cast<float>(library<F>(static_cast<double>(angles[k + j])));
        }
    }
    // With n = 10 the loop handles 0 to 7 and stops at k = 8; the last two go through the scalar
    // library.
    exactFloats<F>(angles + k, n - k, out + k);
}

[[gnu::target("avx2")]] void cosineBracketsAvx2(const float* angles, std::size_t n, double* lo, double* hi)
{
    std::size_t k = 0;
    alignas(32) double y[4];
    for (; k + 4 <= n; k += 4) {
        _mm256_store_pd(y, _ZGVdN4v_cos(_mm256_cvtps_pd(_mm_loadu_ps(angles + k))));
        for (int j = 0; j < 4; ++j)
            if (!bracket(y[j], lo[k + j], hi[k + j])) lo[k + j] = hi[k + j] = std::numeric_limits<double>::quiet_NaN();
    }
    // A tail of up to three elements gets no bracket. NaN makes the test lo < hi false, which
    // callers rely on.
    for (; k < n; ++k) lo[k] = hi[k] = std::numeric_limits<double>::quiet_NaN();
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

template <Function F>
void floats(const float* angles, std::size_t n, float* out)
{
#if SV_VECTOR_LIBRARY
    // The check has to precede the call, since AVX2 instructions fault on a processor lacking
    // them.
    if (haveAvx2()) return floatsAvx2<F>(angles, n, out);
#endif
    exactFloats<F>(angles, n, out);
}

}  // namespace

void floatTangents(const float* a, std::size_t n, float* out) { floats<Function::Tan>(a, n, out); }
void floatSines(const float* a, std::size_t n, float* out) { floats<Function::Sin>(a, n, out); }
void floatCosines(const float* a, std::size_t n, float* out) { floats<Function::Cos>(a, n, out); }

void cosineBrackets(const float* angles, std::size_t n, double* lo, double* hi)
{
#if SV_VECTOR_LIBRARY
    if (haveAvx2()) return cosineBracketsAvx2(angles, n, lo, hi);
#endif
    for (std::size_t k = 0; k < n; ++k) lo[k] = hi[k] = std::numeric_limits<double>::quiet_NaN();
}

void arctangentBrackets(const double* x, std::size_t n, double* lo, double* hi)
{
#if SV_VECTOR_LIBRARY
    if (haveAvx2()) return arctangentBracketsAvx2(x, n, lo, hi);
#endif
    // Without vector support every element is left to the caller.
    for (std::size_t k = 0; k < n; ++k) lo[k] = hi[k] = std::numeric_limits<double>::quiet_NaN();
}

}  // namespace sv
