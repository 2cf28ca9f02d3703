#pragma once
// What the tests that type into the frame dialog share: the quiet main window whose frame-load
// command opens the real dialog (and computes nothing), folders and frames made for them, and a
// slot filled from a file as a load before would have left it.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"

namespace svtest {

// A 6 × 4 frame whose top row (its red channel in 24 bits) holds `shade`, so that the frame loaded
// tells which file it came from.
inline Bytes shadedBmp(int depth, int shade)
{
    if (depth == 24) return makeBmp24(6, 4, false, [shade](int, int) { return Rgb{std::uint8_t(shade), 7, 9}; });
    Bytes b = makeBmp8(6, 4);
    // The top row, stored last, 4-byte aligned.
    for (std::size_t k = b.size() - 8; k < b.size(); ++k) b[k] = static_cast<std::uint8_t>(shade);
    return b;
}

struct FrameDialogTyping : sv::testing::QuietMainWindowTest {
    // After the window is up: the frame-load command opens the dialog and computes nothing.
    void useTheDialog()
    {
        load().startComputation = [](int) {};
        load().chooseFile = [this] { return load().showOpenDialog(); };
    }
    FrameLoadCommand& load() { return FrameLoadCommand::of(*w); }
    sv::ImageObject& object() { return w->session().current(); }
    QString folder(const QString& name)
    {
        QDir(dir.path()).mkpath(name);
        return QDir(dir.path()).filePath(name);
    }
    QString file(const QString& in, const QString& name, const Bytes& b)
    {
        const QString p = QDir(in).filePath(name);
        writeBytes(p.toStdString(), b);
        return p;
    }
    void fillSlot(int slot, const QString& path)
    {
        object().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        ASSERT_TRUE(load().loadChosenFile(path).loaded);
        object().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        // The dialog opens where the frame came from.
        load().openDialogMemory().LastOpenDirectory = QFileInfo(path).absolutePath().toStdString();
        load().openDialogMemory().LastOpenFileName = QFileInfo(path).fileName().toStdString();
    }
};

}  // namespace svtest
