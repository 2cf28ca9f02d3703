// The Analysis menu's toggles, the graph window's buttons and the gradation window's hold.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QPushButton>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QPointer>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <numeric>
#include <optional>

#include "tests/ui/live_widgets.h"
#include "tests/ui/patience.h"
#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/window_clicks.h"
#include "tests/ui/worker_gate.h"
#include "engine/analysis/gradation_correction.h"
#include "engine/analysis/profiles.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/core/background_work.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
#include "ui/core/modal_gate.h"
#include "ui/core/program_fonts.h"
#include "ui/result/FormChildResult.h"

namespace {

struct AnalysisWindows : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    FormChildResult* r = nullptr;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        sv::Session& s = w->session();
        s.setDecimalSeparator(',');
        sv::ImageObject& o = s.object(1);
        o.ObjectWidth = 7;
        o.ObjectHeight = 5;
        o.ObjectFrameCount = 4;
        o.ObjectZoom = 2;
        o.table.reset(7, 5);
        for (int x = 1; x <= 7; ++x)
            for (int y = 1; y <= 5; ++y) {
                o.table.at(x, y, sv::PlaneMeanIntensity) = 50.0f;
                o.table.at(x, y, sv::PlaneMeanDolpDifference) = 98.0f;  // D = 1
                o.table.at(x, y, sv::PlaneI0) = 100.0f;
                o.table.at(x, y, sv::PlaneI90) = 0.0f;
                o.table.at(x, y, sv::PlaneI45) = 50.0f;
                o.table.at(x, y, sv::PlaneI135) = 50.0f;
                o.table.at(x, y, sv::PlaneA2) = 50.0f;
            }
        r = w->resultWindow(1);
    }

    QAction* item(const char* name) { return w->findChild<QAction*>(QString::fromLatin1(name)); }
    // What the test started has ended and landed: no work on the object, no refill, no end
    // waiting to be delivered, no hourglass.
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            return !BackgroundWork::busy(&w->session().object(1)) && !ComputationStart::of(*w).running() &&
                   modal::waitingCount() == 0 && !QApplication::overrideCursor();
        }));
        QCoreApplication::processEvents();
    }
    // The gradation analysis of a rectangle over the whole image; its window once it shows.
    FormAnaliz2* runGradationOverTheImage()
    {
        sv::ImageObject& o = w->session().object(1);
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = 1, o.ObjectCornerX = 7, o.ObjectPointY = 1, o.ObjectCornerY = 5;
        w->Command5_Click();
        waitIdle();
        return gradationWindow(*w);
    }
};

TEST_F(AnalysisWindows, ProfileItemsToggleTheModeMarksAndWindow)
{
    sv::ImageObject& o = w->session().object(1);
    struct Step {
        const char* item;
        int mode;
        bool windowShown;
        const char* label1;
        const char* label2;
        const char* label3;
    } steps[] = {
        {"menu_Analiz_gorizon", 2, true, "3", "7", "1  Расстояние"},
        {"menu_Analiz_vertik", 1, true, "2", "5", "1  Расстояние"},
        {"menu_Analiz_vertik", 0, false, "2", "5", "1  Расстояние"},  // second click: off, texts kept
        {"menu_Analiz_radius", 4, true, "45°", "90°", "0°  Наклон поверхности"},
        {"menu_Analiz_orkuzhn", 3, true, "180°", "360°", "0° Направление наклона"},
    };
    for (const auto& s : steps) {
        item(s.item)->setEnabled(true);
        item(s.item)->trigger();
        FormAnaliz* f = formAnaliz(*w, false);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(o.ObjectAnalysisMode, s.mode) << s.item;
        EXPECT_EQ(f->isVisible(), s.windowShown) << s.item;
        EXPECT_EQ(item(s.item)->isChecked(), s.mode != 0) << s.item;
        EXPECT_EQ(f->Label1->text(), QString::fromUtf8(s.label1)) << s.item;
        EXPECT_EQ(f->Label2->text(), QString::fromUtf8(s.label2)) << s.item;
        EXPECT_EQ(f->Label3->text(), QString::fromUtf8(s.label3)) << s.item;
        int checked = 0;
        for (const char* n : {"menu_Analiz_vertik", "menu_Analiz_gorizon", "menu_Analiz_orkuzhn", "menu_Analiz_radius", "menu_Analiz_select"})
            checked += item(n)->isChecked();
        EXPECT_EQ(checked, s.mode != 0 ? 1 : 0) << s.item;
    }
    // The circle off hides both figures.
    r->Line1.visible = r->Ellips2.visible = true;
    item("menu_Analiz_orkuzhn")->trigger();
    EXPECT_FALSE(r->Line1.visible);
    EXPECT_FALSE(r->Ellips2.visible);
}

TEST_F(AnalysisWindows, GraphKindFiveOnlyFromTheHorizontalItem)
{
    w->session().AnalysisGraphKind = 5;
    item("menu_Analiz_vertik")->trigger();
    FormAnaliz* f = formAnaliz(*w, false);
    EXPECT_TRUE(f->Option6->isChecked());  // the kind in force, which the vertical item leaves alone
    item("menu_Analiz_gorizon")->setEnabled(true);
    item("menu_Analiz_gorizon")->trigger();
    EXPECT_TRUE(f->Option6->isChecked());
    EXPECT_EQ(w->session().AnalysisGraphKind, 5);
    // Clicking the chart steps 5 → 0, 1, 2, 0.
    for (int expect : {0, 1, 2, 0}) {
        f->Picture1_Click();
        EXPECT_EQ(w->session().AnalysisGraphKind, expect);
    }
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Объект № 1. График Эллиптичности эллипса поляризации"));
}

TEST_F(AnalysisWindows, SectionChartOfARectangleAndClosingEndsTheMode)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = 2, o.ObjectCornerX = 4, o.ObjectPointY = 1, o.ObjectCornerY = 2;
    item("menu_Analiz_select")->trigger();
    waitIdle();
    FormAnaliz* f = formAnaliz(*w, false);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(o.ObjectAnalysisMode, 5);
    EXPECT_FALSE(f->Option1->isEnabled());
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->PoincareChartHits.at(130, 72), 6);  // s1 = 1, s2 = 0 for all six pixels
    EXPECT_EQ(f->Label12->text(), QStringLiteral("6"));
    EXPECT_EQ(f->Label13->text(), QStringLiteral("точек"));
    const QColor full = f->Picture2->surface().pixelColor(130 + 19, 72);
    EXPECT_EQ(full, QColor(0, 0, 0));
    f->close();
    EXPECT_EQ(o.ObjectAnalysisMode, 0);
    EXPECT_FALSE(item("menu_Analiz_select")->isChecked());
}

// The chart shows the selection it was built from: moving the pointer over the map, over the
// selection and beyond it, adds nothing and draws nothing new.
TEST_F(AnalysisWindows, MovingOverTheMapLeavesTheSectionChartAsBuilt)
{
    sv::ImageObject& o = w->session().object(1);
    for (int x = 1; x <= 7; ++x) o.table.at(x, 5, sv::PlaneEllipticityAngle) = 0.3f;  // a row with other states
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = 2, o.ObjectCornerX = 4, o.ObjectPointY = 1, o.ObjectCornerY = 2;
    QMdiSubWindow* sub = w->subWindowFor(r);
    sub->resize(500, 400);
    sub->show();
    r->refreshMap();
    w->mdi()->setActiveSubWindow(sub);
    item("menu_Analiz_select")->trigger();
    waitIdle();
    FormAnaliz* f = formAnaliz(*w, false);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(f->PoincareChartHits.at(130, 72), 6);
    const std::vector<std::int32_t> built = f->PoincareChartHits.hits;
    const QImage drawn = f->Picture2->surface().copy();
    const QString count = f->Label12->text(), word = f->Label13->text();
    const int z = r->zoom();
    for (const QPoint p : {QPoint(3, 2), QPoint(1, 1), QPoint(6, 5), QPoint(7, 3), QPoint(2, 5)})
        QTest::mouseMove(r->Picture11, QPoint((p.x() - 1) * z + z / 2, (p.y() - 1) * z + z / 2));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  5"));  // the readout followed the pointer
    EXPECT_EQ(o.ObjectAnalysisMode, 5);
    EXPECT_TRUE(f->PoincareChartHits.hits == built);
    EXPECT_EQ(f->Picture2->surface(), drawn);
    EXPECT_EQ(f->Label12->text(), count);
    EXPECT_EQ(f->Label13->text(), word);
}

// The graph, gradation and S3 windows open over the main window's work area, never over its menu
// bar, and whole on the screen.
TEST_F(AnalysisWindows, AnalysisWindowsOpenBelowTheMenuBar)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    w->move(screen.topLeft() + QPoint(30, 20));
    w->resize(900, 650);
    QTest::qWait(20);
    const QRect menu(w->menuBar()->mapToGlobal(QPoint(0, 0)), w->menuBar()->size());
    ASSERT_FALSE(menu.isEmpty());
    item("menu_Analiz_gorizon")->setEnabled(true);
    item("menu_Analiz_gorizon")->trigger();
    Command7_Click(*w);
    FormAnaliz2* gradation = runGradationOverTheImage();
    QWidget* windows[] = {formAnaliz(*w, false), w->findChild<FormAnaliz3*>(QStringLiteral("FormAnaliz3")), gradation};
    for (QWidget* f : windows) {
        ASSERT_NE(f, nullptr);
        SCOPED_TRACE(f->objectName().toStdString());
        ASSERT_TRUE(f->isVisible());
        const QRect frame = f->frameGeometry();
        ASSERT_LE(frame.height(), screen.height());
        EXPECT_TRUE(screen.contains(frame));
        // On a screen too low for the window below the menu bar, it stays whole on the screen.
        if (frame.height() <= screen.bottom() - menu.bottom()) {
            EXPECT_FALSE(frame.intersects(menu));
        }
    }
}

TEST_F(AnalysisWindows, GradationRunShowsTheWindowAndTheHoldSwapsTheCharts)
{
    FormAnaliz2* f = runGradationOverTheImage();
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_FALSE(f->Picture3->isVisible());
    EXPECT_EQ(w->session().object(1).gradation.GradationSampleCount, 35);
    EXPECT_EQ(f->Label32->text(), QStringLiteral("Точек с мнимой эллиптичностью нет там, где нет зашкаливания яркости."));
    // Press and release over the chart: the other set while held.
    f->chartPress(true);
    EXPECT_TRUE(f->Picture3->isVisible());
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->IsFirstGradationLayout, 0);
    f->chartPress(true);
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_TRUE(f->Picture4->isVisible());
    EXPECT_EQ(f->IsFirstGradationLayout, -1);
    // The readout of the pointer.
    f->chartMove(true, 52, 412);
    EXPECT_EQ(f->Label21->text(), QStringLiteral("30,0°"));
    f->chartMove(true, 1.5, 100);
    EXPECT_EQ(f->Label21->text(), QStringLiteral("30,0°"));

    // The correction: the file in the settings folder, the corrected set on view afterwards.
    f->Command1_Click();
    ASSERT_TRUE(svtest::eventually([&] { return !f->correctionRunning(); }));
    waitIdle();
    EXPECT_TRUE(w->session().object(1).gradation.GradationCorrected);
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->Picture3->isVisible());
    QFile file(QFileInfo(w->settingsPath()).absolutePath() + QStringLiteral("/градации.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 256);
    // An offset: the addition grows and the corrected run follows.
    f->Combo1->setEditText(QStringLiteral("-3"));
    f->Command2_Click();
    waitIdle();
    EXPECT_FLOAT_EQ(w->session().object(1).ObjectBrightnessAddition, -3.0f);
    f->Combo1->setEditText(QStringLiteral("0"));
    f->Command2_Click();
    EXPECT_FLOAT_EQ(w->session().object(1).ObjectBrightnessAddition, -3.0f);
}

// Runs the correction of the gradation window and waits for its refill and analysis.
void correct(FormAnaliz2* f)
{
    f->Command1_Click();
    ASSERT_TRUE(svtest::eventually([&] { return !f->correctionRunning() && !QApplication::overrideCursor(); }));
    QCoreApplication::processEvents();
}

// The notes of the main window's analysis on view (the quiet window leaves them open).
int analysisNotes()
{
    int n = 0;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() &&
                                                         box->text().startsWith(QStringLiteral("Решение этой задачи")))
            ++n;
    return n;
}
void closeMessageBoxes()
{
    for (QWidget* top : svtest::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) box->close();
    QCoreApplication::processEvents();
}

// Closing the gradation window discards it: the next analysis builds it narrow again, with its
// correction button enabled and its chart timer idle, and a second correction goes on from the
// first one's search.
TEST_F(AnalysisWindows, ASecondCorrectionRunsInTheWindowBuiltAfresh)
{
    FormAnaliz2* f = runGradationOverTheImage();
    EXPECT_EQ(f->width(), 713);
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Image1"))->geometry(), QRect(616, 520, 25, 14));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Label27"))->text(), QStringLiteral("0"));
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("Label28"))->geometry(), QRect(944, 308, 25, 13));
    correct(f);
    ASSERT_TRUE(w->session().object(1).gradation.GradationCorrected);
    EXPECT_EQ(f->width(), 993);
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->Timer1->isActive());
    const double firstBest = w->session().object(1).gradationSearch.bestError;

    QPointer<FormAnaliz2> first = f;
    f->close();
    ASSERT_TRUE(svtest::eventually([&] { return first.isNull(); }));
    FormAnaliz2* g = runGradationOverTheImage();
    ASSERT_TRUE(g->isVisible());
    EXPECT_EQ(g->width(), 713);
    EXPECT_TRUE(g->Command1->isEnabled());
    EXPECT_FALSE(g->Timer1->isActive());
    EXPECT_TRUE(g->Picture3->isVisible());  // the corrected run

    correct(g);
    EXPECT_EQ(g->width(), 993);
    EXPECT_FALSE(g->Command1->isEnabled());
    EXPECT_TRUE(g->Timer1->isActive());
    EXPECT_TRUE(g->Command1->findChild<QLabel*>(QStringLiteral("caption"))->text().startsWith(QStringLiteral("Градации исправлены.")));
    // The later run went on from the applied best of the first; it never gets worse.
    EXPECT_LE(w->session().object(1).gradationSearch.bestError, firstBest);
    EXPECT_EQ(g->Text1->toPlainText().count(QLatin1Char('\n')), 256);
}

// Over the region texts of the first chart the pointer only moves the end of the tracking line.
TEST_F(AnalysisWindows, PointerOverTheRegionTextsMovesOnlyTheTrackingLine)
{
    FormAnaliz2* f = runGradationOverTheImage();
    f->chartMove(true, 52, 412);
    ASSERT_EQ(f->Label21->text(), QStringLiteral("30,0°"));
    QWidget* overlay = f->findChild<QWidget*>(QStringLiteral("ChartOverlay"));
    const QPoint overLabel13 = f->Label13->geometry().center();
    const QPoint overLabel14 = f->Label14->geometry().center();
    for (const QPoint at : {overLabel13, overLabel14}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(overlay->mapToGlobal(at)), Qt::NoButton, Qt::NoButton, {});
        QApplication::sendEvent(overlay, &move);
        EXPECT_EQ(f->Label21->text(), QStringLiteral("30,0°"));
    }
    // The line now ends at the pointer over Label14: drawn there in black.
    const QImage shown = overlay->grab().toImage();
    EXPECT_EQ(shown.pixelColor(overLabel14 - QPoint(1, 0)).rgb() & 0xffffff, 0u);
}

// The main window's blink timer draws the reference lines for five ticks and leaves them out for
// six.
TEST_F(AnalysisWindows, BlinkTimerDrawsAndLeavesOutTheReferenceLines)
{
    sv::ImageObject& o = w->session().object(1);
    o.ObjectMaxDeficitX = 3, o.ObjectMaxDeficitY = 3;  // the largest-deficit marker inside the selection
    FormAnaliz2* f = runGradationOverTheImage();
    w->Timer2->stop();
    QWidget* overlay = f->findChild<QWidget*>(QStringLiteral("ChartOverlay"));
    const auto markerPixels = [&] {
        const QImage img = overlay->grab().toImage();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) n += img.pixelColor(x, y) == QColor(0, 192, 192);
        return n;
    };
    ASSERT_GT(markerPixels(), 0);
    std::vector<bool> drawn;
    for (int i = 0; i < 24; ++i) {
        w->Timer2_Timer();
        drawn.push_back(f->referenceLinesDrawn());
        EXPECT_EQ(markerPixels() > 0, drawn.back()) << i;
    }
    // Six ticks without the lines between runs of five with them.
    const auto off = std::find(drawn.begin(), drawn.end(), false);
    ASSERT_NE(off, drawn.end());
    EXPECT_EQ(std::find(off, drawn.end(), true) - off, 6);
}

// The correction and the brightness addition refresh as the main window's button does, notes
// first; an addition pressed while a computation of the object runs is refused (the pass reads the
// addition), and the computation ends as it began.
TEST_F(AnalysisWindows, CommandsRefreshLikeTheAnalysisButton)
{
    FormAnaliz2* f = runGradationOverTheImage();
    closeMessageBoxes();
    f->Combo1->setEditText(QStringLiteral("-3"));
    f->Command2_Click();
    waitIdle();
    EXPECT_EQ(analysisNotes(), 1);
    closeMessageBoxes();

    ComputationStart& cs = ComputationStart::of(*w);
    const int passes = cs.passCount;
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    cs.ОбновлениеЯркости();
    ASSERT_TRUE(cs.running());
    f->Combo1->setEditText(QStringLiteral("2"));
    f->Command2_Click();
    EXPECT_FLOAT_EQ(w->session().object(1).ObjectBrightnessAddition, -3.0f);
    ASSERT_TRUE(svtest::eventually([&] { return cs.passCount == passes + 1 && !cs.running(); }));
    waitIdle();
    BackgroundWork::tell = nullptr;
    ASSERT_EQ(refusals.size(), 1);
    EXPECT_TRUE(refusals[0].startsWith(QStringLiteral("С объектом ещё идёт работа (расчёт параметров)"))) << refusals[0].toStdString();
    EXPECT_EQ(analysisNotes(), 0);
}

// The window holds the object it analysed: its correction and its addition, pressed while another
// object is current, refill and analyse that object, and its title names it throughout.
TEST_F(AnalysisWindows, GradationCommandsActOnTheObjectTheWindowNames)
{
    FormAnaliz2* f = runGradationOverTheImage();
    closeMessageBoxes();
    const QString title = QStringLiteral("График яркости и интенсивности объекта № 1: выделение 1 ; 1  —  7 ; 5");
    EXPECT_EQ(f->windowTitle(), title);
    sv::Session& s = w->session();
    s.ObjectCount = 2;
    w->setCurrentObject(2);
    ComputationStart& cs = ComputationStart::of(*w);
    const int passes = cs.passCount;
    correct(f);
    waitIdle();
    closeMessageBoxes();
    EXPECT_EQ(cs.passCount, passes + 1);
    EXPECT_TRUE(f->Picture3->isVisible()) << "object 1 is analysed again with the correction";
    EXPECT_TRUE(s.object(2).table.empty());
    EXPECT_EQ(f->windowTitle(), title);

    f->Combo1->setEditText(QStringLiteral("4"));
    f->Command2_Click();
    waitIdle();
    closeMessageBoxes();
    EXPECT_FLOAT_EQ(s.object(1).ObjectBrightnessAddition, 4.0f);
    EXPECT_FLOAT_EQ(s.object(2).ObjectBrightnessAddition, 0.0f);
    EXPECT_EQ(cs.passCount, passes + 2);
    EXPECT_EQ(f->windowTitle(), title);
    EXPECT_EQ(s.CurrentObject, 2);
}

TEST_F(AnalysisWindows, GradationWithoutATableSaysSo)
{
    w->session().object(1).table.clear();
    w->Command5_Click();
    waitIdle();
    EXPECT_EQ(w->session().object(1).gradation.GradationSampleCount, 0);
}

}  // namespace

namespace {

// The section chart lies inside the graph picture and has no click of its own: a click on it
// leaves the graph kind and the title alone, while a click beside it steps the kind.
TEST(GraphWindow, AClickOnTheSectionChartChangesNothing)
{
    int kind = 1;
    FormAnaliz f(kind);
    f.Picture2->show();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    const QString title = f.windowTitle();
    QTest::mousePress(f.Picture2, Qt::LeftButton, {}, QPoint(100, 70));
    QTest::mouseRelease(f.Picture2, Qt::LeftButton, {}, QPoint(100, 70));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(f.windowTitle(), title);
    QTest::mousePress(f.Picture1, Qt::LeftButton, {}, QPoint(40, 70));
    QTest::mouseRelease(f.Picture1, Qt::LeftButton, {}, QPoint(40, 70));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("График Азимутального угла эллипса поляризации"));
}

// A double click on the graph is one click: the kind steps once, as the title says.
TEST(GraphWindow, ADoubleClickStepsTheKindOnce)
{
    int kind = 1;
    FormAnaliz f(kind);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    svtest::leftDoubleClickAt(f.windowHandle(), f.Picture1->mapTo(&f, QPoint(40, 70)));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("График Азимутального угла эллипса поляризации"));
}

}  // namespace

namespace {

// The full listing of a correction, every level with a three-digit value and a decimal, in the
// shipped fonts: no line wraps, so a value never drops below the level numbers.
TEST(GradationWindow, ListingKeepsEachLevelAndItsValueOnOneLine)
{
    sv::testing::ProgramFont font;
    FormAnaliz2 f;
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    std::string listing;
    for (int g = 0; g < 256; ++g) listing += sv::gradationListingLine(g, 0.95f, ',');
    f.Text1->setPlainText(QString::fromStdString(listing));
    QCoreApplication::processEvents();
    auto* layout = qobject_cast<QPlainTextDocumentLayout*>(f.Text1->document()->documentLayout());
    ASSERT_TRUE(layout);
    int blocks = 0;
    for (QTextBlock b = f.Text1->document()->begin(); b.isValid(); b = b.next()) {
        if (b.text().isEmpty()) continue;
        ++blocks;
        layout->ensureBlockLayout(b);
        EXPECT_EQ(b.layout()->lineCount(), 1) << b.text().toStdString();
    }
    EXPECT_EQ(blocks, 256);
}

// The window as it starts: its captions' faces and sizes, the green addition box, the tracking
// line on view, and the corrected azimuth picture shown (empty) while the chart is held.
TEST(GradationWindow, StartsWithItsFontsColoursTrackingLineAndHeldPictures)
{
    FormAnaliz2 f;
    const QStringList sans = programSansFaces();
    auto label = [&](const char* n) { return f.findChild<QLabel*>(QString::fromLatin1(n)); };
    for (const char* n : {"Label1", "Label2", "Label3", "Label4", "Label11", "Label12", "Label18", "Label19"}) {
        EXPECT_DOUBLE_EQ(label(n)->font().pointSizeF(), 9.0) << n;
        EXPECT_EQ(label(n)->font().families().value(0), sans.value(0)) << n;
    }
    for (const char* n : {"Label5", "Label6", "Label7", "Label8"}) EXPECT_DOUBLE_EQ(label(n)->font().pointSizeF(), 9.75) << n;
    EXPECT_EQ(f.Combo1->palette().color(QPalette::Text), QColor(0, 64, 0));

    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));
    const QImage lines = f.findChild<QWidget*>(QStringLiteral("ChartOverlay"))->grab().toImage();
    EXPECT_EQ(lines.pixelColor(93, 504), QColor(Qt::black));  // on (2, 512)–(184, 496)

    f.chartPress(true);
    EXPECT_TRUE(f.Picture8->isVisible());
    EXPECT_FALSE(f.Picture5->isVisible());
    f.chartPress(true);
    EXPECT_TRUE(f.Picture5->isVisible());
    EXPECT_FALSE(f.Picture8->isVisible());
}

// How a test keeps work on a selection pending while the user changes the selection: its worker
// held at its start, or its end held back by an open dialog after the worker has walked.
enum class Pending { WorkerHeld, EndBehindADialog };

struct PendingWork {
    std::optional<svtest::WorkerGate> gate;
    std::optional<modal::Scope> dialog;
    PendingWork(Pending how, const QString& what)
    {
        if (how == Pending::WorkerHeld) gate.emplace(what);
        else dialog.emplace();
    }
    // The work has started (and, behind a dialog, walked): true once it stands where it is held.
    bool standing(const sv::ImageObject& o)
    {
        if (gate) return gate->holds();
        return svtest::eventually([&] { return !BackgroundWork::busy(&o); }) && modal::waitingCount() > 0;
    }
    void goOn()
    {
        if (gate) gate->release();
        dialog.reset();
    }
};

struct SelectionWalks : AnalysisWindows {
    void SetUp() override
    {
        AnalysisWindows::SetUp();
        QMdiSubWindow* sub = w->subWindowFor(r);
        sub->resize(500, 400);
        sub->show();
        r->refreshMap();
        w->mdi()->setActiveSubWindow(sub);
    }
    QPoint pixel(int x, int y) const
    {
        const int z = r->zoom();
        return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2);
    }
    // The rectangle of columns 2 to 4 and rows 1 to 2, six pixels, dragged on the map.
    void dragSixPixels()
    {
        QTest::mouseClick(r->Option3, Qt::LeftButton);
        QTest::mousePress(r->Picture11, Qt::LeftButton, {}, pixel(2, 1));
        QTest::mouseMove(r->Picture11, pixel(4, 2));
        QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, pixel(4, 2));
        for (QWidget* top : svtest::topLevelWidgets())  // the shape question is another test's
            if (top->isVisible() && top->objectName() == QStringLiteral("FormSelection")) top->close();
    }
    void settle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            return !BackgroundWork::busy(&w->session().object(1)) && modal::waitingCount() == 0;
        }));
        waitIdle();
    }
    // The chart of the whole image switched on and plotted (its 35 pixels in one cell); its graph.
    FormAnaliz* chartTheWholeImage()
    {
        w->session().object(1).ObjectAnalysisMode = 0;
        if (FormAnaliz* g = formAnaliz(*w, false)) g->hide();
        QTest::mouseClick(r->Option4, Qt::LeftButton);
        item("menu_Analiz_select")->trigger();
        settle();
        FormAnaliz* f = formAnaliz(*w, false);
        EXPECT_TRUE(f && f->Label12->text() == QStringLiteral("35"));
        return f;
    }
};

// The chart lands only for the selection it walked. The whole image's chart switched on, and at
// once, while its walk is pending, the selection changed: the diagram shows the selection standing
// at the end (walked again), never the whole image's counts; a point at once its empty chart; a chart
// switched off shows nothing.
TEST_F(SelectionWalks, TheSectionChartShowsTheSelectionStandingWhenItLands)
{
    sv::ImageObject& o = w->session().object(1);
    const struct {
        const char* name;
        std::function<void()> change;
        int pixels;  // the chart's count; -1: no chart shown
        int mode;    // the object's analysis mode after the end
    } changes[] = {
        {"a rectangle dragged", [&] { dragSixPixels(); }, 6, sv::AnalysisSection},
        // A point has no pixels to chart: the walk is not repeated over it, and its empty chart
        // shows, as the menu item charts it; the mode waits for the next rectangle.
        {"the point tool", [&] { QTest::mouseClick(r->Option1, Qt::LeftButton); }, 0, sv::AnalysisSection},
        {"the chart switched off", [&] { item("menu_Analiz_select")->trigger(); }, -1, 0},
    };
    for (Pending how : {Pending::WorkerHeld, Pending::EndBehindADialog})
        for (const auto& c : changes) {
            SCOPED_TRACE(testing::Message() << c.name << (how == Pending::WorkerHeld ? ", worker held" : ", end behind a dialog"));
            o.ObjectAnalysisMode = 0;
            if (FormAnaliz* g = formAnaliz(*w, false)) g->hide();
            QTest::mouseClick(r->Option4, Qt::LeftButton);
            ASSERT_TRUE(sv::testing::mapsDrawn(*w));
            {
                PendingWork pending(how, QStringLiteral("анализ выделенной области"));
                item("menu_Analiz_select")->trigger();
                ASSERT_TRUE(pending.standing(o));
                c.change();
                pending.goOn();
                settle();
                EXPECT_FALSE(pending.gate && pending.gate->overlapped());
            }
            FormAnaliz* f = formAnaliz(*w, false);
            ASSERT_NE(f, nullptr);
            const auto& hits = f->PoincareChartHits.hits;
            const long counted = std::accumulate(hits.begin(), hits.end(), 0L);
            EXPECT_NE(counted, 35) << "the whole image's chart";
            EXPECT_EQ(o.ObjectAnalysisMode, c.mode);
            if (c.pixels < 0) {
                EXPECT_FALSE(f->isVisible());
                EXPECT_FALSE(f->Picture2->isVisible());
                continue;
            }
            EXPECT_TRUE(f->isVisible());
            EXPECT_TRUE(f->Picture2->isVisible());
            EXPECT_EQ(counted, c.pixels);
            EXPECT_EQ(f->Label12->text(), QString::number(c.pixels));
        }
}

// A rectangle drawn while the chart is on gets its own chart, not the one before it.
TEST_F(SelectionWalks, ARectangleDrawnWhileTheChartIsOnGetsItsOwnChart)
{
    FormAnaliz* f = chartTheWholeImage();
    ASSERT_NE(f, nullptr);
    dragSixPixels();
    settle();
    EXPECT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->PoincareChartHits.at(130, 72), 6);
    EXPECT_EQ(f->Label12->text(), QStringLiteral("6"));
}

// Until the chart of the rectangle just drawn is plotted, nothing of the chart before it shows: not
// its diagram, and not its legend's count either, whether the rectangle's own walk is running or
// other work on the object keeps the diagram hidden. The rectangle's chart comes once the object
// is free: at the end of its own walk, or walked after the other work has ended.
TEST_F(SelectionWalks, NoCountOfTheChartBeforeShowsUntilTheNewRectanglesChartIsPlotted)
{
    const struct {
        const char* name;
        const char* held;  // the work pending while the rectangle is drawn
    } rows[] = {
        {"its own walk", "анализ выделенной области"},
        {"the gradation analysis running", "анализ градаций"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        FormAnaliz* f = chartTheWholeImage();
        ASSERT_NE(f, nullptr);
        // The names of the chart's parts shown: the diagram and the legend's strip, ends and word.
        const auto shownOfTheChart = [&] {
            QStringList shown;
            for (QWidget* c : std::initializer_list<QWidget*>{f->Picture2, f->Image1, f->Label11, f->Label12, f->Label13})
                if (!c->isHidden()) shown << c->objectName();
            return shown.join(QLatin1Char(' ')).toStdString();
        };
        const std::string whole = "Picture2 Image1 Label11 Label12 Label13";
        ASSERT_EQ(shownOfTheChart(), whole);
        {
            svtest::WorkerGate gate{QString::fromUtf8(row.held)};
            const bool otherWork = row.held != std::string("анализ выделенной области");
            if (otherWork) {
                w->Command5_Click();
                closeMessageBoxes();  // the analysis's notes
            }
            dragSixPixels();
            ASSERT_TRUE(gate.holds());
            EXPECT_EQ(shownOfTheChart(), "") << "while the chart of the rectangle is not plotted";
            EXPECT_TRUE(f->isVisible());
            gate.release();
            settle();
            EXPECT_FALSE(gate.overlapped());
        }
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(shownOfTheChart(), whole);
        EXPECT_EQ(f->Label12->text(), QStringLiteral("6"));
        EXPECT_EQ(f->PoincareChartHits.at(130, 72), 6);
        EXPECT_EQ(w->session().object(1).ObjectAnalysisMode, sv::AnalysisSection);
    }
}

// A rectangle released with the chart on while the gradation analysis runs, and replaced by a
// point before the analysis ends: the chart waits for a rectangle, and no empty chart is walked.
TEST_F(SelectionWalks, AChartWaitingForTheObjectIsNotWalkedOverAPoint)
{
    FormAnaliz* f = chartTheWholeImage();
    ASSERT_NE(f, nullptr);
    {
        svtest::WorkerGate gate{QStringLiteral("анализ градаций")};
        w->Command5_Click();
        closeMessageBoxes();
        dragSixPixels();
        ASSERT_TRUE(gate.holds());
        QTest::mouseClick(r->Option1, Qt::LeftButton);
        gate.release();
        settle();
    }
    // The point's own chart, empty: none of the whole image's or the rectangle's counts.
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->Label12->text(), QStringLiteral("0"));
    EXPECT_EQ(std::accumulate(f->PoincareChartHits.hits.begin(), f->PoincareChartHits.hits.end(), 0L), 0L);
    EXPECT_EQ(w->session().object(1).ObjectAnalysisMode, sv::AnalysisSection);
    // The next rectangle gets its chart.
    dragSixPixels();
    settle();
    EXPECT_TRUE(f->Picture2->isVisible());
    EXPECT_EQ(f->Label12->text(), QStringLiteral("6"));
}

// The chart's item while other work runs on the object (a sphere fit) is refused, and the refusal
// changes nothing: the mode stays off, the item unchecked, and the fit's end shows no chart.
TEST_F(SelectionWalks, TheSectionChartItemDuringAFitIsRefusedAndChangesNothing)
{
    sv::ImageObject& o = w->session().object(1);
    FormAnaliz* f = chartTheWholeImage();
    ASSERT_NE(f, nullptr);
    item("menu_Analiz_select")->trigger();  // off again: the graph goes
    ASSERT_FALSE(f->isVisible());
    ASSERT_EQ(o.ObjectAnalysisMode, 0);
    QStringList refusals;
    BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
    {
        svtest::WorkerGate gate{QStringLiteral("подбор границы сферы")};
        // Four rim clicks of a circle about (4, 3) start the fit.
        QTest::mouseClick(r->Option2, Qt::LeftButton);
        o.EllipseClickPoints = {};
        for (QPoint p : {QPoint(4, 1), QPoint(6, 3), QPoint(4, 5), QPoint(2, 3)}) {
            QTest::mousePress(r->Picture11, Qt::LeftButton, {}, pixel(p.x(), p.y()));
            QTest::mouseRelease(r->Picture11, Qt::LeftButton, {}, pixel(p.x(), p.y()));
        }
        ASSERT_TRUE(gate.holds());
        item("menu_Analiz_select")->trigger();
        EXPECT_EQ(refusals, QStringList{QStringLiteral("С объектом ещё идёт работа (подбор границы сферы).\n"
                                                       "Команда не выполнена: дождитесь окончания работы.")});
        EXPECT_FALSE(item("menu_Analiz_select")->isChecked());
        EXPECT_EQ(o.ObjectAnalysisMode, 0);
        EXPECT_FALSE(f->isVisible());
        gate.release();
        settle();
    }
    BackgroundWork::tell = nullptr;
    EXPECT_TRUE(o.ObjectSphereFitted) << "the fit ended";
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_FALSE(item("menu_Analiz_select")->isChecked());
    EXPECT_EQ(o.ObjectAnalysisMode, 0);
    EXPECT_FALSE(f->isVisible());
}

// The compensator's mean transmission and the gradation analysis walk the selection too: started
// over the whole image and the selection replaced by a rectangle while they are pending, they
// report and store the rectangle's, never the whole image's.
TEST_F(SelectionWalks, TheTransmissionAndTheGradationAnalysisReportTheSelectionStanding)
{
    sv::ImageObject& o = w->session().object(1);
    // Transmission x in column x: the whole image's mean is 4, the rectangle's 3.
    for (int x = 1; x <= 7; ++x)
        for (int y = 1; y <= 5; ++y) o.table.at(x, y, sv::PlaneCompensatorTransmission) = static_cast<float>(x);
    const auto transmissionShown = [] {
        QStringList texts;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible() &&
                                                             box->text().startsWith(QStringLiteral("Средний коэффициент")))
                texts << box->text();
        return texts;
    };
    for (Pending how : {Pending::WorkerHeld, Pending::EndBehindADialog}) {
        SCOPED_TRACE(how == Pending::WorkerHeld ? "worker held" : "end behind a dialog");
        {
            closeMessageBoxes();
            QTest::mouseClick(r->Option4, Qt::LeftButton);
            PendingWork pending(how, QStringLiteral("средний коэффициент пропускания"));
            item("menu_Analiz_Koeff_Propuskaniya")->trigger();
            ASSERT_TRUE(pending.standing(o));
            dragSixPixels();
            pending.goOn();
            settle();
            EXPECT_EQ(transmissionShown(), QStringList{QStringLiteral("Средний коэффициент пропускания 3,0000")});
        }
        {
            closeMessageBoxes();
            QTest::mouseClick(r->Option4, Qt::LeftButton);
            PendingWork pending(how, QStringLiteral("анализ градаций"));
            w->Command5_Click();
            closeMessageBoxes();  // the analysis's notes
            ASSERT_TRUE(pending.standing(o));
            dragSixPixels();
            pending.goOn();
            settle();
            FormAnaliz2* f = gradationWindow(*w);
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(o.gradation.GradationSampleCount, 6);
            EXPECT_EQ(o.gradation.GradationSamples.size(), 6u);
        }
    }
}

// A gradation analysis whose rectangle is replaced by a point before it lands: a point has nothing
// to analyse, so nothing runs over it. The window is not brought up empty and the object keeps the
// samples and the count of the run before; a correction then works from what was last shown.
TEST_F(SelectionWalks, AGradationAnalysisWhoseRectangleBecameAPointLandsNothing)
{
    sv::ImageObject& o = w->session().object(1);
    FormAnaliz2* f = gradationWindow(*w);
    for (Pending how : {Pending::WorkerHeld, Pending::EndBehindADialog}) {
        SCOPED_TRACE(how == Pending::WorkerHeld ? "worker held" : "end behind a dialog");
        closeMessageBoxes();
        dragSixPixels();
        w->Command5_Click();
        closeMessageBoxes();
        settle();
        ASSERT_EQ(o.gradation.GradationSampleCount, 6);
        const auto samples = o.gradation.GradationSamples;
        const std::int32_t imaginary = o.ObjectDopAboveOneCount;
        f->hide();
        QStringList refusals;
        BackgroundWork::tell = [&](QWidget*, const QString& text) { refusals << text; };
        {
            QTest::mouseClick(r->Option4, Qt::LeftButton);
            PendingWork pending(how, QStringLiteral("анализ градаций"));
            w->Command5_Click();
            closeMessageBoxes();  // the analysis's notes
            ASSERT_TRUE(pending.standing(o));
            QTest::mouseClick(r->Option1, Qt::LeftButton);
            ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
            pending.goOn();
            settle();
            EXPECT_FALSE(pending.gate && pending.gate->overlapped());
        }
        BackgroundWork::tell = nullptr;
        EXPECT_TRUE(refusals.isEmpty()) << refusals.join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(f->isVisible()) << "no empty analysis comes up";
        EXPECT_EQ(o.gradation.GradationSampleCount, 6);
        EXPECT_EQ(o.gradation.GradationSamples, samples);
        EXPECT_EQ(o.ObjectDopAboveOneCount, imaginary);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass went with the run";
    }
}

}  // namespace

namespace {

// A correction found while the user changes the selection: the object is refilled with it, and
// the corrected analysis walks the selection standing then, when it can run on it. A rectangle
// replaced by a point has nothing to analyse: the corrected run walks the rectangle the window
// shows and names, as it does for a rectangle kept; nothing runs over the point.
struct CorrectionWhileTheSelectionChanges : SelectionWalks, ::testing::WithParamInterface<bool> {};

TEST_P(CorrectionWhileTheSelectionChanges, TheCorrectedAnalysisWalksTheRegionShownNotAPoint)
{
    const bool toAPoint = GetParam();
    sv::ImageObject& o = w->session().object(1);
    dragSixPixels();
    w->Command5_Click();
    closeMessageBoxes();
    settle();
    FormAnaliz2* f = gradationWindow(*w);
    ASSERT_TRUE(f->isVisible());
    ASSERT_EQ(o.gradation.GradationSampleCount, 6);
    const auto samples = o.gradation.GradationSamples;
    int analyses = 0;  // the gradation analyses started after the correction's search
    BackgroundWork::onStart = [&](BackgroundWork& work) {
        if (work.terms().what == QStringLiteral("анализ градаций")) ++analyses;
    };
    {
        svtest::WorkerGate gate{QStringLiteral("исправление градаций")};
        f->Command1_Click();
        ASSERT_TRUE(gate.holds());
        if (toAPoint) {
            QTest::mouseClick(r->Option1, Qt::LeftButton);
            ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionPoint);
        }
        gate.release();
        ASSERT_TRUE(svtest::eventually([&] { return !f->correctionRunning(); }));
        closeMessageBoxes();  // the corrected analysis's notes
        settle();
    }
    BackgroundWork::onStart = nullptr;
    EXPECT_TRUE(o.gradation.GradationCorrected);
    EXPECT_EQ(analyses, 1);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("График яркости и интенсивности объекта № 1: выделение 2 ; 1  —  4 ; 2"));
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->objectIndex(), 1);
    EXPECT_EQ(o.gradation.GradationSamples, samples) << "a corrected run takes no samples";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the hourglass went with the correction";
}

INSTANTIATE_TEST_SUITE_P(SelectionWalks, CorrectionWhileTheSelectionChanges, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "ReplacedByAPoint" : "TheRectangleKept"; });

}  // namespace
