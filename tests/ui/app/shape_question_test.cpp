// The shape question «Уточнение формы объекта № 1» lives as long as the rectangle it asks about.
// Another tool (the point, the sphere, «Выделить всё») or the map's close box puts it aside; the
// rectangle tool, or the map brought back (F5), brings it back with its rectangle, and its answer
// is that rectangle's. A press that makes a new selection ends it unanswered; closing the object's
// source window, or another object's, does not. Its boxes show the slope and the direction in force, so that «ОК» keeps them. The
// user's hand comes through the windows' QWindows, as the window system gives it, and each answer
// is looked at where it lands: the project saved, against the one opened.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStyleHints>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QRadioButton>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <optional>
#include <ostream>
#include <gtest/gtest.h>

#include "engine/result/selection.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_name.h"
#include "engine/result/shape.h"
#include "tests/ui/app/gradation_note_hand.h"
#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/press_on_another_map.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/pressed_widget.h"
#include "tests/ui/window_clicks.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/modal.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/network/FormNeuro.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

using namespace svtest;

namespace {

// An angle in radians as a project the program wrote holds it: the nearest single, in degrees as a
// single, back in radians. Such a project saved again without a change writes the same lines.
double asWritten(double radians)
{
    const float degrees = static_cast<float>(static_cast<double>(static_cast<float>(radians)) * (180.0 / 3.14159265));
    return static_cast<double>(degrees) * (3.14159265 / 180.0);
}

// A project file as its object's shape lines (from its kind to its colour rule) and every other
// line: a save is compared with the project opened part by part.
struct ProjectLines {
    QStringList shape, rest;
};

ProjectLines linesOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    ProjectLines p;
    bool in = false;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QStringLiteral("Тип объекта"))) in = true;
        if (line.startsWith(QStringLiteral("Обработка нечёрно-белых"))) in = false;
        (in ? p.shape : p.rest) << line;
    }
    return p;
}

class ShapeQuestion : public SelectionFixture {
protected:
    QString project;

    // Object 1 of a project: the plane «5 ; 4 — 20 ; 12» with the slope 0.3 rad (17,188734°) and
    // the direction 1.2 rad (68,75494°); the map in the main window's upper left, the window active.
    void SetUp() override
    {
        SelectionFixture::SetUp();
        w->session().setDecimalSeparator(',');
        GreyProjectFrames frames;
        frames.separator = ',';
        project = writeGreyProject(*this, "plane", false, [](sv::ReferenceObject& r) {
            r.ObjectSelectionKind = sv::SelectionRectangle;
            r.ObjectPointX = 5, r.ObjectPointY = 4, r.ObjectCornerX = 20, r.ObjectCornerY = 12;
            r.ObjectPlaneSlopeRadians = asWritten(0.3);
            r.ObjectSlopeDirectionRadians = asWritten(1.2);
        }, frames);
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
        ASSERT_TRUE(o().computed());
        w->resize(780, 580);
        placeMap();
        activate(w.get());
        ASSERT_TRUE(r()->Option3->isChecked());
    }
    void TearDown() override
    {
        if (FormSelection* q = question()) q->withdraw();
        SelectionFixture::TearDown();
    }

    void placeMap()
    {
        QMdiSubWindow* sub = w->subWindowFor(r());
        ASSERT_NE(sub, nullptr);
        sub->setGeometry(0, 0, 420, 430);
        w->mdi()->setActiveSubWindow(sub);
    }

    FormSelection* question() { return FormSelection::askedAbout(w.get(), 1); }

    // The window made active, as the window manager does when the user clicks it.
    static void activate(QWidget* window)
    {
        window->activateWindow();
        window->windowHandle()->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window, svtest::kPatienceMs));
    }

    // A new rectangle «10 ; 8 — 30 ; 20» drawn: the question opens, set beside the map.
    FormSelection* drawAndAsk()
    {
        dragThroughWindow(r(), {10, 8}, {30, 20});
        FormSelection* q = question();
        EXPECT_NE(q, nullptr);
        if (!q) return nullptr;
        EXPECT_TRUE(q->isVisible());
        EXPECT_EQ(q->Label7->text(), QStringLiteral("Размеры выделения 21x13"));
        // Below the map, where it covers none of the map's controls.
        QMdiSubWindow* sub = w->subWindowFor(r());
        q->move(sub->mapToGlobal(QPoint(120, sub->height() + 8)));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(q, svtest::kPatienceMs));
        return q;
    }

    QString save(const char* name)
    {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(name));
        const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(path);
        EXPECT_TRUE(saved.ok()) << saved.error();
        return path;
    }
    // The list the training start shows, of the selections «Нет» would keep; the start goes no further.
    QString trainingList()
    {
        FormNeuro network(w->session(), w.get());
        QString asked;
        network.askLoadSelection = [&](const QString& text) -> std::optional<bool> {
            asked = text;
            return std::nullopt;
        };
        network.showMessage = [](const QString&, const QString&, bool) {};
        network.Command2_Click();
        return asked;
    }
    // Object 1's cylinder rectangle as the save writes it (its kind, then its corners) and as the
    // training start lists it.
    void expectCylinderSavedAndListed(int kind, int x1, int y1, int x2, int y2)
    {
        const bool vertical = kind == sv::SelectionVerticalCylinder;
        const auto n = [](int v) { return QString::number(v); };
        EXPECT_EQ(linesOf(save("cylinder.txp")).shape,
                  (QStringList{vertical ? QStringLiteral("Тип объекта = 3 - вертикальный цилиндр")
                                        : QStringLiteral("Тип объекта = 4 - горизонтальный цилиндр"),
                               QStringLiteral("Начало по X = ") + n(x1), QStringLiteral("Начало по Y = ") + n(y1),
                               QStringLiteral("Конец по X = ") + n(x2), QStringLiteral("Конец по Y = ") + n(y2)}));
        const QString listed = QStringLiteral("1) Габариты выделения на изображении %1 - объекта № 1 (%2; %3)-(%4; %5)")
                                   .arg(vertical ? QStringLiteral("вертикального цилиндра") : QStringLiteral("горизонтального цилиндра"))
                                   .arg(x1).arg(y1).arg(x2).arg(y2);
        const QString list = trainingList();
        EXPECT_TRUE(list.contains(listed)) << list.toStdString();
    }
    std::string refusal()
    {
        const sv::Result<void> saved = ProjectCommands::of(*w).saveProject(QDir(dir.path()).filePath(QStringLiteral("no.txp")));
        return saved.ok() ? std::string() : saved.error();
    }
};

enum class Away { PointTool, SphereTool, WholeImage, CloseBoxThenF5 };

const char* nameOf(Away a)
{
    switch (a) {
    case Away::PointTool: return "PointTool";
    case Away::SphereTool: return "SphereTool";
    case Away::WholeImage: return "WholeImage";
    case Away::CloseBoxThenF5: return "CloseBoxThenF5";
    }
    return "";
}

class ShapeQuestionRoutes : public ShapeQuestion, public ::testing::WithParamInterface<Away> {};

// A tool chosen, or the map closed, with the question open: it steps aside, the rectangle is kept,
// and the rectangle tool (or the map brought back by F5) brings it back. Its answer then is the
// rectangle's: the project saved names the vertical cylinder answered over the rectangle drawn,
// and nothing else of the project opened changes.
TEST_P(ShapeQuestionRoutes, TheQuestionComesBackWithItsRectangleAndItsAnswerIsSaved)
{
    const ProjectLines opened = linesOf(project);
    ASSERT_FALSE(opened.shape.isEmpty());
    const ProjectLines before = linesOf(save("before.txp"));
    ASSERT_EQ(before.shape, opened.shape) << "the project reads back as it was";
    ASSERT_EQ(before.rest, opened.rest);
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);

    switch (GetParam()) {
    case Away::PointTool:
    case Away::SphereTool:
    case Away::WholeImage: {
        QToolButton* tool = GetParam() == Away::PointTool    ? r()->Option1
                            : GetParam() == Away::SphereTool ? r()->Option2
                                                             : r()->Option4;
        clickThroughWindow(tool);
        ASSERT_TRUE(tool->isChecked());
        EXPECT_FALSE(q->isVisible()) << "the question steps aside while another tool is in force";
        EXPECT_EQ(question(), q.data()) << "and is kept";
        // The project keeps no point, sphere without boundary or whole image: it names the tool
        // that brings the rectangle back, a plane.
        const std::string refused = refusal();
        EXPECT_NE(refused.find("«Выделение прямоугольником»"), std::string::npos) << refused;
        EXPECT_TRUE(refused.find("выделенную плоскость") != std::string::npos ||
                    refused.find("выделенную на его карте плоскость") != std::string::npos)
            << refused;
        clickThroughWindow(r()->Option3);
        break;
    }
    case Away::CloseBoxThenF5: {
        QMdiSubWindow* sub = w->subWindowFor(r());
        QPointer<FormChildResult> closed = r();
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow(sub, closeBoxOf(sub)));
        ASSERT_TRUE(svtest::eventually([&] { return closed.isNull(); }));
        EXPECT_FALSE(q->isVisible()) << "the question steps aside with its map";
        EXPECT_EQ(question(), q.data()) << "and is kept";
        activate(w.get());
        QTest::keyClick(w->windowHandle(), Qt::Key_F5);
        ASSERT_TRUE(svtest::eventually([&] { return r() != nullptr && r()->isVisible(); }));
        break;
    }
    }
    ASSERT_FALSE(q.isNull());
    EXPECT_TRUE(r()->Option3->isChecked());
    EXPECT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(10, 8, 30, 20));
    EXPECT_EQ(r()->Shape()[0].rect, sv::drawnRectangleFrame(10, 8, 30, 20, r()->zoom()));
    ASSERT_TRUE(q->isVisible()) << "the question is back with the rectangle";
    EXPECT_EQ(q->Label7->text(), QStringLiteral("Размеры выделения 21x13"));

    clickThroughWindow(q->Option1);
    ASSERT_TRUE(q->Option1->isChecked());
    clickThroughWindow(q->Command1);
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); }));
    EXPECT_FALSE(o().ObjectAskShape);
    // Only the shape answered and its rectangle change: a cylinder has no slope lines.
    const ProjectLines after = linesOf(save("after.txp"));
    EXPECT_EQ(after.shape, (QStringList{QStringLiteral("Тип объекта = 3 - вертикальный цилиндр"),
                                        QStringLiteral("Начало по X = 10"), QStringLiteral("Начало по Y = 8"),
                                        QStringLiteral("Конец по X = 30"), QStringLiteral("Конец по Y = 20")}));
    EXPECT_EQ(after.rest, opened.rest);
}

INSTANTIATE_TEST_SUITE_P(ToolsAndMap, ShapeQuestionRoutes,
                         ::testing::Values(Away::PointTool, Away::SphereTool, Away::WholeImage, Away::CloseBoxThenF5),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// The question opens showing the slope and the direction in force, in degrees, as texts that read
// back as them, and the pictograms drawn for them. «ОК» without typing keeps the project's slope
// lines byte for byte; a slope typed is what the project then holds.
void expectSameLine(const sv::ShapeLine& a, const sv::ShapeLine& b)
{
    EXPECT_EQ(a.x1, b.x1);
    EXPECT_EQ(a.y1, b.y1);
    EXPECT_EQ(a.x2, b.x2);
    EXPECT_EQ(a.y2, b.y2);
}

TEST_F(ShapeQuestion, ItShowsTheSlopeInForceAndOKKeepsWhatItShows)
{
    const ProjectLines opened = linesOf(project);
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(q->Option3->isChecked());
    EXPECT_EQ(q->Text1->text(), QStringLiteral("17,188734"));
    EXPECT_EQ(q->Text2->text(), QStringLiteral("68,75494"));
    expectSameLine(q->line5(), sv::directionRadius(68.75494f));
    expectSameLine(q->line1(), sv::slopeProfile(17.188734f, 68.75494f));
    EXPECT_NE(q->line1().y1, 24.0f) << "not the level plane's profile";
    clickThroughWindow(q->Command1);
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); }));
    EXPECT_FALSE(o().ObjectAskShape);
    QStringList drawn = opened.shape;
    drawn.replaceInStrings(QStringLiteral("Начало по X = 5"), QStringLiteral("Начало по X = 10"));
    drawn.replaceInStrings(QStringLiteral("Начало по Y = 4"), QStringLiteral("Начало по Y = 8"));
    drawn.replaceInStrings(QStringLiteral("Конец по X = 20"), QStringLiteral("Конец по X = 30"));
    drawn.replaceInStrings(QStringLiteral("Конец по Y = 12"), QStringLiteral("Конец по Y = 20"));
    const ProjectLines after = linesOf(save("after.txp"));
    EXPECT_EQ(after.shape, drawn) << "the slope lines stay byte for byte";
    EXPECT_EQ(after.rest, opened.rest);
}

TEST_F(ShapeQuestion, ASlopeTypedIsTheOneSaved)
{
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    activate(q);
    clickThroughWindow(q->Text1);
    QTest::keyClick(q->windowHandle(), Qt::Key_A, Qt::ControlModifier);
    for (const char c : {'3', '0'}) QTest::keyClick(q->windowHandle(), c);
    ASSERT_EQ(q->Text1->text(), QStringLiteral("30"));
    EXPECT_EQ(o().ObjectPlaneSlope, 30.0f);
    expectSameLine(q->line1(), sv::slopeProfile(30.0f, 68.75494f));
    clickThroughWindow(q->Command1);
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); }));
    const QStringList shape = linesOf(save("typed.txp")).shape;
    EXPECT_TRUE(shape.contains(QStringLiteral("Наклон плоскости = 0,523598775 радиан"))) << shape.join('|').toStdString();
    EXPECT_EQ(shape.filter(QStringLiteral("Угол направления наклона")), linesOf(project).shape.filter(QStringLiteral("Угол направления наклона")));
}

// The question asks for numbers: typed as soon as it shows, with nothing clicked, the slope goes to
// the slope box and, after Tab, the direction to the direction box; Return answers. The answer is
// the object's and the project saved holds it.
TEST_F(ShapeQuestion, NumbersTypedAsItShowsGoToTheirBoxes)
{
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(q, svtest::kPatienceMs));
    QWindow* typedInto = q->windowHandle();
    for (const char key : std::string("20\t90")) QTest::keyClick(typedInto, key);
    EXPECT_EQ(q->Text1->text(), QStringLiteral("20"));
    EXPECT_EQ(q->Text2->text(), QStringLiteral("90"));
    QTest::keyClick(typedInto, Qt::Key_Return);
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); })) << "Return answers the question";
    EXPECT_EQ(o().ObjectPlaneSlope, 20.0f);
    EXPECT_EQ(o().ObjectSlopeDirection, 90.0f);
    EXPECT_TRUE(sv::isRectangleKind(o().ObjectSelectionKind));
    EXPECT_EQ(sv::rectangleShapeOf(o()), sv::SelectionRectangle) << "still a plane";
    const QStringList shape = linesOf(save("typed_at_once.txp")).shape;
    const auto line = [&](const char* start) {
        const QStringList found = shape.filter(QString::fromUtf8(start));
        return found.isEmpty() ? QString() : found.first();
    };
    EXPECT_TRUE(line("Наклон плоскости = ").startsWith(QStringLiteral("Наклон плоскости = 0,3490658"))) << shape.join('|').toStdString();
    EXPECT_TRUE(line("Угол направления наклона = ").startsWith(QStringLiteral("Угол направления наклона = 1,5707963")))
        << shape.join('|').toStdString();
}

// The keys a quick user types at once, before the window manager has made the question the active
// window: the window system gives them to the main window, which still has the keyboard, each
// press and its release, with no event handled between them and the release that drew the
// rectangle.
namespace {

void typeInto(QWindow* window, const std::string& keys)
{
    for (const char c : keys) {
        const Qt::Key key = QTest::asciiToKey(c);
        const QString text = c == '\t' ? QStringLiteral("\t") : c == '\r' ? QStringLiteral("\r") : QString(QChar::fromLatin1(c));
        qt_handleKeyEvent(window, QEvent::KeyPress, key, {}, text);
        qt_handleKeyEvent(window, QEvent::KeyRelease, key, {}, text);
    }
}

// Key presses that reach `window` itself (rather than being taken on the way to it).
class PressesArriving : public QObject {
public:
    explicit PressesArriving(QWindow* window) : window_(window) { window_->installEventFilter(this); }
    ~PressesArriving() override
    {
        if (window_) window_->removeEventFilter(this);
    }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress) ++count;
        return false;
    }

private:
    QPointer<QWindow> window_;
};

}  // namespace

class ShapeQuestionTypedAhead : public ShapeQuestion {
protected:
    // The rectangle «10 ; 8 — 30 ; 20» drawn, its release given with nothing handled after it: the
    // question shows and is not yet the active window.
    FormSelection* drawnNotYetActive()
    {
        const auto pixel = [this](QPoint p) { return inWindow(r()->Picture11, at(p.x(), p.y()).toPoint()); };
        QWindow* win = w->windowHandle();
        QTest::mouseMove(win, pixel({10, 8}));
        QTest::mousePress(win, Qt::LeftButton, {}, pixel({10, 8}));
        QTest::mouseMove(win, pixel({30, 20}));
        const QPoint end = pixel({30, 20});
        qt_handleMouseEvent(win, end, win->mapToGlobal(QPointF(end)), Qt::NoButton, Qt::LeftButton,
                            QEvent::MouseButtonRelease, {}, ++QTest::lastMouseTimestamp);
        QTest::lastMouseTimestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval();
        FormSelection* q = question();
        EXPECT_NE(q, nullptr);
        if (!q) return nullptr;
        EXPECT_TRUE(q->isVisible());
        EXPECT_NE(QGuiApplication::focusWindow(), q->windowHandle()) << "the question is already active";
        EXPECT_EQ(q->Text1->text(), QStringLiteral("17,188734"));
        // Below the map, where it covers none of the map's controls.
        QMdiSubWindow* sub = w->subWindowFor(r());
        q->move(sub->mapToGlobal(QPoint(120, sub->height() + 8)));
        return q;
    }
};

// «20», Tab, «90», Return typed before the question is active are its own: the slope and the
// direction typed are the object's, Return answers, and the project saved holds them.
TEST_F(ShapeQuestionTypedAhead, NumbersTypedBeforeItIsActiveGoToItsBoxes)
{
    QPointer<FormSelection> q = drawnNotYetActive();
    ASSERT_NE(q, nullptr);
    typeInto(w->windowHandle(), "20\t90");
    EXPECT_EQ(q->Text1->text(), QStringLiteral("20"));
    EXPECT_EQ(q->Text2->text(), QStringLiteral("90"));
    typeInto(w->windowHandle(), "\r");
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); })) << "Return answers the question";
    EXPECT_EQ(o().ObjectPlaneSlope, 20.0f);
    EXPECT_EQ(o().ObjectSlopeDirection, 90.0f);
    EXPECT_FALSE(o().ObjectAskShape);
    const QStringList shape = linesOf(save("typed_ahead.txp")).shape;
    EXPECT_EQ(shape.filter(QStringLiteral("Наклон плоскости = 0,3490658")).size(), 1) << shape.join('|').toStdString();
    EXPECT_EQ(shape.filter(QStringLiteral("Угол направления наклона = 1,5707963")).size(), 1) << shape.join('|').toStdString();
}

// Once the user has gone elsewhere, or the question has the keyboard or is gone from sight, the
// keys typed at the main window are the main window's: the question's boxes and the object's slope
// stay as they were.
TEST_F(ShapeQuestionTypedAhead, KeysGoToTheMainWindowOnceTheUserWentElsewhere)
{
    enum class Then { PressBesideTheMap, ActiveThenMainWindow, SteppedAside };
    const struct {
        const char* what;
        Then then;
    } ends[] = {
        {"a press on the main window beside the map", Then::PressBesideTheMap},
        {"the question active, then the main window made active", Then::ActiveThenMainWindow},
        {"the question stepped aside", Then::SteppedAside},
    };
    for (const auto& e : ends) {
        SCOPED_TRACE(e.what);
        const float slope = o().ObjectPlaneSlope;
        QPointer<FormSelection> q = drawnNotYetActive();
        ASSERT_NE(q, nullptr);
        switch (e.then) {
        case Then::PressBesideTheMap: {
            QWindow* win = w->windowHandle();
            const QPoint p = inWindow(r()->Text1);
            qt_handleMouseEvent(win, p, win->mapToGlobal(QPointF(p)), Qt::LeftButton, Qt::LeftButton,
                                QEvent::MouseButtonPress, {}, ++QTest::lastMouseTimestamp);
            qt_handleMouseEvent(win, p, win->mapToGlobal(QPointF(p)), Qt::NoButton, Qt::LeftButton,
                                QEvent::MouseButtonRelease, {}, ++QTest::lastMouseTimestamp);
            QTest::lastMouseTimestamp += QGuiApplication::styleHints()->mouseDoubleClickInterval();
            break;
        }
        case Then::ActiveThenMainWindow:
            // (A tool window counts as active while its owner is: the keyboard's window is asked.)
            ASSERT_TRUE(svtest::eventually([&] { return QGuiApplication::focusWindow() == q->windowHandle(); }));
            w->activateWindow();
            // Under X a window manager may refuse the program's own request to take the keyboard
            // from the window the user is in; the user's click on the main window's task bar entry
            // it never refuses.
            if (!QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }, 2000))
                if (const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
                    !xdotool.isEmpty() && QGuiApplication::platformName() == QLatin1String("xcb")) {
                    QProcess taskBar;
                    taskBar.start(xdotool, {QStringLiteral("windowactivate"), QString::number(w->winId())});
                    if (!taskBar.waitForFinished(5000)) taskBar.kill();
                }
            ASSERT_TRUE(svtest::eventually([&] { return QGuiApplication::focusWindow() == w->windowHandle(); }));
            break;
        case Then::SteppedAside: q->stepAside(); break;
        }
        ASSERT_FALSE(q.isNull());
        PressesArriving arriving(w->windowHandle());
        typeInto(w->windowHandle(), "20\t");
        EXPECT_EQ(arriving.count, 3) << "the keys reach the main window";
        EXPECT_EQ(q->Text1->text(), QStringLiteral("17,188734"));
        EXPECT_EQ(o().ObjectPlaneSlope, slope);
        q->withdraw();
        QApplication::processEvents();
        activate(w.get());
    }
}

// The question ends unanswered when its rectangle goes: a point pressed, a rim point clicked. The
// rectangle tool brings nothing back then, and the object's next rectangle asks the question again.
TEST_F(ShapeQuestion, APressThatMakesANewSelectionEndsIt)
{
    const struct {
        const char* what;
        QToolButton* FormChildResult::*tool;  // pressed on the map at (12, 15)
    } ends[] = {{"a point pressed", &FormChildResult::Option1}, {"a rim point clicked", &FormChildResult::Option2}};
    for (const auto& e : ends) {
        SCOPED_TRACE(e.what);
        QPointer<FormSelection> q = drawAndAsk();
        ASSERT_NE(q, nullptr);
        clickThroughWindow(r()->*e.tool);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow(r()->Picture11, at(12, 15).toPoint()));
        EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); })) << "the question goes unanswered";
        EXPECT_EQ(question(), nullptr);
        EXPECT_TRUE(o().ObjectAskShape);
        clickThroughWindow(r()->Option3);
        EXPECT_EQ(question(), nullptr) << "no rectangle to ask about";
        EXPECT_EQ(r()->Text1->text().toStdString(), sv::pointText(12, 15));
    }
}

// Closing the object's source window («Закрыть объект») changes nothing else of the object:
// its map stays in front with the rectangle, and so does the question about it. Another object's
// source window closed later leaves it too (it stepped aside while that object was in front, and
// comes back with its map). Its answer is then the rectangle's, in the save and in the list the
// training start shows.
TEST_F(ShapeQuestion, ClosingSourceWindowsLeavesTheQuestionOpen)
{
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    // «Файл» → «Закрыть объект», clicked in the menu. (Its Ctrl+F4 is the window system's: under the
    // headless platform of the tests the keys also close a sub-window, and Qt takes neither.)
    const auto closeSourceOf = [&](int n) {
        activate(w.get());
        QMenuBar* bar = w->menuBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(w->menu_file->menuAction()).center());
        ASSERT_TRUE(svtest::eventually([&] { return w->menu_file->isVisible(); }));
        QTest::mouseClick(w->menu_file, Qt::LeftButton, {}, w->menu_file->actionGeometry(w->menuitem_Close).center());
        ASSERT_TRUE(svtest::eventually([&] {
            const std::vector<int> closed = w->closedObjects();
            return std::find(closed.begin(), closed.end(), n) != closed.end();
        })) << "object " << n << "'s source window is still open";
        QApplication::processEvents();
    };
    w->mdi()->setActiveSubWindow(w->subWindowFor(r()));
    closeSourceOf(1);
    ASSERT_FALSE(q.isNull()) << "the question was withdrawn";
    EXPECT_EQ(question(), q.data());
    EXPECT_TRUE(r()->isVisible());
    EXPECT_EQ(w->session().CurrentObject, 1);
    EXPECT_TRUE(q->isVisible()) << "the map in front, the question shows";

    // A new object in front: the question steps aside; its source window closed: the map of object 1
    // is in front again, and so is the question.
    activate(w.get());
    QTest::keyClick(w->windowHandle(), Qt::Key_N, Qt::ControlModifier);
    ASSERT_TRUE(svtest::eventually([&] { return w->session().ObjectCount == 2 && w->session().CurrentObject == 2; }));
    EXPECT_FALSE(q->isVisible());
    closeSourceOf(2);
    ASSERT_FALSE(q.isNull()) << "the question was withdrawn";
    w->mdi()->setActiveSubWindow(w->subWindowFor(r()));
    ASSERT_TRUE(svtest::eventually([&] { return w->session().CurrentObject == 1; }));
    EXPECT_EQ(question(), q.data());
    EXPECT_TRUE(svtest::eventually([&] { return q->isVisible(); })) << "the question is not back with its map";

    clickThroughWindow(q->Option2);
    clickThroughWindow(q->Command1);
    EXPECT_TRUE(svtest::eventually([&] { return q.isNull(); }));
    EXPECT_FALSE(o().ObjectAskShape);
    EXPECT_EQ(o().ObjectSelectionKind, sv::SelectionHorizontalCylinder);
    expectCylinderSavedAndListed(sv::SelectionHorizontalCylinder, 10, 8, 30, 20);
}

// The shape answered is the object's: a press with another tool (to read a pixel, the whole image
// pressed, a rim point) makes a new selection and takes the rectangle away, not the shape. The next
// rectangle drawn takes it without asking again: a horizontal cylinder stays one, a plane keeps the
// slope typed. The map, the network window's switches, the save and the training start's list name
// that shape.
enum class Press { Point, WholeImage, RimPoint };

struct Answered {
    bool cylinder;  // a horizontal cylinder; otherwise a plane with the slope 30 typed
    Press press;
};

class ShapeAfterAnotherTool : public ShapeQuestion, public ::testing::WithParamInterface<Answered> {};

TEST_P(ShapeAfterAnotherTool, TheNextRectangleTakesTheShapeAnswered)
{
    const Answered a = GetParam();
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    if (a.cylinder) {
        clickThroughWindow(q->Option2);
    } else {
        activate(q);
        clickThroughWindow(q->Text1);
        QTest::keyClick(q->windowHandle(), Qt::Key_A, Qt::ControlModifier);
        for (const char c : {'3', '0'}) QTest::keyClick(q->windowHandle(), c);
    }
    clickThroughWindow(q->Command1);
    ASSERT_TRUE(svtest::eventually([&] { return q.isNull(); }));
    ASSERT_FALSE(o().ObjectAskShape);
    const QStringList answered = linesOf(save("answered.txp")).shape;

    activate(w.get());
    const QPoint pressed = inWindow(r()->Picture11, at(12, 15).toPoint());
    switch (a.press) {
    case Press::Point:
        clickThroughWindow(r()->Option1);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, pressed);
        clickThroughWindow(r()->Option3);
        break;
    case Press::RimPoint:
        clickThroughWindow(r()->Option2);
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, pressed);
        clickThroughWindow(r()->Option3);
        break;
    case Press::WholeImage: clickThroughWindow(r()->Option4); break;  // its press starts the rectangle
    }
    // The rectangle is gone: the tool in force stands on a point until a rectangle is drawn.
    if (a.press != Press::WholeImage) {
        EXPECT_EQ(r()->Text1->text().toStdString(), sv::pointText(12, 15));
        EXPECT_NE(refusal(), "");
    }
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the drag below is no double click
    dragThroughWindow(r(), {12, 15}, {35, 25});
    EXPECT_EQ(question(), nullptr) << "the question was asked again";
    EXPECT_TRUE(r()->Option3->isChecked());
    EXPECT_EQ(r()->Text1->text().toStdString(), sv::rectangleText(12, 15, 35, 25));
    EXPECT_EQ(o().ObjectSelectionKind, a.cylinder ? sv::SelectionHorizontalCylinder : sv::SelectionRectangle);
    {
        FormNeuro network(w->session(), w.get());
        EXPECT_TRUE(network.Option[a.cylinder ? 15 : 2]->isChecked()) << "the network window's switch";
    }
    QStringList drawn = answered;
    drawn.replaceInStrings(QStringLiteral("Начало по X = 10"), QStringLiteral("Начало по X = 12"));
    drawn.replaceInStrings(QStringLiteral("Начало по Y = 8"), QStringLiteral("Начало по Y = 15"));
    drawn.replaceInStrings(QStringLiteral("Конец по X = 30"), QStringLiteral("Конец по X = 35"));
    drawn.replaceInStrings(QStringLiteral("Конец по Y = 20"), QStringLiteral("Конец по Y = 25"));
    const QStringList saved = linesOf(save("drawn.txp")).shape;
    EXPECT_EQ(saved, drawn) << saved.join('|').toStdString();
    EXPECT_EQ(saved.first(), a.cylinder ? QStringLiteral("Тип объекта = 4 - горизонтальный цилиндр")
                                        : QStringLiteral("Тип объекта = 2 - плоскость"));
    if (!a.cylinder) { EXPECT_TRUE(saved.contains(QStringLiteral("Наклон плоскости = 0,523598775 радиан"))); }
    const QString listed = QStringLiteral("1) Габариты выделения на изображении %1 - объекта № 1 (12; 15)-(35; 25)")
                               .arg(a.cylinder ? QStringLiteral("горизонтального цилиндра") : QStringLiteral("плоскости"));
    EXPECT_TRUE(trainingList().contains(listed)) << trainingList().toStdString();
}

INSTANTIATE_TEST_SUITE_P(ShapeQuestion, ShapeAfterAnotherTool,
                         ::testing::Values(Answered{true, Press::Point}, Answered{true, Press::WholeImage},
                                           Answered{true, Press::RimPoint}, Answered{false, Press::Point},
                                           Answered{false, Press::WholeImage}, Answered{false, Press::RimPoint}),
                         [](const auto& info) {
                             const Press p = info.param.press;
                             return std::string(info.param.cylinder ? "Cylinder" : "Plane") +
                                    (p == Press::Point ? "AfterAPoint" : p == Press::WholeImage ? "AfterTheWholeImage" : "AfterARimPoint");
                         });

// A project's object keeps its shape the same way: its vertical cylinder, once a point is pressed,
// comes back with the next rectangle drawn, and the project saved names it.
TEST_F(ShapeQuestion, AProjectsCylinderStaysACylinderAfterAPointPressed)
{
    const QString cylinder = writeGreyProject(*this, "cylinder", false, [](sv::ReferenceObject& r) {
        r.ObjectSelectionKind = sv::SelectionVerticalCylinder;
        r.ObjectPointX = 5, r.ObjectPointY = 4, r.ObjectCornerX = 20, r.ObjectCornerY = 12;
    });
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(cylinder));
    waitForComputation();
    ASSERT_TRUE(o().computed());
    placeMap();
    activate(w.get());
    clickThroughWindow(r()->Option1);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, inWindow(r()->Picture11, at(12, 15).toPoint()));
    clickThroughWindow(r()->Option3);
    EXPECT_EQ(r()->Text1->text().toStdString(), sv::pointText(12, 15)) << "the project's rectangle was taken away";
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    dragThroughWindow(r(), {12, 15}, {35, 25});
    EXPECT_EQ(question(), nullptr);
    EXPECT_EQ(o().ObjectSelectionKind, sv::SelectionVerticalCylinder);
    expectCylinderSavedAndListed(sv::SelectionVerticalCylinder, 12, 15, 35, 25);
}

// A click series begun on what closes the shape question lying over the map: its «ОК», the window
// system's close box, or «OK» of the gradation note that the analysis of the answered rectangle
// shows. Every later press of the series is the closing window's: the rectangle and the shape
// answered stay, and so does the project saved after them, however many presses come and however
// late the program handles them. A click after the double-click time of the press before it is a
// click of its own on the map: the rectangle tool makes it a one-pixel rectangle.
enum class Closer { OK, CloseBox, NoteOK };

struct ClickSeriesCase {
    const char* name;
    Closer closer;
    int presses;            // after the click that closed
    bool handledLate;       // the program busy for longer than the double-click time before each
    bool lastAfterTheTime;  // the last press after the double-click time of the one before it
};

void PrintTo(const ClickSeriesCase& c, std::ostream* os) { *os << c.name; }

class ClickSeriesOverTheMap : public ShapeQuestion, public ::testing::WithParamInterface<ClickSeriesCase> {
protected:
    // The pixel of the map, outside the rectangle, where the series comes down, and that point on the screen.
    const QPoint under{36, 26};
    QPoint target;
    // The window system's time of the series' last press (or of the close box's click).
    int previous = 0;

    // `window` moved so that its point `p` (global) lies at `target`.
    void bring(QWidget* window, QPoint p) { window->move(window->pos() + target - p); }

    // The presses of the series after the click that closed, each with its release, through the
    // main window where the pointer is.
    void goOn(int firstAfter)
    {
        const ClickSeriesCase& c = GetParam();
        const int interval = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        QWindow* win = w->windowHandle();
        for (int i = 1; i <= c.presses; ++i) {
            const bool afterTheTime = c.lastAfterTheTime && i == c.presses;
            const int t = previous + (afterTheTime ? interval + 50 + (i == 1 ? firstAfter : 0) : 60);
            if (c.handledLate) QTest::qWait(interval + 100);
            svtest::leftClickAt(win, win->mapFromGlobal(target), static_cast<ulong>(t));
            previous = t;
        }
        QTest::lastMouseTimestamp = previous + 1000;
        QCoreApplication::processEvents();
    }
};

TEST_P(ClickSeriesOverTheMap, LeavesTheRectangleAndItsShapeToTheLastPressInTime)
{
    const ClickSeriesCase& c = GetParam();
    const ProjectLines opened = linesOf(project);
    QPointer<FormSelection> q = drawAndAsk();
    ASSERT_NE(q, nullptr);
    clickThroughWindow(q->Option1);
    ASSERT_TRUE(q->Option1->isChecked());
    target = r()->Picture11->mapToGlobal(at(under.x(), under.y()).toPoint());
    ASSERT_EQ(QApplication::widgetAt(target), r()->Picture11) << "the pixel is not on the screen";
    std::optional<svtest::PointerPutBack> pointer;

    switch (c.closer) {
    case Closer::OK: {
        bring(q, q->Command1->mapToGlobal(q->Command1->rect().center()));
        ASSERT_TRUE(svtest::eventually([&] { return QApplication::widgetAt(target) == q->Command1; }));
        QTest::lastMouseTimestamp += 10000;
        previous = QTest::lastMouseTimestamp;
        svtest::leftClickAt(q->windowHandle(), q->windowHandle()->mapFromGlobal(target), static_cast<ulong>(previous));
        ASSERT_TRUE(q.isNull() || !q->isVisible()) << "«ОК» did not close the question";
        goOn(0);
        break;
    }
    case Closer::CloseBox: {
        // The pointer on the question's frame, where the window system draws its close box; the last
        // pointer event the program saw was a move over the question.
        QWindow* handle = q->windowHandle();
        bring(q, handle->geometry().topLeft() - QPoint(1, 1));
        ASSERT_TRUE(svtest::eventually([&] { return handle->geometry().topLeft() - QPoint(1, 1) == target; }));
        ASSERT_TRUE(handle->frameGeometry().contains(target)) << "no frame to close it by";
        pointer.emplace();
        QCursor::setPos(target);
        QCoreApplication::processEvents();
        QElapsedTimer sinceMove;
        sinceMove.start();
        previous = QTest::lastMouseTimestamp + 10000;
        const QPoint inside = handle->mapFromGlobal(q->Command1->mapToGlobal(q->Command1->rect().center()));
        qt_handleMouseEvent(handle, inside, handle->mapToGlobal(QPointF(inside)), Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                            {}, previous);
        QCloseEvent close;
        QSpontaneKeyEvent::setSpontaneous(&close);
        qApp->notify(handle, &close);  // as the window system delivers it
        ASSERT_TRUE(svtest::eventually([&] { return q.isNull() || !q->isVisible(); })) << "the close did not close the question";
        // The close came after the move by the time gone at most: a late press is counted from there.
        goOn(static_cast<int>(sinceMove.elapsed()));
        break;
    }
    case Closer::NoteOK: {
        clickThroughWindow(q->Command1);
        ASSERT_TRUE(svtest::eventually([&] { return q.isNull(); }));
        FormAnaliz2* f = gradationWindow(*w);
        f->hide();
        f->setWindowTitle(QString());
        svtest::GradationNoteHand hand([&](QMessageBox* box, QAbstractButton* ok) {
            bring(box, ok->mapToGlobal(ok->rect().center()));
            if (!svtest::eventually([&] { return QApplication::widgetAt(target) == ok; })) {
                ADD_FAILURE() << "the note's «OK» is not over the map";
                ok->click();
                return;
            }
            QTest::lastMouseTimestamp += 10000;
            previous = QTest::lastMouseTimestamp;
            svtest::leftClickAt(box->windowHandle(), box->windowHandle()->mapFromGlobal(target), static_cast<ulong>(previous));
            goOn(0);
        });
        modal::setNonBlocking(false);
        gradationCommand5(*w, 1, nullptr);
        modal::setNonBlocking(true);
        ASSERT_TRUE(hand.acted) << "no note was shown";
        const QString rectangle = QString::fromStdString(sv::selectionName(o()));
        EXPECT_TRUE(svtest::eventually([&] { return f->isVisible() && f->windowTitle().endsWith(rectangle); }))
            << f->windowTitle().toStdString();
        hand.stop();
        EXPECT_TRUE(hand.said.isEmpty()) << hand.said.join(QLatin1Char('|')).toStdString();
        f->hide();
        break;
    }
    }

    EXPECT_EQ(svtest::pressedWidgetRecord(), nullptr) << "the window still routes the mouse to the map";
    EXPECT_FALSE(r()->selectionDragging()) << "the map believes a drag goes on";
    EXPECT_FALSE(o().ObjectAskShape) << "the shape answered is lost";
    EXPECT_EQ(question(), nullptr);
    const QPoint from = c.lastAfterTheTime ? under : QPoint(10, 8), to = c.lastAfterTheTime ? under : QPoint(30, 20);
    EXPECT_EQ(r()->Text1->text().toStdString(),
              c.lastAfterTheTime ? sv::pointText(under.x(), under.y()) : sv::rectangleText(10, 8, 30, 20));
    const auto n = [](int v) { return QString::number(v); };
    const ProjectLines saved = linesOf(save("after.txp"));
    EXPECT_EQ(saved.shape, (QStringList{QStringLiteral("Тип объекта = 3 - вертикальный цилиндр"),
                                        QStringLiteral("Начало по X = ") + n(from.x()), QStringLiteral("Начало по Y = ") + n(from.y()),
                                        QStringLiteral("Конец по X = ") + n(to.x()), QStringLiteral("Конец по Y = ") + n(to.y())}));
    EXPECT_EQ(saved.rest, opened.rest);
}

INSTANTIATE_TEST_SUITE_P(
    ShapeQuestion, ClickSeriesOverTheMap,
    ::testing::Values(ClickSeriesCase{"DoubleClickOnOK", Closer::OK, 1, false, false},
                      ClickSeriesCase{"TripleClickOnOK", Closer::OK, 2, false, false},
                      ClickSeriesCase{"FourClicksOnOKHandledLate", Closer::OK, 3, true, false},
                      ClickSeriesCase{"DoubleClickOnOKThenAClickAfterTheTime", Closer::OK, 2, false, true},
                      ClickSeriesCase{"DoubleClickOnTheCloseBoxHandledLate", Closer::CloseBox, 1, true, false},
                      ClickSeriesCase{"TripleClickOnTheCloseBox", Closer::CloseBox, 2, false, false},
                      ClickSeriesCase{"TheCloseBoxThenAClickAfterTheTime", Closer::CloseBox, 1, false, true},
                      ClickSeriesCase{"DoubleClickOnTheNotesOK", Closer::NoteOK, 1, false, false},
                      ClickSeriesCase{"TripleClickOnTheNotesOK", Closer::NoteOK, 2, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
