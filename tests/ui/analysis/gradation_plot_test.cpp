// The walk's points written into a chart's rows, or laid out first and copied, make the picture
// that drawing them one colour call at a time makes, pixel for pixel.
#include <QColor>
#include <QImage>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

#include "engine/analysis/gradation_plot.h"
#include "ui/analysis/FormAnaliz2_chart.h"

namespace {

// The pictures the points are drawn on, each on a background of its own; the second one's rows lie
// further apart than its width, as the rows of a picture cut out of a larger one do.
struct Pictures {
    std::vector<std::uint32_t> wideRows;
    QImage uncorrected, corrected;
    explicit Pictures(int w, int h) : wideRows(static_cast<std::size_t>(w + 5) * h, 0xff102030u)
    {
        uncorrected = QImage(w, h, QImage::Format_RGB32);
        uncorrected.fill(QColor(250, 241, 255));
        corrected = QImage(reinterpret_cast<uchar*>(wideRows.data()), w, h, (w + 5) * 4, QImage::Format_RGB32);
    }
};

TEST(GradationPlot, RowsTakeThePointsAsColourCallsDo)
{
    const int W = 7, H = 5;
    std::vector<sv::GradationPoint> points = {
        {0, 0, {1, 2, 3}, true, true},          {6, 4, {64, 64, 240}, true, false},   {3, 2, {255, 0, 0}, false, true},
        {3, 2, {0, 255, 0}, true, true},        // a later point covers an earlier one
        {-1, 2, {9, 9, 9}, true, true},         {7, 2, {9, 9, 9}, true, true},       {2, -1, {9, 9, 9}, true, true},
        {2, 5, {9, 9, 9}, true, true},          {-2147483647, 2147483647, {9, 9, 9}, true, true},
        {4, 1, {8, 8, 8}, false, false},         // on neither chart
        {5, 3, {255, 255, 255}, true, true},    {5, 3, {204, 153, 102}, false, true},
        {1, 1, {300, 0, 0}, true, true},        {1, 1, {0, -1, 0}, true, true},      // no such colour
    };
    for (int i = 0; i < 40; ++i)  // a crowd of points over one another
        points.push_back({(i * 3) % W, (i * 5) % H, {(i * 37) % 256, (i * 91) % 256, (i * 13) % 256}, i % 3 != 0, i % 2 == 0});

    Pictures old(W, H), rows(W, H);
    for (const sv::GradationPoint& pt : points) {
        const QColor c(pt.colour.r, pt.colour.g, pt.colour.b);
        if (!c.isValid()) continue;  // which setPixelColor refuses, with a warning
        for (auto [on, img] : {std::pair{pt.onPicture1, &old.uncorrected}, std::pair{pt.onPicture3, &old.corrected}})
            if (on && pt.x >= 0 && pt.y >= 0 && pt.x < img->width() && pt.y < img->height()) img->setPixelColor(pt.x, pt.y, c);
    }
    sv::plotGradationPoints(points, analiz2::pixelRowsOf(rows.uncorrected), analiz2::pixelRowsOf(rows.corrected));
    EXPECT_EQ(rows.uncorrected, old.uncorrected);
    EXPECT_EQ(rows.corrected, old.corrected);
    EXPECT_EQ(rows.wideRows, old.wideRows);  // nothing written between the rows either
    EXPECT_EQ(rows.corrected.pixel(3, 2), qRgb(0, 255, 0));

    // Laid out on the worker and copied by the window: the same pictures again, the pixels no
    // point covers left as they were.
    Pictures laid(W, H);
    const sv::GradationPointLayers layers = sv::layGradationPoints(points, W, H, W, H);
    EXPECT_TRUE(sv::drawGradationLayer(layers.uncorrected, analiz2::pixelRowsOf(laid.uncorrected)));
    EXPECT_TRUE(sv::drawGradationLayer(layers.corrected, analiz2::pixelRowsOf(laid.corrected)));
    EXPECT_EQ(laid.uncorrected, old.uncorrected);
    EXPECT_EQ(laid.corrected, old.corrected);
    EXPECT_EQ(laid.wideRows, old.wideRows);

    // Layers laid out for charts of another size are not copied: nothing is written.
    Pictures other(W, H);
    const QImage before = other.uncorrected.copy();
    const sv::GradationPointLayers wrong = sv::layGradationPoints(points, W + 1, H, W, H - 1);
    EXPECT_FALSE(sv::drawGradationLayer(wrong.uncorrected, analiz2::pixelRowsOf(other.uncorrected)));
    EXPECT_FALSE(sv::drawGradationLayer(wrong.corrected, analiz2::pixelRowsOf(other.corrected)));
    EXPECT_EQ(other.uncorrected, before);
    EXPECT_EQ(other.wideRows, Pictures(W, H).wideRows);
}

}  // namespace
