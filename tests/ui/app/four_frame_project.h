#pragma once
// A recognition project of one four-frame object (10 x 8, a rectangle over the whole image) whose
// frames differ, so that its maps differ by mode, written with its frames into `folder`.
#include <QDir>
#include <QString>
#include <filesystem>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/engine/frames/frame_builders.h"

namespace svtest {

inline QString writeFourFrameProject(const QString& folder)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 1;
    sv::ReferenceObject& r = net.reference(1);
    r.ObjectWidth = 10;
    r.ObjectHeight = 8;
    r.ObjectSelectionKind = sv::SelectionRectangle;
    r.ObjectPointX = r.ObjectPointY = 1;
    r.ObjectCornerX = 10;
    r.ObjectCornerY = 8;
    for (int slot = 1; slot <= 4; ++slot) {
        const Bytes bytes = makeBmp24(10, 8, false, [slot](int x, int y) {
            const auto v = static_cast<std::uint8_t>(30 + 25 * slot + 9 * x + (slot % 2) * 6 * y);
            return Rgb{v, v, v};
        });
        const QString path = QDir(folder).filePath(QStringLiteral("p%1.bmp").arg(slot));
        writeBytes(path.toStdString(), bytes);
        r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = path.toStdString();
    }
    const QString project = QDir(folder).filePath(QStringLiteral("four.txp"));
    EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
    return project;
}

}  // namespace svtest
