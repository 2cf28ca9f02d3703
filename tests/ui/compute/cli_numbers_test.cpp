// The command line's frame-shift search counts the weights as typed: under weights whose large
// parts cancel it finds the shifts the sample generator made, and one that cannot tell its trials
// apart says so.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/shift/shift_search.h"
#include "tests/ui/cli_frames_read.h"

namespace {

struct ToolOutput {
    int code = -1;
    QString out, err;
};

ToolOutput run(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    ToolOutput r;
    if (!p.waitForFinished(120000)) return r;
    r.code = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

ToolOutput cli(const QStringList& arguments) { return run(QStringLiteral(STOKESVIEW_CLI), arguments); }

// The sample generator's sphere, 120 x 90, frames 2, 3 and 4 displaced.
QString sampleFrames(const QTemporaryDir& dir)
{
    const ToolOutput gen = run(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                        {QStringLiteral("--format"), QStringLiteral("bmp24"), QStringLiteral("--width"), QStringLiteral("120"),
                         QStringLiteral("--height"), QStringLiteral("90"), QStringLiteral("--shift"), QStringLiteral("2=1,-1"),
                         QStringLiteral("--shift"), QStringLiteral("3=-2,1"), QStringLiteral("--shift"), QStringLiteral("4=2,2"),
                         QStringLiteral("--out"), dir.path()});
    EXPECT_EQ(gen.code, 0) << gen.err.toStdString();
    return QDir(dir.path()).filePath(QStringLiteral("sphere_0_pol.bmp"));
}

// The grey frames read under weights whose large parts cancel count in the step of the small one,
// and find the displacements as 1, 0, 0 does; weights adding up to 0 see nothing and say so.
TEST(CliNumbers, TheShiftSearchCountsTheWeightsAsTyped)
{
    QTemporaryDir dir;
    const QString frame0 = sampleFrames(dir);
    // As the window shows them: x to the right, y upward.
    const QString found = QStringLiteral("1=0,0\n2=-1,-1\n3=2,1\n4=-2,2\n");
    const struct {
        const char* weights;
        bool sees;
    } cases[] = {
        {"1,0,0", true}, {"0,0,0.000001", true}, {"600000,-600000,0.000001", true}, {"100,-100,0.000005", true},
        {"1000,-1000,0.00005", true}, {"600000,-599999.9375,0", true}, {"0.299,0.587,0.114", true},
        {"600000,-599999,0", true}, {"1,-1,0", false}, {"0.1,0.2,-0.3", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.weights);
        const ToolOutput r = cli({QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1"),
                           QStringLiteral("--at"), QStringLiteral("40,60"), QStringLiteral("--weights"),
                           QString::fromLatin1(c.weights)});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.startsWith(QStringLiteral("measure=A value="))) << r.out.toStdString();
        if (c.sees) {
            EXPECT_TRUE(r.out.endsWith(found)) << r.out.toStdString();
            EXPECT_FALSE(r.out.contains(QStringLiteral("value=0\n"))) << r.out.toStdString();
            EXPECT_EQ(r.err, sv::testing::framesReadText(dir.path(), QStringLiteral("sphere_%1_pol.bmp")));
        } else {
            EXPECT_TRUE(r.out.endsWith(QStringLiteral("1=0,0\n2=0,0\n3=0,0\n4=0,0\n"))) << r.out.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("меняются меньше чем на одну ступень серого"))) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("смещение найти нельзя"))) << r.err.toStdString();
        }
    }
    // The words are the window's.
    const ToolOutput flat = cli({QStringLiteral("shift"), frame0, QStringLiteral("--reference"), QStringLiteral("1"), QStringLiteral("--at"),
                          QStringLiteral("40,60"), QStringLiteral("--weights"), QStringLiteral("1,-1,0"), QStringLiteral("--measure"),
                          QStringLiteral("C")});
    EXPECT_EQ(flat.err, sv::testing::framesReadText(dir.path(), QStringLiteral("sphere_%1_pol.bmp")) +
                            QString::fromStdString(sv::unseenShiftText(true, true, 1.0, '.')) + QStringLiteral("\n"));
}

}  // namespace
