// The relaxation sweep over contiguous copies of the planes it uses. The feedback sums of a sweep
// read only the outputs of the previous sweep, so they are formed column by column in parallel;
// the activations follow in parallel with the steepness the sweep started with, and from the first
// pixel whose clamp lowers it they are redone in scan order. The change is added up in scan order.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <mutex>

#include "engine/core/parallel.h"
#include "engine/network/neuron.h"
#include "engine/network/pass_chunks.h"

namespace sv {

namespace {

constexpr int kPad = 3;

// Adds up values chunk by chunk in index order as the chunks are finished, by whichever thread
// finishes the chunk that is next in order, so that the serial sum is formed while later chunks
// are still being computed. The chunks are those of parallelChunks.
template <class Value>
class InOrderSum {
public:
    // value(k) gives the k-th of `count` values.
    InOrderSum(std::size_t count, std::size_t chunks, Value value)
        : count_(count), chunks_(std::max<std::size_t>(1, std::min(chunks, count))), value_(value), ready_(chunks_, 0)
    {
    }
    std::size_t chunks() const { return chunks_; }
    void finished(std::size_t chunk)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_[chunk] = 1;
        if (adding_) return;
        adding_ = true;
        while (next_ < chunks_ && ready_[next_]) {
            const std::size_t c = next_;
            lock.unlock();
            for (std::size_t k = begin(c); k < begin(c + 1); ++k) total_ += value_(k);
            lock.lock();
            ++next_;
        }
        adding_ = false;
    }
    // The whole sum, once every chunk has run: what no thread has added yet is added here.
    double total()
    {
        for (std::size_t k = begin(next_); k < count_; ++k) total_ += value_(k);
        return total_;
    }

private:
    std::size_t begin(std::size_t c) const { return count_ * c / chunks_; }
    const std::size_t count_, chunks_;
    Value value_;
    std::vector<char> ready_;
    std::mutex mutex_;
    std::size_t next_ = 0;
    bool adding_ = false;
    double total_ = 0.0;
};

// Groups of four doubles, at any double boundary of the planes: read and written through memcpy (an
// unaligned load or store), never through a cast pointer, whose alignment compilers read differently.
using Quad = double __attribute__((vector_size(32)));
// The helpers are always inline: a 32-byte vector never crosses a call between code built with and
// without AVX2, whose conventions for passing it differ.
#pragma GCC diagnostic ignored "-Wpsabi"
inline __attribute__((always_inline)) Quad loadQuad(const double* p)
{
    Quad v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline __attribute__((always_inline)) void storeQuad(double* p, Quad v) { std::memcpy(p, &v, sizeof v); }

// The feedback sums of `len` pixels of a column: acc[t] = own[t] + Σ w[e] × src[e][t], the terms
// added one after another in e order for every pixel, four pixels to a vector.
inline __attribute__((always_inline)) void addColumn(const float* own, const double* const* src, const double* w,
                                                     std::size_t len, double* acc)
{
    std::size_t t = 0;
    for (; t + 16 <= len; t += 16) {
        const float* o = own + t;
        Quad a0 = {o[0], o[1], o[2], o[3]}, a1 = {o[4], o[5], o[6], o[7]};
        Quad a2 = {o[8], o[9], o[10], o[11]}, a3 = {o[12], o[13], o[14], o[15]};
        for (int e = 0; e < 49; ++e) {
            const double* p = src[e] + t;
            const double we = w[e];
            a0 += we * loadQuad(p);
            a1 += we * loadQuad(p + 4);
            a2 += we * loadQuad(p + 8);
            a3 += we * loadQuad(p + 12);
        }
        storeQuad(acc + t, a0);
        storeQuad(acc + t + 4, a1);
        storeQuad(acc + t + 8, a2);
        storeQuad(acc + t + 12, a3);
    }
    for (; t < len; ++t) {
        double sum = own[t];
        for (int e = 0; e < 49; ++e) sum += w[e] * src[e][t];
        acc[t] = sum;
    }
}

void addColumnPlain(const float* own, const double* const* src, const double* w, std::size_t len, double* acc)
{
    addColumn(own, src, w, len, acc);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) void addColumnWide(const float* own, const double* const* src, const double* w,
                                                   std::size_t len, double* acc)
{
    addColumn(own, src, w, len, acc);
}
auto* const columnKernel = __builtin_cpu_supports("avx2") ? addColumnWide : addColumnPlain;
#else
auto* const columnKernel = addColumnPlain;
#endif

}  // namespace

void RelaxationPlanes::load(const TrainingSet& set, const MaskedPixels& masked)
{
    masked_ = &masked;
    columns_.clear();
    std::vector<std::size_t> offset(set.objects.size() + 1, 0);
    for (std::size_t n = 0; n < set.objects.size(); ++n) {
        const ObjectPlanes& p = set.objects[n].planes;
        offset[n + 1] = offset[n] + static_cast<std::size_t>(p.width + 2 * kPad) * static_cast<std::size_t>(p.height + 2 * kPad);
    }
    mask_.resize(offset.back());
    own_.resize(offset.back());
    out_.resize(offset.back());
    parallelChunks(offset.back(), [&](std::size_t b, std::size_t e, std::size_t) {
        std::fill(mask_.begin() + static_cast<std::ptrdiff_t>(b), mask_.begin() + static_cast<std::ptrdiff_t>(e), 0);
        std::fill(own_.begin() + static_cast<std::ptrdiff_t>(b), own_.begin() + static_cast<std::ptrdiff_t>(e), 0.0f);
        std::fill(out_.begin() + static_cast<std::ptrdiff_t>(b), out_.begin() + static_cast<std::ptrdiff_t>(e), 0.0f);
    }, networkChunks(offset.back() / 16));
    const auto padded = [&](std::size_t n, int x, int y) {
        const std::size_t stride = static_cast<std::size_t>(set.objects[n].planes.height + 2 * kPad);
        return offset[n] + static_cast<std::size_t>(x - 1 + kPad) * stride + static_cast<std::size_t>(y - 1 + kPad);
    };
    // Rows in memory order of the pixel records.
    for (std::size_t n = 0; n < set.objects.size(); ++n) {
        const ObjectPlanes& p = set.objects[n].planes;
        const std::size_t rows = static_cast<std::size_t>(p.height);
        parallelChunks(rows, [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t yi = b; yi < e; ++yi) {
                const int y = static_cast<int>(yi) + 1;
                const float* row = p.values.data() + yi * static_cast<std::size_t>(p.width) * kNeuroPlanes;
                for (int x = 1; x <= p.width; ++x) {
                    const float* px = row + static_cast<std::size_t>(x - 1) * kNeuroPlanes;
                    if (!(px[NeuroPlaneWeight - 1] > 0.0f)) continue;
                    const std::size_t i = padded(n, x, y);
                    mask_[i] = 1;
                    own_[i] = px[20];
                    out_[i] = px[19];
                }
            }
        }, networkChunks(rows * static_cast<std::size_t>(p.width), 1));
    }
    const std::size_t count = masked.size();
    index_.resize(count);
    relaxed_.resize(count);
    previous_.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        const MaskedPixel& m = masked[k];
        const std::size_t n = static_cast<std::size_t>(m.object - 1);
        index_[k] = padded(n, m.x, m.y);
        if (k == 0 || masked[k - 1].object != m.object || masked[k - 1].x != m.x)
            columns_.push_back({index_[k], 0, set.objects[n].planes.height + 2 * kPad, k, k});
        Column& c = columns_.back();
        c.kEnd = k + 1;
        c.length = static_cast<std::int32_t>(index_[k] - c.first) + 1;
    }
    parallelChunks(count, [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const MaskedPixel& m = masked[k];
            const ObjectPlanes& p = set.objects[static_cast<std::size_t>(m.object - 1)].planes;
            own_[index_[k]] = p.at(m.x, m.y, 21);
            out_[index_[k]] = p.at(m.x, m.y, 20);
            relaxed_[k] = p.at(m.x, m.y, 22);
            previous_[k] = p.at(m.x, m.y, 25);
        }
    }, networkChunks(count));
    for (int sign = 0; sign < 2; ++sign) {
        feed_[sign].resize(out_.size());
        const double zero = sign == 0 ? -0.0 : 0.0;
        parallelChunks(out_.size(), [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t i = b; i < e; ++i) feed_[sign][i] = mask_[i] ? static_cast<double>(out_[i]) : zero;
        }, networkChunks(out_.size() / 16));
    }
}

double RelaxationPlanes::sweep(WeightSet& w, const NeuronSettings& s, PassCounters* c, bool recognition)
{
    const std::size_t count = index_.size();
    // Feedback step: a column's sums at once, the neighbours in the order of the window scan.
    double feedback[49];
    for (int e = 0; e < 49; ++e) feedback[e] = w.ВесОС.v[static_cast<std::size_t>(e)];
    // A neighbour outside the mask adds −0 to the sum when the weight is finite; otherwise its
    // term must be left out one by one.
    const bool finite = std::all_of(std::begin(feedback), std::end(feedback), [](double v) { return std::isfinite(v); });
    std::int32_t longest = 0;
    for (const Column& col : columns_) longest = std::max(longest, col.length);
    parallelChunks(columns_.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        std::vector<double> acc(static_cast<std::size_t>(longest));
        for (std::size_t ci = b; ci < e; ++ci) {
            const Column& col = columns_[ci];
            const std::size_t len = static_cast<std::size_t>(col.length);
            const float* own = own_.data() + col.first;
            if (finite) {
                const double* src[49];
                for (int i = 0; i < 7; ++i)
                    for (int j = 0; j < 7; ++j) {
                        const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(i - kPad) * col.stride + (j - kPad);
                        src[i * 7 + j] = feed_[std::signbit(feedback[i * 7 + j]) ? 1 : 0].data() +
                                         static_cast<std::ptrdiff_t>(col.first) + shift;
                    }
                columnKernel(own, src, feedback, len, acc.data());
            } else {
                for (std::size_t t = 0; t < len; ++t) acc[t] = own[t];
            }
            for (int i = 0; i < 7 && !finite; ++i)
                for (int j = 0; j < 7; ++j) {
                    const std::ptrdiff_t shift = static_cast<std::ptrdiff_t>(i - kPad) * col.stride + (j - kPad);
                    const std::uint8_t* m = mask_.data() + static_cast<std::ptrdiff_t>(col.first) + shift;
                    const float* o = out_.data() + static_cast<std::ptrdiff_t>(col.first) + shift;
                    const double wv = feedback[i * 7 + j];
                    double* a = acc.data();
                    for (std::size_t t = 0; t < len; ++t) {
                        const double sum = a[t] + wv * o[t];
                        a[t] = m[t] ? sum : a[t];
                    }
                }
            for (std::size_t k = col.kBegin; k < col.kEnd; ++k) relaxed_[k] = static_cast<float>(acc[index_[k] - col.first]);
        }
    }, networkChunks(count, 4));

    // Activation step with the steepness the sweep starts with; a chunk stops computing at its
    // first pixel whose clamp would lower it.
    const auto setOutput = [&](std::size_t k, float v) {
        const std::size_t i = index_[k];
        out_[i] = v;
        if (mask_[i]) feed_[0][i] = feed_[1][i] = v;
    };
    const double K = w.Крутизна;
    const bool sigmoid = s.activationKind == 2 || s.activationKind == 8;
    if (count == 0) return 0.0;
    // The change of a pixel, read back when its turn in the sum comes.
    const auto pixelChange = [this](std::size_t k) { return std::fabs(static_cast<double>(out_[index_[k]]) - previous_[k]); };
    InOrderSum change(count, networkChunks(count, 4), pixelChange);
    std::vector<std::size_t> firstClamp(change.chunks(), count);
    parallelChunks(count, [&](std::size_t b, std::size_t e, std::size_t chunk) {
        bool clamped = false;
        for (std::size_t k = b; k < e; ++k) {
            previous_[k] = out_[index_[k]];
            if (clamped) continue;
            const double sv = relaxed_[k];
            if (sigmoid) {
                const double z = recognition ? sv * K : static_cast<double>(static_cast<float>(sv * K));
                if (z < -153.0) {
                    firstClamp[chunk] = k;
                    clamped = true;
                    continue;
                }
            }
            double steep = K;
            const Activation a = relaxationActivation(sv, steep, s, nullptr, recognition);
            if (a.written) setOutput(k, a.value);
        }
        if (!clamped) change.finished(chunk);
    }, change.chunks());
    std::size_t redo = count;
    for (std::size_t f : firstClamp) redo = std::min(redo, f);
    for (std::size_t k = redo; k < count; ++k) {
        const Activation a = relaxationActivation(relaxed_[k], w.Крутизна, s, c, recognition);
        setOutput(k, a.written ? a.value : previous_[k]);
    }
    return change.total();
}

void RelaxationPlanes::store(TrainingSet& set) const
{
    const MaskedPixels& masked = *masked_;
    parallelChunks(masked.size(), [&](std::size_t b, std::size_t e, std::size_t) {
        for (std::size_t k = b; k < e; ++k) {
            const MaskedPixel& m = masked[k];
            float* px = &set.objects[static_cast<std::size_t>(m.object - 1)].planes.at(m.x, m.y, 1);
            px[19] = out_[index_[k]];
            px[21] = relaxed_[k];
            px[24] = previous_[k];
        }
    }, networkChunks(masked.size(), 1));
}

}  // namespace sv
