// The command line computes a set only from frames of one kind: a grey Targa among 8-bit bitmaps,
// or an 8-bit bitmap among grey Targa files, whether named by an option or found beside the 0°
// frame, is refused in words naming the file and both kinds, exit 1, and nothing is written —
// `synth` as well, which would otherwise write a frame read through another frame's format.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"

namespace {

using svtest::Bytes;

// Frames of 8 × 6 pixels whose grey level at a pixel differs by slot; the bitmap's palette is not
// the identity (its entry i is the grey 255 − i), so reading its indices as levels would be wrong.
std::uint8_t level(int slot, int x, int y) { return static_cast<std::uint8_t>(30 * slot + 5 * x + 3 * y); }

Bytes greyTarga(int slot)
{
    svtest::TgaLayout t;
    t.type = 3;
    t.width = 8;
    t.height = 6;
    t.top = true;
    Bytes b = svtest::makeTga(t);
    std::size_t at = 18;
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 8; ++x) b[at++] = level(slot, x, y);
    return b;
}

Bytes paletteBitmap(int slot)
{
    Bytes b = svtest::makeBmp8(8, 6);
    const std::size_t palette = 54, rows = 54 + 256 * 4;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) b[palette + static_cast<std::size_t>(i) * 4 + static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(255 - i);
    for (int y = 1; y <= 6; ++y)
        for (int x = 1; x <= 8; ++x) b[rows + static_cast<std::size_t>(6 - y) * 8 + static_cast<std::size_t>(x - 1)] = static_cast<std::uint8_t>(255 - level(slot, x, y));
    return b;
}

struct CliRun {
    int code = -1;
    QString err;
};

CliRun cli(const QString& folder, const QStringList& args)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.start(QStringLiteral(STOKESVIEW_CLI), args);
    if (!p.waitForFinished(120000)) return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

TEST(CliMixedFormats, ASetOfTwoKindsIsRefusedAndNothingIsWritten)
{
    const char* angles[] = {"0", "45", "90", "135"};
    const struct {
        const char* what;
        bool greySet;      // the set's frames are grey Targa files (else 8-bit bitmaps)
        int oddSlot;       // the slot of the frame of the other kind, 0 none
        bool byOption;     // the odd frame named by --fNN, else found beside the 0° frame
        const char* odd;   // the kinds as the refusal names them: the odd frame's, the set's (null: not read)
        const char* set;
    } rows[] = {
        {"all bitmaps", false, 0, true, "", ""},
        {"all grey Targa", true, 0, true, "", ""},
        {"a grey Targa 45° frame named among bitmaps", false, 2, true, "a grey Targa", "8-bit palette bitmaps"},
        {"a palette bitmap 135° frame named among grey Targa", true, 4, true, "an 8-bit palette bitmap", "grey Targa files"},
        // The set rule takes no file of another suffix as a sibling: refused, naming it.
        {"a grey Targa 90° frame beside bitmaps", false, 3, false, nullptr, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        const auto fileName = [&](int slot, bool grey) {
            return QStringLiteral("s_%1.%2").arg(QLatin1String(angles[slot - 1]), grey ? QStringLiteral("tga") : QStringLiteral("bmp"));
        };
        QStringList args{QStringLiteral("export")};
        for (int slot = 1; slot <= 4; ++slot) {
            const bool grey = slot == row.oddSlot ? !row.greySet : row.greySet;
            const QString name = fileName(slot, grey);
            svtest::writeBytes(QDir(dir.path()).filePath(name).toStdString(), grey ? greyTarga(slot) : paletteBitmap(slot));
            if (slot == 1) args << name;
            else if (row.byOption) args << QStringLiteral("--f%1").arg(QLatin1String(angles[slot - 1])) << name;
        }
        args << QStringLiteral("--mode") << QStringLiteral("3") << QStringLiteral("--out") << QStringLiteral("out");
        const CliRun run = cli(dir.path(), args);
        if (row.oddSlot == 0) {
            EXPECT_EQ(run.code, 0) << run.err.toStdString();
            EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("out/map.bmp"))));
            continue;
        }
        EXPECT_EQ(run.code, 1) << run.err.toStdString();
        const QString odd = fileName(row.oddSlot, !row.greySet);
        if (row.odd) {
            EXPECT_TRUE(run.err.contains(odd + QStringLiteral(" is ") + QLatin1String(row.odd) +
                                         QStringLiteral(" and the frames read before it (")))
                << run.err.toStdString();
            EXPECT_TRUE(run.err.contains(QStringLiteral(") are ") + QLatin1String(row.set))) << run.err.toStdString();
            // The first frame read is named too: either file may be the one saved otherwise.
            EXPECT_TRUE(run.err.contains(fileName(1, row.greySet))) << run.err.toStdString();
        } else {
            EXPECT_TRUE(run.err.contains(odd)) << run.err.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("out")))) << "nothing is written";
    }
}

// `synth` from three frames of which one is of another kind writes nothing; of one kind it writes
// the frame and reads it back.
TEST(CliMixedFormats, SynthesisFromFramesOfTwoKindsWritesNothing)
{
    QTemporaryDir dir;
    const auto put = [&](const char* name, const Bytes& b) { svtest::writeBytes(QDir(dir.path()).filePath(QLatin1String(name)).toStdString(), b); };
    put("s_0.bmp", paletteBitmap(1));
    put("s_45.bmp", paletteBitmap(2));
    put("s_45.tga", greyTarga(2));
    put("s_90.bmp", paletteBitmap(3));
    const CliRun mixed = cli(dir.path(), {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("s_0.bmp"), QStringLiteral("s_45.tga"),
                                       QStringLiteral("s_90.bmp"), QStringLiteral("made.bmp")});
    EXPECT_EQ(mixed.code, 1) << mixed.err.toStdString();
    EXPECT_TRUE(mixed.err.contains(QStringLiteral("s_45.tga is a grey Targa"))) << mixed.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("made.bmp"))));

    const CliRun same = cli(dir.path(), {QStringLiteral("synth"), QStringLiteral("4"), QStringLiteral("s_0.bmp"), QStringLiteral("s_45.bmp"),
                                      QStringLiteral("s_90.bmp"), QStringLiteral("made.bmp")});
    EXPECT_EQ(same.code, 0) << same.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(QDir(dir.path()).filePath(QStringLiteral("made.bmp"))));
}
