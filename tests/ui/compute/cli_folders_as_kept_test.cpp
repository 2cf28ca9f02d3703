// Folders kept the way people keep frames (several samples, versions, takes, scans, lab naming,
// camera numbering): the command line computes each set from its own frames, its table that of the
// same set named with --f45, --f90 and --f135, or refuses in words that name what is in doubt.
#include <QDir>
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

// "prefix{N}middle{A}suffix" for every N of `numbers` and A of the four angles.
std::vector<std::string> sets(const std::string& prefix, const std::vector<std::string>& numbers, const std::string& middle,
                              const std::string& suffix)
{
    std::vector<std::string> names;
    for (const std::string& n : numbers)
        for (const char* a : kAngles) names.push_back(prefix + n + middle + a + suffix);
    return names;
}

// "prefix{A}suffix" for the four angles.
std::vector<std::string> set(const std::string& prefix, const std::string& suffix) { return sets(prefix, {""}, "", suffix); }

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A folder of 4 × 4 frames, each file of a grey level of its own, so that a frame of another set
// changes the table.
QString folderOf(const QTemporaryDir& dir, int n, const std::vector<std::string>& names)
{
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("f%1").arg(n));
    QDir().mkpath(folder);
    int level = 17;
    for (const std::string& name : names) {
        sv::testing::writeGrey(QDir(folder).filePath(QString::fromStdString(name)), level);
        level = (level + 37) % 256;
    }
    return folder;
}

struct Outcome {
    int code = -1;
    QString err;
    QByteArray table;
};

Outcome exportIn(const QString& folder, const QStringList& frames)
{
    QDir(QDir(folder).filePath(QStringLiteral("out"))).removeRecursively();
    const ToolRun r = cli(QStringList{QStringLiteral("export"), QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--out"),
                                      QStringLiteral("out")} +
                              frames,
                          folder);
    return {r.code, r.err, contents(QDir(folder).filePath(QStringLiteral("out/table.csv")))};
}

// The set a 0° frame is computed from: found beside it (with the options `given` naming some of
// its frames), its table that of the four named.
void expectSet(const QString& folder, const std::vector<std::string>& four, const QStringList& given = {})
{
    QStringList names;
    for (const std::string& n : four) names << QString::fromStdString(n);
    SCOPED_TRACE((names + given).join(QLatin1Char(' ')).toStdString());
    const Outcome found = exportIn(folder, QStringList{names[0]} + given);
    ASSERT_EQ(found.code, 0) << found.err.toStdString();
    EXPECT_EQ(found.err, sv::testing::framesReadText(names));
    const Outcome named = exportIn(folder, {names[0], QStringLiteral("--f45"), names[1], QStringLiteral("--f90"), names[2],
                                            QStringLiteral("--f135"), names[3]});
    ASSERT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_FALSE(found.table.isEmpty());
    EXPECT_EQ(found.table, named.table);
}

// A refusal: exit 1, nothing written, its words holding each of `words` and none of `absent`.
void expectRefusal(const QString& folder, const QStringList& frames, const std::vector<std::string>& words,
                   const std::vector<std::string>& absent = {})
{
    SCOPED_TRACE(frames.join(QLatin1Char(' ')).toStdString());
    const Outcome r = exportIn(folder, frames);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("error: "))) << r.err.toStdString();
    for (const std::string& w : words) EXPECT_TRUE(r.err.contains(QString::fromStdString(w))) << r.err.toStdString() << " lacks " << w;
    for (const std::string& w : absent) EXPECT_FALSE(r.err.contains(QString::fromStdString(w))) << r.err.toStdString() << " holds " << w;
    EXPECT_FALSE(QDir(folder).exists(QStringLiteral("out")));
}

const std::string kSample = "Образец ";

}  // namespace

// Sets side by side that differ by a number the sibling search never reads as an angle: a sample's,
// a version's, a gain's, a repeat's, a day's, a file manager's copy. Each is its own.
TEST(CliFoldersAsKept, SetsSideBySideAreEachComputedFromTheirOwnFrames)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::vector<std::string>> sets;  // each set's frames, 0° first
    } rows[] = {
        {"numbered samples", sets(kSample, {"1", "2"}, " ", ".bmp"),
         {set(kSample + "1 ", ".bmp"), set(kSample + "2 ", ".bmp")}},
        {"versions", sets("sample_", {""}, "", "_v1.bmp") + sets("sample_", {""}, "", "_v2.bmp"),
         {set("sample_", "_v1.bmp"), set("sample_", "_v2.bmp")}},
        {"gains", set("s_", "_gain1.bmp") + set("s_", "_gain2.bmp"), {set("s_", "_gain1.bmp"), set("s_", "_gain2.bmp")}},
        {"repeats", set("r_", "_1.bmp") + set("r_", "_2.bmp") + set("r_", "_3.bmp"),
         {set("r_", "_1.bmp"), set("r_", "_2.bmp"), set("r_", "_3.bmp")}},
        {"dated sets", set("2026-12-01_", ".bmp") + set("2026-12-02_", ".bmp"), {set("2026-12-01_", ".bmp"), set("2026-12-02_", ".bmp")}},
        {"copies a file manager made", set("c_", ".bmp") + set("c_", " (1).bmp") + set("c_", " (2).bmp"),
         {set("c_", ".bmp"), set("c_", " (1).bmp"), set("c_", " (2).bmp")}},
        {"a run number before the angle", sets("run", {"3", "4"}, "_a", ".bmp"), {set("run3_a", ".bmp"), set("run4_a", ".bmp")}},
        {"numbered scenes", sets("a", {"1", "2"}, "_", ".bmp"), {set("a1_", ".bmp"), set("a2_", ".bmp")}},
        {"scenes numbered 1 to 4", sets("scene", {"1", "2", "3", "4"}, "_", ".bmp"), {set("scene1_", ".bmp"), set("scene3_", ".bmp")}},
        {"day and night", set("day_", ".bmp") + set("night_", ".bmp"), {set("day_", ".bmp"), set("night_", ".bmp")}},
        {"hyphens", set("sphere-", ".bmp") + set("plane-", ".bmp"), {set("sphere-", ".bmp"), set("plane-", ".bmp")}},
        {"zero-padded angles", {"pol000.bmp", "pol045.bmp", "pol090.bmp", "pol135.bmp"},
         {{"pol000.bmp", "pol045.bmp", "pol090.bmp", "pol135.bmp"}}},
        {"a scan to 180°", set("pol_", ".bmp") + std::vector<std::string>{"pol_180.bmp"}, {set("pol_", ".bmp")}},
        {"0° with a degree sign beside it", set("d_", ".bmp") + std::vector<std::string>{"d_0°.bmp"}, {set("d_", ".bmp")}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = folderOf(dir, ++n, row.files);
        for (const auto& s : row.sets) expectSet(folder, s);
    }
}

// Where two files could be one frame, or a file another set's frame, the command refuses and its
// words name the files in doubt and the options.
TEST(CliFoldersAsKept, ARealDoubtIsRefusedInWordsThatNameIt)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        std::vector<std::string> files;
        QStringList frames;  // the 0° frame and options
        std::vector<std::string> words;
        std::vector<std::string> absent = {};  // words a refusal must not hold
    } rows[] = {
        {"a full turn of the analyzer",
         set("pol_", ".bmp") + std::vector<std::string>{"pol_180.bmp", "pol_225.bmp", "pol_270.bmp", "pol_315.bmp"},
         {"pol_0.bmp"},
         {"pol_180.bmp names its 0° frame as well", "more than half a turn",
          "more than one 45° frame for pol_0.bmp: pol_225.bmp and pol_45.bmp", "pol_270.bmp and pol_90.bmp",
          "pol_135.bmp and pol_315.bmp", "--f45 FILE"}},
        // The search reads run4_a0 as 135° from its 4: the run number could write the frame number.
        {"a run number the search reads as an angle", sets("run", {"1", "4"}, "_a", ".bmp"), {"run1_a0.bmp"},
         {"its name could write the angle (or the frame number) in more than one place", "run4_a0.bmp", "--f45 FILE, --f90 FILE and --f135 FILE"}},
        {"a sample number that writes an angle beside one that writes 0°", sets("sample", {"045", "180"}, "_", ".bmp"),
         {"sample045_0.bmp"}, {"it could be the 45° frame of sample180_0.bmp's set as well"}},
        {"a camera's numbering", {"IMG_0137.bmp", "IMG_0138.bmp", "IMG_0139.bmp", "IMG_0140.bmp"}, {"IMG_0137.bmp"},
         {"no 45° frame found for IMG_0137.bmp: the names of the files of its size beside it (IMG_0138.bmp, IMG_0139.bmp and "
          "IMG_0140.bmp) write no angle", "--f45 FILE", "no 90° frame", "no 135° frame"}},
        {"a found frame that is the 0° frame of a set over a second angle",
         {"rot0_pol0.bmp", "rot45_pol0.bmp", "rot90_pol0.bmp", "rot135_pol0.bmp", "rot45_pol45.bmp"}, {"rot0_pol0.bmp"},
         {"rot45_pol0.bmp, found as that frame, is the 0° frame of another set as well, as rot45_pol45.bmp shows",
          "--f45 FILE"}},
        {"sets over a second angle", {"rot0_pol0.bmp", "rot45_pol0.bmp", "rot0_pol45.bmp", "rot0_pol90.bmp", "rot0_pol135.bmp"},
         {"rot0_pol0.bmp"}, {"more than one place", "rot45_pol0.bmp"}},
        // Beside "-0" with neither a "-135" nor an angle written without "-", "-45" is a hyphen
        // writer's 45° or a sign writer's 135°: naming it as the 45° frame changes no reading.
        {"a hyphen an option names", {"a-0.bmp", "a-45.bmp", "a-90.bmp"}, {"a-0.bmp", "--f45", "a-45.bmp"},
         {"the frames of a-0.bmp's set are not told apart: its name writes the angle after a \"-\"",
          "a-45.bmp is the 45° frame read as a hyphen, the 135° frame read as a sign", "--f90 FILE and --f135 FILE"}},
        {"hyphens lacking -135, the 135° frame named elsewhere", {"sphere-0.bmp", "sphere-45.bmp", "sphere-90.bmp", "X.bmp"},
         {"sphere-0.bmp", "--f135", "X.bmp"},
         {"sphere-45.bmp is the 45° frame read as a hyphen, the 135° frame read as a sign", "--f45 FILE and --f90 FILE"},
         {"no 90° frame"}},
        // A "-135" beside the "-0" is a hyphen's: sphere-135 is the 135° frame, only the 45° is lacking.
        {"hyphens lacking -45", {"sphere-0.bmp", "sphere-90.bmp", "sphere-135.bmp"}, {"sphere-0.bmp"},
         {"no 45° frame found for sphere-0.bmp", "--f45 FILE"}, {"135° written", "no 135° frame"}},
        {"another angle's frame given first, of hyphens", set("sphere-", ".bmp"), {"sphere-45.bmp"},
         {"sphere-45.bmp is no 0° frame of a set beside it: its name writes 45° where sphere-0.bmp writes 0°"}},
        {"another angle's frame given first, of signs", {"s-0.bmp", "s45.bmp", "s-45.bmp", "s-90.bmp"}, {"s-45.bmp"},
         {"s-45.bmp is no 0° frame of a set beside it: its name writes 135° where s-0.bmp writes 0°"}},
        {"another angle's frame given first, a hyphen or a sign", {"s-0.bmp", "s-45.bmp", "s-90.bmp"}, {"s-45.bmp"},
         {"s-45.bmp is no 0° frame of a set beside it: its name writes 45° (its \"-\" a hyphen) or 135° (its \"-\" the angle's "
          "sign) where s-0.bmp writes 0°"}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expectRefusal(folderOf(dir, ++n, row.files), row.frames, row.words, row.absent);
    }
}

// A frame named by an option leaves the others where the folder's names put them: a folder of
// hyphens stays one whichever of its frames the user names, wherever that file lies.
TEST(CliFoldersAsKept, NamingOneFrameLeavesTheOthersAsTheFolderWritesThem)
{
    QTemporaryDir dir;
    const struct {
        const char* what;
        std::vector<std::string> set;  // 0°, 45°, 90°, 135°: the folder's files
        QStringList given;
    } rows[] = {
        {"the 90° frame of another ending", {"sphere-0.bmp", "sphere-45.bmp", "sphere-90.BMP", "sphere-135.bmp"}, {"--f90", "sphere-90.BMP"}},
        {"the 90° frame of another name", {"sphere-0.bmp", "sphere-45.bmp", "synth90.bmp", "sphere-135.bmp"}, {"--f90", "synth90.bmp"}},
        {"hyphens after a number", {"cell-3-0.bmp", "cell-3-45.bmp", "x90.bmp", "cell-3-135.bmp"}, {"--f90", "x90.bmp"}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        expectSet(folderOf(dir, ++n, row.set), row.set, row.given);
    }
}

// A loop over numbered samples: every sample whose number writes no angle is its own set; one whose
// number writes an angle beside one that writes 0° is refused in words naming the other sample.
TEST(CliFoldersAsKept, NumberedSamplesAreTakenWhereTheirNumberWritesNoAngle)
{
    QTemporaryDir dir;
    const std::vector<std::string> numbers = {"001", "002", "003", "004", "005", "044", "045", "090", "135", "180"};
    const QString folder = folderOf(dir, 0, sets("sample", numbers, "_", ".bmp"));
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        if (number == "045" || number == "090" || number == "135" || number == "180")
            expectRefusal(folder, {QString::fromStdString("sample" + number + "_0.bmp")}, {"are not told apart", "sample"});
        else
            expectSet(folder, set("sample" + number + "_", ".bmp"));
    }
}

// The frame `synth` writes for an ST-6 set (".f0" beside frames of ".f1") is found beside them,
// beside another take as well, and one written for the 0° frame finds them; of two camera takes each set takes its own, and a frame only
// another take has is refused, even where no frame has two files.
TEST(CliFoldersAsKept, CameraTakesAndTheSynthesisedFrame)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("st6"));
    const auto generate = [&](const char* shape) {
        const ToolRun gen = sv::testing::runTool(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                                                 {QStringLiteral("--shape"), QString::fromLatin1(shape), QStringLiteral("--format"),
                                                  QStringLiteral("st6"), QStringLiteral("--width"), QStringLiteral("16"),
                                                  QStringLiteral("--height"), QStringLiteral("12"), QStringLiteral("--out"), folder});
        ASSERT_EQ(gen.code, 0) << gen.err.toStdString();
    };
    generate("plane");
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("plane_135_pol.f1"))));
    const ToolRun synth = cli({QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("plane_0_pol.f1"), QStringLiteral("plane_45_pol.f1"),
                               QStringLiteral("plane_90_pol.f1"), QStringLiteral("plane_135_pol")},
                              folder);
    ASSERT_EQ(synth.code, 0) << synth.err.toStdString();
    ASSERT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("plane_135_pol.f0"))));
    expectSet(folder, {"plane_0_pol.f1", "plane_45_pol.f1", "plane_90_pol.f1", "plane_135_pol.f0"});

    // The 0° frame synth writes for a take that lacks it is computed with that take's frames.
    generate("vcylinder");
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("vcylinder_0_pol.f1"))));
    const ToolRun synth0 = cli({QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("vcylinder_45_pol.f1"),
                                QStringLiteral("vcylinder_90_pol.f1"), QStringLiteral("vcylinder_135_pol.f1"), QStringLiteral("vcylinder_0_pol")},
                               folder);
    ASSERT_EQ(synth0.code, 0) << synth0.err.toStdString();
    expectSet(folder, {"vcylinder_0_pol.f0", "vcylinder_45_pol.f1", "vcylinder_90_pol.f1", "vcylinder_135_pol.f1"});

    // A second take of the sphere as ".f1" and ".f2": each take its own frames.
    generate("sphere");
    for (const char* a : kAngles) {
        const QString plane = QDir(folder).filePath(QStringLiteral("plane_%1_pol.f%2").arg(QLatin1String(a)).arg(a == kAngles[3] ? 0 : 1));
        ASSERT_TRUE(QFile::copy(plane, QDir(folder).filePath(QStringLiteral("sphere_%1_pol.f2").arg(QLatin1String(a)))));
    }
    std::vector<std::string> take1, take2;
    for (const char* a : kAngles) {
        take1.push_back(std::string("sphere_") + a + "_pol.f1");
        take2.push_back(std::string("sphere_") + a + "_pol.f2");
    }
    expectSet(folder, take1);
    expectSet(folder, take2);
    ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("sphere_135_pol.f1"))));
    expectRefusal(folder, {QStringLiteral("sphere_0_pol.f1")},
                  {"no 135° frame of sphere_0_pol.f1's set found: sphere_135_pol.f2 (take .f2) is", "another camera take",
                   "than sphere_0_pol.f1 (take .f1)", "--f135 FILE"});

    // The frame synth wrote for the plane's take still stands in beside a whole other take.
    const QString sphereOf[] = {QStringLiteral("sphere_0_pol.f1"), QStringLiteral("sphere_45_pol.f1"), QStringLiteral("sphere_90_pol.f1"),
                                QStringLiteral("sphere_135_pol.f2")};
    for (int k = 0; k < 4; ++k)
        ASSERT_TRUE(QFile::copy(QDir(folder).filePath(sphereOf[k]),
                                QDir(folder).filePath(QStringLiteral("plane_%1_pol.f2").arg(QLatin1String(kAngles[k])))));
    expectSet(folder, {"plane_0_pol.f1", "plane_45_pol.f1", "plane_90_pol.f1", "plane_135_pol.f0"});

    // Half a set of one take beside half of another (or of two others): no frame has two files,
    // and still none of another take is taken.
    const QString mixed = QDir(dir.path()).filePath(QStringLiteral("mixed"));
    QDir().mkpath(mixed);
    const QString mixedFrom[][2] = {{QStringLiteral("plane_0_pol.f1"), QStringLiteral("plane_0_pol.f1")},
                                    {QStringLiteral("plane_45_pol.f1"), QStringLiteral("plane_45_pol.f1")},
                                    {QStringLiteral("sphere_90_pol.f1"), QStringLiteral("plane_90_pol.f2")},
                                    {QStringLiteral("sphere_0_pol.f1"), QStringLiteral("plane_135_pol.f2")}};
    for (const auto& [from, to] : mixedFrom) ASSERT_TRUE(QFile::copy(QDir(folder).filePath(from), QDir(mixed).filePath(to)));
    expectRefusal(mixed, {QStringLiteral("plane_0_pol.f1")},
                  {"no 90° frame of plane_0_pol.f1's set found: plane_90_pol.f2 (take .f2) is", "no 135° frame",
                   "plane_135_pol.f2 (take .f2)", "--f90 FILE", "--f135 FILE"},
                  {"no 45° frame"});
    ASSERT_TRUE(QFile::rename(QDir(mixed).filePath(QStringLiteral("plane_135_pol.f2")), QDir(mixed).filePath(QStringLiteral("plane_135_pol.f3"))));
    expectRefusal(mixed, {QStringLiteral("plane_0_pol.f1")}, {"plane_90_pol.f2 (take .f2)", "plane_135_pol.f3 (take .f3)"});
}
