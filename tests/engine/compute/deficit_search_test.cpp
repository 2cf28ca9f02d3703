// The brightness deficit: the light, on a grid of 0.2 of the pixel's own intensity units, at which
// its degree stops exceeding 1. Checked against a step-by-step walk of the search as the program has
// always described it (in double), against the exact crossing where one is known, and on objects
// whose grey levels came from any weights.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/compute/harmonic_analysis.h"
#include "engine/compute/harmonic_analysis_detail.h"
#include "engine/compute/object_fill.h"
#include "engine/compute/pixel_line.h"
#include "engine/model/image_object.h"

namespace sv {
namespace {

// s1² + s2² (+ s3²) at the light L, in long double: amp_i / (base_i + L).
struct Ratios {
    std::array<long double, 3> amp{}, base{};
    int count = 2;
    long double square(long double L) const
    {
        long double q = 0;
        for (int i = 0; i < count; ++i) {
            const long double s = amp[static_cast<std::size_t>(i)] / (base[static_cast<std::size_t>(i)] + L);
            q += s * s;
        }
        return q;
    }
};

Ratios ratiosOf(const HarmonicResult& r, bool six)
{
    Ratios q;
    q.amp = {r.a2, r.b2, six ? r.compensatorHalfDifference : 0.0f};
    q.base = {r.s0ForS1, r.s0ForS2, six ? r.s0ForS3 : 0.0f};
    q.count = six ? 3 : 2;
    return q;
}

// What the walk of 0.2 from the window's first level finds, and whether it ended by finding the
// crossing rather than by running past the window's last level.
struct Walk {
    double deficit = 0.0;
    float s1 = 0, s2 = 0;
    bool crossed = false;
};

// Four frames: levels Int(estimate) − 4 to that + 7, the last level whose square is at least 1 and
// half a step; a window that starts above the crossing walks down from its first level.
Walk walkFour(const HarmonicResult& r)
{
    const double a2 = r.a2, b2 = r.b2, S1 = r.s0ForS1, S2 = r.s0ForS2;
    const double estimate = (r.dolpDouble - 1.0) * r.a0;
    const double first = estimate >= 4.0 ? std::floor(estimate) - 4.0 : 0.0, last = first + 7.0;
    Walk w;
    double best = 500.0, bestLevel = 0.0, L = first;
    bool recorded = false, stopped = false;
    // Each level is the nearest double to its count of steps, not a sum of steps that drifts off
    // the grid (a level of 9 must be 9 where the square reaches exactly 1 there).
    const long long first5 = std::llround(first * 5.0);
    for (long long n = first5; L <= last; L = static_cast<double>(++n) / 5.0) {
        if (S1 + L == 0.0 || S2 + L == 0.0) continue;
        const double s1 = a2 / (S1 + L), s2 = b2 / (S2 + L), q = s1 * s1 + s2 * s2;
        w.s1 = static_cast<float>(s1);
        w.s2 = static_cast<float>(s2);
        if (q >= 1.0 && q < best) {
            best = q;
            bestLevel = L;
            recorded = true;
        }
        if (q <= 1.0) {
            stopped = true;
            break;
        }
    }
    w.crossed = stopped;
    if (stopped && !recorded) {
        for (int m = static_cast<int>(std::lround(L * 5.0)); m >= 0; --m) {
            const double L2 = m / 5.0;
            const double s1 = a2 / (S1 + L2), s2 = b2 / (S2 + L2);
            w.s1 = static_cast<float>(s1);
            w.s2 = static_cast<float>(s2);
            if (s1 * s1 + s2 * s2 >= 1.0) {
                w.deficit = L2 + 0.1;
                return w;
            }
        }
        return w;
    }
    w.deficit = bestLevel + 0.1;
    return w;
}

// Six frames: levels Int(estimate) − 20 to that + 100 over s1² + s2² + s3², the last level whose
// square is at least 1; nothing kept when the square first falls to 1 or below walks down to the
// level where it exceeds 1, and a step above that is the deficit.
Walk walkSix(const HarmonicResult& r)
{
    const double amp[] = {r.a2, r.b2, r.compensatorHalfDifference}, base[] = {r.s0ForS1, r.s0ForS2, r.s0ForS3};
    const auto square = [&](double L) {
        double v = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double s = amp[i] / (base[i] + L);
            v += s * s;
        }
        return v;
    };
    const float estimate = (r.dop - 1.0f) * r.a0;
    const double first = estimate >= 20.0f ? std::floor(static_cast<double>(estimate)) - 20.0 : 0.0;
    const double last = first + 100.0;
    Walk w;
    double best = 27000.0, bestLevel = 0.0;
    bool recorded = false;
    for (long long n = std::llround(first * 5.0); static_cast<double>(n) / 5.0 <= last && !w.crossed; ++n) {
        const double L = static_cast<double>(n) / 5.0;
        const double v = square(L);
        if (v >= 1.0 && v < best) {
            best = v;
            bestLevel = L;
            recorded = true;
        }
        if (v <= 1.0) {
            if (recorded) {
                w.crossed = true;
                break;
            }
            for (int m = static_cast<int>(std::lround(L * 5.0)); m >= 0; --m)
                if (square(m / 5.0) > 1.0) {
                    bestLevel = (m + 1) / 5.0;
                    w.crossed = true;
                    break;
                }
        }
    }
    w.deficit = bestLevel;
    return w;
}

// 8-bit levels whose degree passes 1: two neighbouring analyzer positions lit, the others dim, in
// many proportions (the window then starts below, at or above the crossing).
std::array<float, 6> brightPair(std::mt19937& g)
{
    const auto upTo = [&](int n) { return static_cast<float>(g() % static_cast<unsigned>(n + 1)); };
    std::array<float, 6> I{};
    const float hi = 1.0f + upTo(254);
    I[0] = hi;
    I[1] = g() % 2 ? hi : upTo(255);
    I[2] = upTo(g() % 3 == 0 ? 40 : 2);
    I[3] = upTo(g() % 2 ? 30 : 3);
    I[4] = upTo(255);
    I[5] = upTo(g() % 2 ? 20 : 255);
    if (g() % 4 == 0) std::swap(I[0], I[1]);
    return I;
}

TEST(Deficit, EqualsTheWalkOfTheSearchAtEightBitLevels)
{
    std::mt19937 g(85);
    int four = 0, fourDown = 0, six = 0, sixDown = 0;
    for (int t = 0; t < 40000; ++t) {
        const std::array<float, 6> I = brightPair(g);
        const HarmonicResult r4 = Вычисление_a0_a2_b2({I[0], I[1], I[2], I[3]}, 0.0f);
        if (r4.competesForMaxDeficit && r4.s0ForS1 != 0.0f) {
            const Walk w = walkFour(r4);
            if (w.crossed) {
                SCOPED_TRACE("four frames " + std::to_string(t));
                EXPECT_NEAR(r4.deficit, w.deficit, 1e-9);
                EXPECT_FLOAT_EQ(r4.s1, w.s1);
                EXPECT_FLOAT_EQ(r4.s2, w.s2);
                ++four;
                fourDown += w.deficit < (r4.dolpDouble - 1.0) * r4.a0 - 4.0;
            }
        }
        // The six-frame analysis searches with an addition too.
        const float A = t % 3 == 0 ? 0.0f : static_cast<float>(g() % 40) * 0.5f;
        const HarmonicResult r6 = Вычисление_a0_a2_b2_с_Компенсатором(I, A);
        if (r6.competesForMaxDeficit) {
            const Walk w = walkSix(r6);
            if (w.crossed) {
                SCOPED_TRACE("six frames " + std::to_string(t));
                EXPECT_NEAR(r6.deficit, w.deficit, 1e-9);
                ++six;
                sixDown += w.deficit < (r6.dop - 1.0f) * r6.a0 - 20.0f;
            }
        }
    }
    // Enough of both directions of the walk.
    EXPECT_GT(four, 5000);
    EXPECT_GT(fourDown, 200);
    EXPECT_GT(six, 5000);
    EXPECT_GT(sixDown, 100);
}

// Lines a user meets: their deficits on the grid of their own intensities, whatever weights made
// them (a line carries none). Crossings inside the window and below it, and a six-frame degree
// of 1.076, whose crossing lies far below one step of weights that add up to a thousand.
TEST(Deficit, WorkedLines)
{
    const struct {
        const char* line;
        double deficit;
    } cases[] = {
        {"0 20 12 0 1", 2.5},
        {"0 30 10 0 3", 1.7},
        {"0 200 200 0 0", 41.5},
        {"0 186 10 179 166 244 59", 7.8},
        {"0 200 200 0 0 200 0", 73.2},
        {"50 200 200 0 0 200 0", 23.2},
    };
    for (const auto& c : cases) {
        const auto line = parsePixelLine(c.line);
        ASSERT_TRUE(line) << c.line;
        EXPECT_NEAR(analysePixelLine(*line, kFullScale8).deficit, c.deficit, 1e-9) << c.line;
    }
}

// Whether the degree still exceeds 1 at the light L (is at least 1, with `orEqual`), light that
// leaves a half sum with a difference over it at 0 or below counting as too little.
bool exceeds(const Ratios& q, long double L, bool orEqual)
{
    for (int i = 0; i < q.count; ++i)
        if (q.amp[static_cast<std::size_t>(i)] != 0 && q.base[static_cast<std::size_t>(i)] + L <= 0) return true;
    return orEqual ? q.square(L) >= 1.0L : q.square(L) > 1.0L;
}

// The deficit lies at the grid level where the degree turns: four frames, the level at which it
// still is at least 1, plus half a step; six frames, within a step of where it stops exceeding 1.
// The square is taken in long double, so a search whose levels or ratios no longer moved fails here.
void expectAtTheCrossing(const HarmonicResult& r, bool six, const std::string& what)
{
    const Ratios q = ratiosOf(r, six);
    const long double level = six ? r.deficit : r.deficit - 0.1;
    EXPECT_TRUE(exceeds(q, level - (six ? 0.2L : 0.0L), true)) << what << " deficit " << r.deficit;
    EXPECT_FALSE(exceeds(q, level + 0.2L, true)) << what << " deficit " << r.deficit;
    // On the grid of 0.2.
    EXPECT_NEAR(std::remainder(static_cast<double>(level), 0.2), 0.0, 1e-7 + 1e-15 * r.deficit) << what;
}

// Lines at every level the ranges allow, and the same lines scaled: each deficit is its own
// crossing, so the deficit of a line c times another's is c times it within a step. Where the two
// half sums are equal the crossing is known exactly, √(a2² + b2²) − S.
TEST(Deficit, IsTheCrossingAtEveryLevelAndScalesWithTheLine)
{
    const std::array<std::array<float, 6>, 6> lines{{
        {20, 12, 0, 1, 7, 2},          // the half sums 10 and 6.5: the estimate 2.56 is off the crossing
        {30, 10, 0, 3, 9, 30},
        {200, 200, 0, 0, 200, 0},      // equal half sums
        {255, 3, 0, 0, 140, 1},        // an estimate far above the crossing
        {93, 172, 50, 8, 78, 198},
        {206, 43, 13, 144, 202, 10},
    }};
    const double scales[] = {1e-6, 1e-4, 0.2627, 0.99999994, 1.0, 3.0, 1000.0, 1e5, 6e5, 1.8e6};
    for (const auto& base : lines) {
        const std::array<float, 4> plain{base[0], base[1], base[2], base[3]};
        const HarmonicResult four1 = Вычисление_a0_a2_b2(plain, 0.0f), six1 = Вычисление_a0_a2_b2_с_Компенсатором(base, 0.0f);
        for (const double c : scales) {
            std::array<float, 6> I;
            for (std::size_t k = 0; k < 6; ++k) I[k] = static_cast<float>(base[k] * c);
            const std::string what = std::to_string(base[0]) + "… ×" + std::to_string(c);
            const HarmonicResult r4 = Вычисление_a0_a2_b2({I[0], I[1], I[2], I[3]}, 0.0f);
            if (r4.competesForMaxDeficit) {
                expectAtTheCrossing(r4, false, "four frames " + what);
                if (r4.s0ForS1 == r4.s0ForS2) {
                    const long double exact = std::sqrt(static_cast<long double>(r4.a2) * r4.a2 +
                                                        static_cast<long double>(r4.b2) * r4.b2) - r4.s0ForS1;
                    EXPECT_NEAR(r4.deficit, static_cast<double>(exact), 0.1 + 1e-12 * r4.deficit) << what;
                }
            }
            const HarmonicResult r6 = Вычисление_a0_a2_b2_с_Компенсатором(I, 0.0f);
            if (r6.competesForMaxDeficit) expectAtTheCrossing(r6, true, "six frames " + what);
            // Each on its own grid of 0.2: c times the unscaled deficit within a step of either grid
            // (and the singles' rounding of the scaled intensities).
            EXPECT_EQ(r4.competesForMaxDeficit, four1.competesForMaxDeficit) << what;
            EXPECT_NEAR(r4.deficit, c * four1.deficit, 0.2 * (1.0 + c) + 1e-6 * r4.deficit) << "four frames " << what;
            EXPECT_EQ(r6.competesForMaxDeficit, six1.competesForMaxDeficit) << what;
            EXPECT_NEAR(r6.deficit, c * six1.deficit, 0.2 * (1.0 + c) + 1e-6 * r6.deficit) << "six frames " << what;
        }
    }
}

// The largest lines and additions the ranges accept, estimates that miss the crossing by far and
// half sums that light must first make positive: every search finds its crossing and looks at a few
// dozen levels, never at the levels between its start and its crossing one by one.
TEST(Deficit, EachSearchEndsPromptly)
{
    struct Case {
        const char* what;
        std::array<float, 6> I;
        float A;         // six frames only: a four-frame pixel searches without an addition
        bool four, six;  // which analyses search a deficit here
    };
    const Case cases[] = {
        {"largest line", {5e8f, 5e8f, 0, 0, 5e8f, 0}, 0, true, true},
        {"largest line, small half sum", {5e8f, 3, 0, 0, 2.8e8f, 1}, 0, true, true},
        {"largest levels of both signs", {5e8f, 5e8f, -5e8f, 0, 5e8f, -5e8f}, 0, true, true},
        {"negative addition, half sums below 0", {200, 210, 10, 0, 255, 0}, -150.0f, true, true},
        {"large negative addition, every half sum below 0", {5e8f, 5e8f, -5e8f, -5e8f, 5e8f, -4.99e8f}, -5e8f, false, true},
        {"negative levels", {-100, 60, 0, 40, 80, -70}, 0, true, true},
        {"a degree of 1.076 at large levels", {4.5e8f, 2.75e8f, 0.5e8f, 2.25e8f, 4.275e8f, 0.725e8f}, 0, false, true},
        {"tiny levels", {2e-6f, 1e-6f, 0, 0, 2e-6f, 0}, 0, true, true},
    };
    for (const Case& c : cases) {
        for (const bool six : {false, true}) {
            const HarmonicResult r = six ? Вычисление_a0_a2_b2_с_Компенсатором(c.I, c.A)
                                         : Вычисление_a0_a2_b2({c.I[0], c.I[1], c.I[2], c.I[3]}, 0.0f);
            EXPECT_EQ(r.competesForMaxDeficit, six ? c.six : c.four) << c.what << (six ? ", six frames" : ", four frames");
            if (!r.competesForMaxDeficit) continue;
            const Ratios q = ratiosOf(r, six);
            detail::DeficitRatios d;
            for (std::size_t i = 0; i < 3; ++i) {
                d.amp[i] = static_cast<double>(q.amp[i]);
                d.base[i] = static_cast<double>(q.base[i]);
            }
            d.count = q.count;
            const double estimate = six ? static_cast<double>((r.dop - 1.0f) * r.a0) : (r.dolpDouble - 1.0) * r.a0;
            // From the estimate, from no estimate at all and from one far above every crossing.
            for (const double from : {estimate, 0.0, 1e12}) {
                const std::string what = std::string(c.what) + (six ? ", six frames" : ", four frames") +
                                         ", estimate " + std::to_string(from);
                const detail::DeficitFound found = detail::searchDeficit(d, from, six);
                EXPECT_LE(found.levels, 110) << what;
                // Six frames keep the search's two readings of the turn, the last level still at 1
                // or above when the window starts below it and the first level no longer above 1
                // when it starts above: a step apart at most.
                HarmonicResult at = r;
                at.deficit = found.deficit;
                if (from == estimate) {
                    EXPECT_EQ(found.deficit, r.deficit) << what;
                    expectAtTheCrossing(at, six, what);
                } else {
                    EXPECT_NEAR(found.deficit, r.deficit, six ? 0.2 + 1e-6 : 1e-6) << what;
                }
            }
        }
    }
}

// An object's deficit is that of its grey levels as a line, whatever rule and weights made them:
// weights far apart, weights that add up to 1 in decimals but not as singles, weights of 1, and
// frames whose grey levels are the same under several weight sets give the same deficits.
TEST(Deficit, AnObjectsIsThatOfItsGreyLevelsWhateverTheWeights)
{
    struct Weights {
        const char* what;
        std::int16_t rule;
        std::array<float, 3> k;
        int channel;  // the one channel the frames light for this set (3: every channel alike; -1: each
                      // channel at a fraction of the level)
    };
    const Weights sets[] = {
        {"red rule", 7, {0.299f, 0.587f, 0.114f}, 0},
        {"red alone", 6, {1, 0, 0}, 0},
        {"unbalanced", 6, {1000, 1, 0}, 1},
        {"three ones", 6, {1, 1, 1}, 2},
        {"decimals adding up to 1", 6, {0.2627f, 0.678f, 0.0593f}, -1},
        {"decimals adding up to 1, grey frames", 6, {0.2627f, 0.678f, 0.0593f}, 3},
        {"the ends", 6, {6e5f, 1e-6f, 0}, -1},
        {"mean", 4, {0, 0, 0}, -1},
    };
    const int w = 23, h = 17;
    std::vector<float> reference;  // the deficits of the sets whose grey levels are the red levels
    for (const int frames : {4, 6}) {
        reference.clear();
        for (const Weights& set : sets) {
            SCOPED_TRACE(std::string(set.what) + ", " + std::to_string(frames) + " frames");
            ImageObject o;
            o.ObjectWidth = w;
            o.ObjectHeight = h;
            o.ObjectFrameCount = static_cast<std::int16_t>(frames);
            o.ObjectBrightnessRule = set.rule;
            o.BrightnessWeightRed = set.k[0];
            o.BrightnessWeightGreen = set.k[1];
            o.BrightnessWeightBlue = set.k[2];
            o.frames.reset(w, h, FrameFormat::BM);
            o.frames.bitsPerPixel = 24;
            std::mt19937 g(7);
            for (int k = 1; k <= 6; ++k) o.frames.slot8(k);
            for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) {
                const std::array<float, 6> I = brightPair(g);
                for (int k = 0; k < 6; ++k) {
                    std::uint8_t* px = o.frames.pixels8[static_cast<std::size_t>(k)].data() + i * 3;
                    const auto v = static_cast<std::uint8_t>(I[static_cast<std::size_t>(k)]);
                    for (int ch = 0; ch < 3; ++ch)
                        px[ch] = set.channel < 0 ? static_cast<std::uint8_t>(v / (ch + 1))
                                                 : (ch == set.channel || set.channel == 3 ? v : 0);
                }
            }
            float largest = 0.0f;
            fillObjectTable(o, largest);
            int searched = 0;
            std::vector<float> deficits;
            for (int y = 1; y <= h; ++y)
                for (int x = 1; x <= w; ++x) {
                    PixelLine line;
                    for (const int p : {PlaneI0, PlaneI45, PlaneI90, PlaneI135, PlaneIk45, PlaneIk135})
                        if (static_cast<int>(line.intensities.size()) < frames) line.intensities.push_back(o.table.at(x, y, p));
                    const HarmonicResult r = analysePixelLine(line, kFullScale8);
                    const float d = o.table.at(x, y, PlaneBrightnessDeficit);
                    EXPECT_EQ(d, static_cast<float>(r.deficit)) << x << ";" << y;
                    if (r.competesForMaxDeficit) {
                        ++searched;
                        expectAtTheCrossing(r, frames == 6, std::to_string(x) + ";" + std::to_string(y));
                    }
                    deficits.push_back(d);
                }
            EXPECT_GT(searched, w * h / 4);
            // The red rule, red alone, green under (1000, 1, 0) and blue under (1, 1, 1) make the
            // same grey levels of the same frames: the same deficits. Weights that add up to 1 in
            // decimals but to a little less as singles make grey levels a few parts in 10^8 off
            // those: the same deficits but where a crossing lies that close to a level of the grid,
            // and there a step apart at most.
            if (set.channel >= 0 && set.channel < 3) {
                if (reference.empty())
                    reference = deficits;
                else
                    EXPECT_EQ(deficits, reference);
            } else if (set.channel == 3) {
                ASSERT_EQ(deficits.size(), reference.size());
                std::size_t same = 0;
                for (std::size_t i = 0; i < deficits.size(); ++i) {
                    EXPECT_NEAR(deficits[i], reference[i], 0.2 + 1e-5) << i;
                    same += deficits[i] == reference[i];
                }
                EXPECT_GE(same, deficits.size() - 3);
            }
        }
    }
}

}  // namespace
}  // namespace sv
