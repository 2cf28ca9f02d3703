// A file is one frame of an object in the window: the frame dialog never opens with a file another
// slot holds chosen and «Открыть» ready, whatever keys follow; such a file chosen is refused in its
// note in the same words as the load and a project's open refuse it; a synthesis never writes over it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

#include "engine/app/slot_verdict.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/boxes_left_up.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/front_window.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

struct OneFileOneFrame : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    QStringList warnings;

    QString path(const QString& file) const { return QDir(dir.path()).filePath(file); }

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.warn = [this](const QString& t) { warnings << t; };
        c.startComputation = [](int) {};
        c.chooseFile = [&c] { return c.showOpenDialog(); };
        w->session().ImageFolder = dir.path().toStdString();
        modal::setNonBlocking(false);
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        w.reset();
    }
    sv::ImageObject& object() { return w->session().object(1); }

    // The keys go where the user's keys go: to the widget that has the focus in the dialog.
    static void key(QWidget* window, int k, Qt::KeyboardModifiers m = {})
    {
        QWidget* target = window->focusWidget() ? window->focusWidget() : window;
        QTest::keyClick(target, static_cast<Qt::Key>(k), m);
    }

    // The load command as Ctrl+O gives it; `offer` answers the offer box (true: Return on «Да»), `act` is
    // given the dialog once it is up and its offer made, and ends with it closed or leaves that
    // to Esc.
    void ctrlO(const std::function<bool()>& offer, const std::function<void(Form_Open*)>& act)
    {
        QTimer timer;
        timer.setInterval(2);
        bool acted = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* m = svtest::frontModal();
            if (!m || !m->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                if (!box->button(QMessageBox::Yes)) return;  // the watch below closes it and fails
                const bool yes = offer ? offer() : false;
                if (yes) box->button(QMessageBox::Yes)->setFocus();
                QTest::keyClick(box, yes ? Qt::Key_Return : Qt::Key_Escape);
                return;
            }
            if (auto* d = qobject_cast<Form_Open*>(m); d && d->siblingSearchDone()) {
                if (!acted) {
                    acted = true;
                    act(d);
                }
                if (d->isVisible()) QTest::keyClick(d, Qt::Key_Escape);
            }
        });
        const svtest::BoxesLeftUp boxes;
        timer.start();
        // The action Ctrl+O triggers (an offscreen window receives no shortcut).
        w->menuitem_Open->trigger();
        timer.stop();
        EXPECT_TRUE(boxes.closed().isEmpty()) << boxes.said();
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    }
    // Chooses `name` in the dialog's list by the keyboard, as the user does: into the list, to its
    // top, then down to the name.
    static void chooseByKeys(Form_Open* d, const QString& name)
    {
        d->File1->setFocus();
        const auto found = d->File1->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        key(d, Qt::Key_Home);
        if (d->File1->selectedItems().isEmpty()) key(d, Qt::Key_Space);
        while (d->File1->currentItem() != found.front()) key(d, Qt::Key_Down);
    }
    std::string heldWords(const char* file, int slot)
    {
        const auto held = sv::slotHoldingFile(object(), 1, 0, path(QLatin1String(file)).toStdString(), false);
        EXPECT_TRUE(held && held->slot == slot) << file;
        return held ? sv::heldRefusal(file, *held) : std::string();
    }
};

TEST_F(OneFileOneFrame, TheCompensatorSlotIsNotGivenTheFileTheOtherOneHolds)
{
    for (const char* n : {"p_0.bmp", "p_45.bmp", "p_90.bmp", "p_135.bmp", "comp_a.bmp", "comp_b.bmp"})
        writeBytes(path(QLatin1String(n)).toStdString(), makeBmp24(40, 30));
    QTest::mouseClick(w->sourceWindow(1, false)->Command1, Qt::LeftButton);  // the compensator row: six frames
    // The 0° frame chosen in the dialog; the three offers that follow taken.
    ctrlO(nullptr, [&](Form_Open* d) {
        chooseByKeys(d, QStringLiteral("p_0.bmp"));
        key(d, Qt::Key_Return);
    });
    for (int slot = 2; slot <= 4; ++slot)
        ctrlO([] { return true; }, [](Form_Open*) { ADD_FAILURE() << "the offer taken closes the dialog"; });
    for (int slot = 1; slot <= 4; ++slot) ASSERT_TRUE(object().CurrentFrameLoaded[static_cast<std::size_t>(slot - 1)]) << slot;
    ASSERT_EQ(object().ObjectActiveFrame, 5);
    ctrlO(nullptr, [&](Form_Open* d) {
        chooseByKeys(d, QStringLiteral("comp_a.bmp"));
        key(d, Qt::Key_Return);
    });
    ASSERT_EQ(object().ObjectFramePaths[4][0], path(QStringLiteral("comp_a.bmp")).toStdString());
    ASSERT_EQ(object().ObjectActiveFrame, 6);

    // Ctrl+O for the 135° compensator slot: nothing chosen and «Открыть» not ready; Return loads
    // nothing. comp_a.bmp chosen is refused in the note, in the load's words.
    bool readyAtOpening = true;
    QString note;
    bool openAfterChoice = true;
    ctrlO(nullptr, [&](Form_Open* d) {
        readyAtOpening = d->Command2->isEnabled() || !d->File1->selectedItems().isEmpty();
        key(d, Qt::Key_Return);
        if (!d->isVisible()) return;
        chooseByKeys(d, QStringLiteral("comp_a.bmp"));
        note = d->Label4->isVisible() ? d->Label4->text() : QString();
        openAfterChoice = d->Command2->isEnabled();
        key(d, Qt::Key_Return);
    });
    EXPECT_FALSE(readyAtOpening);
    EXPECT_FALSE(openAfterChoice);
    EXPECT_EQ(note.toStdString(), heldWords("comp_a.bmp", 5));
    EXPECT_FALSE(object().CurrentFrameLoaded[5]);
    EXPECT_TRUE(object().ObjectFramePaths[5][0].empty());
}

TEST_F(OneFileOneFrame, EscOnTheOfferThenAFolderTypedAndReturnLoadNothingTwice)
{
    for (const char* n : {"sphere_0_pol.bmp", "sphere_45_pol.bmp", "sphere_90_pol.bmp"})
        writeBytes(path(QLatin1String(n)).toStdString(), makeBmp8(40, 30));
    ctrlO(nullptr, [&](Form_Open* d) {
        chooseByKeys(d, QStringLiteral("sphere_0_pol.bmp"));
        key(d, Qt::Key_Return);
    });
    ASSERT_TRUE(object().CurrentFrameLoaded[0]);
    // Twice, for 45° and then for 90° (the offer refused each time): the folder typed, Return.
    for (int slot = 2; slot <= 3; ++slot) {
        SCOPED_TRACE(slot);
        object().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        ctrlO([] { return false; }, [&](Form_Open* d) {
            QTest::keyClicks(d->focusWidget() ? d->focusWidget() : d, QDir::toNativeSeparators(dir.path()));
            key(d, Qt::Key_Return);
            if (d->isVisible()) key(d, Qt::Key_Return);
        });
        for (int k = 2; k <= 6; ++k)
            EXPECT_NE(object().ObjectFramePaths[static_cast<std::size_t>(k - 1)][0], object().ObjectFramePaths[0][0]) << k;
        EXPECT_FALSE(object().CurrentFrameLoaded[static_cast<std::size_t>(slot - 1)]);
    }
}

// Every route that puts a file into a slot refuses a file another slot holds, in one set of words;
// a synthesis refuses to write over it as every save does.
TEST_F(OneFileOneFrame, EveryRouteRefusesAFileAnotherSlotHoldsInTheSameWords)
{
    for (const char* n : {"r_0.bmp", "r_45.bmp", "r_90.bmp", "r_135.bmp"})
        writeBytes(path(QLatin1String(n)).toStdString(), makeBmp24(40, 30));
    FrameLoadCommand& c = FrameLoadCommand::of(*w);
    for (const char* n : {"r_0.bmp", "r_45.bmp"}) {
        const QString chosen = path(QLatin1String(n));
        c.chooseFile = [chosen] { return chosen; };
        w->menuitem_Open_Click();
    }
    ASSERT_TRUE(object().CurrentFrameLoaded[1]);
    const std::string words = heldWords("r_45.bmp", 2);
    ASSERT_FALSE(words.empty());

    // The load (a file handed over for slot 3).
    warnings.clear();
    c.chooseFile = [this] { return path(QStringLiteral("r_45.bmp")); };
    w->menuitem_Open_Click();
    EXPECT_EQ(warnings, QStringList{QString::fromStdString(words)});
    EXPECT_FALSE(object().CurrentFrameLoaded[2]);

    // The dialog: the file chosen, its note and «Открыть».
    c.chooseFile = [&c] { return c.showOpenDialog(); };
    QString note;
    bool open = true;
    ctrlO([] { return false; }, [&](Form_Open* d) {
        chooseByKeys(d, QStringLiteral("r_45.bmp"));
        note = d->Label4->text();
        open = d->Command2->isEnabled();
    });
    EXPECT_EQ(note.toStdString(), words);
    EXPECT_FALSE(open);

    // A synthesis asked to write its frame over the file: refused as every save refuses a file the
    // program reads, naming the slot.
    const QString synthesis = w->sourceWindow(1, false)->synthesisTargetRefusal(path(QStringLiteral("r_45.bmp")));
    EXPECT_TRUE(synthesis.contains(QStringLiteral("— кадр для 45° объекта № 1.")) &&
                synthesis.endsWith(QStringLiteral("выберите другое имя.")))
        << synthesis.toStdString();

    // A project that names the file for two slots: the second is refused in the same words.
    const QString project = path(QStringLiteral("twice.txp"));
    for (const char* n : {"r_90.bmp", "r_135.bmp"}) {
        const QString chosen = path(QLatin1String(n));
        c.chooseFile = [chosen] { return chosen; };
        w->menuitem_Open_Click();
    }
    shapeAsWholePlane(object());
    ASSERT_TRUE(ProjectCommands::of(*w).saveProject(project).ok());
    {
        QFile f(project);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        ASSERT_TRUE(text.contains("r_90.bmp"));
        text.replace("r_90.bmp", "r_45.bmp");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    }
    QStringList reported;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { reported << QString::fromStdString(m.text); };
    ProjectCommands::of(*w).openProject(project);
    EXPECT_TRUE(reported.contains(QString::fromStdString(heldWords("r_45.bmp", 2)))) << reported.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(object().ObjectFramePaths[2][0].empty());
}

// A frame copied from a system that names files in the Windows code page: the dialog lists it under
// its name as read in that code page, and the name chosen by the keys opens the very file.
TEST_F(OneFileOneFrame, AFrameNamedInTheWindowsCodePageIsListedAndOpens)
{
    // "кадр_0.bmp" and "кадр_45.bmp" in the Windows code page, bytes no UTF-8 text is made of.
    const std::filesystem::path folder = std::filesystem::u8path(dir.path().toStdString());
    const std::filesystem::path first = folder / std::string("\xEA\xE0\xE4\xF0_0.bmp");
    const std::filesystem::path second = folder / std::string("\xEA\xE0\xE4\xF0_45.bmp");
    // Qt cannot name such a file to remove it with the temporary folder: the test removes them.
    struct Remove {
        std::vector<std::filesystem::path> files;
        ~Remove()
        {
            std::error_code ec;
            for (const auto& f : files) std::filesystem::remove(f, ec);
        }
    } remove{{first, second}};
    writeBytes(first.string(), makeBmp24(40, 30));
    writeBytes(second.string(), makeBmp24(40, 30));
    bool listed = false;
    QString note;
    ctrlO(nullptr, [&](Form_Open* d) {
        listed = !d->File1->findItems(QStringLiteral("кадр_0.bmp"), Qt::MatchExactly).isEmpty();
        if (!listed) return;
        chooseByKeys(d, QStringLiteral("кадр_0.bmp"));
        note = d->Command2->isEnabled() ? QString() : d->Label4->text();
        key(d, Qt::Key_Return);
    });
    ASSERT_TRUE(listed);
    EXPECT_TRUE(note.isEmpty()) << note.toStdString();
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(object().CurrentFrameLoaded[0]);
    std::error_code ec;
    EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::u8path(object().ObjectFramePaths[0][0]), first, ec))
        << object().ObjectFramePaths[0][0];
    // The same file chosen again for the 45° slot is the 0° frame's: refused in the note, loaded nowhere.
    ctrlO([] { return false; }, [&](Form_Open* d) {
        chooseByKeys(d, QStringLiteral("кадр_0.bmp"));
        note = d->Command2->isEnabled() ? QString() : d->Label4->text();
        key(d, Qt::Key_Return);
    });
    EXPECT_TRUE(note.startsWith(QStringLiteral("Файл кадр_0.bmp уже загружен как кадр для 0° объекта № 1"))) << note.toStdString();
    EXPECT_FALSE(object().CurrentFrameLoaded[1]);
}

}  // namespace
