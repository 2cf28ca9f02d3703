// The command line reads a camera file only when its first line says plain rows follow: a set
// with an "ST-6 Compressed Image" frame is refused in words, exit 1, and nothing is written.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"

namespace {

// A 4 × 3 camera frame whose values differ by slot, its first line as given.
void writeCameraFrame(const QString& path, int slot, const std::string& firstLine)
{
    const auto value = [slot](int x, int y) { return static_cast<std::uint16_t>(900 * slot + 40 * x + 7 * y); };
    const svtest::Bytes b = svtest::withSt6FirstLine(svtest::makeSt6(4, 3, {}, value), firstLine);
    svtest::writeBytes(path.toStdString(), b);
}

}  // namespace

TEST(CliCameraFrames, ACompressedFrameIsRefusedAndNothingIsWritten)
{
    const struct {
        const char* what;
        int compressedSlot;  // 0: none
        int code;
    } rows[] = {
        {"every frame plain", 0, 0},
        {"the 0° frame compressed", 1, 1},
        {"the 90° frame compressed", 3, 1},
    };
    const char* angles[] = {"0", "45", "90", "135"};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        QTemporaryDir dir;
        for (int slot = 1; slot <= 4; ++slot)
            writeCameraFrame(QDir(dir.path()).filePath(QStringLiteral("c_%1.f1").arg(QLatin1String(angles[slot - 1]))), slot,
                             slot == row.compressedSlot ? "ST-6 Compressed Image" : "ST-6 Image");
        QProcess p;
        p.setWorkingDirectory(dir.path());
        p.start(QStringLiteral(STOKESVIEW_CLI), {QStringLiteral("export"), QStringLiteral("c_0.f1"), QStringLiteral("--mode"),
                                                 QStringLiteral("0"), QStringLiteral("--out"), QStringLiteral("out")});
        ASSERT_TRUE(p.waitForFinished(120000));
        const QString err = QString::fromUtf8(p.readAllStandardError());
        EXPECT_EQ(p.exitCode(), row.code) << err.toStdString();
        if (row.code == 0) {
            EXPECT_TRUE(QDir(dir.path()).exists(QStringLiteral("out/map.bmp")));
            continue;
        }
        const QString file = QStringLiteral("c_%1.f1").arg(QLatin1String(angles[row.compressedSlot - 1]));
        EXPECT_TRUE(err.contains(file)) << err.toStdString();
        EXPECT_TRUE(err.contains(QStringLiteral("первая строка заголовка «ST-6 Compressed Image»"))) << err.toStdString();
        EXPECT_FALSE(QDir(dir.path()).exists(QStringLiteral("out"))) << "nothing is written";
    }
}
