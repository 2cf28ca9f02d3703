/*
 * Tests the shift tool's statistics on small synthetic objects: an object is loaded into a
 * ShiftToolState, shifts are set on the object, and ВычислениеСтатистики either measures the
 * combination or answers from the tables in the state. The state carries those tables, the stored
 * minima and the best records from call to call, while a StatisticsView holds the captions and map
 * cells of the displays that wrote to it. Shifts are read from the object at call time, so a test
 * can move a frame after loading and call again. Other tests fill the tables by hand and call the
 * display functions directly, which gives ties, colours and minima with known numbers.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/image_object.h"
#include "engine/shift/shift_state.h"
#include "engine/shift/statistics_display.h"

namespace sv {
namespace {

// A 16-bit object of `frames` frames, `w` x `h`, frame k flat at level[k-1] (halves allowed) or,
// with `textured`, a pattern of its own.
ImageObject objectOf(int w, int h, int frames, int reference, std::array<float, 6> level, bool textured = false)
{
    ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.ReferenceFrame = static_cast<std::int16_t>(reference);
    // Brightness is the raw value times 0.5, so the pixels below hold twice the level: 2.5 is
    // stored as 5. The texture is added to the raw value, at most 89, and so raises the brightness
    // by at most 44.5.
    o.ObjectBrightnessGain = 0.5f;
    o.ObjectBrightnessOffset = 0.0f;
    o.frames.reset(w, h, FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot16(k);
        px.assign(static_cast<std::size_t>(w) * h, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                px[static_cast<std::size_t>(y) * w + x] = static_cast<std::uint16_t>(
                    std::lround(level[static_cast<std::size_t>(k - 1)] * 2) + (textured ? (x * 37 + y * 11 + k * 5) % 90 : 0));
    }
    return o;
}

ShiftToolState loaded(const ImageObject& o, int chosen)
{
    ShiftToolState s;
    loadShiftTool(s, o);
    // Set after loading, so the tests do not depend on which frame loadShiftTool leaves chosen.
    s.ChosenFrame = static_cast<std::int16_t>(chosen);
    return s;
}

void setShift(ImageObject& o, int frame, int x, int y)
{
    // Frames are numbered from 1 and the shift arrays from 0. The state is not touched, so a state
    // loaded earlier stays usable with the moved object.
    o.FrameShiftX[static_cast<std::size_t>(frame - 1)] = x;
    o.FrameShiftY[static_cast<std::size_t>(frame - 1)] = y;
}

// Maps are addressed by picture number: 11 balance error, 12 comb count, 13 degree excess, 14
// compensator, stored at indices 0 to 3. The reference points into `v`, which must outlive it.
const StatisticsMapView& mapOf(const StatisticsView& v, int picture) { return v.maps[static_cast<std::size_t>(picture - 11)]; }

// Requires the green cell to be the sole painted one, so a stray extra cell fails the check as
// well as a wrong position.
bool onlyGreenAt(const StatisticsMapView& m, int a, int b)
{
    return m.cells.size() == 1 && m.cells[0].a == a && m.cells[0].b == b && m.cells[0].rgb == kStatisticsGreen;
}

TEST(ShiftStatistics, FirstMeasurementIsFiledAndEachMapShowsItsOneGreenCell)
{
    ImageObject o = objectOf(30, 20, 4, 1, {100, 60, 100, 40}, true);
    setShift(o, 2, 1, -2);
    setShift(o, 4, 3, 0);
    ShiftToolState s = loaded(o, 2);
    const StatisticsView v = ВычислениеСтатистики(s, o, ',');
    EXPECT_TRUE(v.measured);
    // 0 goes with a fresh measurement and -1 with a combination that needed none, the counterpart
    // of `measured`.
    EXPECT_EQ(s.StatisticsCached, 0);
    // The key is the x, y pairs of the non-reference frames in frame order: frame 2 at (1, -2),
    // frame 3 at (0, 0), frame 4 at (3, 0).
    const std::int32_t a = s.CacheA(1, -2, 0, 0, 3, 0);
    EXPECT_EQ(a, static_cast<std::int32_t>(s.SumA / 2));
    EXPECT_EQ(s.CacheB(1, -2, 0, 0, 3, 0), s.CombCount1 + s.CombCount2);
    EXPECT_EQ(s.MapC(1, -2), s.ExcessSum);
    EXPECT_EQ(s.CacheC.size(), 1u);
    ASSERT_TRUE(v.Label18);
    // The minimum's position is printed with x negated and y kept, so the shift (1, -2) reads (-1;
    // -2). The keys and the Best records keep the real sign.
    EXPECT_EQ(*v.Label18, "Сумма разностей интенсивностей " + std::to_string(a) + ",   а минимум в просмотренном при (-1; -2)");
    EXPECT_EQ(*v.Label20, "Число точек с гребёнками " + std::to_string(s.CacheB(1, -2, 0, 0, 3, 0)) +
                              ",   а минимум в просмотренном при (-1; -2)");
    for (int p : {11, 12, 13}) {
        EXPECT_TRUE(mapOf(v, p).cleared);
        EXPECT_TRUE(onlyGreenAt(mapOf(v, p), 1, -2)) << p;
    }
    EXPECT_TRUE(mapOf(v, 14).cells.empty());
    // `visible` is an optional, so this checks that no display set it, not that it was set to
    // false.
    EXPECT_FALSE(mapOf(v, 14).visible) << "a four-frame object's compensator map is left as it is";
    EXPECT_FALSE(v.Label25);
    // The records take the candidate's shift and the other frames' applied shifts.
    EXPECT_EQ(s.BestA, a);
    EXPECT_EQ(std::make_tuple(s.BestAX2, s.BestAY2, s.BestAX3, s.BestAY3, s.BestAX4, s.BestAY4),
              std::make_tuple(1, -2, 0, 0, 3, 0));
    EXPECT_EQ(s.BestC, s.ExcessSum);
}

TEST(ShiftStatistics, DegreeExcessCaptions)
{
    // One interior pixel: (10, 3, 0, 3) has the degree 1.25, (100, 60, 100, 40) none.
    const struct {
        int frames;
        std::array<float, 6> level;
        bool again;
        const char* caption;
    } cases[] = {
        {4, {10, 3, 0, 3}, false, "Ошибка: сумма превышений 1-цы степенью линейной поляризации 0,3"},
        {4, {10, 3, 0, 3}, true, "Ошибка: сумма превышений 1-цы степенью линейной поляризации 0,3"},
        {4, {100, 60, 100, 40}, false, "Нет ошибок: превышений 1-цы степенью линейной поляризации 0"},
        {4, {100, 60, 100, 40}, true, "Глобальный минимум при 0°(0; 0), 45°(-1; 2), 90°(0; 0), 135°(0; 0)"},
        {6, {10, 3, 0, 3, 0, 0}, false, "Ошибка: сумма превышений 1-цы степенью поляризации 0,3"},
        {6, {100, 60, 100, 40, 80, 80}, false, "Нет ошибок:   превышений 1-цы степенью поляризации 0"},
        {6, {100, 60, 100, 40, 80, 80}, true,
         "Глобальный минимум при 0°(0; 0), 45°(-1; 2), 90°(0; 0), 135°(0; 0), 45°K(0; 0), 135°K(0; 0)"},
    };
    for (const auto& c : cases) {
        // A 3 x 3 object has one interior pixel. For (10, 3, 0, 3) the half sum is 8 and the
        // differences are 10 and 0, so the degree is 10 / 8 = 1.25; the excess 0.25 is printed to
        // one decimal as 0,3, with the separator passed in.
        ImageObject o = objectOf(3, 3, c.frames, 1, c.level);
        // Shows up in the global minimum caption as 45°(-1; 2): unlike the captions of single
        // maps, that one prints x with its real sign.
        setShift(o, 2, -1, 2);
        ShiftToolState s = loaded(o, 2);
        StatisticsView v = ВычислениеСтатистики(s, o, ',');
        // The second call finds the combination in the tables. A positive excess still gives the
        // error caption, while a zero excess now gives the global minimum instead of the "no
        // errors" text.
        if (c.again) {
            v = ВычислениеСтатистики(s, o, ',');
            EXPECT_FALSE(v.measured);
            EXPECT_EQ(s.StatisticsCached, -1);
        }
        ASSERT_TRUE(v.Label19);
        EXPECT_EQ(*v.Label19, c.caption) << c.frames << " frames, again " << c.again;
    }
}

TEST(ShiftStatistics, StoredBalanceErrorIsHalvedDownAndZeroCountsAsMeasured)
{
    ImageObject seven = objectOf(3, 3, 4, 1, {7, 0, 0, 0});
    ShiftToolState s = loaded(seven, 2);
    ВычислениеСтатистики(s, seven);
    EXPECT_EQ(s.SumA, 7);
    // Integer halving drops the remainder: 7 / 2 is stored as 3, while SumA itself keeps 7.
    EXPECT_EQ(s.CacheA(0, 0, 0, 0, 0, 0), 3);

    // Two columns leave no interior pixel, so each sum stays 0 and the tables receive real zeros.
    // If 0 meant "empty", this combination would be measured again on each call.
    ImageObject narrow = objectOf(2, 40, 4, 1, {7, 0, 0, 0});
    ShiftToolState t = loaded(narrow, 2);
    EXPECT_TRUE(ВычислениеСтатистики(t, narrow).measured);
    EXPECT_EQ(t.CacheA(0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(t.CacheB(0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(t.MapC(0, 0), 0.0f);
    EXPECT_FALSE(ВычислениеСтатистики(t, narrow).measured) << "a stored 0 is a measured combination";
}

TEST(ShiftStatistics, ShiftsOutsideTheTables)
{
    // Four frames, reference 1: frame 3 nudged past N while it was chosen.
    ImageObject o = objectOf(20, 20, 4, 1, {50, 40, 30, 20}, true);
    setShift(o, 3, 5, 0);
    ShiftToolState s = loaded(o, 2);
    StatisticsView v = ВычислениеСтатистики(s, o, ',');
    // A frame outside the tables leaves no cell to file under, so nothing is measured and the flag
    // reads as if the result were cached.
    EXPECT_FALSE(v.measured);
    EXPECT_EQ(s.StatisticsCached, -1);
    // Frame 3 stands at 5, yet the caption gives 90°(0; 0): the positions come from the stored
    // best record, not from the applied shifts.
    EXPECT_EQ(*v.Label19, "Глобальный минимум при 0°(0; 0), 45°(0; 0), 90°(0; 0), 135°(0; 0)");
    EXPECT_FALSE(v.Label18) << "the display finds frame 3 outside its tables";
    for (const auto& m : v.maps) EXPECT_TRUE(m.cells.empty());

    // Six frames, chosen frame 2: the compensator path does not look at frame 3, so the
    // combination is measured and filed where it has a cell.
    ImageObject six = objectOf(20, 20, 6, 1, {50, 40, 30, 20, 30, 30}, true);
    setShift(six, 3, 5, 0);
    setShift(six, 2, 1, 1);
    ShiftToolState t = loaded(six, 2);
    v = ВычислениеСтатистики(t, six, ',');
    EXPECT_TRUE(v.measured);
    // Four x, y pairs: chosen frame 2 at (1, 1), then zeros for frames 4, 5 and 6. Frame 3 has no
    // place in the key, because the compensator sum does not use the 90° frame.
    const int d[8] = {1, 1, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(t.CacheD.get(d), t.SumD);
    // With six frames the degree map takes ExcessFullSum, which includes the compensator frames;
    // with four it takes ExcessSum.
    EXPECT_EQ(t.MapC(1, 1), t.ExcessFullSum);
    // Frame 3's shift of 5 must not be squeezed into the edge cells 4 or -4. A measured balance
    // error cannot be negative, so this value shows that neither cell was written.
    EXPECT_EQ(t.CacheA(1, 1, 4, 0, 0, 0), -2147483646);
    EXPECT_EQ(t.CacheA(1, 1, -4, 0, 0, 0), -2147483646);
    EXPECT_FALSE(v.Label18);
}

TEST(ShiftStatistics, DisplaysCalledByFrameCountReferenceAndChosenFrame)
{
    const char* plainCaption = "Сумма разностей интенсивностей ";
    const char* compensatorOnly = "На разности интенсивностей не влияет смещение этого кадра";
    const struct {
        int frames, reference, chosen;
        const char* label18;  // nullptr: no display wrote it
        // nullopt means that no display touched the box, which differs from hiding it with false.
        // In these rows it is hidden when frame 1 or 3 is chosen, since neither enters the
        // compensator sum.
        std::optional<bool> picture14;
        const char* label25;  // nullptr: untouched; "" any compensator caption
    } cases[] = {
        {4, 3, 2, plainCaption, true, nullptr},  // the box of a four-frame object shows, empty
        {4, 4, 3, plainCaption, false, nullptr},
        {4, 2, 1, plainCaption, false, nullptr},
        {6, 3, 4, plainCaption, true, ""},
        {6, 2, 1, plainCaption, false, "На пропускание компенсатором не влияет смещение этого кадра"},
        {6, 4, 3, plainCaption, false, "На пропускание компенсатором не влияет смещение этого кадра"},
        {6, 1, 6, compensatorOnly, true, ""},
        {6, 4, 5, compensatorOnly, true, ""},
        {6, 1, 1, nullptr, std::nullopt, nullptr},  // the reference frame itself
    };
    for (const auto& c : cases) {
        ImageObject o = objectOf(16, 12, c.frames, c.reference, {40, 30, 40, 30, 35, 35}, true);
        ShiftToolState s = loaded(o, c.chosen);
        const StatisticsView v = ВычислениеСтатистики(s, o, ',');
        const std::string where = std::to_string(c.frames) + " frames, reference " + std::to_string(c.reference) +
                                  ", chosen " + std::to_string(c.chosen);
        EXPECT_EQ(v.Label18.has_value(), c.label18 != nullptr) << where;
        if (c.label18 && v.Label18) {
            // rfind from position 0 is a prefix test; the numbers after the prefix depend on the
            // texture and are not pinned here.
            EXPECT_EQ(v.Label18->rfind(c.label18, 0), 0u) << where << ": " << *v.Label18;
        }
        EXPECT_EQ(mapOf(v, 14).visible, c.picture14) << where;
        EXPECT_EQ(v.Label25.has_value(), c.label25 != nullptr) << where;
        if (c.label25 && v.Label25) {
            if (*c.label25) {
                EXPECT_EQ(*v.Label25, c.label25) << where;
            } else {
                EXPECT_EQ(v.Label25->rfind("Аномальное непоглощение компенсатором ", 0), 0u) << where;
            }
        }
        // Frames 5 and 6 do not enter the balance error or the comb count, so map 11 is hidden and
        // both captions say so. The degree and compensator maps do depend on them and get their
        // cell.
        if (c.chosen == 5 || c.chosen == 6) {
            EXPECT_FALSE(*mapOf(v, 11).visible);
            EXPECT_EQ(*v.Label20, "На число точек с гребёнками не влияет смещение этого кадра");
            EXPECT_TRUE(onlyGreenAt(mapOf(v, 14), 0, 0)) << where;
            EXPECT_TRUE(onlyGreenAt(mapOf(v, 13), 0, 0)) << where;
        }
    }
}

TEST(ShiftStatistics, CompensatorCaptionTextAndPosition)
{
    const struct {
        int reference, chosen;
        const char* minimumAt;
    } cases[] = {{2, 5, ",  а минимум в просмотренном при ("}, {2, 6, ",   а минимум в просмотренном при ("},
                 {1, 5, ",   а минимум в просмотренном при ("}, {3, 2, ",   а минимум в просмотренном при ("}};
    for (const auto& c : cases) {
        // Compensator 50 + 50 over the plain 40 + 40 everywhere: 0.25 a pixel, 18 x 8 pixels.
        ImageObject o = objectOf(20, 10, 6, c.reference, {40, 40, 40, 40, 50, 50});
        // The frames are flat, so the shift leaves the sum at 144 x 0.25 = 36 and only moves the
        // reported position, printed as (3; 2).
        setShift(o, c.chosen, -3, 2);
        ShiftToolState s = loaded(o, c.chosen);
        const StatisticsView v = ВычислениеСтатистики(s, o, ',');
        ASSERT_TRUE(v.Label25) << c.reference << "/" << c.chosen;
        // The number of spaces after the comma is part of the expected text: two for reference 2
        // with chosen frame 5, three in the other rows.
        EXPECT_EQ(*v.Label25, std::string("Аномальное непоглощение компенсатором 36,0") + c.minimumAt + "3; 2)")
            << c.reference << "/" << c.chosen;
    }
}

// Fills the balance-error and comb-count cells of reference 1's chosen frame 2 (frames 3, 4 at 0).
void fillCandidates(ShiftToolState& s, std::initializer_list<std::tuple<int, int, std::int32_t>> cells)
{
    for (const auto& [a, b, v] : cells) {
        // The same value goes to both tables, so one list of cells drives maps 11 and 12 alike.
        s.CacheA(a, b, 0, 0, 0, 0) = v;
        s.CacheB(a, b, 0, 0, 0, 0) = v;
    }
}

// The "not painted" result has its top byte set, so it cannot be confused with the painted white
// 0xFFFFFF of the highest value.
std::uint32_t colourAt(const StatisticsMapView& m, int a, int b)
{
    for (const StatisticsCell& c : m.cells)
        if (c.a == a && c.b == b) return c.rgb;
    return 0xFFFFFFFF;  // not painted
}

TEST(ShiftStatistics, TiedMinimaAreAllGreenAndTheFirstMetIsNamed)
{
    ImageObject o = objectOf(8, 8, 4, 1, {40, 30, 40, 30});
    ShiftToolState s = loaded(o, 2);
    fillCandidates(s, {{0, 0, 9}, {-1, 2, 5}, {3, -4, 5}, {2, 2, 7}, {1, 0, 0}});
    // A negative count marks the cell as not measured: map 12 must neither paint it nor take -1 as
    // its minimum, while map 11 still shows the cell through its value 6.
    s.CacheB(1, 0, 0, 0, 0, 0) = -1;  // balance error 0 measured, comb count not
    s.CacheA(1, 0, 0, 0, 0, 0) = 6;
    s.MapC(0, 0) = 2.0f;
    StatisticsView v;
    ОтобразитьРезультатСтатистики1_2(s, o, v, ',');
    // Of the two cells holding 5, (-1, 2) is met before (3, -4) because the scan goes through
    // rising first coordinates. The leading 9 is the value at the current shifts (0, 0).
    EXPECT_EQ(*v.Label18, "Сумма разностей интенсивностей 9,   а минимум в просмотренном при (1; 2)");
    const StatisticsMapView& A = mapOf(v, 11);
    EXPECT_EQ(colourAt(A, -1, 2), kStatisticsGreen);
    EXPECT_EQ(colourAt(A, 3, -4), kStatisticsGreen);
    EXPECT_EQ(colourAt(A, 0, 0), 0xFFFFFFu) << "the highest value is white";
    EXPECT_EQ(colourAt(A, 2, 2), 0x808080u) << "(7 - 5) x 63.75 = 127.5 rounds to the even 128";
    // The range 5 to 9 is spread over 255, so one unit is 63.75; 6 lies one unit above the minimum
    // and rounds to 64, which is 0x40.
    EXPECT_EQ(colourAt(A, 1, 0), 0x404040u);
    EXPECT_EQ(colourAt(A, 4, 4), 0xFFFFFFFFu) << "unmeasured cells stay white";
    EXPECT_EQ(colourAt(mapOf(v, 12), 1, 0), 0xFFFFFFFFu);
    EXPECT_EQ(A.cells.size(), 5u);
    // A later equal value, met earlier in the loop, does not move the stored position.
    s.CacheA(-4, -4, 0, 0, 0, 0) = 5;
    StatisticsView again;
    ОтобразитьРезультатСтатистики1_2(s, o, again, ',');
    // The stored minimum gives way to a strictly lower value only. The new tie at (-4, -4) turns
    // green but is not named, so the caption does not jump between equal cells.
    EXPECT_EQ(*again.Label18, "Сумма разностей интенсивностей 9,   а минимум в просмотренном при (1; 2)");
    EXPECT_EQ(colourAt(mapOf(again, 11), -4, -4), kStatisticsGreen);
    // A comb count of 0 is an ordinary minimum.
    s.CacheB(4, 4, 0, 0, 0, 0) = 0;
    StatisticsView third;
    ОтобразитьРезультатСтатистики1_2(s, o, third, ',');
    EXPECT_EQ(*third.Label20, "Число точек с гребёнками 9,   а минимум в просмотренном при (-4; 4)");
    EXPECT_EQ(colourAt(mapOf(third, 12), 4, 4), kStatisticsGreen);
}

TEST(ShiftStatistics, EachChosenFrameNamesItsOwnMinimum)
{
    // Reference 1: frame 2's map over frames 3, 4 at 0 and frame 3's map over frames 2, 4 at 0
    // have keys of the same numbers.
    ImageObject o = objectOf(8, 8, 4, 1, {40, 30, 40, 30});
    ShiftToolState s = loaded(o, 2);
    s.MapC(0, 0) = 1.0f;
    s.CacheA(0, 0, 0, 0, 0, 0) = 50;
    s.CacheA(2, 1, 0, 0, 0, 0) = 10;   // frame 2 at (2, 1)
    // Frame 3's map scans the second pair of the key with the others at 0, so its lowest value is
    // this 20; the 10 at frame 2's (2, 1) lies outside that scan.
    s.CacheA(0, 0, -3, 3, 0, 0) = 20;  // frame 3 at (-3, 3)
    StatisticsView v2;
    ОтобразитьРезультатСтатистики1_2(s, o, v2, ',');
    s.ChosenFrame = 3;
    StatisticsView v3;
    ОтобразитьРезультатСтатистики1_2(s, o, v3, ',');
    // If both frames shared one stored minimum under the key of zeros, the 10 already found for
    // frame 2 would beat 20 and its position would be named here.
    EXPECT_EQ(*v3.Label18, "Сумма разностей интенсивностей 50,   а минимум в просмотренном при (3; 3)");
    EXPECT_EQ(colourAt(mapOf(v3, 11), -3, 3), kStatisticsGreen);
    s.ChosenFrame = 2;
    StatisticsView back;
    ОтобразитьРезультатСтатистики1_2(s, o, back, ',');
    // Going back to frame 2 must still name (2, 1), so the visit to frame 3 has not overwritten
    // its minimum.
    EXPECT_EQ(*back.Label18, "Сумма разностей интенсивностей 50,   а минимум в просмотренном при (-2; 1)");
}

TEST(ShiftStatistics, DisplaysLeaveEverythingWhenATableIndexIsOutOfRange)
{
    // `chosen` is the frame whose map would be drawn and `frame` the one moved to a shift of 5 or
    // -5, one step past the tables. In the second row they are the same frame.
    const struct {
        int frames, reference, chosen, frame, x, y;
    } cases[] = {
        {4, 1, 2, 3, 5, 0}, {4, 1, 2, 2, 5, 0}, {4, 2, 3, 1, 0, -5}, {4, 1, 3, 4, 0, -5},
        {4, 3, 2, 1, 5, 0},  // frames 1 and 3 index the tables of reference 3 and 4 too
        {4, 4, 2, 3, 0, 5},
        {6, 1, 2, 5, 5, 0}, {6, 1, 6, 5, 5, 0},  // frame 5 indexes the compensator tables
        {6, 2, 5, 6, 0, -5}, {6, 3, 4, 2, -5, 0},
    };
    for (const auto& c : cases) {
        ImageObject o = objectOf(10, 10, c.frames, c.reference, {40, 30, 40, 30, 35, 35}, true);
        ShiftToolState s = loaded(o, c.chosen);
        ВычислениеСтатистики(s, o, ',');  // measure the zero shifts first
        setShift(o, c.frame, c.x, c.y);
        // Copied after the measurement and the move, so that a difference found below can only
        // come from the three display calls.
        const ShiftToolState before = s;
        StatisticsView v;
        // All three displays are called whatever the reference, so each has to leave the view
        // alone, either because the case is not its own or because an index is out of range.
        ОтобразитьРезультатСтатистики1_2(s, o, v, ',');
        ОтобразитьРезультатСтатистики3_4(s, o, v, ',');
        ОтобразитьРезультатСтатистики5_6(s, o, v, ',');
        const std::string where = std::to_string(c.reference) + "/" + std::to_string(c.chosen) + ", frame " +
                                  std::to_string(c.frame);
        EXPECT_FALSE(v.Label18 || v.Label20 || v.Label25) << where;
        // One index out of range withholds every map, even those that do not depend on the moved
        // frame, such as the balance error when frame 5 has moved.
        for (const auto& m : v.maps) EXPECT_TRUE(m.cells.empty() && !m.visible) << where;
        EXPECT_EQ(s.BestA, before.BestA) << where;
        EXPECT_EQ(s.BestC, before.BestC) << where;
        EXPECT_EQ(s.MapMaxC, before.MapMaxC) << where;
    }
}

TEST(ShiftStatistics, ACachedCombinationShowsItsDegreeExcessAgain)
{
    ImageObject o = objectOf(24, 18, 4, 1, {40, 10, 0, 30}, true);
    setShift(o, 2, 1, 0);
    ShiftToolState s = loaded(o, 2);
    ВычислениеСтатистики(s, o, ',');
    const float c = s.MapC(1, 0);
    ASSERT_GT(c, 0.0f);
    s.MapC.fill(-1.0f);  // another frame was chosen and then this one again
    const StatisticsView v = ВычислениеСтатистики(s, o, ',');
    EXPECT_FALSE(v.measured);
    // The map was wiped, so the value has to come back from the stored results, and to the exact
    // bit, without a new walk over the image.
    EXPECT_EQ(s.MapC(1, 0), c);
    EXPECT_TRUE(onlyGreenAt(mapOf(v, 13), 1, 0));
    EXPECT_EQ(v.Label19->rfind("Ошибка: сумма превышений", 0), 0u) << *v.Label19;

    // Six frames, chosen frame 3: the plain tables hold the combination, but frame 5 has moved
    // since, which changes C: measured again.
    ImageObject six = objectOf(24, 18, 6, 1, {40, 10, 0, 30, 20, 20}, true);
    ShiftToolState t = loaded(six, 3);
    ВычислениеСтатистики(t, six, ',');
    const float before = t.MapC(0, 0);
    // Frame 5 is not part of the balance error or comb count key, so those tables alone would
    // report a hit and leave the old degree excess standing.
    setShift(six, 5, 2, 2);
    EXPECT_TRUE(ВычислениеСтатистики(t, six, ',').measured);
    EXPECT_NE(t.MapC(0, 0), before);
}

TEST(ShiftStatistics, NothingIsDrawnWhileTheFullSearchRuns)
{
    ImageObject o = objectOf(12, 12, 4, 1, {40, 30, 40, 30}, true);
    ShiftToolState s = loaded(o, 2);
    // Flags in this state use -1 for true, as StatisticsCached does.
    s.FullSearchRunning = -1;
    const StatisticsView v = ВычислениеСтатистики(s, o, ',');
    EXPECT_TRUE(v.measured);
    for (const auto& m : v.maps) EXPECT_TRUE(!m.cleared && m.cells.empty());
    EXPECT_TRUE(v.Label18 && v.Label19 && v.Label20);
    // Only the drawing is held back: the captions, the stored minimum and the best record are
    // still updated, so the results of the search are kept.
    EXPECT_EQ(s.MinA[1](0, 0, 0, 0), s.CacheA(0, 0, 0, 0, 0, 0));
    EXPECT_EQ(s.BestA, s.CacheA(0, 0, 0, 0, 0, 0));
}

TEST(ShiftStatistics, CellPositions)
{
    // The rows fit x = w / 2 - 1 - a and y = h / 2 - 1 - b with integer division: for 20 x 9 and
    // (1, 1), 10 - 1 - 1 = 8 and 4 - 1 - 1 = 2. Larger shifts therefore lie further left and up.
    const struct {
        int w, h, a, b, x, y;
    } cases[] = {{19, 19, 0, 0, 8, 8}, {19, 19, 4, -4, 4, 12}, {19, 19, -4, 4, 12, 4}, {20, 9, 1, 1, 8, 2}};
    for (const auto& c : cases) {
        const MapPoint p = statisticsCellPoint(c.w, c.h, c.a, c.b);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

}  // namespace
}  // namespace sv
