// The gradation analysis of the sample project's cylinder (object 2) in the window: its charts
// and its azimuth dial fill as the same rectangle typed as a plane fills them, and the window,
// owned by the main window, keeps the notes of the commands it reruns.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/PictureBox.h"
#include "ui/result/FormChildResult.h"

namespace {

// Pixels of `img` that are neither white nor transparent.
int drawnPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() != 0 && c != QColor(Qt::white)) ++n;
        }
    return n;
}

// Pixels of the density chart's green (category 1) shades.
int greenPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.red() == c.blue() && c.green() > c.red() && c.red() <= 140) ++n;
        }
    return n;
}

struct GradationSampleCylinder : sv::testing::QuietMainWindowTest {
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        w->resize(1400, 1000);
        sv::testing::copySamples(dir.path());
        ProjectCommands::of(*w).report = [](const sv::ProjectMessage&) {};
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(QDir(dir.path()).filePath(QStringLiteral("recognition.txp"))));
        waitIdle();
    }
    void waitIdle()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && !QApplication::overrideCursor();
        }));
        sv::testing::closeDialogs(*w);
    }
    // Object n in front and the analysis button pressed; the notes answered.
    FormAnaliz2* analyse(int n)
    {
        w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(n, false)));
        EXPECT_EQ(w->session().CurrentObject, n);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        FormAnaliz2* f = gradationWindow(*w);
        EXPECT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
        return f;
    }
    // The visible message boxes, whatever owns them.
    static QList<QMessageBox*> openMessages()
    {
        QList<QMessageBox*> out;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(top); b && b->isVisible()) out << b;
        return out;
    }
};

TEST_F(GradationSampleCylinder, TheCylinderFillsTheChartsAsThePlaneRectangleDoes)
{
    sv::ImageObject& o = w->session().object(2);
    ASSERT_EQ(o.ObjectSelectionKind, sv::SelectionVerticalCylinder);
    ASSERT_EQ(o.ObjectPointX, 23);
    ASSERT_EQ(o.ObjectCornerY, 86);
    struct Shown {
        QImage chart, dial;
    };
    std::vector<std::pair<int, Shown>> runs;
    for (const int kind : {sv::SelectionVerticalCylinder, sv::SelectionHorizontalCylinder, sv::SelectionRectangle}) {
        SCOPED_TRACE(kind);
        o.ObjectSelectionKind = static_cast<std::int16_t>(kind);
        FormAnaliz2* f = analyse(2);
        ASSERT_EQ(f->objectIndex(), 2);
        EXPECT_GT(o.gradation.GradationSampleCount, 1000);
        EXPECT_GT(greenPixels(f->Picture1->surface()), 100) << "the two-dimensional chart";
        EXPECT_GT(drawnPixels(f->Picture5->surface()), 100) << "the azimuth dial";
        runs.push_back({kind, {f->Picture1->surface(), f->Picture5->surface()}});
    }
    for (const auto& [kind, shown] : runs) {
        EXPECT_TRUE(shown.chart == runs.back().second.chart) << kind;
        EXPECT_TRUE(shown.dial == runs.back().second.dial) << kind;
    }
}

TEST_F(GradationSampleCylinder, TheWindowIsOwnedAndKeepsTheNotesOfItsCommands)
{
    FormAnaliz2* f = analyse(2);
    // The gradation window, the graph window and the section test window are tool windows owned
    // by the main window: under X11 only such a window is kept above its owner.
    Command7_Click(*w);
    auto* s3 = w->findChild<FormAnaliz3*>(QStringLiteral("FormAnaliz3"));
    ASSERT_NE(s3, nullptr);
    for (QWidget* window : {static_cast<QWidget*>(f), static_cast<QWidget*>(formAnaliz(*w)), static_cast<QWidget*>(s3)}) {
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_TRUE(window->isWindow());
        EXPECT_EQ(window->windowType(), Qt::Tool);
        EXPECT_EQ(window->parentWidget(), w.get());
        EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    }
    s3->close();
    sv::testing::closeDialogs(*w);  // the test window's own report
    // «Добавить ко всем градациям яркости»: the refill and the analysis after it, whose notes
    // belong to the gradation window.
    f->Combo1->setEditText(QStringLiteral("1"));
    QTest::mouseClick(f->Command2, Qt::LeftButton);
    QList<QMessageBox*> notes;
    ASSERT_TRUE(svtest::eventually([&] {
        notes = openMessages();
        return !notes.isEmpty();
    }));
    for (QMessageBox* b : notes) EXPECT_EQ(b->parentWidget(), f) << b->text().toStdString();
    waitIdle();
    // The analysis button again while the window is shown.
    w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(2, false)));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    notes = openMessages();
    ASSERT_FALSE(notes.isEmpty());
    for (QMessageBox* b : notes) EXPECT_EQ(b->parentWidget(), f) << b->text().toStdString();
    waitIdle();
    // With the window hidden, the button's notes are the main window's.
    f->hide();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    notes = openMessages();
    ASSERT_FALSE(notes.isEmpty());
    for (QMessageBox* b : notes) EXPECT_EQ(b->parentWidget(), w.get()) << b->text().toStdString();
    waitIdle();
    ASSERT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
    // A minimized window, which nothing else would bring back, comes back with the next run; its
    // notes meanwhile are the main window's.
    f->showMinimized();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    notes = openMessages();
    ASSERT_FALSE(notes.isEmpty());
    for (QMessageBox* b : notes) EXPECT_EQ(b->parentWidget(), w.get()) << b->text().toStdString();
    waitIdle();
    EXPECT_TRUE(svtest::eventually([&] { return f->isVisible() && !f->isMinimized(); }));
}

}  // namespace
