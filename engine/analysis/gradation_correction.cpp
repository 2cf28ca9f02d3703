/*
 * Searches for a correction of each grey level that brings the degree of linear polarization of
 * the samples, sqrt(s1² + s2²), as near to 1 as it can. Samples are packed into two 16-bit level
 * pairs; preparation links the levels that occur between 1 and 254 into an ascending chain in the
 * shared state, and the search shifts this chain in steps of 0.1 around trial pivots, keeping the
 * shifts that lower the summed error. Completion then fills the levels outside the chain.
 * Preparation must come first, because search and completion both follow its links, and completion
 * reads the corrections the search left at the chain's levels.
 */
#include "engine/analysis/gradation_correction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/number_format.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {
namespace {

constexpr float kStep = 0.1f;
constexpr int kMaxIterations = kGradationSearchIterations;

// Normalised difference (a − b) / (a + b) of two corrected levels for every pair of levels; 0
// where the sum is 0. The same table serves s1 (0°, 90°) and s2 (45°, 135°): a sample whose s2
// sum is 0 then gets D = |s1| exactly.
void buildRatioTable(const std::array<float, 256>& c, std::vector<float>& table)
{
    // Row a, column b: the index a·256 + b is the packed 16-bit pair itself, so a sample looks its
    // ratio up without unpacking. A table that is reused already has its size, and every entry is
    // overwritten.
    table.resize(65536);
    std::array<float, 256> level{};
    for (int g = 0; g < 256; ++g) level[g] = static_cast<float>(g) + c[g];
    for (int a = 0; a < 256; ++a) {
        const float ia = level[a];
        float* row = table.data() + a * 256;
        for (int b = 0; b < 256; ++b) {
            const float sum = ia + level[b];
            row[b] = sum == 0.0f ? 0.0f : (ia - level[b]) / sum;  // as ratio() computes it
        }
    }
}

// The same ratio for one pair, computed as the table computes it.
inline float ratio(const std::array<float, 256>& level, int a, int b)
{
    const float sum = level[a] + level[b];
    return sum == 0.0f ? 0.0f : (level[a] - level[b]) / sum;
}

// Error of one sample, smallest (0) at a degree of polarization of exactly 1. An excess weighs a
// little more than an equal shortfall: 1.2 gives u = −0.2 and an error of 0.2, while 0.8 gives u =
// 0.2 and 0.18.
inline double sampleError(double s1, double s2)
{
    const double u = 1.0 - std::sqrt(s1 * s1 + s2 * s2);
    // −u when u < 0, else 0.9·u; written as a maximum so that no branch depends on the data.
    return std::max(-u, 0.9 * u);
}

// Few samples: straight from the corrected levels, cheaper than filling the 256² table.
constexpr std::size_t kDirectLimit = 32768;

// Must use the same float arithmetic and the same sample order as the table path, so that the
// choice between the two affects speed and not the total.
double sumErrorDirect(const std::array<float, 256>& c, const PackedSamples& samples)
{
    std::array<float, 256> level{};
    for (int g = 0; g < 256; ++g) level[g] = static_cast<float>(g) + c[g];
    double total = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int p = samples.pair0_90[i], q = samples.pair45_135[i];
        total += sampleError(ratio(level, p >> 8, p & 255), ratio(level, q >> 8, q & 255));
    }
    return total;
}

// Adds the errors of samples [begin, end) to `total`, in sample order.
double sumErrorRange(const std::vector<float>& table, const PackedSamples& samples, std::size_t begin, std::size_t end,
                     double total)
{
    const std::uint16_t* p1 = samples.pair0_90.data();
    const std::uint16_t* p2 = samples.pair45_135.data();
    const float* t = table.data();
    for (std::size_t i = begin; i < end; ++i) total += sampleError(t[p1[i]], t[p2[i]]);
    return total;
}

double sumError(const std::vector<float>& table, const PackedSamples& samples)
{
    return sumErrorRange(table, samples, 0, samples.size(), 0.0);
}

// Members in ascending order from lowest to highest. Empty when no level was found, since lowest
// is then 255 and fails the first test; a link that does not ascend ends the walk instead of
// looping.
std::vector<int> chainOf(const GradationCorrectionState& s)
{
    std::vector<int> chain;
    for (int x = s.lowest; x >= 1 && x <= s.highest && x <= 254; x = s.next[x]) {
        chain.push_back(x);
        if (s.next[x] <= x) break;
    }
    return chain;
}

float corrected(const std::array<float, 256>& c, int g) { return static_cast<float>(g) + c[g]; }

// The shift of one trial (or of the applied best) over the chain, in ascending order. Returns
// whether the lowest member's corrected level went below 0.
bool shiftChain(std::array<float, 256>& c, const GradationCorrectionState& s, const std::vector<int>& chain,
                bool up, int pivot, int maxRaises, bool clampLowest)
{
    // The ascending order matters: when x is handled its predecessor already has its new value,
    // while its successor still has the old one.
    bool negative = false;
    for (int x : chain) {
        if (up) {
            c[x] = x <= pivot ? c[x] + kStep : c[x] - kStep;
        } else if (x <= pivot) {
            // A correction below one step is left alone, so this lowering by itself cannot take a
            // correction under 0. The order adjustments below have no such limit.
            if (c[x] >= kStep) c[x] = c[x] - kStep;
        } else {
            c[x] = c[x] + kStep;
        }
        // Keeps the corrected levels strictly ascending as far as maxRaises allows: x is raised
        // until it lies above its predecessor or the raises run out.
        if (x > s.lowest) {
            const int p = s.prev[x];
            for (int r = 0; r < maxRaises && !(corrected(c, p) < corrected(c, x)); ++r) c[x] = c[x] + kStep;
        } else if (x == s.lowest && corrected(c, x) < 0.0f) {
            negative = true;
            if (clampLowest) c[x] = static_cast<float>(-x);
        }
        // Compared with the successor before that one is shifted; x gives back one step if it has
        // reached it.
        if (x < s.highest) {
            const int n = s.next[x];
            if (!(corrected(c, n) > corrected(c, x))) c[x] = c[x] - kStep;
        }
    }
    return negative;
}

// Result of one pivot: the summed error, and whether the lowest level fell below 0, which bars the
// trial from being chosen.
struct Trial {
    double total = 0.0;
    bool negative = false;
};

// Every trial of one family over every pivot of the chain, in parallel: trials restore the
// correction, so each starts from the same values and can be evaluated alone.
std::vector<Trial> evaluateFamily(const GradationCorrectionState& s, const std::vector<int>& chain,
                                  const PackedSamples& samples, bool up, const Progress* stop)
{
    // One slot per pivot, written by just one chunk, so no lock is needed. After a cancellation
    // some slots keep a total of 0, which would pass for a perfect fit; the caller must test for
    // cancellation before reading them.
    std::vector<Trial> trials(chain.size());
    // Threads pay off only when the trials are long; small sets run on this thread.
    const bool wide = samples.size() * chain.size() >= 2000000;
    const std::size_t chunks = wide ? std::min<std::size_t>(chain.size(), threadCount()) : 1;
    parallelChunks(chain.size(), [&](std::size_t begin, std::size_t end, std::size_t) {
        // Trials go in groups that walk the samples block by block, so that a block read from
        // memory serves every trial of the group; each total still runs in sample order.
        constexpr std::size_t kGroup = 4, kBlock = 8192;
        // Each chunk has its own tables, reused from group to group.
        std::array<std::vector<float>, kGroup> tables;
        for (std::size_t g0 = begin; g0 < end; g0 += kGroup) {
            if (cancelled(stop)) return;
            const std::size_t g1 = std::min(end, g0 + kGroup);
            std::array<std::array<float, 256>, kGroup> c{};
            for (std::size_t i = g0; i < g1; ++i) {
                c[i - g0] = s.correction;
                trials[i].negative = shiftChain(c[i - g0], s, chain, up, chain[i], 2, false);
            }
            if (samples.size() < kDirectLimit) {
                for (std::size_t i = g0; i < g1; ++i) trials[i].total = sumErrorDirect(c[i - g0], samples);
                continue;
            }
            for (std::size_t i = g0; i < g1; ++i) buildRatioTable(c[i - g0], tables[i - g0]);
            // Running totals are handed from block to block rather than summed per block, so
            // rounding, and with it the chosen pivot, does not depend on grouping or thread count.
            std::array<double, kGroup> totals{};
            for (std::size_t b0 = 0; b0 < samples.size(); b0 += kBlock) {
                const std::size_t b1 = std::min(samples.size(), b0 + kBlock);
                for (std::size_t i = g0; i < g1; ++i) totals[i - g0] = sumErrorRange(tables[i - g0], samples, b0, b1, totals[i - g0]);
            }
            for (std::size_t i = g0; i < g1; ++i) trials[i].total = totals[i - g0];
        }
    }, std::max<std::size_t>(chunks, 1));
    return trials;
}

}  // namespace

// Rows hold the levels in the order 0°, 45°, 90°, 135°. The limit applies to the rows read, not to
// those kept, so dropped rows are not replaced by later ones.
PackedSamples packGradationSamples(const std::vector<GradationSample>& samples)
{
    PackedSamples packed;
    const std::size_t n = std::min(samples.size(), kMaxGradationSamples);
    packed.pair0_90.reserve(n);
    packed.pair45_135.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const auto& row = samples[i];
        std::array<int, 4> l{};
        bool ok = true;
        for (int k = 0; k < 4; ++k) {
            const float v = row[k];
            // The negated range test also rejects NaN. One value that is not a whole number in
            // 0..255 drops the whole sample, as it could not index the tables.
            if (!(v >= 0.0f && v <= 255.0f) || v != std::floor(v)) ok = false;
            else l[k] = static_cast<int>(v);
        }
        if (!ok) continue;
        // High byte first: levels 200 and 50 give 200·256 + 50 = 51250. The largest pair, 255 and
        // 255, gives 65535 and just fits.
        packed.pair0_90.push_back(static_cast<std::uint16_t>(l[0] * 256 + l[2]));
        packed.pair45_135.push_back(static_cast<std::uint16_t>(l[1] * 256 + l[3]));
    }
    return packed;
}

double gradationTotalError(const std::array<float, 256>& correction, const PackedSamples& samples)
{
    if (samples.size() < kDirectLimit) return sumErrorDirect(correction, samples);
    std::vector<float> table;
    buildRatioTable(correction, table);
    return sumError(table, samples);
}

// Resets the corrections and rebuilds the chain from the levels that occur. Returns false when
// none of 1..253 occurs; lowest then stays 255.
bool prepareGradationCorrection(GradationCorrectionState& s, const PackedSamples& samples)
{
    s.bestError = 1.797e308;
    s.correction.fill(0.0f);
    s.absent.fill(true);
    s.next.fill(0);
    s.prev.fill(0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const int a = samples.pair0_90[i], b = samples.pair45_135[i];
        s.absent[a >> 8] = s.absent[a & 255] = s.absent[b >> 8] = s.absent[b & 255] = false;
    }
    // Levels 0 and 255 never join the chain, and 255 doubles as the mark for "none".
    s.lowest = 255;
    for (int g = 1; g <= 253; ++g)
        if (!s.absent[g]) { s.lowest = static_cast<std::int16_t>(g); break; }
    s.highest = 0;
    for (int g = 254; g >= 2; --g)
        if (!s.absent[g]) { s.highest = static_cast<std::int16_t>(g); break; }
    // Links are set for absent levels too, pointing to the nearest present neighbour; completion
    // relies on this inside gaps.
    for (int g = 1; g <= 253; ++g)
        for (int h = g + 1; h <= 254; ++h)
            if (!s.absent[h]) { s.next[g] = static_cast<std::int16_t>(h); break; }
    for (int g = 2; g <= 254; ++g)
        for (int h = g - 1; h >= 1; --h)
            if (!s.absent[h]) { s.prev[g] = static_cast<std::int16_t>(h); break; }
    // The end mark lies above every possible highest, so a walk along next leaves its loop after
    // the last member.
    s.next[s.highest] = 255;
    return s.lowest != 255;
}

// Each iteration tries both families at every pivot and applies at most one shift. Cancellation
// returns before anything of the current iteration is applied, so the correction holds whole steps
// only.
void runGradationSearch(GradationCorrectionState& s, const PackedSamples& samples, bool corrected,
                        const std::function<void(const GradationProgress&)>& progress, int maxIterations,
                        const Progress* stop)
{
    const std::vector<int> chain = chainOf(s);
    std::array<int, 256> position{};
    position.fill(-1);
    for (std::size_t i = 0; i < chain.size(); ++i) position[chain[i]] = static_cast<int>(i);

    // A coarse sweep may skip pivots. The first iteration without improvement only switches to
    // full sweeps; a later one ends the search.
    bool coarse = true, done = false;
    std::array<double, 3> history{};  // oldest first
    s.iteration = 1;
    while (s.iteration <= std::min(maxIterations, kMaxIterations) && !done) {
        int bestPivot[2] = {0, 0};  // up, down
        for (int family = 0; family < 2; ++family) {
            const bool up = family == 0;
            if (!up) history = {};
            const std::vector<Trial> trials = evaluateFamily(s, chain, samples, up, stop);
            if (cancelled(stop)) return;
            double& best = up ? s.bestErrorUp : s.bestErrorDown;
            // The sweep replayed in order: which pivots it visits depends on the totals.
            int k = s.lowest;
            while (k <= s.highest) {
                const int at = k >= 0 && k < 256 ? position[k] : -1;
                if (at < 0) break;
                const Trial& t = trials[static_cast<std::size_t>(at)];
                s.trialError = t.total;
                // For an uncorrected run the first pivot replaces the family's best even when it
                // is worse, so each sweep compares afresh; otherwise the best of earlier
                // iterations must be beaten.
                if (!t.negative && (t.total < best || (k == s.lowest && !corrected))) {
                    best = t.total;
                    bestPivot[family] = k;
                }
                const double total = t.total;
                // Three rises in a row skip one pivot, unless that would land on the last but one
                // member or beyond. In the chain 10, 20, 30, 40, 50, 60 a skip at 20 goes to 40,
                // but at 30 it goes to 40 as usual, because 50 is prev[highest].
                if (coarse && history[0] < history[1] && history[1] < history[2] && history[2] < total) {
                    k = s.next[k];
                    const int m = k >= 0 && k < 256 ? s.next[k] : 0;
                    if (!(m >= s.prev[s.highest] || m <= 0)) k = m;
                } else {
                    k = s.next[k];
                }
                history = {history[1], history[2], total};
            }
        }
        bool applied = false;
        if (s.bestErrorUp >= s.bestError && s.bestErrorDown >= s.bestError) {
            if (!coarse) done = true;
            coarse = false;
        } else {
            // A tie goes to the down family. The shift is applied with a single raise, where
            // trials allow two, and an up shift holds the lowest level at 0 or above at the clamp.
            const bool up = s.bestErrorUp < s.bestErrorDown;
            s.bestError = up ? s.bestErrorUp : s.bestErrorDown;
            shiftChain(s.correction, s, chain, up, bestPivot[up ? 0 : 1], 1, up);
            applied = true;
        }
        ++s.iteration;
        if (progress) progress({s.iteration - 1, applied, s.trialError});
    }
}

// Gives the levels outside the chain a correction: extrapolated below it, interpolated in its
// gaps, constant above it.
void completeGradationCorrection(GradationCorrectionState& s)
{
    auto& c = s.correction;
    const int lowest = s.lowest, highest = s.highest;
    if (lowest < 0 || lowest > 255) return;
    // Nodes of a cubic in Lagrange form through the corrected values of the four lowest chain
    // levels. A repeated node makes a denominator 0 and rules the cubic out.
    std::array<int, 4> p{};
    p[0] = lowest;
    for (int i = 1; i < 4; ++i) p[i] = s.next[static_cast<std::size_t>(p[i - 1])];
    std::array<double, 4> d{};
    bool usable = true;
    for (int i = 0; i < 4; ++i) {
        double prod = 1.0;  // at most 255³: exact in double
        for (int j = 0; j < 4; ++j)
            if (j != i) prod *= static_cast<double>(p[i] - p[j]);
        d[i] = prod;
        if (prod == 0.0) usable = false;
    }
    for (int g = 0; g <= 255; ++g) {
        if (g < lowest) {
            float y = 0.0f;
            if (usable) {
                double sum = 0.0;
                for (int i = 0; i < 4; ++i) {
                    double prod = 1.0;
                    for (int j = 0; j < 4; ++j)
                        if (j != i) prod *= static_cast<double>(g - p[j]);
                    sum += static_cast<double>(corrected(c, p[i])) * prod / d[i];
                }
                y = static_cast<float>(sum);
            }
            // The cubic counts only where it stays below the lowest corrected level; otherwise
            // that level's correction is used. Nodes 10, 20, 30, 40 corrected to 12, 22, 32, 42
            // give y = 7 at g = 5, hence a correction of 2.
            c[g] = usable && y < corrected(c, lowest) ? y - static_cast<float>(g) : c[lowest];
        } else if (g <= highest) {
            // The divisor n − g − 1 lets the last level of the gap reach c[n]: with c[10] = 1 and
            // c[13] = 3, level 11 gets 2 and level 12 gets 3.
            const int n = s.next[g];
            if (n > g + 1 && n <= 255) {
                for (int y = g + 1; y <= n - 1; ++y)
                    c[y] = c[g] + (c[n] - c[g]) * static_cast<float>(y - g) / static_cast<float>(n - g - 1);
            }
        } else {
            // Overwrites what the gap step wrote above highest when it ran towards the end mark
            // 255.
            c[g] = c[highest];
        }
    }
}

// An end level takes its neighbour's correction only if its own is still exactly 0 and the
// neighbour occurs in the samples.
void applyGradationEndLevels(GradationCorrectionState& s)
{
    if (s.correction[0] == 0.0f && !s.absent[1]) s.correction[0] = s.correction[1];
    if (s.correction[255] == 0.0f && !s.absent[254]) s.correction[255] = s.correction[254];
}

std::string formatHashDotHash(double value, char separator)
{
    std::string text = formatFixedPattern(value, 1, separator);
    bool negative = !text.empty() && text[0] == '-';
    if (negative) text.erase(0, 1);
    const auto at = text.find(separator);
    std::string whole = text.substr(0, at);
    std::string frac = at == std::string::npos ? "" : text.substr(at + 1);
    if (whole == "0") whole.clear();
    if (frac == "0") frac.clear();
    if (whole.empty() && frac.empty()) negative = false;  // no "-." for a value that rounds to 0
    return (negative ? "-" : "") + whole + separator + frac;
}

std::string gradationFileText(const std::array<float, 256>& correction, char separator)
{
    std::string out;
    out.reserve(256 * 10);
    for (int g = 0; g < 256; ++g) {
        // Added in float, as the search does, and widened only for formatting.
        const double level = static_cast<double>(static_cast<float>(g) + correction[g]);
        out += std::to_string(g);
        out += ' ';
        out += formatHashDotHash(level, separator);
        out += "\r\n";
    }
    return out;
}

std::string gradationListingLine(int level, float correction, char separator)
{
    const double value = static_cast<double>(static_cast<float>(level) + correction);
    // Floor makes the fraction non-negative for negative corrections too: −0.1 gives 0.9 and so
    // one decimal. At level 10 a correction of 2 prints 12, while 1.99 prints 12.0.
    const double frac = static_cast<double>(correction) - std::floor(static_cast<double>(correction));
    std::string text = frac >= 0.05 ? formatFixedPattern(value, 1, separator) : formatFixedPattern(value, 0, separator);
    return std::to_string(level) + "\t" + text + "\r\n";
}

}  // namespace sv
