// The command-line export takes the display options a saved map depends on: the polarizer angle,
// the 90° frame, and the two brightness choices of the composite; the command line takes an
// addition or grey weights only as the windows do, every option within its range, and shifts as
// the frame-shift window shows them.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "engine/core/accepted_ranges.h"
#include "engine/shift/shift_geometry.h"
#include "tests/ui/sample_sphere.h"

namespace {

// Four frames of one grey each, named as the tool finds the siblings of the 0° frame.
QString writeFrames(const QTemporaryDir& dir, const QString& folder, std::initializer_list<int> levels)
{
    QDir(dir.path()).mkpath(folder);
    const char* angles[] = {"0", "45", "90", "135"};
    int k = 0;
    for (int v : levels) {
        QImage frame(4, 4, QImage::Format_RGB888);
        frame.fill(QColor(v, v, v));
        EXPECT_TRUE(frame.save(QDir(dir.path()).filePath(folder + QStringLiteral("/p%1.bmp").arg(angles[k++])), "BMP"));
    }
    return QDir(dir.path()).filePath(folder + QStringLiteral("/p0.bmp"));
}

struct ToolRun {
    int code = -1;
    QString err;
    QRgb pixel = 0;
};

ToolRun exportMap(const QTemporaryDir& dir, const QString& frame0, const QStringList& options)
{
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    QProcess cli;
    cli.start(QStringLiteral(STOKESVIEW_CLI), QStringList{QStringLiteral("export"), frame0} + options +
                                                   QStringList{QStringLiteral("--out"), out});
    ToolRun r;
    if (!cli.waitForFinished(60000)) return r;
    r.code = cli.exitCode();
    r.err = QString::fromUtf8(cli.readAllStandardError());
    const QImage map(QDir(out).filePath(QStringLiteral("map.bmp")));
    if (!map.isNull()) r.pixel = map.pixel(0, 0);
    return r;
}

TEST(CliExport, TakesTheOptionsASavedMapDependsOn)
{
    QTemporaryDir dir;
    const QString psi = writeFrames(dir, QStringLiteral("psi"), {50, 50, 80, 50});
    const QString bright = writeFrames(dir, QStringLiteral("bright"), {200, 100, 0, 60});
    const QString flat = writeFrames(dir, QStringLiteral("flat"), {100, 100, 100, 100});
    struct Case {
        const char* what;
        QString frame0;
        QStringList options;
        QRgb pixel;
    };
    const Case cases[] = {
        {"Psi and Delta without the 90° frame at 30°", psi,
         {"--mode", "59", "--without-90", "--angle", "0.523598775"}, qRgb(70, 128, 13)},
        {"the same with the 90° frame", psi, {"--mode", "59", "--angle", "0.523598775"}, qRgb(38, 70, 7)},
        {"composite with 224", bright, {"--mode", "0", "--intensity-as-brightness", "0"}, qRgb(224, 42, 0)},
        {"composite with the intensity", bright, {"--mode", "0", "--intensity-as-brightness", "1"}, qRgb(90, 17, 0)},
        {"composite, ellipticity chosen on four frames", bright,
         {"--mode", "0", "--ellipticity-as-brightness", "1"}, qRgb(224, 42, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ToolRun r = exportMap(dir, c.frame0, c.options);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(QColor(r.pixel).name().toStdString(), QColor(c.pixel).name().toStdString());
    }
    // No angle: the one the polarizer-angle window stores when it opens, and the tool says so.
    const ToolRun unset = exportMap(dir, flat, {QStringLiteral("--mode"), QStringLiteral("56")});
    ASSERT_EQ(unset.code, 0) << unset.err.toStdString();
    EXPECT_EQ(QColor(unset.pixel).name().toStdString(), "#808080");
    EXPECT_TRUE(unset.err.contains(QStringLiteral("0.7853981625"))) << unset.err.toStdString();
    const ToolRun wrong = exportMap(dir, bright, {QStringLiteral("--mode"), QStringLiteral("0"),
                                              QStringLiteral("--intensity-as-brightness"), QStringLiteral("2")});
    EXPECT_NE(wrong.code, 0);
}

// Four frames of one colour each: (red, green, blue) per frame.
QString writeColourFrames(const QTemporaryDir& dir, const QString& folder, std::initializer_list<QColor> colours)
{
    QDir(dir.path()).mkpath(folder);
    const char* angles[] = {"0", "45", "90", "135"};
    int k = 0;
    for (const QColor& c : colours) {
        QImage frame(4, 4, QImage::Format_RGB888);
        frame.fill(c);
        EXPECT_TRUE(frame.save(QDir(dir.path()).filePath(folder + QStringLiteral("/p%1.bmp").arg(angles[k++])), "BMP"));
    }
    return QDir(dir.path()).filePath(folder + QStringLiteral("/p0.bmp"));
}

struct CliRun {
    int code = -1;
    QString said;
};

CliRun runCli(const QStringList& arguments)
{
    QProcess cli;
    cli.start(QStringLiteral(STOKESVIEW_CLI), arguments);
    CliRun r;
    if (!cli.waitForFinished(60000)) return r;
    r.code = cli.exitCode();
    r.said = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
    return r;
}

QByteArray tableOf(const QTemporaryDir& dir, const QString& frame0, const QStringList& options)
{
    const ToolRun r = exportMap(dir, frame0, options);
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    QFile table(QDir(dir.path()).filePath(QStringLiteral("out/table.csv")));
    EXPECT_TRUE(table.open(QIODevice::ReadOnly));
    return table.readAll();
}

// The saved map marks the points whose frames reached the top of their range, whatever the scale of
// the grey weights: a white pixel is marked and a bright one below white is not, under weights that
// add up to 1, to 3 or to a little less than 1 (before, 1,1,1 marked every level above 255 and
// 0.3333 each marked nothing).
TEST(CliExport, MarksTheFramesAtTheTopOfTheirRangeWhateverTheWeights)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("sat"));
    const char* angles[] = {"0", "45", "90", "135"};
    const QColor bright[] = {QColor(250, 250, 250), QColor(240, 240, 240), QColor(250, 250, 250), QColor(235, 235, 235)};
    const QColor colour[] = {QColor(30, 200, 90), QColor(120, 100, 10), QColor(250, 0, 40), QColor(5, 60, 160)};
    for (int k = 0; k < 4; ++k) {
        QImage frame(3, 1, QImage::Format_RGB888);
        frame.setPixelColor(0, 0, Qt::white);
        frame.setPixelColor(1, 0, bright[k]);
        frame.setPixelColor(2, 0, colour[k]);
        ASSERT_TRUE(frame.save(QDir(dir.path()).filePath(QStringLiteral("sat/p%1.bmp").arg(angles[k])), "BMP"));
    }
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("sat/p0.bmp"));
    for (const char* weights : {"0.299,0.587,0.114", "1,1,1", "0.3333,0.3333,0.3333", "0.5,0.5,0.5"}) {
        SCOPED_TRACE(weights);
        const ToolRun r = exportMap(dir, frame0, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--weights"),
                                                  QString::fromLatin1(weights), QStringLiteral("--marking"), QStringLiteral("1")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        const QImage map(QDir(dir.path()).filePath(QStringLiteral("out/map.bmp")));
        ASSERT_EQ(map.width(), 3);
        const auto grey = [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); };
        EXPECT_FALSE(grey(map.pixel(0, 0))) << "white frames are marked: " << QColor(map.pixel(0, 0)).name().toStdString();
        EXPECT_TRUE(grey(map.pixel(1, 0))) << "bright frames are not: " << QColor(map.pixel(1, 0)).name().toStdString();
    }
}

// Every command that takes a grey rule takes the weights of «Функция» with it, so that the weighted
// sum and the green and blue buttons (weights 0,1,0 and 0,0,1) can be reproduced; the weighted sum
// without its weights, or weights with another rule, is refused.
TEST(CliGreyRule, WeightsGoWhereverARuleGoes)
{
    QTemporaryDir dir;
    const QString colour = writeColourFrames(dir, QStringLiteral("colour"),
                                             {QColor(30, 200, 90), QColor(120, 100, 10), QColor(250, 0, 40), QColor(5, 60, 160)});
    const QString green = writeFrames(dir, QStringLiteral("green"), {200, 100, 0, 60});
    for (const char* mode : {"1", "11"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(tableOf(dir, colour, {QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--weights"),
                                        QStringLiteral("0,1,0")}),
                  tableOf(dir, green, {QStringLiteral("--mode"), QString::fromLatin1(mode)}));
    }
    const QString out = QDir(dir.path()).filePath(QStringLiteral("made.bmp"));
    const QString p45 = QDir(dir.path()).filePath(QStringLiteral("colour/p45.bmp"));
    const QString p90 = QDir(dir.path()).filePath(QStringLiteral("colour/p90.bmp"));
    const QString p135 = QDir(dir.path()).filePath(QStringLiteral("colour/p135.bmp"));
    const QStringList commands[] = {
        {QStringLiteral("export"), colour, QStringLiteral("--mode"), QStringLiteral("11"), QStringLiteral("--out"),
         QDir(dir.path()).filePath(QStringLiteral("out"))},
        {QStringLiteral("map"), colour, QStringLiteral("--mode"), QStringLiteral("11"), QStringLiteral("--out"),
         QDir(dir.path()).filePath(QStringLiteral("out"))},
        {QStringLiteral("synth"), QStringLiteral("1"), p45, p90, p135, out},
        {QStringLiteral("shift"), colour},
    };
    for (const QStringList& command : commands) {
        SCOPED_TRACE(command.front().toStdString());
        const CliRun weighted = runCli(command + QStringList{QStringLiteral("--weights"), QStringLiteral("0.2,0.5,0.3")});
        EXPECT_EQ(weighted.code, 0) << weighted.said.toStdString();
        const CliRun withRule = runCli(command + QStringList{QStringLiteral("--rule"), QStringLiteral("6"),
                                                          QStringLiteral("--weights"), QStringLiteral("0,0,1")});
        EXPECT_EQ(withRule.code, 0) << withRule.said.toStdString();
        const CliRun bare = runCli(command + QStringList{QStringLiteral("--rule"), QStringLiteral("6")});
        EXPECT_NE(bare.code, 0);
        EXPECT_TRUE(bare.said.startsWith(QStringLiteral("error: --rule 6 (the weighted sum) needs its weights"))) << bare.said.toStdString();
        const CliRun other = runCli(command + QStringList{QStringLiteral("--rule"), QStringLiteral("4"),
                                                       QStringLiteral("--weights"), QStringLiteral("0,1,0")});
        EXPECT_NE(other.code, 0);
        EXPECT_TRUE(other.said.startsWith(QStringLiteral("error: --weights go with --rule 6"))) << other.said.toStdString();
        const CliRun outside = runCli(command + QStringList{QStringLiteral("--weights"), QStringLiteral("1e-30,1,0")});
        EXPECT_NE(outside.code, 0);
        EXPECT_TRUE(outside.said.contains(QStringLiteral("0 or a magnitude from 0.000001 to 600000"))) << outside.said.toStdString();
    }
}

// Four 8-bit palette frames of one grey each, the palette's index not the level.
QString writePaletteFrames(const QTemporaryDir& dir, const QString& folder, std::initializer_list<int> levels)
{
    QDir(dir.path()).mkpath(folder);
    const char* angles[] = {"0", "45", "90", "135"};
    int k = 0;
    for (int v : levels) {
        QImage frame(4, 4, QImage::Format_Indexed8);
        QVector<QRgb> palette(256, qRgb(0, 0, 0));
        palette[3] = qRgb(v, v, v);
        frame.setColorTable(palette);
        frame.fill(3);
        EXPECT_TRUE(frame.save(QDir(dir.path()).filePath(folder + QStringLiteral("/p%1.bmp").arg(angles[k++])), "BMP"));
    }
    return QDir(dir.path()).filePath(folder + QStringLiteral("/p0.bmp"));
}

// Grey frames (24-bit with R = G = B, and palette frames) are read under the weights given, as a
// project's object is: 2,0,0 doubles every level, so that the tables are those of frames twice as
// bright, and 1,0,0 is the frames as they are.
TEST(CliGreyRule, WeightsApplyToGreyFramesToo)
{
    QTemporaryDir dir;
    const QString doubled = writeFrames(dir, QStringLiteral("doubled"), {100, 100, 160, 60});
    const QString asTheyAre = writeFrames(dir, QStringLiteral("plain"), {50, 50, 80, 30});
    const QString palette = writePaletteFrames(dir, QStringLiteral("palette"), {50, 50, 80, 30});
    for (const QString& frames : {asTheyAre, palette})
        for (const char* mode : {"1", "11"}) {
            SCOPED_TRACE(frames.toStdString() + " mode " + mode);
            const QStringList m{QStringLiteral("--mode"), QString::fromLatin1(mode)};
            const QByteArray twice = tableOf(dir, frames, m + QStringList{QStringLiteral("--weights"), QStringLiteral("2,0,0")});
            EXPECT_EQ(twice, tableOf(dir, doubled, m));
            EXPECT_EQ(tableOf(dir, frames, m + QStringList{QStringLiteral("--weights"), QStringLiteral("1,0,0")}),
                      tableOf(dir, asTheyAre, m));
            // The intensities double (mode 11's degree does not move with the scale).
            if (std::string(mode) == "1") { EXPECT_NE(twice, tableOf(dir, asTheyAre, m)); }
        }
    // map reads them so too: its raster under 2,0,0 is that of the doubled frames.
    const auto mapOf = [&](const QString& frames, const QStringList& options) {
        const QString out = QDir(dir.path()).filePath(QStringLiteral("mapout"));
        QDir(out).removeRecursively();
        const CliRun r = runCli(QStringList{QStringLiteral("map"), frames, QStringLiteral("--mode"), QStringLiteral("1"),
                                            QStringLiteral("--out"), out} + options);
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        QFile f(QDir(out).filePath(QStringLiteral("map.ppm")));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    EXPECT_EQ(mapOf(palette, {QStringLiteral("--weights"), QStringLiteral("2,0,0")}), mapOf(doubled, {}));
}

// Under weights of both signs a white pixel is still saturated and marked; the marking's two forms
// are alternatives; every subcommand's help lists its options.
TEST(CliExport, MarksAWhitePixelUnderWeightsOfBothSignsAndTakesOneMarking)
{
    QTemporaryDir dir;
    const QString white = writeFrames(dir, QStringLiteral("white"), {255, 255, 255, 255});
    const ToolRun r = exportMap(dir, white, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--weights"),
                                             QStringLiteral("2,-0.5,-0.5"), QStringLiteral("--marking"), QStringLiteral("1")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_FALSE(qRed(r.pixel) == qGreen(r.pixel) && qGreen(r.pixel) == qBlue(r.pixel))
        << QColor(r.pixel).name().toStdString();
    const ToolRun both = exportMap(dir, white, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--mark"),
                                                QStringLiteral("--marking"), QStringLiteral("3")});
    EXPECT_NE(both.code, 0);
    EXPECT_TRUE(both.err.contains(QStringLiteral("--mark and --marking are alternatives"))) << both.err.toStdString();
    const struct {
        const char* command;
        std::vector<const char*> options;
        std::vector<const char*> absent;  // common options it does nothing with, which it refuses
    } helps[] = {
        {"map", {"--mode", "--marking", "--saturation-range", "--strip-width", "--renderer", "--weights", "--addition",
                 "--threads", "--decimal", "--out"}, {}},
        {"export", {"--mode", "--rect", "--mark", "--marking", "--weights", "--intensity-as-brightness"}, {}},
        {"shift", {"--reference", "--at", "--measure", "--applied", "--weights", "--threads"}, {"--out", "--decimal"}},
        {"synth", {"--rule", "--weights", "--threads", "--out"}, {"--decimal"}},
        {"project", {"--planes", "--weights"}, {}},
        {"pixelinfo", {"--depth", "--weights", "--separator", "--polarizer-angle"}, {"--threads", "--out", "--decimal"}},
        {"train", {"--seed", "--accepted", "--recognise", "--weights"}, {}},
    };
    for (const auto& h : helps) {
        SCOPED_TRACE(h.command);
        const CliRun help = runCli({QString::fromLatin1(h.command), QStringLiteral("--help")});
        EXPECT_EQ(help.code, 0);
        for (const char* option : h.options) EXPECT_TRUE(help.said.contains(QString::fromLatin1(option))) << option;
        for (const char* option : h.absent) EXPECT_FALSE(help.said.contains(QString::fromLatin1(option))) << option;
        // The common options are listed where they are taken: pixelinfo reads no frames and writes no files.
        EXPECT_EQ(help.said.contains(QStringLiteral("common options")), std::string(h.command) != "pixelinfo")
            << help.said.toStdString();
        // A frame set's words only where the command takes one by its 0° frame.
        const bool frameSet = std::string(h.command) == "map" || std::string(h.command) == "export" ||
                              std::string(h.command) == "shift";
        EXPECT_EQ(help.said.contains(QStringLiteral("0° frame")), frameSet) << help.said.toStdString();
    }
}

// The polarizer angle of the maps: one beyond the angles the window takes is refused rather than
// taken as 0, and one within is folded as the window stores it.
TEST(CliExport, RefusesAPolarizerAngleBeyondRangeAndFoldsTheOthers)
{
    QTemporaryDir dir;
    const QString psi = writeFrames(dir, QStringLiteral("psi"), {50, 70, 80, 40});
    for (const char* angle : {"1e39", "200", "inf", "nan"}) {
        const ToolRun r = exportMap(dir, psi, {QStringLiteral("--mode"), QStringLiteral("56"), QStringLiteral("--angle"),
                                               QString::fromLatin1(angle)});
        EXPECT_NE(r.code, 0) << angle;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--angle takes an angle in radians of a magnitude up to 174.532925")))
            << r.err.toStdString();
    }
    // An angle too small to hold would read as 0, which the window warns about: refused as such.
    const ToolRun tiny = exportMap(dir, psi, {QStringLiteral("--mode"), QStringLiteral("56"), QStringLiteral("--angle"),
                                              QStringLiteral("1e-400")});
    EXPECT_NE(tiny.code, 0);
    EXPECT_TRUE(tiny.err.contains(QStringLiteral("--angle 1e-400 is too small to hold"))) << tiny.err.toStdString();
    for (const char* mode : {"56", "57"}) {
        SCOPED_TRACE(mode);
        const QByteArray folded = tableOf(dir, psi, {QStringLiteral("--mode"), QString::fromLatin1(mode),
                                                     QStringLiteral("--angle"), QStringLiteral("-1.14159265")});
        EXPECT_EQ(tableOf(dir, psi, {QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--angle"),
                                     QStringLiteral("2")}),
                  folded);
        EXPECT_NE(tableOf(dir, psi, {QStringLiteral("--mode"), QString::fromLatin1(mode), QStringLiteral("--angle"),
                                     QStringLiteral("0.5")}),
                  folded);
    }
}

// Without --angle the ellipsometric maps and tables are those of π/4, the angle the polarizer-angle
// window proposes, and the tool says so; never those of the "not set" value folded into range
// (−1.168056495144004), which an object without an angle holds.
TEST(CliExport, WithoutAnAngleTheEllipsometricModesTakeTheWindowsProposal)
{
    QTemporaryDir dir;
    const QString psi = writeFrames(dir, QStringLiteral("psi"), {50, 70, 80, 40});
    for (const char* mode : {"56", "57", "59", "60"}) {
        SCOPED_TRACE(mode);
        const QStringList m{QStringLiteral("--mode"), QString::fromLatin1(mode)};
        const ToolRun bare = exportMap(dir, psi, m);
        EXPECT_EQ(bare.code, 0) << bare.err.toStdString();
        EXPECT_TRUE(bare.err.contains(QStringLiteral("no --angle: the polarizer angle is taken as 0.7853981625")))
            << bare.err.toStdString();
        const QByteArray table = tableOf(dir, psi, m);
        EXPECT_EQ(table, tableOf(dir, psi, m + QStringList{QStringLiteral("--angle"), QStringLiteral("0.7853981625")}));
        EXPECT_NE(table, tableOf(dir, psi, m + QStringList{QStringLiteral("--angle"), QStringLiteral("-1.168056495144004")}));
    }
    // A mode that reads no angle says nothing of it.
    const ToolRun other = exportMap(dir, psi, {QStringLiteral("--mode"), QStringLiteral("47")});
    EXPECT_EQ(other.code, 0) << other.err.toStdString();
    EXPECT_FALSE(other.err.contains(QStringLiteral("--angle"))) << other.err.toStdString();
}

// The addition takes the range of the windows (0, or a magnitude from 10^-6 to 1.5·10^9): one outside is
// refused with the range named; the ends taken write an intensity table of finite numbers only.
TEST(CliExport, RefusesAnAdditionOutsideTheAcceptedRange)
{
    QTemporaryDir dir;
    const QString bright = writeFrames(dir, QStringLiteral("bright"), {200, 100, 0, 60});
    const std::string nines400(400, '9');
    struct Case {
        const char* addition;
        bool taken;
    } cases[] = {
        {"12.5", true}, {"1500000000", true}, {"-1.5e9", true}, {"1e-6", true}, {"1500000000.5", false}, {"1e-7", false},
        {"2e37", false}, {"3e38", false},
        {"1e39", false}, {"-4e38", false}, {"400000000000000000000000000000000000000", false}, {"inf", false},
        {"nan", false}, {nines400.c_str(), false},
        // Not 0, but too small for a double: it would read as 0, an addition not given.
        {"1e-400", false}, {"-1e-400", false}, {"0e-400", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addition);
        const ToolRun r = exportMap(dir, bright, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--addition"),
                                                  QString::fromLatin1(c.addition)});
        EXPECT_EQ(r.code == 0, c.taken) << r.err.toStdString();
        if (!c.taken) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("--addition takes 0 or a magnitude from 0.000001 to 1500000000")))
                << r.err.toStdString();
            continue;
        }
        QFile table(QDir(dir.path()).filePath(QStringLiteral("out/table.csv")));
        ASSERT_TRUE(table.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(table.readAll());
        EXPECT_FALSE(text.contains(QStringLiteral("inf"), Qt::CaseInsensitive) ||
                     text.contains(QStringLiteral("nan"), Qt::CaseInsensitive))
            << text.toStdString();
        EXPECT_TRUE(text.front().isDigit() || text.front() == QLatin1Char('-')) << text.toStdString();
    }
}

// An addition the single holds only as another number is named on standard error, as the gradation
// window names it, and the table is that of the single in force; one it holds is taken silently.
TEST(CliExport, AnAdditionKeptAsAnotherSingleIsSaid)
{
    QTemporaryDir dir;
    const QString bright = writeFrames(dir, QStringLiteral("bright"), {200, 100, 0, 60});
    const auto exported = [&](const char* addition) {
        const ToolRun r = exportMap(dir, bright, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--addition"),
                                                  QString::fromLatin1(addition)});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        QFile table(QDir(dir.path()).filePath(QStringLiteral("out/table.csv")));
        EXPECT_TRUE(table.open(QIODevice::ReadOnly));
        return std::pair{r.err, table.readAll()};
    };
    const struct {
        const char* typed;
        const char* inForce;  // the addition in force as the gradation window writes it
        float kept;
    } cases[] = {{"16777217", "16777216", 16777216.0f}, {"1000000.1", "1000000.125", 1000000.125f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto [said, table] = exported(c.typed);
        EXPECT_EQ(said, QString::fromStdString(sv::keptAdditionText(1, c.typed, c.kept, '.')) + QStringLiteral("\n"));
        EXPECT_TRUE(said.contains(QStringLiteral("хранится как %1. Действует добавка %1.").arg(QString::fromLatin1(c.inForce))))
            << said.toStdString();
        const auto [quiet, same] = exported(c.inForce);
        EXPECT_TRUE(quiet.isEmpty()) << quiet.toStdString();
        EXPECT_EQ(table, same);
    }
    for (const char* held : {"12.5", "0.1", "1e-6", "-1.5e9"}) EXPECT_TRUE(exported(held).first.isEmpty()) << held;
}

// The synthesis reads colour frames without a rule under the mean, the rule the brightness-rule
// dialog proposes, as every other command does: the frame it writes is the one --rule 4 writes.
TEST(CliGreyRule, TheSynthesisTakesTheProposedRuleAsTheOtherCommands)
{
    QTemporaryDir dir;
    writeColourFrames(dir, QStringLiteral("colour"),
                      {QColor(30, 200, 90), QColor(120, 100, 10), QColor(250, 0, 40), QColor(5, 60, 160)});
    const auto synth = [&](const QStringList& options) {
        const QString out = QDir(dir.path()).filePath(QStringLiteral("made.bmp"));
        QFile::remove(out);
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("colour/"));
        const CliRun r = runCli(QStringList{QStringLiteral("synth"), QStringLiteral("1"), folder + QStringLiteral("p45.bmp"),
                                            folder + QStringLiteral("p90.bmp"), folder + QStringLiteral("p135.bmp"), out} +
                                options);
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        QFile made(out);
        EXPECT_TRUE(made.open(QIODevice::ReadOnly));
        return made.readAll();
    };
    const QByteArray proposed = synth({});
    ASSERT_FALSE(proposed.isEmpty());
    EXPECT_EQ(proposed, synth({QStringLiteral("--rule"), QStringLiteral("4")}));
    EXPECT_NE(proposed, synth({QStringLiteral("--rule"), QStringLiteral("7")}));
}

// A rectangle is four whole numbers and nothing more: a text that would read as another rectangle
// (a letter or a fraction after a corner) is refused, not cut short.
TEST(CliExport, TakesARectangleOnlyAsItIsWritten)
{
    QTemporaryDir dir;
    const QString frames = writeFrames(dir, QStringLiteral("rect"), {200, 100, 0, 60});
    for (const char* rect : {"1,1,3,3x", "1,1,3,3.5", "1,1,3", "1,1,3,3,", "1;1;3;3", "1,1,3,99999999999"}) {
        const ToolRun r = exportMap(dir, frames, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--rect"),
                                                  QString::fromLatin1(rect)});
        EXPECT_NE(r.code, 0) << rect;
        EXPECT_TRUE(r.err.contains(QStringLiteral("--rect takes X1,Y1,X2,Y2"))) << rect << r.err.toStdString();
    }
    EXPECT_EQ(exportMap(dir, frames, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--rect"),
                                      QStringLiteral("1,1,3,3")}).code,
              0);
}

// The project reader refuses the addition line that the windows would refuse, naming the line, and
// the weights option takes the grey-rule dialog's rule.
TEST(CliProject, RefusesAnAdditionOrWeightsThatWouldMakeIntensitiesInfinite)
{
    QTemporaryDir dir;
    sv::testing::copySamples(dir.path());
    QFile sample(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    ASSERT_TRUE(text.contains("Добавка к яркости = 0.000"));
    const auto run = [&](const QByteArray& project, const QStringList& options) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("edited.txp"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(project);
        f.close();
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), QStringList{QStringLiteral("project"), path} + options);
        EXPECT_TRUE(cli.waitForFinished(60000));
        return std::pair{cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError())};
    };
    const QByteArray huge = "Добавка к яркости = 3" + QByteArray(38, '0');
    const auto [hugeCode, hugeSaid] = run(QByteArray(text).replace("Добавка к яркости = 0.000", huge), {});
    EXPECT_NE(hugeCode, 0);
    EXPECT_TRUE(hugeSaid.contains(QStringLiteral("ошибка №6"))) << hugeSaid.toStdString();
    EXPECT_TRUE(hugeSaid.contains(QString::fromUtf8(huge))) << hugeSaid.toStdString();
    EXPECT_FALSE(hugeSaid.contains(QStringLiteral("ObjectBrightnessAddition=3e+38"))) << hugeSaid.toStdString();

    // A number too small to hold would read as 0: refused as the command line's --addition is.
    const QByteArray tiny = "Добавка к яркости = 1e-400";
    const auto [tinyCode, tinySaid] = run(QByteArray(text).replace("Добавка к яркости = 0.000", tiny), {});
    EXPECT_NE(tinyCode, 0);
    EXPECT_TRUE(tinySaid.contains(QStringLiteral("ошибка №6"))) << tinySaid.toStdString();
    EXPECT_TRUE(tinySaid.contains(QStringLiteral("слишком мало по модулю"))) << tinySaid.toStdString();

    const QByteArray outside = "Добавка к яркости = 1500000001";
    const auto [outsideCode, outsideSaid] = run(QByteArray(text).replace("Добавка к яркости = 0.000", outside), {});
    EXPECT_NE(outsideCode, 0);
    EXPECT_TRUE(outsideSaid.contains(QStringLiteral("0 или по модулю от 0.000001 до 1500000000")) ||
                outsideSaid.contains(QStringLiteral("0 или по модулю от 0,000001 до 1500000000")))
        << outsideSaid.toStdString();

    // Weights outside their range (0, or a magnitude from 10^-6 to 6·10^5), numbers too large to store
    // at all among them.
    for (const QString& weights : {QStringLiteral("3e38,0,0"), QStringLiteral("0,1e39,0"), QStringLiteral("0,0,-4e38"),
                                   QString(400, QLatin1Char('9')) + QStringLiteral(",0,0"), QStringLiteral("600001,0,0"),
                                   QStringLiteral("0,0.0000009,0"), QStringLiteral("1e-30,1,1"), QStringLiteral("1e-400,1,1"),
                                   QStringLiteral("0,-1e-400,1")}) {
        const auto [weightsCode, weightsSaid] = run(text, {QStringLiteral("--weights"), weights});
        EXPECT_NE(weightsCode, 0) << weights.toStdString();
        EXPECT_TRUE(weightsSaid.contains(QStringLiteral("each weight is 0 or a magnitude from 0.000001 to 600000")))
            << weightsSaid.toStdString();
    }
    for (const QString& weights : {QStringLiteral("0.2,0.7,0.1"), QStringLiteral("600000,0.000001,-0.000001")}) {
        const auto [usualCode, usualSaid] = run(text, {QStringLiteral("--weights"), weights});
        EXPECT_EQ(usualCode, 0) << usualSaid.toStdString();
    }
}

// A project's addition the single keeps as another number is said with the project's messages, in
// the gradation window's words; the sample's own addition says nothing.
TEST(CliProject, AnAdditionKeptAsAnotherSingleIsSaid)
{
    QTemporaryDir dir;
    sv::testing::copySamples(dir.path());
    QFile sample(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
    ASSERT_TRUE(sample.open(QIODevice::ReadOnly));
    const QByteArray text = sample.readAll();
    ASSERT_TRUE(text.contains("Добавка к яркости = 0.000"));
    const auto said = [&](const QByteArray& addition) {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("edited.txp"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(text).replace("Добавка к яркости = 0.000", "Добавка к яркости = " + addition));
        f.close();
        const CliRun r = runCli({QStringLiteral("project"), path});
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        return r.said;
    };
    const QString kept = said("16777217");
    EXPECT_TRUE(kept.contains(QStringLiteral("message.notice=Добавка к яркости: Добавка к яркости объекта № 1 в проекте равна "
                                             "16777217; с одинарной точностью она хранится как 16777216. Действует добавка "
                                             "16777216.\n")))
        << kept.toStdString();
    EXPECT_TRUE(kept.contains(QStringLiteral("ObjectBrightnessAddition=16777216"))) << kept.toStdString();
    for (const QByteArray& held : {QByteArray("0.000"), QByteArray("16777216"), QByteArray("12.5")})
        EXPECT_FALSE(said(held).contains(QStringLiteral("хранится как"))) << held.toStdString();
}

// Both one-pixel tools say on standard error which lines' additions the single keeps as another
// number, numbered as they are read; their result lines are those of the additions in force.
TEST(CliPixelInfo, AnAdditionKeptAsAnotherSingleIsSaidOnStandardError)
{
    const QByteArray lines = "0 200 150 40 90\n16777217 200 150 40 90\n1000000.1 200 150 40 90\n16777216 200 150 40 90\n"
                             "16777217 1 2\n";
    const std::string expected =
        sv::keptAdditionText("Добавка к яркости в строке 2", "16777217", 16777216.0f, '.') + "\n" +
        sv::keptAdditionText("Добавка к яркости в строке 3", "1000000.1", 1000000.125f, '.') + "\n";
    const std::vector<std::pair<QString, QStringList>> tools = {
        {QStringLiteral(STOKESVIEW_PIXEL), {}}, {QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("pixelinfo")}}};
    for (const auto& [program, arguments] : tools) {
        SCOPED_TRACE((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).toStdString());
        QProcess tool;
        tool.start(program, arguments);
        ASSERT_TRUE(tool.waitForStarted(60000));
        tool.write(lines);
        tool.closeWriteChannel();
        ASSERT_TRUE(tool.waitForFinished(60000));
        EXPECT_EQ(tool.readAllStandardError().toStdString(), expected);
        const QList<QByteArray> out = tool.readAllStandardOutput().split('\n');
        // The short line is refused and tells nothing of its addition.
        EXPECT_TRUE(std::any_of(out.begin(), out.end(), [](const QByteArray& l) { return l.startsWith("error:"); }));
    }
}

// Both one-pixel tools answer every line, a line that does not read with "error: …" in its place,
// and exit with 1 when they answered one so.
TEST(CliPixelInfo, AnUnreadableLineIsAnsweredInItsPlaceAndEndsWithExit1)
{
    const std::vector<std::pair<QString, QStringList>> tools = {
        {QStringLiteral(STOKESVIEW_PIXEL), {}}, {QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("pixelinfo")}}};
    const struct {
        QByteArray lines;
        int exit;
        std::vector<bool> refused;  // per answer, in order
    } rows[] = {
        {"abc\n", 1, {true}},
        {"0 200 150 40 90\n", 0, {false}},
        {"0 200 150 40 90\nabc\n0 200 150 40 90\n", 1, {false, true, false}},
        {"0 200 150 40 90\n0 200 150\n", 1, {false, true}},
        {"", 0, {}},
    };
    for (const auto& [program, arguments] : tools)
        for (const auto& row : rows) {
            SCOPED_TRACE((program + QLatin1Char(' ') + arguments.join(QLatin1Char(' '))).toStdString() + " < " +
                         row.lines.toStdString());
            QProcess tool;
            tool.start(program, arguments);
            ASSERT_TRUE(tool.waitForStarted(60000));
            tool.write(row.lines);
            tool.closeWriteChannel();
            ASSERT_TRUE(tool.waitForFinished(60000));
            EXPECT_EQ(tool.exitCode(), row.exit);
            // stokesview-pixel answers a line with a line, pixelinfo with a report that an empty line ends.
            const QString separator = arguments.isEmpty() ? QStringLiteral("\n") : QStringLiteral("\n\n");
            std::vector<bool> refused;
            for (const QString& answer : QString::fromUtf8(tool.readAllStandardOutput()).split(separator, Qt::SkipEmptyParts))
                refused.push_back(answer.startsWith(QStringLiteral("error:")));
            EXPECT_EQ(refused, row.refused);
        }
}

// The pixel tool reads a pixel of the large intensities accepted weights give as the same pixel
// scaled down, and refuses numbers too large to store and intensities beyond those weights give, or
// below the smallest level one of them gives.
TEST(CliPixelInfo, ReadsLargeIntensitiesAsTheSamePixelScaledDown)
{
    QProcess cli;
    cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("pixelinfo")});
    ASSERT_TRUE(cli.waitForStarted(60000));
    cli.write("0 200 150 40 90\n0 2e7 1.5e7 4e6 9e6\n0 1e39 1 1 1\n0 1 1 1 " + QByteArray(400, '9') +
              "\n0 2e20 1.5e20 4e19 9e19\n0 1e-30 0 0 0\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_NE(cli.exitCode(), 0);
    const QList<QByteArray> pixels = cli.readAllStandardOutput().split('\n');
    QList<QByteArray> degrees, refusals, outside;
    for (const QByteArray& line : pixels) {
        if (line.startsWith("FormPolarizInfo.Label19=")) degrees << line;
        if (line.startsWith("error: too large")) refusals << line;
        if (line.startsWith("error: an intensity is outside 0 or a magnitude from 0.000001 to 500000000")) outside << line;
    }
    ASSERT_EQ(degrees.size(), 2);
    EXPECT_EQ(degrees[0], QByteArray("FormPolarizInfo.Label19=Степень линейной поляризации = 0.712"));
    EXPECT_EQ(degrees[1], degrees[0]);
    // 400 nines are beyond a double; 1e39, 2e20 and 1e-30 are numbers, outside the intensities' range.
    EXPECT_EQ(refusals.size(), 1);
    EXPECT_EQ(outside.size(), 3);
}

// Polarizer angles: one beyond the angles a window takes (10^4° in radians) is refused on the
// command line as in the windows, and one within is folded as the window stores it.
TEST(CliPixelInfo, RefusesAPolarizerAngleBeyondRangeAndFoldsTheOthers)
{
    const auto run = [](const QString& angle) {
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("pixelinfo"), QStringLiteral("--polarizer-angle"), angle});
        EXPECT_TRUE(cli.waitForStarted(60000));
        cli.write("0 200 150 40 90\n");
        cli.closeWriteChannel();
        EXPECT_TRUE(cli.waitForFinished(60000));
        return std::pair{cli.exitCode(), QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError())};
    };
    for (const QString& angle : {QStringLiteral("1e39"), QStringLiteral("-174.54"), QStringLiteral("inf"),
                                 QStringLiteral("nan"), QString(400, QLatin1Char('9'))}) {
        const auto [code, said] = run(angle);
        EXPECT_NE(code, 0) << angle.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("--polarizer-angle takes an angle in radians of a magnitude up to 174.532925")))
            << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("Угол поляризатора"))) << said.toStdString();
    }
    const auto [code, said] = run(QStringLiteral("2"));
    EXPECT_EQ(code, 0) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Угол поляризатора = -1.142рад. = -65.408°"))) << said.toStdString();
}

// The gradation samples on standard input are read as written: a letter after a level, a fifth
// number, a fraction or a level beyond the 256 the correction knows refuse the run and name the
// line, rather than being read as another sample or silently left out.
TEST(CliGradation, ReadsASampleLineOnlyAsItIsWritten)
{
    const auto run = [](const QByteArray& first) {
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("gradation")});
        EXPECT_TRUE(cli.waitForStarted(60000));
        cli.write(first + "\n100 120 130 140\n");
        cli.closeWriteChannel();
        EXPECT_TRUE(cli.waitForFinished(60000));
        return std::pair{cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
    };
    for (const char* line : {"10 20 30 40x", "10 20 30 40 50", "10 20 30", "10 20 30 40.5", "10 20 30 256", "-1 20 30 40",
                             "10 20 30 0x10", "10 20 30 nan"}) {
        const auto [code, said] = run(line);
        EXPECT_NE(code, 0) << line;
        EXPECT_TRUE(said.contains(QStringLiteral("error: line 1: four whole levels 0..255 expected"))) << line << said.toStdString();
    }
    for (const char* line : {"10 20 30 40", "10\t20 30 40\r", "1e1 20 30 40.0", "0 255 0 255"}) {
        const auto [code, said] = run(line);
        EXPECT_EQ(code, 0) << line << said.toStdString();
    }
}

// The sample generator takes its numbers as written and within what it can make: a fraction, a
// hexadecimal or an exponent is no size, a size or seed beyond an int is not cut to one, and a noise
// or an index that is no number (or one whose squares would overflow) writes no frames.
TEST(SampleGenerator, TakesItsNumbersOnlyAsWritten)
{
    QTemporaryDir dir;
    const auto run = [&dir](const QStringList& options) {
        const QString out = QDir(dir.path()).filePath(QStringLiteral("gen"));
        QDir(out).removeRecursively();
        QProcess gen;
        gen.start(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                  QStringList{QStringLiteral("--width"), QStringLiteral("8"), QStringLiteral("--height"), QStringLiteral("6")} +
                      options + QStringList{QStringLiteral("--out"), out});
        EXPECT_TRUE(gen.waitForFinished(60000));
        return std::pair{gen.exitCode(), QFile::exists(QDir(out).filePath(QStringLiteral("sphere_0_pol.bmp")))};
    };
    const QStringList refused[] = {
        {"--width", "4000.7"}, {"--width", "0x20"}, {"--width", "1e10"}, {"--height", "nan"}, {"--height", "0"},
        {"--frames", "4.9"},   {"--frames", "5"},   {"--seed", "-1"},    {"--seed", "1e20"},  {"--seed", "4294967296"},
        {"--noise", "nan"},    {"--noise", "inf"},  {"--noise", "-1"},   {"--noise", "1e-400"}, {"--index", "1"},
        {"--index", "1e200"},  {"--index", "1.5x"}, {"--shift", "2=99999999999,0"}, {"--shift", "2=1.5,0"},
    };
    for (const QStringList& options : refused) {
        const auto [code, wrote] = run(options);
        EXPECT_EQ(code, 2) << options.join(QLatin1Char(' ')).toStdString();
        EXPECT_FALSE(wrote) << options.join(QLatin1Char(' ')).toStdString();
    }
    const QStringList accepted[] = {{"--seed", "4294967295"}, {"--noise", "0"}, {"--noise", "1e-3"}, {"--index", "2.5"},
                                    {"--frames", "6"},         {"--shift", "2=-3,1"}};
    for (const QStringList& options : accepted) {
        const auto [code, wrote] = run(options);
        EXPECT_EQ(code, 0) << options.join(QLatin1Char(' ')).toStdString();
        EXPECT_TRUE(wrote) << options.join(QLatin1Char(' ')).toStdString();
    }
}

// Every whole-number and character option of the command line at its ends: the ends are taken,
// one past them is refused with a text that names the ends the option keeps, and a number that
// reads as another (a seed past 2^32, a rule of 65540) is refused rather than taken as that other.
TEST(CliOptions, EveryOptionsEndsAreTakenAndOnePastThemRefusedByName)
{
    QTemporaryDir dir;
    const QString grey = writeFrames(dir, QStringLiteral("grey"), {200, 100, 0, 60});
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    const QString p45 = QDir(dir.path()).filePath(QStringLiteral("grey/p45.bmp"));
    const QString p90 = QDir(dir.path()).filePath(QStringLiteral("grey/p90.bmp"));
    const QString p135 = QDir(dir.path()).filePath(QStringLiteral("grey/p135.bmp"));
    const QString made = QDir(dir.path()).filePath(QStringLiteral("made"));
    sv::testing::copySamples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("samples/recognition.txp"));
    const QStringList exportGrey{QStringLiteral("export"), grey, QStringLiteral("--out"), out};
    const QStringList mapGrey{QStringLiteral("map"), grey, QStringLiteral("--out"), out};
    const QStringList train{QStringLiteral("train"), project, QStringLiteral("--out"), out};
    const struct {
        QStringList command;
        QStringList options;
        const char* refusal;  // nullptr: taken
    } rows[] = {
        {exportGrey, {"--threads", "0"}, nullptr},
        {exportGrey, {"--threads", "1024"}, nullptr},
        {exportGrey, {"--threads", "1025"}, "--threads takes a whole number from 0 to 1024, not \"1025\""},
        {exportGrey, {"--threads", "-1"}, "--threads takes a whole number from 0 to 1024"},
        {exportGrey, {"--decimal", ","}, nullptr},
        {exportGrey, {"--decimal", "."}, nullptr},
        {exportGrey, {"--decimal", ";"}, "--decimal takes \".\" or \",\", not \";\""},
        {exportGrey, {"--decimal", "e"}, "--decimal takes \".\" or \",\""},
        {exportGrey, {"--decimal", ""}, "--decimal needs a value"},
        {exportGrey, {"--mode", "0"}, nullptr},
        {exportGrey, {"--mode", "64"}, nullptr},
        {exportGrey, {"--mode", "-1"}, "--mode takes a whole number from 0 to 64, not \"-1\""},
        {exportGrey, {"--mode", "65"}, "--mode takes a whole number from 0 to 64"},
        {exportGrey, {"--mode", "4294967296"}, "--mode takes a whole number from 0 to 64"},
        {exportGrey, {"--mode", "1.0"}, "--mode takes a whole number from 0 to 64"},
        {exportGrey, {"--marking", "1"}, nullptr},
        {exportGrey, {"--marking", "9"}, nullptr},
        {exportGrey, {"--marking", "0"}, "--marking takes a whole number from 1 to 9"},
        {exportGrey, {"--marking", "10"}, "--marking takes a whole number from 1 to 9"},
        {exportGrey, {"--saturation-range", "0.01"}, nullptr},
        {exportGrey, {"--saturation-range", "1"}, nullptr},
        {exportGrey, {"--saturation-range", "0.0099"}, "--saturation-range takes a number from 0.01 to 1, not \"0.0099\""},
        {exportGrey, {"--saturation-range", "1.001"}, "--saturation-range takes a number from 0.01 to 1"},
        {exportGrey, {"--saturation-range", "nan"}, "--saturation-range takes a number from 0.01 to 1"},
        // Read as the other real options are: C notation and nothing else.
        {exportGrey, {"--saturation-range", "5e-1"}, nullptr},
        {exportGrey, {"--saturation-range", "0x0.8"}, "--saturation-range takes a number from 0.01 to 1, not \"0x0.8\""},
        {exportGrey, {"--saturation-range", "inf"}, "--saturation-range takes a number from 0.01 to 1"},
        {exportGrey, {"--saturation-range", "0,5"}, "--saturation-range takes a number from 0.01 to 1"},
        {exportGrey, {"--saturation-range", "0.5 "}, "--saturation-range takes a number from 0.01 to 1"},
        {exportGrey, {"--saturation-range", "1e-400"}, "--saturation-range takes a number from 0.01 to 1"},
        {exportGrey, {"--rect", "1,1,4,4"}, nullptr},
        {exportGrey, {"--rect", "4,4,1,1"}, nullptr},
        {exportGrey, {"--rect", "0,1,4,4"}, "--rect takes X1,Y1,X2,Y2, pixels of the image from 1,1 to 4,4, not \"0,1,4,4\""},
        {exportGrey, {"--rect", "1,1,5,4"}, "--rect takes X1,Y1,X2,Y2"},
        {exportGrey, {"--rect", "1,1,4"}, "--rect takes X1,Y1,X2,Y2"},
        {exportGrey, {"--rect", "1,1,4,4x"}, "--rect takes X1,Y1,X2,Y2"},
        {exportGrey, {"--rect", "1,1,4,99999999999"}, "--rect takes X1,Y1,X2,Y2"},
        {exportGrey, {"--intensity-as-brightness", "1"}, nullptr},
        {exportGrey, {"--intensity-as-brightness", "2"}, "--intensity-as-brightness takes a whole number from 0 to 1"},
        {exportGrey, {"--ellipticity-as-brightness", "-1"}, "--ellipticity-as-brightness takes a whole number from 0 to 1"},
        {exportGrey, {"--mode", "56", "--angle", "174.532925"}, nullptr},
        {exportGrey, {"--mode", "56", "--angle", "-174.532925"}, nullptr},
        {exportGrey, {"--mode", "56", "--angle", "174.5329251"}, "a magnitude up to 174.532925, not \"174.5329251\""},
        {exportGrey, {"--rule", "4"}, nullptr},
        {exportGrey, {"--rule", "7"}, nullptr},
        {exportGrey, {"--rule", "3"}, "--rule takes 4 (the mean), 5 (the largest component), 6 (the weighted sum, with --weights) or 7 (red), not \"3\""},
        {exportGrey, {"--rule", "8"}, "--rule takes 4 (the mean)"},
        {exportGrey, {"--rule", "65540"}, "--rule takes 4 (the mean)"},
        {mapGrey, {"--mode", "64"}, nullptr},
        {mapGrey, {"--mode", "65"}, "--mode takes a whole number from 0 to 64"},
        {mapGrey, {"--mode", "1", "--strip-width", "11"}, nullptr},
        {mapGrey, {"--mode", "1", "--strip-width", "2000"}, nullptr},
        {mapGrey, {"--mode", "1", "--strip-width", "10"}, "--strip-width takes a whole number from 11 to 2000"},
        {mapGrey, {"--mode", "1", "--strip-width", "2001"}, "--strip-width takes a whole number from 11 to 2000"},
        {mapGrey, {"--mode", "0", "--marking", "0"}, "--marking takes a whole number from 1 to 9"},
        {mapGrey, {"--mode", "0", "--saturation-range", "0.005"}, "--saturation-range takes a number from 0.01 to 1"},
        {{QStringLiteral("shift"), grey}, {"--reference", "4"}, nullptr},
        {{QStringLiteral("shift"), grey}, {"--reference", "0"}, "--reference takes a whole number from 1 to 4"},
        {{QStringLiteral("shift"), grey}, {"--reference", "5"}, "--reference takes a whole number from 1 to 4"},
        {{QStringLiteral("shift"), grey}, {"--applied", "4=4,-4"}, nullptr},
        {{QStringLiteral("shift"), grey}, {"--applied", "4=5,0"}, "shifts lie within -4..4"},
        {{QStringLiteral("shift"), grey}, {"--at", "4,4"}, nullptr},
        {{QStringLiteral("shift"), grey}, {"--at", "0,1"}, "--at 0,1 lies outside the image of 4 x 4"},
        {{QStringLiteral("shift"), grey}, {"--measure", "D"}, "measure D needs the compensator frames"},
        {{QStringLiteral("shift"), grey}, {"--measure", "E"}, "--measure takes A, B, C or D, not E"},
        {{QStringLiteral("synth"), QStringLiteral("1"), p45, p90, p135, made}, {}, nullptr},
        {{QStringLiteral("synth"), QStringLiteral("0"), p45, p90, p135, made}, {}, "SLOT is 1..4"},
        {{QStringLiteral("synth"), QStringLiteral("5"), p45, p90, p135, made}, {}, "SLOT is 1..4"},
        {{QStringLiteral("pixelinfo")}, {"--separator", ","}, nullptr},
        {{QStringLiteral("pixelinfo")}, {"--separator", ";"}, "--separator takes \".\" or \",\", not \";\""},
        {{QStringLiteral("pixelinfo")}, {"--depth", "16"}, nullptr},
        {{QStringLiteral("pixelinfo")}, {"--depth", "12"}, "--depth takes 8 or 16"},
        {train, {"--seed", "0", "--accepted", "1"}, nullptr},
        {train, {"--seed", "4294967295", "--accepted", "1", "--seconds-per-iteration", "60", "--no-change-limit", "0"}, nullptr},
        {train, {"--seed", "4294967296"}, "--seed takes a whole number from 0 to 4294967295"},
        {train, {"--accepted", "1", "--start", "2024-02-29T23:59:59"}, nullptr},
        {train, {"--start", "2023-02-29T12:00"}, "--start wants a local time as YYYY-MM-DDThh:mm"},
        {train, {"--start", "2024-06-01T24:00"}, "--start wants a local time as YYYY-MM-DDThh:mm"},
        {train, {"--seed", "-1"}, "--seed takes a whole number from 0 to 4294967295"},
        {train, {"--accepted", "0"}, "--accepted takes a whole number from 1 to "},
        {train, {"--accepted", "-5"}, "--accepted takes a whole number from 1 to "},
        {train, {"--seconds-per-iteration", "60.001"}, "--seconds-per-iteration takes a number above 0 and up to 60"},
        {train, {"--seconds-per-iteration", "0"}, "--seconds-per-iteration takes a number above 0 and up to 60"},
        {train, {"--no-change-limit", "-1"}, "--no-change-limit takes a whole number from 0 to "},
        // An option given twice is said to be, whatever its kind and the subcommand; one given
        // without its value, or a flag with one, is named as such, not as unknown.
        {exportGrey, {"--mode", "1", "--mode", "2"}, "--mode is given more than once"},
        {exportGrey, {"--mode=1", "--mode", "1"}, "--mode is given more than once"},
        {exportGrey, {"--mark", "--mark"}, "--mark is given more than once"},
        {exportGrey, {"--weights", "1,1,1", "--weights", "1,1,1"}, "--weights is given more than once"},
        {exportGrey, {"--saturation-range", "0.5", "--saturation-range", "0.7"}, "--saturation-range is given more than once"},
        {exportGrey, {"--mode"}, "--mode needs a value"},
        // One followed, as typed, by another option or by the frame has no value, whichever option
        // is taken first.
        {{QStringLiteral("export")}, {"--mode", "--out", out, grey}, "--mode needs a value"},
        {{QStringLiteral("export")}, {"--mode", "--mark", grey}, "--mode needs a value"},
        {{QStringLiteral("export")}, {"--out", "--threads", "2", grey, "--mode", "3"}, "--out needs a value"},
        {{QStringLiteral("train")}, {"--seed", "--out", out, project}, "--seed needs a value"},
        // Named before what follows from it: a pair missing its half, a rule missing its weights.
        {{QStringLiteral("export")}, {"--mode", "3", "--k135", grey, "--k45", "--out", out, grey}, "--k45 needs a value"},
        {exportGrey, {"--k135", grey, "--k45"}, "--k45 needs a value"},
        {{QStringLiteral("synth"), QStringLiteral("1"), p45, p90, p135, made}, {"--weights", "--rule", "6"},
         "--weights needs a value"},
        {exportGrey, {"--mark=1"}, "--mark takes no value"},
        {exportGrey, {"--colour", "1"}, "unknown option --colour"},
        {mapGrey, {"--mode", "0", "--marking", "2", "--marking", "2"}, "--marking is given more than once"},
        {{QStringLiteral("shift"), grey}, {"--rule", "4", "--rule", "7"}, "--rule is given more than once"},
        {{QStringLiteral("shift"), grey}, {"--applied", "4=1,0", "--applied", "3=0,0"}, nullptr},
        {{QStringLiteral("shift"), grey}, {"--applied", "4=1,0", "--applied", "4=-1,0"}, "--applied 4 is given more than once"},
        {{QStringLiteral("synth"), QStringLiteral("1"), p45, p90, p135, made}, {"--rule", "4", "--rule", "4"},
         "--rule is given more than once"},
        {{QStringLiteral("pixelinfo")}, {"--depth", "8", "--depth", "16"}, "--depth is given more than once"},
        {{QStringLiteral("gradation")}, {"--threads", "1", "--threads", "2"}, "--threads is given more than once"},
        {{QStringLiteral("project"), project}, {"--out", out, "--out", out}, "--out is given more than once"},
        {train, {"--seed", "1", "--seed", "1"}, "--seed is given more than once"},
        // A common option the command has no use for is refused as unknown, as pixelinfo refuses
        // them all.
        {{QStringLiteral("shift"), grey}, {"--threads", "2"}, nullptr},
        {{QStringLiteral("shift"), grey}, {"--out", out}, "unknown option --out"},
        {{QStringLiteral("shift"), grey}, {"--out", "."}, "unknown option --out"},
        {{QStringLiteral("shift"), grey}, {"--decimal", ","}, "unknown option --decimal"},
        {{QStringLiteral("synth"), QStringLiteral("1"), p45, p90, p135, made}, {"--decimal", ","}, "unknown option --decimal"},
        {{QStringLiteral("pixelinfo")}, {"--threads", "2"}, "unknown option --threads"},
        {{QStringLiteral("pixelinfo")}, {"--out", out}, "unknown option --out"},
    };
    for (const auto& row : rows) {
        const QStringList arguments = row.command + row.options;
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), arguments);
        ASSERT_TRUE(cli.waitForStarted(60000));
        if (row.command.front() == QStringLiteral("pixelinfo")) cli.write("0 200 150 40 90\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(120000));
        const QString said = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
        if (!row.refusal) {
            EXPECT_EQ(cli.exitCode(), 0) << said.toStdString();
            continue;
        }
        EXPECT_NE(cli.exitCode(), 0);
        EXPECT_TRUE(said.contains(QString::fromUtf8(row.refusal))) << said.toStdString();
    }
}

// Grey frames of 40 × 40 pixels of three textures with I(0°) + I(90°) = I(45°) + I(135°), the 135°
// frame showing its pixel (x, y) at (x + 1, y): the shift the frame-shift window shows as «Сдвиг
// кадра на (-1; 0)».
TEST(CliShift, ShiftsArePrintedAndAppliedAsTheWindowShowsThem)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("t"));
    const auto texture = [](int n, int x, int y) { return 50 + (x * 7919 + y * 104729 + x * y * 31 + n * 65537) % 51; };
    const char* angles[] = {"0", "45", "90", "135"};
    for (int k = 0; k < 4; ++k) {
        QImage frame(40, 40, QImage::Format_RGB888);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                const int v = k == 0   ? texture(1, x, y) + texture(3, x, y) - texture(2, x, y)
                              : k == 3 ? texture(3, std::max(x - 1, 0), y)
                                       : texture(k, x, y);
                frame.setPixel(x, y, qRgb(v, v, v));
            }
        ASSERT_TRUE(frame.save(QDir(dir.path()).filePath(QStringLiteral("t/t_%1_pol.bmp").arg(QLatin1String(angles[k]))), "BMP"));
    }
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("t/t_0_pol.bmp"));
    EXPECT_EQ(sv::shiftCaption(1, 0), "Сдвиг кадра на (-1; 0)");
    const CliRun search = runCli({QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1")});
    ASSERT_EQ(search.code, 0) << search.said.toStdString();
    EXPECT_TRUE(search.said.contains(QStringLiteral("measure=A value=0\n1=0,0\n2=0,0\n3=0,0\n4=-1,0\n"))) << search.said.toStdString();
    const auto measureA = [&](const QString& shift) {
        const CliRun r = runCli({QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1"),
                                 QStringLiteral("--applied"), shift});
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        return r.said.section(QLatin1Char('\n'), 0, 0);
    };
    EXPECT_EQ(measureA(QStringLiteral("4=-1,0")), QStringLiteral("A=0"));
    EXPECT_NE(measureA(QStringLiteral("4=1,0")), QStringLiteral("A=0"));
}

// Sample frames of known shifts with one pixel of the 0° frame, in a corner far from the fragment,
// made pure red: every weight set whose grey step is 1 gives the frames the levels of 1, 0, 0 but at
// that pixel, and finds 1, 0, 0's shifts and values by every measure (the red pixel once made
// 10, -9, 0 count ten times finer and 100, -99, 0 round measure A to 0). Without a rule the colour
// frames are read under the mean, as the other subcommands read them and as a window's
// brightness-rule dialog proposes before its frame-shift tool opens.
TEST(CliShift, OneRedPixelMovesNoShiftAndColourFramesWithoutARuleTakeTheMean)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("s"));
    QProcess gen;
    gen.start(QStringLiteral(STOKESVIEW_SAMPLEGEN),
              {QStringLiteral("--format"), QStringLiteral("bmp24"), QStringLiteral("--width"), QStringLiteral("120"),
               QStringLiteral("--height"), QStringLiteral("90"), QStringLiteral("--shift"), QStringLiteral("2=1,-1"),
               QStringLiteral("--shift"), QStringLiteral("3=-2,1"), QStringLiteral("--shift"), QStringLiteral("4=2,2"),
               QStringLiteral("--out"), folder});
    ASSERT_TRUE(gen.waitForFinished(60000));
    ASSERT_EQ(gen.exitCode(), 0);
    const QString frame0 = QDir(folder).filePath(QStringLiteral("sphere_0_pol.bmp"));
    {
        // The first pixel the file stores (its bottom-left corner), blue, green, red: pure red.
        QFile f(frame0);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        ASSERT_GT(bytes.size(), 60);
        const auto offset = static_cast<int>(static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8);
        bytes[offset] = 0;
        bytes[offset + 1] = 0;
        bytes[offset + 2] = static_cast<char>(255);
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const auto search = [&](const QStringList& rule, const char* measure) {
        const CliRun r = runCli(QStringList{QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1"),
                                            QStringLiteral("--at"), QStringLiteral("40,60"), QStringLiteral("--measure"),
                                            QString::fromLatin1(measure)} +
                                rule);
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        return r.said;
    };
    for (const char* measure : {"A", "B", "C"}) {
        SCOPED_TRACE(measure);
        const QString red = search({QStringLiteral("--weights"), QStringLiteral("1,0,0")}, measure);
        if (measure[0] == 'A') {
            EXPECT_TRUE(red.contains(QStringLiteral("\n3=2,1\n4=-2,2\n"))) << red.toStdString();
            EXPECT_FALSE(red.contains(QStringLiteral("value=0\n"))) << red.toStdString();
        }
        for (const char* w : {"10,-9,0", "100,-99,0", "3,-1,-1", "2,-0.5,-0.5"})
            EXPECT_EQ(search({QStringLiteral("--weights"), QString::fromLatin1(w)}, measure), red) << w;
    }
    // Tinted rows of the 0° frame (red raised by 60): without a rule the whole-image measures of
    // the shifts are those of the mean, not of red.
    {
        QFile f(frame0);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const auto offset = static_cast<int>(static_cast<unsigned char>(bytes[10]) | static_cast<unsigned char>(bytes[11]) << 8);
        const int rowLength = (3 * 120 + 3) / 4 * 4;
        for (int row = 20; row < 60; ++row)
            for (int x = 0; x < 120; ++x) {
                char& r = bytes[offset + row * rowLength + 3 * x + 2];
                r = static_cast<char>(std::min(255, static_cast<unsigned char>(r) + 60));
            }
        ASSERT_TRUE(f.seek(0));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    const auto applied = [&](const QStringList& rule) {
        const CliRun r = runCli(QStringList{QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1"),
                                            QStringLiteral("--applied"), QStringLiteral("4=-2,2")} +
                                rule);
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        return r.said;
    };
    const QString mean = applied({QStringLiteral("--rule"), QStringLiteral("4")});
    EXPECT_EQ(applied({}), mean);
    EXPECT_NE(applied({QStringLiteral("--rule"), QStringLiteral("7")}), mean);
}

// The samples' levels: a line whose levels are not whole numbers 0..255, or not four, is refused
// with its number rather than left out of the correction without a word.
TEST(CliGradation, RefusesALineThatIsNotFourLevels)
{
    for (const QByteArray& line : {QByteArray("1 2 3 256"), QByteArray("1 2 3 4 5"), QByteArray("1.5 2 3 4"),
                                   QByteArray("1 2 3"), QByteArray("-1 2 3 4")}) {
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("gradation")});
        ASSERT_TRUE(cli.waitForStarted(60000));
        cli.write("10 20 30 40\n\n" + line + "\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(60000));
        EXPECT_NE(cli.exitCode(), 0) << line.toStdString();
        EXPECT_TRUE(cli.readAllStandardError().contains("line 3: four whole levels 0..255 expected"))
            << line.toStdString();
    }
}

// `--out DIR` puts the correction where it says: DIR's «градации.txt», the file the gradation
// window writes, made with its folder; the same 256 lines that go to standard output without it.
TEST(CliGradation, OutWritesTheGradationFileIntoTheFolder)
{
    const QByteArray samples = "10 20 30 40\n100 120 130 140\n60 90 80 70\n";
    const auto run = [&](const QStringList& options) {
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), QStringList{QStringLiteral("gradation")} + options);
        EXPECT_TRUE(cli.waitForStarted(60000));
        cli.write(samples);
        cli.closeWriteChannel();
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return cli.readAllStandardOutput();
    };
    const QByteArray listed = run({});
    ASSERT_EQ(listed.count("\r\n"), 256) << listed.toStdString();
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("новая папка/градации"));
    const QByteArray said = run({QStringLiteral("--out"), folder});
    const QString file = QDir(folder).filePath(QStringLiteral("градации.txt"));
    EXPECT_EQ(QString::fromUtf8(said), QStringLiteral("gradations written to ") + file + QStringLiteral("\n"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), listed);
    // A folder that cannot be made is said, and nothing is written.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("файл")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QProcess cli;
    cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("gradation"), QStringLiteral("--out"), blocker.fileName()});
    ASSERT_TRUE(cli.waitForStarted(60000));
    cli.write(samples);
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_NE(cli.exitCode(), 0);
    EXPECT_TRUE(cli.readAllStandardError().startsWith("error: "));
    EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
}

// An option given an empty value (`--out ''`, `--out=`) is refused as one given without its value,
// whatever the option and the subcommand, before anything is read or written: an empty --out would
// otherwise be the working folder, and an empty value before the 0° frame would be taken for it. So
// is an option given last, or followed by the next option (a word that begins with "--"), which is
// never taken for its value.
TEST(CliOptions, AnEmptyValueIsRefusedAsAValueLeftOut)
{
    QTemporaryDir dir;
    const QString grey = writeFrames(dir, QStringLiteral("grey"), {200, 100, 0, 60});
    sv::testing::copySamples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("samples/recognition.txp"));
    const QString work = QDir(dir.path()).filePath(QStringLiteral("work"));  // the tool's working folder
    ASSERT_TRUE(QDir().mkpath(work));
    const struct {
        QStringList arguments;
        const char* refusal;
    } rows[] = {
        {{"gradation", "--out", ""}, "--out needs a value"},
        {{"gradation", "--out="}, "--out needs a value"},
        {{"gradation", "--out"}, "--out needs a value"},
        {{"gradation", "--threads", ""}, "--threads needs a value"},
        {{"gradation", "--decimal="}, "--decimal needs a value"},
        {{"export", grey, "--out", ""}, "--out needs a value"},
        {{"export", "--rect", "", grey, "--out", work}, "--rect needs a value"},
        {{"export", grey, "--mode=", "--out", work}, "--mode needs a value"},
        {{"export", grey, "--addition", "", "--out", work}, "--addition needs a value"},
        {{"map", grey, "--mode", "1", "--out="}, "--out needs a value"},
        {{"map", grey, "--mode", "1", "--renderer", "", "--out", work}, "--renderer needs a value"},
        {{"export", grey, "--mode", "--out", work}, "--mode needs a value"},
        {{"export", grey, "--out", work, "--mode"}, "--mode needs a value"},
        {{"map", grey, "--mode", "1", "--out", "--angle", "1"}, "--out needs a value"},
        {{"shift", grey, "--applied", ""}, "--applied needs a value"},
        {{"shift", grey, "--weights="}, "--weights needs a value"},
        {{"project", project, "--planes", ""}, "--planes needs a value"},
        {{"project", project, "--planes="}, "--planes needs a value"},
        {{"train", project, "--recognise", ""}, "--recognise needs a value"},
        {{"train", project, "--start=", "--accepted", "1"}, "--start needs a value"},
        {{"pixelinfo", "--depth", ""}, "--depth needs a value"},
        {{"pixelinfo", "--polarizer-angle="}, "--polarizer-angle needs a value"},
        // Given once with a value and once without, it is given twice.
        {{"gradation", "--out=", "--out", work}, "--out is given more than once"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.setWorkingDirectory(work);
        cli.start(QStringLiteral(STOKESVIEW_CLI), row.arguments);
        ASSERT_TRUE(cli.waitForStarted(60000));
        cli.write(row.arguments.front() == QStringLiteral("pixelinfo") ? "0 200 150 40 90\n" : "10 20 30 40\n100 120 130 140\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(cli.readAllStandardError()), QStringLiteral("error: ") + QString::fromUtf8(row.refusal) + "\n");
        EXPECT_TRUE(cli.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(QDir(work).isEmpty()) << "nothing is written into the working folder";
    }
}

// A write that fails names the file it was to write once, in the words the program uses for a
// failed write: a folder given that is a file, for each command that writes into --out.
TEST(CliOptions, AFailedWriteNamesItsFileOnce)
{
    QTemporaryDir dir;
    const QString grey = writeFrames(dir, QStringLiteral("grey"), {200, 100, 0, 60});
    sv::testing::copySamples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("samples/recognition.txp"));
    const QString blocker = QDir(dir.path()).filePath(QStringLiteral("градации.txt"));
    {
        QFile f(blocker);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a file, not a folder");
    }
    const struct {
        QStringList arguments;
        const char* file;  // the file the command writes first into its folder
    } rows[] = {
        {{"gradation", "--out", blocker}, "градации.txt"},
        {{"export", grey, "--out", blocker}, "map.bmp"},
        {{"map", grey, "--mode", "1", "--out", blocker}, "map.ppm"},
        {{"project", project, "--planes", blocker}, "object1_planes.txt"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), row.arguments);
        ASSERT_TRUE(cli.waitForStarted(60000));
        cli.write("10 20 30 40\n100 120 130 140\n");
        cli.closeWriteChannel();
        ASSERT_TRUE(cli.waitForFinished(120000));
        EXPECT_EQ(cli.exitCode(), 1);
        const QString target = blocker + QLatin1Char('/') + QString::fromUtf8(row.file);
        const QString said = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_EQ(said, QStringLiteral("error: Не удалось записать файл «%1»: «%2» не является папкой.\n").arg(target, blocker));
        EXPECT_EQ(said.count(blocker), 2) << "the file once, its folder once";
    }
}

}  // namespace
