/*
 * Draws two pictures per object: how far the network output in plane 20 lies from its target, and
 * that output itself on a colour scale. Both walk the planes with coordinates starting at 1 and
 * count a pixel as part of the object where plane 13 is positive. saveErrorAndResultMaps goes
 * through the set, builds each name and raster in memory and passes them to writeNetworkImage. It
 * stops at the first failed write, so pictures already written stay and later objects get none.
 */
#include "engine/network/result_maps.h"

#include "engine/core/rounding.h"
#include "engine/network/network_colours.h"
#include "engine/network/network_image.h"

namespace sv {

namespace {

std::uint32_t errorColourAt(const ObjectPlanes& p, int x, int y, int type)
{
    // The negated comparison also catches a NaN in plane 13, which then counts as outside the
    // object and turns grey.
    if (!(p.at(x, y, 13) > 0.0f)) return rgb(100, 100, 100);
    const ResultTypeInfo& info = resultTypeInfo(type);
    if (info.family == OutputFamily::Unknown) return rgb(192, 0, 192);  // no target to compare with
    const float v = p.at(x, y, 20);
    const float t = p.at(x, y, info.targetPlane);
    if (info.family == OutputFamily::Sign)  // signs: right or wrong, no relative error
        return static_cast<float>(roundHalfEven(v)) == t ? rgb(0, 0, 0) : rgb(255, 100, 0);
    // Undefined: a zero target, and for a direction also a zero ideal angle.
    if (t == 0.0f || p.at(x, y, info.errorZeroPlane) == 0.0f) return rgb(192, 0, 192);
    // Dividing by the signed target makes the sign tell overshoot from shortfall: target -2 with
    // output -2.5 gives 0.25, with output -1 gives -0.5.
    const float e = (v - t) / t;
    return networkErrorColour(e);
}

}  // namespace

Raster errorMap(const ObjectPlanes& p, int type)
{
    Raster r(p.width, p.height, rgb(0, 0, 0));
    for (int y = 1; y <= p.height; ++y)
        for (int x = 1; x <= p.width; ++x) r.at(x, y) = errorColourAt(p, x, y, type);
    return r;
}

Raster resultMap(const ObjectPlanes& p, int type)
{
    // Pixels outside the object keep this black fill, unlike the grey they get in the error map.
    Raster r(p.width, p.height, rgb(0, 0, 0));
    for (int y = 1; y <= p.height; ++y)
        for (int x = 1; x <= p.width; ++x)
            if (p.at(x, y, 13) > 0.0f) r.at(x, y) = resultScaleColour(type, p.at(x, y, 20));
    return r;
}

std::string errorMapName(int save, int kind, int n)
{
    const char* words = kind == 1 ? " погрешность сферического объекта №"
                        : kind == 2 ? " погрешность на плоскости объекта №"
                        : kind == 3 || kind == 4 ? " погрешность на цилиндре объекта №"
                                                 : " погрешность объекта №";  // no reference shape
    return saveNumberText(save) + words + std::to_string(n) + ".bmp";
}

std::string resultMapName(int save, int type, int n)
{
    struct Words {
        const char* prefix;
        const char* suffix;
    };
    static const Words kWords[] = {
        {" карта объекта №", ".bmp"},
        {" глубина для объекта №", ".bmp"},
        {" карта углов наклона объекта №", ".bmp"},
        {" карта направлений наклона объекта №", ".bmp"},
        {" карта углов наклона по x объекта №", ".bmp"},
        {" карта углов наклона по y объекта №", ".bmp"},
        {" карта направлений наклона объекта №", " без знака по горизонтали.bmp"},
        {" карта знака угла наклона по горизонтали объекта №", ".bmp"},
        {" карта знака угла наклона по вертикали объекта №", ".bmp"},
        {" карта направлений наклона объекта №", " без знака по вертикали.bmp"},
        {" карта направлений наклона объекта №", " повёрнута на 60°.bmp"},
        {" карта направлений наклона объекта №", " повёрнута на 120°.bmp"},
    };
    // Types 3, 6, 9, 10 and 11 share a prefix, so the suffix alone keeps their files apart. A code
    // outside 1..11 takes the general wording of entry 0.
    const Words& w = kWords[type >= 1 && type <= 11 ? type : 0];
    return saveNumberText(save) + w.prefix + std::to_string(n) + w.suffix;
}

Result<void> saveErrorAndResultMaps(const TrainingSet& set, const NetworkSettings& net,
                                    const std::filesystem::path& folder, int save)
{
    const int type = net.NetResultType;
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        const int n = static_cast<int>(k) + 1;
        const ObjectPlanes& p = set.objects[k].planes;
        // References are looked up only to kMaxReferenceObjects; later objects take kind 0. The
        // kind changes the file name, not the pixels.
        const int kind = n <= kMaxReferenceObjects ? net.reference(n).ObjectSelectionKind : 0;
        if (Result<void> w = writeNetworkImage(folder / std::filesystem::u8path(errorMapName(save, kind, n)), errorMap(p, type)); !w)
            return w;
        if (Result<void> w = writeNetworkImage(folder / std::filesystem::u8path(resultMapName(save, type, n)), resultMap(p, type)); !w)
            return w;
    }
    return {};
}

}  // namespace sv
