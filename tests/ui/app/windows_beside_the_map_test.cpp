// The windows that stay open beside a map follow its selection and its data. With the sample
// project open, the graph window's chart of the selection's states on the section of the Poincaré
// sphere, a profile and the gradation window are each left open while the user works on the map
// (a tool chosen, a rectangle drawn, a shape answered, a frame loaded into a slot): afterwards each
// shows the selection and the table in force, or no chart where the selection has nothing to
// chart; the gradation window names the region it shows, and its correction says which region its
// samples came from where the map selects another. Input comes through the main window's QWindow,
// as the window system sends it.
#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

#include "engine/analysis/gradation_analysis.h"
#include "engine/analysis/gradation_correction.h"
#include "engine/analysis/poincare_section.h"
#include "engine/analysis/profiles.h"
#include "engine/analysis/selection_walk.h"
#include "engine/result/selection_in_force.h"
#include "engine/result/selection_name.h"
#include "tests/ui/app/selection_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

using namespace svtest;

namespace {

class WindowsBesideTheMap : public SelectionFixture {
protected:
    void SetUp() override
    {
        SelectionFixture::SetUp();
        w->resize(1400, 950);
        sv::testing::copySamples(dir.path());
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))));
        ASSERT_TRUE(messages.empty()) << messages.front().text;
        settle();
    }

    sv::ImageObject& object(int n) { return w->session().object(n); }
    FormChildResult* map(int n) { return w->resultWindow(n, false); }

    // Object n's map in front, large enough to show every pixel at its zoom.
    FormChildResult* front(int n)
    {
        FormChildResult* r = map(n);
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->show();
        sub->resize(700, 560);
        sub->move(0, 0);
        w->mdi()->setActiveSubWindow(sub);
        r->refreshMap();
        settle();
        EXPECT_EQ(w->session().CurrentObject, n);
        return r;
    }

    // Work and its completions over, the dialogs and messages it left (the analysis's notes, the
    // brightness offer) answered; the shape question stays, as the user leaves it.
    void settle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(top); d && d->isVisible() && !qobject_cast<FormSelection*>(d)) d->reject();
            if (QDialog* d = ComputationStart::of(*w).waitingDialog()) d->reject();
            bool busy = ComputationStart::of(*w).running() || modal::waitingCount() != 0;
            for (int n = 1; n <= sv::kMaxObjects; ++n) busy = busy || BackgroundWork::busy(&object(n));
            return !busy;
        }));
        QApplication::processEvents();
    }
    QStringList shownMessages() const
    {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) texts << box->text();
        return texts;
    }
    void closeMessages()
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) box->close();
    }

    // Through the window system: the top-level window that holds `widget`, and a point of the widget
    // in its coordinates.
    static QWindow* windowOf(QWidget* widget) { return widget->window()->windowHandle(); }
    static QPoint at(QWidget* widget, QPoint p) { return windowOf(widget)->mapFromGlobal(widget->mapToGlobal(p)); }
    void click(QWidget* widget)
    {
        const QPoint p = widget->rect().center();
        QTest::mouseMove(windowOf(widget), at(widget, p));
        QTest::mouseClick(windowOf(widget), Qt::LeftButton, {}, at(widget, p));
        QApplication::processEvents();
    }
    static QPoint pixel(FormChildResult* r, int x, int y)
    {
        const int z = r->zoom();
        return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2);
    }
    // A rectangle dragged on the map from one pixel to another with the rectangle tool.
    void drag(FormChildResult* r, QPoint from, QPoint to)
    {
        if (!r->Option3->isChecked()) click(r->Option3);
        QWindow* window = windowOf(r->Picture11);
        QTest::mouseMove(window, at(r->Picture11, pixel(r, from.x(), from.y())));
        QTest::mousePress(window, Qt::LeftButton, {}, at(r->Picture11, pixel(r, from.x(), from.y())));
        QTest::mouseMove(window, at(r->Picture11, pixel(r, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2)));
        QTest::mouseMove(window, at(r->Picture11, pixel(r, to.x(), to.y())));
        QTest::mouseRelease(window, Qt::LeftButton, {}, at(r->Picture11, pixel(r, to.x(), to.y())));
        QApplication::processEvents();
    }
    // A file of another name beside `file` (relative to the samples' folder) with its frame: a
    // frame the object does not hold in any slot, as the slots' own files cannot be loaded into
    // another slot of it.
    QString anotherCopyOf(const QString& file)
    {
        const QFileInfo from(QDir(dir.path()).filePath(file));
        const QString to = from.completeBaseName() + QStringLiteral("_another.") + from.suffix();
        const QString target = from.dir().filePath(to);
        EXPECT_TRUE(QFile::exists(target) || QFile::copy(from.filePath(), target)) << target.toStdString();
        return QFileInfo(file).path() + QLatin1Char('/') + to;
    }
    // Another frame of the object loaded into its 0° slot with the command bar's button.
    void loadInto0(int n, const QString& file)
    {
        front(n);
        object(n).ObjectActiveFrame = 1;
        chosen = QDir(dir.path()).filePath(file);
        click(w->Command1);
        waitForComputation();
        settle();
    }
    FormSelection* shapeQuestion() const
    {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* q = qobject_cast<FormSelection*>(top); q && q->isVisible()) return q;
        return nullptr;
    }
};

// The chart of the selection in force over the table in force; a selection without pixels to chart
// (a point, a cylinder) has its empty chart, «0 точек».
::testing::AssertionResult showsTheChartInForce(FormAnaliz* f, const sv::ImageObject& o)
{
    if (!f || !f->isVisible()) return ::testing::AssertionFailure() << "the graph is not shown";
    const int kind = o.ObjectSelectionKind;
    const bool charted = kind == sv::SelectionEllipse || kind == sv::SelectionRectangle || kind == sv::SelectionWholeImage;
    if (!charted) {
        const bool empty = std::all_of(f->PoincareChartHits.hits.begin(), f->PoincareChartHits.hits.end(), [](int n) { return n == 0; });
        if (!f->Picture2->isVisible() || !f->Label12->isVisible() || f->Label12->text() != QStringLiteral("0") || !empty)
            return ::testing::AssertionFailure() << "no empty chart shows for a selection of kind " << kind << " («"
                                                 << f->Label12->text().toStdString() << "» points)";
        return ::testing::AssertionSuccess();
    }
    const sv::SectionGrid expected = sv::selectionSectionChart(o);
    if (!f->Picture2->isVisible()) return ::testing::AssertionFailure() << "no chart shows";
    if (f->PoincareChartHits.hits != expected.hits) return ::testing::AssertionFailure() << "the chart is of another selection or table";
    const QString largest = QString::number(static_cast<long long>(expected.maximum()));
    if (expected.maximum() != 1.0 && f->Label12->text() != largest)
        return ::testing::AssertionFailure() << "the legend says " << f->Label12->text().toStdString() << ", not " << largest.toStdString();
    return ::testing::AssertionSuccess();
}

// The chart of the plane's selection, switched on with object 3 in front, follows every route by
// which the user changes the selection in force or the object's table while it stays open. Each
// route changes what is charted, so that a chart left as it was cannot pass.
TEST_F(WindowsBesideTheMap, TheSectionChartFollowsEveryToolDrawingShapeAndFrame)
{
    FormChildResult* r = front(3);
    sv::ImageObject& o = object(3);
    ASSERT_EQ(sv::selectionInForce(o).text, "4 ; 3  —  61 ; 46");
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_select"))->trigger();
    settle();
    FormAnaliz* f = formAnaliz(*w, false);
    ASSERT_TRUE(showsTheChartInForce(f, o));
    const struct {
        const char* route;
        std::function<void()> act;
        const char* framed;  // «Габариты выделения» afterwards
    } routes[] = {
        {"«Выделить всё»", [&] { click(r->Option4); }, "1 ; 1  —  64 ; 48"},
        {"«Выделение прямоугольником»", [&] { click(r->Option3); }, "4 ; 3  —  61 ; 46"},
        {"«Выбрать точку»", [&] { click(r->Option1); }, nullptr},
        {"the rectangle tool again", [&] { click(r->Option3); }, "4 ; 3  —  61 ; 46"},
        {"a rectangle drawn", [&] { drag(r, {10, 8}, {44, 28}); }, "10 ; 8  —  44 ; 28"},
        {"its shape answered a vertical cylinder", [&] {
             FormSelection* q = shapeQuestion();
             ASSERT_NE(q, nullptr) << "the first rectangle on the project's plane asks its shape";
             click(q->Option1);
         }, "10 ; 8  —  44 ; 28"},
        {"and a plane again", [&] {
             FormSelection* q = shapeQuestion();
             ASSERT_NE(q, nullptr);
             click(q->Option3);
         }, "10 ; 8  —  44 ; 28"},
        {"another frame loaded into the 0° slot", [&] {
             if (FormSelection* q = shapeQuestion()) q->close();
             loadInto0(3, anotherCopyOf(QStringLiteral("plane-st6/plane_45_pol.f1")));
         }, "10 ; 8  —  44 ; 28"},
        {"a press with the point tool", [&] {
             click(r->Option1);
             QWindow* window = windowOf(r->Picture11);
             QTest::mouseMove(window, at(r->Picture11, pixel(r, 20, 20)));
             QTest::mouseClick(window, Qt::LeftButton, {}, at(r->Picture11, pixel(r, 20, 20)));
         }, "20 ; 20"},
        {"the whole image again", [&] { click(r->Option4); }, "1 ; 1  —  64 ; 48"},
    };
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        const sv::SectionGrid before = f->PoincareChartHits;
        const bool shownBefore = f->Picture2->isVisible() && before.maximum() > 0;
        route.act();
        settle();
        if (route.framed) {
            EXPECT_EQ(sv::selectionInForce(o).text, route.framed);
            EXPECT_EQ(r->Text1->text().toStdString(), route.framed);
        }
        EXPECT_EQ(o.ObjectAnalysisMode, sv::AnalysisSection);
        EXPECT_TRUE(showsTheChartInForce(f, o));
        EXPECT_TRUE(!shownBefore || !f->Picture2->isVisible() || f->PoincareChartHits.hits != before.hits)
            << "the route charts the same as before: it shows nothing";
    }
    // Off and on again, the menu item charts what the graph shows.
    const sv::SectionGrid followed = f->PoincareChartHits;
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_select"))->trigger();
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_select"))->trigger();
    settle();
    EXPECT_EQ(f->PoincareChartHits.hits, followed.hits);
}

// The chart's walk that follows a tool chosen gives way to a frame load on the object, whether it
// runs when the button is clicked or starts while the open dialog is up: the frame is loaded with no
// word of the walk, no two works run on the object at once, and the chart follows the new table.
TEST_F(WindowsBesideTheMap, AFrameLoadGoesBeforeTheWalkThatFollowsTheSelection)
{
    FormChildResult* r = front(3);
    sv::ImageObject& o = object(3);
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_select"))->trigger();
    settle();
    FormAnaliz* f = formAnaliz(*w, false);
    ASSERT_TRUE(showsTheChartInForce(f, o));
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    const struct {
        const char* when;
        QToolButton* tool;  // the tool whose choice starts the walk
        bool inDialog;      // chosen while the dialog is open, after the click
        QString frame;
    } cases[] = {{"the walk runs at the click", r->Option4, false, anotherCopyOf(QStringLiteral("plane-st6/plane_45_pol.f1"))},
                 {"the walk starts while the dialog is open", r->Option3, true, QStringLiteral("plane-st6/plane_0_pol.f1")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when);
        const std::uint64_t tableBefore = o.TableStamp;
        warnings.clear();
        {
            svtest::WorkerGate gate{QStringLiteral("анализ выделенной области")};
            const QString path = QDir(dir.path()).filePath(c.frame);
            bool walkHeld = false;
            auto& load = FrameLoadCommand::of(*w);
            const auto choose = load.chooseFile;
            load.chooseFile = [&] {
                if (c.inDialog) {
                    click(c.tool);
                    walkHeld = gate.holds();
                }
                return path;
            };
            front(3);
            o.ObjectActiveFrame = 1;
            if (!c.inDialog) {
                click(c.tool);
                walkHeld = gate.holds();
                ASSERT_TRUE(walkHeld) << "no walk follows the tool";
            }
            click(w->Command1);
            load.chooseFile = choose;
            EXPECT_TRUE(walkHeld) << "no walk follows the tool";
            waitForComputation();
            settle();
            EXPECT_FALSE(gate.overlapped());
        }
        settle();
        EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(QString::fromStdString(o.ObjectFramePaths[0][0]).endsWith(c.frame.section(QLatin1Char('/'), 1)))
            << o.ObjectFramePaths[0][0];
        EXPECT_NE(o.TableStamp, tableBefore) << "the object was not computed again";
        EXPECT_TRUE(showsTheChartInForce(f, o));
    }
    BackgroundWork::tell = nullptr;
}

// A vertical profile shows the table's values along the column through the pixel it ran through
// last: a frame loaded into a slot draws it again from the new table, as the pointer would.
TEST_F(WindowsBesideTheMap, AProfileIsDrawnAgainFromTheNewTable)
{
    FormChildResult* r = front(3);
    w->session().AnalysisGraphKind = 1;  // the intensity along the column
    w->findChild<QAction*>(QStringLiteral("menu_Analiz_vertik"))->trigger();
    QWindow* window = windowOf(r->Picture11);
    QTest::mouseMove(window, at(r->Picture11, pixel(r, 30, 20)));
    QApplication::processEvents();
    FormAnaliz* f = formAnaliz(*w, false);
    ASSERT_TRUE(f && f->isVisible());
    const QImage before = f->Picture1->surface().copy();
    loadInto0(3, anotherCopyOf(QStringLiteral("plane-st6/plane_90_pol.f1")));
    const QImage followed = f->Picture1->surface().copy();
    EXPECT_NE(followed, before) << "the graph still shows the table before";
    // The pointer away and back over the same pixel draws what the graph already shows.
    front(3);
    QTest::mouseMove(window, at(r->Picture11, pixel(r, 31, 21)));
    QTest::mouseMove(window, at(r->Picture11, pixel(r, 30, 20)));
    QApplication::processEvents();
    EXPECT_EQ(f->Picture1->surface(), followed);
}

// The gradation window of the cylinder follows a rectangle drawn and a frame loaded into a slot:
// its samples and categories are those of the region in force over the table in force, its title
// names that region, no note comes up and the map keeps the keyboard. A point chosen leaves the
// window on its region, which the title still names.
class GradationBesideTheMap : public WindowsBesideTheMap {
protected:
    FormAnaliz2* f = nullptr;
    FormChildResult* r = nullptr;

    void SetUp() override
    {
        WindowsBesideTheMap::SetUp();
        r = front(2);
        ASSERT_EQ(sv::selectionInForce(object(2)).text, "23 ; 5  —  98 ; 86");
        click(w->Command5);
        settle();
        f = gradationWindow(*w);
        ASSERT_TRUE(f->isVisible());
        ASSERT_EQ(f->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 2: выделение 23 ; 5  —  98 ; 86"));
        ASSERT_EQ(object(2).gradation.GradationSamples, samplesInForce());
    }
    // The samples an analysis of object 2's selection in force takes from its table.
    std::vector<std::array<float, 6>> samplesInForce()
    {
        sv::ImageObject copy = object(2);
        sv::GradationRunOptions opt;
        opt.chartWidth = f ? f->Picture4->width() : 89;
        opt.mid = opt.chartWidth / 2;
        return sv::runGradationAnalysis(copy, sv::walkedSelectionOf(copy), opt).samples;
    }
    // The lowest level the correction finds among the samples.
    int lowestOf(const std::vector<std::array<float, 6>>& samples)
    {
        sv::GradationCorrectionState state;
        sv::prepareGradationCorrection(state, sv::packGradationSamples(samples));
        return state.lowest;
    }
    // The correction's first message, read as it comes up (it waits for nobody in these tests), and
    // the correction run to its end.
    QString correctionMessage()
    {
        click(f->Command1);
        const QString said = shownMessages().join(QLatin1Char('|'));
        EXPECT_TRUE(svtest::eventually([&] { closeMessages(); return !f->correctionRunning(); }));
        settle();
        return said;
    }
};

TEST_F(GradationBesideTheMap, TheWindowFollowsARectangleAndAFrameAndKeepsItsRegionForAPoint)
{
    sv::ImageObject& o = object(2);
    const auto samples = o.gradation.GradationSamples;
    const struct {
        const char* route;
        std::function<void()> act;
        const char* title;  // the region the title names
        bool followed;      // the samples are those of the selection in force
        bool onTheMap;      // the user works on the map, which keeps the keyboard
    } routes[] = {
        {"a rectangle drawn", [&] { drag(r, {27, 8}, {42, 84}); }, "выделение 27 ; 8  —  42 ; 84", true, true},
        {"another frame loaded into the 0° slot",
         [&] { loadInto0(2, anotherCopyOf(QStringLiteral("cylinder-bmp24/vcylinder_45_pol.bmp"))); }, "выделение 27 ; 8  —  42 ; 84", true,
         false},
        {"«Выбрать точку»", [&] { click(r->Option1); }, "выделение 27 ; 8  —  42 ; 84", false, true},
    };
    auto previous = samples;
    for (const auto& route : routes) {
        SCOPED_TRACE(route.route);
        if (route.onTheMap) {
            w->activateWindow();
            ASSERT_TRUE(svtest::eventually([&] { return QApplication::activeWindow() == w.get(); }));
        }
        QStringList notes;
        route.act();
        // The window follows without its notes.
        ASSERT_TRUE(svtest::eventually([&] {
            notes << shownMessages();
            closeMessages();
            bool busy = false;
            for (int n = 1; n <= sv::kMaxObjects; ++n) busy = busy || BackgroundWork::busy(&object(n));
            return !busy && !ComputationStart::of(*w).running() && modal::waitingCount() == 0;
        }));
        settle();
        EXPECT_TRUE(notes.filter(QStringLiteral("Решение этой задачи")).isEmpty()) << notes.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(f->isVisible());
        if (route.onTheMap) {
            EXPECT_EQ(QApplication::activeWindow(), w.get()) << "the window took the keyboard from the map";
        }
        EXPECT_EQ(f->objectIndex(), 2);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 2: ") + QString::fromUtf8(route.title));
        EXPECT_EQ(o.gradation.GradationSamplesRegion, route.title);
        if (route.followed) {
            EXPECT_EQ(o.gradation.GradationSamples, samplesInForce());
            EXPECT_NE(o.gradation.GradationSamples, previous) << "the route changes nothing the window shows";
        } else {
            EXPECT_EQ(o.gradation.GradationSamples, previous) << "the region the window names was analysed again";
        }
        previous = o.gradation.GradationSamples;
    }
}

// The run that follows a rectangle drawn gives way to the user's next command on the object (the
// value table saved at once): the command is not refused, and the window follows the rectangle
// once the command's work is over.
TEST_F(GradationBesideTheMap, ACommandGoesBeforeTheRunThatFollowsTheSelection)
{
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    QSize saved;
    {
        svtest::WorkerGate gate{QStringLiteral("анализ градаций")};
        drag(r, {27, 8}, {42, 84});
        ASSERT_TRUE(gate.holds()) << "no run follows the rectangle";
        saved = savedTable();
        settle();
        EXPECT_FALSE(gate.overlapped());
    }
    BackgroundWork::tell = nullptr;
    EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(saved.isEmpty()) << "no table was written";
    EXPECT_EQ(saved, savedTable()) << "the table is not the rectangle's";
    EXPECT_EQ(object(2).gradation.GradationSamples, samplesInForce());
    EXPECT_EQ(f->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 2: выделение 27 ; 8  —  42 ; 84"));
}

// The correction acts on the samples of the region the window shows. While that is the selection
// in force it says only the lowest level, as always; with a point chosen on the map since, it says
// which region its samples came from. Either way it works from that region's samples, and the
// corrected run is that region's.
struct CorrectionBesideTheMap : GradationBesideTheMap, ::testing::WithParamInterface<bool> {};

TEST_P(CorrectionBesideTheMap, TheCorrectionSaysWhichRegionItsSamplesCameFrom)
{
    const bool pointChosen = GetParam();
    sv::ImageObject& o = object(2);
    drag(r, {27, 8}, {42, 84});
    settle();
    const auto rectangle = o.gradation.GradationSamples;
    ASSERT_EQ(rectangle, samplesInForce()) << "the window did not follow the rectangle";
    if (pointChosen) {
        click(r->Option1);
        settle();
        ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
    }
    int analyses = 0;  // the gradation analyses started once the correction has begun
    BackgroundWork::onStart = [&](BackgroundWork& work) {
        if (work.terms().what == QStringLiteral("анализ градаций")) ++analyses;
    };
    const QString said = correctionMessage();
    BackgroundWork::onStart = nullptr;
    const QString lowest = QStringLiteral("Наименьшая встреченная градация = %1").arg(lowestOf(rectangle));
    if (pointChosen) {
        EXPECT_EQ(said, lowest + QStringLiteral("\r\nГрадации исправляются по данным: выделение 27 ; 8  —  42 ; 84 "
                                                "(на карте объекта № 2 сейчас точка %1).")
                                     .arg(QString::fromStdString(sv::selectionInForce(o).text)));
    } else {
        EXPECT_EQ(said, lowest);
    }
    EXPECT_TRUE(o.gradation.GradationCorrected);
    EXPECT_EQ(o.gradation.GradationSamples, rectangle) << "a correction takes no samples";
    // The corrected run is the region's the window names, a point on the map or not.
    EXPECT_EQ(analyses, 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 2: выделение 27 ; 8  —  42 ; 84"));
}

INSTANTIATE_TEST_SUITE_P(WindowsBesideTheMap, CorrectionBesideTheMap, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "APointChosenSince" : "TheRectangleInForce"; });

// The window's own commands work on the region it names. With the map selecting no region since
// the analysis (a point chosen or pressed, the sphere tool before its boundary is fitted), an
// addition typed and added refills the object and analyses that region again: the title, the
// samples and the chart stay the region's, over the refilled table, and the correction then
// corrects from them (saying which region, since the map shows another selection).
enum class NoRegion { PointTool, PointPressed, SphereTool, RimPointClicked };

struct AdditionBesideTheMap : GradationBesideTheMap, ::testing::WithParamInterface<NoRegion> {};

TEST_P(AdditionBesideTheMap, TheAdditionAndTheCorrectionKeepTheRegionTheWindowNames)
{
    const QString title = QStringLiteral("График яркости и интенсивности объекта № 2: выделение 23 ; 5  —  98 ; 86");
    sv::ImageObject& o = object(2);
    const sv::WalkedSelection region = sv::walkedSelectionOf(o);
    // The samples the analysis takes from the region over the object's table as it stands.
    const auto regionSamples = [&] {
        sv::ImageObject copy = o;
        sv::GradationRunOptions opt;
        opt.chartWidth = f->Picture4->width();
        opt.mid = opt.chartWidth / 2;
        return sv::runGradationAnalysis(copy, region, opt).samples;
    };
    const auto pressAt = [&](int x, int y) {
        QTest::mouseClick(windowOf(r->Picture11), Qt::LeftButton, {}, at(r->Picture11, pixel(r, x, y)));
    };
    w->activateWindow();
    switch (GetParam()) {
    case NoRegion::PointTool: click(r->Option1); break;
    case NoRegion::PointPressed: click(r->Option1), pressAt(40, 30); break;
    case NoRegion::SphereTool: click(r->Option2); break;
    case NoRegion::RimPointClicked: click(r->Option2), pressAt(60, 20); break;
    }
    settle();
    ASSERT_FALSE(sv::selectionInForce(o).region) << "the map still selects a region";
    const std::string inForce = sv::selectionName(o);
    ASSERT_EQ(f->windowTitle().toStdString(), title.toStdString());
    const auto before = o.gradation.GradationSamples;

    // 5 typed beside «единиц.», «Добавить ко всем градациям яркости», its notes answered.
    click(f->Combo1->lineEdit());
    f->Combo1->lineEdit()->selectAll();
    QTest::keyClick(windowOf(f), Qt::Key_5);
    ASSERT_EQ(f->Combo1->currentText(), QStringLiteral("5"));
    QStringList notes;
    click(f->Command2);
    ASSERT_TRUE(svtest::eventually([&] {
        notes << shownMessages();
        closeMessages();
        return !ComputationStart::of(*w).running() && modal::waitingCount() == 0 && !BackgroundWork::busy(&o);
    }));
    settle();
    EXPECT_FALSE(notes.filter(QStringLiteral("Решение этой задачи")).isEmpty()) << "the command's notes";
    EXPECT_EQ(o.ObjectBrightnessAddition, 5.0f);
    EXPECT_EQ(sv::selectionName(o), inForce) << "the map keeps its selection";
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle().toStdString(), title.toStdString());
    EXPECT_EQ(o.gradation.GradationSamplesRegion, "выделение 23 ; 5  —  98 ; 86");
    const auto added = o.gradation.GradationSamples;
    EXPECT_FALSE(added.empty());
    EXPECT_NE(added, before) << "the table was not refilled with the addition";
    EXPECT_EQ(added, regionSamples()) << "not the region's samples over the refilled table";
    EXPECT_TRUE(f->Picture1->isVisible()) << "no chart";
    EXPECT_EQ(f->shownRegion(), region);
    EXPECT_EQ(f->shownTable(), o.TableStamp);

    // The correction corrects from them.
    const QString said = correctionMessage();
    const QString expected = QStringLiteral("Наименьшая встреченная градация = %1\r\nГрадации исправляются по данным: "
                                            "выделение 23 ; 5  —  98 ; 86 (на карте объекта № 2 сейчас %2).")
                                 .arg(lowestOf(added))
                                 .arg(QString::fromStdString(inForce));
    EXPECT_EQ(said.toStdString(), expected.toStdString());
    EXPECT_TRUE(o.gradation.GradationCorrected);
    EXPECT_EQ(o.gradation.GradationSamples, added);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->windowTitle().toStdString(), title.toStdString());
}

INSTANTIATE_TEST_SUITE_P(WindowsBesideTheMap, AdditionBesideTheMap,
                         ::testing::Values(NoRegion::PointTool, NoRegion::PointPressed, NoRegion::SphereTool,
                                           NoRegion::RimPointClicked),
                         [](const auto& info) {
                             switch (info.param) {
                             case NoRegion::PointTool: return "PointTool";
                             case NoRegion::PointPressed: return "PointPressed";
                             case NoRegion::SphereTool: return "SphereTool";
                             case NoRegion::RimPointClicked: return "RimPointClicked";
                             }
                             return "";
                         });

// A region whose frames are white throughout gives the correction no level below 255: it is
// refused. The refusal names the region it judged where the map selects something else now (a point
// chosen since the analysis), as the correction's own first message does, and only then.
class CorrectionRefused : public SelectionFixture {};

TEST_F(CorrectionRefused, TheRefusalSaysWhichRegionItJudged)
{
    // Four white frames: every pixel saturated, none sampled.
    Bytes white = makeBmp8(40, 30);
    for (int i = 0; i < 256; ++i) white[54 + 4 * i] = white[55 + 4 * i] = white[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < white.size(); ++i) white[i] = 255;
    for (int slot = 1; slot <= 4; ++slot) {
        open(file("white_" + std::to_string(slot) + ".bmp", white));
        waitForComputation();
    }
    sv::ImageObject& o = w->session().object(1);
    FormChildResult* r = w->resultWindow(1, false);
    ASSERT_TRUE(o.computed());
    ASSERT_NE(r, nullptr);
    const std::string region = sv::selectionName(o);
    ASSERT_FALSE(w->Command5->isHidden()) << "the first computation selects no region: " << region;
    QStringList said;
    const auto correct = [&] {
        said.clear();
        FormAnaliz2* f = gradationWindow(*w);
        EXPECT_TRUE(f->isVisible());
        clickThroughWindow(f->Command1);
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                said << box->text();
                box->close();
            }
        EXPECT_FALSE(f->isVisible()) << "the refusal hides the window";
    };
    const QString refusal = QStringLiteral("Расчёт невозможен, т.к. выделены данные с избыточной яркостью.\r\n"
                                           "аименьшая встреченная градация = 255\r\n%1"
                                           "Если это возможно, выделите область, чтобы она охватывала и менее яркую часть.");
    for (const bool pointChosen : {false, true}) {
        SCOPED_TRACE(pointChosen ? "a point chosen since" : "the region in force");
        w->Command5_Click();
        waitForComputation();
        ASSERT_TRUE(svtest::eventually([&] { sv::testing::closeDialogs(*w); return !BackgroundWork::busy(&o); }));
        ASSERT_TRUE(gradationWindow(*w)->isVisible());
        ASSERT_TRUE(o.gradation.GradationSamples.empty());
        if (pointChosen) {
            r->Option1->click();
            ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
        }
        correct();
        const QString line = pointChosen ? QStringLiteral("Градации не исправляются по данным: %1 (на карте объекта № 1 сейчас %2).\r\n")
                                               .arg(QString::fromStdString(region), QString::fromStdString(sv::selectionName(o)))
                                         : QString();
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), refusal.arg(line).toStdString());
        if (pointChosen) r->Option4->click();
    }
}

}  // namespace
