// A project keeps the four analyzer frames of each object only: the save tells which objects'
// frames behind the compensator it leaves out, after what it says of closed objects, and the file
// stays as other readers expect it.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <gtest/gtest.h>

#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/FormChild.h"

using namespace svtest;

namespace {

struct CompensatorSave : FrameLoadFixture {
    std::vector<sv::ProjectMessage> messages;
    QString savedAs;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        ProjectCommands::of(*w).report = [this](const sv::ProjectMessage& m) { messages.push_back(m); };
        ProjectCommands::of(*w).chooseSaveFile = [this](const QString&) { return savedAs; };
    }
    // The current object with `plain` analyzer frames and, when `compensator` is above 0, the
    // compensator row shown and that many of its frames; a whole-frame plane when complete.
    void fill(int plain, int compensator)
    {
        const std::string prefix = "o" + std::to_string(w->session().CurrentObject) + "_";
        if (compensator > 0) src()->Command1->click();
        for (int k = 1; k <= plain + compensator; ++k) open(file(prefix + std::to_string(k) + ".bmp", makeBmp8(10, 8)));
        if (plain == 4) shapeAsWholePlane(w->session().current());
    }
    QString saveFromTheMenu(const QString& name)
    {
        savedAs = QDir(dir.path()).filePath(name);
        w->menuitem_SaveProj->trigger();
        QFile f(savedAs);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
};

TEST_F(CompensatorSave, TheSaveNamesTheObjectsWhoseCompensatorFramesItLeavesOut)
{
    fill(4, 2);               // object 1: six frames
    w->menuitem_New_Click();  // object 2: four frames
    fill(4, 0);
    w->menuitem_New_Click();  // object 3: one frame, closed
    fill(1, 0);
    w->menuitem_Close->trigger();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    w->menuitem_New_Click();  // object 4: the 45° frame behind the compensator only
    fill(4, 1);

    const QString text = saveFromTheMenu(QStringLiteral("six.txp"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, sv::ProjectMessage::Warning);
    EXPECT_EQ(messages[0].title, "Предупреждение");
    EXPECT_EQ(messages[0].text,
              "Закрытый объект № 3 не записан в проект: у него загружены не все четыре кадра (0°, 45°, 90° и 135°).\r\n"
              "Остальные объекты записаны в проект в прежнем порядке.\r\n"
              "Объект № 1 записан в проект без кадров с компенсатором (45° и 135° со сдвигом на четверть фазы).\r\n"
              "Объект № 4 записан в проект без кадра с компенсатором (45° со сдвигом на четверть фазы).\r\n"
              "Проект хранит только кадры 0°, 45°, 90° и 135°: при загрузке проекта каждый объект рассчитывается "
              "по этим четырём кадрам.");
    // The file holds the four analyzer frames of each object, as always.
    EXPECT_TRUE(text.contains(QStringLiteral("o1_4.bmp")));
    EXPECT_FALSE(text.contains(QStringLiteral("o1_5.bmp")));
    EXPECT_FALSE(text.contains(QStringLiteral("o1_6.bmp")));
    EXPECT_FALSE(text.contains(QStringLiteral("o4_5.bmp")));
}

}  // namespace
