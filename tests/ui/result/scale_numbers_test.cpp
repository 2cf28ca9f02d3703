#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "ui/result/FormChildResult.h"

#include <QLabel>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/compute/pixel_parameters.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/label_fit.h"

namespace {

// The visible numbers of one scale strip, as drawn.
std::vector<QLabel*> shownNumbers(QWidget* strip)
{
    std::vector<QLabel*> out;
    for (QLabel* l : strip->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->isVisible() && !l->text().isEmpty()) out.push_back(l);
    return out;
}

// The brightness strip of a 16-bit object carries its frames' least, middle and greatest values:
// five-digit numbers in boxes laid out for three-digit ones. They may shrink, but not run into
// each other or wrap into the strip's drawing; an 8-bit object keeps the strip's ordinary type.
TEST(ScaleNumbers, StripCaptionsStandApartOnTheirLine)
{
    const sv::testing::ProgramFont programFont;  // the program's font and caption fitting
    const struct {
        std::int32_t least, greatest;
        int mode;
        std::size_t shown;
        const char* what;
    } cases[] = {{2058, 24557, 0, 3, "16-bit"},
                 {12345, 65535, 0, 3, "16-bit, full range"},
                 {65536, -1, 0, 3, "8-bit"},
                 // The grey phase map's legend: "Тёмный" and "Не опред." over their swatches.
                 {65536, -1, 48, 2, "phase legend"}};
    for (const auto& c : cases) {
        QTemporaryDir dir;
        auto w = sv::testing::openQuietMainWindow(dir);
        w->resize(1200, 900);
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        s.options.ShowIntensityAsBrightness = true;  // the composite map's strip of brightness numbers
        sv::ImageObject& o = s.object(1);
        o.ObjectWidth = 20;
        o.ObjectHeight = 15;
        o.ObjectFrameCount = 4;
        o.ObjectZoom = 2;
        o.ObjectMinBrightness = c.least;
        o.ObjectMaxBrightness = c.greatest;
        o.table.reset(20, 15);
        for (int y = 1; y <= 15; ++y)
            for (int x = 1; x <= 20; ++x) {
                o.table.at(x, y, sv::PlaneMeanIntensity) = 12000.0f + 100.0f * static_cast<float>(x);
                o.table.at(x, y, sv::PlaneDolp) = 0.5f;
                o.table.at(x, y, sv::PlaneAzimuth) = 0.3f;
                for (int k = sv::PlaneI0; k <= sv::PlaneI135; ++k) o.table.at(x, y, k) = 12000.0f;
            }
        s.ObjectCount = 1;
        FormChildResult* r = w->resultWindow(1);
        const QFont ordinary = r->findChild<QLabel*>(QStringLiteral("LabelM2_1"))->font();
        s.DisplayMode = c.mode;
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->resize(700, 500);
        sub->show();
        r->refreshMap();
        QApplication::processEvents();
        QWidget* strip = r->findChild<PictureBox*>(QStringLiteral("Picture3"));
        ASSERT_TRUE(strip);
        const std::vector<QLabel*> numbers = shownNumbers(strip);
        ASSERT_EQ(numbers.size(), c.shown) << c.what;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_LE(labelTextRect(numbers[i]).height(), QFontMetrics(numbers[i]->font()).height() * 3 / 2)
                << c.what << ": \"" << numbers[i]->text().toStdString() << "\" wraps onto a second line";
            for (std::size_t j = i + 1; j < numbers.size(); ++j)
                EXPECT_FALSE(labelTextRect(numbers[i]).intersects(labelTextRect(numbers[j])))
                    << c.what << ": \"" << numbers[i]->text().toStdString() << "\" runs into \""
                    << numbers[j]->text().toStdString() << "\"";
        }
        if (c.greatest == -1 && c.mode == 0)
            for (QLabel* l : numbers) EXPECT_EQ(l->font(), ordinary) << c.what << ": " << l->text().toStdString();
    }
}

}  // namespace
