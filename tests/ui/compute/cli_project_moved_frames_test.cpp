// A project moved with its data, read by the command line: each frame comes from the folder the
// written path's longest end leads to, not from a file of the same name nearer the project (another
// day's frame), and standard error says which file was read for each frame in doubt. The planes
// equal those of the same frames named uniquely.
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/cli_tool_run.h"
#include "tests/ui/moved_project_frames.h"

using svtest::dayFrame;
using svtest::putFile;
using svtest::writeOneObjectProject;

TEST(CliProjectMovedFrames, FramesComeFromTheFolderTheWrittenPathLeadsTo)
{
    QTemporaryDir dir;
    const auto at = [&dir](const QString& relative) { return QDir(dir.path()).filePath(relative); };
    for (int k = 1; k <= 4; ++k) putFile(at(QStringLiteral("own/u_f%1.bmp").arg(k)), dayFrame(2, k));
    writeOneObjectProject(at(QStringLiteral("own/own.txp")), [&](int k) { return at(QStringLiteral("own/u_f%1.bmp").arg(k)).toStdString(); });
    const sv::testing::ToolRun reference =
        sv::testing::cli({QStringLiteral("project"), QStringLiteral("own.txp"), QStringLiteral("--planes"), QStringLiteral(".")},
                         at(QStringLiteral("own")));
    ASSERT_EQ(reference.code, 0) << reference.err.toStdString();
    const QByteArray planes = sv::testing::contents(at(QStringLiteral("own/object1_planes.txt")));
    ASSERT_FALSE(planes.isEmpty());
    EXPECT_FALSE(reference.err.contains(QStringLiteral("взят"))) << reference.err.toStdString();

    const struct {
        const char* what;
        const char* folder;   // where the command runs, the project there
        const char* project;
        const char* day2;
        const char* other;
        const char* written;  // the frames' folder as the project writes it
    } cases[] = {
        {"a project at the data's root, another day's frames beside it", "root", "day2.txp", "root/day2", "root", "C:\\data\\day2\\"},
        {"a project in day1 moved with day2 beside it", "moved/day1", "p.txp", "moved/day2", "moved/day1", "C:\\data\\day2\\"},
        // Windows ignores letters' case: the folder the path names in other letters is day2.
        {"a project written on Windows in other letters' case", "upper", "day2.txp", "upper/day2", "upper", "C:\\DATA\\Day2\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 1; k <= 4; ++k) {
            putFile(at(QStringLiteral("%1/f%2.bmp").arg(QLatin1String(c.day2)).arg(k)), dayFrame(2, k));
            putFile(at(QStringLiteral("%1/f%2.bmp").arg(QLatin1String(c.other)).arg(k)), dayFrame(1, k));
        }
        const QString folder = at(QLatin1String(c.folder));
        writeOneObjectProject(QDir(folder).filePath(QLatin1String(c.project)),
                     [&](int k) { return c.written + ("f" + std::to_string(k)) + ".bmp"; });
        QDir(folder).mkpath(QStringLiteral("o"));
        const sv::testing::ToolRun r =
            sv::testing::cli({QStringLiteral("project"), QLatin1String(c.project), QStringLiteral("--planes"), QStringLiteral("o")}, folder);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(sv::testing::contents(QDir(folder).filePath(QStringLiteral("o/object1_planes.txt"))) == planes)
            << "the planes are not those of day 2's frames";
        // A line for each frame, naming the file read (day 2's, as the command named its folder).
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts).filter(QStringLiteral("взят"));
        ASSERT_EQ(lines.size(), 4) << r.err.toStdString();
        for (int k = 1; k <= 4; ++k) {
            EXPECT_TRUE(lines[k - 1].contains(QStringLiteral("кадр № %1:").arg(k))) << lines[k - 1].toStdString();
            EXPECT_TRUE(lines[k - 1].contains(QStringLiteral("day2/f%1.bmp,").arg(k))) << lines[k - 1].toStdString();
        }
    }
}

// A take whose last frame is missing beside its siblings, another take's frames of the same names
// beside the project: the object is read with that frame from the other take (the lookup's order
// stands), and standard error says so, naming the frame and the file read, besides the words for
// the frames whose name the other take's files also bear.
TEST(CliProjectMovedFrames, AFrameFoundApartFromItsTakeIsSaid)
{
    QTemporaryDir dir;
    const auto at = [&dir](const QString& relative) { return QDir(dir.path()).filePath(relative); };
    for (int k = 1; k <= 4; ++k) {
        if (k != 4) putFile(at(QStringLiteral("n/mv/L8/day2/f%1.bmp").arg(k)), dayFrame(2, k));
        putFile(at(QStringLiteral("n/mv/L8/f%1.bmp").arg(k)), dayFrame(1, k));
    }
    writeOneObjectProject(at(QStringLiteral("n/mv/L8/L8.txp")),
                          [](int k) { return "C:\\data\\day2\\f" + std::to_string(k) + ".bmp"; });
    QDir().mkpath(at(QStringLiteral("n/mv/L8/X")));
    const sv::testing::ToolRun r = sv::testing::cli(
        {QStringLiteral("project"), QStringLiteral("L8.txp"), QStringLiteral("--planes"), QStringLiteral("X")}, at(QStringLiteral("n/mv/L8")));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QStringList apart = lines.filter(QStringLiteral("не из папки"));
    ASSERT_EQ(apart.size(), 1) << r.err.toStdString();
    // The project named from its own folder: the files read are named from there.
    EXPECT_TRUE(apart[0].startsWith(
        QStringLiteral("Объект № 1, кадр № 4: C:\\data\\day2\\f4.bmp взят как ./f4.bmp, не из папки ./day2,")))
        << apart[0].toStdString();
    EXPECT_TRUE(apart[0].contains(QStringLiteral("разных съёмок"))) << apart[0].toStdString();
    // Frames 1 to 3 come from day 2, each said as before.
    const QStringList doubt = lines.filter(QStringLiteral("другим содержимым"));
    ASSERT_EQ(doubt.size(), 3) << r.err.toStdString();
    for (int k = 1; k <= 3; ++k) EXPECT_TRUE(doubt[k - 1].contains(QStringLiteral("кадр № %1:").arg(k))) << doubt[k - 1].toStdString();
}
