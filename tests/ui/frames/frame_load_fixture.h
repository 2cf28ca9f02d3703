#pragma once
// The quiet main window with its frame-load command observed: the warnings it would show, the file
// its dialog hands over (`chosen`) and the computations it would start; generated frames are
// written into `dir`.
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <gtest/gtest.h>

#include "tests/engine/frames/frame_builders.h"
#include "engine/result/selection.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"

namespace svtest {

struct FrameLoadFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    QStringList warnings;
    QString chosen;
    int starts = 0;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.warn = [this](const QString& t) { warnings << t; };
        // What a reload does to the slot's frame is said in the dialog where the file is chosen.
        c.chooseFile = [this, &c] {
            if (!c.dialogNotice().isEmpty()) warnings << c.dialogNotice();
            return chosen;
        };
        c.startComputation = [this](int) { ++starts; };
    }

    // The file `name` in `dir` with the bytes `b`; returns its path.
    QString file(const std::string& name, const Bytes& b)
    {
        const QString p = QDir(dir.path()).filePath(QString::fromStdString(name));
        writeBytes(p.toStdString(), b);
        return p;
    }
    // The main window's frame-load command with `path` chosen in its dialog.
    void open(const QString& path)
    {
        chosen = path;
        w->menuitem_Open_Click();
    }
    FormChild* src() { return w->sourceWindow(w->session().CurrentObject); }
};

// A project object needs a shape: the whole frame of `o` (an image object, or a project's object
// with its size) as a part of a plane.
template <class Object>
void shapeAsWholePlane(Object& o)
{
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = o.ObjectPointY = 1;
    o.ObjectCornerX = o.ObjectWidth;
    o.ObjectCornerY = o.ObjectHeight;
}

}  // namespace svtest
