#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "engine/app/object_project.h"
#include "engine/app/session.h"
#include "engine/app/training_start.h"
#include "engine/result/selection_tool.h"
#include "tests/engine/temp_folder.h"

namespace sv {
namespace {

void framesOf(ImageObject& o, const std::string& stem)
{
    for (int slot = 0; slot < 4; ++slot)
        o.ObjectFramePaths[static_cast<std::size_t>(slot)][0] = "/f/" + stem + std::to_string(slot) + ".bmp";
}

// Every value a run reads from its settings and reference objects, compared one by one so that a
// failure names the field.
void expectSameTraining(const NetworkSettings& a, const NetworkSettings& b)
{
    EXPECT_EQ(a.NetResultType, b.NetResultType);
    EXPECT_EQ(a.NetDirectionRange, b.NetDirectionRange);
    EXPECT_EQ(a.NetActivationKind, b.NetActivationKind);
    EXPECT_EQ(a.NetInputType, b.NetInputType);
    EXPECT_EQ(a.NetRegularizationType, b.NetRegularizationType);
    EXPECT_EQ(a.NetEightConnected, b.NetEightConnected);
    EXPECT_EQ(a.NetNonNegative, b.NetNonNegative);
    EXPECT_EQ(a.ScaleRatioXY, b.ScaleRatioXY);
    EXPECT_EQ(a.NetTemperature, b.NetTemperature);
    EXPECT_EQ(a.NetStepIntensity, b.NetStepIntensity);
    EXPECT_EQ(a.NetStepEllipticity, b.NetStepEllipticity);
    EXPECT_EQ(a.NetStepAzimuth, b.NetStepAzimuth);
    EXPECT_EQ(a.NetStepFeedback, b.NetStepFeedback);
    EXPECT_EQ(a.NetStepAzimuthCommon, b.NetStepAzimuthCommon);
    EXPECT_EQ(a.NetStepBias, b.NetStepBias);
    EXPECT_EQ(a.NetStepInitialSum, b.NetStepInitialSum);
    EXPECT_EQ(a.NetStepSteepness, b.NetStepSteepness);
    EXPECT_EQ(a.МетодИзмененияВесов, b.МетодИзмененияВесов);
    EXPECT_EQ(a.NetSmoothnessFactor, b.NetSmoothnessFactor);
    EXPECT_EQ(a.NetRelativeErrorFactor, b.NetRelativeErrorFactor);
    EXPECT_EQ(a.NetAbsoluteErrorFactor, b.NetAbsoluteErrorFactor);
    EXPECT_EQ(a.NetInertiaIntensity, b.NetInertiaIntensity);
    EXPECT_EQ(a.NetInertiaEllipticity, b.NetInertiaEllipticity);
    EXPECT_EQ(a.NetInertiaAzimuth, b.NetInertiaAzimuth);
    EXPECT_EQ(a.NetInertiaAzimuthY, b.NetInertiaAzimuthY);
    EXPECT_EQ(a.NetInertiaFeedback, b.NetInertiaFeedback);
    ASSERT_EQ(a.ReferenceObjectCount, b.ReferenceObjectCount);
    for (int n = 1; n <= a.ReferenceObjectCount; ++n) {
        SCOPED_TRACE("object " + std::to_string(n));
        const ReferenceObject &x = a.reference(n), &y = b.reference(n);
        EXPECT_EQ(x.ObjectWidth, y.ObjectWidth);
        EXPECT_EQ(x.ObjectHeight, y.ObjectHeight);
        EXPECT_EQ(x.ObjectSelectionKind, y.ObjectSelectionKind);
        EXPECT_EQ(x.ObjectEllipseFocusX, y.ObjectEllipseFocusX);
        EXPECT_EQ(x.ObjectEllipseFocusY, y.ObjectEllipseFocusY);
        EXPECT_EQ(x.ObjectEllipseVertical, y.ObjectEllipseVertical);
        if (x.ObjectEllipseVertical) EXPECT_EQ(x.ObjectEllipseLowerFocusY, y.ObjectEllipseLowerFocusY);
        else EXPECT_EQ(x.ObjectEllipseRightFocusX, y.ObjectEllipseRightFocusX);
        EXPECT_EQ(x.ObjectEllipseRadius, y.ObjectEllipseRadius);
        EXPECT_EQ(x.ObjectPointX, y.ObjectPointX);
        EXPECT_EQ(x.ObjectPointY, y.ObjectPointY);
        EXPECT_EQ(x.ObjectCornerX, y.ObjectCornerX);
        EXPECT_EQ(x.ObjectCornerY, y.ObjectCornerY);
        EXPECT_EQ(x.ObjectPlaneSlopeRadians, y.ObjectPlaneSlopeRadians);
        EXPECT_EQ(x.ObjectSlopeDirectionRadians, y.ObjectSlopeDirectionRadians);
        EXPECT_EQ(x.ObjectBrightnessRule, y.ObjectBrightnessRule);
        EXPECT_EQ(x.ObjectBrightnessAddition, y.ObjectBrightnessAddition);
        EXPECT_EQ(x.ObjectOverexposureApproximated, y.ObjectOverexposureApproximated);
        for (std::size_t s = 0; s < 4; ++s) EXPECT_EQ(x.ObjectFramePaths[s], y.ObjectFramePaths[s]);
    }
}

// The image objects saved as a project and trained at once give the run what the written file
// gives any later load of it (the command line's from a fresh window, the window's own): values
// held in memory more finely than the file keeps them are trained as the file gives them.
TEST(ObjectProject, SavedSettingsAreTheFilesForTraining)
{
    const sv::testing::TempFolder scratch("sv-object-project");
    struct Window {
        int resultType, activationKind, range;
        bool nonNegative, eightConnected;
        float temperature, ratio, smoothness, inertia;
        double step, bias, steepness;
        char separator;
    } windows[] = {
        {2, 9, 1, true, false, 5.56f, 1.0f, 1.0f, 0.0f, 0.002, 0.01, 0.0, ','},
        {4, 8, 2, false, true, 0.05f, 1.2810252f, 0.3f, 0.45f, 0.1234567, 0.0015, 0.00025, '.'},
        {3, 2, 0, true, false, 6.0f, 0.125f, 12.34f, 0.1f, 1e-6, 3.0, 1e-7, ','},
        {10, 8, 0, true, true, 12.25f, 4095.9998f, 0.01f, 0.5f, 0.00001, 0.123456, 0.0, '.'},
    };
    for (const Window& w : windows) {
        SCOPED_TRACE("result type " + std::to_string(w.resultType));
        Session session;
        session.DecimalSeparator = w.separator;
        session.ObjectCount = 5;
        // Fitted ellipses, one lying and one standing, with foci and radii no short pattern holds.
        ImageObject& lying = session.object(1);
        lying.ObjectSelectionKind = SelectionEllipse, lying.ObjectSphereFitted = true;
        lying.ObjectWidth = 640, lying.ObjectHeight = 480;
        lying.ObjectEllipseFocusX = 100.1234f, lying.ObjectEllipseFocusY = 200.00049f;
        lying.ObjectEllipseRightFocusX = 300.33333f, lying.ObjectEllipseRadius = 110.777777f;
        lying.ObjectBrightnessRule = 6, lying.ObjectBrightnessAddition = 0.000001f;
        framesOf(lying, "a");
        ImageObject& standing = session.object(2);
        standing.ObjectSelectionKind = SelectionEllipse, standing.ObjectSphereFitted = true;
        standing.ObjectEllipseVertical = true;
        standing.ObjectWidth = 5000, standing.ObjectHeight = 5000;
        standing.ObjectEllipseFocusX = 4095.9998f, standing.ObjectEllipseFocusY = 10.0001f;
        standing.ObjectEllipseLowerFocusY = 1234.5678f, standing.ObjectEllipseRadius = 700.1f;
        standing.ObjectBrightnessRule = 7, standing.ObjectBrightnessAddition = -1234.5678f;
        standing.ObjectOverexposureApproximated = true;
        framesOf(standing, "b");
        // A plane with slopes in degrees no single holds in radians, and the two cylinders.
        ImageObject& plane = session.object(3);
        plane.ObjectSelectionKind = SelectionRectangle;
        plane.ObjectWidth = plane.ObjectHeight = 100;
        plane.ObjectPointX = 3, plane.ObjectPointY = 7, plane.ObjectCornerX = 90, plane.ObjectCornerY = 40;
        plane.ObjectPlaneSlope = 123.456f, plane.ObjectSlopeDirection = 359.999f;
        plane.ObjectBrightnessRule = 5, plane.ObjectBrightnessAddition = 1.5e9f;
        framesOf(plane, "c");
        for (int n : {4, 5}) {
            ImageObject& c = session.object(n);
            c.ObjectSelectionKind = static_cast<std::int16_t>(n == 4 ? SelectionVerticalCylinder : SelectionHorizontalCylinder);
            c.ObjectWidth = 64, c.ObjectHeight = 32;
            c.ObjectPointX = 1, c.ObjectPointY = 2, c.ObjectCornerX = 64, c.ObjectCornerY = 32;
            c.ObjectPlaneSlope = 33.3f;  // not written for a cylinder
            c.ObjectBrightnessAddition = 12.5f;
            framesOf(c, n == 4 ? "d" : "e");
        }
        // The window's settings as its switches and fields hold them.
        NetworkSettings& net = session.net;
        net = freshNetworkWindowSettings();
        net.NetResultType = static_cast<std::int16_t>(w.resultType);
        net.NetActivationKind = static_cast<std::int16_t>(w.activationKind);
        net.NetDirectionRange = static_cast<std::int16_t>(w.range);
        net.NetNonNegative = w.nonNegative, net.NetEightConnected = w.eightConnected;
        net.NetTemperature = w.temperature, net.ScaleRatioXY = w.ratio;
        net.NetSmoothnessFactor = w.smoothness, net.NetInertiaAzimuthY = w.inertia;
        net.NetStepIntensity = {w.step, w.bias, w.steepness};
        net.NetStepFeedback = {w.bias, 0.0, w.step};
        net.NetStepBias = w.bias, net.NetStepSteepness = w.steepness, net.NetStepAzimuthCommon = w.step;
        net.МетодИзмененияВесов = {2, 0, 1, 3};
        settleLoadedNetworkSettings(net, w.separator);

        const std::filesystem::path path = scratch / ("p" + std::to_string(w.resultType) + ".txp");
        const Result<NetworkSettings> saved = saveImageObjectsAsProject(session, path);
        ASSERT_TRUE(saved) << saved.error();
        float start = 0.0f;
        std::string refusal;
        const ProjectReadOutcome cli = loadTrainingProject(path, freshNetworkWindowSettings(), start, w.separator,
                                                           [&](const ProjectMessage& m) { refusal += m.text; });
        ASSERT_TRUE(cli.ok) << refusal;
        expectSameTraining(*saved, cli.values);
        // The window loading its own file (the «Да» path) trains the same as well.
        float windowStart = 0.0f;
        const ProjectReadOutcome own =
            loadTrainingProject(path, *saved, windowStart, w.separator, [](const ProjectMessage&) {});
        ASSERT_TRUE(own.ok);
        expectSameTraining(*saved, own.values);
        EXPECT_EQ(windowStart, saved->NetTemperature);
    }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// An object whose selection in force is no shape is refused, and while it is open the refusal names
// the tool that brings back the shape it keeps: the rectangle tool its rectangle (only one the
// project would take), the sphere tool its fitted boundary. With nothing kept, or for a closed
// object (it cannot be completed), the refusal says what to select: the rectangle of the shape
// answered, which is all it lacks, else any shape.
TEST(ObjectProject, ARefusalNamesTheToolThatBringsTheKeptShapeBack)
{
    const std::string head = "Проект не сохранён: у объекта № 2 ";
    const std::string none =
        "не выбрана форма: выделите на его карте эллипсом шар или прямоугольником плоскость или цилиндр.";
    const auto leftOut = [](const std::string& reason) {
        return "Закрытый объект № 2 не записан в проект: у него " + reason +
               "\r\nОстальные объекты записаны в проект в прежнем порядке.";
    };
    const struct {
        const char* what;
        int kind;
        int shape;    // the object's rectangle shape (SelectionPoint: none given)
        bool kept;    // its rectangle kept for the rectangle tool
        bool asked;   // its shape question asked (or answered); a cylinder's next rectangle takes it either way
        int cornerX;  // beyond 40: a rectangle the project would refuse
        bool fitted;
        bool closed;
        std::string refusal;  // after "у объекта № 2 ", or the closed object's notice
    } cases[] = {
        {"point, nothing kept", SelectionPoint, SelectionPoint, false, false, 20, false, false, none},
        // The shape the next rectangle takes is the object's: the region alone is missing.
        {"point after a press, a horizontal cylinder answered", SelectionPoint, SelectionHorizontalCylinder, false, true,
         20, false, false, "выбрана точка, а не форма: выделите на его карте прямоугольником горизонтальный цилиндр."},
        {"whole image after a press, a plane answered", SelectionWholeImage, SelectionRectangle, false, true, 20, false,
         false, "выделено всё изображение, а не форма: выделите на его карте прямоугольником плоскость."},
        {"rectangle tool over nothing, a vertical cylinder answered", SelectionVerticalCylinder, SelectionVerticalCylinder,
         false, true, 5, false, false, "прямоугольник не нарисован: выделите на его карте прямоугольником вертикальный цилиндр."},
        {"point after a press, a plane never asked", SelectionPoint, SelectionRectangle, false, false, 20, false, false,
         none},
        // A cylinder a project gave: the next rectangle takes it with no question (only a plane asks).
        {"point after a press, a vertical cylinder never asked", SelectionPoint, SelectionVerticalCylinder, false, false,
         20, false, false, "выбрана точка, а не форма: выделите на его карте прямоугольником вертикальный цилиндр."},
        {"point keeping a vertical cylinder", SelectionPoint, SelectionVerticalCylinder, true, true, 20, false, false,
         "выбрана точка, а не форма: выделенный на его карте вертикальный цилиндр вернёт кнопка «Выделение "
         "прямоугольником»."},
        {"point keeping a rectangle beyond the image", SelectionPoint, SelectionRectangle, true, false, 90, false, false,
         none},
        {"whole image keeping a boundary", SelectionWholeImage, SelectionPoint, false, false, 20, true, false,
         "выделено всё изображение, а не форма: выделенный на его карте шар вернёт кнопка «Выделение эллипсом»."},
        {"point keeping a boundary and a plane", SelectionPoint, SelectionRectangle, true, true, 20, true, false,
         "выбрана точка, а не форма: выделенные на его карте шар и плоскость вернут кнопки «Выделение эллипсом» и "
         "«Выделение прямоугольником»."},
        {"sphere tool without a boundary, keeping a horizontal cylinder", SelectionEllipse, SelectionHorizontalCylinder,
         true, true, 20, false, false,
         "эллипс границы шара не построен: отметьте на карте точки его границы или верните кнопкой «Выделение "
         "прямоугольником» выделенный горизонтальный цилиндр."},
        {"sphere tool without a boundary, nothing kept", SelectionEllipse, SelectionPoint, false, false, 20, false, false,
         "эллипс границы шара не построен: отметьте на карте точки его границы."},
        {"sphere tool without a boundary, a horizontal cylinder answered", SelectionEllipse, SelectionHorizontalCylinder,
         false, true, 20, false, false,
         "эллипс границы шара не построен: отметьте на карте точки его границы или выделите прямоугольником "
         "горизонтальный цилиндр."},
        // The shape is answered: the rectangle alone is missing, and the sphere kept is the other way.
        {"rectangle tool over nothing keeping a boundary, a vertical cylinder answered", SelectionVerticalCylinder,
         SelectionVerticalCylinder, false, true, 5, true, false,
         "прямоугольник не нарисован: выделите на его карте прямоугольником вертикальный цилиндр или верните кнопкой "
         "«Выделение эллипсом» выделенный шар."},
        {"rectangle tool over nothing keeping a boundary, a plane never asked", SelectionRectangle, SelectionRectangle,
         false, false, 5, true, false, "не выбрана форма: выделенный на его карте шар вернёт кнопка «Выделение эллипсом»."},
        // A closed object is told what to select, the rectangle of its answered shape included.
        {"closed, point keeping a plane", SelectionPoint, SelectionRectangle, true, true, 20, true, true,
         leftOut("выбрана точка, а не форма: выделите на его карте прямоугольником плоскость.")},
        {"closed, point after a press, a horizontal cylinder answered", SelectionPoint, SelectionHorizontalCylinder, false,
         true, 20, false, true, leftOut("выбрана точка, а не форма: выделите на его карте прямоугольником горизонтальный цилиндр.")},
        {"closed, rectangle tool over nothing keeping a boundary, a vertical cylinder answered", SelectionVerticalCylinder,
         SelectionVerticalCylinder, false, true, 5, true, true,
         leftOut("прямоугольник не нарисован: выделите на его карте прямоугольником вертикальный цилиндр.")},
        {"closed, sphere tool without a boundary, a horizontal cylinder answered", SelectionEllipse,
         SelectionHorizontalCylinder, true, true, 20, false, true,
         leftOut("эллипс границы шара не построен: отметьте на карте точки его границы или выделите прямоугольником "
                "горизонтальный цилиндр.")},
        {"closed, point, a plane never asked", SelectionPoint, SelectionRectangle, true, false, 20, true, true, leftOut(none)},
    };
    const sv::testing::TempFolder scratch("sv-object-refusal");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.ObjectCount = 2;
        ImageObject& plane = session.object(1);
        plane.ObjectSelectionKind = SelectionRectangle;
        plane.ObjectWidth = 40, plane.ObjectHeight = 30;
        plane.ObjectPointX = 2, plane.ObjectPointY = 3, plane.ObjectCornerX = 10, plane.ObjectCornerY = 12;
        framesOf(plane, "a");
        ImageObject& o = session.object(2);
        o.ObjectWidth = 40, o.ObjectHeight = 30;
        o.ObjectSelectionKind = static_cast<std::int16_t>(c.kind);
        o.ObjectRectangleShape = static_cast<std::int16_t>(c.shape);
        o.ObjectRectangleKept = c.kept;
        o.ObjectAskShape = !c.asked;
        // The rectangle tool over nothing stands on the chosen point until a rectangle is drawn.
        o.ObjectRectangleUndrawn = c.kind == SelectionRectangle || c.kind == SelectionVerticalCylinder;
        o.ObjectPointX = 5, o.ObjectPointY = 4, o.ObjectCornerX = c.cornerX, o.ObjectCornerY = 12;
        if (c.fitted) {
            o.ObjectSphereFitted = true;
            o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 20.0f;
            o.ObjectEllipseFocusY = 15.0f;
            o.ObjectEllipseRadius = 7.0f;
        }
        framesOf(o, "b");
        const std::vector<int> closed = c.closed ? std::vector<int>{2} : std::vector<int>{};
        std::string notice;
        const auto project = imageObjectsProject(session, scratch.path() / "p.txp", closed, &notice);
        if (c.closed) {
            ASSERT_TRUE(project.ok()) << project.error();
            EXPECT_EQ(notice, c.refusal);
        } else {
            ASSERT_FALSE(project.ok());
            EXPECT_EQ(project.error(), head + c.refusal);
        }
    }
}

}  // namespace
}  // namespace sv

namespace sv {
namespace {

// The rectangle tool chosen when no rectangle is kept stands on the chosen point alone: a project
// saved then would write a one-pixel plane in place of the sphere or the cylinder the user had. It
// is refused (naming the sphere tool when the object keeps a fitted boundary) until a rectangle is
// drawn, which the project then takes, with the shape the object was given (a plane when none was).
TEST(ObjectProject, TheRectangleToolOverNothingKeptIsNoShapeUntilARectangleIsDrawn)
{
    const std::string head = "Проект не сохранён: у объекта № 1 ";
    const sv::testing::TempFolder scratch("sv-undrawn-rectangle");
    const auto refusal = [&](Session& session) {
        std::string notice;
        const auto project = imageObjectsProject(session, scratch.path() / "p.txp", {}, &notice);
        return project.ok() ? std::string() : project.error();
    };
    const struct {
        const char* what;
        bool sphere;  // a fitted boundary in force before; otherwise a vertical cylinder and a rim click
        std::string refused;
        int drawn;  // the shape of the rectangle drawn then
    } cases[] = {
        {"a fitted sphere", true,
         head + "не выбрана форма: выделенный на его карте шар вернёт кнопка «Выделение эллипсом».", SelectionRectangle},
        // The cylinder is the object's shape, which the next rectangle takes: the region alone is missing.
        {"a cylinder replaced by a rim click", false,
         head + "прямоугольник не нарисован: выделите на его карте прямоугольником вертикальный цилиндр.",
         SelectionVerticalCylinder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Session session;
        session.ObjectCount = 1;
        ImageObject& o = session.object(1);
        o.ObjectWidth = 40, o.ObjectHeight = 30;
        framesOf(o, "a");
        SelectionView view;
        if (c.sphere) {
            setSelectionKind(o, SelectionEllipse);
            o.ObjectSphereFitted = true;
            o.ObjectEllipseFocusX = o.ObjectEllipseRightFocusX = 20.0f;
            o.ObjectEllipseFocusY = 15.0f;
            o.ObjectEllipseRadius = 7.0f;
            o.ObjectPointX = o.ObjectCornerX = 20, o.ObjectPointY = o.ObjectCornerY = 15;
        } else {
            setSelectionKind(o, SelectionVerticalCylinder);
            o.ObjectPointX = 5, o.ObjectPointY = 4, o.ObjectCornerX = 20, o.ObjectCornerY = 12;
            ASSERT_EQ(refusal(session), "");
            chooseEllipseTool(o);
            pressOnMap(o, view, 12, 9, 1);
            releaseOnMap(o, view);
        }
        ASSERT_EQ(refusal(session), c.sphere ? ""
                                             : head + "эллипс границы шара не построен: отметьте на карте точки его границы "
                                                      "или выделите прямоугольником вертикальный цилиндр.");

        chooseRectangleTool(o);
        ASSERT_EQ(o.ObjectSelectionKind, c.drawn);
        EXPECT_EQ(refusal(session), c.refused);

        // A click with the rectangle tool is a rectangle drawn: one pixel, the user's own.
        pressOnMap(o, view, 8, 6, 1);
        dragOnMap(o, view, 16, 11, 1, true);
        releaseOnMap(o, view);
        EXPECT_EQ(refusal(session), "");
        const auto project = imageObjectsProject(session, scratch.path() / "p.txp");
        ASSERT_TRUE(project.ok()) << project.error();
        EXPECT_EQ(project->reference(1).ObjectSelectionKind, c.drawn);
    }
}

}  // namespace
}  // namespace sv
