// A set is computed from frames that belong together: a frame synth wrote (".f0") goes with the
// camera take from whose own frames synth makes it, or the set is refused in words naming it; an
// option that names one frame changes no reading of the others, and a "-" no name reads as a hyphen
// or a sign is refused in words naming both readings; a type suffix in another letter case is the
// same set's, and a frame whose name begins with "-" is said how to write.
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "tests/ui/cli_frames_read.h"
#include "tests/ui/cli_tool_run.h"

namespace {

using sv::testing::cli;
using sv::testing::contents;
using sv::testing::ToolRun;

const char* const kAngles[] = {"0", "45", "90", "135"};

// What a command gives for a set: its exit code, its words and what it wrote (the map's picture, or
// what `shift` prints).
struct Given {
    int code = -1;
    QString err;
    QByteArray result;
};

Given run(const QString& folder, const QString& command, const QStringList& frames)
{
    QDir(QDir(folder).filePath(QStringLiteral("out"))).removeRecursively();
    QStringList arguments{command};
    if (command == QLatin1String("export")) arguments << QStringLiteral("--mode") << QStringLiteral("3");
    if (command == QLatin1String("map")) arguments << QStringLiteral("--mode") << QStringLiteral("1");
    if (command != QLatin1String("shift")) arguments << QStringLiteral("--out") << QStringLiteral("out");
    const ToolRun r = cli(arguments + frames, folder);
    const QString written = command == QLatin1String("export") ? QStringLiteral("out/map.bmp") : QStringLiteral("out/map.ppm");
    return {r.code, r.err, command == QLatin1String("shift") ? r.out : contents(QDir(folder).filePath(written))};
}

// Each command computes the set `four` (0° first) found from its 0° frame, byte for byte as the
// four named by options.
void expectSet(const QString& folder, const QStringList& four, const QStringList& given = {})
{
    for (const char* command : {"export", "map", "shift"}) {
        SCOPED_TRACE(std::string(command) + " " + (four + given).join(QLatin1Char(' ')).toStdString());
        const Given found = run(folder, QString::fromLatin1(command), QStringList{four[0]} + given);
        ASSERT_EQ(found.code, 0) << found.err.toStdString();
        // The frames read come first (shift may say after them that flat frames show no shift).
        EXPECT_TRUE(found.err.startsWith(sv::testing::framesReadText(four))) << found.err.toStdString();
        const Given named = run(folder, QString::fromLatin1(command),
                                {four[0], QStringLiteral("--f45"), four[1], QStringLiteral("--f90"), four[2], QStringLiteral("--f135"), four[3]});
        ASSERT_EQ(named.code, 0) << named.err.toStdString();
        EXPECT_FALSE(found.result.isEmpty());
        EXPECT_EQ(found.result, named.result);
    }
}

// Each command refuses the set, exit 1 and nothing written, in words holding each of `words`.
void expectRefusal(const QString& folder, const QStringList& frames, const std::vector<std::string>& words)
{
    for (const char* command : {"export", "map", "shift"}) {
        SCOPED_TRACE(std::string(command) + " " + frames.join(QLatin1Char(' ')).toStdString());
        const Given r = run(folder, QString::fromLatin1(command), frames);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        for (const std::string& w : words) EXPECT_TRUE(r.err.contains(QString::fromStdString(w))) << r.err.toStdString() << " lacks " << w;
        EXPECT_FALSE(QDir(folder).exists(QStringLiteral("out")));
    }
}

// A sphere's ST-6 frames of noise seed `seed` into `folder`.
void generate(const QString& folder, int seed)
{
    const ToolRun gen = sv::testing::runTool(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                                             {QStringLiteral("--format"), QStringLiteral("st6"), QStringLiteral("--width"), QStringLiteral("16"),
                                              QStringLiteral("--height"), QStringLiteral("12"), QStringLiteral("--seed"), QString::number(seed),
                                              QStringLiteral("--out"), folder});
    ASSERT_EQ(gen.code, 0) << gen.err.toStdString();
}

// "sphere_{A}_pol{ending}" for the four angles.
QStringList take(const QString& ending)
{
    QStringList names;
    for (const char* a : kAngles) names << QStringLiteral("sphere_%1_pol").arg(QLatin1String(a)) + ending;
    return names;
}

// Each command refuses the set in words naming `file` as a frame synth wrote that is not the take's,
// never as "take .f0" nor with advice to write over it.
void expectNotOwn(const QString& folder, const QStringList& frames, const QString& file, const std::vector<std::string>& words)
{
    std::vector<std::string> all{file.toStdString() + ", a frame synth wrote, is not what synth makes from"};
    all.insert(all.end(), words.begin(), words.end());
    for (const char* command : {"export", "map", "shift"}) {
        SCOPED_TRACE(std::string(command) + " " + frames.join(QLatin1Char(' ')).toStdString());
        const Given r = run(folder, QString::fromLatin1(command), frames);
        EXPECT_EQ(r.code, 1) << r.err.toStdString();
        for (const std::string& w : all) EXPECT_TRUE(r.err.contains(QString::fromStdString(w))) << r.err.toStdString() << " lacks " << w;
        EXPECT_FALSE(r.err.contains(QStringLiteral("take .f0"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("OUT ending in"))) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QRegularExpression(QStringLiteral("synth \\d( \\S+){3} ") + QRegularExpression::escape(file))))
            << r.err.toStdString();
        EXPECT_FALSE(QDir(folder).exists(QStringLiteral("out")));
    }
}

}  // namespace

// Two takes of a sphere (seeds 21 and 22) as ".f1" and ".f2" in one folder, and the frame synth
// writes (".f0") for a frame one of them lacks: it goes with the take from whose own frames synth
// makes it, whatever other takes lack the frame; shot again, or beside a take that lacks the frame
// the take it was written for has since, it is refused in words naming it.
TEST(CliSetFramesBelong, ASynthesisedFrameGoesWithTheTakeWhoseFramesMakeIt)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("takes"));
    const QString seeds[] = {QDir(dir.path()).filePath(QStringLiteral("g1")), QDir(dir.path()).filePath(QStringLiteral("g2")),
                             QDir(dir.path()).filePath(QStringLiteral("g3"))};
    generate(seeds[0], 21);
    generate(seeds[1], 22);
    generate(seeds[2], 23);
    QDir().mkpath(folder);
    // The generator's frame of `angle` from seed `seed` (1..3) as take `takeNumber`'s, over what the folder holds.
    const auto place = [&](int takeNumber, int angle, int seed, const QString& into) {
        const QString name = QStringLiteral("sphere_%1_pol.f1").arg(QLatin1String(kAngles[angle]));
        const QString to = QDir(into).filePath(QStringLiteral("sphere_%1_pol.f%2").arg(QLatin1String(kAngles[angle])).arg(takeNumber));
        QFile::remove(to);
        ASSERT_TRUE(QFile::copy(QDir(seeds[seed - 1]).filePath(name), to));
    };
    const auto synth = [&](const QString& slot, const QStringList& three, const QString& out, const QString& in) {
        const ToolRun r = cli(QStringList{QStringLiteral("synth"), slot} + three + QStringList{out}, in);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    };
    for (int t = 1; t <= 2; ++t)
        for (int a = 0; a < 3; ++a) place(t, a, t, folder);
    const QStringList take1 = take(QStringLiteral(".f1")), take2 = take(QStringLiteral(".f2"));
    const QString f0 = QStringLiteral("sphere_135_pol.f0");
    synth(QStringLiteral("4"), take1.mid(0, 3), QStringLiteral("sphere_135_pol"), folder);
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(f0)));

    // Both takes lack their 135° frame: the synthesised one is take 1's by its content.
    expectSet(folder, take1.mid(0, 3) + QStringList{f0});
    expectNotOwn(folder, {take2[0]}, f0,
                 {"take .f2's own frames (sphere_0_pol.f2, sphere_45_pol.f2 and sphere_90_pol.f2)", "the synthesised frame of another run or take",
                  "--f135 FILE", "synth 4 sphere_0_pol.f2 sphere_45_pol.f2 sphere_90_pol.f2 sphere_135_pol.f2"});
    // Named, it is taken as named.
    {
        const Given r = run(folder, QStringLiteral("export"), {take2[0], QStringLiteral("--f135"), f0});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    // Take 1 given its own 135° frame since: take 2, lacking one, is no more told by that.
    place(1, 3, 1, folder);
    expectSet(folder, take1);
    expectNotOwn(folder, {take2[0]}, f0, {"take .f2's own frames"});
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(take1[3])));
    // The take's own frame, written by synth under the take's ending, which it keeps: take 2 whole.
    synth(QStringLiteral("4"), take2.mid(0, 3), QStringLiteral("sphere_135_pol.f2"), folder);
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("sphere_135_pol.f2"))));
    expectSet(folder, take2);
    expectSet(folder, take1.mid(0, 3) + QStringList{f0});
    // Take 1 shot again: its three frames are new, the ".f0" beside them the earlier run's.
    for (int a = 0; a < 3; ++a) place(1, a, 3, folder);
    expectNotOwn(folder, {take1[0]}, f0, {"take .f1's own frames", "synth 4 sphere_0_pol.f1 sphere_45_pol.f1 sphere_90_pol.f1 sphere_135_pol.f1"});
    expectSet(folder, take2);

    // Take 1 lacking its 0° frame, which synth writes as ".f0", beside a whole take 2: take 1's set,
    // and still where take 2 lacks its 0° frame as well; shot again, no take's.
    const QString zeros = QDir(dir.path()).filePath(QStringLiteral("zeros"));
    QDir().mkpath(zeros);
    for (const QString& name : take2) ASSERT_TRUE(QFile::copy(QDir(folder).filePath(name), QDir(zeros).filePath(name)));
    for (int a = 1; a < 4; ++a) place(1, a, 1, zeros);
    synth(QStringLiteral("1"), take1.mid(1), QStringLiteral("sphere_0_pol"), zeros);
    const QStringList zeroSet = QStringList{QStringLiteral("sphere_0_pol.f0")} + take1.mid(1);
    expectSet(zeros, zeroSet);
    expectSet(zeros, take2);
    ASSERT_TRUE(QFile::remove(QDir(zeros).filePath(take2[0])));
    expectSet(zeros, zeroSet);
    place(1, 1, 3, zeros);
    expectRefusal(zeros, {QStringLiteral("sphere_0_pol.f0")},
                  {"sphere_0_pol.f0, a 0° frame synth wrote, is not what synth makes from the own 45°, 90° and 135° frames of any take "
                   "beside it", "--f45 FILE, --f90 FILE and --f135 FILE"});
}
// A frame synth wrote is compared with the frames the set reads, an option's among them: a take
// whose 45° (or 90°) frame an option names otherwise takes its ".f0" only where synth makes it from
// that frame too; a copy of the take's own frame named by the option leaves it the set's.
TEST(CliSetFramesBelong, ASynthesisedFrameIsComparedWithTheFramesOptionsName)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("k"));
    const QString other = QDir(dir.path()).filePath(QStringLiteral("g"));
    generate(folder, 31);
    generate(other, 32);
    const QStringList take1 = take(QStringLiteral(".f1"));
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(take1[3])));
    // Retakes of the 45° and 90° frames (another scene's), and a copy of the take's own 45° frame.
    ASSERT_TRUE(QFile::copy(QDir(other).filePath(take1[1]), QDir(folder).filePath(QStringLiteral("retake45.f1"))));
    ASSERT_TRUE(QFile::copy(QDir(other).filePath(take1[2]), QDir(folder).filePath(QStringLiteral("retake90.f1"))));
    ASSERT_TRUE(QFile::copy(QDir(folder).filePath(take1[1]), QDir(folder).filePath(QStringLiteral("copy45.f1"))));
    const ToolRun made = cli(QStringList{QStringLiteral("synth"), QStringLiteral("4")} + take1.mid(0, 3) + QStringList{QStringLiteral("sphere_135_pol")}, folder);
    ASSERT_EQ(made.code, 0) << made.err.toStdString();
    const QString f0 = QStringLiteral("sphere_135_pol.f0");

    expectSet(folder, take1.mid(0, 3) + QStringList{f0});
    expectNotOwn(folder, {take1[0], QStringLiteral("--f45"), QStringLiteral("retake45.f1")}, f0,
                 {"the set's frames (sphere_0_pol.f1, retake45.f1 and sphere_90_pol.f1)", "the synthesised frame of another run or take",
                  "--f135 FILE"});
    expectNotOwn(folder, {take1[0], QStringLiteral("--f90"), QStringLiteral("retake90.f1")}, f0,
                 {"the set's frames (sphere_0_pol.f1, sphere_45_pol.f1 and retake90.f1)"});
    expectSet(folder, {take1[0], QStringLiteral("copy45.f1"), take1[2], f0}, {QStringLiteral("--f45"), QStringLiteral("copy45.f1")});

    // A 0° frame synth wrote, with a retake named for its 45° frame: no take's frames make it then.
    ASSERT_TRUE(QFile::rename(QDir(folder).filePath(f0), QDir(folder).filePath(take1[3])));
    const ToolRun zero = cli(QStringList{QStringLiteral("synth"), QStringLiteral("1")} + take1.mid(1) + QStringList{QStringLiteral("sphere_0_pol")}, folder);
    ASSERT_EQ(zero.code, 0) << zero.err.toStdString();
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(take1[0])));
    const QStringList zeroSet = QStringList{QStringLiteral("sphere_0_pol.f0")} + take1.mid(1);
    expectSet(folder, zeroSet);
    expectRefusal(folder, {zeroSet[0], QStringLiteral("--f45"), QStringLiteral("retake45.f1")},
                  {"sphere_0_pol.f0, a 0° frame synth wrote, is not what synth makes from the own 45°, 90° and 135° frames of any take"});
    expectSet(folder, {zeroSet[0], QStringLiteral("copy45.f1"), take1[2], take1[3]}, {QStringLiteral("--f45"), QStringLiteral("copy45.f1")});
}

// The sign folder: "s-0", "s45", "s-90" and "s-45" (135°), and a retake of the 135° frame. Naming the
// retake leaves "s45" the 45° frame. Without "s45" no name says whether "s-45" is a sign writer's
// 135° or a hyphen writer's 45°: refused in words naming both, whatever an option names; likewise
// a hyphen writer's "p-0", "p-45", "p-90" with a retake named for 45°.
TEST(CliSetFramesBelong, AnOptionNamingOneFrameChangesNoReading)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("signs"));
    QDir().mkpath(folder);
    const std::pair<const char*, int> files[] = {{"s-0.bmp", 200}, {"s45.bmp", 100}, {"s-90.bmp", 0}, {"s-45.bmp", 60}, {"retake135.bmp", 140}};
    for (const auto& [name, level] : files) sv::testing::writeGrey(QDir(folder).filePath(QString::fromLatin1(name)), level);
    expectSet(folder, {QStringLiteral("s-0.bmp"), QStringLiteral("s45.bmp"), QStringLiteral("s-90.bmp"), QStringLiteral("s-45.bmp")});
    expectSet(folder, {QStringLiteral("s-0.bmp"), QStringLiteral("s45.bmp"), QStringLiteral("s-90.bmp"), QStringLiteral("retake135.bmp")},
              {QStringLiteral("--f135"), QStringLiteral("retake135.bmp")});
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("s45.bmp"))));
    const std::string bothReadings = "s-45.bmp is the 45° frame read as a hyphen, the 135° frame read as a sign";
    expectRefusal(folder, {QStringLiteral("s-0.bmp"), QStringLiteral("--f135"), QStringLiteral("retake135.bmp")},
                  {"the frames of s-0.bmp's set are not told apart: its name writes the angle after a \"-\"", bothReadings,
                   "--f45 FILE and --f90 FILE"});
    expectRefusal(folder, {QStringLiteral("s-0.bmp")}, {bothReadings, "--f45 FILE, --f90 FILE and --f135 FILE"});

    const QString hyphens = QDir(dir.path()).filePath(QStringLiteral("hyphens"));
    QDir().mkpath(hyphens);
    const std::pair<const char*, int> written[] = {{"p-0.bmp", 200}, {"p-45.bmp", 100}, {"p-90.bmp", 0}, {"retake45.bmp", 140}};
    for (const auto& [name, level] : written) sv::testing::writeGrey(QDir(hyphens).filePath(QString::fromLatin1(name)), level);
    expectRefusal(hyphens, {QStringLiteral("p-0.bmp"), QStringLiteral("--f45"), QStringLiteral("retake45.bmp")},
                  {"p-45.bmp is the 45° frame read as a hyphen, the 135° frame read as a sign", "--f90 FILE and --f135 FILE"});
    // With its "-135" the folder is a hyphen writer's, and the retake takes the 45° slot alone.
    sv::testing::writeGrey(QDir(hyphens).filePath(QStringLiteral("p-135.bmp")), 60);
    expectSet(hyphens, {QStringLiteral("p-0.bmp"), QStringLiteral("retake45.bmp"), QStringLiteral("p-90.bmp"), QStringLiteral("p-135.bmp")},
              {QStringLiteral("--f45"), QStringLiteral("retake45.bmp")});
}

// A set saved with ".BMP" or ".Bmp" in part is the set, and so is a camera take written ".F1" in
// part; a file named as a frame but for its type is said to be of another type; a 0° frame whose
// name begins with "-" is read as an option, and the words say how to write it.
TEST(CliSetFramesBelong, NamesWordsForTheSuffixAndALeadingHyphen)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        QStringList four;
    } rows[] = {
        {"a mix of .bmp and .BMP", {"m_0.bmp", "m_45.BMP", "m_90.bmp", "m_135.BMP"}},
        {"a set saved as .Bmp", {"b_0.Bmp", "b_45.Bmp", "b_90.Bmp", "b_135.Bmp"}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = QDir(dir.path()).filePath(QString::number(++n));
        QDir().mkpath(folder);
        const int levels[] = {200, 100, 0, 60};
        for (int k = 0; k < 4; ++k) sv::testing::writeGrey(QDir(folder).filePath(row.four[k]), levels[k]);
        sv::testing::writeGrey(QDir(folder).filePath(QStringLiteral("other_45.bmp")), 30);
        expectSet(folder, row.four);
    }
    // The camera's take ".f1", some frames written ".F1": one take.
    const QString camera = QDir(dir.path()).filePath(QStringLiteral("camera"));
    generate(QDir(dir.path()).filePath(QStringLiteral("g")), 24);
    QDir().mkpath(camera);
    const QStringList mixed{QStringLiteral("sphere_0_pol.f1"), QStringLiteral("sphere_45_pol.F1"), QStringLiteral("sphere_90_pol.f1"),
                            QStringLiteral("sphere_135_pol.F1")};
    for (int a = 0; a < 4; ++a)
        ASSERT_TRUE(QFile::copy(QDir(dir.path()).filePath(QStringLiteral("g/sphere_%1_pol.f1").arg(QLatin1String(kAngles[a]))),
                                QDir(camera).filePath(mixed[a])));
    expectSet(camera, mixed);
    // A grey Targa file beside bitmaps, named as their 45° frame but for its type.
    const QString types = QDir(dir.path()).filePath(QStringLiteral("types"));
    QDir().mkpath(types);
    for (const char* a : {"0", "90", "135"}) sv::testing::writeGrey(QDir(types).filePath(QStringLiteral("sphere_%1.bmp").arg(QLatin1String(a))), 90);
    {
        QByteArray tga(18, '\0');
        tga[2] = 3;  // grey
        tga[12] = 4;
        tga[14] = 4;
        tga[16] = 8;
        tga.append(QByteArray(16, '\x5a'));
        QFile f(QDir(types).filePath(QStringLiteral("sphere_45.tga")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tga);
    }
    {
        const Given r = run(types, QStringLiteral("export"), {QStringLiteral("sphere_0.bmp")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("sphere_45.tga is named as that frame, but is a file of another type than sphere_0.bmp "
                                                  "(.tga, not .bmp)")))
            << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("its name is not"))) << r.err.toStdString();
    }
    const QString hyphen = QDir(dir.path()).filePath(QStringLiteral("hyphen"));
    QDir().mkpath(hyphen);
    for (const char* a : kAngles) sv::testing::writeGrey(QDir(hyphen).filePath(QStringLiteral("-sphere_%1.bmp").arg(QLatin1String(a))), 90);
    for (const char* command : {"export", "map", "shift"}) {
        SCOPED_TRACE(command);
        const Given r = run(hyphen, QString::fromLatin1(command), {QStringLiteral("-sphere_0.bmp")});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("./-sphere_0.bmp"))) << r.err.toStdString();
        EXPECT_EQ(run(hyphen, QString::fromLatin1(command), {QStringLiteral("./-sphere_0.bmp")}).code, 0);
    }
    // Every command reads such a word as an option, and says how to give the file instead.
    const struct {
        const char* command;
        QStringList args;
        const char* file;
    } others[] = {
        {"synth", {"4", "-sphere_0.bmp", "-sphere_45.bmp", "-sphere_90.bmp", "out135"}, "-sphere_0.bmp"},
        {"project", {"-p.txp", "--out", "o"}, "-p.txp"},
    };
    for (const auto& o : others) {
        SCOPED_TRACE(o.command);
        const ToolRun r = cli(QStringList{QString::fromLatin1(o.command)} + o.args, hyphen);
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("./") + QLatin1String(o.file))) << r.err.toStdString();
    }
}
