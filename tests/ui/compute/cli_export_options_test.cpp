// The command-line export takes the display options a saved map depends on: the polarizer angle,
// the 90° frame, and the two brightness choices of the composite; and the command line takes an
// addition or grey weights only as the windows do.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <utility>
#include <gtest/gtest.h>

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

// The addition takes the rule of the windows: one that would make an intensity infinite is
// refused; the largest ones taken write an intensity table of finite numbers only.
TEST(CliExport, RefusesAnAdditionThatWouldMakeIntensitiesInfinite)
{
    QTemporaryDir dir;
    const QString bright = writeFrames(dir, QStringLiteral("bright"), {200, 100, 0, 60});
    const std::string nines400(400, '9');
    struct Case {
        const char* addition;
        bool taken;
    } cases[] = {
        {"12.5", true}, {"2e37", true}, {"-2e37", true}, {"3e37", false}, {"3e38", false}, {"1e39", false},
        {"-4e38", false}, {"400000000000000000000000000000000000000", false}, {"inf", false}, {"nan", false},
        {nines400.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.addition);
        const ToolRun r = exportMap(dir, bright, {QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--addition"),
                                                  QString::fromLatin1(c.addition)});
        EXPECT_EQ(r.code == 0, c.taken) << r.err.toStdString();
        if (!c.taken) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("--addition is too large"))) << r.err.toStdString();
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

    // Weights too large for the fill, and numbers too large to store at all.
    for (const QString& weights : {QStringLiteral("3e38,0,0"), QStringLiteral("0,1e39,0"), QStringLiteral("0,0,-4e38"),
                                   QString(400, QLatin1Char('9')) + QStringLiteral(",0,0")}) {
        const auto [weightsCode, weightsSaid] = run(text, {QStringLiteral("--weights"), weights});
        EXPECT_NE(weightsCode, 0) << weights.toStdString();
        EXPECT_TRUE(weightsSaid.contains(QStringLiteral("are too large"))) << weightsSaid.toStdString();
    }
    const auto [usualCode, usualSaid] = run(text, {QStringLiteral("--weights"), QStringLiteral("0.2,0.7,0.1")});
    EXPECT_EQ(usualCode, 0) << usualSaid.toStdString();
}

// The pixel tool reads a pixel of large intensities (those of grey weights near 10^18) as the same
// pixel scaled down, and refuses numbers too large to store.
TEST(CliPixelInfo, ReadsLargeIntensitiesAsTheSamePixelScaledDown)
{
    QProcess cli;
    cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("pixelinfo")});
    ASSERT_TRUE(cli.waitForStarted(60000));
    cli.write("0 200 150 40 90\n0 2e20 1.5e20 4e19 9e19\n0 1e39 1 1 1\n0 1 1 1 " + QByteArray(400, '9') + "\n");
    cli.closeWriteChannel();
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_NE(cli.exitCode(), 0);
    const QList<QByteArray> pixels = cli.readAllStandardOutput().split('\n');
    QList<QByteArray> degrees, refusals;
    for (const QByteArray& line : pixels) {
        if (line.startsWith("FormPolarizInfo.Label19=")) degrees << line;
        if (line.startsWith("error: too large")) refusals << line;
    }
    ASSERT_EQ(degrees.size(), 2);
    EXPECT_EQ(degrees[0], QByteArray("FormPolarizInfo.Label19=Степень линейной поляризации = 0.712"));
    EXPECT_EQ(degrees[1], degrees[0]);
    EXPECT_EQ(refusals.size(), 2);
}

}  // namespace
