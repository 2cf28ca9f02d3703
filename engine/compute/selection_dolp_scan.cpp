#include "engine/compute/selection_dolp_scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/number_format.h"
#include "engine/core/parallel.h"
#include "engine/core/progress.h"

namespace sv {

std::array<float, 10> selectionDolpScan(const FrameGreySource& grey, DolpScanArea a, int referenceFrame, Progress* progress)
{
    std::array<float, 10> means{};
    const int W = grey.width();
    const int H = grey.height();
    int x0 = std::max(1, std::min(a.x0, a.x1)), x1 = std::min(W, std::max(a.x0, a.x1));
    int y0 = std::max(1, std::min(a.y0, a.y1)), y1 = std::min(H, std::max(a.y0, a.y1));
    if (x0 > x1 || y0 > y1 || grey.frameCount() < 4) return means;
    const int w = x1 - x0 + 1;
    const int h = y1 - y0 + 1;
    const double n = static_cast<double>(w) * h;
    const auto stopped = [progress] { return progress && progress->cancelled(); };
    if (progress) progress->start(stepOver(8.0, 10L * w));

    // Grey levels of the rectangle and one column to its right (where there is one), per frame,
    // kept column by column: the sum runs down the columns, and so reads them in order.
    const int span = std::min(w + 1, W - x0 + 1);
    const auto at = [h](int x, int y) { return static_cast<std::size_t>(x) * h + y; };
    std::array<std::vector<float>, 4> G;
    for (auto& plane : G) plane.resize(static_cast<std::size_t>(span) * h);
    parallelChunks(static_cast<std::size_t>(h), [&](std::size_t begin, std::size_t end, std::size_t) {
        std::vector<float> row(static_cast<std::size_t>(span));
        for (std::size_t y = begin; y < end && !stopped(); ++y)
            for (int k = 0; k < 4; ++k) {
                grey.range(k + 1, y0 + static_cast<int>(y), x0, span, row.data());
                for (int x = 0; x < span; ++x) G[static_cast<std::size_t>(k)][at(x, static_cast<int>(y))] = row[static_cast<std::size_t>(x)];
            }
    });
    if (stopped()) return means;

    // Per pass, each pixel's q² + u² is independent of the others and is formed in parallel; the
    // single-precision running sum depends on its order and is kept in one thread, columns outer and
    // rows inner, so that the means do not depend on how many threads ran.
    std::vector<float> squares(static_cast<std::size_t>(w) * h);
    for (int s = 0; s <= 9; ++s) {
        const double f = 0.1 * s;
        parallelChunks(static_cast<std::size_t>(w), [&](std::size_t begin, std::size_t end, std::size_t) {
            std::array<float, 4> A{};
            for (std::size_t xi = begin; xi < end && !stopped(); ++xi) {
                const int x = static_cast<int>(xi);
                const bool hasRight = x0 + x < W;
                for (int y = 0; y < h; ++y) {
                    for (int k = 0; k < 4; ++k) {
                        const std::vector<float>& plane = G[static_cast<std::size_t>(k)];
                        const float g = plane[at(x, y)];
                        if (k + 1 == referenceFrame || !hasRight) {
                            A[static_cast<std::size_t>(k)] = g;
                        } else {
                            const float r = plane[at(x + 1, y)];
                            A[static_cast<std::size_t>(k)] = static_cast<float>((1.0 - f) * g + f * r);
                        }
                    }
                    const float t = A[0] + A[2];
                    const float q = t != 0.0f ? (A[0] - A[2]) / t : A[0] - A[2];
                    const float t2 = A[1] + A[3];
                    const float u = t2 != 0.0f ? (A[1] - A[3]) / t2 : A[1] - A[3];
                    squares[at(x, y)] = q * q + u * u;
                }
            }
        });
        float sum = 0.0f;
        for (int x = 0; x < w; ++x) {
            if (stopped()) return means;
            const float* column = &squares[at(x, 0)];
            // The root is taken in double precision and the running sum kept in single.
            for (int y = 0; y < h; ++y) sum = static_cast<float>(static_cast<double>(sum) + std::sqrt(static_cast<double>(column[y])));
            advance(progress);
        }
        means[static_cast<std::size_t>(s)] = static_cast<float>(static_cast<double>(sum) / n);
    }
    return means;
}

std::string dolpScanReport(const std::array<float, 10>& means, char sep)
{
    std::string r = "Алгоритм находится в разработке\r\n";
    for (int s = 0; s <= 9; ++s) {
        r += "Степень линейной поляризации = " + formatFixedPattern(means[static_cast<std::size_t>(s)], 4, sep);
        if (s == 0)
            r += " без смещения,";
        else
            r += " при смещении вправо на " + formatOptionalDecimals(0.1 * s, 1, sep) + " пикселя";
        r += "\r\n";
    }
    return r;
}

}  // namespace sv
