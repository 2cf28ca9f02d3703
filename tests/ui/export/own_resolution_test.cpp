// Objects of the four frame formats loaded one after another: each object's saved map and
// polarimetric file carry the resolution of its own frames, whatever was loaded after it, and the
// command line writes the same headers for the same frames.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTest>
#include <cstdint>
#include <gtest/gtest.h>

#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/result/FormChildResult.h"

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::int32_t le32(const QByteArray& b, int at)
{
    if (b.size() < at + 4) return -1;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + i]);
    return static_cast<std::int32_t>(v);
}

struct FrameSet {
    const char* format;  // samplegen's --format
    int width, height;
    std::int32_t x, y;   // pixels per metre its exports carry
};

// The generator writes 3780 pixels per metre into its bitmaps, a pixel of 0.023 × 0.027 mm into its
// ST-6 headers (1000 / 0.023 = 43478.3, 1000 / 0.027 = 37037.0) and nothing into its Targa files.
const FrameSet kSets[] = {
    {"tga", 40, 30, 2834, 2834},
    {"st6", 48, 36, 43478, 37037},
    {"bmp24", 32, 24, 3780, 3780},
    {"bmp8", 36, 28, 3780, 3780},
};

struct OwnResolution : sv::testing::QuietMainWindowTest {
    QString root() const { return dir.path(); }

    // The four frames of `set` written by the sample generator; returns the 0° frame.
    QString makeFrames(const FrameSet& set)
    {
        const QString out = QDir(root()).filePath(QString::fromLatin1(set.format));
        QProcess gen;
        gen.start(QStringLiteral(STOKESVIEW_SAMPLEGEN),
                  {QStringLiteral("--shape"), QStringLiteral("plane"), QStringLiteral("--format"), QString::fromLatin1(set.format),
                   QStringLiteral("--width"), QString::number(set.width), QStringLiteral("--height"),
                   QString::number(set.height), QStringLiteral("--out"), out});
        EXPECT_TRUE(gen.waitForFinished(60000));
        EXPECT_EQ(gen.exitCode(), 0) << gen.readAllStandardError().toStdString();
        const QString ext = set.format == std::string("tga") ? QStringLiteral(".tga")
                            : set.format == std::string("st6") ? QStringLiteral(".f1")
                                                                : QStringLiteral(".bmp");
        return QDir(out).filePath(QStringLiteral("plane_0_pol") + ext);
    }

    // The frames beside `frame0` loaded into the current object through the frame-load command,
    // and its computation waited for.
    void loadSet(const QString& frame0)
    {
        for (const char* angle : {"0", "45", "90", "135"}) {
            QString file = frame0;
            file.replace(QStringLiteral("_0_pol"), QStringLiteral("_%1_pol").arg(QLatin1String(angle)));
            ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(file).loaded) << file.toStdString();
            sv::testing::closeDialogs(*w);
        }
        sv::ImageObject& o = w->session().current();
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && o.computed();
        }));
    }

    // What `stokesview-cli export` writes for the frames of `frame0` in `mode`: its map and .ppmi.
    std::pair<QByteArray, QByteArray> cliExport(const QString& frame0, int mode)
    {
        const QString out = QDir(root()).filePath(QStringLiteral("cli"));
        QDir(out).removeRecursively();
        QDir().mkpath(out);
        QProcess cli;
        cli.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("export"), frame0, QStringLiteral("--mode"),
                                                   QString::number(mode), QStringLiteral("--out"), out});
        EXPECT_TRUE(cli.waitForFinished(60000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
        return {readAll(QDir(out).filePath(QStringLiteral("map.bmp"))), readAll(QDir(out).filePath(QStringLiteral("object.ppmi")))};
    }
};

TEST_F(OwnResolution, EveryObjectsExportsCarryItsOwnFramesResolution)
{
    sv::Session& s = w->session();
    QString frame0[4];
    for (int n = 1; n <= 4; ++n) {
        frame0[n - 1] = makeFrames(kSets[n - 1]);
        if (n > 1) {
            w->setNewObjectEnabled(true);
            w->menuitem_New_Click();
        }
        ASSERT_EQ(s.CurrentObject, n);
        ASSERT_NO_FATAL_FAILURE(loadSet(frame0[n - 1]));
    }
    ExportCommands& exports = ExportCommands::of(*w);
    QString answer;
    exports.askFileName = [&answer](const QString&, const QString&, const QString&) { return answer; };
    exports.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };

    // The ST-6 object first: it was loaded before two bitmaps.
    for (int n : {2, 1, 3, 4}) {
        const FrameSet& set = kSets[n - 1];
        SCOPED_TRACE(set.format);
        w->mdi()->setActiveSubWindow(w->subWindowFor(w->resultWindow(n, false)));
        ASSERT_EQ(s.CurrentObject, n);
        w->displayModeMenus()->menuitem_view_intensity->trigger();
        ASSERT_EQ(s.DisplayMode, 1);

        answer = QDir(root()).filePath(QStringLiteral("map%1.bmp").arg(n));
        w->menuitem_SaveAs->trigger();
        answer = QDir(root()).filePath(QStringLiteral("object%1.ppmi").arg(n));
        exports.menuitem_SaveAsPPMI_Click();
        const QByteArray map = readAll(QDir(root()).filePath(QStringLiteral("map%1.bmp").arg(n)));
        const QByteArray ppmi = readAll(answer);
        ASSERT_GE(map.size(), 54);
        ASSERT_GE(ppmi.size(), 64);
        // Bytes 38 to 45 of the bitmap, 18 to 25 of the polarimetric file.
        EXPECT_EQ(le32(map, 38), set.x);
        EXPECT_EQ(le32(map, 42), set.y);
        EXPECT_EQ(le32(ppmi, 18), set.x);
        EXPECT_EQ(le32(ppmi, 22), set.y);

        const auto [cliMap, cliPpmi] = cliExport(frame0[n - 1], 1);
        EXPECT_EQ(map.left(54).toHex().toStdString(), cliMap.left(54).toHex().toStdString());
        EXPECT_EQ(ppmi.left(64).toHex().toStdString(), cliPpmi.left(64).toHex().toStdString());
    }
}

// The object's first frame replaced by a retake of another resolution, while it is the only frame
// or after the set was computed: the object's saved maps carry the retake's resolution, not the
// file's it replaced.
TEST_F(OwnResolution, AReplacedFirstFrameGivesItsResolutionToTheSavedMaps)
{
    const FrameSet& set = kSets[3];  // 8-bit bitmaps: a second load into a slot replaces its frame
    const QString frame0 = makeFrames(set);
    QByteArray retakeBytes = readAll(frame0);
    ASSERT_GE(retakeBytes.size(), 54);
    const auto put32 = [&retakeBytes](int at, std::int32_t v) {
        for (int i = 0; i < 4; ++i) retakeBytes[at + i] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * i) & 0xff);
    };
    put32(38, 5000);
    put32(42, 6000);
    QDir(root()).mkpath(QStringLiteral("retake"));
    const QString retake = QDir(root()).filePath(QStringLiteral("retake/plane_0_pol.bmp"));
    {
        QFile f(retake);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(retakeBytes);
    }
    ExportCommands& exports = ExportCommands::of(*w);
    QString answer;
    exports.askFileName = [&answer](const QString&, const QString&, const QString&) { return answer; };
    exports.showError = [](const QString& text) { ADD_FAILURE() << text.toStdString(); };
    sv::Session& s = w->session();
    for (const bool onlyFrame : {true, false}) {
        SCOPED_TRACE(onlyFrame ? "the only frame replaced" : "the first of the computed set replaced");
        if (!onlyFrame) {
            w->setNewObjectEnabled(true);
            w->menuitem_New_Click();
        }
        sv::ImageObject& o = s.current();
        const auto replaceFirst = [&] {
            o.ObjectActiveFrame = 1;
            ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(retake).loaded);
            sv::testing::closeDialogs(*w);
        };
        if (onlyFrame) {
            ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(frame0).loaded);
            sv::testing::closeDialogs(*w);
            ASSERT_NO_FATAL_FAILURE(replaceFirst());
            for (const char* angle : {"45", "90", "135"}) {
                QString file = frame0;
                file.replace(QStringLiteral("_0_pol"), QStringLiteral("_%1_pol").arg(QLatin1String(angle)));
                ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(file).loaded) << file.toStdString();
                sv::testing::closeDialogs(*w);
            }
        } else {
            ASSERT_NO_FATAL_FAILURE(loadSet(frame0));
            ASSERT_NO_FATAL_FAILURE(replaceFirst());
        }
        ASSERT_TRUE(svtest::eventually([&] {
            sv::testing::closeDialogs(*w);
            return !ComputationStart::of(*w).running() && o.computed();
        }));
        w->displayModeMenus()->menuitem_view_intensity->trigger();
        answer = QDir(root()).filePath(QStringLiteral("replaced%1.bmp").arg(s.CurrentObject));
        w->menuitem_SaveAs->trigger();
        const QByteArray map = readAll(answer);
        answer = QDir(root()).filePath(QStringLiteral("replaced%1.ppmi").arg(s.CurrentObject));
        exports.menuitem_SaveAsPPMI_Click();
        const QByteArray ppmi = readAll(answer);
        ASSERT_GE(map.size(), 54);
        ASSERT_GE(ppmi.size(), 64);
        EXPECT_EQ(le32(map, 38), 5000);
        EXPECT_EQ(le32(map, 42), 6000);
        EXPECT_EQ(le32(ppmi, 18), 5000);
        EXPECT_EQ(le32(ppmi, 22), 6000);
    }
}

}  // namespace
