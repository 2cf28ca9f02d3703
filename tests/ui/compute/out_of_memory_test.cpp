// Running out of memory is a refusal, in the window and in the command-line tool: the command
// stops, the user reads that memory ran out and what the object needs, the object stays as it was
// and the other objects and windows go on.
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/allocation_limit.h"
#include "tests/ui/cli_frames_read.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/core/background_work.h"
#include "ui/result/FormChildResult.h"

namespace {

constexpr const char* kOutOfMemory = "Не хватило памяти";
// What the sample sphere needs: four 8-bit frames (three bytes a pixel), the table, one map.
constexpr const char* kSphereNeed = "160 × 120 точек × 25 плоскостей";

QString sphereFrame(const char* angle)
{
    return QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/sphere_%1_pol.bmp").arg(QLatin1String(angle));
}

struct OutOfMemory : sv::testing::QuietMainWindowTest {
    QStringList told;
    void SetUp() override
    {
        QuietMainWindowTest::SetUp();
        BackgroundWork::tell = [this](QWidget*, const QString& text) { told << text; };
    }
    void TearDown() override
    {
        BackgroundWork::tell = nullptr;
        QuietMainWindowTest::TearDown();
    }

    // Object 1 computed from the sample sphere, object 2 new and current.
    void secondObject()
    {
        sv::testing::loadSampleSphere(*w);
        w->menuitem_New_Click();
        ASSERT_EQ(w->session().CurrentObject, 2);
    }
    void expectFirstObjectGoesOn()
    {
        const sv::ImageObject& first = w->session().object(1);
        EXPECT_TRUE(first.computed());
        ASSERT_NE(w->resultWindow(1, false), nullptr);
        w->session().CurrentObject = 1;
        const int before = static_cast<int>(told.size());
        w->redrawMainMap();
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        EXPECT_EQ(told.size(), before) << "with the memory back the first object draws";
        EXPECT_EQ(w->resultWindow(1)->mapImage().width(), 160);
    }
};

TEST_F(OutOfMemory, ConfirmingTheFrameShiftWindowWithoutMemoryForTheTableIsARefusal)
{
    secondObject();
    ComputationStart& cs = ComputationStart::of(*w);
    for (const char* angle : {"0", "45", "90", "135"}) FrameLoadCommand::of(*w).loadChosenFile(sphereFrame(angle));
    ASSERT_TRUE(svtest::eventually([&] { return qobject_cast<FormDisplShift*>(cs.waitingDialog()) != nullptr; }));
    {
        // Every plane of the table (160 × 120 × 4 bytes) is more than the work runner gets.
        sv::testing::AllocationLimit limit(64 * 1024, true);
        qobject_cast<FormDisplShift*>(cs.waitingDialog())->Command6->click();
        ASSERT_TRUE(svtest::eventually([&] { return !cs.running(); }));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QString::fromUtf8(kOutOfMemory))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QString::fromUtf8(kSphereNeed))) << told[0].toStdString();
    const sv::ImageObject& o = w->session().object(2);
    EXPECT_FALSE(o.computed());
    EXPECT_TRUE(o.framesOneToFourLoaded()) << "the frames stay";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    expectFirstObjectGoesOn();
}

TEST_F(OutOfMemory, AFrameLoadWithoutMemoryForThePixelsLeavesTheSlotEmpty)
{
    secondObject();
    FrameLoadCommand::of(*w).loadChosenFile(sphereFrame("0"));
    sv::FrameLoadOutcome out;
    {
        // The file (20 KB) is read, its pixels (160 × 120 × 3 bytes) do not fit.
        sv::testing::AllocationLimit limit(32 * 1024, true);
        out = FrameLoadCommand::of(*w).loadChosenFile(sphereFrame("45"));
    }
    EXPECT_FALSE(out.loaded);
    EXPECT_NE(out.error.find(kOutOfMemory), std::string::npos) << out.error;
    EXPECT_NE(out.error.find("160 × 120"), std::string::npos) << out.error;
    const sv::ImageObject& o = w->session().object(2);
    EXPECT_TRUE(o.CurrentFrameLoaded[0]);
    EXPECT_FALSE(o.CurrentFrameLoaded[1]);
    // The same file loads once the memory is there.
    EXPECT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(sphereFrame("45")).loaded);
    expectFirstObjectGoesOn();
}

TEST_F(OutOfMemory, AMapDrawingOrZoomChangeWithoutMemoryKeepsTheMapShown)
{
    sv::testing::loadSampleSphere(*w);
    FormChildResult* result = w->resultWindow(1);
    const QImage before = result->mapImage();
    ASSERT_FALSE(before.isNull());
    // The object made larger (a 512² table of its values): its map no longer fits in what was
    // drawn before. The display mode's drawing, then a zoom change that draws the map anew.
    sv::ImageObject& o = w->session().current();
    const sv::PixelParameters small = o.table;
    o.ObjectWidth = o.ObjectHeight = 512;
    o.table.reset(512, 512);
    for (std::size_t k = 0; k < o.table.planes.size(); ++k)
        for (std::size_t i = 0; i < o.table.planes[k].size(); ++i) o.table.planes[k][i] = small.planes[k][i % small.planes[k].size()];
    for (int zoomChange : {0, 1}) {
        SCOPED_TRACE(zoomChange);
        told.clear();
        {
            sv::testing::AllocationLimit limit(256 * 1024, true);
            if (zoomChange) {
                w->Combo1->setCurrentIndex(o.ObjectZoom == 1 ? 1 : 0);
                w->Combo1_Click();
            } else {
                w->redrawMainMap();
            }
            EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        }
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QString::fromUtf8(kOutOfMemory))) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QStringLiteral("512 × 512 точек × 25 плоскостей"))) << told[0].toStdString();
        EXPECT_EQ(result->mapImage(), before);
        EXPECT_TRUE(w->session().object(1).computed());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    told.clear();
    w->redrawMainMap();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(result->mapImage().width(), 512);
}

TEST_F(OutOfMemory, AnExportWithoutMemoryWritesNothingAndSaysWhatTheObjectNeeds)
{
    sv::testing::loadSampleSphere(*w);
    ExportCommands& c = ExportCommands::of(*w);
    const QString path = dir.filePath(QStringLiteral("карта.bmp"));
    c.askFileName = [&](const QString&, const QString&, const QString&) { return path; };
    QStringList errors;
    c.showError = [&](const QString& text) { errors << text; };
    {
        // The map's raster (160 × 120 × 4 bytes) does not fit.
        sv::testing::AllocationLimit limit(32 * 1024, true);
        c.menuitem_SaveAs_Click();
    }
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(kOutOfMemory))) << errors[0].toStdString();
    EXPECT_TRUE(errors[0].contains(QString::fromUtf8(kSphereNeed))) << errors[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.tmp*"), QStringLiteral(".*карта*")}, QDir::Files | QDir::Hidden).isEmpty())
        << "no piece of the file is left";
    c.menuitem_SaveAs_Click();
    EXPECT_TRUE(QFileInfo::exists(path)) << "with the memory back the map is saved";
}

TEST_F(OutOfMemory, AnAppliedShiftSearchWithoutMemoryPutsTheShiftsBack)
{
    sv::testing::loadSampleSphere(*w);
    sv::ImageObject& o = w->session().current();
    o.ReferenceFrame = 1;
    o.FrameShiftX[2] = 1;
    const auto shiftsX = o.FrameShiftX, shiftsY = o.FrameShiftY;
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    FormDisplShift f(o, check, state, w.get());
    f.setWindowFlag(Qt::Dialog);
    f.prepare();
    {
        // The frames' brightness planes of the statistics (160 × 120 floats each) do not fit.
        sv::testing::AllocationLimit limit(64 * 1024, true);
        f.Command7_Click();
        ASSERT_TRUE(svtest::eventually([&] { return !f.searching(); }));
    }
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QString::fromUtf8(kOutOfMemory))) << told[0].toStdString();
    EXPECT_TRUE(told[0].contains(QString::fromUtf8(kSphereNeed))) << told[0].toStdString();
    EXPECT_EQ(o.FrameShiftX, shiftsX);
    EXPECT_EQ(o.FrameShiftY, shiftsY);
    EXPECT_EQ(state.FullSearchRunning, 0);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    f.reject();
}

// The command-line tool on a machine without memory for the table: an address-space limit that
// holds the frames (4 × 12 MB) but not the 2048² table (350 MB).
TEST(OutOfMemoryTool, ACommandWithoutMemoryPrintsTheWindowsMessage)
{
    QTemporaryDir dir;
    QProcess gen;
    gen.start(QStringLiteral(STOKESVIEW_SAMPLEGEN), {QStringLiteral("--width"), QStringLiteral("2048"), QStringLiteral("--height"),
                                                      QStringLiteral("2048"), QStringLiteral("--out"), dir.path()});
    ASSERT_TRUE(gen.waitForFinished(120000));
    ASSERT_EQ(gen.exitCode(), 0);
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("sphere_0_pol.bmp"));
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    for (const char* command : {"map %1 --mode 1", "export %1 --mode 1"}) {
        SCOPED_TRACE(command);
        QProcess cli;
        cli.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("ulimit -v 250000 && exec \"$0\" %1 --threads 1 --out \"$1\"").arg(QString::fromLatin1(command).arg(QStringLiteral("\"$2\""))),
                   QStringLiteral(STOKESVIEW_CLI), out, frame0});
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(cli.exitCode(), 0);
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        // The frames were read; the table is what finds no memory.
        EXPECT_TRUE(err.startsWith(sv::testing::framesReadText(dir.path(), QStringLiteral("sphere_%1_pol.bmp")) +
                                   QStringLiteral("error: ") + QString::fromUtf8(kOutOfMemory)))
            << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("2048 × 2048 точек × 25 плоскостей"))) << err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("map.ppm"))));
    }
}

}  // namespace
