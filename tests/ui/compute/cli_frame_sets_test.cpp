// The command line computes a frame set from the set's own frames: of the files beside the 0°
// frame whose names indicate an angle, the one named as the 0° frame is but for the angle or frame
// number; where that leaves none or several it refuses, and it says which file it read for each
// slot. A tool whose answers cannot be written fails.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <filesystem>
#include <map>
#include <tuple>
#include <utility>
#include <vector>
#include <gtest/gtest.h>

#include "tests/ui/cli_frames_read.h"
#include "tests/ui/cli_tool_run.h"
#include "tests/ui/sample_sphere.h"

namespace {

using sv::testing::cli;
using sv::testing::contents;
using sv::testing::runTool;
using sv::testing::ToolRun;
using sv::testing::writeGrey;

const char* const kAngles[] = {"0", "45", "90", "135"};

// The sample sphere as day_0.bmp … day_135.bmp and a 160 × 120 horizontal cylinder as
// night_0.bmp … night_135.bmp: both in one folder, and each alone in a folder of its own.
struct TwoScenes {
    QTemporaryDir dir;
    QString both, alone[2];
    TwoScenes()
    {
        const QString generated = QDir(dir.path()).filePath(QStringLiteral("generated"));
        const ToolRun gen = runTool(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                                    {QStringLiteral("--shape"), QStringLiteral("hcylinder"), QStringLiteral("--width"), QStringLiteral("160"),
                                     QStringLiteral("--height"), QStringLiteral("120"), QStringLiteral("--out"), generated});
        EXPECT_EQ(gen.code, 0) << gen.err.toStdString();
        both = QDir(dir.path()).filePath(QStringLiteral("both"));
        alone[0] = QDir(dir.path()).filePath(QStringLiteral("day"));
        alone[1] = QDir(dir.path()).filePath(QStringLiteral("night"));
        for (const QString& folder : {both, alone[0], alone[1]}) QDir().mkpath(folder);
        for (const char* a : kAngles) {
            const QString sphere = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8/sphere_%1_pol.bmp").arg(QLatin1String(a));
            const QString cylinder = QDir(generated).filePath(QStringLiteral("hcylinder_%1_pol.bmp").arg(QLatin1String(a)));
            for (const auto& [from, scene, folder] : {std::tuple{sphere, "day", alone[0]}, std::tuple{cylinder, "night", alone[1]}}) {
                const QString name = QStringLiteral("%1_%2.bmp").arg(QLatin1String(scene), QLatin1String(a));
                EXPECT_TRUE(QFile::copy(from, QDir(both).filePath(name)));
                EXPECT_TRUE(QFile::copy(from, QDir(folder).filePath(name)));
            }
        }
    }
};

// Each scene's map, table, scale panel and shifts from the folder of both are those of the scene
// alone, and standard error names the scene's own four frames; the later scene in the order of the
// names no longer lends its frames to the earlier one.
TEST(CliFrameSets, EachSceneOfAFolderIsComputedFromItsOwnFrames)
{
    const TwoScenes at;
    const struct {
        const char* command;
        QStringList options;
        QStringList files;  // what it writes into --out; its standard output otherwise
    } commands[] = {
        {"export", {"--mode", "0"}, {"map.bmp", "table.csv", "object.ppmi"}},
        {"map", {"--mode", "1"}, {"map.ppm", "picture1.ppm", "panel.txt"}},
        {"shift", {"--reference", "1"}, {}},
    };
    const char* scenes[] = {"day", "night"};
    for (const auto& c : commands) {
        std::vector<QByteArray> firstOfScene;
        for (int scene = 0; scene < 2; ++scene) {
            SCOPED_TRACE(std::string(c.command) + " of " + scenes[scene]);
            std::vector<QByteArray> results[2];  // from the folder of both, from the scene's own
            for (int place = 0; place < 2; ++place) {
                const QString folder = place == 0 ? at.both : at.alone[scene];
                const QString out = QDir(at.dir.path()).filePath(QStringLiteral("out%1%2").arg(scene).arg(place));
                QStringList frames;
                for (const char* a : kAngles)
                    frames << QDir(folder).filePath(QStringLiteral("%1_%2.bmp").arg(QLatin1String(scenes[scene]), QLatin1String(a)));
                QStringList arguments = QStringList{QString::fromLatin1(c.command), frames[0]} + c.options;
                if (!c.files.isEmpty()) arguments << QStringLiteral("--out") << out;
                const ToolRun r = cli(arguments);
                ASSERT_EQ(r.code, 0) << r.err.toStdString();
                EXPECT_EQ(r.err, sv::testing::framesReadText(frames));
                if (c.files.isEmpty()) results[place].push_back(r.out);
                for (const QString& name : c.files) results[place].push_back(contents(QDir(out).filePath(name)));
            }
            for (const QByteArray& result : results[0]) EXPECT_FALSE(result.isEmpty());
            EXPECT_TRUE(results[0] == results[1]) << "the scene's own frames";
            firstOfScene.push_back(results[0].front());
        }
        EXPECT_NE(firstOfScene[0], firstOfScene[1]) << c.command << ": the two scenes differ";
    }
}

// The levels of the set a command should read, 0° to 135°; every other file holds other levels, so
// that a frame of another set changes the table.
const int kSetLevels[] = {200, 100, 0, 60};

// Folders as users keep them: the set the 0° frame names is found or the command refuses, saying
// what it found and which option names the frame; a frame named is taken as named. The command runs
// in the folder, so that the frames are named by their file names.
TEST(CliFrameSets, AFrameOfTheSetIsFoundOrRefusedInWords)
{
    QTemporaryDir dir;
    // The table of the set's levels, from a folder that holds nothing else.
    const QString plain = QDir(dir.path()).filePath(QStringLiteral("plain"));
    QDir().mkpath(plain);
    for (int k = 0; k < 4; ++k) writeGrey(QDir(plain).filePath(QStringLiteral("p%1.bmp").arg(QLatin1String(kAngles[k]))), kSetLevels[k]);
    ASSERT_EQ(cli({QStringLiteral("export"), QStringLiteral("p0.bmp"), QStringLiteral("--mode"), QStringLiteral("1"),
                   QStringLiteral("--out"), QStringLiteral("out")}, plain).code, 0);
    const QByteArray setTable = contents(QDir(plain).filePath(QStringLiteral("out/table.csv")));
    ASSERT_FALSE(setTable.isEmpty());

    const struct {
        const char* what;
        std::vector<std::pair<QString, int>> files;  // name, level
        QStringList arguments;                       // the 0° frame and options
        QStringList read;                            // the frames read, or
        QString refusal;                             // standard error of a refusal
        // Names made as links to files above: name, target, hard link (else symbolic).
        std::vector<std::tuple<const char*, const char*, bool>> links = {};
        std::vector<const char*> folders = {};  // names made as folders
    } rows[] = {
        // The search reads no angle from the 1 or the 2 of a1_0, a2_0: they number scenes, not frames.
        {"two sets that differ by a number, the first",
         {{"a1_0.bmp", 200}, {"a1_45.bmp", 100}, {"a1_90.bmp", 0}, {"a1_135.bmp", 60},
          {"a2_0.bmp", 30}, {"a2_45.bmp", 90}, {"a2_90.bmp", 150}, {"a2_135.bmp", 250}},
         {"a1_0.bmp"}, {"a1_0.bmp", "a1_45.bmp", "a1_90.bmp", "a1_135.bmp"}, {}},
        {"two sets that differ by a number, the first, named",
         {{"a1_0.bmp", 200}, {"a1_45.bmp", 100}, {"a1_90.bmp", 0}, {"a1_135.bmp", 60},
          {"a2_0.bmp", 30}, {"a2_45.bmp", 90}, {"a2_90.bmp", 150}, {"a2_135.bmp", 250}},
         {"a1_0.bmp", "--f45", "a1_45.bmp", "--f90", "a1_90.bmp", "--f135", "a1_135.bmp"},
         {"a1_0.bmp", "a1_45.bmp", "a1_90.bmp", "a1_135.bmp"}, {}},
        // A grid of two angles lacking P0_A135: the P row is whole, the A row is not; neither
        // decides, and one frame named leaves the others undecided.
        {"a grid of two angles lacking a frame",
         {{"P0_A0.bmp", 200}, {"P45_A0.bmp", 30}, {"P90_A0.bmp", 90}, {"P135_A0.bmp", 150},
          {"P0_A45.bmp", 100}, {"P0_A90.bmp", 0}, {"P45_A45.bmp", 250}},
         {"P0_A0.bmp", "--f45", "P0_A45.bmp"}, {},
         "error: the frames of P0_A0.bmp's set are not told apart: its name could write the angle (or the frame number) in "
         "more than one place, as P135_A0.bmp and P0_A45.bmp show; name the frames with --f90 FILE and --f135 FILE\n"},
        {"two sets that differ by a number, the second",
         {{"a1_0.bmp", 30}, {"a1_45.bmp", 90}, {"a1_90.bmp", 150}, {"a1_135.bmp", 250},
          {"a2_0.bmp", 200}, {"a2_45.bmp", 100}, {"a2_90.bmp", 0}, {"a2_135.bmp", 60}},
         {"a2_0.bmp"}, {"a2_0.bmp", "a2_45.bmp", "a2_90.bmp", "a2_135.bmp"}, {}},
        // A run number the search reads as an angle (the 4 of run4_a0 as 135°) could number the frames.
        {"two sets that differ by a number the search reads",
         {{"run1_a0.bmp", 200}, {"run1_a45.bmp", 100}, {"run1_a90.bmp", 0}, {"run1_a135.bmp", 60},
          {"run4_a0.bmp", 30}, {"run4_a45.bmp", 90}, {"run4_a90.bmp", 150}, {"run4_a135.bmp", 250}},
         {"run1_a0.bmp"}, {},
         "error: the frames of run1_a0.bmp's set are not told apart: its name could write the angle (or the frame number) in "
         "more than one place, as run4_a0.bmp and run1_a135.bmp show; name the frames with --f45 FILE, --f90 FILE and --f135 FILE\n"},
        {"two sets that differ by a number, the second, named",
         {{"a1_0.bmp", 30}, {"a1_45.bmp", 90}, {"a1_90.bmp", 150}, {"a1_135.bmp", 250},
          {"a2_0.bmp", 200}, {"a2_45.bmp", 100}, {"a2_90.bmp", 0}, {"a2_135.bmp", 60}},
         {"a2_0.bmp", "--f45", "a2_45.bmp", "--f90", "a2_90.bmp", "--f135", "a2_135.bmp"},
         {"a2_0.bmp", "a2_45.bmp", "a2_90.bmp", "a2_135.bmp"}, {}},
        {"the second set beside the first lacking its 0° frame",
         {{"a1_45.bmp", 90}, {"a1_90.bmp", 150}, {"a1_135.bmp", 250},
          {"a2_0.bmp", 200}, {"a2_45.bmp", 100}, {"a2_90.bmp", 0}, {"a2_135.bmp", 60}},
         {"a2_0.bmp"}, {"a2_0.bmp", "a2_45.bmp", "a2_90.bmp", "a2_135.bmp"}, {}},
        {"a set named by frame numbers",
         {{"0.bmp", 200}, {"1.bmp", 100}, {"2.bmp", 0}, {"3.bmp", 60}},
         {"0.bmp"}, {"0.bmp", "1.bmp", "2.bmp", "3.bmp"}, {}},
        {"a candidate that differs in two places",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"night_135.bmp", 60}},
         {"day_0.bmp"}, {},
         "error: no 135° frame of day_0.bmp's set found: night_135.bmp indicates 135°, but its name is not day_0.bmp with "
         "135° written where its angle is; name the 135° frame with --f135 FILE\n"},
        // The file of the right name that is no frame is said beside the one of another scene.
        {"the frame's name a link to nothing",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_135.bmp", 60}, {"night_90.bmp", 0}},
         {"day_0.bmp"}, {},
         "error: no 90° frame of day_0.bmp's set found: night_90.bmp indicates 90°, but its name is not day_0.bmp with "
         "90° written where its angle is; day_90.bmp is named as that frame, but it is a link to nothing; name the 90° frame "
         "with --f90 FILE\n",
         {{"day_90.bmp", "gone.bmp", false}}},
        {"the frame's name a folder",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_135.bmp", 60}, {"night_90.bmp", 0}},
         {"day_0.bmp"}, {},
         "error: no 90° frame of day_0.bmp's set found: night_90.bmp indicates 90°, but its name is not day_0.bmp with "
         "90° written where its angle is; day_90.bmp is named as that frame, but it is a folder; name the 90° frame with "
         "--f90 FILE\n",
         {}, {"day_90.bmp"}},
        {"two names of the frame, a link to nothing and a folder: both said",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_135.bmp", 60}},
         {"day_0.bmp"}, {},
         "error: no 90° frame found for day_0.bmp: no file of its size beside it has a name that indicates 90° (the search "
         "reads names ending in .bmp or .tga, in any letter case, or ST-6's .f or .F and a number); day_270.bmp and day_90°.bmp are "
         "named as that frame, but day_270.bmp is a folder and day_90°.bmp is a link to nothing; name the 90° frame with "
         "--f90 FILE\n",
         {{"day_90°.bmp", "gone.bmp", false}}, {"day_270.bmp"}},
        {"the frame named that differs in two places",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"night_135.bmp", 60}},
         {"day_0.bmp", "--f135", "night_135.bmp"}, {"day_0.bmp", "day_45.bmp", "day_90.bmp", "night_135.bmp"}, {}},
        {"two names of one angle",
         {{"x_0.bmp", 200}, {"x_45.bmp", 100}, {"x_45°.bmp", 100}, {"x_90.bmp", 0}, {"x_135.bmp", 60}},
         {"x_0.bmp"}, {},
         "error: more than one 45° frame for x_0.bmp: x_45.bmp and x_45°.bmp are each x_0.bmp with 45° written where its "
         "angle is; name the 45° frame with --f45 FILE\n"},
        {"one of the two named",
         {{"x_0.bmp", 200}, {"x_45.bmp", 30}, {"x_45°.bmp", 100}, {"x_90.bmp", 0}, {"x_135.bmp", 60}},
         {"x_0.bmp", "--f45", "x_45°.bmp"}, {"x_0.bmp", "x_45°.bmp", "x_90.bmp", "x_135.bmp"}, {}},
        {"nothing beside the 0° frame for two angles: both said",
         {{"q_0.bmp", 200}, {"q_45.bmp", 100}},
         {"q_0.bmp"}, {},
         "error: no 90° frame found for q_0.bmp: no file of its size beside it has a name that indicates 90° (the search reads "
         "names ending in .bmp or .tga, in any letter case, or ST-6's .f or .F and a number); name the 90° frame with --f90 FILE\n"
         "error: no 135° frame found for q_0.bmp: no file of its size beside it has a name that indicates 135° (the search "
         "reads names ending in .bmp or .tga, in any letter case, or ST-6's .f or .F and a number); name the 135° frame with --f135 "
         "FILE\n"},
        // A type suffix in another letter case is read as the frame reader reads it.
        {"a set saved in part as .Bmp",
         {{"eve_0.bmp", 200}, {"eve_45.Bmp", 100}, {"eve_90.BMP", 0}, {"eve_135.bmp", 60}},
         {"eve_0.bmp"}, {"eve_0.bmp", "eve_45.Bmp", "eve_90.BMP", "eve_135.bmp"}, {}},
        {"another angle's frame given first",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"day_135.bmp", 60}},
         {"day_45.bmp", "--f90", "day_90.bmp"}, {},
         "error: day_45.bmp is no 0° frame of a set beside it: its name writes 45° where day_0.bmp writes 0°; give the 0° frame "
         "first, or name the frames with --f45 FILE and --f135 FILE\n"},
        {"frames of any name, all named",
         {{"first.bmp", 200}, {"second.bmp", 100}, {"third.bmp", 0}, {"fourth.bmp", 60}, {"f_45.bmp", 30}},
         {"first.bmp", "--f135", "fourth.bmp", "--f45", "second.bmp", "--f90", "third.bmp"},
         {"first.bmp", "second.bmp", "third.bmp", "fourth.bmp"}, {}},
        {"a named frame is no other slot's",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp", "--f90", "y_0.bmp"}, {},
         "error: --f90 y_0.bmp is the 0° frame as well: a file is one frame of a set\n"},
        {"a file named for two slots",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp", "--f45", "y_45.bmp", "--f135", "./y_45.bmp"}, {},
         "error: --f135 ./y_45.bmp is the file --f45 names as well: a file is one frame of a set\n"},
        // Names that write two numbers: the files beside the 0° frame say where its angle is written.
        {"sets over a second angle: the place of the angle not decided",
         {{"rot0_pol0.bmp", 200}, {"rot0_pol45.bmp", 100}, {"rot0_pol90.bmp", 0}, {"rot0_pol135.bmp", 60},
          {"rot45_pol0.bmp", 30}, {"rot90_pol0.bmp", 90}, {"rot135_pol0.bmp", 150}, {"rot45_pol45.bmp", 250}},
         {"rot0_pol0.bmp"}, {},
         "error: the frames of rot0_pol0.bmp's set are not told apart: its name could write the angle (or the frame number) in "
         "more than one place, as rot135_pol0.bmp and rot0_pol135.bmp show; name the frames with --f45 FILE, --f90 FILE and "
         "--f135 FILE\n"},
        {"sets over a second angle, named",
         {{"rot0_pol0.bmp", 200}, {"rot0_pol45.bmp", 100}, {"rot0_pol90.bmp", 0}, {"rot0_pol135.bmp", 60},
          {"rot45_pol0.bmp", 30}, {"rot90_pol0.bmp", 90}, {"rot135_pol0.bmp", 150}, {"rot45_pol45.bmp", 250}},
         {"rot0_pol0.bmp", "--f45", "rot0_pol45.bmp", "--f90", "rot0_pol90.bmp", "--f135", "rot0_pol135.bmp"},
         {"rot0_pol0.bmp", "rot0_pol45.bmp", "rot0_pol90.bmp", "rot0_pol135.bmp"}, {}},
        {"scenes numbered 1 to 4: no scene number the search reads as an angle",
         {{"scene1_0.bmp", 200}, {"scene1_45.bmp", 100}, {"scene1_90.bmp", 0}, {"scene1_135.bmp", 60},
          {"scene2_0.bmp", 30}, {"scene3_0.bmp", 90}, {"scene4_0.bmp", 150}},
         {"scene1_0.bmp", "--f45", "scene1_45.bmp"}, {"scene1_0.bmp", "scene1_45.bmp", "scene1_90.bmp", "scene1_135.bmp"}, {}},
        {"an angle's other writing, the other number the scene's",
         {{"P180_45.bmp", 200}, {"P45_45.bmp", 100}, {"P90_45.bmp", 0}, {"P135_45.bmp", 60},
          {"P180_90.bmp", 30}, {"P45_90.bmp", 90}, {"P90_90.bmp", 150}, {"P135_90.bmp", 250}},
         {"P180_45.bmp"}, {"P180_45.bmp", "P45_45.bmp", "P90_45.bmp", "P135_45.bmp"}, {}},
        // A scene's number that writes 45° beside a 0: the first number could be the angle.
        {"the angle in brackets after the scene's number",
         {{"45(0).bmp", 200}, {"45(45).bmp", 100}, {"45(90).bmp", 0}, {"45(135).bmp", 60},
          {"0(0).bmp", 30}, {"0(45).bmp", 90}, {"0(90).bmp", 150}, {"0(135).bmp", 250}},
         {"45(0).bmp"}, {},
         "error: the frames of 45(0).bmp's set are not told apart: it could be the 45° frame of 0(0).bmp's set as well; name the "
         "frames with --f45 FILE, --f90 FILE and --f135 FILE\n"},
        {"the angle in brackets after the scene's number, no scene 0",
         {{"45(0).bmp", 200}, {"45(45).bmp", 100}, {"45(90).bmp", 0}, {"45(135).bmp", 60},
          {"90(0).bmp", 30}, {"90(45).bmp", 90}, {"90(90).bmp", 150}, {"90(135).bmp", 250}},
         {"45(0).bmp"}, {"45(0).bmp", "45(45).bmp", "45(90).bmp", "45(135).bmp"}, {}},
        // A grid over a second angle lacking rot0_pol135: rot0_pol45 writes 0° only in its first
        // number, but it is the 45° frame of rot0_pol0's set under the second.
        {"a frame of a grid over a second angle that is another set's frame too",
         {{"rot0_pol45.bmp", 200}, {"rot45_pol45.bmp", 100}, {"rot90_pol45.bmp", 0}, {"rot135_pol45.bmp", 60},
          {"rot0_pol0.bmp", 30}, {"rot0_pol90.bmp", 90}, {"rot45_pol0.bmp", 150}, {"rot90_pol90.bmp", 250}},
         {"rot0_pol45.bmp", "--f45", "rot45_pol45.bmp"}, {},
         "error: the frames of rot0_pol45.bmp's set are not told apart: it could be the 45° frame of rot0_pol0.bmp's set as "
         "well; name the frames with --f90 FILE and --f135 FILE\n"},
        {"a frame of a grid over a second angle that is another set's frame too, named",
         {{"rot0_pol45.bmp", 200}, {"rot45_pol45.bmp", 100}, {"rot90_pol45.bmp", 0}, {"rot135_pol45.bmp", 60},
          {"rot0_pol0.bmp", 30}, {"rot0_pol90.bmp", 90}, {"rot45_pol0.bmp", 150}, {"rot90_pol90.bmp", 250}},
         {"rot0_pol45.bmp", "--f45", "rot45_pol45.bmp", "--f90", "rot90_pol45.bmp", "--f135", "rot135_pol45.bmp"},
         {"rot0_pol45.bmp", "rot45_pol45.bmp", "rot90_pol45.bmp", "rot135_pol45.bmp"}, {}},
        // Two names of the 0° frame: the one given is the set's, each other frame having one file.
        {"0° written as 180 beside 0",
         {{"day_180.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"day_135.bmp", 60}, {"day_0.bmp", 30}},
         {"day_180.bmp"}, {"day_180.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}, {}},
        {"0° written as 0 beside 180",
         {{"day_0.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"day_135.bmp", 60}, {"day_180.bmp", 30}},
         {"day_0.bmp"}, {"day_0.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}, {}},
        {"0° written as 180 beside 0, named",
         {{"day_180.bmp", 200}, {"day_45.bmp", 100}, {"day_90.bmp", 0}, {"day_135.bmp", 60}, {"day_0.bmp", 30}},
         {"day_180.bmp", "--f45", "day_45.bmp", "--f90", "day_90.bmp", "--f135", "day_135.bmp"},
         {"day_180.bmp", "day_45.bmp", "day_90.bmp", "day_135.bmp"}, {}},
        {"a number alone that could be the angle or the frame number",
         {{"0.bmp", 200}, {"1.bmp", 100}, {"2.bmp", 0}, {"3.bmp", 60}, {"45.bmp", 30}, {"90.bmp", 90}, {"135.bmp", 150}},
         {"0.bmp"}, {},
         "error: the frames of 0.bmp's set are not told apart: its number could be the angle or the frame number, as 135.bmp "
         "and 1.bmp show; name the frames with --f45 FILE, --f90 FILE and --f135 FILE\n"},
        {"numbered 1 to 4: the numbers the search reads as other angles",
         {{"1.bmp", 200}, {"2.bmp", 100}, {"3.bmp", 0}, {"4.bmp", 60}},
         {"1.bmp"}, {},
         "error: no 45° frame of 1.bmp's set found: 2.bmp is 1.bmp with the 45° frame's number written where its frame number "
         "is, but that name does not indicate 45°; name the 45° frame with --f45 FILE\n"
         "error: no 90° frame of 1.bmp's set found: 3.bmp is 1.bmp with the 90° frame's number written where its frame number "
         "is, but that name does not indicate 90°; name the 90° frame with --f90 FILE\n"},
        // The compensator frames are frames of the set too.
        {"a compensator frame that is the plain frame found",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}, {"ka.bmp", 90}, {"kb.bmp", 30}},
         {"y_0.bmp", "--k45", "y_45.bmp", "--k135", "kb.bmp"}, {},
         "error: --k45 y_45.bmp is the 45° frame found beside y_0.bmp as well: a file is one frame of a set; name the 45° "
         "frame with --f45 FILE\n"},
        {"a compensator frame that is the 0° frame",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}, {"ka.bmp", 90}, {"kb.bmp", 30}},
         {"y_0.bmp", "--k45", "ka.bmp", "--k135", "y_0.bmp"}, {},
         "error: --k135 y_0.bmp is the 0° frame as well: a file is one frame of a set\n"},
        {"one file for both compensator frames",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}, {"ka.bmp", 90}, {"kb.bmp", 30}},
         {"y_0.bmp", "--k45", "ka.bmp", "--k135", "./ka.bmp"}, {},
         "error: --k135 ./ka.bmp is the file --k45 names as well: a file is one frame of a set\n"},
        {"a compensator frame named as a plain one",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}, {"ka.bmp", 90}, {"kb.bmp", 30}},
         {"y_0.bmp", "--f90", "ka.bmp", "--k45", "ka.bmp", "--k135", "kb.bmp"}, {},
         "error: --k45 ka.bmp is the file --f90 names as well: a file is one frame of a set\n"},
        {"a plain frame named for another slot than the one it is found for",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp", "--f135", "y_45.bmp"}, {},
         "error: --f135 y_45.bmp is the 45° frame found beside y_0.bmp as well: a file is one frame of a set; name the 45° "
         "frame with --f45 FILE\n"},
        // One file under two names is one frame, whichever slots find it.
        {"two found frames that are one file through a link",
         {{"y_0.bmp", 200}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp"}, {},
         "error: y_90.bmp, the 90° frame found beside y_0.bmp, is the 45° frame found beside it, y_45.bmp, as well: a file is "
         "one frame of a set; name the 90° frame with --f90 FILE\n",
         {{"y_45.bmp", "y_90.bmp", false}}},
        {"two found frames that are one file through a hard link",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}},
         {"y_0.bmp"}, {},
         "error: y_135.bmp, the 135° frame found beside y_0.bmp, is the 45° frame found beside it, y_45.bmp, as well: a file "
         "is one frame of a set; name the 135° frame with --f135 FILE\n",
         {{"y_135.bmp", "y_45.bmp", true}}},
        {"a found frame that is the 0° frame",
         {{"y_0.bmp", 200}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp"}, {},
         "error: y_45.bmp, the 45° frame found beside y_0.bmp, is the 0° frame as well: a file is one frame of a set; name "
         "the 45° frame with --f45 FILE\n",
         {{"y_45.bmp", "y_0.bmp", false}}},
        {"a compensator frame that is a found frame through a link",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}, {"kb.bmp", 30}},
         {"y_0.bmp", "--k45", "ka.bmp", "--k135", "kb.bmp"}, {},
         "error: --k45 ka.bmp is the 45° frame found beside y_0.bmp, y_45.bmp, as well: a file is one frame of a set; name "
         "the 45° frame with --f45 FILE\n",
         {{"ka.bmp", "y_45.bmp", false}}},
        {"a found frame linked to a frame named for its own slot",
         {{"y_0.bmp", 200}, {"y_45.bmp", 100}, {"y_90.bmp", 0}, {"y_135.bmp", 60}},
         {"y_0.bmp", "--f45", "z.bmp"}, {"y_0.bmp", "z.bmp", "y_90.bmp", "y_135.bmp"}, {},
         {{"z.bmp", "y_45.bmp", false}}},
    };
    int n = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const QString folder = QDir(dir.path()).filePath(QStringLiteral("set%1").arg(++n));
        QDir().mkpath(folder);
        for (const auto& [name, level] : row.files) writeGrey(QDir(folder).filePath(name), level);
        for (const char* name : row.folders) QDir(folder).mkpath(QString::fromUtf8(name));
        for (const auto& [name, target, hard] : row.links) {
            const std::filesystem::path at = QDir(folder).filePath(QString::fromUtf8(name)).toStdString();
            if (hard) std::filesystem::create_hard_link(QDir(folder).filePath(QString::fromUtf8(target)).toStdString(), at);
            else std::filesystem::create_symlink(target, at);
        }
        const ToolRun r = cli(QStringList{QStringLiteral("export"), QStringLiteral("--mode"), QStringLiteral("1"),
                                          QStringLiteral("--out"), QStringLiteral("out")} +
                                  row.arguments,
                              folder);
        if (row.read.isEmpty()) {
            EXPECT_EQ(r.code, 1);
            EXPECT_EQ(r.err, row.refusal);
            EXPECT_FALSE(QDir(folder).exists(QStringLiteral("out"))) << "nothing is written";
        } else {
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            EXPECT_EQ(r.err, sv::testing::framesReadText(row.read));
            EXPECT_EQ(contents(QDir(folder).filePath(QStringLiteral("out/table.csv"))), setTable);
        }
    }
}

// A folder of more names than the open dialog's list examines: the command line examines every
// file, so a set whose names sort past the 715th is found as well as the first, from its own
// frames (its table that of the set alone in a folder).
TEST(CliFrameSets, EveryFileOfALargeFolderIsExamined)
{
    QTemporaryDir dir;
    const QString many = QDir(dir.path()).filePath(QStringLiteral("many"));
    QDir().mkpath(many);
    // 180 sets of four frames, "setaa_0.bmp" … "setgx_135.bmp", each of its own grey levels.
    const auto setName = [](int i) { return QStringLiteral("set%1%2").arg(QChar(u'a' + i / 26)).arg(QChar(u'a' + i % 26)); };
    const auto levels = [](int i) { return std::array<int, 4>{100 + i % 100, 50 + i * 3 % 100, i * 7 % 60, 30 + i * 11 % 90}; };
    for (int i = 0; i < 180; ++i)
        for (int k = 0; k < 4; ++k)
            writeGrey(QDir(many).filePath(setName(i) + QStringLiteral("_%1.bmp").arg(QLatin1String(kAngles[k]))), levels(i)[k]);
    ASSERT_EQ(QDir(many).entryList(QDir::Files).size(), 720);
    QByteArray firstTable;
    for (const int i : {0, 178, 179}) {  // the first set; the sets whose names sort past the 715th
        SCOPED_TRACE(setName(i).toStdString());
        const QString alone = QDir(dir.path()).filePath(setName(i));
        QDir().mkpath(alone);
        for (int k = 0; k < 4; ++k)
            writeGrey(QDir(alone).filePath(setName(i) + QStringLiteral("_%1.bmp").arg(QLatin1String(kAngles[k]))), levels(i)[k]);
        QByteArray tables[2];
        for (const QString& folder : {many, alone}) {
            const ToolRun r = cli({QStringLiteral("export"), setName(i) + QStringLiteral("_0.bmp"), QStringLiteral("--mode"),
                                   QStringLiteral("1"), QStringLiteral("--out"), QStringLiteral("out")},
                                  folder);
            ASSERT_EQ(r.code, 0) << r.err.toStdString();
            QStringList read;
            for (const char* a : kAngles) read << setName(i) + QStringLiteral("_%1.bmp").arg(QLatin1String(a));
            EXPECT_EQ(r.err, sv::testing::framesReadText(read));
            tables[folder == many ? 0 : 1] = contents(QDir(folder).filePath(QStringLiteral("out/table.csv")));
            QDir(QDir(folder).filePath(QStringLiteral("out"))).removeRecursively();
        }
        EXPECT_FALSE(tables[0].isEmpty());
        EXPECT_EQ(tables[0], tables[1]);
        if (i == 0) firstTable = tables[0];
        else EXPECT_NE(tables[0], firstTable) << "the sets differ";
    }
    // A 0° frame of no set among them: the refusal names a few of the files found, and counts the rest.
    writeGrey(QDir(many).filePath(QStringLiteral("lone_0.bmp")), 200);
    const ToolRun lone = cli({QStringLiteral("export"), QStringLiteral("lone_0.bmp"), QStringLiteral("--out"), QStringLiteral("out")}, many);
    EXPECT_EQ(lone.code, 1);
    EXPECT_TRUE(lone.err.startsWith(QStringLiteral(
        "error: no 45° frame of lone_0.bmp's set found: setaa_45.bmp, setab_45.bmp, setac_45.bmp, setad_45.bmp, setae_45.bmp "
        "and 175 more indicate 45°, but none of their names is lone_0.bmp with 45° (or the 45° frame's number) written where "
        "the 0° frame's angle or number is; name the 45° frame with --f45 FILE\n")))
        << lone.err.toStdString();
    EXPECT_FALSE(QDir(many).exists(QStringLiteral("out")));
}

// Every file under `folder` with its bytes, by its path from there.
std::map<QString, QByteArray> folderContents(const QString& folder)
{
    std::map<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(folder).relativeFilePath(path)] = contents(path);
    }
    return files;
}

// Standard output or standard error appended to a file the command reads (`>> day_45.bmp`,
// `2>> day_135.bmp`) is refused before anything is written: the file keeps its bytes, no output
// file or folder is made, and the refusal goes to the stream that is no input, or nowhere.
TEST(CliStandardStreams, AStreamThatIsAFileTheCommandReadsIsRefused)
{
    QTemporaryDir dir;
    const QString work = QDir(dir.path()).filePath(QStringLiteral("work"));
    sv::testing::copySamples(work);
    for (const char* a : kAngles)
        ASSERT_TRUE(QFile::copy(QDir(work).filePath(QStringLiteral("sphere-bmp8/sphere_%1_pol.bmp").arg(QLatin1String(a))),
                                QDir(work).filePath(QStringLiteral("day_%1.bmp").arg(QLatin1String(a)))));
    const std::map<QString, QByteArray> before = folderContents(work);
    const char* const refused = ", which the command reads: it never writes over a file it reads, and nothing was written\n";
    const struct {
        QStringList arguments;
        const char* redirection;
        const char* read;  // what the stream is; empty where both are inputs
        bool onOutput;     // the refusal is said on standard output (standard error is the input)
    } rows[] = {
        {{"shift", "day_0.bmp", "--reference", "1"}, ">> day_45.bmp", "standard output is the 45° frame day_45.bmp", false},
        {{"map", "day_0.bmp", "--mode", "1", "--out", "o"}, ">> day_90.bmp", "standard output is the 90° frame day_90.bmp", false},
        {{"export", "day_0.bmp", "--f90", "day_90.bmp", "--out", "o"}, ">> day_90.bmp",
         "standard output is the 90° frame day_90.bmp", false},
        {{"export", "day_0.bmp", "--out", "o"}, "2>> day_135.bmp", "standard error is the 135° frame day_135.bmp", true},
        {{"export", "day_0.bmp", "--out", "o"}, "2>> day_135.bmp >> day_45.bmp", "", false},
        {{"synth", "4", "day_0.bmp", "day_45.bmp", "day_90.bmp", "s.bmp"}, ">> day_0.bmp",
         "standard output is the 0° frame day_0.bmp", false},
        {{"project", "recognition.txp"}, ">> recognition.txp", "standard output is the project recognition.txp", false},
        {{"project", "recognition.txp", "--planes", "o"}, "2>> sphere-bmp8/sphere_90_pol.bmp",
         "standard error is object 1's 90° frame ./sphere-bmp8/sphere_90_pol.bmp", true},
        {{"train", "recognition.txp", "--accepted", "1", "--out", "o"}, ">> recognition.txp",
         "standard output is the project recognition.txp", false},
        {{"train", "recognition.txp", "--accepted", "1", "--out", "o"}, "2>> sphere-bmp8/sphere_0_pol.bmp",
         "standard error is object 1's 0° frame ./sphere-bmp8/sphere_0_pol.bmp", true},
        // A mistyped option is refused before the files are known: its refusal goes into none of
        // them either, a frame found beside the 0° frame, the project or a frame it names.
        {{"shift", "day_0.bmp", "--bogus"}, "2>> day_45.bmp", "", true},
        {{"export", "day_0.bmp", "--mode", "99"}, "2>> day_45.bmp", "", true},
        {{"synth", "9", "day_0.bmp", "day_45.bmp", "day_90.bmp", "s.bmp"}, "2>> day_0.bmp", "", true},
        {{"project", "recognition.txp", "--bogus"}, "2>> recognition.txp", "", true},
        {{"project", "recognition.txp", "--bogus"}, "2>> sphere-bmp8/sphere_45_pol.bmp", "", true},
        {{"train", "recognition.txp", "--seed", "x"}, "2>> recognition.txp", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + QLatin1String(row.redirection)).toStdString());
        // The shell opens the streams as a user's line does: "$0" is the tool, "$@" its words.
        const ToolRun r = runTool(QStringLiteral("/bin/sh"),
                                  QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" ") + QLatin1String(row.redirection),
                                              QStringLiteral(STOKESVIEW_CLI)} +
                                      row.arguments,
                                  work);
        EXPECT_EQ(r.code, 1);
        if (*row.read) {
            const QString refusal = QStringLiteral("error: ") + QString::fromUtf8(row.read) + QLatin1String(refused);
            EXPECT_EQ(QString::fromUtf8(row.onOutput ? r.out : QByteArray()), row.onOutput ? refusal : QString());
            EXPECT_EQ(r.err, row.onOutput ? QString() : refusal);
        } else if (row.onOutput) {
            // A refusal of the options: said on standard output, standard error being a file read.
            EXPECT_TRUE(r.out.startsWith("error: ")) << r.out.toStdString();
        } else {
            EXPECT_TRUE(r.out.isEmpty() && r.err.isEmpty()) << "said into a file the command reads";
        }
        EXPECT_TRUE(folderContents(work) == before) << "every file as it was, none added";
        EXPECT_FALSE(QDir(work).exists(QStringLiteral("o")));
    }
}

// A tool that reads standard input from a file writes nothing into it by either stream, a refusal
// of its options included; a recognition's weights file is as much a file the command reads.
TEST(CliStandardStreams, NothingIsSaidIntoTheFileStandardInputReads)
{
    QTemporaryDir dir;
    const QString work = dir.path();
    sv::testing::copySamples(QDir(work).filePath(QStringLiteral("samples")));
    const auto write = [&](const char* name, const QByteArray& bytes) {
        QFile f(QDir(work).filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("g.txt", "10 20 30 40\n100 120 130 140\n");
    write("q.txt", "0 200 120 40 120\n");
    write("w.txt", "weights\n");
    const std::map<QString, QByteArray> before = folderContents(work);
    const QString cliPath = QStringLiteral(STOKESVIEW_CLI), pixelPath = QStringLiteral(STOKESVIEW_PIXEL);
    const QString refusedTail = QStringLiteral(", which the command reads: it never writes over a file it reads, and nothing was written\n");
    const struct {
        QString tool;
        QStringList arguments;
        const char* redirection;
        const char* said;  // what the refusal names, said on standard output
        int code;
    } rows[] = {
        {cliPath, {"gradation"}, "< g.txt 2>> g.txt", "standard error is standard input", 1},
        {cliPath, {"gradation", "--bad"}, "< g.txt 2>> g.txt", "standard error is standard input", 1},
        {cliPath, {"pixelinfo", "--depth", "9"}, "< q.txt 2>> q.txt", "standard error is standard input", 1},
        {pixelPath, {}, "< q.txt 2>> q.txt", "standard error is standard input", 1},
        {pixelPath, {"--depth", "9"}, "< q.txt 2>> q.txt", "standard error is standard input", 1},
        {pixelPath, {}, "< q.txt 2>> q.txt > /dev/full", "", 1},
        {cliPath, {"train", "samples/recognition.txp", "--recognise", "w.txt"}, ">> w.txt 2> err.txt", "", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((row.arguments.join(QLatin1Char(' ')) + QLatin1Char(' ') + QLatin1String(row.redirection)).toStdString());
        const ToolRun r = runTool(QStringLiteral("/bin/sh"),
                                  QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" ") + QLatin1String(row.redirection), row.tool} +
                                      row.arguments,
                                  work);
        EXPECT_EQ(r.code, row.code);
        if (*row.said) {
            EXPECT_EQ(QString::fromUtf8(r.out), QStringLiteral("error: ") + QString::fromUtf8(row.said) + refusedTail);
        }
        std::map<QString, QByteArray> after = folderContents(work);
        if (QString::fromUtf8(row.redirection).contains(QStringLiteral("err.txt"))) {
            EXPECT_EQ(after[QStringLiteral("err.txt")],
                      QByteArray("error: standard output is the weights file w.txt") + refusedTail.toUtf8());
            after.erase(QStringLiteral("err.txt"));
        }
        EXPECT_TRUE(after == before) << "every file as it was, none added";
    }
}

// A write that fails after others (a disk filled midway, here a file-size limit the first file
// keeps under, which ends no tool) fails the command and says which files it had written and left.
TEST(CliStandardOutput, AWriteFailingMidwaySaysWhatWasWrittenBefore)
{
    QTemporaryDir dir;
    sv::testing::copySamples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("samples/sphere-bmp8/sphere_0_pol.bmp"));
    // The map (57 654 bytes) fits under 150 blocks of 512 bytes; the table does not.
    const ToolRun r = runTool(QStringLiteral("/bin/sh"),
                              {QStringLiteral("-c"), QStringLiteral("ulimit -f 150 && exec \"$0\" \"$@\""),
                               QStringLiteral(STOKESVIEW_CLI), QStringLiteral("export"), frame0, QStringLiteral("--mode"),
                               QStringLiteral("0"), QStringLiteral("--out"), QStringLiteral("o")},
                              dir.path());
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("error: ")) && lines.last().contains(QStringLiteral("o/table.csv")) &&
                lines.last().endsWith(QStringLiteral("The file the command wrote before is kept: o/map.bmp")))
        << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("o/map.bmp"))));
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("o/table.csv"))));
}

// Answers that cannot be written are no success: every tool that prints its answers exits with an
// error when its standard output is full, and the same run into a file succeeds. A run that would
// go on to write files whose report is lost writes none.
TEST(CliStandardOutput, AToolWhoseAnswersCannotBeWrittenFails)
{
    if (!QFile::exists(QStringLiteral("/dev/full"))) GTEST_SKIP() << "no /dev/full here";
    QTemporaryDir dir;
    sv::testing::copySamples(QDir(dir.path()).filePath(QStringLiteral("samples")));
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("samples/sphere-bmp8/sphere_0_pol.bmp"));
    const QString project = QDir(dir.path()).filePath(QStringLiteral("samples/recognition.txp"));
    const QString out = QDir(dir.path()).filePath(QStringLiteral("out"));
    const QString cliPath = QStringLiteral(STOKESVIEW_CLI);
    const QByteArray pixel = "0 200 120 40 120\n";
    const QByteArray samples = "10 20 30 40\n100 120 130 140\n60 90 80 70\n";
    const struct {
        QString program;
        QStringList arguments;
        QByteArray input;
        const char* lost;      // what the refusal says was lost
        bool writesNothing;    // no file written into `out` when the answers cannot be
    } rows[] = {
        {QStringLiteral(STOKESVIEW_PIXEL), {}, pixel, "the answers are lost", true},
        {QStringLiteral(STOKESVIEW_PIXEL), {"--help"}, {}, "the answers are lost", true},
        {cliPath, {"pixelinfo"}, pixel, "what the command printed is lost", true},
        {cliPath, {"shift", frame0, "--reference", "1"}, {}, "what the command printed is lost", true},
        {cliPath, {"gradation"}, samples, "what the command printed is lost", true},
        {cliPath, {"gradation", "--out", out}, samples, "what the command printed is lost (the files it wrote are kept)", false},
        {cliPath, {"map", frame0, "--mode", "1", "--out", out}, {}, "what the command printed is lost (the files it wrote are kept)", false},
        {cliPath, {"project", project}, {}, "what the command printed is lost", true},
        {cliPath, {"project", project, "--planes", out}, {}, "nothing was written", true},
        {cliPath, {"train", project, "--accepted", "1", "--out", out}, {}, "nothing was written", true},
        {cliPath, {"--help"}, {}, "what the command printed is lost", true},
        {cliPath, {"export", "--help"}, {}, "what the command printed is lost", true},
        {QStringLiteral(STOKESVIEW_SAMPLEGEN), {"--width", "8", "--height", "8", "--out", out}, {},
         "the list of the files written is lost (they are kept)", false},
        {QStringLiteral(STOKESVIEW_SAMPLEGEN), {"--help"}, {}, "what the command printed is lost", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE((QFileInfo(row.program).fileName() + QLatin1Char(' ') + row.arguments.join(QLatin1Char(' '))).toStdString());
        QDir(out).removeRecursively();
        const ToolRun written = runTool(row.program, row.arguments, dir.path(), row.input,
                                        QDir(dir.path()).filePath(QStringLiteral("answers.txt")));
        ASSERT_EQ(written.code, 0) << written.err.toStdString();
        EXPECT_FALSE(contents(QDir(dir.path()).filePath(QStringLiteral("answers.txt"))).isEmpty());
        QDir(out).removeRecursively();
        const ToolRun full = runTool(row.program, row.arguments, dir.path(), row.input, QStringLiteral("/dev/full"));
        EXPECT_EQ(full.code, 1);
        const QStringList lines = full.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(lines.isEmpty());
        // Said once, last.
        EXPECT_EQ(full.err.count(QStringLiteral("standard output")), 1) << full.err.toStdString();
        EXPECT_EQ(lines.back(), QStringLiteral("error: standard output could not be written: ") + QString::fromUtf8(row.lost));
        if (row.writesNothing) {
            EXPECT_FALSE(QDir(out).exists()) << "nothing was written";
        }
    }
}

}  // namespace
