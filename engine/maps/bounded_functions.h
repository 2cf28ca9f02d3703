#pragma once
// Fast, exact library values for the per-pixel map rules.
//
// The map rules call the library's tangent and arctangent once or twice a pixel, and their
// results must be those of std::tan and std::atan to the last bit. A vector evaluation of a whole
// row is many times faster but may differ from them in the last places. Here it only ever gives a
// bracket [lo, hi] that surely holds the library's value (its error is a few units in the last
// place; the bracket is thousands wide). A rule that turns the value into something coarser (a
// Single, a colour component) by a monotonic step takes that step at both ends: where both ends
// give the same answer the library's value gives it too; otherwise (about one pixel in a few
// thousand) it asks the library itself.
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

namespace sv {

// out[k] = static_cast<float>(std::tan(static_cast<double>(angles[k]))), exactly; the same for
// the sine and the cosine.
void floatTangents(const float* angles, std::size_t n, float* out);
void floatSines(const float* angles, std::size_t n, float* out);
void floatCosines(const float* angles, std::size_t n, float* out);

// Brackets of std::cos(static_cast<double>(angles[k])) in the same manner as arctangentBrackets.
void cosineBrackets(const float* angles, std::size_t n, double* lo, double* hi);

// Brackets of std::atan(x[k]): lo[k] < hi[k] around it, or lo[k] = hi[k] = NaN where no bracket is
// given (zero, tiny, non-finite arguments), which sends the caller to the library.
void arctangentBrackets(const double* x, std::size_t n, double* lo, double* hi);

// g(std::atan(x)) for a g that is monotonic (either way) over [lo, hi]: taken at both ends of the
// bracket when they agree, else from the library's value.
template <typename G>
auto settledArctangent(double x, double lo, double hi, const G& g) -> decltype(g(0.0))
{
    if (lo < hi) {
        auto a = g(lo);
        if (a == g(hi)) return a;
    }
    return g(std::atan(x));
}

// The arctangents of a row of pixels, their arguments foreseen: the caller writes up to `slots`
// arguments per pixel (what its rule will most likely ask for), brackets them in one vector pass,
// and then asks for g(std::atan(x)) pixel by pixel. An argument other than the foreseen one (the
// rule took another branch) goes to the library.
class ForeseenArctangents {
public:
    void resize(std::size_t width, int slots)
    {
        width_ = width;
        const std::size_t n = width * static_cast<std::size_t>(slots);
        args_.resize(n);
        lo_.resize(n);
        hi_.resize(n);
    }
    double* arguments(int slot) { return args_.data() + static_cast<std::size_t>(slot) * width_; }
    void bracket(int slots)
    {
        arctangentBrackets(args_.data(), width_ * static_cast<std::size_t>(slots), lo_.data(), hi_.data());
    }
    // The bracket of std::atan(x) for `pixel` of the row when x was foreseen there (any argument
    // with a bracket, lo < hi).
    bool bracketOf(std::size_t pixel, int slot, double x, double& lo, double& hi) const
    {
        const std::size_t k = static_cast<std::size_t>(slot) * width_ + pixel;
        if (std::memcmp(&args_[k], &x, sizeof x) != 0 || !(lo_[k] < hi_[k])) return false;
        lo = lo_[k];
        hi = hi_[k];
        return true;
    }
    // g(std::atan(x)) for `pixel` of the row, g monotonic as for settledArctangent.
    template <typename G>
    auto operator()(std::size_t pixel, int slot, double x, const G& g) const -> decltype(g(0.0))
    {
        double lo, hi;
        if (bracketOf(pixel, slot, x, lo, hi)) return settledArctangent(x, lo, hi, g);
        return g(std::atan(x));
    }

private:
    std::size_t width_ = 0;
    std::vector<double> args_, lo_, hi_;
};

}  // namespace sv
