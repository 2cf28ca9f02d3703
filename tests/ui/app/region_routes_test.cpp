// The region a project gave an object (a plane with its slopes, a vertical or a horizontal cylinder,
// a fitted sphere boundary) survives every route that computes the object's data again over frames
// of the same size, and every tool choice: afterwards the kind, the pressed tool, the frame, the
// coordinates box, the command bar, the value table and the project saved all name that region,
// and the project holds the lines it was opened with. Only an object's first computation places a
// selection of its own: the worst pixel with the point tool, or the whole image as the whole image.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QRadioButton>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <initializer_list>
#include <tuple>
#include <gtest/gtest.h>

#include "engine/result/ellipse_fit.h"
#include "engine/result/selection.h"
#include "engine/result/selection_in_force.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/patience.h"
#include "ui/core/background_work.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/network/FormNeuro.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

using namespace svtest;

namespace {

enum class Kind { Plane, VerticalCylinder, HorizontalCylinder, Sphere };
enum class Route {
    ReloadedFrame,          // the same 0° frame loaded again into its slot
    ReloadedWithDeficit,    // a 0° frame whose bright pixel gives a degree above 1 (the offer refused)
    SynthesisedAtOpen,      // the project's missing 135° frame synthesised
    MissingFrameLoaded,     // the project's missing 135° frame loaded by hand
    PointToolAndBack,       // «Выбрать точку», then the tool of the region
    PressedToolClicked,     // a click on the tool already pressed
};

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::Plane: return "Plane";
    case Kind::VerticalCylinder: return "VerticalCylinder";
    case Kind::HorizontalCylinder: return "HorizontalCylinder";
    case Kind::Sphere: return "Sphere";
    }
    return "";
}

const char* nameOf(Route r)
{
    switch (r) {
    case Route::ReloadedFrame: return "ReloadedFrame";
    case Route::ReloadedWithDeficit: return "ReloadedWithDeficit";
    case Route::SynthesisedAtOpen: return "SynthesisedAtOpen";
    case Route::MissingFrameLoaded: return "MissingFrameLoaded";
    case Route::PointToolAndBack: return "PointToolAndBack";
    case Route::PressedToolClicked: return "PressedToolClicked";
    }
    return "";
}

// Every frame at one grey level but map pixel (10, 15) (the bitmap's rows run from the bottom): its
// 45° and 135° levels give it a degree near 1, which a bright 0° level there takes above 1.
constexpr int kLevel = 20;
constexpr std::size_t kPixel = 1078 + 40 * (30 - 15) + 9;

// The frame of slot 1 to 4, with the 0° level at the pixel given.
Bytes frameOf(int slot, int level0 = kLevel)
{
    Bytes b = greyFrame(kLevel);
    const int levels[] = {level0, 200, kLevel, 10};
    b[kPixel] = static_cast<std::uint8_t>(levels[slot - 1]);
    return b;
}

// The shape lines of object 1's block in a project file: from its kind to its colour rule.
QStringList shapeLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList lines;
    bool in = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("Тип объекта"))) in = true;
        if (line.startsWith(QStringLiteral("Обработка нечёрно-белых"))) break;
        if (in) lines << line;
    }
    return lines;
}

// The kind line of object n's block in a project file.
QString objectKindLine(const QString& path, int n)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    int seen = 0;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("Тип объекта")) && ++seen == n) return line;
    return {};
}

// The number a slope line holds. A project's slope is read as a single and written from the
// degrees the shape dialog shows: it comes back to a single's resolution, not to the digit.
double slopeOf(const QString& line)
{
    QString number = line.section(QLatin1Char('='), 1).trimmed().section(QLatin1Char(' '), 0, 0);
    return number.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

class RegionRoutes : public SelectionFixture, public ::testing::WithParamInterface<std::tuple<Route, Kind>> {
protected:
    QString project;

    // The project of one 40 x 30 object of kind `k`; its 135° frame named but missing when
    // `missing135`. The file is written with the session's decimal separator, as a save writes it.
    QString writeProject(Kind k, bool missing135)
    {
        GreyProjectFrames frames;
        frames.first = kLevel;
        frames.step = 0;
        frames.adjust = [](int slot, Bytes& b) { b = frameOf(slot); };
        frames.separator = w->session().DecimalSeparator;
        return writeGreyProject(*this, "region", missing135, [k](sv::ReferenceObject& r) {
            switch (k) {
            case Kind::Plane:
                r.ObjectSelectionKind = sv::SelectionRectangle;
                r.ObjectPointX = 5, r.ObjectPointY = 4, r.ObjectCornerX = 20, r.ObjectCornerY = 12;
                r.ObjectPlaneSlopeRadians = 0.3;
                r.ObjectSlopeDirectionRadians = 1.2;
                break;
            case Kind::VerticalCylinder:
                r.ObjectSelectionKind = sv::SelectionVerticalCylinder;
                r.ObjectPointX = 6, r.ObjectPointY = 5, r.ObjectCornerX = 30, r.ObjectCornerY = 25;
                break;
            case Kind::HorizontalCylinder:
                r.ObjectSelectionKind = sv::SelectionHorizontalCylinder;
                r.ObjectPointX = 3, r.ObjectPointY = 8, r.ObjectCornerX = 36, r.ObjectCornerY = 20;
                break;
            case Kind::Sphere:
                r.ObjectSelectionKind = sv::SelectionEllipse;
                r.ObjectEllipseFocusX = 16.5f;
                r.ObjectEllipseRightFocusX = 24.5f;
                r.ObjectEllipseFocusY = 15.5f;
                r.ObjectEllipseRadius = 10.0f;
                break;
            }
        }, frames);
    }

    void open(Kind k, bool missing135)
    {
        ProjectCommands::of(*w).askToOpenWithoutFiles = [](const QString&, const QString&) { return true; };
        project = writeProject(k, missing135);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
        ASSERT_EQ(o().computed(), !missing135);
    }

    QString framePath(int slot) { return QDir(dir.path()).filePath(QStringLiteral("region_%1.bmp").arg(slot)); }

    // The command bar's load button with `path` chosen, into the object's active slot.
    void loadWithCommandBar(const QString& path)
    {
        chosen = path;
        w->Command1_Click();
        waitForComputation();
    }

    void take(Route route, Kind k, const sv::PixelSpan& region)
    {
        QToolButton* tool = k == Kind::Sphere ? r()->Option2 : r()->Option3;
        switch (route) {
        case Route::ReloadedFrame:
            loadWithCommandBar(framePath(1));
            break;
        case Route::ReloadedWithDeficit: {
            loadWithCommandBar(file("bright_1.bmp", frameOf(1, 255)));
            ASSERT_GE(w->session().MaxBrightnessDeficit, 1.0f) << "the frame gives no deficit: the case shows nothing";
            break;
        }
        case Route::SynthesisedAtOpen:
            ASSERT_TRUE(synthesise135(*w, framePath(4)));
            break;
        case Route::MissingFrameLoaded:
            file("region_4.bmp", frameOf(4));
            w->sourceWindow(1)->Picture4_Click(3);
            ASSERT_EQ(o().ObjectActiveFrame, 4);
            loadWithCommandBar(framePath(4));
            break;
        case Route::PointToolAndBack: {
            const std::string framed = sv::selectionInForce(o()).text;
            r()->Option1->click();
            ASSERT_TRUE(r()->Option1->isChecked());
            ASSERT_NE(r()->Text1->text().toStdString(), framed) << "the point tool is not in force";
            EXPECT_TRUE(w->Command5->isHidden());
            // The point chosen lies in the region: a rectangle's first corner, the middle of a
            // sphere's box (a project names no point of a sphere).
            const sv::SelectionInForce point = sv::selectionInForce(o());
            EXPECT_TRUE(point.singlePixel());
            EXPECT_TRUE(point.x1 >= region.x1 && point.x1 <= region.x2 && point.y1 >= region.y1 && point.y1 <= region.y2)
                << point.text;
            EXPECT_EQ(r()->Text1->text().toStdString(), point.text);
            // The project refuses the point, naming the tool that brings the object's shape back.
            const char* kept[] = {"выделенную на его карте плоскость вернёт кнопка «Выделение прямоугольником».",
                                  "выделенный на его карте вертикальный цилиндр вернёт кнопка «Выделение прямоугольником».",
                                  "выделенный на его карте горизонтальный цилиндр вернёт кнопка «Выделение прямоугольником».",
                                  "выделенный на его карте шар вернёт кнопка «Выделение эллипсом»."};
            const sv::Result<void> refused =
                ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("point.txp")));
            ASSERT_FALSE(refused.ok());
            EXPECT_EQ(refused.error(), std::string("Проект не сохранён: у объекта № 1 выбрана точка, а не форма: ") +
                                           kept[static_cast<int>(k)]);
            tool->click();
            break;
        }
        case Route::PressedToolClicked: {
            ASSERT_TRUE(tool->isChecked());
            const int rimPoints = o().ObjectMarkerShapeCount;
            tool->click();
            EXPECT_EQ(o().ObjectMarkerShapeCount, rimPoints);
            break;
        }
        }
    }
};

TEST_P(RegionRoutes, TheRegionTheProjectGaveStays)
{
    const auto [route, kind] = GetParam();
    const bool missing = route == Route::SynthesisedAtOpen || route == Route::MissingFrameLoaded;
    ASSERT_NO_FATAL_FAILURE(open(kind, missing));
    // The region the project gives, as the map is to frame it: a sphere by its fitted box.
    sv::PixelSpan region{};
    switch (kind) {
    case Kind::Plane: region = {5, 4, 20, 12}; break;
    case Kind::VerticalCylinder: region = {6, 5, 30, 25}; break;
    case Kind::HorizontalCylinder: region = {3, 8, 36, 20}; break;
    case Kind::Sphere:
        ASSERT_TRUE(o().ObjectSphereFitted);
        region = sv::fittedEllipseSpan(o());
        ASSERT_GT(region.x1, 1);
        ASSERT_LT(region.x2, 40);
        break;
    }
    ASSERT_NO_FATAL_FAILURE(take(route, kind, region));
    ASSERT_TRUE(o().computed());
    ASSERT_NE(r(), nullptr);

    const int kinds[] = {sv::SelectionRectangle, sv::SelectionVerticalCylinder, sv::SelectionHorizontalCylinder,
                         sv::SelectionEllipse};
    EXPECT_EQ(o().ObjectSelectionKind, kinds[static_cast<int>(kind)]);
    EXPECT_EQ(sv::fittedEllipseInForce(o()), kind == Kind::Sphere);
    EXPECT_TRUE((kind == Kind::Sphere ? r()->Option2 : r()->Option3)->isChecked());
    EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(region.x1, region.y1, region.x2, region.y2, r()->zoom()));
    EXPECT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(region.x1, region.y1, region.x2, region.y2));
    // The command bar offers the region's commands and the point's.
    EXPECT_FALSE(w->Command5->isHidden());
    EXPECT_FALSE(w->Command6->isHidden());
    EXPECT_FALSE(w->Command3->isHidden());
    EXPECT_EQ(savedTable(), QSize(region.x2 - region.x1 + 1, region.y2 - region.y1 + 1));

    // The project saved holds the shape lines it was opened with.
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const sv::Result<void> written = ProjectCommands::of(*w).saveProject(saved);
    ASSERT_TRUE(written.ok()) << written.error();
    const QStringList before = shapeLines(project), after = shapeLines(saved);
    ASSERT_FALSE(before.isEmpty());
    ASSERT_EQ(after.size(), before.size()) << after.join(QLatin1Char('|')).toStdString();
    for (int i = 0; i < before.size(); ++i) {
        const bool slope = before[i].startsWith(QStringLiteral("Наклон плоскости")) ||
                           before[i].startsWith(QStringLiteral("Угол направления наклона"));
        if (slope) {
            EXPECT_NEAR(slopeOf(after[i]), slopeOf(before[i]), 1e-6) << after[i].toStdString();
        } else {
            EXPECT_EQ(after[i].toStdString(), before[i].toStdString());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    RoutesAndKinds, RegionRoutes,
    ::testing::Combine(::testing::Values(Route::ReloadedFrame, Route::ReloadedWithDeficit, Route::SynthesisedAtOpen,
                                         Route::MissingFrameLoaded, Route::PointToolAndBack, Route::PressedToolClicked),
                       ::testing::Values(Kind::Plane, Kind::VerticalCylinder, Kind::HorizontalCylinder, Kind::Sphere)),
    [](const auto& info) {
        return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });

// A project's shape is the object's, as an answered one is: after a press of the point tool the save
// asks for the region alone, naming the shape the next rectangle takes, and the next rectangle
// takes it. A cylinder asks nothing; a plane, whose question this session has not asked, asks it
// once, showing the project's slopes, so that «ОК» keeps them.
class ProjectShapeAfterAPress : public RegionRoutes {};

TEST_P(ProjectShapeAfterAPress, TheSaveNamesItAndTheNextRectangleTakesIt)
{
    const Kind kind = std::get<1>(GetParam());
    ASSERT_NO_FATAL_FAILURE(open(kind, false));
    r()->Option1->click();
    clickThroughWindow(r()->Picture11, at(30, 27).toPoint());
    ASSERT_EQ(o().ObjectSelectionKind, sv::SelectionPoint);
    ASSERT_EQ(r()->Text1->text().toStdString(), "30 ; 27");

    const char* words[] = {"не выбрана форма: выделите на его карте эллипсом шар или прямоугольником плоскость или цилиндр.",
                           "выбрана точка, а не форма: выделите на его карте прямоугольником вертикальный цилиндр.",
                           "выбрана точка, а не форма: выделите на его карте прямоугольником горизонтальный цилиндр."};
    const sv::Result<void> refused =
        ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("point.txp")));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), std::string("Проект не сохранён: у объекта № 1 ") + words[static_cast<int>(kind)]);

    r()->Option3->click();
    dragThroughWindow(r(), {4, 6}, {24, 18});
    FormSelection* q = FormSelection::askedAbout(w.get(), 1);
    if (kind == Kind::Plane) {
        ASSERT_NE(q, nullptr) << "a plane's first rectangle of the session asks its shape";
        EXPECT_TRUE(q->Option3->isChecked());
        EXPECT_NEAR(slopeOf(QStringLiteral("= ") + q->Text1->text()), 0.3 * 180.0 / 3.14159265, 0.01);
        EXPECT_NEAR(slopeOf(QStringLiteral("= ") + q->Text2->text()), 1.2 * 180.0 / 3.14159265, 0.01);
        clickThroughWindow(q->Command1);
    } else {
        EXPECT_EQ(q, nullptr) << "a cylinder the project gave is not asked again";
    }
    const int kinds[] = {sv::SelectionRectangle, sv::SelectionVerticalCylinder, sv::SelectionHorizontalCylinder};
    EXPECT_EQ(o().ObjectSelectionKind, kinds[static_cast<int>(kind)]);
    EXPECT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(4, 6, 24, 18));

    // Saved, the object keeps the project's kind line and slopes on its new rectangle.
    const QString saved = QDir(dir.path()).filePath(QStringLiteral("saved.txp"));
    const sv::Result<void> written = ProjectCommands::of(*w).saveProject(saved);
    ASSERT_TRUE(written.ok()) << written.error();
    EXPECT_EQ(objectKindLine(saved, 1).toStdString(), objectKindLine(project, 1).toStdString());
    const QStringList before = shapeLines(project), after = shapeLines(saved);
    for (int i = 0; i < before.size() && i < after.size(); ++i) {
        if (before[i].startsWith(QStringLiteral("Наклон плоскости")) ||
            before[i].startsWith(QStringLiteral("Угол направления наклона"))) {
            EXPECT_NEAR(slopeOf(after[i]), slopeOf(before[i]), 1e-6) << after[i].toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ProjectShapeAfterAPress,
                         ::testing::Combine(::testing::Values(Route::PointToolAndBack),
                                            ::testing::Values(Kind::Plane, Kind::VerticalCylinder,
                                                              Kind::HorizontalCylinder)),
                         [](const auto& info) { return std::string(nameOf(std::get<1>(info.param))); });

struct ToolSequence {
    // The tools chosen through the map's buttons (P, E, R, W), `D` a rectangle dragged with the
    // rectangle tool, `C` the next rim point clicked with the sphere tool.
    const char* sequence;
    bool deficit;  // the first computation finds a degree above 1
};

struct FirstComputation : SelectionFixture {
    // Runs each sequence on a new object: the frame, the box, the command bar and the save after
    // each step.
    void toolSequences(std::initializer_list<ToolSequence> cases);

    // A new object's four frames loaded (a new object made first unless it is the first), its
    // computation carried through: grey frames, or frames whose pixel (10, 15) has a degree above 1.
    // The object's number.
    int computeNewObject(bool deficit, bool firstObject)
    {
        if (!firstObject) w->menuitem_New_Click();
        const std::string stem = "first" + std::to_string(w->session().ObjectCount) + "_";
        for (int slot = 1; slot <= 4; ++slot) {
            const Bytes frame = deficit ? frameOf(slot, 255) : greyFrame(kLevel);
            open(file(stem + std::to_string(slot) + ".bmp", frame));
            waitForComputation();
        }
        return w->session().CurrentObject;
    }
};

// A new object's first computation places its selection: the worst pixel, chosen with the point
// tool, or (no degree above 1) the whole image with «Выделить всё» pressed and the region's
// commands offered. The tool, the frame, the box, the command bar and the table name it alike; a
// project keeps no such selection.
TEST_F(FirstComputation, TheToolTheFrameTheBoxAndTheBarNameOneSelection)
{
    const struct {
        const char* what;
        bool deficit;
        int x1, y1, x2, y2;
    } cases[] = {{"no deficit", false, 1, 1, 40, 30}, {"a deficit", true, 10, 15, 10, 15}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = computeNewObject(c.deficit, first);
        first = false;
        sv::ImageObject& obj = w->session().object(n);
        FormChildResult* res = w->resultWindow(n, false);
        ASSERT_TRUE(obj.computed());
        ASSERT_NE(res, nullptr);
        EXPECT_EQ(obj.ObjectSelectionKind, c.deficit ? sv::SelectionPoint : sv::SelectionWholeImage);
        EXPECT_TRUE((c.deficit ? res->Option1 : res->Option4)->isChecked());
        EXPECT_EQ(res->Shape()[0].rect, sv::drawnRectangleFrame(c.x1, c.y1, c.x2, c.y2, res->zoom()));
        EXPECT_EQ(res->Text1->text().toStdString(), sv::selectionText(c.x1, c.y1, c.x2, c.y2));
        EXPECT_EQ(w->Command5->isHidden(), c.deficit);
        EXPECT_EQ(w->Command6->isHidden(), c.deficit);
        EXPECT_FALSE(w->Command3->isHidden());
        EXPECT_EQ(savedTable(), QSize(c.x2 - c.x1 + 1, c.y2 - c.y1 + 1));
        const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("new.txp")));
        EXPECT_FALSE(saved.ok()) << "a project keeps no point and no whole image";
    }
}

// The rectangle tool chosen next, over nothing kept: no plane and no region until a rectangle is
// drawn. The frame, the box, the command bar, the transmission's caption, the value table, the
// network window's region switches and its training start («НАЧАТЬ ОБУЧЕНИЕ…», its list and its
// «Нет») all name the chosen point, as «Выбрать точку» shows it; the rectangle drawn then is what
// they all name, and the project takes it as a plane.
TEST_F(FirstComputation, TheRectangleToolNamesNoRegionUntilARectangleIsDrawn)
{
    const struct {
        const char* what;
        bool deficit;
        int x, y;  // the chosen point
    } cases[] = {{"no deficit", false, 1, 1}, {"a deficit", true, 10, 15}};
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int n = computeNewObject(c.deficit, first);
        first = false;
        FormChildResult* res = w->resultWindow(n, false);
        ASSERT_NE(res, nullptr);
        ASSERT_TRUE(w->session().object(n).computed());
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        w->mdi()->setActiveSubWindow(w->subWindowFor(res));
        // A selection was made on a map since start-up: the training start asks where its
        // selections come from.
        w->session().SelectionExists = true;

        // What every reader names: the frame, the box, the bar, the caption, the network window.
        const QAction* transmission = w->findChild<QAction*>(QStringLiteral("menu_Analiz_Koeff_Propuskaniya"));
        ASSERT_NE(transmission, nullptr);
        // `listed`: the line of the training start's list that names the region.
        const auto expectNamed = [&](int x1, int y1, int x2, int y2, bool region, const QString& listed) {
            EXPECT_EQ(res->Shape()[0].rect, sv::drawnRectangleFrame(x1, y1, x2, y2, res->zoom()));
            EXPECT_EQ(res->Text1->text().toStdString(), sv::selectionText(x1, y1, x2, y2));
            EXPECT_EQ(w->Command5->isHidden(), !region);
            EXPECT_EQ(w->Command6->isHidden(), !region);
            EXPECT_TRUE(transmission->text().endsWith(region ? QStringLiteral("на выделении") : QStringLiteral("на изображении")))
                << transmission->text().toStdString();
            EXPECT_EQ(savedTable(), QSize(x2 - x1 + 1, y2 - y1 + 1));
            FormNeuro network(w->session(), w.get());
            EXPECT_EQ(network.Option[2]->isChecked(), region) << "«Прямоугольного выделения участка плоскости»";
            QString asked, shown;
            network.askLoadSelection = [&](const QString& text) -> std::optional<bool> {
                asked = text;
                return false;  // «Нет»: the current selections, written as the project the run trains on
            };
            network.chooseProjectSaveFile = [&](const QString&, const QString&) {
                return QDir(dir.path()).filePath(QStringLiteral("run.txp"));
            };
            network.askLoadWeights = [](const QString&, const QString&) { return std::nullopt; };
            network.showMessage = [&](const QString&, const QString& text, bool) { shown += text; };
            network.Command2_Click();
            EXPECT_EQ(asked.contains(QStringLiteral("Габариты выделения на изображении плоскости - объекта № %1").arg(n)), region)
                << asked.toStdString();
            EXPECT_TRUE(asked.contains(listed)) << asked.toStdString();
            EXPECT_EQ(shown.contains(QStringLiteral("у объекта № %1 не выбрана форма").arg(n)), !region) << shown.toStdString();
        };

        clickThroughWindow(res->Option3);
        ASSERT_TRUE(res->Option3->isChecked());
        {
            SCOPED_TRACE("the rectangle tool chosen");
            expectNamed(c.x, c.y, c.x, c.y, false, QString());
            const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("p.txp")));
            ASSERT_FALSE(saved.ok());
            EXPECT_EQ(saved.error(), "Проект не сохранён: у объекта № " + std::to_string(n) +
                                         " не выбрана форма: выделите на его карте эллипсом шар или прямоугольником "
                                         "плоскость или цилиндр.");
        }
        dragThroughWindow(res, {5, 4}, {20, 12});
        {
            SCOPED_TRACE("a rectangle drawn");
            expectNamed(5, 4, 20, 12, true,
                        QStringLiteral("%1) Габариты выделения на изображении плоскости - объекта № %1 (5; 4)-(20; 12)").arg(n));
            const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("p.txp")));
            EXPECT_TRUE(saved.ok()) << saved.error();
        }
    }
}


// However many tools are chosen in between, through the map's buttons: no region until a rectangle
// is drawn, nor until a sphere's boundary is fitted. After each click the frame, the box, the
// command bar and the save name one selection: the rectangle tool over nothing drawn, and the
// sphere tool before its fit (chosen over the whole image or a rectangle, or one to three rim
// points placed, `C`), the chosen point and no shape; a rectangle drawn (`D`) itself, as a plane,
// and each time its tool comes back; a boundary fitted at the fourth rim point its box, as a sphere,
// and each time its tool comes back. Each case ends with a rectangle drawn, so that the next
// object's save is refused for that object alone. A new object for each sequence (ten at most in a
// window): each starts from the selection of its first computation.
void FirstComputation::toolSequences(std::initializer_list<ToolSequence> cases)
{
    // A circle about (20, 15) of radius 10: the fourth rim point fits its boundary.
    const QPoint rim[] = {{20, 5}, {30, 15}, {20, 25}, {10, 15}};
    const QString path = QDir(dir.path()).filePath(QStringLiteral("tools.txp"));
    bool first = true;
    for (const ToolSequence& c : cases) {
        const int n = computeNewObject(c.deficit, first);
        first = false;
        FormChildResult* res = w->resultWindow(n, false);
        ASSERT_NE(res, nullptr);
        const sv::ImageObject& obj = w->session().object(n);
        ASSERT_TRUE(obj.computed());
        QApplication::setActiveWindow(w.get());
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get(), svtest::kPatienceMs));
        w->mdi()->setActiveSubWindow(w->subWindowFor(res));
        // The chosen point: the first computation's, then the last pressed pixel.
        int px = c.deficit ? 10 : 1, py = c.deficit ? 15 : 1;
        bool drawn = false, fitted = false;
        int placed = 0;  // rim points clicked
        for (const char* step = c.sequence; *step; ++step) {
            SCOPED_TRACE(::testing::Message() << "object " << n << (c.deficit ? ", a deficit" : ", no deficit") << ", after "
                                              << std::string(c.sequence, step + 1));
            switch (*step) {
            case 'P': clickThroughWindow(res->Option1); break;
            case 'E': clickThroughWindow(res->Option2); break;
            case 'R': clickThroughWindow(res->Option3); break;
            case 'W': clickThroughWindow(res->Option4); break;
            case 'D':
                ASSERT_TRUE(res->Option3->isChecked());
                dragThroughWindow(res, {5, 4}, {20, 12});
                drawn = true;
                px = 5, py = 4;
                break;
            case 'C': {
                ASSERT_TRUE(res->Option2->isChecked());
                ASSERT_LT(placed, 4);
                const QPoint p = rim[placed++];
                dragThroughWindow(res, p, p);
                px = p.x(), py = p.y();
                drawn = false;  // a new selection: no rectangle is kept for the rectangle tool
                if (placed == 4) {
                    QTRY_VERIFY_WITH_TIMEOUT(!res->ellipseFitRunning() && !BackgroundWork::busy(&obj), 30000);
                    ASSERT_TRUE(sv::fittedEllipseInForce(obj));
                    fitted = true;
                }
                break;
            }
            }
            const sv::SelectionInForce s = sv::selectionInForce(obj);
            // The frame, the box and the bar say what is in force.
            EXPECT_EQ(res->Shape()[0].rect, sv::selectionFrame(obj, res->zoom()));
            EXPECT_EQ(res->Text1->text().toStdString(), s.text);
            EXPECT_EQ(w->Command5->isHidden(), !s.region);
            EXPECT_EQ(w->Command6->isHidden(), !s.region);
            const bool rectangleTool = res->Option3->isChecked();
            const bool sphereTool = res->Option2->isChecked();
            const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(path);
            EXPECT_EQ(saved.ok(), (drawn && rectangleTool) || (fitted && sphereTool)) << (saved.ok() ? "" : saved.error());
            if (sphereTool) {
                // The sphere tool: the chosen point until its boundary is fitted, then the box.
                EXPECT_EQ(s.region, fitted);
                if (fitted) {
                    const sv::PixelSpan box = sv::fittedEllipseSpan(obj);
                    EXPECT_EQ(s.text, sv::rectangleText(box.x1, box.y1, box.x2, box.y2));
                    EXPECT_EQ(res->Shape()[0].rect, sv::drawnRectangleFrame(box.x1, box.y1, box.x2, box.y2, res->zoom()));
                    EXPECT_EQ(objectKindLine(path, n).toStdString(), "Тип объекта = 1 - шар");
                } else {
                    EXPECT_EQ(s.text, sv::pointText(px, py));
                    EXPECT_EQ(res->Shape()[0].rect, sv::pointFrame(px, py, res->zoom()));
                    // A rectangle kept for the rectangle tool is named as the way back to a shape.
                    EXPECT_EQ(saved.ok() ? std::string() : saved.error(),
                              "Проект не сохранён: у объекта № " + std::to_string(n) +
                                  " эллипс границы шара не построен: отметьте на карте точки его границы" +
                                  (drawn ? " или верните кнопкой «Выделение прямоугольником» выделенную плоскость." : "."));
                }
                continue;
            }
            if (!rectangleTool) continue;
            // The rectangle tool: the chosen point until a rectangle is drawn, then that one.
            if (drawn) {
                EXPECT_EQ(s.text, sv::rectangleText(5, 4, 20, 12));
                EXPECT_TRUE(s.region);
                EXPECT_EQ(objectKindLine(path, n).toStdString(), "Тип объекта = 2 - плоскость");
            } else {
                EXPECT_EQ(s.text, sv::pointText(px, py));
                EXPECT_FALSE(s.region);
                // A fitted boundary kept for the sphere tool is named as the way back to a shape.
                EXPECT_EQ(saved.ok() ? std::string() : saved.error(),
                          "Проект не сохранён: у объекта № " + std::to_string(n) + " не выбрана форма: " +
                              (fitted ? "выделенный на его карте шар вернёт кнопка «Выделение эллипсом»."
                                      : "выделите на его карте эллипсом шар или прямоугольником плоскость или цилиндр."));
            }
        }
        ASSERT_TRUE(drawn && res->Option3->isChecked()) << c.sequence << " leaves object " << n << " without its plane";
    }
}

TEST_F(FirstComputation, ToolsChosenInBetweenDrawNoRectangle)
{
    toolSequences({{"RWRD", false}, {"RPERD", false}, {"RDWPER", false}, {"REPWRD", false}, {"RWERPRD", false},
                   {"RPRD", true}, {"REWRD", true}, {"RDPR", true}, {"RWPRD", true}, {"WRERD", true}});
}

TEST_F(FirstComputation, ToolsChosenInBetweenFitNoSphereUntilItsFourthRimPoint)
{
    toolSequences({{"EPERD", false}, {"RDECCRD", true}, {"WECCCRD", true}, {"RDPECRD", false}, {"ECCCCPWERD", false},
                   {"ECCCCRDER", true}});
}
}  // namespace
