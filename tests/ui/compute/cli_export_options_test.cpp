// The command-line export takes the display options a saved map depends on: the polarizer angle,
// the 90° frame, and the two brightness choices of the composite.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

}  // namespace
