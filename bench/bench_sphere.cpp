// The sphere window: the scene of a drag step alone, and a whole frame as the user meets it,
// the scene built and the 447 × 505 window painted into an image on the software raster, with
// every construction switched on.
#include <QApplication>
#include <QImage>
#include <benchmark/benchmark.h>
#include <memory>

#include "engine/compute/harmonic_analysis.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/sphere_window.h"
#include "ui/pixelinfo/FormPolarizInfo5.h"

namespace {

sv::PixelReport report()
{
    sv::PixelLine line;
    line.intensities = {150, 120, 60, 90, 130, 80};
    return *sv::pixelReport(sv::onePixelObject(line, sv::kFullScale8), sv::PixelReportOptions{});
}

QApplication& app()
{
    static int argc = 1;
    static char name[] = "bench_sphere";
    static char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication a(argc, argv);
    return a;
}

void allOn(sv::sphere::SphereWindow& w)
{
    using sv::sphere::Overlay;
    for (Overlay o : {Overlay::Segment, Overlay::Distances, Overlay::AxisProjections, Overlay::PlaneProjections,
                      Overlay::VerticalCircles})
        w.setOverlay(o, true);
}

void BM_SphereSceneFresh(benchmark::State& state)
{
    const sv::sphere::SpherePixel p = sv::sphere::spherePixel(report());
    for (auto _ : state) {
        sv::sphere::SphereWindow w;
        w.activate(p);
        allOn(w);
        benchmark::DoNotOptimize(w.scene().markerAvg);
    }
}
BENCHMARK(BM_SphereSceneFresh)->Unit(benchmark::kMicrosecond);

void BM_SphereSceneDragMove(benchmark::State& state)
{
    sv::sphere::SphereWindow w;
    w.activate(sv::sphere::spherePixel(report()));
    allOn(w);
    w.pressPicture(0, 100);
    for (auto _ : state) {
        w.dragPicture(0, 1, 50);
        benchmark::DoNotOptimize(w.scene().markerAvg);
    }
}
BENCHMARK(BM_SphereSceneDragMove)->Unit(benchmark::kMicrosecond);

void checkAll(FormPolarizInfo5& f)
{
    for (int i = 0; i < 5; ++i)
        if (!f.checks[static_cast<std::size_t>(i)]->isChecked()) {
            f.checks[static_cast<std::size_t>(i)]->setChecked(true);
            f.Check_Click(i + 1);
        }
}

// The first frame of a new window: set-up, activation and one full paint.
void BM_SphereFrameFresh(benchmark::State& state)
{
    app();
    const sv::PixelReport r = report();
    QImage image(FormPolarizInfo5::kWidth, FormPolarizInfo5::kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        FormPolarizInfo5 f;
        f.render(r);
        checkAll(f);
        static_cast<QWidget&>(f).render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SphereFrameFresh)->Unit(benchmark::kMillisecond);

// One drag move: the scene re-placed and the whole window painted.
void BM_SphereFrameDragMove(benchmark::State& state)
{
    app();
    FormPolarizInfo5 f;
    f.render(report());
    checkAll(f);
    QImage image(FormPolarizInfo5::kWidth, FormPolarizInfo5::kHeight, QImage::Format_ARGB32_Premultiplied);
    f.Picture_MouseDown(0, 100);
    for (auto _ : state) {
        f.Picture_MouseMove(0, 1, 50);
        static_cast<QWidget&>(f).render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK(BM_SphereFrameDragMove)->Unit(benchmark::kMillisecond);

}  // namespace
