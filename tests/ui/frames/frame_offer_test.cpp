// The frame the open dialog offers when several objects are open: each object's offer comes from
// beside its own first frame, and never repeats a file the slot being filled already holds.
#include <QDir>
#include <QLabel>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

struct FrameOffer : FrameLoadFixture {
    std::vector<std::string> questions;  // the file each offer named
    bool answer = true;

    // `name` in the subfolder `folder` of `dir`: a 24-bit frame of the common size.
    QString frame(const QString& folder, const QString& name)
    {
        QDir(dir.path()).mkpath(folder);
        return file((folder + QLatin1Char('/') + name).toStdString(), makeBmp24(40, 30));
    }
    QString inFolder(const QString& folder, const QString& name) const
    {
        return QDir(QDir(dir.path()).filePath(folder)).filePath(name);
    }
    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        for (const char* angle : {"0", "45", "90", "135"}) {
            frame(QStringLiteral("sphere"), QStringLiteral("sphere_%1.bmp").arg(QLatin1String(angle)));
            frame(QStringLiteral("cylinder"), QStringLiteral("cylinder_%1.bmp").arg(QLatin1String(angle)));
        }
        // The load command with the real dialog: its offer is answered, and nothing else is chosen.
        FrameLoadCommand::of(*w).chooseFile = [this] {
            Form_Open d(w->session(), w.get(), &FrameLoadCommand::of(*w).openDialogMemory());
            // What the load does to the slot's frame, as the dialog itself shows it.
            d.setReloadNotice(FrameLoadCommand::of(*w).dialogNotice());
            if (!d.LabelReload->isHidden()) warnings << d.LabelReload->text();
            d.askYesNo = [this](const QString&, const QString& text) {
                questions.push_back(text.section(QLatin1Char('"'), 1, 1).toStdString());
                return answer;
            };
            d.Form_Activate();  // what the dialog does once it is up
            return d.result() == QDialog::Accepted ? d.framePath() : QString();
        };
    }
    void load(const QString& path)
    {
        chosen = path;
        const auto keep = FrameLoadCommand::of(*w).chooseFile;
        FrameLoadCommand::of(*w).chooseFile = [this] { return chosen; };
        w->menuitem_Open_Click();
        FrameLoadCommand::of(*w).chooseFile = keep;
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
    // The load command of the File menu on the current object's active slot.
    void loadOffered(int slot)
    {
        w->session().current().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        questions.clear();
        warnings.clear();
        w->menuitem_Open_Click();
    }
    sv::ImageObject& object(int n) { return w->session().object(n); }
    std::string held(int n, int slot, int which = 0)
    {
        return object(n).ObjectFramePaths[static_cast<std::size_t>(slot - 1)][static_cast<std::size_t>(which)];
    }
};

}  // namespace

// Object 1 from one folder, then object 2 with only its 0° frame from another folder of frames of
// the same size; back on object 1, its offer is its own 90° frame, and object 2's is its own 45°.
TEST_F(FrameOffer, EachObjectOffersOnlyTheFramesBesideItsOwnFirstFrame)
{
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_0.bmp")));
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_45.bmp")));
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 2);
    load(inFolder(QStringLiteral("cylinder"), QStringLiteral("cylinder_0.bmp")));

    w->setCurrentObject(1);
    loadOffered(3);
    EXPECT_EQ(questions, std::vector<std::string>{"sphere_90.bmp"});
    EXPECT_EQ(held(1, 3), inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_90.bmp")).toStdString());
    EXPECT_TRUE(held(2, 3).empty());
    EXPECT_EQ(src()->Label14[2]->text(), QStringLiteral("sphere_90.bmp"));

    w->setCurrentObject(2);
    loadOffered(2);
    EXPECT_EQ(questions, std::vector<std::string>{"cylinder_45.bmp"});
    EXPECT_EQ(held(2, 2), inFolder(QStringLiteral("cylinder"), QStringLiteral("cylinder_45.bmp")).toStdString());
    EXPECT_EQ(object(1).FirstFrameFolder, QDir(dir.path()).filePath(QStringLiteral("sphere")).toStdString());
    EXPECT_EQ(object(2).FirstFrameFileName, "cylinder_0.bmp");
}

// A new object that has no frame yet leaves the others theirs: a load into object 1 is no first
// frame of it, and the new object's own first frame still fixes its size.
TEST_F(FrameOffer, ANewObjectWithoutAFrameLeavesTheOthersFirstFrames)
{
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_0.bmp")));
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_45.bmp")));
    w->menuitem_New_Click();
    w->setCurrentObject(1);
    w->session().current().ObjectActiveFrame = 3;
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_90.bmp")));
    EXPECT_TRUE(object(1).frames.hasSlot(1));
    EXPECT_TRUE(object(1).frames.hasSlot(2));
    EXPECT_EQ(object(1).FirstLoadedFrame, 1);
    EXPECT_EQ(object(1).FirstFrameFileName, "sphere_0.bmp");

    w->setCurrentObject(2);
    chosen = file("small.bmp", makeBmp24(12, 9));
    FrameLoadCommand::of(*w).chooseFile = [this] { return chosen; };
    w->menuitem_Open_Click();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(object(2).ObjectWidth, 12);
    EXPECT_EQ(object(1).ObjectWidth, 40);
}

// A slot of a 24-bit object that holds a frame warns that the next file is subtracted; the offer
// then never names the slot's own frame, nor the background already taken from it.
TEST_F(FrameOffer, TheSlotsOwnFilesAreNeverOffered)
{
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_0.bmp")));
    load(inFolder(QStringLiteral("sphere"), QStringLiteral("sphere_45.bmp")));
    // Only the slot's own frame points at 45°: no question.
    loadOffered(2);
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Внимание! Повторный вызов загрузки при 45°")));
    EXPECT_TRUE(questions.empty());
    EXPECT_TRUE(held(1, 2, 1).empty());

    // Another 45° frame beside it (listed before it) is offered and subtracted.
    frame(QStringLiteral("sphere"), QStringLiteral("dark_45.bmp"));
    loadOffered(2);
    EXPECT_EQ(questions, std::vector<std::string>{"dark_45.bmp"});
    EXPECT_EQ(held(1, 2, 1), inFolder(QStringLiteral("sphere"), QStringLiteral("dark_45.bmp")).toStdString());
    EXPECT_EQ(src()->Label2[1]->text(), QStringLiteral("— dark_45.bmp"));

    // The slot now holds both files: neither is offered.
    loadOffered(2);
    EXPECT_TRUE(questions.empty());
}

// A project's objects from two folders: each object's first frame is the one the project gave it,
// and each offers the other 45° frame beside it.
TEST_F(FrameOffer, AProjectsObjectsOfferTheFramesBesideTheirOwnFirstFrames)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 2;
    const char* sets[] = {"sphere", "cylinder"};
    for (int n = 1; n <= 2; ++n) {
        sv::ReferenceObject& r = net.reference(n);
        r.ObjectWidth = 40;
        r.ObjectHeight = 30;
        r.ObjectSelectionKind = sv::SelectionRectangle;
        r.ObjectPointX = r.ObjectPointY = 1;
        r.ObjectCornerX = 40;
        r.ObjectCornerY = 30;
        const QString set = QLatin1String(sets[n - 1]);
        frame(set, set + QStringLiteral("_dark_45.bmp"));
        for (int slot = 1; slot <= 4; ++slot)
            r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] =
                inFolder(set, set + QStringLiteral("_%1.bmp").arg((slot - 1) * 45)).toStdString();
    }
    const QString project = QDir(dir.path()).filePath(QStringLiteral("two.txp"));
    ASSERT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
    std::vector<sv::ProjectMessage> messages;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { messages.push_back(m); };
    ASSERT_TRUE(ProjectCommands::of(*w).openProject(project)) << (messages.empty() ? "" : messages[0].text);
    ASSERT_EQ(w->session().ObjectCount, 2);

    for (int n : {2, 1}) {
        SCOPED_TRACE(n);
        w->setCurrentObject(n);
        answer = false;
        loadOffered(2);
        EXPECT_EQ(questions, std::vector<std::string>{std::string(sets[n - 1]) + "_dark_45.bmp"});
        EXPECT_EQ(object(n).FirstFrameFolder, QDir(dir.path()).filePath(QLatin1String(sets[n - 1])).toStdString());
    }
}
