#pragma once
// Grey 24-bit frames whose levels differ by slot, loaded into the current object as the frame-load
// command loads them (the computation they start carried through), and a recognition project of
// objects made of such frames, each a rectangle over its whole image.
#include <QDir>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTest>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/FrameLoadCommand.h"

namespace svtest {

// The four frames `stem`1.bmp to `stem`4.bmp of `size` in `folder`; their paths.
inline QStringList writeGreyFrames(const QString& folder, const QString& stem, QSize size)
{
    QStringList paths;
    for (int k = 1; k <= 4; ++k) {
        const QString path = QDir(folder).filePath(QStringLiteral("%1%2.bmp").arg(stem).arg(k));
        writeBytes(path.toStdString(), makeBmp24(size.width(), size.height(), false, [k](int x, int y) {
                       const auto v = static_cast<std::uint8_t>((40 + 17 * k + 7 * x + 5 * y) % 200);
                       return Rgb{v, v, v};
                   }));
        paths << path;
    }
    return paths;
}

// The project `stem`.txp in `folder` of `count` objects of `size`, object n made of the frames
// `stem`_n_1.bmp to `stem`_n_4.bmp.
inline QString writeGreyFramesProject(const QString& folder, const QString& stem, int count, QSize size)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = count;
    for (int n = 1; n <= count; ++n) {
        sv::ReferenceObject& r = net.reference(n);
        r.ObjectWidth = size.width();
        r.ObjectHeight = size.height();
        r.ObjectSelectionKind = sv::SelectionRectangle;
        r.ObjectPointX = r.ObjectPointY = 1;
        r.ObjectCornerX = size.width();
        r.ObjectCornerY = size.height();
        const QStringList paths = writeGreyFrames(folder, QStringLiteral("%1_%2_").arg(stem).arg(n), size);
        for (int slot = 1; slot <= 4; ++slot)
            r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = paths[slot - 1].toStdString();
    }
    const QString file = QDir(folder).filePath(stem + QStringLiteral(".txp"));
    EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(file.toStdString()), net, 1001.0, ',').ok());
    return file;
}

// `frames` loaded into the current object of `w` by its frame-load command, and the computation
// they start carried through: the frame-shift window confirmed, an offer declined.
inline void loadAndCompute(MDIForm1& w, const QStringList& frames)
{
    const int n = w.session().CurrentObject;
    for (const QString& path : frames) ASSERT_TRUE(FrameLoadCommand::of(w).loadChosenFile(path).loaded) << path.toStdString();
    ASSERT_TRUE(svtest::eventually(
        [&] {
            sv::testing::closeDialogs(w);
            return !ComputationStart::of(w).running() && w.session().object(n).computed();
        }));
}

}  // namespace svtest
