/*
 * Renders each reference object's planes as one picture and a set of tables of ideal values.
 * saveIdealTargets walks the objects in order, takes the file names and plane numbers from the two
 * naming functions, and writes each file before going on to the next. The planes are only read,
 * and no state is kept between calls.
 */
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
            // NaN passes through clamp and fails g == g, so it becomes 0 here; casting it to int
            // would be undefined. A brightness of 1.5 gives level 192, and 2.5 gives 320, clamped
            // to 255.
            const int level = g == g ? static_cast<int>(g) : 0;
            r.at(x, y) = p.at(x, y, 13) > 0.0f ? rgb(level, level, level) : rgb(0, level, 0);
        }
    return r;
}

std::string idealTargetPictureName(int n) { return "000 объект №" + std::to_string(n) + ".bmp"; }

std::vector<IdealTargetTable> idealTargetTables(int type, int object)
{
    const std::string n = std::to_string(object);
    const bool sign = resultTypeInfo(type).family == OutputFamily::Sign;
    // Rows are kept in this order wherever their condition holds: type 4 takes plane 26 first,
    // then 11 and 12.
    const struct {
        bool when;
        IdealTargetTable table;
    } tables[] = {
        {type == 4, {"Идеальная цилиндрическая псевдоглубина по X объекта №" + n + ".csv", 26}},
        {type == 5, {"Идеальная цилиндрическая псевдоглубина по Y объекта №" + n + ".csv", 27}},
        {true, {"Идеальный наклон на объекте №" + n + ".csv", 11}},
        {true, {"Идеальное направление на объекте №" + n + ".csv", 12}},
        {isDirectionType(type), {"Идеальное направление на объекте №" + n + ", нормированное на половину П.csv", 19}},
        {sign, {"Идеальный знак угла наклона по X объекта №" + n + ".csv", 29}},
        {sign, {"Идеальный знак угла наклона по Y объекта №" + n + ".csv", 30}},
    };
    std::vector<IdealTargetTable> written;
    for (const auto& t : tables)
        if (t.when) written.push_back(t.table);
    return written;
}

// Stops at the first failed write; files written before it stay in the folder.
Result<void> saveIdealTargets(const TrainingSet& set, const NetworkSettings& net, const std::filesystem::path& folder,
                              char sep)
{
    for (std::size_t k = 0; k < set.objects.size(); ++k) {
        const ObjectPlanes& p = set.objects[k].planes;
        const int n = static_cast<int>(k + 1);
        // The names hold UTF-8 Cyrillic, which a path built from a plain narrow string would
        // misread on Windows.
        const auto file = [&](const std::string& name) { return folder / std::filesystem::u8path(name); };
        if (Result<void> w = writeNetworkImage(file(idealTargetPictureName(n)), idealTargetPicture(p)); !w) return w;
        for (const IdealTargetTable& t : idealTargetTables(net.NetResultType, n))
            if (Result<void> w = writeFileAtomically(file(t.name), networkResultTable(p, t.plane, 3, sep)); !w) return w;
    }
    return {};
}

}  // namespace sv
