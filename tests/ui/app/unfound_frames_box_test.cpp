// A project of many objects whose frames were not found names every missing file in the open's one
// question (or refusal): the box stays within the screen, the question and the buttons in view,
// however long the list, and it still names every file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/network/project_dialogs.h"

namespace {

// Object 1 is the sample sphere (its Windows paths lead to the frames beside the project); objects
// 2 to 10 name frames and backgrounds in folders that are not there.
QByteArray tenObjects(const QByteArray& sample)
{
    const int first = sample.indexOf("Объект № 1");
    const int second = sample.indexOf("Объект № 2");
    const int steps = sample.indexOf("Шаги");
    QByteArray out = sample.left(second);
    const QByteArray one = sample.mid(first, second - first);
    for (int n = 2; n <= 10; ++n) {
        QByteArray block = one;
        block.replace("Объект № 1", "Объект № " + QByteArray::number(n));
        const QByteArray folder = "C:\\lab\\серия_" + QByteArray::number(n);
        for (const char* angle : {"0", "45", "90", "135"}) {
            const QByteArray written = QByteArray("C:\\samples\\sphere-bmp8\\sphere_") + angle + "_pol.bmp\r\n";
            block.replace(written, folder + "\\sphere_" + angle + "_pol.bmp\r\n-" + folder + "\\фон_" + angle + ".bmp\r\n");
        }
        out += block;
    }
    return out + sample.mid(steps);
}

TEST(UnfoundFramesBox, ManyMissingFilesLeaveTheQuestionAndItsButtonsOnTheScreen)
{
    QTemporaryDir dir;
    sv::testing::copySamples(dir.path());
    QFile sampleFile(QDir(dir.path()).filePath(QStringLiteral("recognition.txp")));
    ASSERT_TRUE(sampleFile.open(QIODevice::ReadOnly));
    const QByteArray ten = tenObjects(sampleFile.readAll());
    ASSERT_GT(ten.count("серия_10"), 0);
    QTemporaryDir alone;  // no frame at all beside it
    const struct {
        const char* what;
        QString project;
        QMessageBox::StandardButton answer;  // the button the user reads and presses
        const char* lastWords;               // of the box's text
    } cases[] = {
        {"object 1 found: the question", QDir(dir.path()).filePath(QStringLiteral("ten.txp")), QMessageBox::No,
         "Загрузить проект?"},
        {"nothing found: the refusal", QDir(alone.path()).filePath(QStringLiteral("ten.txp")), QMessageBox::Ok,
         "открытые объекты остались как были."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile f(c.project);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ten);
        f.close();

        const auto w = sv::testing::openQuietMainWindow(dir);
        // The command's own boxes: its question, and the message it shows for a refused project.
        ProjectCommands::of(*w).report = [&w](const sv::ProjectMessage& m) { showProjectMessage(w.get(), m); };
        ProjectCommands::of(*w).askGreyRule = [](sv::ImageObject&) {};
        bool seen = false;
        QString shown;
        QRect box, room;
        std::vector<QRect> buttons;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b || !b->isVisible() || seen) return;
            seen = true;
            room = b->screen()->availableGeometry();
            box = b->frameGeometry();
            for (QAbstractButton* button : b->buttons())
                buttons.push_back(QRect(button->mapToGlobal(QPoint(0, 0)), button->size()));
            shown = b->text() + QStringLiteral("\n\n") + b->informativeText();
            b->button(c.answer)->click();
        });
        modal::setNonBlocking(false);
        user.start();
        EXPECT_FALSE(ProjectCommands::of(*w).openProject(c.project));
        user.stop();
        modal::setNonBlocking(true);
        ASSERT_TRUE(seen);
        // Top to bottom within the screen (sideways the box is placed as every dialog is).
        const auto within = [&room](const QRect& r) { return r.top() >= room.top() && r.bottom() <= room.bottom(); };
        EXPECT_LE(box.width(), room.width());
        EXPECT_TRUE(within(box)) << box.y() << "+" << box.height() << " in " << room.height();
        for (const QRect& r : buttons) EXPECT_TRUE(within(r)) << r.y() << " in " << room.height();
        // Every missing file is still named, and the question is its last words.
        for (int n = 2; n <= 10; ++n)
            for (const char* angle : {"0", "45", "90", "135"}) {
                EXPECT_TRUE(shown.contains(QStringLiteral("серия_%1\\sphere_%2_pol.bmp").arg(n).arg(QLatin1String(angle))));
                EXPECT_TRUE(shown.contains(QStringLiteral("серия_%1\\фон_%2.bmp").arg(n).arg(QLatin1String(angle))));
            }
        EXPECT_TRUE(shown.trimmed().endsWith(QString::fromUtf8(c.lastWords))) << shown.right(200).toStdString();
        EXPECT_EQ(w->session().ObjectCount, 1);
        sv::testing::closeDialogs(*w);
    }
}

}  // namespace
