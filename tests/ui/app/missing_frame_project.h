#pragma once
// A recognition project of one 40 x 30 object with grey 8-bit frames (no degree of polarization
// above 1), whose 135° frame may be named but missing, and the synthesis of that frame from the
// object's source window, carried through the computation it starts.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <functional>
#include <string>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/frames/FormChild.h"

namespace svtest {

// A 40 x 30 grey 8-bit frame of the level `level`, with a little texture (0 to 4 levels more).
inline Bytes greyFrame(int level)
{
    Bytes b = makeBmp8(40, 30);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(level + i % 5);
    return b;
}

// The frames of a grey project: slot s at the level first + step * s, then `adjust`ed; the file's
// decimal separator.
struct GreyProjectFrames {
    int first = 60;
    int step = 30;
    std::function<void(int slot, Bytes& frame)> adjust;
    char separator = ',';
};

// The project `stem`.txp in `f.dir`, its frames `stem`_1.bmp to `stem`_4.bmp; `shape` gives the
// object its selection.
inline QString writeGreyProject(FrameLoadFixture& f, const std::string& stem, bool missing135,
                                const std::function<void(sv::ReferenceObject&)>& shape, GreyProjectFrames frames = {})
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 1;
    sv::ReferenceObject& r = net.reference(1);
    r.ObjectWidth = 40;
    r.ObjectHeight = 30;
    shape(r);
    for (int slot = 1; slot <= 4; ++slot) {
        const std::string name = stem + "_" + std::to_string(slot) + ".bmp";
        QString path = QDir(f.dir.path()).filePath(QString::fromStdString(name));
        if (slot != 4 || !missing135) {
            Bytes b = greyFrame(frames.first + frames.step * slot);
            if (frames.adjust) frames.adjust(slot, b);
            path = f.file(name, b);
        }
        r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = path.toStdString();
    }
    const QString project = QDir(f.dir.path()).filePath(QString::fromStdString(stem + ".txp"));
    EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, frames.separator).ok());
    return project;
}

// «Вместо загрузки синтезировать кадр для 135°…» of object 1, answered «Да», the frame written to
// `path`, the frame-shift window confirmed and an offer refused. False when it did not finish.
inline bool synthesise135(MDIForm1& w, const QString& path)
{
    FormChild* src = w.sourceWindow(1, false);
    if (!src) return false;
    bool synthesised = false;
    src->askYesNo = [](const QString&, const QString&) { return true; };
    src->chooseSaveFile = [path](const QString&, const QString&, const QString&) { return path; };
    src->message = [](const QString& t, bool) { ADD_FAILURE() << t.toStdString(); };
    src->synthesisFinished = [&synthesised] { synthesised = true; };
    src->Command3_Click(3);
    QElapsedTimer t;
    t.start();
    while ((!synthesised || ComputationStart::of(w).running()) && t.elapsed() < svtest::kPatienceMs) {
        sv::testing::closeDialogs(w);
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    src->synthesisFinished = nullptr;
    return synthesised && !ComputationStart::of(w).running();
}

}  // namespace svtest
