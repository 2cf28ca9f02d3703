// The ellipsometric maps in the result window: the polarizer angle is asked for once, before the
// drawing, and the caption blank shows the mode's formula figure.
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/maps/formula_figures.h"
#include "tests/engine/maps/map_fixture.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/modal.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/result/FormChildResult.h"

namespace {

// Every test starts with a main window whose current object is a 6 x 4, four-frame object of
// uniform planes, and with that object's result window. `dir` is declared before `w`, so the
// window is destroyed before its directory.
struct EllipsometryWindow : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r = nullptr;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        sv::ImageObject& o = w->session().current();
        // `o` refers to the session's own object, so this assignment replaces that object in
        // place, and the planes must be filled after it.
        o = sv::testing::makeObject(6, 4, 4);
        sv::testing::setAll(o, sv::PlaneI0, 100);
        sv::testing::setAll(o, sv::PlaneI90, 100);
        sv::testing::setAll(o, sv::PlaneI45, 150);
        sv::testing::setAll(o, sv::PlaneI135, 50);
        r = w->resultWindow(w->session().CurrentObject, true);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests use `r` unchecked.
        ASSERT_NE(r, nullptr);
    }
    QString label1() const { return r->findChild<QLabel*>(QStringLiteral("Label1"))->text(); }
};

TEST_F(EllipsometryWindow, UnsetAngleIsAskedOnceBeforeTheDrawing)
{
    sv::Session& s = w->session();
    int questions = 0;
    QString captionAtQuestion;
    // The hook stands in for the dialog. It must store an angle, as the later drawing in mode 57
    // counts on finding one set.
    w->showPolarAngleDialog = [&](int) {
        ++questions;
        captionAtQuestion = label1();
        s.current().ObjectPolarizerAngle = 0.7853981625;
    };
    // An ordinary map comes first so that the window holds a caption that a premature Psi drawing
    // would overwrite.
    s.DisplayMode = 1;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    const QString before = label1();
    s.DisplayMode = 56;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(captionAtQuestion, before);  // nothing of the Psi map was drawn yet
    EXPECT_EQ(label1(), QStringLiteral("Угол отношения коэффициентов отражения |Rp/Rs|"));
    // Set now: the next ellipsometric drawing goes straight on.
    s.DisplayMode = 57;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(questions, 1);
}

TEST_F(EllipsometryWindow, PolarAngleWindowStoresAQuarterTurnForAnUnsetAngle)
{
    // Without the test hook the real window opens, and stores the preset for the unset angle.
    sv::Session& s = w->session();
    s.DisplayMode = 59;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    // The value is 45 degrees in radians, just under pi/4. The comparison is exact, so a preset
    // with more digits of pi/4 would fail here.
    EXPECT_EQ(s.current().ObjectPolarizerAngle.inForce(), 0.7853981625);
    EXPECT_EQ(label1(), QStringLiteral("Угол отношения коэффициентов отражения |Rp/Rs|"));
}

TEST_F(EllipsometryWindow, EachRedrawShowsTheCurrentModesFigure)
{
    sv::Session& s = w->session();
    // With the angle set beforehand, none of the three drawings has to ask for it.
    s.current().ObjectPolarizerAngle = 0.5;
    s.DisplayMode = 56;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    const auto figure = sv::formulaFigure(56);
    ASSERT_TRUE(figure);
    ASSERT_EQ(r->formulaPixels().size(), figure->pixels.size());
    QLabel* l2 = r->findChild<QLabel*>(QStringLiteral("Label2"));
    // The figure is placed relative to Label2, so the expected point is the origin computed from
    // that label's position plus the pixel's own offset.
    const sv::FigurePixel o = sv::figureOrigin(*figure, static_cast<float>(l2->x()), static_cast<float>(l2->y()));
    EXPECT_EQ(r->formulaPixels().front(), QPoint(o.x + figure->pixels.front().x, o.y + figure->pixels.front().y));
    // Mode 59 comes between two modes with figures: pixels left over from mode 56 would show here,
    // and mode 60 then proves that the blank fills again.
    s.DisplayMode = 59;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_TRUE(r->formulaPixels().empty());
    s.DisplayMode = 60;
    MainMapDrawing::of(*w).drawObject(s.CurrentObject);
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_EQ(r->formulaPixels().size(), sv::formulaFigure(60)->pixels.size());
}

}  // namespace
