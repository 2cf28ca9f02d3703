/*
 * Draws target and output along the middle row of an object's region and writes one such bitmap
 * per object. saveCentralSections walks the training set, has centralSection build each raster
 * from the object's planes and centralSectionName its file name, and hands both to the image
 * writer. The result type decides the picture's height, where zero lies and which plane holds the
 * target. Columns outside the region show a single black pixel.
 */
#include "engine/network/central_sections.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/network/network_image.h"

namespace sv {

Raster centralSection(const ObjectPlanes& p, int type, int range)
{
    const ResultTypeInfo& info = resultTypeInfo(type);
    if (!info.centralSection) return {};
    const int W = p.width;
    const int H = type <= 2 ? W / 2 + 20 : W + 20;
    const int s = (W - 8) / 2;  // truncated toward zero: narrow regions give 0 or a negative scale
    // The middle row counted from 1: heights 5 and 6 both give 3, and a height of 0 gives 0, which
    // leaves the picture white.
    const int R = p.height / 2 + p.height % 2;
    const int ownRange = directionRangeOf(type, range);
    const bool shifted = info.family == OutputFamily::Direction && (ownRange == 1 || ownRange == 2);
    const bool axis = info.family == OutputFamily::Axis;
    const double unit = directionUnit(ownRange);
    const float fs = static_cast<float>(s);
    // Values grow downwards. For W = 100 the scale s is 46: a shifted direction puts −1, 0 and 1
    // on rows 10, 56 and 102, an axis type puts 0 on row 60, and the rest put 0 on row 10.
    const auto row = [&](float v) {
        if (shifted) return std::floor((v + 1.0f) * fs + 10.0f);
        if (axis) return std::floor(fs * v + static_cast<float>(H / 2));
        return std::floor(fs * v + 10.0f);
    };
    std::vector<int> inside;
    if (axis) inside = {H / 2};
    else if (shifted) inside = {10, s + 10, 2 * s + 10};
    else inside = {s + 10};
    const int outside = axis ? H / 2 : s + 10;

    Raster r(W, H, rgb(255, 255, 255));
    if (R < 1) return r;
    for (int X = 1; X <= W; ++X) {
        if (!(p.at(X, R, 13) > 0.0f)) {
            if (outside >= 1 && outside <= H) r.at(X, outside) = rgb(0, 0, 0);
            continue;
        }
        // A direction is drawn in the units of its range, as its target plane holds it.
        const float tv = info.family == OutputFamily::Direction
                             ? static_cast<float>(p.at(X, R, 12) / (unit != 0.0 ? unit : 3.14159265))
                             : p.at(X, R, info.targetPlane);
        const float ov = p.at(X, R, 20);
        const float e = ov - tv;
        const float T = row(tv), O = row(ov);
        const std::uint32_t mark = e > 0.0f ? rgb(95, 0, 0) : e < 0.0f ? rgb(0, 0, 95) : rgb(0, 0, 0);
        for (int Y = 1; Y <= H; ++Y) {
            const float fy = static_cast<float>(Y);
            std::uint32_t c = rgb(255, 255, 255);
            // The band is tested first, so it covers the reference lines but not the target's own
            // row. With s = 46 and zero on row 10, target 0.5 and output 0.75 give T = 33 and O =
            // 44: rows 34 to 44 turn orange and row 33 takes the mark.
            if (e >= 0.0f && T < fy && fy <= O) c = rgb(255, 100, 0);
            else if (e < 0.0f && O < fy && fy < T) c = rgb(0, 100, 255);
            else if (fy == T || std::find(inside.begin(), inside.end(), Y) != inside.end()) c = mark;
            r.at(X, Y) = c;
        }
    }
    return r;
}

std::string centralSectionName(int save, int type, int n)
{
    const char* words = nullptr;
    switch (type) {
    case 1: words = " центральное сечение объекта №"; break;
    case 2: words = " наклон в центральном сечении объекта №"; break;
    case 3: words = " направление наклона в центральном сечении объекта №"; break;
    case 4: words = " наклон по x в центральном сечении объекта №"; break;
    case 5: words = " наклон по y в центральном сечении объекта №"; break;
    default: return {};
    }
    return saveNumberText(save) + words + std::to_string(n) + ".bmp";
}

Result<void> saveCentralSections(const TrainingSet& set, const NetworkSettings& net,
                                 const std::filesystem::path& folder, int save)
{
    const int type = net.NetResultType;
    if (!resultTypeInfo(type).centralSection) return {};
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        const Raster picture = centralSection(set.objects[k].planes, type, net.NetDirectionRange);
        // The first failure ends the loop, and sections already written stay in the folder.
        if (Result<void> w = writeNetworkImage(folder / std::filesystem::u8path(centralSectionName(save, type, n)), picture); !w)
            return w;
    }
    return {};
}

}  // namespace sv
