// A save works on the selection its object had when the command was given. A selection replaced
// while its questions or its file dialog were open (a press that reached the map, a completion
// that ended a fit) would be written unseen: the command says so and writes nothing. A selection
// that stayed is written, whatever the command itself did to it (the table keeps its rectangle
// within the map).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/ui/app/missing_frame_project.h"
#include "tests/ui/app/selection_fixture.h"
#include "ui/app/commands/ExportCommands.h"
#include "ui/app/commands/ProjectCommands.h"

using namespace svtest;

namespace {

// Object 1 of a project: the plane «5 ; 4 — 20 ; 12».
class CommandSelection : public SelectionFixture {
protected:
    void SetUp() override
    {
        SelectionFixture::SetUp();
        const QString project = writeGreyProject(*this, "plane", false, [](sv::ReferenceObject& r) {
            r.ObjectSelectionKind = sv::SelectionRectangle;
            r.ObjectPointX = 5, r.ObjectPointY = 4, r.ObjectCornerX = 20, r.ObjectCornerY = 12;
        });
        ASSERT_TRUE(ProjectCommands::of(*w).openProject(project));
        waitForComputation();
        ASSERT_TRUE(o().computed());
    }
};

TEST_F(CommandSelection, ASaveWritesTheSelectionItWasGivenOrNothing)
{
    ExportCommands& exports = ExportCommands::of(*w);
    ProjectCommands& projects = ProjectCommands::of(*w);
    exports.askYesNo = [](const QString&, const QString&) { return true; };
    QStringList said;
    exports.showError = [&said](const QString& t) { said << t; };
    projects.report = [&said](const sv::ProjectMessage& m) { said << QString::fromStdString(m.text); };
    enum class Save { Table, Project };
    const struct {
        const char* name;
        Save save;
        bool replaced;
    } cases[] = {
        {"the table, the selection kept", Save::Table, false},
        {"the project, the selection kept", Save::Project, false},
        {"the table, the selection replaced meanwhile", Save::Table, true},
        {"the project, the selection replaced meanwhile", Save::Project, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        said.clear();
        ASSERT_EQ(r()->Text1->text().toStdString(), "5 ; 4  —  20 ; 12");
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('_')) +
                                                       (c.save == Save::Table ? QStringLiteral(".csv") : QStringLiteral(".txp")));
        // The file dialog; while it is open a press and a release reach the map.
        const auto answer = [&, replaced = c.replaced] {
            if (replaced) {
                press(30, 20);
                release(30, 20);
            }
            return path;
        };
        exports.askFileName = [&](const QString&, const QString&, const QString&) { return answer(); };
        projects.chooseSaveFile = [&](const QString&) { return answer(); };
        if (c.save == Save::Table) exports.menuitem_SaveTablesAs_Click();
        else projects.menuitem_SaveProj_Click();
        QCoreApplication::processEvents();
        if (c.replaced) {
            const QString what = c.save == Save::Table
                                     ? QStringLiteral("файл \"%1\" не записан.").arg(QDir::toNativeSeparators(path))
                                     : QStringLiteral("проект не записан.");
            EXPECT_EQ(said, QStringList{QStringLiteral("Выделение объекта № 1 изменилось, пока был открыт диалог: ") + what});
            EXPECT_FALSE(QFile::exists(path)) << "the selection made meanwhile was written";
            // The selection made meanwhile stands.
            EXPECT_EQ(r()->Text1->text().toStdString(), "30 ; 20");
            // The rectangle drawn again, for the next case.
            press(5, 4);
            r()->Picture11_MouseMove(Qt::LeftButton, at(20, 12).x(), at(20, 12).y());
            release(20, 12);
        } else {
            EXPECT_TRUE(said.isEmpty()) << said.join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(QFile::exists(path));
        }
    }
}

}  // namespace
