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
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/modal.h"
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
    void waitIdle()
    {
        for (int i = 0; i < 100 && QApplication::overrideCursor(); ++i) QTest::qWait(10);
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
        FormAnaliz2* f = gradationWindow(*w);
        for (int i = 0; i < 100 && !f->isVisible(); ++i) QTest::qWait(10);
        return f;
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
    EXPECT_TRUE(f->Option2->isChecked());  // untouched
    item("menu_Analiz_gorizon")->setEnabled(true);
    item("menu_Analiz_gorizon")->trigger();
    EXPECT_TRUE(f->Option6->isChecked());
    EXPECT_EQ(w->session().AnalysisGraphKind, 5);
    // Clicking the chart steps 5 → 0, 1, 2, 0.
    for (int expect : {0, 1, 2, 0}) {
        f->Picture1_Click();
        EXPECT_EQ(w->session().AnalysisGraphKind, expect);
    }
    EXPECT_EQ(f->windowTitle(), QStringLiteral("График Эллиптичности эллипса поляризации"));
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
        if (frame.height() <= screen.bottom() - menu.bottom()) EXPECT_FALSE(frame.intersects(menu));
    }
}

TEST_F(AnalysisWindows, GradationRunShowsTheWindowAndTheHoldSwapsTheCharts)
{
    FormAnaliz2* f = runGradationOverTheImage();
    ASSERT_TRUE(f->isVisible());
    EXPECT_TRUE(f->Picture1->isVisible());
    EXPECT_FALSE(f->Picture3->isVisible());
    EXPECT_EQ(w->session().gradation.GradationSampleCount, 35);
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
    for (int i = 0; i < 500 && f->correctionRunning(); ++i) QTest::qWait(10);
    waitIdle();
    EXPECT_TRUE(w->session().gradation.GradationCorrected);
    EXPECT_FALSE(f->Command1->isEnabled());
    EXPECT_TRUE(f->Picture3->isVisible());
    QFile file(QFileInfo(w->settingsPath()).absolutePath() + QStringLiteral("/градации.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().count('\n'), 256);
    // An offset: the addition grows and the corrected run follows.
    f->Combo1->setEditText(QStringLiteral("-3"));
    f->Command2_Click();
    waitIdle();
    for (int i = 0; i < 100 && QApplication::overrideCursor(); ++i) QTest::qWait(10);
    EXPECT_FLOAT_EQ(w->session().object(1).ObjectBrightnessAddition, -3.0f);
    f->Combo1->setEditText(QStringLiteral("0"));
    f->Command2_Click();
    EXPECT_FLOAT_EQ(w->session().object(1).ObjectBrightnessAddition, -3.0f);
}

TEST_F(AnalysisWindows, GradationWithoutATableSaysSo)
{
    w->session().object(1).table.clear();
    w->Command5_Click();
    waitIdle();
    EXPECT_EQ(w->session().gradation.GradationSampleCount, 0);
}

}  // namespace
