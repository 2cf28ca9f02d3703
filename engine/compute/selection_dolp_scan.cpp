#include "engine/compute/selection_dolp_scan.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/compute/grey_conversion.h"
#include "engine/core/number_format.h"

namespace sv {

std::array<float, 10> selectionDolpScan(const FrameGreySource& grey, DolpScanArea a, int referenceFrame)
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

    // Grey levels of the rectangle and one column to its right (where there is one), per frame.
    const int span = std::min(w + 1, W - x0 + 1);
    std::array<std::vector<float>, 4> G;
    for (int k = 0; k < 4; ++k) {
        G[k].resize(static_cast<std::size_t>(span) * h);
        for (int y = 0; y < h; ++y) grey.range(k + 1, y0 + y, x0, span, &G[k][static_cast<std::size_t>(y) * span]);
    }
    std::array<float, 4> A{};
    for (int s = 0; s <= 9; ++s) {
        const double f = 0.1 * s;
        float sum = 0.0f;
        // Columns outer, rows inner: the single-precision sum follows the order of the scan.
        for (int x = 0; x < w; ++x) {
            const bool hasRight = x0 + x < W;
            for (int y = 0; y < h; ++y) {
                for (int k = 0; k < 4; ++k) {
                    const float g = G[k][static_cast<std::size_t>(y) * span + x];
                    if (k + 1 == referenceFrame || !hasRight) {
                        A[k] = g;
                    } else {
                        const float r = G[k][static_cast<std::size_t>(y) * span + x + 1];
                        A[k] = static_cast<float>((1.0 - f) * g + f * r);
                    }
                }
                const float t = A[0] + A[2];
                const float q = t != 0.0f ? (A[0] - A[2]) / t : A[0] - A[2];
                const float t2 = A[1] + A[3];
                const float u = t2 != 0.0f ? (A[1] - A[3]) / t2 : A[1] - A[3];
                // The root is taken in double precision and the running sum kept in single.
                sum = static_cast<float>(static_cast<double>(sum) + std::sqrt(static_cast<double>(q * q + u * u)));
            }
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
