#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "ui/result/FormChildResult.h"

#include <QLabel>
#include <algorithm>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/model/pixel_parameters.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/label_fit.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "engine/maps/formula_figures.h"

namespace {

// The visible numbers of one scale strip, as drawn.
std::vector<QLabel*> shownNumbers(QWidget* strip)
{
    std::vector<QLabel*> out;
    for (QLabel* l : strip->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (l->isVisible() && !l->text().isEmpty()) out.push_back(l);
    return out;
}

// Where a label's text is drawn, in its strip's coordinates, also where it reaches out of its box.
QRect drawnText(const QLabel* l)
{
    return QFontMetrics(l->font()).boundingRect(l->contentsRect(), static_cast<int>(l->alignment()), l->text()).translated(l->pos());
}

// The main window with one computed 20 × 15 four-frame object of the given brightness range and
// its result window shown in `mode`.
struct ShownObject {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r = nullptr;

    ShownObject(std::int32_t least, std::int32_t greatest, int mode)
    {
        w = sv::testing::openQuietMainWindow(dir);
        w->resize(1200, 900);
        sv::Session& s = w->session();
        s.setDecimalSeparator('.');
        s.options.ShowIntensityAsBrightness = true;  // the composite map's strip of brightness numbers
        sv::ImageObject& o = s.object(1);
        o.ObjectWidth = 20;
        o.ObjectHeight = 15;
        o.ObjectFrameCount = 4;
        o.ObjectZoom = 2;
        o.ObjectMinBrightness = least;
        o.ObjectMaxBrightness = greatest;
        o.table.reset(20, 15);
        for (int y = 1; y <= 15; ++y)
            for (int x = 1; x <= 20; ++x) {
                o.table.at(x, y, sv::PlaneMeanIntensity) = 12000.0f + 100.0f * static_cast<float>(x);
                o.table.at(x, y, sv::PlaneDolp) = 0.5f;
                o.table.at(x, y, sv::PlaneAzimuth) = 0.3f;
                for (int k = sv::PlaneI0; k <= sv::PlaneI135; ++k) o.table.at(x, y, k) = 12000.0f;
            }
        s.ObjectCount = 1;
        s.DisplayMode = mode;
        r = w->resultWindow(1);
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->resize(700, 500);
        sub->show();
        r->refreshMap();
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        QApplication::processEvents();
    }
};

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
        ShownObject shown(c.least, c.greatest, c.mode);
        FormChildResult* r = shown.r;
        QWidget* strip = r->findChild<PictureBox*>(QStringLiteral("Picture3"));
        ASSERT_TRUE(strip);
        const std::vector<QLabel*> numbers = shownNumbers(strip);
        ASSERT_EQ(numbers.size(), c.shown) << c.what;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            EXPECT_TRUE(strip->rect().contains(drawnText(numbers[i])))
                << c.what << ": \"" << numbers[i]->text().toStdString() << "\" passes the strip's edge";
            EXPECT_LE(labelTextRect(numbers[i]).height(), QFontMetrics(numbers[i]->font()).height() * 3 / 2)
                << c.what << ": \"" << numbers[i]->text().toStdString() << "\" wraps onto a second line";
            for (std::size_t j = i + 1; j < numbers.size(); ++j)
                EXPECT_FALSE(labelTextRect(numbers[i]).intersects(labelTextRect(numbers[j])))
                    << c.what << ": \"" << numbers[i]->text().toStdString() << "\" runs into \""
                    << numbers[j]->text().toStdString() << "\"";
        }
        if (c.greatest == -1 && c.mode == 0) {
            for (QLabel* l : numbers) EXPECT_EQ(l->font(), strip->font()) << c.what << ": " << l->text().toStdString();
        }
    }
}

// The value strip of a 16-bit object: "1860 33697 65535" for the intensity, "-63675.0 0 63675.0" for a
// Stokes parameter. Each number shows whole in its box, and a few pixels apart from the next: a middle
// "0" set against the first number would read as one more of its digits.
TEST(ScaleNumbers, SixteenBitNumbersShowWholeAndApart)
{
    const sv::testing::ProgramFont programFont;
    for (int mode : {1, 21}) {
        ShownObject shown(1860, 65535, mode);
        QWidget* strip = shown.r->findChild<PictureBox*>(QStringLiteral("Picture1"));
        ASSERT_TRUE(strip);
        std::vector<QLabel*> numbers = shownNumbers(strip);
        ASSERT_EQ(numbers.size(), 3u) << mode;
        std::sort(numbers.begin(), numbers.end(), [](QLabel* a, QLabel* b) { return labelTextRect(a).x() < labelTextRect(b).x(); });
        std::vector<QRect> drawn;
        for (QLabel* l : numbers) {
            const QRect r = drawnText(l).translated(-l->pos());
            EXPECT_TRUE(l->rect().contains(r)) << mode << ": \"" << l->text().toStdString() << "\" is cut " << r.x() << "," << r.y() << " " << r.width() << "x" << r.height() << " in " << l->width() << "x" << l->height() << " px " << QFontInfo(l->font()).pixelSize();
            drawn.push_back(drawnText(l));
        }
        for (std::size_t i = 0; i + 1 < drawn.size(); ++i)
            EXPECT_GE(drawn[i + 1].left() - drawn[i].right(), 3)
                << mode << ": \"" << numbers[i]->text().toStdString() << "\" against \"" << numbers[i + 1]->text().toStdString() << "\"";
    }
}

// A caption that keeps a blank at the end of its first line for a formula figure ("Сдвиг фаз",
// then φy − φx) keeps that blank when it is centred: no letter of that line lies under the figure.
TEST(ScaleNumbers, FormulaFigureStandsInItsCaptionsBlank)
{
    const sv::testing::ProgramFont programFont;
    for (int mode : {26, 48}) {
        ShownObject shown(65536, -1, mode);
        FormChildResult* r = shown.r;
        const std::optional<sv::FormulaFigure> f = sv::formulaFigure(mode);
        ASSERT_TRUE(f) << mode;
        auto* anchor = r->findChild<QLabel*>(f->anchor == sv::FigureAnchor::Label2 ? QStringLiteral("Label2") : QStringLiteral("Label3"));
        ASSERT_TRUE(anchor && anchor->isVisible()) << mode;
        const QImage caption = anchor->grab().toImage();
        const sv::FigurePixel origin = sv::figureOrigin(*f, static_cast<float>(anchor->x()), static_cast<float>(anchor->y()));
        const int firstLine = QFontMetrics(anchor->font()).lineSpacing();
        int inked = 0;
        for (const sv::FigurePixel& q : f->pixels) {
            const QPoint at(origin.x + q.x - anchor->x(), origin.y + q.y - anchor->y());
            // The figure's subscripts reach down to the second line's top; the first line is its own.
            if (at.y() >= firstLine) continue;
            if (caption.rect().contains(at) && qGray(caption.pixel(at)) < 110) ++inked;
        }
        EXPECT_EQ(inked, 0) << "mode " << mode << ": the figure covers letters of \"" << anchor->text().toStdString() << "\"";
    }
}

}  // namespace

namespace {

// Every figure shows on the window of a loaded object, and a pixel of blank stays between it and every
// letter of its caption, on its own line and on the next one, where its subscripts reach down.
struct FormulaFigures : sv::testing::QuietMainWindowTest {
    sv::testing::ProgramFont font;
};

TEST_F(FormulaFigures, ShowClearOfTheirCaptions)
{
    // The window area has painted its first window before the result window comes, as on a screen.
    for (QMdiSubWindow* sub : w->mdi()->subWindowList()) sub->grab();
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    sv::Session& s = w->session();
    FormChildResult* r = w->resultWindow(s.CurrentObject);
    for (int mode : {19, 26, 48, 56, 57, 60}) {
        s.DisplayMode = mode;
        MainMapDrawing::of(*w).drawObject(s.CurrentObject);
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        QCoreApplication::processEvents();
        const std::optional<sv::FormulaFigure> f = sv::formulaFigure(mode);
        ASSERT_TRUE(f) << mode;
        auto* anchor = r->findChild<QLabel*>(f->anchor == sv::FigureAnchor::Label2 ? QStringLiteral("Label2") : QStringLiteral("Label3"));
        ASSERT_TRUE(anchor && anchor->isVisible()) << mode;
        ASSERT_EQ(r->formulaPixels().size(), f->pixels.size()) << mode;
        QRect ink;
        for (const QPoint& q : r->formulaPixels()) ink |= QRect(q, QSize(1, 1));
        EXPECT_FALSE(lettersMeet(anchor, ink.adjusted(-1, -1, 1, 1))) << "mode " << mode;
        // Painted over the caption's colour, in black.
        const QImage window = r->grab().toImage();
        int black = 0;
        for (const QPoint& q : r->formulaPixels()) black += qGray(window.pixel(q)) < 60 ? 1 : 0;
        EXPECT_EQ(black, static_cast<int>(r->formulaPixels().size())) << "mode " << mode;
    }
}

}  // namespace
