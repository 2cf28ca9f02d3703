// The brightness-gradation correction belongs to the object whose samples it was built from: the
// gradation window reused for another object shows nothing of it, another object's analysis,
// refill and readout never use it, and an object replaced or made anew starts without one.
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstring>
#include <ostream>
#include <gtest/gtest.h>

#include "engine/compute/object_fill.h"
#include "tests/ui/app/four_frame_project.h"
#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/worker_gate.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/background_work.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

// Every value of every plane, bit for bit (a plane may hold NaN).
bool samePlanes(const sv::PixelParameters& a, const sv::PixelParameters& b)
{
    if (a.width != b.width || a.height != b.height) return false;
    for (std::size_t k = 0; k < a.planes.size(); ++k)
        if (a.planes[k].size() != b.planes[k].size() ||
            std::memcmp(a.planes[k].data(), b.planes[k].data(), a.planes[k].size() * sizeof(float)) != 0)
            return false;
    return true;
}

// What the gradation window shows, control by control, and the window itself drawn with its
// focusable controls (whose focus frame depends on what was clicked last) painted over.
struct Look {
    std::vector<std::pair<QString, QString>> controls;
    std::vector<std::pair<QString, QImage>> pictures;
    QImage drawn;
};

Look lookOf(FormAnaliz2* f)
{
    Look l;
    auto add = [&](const QString& name, const QString& value) { l.controls.emplace_back(name, value); };
    add(QStringLiteral("width"), QString::number(f->width()));
    for (QWidget* c : f->findChildren<QWidget*>()) {
        if (c->objectName().isEmpty() || c->objectName() == QLatin1String("caption")) continue;
        add(c->objectName() + QStringLiteral(" shown"), QString::number(c->isVisibleTo(f)));
        add(c->objectName() + QStringLiteral(" enabled"), QString::number(c->isEnabled()));
        if (auto* label = qobject_cast<QLabel*>(c)) add(c->objectName(), label->text());
        if (auto* picture = qobject_cast<PictureBox*>(c)) l.pictures.emplace_back(c->objectName(), picture->surface());
    }
    add(QStringLiteral("Command1"), f->Command1->findChild<QLabel*>(QStringLiteral("caption"))->text());
    add(QStringLiteral("Combo1"), f->Combo1->currentText());
    for (int i = 0; i < f->Combo1->count(); ++i) add(QStringLiteral("Combo1 item"), f->Combo1->itemText(i));
    add(QStringLiteral("Text1"), f->Text1->toPlainText());
    add(QStringLiteral("Timer1"), QString::number(f->Timer1->isActive()));
    add(QStringLiteral("IsFirstGradationLayout"), QString::number(f->IsFirstGradationLayout));
    f->setReferenceLinesDrawn(true);
    l.drawn = f->grab().toImage();
    QPainter p(&l.drawn);
    for (QWidget* c : {static_cast<QWidget*>(f->Command1), static_cast<QWidget*>(f->Command2),
                       static_cast<QWidget*>(f->Combo1), static_cast<QWidget*>(f->Text1)})
        p.fillRect(c->geometry(), Qt::magenta);
    return l;
}

void expectSameLook(const Look& a, const Look& b)
{
    ASSERT_EQ(a.controls.size(), b.controls.size());
    for (std::size_t i = 0; i < a.controls.size(); ++i)
        EXPECT_EQ(a.controls[i], b.controls[i]) << a.controls[i].first.toStdString();
    ASSERT_EQ(a.pictures.size(), b.pictures.size());
    for (std::size_t i = 0; i < a.pictures.size(); ++i)
        EXPECT_TRUE(a.pictures[i] == b.pictures[i]) << a.pictures[i].first.toStdString();
    EXPECT_TRUE(a.drawn == b.drawn);
}

struct GradationPerObject : ObjectBoundWindows {
    void TearDown() override
    {
        BackgroundWork::tell = nullptr;
        ObjectBoundWindows::TearDown();
    }
    // A rectangle over the whole image of object n.
    void wholeImageRectangle(int n)
    {
        sv::ImageObject& o = w->session().object(n);
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectWidth;
        o.ObjectCornerY = o.ObjectHeight;
    }
    // Object 1 of 12 x 9 and object 2 of 20 x 14, both of four frames; object 2's worst pixel,
    // unclipped, is the one point of its selection above a degree of 1.
    void computeTwoObjects()
    {
        computeCurrent(12, 9, 4, 3, 5, 3);
        w->setNewObjectEnabled(true);
        w->menuitem_New_Click();
        ASSERT_EQ(w->session().CurrentObject, 2);
        computeCurrent(20, 14, 4, 2, 9, 7, 20);
        wholeImageRectangle(1);
        wholeImageRectangle(2);
        w->Timer2->stop();  // the reference lines stay drawn
    }
    // Object n brought to the front and its analysis run by the main window's button.
    FormAnaliz2* analyse(int n)
    {
        activate(n);
        EXPECT_EQ(w->session().CurrentObject, n);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        FormAnaliz2* f = gradationWindow(*w);
        EXPECT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
        return f;
    }
    // «Исправить градации…» pressed; returns when the refill and the analysis after it are done.
    void correct(FormAnaliz2* f)
    {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !f->correctionRunning();
        }));
        waitIdle();
    }
    // «Добавить ко всем градациям яркости» with `units`.
    void addToAllGradations(FormAnaliz2* f, const char* units)
    {
        f->Combo1->setEditText(QString::fromLatin1(units));
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        waitIdle();
    }
    // Object n's table as a refill with `correction` makes it from its frames and its addition.
    sv::PixelParameters refilled(int n, const std::array<float, 256>& correction)
    {
        sv::ImageObject copy = w->session().object(n);
        sv::refillObjectTable(copy, correction);
        return copy.table;
    }
    // Object n's table as a fresh fill makes it from its frames and its addition.
    sv::PixelParameters freshFill(int n)
    {
        sv::ImageObject copy = w->session().object(n);
        float deficit = 0.0f;
        sv::fillObjectTable(copy, deficit);
        return copy.table;
    }
    QString caption(FormAnaliz2* f) { return f->Command1->findChild<QLabel*>(QStringLiteral("caption"))->text(); }
};

const QString kCorrectCaption = QStringLiteral("Исправить градации яркости по данным участка изображения с линейной поляризацией");

// Object 1 corrected in the gradation window, then object 2 analysed in the same window: object
// 2's run is its own uncorrected run, the window shows it as a window built afresh would, and the
// addition refills object 2 without object 1's correction; object 1, analysed again, comes back
// with its corrected look and its refill still applies its correction.
TEST_F(GradationPerObject, ACorrectionStaysWithTheObjectItWasBuiltFor)
{
    sv::Session& s = w->session();
    computeTwoObjects();
    FormAnaliz2* f = analyse(1);
    ASSERT_EQ(f->objectIndex(), 1);
    correct(f);
    ASSERT_FALSE(f->Command1->isEnabled());
    const std::array<float, 256> correction1 = s.object(1).gradation.GradationCorrection;
    ASSERT_NE(correction1, (std::array<float, 256>{})) << "object 1's samples call for a correction";

    f = analyse(2);
    ASSERT_EQ(f->objectIndex(), 2);
    EXPECT_FALSE(s.object(2).gradation.GradationCorrected);
    EXPECT_EQ(s.object(2).gradation.GradationSampleCount, 20 * 14) << "object 2 collects its own samples";
    EXPECT_EQ(s.object(2).ObjectDopAboveOneCount, 1) << "its own point above a degree of 1";
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_EQ(caption(f), kCorrectCaption);
    EXPECT_EQ(f->width(), 713);
    EXPECT_FALSE(f->Timer1->isActive());
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());
    const Look reused = lookOf(f);

    // The same run in a window built afresh after the close box.
    QPointer<FormAnaliz2> closing = f;
    f->close();
    ASSERT_TRUE(svtest::eventually([&] { return closing.isNull(); }));
    f = analyse(2);
    expectSameLook(reused, lookOf(f));

    addToAllGradations(f, "3");
    EXPECT_FLOAT_EQ(s.object(2).ObjectBrightnessAddition, 3.0f);
    EXPECT_TRUE(samePlanes(s.object(2).table, freshFill(2))) << "object 2 is refilled without object 1's correction";
    EXPECT_FALSE(s.object(2).gradation.GradationCorrected);

    // Object 1 in the window again: its own corrected look, its correction in its refill.
    f = analyse(1);
    ASSERT_EQ(f->objectIndex(), 1);
    EXPECT_EQ(f->width(), 993);
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(caption(f).startsWith(QStringLiteral("Градации исправлены.\r\nCуммарная ошибка = ")));
    EXPECT_TRUE(f->Timer1->isActive());
    EXPECT_EQ(f->Text1->toPlainText().count(QLatin1Char('\n')), 256);
    EXPECT_TRUE(f->Picture3->isVisible()) << "object 1's corrected run";
    addToAllGradations(f, "2");
    EXPECT_FLOAT_EQ(s.object(1).ObjectBrightnessAddition, 2.0f);
    EXPECT_EQ(s.object(1).gradation.GradationCorrection, correction1);
    EXPECT_TRUE(samePlanes(s.object(1).table, refilled(1, correction1)));
    EXPECT_FALSE(samePlanes(s.object(1).table, freshFill(1)));
}

// The readout panel's intensity bar tops out at the correction of the object whose pixel it shows.
TEST_F(GradationPerObject, TheIntensityBarReadsTheCorrectionOfThePixelsObject)
{
    computeTwoObjects();
    // A correction of object 1 that puts the top of its bar below the intensities of its pixels.
    w->session().object(1).gradation.GradationCorrection.fill(-200.0f);
    const QColor fullBar(205, 255, 255);
    struct Case {
        int object;
        bool full;
    } cases[] = {{1, true}, {2, false}, {1, true}};
    for (const Case& c : cases) {
        activate(c.object);
        hover(c.object, 3, 4);
        const QImage bar = panel().Picture3->surface();
        EXPECT_EQ(bar.pixelColor(6, 10) == fullBar, c.full) << "object " << c.object;
    }
}

// While object 1's correction runs, an analysis of object 2, asked for during it or started just
// before it, is refused: the window stays with object 1, the correction ends in object 1, and
// object 2 is neither refilled nor treated as corrected.
enum class Order { Command5DuringTheCorrection, CorrectionDuringTheAnalysis };
struct RunningCorrection : GradationPerObject, ::testing::WithParamInterface<Order> {};

TEST_P(RunningCorrection, KeepsTheWindowFromAnotherObjectsAnalysis)
{
    sv::Session& s = w->session();
    computeTwoObjects();
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    FormAnaliz2* f = analyse(1);
    ASSERT_EQ(f->objectIndex(), 1);
    const sv::PixelParameters table2 = s.object(2).table;
    if (GetParam() == Order::Command5DuringTheCorrection) {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(f->correctionRunning());
        activate(2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
    } else {
        // The analysis of object 2 runs off the window thread, held there until the correction
        // has started: its end comes with the events after it, however the threads are scheduled.
        const void* second = &s.object(2);
        svtest::WorkerGate gate([second](const WorkSpec& terms) { return terms.object == second && terms.what == QStringLiteral("анализ градаций"); });
        activate(2);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        ASSERT_TRUE(gate.holds());
        ASSERT_EQ(f->objectIndex(), 1);
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(f->correctionRunning());
        gate.release();
    }
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !f->correctionRunning();
    }));
    waitIdle();
    EXPECT_EQ(refusals, QStringList{QStringLiteral("Идёт исправление градаций объекта № 1.\nАнализ градаций объекта № 2 "
                                                   "не выполнен: дождитесь окончания исправления.")});
    EXPECT_EQ(f->objectIndex(), 1);
    EXPECT_EQ(f->windowTitle().section(QStringLiteral(": "), 0, 0), QStringLiteral("График яркости и интенсивности объекта № 1"));
    EXPECT_TRUE(caption(f).startsWith(QStringLiteral("Градации исправлены.")));
    EXPECT_TRUE(s.object(1).gradation.GradationCorrected);
    EXPECT_TRUE(samePlanes(s.object(1).table, refilled(1, s.object(1).gradation.GradationCorrection)));
    EXPECT_FALSE(s.object(2).gradation.GradationCorrected);
    EXPECT_TRUE(samePlanes(s.object(2).table, table2)) << "object 2 is not refilled";
}

INSTANTIATE_TEST_SUITE_P(Orders, RunningCorrection,
                         ::testing::Values(Order::Command5DuringTheCorrection, Order::CorrectionDuringTheAnalysis),
                         [](const auto& info) {
                             return info.param == Order::Command5DuringTheCorrection ? "Command5DuringTheCorrection"
                                                                                     : "CorrectionDuringTheAnalysis";
                         });

// An object replaced by a project's object (also while its correction runs), or closed by a
// project of fewer objects and then made anew, starts without the correction its slot had: its
// analysis collects samples and its addition refills it as a fresh fill would.
enum class Way { ReplacedByAProject, ReplacedWhileItsCorrectionRuns, ClosedAndMadeAnew };
struct ObjectInTheSlot : GradationPerObject, ::testing::WithParamInterface<Way> {};

TEST_P(ObjectInTheSlot, StartsWithoutTheCorrectionOfTheOneBefore)
{
    const Way way = GetParam();
    sv::Session& s = w->session();
    computeTwoObjects();
    const int n = way == Way::ClosedAndMadeAnew ? 2 : 1;
    FormAnaliz2* f = analyse(n);
    if (way == Way::ReplacedWhileItsCorrectionRuns) {
        QTest::mouseClick(f->Command1, Qt::LeftButton);
        ASSERT_TRUE(f->correctionRunning());
    } else {
        correct(f);
        ASSERT_TRUE(s.object(n).gradation.GradationCorrected);
    }

    const QString project = svtest::writeFourFrameProject(dir.path());
    ProjectCommands::of(*w).chooseOpenFile = [project] { return project; };
    ProjectCommands::of(*w).askToCloseObjects = [](const QString&) { return true; };
    w->menuitem_OpenProj->trigger();
    sv::testing::closeDialogs(*w);
    ASSERT_TRUE(s.object(1).computed());
    ASSERT_EQ(s.ObjectCount, 1);
    if (way == Way::ClosedAndMadeAnew) {
        w->setNewObjectEnabled(true);
        w->menuitem_New_Click();
        ASSERT_EQ(s.CurrentObject, 2);
        computeCurrent(16, 11, 4, 2, 3, 3, 20);
        wholeImageRectangle(2);
    }
    EXPECT_FALSE(s.object(n).gradation.GradationCorrected);
    f = analyse(n);
    ASSERT_EQ(f->objectIndex(), n);
    EXPECT_GT(s.object(n).gradation.GradationSampleCount, 0);
    EXPECT_TRUE(f->Command1->isEnabled());
    EXPECT_EQ(f->width(), 713);
    addToAllGradations(f, "2");
    EXPECT_TRUE(samePlanes(s.object(n).table, freshFill(n)));
}

INSTANTIATE_TEST_SUITE_P(Ways, ObjectInTheSlot,
                         ::testing::Values(Way::ReplacedByAProject, Way::ReplacedWhileItsCorrectionRuns, Way::ClosedAndMadeAnew),
                         [](const auto& info) {
                             switch (info.param) {
                             case Way::ReplacedByAProject: return "ReplacedByAProject";
                             case Way::ReplacedWhileItsCorrectionRuns: return "ReplacedWhileItsCorrectionRuns";
                             default: return "ClosedAndMadeAnew";
                             }
                         });

}  // namespace
