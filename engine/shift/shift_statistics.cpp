// The statistics of the applied shifts: each combination of shifts is measured over the whole
// image once and kept in the window's caches; every call then captions the degree excess and
// brings the statistics maps up to date.
#include <optional>
#include <string>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/core/number_format.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/statistics_display.h"

namespace sv {

namespace {

// The shift combination of a cache table: the frames' x and y in frame order; empty when a shift
// lies outside -N..N and the table has no cell for it.
std::optional<std::vector<int>> combinationOf(std::initializer_list<int> candidates, int reference,
                                              const AppliedShifts& sh, int N)
{
    std::vector<int> idx;
    for (int k : candidates) {
        if (k == reference) continue;
        const auto i = static_cast<std::size_t>(k);
        if (sh.x[i] < -N || sh.x[i] > N || sh.y[i] < -N || sh.y[i] > N) return std::nullopt;
        idx.push_back(sh.x[i]);
        idx.push_back(sh.y[i]);
    }
    return idx;
}

std::optional<std::vector<int>> plainCombination(int reference, const AppliedShifts& sh, int N)
{
    return combinationOf({1, 2, 3, 4}, reference, sh, N);
}
std::optional<std::vector<int>> compensatorCombination(int reference, const AppliedShifts& sh, int N)
{
    return combinationOf({2, 4, 5, 6}, reference, sh, N);
}

// Every frame's shift, the key of measure C, which depends on all of them.
std::optional<std::uint64_t> fullCombinationKey(const AppliedShifts& sh, int frames, int N)
{
    std::uint64_t key = 0;
    const auto side = static_cast<std::uint64_t>(2 * N + 1);
    for (int k = 1; k <= frames; ++k) {
        for (int v : {sh.x[static_cast<std::size_t>(k)], sh.y[static_cast<std::size_t>(k)]}) {
            if (v < -N || v > N) return std::nullopt;
            key = key * side + static_cast<std::uint64_t>(v + N);
        }
    }
    return key;
}

std::int64_t& cellA(ShiftToolState& s, const std::vector<int>& i) { return s.CacheA(i[0], i[1], i[2], i[3], i[4], i[5]); }
std::int32_t& cellB(ShiftToolState& s, const std::vector<int>& i) { return s.CacheB(i[0], i[1], i[2], i[3], i[4], i[5]); }

std::string globalMinimumCaption(const ShiftToolState& s, bool six)
{
    const std::int32_t xs[] = {s.BestCX1, s.BestCX2, s.BestCX3, s.BestCX4, s.BestCX5, s.BestCX6};
    const std::int32_t ys[] = {s.BestCY1, s.BestCY2, s.BestCY3, s.BestCY4, s.BestCY5, s.BestCY6};
    const char* names[] = {"0°(", "), 45°(", "), 90°(", "), 135°(", "), 45°K(", "), 135°K("};
    std::string t = "Глобальный минимум при ";
    for (int k = 0; k < (six ? 6 : 4); ++k)
        t += names[k] + std::to_string(xs[k]) + "; " + std::to_string(ys[k]);
    return t + ")";
}

}  // namespace

FiledMeasures filedMeasures(ShiftToolState& s, const ImageObject& o)
{
    FiledMeasures m;
    if (s.CacheA.empty() || o.ReferenceFrame < 1 || o.ReferenceFrame > 4) return m;
    const AppliedShifts sh = appliedShiftsOf(o);
    if (const auto plain = plainCombination(o.ReferenceFrame, sh, s.ShiftSearchRange)) {
        m.a = cellA(s, *plain);
        m.b = cellB(s, *plain);
    }
    if (const auto key = fullCombinationKey(sh, o.ObjectFrameCount == 6 ? 6 : 4, s.ShiftSearchRange))
        if (const auto c = s.CacheC.find(*key); c != s.CacheC.end()) m.c = c->second;
    return m;
}

StatisticsView ВычислениеСтатистики(ShiftToolState& s, const ImageObject& o, char sep)
{
    StatisticsView view;
    if (s.MapC.empty() || s.CacheA.empty()) return view;  // the window's tables were never created
    const int reference = o.ReferenceFrame, chosen = s.ChosenFrame, N = s.ShiftSearchRange;
    const bool six = o.ObjectFrameCount == 6;
    const bool compensatorTables = six && s.CacheD.exists();
    const AppliedShifts sh = appliedShiftsOf(o);
    const int cx = chosen >= 1 && chosen <= 6 ? sh.x[static_cast<std::size_t>(chosen)] : 0;
    const int cy = chosen >= 1 && chosen <= 6 ? sh.y[static_cast<std::size_t>(chosen)] : 0;
    const std::optional<std::uint64_t> fullKey = fullCombinationKey(sh, six ? 6 : 4, N);

    s.StatisticsCached = 0;
    bool measure = true;
    if (reference >= 1 && reference <= 4) {
        const bool plainPath = !compensatorTables || (chosen != reference && (chosen == 1 || chosen == 3));
        const auto combination = plainPath ? plainCombination(reference, sh, N) : compensatorCombination(reference, sh, N);
        if (!combination) {
            s.StatisticsCached = -1;
            measure = false;
        } else {
            const bool cached = plainPath ? cellA(s, *combination) > kDifferenceNotMeasured
                                          : s.CacheD.get(combination->data()) > -1.0f;
            // The tables keep A, B and D, which depend on their combination's frames only; C
            // depends on every frame. A combination counts as measured only when its C is kept
            // too, and then MapC gets it back, so the map and caption show what a new
            // measurement would.
            const auto c = fullKey ? s.CacheC.find(*fullKey) : s.CacheC.end();
            if (cached && c != s.CacheC.end()) {
                s.StatisticsCached = -1;
                measure = false;
                if (s.MapC.contains(cx, cy)) s.MapC(cx, cy) = c->second;
            }
        }
    }

    if (measure) {
        if (!s.Planes || !s.Planes->matches(o)) s.Planes = buildStatisticsPlanes(o);
        std::array<int, 6> dx{}, dy{};
        for (std::size_t k = 0; k < 6; ++k) {
            dx[k] = sh.x[k + 1];
            dy[k] = sh.y[k + 1];
        }
        const WholeImageMeasures m = measureWholeImage(
            *s.Planes, dx, dy, {s.SumA, s.CombCount1, s.CombCount2, s.ExcessSum, s.ExcessFullSum, s.SumD});
        s.SumA = m.SumA;
        s.CombCount1 = m.CombCount1;
        s.CombCount2 = m.CombCount2;
        s.ExcessSum = m.ExcessSum;
        s.ExcessFullSum = m.ExcessFullSum;
        s.SumD = m.SumD;
        view.measured = true;

        const float excess = six ? s.ExcessFullSum : s.ExcessSum;
        if (s.MapC.contains(cx, cy)) s.MapC(cx, cy) = excess;
        if (fullKey) s.CacheC[*fullKey] = excess;
        if (reference >= 1 && reference <= 4) {
            if (const auto plain = plainCombination(reference, sh, N)) {
                cellA(s, *plain) = s.SumA / 2;
                cellB(s, *plain) = s.CombCount1 + s.CombCount2;
            }
            if (compensatorTables)
                if (const auto d = compensatorCombination(reference, sh, N)) s.CacheD.set(d->data(), s.SumD);
        }
    }

    const float v = s.MapC.contains(cx, cy) ? s.MapC(cx, cy) : -1.0f;
    if (v > 0)
        view.Label19 = (six ? "Ошибка: сумма превышений 1-цы степенью поляризации "
                            : "Ошибка: сумма превышений 1-цы степенью линейной поляризации ") +
                       formatFixedPattern(v, 1, sep);
    else if (s.StatisticsCached == 0)
        view.Label19 = six ? "Нет ошибок:   превышений 1-цы степенью поляризации 0"
                           : "Нет ошибок: превышений 1-цы степенью линейной поляризации 0";
    else
        view.Label19 = globalMinimumCaption(s, six);

    // The hidden full search leaves the maps as they are until it ends.
    if (s.FullSearchRunning != -1)
        for (StatisticsMapView& map : view.maps) map.cleared = true;
    s.MapScaleB = 0.0f;
    s.MapScaleA = 0.0f;

    const bool firstDisplay = !six || chosen < 5;
    if (firstDisplay && (reference == 1 || reference == 2)) ОтобразитьРезультатСтатистики1_2(s, o, view, sep);
    if (firstDisplay && (reference == 3 || reference == 4)) ОтобразитьРезультатСтатистики3_4(s, o, view, sep);
    if (six && chosen != 1 && chosen != 3) ОтобразитьРезультатСтатистики5_6(s, o, view, sep);
    return view;
}

}  // namespace sv
