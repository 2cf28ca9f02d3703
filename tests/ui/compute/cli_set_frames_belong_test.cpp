// A set is computed from frames that belong together: a frame synth wrote (".f0") goes with the one
// camera take that lacks it, or the set is refused in words naming it and the takes; an option that
// names one frame changes no reading of the others; a type suffix in another letter case is the
// same set's, and a frame whose name begins with "-" is said how to write.
#include <QDir>
#include <QFile>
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

}  // namespace

// Two takes of a sphere (seeds 21 and 22) as ".f1" and ".f2" in one folder, and the frame synth
// writes (".f0") for a frame one of them lacks.
TEST(CliSetFramesBelong, ASynthesisedFrameGoesWithTheOneTakeLackingIt)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("takes"));
    const QString seeds[] = {QDir(dir.path()).filePath(QStringLiteral("g1")), QDir(dir.path()).filePath(QStringLiteral("g2"))};
    generate(seeds[0], 21);
    generate(seeds[1], 22);
    QDir().mkpath(folder);
    const auto place = [&](int takeNumber, int angle) {
        const QString name = QStringLiteral("sphere_%1_pol.f1").arg(QLatin1String(kAngles[angle]));
        const QString to = QStringLiteral("sphere_%1_pol.f%2").arg(QLatin1String(kAngles[angle])).arg(takeNumber);
        ASSERT_TRUE(QFile::copy(QDir(seeds[takeNumber - 1]).filePath(name), QDir(folder).filePath(to)));
    };
    const auto synth = [&](const QString& slot, const QStringList& three, const QString& out) {
        const ToolRun r = cli(QStringList{QStringLiteral("synth"), slot} + three + QStringList{out}, folder);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
    };
    for (int t = 1; t <= 2; ++t)
        for (int a = 0; a < 3; ++a) place(t, a);
    const QStringList take1 = take(QStringLiteral(".f1")), take2 = take(QStringLiteral(".f2"));
    synth(QStringLiteral("4"), take1.mid(0, 3), QStringLiteral("sphere_135_pol"));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("sphere_135_pol.f0"))));

    // Both takes lack their 135° frame: the folder does not say whose the synthesised one is.
    for (const QString& zero : {take2[0], take1[0]})
        expectRefusal(folder, {zero},
                      {"the 135° frame of " + zero.toStdString() + "'s set is not told apart: sphere_135_pol.f0",
                       "could be that of takes .f1 and .f2", "--f135 sphere_135_pol.f0", "an OUT ending in " + zero.right(3).toStdString()});
    // Named, it is taken as named.
    {
        const Given r = run(folder, QStringLiteral("export"), {take2[0], QStringLiteral("--f135"), QStringLiteral("sphere_135_pol.f0")});
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
    }
    // The take's own frame, written by synth under the take's ending, which it keeps: take 2 whole.
    synth(QStringLiteral("4"), take2.mid(0, 3), QStringLiteral("sphere_135_pol.f2"));
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("sphere_135_pol.f2"))));
    expectSet(folder, take2);
    // Take 1 alone lacks its 135° frame: the synthesised one is its own.
    expectSet(folder, take1.mid(0, 3) + QStringList{QStringLiteral("sphere_135_pol.f0")});

    // Take 1 lacking its 0° frame, which synth writes as ".f0", beside a whole take 2.
    const QString zeros = QDir(dir.path()).filePath(QStringLiteral("zeros"));
    QDir().mkpath(zeros);
    for (const QString& name : take2) ASSERT_TRUE(QFile::copy(QDir(folder).filePath(name), QDir(zeros).filePath(name)));
    for (int a = 1; a < 4; ++a)
        ASSERT_TRUE(QFile::copy(QDir(seeds[0]).filePath(take1[a]), QDir(zeros).filePath(take1[a])));
    const ToolRun synth0 = cli(QStringList{QStringLiteral("synth"), QStringLiteral("1")} + take1.mid(1) + QStringList{QStringLiteral("sphere_0_pol")}, zeros);
    ASSERT_EQ(synth0.code, 0) << synth0.err.toStdString();
    expectSet(zeros, QStringList{QStringLiteral("sphere_0_pol.f0")} + take1.mid(1));
    expectSet(zeros, take2);
    // Take 2 lacking its 0° frame as well: whose the synthesised one is, is not told.
    ASSERT_TRUE(QFile::remove(QDir(zeros).filePath(take2[0])));
    expectRefusal(zeros, {QStringLiteral("sphere_0_pol.f0")},
                  {"the frames of sphere_0_pol.f0's set are not told apart", "could be that of takes .f1 and .f2",
                   "--f45 FILE, --f90 FILE and --f135 FILE"});
}

// The sign folder: "s-0", "s45", "s-90" and "s-45" (135°), and a retake of the 135° frame. Naming the
// retake leaves "s45" the 45° frame; a folder whose names read "-45" as 135° is not read as hyphens
// because the 135° frame is named elsewhere.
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
    // Without "s45.bmp" and a "-135": "s-45" is 135°, the 45° frame missing, whatever names the 135°.
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("s45.bmp"))));
    expectRefusal(folder, {QStringLiteral("s-0.bmp"), QStringLiteral("--f135"), QStringLiteral("retake135.bmp")},
                  {"no 45° frame of s-0.bmp's set found: s-45.bmp is s-0.bmp with 45° written after a hyphen, but the names beside "
                   "it read that \"-\" as the angle's sign",
                   "--f45 FILE"});
}

// A set saved with ".BMP" or ".Bmp" in part is the set; a 0° frame whose name begins with "-" is
// read as an option, and the words say how to write it.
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
