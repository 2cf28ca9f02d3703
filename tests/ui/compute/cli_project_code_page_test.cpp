// A project written on a Russian system names its frames in the Windows code page, and frames
// copied from there keep those very bytes as their names: the command line finds them as the
// project's own bytes, whether the project holds its text in the code page or in UTF-8, and reads
// the frames they are (the planes equal those of the same frames under their own names).
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/core/text_codec.h"
#include "tests/ui/sample_sphere.h"

namespace {

// The sample project's first object (the sphere) alone, its frames named by `frame(angle)`.
QByteArray sphereProject(const QByteArray& sample, const std::function<QByteArray(const char*)>& frame)
{
    const int second = sample.indexOf("Объект № 2");
    const int steps = sample.indexOf("Шаги");
    QByteArray out = sample.left(second) + sample.mid(steps);
    for (const char* angle : {"0", "45", "90", "135"})
        out.replace(QByteArray("C:\\samples\\sphere-bmp8\\sphere_") + angle + "_pol.bmp", frame(angle));
    return out;
}

struct PlanesRun {
    int code = -1;
    QString said;
    QByteArray planes;
};

PlanesRun planesOf(const QString& folder, const QString& project)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("project"), project, QStringLiteral("--planes"), QStringLiteral("o")});
    EXPECT_TRUE(p.waitForFinished(120000));
    PlanesRun r;
    r.code = p.exitCode();
    r.said = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    QFile planes(QDir(folder).filePath(QStringLiteral("o/object1_planes.txt")));
    if (planes.open(QIODevice::ReadOnly)) r.planes = planes.readAll();
    return r;
}

}  // namespace

TEST(CliProjectCodePage, FramesNamedInTheProjectsCodePageAreRead)
{
    QTemporaryDir samples;
    sv::testing::copySamples(samples.path());
    QFile sampleFile(QDir(samples.path()).filePath(QStringLiteral("recognition.txp")));
    ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
    const QByteArray sample = sampleFile.readAll();

    // The same frames under their own names: the planes every case must give.
    {
        QFile f(QDir(samples.path()).filePath(QStringLiteral("sphere.txp")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(sphereProject(sample, [](const char* angle) {
            return QByteArray("C:\\samples\\sphere-bmp8\\sphere_") + angle + "_pol.bmp";
        }));
    }
    const PlanesRun reference = planesOf(samples.path(), QStringLiteral("sphere.txp"));
    ASSERT_EQ(reference.code, 0) << reference.said.toStdString();
    ASSERT_FALSE(reference.planes.isEmpty());

    const struct {
        const char* what;
        bool projectInCodePage;
        bool filesInCodePage;
    } cases[] = {
        {"project and file names in the code page", true, true},
        {"project in the code page, file names in UTF-8", true, false},
        {"project in UTF-8 (as the program writes it), file names in the code page", false, true},
        {"project and file names in UTF-8", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        // «C:\Снимки\шар_0.bmp» …, the frames beside the project.
        const auto written = [](const char* angle) { return QByteArray("C:\\Снимки\\шар_") + angle + ".bmp"; };
        QByteArray text = sphereProject(sample, written);
        if (c.projectInCodePage) {
            const auto bytes = sv::utf8ToCp1251(text.toStdString());
            ASSERT_TRUE(bytes.has_value());
            text = QByteArray::fromStdString(*bytes);
            ASSERT_FALSE(text.contains("шар"));
        }
        const std::filesystem::path folder = std::filesystem::path(dir.path().toStdString());
        {
            QFile f(dir.filePath(QStringLiteral("project.txp")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(text);
        }
        for (const char* angle : {"0", "45", "90", "135"}) {
            const std::string name = "шар_" + std::string(angle) + ".bmp";
            const std::filesystem::path to = folder / (c.filesInCodePage ? *sv::utf8ToCp1251(name) : name);
            std::filesystem::copy_file(std::filesystem::path(samples.path().toStdString()) / "sphere-bmp8" /
                                           ("sphere_" + std::string(angle) + "_pol.bmp"),
                                       to);
        }
        const PlanesRun r = planesOf(dir.path(), QStringLiteral("project.txp"));
        EXPECT_EQ(r.code, 0) << r.said.toStdString();
        EXPECT_FALSE(r.said.contains(QStringLiteral("Файл не найден"))) << r.said.toStdString();
        EXPECT_TRUE(r.planes == reference.planes) << "the planes differ from those of the same frames";
        // The temporary folder's own removal reads names as text: the code page's names go first.
        std::filesystem::remove_all(folder);
    }
}
