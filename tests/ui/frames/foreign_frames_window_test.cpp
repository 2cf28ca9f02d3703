// The window reads a bitmap as its writer stored it, through the reader the command line uses: the
// sample sphere's frames with bytes after their rows, or rewritten with a 124-byte header and a
// colour profile after the rows, load to the very pixels and palettes of the sample itself.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"

namespace {

using svtest::Bytes;

const char* const kAngles[] = {"0", "45", "90", "135"};

Bytes fileBytes(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray a = f.readAll();
    return Bytes(a.begin(), a.end());
}

// 150 bytes after the rows, counted in the header's file size.
Bytes withTrailer(const Bytes& plain)
{
    Bytes b = plain;
    for (int i = 0; i < 150; ++i) b.push_back(static_cast<std::uint8_t>(0x5A + 7 * i));
    svtest::put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// The 40-byte info header widened to 124 bytes that name an embedded profile of 2576 bytes stored
// after the rows, as converters write a picture that carries one.
Bytes withProfile(const Bytes& plain)
{
    const std::size_t grow = 124 - 40, profile = 2576;
    Bytes b(plain.begin(), plain.begin() + 54);
    b.resize(14 + 124, 0);
    b.insert(b.end(), plain.begin() + 54, plain.end());
    const std::uint32_t dataOffset = static_cast<std::uint32_t>(plain[10] | plain[11] << 8 | plain[12] << 16) + grow;
    svtest::put32(b, 10, dataOffset);
    svtest::put32(b, 14, 124);
    svtest::put32(b, 14 + 56, 0x4D424544);  // "MBED"
    svtest::put32(b, 14 + 112, static_cast<std::uint32_t>(b.size() - 14));
    svtest::put32(b, 14 + 116, static_cast<std::uint32_t>(profile));
    for (std::size_t i = 0; i < profile; ++i) b.push_back(static_cast<std::uint8_t>(i * 13));
    svtest::put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// The frames of the four files `folder`/sphere_*_pol.bmp as the window loads them.
sv::FrameStore loadedFrames(const QString& folder)
{
    QTemporaryDir settings;
    auto w = sv::testing::openQuietMainWindow(settings);
    for (const char* angle : kAngles) {
        FrameLoadCommand::of(*w).loadChosenFile(QDir(folder).filePath(QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle))));
        sv::testing::closeDialogs(*w);
    }
    EXPECT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(*w);
        return w->session().current().computed();
    }));
    sv::testing::closeDialogs(*w);
    return w->session().current().frames;
}

}  // namespace

TEST(ForeignFramesInTheWindow, BitmapsWithBytesAfterTheRowsLoadAsTheSample)
{
    const QString sample = QStringLiteral(STOKESVIEW_SOURCE_DIR "/samples/sphere-bmp8");
    const sv::FrameStore plain = loadedFrames(sample);
    QTemporaryDir dir;
    for (const auto& [what, rewrite] : {std::pair{"bytes after the rows", &withTrailer}, std::pair{"a profile after the rows", &withProfile}}) {
        SCOPED_TRACE(what);
        const QString folder = QDir(dir.path()).filePath(QString::fromUtf8(what));
        QDir().mkpath(folder);
        for (const char* angle : kAngles) {
            const QString name = QStringLiteral("sphere_%1_pol.bmp").arg(QLatin1String(angle));
            svtest::writeBytes(QDir(folder).filePath(name).toStdString(), rewrite(fileBytes(QDir(sample).filePath(name))));
        }
        const sv::FrameStore foreign = loadedFrames(folder);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(foreign.pixels8[slot], plain.pixels8[slot]) << "slot " << slot + 1;
            EXPECT_EQ(foreign.palettes[slot].red, plain.palettes[slot].red) << "slot " << slot + 1;
            EXPECT_EQ(foreign.palettes[slot].blue, plain.palettes[slot].blue) << "slot " << slot + 1;
        }
    }
}
