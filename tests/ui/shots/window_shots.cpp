// Pictures of every window of the program, for a person to look at: whether a text is cut or runs
// into another shows to the eye long before a rule for it exists. Not part of the suite: the target
// is built on request (`cmake --build build --target window_shots`) and run by hand with
// SHOTS_DIR=<folder>; optionally ST6_DIR=<folder> with sphere_{0,45,90,135}_pol.f1 for a large
// 16-bit object, OPEN_FILE=<file> for the open dialog's preview.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/live_widgets.h"
#include "engine/result/readout.h"
#include "tests/ui/program_font.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/widest_readouts.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/analysis/FormAnaliz3.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/app/FormAbout.h"
#include "ui/app/MDIForm1.h"
#include "ui/compute/FormApproximation.h"
#include "ui/compute/FormCorrection.h"
#include "ui/compute/FormIntensity.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"
#include "ui/app/commands/MainMapDrawing.h"
#include "ui/network/FormNeurHelp1.h"
#include "ui/network/FormNeuro.h"
#include "ui/network/FormSaveLoadCoordin.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"
#include "ui/shift/FormDisplShift.h"

namespace {

// Drives the main window through its commands in gtest cases and writes what is on screen as PNG
// files into the folder named by SHOTS_DIR. A test loads frames, then walk triggers menu commands
// one by one; after each, grabAll photographs the visible windows, and closeDialogs clears them
// before the next. Strips cut from result windows gather in resultBottoms until walk puts them on
// sheets. The set seenOnce, shared by the calls within one test, keeps repeated windows from being
// saved again. Assertions mostly guard loading and waiting; the pictures themselves are judged by
// eye.
QString shotsDir() { return qEnvironmentVariable("SHOTS_DIR"); }

// Names must differ within their first 48 characters after the replacement, since a later picture
// of the same name overwrites the earlier one. That is why the running number and the prefix stand
// in front. For example "FormDisplShift_searched_compensator/sphere_45_qwp.bmp" has 53 characters
// and is cut to "FormDisplShift_searched_compensator_sphere_45_qw", still distinct from the 135
// file's.
QString safeName(QString s)
{
    // Unicode properties make \w match Cyrillic letters too; without them a Russian menu text
    // would shrink to a single underscore.
    s.replace(QRegularExpression(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption), QStringLiteral("_"));
    return s.left(48);
}

// The extension is added after safeName, which would otherwise turn its dot into an underscore or
// cut it off; QPixmap picks the PNG format from it.
void save(const QPixmap& p, const QString& name) { p.save(QDir(shotsDir()).filePath(safeName(name) + QStringLiteral(".png"))); }

// Pictures one above another on one sheet.
void saveSheet(QList<QPixmap>& parts, const QString& name)
{
    // Null pixmaps have no size and would only add an empty gap. If nothing is left, no file is
    // written.
    parts.removeIf([](const QPixmap& p) { return p.isNull(); });
    if (parts.isEmpty()) return;
    int w = 0, h = 0;
    for (const QPixmap& p : parts) {
        w = std::max(w, p.width());
        // The 4 extra pixels show the red fill as a line below each picture; red also fills the
        // space to the right of the narrower ones. Six strips of 122 pixels make a sheet 6 * 126 =
        // 756 high.
        h += p.height() + 4;
    }
    QPixmap out(w, h);
    out.fill(Qt::red);
    QPainter g(&out);
    int y = 0;
    for (const QPixmap& p : parts) {
        g.drawPixmap(0, y, p);
        y += p.height() + 4;
    }
    // The painter has to finish with the pixmap before it is saved.
    g.end();
    save(out, name);
    // The caller's list is emptied, so it can be filled again for the next sheet.
    parts.clear();
}

struct Shots : sv::testing::QuietMainWindowTest {
    sv::testing::ProgramFont font;
    // Number of grabAll calls so far. It starts the file names as three digits, so the pictures
    // sort in the order of the commands, and those of one call share a number.
    int count = 0;
    QSet<QString> seenOnce;         // windows that look the same whatever the command
    QList<QPixmap> resultBottoms;   // the scale panels of the result windows, one per display mode

    void SetUp() override
    {
        // Skipping comes before the base SetUp, so without a folder the fixture does not go
        // through its own preparation and the test body does not run.
        if (shotsDir().isEmpty()) GTEST_SKIP() << "SHOTS_DIR names the folder for the pictures";
        QDir().mkpath(shotsDir());
        QuietMainWindowTest::SetUp();
    }

    // Every shown window after `what`: the top-level ones, and the main window's inner windows.
    void grabAll(const QString& what)
    {
        QCoreApplication::processEvents();
        // Gives windows just opened by a command time to be laid out and painted before they are
        // grabbed.
        QTest::qWait(50);
        ++count;
        for (QWidget* top : svtest::topLevelWidgets()) {
            if (!top->isVisible() || top->width() < 20) continue;
            const QString cls = QString::fromLatin1(top->metaObject()->className());
            if (auto* main = qobject_cast<MDIForm1*>(top)) {
                for (QMdiSubWindow* sub : main->mdi()->subWindowList()) {
                    if (!sub->isVisible()) continue;
                    auto* res = qobject_cast<FormChildResult*>(sub->widget());
                    const QString inner = QString::fromLatin1(sub->widget()->metaObject()->className());
                    if (res) {
                        const QPixmap all = res->grab();
                        if (all.isNull()) continue;  // a window the area has not laid out yet
                        // The strip takes the lowest 110 rows of the result window and leaves 12
                        // more below them for the caption, whose baseline is at 120. The caption
                        // names the command, because on a sheet the strips no longer have file
                        // names of their own.
                        QPixmap bottom(all.width(), 122);
                        bottom.fill(Qt::white);
                        QPainter g(&bottom);
                        g.drawPixmap(0, 0, all.copy(0, all.height() - 110, all.width(), 110));
                        g.setPen(Qt::blue);
                        g.drawText(2, 120, what);
                        g.end();
                        resultBottoms << bottom;
                    } else if (!seenOnce.contains(inner)) {
                        seenOnce << inner;
                        save(sub->grab(), QStringLiteral("%1_%2").arg(what, inner));
                    }
                }
                // The main window is saved once per prefix, the part of the name before the first
                // underscore: "four_..." gives the key "fourMDIForm1", so the first command of a
                // walk yields a picture and the later ones do not, while "start" and "loaded" have
                // keys of their own.
                if (!seenOnce.contains(what.section(QLatin1Char('_'), 0, 0) + QStringLiteral("MDIForm1"))) {
                    seenOnce << what.section(QLatin1Char('_'), 0, 0) + QStringLiteral("MDIForm1");
                    save(main->grab(), QStringLiteral("%1_MDIForm1_%2").arg(count, 3, 10, QLatin1Char('0')).arg(what));
                }
                // Leaves before the hiding below, since the main window has to stay visible for
                // the commands that follow.
                continue;
            }
            // These two classes are saved on each call although seen before; other top-level
            // windows are saved at their first appearance only.
            if (!seenOnce.contains(cls) || cls == QStringLiteral("FormAnaliz") || cls == QStringLiteral("FormDisplShift"))
                save(top->grab(), QStringLiteral("%1_%2_%3").arg(count, 3, 10, QLatin1Char('0')).arg(cls, what));
            seenOnce << cls;
            // A window the next command does not close would show again in every later picture.
            if (!qobject_cast<QDialog*>(top)) top->hide();
        }
    }

    // Every command of the menus but the file ones, then the chain of pixel windows.
    void walk(const QString& prefix)
    {
        for (QAction* menuAction : w->menuBar()->actions()) {
            QMenu* menu = menuAction->menu();
            if (!menu || menu->title().contains(QStringLiteral("Файл"))) continue;
            // The menu is not really opened, so its signal is sent by hand; whatever is connected
            // to it gets to update the actions before their enabled state is read.
            emit menu->aboutToShow();
            for (QAction* a : sv::testing::allActions(menu)) {
                // Left out are commands that would close the window, leave the program or replace
                // the loaded object the rest of the walk depends on. The fragment "ыход" lacks its
                // first letter so that it matches in either case.
                if (!a->isEnabled() || !a->isVisible() || a == w->menuitem_Close || a->text().contains(QStringLiteral("ыход")) ||
                    a->text().contains(QStringLiteral("Создать")) || a->text().contains(QStringLiteral("Загрузить")))
                    continue;
                a->trigger();
                grabAll(prefix + QStringLiteral("_") + a->text());
                sv::testing::closeDialogs(*w);
            }
        }
        // Six strips to a sheet, the last one taking the remainder: 14 strips give sheets 00 and
        // 01 of six and 02 of two.
        for (int i = 0; i < resultBottoms.size(); i += 6) {
            QList<QPixmap> part = resultBottoms.mid(i, 6);
            saveSheet(part, QStringLiteral("%1_scales_%2").arg(prefix).arg(i / 6, 2, 10, QLatin1Char('0')));
        }
        resultBottoms.clear();
        pixelWindows(prefix, 114, 34);
    }

    // Steps through the chain by clicking each window's own Command1, as a user would. The point
    // is written into the current object before Command3 is clicked, and stays there afterwards.
    void pixelWindows(const QString& prefix, int x, int y)
    {
        sv::ImageObject& o = w->session().current();
        o.ObjectPointX = x;
        o.ObjectPointY = y;
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        PixelChain& chain = w->pixelChain();
        for (int s = 0; s < PixelChain::StepCount; ++s) {
            QWidget* window = chain.window(static_cast<PixelChain::Step>(s));
            QCoreApplication::processEvents();
            // A step whose window is not shown leaves no picture, but the number in the name is
            // still the step's, so gaps in the numbering are possible.
            if (window->isVisible())
                save(window->grab(), QStringLiteral("%1_pixel_%2_%3").arg(prefix).arg(s).arg(QString::fromLatin1(window->metaObject()->className())));
            if (auto* next = window->findChild<QPushButton*>(QStringLiteral("Command1"))) QTest::mouseClick(next, Qt::LeftButton);
        }
        chain.hideAll();
    }
};

TEST_F(Shots, FourFrames)
{
    grabAll(QStringLiteral("start"));
    // A fatal assertion inside a helper returns only from the helper; this wrapper ends the test
    // as well, so no pictures are taken of an object that failed to load.
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    grabAll(QStringLiteral("loaded"));
    walk(QStringLiteral("four"));
}

TEST_F(Shots, SixFrames)
{
    w->sourceWindow(1)->Command1_Click();
    const QString folder = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/");
    for (const char* name : {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp",
                             "compensator/sphere_45_qwp.bmp", "compensator/sphere_135_qwp.bmp"}) {
        FrameLoadCommand::of(*w).loadChosenFile(folder + QString::fromLatin1(name));
        grabAll(QStringLiteral("six_load_") + QString::fromLatin1(name));
        // The frame-shift window once more after its search over the selection, with its statistics.
        for (QWidget* top : svtest::topLevelWidgets())
            if (auto* shift = qobject_cast<FormDisplShift*>(top); shift && shift->isVisible()) {
                QTest::mouseClick(shift->Command8, Qt::LeftButton);
                // Up to five minutes for the search. The check is not fatal, so the window is
                // photographed even when the time runs out.
                EXPECT_TRUE(QTest::qWaitFor([&] { return !shift->searching(); }, 300000));
                save(shift->grab(), QStringLiteral("FormDisplShift_searched_") + QString::fromLatin1(name));
            }
        sv::testing::closeDialogs(*w);
    }
    // Dialogs are closed at each poll, because one may appear while the computation is being
    // waited for.
    ASSERT_TRUE(QTest::qWaitFor([&] { sv::testing::closeDialogs(*w); return w->session().current().computed(); }, 60000));
    // Forgets the frame window, so that the walk saves it again, now with the frames loaded.
    seenOnce.remove(QStringLiteral("FormChild"));
    walk(QStringLiteral("six"));
}

// The readout lines of the main window's panel for points of the sample and for extreme values.
TEST_F(Shots, Readouts)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    FormChildResult* r = w->resultWindow(1);
    QList<QPixmap> sheet;
    for (int width : {900, 1200}) {
        w->resize(width, 700);
        QCoreApplication::processEvents();
        for (QPoint p : {QPoint(5, 5), QPoint(100, 100), QPoint(60, 50), QPoint(150, 120), QPoint(110, 30)}) {
            r->Picture11_MouseMove(Qt::NoButton, p.x(), p.y());
            QCoreApplication::processEvents();
            sheet << w->PictureFon2->grab();
        }
    }
    // The extreme values are shown at the narrower of the two widths, where a line is cut first.
    w->resize(900, 700);
    for (int frames : {4, 6})
        for (const sv::ReadoutPixel& px : sv::testing::widestReadoutPixels()) {
            sv::testing::showPanelReadout(*w, sv::testing::widestPanelReadout(px, frames, sv::ReadoutKind::Live));
            sheet << w->PictureFon2->grab();
        }
    saveSheet(sheet, QStringLiteral("readouts"));
}

// The dialogs no menu command of an idle program opens by itself, filled with wide values.
TEST_F(Shots, Dialogs)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    sv::Session& s = w->session();
    // Uses show and not exec, so control returns while the dialog is up. Each dialog below lives
    // in its own block and is gone before the next is made.
    const auto shoot = [](QWidget* d, const QString& name) {
        d->show();
        QCoreApplication::processEvents();
        QTest::qWait(30);
        save(d->grab(), QStringLiteral("dialog_") + name);
    };
    { FormPolarAngle d(s, s.CurrentObject); shoot(&d, QStringLiteral("FormPolarAngle")); }
    { FormAbout d(w.get()); shoot(&d, QStringLiteral("FormAbout")); }
    { FormNeuro d(s, w.get()); shoot(&d, QStringLiteral("FormNeuro")); }
    { FormNeurHelp1 d(w.get()); shoot(&d, QStringLiteral("FormNeurHelp1")); }
    { FormSaveLoadCoordin d(QStringLiteral("/tmp"), QStringLiteral("проект.txp"), w.get()); shoot(&d, QStringLiteral("FormSaveLoadCoordin")); }
    { FormApproximation d(w.get()); shoot(&d, QStringLiteral("FormApproximation")); }
    { FormCorrection d(123456, 4096, 4096, 65535.5f, 4, ',', w.get()); shoot(&d, QStringLiteral("FormCorrection4")); }
    { FormCorrection d(123456, 4096, 4096, 65535.5f, 6, ',', w.get()); shoot(&d, QStringLiteral("FormCorrection6")); }
    { FormIntensity d(s.current(), ',', w.get()); shoot(&d, QStringLiteral("FormIntensity")); }
    {
        // The question is asked of a rectangle: it holds only while that rectangle is the selection.
        sv::ImageObject& o = s.current();
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = 10, o.ObjectPointY = 20, o.ObjectCornerX = 110, o.ObjectCornerY = 95;
        FormSelection d(s, s.CurrentObject, w.get());
        shoot(&d, QStringLiteral("FormSelection"));
    }
    {
        sv::S3Input in;
        in.a0 = 100;
        in.a2 = 20;
        in.b2 = 30;
        in.ellipticityAngle = 0.3;
        FormAnaliz3 d(in, ',', nullptr);
        shoot(&d, QStringLiteral("FormAnaliz3"));
    }
    // The gradation window over a selection, with its chart held and after a correction.
    sv::ImageObject& o = s.object(1);
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = 20, o.ObjectCornerX = 150, o.ObjectPointY = 20, o.ObjectCornerY = 150;
    w->Command5_Click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return gradationWindow(*w)->isVisible(); }, 10000));
    FormAnaliz2* g = gradationWindow(*w);
    QTest::qWait(200);
    save(g->grab(), QStringLiteral("dialog_FormAnaliz2"));
    g->chartPress(true);
    save(g->grab(), QStringLiteral("dialog_FormAnaliz2_held"));
    g->chartPress(true);
    g->Command1_Click();
    // The correction goes on after the click returns, so the picture waits for its end, at most 20
    // seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !g->correctionRunning(); }, 20000));
    QTest::qWait(200);
    save(g->grab(), QStringLiteral("dialog_FormAnaliz2_corrected"));
    // The open dialog, with a file's preview when one is named.
    Form_Open d(s, nullptr);
    // Both hooks are replaced before the dialog is shown or given a folder, so questions are
    // answered with no and messages are dropped instead of opening a box.
    d.askYesNo = [](const QString&, const QString&) { return false; };
    d.showMessage = [](QMessageBox::Icon, const QString&, const QString&) {};
    d.show();
    QCoreApplication::processEvents();
    const QString file = qEnvironmentVariable("OPEN_FILE");
    if (!file.isEmpty()) {
        // The order matters: folder first, then the file pattern, then the list is refreshed, and
        // only then can the file be found in it. If the name is not listed, the dialog is
        // photographed without a selection.
        d.Dir1_Change(QFileInfo(file).absolutePath());
        for (int i = 0; i < d.ComboPattern->count(); ++i)
            if (d.ComboPattern->itemText(i).contains(QStringLiteral("ST"))) d.ComboPattern->setCurrentIndex(i);
        d.ComboPattern_Click();
        QCoreApplication::processEvents();
        const auto found = d.File1->findItems(QFileInfo(file).fileName(), Qt::MatchExactly);
        if (!found.isEmpty()) d.File1->setCurrentItem(found.front());
        QCoreApplication::processEvents();
    }
    shoot(&d, QStringLiteral("Form_Open"));
}

// The pixel windows of a point whose degree of linear polarization passes 1 (window 2B).
TEST_F(Shots, OverOnePixel)
{
    ASSERT_NO_FATAL_FAILURE(sv::testing::loadSampleSphere(*w));
    sv::ImageObject& o = w->session().current();
    int px = -1, py = -1;
    // Table coordinates run from 1. The outer condition on px ends the search once the inner break
    // has found a point.
    for (int y = 1; y <= o.table.height && px < 0; ++y)
        for (int x = 1; x <= o.table.width; ++x)
            if (o.table.at(x, y, sv::PlaneDolp) > 1.2f) {
                px = x;
                py = y;
                break;
            }
    if (px < 0) {
        px = 80;
        py = 60;
        // With no such point in the sample, one is made at (80, 60). For intensities at 0, 45, 90
        // and 135 degrees the total is (200 + 200 + 0 + 0) / 2 = 200 and both differences are 200,
        // so the degree is sqrt(2), about 1.41.
        const float I[4] = {200, 200, 0, 0};
        for (int k = 0; k < 4; ++k) o.table.at(px, py, sv::PlaneI0 + k) = I[k];
        o.table.at(px, py, sv::PlaneStatus) = 11;
    }
    pixelWindows(QStringLiteral("over1"), px, py);
}

// A large 16-bit object: its scale numbers are the widest the strips carry.
TEST_F(Shots, LargeSixteenBit)
{
    const QString folder = qEnvironmentVariable("ST6_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "ST6_DIR names a folder with sphere_{0,45,90,135}_pol.f1";
    for (const char* angle : {"0", "45", "90", "135"}) {
        FrameLoadCommand::of(*w).loadChosenFile(QDir(folder).filePath(QStringLiteral("sphere_%1_pol.f1").arg(QLatin1String(angle))));
        sv::testing::closeDialogs(*w);
    }
    // Ten minutes instead of the sample's one, as the object is large.
    ASSERT_TRUE(QTest::qWaitFor([&] { sv::testing::closeDialogs(*w); return w->session().current().computed(); }, 600000));
    sv::testing::closeDialogs(*w);
    walk(QStringLiteral("st6"));
}

}  // namespace
