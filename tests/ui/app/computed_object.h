#pragma once
// A computed object for the main window's tests: grey 24-bit frames (12 x 9 pixels unless given)
// put into the current object, then its computation run as a last frame load starts it; and the map
// in front saved as the File menu saves it.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/app/commands/ExportCommands.h"

namespace svtest {

inline void computeCurrentObject(MDIForm1& w, int frames, int width = 12, int height = 9)
{
    sv::ImageObject& o = putFrames(
        w.session().current(), frames,
        [](int k, int x, int y) {
            const auto v = static_cast<std::uint8_t>(40 + 17 * k + 7 * x + 5 * y + (k % 2) * x * y);
            return std::array<std::uint8_t, 3>{v, v, v};
        },
        width, height);
    ComputationStart& cs = ComputationStart::of(w);
    cs.НачальныйРасчётПоляризацииИОформление();
    ASSERT_TRUE(svtest::eventually([&] {
        sv::testing::closeDialogs(w);
        return !cs.running() && o.computed() && !w.mapDrawing().anyUnderWay();
    }));
    ASSERT_EQ(o.ObjectFrameCount, frames);
}

// The current object's map saved as a bitmap into `folder` through "Сохранить bmp изображение как...".
inline QImage savedMap(MDIForm1& w, const QString& folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("map.bmp"));
    QFile::remove(path);
    ExportCommands::of(w).askFileName = [path](const QString&, const QString&, const QString&) { return path; };
    ExportCommands::of(w).menuitem_SaveAs_Click();
    return QImage(path).convertToFormat(QImage::Format_RGB32);
}

}  // namespace svtest
