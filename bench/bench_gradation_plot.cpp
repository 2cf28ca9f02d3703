// The elliptic walk's points of a gradation analysis drawn into the window's two 519 × 516 charts:
// the points of a 4000 x 3000 sphere's whole boundary ellipse (some ten million), as the analysis
// of the sample sphere leaves them. Written into the pictures' rows; laid out for the charts (the
// worker's share) and the covered pixels copied (the window thread's); and for comparison one
// QImage::setPixelColor call each, as the window thread drew them before.
#include <QColor>
#include <QImage>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "bench/sphere_frames.h"
#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/gradation_plot.h"
#include "engine/compute/object_fill.h"
#include "ui/analysis/FormAnaliz2_chart.h"

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// The run over the ellipse that bounds the sphere (a circle of radius 0.42 of the height about
// the middle of the picture).
const sv::GradationAnalysis& run()
{
    static std::unique_ptr<sv::GradationAnalysis> analysis;
    if (!analysis) {
        auto object = sv::bench::sphereFrames(kWidth, kHeight, 4);
        sv::ImageObject& o = *object;
        float deficit = 0.0f;
        sv::fillObjectTable(o, deficit);
        const float cx = (kWidth + 1) / 2.0f, cy = (kHeight + 1) / 2.0f, r = 0.42f * kHeight;
        o.ObjectSelectionKind = sv::SelectionEllipse;
        o.ObjectSphereFitted = true;
        o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = cx;
        o.ObjectEllipseFocusY = o.ObjectEllipseLowerFocusY = cy;
        o.ObjectEllipseRadius = r;
        o.EllipseBoxLeft = cx - r, o.EllipseBoxTop = cy - r, o.EllipseBoxWidth = o.EllipseBoxHeight = 2 * r;
        analysis = std::make_unique<sv::GradationAnalysis>(sv::analyseGradations(o, {}));
    }
    return *analysis;
}

struct Charts {
    QImage uncorrected{519, 516, QImage::Format_RGB32}, corrected{519, 516, QImage::Format_RGB32};
};

void BM_gradation_points_into_rows(benchmark::State& state)
{
    const sv::GradationAnalysis& a = run();
    Charts c;
    for (auto _ : state) {
        sv::plotGradationPoints(a.directPoints, analiz2::pixelRowsOf(c.uncorrected), analiz2::pixelRowsOf(c.corrected));
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(a.directPoints.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.directPoints.size()));
}

// The worker's share: the points laid out for the two charts.
void BM_gradation_points_laid_out(benchmark::State& state)
{
    const sv::GradationAnalysis& a = run();
    for (auto _ : state) {
        const sv::GradationPointLayers laid = sv::layGradationPoints(a.directPoints, 519, 516, 519, 516);
        benchmark::DoNotOptimize(laid.corrected.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.directPoints.size()));
}

// The window thread's share once the worker laid them out: the covered pixels copied.
void BM_gradation_layers_copied(benchmark::State& state)
{
    const sv::GradationPointLayers laid = sv::layGradationPoints(run().directPoints, 519, 516, 519, 516);
    Charts c;
    for (auto _ : state) {
        sv::drawGradationLayer(laid.uncorrected, analiz2::pixelRowsOf(c.uncorrected));
        sv::drawGradationLayer(laid.corrected, analiz2::pixelRowsOf(c.corrected));
        benchmark::ClobberMemory();
    }
}

void BM_gradation_points_one_call_each(benchmark::State& state)
{
    const sv::GradationAnalysis& a = run();
    Charts c;
    for (auto _ : state) {
        for (const sv::GradationPoint& pt : a.directPoints) {
            const QColor colour(pt.colour.r, pt.colour.g, pt.colour.b);
            for (auto [on, img] : {std::pair{pt.onPicture1, &c.uncorrected}, std::pair{pt.onPicture3, &c.corrected}})
                if (on && pt.x >= 0 && pt.y >= 0 && pt.x < img->width() && pt.y < img->height())
                    img->setPixelColor(pt.x, pt.y, colour);
        }
        benchmark::ClobberMemory();
    }
    state.counters["points"] = static_cast<double>(a.directPoints.size());
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(a.directPoints.size()));
}

}  // namespace

BENCHMARK(BM_gradation_points_into_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gradation_points_laid_out)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gradation_layers_copied)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_gradation_points_one_call_each)->Unit(benchmark::kMillisecond);
