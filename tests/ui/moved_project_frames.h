#pragma once
// A one-object project of 10 x 8 grey frames and the frames of two days that share their names:
// a frame read from the wrong day shows in every value computed from it.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <filesystem>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/frames/frame_load_fixture.h"

namespace svtest {

inline constexpr int kMovedFrameWidth = 10, kMovedFrameHeight = 8;

// Frame k of day 1 or 2: grey, each day's and each frame's texture its own.
inline Bytes dayFrame(int day, int k)
{
    return makeBmp24(kMovedFrameWidth, kMovedFrameHeight, false, [day, k](int x, int y) {
        const auto v = static_cast<std::uint8_t>(day == 2 ? 40 + 30 * k + 7 * x + 3 * y : 220 - 25 * k - 5 * y + 2 * x);
        return Rgb{v, v, v};
    });
}

// `b` at `path`, its folders made.
inline void putFile(const QString& path, const Bytes& b)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeBytes(path.toStdString(), b);
}

// A project at `path` of one object, the whole frame a plane, naming frame k by `written(k)`.
inline void writeOneObjectProject(const QString& path, const std::function<std::string(int)>& written)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 1;
    sv::ReferenceObject& r = net.reference(1);
    r.ObjectWidth = kMovedFrameWidth;
    r.ObjectHeight = kMovedFrameHeight;
    shapeAsWholePlane(r);
    for (int k = 1; k <= 4; ++k) r.ObjectFramePaths[static_cast<std::size_t>(k - 1)] = written(k);
    QDir().mkpath(QFileInfo(path).absolutePath());
    EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(path.toStdString()), net, 1001.0, ',').ok());
}

}  // namespace svtest
