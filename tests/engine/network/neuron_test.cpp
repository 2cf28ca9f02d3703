/*
 * Checks the network's arithmetic: activations, the forward pass, the relaxation sweeps, the
 * errors against the targets and the energy. A forward pass leaves each masked pixel's own sum in
 * plane 21; a sweep adds the weighted neighbouring outputs of plane 20 to it and passes the result
 * through the activation. The plain functions here do the same work one pixel after another and
 * serve as the reference for the threaded code. The steepness is shared by a whole scan and may
 * drop at a clamp, so the scan order decides later results and the comparisons ask for equal bits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <limits>

#include "engine/core/parallel.h"
#include "engine/network/neuron.h"

namespace sv {
namespace {

// A set of one object of w × h pixels, every pixel masked unless `mask` says otherwise.
TrainingSet oneObject(int w, int h, float weight = 1.0f)
{
    // Planes other than the mask start at zero, so a test sets just the inputs that it is about.
    TrainingSet set;
    TrainingObject o;
    o.planes.width = w;
    o.planes.height = h;
    o.planes.values.assign(static_cast<std::size_t>(w * h * kNeuroPlanes), 0.0f);
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= h; ++y) o.planes.at(x, y, NeuroPlaneWeight) = weight;
    set.objects.push_back(o);
    return set;
}

TEST(Neuron, ApertureIsSymmetricWithItsFixedRing)
{
    const Field7 a = ЗаданиеПередаточнойФункции();
    EXPECT_EQ(a(1, 1), 0.105f);
    EXPECT_EQ(a(4, 1), 0.325f);
    EXPECT_EQ(a(2, 2), 0.368f);
    EXPECT_EQ(a(2, 3), 1.0f);
    // Runs over all 49 pairs, so each off-diagonal pair is compared in both directions.
    for (int i = 1; i <= 7; ++i)
        for (int j = 1; j <= 7; ++j) EXPECT_EQ(a(i, j), a(j, i));
}

TEST(Neuron, ActivationsAndTheirClamps)
{
    // The smallest positive float marks the clamped relaxation sigmoid, which returns this value
    // instead of 0.
    const float tiny = std::numeric_limits<float>::denorm_min();
    // s · K is compared with the clamp. At -160 the steepness falls to 0.99 and the product to
    // -158.4, still under the clamp, so the output takes its limit and the product is recorded as
    // the smallest sum. At -153 the lowered product is about -151.5 and the function is evaluated
    // normally; the lowering is counted, but no smallest sum is recorded. KAfter, reductions and
    // smallest hold these side effects.
    struct Case {
        const char* what;
        int type, kind, range;
        double s, K;
        bool relaxation;
        float out;
        double KAfter;
        long reductions;
        float smallest;
    } cases[] = {
        {"forward sigmoid under the clamp", 1, 2, 0, -160, 1.0, false, 0.0f, 0.99, 1, -158.4f},
        {"forward symmetric sigmoid under the clamp", 4, 8, 0, -160, 1.0, false, -1.0f, 0.99, 1, -158.4f},
        {"forward sigmoid saved by the lowering", 1, 2, 0, -153, 1.0, false, float(1 / (1 + std::exp(-2 * double(float(-153 * 0.99))))), 0.99, 1, 0.0f},
        {"relaxation sigmoid under the clamp", 1, 2, 0, -160, 1.0, true, tiny, 0.99, 0, 0.0f},
        {"relaxation symmetric sigmoid past the top", 4, 8, 0, 200, 1.0, true, 1.0f, 1.0, 0, 0.0f},
        {"relaxation symmetric sigmoid under the clamp", 4, 8, 0, -160, 1.0, true, -1.0f, 0.99, 1, -158.4f},
        {"sine at 20π is not reduced", 1, 0, 0, 62.8318530717959, 1.0, false, float((std::sin(62.8318530717959) + 62.8318530717959) / 3.14159265), 1.0, 0, 0.0f},
        {"inverse sine of range 0 at 0", 3, 7, 0, 0.0, 1.0, false, 0.0f, 1.0, 0, 0.0f},
        {"inverse sine of range 0 at 2π", 3, 7, 0, 6.2831853, 1.0, false, 0.0f, 1.0, 0, 0.0f},
        {"linear of range 1", 3, 5, 1, 2.0, 1.0, false, float((2.0 - 3.14159265) / 1.570796325), 1.0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        NeuronSettings s;
        s.resultType = c.type;
        s.activationKind = c.kind;
        s.directionRange = c.range;
        PassCounters counters;
        // A copy, because the activation takes the steepness by reference and may lower it.
        double K = c.K;
        const Activation a = c.relaxation ? relaxationActivation(c.s, K, s, &counters, false) : forwardActivation(c.s, K, s, counters);
        ASSERT_TRUE(a.written) << c.what;
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(a.value, c.out, 1e-6) << c.what;
        // The tolerance of 1e-6 cannot tell the smallest float from 0, so this case is compared
        // exactly.
        if (c.out == tiny) {
            EXPECT_EQ(a.value, tiny) << c.what;
        }
        EXPECT_DOUBLE_EQ(K, c.KAfter) << c.what;
        EXPECT_EQ(counters.steepnessReductions, c.reductions) << c.what;
        EXPECT_FLOAT_EQ(counters.smallestSum, c.smallest) << c.what;
    }
    // Combinations without a function leave the output as it is.
    NeuronSettings s;
    // Type 7 has no function for kind 2, nor type 1 for kind 6 below. written is then false, and
    // the caller keeps the output it had.
    s.resultType = 7;
    s.activationKind = 2;
    PassCounters counters;
    double K = 1;
    EXPECT_FALSE(forwardActivation(1.0, K, s, counters).written);
    s.resultType = 1;
    s.activationKind = 6;
    EXPECT_FALSE(relaxationActivation(1.0, K, s, &counters, false).written);
}

TEST(Neuron, ForwardPassSubstitutesAndClipsItsWindow)
{
    TrainingSet set = oneObject(6, 6);
    ObjectPlanes& p = set.objects[0].planes;
    // Each pixel gets its own value, 21 at (2, 1) and 11 at (1, 1), so reading a wrong neighbour
    // would change the sum.
    for (int x = 1; x <= 6; ++x)
        for (int y = 1; y <= 6; ++y) p.at(x, y, NeuroPlaneIntensity) = float(10 * x + y);
    p.at(2, 1, NeuroPlaneWeight) = 0.0f;  // unmasked neighbour of the corner pixel
    WeightSet w;
    w.ВесИнтен.v.fill(1.0f);
    w.Смещение = 0.5;
    // This starting sum is left out of plane 21: the expected sum below begins at the bias 0.5,
    // not at 2.5.
    w.НачальнаяСуммаСинапсов = 2.0;
    const Field7 ones = [] {
        Field7 a;
        a.v.fill(1.0f);
        return a;
    }();
    NeuronSettings s;
    s.resultType = 7;  // no activation: plane 21 alone
    PassCounters c;
    forwardPass(set, maskedPixels(set), w, ones, s, c);
    // Corner (1, 1): the 4 × 4 window, with (2, 1) read from its nearest training pixel (1, 1).
    double sum = 0.5;
    // The sixteen values add up to 440. Replacing 21 by 11 makes 430, and with the bias the result
    // is 430.5.
    for (int x = 1; x <= 4; ++x)
        for (int y = 1; y <= 4; ++y) sum += (x == 2 && y == 1) ? 11 : 10 * x + y;
    EXPECT_FLOAT_EQ(p.at(1, 1, 21), float(sum));
    EXPECT_EQ(p.at(2, 1, 21), 0.0f);  // outside the mask nothing is written
}

TEST(Neuron, RelaxationStopsByTheSettledRunItsErrorBandAsks)
{
    // The expected count is one unsettled iteration followed by the settled run that the error X
    // asks for: 1 + 11 = 12, 1 + 8 = 9 or 1 + 4 = 5. With limit 2, the error 0.5 needs a run of
    // four only, which gives 5.
    struct Case {
        float X;
        int limit;
        int iterations;
    } cases[] = {
        {0.5f, 40, 12},    // eleven settled in a row
        {0.4f, 40, 9},     // 0.4 is in the middle band
        {0.3f, 40, 9},
        {0.195f, 40, 5},   // 0.195 is in the lowest band
        {0.5f, 2, 5},      // past the limit four settled end it
    };
    for (const Case& c : cases) {
        TrainingSet set = oneObject(5, 5);
        WeightSet w;  // no feedback: every iteration after the first settles
        NeuronSettings s;
        s.resultType = 1;
        s.activationKind = 0;
        s.relaxationLimit = c.limit;
        PassCounters counters;
        const RelaxationOutcome r = relax(set, maskedPixels(set), w, s, c.X, 0, counters);
        EXPECT_EQ(r.iterations, c.iterations) << c.X << " " << c.limit;
        // The settled run starts at the second iteration whatever its length.
        EXPECT_EQ(r.settledAt, 2) << c.X;
    }
    // A change that never settles: the relaxation runs to L + 7 and reports L + 11.
    TrainingSet set = oneObject(5, 5);
    WeightSet w;
    w.ВесОС(4, 4) = 4.0f;  // the outputs grow without end
    // Without a bias each sum would be 0, the sine activation would give 0 and the feedback would
    // have nothing to enlarge.
    w.Смещение = 1.0;
    NeuronSettings s;
    s.resultType = 1;
    s.activationKind = 0;
    s.relaxationLimit = 7;
    PassCounters counters;
    const MaskedPixels m = maskedPixels(set);
    // Has to come before the relaxation: it fills plane 21, from which each sweep starts its sums.
    forwardPass(set, m, w, ЗаданиеПередаточнойФункции(), s, counters);
    const RelaxationOutcome r = relax(set, m, w, s, 0.1f, 0, counters);
    // With limit 7 this is 7 + 7 = 14, and the reported settling point is 7 + 11 = 18, beyond the
    // iterations that were run.
    EXPECT_EQ(r.iterations, 14);
    EXPECT_EQ(r.settledAt, 18);
}

// The sweep as the rules state it, pixel by pixel on the pixel records, for comparison.
double plainSweep(TrainingSet& set, WeightSet& w, const NeuronSettings& s, PassCounters& c)
{
    // The first pass computes all sums from the old outputs before any output changes, and keeps
    // each old output in plane 25. Merging the two passes would let later pixels see new outputs
    // and change the result.
    for (TrainingObject& o : set.objects) {
        ObjectPlanes& p = o.planes;
        for (int x = 1; x <= p.width; ++x)
            for (int y = 1; y <= p.height; ++y) {
                if (!(p.at(x, y, NeuroPlaneWeight) > 0.0f)) continue;
                double sum = p.at(x, y, 21);
                for (int xp = std::max(1, x - 3); xp <= std::min(p.width, x + 3); ++xp)
                    for (int yp = std::max(1, y - 3); yp <= std::min(p.height, y + 3); ++yp)
                        if (p.at(xp, yp, NeuroPlaneWeight) > 0.0f)
                            sum += static_cast<double>(w.ВесОС(4 + xp - x, 4 + yp - y)) * p.at(xp, yp, 20);
                // The sum is gathered in double and rounded to single once, here. Rounding at
                // another point would change the bits that are compared.
                p.at(x, y, 22) = static_cast<float>(sum);
                p.at(x, y, 25) = p.at(x, y, 20);
            }
    }
    double change = 0.0;
    for (TrainingObject& o : set.objects) {
        ObjectPlanes& p = o.planes;
        for (int x = 1; x <= p.width; ++x)
            for (int y = 1; y <= p.height; ++y) {
                if (!(p.at(x, y, NeuroPlaneWeight) > 0.0f)) continue;
                // The steepness is passed by reference. A clamp at one pixel lowers it for each
                // later pixel, so the order of objects, then x, then y is part of the result.
                const Activation a = relaxationActivation(p.at(x, y, 22), w.Крутизна, s, &c, false);
                if (a.written) p.at(x, y, 20) = a.value;
                // Adds up how far the outputs moved. Without an activation the output equals its
                // copy in plane 25 and adds nothing.
                change += std::fabs(static_cast<double>(p.at(x, y, 20)) - p.at(x, y, 25));
            }
    }
    return change;
}

// Repeatable values in [−0.5; 0.5).
struct Uniform {
    std::uint32_t seed;
    float operator()()
    {
        // The multiplication wraps modulo 2^32, which is defined for unsigned numbers, so a seed
        // gives the same values everywhere.
        seed = seed * 1664525u + 1013904223u;
        // The upper 24 bits fit a float exactly. Divided by 2^24 they lie in [0; 1), and the shift
        // by 0.5 centres them.
        return static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
    }
};

// Two objects large enough to be cut into chunks, with holes in their masks and random planes.
TrainingSet holedObjects()
{
    TrainingSet start = oneObject(150, 90);
    start.objects.push_back(oneObject(40, 130).objects[0]);
    // The fixed seed gives each test that calls this function the same planes.
    Uniform next{7u};
    for (TrainingObject& o : start.objects) {
        ObjectPlanes& p = o.planes;
        for (int x = 1; x <= p.width; ++x)
            for (int y = 1; y <= p.height; ++y) {
                const int dx = x - p.width / 2, dy = y - p.height / 2;
                // Removes a disc of radius 10 around the centre and about one pixel in 23
                // elsewhere, so that windows meet both a large hole and single gaps.
                if (dx * dx + dy * dy < 100 || (x * 7 + y * 3) % 23 == 0) p.at(x, y, NeuroPlaneWeight) = 0.0f;
                // Pixels in holes get outputs too. A sweep that failed to skip them would add them
                // to its sums and be noticed.
                p.at(x, y, 20) = next();
                p.at(x, y, 21) = 40.0f * next();
            }
    }
    return start;
}

// The forward sum S as the rules state it, pixel by pixel, substitutes included.
double plainForwardSum(const ObjectPlanes& p, int x, int y, const WeightSet& w, const Field7& ap)
{
    double S = w.НачальнаяСуммаСинапсов + w.Смещение;
    // The azimuth sums are floats, rounded after each addition, while S stays in double. Both
    // precisions belong to the rule being compared, so widening these would break the equality of
    // bits.
    float ay = 0.0f, ax = 0.0f;
    const int x0 = std::max(1, x - 3), x1 = std::min(p.width, x + 3), y0 = std::max(1, y - 3), y1 = std::min(p.height, y + 3);
    for (int xp = x0; xp <= x1; ++xp)
        for (int yp = y0; yp <= y1; ++yp) {
            const int i = xp - x + 4, j = yp - y + 4;
            // An unmasked neighbour is replaced by the nearest masked pixel of the clipped window,
            // by |dx| + |dy|. 1000 is more than any distance in a 7 × 7 window. The search stops
            // at 1, the least possible, and at equal distance the first pixel found stays. If no
            // masked pixel is found, the neighbour itself is read.
            int sx = xp, sy = yp, best = 1000;
            if (!(p.at(xp, yp, NeuroPlaneWeight) > 0.0f))
                for (int k = x0; k <= x1 && best > 1; ++k)
                    for (int l = y0; l <= y1 && best > 1; ++l)
                        if (p.at(k, l, NeuroPlaneWeight) > 0.0f && std::abs(k - xp) + std::abs(l - yp) < best) {
                            best = std::abs(k - xp) + std::abs(l - yp);
                            sx = k;
                            sy = l;
                        }
            const double a = ap(i, j);
            S += (static_cast<double>(w.ВесИнтен(i, j)) * p.at(sx, sy, 1) + static_cast<double>(w.ВесЭллип(i, j)) * p.at(sx, sy, 2)) * a;
            // The gate looks at the neighbour's own plane 2, but the azimuth values come from its
            // substitute.
            if (p.at(xp, yp, 2) < 1.0f) {
                ay = static_cast<float>(ay + static_cast<double>(w.ВесАзимПоY(i, j)) * p.at(sx, sy, 16) * a);
                ax = static_cast<float>(ax + static_cast<double>(w.ВесАзим(i, j)) * p.at(sx, sy, 17) * a);
            }
        }
    // The azimuth sums enter only if the centre pixel passes the same gate.
    if (p.at(x, y, 2) < 1.0f) S = S + ay + ax;
    return S;
}

// The own sums (plane 21) of a pass over inner pixels, border pixels and pixels next to holes are
// those of the plain sum, on one thread and on many.
TEST(Neuron, ForwardSumsMatchThePlainSumOnAnyNumberOfThreads)
{
    TrainingSet start = holedObjects();
    Uniform next{5u};
    for (TrainingObject& o : start.objects)
        for (int x = 1; x <= o.planes.width; ++x)
            for (int y = 1; y <= o.planes.height; ++y) {
                // The intensity lies in [0; 1).
                o.planes.at(x, y, 1) = next() + 0.5f;
                o.planes.at(x, y, 2) = next() + 0.8f;  // a fifth of them close the azimuth gate
                o.planes.at(x, y, 16) = next();
                o.planes.at(x, y, 17) = next();
                // Fewer holes, so that most windows are whole.
                const int dx = x - o.planes.width / 2, dy = y - o.planes.height / 2;
                // Replaces the denser mask set by holedObjects: the disc stays, and single holes
                // remain only where x is a multiple of 37 and y of 11.
                const bool hole = dx * dx + dy * dy < 100 || (x % 37 == 0 && y % 11 == 0);
                o.planes.at(x, y, NeuroPlaneWeight) = hole ? 0.0f : 1.0f;
            }
    WeightSet w;
    for (Field7* f : {&w.ВесИнтен, &w.ВесЭллип, &w.ВесАзим, &w.ВесАзимПоY})
        for (float& v : f->v) v = next();
    w.Смещение = 0.3;
    w.НачальнаяСуммаСинапсов = 0.7;
    const Field7 ap = ЗаданиеПередаточнойФункции();
    NeuronSettings s;
    s.resultType = 7;  // outputs untouched: only the sums matter here
    const MaskedPixels masked = maskedPixels(start);
    // One thread shows that the sums themselves are right, eight that splitting the work changes
    // nothing.
    for (unsigned threads : {1u, 8u}) {
        setThreadCount(threads);
        TrainingSet set = start;
        WeightSet ww = w;
        PassCounters c;
        forwardPass(set, masked, ww, ap, s, c);
        int wrong = 0;
        for (const MaskedPixel& m : masked) {
            const ObjectPlanes& p = start.objects[static_cast<std::size_t>(m.object - 1)].planes;
            // The starting sum is taken off again in double before the rounding, since plane 21
            // does not contain it.
            const float expected = static_cast<float>(plainForwardSum(p, m.x, m.y, w, ap) - w.НачальнаяСуммаСинапсов);
            const float got = set.objects[static_cast<std::size_t>(m.object - 1)].planes.at(m.x, m.y, 21);
            // Compares bytes, so that even 0 and -0 count as different. Each mismatch is counted,
            // but only the first four are printed.
            if (std::memcmp(&expected, &got, sizeof got) != 0 && ++wrong < 5)
                ADD_FAILURE() << threads << " threads, object " << m.object << " (" << m.x << "; " << m.y << ")";
        }
        EXPECT_EQ(wrong, 0) << threads;
    }
    // Replaces the count set in the loop, which would otherwise carry over into later tests of the
    // same process.
    setThreadCount(0);
}

// The forward pass on many threads gives the bits of one thread, also when clamps in the middle
// of the scan lower the steepness and log an object.
TEST(Neuron, ForwardPassOnAnyNumberOfThreadsGivesTheSameBits)
{
    const TrainingSet start = holedObjects();
    WeightSet w;
    // Only the centre weight is set, so a pixel's sum depends on its own intensity or that of its
    // substitute, and a single plane value steers a single pixel to the clamp.
    w.ВесИнтен(4, 4) = 1.0f;
    w.Крутизна = 0.1;
    NeuronSettings s;
    s.resultType = 4;
    s.activationKind = 8;
    std::vector<TrainingSet> sets;
    std::vector<WeightSet> weights;
    std::vector<PassCounters> counters;
    for (unsigned threads : {1u, 8u}) {
        setThreadCount(threads);
        TrainingSet set = start;
        // A whole column falls under the clamp. The steepness drops along it step by step, and its
        // value at each pixel depends on the pixels scanned before, which a threaded pass has to
        // reproduce.
        for (int y = 1; y <= 90; ++y) set.objects[0].planes.at(100, y, 1) = -1540.0f;  // s × K = −154, then lower
        // Far enough below the clamp, at about -2500 · 0.1 = -250, that one lowering of the
        // steepness cannot bring it back.
        set.objects[0].planes.at(120, 30, 1) = -2500.0f;
        WeightSet ww = w;
        PassCounters c;
        forwardPass(set, maskedPixels(set), ww, ЗаданиеПередаточнойФункции(), s, c);
        sets.push_back(set);
        weights.push_back(ww);
        counters.push_back(c);
    }
    setThreadCount(0);
    // Makes sure that a clamp was reached; without one, the comparisons of steepness and counters
    // would show nothing.
    EXPECT_LT(weights[0].Крутизна, w.Крутизна);
    EXPECT_EQ(counters[0].underflowObjects, (std::vector<int>{1, 2}));
    EXPECT_EQ(weights[0].Крутизна, weights[1].Крутизна);
    EXPECT_EQ(counters[0].steepnessReductions, counters[1].steepnessReductions);
    EXPECT_EQ(counters[0].smallestSum, counters[1].smallestSum);
    EXPECT_EQ(counters[0].underflowObjects, counters[1].underflowObjects);
    // Covers all planes, including those that the pass has no business changing.
    for (std::size_t n = 0; n < 2; ++n)
        EXPECT_EQ(0, std::memcmp(sets[0].objects[n].planes.values.data(), sets[1].objects[n].planes.values.data(),
                                 sets[0].objects[n].planes.values.size() * sizeof(float)));
}

// Sweeps on one thread and on many give the bits of the plain pixel-by-pixel sweep: masks with
// holes and borders, old outputs outside the mask, and clamps in the middle of the scan that
// lower the steepness for every later pixel (once recovered by the lowering, once not).
TEST(Neuron, RelaxationSweepsMatchThePlainScanOnAnyNumberOfThreads)
{
    TrainingSet start = holedObjects();
    Uniform next{11u};
    // Plane 21 is set directly, because no forward pass runs here and the sweeps only read it.
    start.objects[0].planes.at(60, 10, 21) = -1540.0f;  // s × K = −154: recovered by the lowering
    start.objects[0].planes.at(120, 30, 21) = -2500.0f;  // stays below the clamp
    start.objects[1].planes.at(20, 100, 21) = -1540.0f;
    WeightSet w;
    // Feedback weights lie in [-0.1; 0.1).
    for (float& v : w.ВесОС.v) v = 0.2f * next();
    w.Крутизна = 0.1;
    NeuronSettings s;
    s.resultType = 4;
    s.activationKind = 8;
    const MaskedPixels masked = maskedPixels(start);

    // The reference result of three plain sweeps, computed once and compared with all four
    // combinations of thread count and mode.
    TrainingSet plain = start;
    WeightSet plainW = w;
    PassCounters plainC;
    std::vector<double> plainChanges;
    for (int i = 0; i < 3; ++i) plainChanges.push_back(plainSweep(plain, plainW, s, plainC));
    // Without a lowered steepness the hardest part of the comparison would not be exercised, so
    // the test stops here.
    ASSERT_LT(plainW.Крутизна, w.Крутизна);
    ASSERT_GT(plainC.steepnessReductions, 0);

    for (unsigned threads : {1u, 8u}) {
        setThreadCount(threads);
        for (bool heldPlanes : {false, true}) {
            TrainingSet set = start;
            WeightSet ww = w;
            PassCounters c;
            std::vector<double> changes;
            if (heldPlanes) {
                RelaxationPlanes planes(set, masked);
                // Here the planes are held outside the set over all three sweeps, and the set has
                // the new outputs only after store. The other branch calls the free function on
                // the set each time.
                for (int i = 0; i < 3; ++i) changes.push_back(planes.sweep(ww, s, &c, false));
                planes.store(set);
            } else {
                for (int i = 0; i < 3; ++i) changes.push_back(relaxationSweep(set, masked, ww, s, &c, false));
            }
            const std::string what = std::to_string(threads) + (heldPlanes ? " held" : " each");
            // The changes are doubles compared exactly, so they must be added up in the plain
            // scan's order whatever the thread count.
            EXPECT_EQ(changes, plainChanges) << what;
            EXPECT_EQ(ww.Крутизна, plainW.Крутизна) << what;
            EXPECT_EQ(c.steepnessReductions, plainC.steepnessReductions) << what;
            EXPECT_EQ(c.smallestSum, plainC.smallestSum) << what;
            for (std::size_t n = 0; n < set.objects.size(); ++n)
                EXPECT_EQ(0, std::memcmp(set.objects[n].planes.values.data(), plain.objects[n].planes.values.data(),
                                         set.objects[n].planes.values.size() * sizeof(float)))
                    << what << " object " << n + 1;
        }
    }
    setThreadCount(0);
}

TEST(Neuron, OutputErrorsAgainstTheTargets)
{
    // The relative error uses the output limited to the type's range, the absolute error the raw
    // one: target 1.2 and output 2.5 give 1.3 and (2.0 - 1.2) / 1.2 = 0.6667. A target of 0 gives
    // a relative error of 0. Directions fold at a half turn: for range 0, 0.9 - 0.2 = 0.7 becomes
    // 1 - 0.7 = 0.3; for range 1, 1.5 becomes 2 - 1.5 = 0.5. Type 9 does not fold and keeps 1.5.
    struct Case {
        const char* what;
        int type, range, targetPlane;
        float target, out, abs, rel;
    } cases[] = {
        {"depth above the range", 1, 0, 14, 1.2f, 2.5f, 1.3f, 0.6667f},
        {"slope below zero", 2, 0, 18, 0.5f, -0.3f, 0.8f, 1.0f},
        {"pseudo-depth below −2", 4, 0, 26, -1.0f, -2.5f, 1.5f, 1.0f},
        {"vertical pseudo-depth reads its own plane", 5, 0, 27, 1.0f, 0.5f, 0.5f, 0.5f},
        {"target 0", 1, 0, 14, 0.0f, 1.0f, 1.0f, 0.0f},
        {"direction folded, range 0", 3, 0, 19, 0.2f, 0.9f, 0.3f, 1.5f},
        {"direction at the fold, range 0", 3, 0, 19, 0.5f, 1.0f, 0.5f, 1.0f},
        {"direction folded, range 1", 3, 1, 19, -0.5f, 1.0f, 0.5f, 1.0f},
        {"unsigned direction not folded", 9, 1, 19, -0.5f, 1.0f, 1.5f, 3.0f},
    };
    for (const Case& c : cases) {
        TrainingSet set = oneObject(1, 1);
        ObjectPlanes& p = set.objects[0].planes;
        p.at(1, 1, c.targetPlane) = c.target;
        // Types that are not depth or slope get 1 in plane 18; for the others the plane stays as
        // it is, since for type 2 it holds the target itself.
        p.at(1, 1, 18) = c.type >= 3 && c.type != 4 && c.type != 5 ? 1.0f : p.at(1, 1, 18);
        if (c.type == 2) p.at(1, 1, 18) = c.target;
        p.at(1, 1, 20) = c.out;
        NeuronSettings s;
        s.resultType = c.type;
        s.directionRange = c.range;
        s.regularizationType = 2;
        evaluateOutputs(set, maskedPixels(set), s);
        EXPECT_NEAR(p.at(1, 1, 23), c.abs, 1e-4) << c.what;
        EXPECT_NEAR(p.at(1, 1, 24), c.rel, 1e-4) << c.what;
    }
    // The angle is the arc cosine of 1 - out up to a quarter turn. Beyond it π is subtracted: out
    // = 1.5 gives acos(-0.5) - π = -1.0472. At 2 and past it the result is π.
    const struct {
        float out, angle;
    } slopes[] = {{0.0f, 0.0f}, {0.5f, 1.0472f}, {1.0f, 1.5707964f}, {1.5f, -1.0472f}, {2.0f, 3.14159265f}, {3.0f, 3.14159265f}};
    for (const auto& c : slopes) EXPECT_NEAR(slopeAngle(1.0f - c.out), c.angle, 1e-4) << c.out;
}

TEST(Neuron, EnergyTermsByResultType)
{
    // Two masked pixels side by side with outputs a and b.
    TrainingSet set = oneObject(2, 1);
    ObjectPlanes& p = set.objects[0].planes;
    p.at(1, 1, 20) = 1.0f;
    p.at(2, 1, 20) = 0.25f;
    p.at(1, 1, 23) = 2.0f;
    p.at(1, 1, 24) = 0.5f;
    p.at(1, 1, NeuroPlaneWeight) = 0.5f;
    NeuronSettings s;
    s.resultType = 2;
    Energy e = energy(set, maskedPixels(set), s);
    // The outputs 1.0 and 0.25 differ by 0.75, and the pair is counted once from each of its
    // pixels.
    EXPECT_DOUBLE_EQ(e.smoothness, 2 * 0.75 * 0.75);  // each side once
    // The mask weight 0.5 halves the absolute error 2.0 to 1.0, while the relative error 0.5 stays
    // whole.
    EXPECT_DOUBLE_EQ(e.absoluteError, 1.0);           // the mask weighs the absolute error only
    EXPECT_DOUBLE_EQ(e.relativeError, 0.5);
    s.resultType = 8;
    // Type 8, a sign, has no smoothness term, although the outputs still differ.
    EXPECT_EQ(energy(set, maskedPixels(set), s).smoothness, 0.0);

    // Direction types: the half turn is in the output's units (π for range 2, π/2 for range 1).
    TrainingSet d = oneObject(2, 1);
    ObjectPlanes& q = d.objects[0].planes;
    q.at(1, 1, 12) = 0.0f;
    q.at(2, 1, 12) = 3.0f;  // reference gap in (π/2; π]: the half-turn form
    // The second pixel's pair weights stay zero, so this pair enters the sum once and not twice.
    q.at(1, 1, 31) = 1.0f;  // weight of the pair towards x + 1
    q.at(1, 1, 20) = 0.9f;
    q.at(2, 1, 20) = -0.9f;
    s.resultType = 3;
    s.directionRange = 2;
    // The outputs lie 1.8 apart and the half turn is 1.0 in these units, which gives (1.0 - 1.8)²
    // = 0.64.
    EXPECT_NEAR(energy(d, maskedPixels(d), s).smoothness, std::pow(1.0 - 1.8, 2), 1e-6);
    s.directionRange = 1;
    // For range 1 the half turn is 2.0 units, so the same outputs give (2.0 - 1.8)² = 0.04.
    EXPECT_NEAR(energy(d, maskedPixels(d), s).smoothness, std::pow(2.0 - 1.8, 2), 1e-6);
}

}  // namespace
}  // namespace sv
