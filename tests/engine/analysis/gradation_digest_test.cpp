// The gradation analysis pinned bit for bit: random selections with values on every edge its
// rules meet (rounding ties of u, v and the chart column, clipping codes and their halves,
// azimuths on and past the histogram's ends, status 9 and 10, degrees above 1, levels beyond the
// tables) go through an uncorrected and then a corrected run, on one thread, on all cores and on
// an uneven split. A digest of every table, sample, category and text must equal the value
// recorded here, so a faster walk of the same selection cannot move a single count.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/analysis/gradation_analysis.h"
#include "engine/app/session.h"
#include "engine/core/parallel.h"
#include "tests/engine/digest.h"

namespace sv {
namespace {

struct ThreadCountGuard {
    ~ThreadCountGuard() { setThreadCount(0); }
};

using testing::Digest;

// An intensity, its edges drawn often: whole levels, halves, below 0 and past the level tables.
float drawIntensity(std::mt19937& g)
{
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    switch (g() % 8) {
    case 0: return static_cast<float>(g() % 256);                 // whole levels
    case 1: return static_cast<float>(g() % 256) + 0.5f;          // halves: round half up
    case 2: return -static_cast<float>(g() % 4) - 0.25f;         // below 0 (with the addition)
    case 3: return 256.0f + unit(g) * 300.0f;                    // past the level tables
    default: return unit(g) * 255.0f;
    }
}

Session makeSession(int w, int h, unsigned seed, double unclippedShare)
{
    Session s;
    ImageObject& o = s.current();
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = 4;
    o.table.reset(w, h);
    std::mt19937 g(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    static const float kClipping[] = {1, 2, 10, 11, 20, 21, 12, 0.5f, 9.5f, 10.5f, 1.5f, 19.5f};
    static const float kAzimuth[] = {1.570796325f, -1.570796325f, 1.5707963267948966f, -1.5707963267948966f,
                                     1.6f, -1.6f, 0.0f, -0.0f, -1e-7f, 0.0104719755f};
    static const float kStatus[] = {9.0f, 10.0f, 9.5f, 11.0f, 8.9999f};
    PixelParameters& t = o.table;
    for (int y = 1; y <= h; ++y)
        for (int x = 1; x <= w; ++x) {
            float a0;
            if (g() % 5 == 0) a0 = static_cast<float>(g() % 512) / 4.0f;  // u, v and rr on their ties
            else a0 = drawIntensity(g);
            // D from 0 to a little above a0: the degree passes 1 for some pixels.
            float D = a0 * unit(g) * 1.1f;
            if (g() % 6 == 0) D = a0;  // u = v exactly
            if (g() % 9 == 0) D = static_cast<float>(g() % 64) / 8.0f;
            t.at(x, y, PlaneMeanIntensity) = a0;
            t.at(x, y, PlaneMeanDolpDifference) = 2.0f * (a0 - D);
            t.at(x, y, PlaneClipping) = unit(g) < unclippedShare ? 0.0f : kClipping[g() % std::size(kClipping)];
            for (int k : {PlaneI0, PlaneI45, PlaneI90, PlaneI135}) t.at(x, y, k) = drawIntensity(g);
            t.at(x, y, PlaneAzimuth) = g() % 7 == 0 ? kAzimuth[g() % std::size(kAzimuth)] : unit(g) * 3.1415926f - 1.5707963f;
            t.at(x, y, PlaneStatus) = g() % 6 == 0 ? kStatus[g() % std::size(kStatus)] : 0.0f;
        }
    return s;
}

struct Case {
    const char* name;
    int w, h;
    double unclipped;
    int kind;  // selection kind
    int x0, y0, x1, y1;
    float addition;
    int maxX, maxY;  // largest-deficit pixel
    std::uint64_t digest;
};

void digestRun(Digest& d, const Session& s, const GradationAnalysis& a)
{
    d.all(a.pairHits);
    d.all(a.levelSeen);
    d.all(a.chartHits);
    d.all(a.azimuthHits);
    d.value(a.directPoints.size());
    for (const GradationPoint& p : a.directPoints) {
        d.value(p.x), d.value(p.y), d.value(p.colour.r), d.value(p.colour.g), d.value(p.colour.b);
        d.value(p.onPicture1), d.value(p.onPicture3);
    }
    d.value(a.pairMaximum), d.value(a.total), d.value(a.imaginary), d.value(a.chartColumns);
    d.all(a.label13), d.all(a.label32);
    d.value(a.markerShown), d.value(a.markerX), d.value(a.markerY1), d.value(a.markerY2);
    d.all(a.comboItem);
    d.value(s.current().gradation.GradationSampleCount);
    d.all(s.current().gradation.GradationSamples);
    d.all(s.current().GradationPixelCategory);
    d.value(s.current().ObjectDopAboveOneCount);
}

const Case kCases[] = {
    // name, size, unclipped share, selection, addition, deficit pixel; digest
    {"WholeImage", 211, 157, 0.7, SelectionWholeImage, 1, 1, 211, 157, 0.0f, 17, 40, 0x3000bfe9595f0cb8ull},
    {"RectangleWithAddition", 190, 120, 0.6, SelectionRectangle, 13, 7, 171, 118, 2.5f, 20, 20, 0x47cd718607b2c037ull},
    {"RectanglePastTheEdges", 97, 83, 0.8, SelectionRectangle, -5, 3, 140, 90, 0.0f, 50, 50, 0xc89a4d478b888dc4ull},
    {"OneColumn", 60, 300, 0.8, SelectionRectangle, 7, 1, 7, 300, 0.0f, 7, 10, 0xa40731f9a5499161ull},
    {"OneRow", 400, 20, 0.8, SelectionRectangle, 1, 9, 400, 9, -1.0f, 0, 0, 0x116ed003aa9a2927ull},
    {"Ellipse", 120, 90, 0.7, SelectionEllipse, 0, 0, 0, 0, 0.0f, 60, 45, 0x15d6bdcda38b06f1ull},
    // More unclipped pixels than the samples keep: the cap falls inside a chunk.
    {"MoreThanTheSamplesKeep", 1100, 1000, 0.96, SelectionWholeImage, 1, 1, 1100, 1000, 0.0f, 3, 4, 0xada4bafbd2503fe4ull},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GradationDigest : public ::testing::TestWithParam<Case> {};

TEST_P(GradationDigest, TablesSamplesAndCategoriesStayBitForBit)
{
    ThreadCountGuard guard;
    const Case& c = GetParam();
    const Session start = [&] {
        Session s = makeSession(c.w, c.h, 3u + static_cast<unsigned>(c.w * 7 + c.h), c.unclipped);
        ImageObject& o = s.current();
        o.ObjectSelectionKind = static_cast<std::int16_t>(c.kind);
        if (c.kind == SelectionEllipse) {
            o.ObjectEllipseFocusX = c.w * 0.35f, o.ObjectEllipseRightFocusX = c.w * 0.6f;
            o.ObjectEllipseFocusY = c.h * 0.5f, o.ObjectEllipseLowerFocusY = c.h * 0.55f;
            o.ObjectEllipseRadius = c.w * 0.3f;
            o.ObjectSphereFitted = true;
            o.EllipseBoxLeft = 2.5f, o.EllipseBoxTop = 1.0f;
            o.EllipseBoxWidth = c.w - 1.0f, o.EllipseBoxHeight = static_cast<float>(c.h);
        } else {
            o.ObjectPointX = c.x0, o.ObjectPointY = c.y0, o.ObjectCornerX = c.x1, o.ObjectCornerY = c.y1;
        }
        o.ObjectBrightnessAddition = c.addition;
        o.ObjectMaxDeficitX = c.maxX, o.ObjectMaxDeficitY = c.maxY;
        return s;
    }();
    for (unsigned threads : {1u, 0u, 3u}) {
        setThreadCount(threads);
        Session s = start;
        Digest d;
        digestRun(d, s, analyseGradations(s.current(), {}));
        // A corrected run over categories changed since: some dropped, some moved.
        std::vector<std::int16_t>& cat = s.current().GradationPixelCategory;
        for (std::size_t i = 0; i < cat.size(); i += 5) cat[i] = static_cast<std::int16_t>((i / 5) % 6);
        s.current().gradation.GradationCorrected = true;
        GradationRunOptions narrow;
        narrow.mid = 30;
        narrow.chartWidth = 50;
        digestRun(d, s, analyseGradations(s.current(), narrow));
        // After a deliberate change of the analysis, SV_PRINT_GRADATION_DIGESTS=1 prints the new values.
        if (std::getenv("SV_PRINT_GRADATION_DIGESTS") && threads == 1)
            std::printf("%s 0x%016llxull\n", c.name, static_cast<unsigned long long>(d.h));
        EXPECT_EQ(d.h, c.digest) << threads << " threads";
    }
}

INSTANTIATE_TEST_SUITE_P(Selections, GradationDigest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace sv
