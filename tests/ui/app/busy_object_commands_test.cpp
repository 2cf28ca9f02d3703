// A command given while work runs on its object is refused before anything else it would say or
// ask, and the refusal names the work; the selection scan of the command bar is such work itself.
#include <QApplication>
#include <QDialog>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "engine/compute/grey_conversion.h"
#include "engine/compute/selection_dolp_scan.h"
#include "engine/result/selection_in_force.h"
#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/compute/FormApproximation.h"
#include "ui/core/background_work.h"
#include "ui/core/modal_gate.h"
#include "ui/core/screen_placement.h"
#include "ui/network/FormNeuro.h"

namespace {

const QString kFit = QStringLiteral("подбор границы сферы");
const QString kScan = QStringLiteral("коррекция смещения кадров на выделении");

// The refusal naming the work; a command that reads every object names the busy one's number too.
QString busyText(const QString& what, int number = 0)
{
    const QString object = number ? QStringLiteral("объектом № %1").arg(number) : QStringLiteral("объектом");
    return QStringLiteral("С %1 ещё идёт работа (%2).\nКоманда не выполнена: дождитесь окончания работы.").arg(object, what);
}

// What the user is shown, in order: refusals, messages, and a mark for each dialog or question
// the command opens through its hooks.
struct BusyObjectCommands : ObjectBoundWindows {
    QStringList said;

    void SetUp() override
    {
        ObjectBoundWindows::SetUp();
        BackgroundWork::tell = [this](QWidget*, const QString& text) { said << text; };
    }
    void TearDown() override
    {
        BackgroundWork::tell = nullptr;
        ObjectBoundWindows::TearDown();
    }
    sv::ImageObject& object(int n) { return w->session().object(n); }

    // The dialogs and message boxes on screen (notes, the approximation's dialog, a report).
    QStringList dialogsShown() const
    {
        QStringList shown;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && qobject_cast<QDialog*>(top))
                shown << QString::fromLatin1(top->metaObject()->className()) + QLatin1Char(':') + top->windowTitle() +
                             QLatin1Char(':') + (qobject_cast<QMessageBox*>(top) ? qobject_cast<QMessageBox*>(top)->text() : QString());
        return shown;
    }

    // The whole image of object 1 as a rectangle, dragged from its lower right corner.
    void selectRectangle()
    {
        sv::ImageObject& o = object(1);
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectWidth - 2;
        o.ObjectPointY = o.ObjectHeight - 3;
        o.ObjectCornerX = 2;
        o.ObjectCornerY = 1;
    }

    // The project save and the network training start, what they say and ask noted in `said`.
    void saveProject()
    {
        ProjectCommands& p = ProjectCommands::of(*w);
        p.chooseSaveFile = [this](const QString&) {
            said << QStringLiteral("<file dialog>");
            return QString();
        };
        p.report = [this](const sv::ProjectMessage& m) { said << QString::fromStdString(m.text); };
        p.menuitem_SaveProj_Click();
    }
    std::unique_ptr<FormNeuro> startTraining()
    {
        auto neuro = std::make_unique<FormNeuro>(w->session(), w.get());
        neuro->askLoadSelection = [this](const QString&) {
            said << QStringLiteral("<selection question>");
            return std::optional<bool>();
        };
        neuro->showMessage = [this](const QString&, const QString& text, bool) { said << text; };
        neuro->Command2_Click();
        return neuro;
    }

    void waitForNoWork()
    {
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object(1)); }));
    }
};

// The commands that have a note, a question or a dialog of their own before they would act.
enum class Command { GradationAnalysis, ProjectSave, FrameLoad, Approximation, TrainingStart, SelectionScan };

const char* nameOf(Command c)
{
    switch (c) {
    case Command::GradationAnalysis: return "GradationAnalysis";
    case Command::ProjectSave: return "ProjectSave";
    case Command::FrameLoad: return "FrameLoad";
    case Command::Approximation: return "Approximation";
    case Command::TrainingStart: return "TrainingStart";
    case Command::SelectionScan: return "SelectionScan";
    }
    return "";
}

struct RefusedFirst : BusyObjectCommands, ::testing::WithParamInterface<Command> {};

TEST_P(RefusedFirst, WhileTheSphereFitRunsTheCommandNamesItAndAsksNothing)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    svtest::WorkerGate gate(kFit);
    clickRim(1);
    ASSERT_TRUE(gate.holds());
    ASSERT_TRUE(BackgroundWork::busy(&object(1)));
    said.clear();
    const QStringList before = dialogsShown();

    std::unique_ptr<FormNeuro> neuro;
    switch (GetParam()) {
    case Command::GradationAnalysis:
        // Its notes («Решение этой задачи будет переделано…») come only once it can run.
        w->Command5_Click();
        break;
    case Command::ProjectSave:
        // The marked points are being made into the ellipse the project needs: the save is refused
        // as busy, not as an object without its ellipse, and before its file dialog.
        saveProject();
        break;
    case Command::FrameLoad: {
        // The active slot holds a frame: a load would first warn that it subtracts.
        FrameLoadCommand& load = FrameLoadCommand::of(*w);
        load.warn = [this](const QString& text) { said << text; };
        load.chooseFile = [this] {
            said << QStringLiteral("<open dialog>");
            return QString();
        };
        object(1).ObjectActiveFrame = 1;
        load.run();
        break;
    }
    case Command::Approximation:
        w->menuitem_approximation_Click();
        break;
    case Command::TrainingStart:
        w->session().SelectionExists = true;
        neuro = startTraining();
        break;
    case Command::SelectionScan:
        selectRectangle();
        w->Command6_Click();
        break;
    }
    const bool readsEveryObject = GetParam() == Command::ProjectSave || GetParam() == Command::TrainingStart;
    EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), busyText(kFit, readsEveryObject ? 1 : 0).toStdString());
    EXPECT_EQ(dialogsShown().join(QLatin1Char('|')).toStdString(), before.join(QLatin1Char('|')).toStdString());
    // Nothing of the command started on the object: the work running is still the fit.
    ASSERT_NE(BackgroundWork::on(&object(1)), nullptr);
    EXPECT_EQ(BackgroundWork::on(&object(1))->terms().what, kFit);
    gate.release();
    waitForNoWork();
    waitIdle();
}

INSTANTIATE_TEST_SUITE_P(Commands, RefusedFirst,
                         ::testing::Values(Command::GradationAnalysis, Command::ProjectSave, Command::FrameLoad,
                                           Command::Approximation, Command::TrainingStart, Command::SelectionScan),
                         [](const auto& info) { return std::string(nameOf(info.param)); });

// A command that reads every object, given with object 1 in front while object 2's sphere fit
// runs, is refused before its dialog or question, naming object 2: «С объектом ещё идёт работа»
// alone would seem to speak of the idle object in front.
TEST_F(BusyObjectCommands, ACommandOverEveryObjectNamesTheBusyOneByItsNumber)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    w->menuitem_New_Click();
    computeCurrent(30, 24, 4, 2, 6, 4);
    w->session().SelectionExists = true;
    for (Command c : {Command::ProjectSave, Command::TrainingStart}) {
        SCOPED_TRACE(nameOf(c));
        svtest::WorkerGate gate(kFit);
        clickRim(2);
        ASSERT_TRUE(gate.holds());
        w->setCurrentObject(1);
        ASSERT_EQ(w->session().CurrentObject, 1);
        ASSERT_FALSE(BackgroundWork::busy(&object(1)));
        said.clear();
        std::unique_ptr<FormNeuro> neuro;
        if (c == Command::ProjectSave) saveProject();
        else neuro = startTraining();
        EXPECT_EQ(said.join(QLatin1Char('|')).toStdString(), busyText(kFit, 2).toStdString());
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object(2)); }));
        waitIdle();
    }
}

using SelectionScan = BusyObjectCommands;

// The scan runs as the object's work: the window thread is free while it runs, another command on
// the object is refused naming it, its report waits for a dialog the user has open, and the report
// is the one the scan of the frames gives.
TEST_F(SelectionScan, RunsAsTheObjectsWorkAndReportsTheScansTenMeans)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    selectRectangle();
    sv::ImageObject& o = object(1);
    const sv::FrameGreySource grey(o.frames, 4, sv::greyRuleOf(o));
    const QString expected = QString::fromStdString(sv::dolpScanReport(
        sv::selectionDolpScan(grey, {o.ObjectPointX, o.ObjectPointY, o.ObjectCornerX, o.ObjectCornerY}, o.ReferenceFrame),
        w->session().DecimalSeparator));
    {
        svtest::WorkerGate gate(kScan);
        w->Command6_Click();
        ASSERT_TRUE(gate.holds());
        ASSERT_NE(BackgroundWork::on(&o), nullptr);
        EXPECT_EQ(BackgroundWork::on(&o)->terms().what, kScan);
        EXPECT_NE(QApplication::overrideCursor(), nullptr) << "no busy pointer while the scan runs";
        EXPECT_TRUE(w->lastDolpScanReport.isEmpty());
        // A second scan and the gradation analysis are refused, naming the scan.
        said.clear();
        w->Command6_Click();
        w->Command5_Click();
        EXPECT_EQ(said, (QStringList{busyText(kScan), busyText(kScan)})) << said.join(QLatin1Char('|')).toStdString();
        {
            const modal::Scope dialog;
            gate.release();
            waitForNoWork();
            for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
            EXPECT_TRUE(w->lastDolpScanReport.isEmpty()) << "the report came over the dialog the user had open";
        }
        ASSERT_TRUE(svtest::eventually([&] { return !w->lastDolpScanReport.isEmpty(); }));
    }
    EXPECT_EQ(w->lastDolpScanReport, expected);
    EXPECT_EQ(w->lastDolpScanReport.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts).size(), 11);
    auto* box = w->findChild<QMessageBox*>(QStringLiteral("DolpScanReport"));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->text(), QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Коррекция смещения кадров на выделении объекта № 1"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    sv::testing::closeDialogs(*w);
}

// The report says whose selection it is about and comes up over that object's map, also when
// another object came to the front while the scan ran.
TEST_F(SelectionScan, TheReportNamesItsObjectAndComesUpOverItsMap)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    selectRectangle();
    w->menuitem_New_Click();
    computeCurrent(30, 24, 4, 2, 6, 4);
    w->bringObjectToFront(1);
    ASSERT_EQ(w->session().CurrentObject, 1);
    {
        svtest::WorkerGate gate(kScan);
        w->Command6_Click();
        ASSERT_TRUE(gate.holds());
        w->bringObjectToFront(2);
        ASSERT_EQ(w->session().CurrentObject, 2);
    }
    ASSERT_TRUE(svtest::eventually([&] { return w->findChild<QMessageBox*>(QStringLiteral("DolpScanReport")) != nullptr; }));
    auto* box = w->findChild<QMessageBox*>(QStringLiteral("DolpScanReport"));
    ASSERT_TRUE(svtest::eventually([&] { return box->isVisible(); }));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Коррекция смещения кадров на выделении объекта № 1"));
    QMdiSubWindow* map = w->subWindowFor(result(1));
    ASSERT_NE(map, nullptr);
    const QPoint middle = map->mapToGlobal(map->rect().center());
    // Centred on the map, moved only as far as the screen's edge asks: the map's middle stays in it.
    if (availableAreaAt(middle).contains(middle)) {
        EXPECT_TRUE(box->frameGeometry().contains(middle)) << box->frameGeometry().x() << "," << box->frameGeometry().y();
    }
    sv::testing::closeDialogs(*w);
}

// The report the engine gives for object 1's selection as it stands: the region its map frames.
QString scanReportOf(MDIForm1& main, const sv::ImageObject& o)
{
    const sv::FrameGreySource grey(o.frames, 4, sv::greyRuleOf(o));
    const sv::SelectionInForce region = sv::selectionInForce(o);
    return QString::fromStdString(sv::dolpScanReport(
        sv::selectionDolpScan(grey, {region.x1, region.y1, region.x2, region.y2}, o.ReferenceFrame),
        main.session().DecimalSeparator));
}

// The ten means of a report, as it shows them.
std::string meansOf(const QString& report)
{
    QStringList means;
    for (const auto& m : QRegularExpression(QStringLiteral("= (\\d+\\.\\d+)")).globalMatch(report)) means << m.captured(1);
    return means.join(QLatin1Char(' ')).toStdString();
}

// The user replaces the selection on the map while the scan of the one before runs: the report is
// of the region the map then shows, not of the one that is gone, and there is one report. A point
// chosen meanwhile is no region to scan, nor the sphere tool's rim point clicked before any
// boundary is fitted (its selection is that point): the scan says so, naming its object and what
// the selection became, and reports nothing.
TEST_F(SelectionScan, ASelectionReplacedWhileTheScanRunsIsTheOneReported)
{
    enum class Replaced { RectangleDrawn, WholeImage, RimPoint, Point };
    for (Replaced how : {Replaced::RectangleDrawn, Replaced::WholeImage, Replaced::RimPoint, Replaced::Point}) {
        SCOPED_TRACE(static_cast<int>(how));
        if (how == Replaced::RectangleDrawn) computeCurrent(30, 24, 4, 2, 5, 3);
        sv::ImageObject& o = object(1);
        selectRectangle();
        const QString before = scanReportOf(*w, o);
        const std::string framed = sv::selectionInForce(o).text;
        w->lastDolpScanReport.clear();
        {
            svtest::WorkerGate gate(kScan);
            w->Command6_Click();
            ASSERT_TRUE(gate.holds());
            FormChildResult* r = result(1);
            const int z = r->zoom();
            const auto at = [z](int x, int y) { return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2); };
            switch (how) {
            case Replaced::RectangleDrawn:
                QTest::mouseClick(r->Option3, Qt::LeftButton);
                QTest::mousePress(r->Picture11, Qt::LeftButton, {}, at(4, 3));
                QTest::mouseMove(r->Picture11, at(12, 9));
                QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, at(12, 9));
                break;
            case Replaced::WholeImage: QTest::mouseClick(r->Option4, Qt::LeftButton); break;
            case Replaced::RimPoint:
                QTest::mouseClick(r->Option2, Qt::LeftButton);
                QTest::mouseClick(r->Picture11, Qt::LeftButton, {}, at(20, 7));
                break;
            case Replaced::Point:
                QTest::mouseClick(r->Option1, Qt::LeftButton);
                QTest::mouseClick(r->Picture11, Qt::LeftButton, {}, at(20, 7));
                break;
            }
            sv::testing::closeDialogs(*w);
            ASSERT_NE(sv::selectionInForce(o).text, framed) << "the selection was not replaced";
        }
        if (how == Replaced::Point || how == Replaced::RimPoint) {
            const auto notice = [&] { return w->findChild<QMessageBox*>(QStringLiteral("DolpScanWithoutRegion")); };
            ASSERT_TRUE(svtest::eventually([&] { return notice() != nullptr; }));
            waitForNoWork();
            EXPECT_TRUE(notice()->text().contains(QStringLiteral("объекта № 1 сменилось точкой"))) << notice()->text().toStdString();
            EXPECT_TRUE(w->lastDolpScanReport.isEmpty());
            EXPECT_EQ(w->findChild<QMessageBox*>(QStringLiteral("DolpScanReport")), nullptr);
            sv::testing::closeDialogs(*w);
            continue;
        }
        const QString standing = scanReportOf(*w, o);
        ASSERT_NE(standing, before) << "the two selections give one report: the case shows nothing";
        ASSERT_TRUE(svtest::eventually([&] { return !w->lastDolpScanReport.isEmpty(); }));
        waitForNoWork();
        EXPECT_EQ(meansOf(w->lastDolpScanReport), meansOf(standing)) << "the report is of the selection before, "
                                                                      << meansOf(before);
        EXPECT_EQ(w->findChildren<QMessageBox*>(QStringLiteral("DolpScanReport")).size(), 1);
        sv::testing::closeDialogs(*w);
        ASSERT_TRUE(svtest::eventually([&] { return w->findChildren<QMessageBox*>(QStringLiteral("DolpScanReport")).isEmpty(); }));
    }
}

// A scan whose object is replaced while it runs is stopped and dropped: no report comes.
TEST_F(SelectionScan, AScanWhoseObjectGoesLeavesNoReport)
{
    computeCurrent(30, 24, 4, 2, 5, 3);
    selectRectangle();
    {
        svtest::WorkerGate gate(kScan);
        w->Command6_Click();
        ASSERT_TRUE(gate.holds());
        BackgroundWork::abandon(&object(1));
        EXPECT_FALSE(BackgroundWork::busy(&object(1)));
    }
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(w->lastDolpScanReport.isEmpty());
    EXPECT_EQ(w->findChild<QMessageBox*>(QStringLiteral("DolpScanReport")), nullptr);
    EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
}

}  // namespace
