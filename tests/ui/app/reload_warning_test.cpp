// A load into a slot that holds a frame says what it will do to that frame: a frame that cannot be
// subtracted (an 8-bit bitmap, a Targa, an ST-6 frame) is replaced, a 24-bit bitmap has the next
// frame subtracted. The open dialog itself says so, with no box before it; «Отмена» leaves the frame
// as it was. What the load finds when it acts (a slot filled while the dialog was open, a file that
// cannot be subtracted) is told in a box before it is done.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/front_window.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/modal.h"
#include "ui/frames/FormChild.h"

using namespace svtest;

namespace {

// A frame file and another one of the same kind, size and depth with other pixels.
struct Kind {
    const char* name;
    const char* suffix;
    std::function<Bytes()> make;
};

Bytes otherPixels(Bytes b)
{
    // The last bytes of each of these files are pixels of the last row stored.
    for (std::size_t k = b.size() - 6; k < b.size(); ++k) b[k] ^= 0x5A;
    return b;
}

// What a user saw of one command: each box's text and whether it offered «Отмена», how many
// boxes had come up when the open dialog opened (-1: it never opened), and what the dialog said of
// the frame in the slot.
struct Seen {
    QStringList texts;
    QList<bool> cancellable;
    int boxesBeforeDialog = -1;
    QString notice;
};

struct ReloadWarning : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;

    void SetUp() override { w = sv::testing::openQuietMainWindow(dir); }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        sv::testing::closeDialogs(*w);
        w.reset();
    }
    QString file(const std::string& name, const Bytes& b)
    {
        const QString p = QDir(dir.path()).filePath(QString::fromStdString(name));
        writeBytes(p.toStdString(), b);
        return p;
    }
    sv::ImageObject& object() { return w->session().current(); }
    // What slot 1 holds, pixels and palette.
    std::pair<std::vector<std::uint8_t>, std::vector<std::uint16_t>> slot1()
    {
        return {object().frames.pixels8[0], object().frames.pixels16[0]};
    }

    // The frame-load command run as a user runs it (its own message boxes, shown and answered),
    // with `duringDialog` done while its open dialog is up and `chosen` picked there (none: the
    // dialog cancelled). Each box is
    // answered with «Отмена» while `cancel` says so and it offers one, else with OK.
    Seen run(const QString& chosen, const std::function<bool(const QString&)>& cancel,
             const std::function<void()>& duringDialog = {})
    {
        Seen seen;
        // A command of its own with the program's boxes, not the quiet window's.
        FrameLoadCommand load(*w);
        load.startComputation = [](int) {};
        load.chooseFile = [&] {
            seen.boxesBeforeDialog = static_cast<int>(seen.texts.size());
            seen.notice = load.dialogNotice();
            if (duringDialog) duringDialog();
            return chosen;
        };
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(svtest::frontModal());
            if (!box || !box->isVisible()) return;
            QAbstractButton* no = box->button(QMessageBox::Cancel);
            seen.texts << box->text();
            seen.cancellable << (no != nullptr);
            (no && cancel(box->text()) ? no : box->button(QMessageBox::Ok))->click();
        });
        modal::setNonBlocking(false);
        user.start();
        load.run();
        user.stop();
        modal::setNonBlocking(true);
        return seen;
    }
    // Loads `path` into slot 1 of the current object and makes slot 1 the active one again.
    void fillSlot1(const QString& path)
    {
        object().ObjectActiveFrame = 1;
        ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(path).loaded);
        object().ObjectActiveFrame = 1;
    }
};

const QString kReplaces = QStringLiteral("Внимание! Повторный вызов загрузки при 0° -\nэто загрузка кадра вместо уже загруженного a");

// A reload of a frame that cannot be subtracted says in the open dialog that it replaces the frame,
// and why, with no box before the dialog; «Отмена» there leaves the frame, «Открыть» loads the file
// in its place.
TEST_F(ReloadWarning, AReplacingReloadIsToldInTheDialogAndCanBeDeclined)
{
    const Kind kinds[] = {
        {"8-битные bmp", "bmp", [] { return makeBmp8(6, 4); }},
        {"8-битные Targa", "tga", [] { return makeTga({.type = 3, .width = 6, .height = 4}); }},
        {"24-битные Targa", "tga", [] { return makeTga({.type = 2, .width = 6, .height = 4}); }},
        {"ST-6", "f1", [] { return makeSt6(6, 4); }},
    };
    for (const Kind& kind : kinds)
        for (bool decline : {true, false}) {
            SCOPED_TRACE(std::string(kind.name) + (decline ? ", declined" : ", accepted"));
            TearDown();
            SetUp();
            const Bytes first = kind.make();
            const QString a = file(std::string("a.") + kind.suffix, first);
            const QString b = file(std::string("b.") + kind.suffix, otherPixels(first));
            fillSlot1(a);
            if (HasFatalFailure()) return;
            const auto before = slot1();
            const Seen seen = run(decline ? QString() : b, [](const QString&) { return false; });
            EXPECT_EQ(seen.boxesBeforeDialog, 0) << "a box before the dialog";
            EXPECT_TRUE(seen.texts.isEmpty()) << seen.texts.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(seen.notice.startsWith(kReplaces)) << seen.notice.toStdString();
            EXPECT_TRUE(seen.notice.contains(QStringLiteral("Вычитание фона возможно только для 24-битных bmp кадров,\n"
                                                            "а кадры этого объекта — ") +
                                             QString::fromUtf8(kind.name) + QLatin1Char('.')))
                << seen.notice.toStdString();
            const FormChild* src = w->sourceWindow(1, false);
            if (decline) {
                EXPECT_EQ(slot1(), before);
                EXPECT_EQ(object().ObjectFramePaths[0][0], a.toStdString());
                EXPECT_EQ(src->Label14[0]->text(), QFileInfo(a).fileName());
            } else {
                EXPECT_NE(slot1(), before);
                EXPECT_EQ(object().ObjectFramePaths[0][0], b.toStdString());
                EXPECT_EQ(src->Label14[0]->text(), QFileInfo(b).fileName());
            }
            EXPECT_EQ(object().ObjectActiveFrame, decline ? 1 : 2);
        }
}

// A 24-bit bitmap's dialog says that the file is subtracted, and it is. Once subtracted, the next
// load into the slot replaces the frame, and its dialog says so and what was subtracted from it.
TEST_F(ReloadWarning, ATwentyFourBitBitmapIsToldOfTheSubtractionThenOfTheReplacement)
{
    const QString a = file("a.bmp", makeBmp24(6, 4, false, [](int, int) { return Rgb{200, 200, 200}; }));
    const QString dark = file("dark.bmp", makeBmp24(6, 4, false, [](int, int) { return Rgb{50, 50, 50}; }));
    const QString c = file("c.bmp", makeBmp24(6, 4, false, [](int, int) { return Rgb{90, 90, 90}; }));
    fillSlot1(a);
    if (HasFatalFailure()) return;
    const Seen subtracted = run(dark, [](const QString&) { return true; });
    EXPECT_TRUE(subtracted.texts.isEmpty());
    EXPECT_EQ(subtracted.boxesBeforeDialog, 0);
    EXPECT_EQ(subtracted.notice, QString::fromStdString(sv::reloadWarningText(1)).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(object().frames.channel(1, 2, 2, 1), 150);
    EXPECT_EQ(w->sourceWindow(1, false)->Label2[0]->text(), QStringLiteral("— dark.bmp"));

    object().ObjectActiveFrame = 1;
    const Seen declined = run(QString(), [](const QString&) { return true; });
    EXPECT_EQ(declined.notice, kReplaces + QStringLiteral(".bmp.\nФон dark.bmp из него уже вычтен."));
    EXPECT_TRUE(declined.texts.isEmpty());
    EXPECT_EQ(object().frames.channel(1, 2, 2, 1), 150);
    object().ObjectActiveFrame = 1;
    const Seen replaced = run(c, [](const QString&) { return true; });
    EXPECT_TRUE(replaced.texts.isEmpty());
    EXPECT_EQ(object().frames.channel(1, 2, 2, 1), 90);
    EXPECT_EQ(w->sourceWindow(1, false)->Label14[0]->text(), QStringLiteral("c.bmp"));
}

// The load judges the slot and the file when it acts. A slot that filled while the dialog was up
// (here, an 8-bit frame loaded into it), and a 24-bit Targa chosen for a 24-bit bitmap's slot, which
// cannot be subtracted, would replace a frame the user was not warned about: the warning comes then,
// and «Отмена» leaves the frame.
TEST_F(ReloadWarning, AReplacementFoundAtTheLoadIsToldThenAndCanBeDeclined)
{
    for (bool decline : {true, false}) {
        SCOPED_TRACE(decline ? "declined" : "accepted");
        {
            SCOPED_TRACE("the slot filled while the dialog was up");
            TearDown();
            SetUp();
            const QString a = file("a.bmp", makeBmp8(6, 4));
            const QString b = file("b.bmp", otherPixels(makeBmp8(6, 4)));
            const QString other = file("other.bmp", makeBmp8(6, 4));
            fillSlot1(other);  // the object's first frame, in slot 1
            if (HasFatalFailure()) return;
            object().ObjectActiveFrame = 2;
            const Seen seen = run(b, [decline](const QString&) { return decline; }, [&] {
                object().ObjectActiveFrame = 2;
                ASSERT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(a).loaded);
            });
            EXPECT_EQ(seen.boxesBeforeDialog, 0);
            ASSERT_EQ(seen.texts.size(), 1) << seen.texts.join(QStringLiteral(" | ")).toStdString();
            EXPECT_TRUE(seen.texts[0].startsWith(QStringLiteral(
                "Внимание! Повторный вызов загрузки при 45° -\nэто загрузка кадра вместо уже загруженного a.bmp.")))
                << seen.texts[0].toStdString();
            EXPECT_TRUE(seen.cancellable[0]);
            EXPECT_EQ(object().ObjectFramePaths[1][0], (decline ? a : b).toStdString());
        }
        {
            SCOPED_TRACE("a Targa chosen for a 24-bit bitmap's slot");
            TearDown();
            SetUp();
            const QString a = file("a.bmp", makeBmp24(6, 4));
            const QString tga = file("b.tga", makeTga({.type = 2, .width = 6, .height = 4}));
            fillSlot1(a);
            if (HasFatalFailure()) return;
            const auto before = slot1();
            const Seen seen = run(tga, [decline](const QString& text) { return decline && !text.contains(QStringLiteral("вычитания")); });
            ASSERT_EQ(seen.texts.size(), 1) << seen.texts.join(QStringLiteral(" | ")).toStdString();
            EXPECT_EQ(seen.boxesBeforeDialog, 0);
            EXPECT_TRUE(seen.notice.contains(QStringLiteral("это загрузка кадра для вычитания из уже загруженного.")));
            EXPECT_EQ(seen.texts[0], kReplaces + QStringLiteral(".bmp.\nВычитание фона возможно только для 24-битных bmp кадров,\n"
                                                                 "а выбранный файл — 24-битный Targa."));
            EXPECT_TRUE(seen.cancellable[0]);
            if (decline) {
                EXPECT_EQ(slot1(), before);
                EXPECT_EQ(object().ObjectFramePaths[0][0], a.toStdString());
                EXPECT_TRUE(object().ObjectFramePaths[0][1].empty()) << "nothing was subtracted either";
            } else {
                EXPECT_EQ(object().ObjectFramePaths[0][0], tga.toStdString());
            }
        }
    }
}

}  // namespace
