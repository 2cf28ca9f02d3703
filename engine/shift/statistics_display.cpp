/*
 * Turns the cached measures into the statistics maps and captions for the chosen frame. A display
 * scans every candidate shift (a, b) of that frame while the other frames keep their applied
 * shifts, and updates the minima, maxima and best records in ShiftToolState. It then writes the
 * captions, which read the positions the scan has just stored, and last derives the scales and
 * paints the cells. The records persist between calls, so each display adds to what earlier ones
 * found.
 */
#include "engine/shift/statistics_display.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "engine/model/image_object.h"
#include "engine/core/number_format.h"
#include "engine/core/rounding.h"
#include "engine/shift/frame_intensity.h"
#include "engine/shift/shift_state.h"

namespace sv {

namespace {

constexpr const char* kMinimumAt = ",   а минимум в просмотренном при (";
constexpr const char* kMinimumAtNarrow = ",  а минимум в просмотренном при (";
constexpr const char* kNoCompensatorEffect = "На пропускание компенсатором не влияет смещение этого кадра";

using Frames = std::vector<int>;
using Index = std::array<int, 8>;

// The increasing order must match the index order in which the statistics file CacheA and CacheB;
// reference 2 gives 1, 3, 4.
Frames plainFramesOf(int reference)
{
    Frames f;
    for (int k = 1; k <= 4; ++k)
        if (k != reference) f.push_back(k);
    return f;
}

// Reference 1 or 3 removes nothing and leaves four frames, 2 or 4 leaves three; this agrees with
// the 8 or 6 indices CacheD is created with.
Frames compensatorFramesOf(int reference)
{
    Frames f;
    for (int k : {2, 4, 5, 6})
        if (k != reference) f.push_back(k);
    return f;
}

bool has(const Frames& f, int k) { return std::find(f.begin(), f.end(), k) != f.end(); }

// Must pass before the tables are indexed, since their access does not check bounds. With N = 4 a
// shift of 5 becomes digit 9 in base 9 and would address a different cell or run past the end.
bool inRange(const Frames& frames, const AppliedShifts& sh, int N)
{
    for (int k : frames) {
        const auto i = static_cast<std::size_t>(k);
        if (sh.x[i] < -N || sh.x[i] > N || sh.y[i] < -N || sh.y[i] > N) return false;
    }
    return true;
}

// The frames' shifts in order, the chosen frame's replaced by the candidate (a, b).
Index tupleOf(const Frames& frames, const AppliedShifts& sh, int chosen, int a, int b)
{
    // Slots beyond the frames given stay 0; a table reads only as many as it has indices.
    Index idx{};
    std::size_t n = 0;
    for (int k : frames) {
        const auto i = static_cast<std::size_t>(k);
        idx[n++] = k == chosen ? a : sh.x[i];
        idx[n++] = k == chosen ? b : sh.y[i];
    }
    return idx;
}

// The frames' shifts in order without the chosen frame: the key of the minima of its map.
Index contextOf(const Frames& frames, const AppliedShifts& sh, int chosen)
{
    Frames others;
    for (int k : frames)
        if (k != chosen) others.push_back(k);
    // Chosen 0 matches no frame, so the two candidate values are ignored and only applied shifts
    // are taken.
    return tupleOf(others, sh, 0, 0, 0);
}

template <typename T>
T& at6(ShiftTable<T, 6>& t, const Index& i) { return t(i[0], i[1], i[2], i[3], i[4], i[5]); }
template <typename T>
T& at4(ShiftTable<T, 4>& t, const Index& i) { return t(i[0], i[1], i[2], i[3]); }

// These accessors return references so that one routine can write the separately named fields; k
// must be 1..4, as everything above 3 ends at frame 4.
std::int32_t& bestAX(ShiftToolState& s, int k) { return k == 1 ? s.BestAX1 : k == 2 ? s.BestAX2 : k == 3 ? s.BestAX3 : s.BestAX4; }
std::int32_t& bestAY(ShiftToolState& s, int k) { return k == 1 ? s.BestAY1 : k == 2 ? s.BestAY2 : k == 3 ? s.BestAY3 : s.BestAY4; }
std::int16_t& bestBX(ShiftToolState& s, int k) { return k == 1 ? s.BestBX1 : k == 2 ? s.BestBX2 : k == 3 ? s.BestBX3 : s.BestBX4; }
std::int16_t& bestBY(ShiftToolState& s, int k) { return k == 1 ? s.BestBY1 : k == 2 ? s.BestBY2 : k == 3 ? s.BestBY3 : s.BestBY4; }
// Here k runs 1..6 and is not checked before it indexes the array.
std::int32_t& bestCX(ShiftToolState& s, int k)
{
    std::int32_t* f[] = {&s.BestCX1, &s.BestCX2, &s.BestCX3, &s.BestCX4, &s.BestCX5, &s.BestCX6};
    return *f[k - 1];
}
std::int32_t& bestCY(ShiftToolState& s, int k)
{
    std::int32_t* f[] = {&s.BestCY1, &s.BestCY2, &s.BestCY3, &s.BestCY4, &s.BestCY5, &s.BestCY6};
    return *f[k - 1];
}

// The degree-excess step of a candidate, the same in every display: the lowest C met anywhere
// with the shifts it was met at, and the highest.
void updateDegreeExcess(ShiftToolState& s, const AppliedShifts& sh, int reference, int chosen, int a, int b,
                        bool writeReference)
{
    const float d = s.MapC(a, b);
    // The fill value -1 is exact in a float, so equality reliably tells a shift not yet computed.
    if (d == -1.0f) return;
    if (d < s.BestC) {
        s.BestC = d;
        // Runs to 6 for four-frame objects too; the caption of the global minimum prints only the
        // first four then.
        for (int k = 1; k <= 6; ++k) {
            if (k == reference && !writeReference) continue;
            const auto i = static_cast<std::size_t>(k);
            bestCX(s, k) = k == chosen ? a : sh.x[i];
            bestCY(s, k) = k == chosen ? b : sh.y[i];
        }
    }
    // Highest C over all contexts, the counterpart of BestC; the two together give the scale of
    // the degree-excess map.
    if (d > s.MapMaxC) s.MapMaxC = d;
}

// The compensator step of a candidate: the minimum and maximum of its context, where the minimum
// lies, and the best record.
void updateCompensator(ShiftToolState& s, const AppliedShifts& sh, const Frames& dFrames, int chosen, int a, int b)
{
    const auto i = static_cast<std::size_t>(chosen - 1);
    // The cell includes the candidate, the key does not, so all candidates of one scan compete for
    // the same minimum and maximum.
    const Index cell = tupleOf(dFrames, sh, chosen, a, b);
    const Index key = contextOf(dFrames, sh, chosen);
    const float e = s.CacheD.get(cell.data());
    // Without this return the fill value -1 would be lower than every real measure and would be
    // stored as the minimum.
    if (e == -1.0f) return;
    if (e > s.MaxD[i].get(key.data())) s.MaxD[i].set(key.data(), e);
    // The strict comparison keeps the first of equal minima in scan order, the one with the
    // smallest a and then the smallest b.
    if (e < s.MinD[i].get(key.data())) {
        s.MinD[i].set(key.data(), e);
        s.ArgMinDX[i].set(key.data(), static_cast<float>(a));
        s.ArgMinDY[i].set(key.data(), static_cast<float>(b));
        // Nested, because BestD and the context minima start at the same 1e7 and BestD is lowered
        // here only after a context minimum was.
        if (e < s.BestD) {
            s.BestD = e;
            for (int k : dFrames) {
                const auto f = static_cast<std::size_t>(k);
                s.BestDX[f] = k == chosen ? a : sh.x[f];
                s.BestDY[f] = k == chosen ? b : sh.y[f];
            }
        }
    }
}

std::string whole(double v) { return std::to_string(static_cast<long long>(v)); }

// Gives the measure at the applied shifts and the position of the context's minimum. The x is
// printed with its sign reversed and the y as stored: a minimum at a = 3, b = -2 reads "-3; -2".
std::string compensatorCaption(ShiftToolState& s, const AppliedShifts& sh, const Frames& dFrames, int chosen,
                               const char* minimumAt, char sep)
{
    const auto i = static_cast<std::size_t>(chosen - 1);
    const Index cell = tupleOf(dFrames, sh, 0, 0, 0);
    const Index key = contextOf(dFrames, sh, chosen);
    // "0 - x" keeps a zero position from printing as "-0".
    return "Аномальное непоглощение компенсатором " + formatFixedPattern(s.CacheD.get(cell.data()), 1, sep) +
           minimumAt + whole(0.0 - s.ArgMinDX[i].get(key.data())) + "; " + whole(s.ArgMinDY[i].get(key.data())) + ")";
}

// Every cell equal to the lowest value turns green, so ties give several green cells. An
// unmeasured cell differs from the lowest value and gets no entry in the map.
void paintGreyOrGreen(StatisticsMapView& map, int a, int b, bool measured, double value, double lowest, float scale)
{
    if (measured && value > lowest)
        map.cells.push_back({a, b, statisticsGrey(value - lowest, scale)});
    else if (value == lowest)
        map.cells.push_back({a, b, kStatisticsGreen});
}

// The scale of the compensator map of the chosen frame's context and of the degree-excess map.
void compensatorScale(ShiftToolState& s, const AppliedShifts& sh, const Frames& dFrames, int chosen)
{
    const auto i = static_cast<std::size_t>(chosen - 1);
    const Index key = contextOf(dFrames, sh, chosen);
    s.MapMinD = s.MinD[i].get(key.data());
    const float top = s.MaxD[i].get(key.data());
    // Without a spread the scale keeps its former value, which does no harm: every measured cell
    // then equals the minimum and is painted green without using it.
    if (s.MapMinD < top) s.MapScaleD = static_cast<float>(255.0 / (static_cast<double>(top) - s.MapMinD));
}
void degreeExcessScale(ShiftToolState& s)
{
    // BestC and MapMaxC span all contexts, unlike the limits of the other maps. This map therefore
    // shows a green cell only when the lowest C met so far lies among its own candidates.
    if (s.MapMaxC > s.BestC) s.MapScaleC = static_cast<float>(255.0 / (static_cast<double>(s.MapMaxC) - s.BestC));
}

void drawCompensatorCell(ShiftToolState& s, StatisticsView& view, const AppliedShifts& sh, const Frames& dFrames,
                         int chosen, int a, int b)
{
    s.MapCellD = s.CacheD.get(tupleOf(dFrames, sh, chosen, a, b).data());
    paintGreyOrGreen(statisticsMap(view, 14), a, b, s.MapCellD > -1.0f, s.MapCellD, s.MapMinD, s.MapScaleD);
}
void drawDegreeExcessCell(ShiftToolState& s, StatisticsView& view, int a, int b)
{
    s.MapCellC = s.MapC(a, b);
    paintGreyOrGreen(statisticsMap(view, 13), a, b, s.MapCellC > -1.0f, s.MapCellC, s.BestC, s.MapScaleC);
}

// Reference frames 1, 2 and 3, 4 differ only in which display serves them and in that the
// displays of 3 and 4 show the compensator map's box for four-frame objects too.
void displayPlainFrames(ShiftToolState& s, const ImageObject& o, StatisticsView& view, char sep, bool upperPair)
{
    const int reference = o.ReferenceFrame, chosen = s.ChosenFrame, N = s.ShiftSearchRange;
    const bool ours = upperPair ? (reference == 3 || reference == 4) : (reference == 1 || reference == 2);
    // The reference frame has no index in the tables, so choosing it leaves nothing to scan.
    if (!ours || chosen < 1 || chosen > 4 || chosen == reference || s.CacheA.empty()) return;
    const bool six = o.ObjectFrameCount > 4;
    const AppliedShifts sh = appliedShiftsOf(o);
    const Frames plain = plainFramesOf(reference);
    const Frames dFrames = compensatorFramesOf(reference);
    // Among the plain frames only 2 and 4 can be compensator frames, and only when they are not
    // the reference.
    const bool compensatorCase = has(dFrames, chosen);
    const bool compensatorSteps = compensatorCase && six && s.CacheD.exists();
    // Checked for all frames at once, before any table is touched, because the scan below indexes
    // without checks. Frames 5 and 6 matter only when CacheD is read.
    if (!inRange(plain, sh, N) || (compensatorSteps && !inRange(dFrames, sh, N))) return;
    if (!s.MapC.contains(0, 0)) return;

    const auto i = static_cast<std::size_t>(chosen - 1);
    // For reference 1 and chosen 3 a cell is (x2, y2, a, b, x4, y4) and this key is (x2, y2, x4,
    // y4).
    const Index key = contextOf(plain, sh, chosen);
    ShiftTable<std::int64_t, 4>& minA = s.MinA[i];
    ShiftTable<std::int64_t, 4>& maxA = s.MaxA[i];
    ShiftTable<std::int32_t, 4>& minB = s.MinB[i];
    ShiftTable<std::int32_t, 4>& maxB = s.MaxB[i];

    // Generic because the records of A are 32-bit and those of B 16-bit; the cast takes the type
    // of the field written. The reference frame's own record is not touched.
    auto recordOthers = [&](auto& bestX, auto& bestY, int a, int b) {
        for (int k : plain) {
            const auto f = static_cast<std::size_t>(k);
            bestX(s, k) = static_cast<std::remove_reference_t<decltype(bestX(s, k))>>(k == chosen ? a : sh.x[f]);
            bestY(s, k) = static_cast<std::remove_reference_t<decltype(bestY(s, k))>>(k == chosen ? b : sh.y[f]);
        }
    };

    for (int a = -N; a <= N; ++a) {
        for (int b = -N; b <= N; ++b) {
            const Index cell = tupleOf(plain, sh, chosen, a, b);
            const std::int64_t v = at6(s.CacheA, cell);
            // Needs no test for unmeasured cells: their mark equals the start value of the maximum
            // and so never exceeds it.
            if (v > at4(maxA, key)) at4(maxA, key) = v;
            // The mark of an unmeasured cell is negative and would win every minimum, hence the
            // test for 0 or more.
            if (v >= 0 && v < at4(minA, key)) {
                at4(minA, key) = v;
                at4(s.ArgMinAX[i], key) = static_cast<std::int16_t>(a);
                at4(s.ArgMinAY[i], key) = static_cast<std::int16_t>(b);
                if (v < s.BestA) {
                    s.BestA = v;
                    recordOthers(bestAX, bestAY, a, b);
                }
            }
            const std::int32_t c = at6(s.CacheB, cell);
            if (c != -1) {
                if (c > at4(maxB, key)) at4(maxB, key) = c;
                if (c < at4(minB, key)) {
                    at4(minB, key) = c;
                    at4(s.ArgMinBX[i], key) = static_cast<std::int16_t>(a);
                    at4(s.ArgMinBY[i], key) = static_cast<std::int16_t>(b);
                    if (c < s.BestB) {
                        s.BestB = c;
                        recordOthers(bestBX, bestBY, a, b);
                    }
                }
            }
            if (compensatorSteps) updateCompensator(s, sh, dFrames, chosen, a, b);
            updateDegreeExcess(s, sh, reference, chosen, a, b, false);
        }
    }

    // The cell of the shifts now applied, as chosen 0 replaces none of them.
    const Index applied = tupleOf(plain, sh, 0, 0, 0);
    statisticsMap(view, 11).visible = true;
    // The sums were measured on the planes, in their unit; reading the unit off them spares a pass
    // over the frames at every display.
    const double unit = s.Planes && s.Planes->matches(o) ? s.Planes->measureUnit : shiftMeasureUnit(o);
    // The captions combine the value at the applied shifts with the minimum's position in this
    // context, again with x reversed in sign. They must follow the scan, which may just have moved
    // that position.
    view.Label18 = "Сумма разностей интенсивностей " + differenceSumText(at6(s.CacheA, applied), unit, sep) +
                   kMinimumAt + std::to_string(-at4(s.ArgMinAX[i], key)) + "; " + std::to_string(at4(s.ArgMinAY[i], key)) +
                   ")";
    statisticsMap(view, 12).visible = true;
    view.Label20 = "Число точек с гребёнками " + std::to_string(at6(s.CacheB, applied)) + kMinimumAt +
                   std::to_string(-at4(s.ArgMinBX[i], key)) + "; " + std::to_string(at4(s.ArgMinBY[i], key)) + ")";
    if (compensatorCase) {
        if (six || upperPair) statisticsMap(view, 14).visible = true;
        if (compensatorSteps) view.Label25 = compensatorCaption(s, sh, dFrames, chosen, kMinimumAt, sep);
    } else {
        statisticsMap(view, 14).visible = false;
        if (six) view.Label25 = kNoCompensatorEffect;
    }

    // While the hidden full search runs the tables and records follow every combination, but
    // nothing is drawn.
    if (s.FullSearchRunning == -1) return;
    s.MapMinA = at4(minA, key);
    // If nothing is measured in this context, the minimum is still INT64_MAX and the test fails,
    // which also keeps the subtraction from overflowing.
    if (s.MapMinA < at4(maxA, key))
        s.MapScaleA = static_cast<float>(255.0 / static_cast<double>(static_cast<std::int64_t>(at4(maxA, key)) - s.MapMinA));
    s.MapMinB = at4(minB, key);
    if (s.MapMinB < at4(maxB, key))
        s.MapScaleB = static_cast<float>(255.0 / static_cast<double>(static_cast<std::int64_t>(at4(maxB, key)) - s.MapMinB));
    if (compensatorSteps) compensatorScale(s, sh, dFrames, chosen);
    degreeExcessScale(s);

    // A second pass is needed because a grey depends on the lowest and highest values, known only
    // after the whole scan.
    for (int a = -N; a <= N; ++a) {
        for (int b = -N; b <= N; ++b) {
            const Index cell = tupleOf(plain, sh, chosen, a, b);
            s.MapCellA = at6(s.CacheA, cell);
            paintGreyOrGreen(statisticsMap(view, 11), a, b, s.MapCellA >= 0,
                             static_cast<double>(s.MapCellA), s.MapMinA, s.MapScaleA);
            s.MapCellB = at6(s.CacheB, cell);
            paintGreyOrGreen(statisticsMap(view, 12), a, b, s.MapCellB >= 0,
                             static_cast<double>(s.MapCellB), s.MapMinB, s.MapScaleB);
            if (compensatorSteps) drawCompensatorCell(s, view, sh, dFrames, chosen, a, b);
            drawDegreeExcessCell(s, view, a, b);
        }
    }
}

}  // namespace

// Slots 1..6 are filled so that a frame number serves directly as the index.
AppliedShifts appliedShiftsOf(const ImageObject& o)
{
    AppliedShifts sh;
    for (int k = 1; k <= 6; ++k) {
        sh.x[static_cast<std::size_t>(k)] = o.shiftX(k);
        sh.y[static_cast<std::size_t>(k)] = o.shiftY(k);
    }
    return sh;
}

std::uint32_t statisticsGrey(double above, float scale)
{
    // With a minimum of 2 and a maximum of 12 the scale is 25.5, so a value of 7 gives 5 · 25.5 =
    // 127.5, rounded to 128. Clamping catches a top value that the single-precision scale pushes
    // past 255, which would spill into the next colour byte.
    const double g = std::clamp(roundHalfEven(above * static_cast<double>(scale)), 0.0, 255.0);
    const auto v = static_cast<std::uint32_t>(g);
    return (v << 16) | (v << 8) | v;
}

void ОтобразитьРезультатСтатистики1_2(ShiftToolState& s, const ImageObject& o, StatisticsView& view, char sep)
{
    displayPlainFrames(s, o, view, sep, false);
}

void ОтобразитьРезультатСтатистики3_4(ShiftToolState& s, const ImageObject& o, StatisticsView& view, char sep)
{
    displayPlainFrames(s, o, view, sep, true);
}

void ОтобразитьРезультатСтатистики5_6(ShiftToolState& s, const ImageObject& o, StatisticsView& view, char sep)
{
    const int reference = o.ReferenceFrame, chosen = s.ChosenFrame, N = s.ShiftSearchRange;
    // The caller also comes here with frames 2 and 4 chosen; their compensator map was already
    // handled by the plain display.
    if (chosen != 5 && chosen != 6) return;
    if (reference < 1 || reference > 4 || o.ObjectFrameCount < 6 || !s.CacheD.exists() || !s.MapC.contains(0, 0))
        return;
    const AppliedShifts sh = appliedShiftsOf(o);
    const Frames dFrames = compensatorFramesOf(reference);
    // All four frames are tested, so a reference of 2 or 4 must lie in range too, though it is no
    // index of CacheD.
    if (!inRange({2, 4, 5, 6}, sh, N)) return;
    // Under reference 1 or 3 the degree-excess record takes the reference frame's shift as well.
    const bool writeReference = reference == 1 || reference == 3;

    for (int a = -N; a <= N; ++a) {
        for (int b = -N; b <= N; ++b) {
            updateCompensator(s, sh, dFrames, chosen, a, b);
            updateDegreeExcess(s, sh, reference, chosen, a, b, writeReference);
        }
    }

    // Measures A and B are filed by the shifts of frames 1 to 4 alone, so moving frame 5 or 6
    // cannot change them and their maps are hidden.
    statisticsMap(view, 11).visible = false;
    view.Label18 = "На разности интенсивностей не влияет смещение этого кадра";
    statisticsMap(view, 12).visible = false;
    view.Label20 = "На число точек с гребёнками не влияет смещение этого кадра";
    statisticsMap(view, 14).visible = true;
    const char* minimumAt = chosen == 5 && reference == 2 ? kMinimumAtNarrow : kMinimumAt;
    view.Label25 = compensatorCaption(s, sh, dFrames, chosen, minimumAt, sep);

    // The scan above has already updated the records, so a running full search loses only the
    // drawing.
    if (s.FullSearchRunning == -1) return;
    // Both scales rely on the limits the scan has just updated, so they come after it and before
    // the first cell is painted.
    compensatorScale(s, sh, dFrames, chosen);
    degreeExcessScale(s);
    for (int a = -N; a <= N; ++a) {
        for (int b = -N; b <= N; ++b) {
            drawCompensatorCell(s, view, sh, dFrames, chosen, a, b);
            drawDegreeExcessCell(s, view, a, b);
        }
    }
}

}  // namespace sv
