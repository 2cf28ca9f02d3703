#include "engine/network/target_images.h"

#include <algorithm>

#include "engine/core/text_file.h"
#include "engine/core/rounding.h"
#include "engine/network/network_image.h"
#include "engine/network/result_tables.h"

namespace sv {

Raster idealTargetPicture(const ObjectPlanes& p)
{
    Raster r(p.width, p.height, rgb(0, 0, 0));
    for (int y = 1; y <= p.height; ++y)
        for (int x = 1; x <= p.width; ++x) {
            // 16-bit frames reach brightness beyond 255 × 2: the level is clamped, not wrapped.
            const double g = std::clamp(roundHalfEven(static_cast<double>(p.at(x, y, 1) * 128.0f)), 0.0, 255.0);
            const int level = g == g ? static_cast<int>(g) : 0;
            r.at(x, y) = p.at(x, y, 13) > 0.0f ? rgb(level, level, level) : rgb(0, level, 0);
        }
    return r;
}

Result<void> saveIdealTargets(const TrainingSet& set, const NetworkSettings& net, const std::filesystem::path& folder,
                              char sep)
{
    const int type = net.NetResultType;
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        const ObjectPlanes& p = set.objects[k].planes;
        const std::string n = std::to_string(k + 1);
        const auto file = [&](const std::string& name) { return folder / std::filesystem::u8path(name); };
        if (Result<void> w = writeNetworkImage(file("000 объект №" + n + ".bmp"), idealTargetPicture(p)); !w) return w;
        struct Table {
            bool when;
            std::string name;
            int plane;
        };
        const Table tables[] = {
            {type == 4, "Идеальная цилиндрическая псевдоглубина по X объекта №" + n + ".csv", 26},
            {type == 5, "Идеальная цилиндрическая псевдоглубина по Y объекта №" + n + ".csv", 27},
            {true, "Идеальный наклон на объекте №" + n + ".csv", 11},
            {true, "Идеальное направление на объекте №" + n + ".csv", 12},
            {isDirectionType(type), "Идеальное направление на объекте №" + n + ", нормированное на половину П.csv", 19},
            {resultTypeInfo(type).family == OutputFamily::Sign, "Идеальный знак угла наклона по X объекта №" + n + ".csv", 29},
            {resultTypeInfo(type).family == OutputFamily::Sign, "Идеальный знак угла наклона по Y объекта №" + n + ".csv", 30},
        };
        for (const Table& t : tables) {
            if (!t.when) continue;
            if (Result<void> w = writeFileAtomically(file(t.name), networkResultTable(p, t.plane, 3, sep)); !w) return w;
        }
    }
    return {};
}

}  // namespace sv
