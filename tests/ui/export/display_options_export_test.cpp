// The map the File menu saves depends on the display options: the saturation slider, and the
// marking of points out of range with its count of clipped frames. The command line's export given
// the same options writes the same file.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/maps/Form1Options.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const char* const kAngles[4] = {"0", "45", "90", "135"};

// Four grey frames of 6 × 4 pixels over degrees 0…1 and many azimuths; the bright pixels of high
// degree are clipped at 255 in one, two or three of the frames, pixels 11 and 23 in all four.
QString writeFrames(const QString& folder)
{
    QDir().mkpath(folder);
    for (int k = 0; k < 4; ++k) {
        QImage frame(6, 4, QImage::Format_RGB888);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 6; ++x) {
                const int p = y * 6 + x;
                const double level = 60.0 + 5.0 * p, degree = (p % 6) / 5.0, azimuth = 0.4 * p;
                const double v = p % 12 == 11 ? 300.0 : level * (1.0 + degree * std::cos(2.0 * (k * 0.7853981625 - azimuth)));
                const int g = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
                frame.setPixel(x, y, qRgb(g, g, g));
            }
        EXPECT_TRUE(frame.save(QDir(folder).filePath(QStringLiteral("g_%1_pol.bmp").arg(QLatin1String(kAngles[k]))), "BMP"));
    }
    return QDir(folder).filePath(QStringLiteral("g_0_pol.bmp"));
}

struct DisplayOptionsExport : sv::testing::QuietMainWindowTest {
    QByteArray cliMap(const QString& frame0, const QStringList& options)
    {
        const QString out = QDir(dir.path()).filePath(QStringLiteral("cli"));
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI),
                  QStringList{QStringLiteral("export"), frame0} + options + QStringList{QStringLiteral("--out"), out});
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return readAll(QDir(out).filePath(QStringLiteral("map.bmp")));
    }
};

TEST_F(DisplayOptionsExport, TheCommandLineWritesTheMapTheWindowSavesUnderItsDisplayOptions)
{
    const QString frame0 = writeFrames(QDir(dir.path()).filePath(QStringLiteral("frames")));
    for (const char* angle : kAngles) {
        QString file = frame0;
        file.replace(QStringLiteral("_0_pol"), QStringLiteral("_%1_pol").arg(QLatin1String(angle)));
        ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(file).loaded) << file.toStdString();
        sv::testing::closeDialogs(*w);
    }
    sv::Session& s = w->session();
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return !ComputationStart::of(*w).running() && s.current().computed();
    }));
    ExportCommands& exports = ExportCommands::of(*w);
    QString answer;
    exports.askFileName = [&answer](const QString&, const QString&, const QString&) { return answer; };
    exports.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };

    const struct {
        const char* what;
        bool intensity;  // mode 1 rather than the composite, mode 0
        int slider;      // position of the saturation slider
        bool mark;
        int count;       // clipped frames that make a point out of range
        QStringList options;
    } cases[] = {
        {"composite, slider at 65, three clipped frames", false, 65, true, 3,
         {"--mode", "0", "--saturation-range", "0.35", "--marking", "3"}},
        {"composite, slider at 99, one clipped frame", false, 99, true, 1,
         {"--mode", "0", "--saturation-range", "0.01", "--marking", "1"}},
        {"composite, slider at 30, no marking", false, 30, false, 2, {"--mode", "0", "--saturation-range", "0.7"}},
        {"intensity, a fresh program's count", true, 0, true, 2, {"--mode", "1", "--mark"}},
        {"intensity, four clipped frames", true, 0, true, 4, {"--mode", "1", "--marking", "4"}},
    };
    QByteArray plain;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.intensity) w->displayModeMenus()->menuitem_view_intensity->trigger();
        else s.DisplayMode = 0;
        s.options.SaturationRange = Form1Options::saturationRangeForSlider(c.slider);
        s.options.MarkOverRangePoints = c.mark;
        s.options.OverRangeMinFrames = c.count;
        answer = QDir(dir.path()).filePath(QStringLiteral("window.bmp"));
        w->menuitem_SaveAs->trigger();
        const QByteArray saved = readAll(answer);
        ASSERT_GT(saved.size(), 54);
        EXPECT_EQ(cliMap(frame0, c.options), saved);
        // The options change this map: without them the command line writes another file.
        EXPECT_NE(cliMap(frame0, {QStringLiteral("--mode"), c.options[1]}), saved);
        QFile::remove(answer);
    }
}

}  // namespace
