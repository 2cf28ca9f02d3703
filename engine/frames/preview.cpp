#include "engine/frames/preview.h"

namespace sv {

bool previewIsRelativelyWide(int width, int height)
{
    // 169 / 193 ≥ H / W, compared exactly in integers.
    return static_cast<long long>(kPreviewAreaHeight) * width >= static_cast<long long>(height) * kPreviewAreaWidth;
}

double previewReduction(int width, int height)
{
    if (width <= kPreviewAreaWidth && height <= kPreviewAreaHeight) return 1.0;
    // Single precision, as the scale was kept.
    if (previewIsRelativelyWide(width, height))
        return static_cast<float>(static_cast<float>(width) / kPreviewAreaWidth);
    return static_cast<float>(static_cast<float>(height) / kPreviewAreaHeight);
}

}  // namespace sv
