#include "engine/compute/frame_alignment.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {

namespace {

// The texture thresholds in the levels of frames of a grey step `unit` (greyLevelUnit): 14 and
// 14 / 1.3 grey levels of an 8-bit frame are so many steps.
struct Thresholds {
    float high, low;
};
Thresholds thresholdsOf(double unit)
{
    if (unit == 1.0) return {kTextureThreshold, kTextureLowThreshold};
    const auto high = static_cast<float>(static_cast<double>(kTextureThreshold) * unit);
    return {high, static_cast<float>(static_cast<double>(high) / 1.3)};
}

// Adds the peaks of one sequence of differences d[0..n-1] (d[i] between levels i and i+1) to
// (sum, count). A peak is a difference at positions 2..n-1 (1-based) whose magnitude reaches the
// threshold and strictly exceeds both neighbours'.
void addPeaks(const float* d, int n, Thresholds th, float& sum, std::int32_t& count)
{
    if (n <= 0) return;
    float largest = 0.0f;
    for (int i = 0; i < n; ++i) largest = std::max(largest, std::fabs(d[i]));
    const float t = largest >= th.high ? th.high : th.low;
    // 1-based positions 2 .. n-1 of the difference sequence, i.e. 0-based 1 .. n-2.
    for (int i = 1; i + 1 < n; ++i) {
        const float m = std::fabs(d[i]);
        if (m >= t && m > std::fabs(d[i - 1]) && m > std::fabs(d[i + 1])) {
            sum = sum + std::fabs((d[i] - d[i - 1]) / d[i]);
            sum = sum + std::fabs((d[i] - d[i + 1]) / d[i]);
            ++count;
        }
    }
}

// A brightness sum with a row's sum added, held at ±2^62: far beyond every frame of usual levels
// (32768² pixels of 65535 make 7·10^13), reached only by weights that all but cancel.
std::int64_t heldSum(std::int64_t total, double row)
{
    constexpr double kLimit = 4611686018427387904.0;  // 2^62
    const double sum = static_cast<double>(total) + row;
    if (!(sum < kLimit)) return static_cast<std::int64_t>(kLimit);
    if (!(sum > -kLimit)) return -static_cast<std::int64_t>(kLimit);
    // Exact while the sum stays within a double's whole numbers, as every usual frame's does.
    return static_cast<std::int64_t>(sum);
}

}  // namespace

FrameTexture measureTexture(const FrameGreySource& grey, int slot, double unit, const Progress* stop)
{
    FrameTexture t;
    const int W = grey.width(), H = grey.height();
    if (W <= 0 || H <= 0) return t;
    // Thresholds and the mean brightness in the frames' grey level: levels scaled by any factor
    // choose the same frame.
    const Thresholds th = thresholdsOf(unit);
    std::vector<float> row(static_cast<std::size_t>(W)), d(static_cast<std::size_t>(W));
    // Along rows, and the brightness sum.
    for (int y = 1; y <= H && !cancelled(stop); ++y) {
        grey.row(slot, y, row.data());
        if (unit == 1.0) {
            for (int x = 0; x < W; ++x) t.brightnessSum += static_cast<std::int64_t>(std::nearbyint(row[x]));
        } else {
            // Weights that all but cancel count a level of a colour pixel as some 10^14 steps or
            // more (600000, -600000, 0.000001): the row's sum is held within its type.
            double sum = 0.0;
            for (int x = 0; x < W; ++x) sum += std::nearbyint(static_cast<double>(row[x]) / unit);
            t.brightnessSum = heldSum(t.brightnessSum, sum);
        }
        for (int x = 0; x + 1 < W; ++x) d[x] = row[x + 1] - row[x];
        addPeaks(d.data(), W - 1, th, t.sumX, t.countX);
    }
    if (cancelled(stop)) return t;
    const std::int64_t mean = t.brightnessSum / (static_cast<std::int64_t>(W) * H);
    t.meanBrightness = static_cast<std::int32_t>(std::clamp<std::int64_t>(mean, INT32_MIN, INT32_MAX));
    // Along columns, a block of columns at a time: the differences of the block are gathered row
    // by row, then every column is summed from the top, columns from the left.
    if (H >= 2) {
        constexpr int kBlock = 32;
        std::vector<float> prev(kBlock), cur(kBlock);
        std::vector<float> e(static_cast<std::size_t>(kBlock) * (H - 1));
        for (int x0 = 1; x0 <= W && !cancelled(stop); x0 += kBlock) {
            const int n = std::min(kBlock, W - x0 + 1);
            grey.range(slot, 1, x0, n, prev.data());
            for (int y = 2; y <= H; ++y) {
                grey.range(slot, y, x0, n, cur.data());
                for (int c = 0; c < n; ++c) e[static_cast<std::size_t>(c) * (H - 1) + (y - 2)] = cur[c] - prev[c];
                std::swap(prev, cur);
            }
            for (int c = 0; c < n; ++c) addPeaks(e.data() + static_cast<std::size_t>(c) * (H - 1), H - 1, th, t.sumY, t.countY);
        }
    }
    return t;
}

std::array<FrameTexture, 6> measureTextures(const FrameGreySource& grey, int frameCount, double unit, const Progress* stop)
{
    std::array<FrameTexture, 6> out{};
    const int n = std::clamp(frameCount, 0, 6);
    parallelChunks(
        static_cast<std::size_t>(n),
        [&](std::size_t b, std::size_t e, std::size_t) {
            for (std::size_t k = b; k < e; ++k) out[k] = measureTexture(grey, static_cast<int>(k) + 1, unit, stop);
        },
        static_cast<std::size_t>(n));
    return out;
}

float textureRatio(const FrameTexture& t)
{
    double r = 0.0;
    if (t.countX != 0) r += static_cast<double>(t.sumX) / t.countX;
    if (t.countY != 0) r += static_cast<double>(t.sumY) / t.countY;
    return static_cast<float>(r);
}

int defaultReferenceFrame(int synthesizedFrame) { return synthesizedFrame == 1 ? 2 : 1; }

ReferenceChoice chooseReferenceFrame(const std::array<FrameTexture, 6>& textures, int synthesizedFrame)
{
    ReferenceChoice c;
    c.referenceFrame = defaultReferenceFrame(synthesizedFrame);
    for (int k = 0; k < 6; ++k) c.meanBrightness[k] = textures[k].meanBrightness;
    for (int k = 1; k <= 4; ++k) c.ratio[k - 1] = textureRatio(textures[k - 1]);

    float best = 0.0f;
    for (int k = 1; k <= 4; ++k) {
        if (k == synthesizedFrame) continue;
        const float r = c.ratio[k - 1];
        if (r > best) {
            best = r;
            c.referenceFrame = k;
        }
        if (r < kLowContrastRatio) c.lowContrast[k - 1] = true;
    }

    float runnerRatio = 0.0f;
    for (int k = 1; k <= 4; ++k) {
        const float r = c.ratio[k - 1];
        if (r > runnerRatio && k != c.referenceFrame) {
            runnerRatio = r;
            c.runnerUp = k;
        }
    }
    if (c.runnerUp == 0) {
        if (c.referenceFrame == 4) {
            c.runnerUp = synthesizedFrame == 1 ? 2 : 1;
        } else {
            c.runnerUp = c.referenceFrame + 1;
            if (c.runnerUp == synthesizedFrame) c.runnerUp = c.runnerUp == 4 ? 1 : c.runnerUp + 1;
        }
    }

    const FrameTexture& ref = textures[c.referenceFrame - 1];
    const FrameTexture& run = textures[c.runnerUp - 1];
    const double peaksRef = static_cast<double>(ref.countX) + ref.countY;
    const double peaksRun = static_cast<double>(run.countX) + run.countY;
    auto inRange = [](std::int32_t m) { return m >= 30 && m <= 226; };
    if (1.5 * peaksRef < peaksRun)
        c.referenceFrame = c.runnerUp;
    else if (!inRange(ref.meanBrightness) && inRange(run.meanBrightness))
        c.referenceFrame = c.runnerUp;
    return c;
}

}  // namespace sv
