// After a project opens, the window in front, the current object, the command bar and the File
// menu belong to one object. Projects of two objects, each missing one frame of four or complete
// (opened without it when the user agrees), opened one after another over the objects of the one before: object 1's map is brought to the
// front when it has one; otherwise the window the open left in front (the last object's) stays,
// and its object is the one the menus and the frame load act on.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/app/frame_load.h"
#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"
#include "ui/result/FormChildResult.h"

using namespace svtest;

namespace {

struct ProjectOpenFront : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        // The project computes its complete objects itself.
        FrameLoadCommand::of(*w).startComputation = [](int) {};
        // The frames the project names but that are not there: opened without them.
        ProjectCommands::of(*w).askToOpenWithoutFiles = [this](const QString&, const QString& q) {
            questions << q;
            return true;
        };
    }
    QStringList questions;

    // A project of two objects; object n lacks the frame of slot missing[n - 1] (0: none), whose
    // file the project names but which is not there.
    QString writeProject(const int (&missing)[2])
    {
        sv::NetworkSettings net;
        net.ReferenceObjectCount = 2;
        for (int n = 1; n <= 2; ++n) {
            sv::ReferenceObject& r = net.reference(n);
            r.ObjectWidth = 8 + 2 * n;
            r.ObjectHeight = 6 + n;
            shapeAsWholePlane(r);
            for (int slot = 1; slot <= 4; ++slot) {
                const std::string name = "p" + std::to_string(n) + "_" + std::to_string(slot) + ".bmp";
                QString path = QDir(dir.path()).filePath(QString::fromStdString(name));
                QFile::remove(path);
                if (slot != missing[n - 1]) path = file(name, makeBmp8(r.ObjectWidth, r.ObjectHeight));
                r.ObjectFramePaths[static_cast<std::size_t>(slot - 1)] = path.toStdString();
            }
        }
        const QString project = QDir(dir.path()).filePath(QStringLiteral("front.txp"));
        EXPECT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
        return project;
    }

    // The object whose window is the active one, and whether that window is its map.
    std::pair<int, bool> activeWindow() const
    {
        QMdiSubWindow* sub = w->mdi()->activeSubWindow();
        if (!sub) return {0, false};
        if (auto* src = qobject_cast<FormChild*>(sub->widget())) return {src->objectIndex(), false};
        if (auto* res = qobject_cast<FormChildResult*>(sub->widget())) return {res->objectIndex(), true};
        return {0, false};
    }
};

TEST_F(ProjectOpenFront, TheWindowInFrontTheMenusAndTheLoadNameOneObject)
{
    const struct {
        int missing[2];
        int front;
        bool map;
    } rows[] = {
        {{4, 3}, 2, false},  // neither computed: object 2's source window, shown last
        {{4, 0}, 2, true},   // object 2 computed: its map
        {{0, 3}, 1, true},   // object 1 computed: its map comes back to the front
        {{0, 0}, 1, true},
        {{3, 4}, 2, false},  // after a project whose object 1's map was in front
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("missing " + std::to_string(row.missing[0]) + ", " + std::to_string(row.missing[1]));
        messages.clear();
        questions.clear();
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(writeProject(row.missing)));
        // The missing frames are named once, in one question before the open.
        EXPECT_TRUE(messages.empty());
        ASSERT_EQ(questions.size(), row.missing[0] + row.missing[1] != 0 ? 1 : 0);
        for (int n = 1; n <= 2; ++n) {
            if (row.missing[n - 1] != 0) {
                EXPECT_EQ(questions[0].count(QStringLiteral("p%1_%2.bmp").arg(n).arg(row.missing[n - 1])), 1);
            }
        }

        const sv::Session& s = w->session();
        EXPECT_EQ(activeWindow(), std::make_pair(row.front, row.map));
        ASSERT_EQ(s.CurrentObject, row.front);
        const sv::ImageObject& o = s.object(row.front);
        EXPECT_EQ(o.computed(), row.map);
        // The File menu and the command bar are the object's: its load while it lacks a frame, its
        // saves once it has a map.
        EXPECT_EQ(w->menuitem_Open->text(), QString::fromUtf8(sv::loadMenuCaption(o.ObjectActiveFrame)));
        EXPECT_EQ(w->menuitem_Open->isEnabled(), !row.map);
        EXPECT_EQ(w->menuitem_SaveAs->isEnabled(), row.map);
        EXPECT_EQ(w->menuitem_SaveTablesAs->isEnabled(), row.map);
        EXPECT_EQ(w->menuitem_New->isEnabled(), row.map);

        // The load (the command bar's button, and Ctrl+O where the menu offers it) opens the
        // dialog for that object.
        QStringList titles;
        FrameLoadCommand::of(*w).chooseFile = [this, &titles] {
            Form_Open dialog(w->session(), w.get(), &FrameLoadCommand::of(*w).openDialogMemory());
            titles << dialog.windowTitle();
            return QString();
        };
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        if (w->menuitem_Open->isEnabled()) w->menuitem_Open->trigger();
        const QString title = QStringLiteral("Выбор изображения для загрузки объекта № %1").arg(row.front);
        EXPECT_EQ(titles, QStringList(row.map ? 1 : 2, title));
        EXPECT_EQ(activeWindow(), std::make_pair(row.front, row.map));
    }
}

}  // namespace
