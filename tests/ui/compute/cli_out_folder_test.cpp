// Where the command line writes: `--out DIR` is the folder a command writes into whatever DIR
// is, "." the current folder included, and without it each command writes where its usage says
// and says where when that is not the current folder. Every command runs from a folder of its own
// beside a copy of the samples, whose files must stay as they were.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <map>
#include <gtest/gtest.h>

#include "tests/ui/cli_frames_read.h"
#include "tests/ui/sample_sphere.h"

namespace {

// Every file below `folder` with a digest of its bytes: what a command must not change.
std::map<QString, QByteArray> filesBelow(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[QDir(folder).relativeFilePath(path)] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5);
    }
    return files;
}

// Every folder below `folder`, as paths from it.
QStringList foldersBelow(const QString& folder)
{
    QStringList folders;
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) folders << QDir(folder).relativeFilePath(it.next());
    folders.sort();
    return folders;
}

struct CommandRun {
    int code = -1;
    QString out, err;
};

CommandRun runIn(const QString& folder, const QStringList& arguments, const QByteArray& input,
                 const QString& program = QStringLiteral(STOKESVIEW_CLI))
{
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.start(program, arguments);
    CommandRun r;
    if (!cli.waitForStarted(60000)) return r;
    cli.write(input);
    cli.closeWriteChannel();
    if (!cli.waitForFinished(300000)) return r;
    r.code = cli.exitCode();
    r.out = QString::fromUtf8(cli.readAllStandardOutput());
    r.err = QString::fromUtf8(cli.readAllStandardError());
    return r;
}

const QByteArray kGradationSamples = "10 20 30 40\n100 120 130 140\n60 90 80 70\n";

struct Layout {
    QTemporaryDir dir;
    QString samples, work;
    Layout()
    {
        samples = QDir(dir.path()).filePath(QStringLiteral("samples"));
        work = QDir(dir.path()).filePath(QStringLiteral("work"));
        sv::testing::copySamples(samples);
        QDir().mkpath(work);
        // A weights file of an earlier run beside the project: no run with --out may replace it.
        QFile earlier(QDir(samples).filePath(QStringLiteral("Весовые коэффициенты.txt")));
        EXPECT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier run's weights\r\n");
    }
    void emptyWork() const
    {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
    }
};

// The words of a command as given from the working folder: the samples lie beside it.
const QString kProject = QStringLiteral("../samples/recognition.txp");
const QString kSphere0 = QStringLiteral("../samples/sphere-bmp8/sphere_0_pol.bmp");
const QString kSphere45 = QStringLiteral("../samples/sphere-bmp8/sphere_45_pol.bmp");
const QString kSphere90 = QStringLiteral("../samples/sphere-bmp8/sphere_90_pol.bmp");

// `--out .` from another folder than the project's or the frames': every command writes its files
// into the current folder and nothing beside the project or the frames (the earlier run's weights
// file there is kept). `export --mode 3 FRAME0` takes 3 as the mode, the frame as the frame.
TEST(CliOutFolder, DotIsTheCurrentFolderForEveryCommand)
{
    const Layout at;
    const auto samplesBefore = filesBelow(at.samples);
    const struct {
        QStringList arguments;
        QStringList written;  // files the command writes into the current folder
        const char* said;     // what standard output says of the folder, or nullptr
    } rows[] = {
        {{"train", kProject, "--seed", "8", "--accepted", "2", "--out", "."},
         {"Весовые коэффициенты.txt", "Временное изменение.csv", "Углы наклона объекта №1.csv", "000 объект №1.bmp"},
         "folder=.\n"},
        {{"project", kProject, "--out", "."}, {"object1_planes.txt", "object2_planes.txt", "object3_planes.txt"}, "planes1=./"},
        {{"map", kSphere0, "--mode", "1", "--out", "."}, {"map.ppm", "picture1.ppm", "panel.txt"}, "written to .\n"},
        {{"export", "--mode", "3", kSphere0, "--out", "."}, {"map.bmp", "object.ppmi"}, nullptr},
        {{"synth", "4", kSphere0, kSphere45, kSphere90, "made", "--out", "."}, {"made.bmp"}, "./made.bmp: "},
        {{"gradation", "--out", "."}, {"градации.txt"}, "gradations written to ./градации.txt\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        at.emptyWork();
        const CommandRun r = runIn(at.work, row.arguments, kGradationSamples);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        for (const QString& name : row.written)
            EXPECT_TRUE(QFile::exists(QDir(at.work).filePath(name))) << name.toStdString() << " in the current folder";
        if (row.said) {
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(row.said))) << r.out.toStdString();
        }
        EXPECT_EQ(filesBelow(at.samples), samplesBefore) << "nothing beside the project or the frames changed";
    }
}

// Without --out: `train` writes beside its project, as the window's run does, and says where;
// `map`, `export` and `synth` write into the current folder; `project` writes nothing; `gradation`
// prints its lines. --planes and --out together are refused, as is a synthesised OUT that names a
// folder of its own when --out names another.
TEST(CliOutFolder, WithoutOutEachCommandWritesWhereItsUsageSays)
{
    const Layout at;
    const struct {
        QStringList arguments;
        QStringList inWork, inSamples;  // files written into the current folder and beside the project
        const char* said;
    } rows[] = {
        {{"train", kProject, "--accepted", "1"}, {}, {"Весовые коэффициенты.txt", "Временное изменение.csv", "Углы наклона объекта №1.csv"}, "folder=../samples\n"},
        {{"project", kProject}, {}, {}, "ObjectCount=3\n"},
        {{"map", kSphere0, "--mode", "1"}, {"map.ppm", "picture1.ppm", "picture2.ppm", "picture3.ppm", "panel.txt"}, {}, "written to .\n"},
        {{"export", kSphere0}, {"map.bmp", "table.csv", "object.ppmi"}, {}, nullptr},
        {{"synth", "4", kSphere0, kSphere45, kSphere90, "made"}, {"made.bmp"}, {}, "made.bmp: "},
        {{"gradation"}, {}, {}, "\r\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        at.emptyWork();
        const auto samplesBefore = filesBelow(at.samples);
        const CommandRun r = runIn(at.work, row.arguments, kGradationSamples);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(QDir(at.work).entryList(QDir::Files).size(), row.inWork.size()) << QDir(at.work).entryList(QDir::Files).join(", ").toStdString();
        for (const QString& name : row.inWork) EXPECT_TRUE(QFile::exists(QDir(at.work).filePath(name))) << name.toStdString();
        auto samplesAfter = filesBelow(at.samples);
        for (const QString& name : row.inSamples) EXPECT_EQ(samplesAfter.erase(name), 1u) << name.toStdString();
        if (row.inSamples.isEmpty()) {
            EXPECT_EQ(samplesAfter, samplesBefore);
        }
        if (row.said) {
            EXPECT_TRUE(r.out.contains(QString::fromUtf8(row.said))) << r.out.toStdString();
        }
    }
    at.emptyWork();
    const auto samplesBefore = filesBelow(at.samples);
    const struct {
        QStringList arguments;
        const char* refusal;
    } refused[] = {
        {{"project", kProject, "--planes", "p", "--out", "."}, "--planes and --out both name the folder of the planes"},
        {{"synth", "4", kSphere0, kSphere45, kSphere90, QDir(at.dir.path()).filePath(QStringLiteral("made")), "--out", "."},
         "names its own folder"},
    };
    for (const auto& row : refused) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun r = runIn(at.work, row.arguments, {});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("error: ")) && r.err.contains(QString::fromUtf8(row.refusal))) << r.err.toStdString();
        EXPECT_TRUE(QDir(at.work).isEmpty());
        EXPECT_EQ(filesBelow(at.samples), samplesBefore);
        EXPECT_FALSE(QFile::exists(QDir(at.dir.path()).filePath(QStringLiteral("made.bmp"))));
    }
}

}  // namespace

namespace {

// A command never writes over a file it reads, however the output is named: the same file by a
// bare name, with "./", from the root, through a link, or without the suffix the command adds. It
// says so, exits with 1 and writes nothing: every frame and project stays as it was, and no file
// appears beside them or in the current folder.
TEST(CliOutFolder, NoCommandWritesOverAFileItReads)
{
    const Layout at;
    const QString frames = QDir(at.samples).filePath(QStringLiteral("sphere-bmp8"));
    const QString frame0 = QDir(frames).filePath(QStringLiteral("sphere_0_pol.bmp"));
    // Links in the current folder under the names the commands write, to frames and to a project.
    ASSERT_TRUE(QFile::link(frame0, QDir(at.work).filePath(QStringLiteral("linked_0.bmp"))));
    ASSERT_TRUE(QFile::link(frame0, QDir(at.work).filePath(QStringLiteral("render.bmp"))));
    ASSERT_TRUE(QFile::link(frame0, QDir(at.work).filePath(QStringLiteral("panel.txt"))));
    // A project that is one of the files its run or its planes would write.
    ASSERT_TRUE(QFile::copy(QDir(at.samples).filePath(QStringLiteral("recognition.txp")),
                            QDir(at.samples).filePath(QStringLiteral("Результаты схождения.txt"))));
    ASSERT_TRUE(QFile::copy(QDir(at.samples).filePath(QStringLiteral("recognition.txp")),
                            QDir(at.samples).filePath(QStringLiteral("object2_planes.txt"))));
    // A project whose first object's 0° frame lies beside it under the name of a run's target picture.
    ASSERT_TRUE(QFile::copy(frame0, QDir(at.samples).filePath(QStringLiteral("000 объект №1.bmp"))));
    {
        QFile from(QDir(at.samples).filePath(QStringLiteral("recognition.txp")));
        ASSERT_TRUE(from.open(QIODevice::ReadOnly));
        QByteArray text = from.readAll();
        ASSERT_TRUE(text.contains("C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp"));
        text.replace("C:\\samples\\sphere-bmp8\\sphere_0_pol.bmp", QStringLiteral("C:\\samples\\000 объект №1.bmp").toUtf8());
        QFile to(QDir(at.samples).filePath(QStringLiteral("framed.txp")));
        ASSERT_TRUE(to.open(QIODevice::WriteOnly));
        to.write(text);
    }
    const QStringList synthFrames{QStringLiteral("sphere_0_pol.bmp"), QStringLiteral("sphere_45_pol.bmp"),
                                  QStringLiteral("sphere_90_pol.bmp")};
    const QStringList synthFromWork{kSphere0, kSphere45, kSphere90};
    const QString sphereRead = sv::testing::framesReadText(QStringLiteral("../samples/sphere-bmp8"), QStringLiteral("sphere_%1_pol.bmp"));
    const struct {
        const char* what;
        QString folder;  // where the command runs
        QStringList arguments;
        const char* named;  // the frame or project the refusal names
        const char* opening = nullptr;  // how the refusal begins, where it quotes synth's OUT
        QString before = {};            // what standard error says first: the frames of a set read
    } rows[] = {
        {"synth's OUT as the 0° frame's name, in the frames' folder", frames,
         QStringList{"synth", "4"} + synthFrames + QStringList{"sphere_0_pol", "--out", "."}, "the 0° frame",
         "error: OUT sphere_0_pol (the file sphere_0_pol.bmp) is the 0° frame sphere_0_pol.bmp,"},
        {"synth's OUT with ./ and its suffix", frames, QStringList{"synth", "4"} + synthFrames + QStringList{"./sphere_45_pol.bmp"},
         "the 45° frame", "error: OUT ./sphere_45_pol.bmp is the 45° frame sphere_45_pol.bmp,"},
        {"synth's OUT with ./ in --out .", frames,
         QStringList{"synth", "4"} + synthFrames + QStringList{"./sphere_90_pol.bmp", "--out", "."}, "the 90° frame",
         "error: OUT ./sphere_90_pol.bmp is the 90° frame sphere_90_pol.bmp,"},
        {"synth's OUT from the root", frames,
         QStringList{"synth", "4"} + synthFrames + QStringList{QDir(frames).filePath(QStringLiteral("sphere_90_pol.bmp"))},
         "the 90° frame"},
        {"synth's OUT beside the frames, from another folder", at.work,
         QStringList{"synth", "4"} + synthFromWork + QStringList{"../samples/sphere-bmp8/sphere_0_pol"}, "the 0° frame"},
        {"synth's OUT in --out DIR", at.work,
         QStringList{"synth", "1"} + QStringList{kSphere45, kSphere90, QStringLiteral("../samples/sphere-bmp8/sphere_135_pol.bmp")} +
             QStringList{"sphere_90_pol", "--out", "../samples/sphere-bmp8"},
         "the 90° frame"},
        {"synth's OUT a link to a frame", at.work, QStringList{"synth", "4"} + synthFromWork + QStringList{"linked_0"},
         "the 0° frame"},
        // A folder the write would make on the way, left again by "..": the file is a frame all the same.
        {"synth's OUT through a folder not there yet", frames,
         QStringList{"synth", "4"} + synthFrames + QStringList{"nodir/../sphere_0_pol.bmp"}, "the 0° frame",
         "error: OUT nodir/../sphere_0_pol.bmp is the 0° frame sphere_0_pol.bmp,"},
        {"synth's OUT out of an --out folder not there yet", frames,
         QStringList{"synth", "4"} + synthFrames + QStringList{"../sphere_45_pol", "--out", "newdir"}, "the 45° frame",
         "error: OUT ../sphere_45_pol (the file sphere_45_pol.bmp) is the 45° frame sphere_45_pol.bmp,"},
        {"export's files out of an --out folder not there yet", frames,
         {"export", "sphere_0_pol.bmp", "--render", "--out", "newdir/../../../work"}, "the 0° frame", nullptr,
         sv::testing::framesReadText({"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp", "sphere_135_pol.bmp"})},
        {"export's render a link to the 0° frame", at.work, {"export", kSphere0, "--render", "--out", "."}, "the 0° frame",
         nullptr, sphereRead},
        {"map's label table a link to the 0° frame", at.work, {"map", kSphere0, "--mode", "1", "--out", "."}, "the 0° frame",
         nullptr, sphereRead},
        {"project planes over the project", at.work,
         {"project", "../samples/object2_planes.txt", "--planes", "../samples"}, "the project"},
        {"a run's records over its project", at.work, {"train", "../samples/Результаты схождения.txt", "--accepted", "1"},
         "the project"},
        {"a run's picture over its frame, in its folder", at.work, {"train", "../samples/framed.txp", "--accepted", "1"},
         "object 1's 0° frame", "error: ../samples/000 объект №1.bmp is object 1's 0° frame"},
        {"a run's picture over its frame, out of a folder not there yet", at.samples,
         {"train", "framed.txp", "--accepted", "1", "--out", "nodir/.."}, "object 1's 0° frame",
         "error: nodir/../000 объект №1.bmp is object 1's 0° frame"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const auto samplesBefore = filesBelow(at.samples);
        const QStringList foldersBefore = foldersBelow(at.dir.path());
        const QStringList workBefore = QDir(at.work).entryList(QDir::Files | QDir::System);
        const CommandRun r = runIn(row.folder, row.arguments, {});
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        ASSERT_TRUE(r.err.startsWith(row.before)) << r.err.toStdString();
        const QString refusal = r.err.mid(row.before.size());
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("error: ")) && refusal.contains(QString::fromUtf8(row.named)) &&
                    refusal.contains(QStringLiteral("nothing was written")))
            << r.err.toStdString();
        if (row.opening) {
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(row.opening))) << r.err.toStdString();
        }
        EXPECT_FALSE(r.err.contains(QStringLiteral("././"))) << r.err.toStdString();
        EXPECT_EQ(filesBelow(at.samples), samplesBefore);
        EXPECT_EQ(QDir(at.work).entryList(QDir::Files | QDir::System), workBefore);
        EXPECT_EQ(foldersBelow(at.dir.path()), foldersBefore) << "no folder made";
    }
    // OUT past a link to a folder ("lnk/.." is the frames' folder, not the current one): the
    // refusal names the file the write reaches, not the path folded as words.
    ASSERT_TRUE(QDir(frames).mkdir(QStringLiteral("deeper")));
    ASSERT_TRUE(QFile::link(QStringLiteral("../samples/sphere-bmp8/deeper"), QDir(at.work).filePath(QStringLiteral("lnk"))));
    const CommandRun past = runIn(at.work, QStringList{"synth", "4"} + synthFromWork + QStringList{"lnk/../sphere_0_pol"}, {});
    EXPECT_EQ(past.code, 1);
    EXPECT_TRUE(past.err.startsWith(QStringLiteral("error: OUT lnk/../sphere_0_pol (the file ") +
                                    QFileInfo(QDir(frames).filePath(QStringLiteral("sphere_0_pol.bmp"))).canonicalFilePath() +
                                    QStringLiteral(") is the 0° frame ") + kSphere0 + QStringLiteral(",")))
        << past.err.toStdString();
    // The same OUT beside the frames under another name is written.
    const CommandRun made = runIn(frames, QStringList{"synth", "4"} + synthFrames + QStringList{"made"}, {});
    EXPECT_EQ(made.code, 0) << made.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(frames).filePath(QStringLiteral("made.bmp"))));
    // So is one named through a folder not there yet: written where the name leads, read back
    // from there, and no folder made on the way.
    const CommandRun through = runIn(frames, QStringList{"synth", "4"} + synthFrames + QStringList{"nodir/../made2"}, {});
    EXPECT_EQ(through.code, 0) << through.err.toStdString();
    EXPECT_TRUE(through.out.contains(QStringLiteral("read back unchanged"))) << through.out.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(frames).filePath(QStringLiteral("made2.bmp"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(frames).filePath(QStringLiteral("nodir"))));
    // A run out of a folder not there yet writes every file of its into the folder the path
    // reaches, its records appended there too, and makes no folder on the way.
    const CommandRun run = runIn(at.work, {"train", kProject, "--accepted", "1", "--out", "nodir/.."}, {});
    EXPECT_EQ(run.code, 0) << run.err.toStdString();
    for (const char* file : {"Весовые коэффициенты.txt", "Временное изменение.csv", "000 объект №1.bmp"})
        EXPECT_TRUE(QFile::exists(QDir(at.work).filePath(QString::fromUtf8(file)))) << file;
    EXPECT_FALSE(QFileInfo::exists(QDir(at.work).filePath(QStringLiteral("nodir"))));
}

}  // namespace

namespace {

// A file is one frame of the three the synthesis is made from, however it is given twice: the same
// name, another spelling, a link, a hard link. Refused as a set with one file for two slots is,
// and nothing is made.
TEST(CliOutFolder, TheSynthesisRefusesOneFileForTwoFrames)
{
    const Layout at;
    ASSERT_TRUE(QFile::link(QStringLiteral("../samples/sphere-bmp8/sphere_90_pol.bmp"), QDir(at.work).filePath(QStringLiteral("linked.bmp"))));
    std::filesystem::create_hard_link(QDir(at.samples).filePath(QStringLiteral("sphere-bmp8/sphere_45_pol.bmp")).toStdString(),
                                      QDir(at.work).filePath(QStringLiteral("hard.bmp")).toStdString());
    const struct {
        QStringList arguments;
        const char* refusal;
    } rows[] = {
        {{"synth", "4", kSphere0, kSphere0, kSphere90, "made"},
         "error: the 45° frame ../samples/sphere-bmp8/sphere_0_pol.bmp is the 0° frame ../samples/sphere-bmp8/sphere_0_pol.bmp "
         "as well: a file is one frame of a set\n"},
        {{"synth", "1", kSphere45, kSphere90, "../samples/./sphere-bmp8/sphere_45_pol.bmp", "made"},
         "error: the 135° frame ../samples/./sphere-bmp8/sphere_45_pol.bmp is the 45° frame ../samples/sphere-bmp8/sphere_45_pol.bmp "
         "as well: a file is one frame of a set\n"},
        {{"synth", "2", kSphere0, "linked.bmp", kSphere90, "made"},
         "error: the 135° frame ../samples/sphere-bmp8/sphere_90_pol.bmp is the 90° frame linked.bmp as well: a file is one "
         "frame of a set\n"},
        {{"synth", "3", kSphere0, kSphere45, "hard.bmp", "made"},
         "error: the 135° frame hard.bmp is the 45° frame ../samples/sphere-bmp8/sphere_45_pol.bmp as well: a file is one frame "
         "of a set\n"},
    };
    const auto samplesBefore = filesBelow(at.samples);
    const QStringList workBefore = QDir(at.work).entryList(QDir::Files | QDir::System);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandRun r = runIn(at.work, row.arguments, {});
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.err, QString::fromUtf8(row.refusal));
        EXPECT_EQ(filesBelow(at.samples), samplesBefore);
        EXPECT_EQ(QDir(at.work).entryList(QDir::Files | QDir::System), workBefore) << "nothing made";
    }
}

// Every file a command writes is checked before the first is written: one that could not be
// written where it goes (a folder under its name, a file where its folder should be) refuses the
// command with exit 1 and the reason, and leaves nothing behind, not the files before it and not a
// folder on the way. The obstacle stands where the command's last or a later file goes.
TEST(CliOutFolder, ARefusalLeavesNothingBehind)
{
    const Layout at;
    const QString in = QStringLiteral("d");
    const QString sphereRead = sv::testing::framesReadText(QStringLiteral("../samples/sphere-bmp8"), QStringLiteral("sphere_%1_pol.bmp"));
    const struct {
        const char* what;
        QStringList arguments;
        QString folderNamed;  // the file in d that is a folder, or empty
        const char* reason;
        QString before = {};  // what standard error says first: the frames of a set read
    } rows[] = {
        {"export's table", {"export", kSphere0, "--out", in}, QStringLiteral("table.csv"), "под этим именем есть папка", sphereRead},
        {"export's polarimetric file after its render", {"export", kSphere0, "--render", "--out", in},
         QStringLiteral("object.ppmi"), "под этим именем есть папка", sphereRead},
        {"map's label table", {"map", kSphere0, "--mode", "1", "--out", in}, QStringLiteral("panel.txt"),
         "под этим именем есть папка", sphereRead},
        {"project's third planes", {"project", kProject, "--planes", in}, QStringLiteral("object3_planes.txt"),
         "под этим именем есть папка"},
        {"synth's frame", {"synth", "4", kSphere0, kSphere45, kSphere90, "made", "--out", in}, QStringLiteral("made.bmp"),
         "под этим именем есть папка"},
        {"gradation's file", {"gradation", "--out", in}, QStringLiteral("градации.txt"), "под этим именем есть папка"},
        {"a run's records", {"train", kProject, "--accepted", "1", "--out", in}, QStringLiteral("Результаты схождения.txt"),
         "под этим именем есть папка"},
        {"a file where the folder should be, and a folder to make below it",
         {"export", kSphere0, "--out", QStringLiteral("plain.txt/new")}, QString(), "plain.txt» не является папкой",
         sphereRead},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        at.emptyWork();
        QFile plain(QDir(at.work).filePath(QStringLiteral("plain.txt")));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        if (!row.folderNamed.isEmpty()) {
            ASSERT_TRUE(QDir(at.work).mkpath(in + QLatin1Char('/') + row.folderNamed));
        }
        const auto samplesBefore = filesBelow(at.samples);
        const auto workBefore = filesBelow(at.work);
        const QStringList foldersBefore = foldersBelow(at.dir.path());
        const CommandRun r = runIn(at.work, row.arguments, kGradationSamples);
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        ASSERT_TRUE(r.err.startsWith(row.before)) << r.err.toStdString();
        const QString refusal = r.err.mid(row.before.size());
        EXPECT_TRUE(refusal.startsWith(QStringLiteral("error: nothing was written: ")) && refusal.contains(QString::fromUtf8(row.reason)))
            << r.err.toStdString();
        if (!row.folderNamed.isEmpty()) {
            EXPECT_TRUE(r.err.contains(row.folderNamed)) << r.err.toStdString();
        }
        EXPECT_EQ(filesBelow(at.work), workBefore);
        EXPECT_EQ(foldersBelow(at.dir.path()), foldersBefore);
        EXPECT_EQ(filesBelow(at.samples), samplesBefore);
        // Nor does a run say it started.
        EXPECT_FALSE(r.out.contains(QStringLiteral("accepted="))) << r.out.toStdString();
    }
}

// A tool whose write fails says the file it meant to write, under its own name, and what it had
// written before, truly: a training run or a sample set whose first file is refused (over the size
// limit `ulimit -f` sets) wrote nothing and leaves no folder it made; a run refused later, or a
// sample set refused after four frames, keeps what it wrote and says so.
TEST(CliOutFolder, AFailedWriteSaysWhatItLeaves)
{
    const Layout at;
    const QString samplegen = QStringLiteral(STOKESVIEW_SAMPLEGEN);
    const QString fourFrames = QStringLiteral("frames/sphere_0_pol.bmp, frames/sphere_45_pol.bmp, frames/sphere_90_pol.bmp, "
                                              "frames/sphere_135_pol.bmp");
    const struct {
        const char* what;
        QString program;
        QStringList arguments;
        int sizeLimit;       // in blocks of 512 bytes; 0 for none
        const char* failed;  // the file named as not written
        QString tail;        // how the error ends
        QStringList left;    // every file below the working folder afterwards
    } rows[] = {
        {"a run's first picture", QStringLiteral(STOKESVIEW_CLI), {"train", kProject, "--accepted", "1", "--out", "new/run"}, 1,
         "new/run/", QStringLiteral(" Nothing was written"), {}},
        // The first picture (36 574 bytes) fits under 100 blocks, the first target table does not.
        {"a run's first table after its first picture", QStringLiteral(STOKESVIEW_CLI),
         {"train", kProject, "--accepted", "1", "--out", "later"}, 100, "later/",
         QStringLiteral(" The files the command wrote into later before are kept"),
         {QStringLiteral("later"), QStringLiteral("later/000 объект №1.bmp")}},
        {"the first frame of a sample set", samplegen, {"--out", "new/frames"}, 1, "new/frames/sphere_0_pol.bmp",
         QStringLiteral("."), {}},
        {"a compensator frame after four", samplegen, {"--frames", "6", "--out", "frames"}, 0,
         "frames/compensator/sphere_45_qwp.bmp", QStringLiteral(" The files the command wrote before are kept: ") + fourFrames,
         fourFrames.split(QStringLiteral(", ")) << QStringLiteral("frames") << QStringLiteral("frames/compensator")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        at.emptyWork();
        // Where the compensator frames should go, a file.
        if (row.sizeLimit == 0) {
            ASSERT_TRUE(QDir(at.work).mkpath(QStringLiteral("frames")));
            QFile blocker(QDir(at.work).filePath(QStringLiteral("frames/compensator")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        const auto samplesBefore = filesBelow(at.samples);
        const QString limit = row.sizeLimit ? QStringLiteral("ulimit -f %1 && ").arg(row.sizeLimit) : QString();
        const CommandRun r = runIn(at.work, QStringList{QStringLiteral("-c"), limit + QStringLiteral("exec \"$0\" \"$@\""), row.program} +
                                                row.arguments,
                                   {}, QStringLiteral("/bin/sh"));
        EXPECT_EQ(r.code, 1) << r.out.toStdString();
        const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_TRUE(lines.last().contains(QStringLiteral("«") + QString::fromUtf8(row.failed)) && lines.last().endsWith(row.tail))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral(".tmp"))) << "no temporary name";
        QStringList left = foldersBelow(at.work);
        for (const auto& file : filesBelow(at.work)) left << file.first;
        left.sort();
        QStringList expected = row.left;
        expected.sort();
        EXPECT_EQ(left.join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
        EXPECT_EQ(filesBelow(at.samples), samplesBefore);
    }
}

}  // namespace

namespace {

// A tool reading its samples or pixels from a file on standard input never writes over that file,
// whether its output names the file (through a folder not there yet too) or its standard output is
// appended to it: refused before anything is written, the file as it was and nothing made beside it.
TEST(CliOutFolder, NoToolWritesOverTheFileOnItsStandardInput)
{
    const Layout at;
    const QString input = QDir(at.work).filePath(QStringLiteral("градации.txt"));
    const QString cliPath = QStringLiteral(STOKESVIEW_CLI);
    const QString refusal = QStringLiteral(" is standard input, which the command reads: it never writes over a file it reads, and nothing was written\n");
    const struct {
        QString program;
        QStringList arguments;
        bool appendOutput;  // standard output appended to the input file
        QString refused;    // what the refusal names
    } rows[] = {
        {cliPath, {"gradation", "--out", "."}, false, QStringLiteral("./градации.txt")},
        {cliPath, {"gradation", "--out", "nodir/.."}, false, QStringLiteral("nodir/../градации.txt")},
        {cliPath, {"gradation"}, true, QStringLiteral("standard output")},
        {cliPath, {"pixelinfo"}, true, QStringLiteral("standard output")},
        {QStringLiteral(STOKESVIEW_PIXEL), {}, true, QStringLiteral("standard output")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((QFileInfo(row.program).fileName() + QLatin1Char(' ') + row.arguments.join(QLatin1Char(' '))).toStdString());
        at.emptyWork();
        QFile samples(input);
        ASSERT_TRUE(samples.open(QIODevice::WriteOnly));
        samples.write(row.arguments.value(0) == QStringLiteral("gradation") ? kGradationSamples : QByteArray("0 200 120 40 120\n"));
        samples.close();
        const auto workBefore = filesBelow(at.work);
        const QStringList foldersBefore = foldersBelow(at.dir.path());
        QProcess p;
        p.setWorkingDirectory(at.work);
        p.setStandardInputFile(input);
        if (row.appendOutput) p.setStandardOutputFile(input, QIODevice::Append);
        p.start(row.program, row.arguments);
        ASSERT_TRUE(p.waitForFinished(300000));
        EXPECT_EQ(p.exitCode(), 1);
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QStringLiteral("error: ") + row.refused + refusal);
        EXPECT_EQ(filesBelow(at.work), workBefore);
        EXPECT_EQ(foldersBelow(at.dir.path()), foldersBefore);
    }
    // The same samples from a file of another name are corrected into the current folder.
    at.emptyWork();
    QFile samples(input);
    ASSERT_TRUE(samples.open(QIODevice::WriteOnly));
    samples.write(kGradationSamples);
    samples.close();
    ASSERT_TRUE(QFile::rename(input, QDir(at.work).filePath(QStringLiteral("samples.txt"))));
    QProcess p;
    p.setWorkingDirectory(at.work);
    p.setStandardInputFile(QDir(at.work).filePath(QStringLiteral("samples.txt")));
    p.start(cliPath, {QStringLiteral("gradation"), QStringLiteral("--out"), QStringLiteral(".")});
    ASSERT_TRUE(p.waitForFinished(300000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(input));
}

}  // namespace
