// The command line, run as a user runs it, over folders made from fixed seeds
// (tests/engine/frames/generated_frame_sets.h): the frames `synth` writes for camera takes are
// written by `synth` itself, and every exit 0 of `export`, `map` and `shift` must give what the same
// command gives for the set's own frames named one by one (the levels each slot must hold, written
// in the 0° frame's format beside nothing else). A refusal exits 1 and names a file of the folder.
// `synth` of three frames of two formats writes the frame of the levels their writers stored, or
// nothing.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/app/session.h"
#include "engine/compute/grey_conversion.h"
#include "engine/compute/object_fill.h"
#include "tests/engine/frames/generated_frame_sets.h"

namespace {

namespace fs = std::filesystem;
using namespace svtest::sets;

struct CliRun {
    int code = -1;
    QString out, err;
};

CliRun cli(const QString& dir, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral(STOKESVIEW_CLI), args);
    CliRun r;
    if (!p.waitForFinished(120000)) return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

QString q(const std::string& s) { return QString::fromUtf8(s.c_str()); }

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
}

// The grey levels of a frame file as the program reads it.
std::vector<int> readLevels(const fs::path& path)
{
    sv::Session s;
    s.current().ObjectActiveFrame = 1;
    const sv::FrameLoadOutcome out = sv::loadFrameIntoActiveSlot(s, 1, path, false, {});
    if (!out.loaded) return {};
    const sv::ImageObject& o = s.current();
    const sv::FrameGreySource grey(o.frames, 1, sv::greyRuleOf(o));
    std::vector<int> v;
    for (int y = 1; y <= o.ObjectHeight; ++y)
        for (int x = 1; x <= o.ObjectWidth; ++x) v.push_back(static_cast<int>(grey.at(1, x, y)));
    return v;
}

// The 0° frame's format written under a name of its own, for the reference set.
FrameFile referenceFrame(const FrameFile& frame0, const std::vector<int>& levels, int slot)
{
    FrameFile f = frame0;
    f.levels = levels;
    f.paletteStep = 1;
    f.paletteShift = 0;
    const char* const angles[] = {"0", "45", "90", "135"};
    f.name = std::string("ref_") + angles[slot] + (frame0.kind == Kind::St6 ? ".f1" : frame0.kind == Kind::Bmp8 || frame0.kind == Kind::Bmp24 ? ".bmp" : ".tga");
    return f;
}

// The outputs of a subcommand that depend on the frames' values.
QByteArray outputs(const QString& command, const QString& dir, const CliRun& run)
{
    if (command == QLatin1String("export")) return contents(dir + QStringLiteral("/o/map.bmp")) + contents(dir + QStringLiteral("/o/table.csv"));
    if (command == QLatin1String("map")) return contents(dir + QStringLiteral("/o/map.ppm"));
    return run.out.toUtf8();
}

QStringList commandArgs(const QString& command, const Command& c)
{
    QStringList args{command, q(c.frame0)};
    const char* const options[] = {"--f45", "--f90", "--f135"};
    for (std::size_t k = 0; k < 3; ++k)
        if (!c.named[k].empty()) args << QLatin1String(options[k]) << q(c.named[k]);
    if (command == QLatin1String("export")) args << QStringLiteral("--mode") << QStringLiteral("3");
    if (command == QLatin1String("map")) args << QStringLiteral("--mode") << QStringLiteral("1");
    if (command != QLatin1String("shift")) args << QStringLiteral("--out") << QStringLiteral("o");
    return args;
}

// Writes the frames synth writes in the folder with synth itself, from the take's three others. An
// earlier run's, whose frames the folder no longer holds, stays as the folder was made.
void synthesiseTakes(const Folder& folder, const QString& dir)
{
    const char* const angles[] = {"0", "45", "90", "135"};
    for (const FrameFile& f : folder.files) {
        if (f.name.size() < 3 || f.name.substr(f.name.size() - 3) != ".f0" || f.id.set >= kEarlierRun) continue;
        QStringList args{QStringLiteral("synth"), QString::number(f.id.angle + 1)};
        for (int a = 0; a < 4; ++a)
            if (a != f.id.angle) args << QStringLiteral("sphere_%1_pol.f%2").arg(QLatin1String(angles[a])).arg(f.id.set + 1);
        args << q(f.name.substr(0, f.name.size() - 3));
        QFile::remove(dir + QLatin1Char('/') + q(f.name));
        const CliRun r = cli(dir, args);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(readLevels(fs::u8path((dir + QLatin1Char('/') + q(f.name)).toStdString())), f.levels) << f.name << ": synth writes the take's own frame";
    }
}

// Runs `command` on the folder and checks its exit as the truth has it: a refusal names a file of
// the folder; an exit 0 gives the outputs of the set's own frames.
void check(const Folder& folder, const QString& dir, const QString& command, const Command& c, int& read, int& refused)
{
    SCOPED_TRACE(folder.category + ": " + commandArgs(command, c).join(QLatin1Char(' ')).toStdString());
    QDir(dir + QStringLiteral("/o")).removeRecursively();
    const CliRun run = cli(dir, commandArgs(command, c));
    ASSERT_TRUE(run.code == 0 || run.code == 1) << run.code << run.err.toStdString();
    if (run.code == 1) {
        ++refused;
        bool named = false;
        for (const FrameFile& f : folder.files) named = named || run.err.contains(q(baseName(f.name)));
        EXPECT_TRUE(named) << "a refusal names a file in doubt: " << run.err.toStdString();
        EXPECT_FALSE(c.mustRead) << run.err.toStdString();
        return;
    }
    ++read;
    EXPECT_FALSE(c.oneFileTwice) << "exit 0 with one file given for two frames: " << run.err.toStdString();
    // The reference: the levels each slot must hold, named one by one in a folder of their own.
    QTemporaryDir ref;
    Folder reference;
    Command named;
    for (int slot = 0; slot < 4; ++slot) {
        const std::vector<std::vector<int>> truths = folder.truths(c, slot);
        ASSERT_FALSE(truths.empty()) << "exit 0, but the set has no " << slot * 45 << "° frame: " << run.err.toStdString();
        reference.files.push_back(referenceFrame(*folder.file(c.frame0), truths.front(), slot));
        if (slot == 0) named.frame0 = reference.files.back().name;
        else named.named[static_cast<std::size_t>(slot - 1)] = reference.files.back().name;
    }
    writeFolder(reference, fs::u8path(ref.path().toStdString()));
    const CliRun truth = cli(ref.path(), commandArgs(command, named));
    ASSERT_EQ(truth.code, 0) << truth.err.toStdString();
    EXPECT_EQ(outputs(command, dir, run), outputs(command, ref.path(), truth))
        << "exit 0 with outputs that are not the set's own frames'; it read:\n" << run.err.toStdString();
}

// Whether a command of the folder may take a frame that is not its own: its set lacks a frame
// for which the folder holds a frame synth wrote, frames of two formats lie in the folder, an
// option names the 135° frame in a folder of signs, the names do not tell a hyphen from a sign,
// or the options give one file for two frames.
bool tempting(const Folder& folder)
{
    for (const FrameFile& f : folder.files)
        if (f.kind != folder.files.front().kind) return true;
    if (folder.category.find("writer's set") != std::string::npos) return true;
    for (const Command& c : folder.commands) {
        if (c.oneFileTwice) return true;
        if (folder.category.rfind("signs", 0) == 0 && !c.named[2].empty()) return true;
        for (const FrameFile& f : folder.files)
            if (f.id.angle > 0 && f.name.ends_with(".f0") && folder.truths(c, f.id.angle).empty()) return true;
    }
    return false;
}

}  // namespace

TEST(CliGeneratedFrameSets, ExportMapAndShiftReadOnlyTheSetsOwnFrames)
{
    const QString commands[] = {QStringLiteral("export"), QStringLiteral("map"), QStringLiteral("shift")};
    int runs = 0, read = 0, refused = 0, cameraFolders = 0;
    int cameraRuns = 0;
    for (std::uint64_t seed = 0xC11A00u; runs < 48; ++seed) {
        const Folder folder = generatedFolder(seed);
        // Camera folders with frames synth wrote, where a take lacks one, for half the runs, then
        // every folder where a command could go wrong and one in seven of the others: a run costs
        // a process or two.
        const bool synthesised = folder.category.find(".f0") != std::string::npos;
        if (cameraRuns < 24 ? !synthesised || !tempting(folder) : !tempting(folder) && seed % 7 != 0) continue;
        cameraFolders += synthesised ? 1 : 0;
        QTemporaryDir dir;
        writeFolder(folder, fs::u8path(dir.path().toStdString()));
        synthesiseTakes(folder, dir.path());
        for (const Command& c : folder.commands) {
            check(folder, dir.path(), commands[runs % 3], c, read, refused);
            ++runs;
            cameraRuns += synthesised ? 1 : 0;
        }
    }
    EXPECT_GT(cameraFolders, 5);
    EXPECT_GT(read, 12);  // a third or so are read: frames of two kinds and unowned synthesised frames are refused
    EXPECT_GT(refused, 5);
}

// Three frames of two formats make the fourth of the levels their writers stored.
TEST(CliGeneratedFrameSets, SynthReadsEachFrameByItsOwnFormat)
{
    const struct {
        const char* what;
        Kind kinds[3];
    } rows[] = {
        {"8-bit bitmaps and a grey Targa", {Kind::Bmp8, Kind::GreyTga, Kind::Bmp8}},
        {"grey Targa and a palette bitmap", {Kind::GreyTga, Kind::GreyTga, Kind::Bmp8}},
        {"a palette bitmap and grey Targa", {Kind::Bmp8, Kind::GreyTga, Kind::GreyTga}},
        {"8-bit bitmaps and a colour-mapped Targa", {Kind::Bmp8, Kind::Bmp8, Kind::MappedTga}},
        {"24-bit bitmaps and a true-colour Targa", {Kind::Bmp24, Kind::ColourTga, Kind::Bmp24}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        Folder folder;
        QStringList args{QStringLiteral("synth"), QStringLiteral("4")};
        for (int a = 0; a < 3; ++a) {
            FrameFile f;
            f.kind = row.kinds[a];
            f.id = {0, a, 0};
            f.levels = frameLevels(42, f.id, false);
            f.paletteStep = 37;
            f.paletteShift = 11;
            f.name = "f" + std::to_string(a) + (f.kind == Kind::Bmp8 || f.kind == Kind::Bmp24 ? ".bmp" : ".tga");
            folder.files.push_back(f);
            args << q(f.name);
        }
        writeFolder(folder, fs::u8path(dir.path().toStdString()));
        args << QStringLiteral("made");
        const CliRun run = cli(dir.path(), args);
        ASSERT_TRUE(run.code == 0 || run.code == 1) << run.err.toStdString();
        // A refusal is the program's choice (it makes no Targa frames); a frame written is checked.
        if (run.code == 1) continue;
        std::vector<int> expected;
        for (std::size_t i = 0; i < folder.files[0].levels.size(); ++i)
            expected.push_back(std::clamp(folder.files[0].levels[i] + folder.files[2].levels[i] - folder.files[1].levels[i], 0, 255));
        EXPECT_EQ(readLevels(fs::u8path((dir.path() + QStringLiteral("/made.bmp")).toStdString())), expected) << run.err.toStdString();
    }
}

// The issue's own steps on the sample generator's takes: take 2 is never computed with the frame
// synth wrote for take 1; take 1's synthesised 0° frame beside a whole take 2 computes take 1.
TEST(CliGeneratedFrameSets, SampleTakesWithTheFramesSynthWrites)
{
    QTemporaryDir dir;
    const QString d = dir.path();
    const char* const angles[] = {"0", "45", "90", "135"};
    for (int take : {1, 2}) {
        QProcess gen;
        gen.start(QStringLiteral(STOKESVIEW_SAMPLEGEN), {QStringLiteral("--width"), QStringLiteral("40"), QStringLiteral("--height"), QStringLiteral("30"),
                                                          QStringLiteral("--format"), QStringLiteral("st6"), QStringLiteral("--seed"),
                                                          QString::number(20 + take), QStringLiteral("--out"), d + QStringLiteral("/g%1").arg(take)});
        ASSERT_TRUE(gen.waitForFinished(120000));
        ASSERT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
    }
    // The generator's frames of each seed kept as one take's, with its take's ending.
    const auto copyTake = [&](const QString& folder, int take, const QList<int>& which) {
        QDir().mkpath(folder);
        for (int a : which)
            ASSERT_TRUE(QFile::copy(d + QStringLiteral("/g%1/sphere_%2_pol.f1").arg(take).arg(QLatin1String(angles[a])),
                                    folder + QStringLiteral("/sphere_%1_pol.f%2").arg(QLatin1String(angles[a])).arg(take)));
    };
    // Two takes of three frames, take 1 completed by synth.
    const QString a = d + QStringLiteral("/a");
    copyTake(a, 1, {0, 1, 2});
    copyTake(a, 2, {0, 1, 2});
    CliRun r = cli(a, {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("sphere_0_pol.f1"), QStringLiteral("sphere_45_pol.f1"),
                    QStringLiteral("sphere_90_pol.f1"), QStringLiteral("sphere_135_pol")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli(a, {QStringLiteral("export"), QStringLiteral("sphere_0_pol.f2"), QStringLiteral("--mode"), QStringLiteral("3"), QStringLiteral("--out"), QStringLiteral("o")});
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("sphere_135_pol.f0"))) << r.err.toStdString();
    // Take 1 lacking its 0° frame, which synth writes, beside a whole take 2: take 1's set.
    const QString b = d + QStringLiteral("/b");
    copyTake(b, 1, {1, 2, 3});
    copyTake(b, 2, {0, 1, 2, 3});
    r = cli(b, {QStringLiteral("synth"), QStringLiteral("1"), QStringLiteral("sphere_45_pol.f1"), QStringLiteral("sphere_90_pol.f1"),
                QStringLiteral("sphere_135_pol.f1"), QStringLiteral("sphere_0_pol")});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    r = cli(b, {QStringLiteral("map"), QStringLiteral("sphere_0_pol.f0"), QStringLiteral("--mode"), QStringLiteral("1"), QStringLiteral("--out"), QStringLiteral("o")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    const CliRun named = cli(b, {QStringLiteral("map"), QStringLiteral("sphere_0_pol.f0"), QStringLiteral("--f45"), QStringLiteral("sphere_45_pol.f1"),
                              QStringLiteral("--f90"), QStringLiteral("sphere_90_pol.f1"), QStringLiteral("--f135"), QStringLiteral("sphere_135_pol.f1"),
                              QStringLiteral("--out"), QStringLiteral("n"), QStringLiteral("--mode"), QStringLiteral("1")});
    ASSERT_EQ(named.code, 0) << named.err.toStdString();
    EXPECT_EQ(contents(b + QStringLiteral("/o/map.ppm")), contents(b + QStringLiteral("/n/map.ppm")));
}
