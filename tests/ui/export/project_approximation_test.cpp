// A project records the approximation of saturated runs with the object's table: the table a fresh
// program makes from the project is the table the approximation gave, and the command line's
// `export --approximate` writes the same table; every table made for the object again (a refill,
// an addition in the gradation window, a frame loaded into a slot) is approximated again, and the
// project written after it records the approximation still.
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QProcess>
#include <QTest>
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/approximation_command.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/core/background_work.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kWidth = 16, kHeight = 6;
const char* const kAngles[4] = {"0", "45", "90", "135"};

// Four grey frames of many azimuths whose rows hold runs of pixels at 255 in one or two frames
// between good pixels, and one run that reaches the right edge.
QString writeFrames(const QString& folder)
{
    QDir().mkpath(folder);
    for (int k = 0; k < 4; ++k) {
        QImage frame(kWidth, kHeight, QImage::Format_RGB888);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const double level = 70.0 + 4.0 * x + 3.0 * y, degree = 0.2 + 0.05 * x, azimuth = 0.3 * x + 0.5 * y;
                double v = level * (1.0 + degree * std::cos(2.0 * (k * 0.7853981625 - azimuth)));
                if ((x >= 5 && x <= 8 && k == 0) || (x >= 10 && x <= 11 && k <= 1 && y % 2 == 0) || (x >= 14 && k == 2)) v = 300.0;
                const int g = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
                frame.setPixel(x, y, qRgb(g, g, g));
            }
        EXPECT_TRUE(frame.save(QDir(folder).filePath(QStringLiteral("s_%1_pol.bmp").arg(QLatin1String(kAngles[k]))), "BMP"));
    }
    return QDir(folder).filePath(QStringLiteral("s_0_pol.bmp"));
}

struct ProjectApproximation : sv::testing::QuietMainWindowTest {
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // The window's hooks for files and messages: every save goes to `answer`.
    QString answer;
    void quiet()
    {
        ExportCommands& exports = ExportCommands::of(*w);
        exports.askFileName = [this](const QString&, const QString&, const QString&) { return answer; };
        exports.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
        ProjectCommands::of(*w).report = [](const sv::ProjectMessage& m) { ADD_FAILURE() << m.title << ": " << m.text; };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
    }
    // The azimuth table of object 1's selection, as the File menu saves it.
    QByteArray savedTable(const QString& name)
    {
        w->session().DisplayMode = 0;
        answer = path(name);
        ExportCommands::of(*w).menuitem_SaveTablesAs_Click();
        return readAll(answer);
    }
    QByteArray savedProject(const QString& name)
    {
        EXPECT_TRUE(ProjectCommands::of(*w).saveProject(path(name)).ok());
        return readAll(path(name));
    }
    // The table `stokesview-cli export` writes for the frames, the selection's rectangle and `extra`.
    QByteArray cliTable(const QString& frame0, const QStringList& extra)
    {
        const QString out = path(QStringLiteral("cli"));
        QDir(out).removeRecursively();
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI),
                  QStringList{QStringLiteral("export"), frame0, QStringLiteral("--mode"), QStringLiteral("0"), QStringLiteral("--rect"),
                              QStringLiteral("1,1,%1,%2").arg(kWidth).arg(kHeight), QStringLiteral("--decimal"),
                              QString(QChar::fromLatin1(w->session().DecimalSeparator)), QStringLiteral("--out"), out} +
                      extra);
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return readAll(QDir(out).filePath(QStringLiteral("table.csv")));
    }
    void waitForWork()
    {
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running();
        }));
    }

    // The project of the frames (the whole image as a plane) written as `name` and opened; the 0°
    // frame's path.
    QString openPlainProject(const QString& name)
    {
        const QString frame0 = writeFrames(path(QStringLiteral("frames")));
        sv::NetworkSettings net;
        net.ReferenceObjectCount = 1;
        sv::ReferenceObject& r = net.reference(1);
        r.ObjectWidth = kWidth;
        r.ObjectHeight = kHeight;
        r.ObjectSelectionKind = sv::SelectionRectangle;
        r.ObjectPointX = r.ObjectPointY = 1;
        r.ObjectCornerX = kWidth;
        r.ObjectCornerY = kHeight;
        r.ObjectBrightnessRule = 4;
        for (int k = 0; k < 4; ++k)
            r.ObjectFramePaths[static_cast<std::size_t>(k)] =
                path(QStringLiteral("frames/s_%1_pol.bmp").arg(QLatin1String(kAngles[k]))).toStdString();
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(path(name).toStdString()), net, 1001.0, '.').ok());
        EXPECT_TRUE(ProjectCommands::of(*w).openProject(path(name)));
        return frame0;
    }
};

TEST_F(ProjectApproximation, AReopenedProjectMakesTheTableItRecords)
{
    quiet();
    const QString frame0 = openPlainProject(QStringLiteral("plain.txp"));
    sv::ImageObject* o = &w->session().object(1);
    ASSERT_TRUE(o->computed());
    const QByteArray plain = savedTable(QStringLiteral("plain.csv"));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(cliTable(frame0, {}), plain);

    // «Изменить» → «Аппроксимация в областях превышения яркости» → «Аппроксимировать».
    sv::testing::approximateInTheDialog(*w);
    ASSERT_TRUE(o->ObjectOverexposureApproximated);
    const QByteArray approximated = savedTable(QStringLiteral("t1.csv"));
    ASSERT_NE(approximated, plain) << "the frames hold no run the approximation rewrites";
    const QByteArray recorded = savedProject(QStringLiteral("approximated.txp"));
    EXPECT_TRUE(recorded.contains(QStringLiteral("Аппроксимация на бликах = вкл.").toUtf8()));
    // The command line's approximation is the window's.
    EXPECT_EQ(cliTable(frame0, {QStringLiteral("--approximate")}), approximated);

    // A fresh program opens the project: the table the approximation gave, and the record with it.
    sv::testing::closeDialogs(*w);
    w.reset();
    w = sv::testing::openQuietMainWindow(dir);
    quiet();
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(path(QStringLiteral("approximated.txp"))));
    o = &w->session().object(1);
    EXPECT_TRUE(o->ObjectOverexposureApproximated);
    EXPECT_EQ(savedTable(QStringLiteral("t2.csv")), approximated);
    EXPECT_EQ(savedProject(QStringLiteral("again.txp")), recorded);

    // A refill makes the table again from the frames and approximates it again: the same table,
    // and the same project.
    ComputationStart::of(*w).ОбновлениеЯркости(1);
    waitForWork();
    EXPECT_TRUE(o->ObjectOverexposureApproximated);
    EXPECT_EQ(savedTable(QStringLiteral("t3.csv")), approximated);
    EXPECT_EQ(savedProject(QStringLiteral("refilled.txp")), recorded);
}

// The lines of one project that differ from those of another, as "before → after".
QStringList changedLines(const QByteArray& before, const QByteArray& after)
{
    const QStringList a = QString::fromUtf8(before).split(QStringLiteral("\r\n"));
    const QStringList b = QString::fromUtf8(after).split(QStringLiteral("\r\n"));
    QStringList changed;
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = i < a.size() ? a[i] : QString(), y = i < b.size() ? b[i] : QString();
        if (x != y) changed << x + QStringLiteral(" → ") + y;
    }
    return changed;
}

// After the approximation, an addition in the gradation window and a frame loaded again into its
// slot each make the table again: approximated as before, the same table as the command line's
// `export --approximate` of the same frames and addition, and a project that differs from the one
// saved before only by the addition.
TEST_F(ProjectApproximation, AnAdditionAndAFrameLoadedAgainKeepTheApproximation)
{
    quiet();
    const QString frame0 = openPlainProject(QStringLiteral("plain.txp"));
    sv::ImageObject& o = w->session().object(1);
    ASSERT_TRUE(o.computed());
    sv::testing::approximateInTheDialog(*w);
    ASSERT_TRUE(o.ObjectOverexposureApproximated);
    const QByteArray recorded = savedProject(QStringLiteral("approximated.txp"));
    const QByteArray approximated = savedTable(QStringLiteral("approximated.csv"));
    ASSERT_NE(approximated, cliTable(frame0, {})) << "the frames hold no run the approximation rewrites";
    const QChar sep = QChar::fromLatin1(w->session().DecimalSeparator);

    // The gradation window of the whole image; 12.5 typed and «Добавить ко всем градациям яркости»
    // pressed through its window.
    w->Command5_Click();
    sv::testing::closeDialogs(*w);
    FormAnaliz2* g = gradationWindow(*w);
    ASSERT_TRUE(svtest::eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) box->close();
        return g->isVisible() && !BackgroundWork::busy(&o);
    }));
    g->Combo1->setEditText(QStringLiteral("12") + sep + QStringLiteral("5"));
    ASSERT_EQ(g->additionInForce(), 12.5f);
    QWindow* window = g->windowHandle();
    const QPoint button = window->mapFromGlobal(g->Command2->mapToGlobal(g->Command2->rect().center()));
    QTest::mouseClick(window, Qt::LeftButton, {}, button);
    waitForWork();
    ASSERT_TRUE(svtest::eventually([&] {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) box->close();
        return !BackgroundWork::busy(&o);
    }));
    ASSERT_EQ(o.ObjectBrightnessAddition, 12.5f);
    EXPECT_TRUE(o.ObjectOverexposureApproximated);
    EXPECT_EQ(savedTable(QStringLiteral("added.csv")),
              cliTable(frame0, {QStringLiteral("--approximate"), QStringLiteral("--addition"), QStringLiteral("12.5")}));
    EXPECT_EQ(changedLines(recorded, savedProject(QStringLiteral("added.txp"))),
              QStringList{QStringLiteral("Добавка к яркости = 0") + sep + QStringLiteral("000 → Добавка к яркости = 12") + sep +
                          QStringLiteral("500")});

    // The 0° frame loaded again into its slot: a computation, which starts without an addition.
    o.ObjectActiveFrame = 1;
    FrameLoadCommand::of(*w).loadChosenFile(frame0);
    waitForWork();
    ASSERT_TRUE(o.computed());
    ASSERT_EQ(o.ObjectBrightnessAddition, 0.0f);
    EXPECT_TRUE(o.ObjectOverexposureApproximated);
    EXPECT_EQ(savedTable(QStringLiteral("reloaded.csv")), approximated);
    EXPECT_EQ(savedProject(QStringLiteral("reloaded.txp")), recorded);
}

}  // namespace
