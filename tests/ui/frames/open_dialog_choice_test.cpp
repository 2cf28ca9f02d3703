// The frame-load command with its real open dialog, driven as a user drives it: whatever happened
// before (an offer accepted and then refused, a preview, a folder typed, a name typed) and however
// the dialog is closed, the slot ends holding exactly the file the dialog showed as chosen, or
// nothing; and the command leaves no flag behind for the next one.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "tests/ui/front_window.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "tests/ui/window_clicks.h"
#include "tests/ui/worker_gate.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

enum class Before { Nothing, OfferRefusedBySize, OfferRefusedDamaged, OfferRefusedBusy, Preview, TypedFolder, TypedName };
enum class Close { Cancel, Escape, CloseBox, Open, EnterInList, DoubleClick };

const char* nameOf(Before b)
{
    static const char* const names[] = {"nothing", "offer refused by size", "offer refused: damaged file",
                                        "offer refused: busy object", "a preview", "a typed folder", "a typed name"};
    return names[static_cast<int>(b)];
}
const char* nameOf(Close c)
{
    static const char* const names[] = {"«Отмена»", "Esc", "the close box", "«Открыть»", "Enter in the list", "a double click"};
    return names[static_cast<int>(c)];
}

struct OpenDialogChoice : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    QStringList warnings;
    QStringList unexpected;  // titles of dialogs nobody expected (closed, so that nothing hangs)

    QString folder(const char* name) const { return QDir(dir.path()).filePath(QLatin1String(name)); }
    QString path(const char* folderName, const char* file) const { return QDir(folder(folderName)).filePath(QLatin1String(file)); }
    void frame(const char* folderName, const char* file, int width, int height)
    {
        QDir().mkpath(folder(folderName));
        writeBytes(path(folderName, file).toStdString(), makeBmp24(width, height));
    }

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        FrameLoadCommand& c = FrameLoadCommand::of(*w);
        c.warn = [this](const QString& t) { warnings << t; };
        c.startComputation = [](int) {};
        for (const char* angle : {"sphere_0.bmp", "sphere_45.bmp", "sphere_90.bmp", "sphere_135.bmp"}) frame("sphere", angle, 40, 30);
        // Another folder that holds a file of the same name but another size.
        frame("other", "sphere_90.bmp", 20, 10);
        frame("other", "sphere_135.bmp", 40, 30);
        // Slot 1 of object 1 holds the 0° frame; slot 2 is the one being filled.
        const QString first = path("sphere", "sphere_0.bmp");
        c.chooseFile = [first] { return first; };
        w->menuitem_Open_Click();
        ASSERT_TRUE(object().CurrentFrameLoaded[0]);
        ASSERT_EQ(object().ObjectActiveFrame, 2);
        // From here on the real dialog, which blocks as it does for the user.
        c.chooseFile = [&c] { return c.showOpenDialog(); };
        modal::setNonBlocking(false);
    }
    void TearDown() override
    {
        modal::setNonBlocking(true);
        w.reset();
    }

    sv::ImageObject& object() { return w->session().object(1); }
    std::string slot2() { return object().ObjectFramePaths[1][0]; }

    // Runs the File menu's load while `act` handles every dialog that comes up (a question box or
    // the open dialog once its offer has been made); what it does not know it closes.
    void runLoad(const std::function<bool(QMessageBox*)>& question, const std::function<void(Form_Open*)>& act)
    {
        QTimer timer;
        timer.setInterval(2);
        bool acted = false;
        QObject::connect(&timer, &QTimer::timeout, [&] {
            QWidget* m = svtest::frontModal();
            if (!m || !m->isVisible()) return;
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                if (!yes) {
                    unexpected << box->text();
                    box->close();
                } else if (question) {
                    (question(box) ? yes : box->button(QMessageBox::No))->click();
                }
                return;
            }
            if (auto* d = qobject_cast<Form_Open*>(m)) {
                if (!d->siblingSearchDone() || acted) return;
                acted = true;
                act(d);
                return;
            }
            unexpected << m->windowTitle();
            m->close();
        });
        timer.start();
        w->menuitem_Open_Click();
        timer.stop();
    }
};

TEST_F(OpenDialogChoice, TheSlotHoldsExactlyTheFileShownAsChosenOrNothing)
{
    const Before befores[] = {Before::Nothing,    Before::OfferRefusedBySize, Before::OfferRefusedDamaged, Before::OfferRefusedBusy,
                              Before::Preview,    Before::TypedFolder,        Before::TypedName};
    const Close closes[] = {Close::Cancel, Close::Escape, Close::CloseBox, Close::Open, Close::EnterInList, Close::DoubleClick};
    const QByteArray goodOffer = [&] {
        QFile f(path("sphere", "sphere_45.bmp"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(goodOffer.isEmpty());
    for (const Before before : befores) {
        for (const Close close : closes) {
            SCOPED_TRACE(std::string(nameOf(before)) + ", then closed by " + nameOf(close));
            // Slot 2 empty again; the offered file as it was.
            object().ObjectFramePaths[1] = {};
            object().CurrentFrameLoaded[1] = false;
            object().FrameLoaded[1] = false;
            object().frames.pixels8[1].clear();  // no frame left to be replaced
            object().ObjectActiveFrame = 2;
            {
                QFile f(path("sphere", "sphere_45.bmp"));
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(goodOffer);
            }
            warnings.clear();

            // The earlier command: an offer accepted whose load is refused.
            if (before == Before::OfferRefusedBySize || before == Before::OfferRefusedDamaged ||
                before == Before::OfferRefusedBusy) {
                std::unique_ptr<WorkerGate> gate;
                if (before == Before::OfferRefusedBusy) {
                    gate = std::make_unique<WorkerGate>(QStringLiteral("работа, которая держит объект"));
                    WorkSpec terms;
                    terms.object = &object();
                    terms.what = QStringLiteral("работа, которая держит объект");
                    BackgroundWork::start(w.get(), terms, [](sv::Progress&) {}, [](const WorkOutcome&) {});
                    ASSERT_TRUE(gate->holds());
                }
                runLoad(
                    [&](QMessageBox*) {
                        // While the question is up the file changes under it: what the offer
                        // named cannot be read any more.
                        if (before == Before::OfferRefusedBySize)
                            writeBytes(path("sphere", "sphere_45.bmp").toStdString(), makeBmp24(30, 40));
                        if (before == Before::OfferRefusedDamaged) {
                            QFile f(path("sphere", "sphere_45.bmp"));
                            EXPECT_TRUE(f.open(QIODevice::ReadWrite));
                            f.resize(200);
                        }
                        return true;
                    },
                    [](Form_Open* d) { ADD_FAILURE() << "the offer accepted closes the dialog"; d->close(); });
                if (gate) {
                    gate->release();
                    ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&object()); }));
                }
                ASSERT_EQ(warnings.size(), 1) << "the accepted offer is refused";
                ASSERT_TRUE(slot2().empty());
                warnings.clear();
            }

            QString shown;       // the file shown as chosen when the dialog is closed
            bool openable = false;
            runLoad([](QMessageBox*) { return false; }, [&](Form_Open* d) {
                auto click = [d](const QString& name) {
                    const auto found = d->File1->findItems(name, Qt::MatchExactly);
                    ASSERT_FALSE(found.isEmpty()) << name.toStdString();
                    const QRect r = d->File1->visualItemRect(found.front());
                    QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, {}, r.center());
                };
                d->Dir1_Change(folder("sphere"));
                if (before != Before::Nothing) click(QStringLiteral("sphere_90.bmp"));
                if (before == Before::TypedFolder) {
                    d->Text5->setText(QDir::toNativeSeparators(folder("other")));
                    QTest::keyClick(d->Text5, Qt::Key_Return);
                }
                if (before == Before::TypedName) {
                    d->Text4->setFocus();
                    d->Text4->selectAll();
                    QTest::keyClicks(d->Text4, QStringLiteral("sphere_135.bmp"));
                    QTest::keyClick(d->Text4, Qt::Key_Return);
                }
                if (close == Close::DoubleClick) {
                    // A double click chooses the row it lands on, then opens it.
                    const auto found = d->File1->findItems(QStringLiteral("sphere_135.bmp"), Qt::MatchExactly);
                    ASSERT_FALSE(found.isEmpty());
                    const QPoint at = d->File1->visualItemRect(found.front()).center();
                    QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, {}, at);
                    QTest::mouseDClick(d->File1->viewport(), Qt::LeftButton, {}, at);
                    // Qt's double click is a press, a release and a double-click event.
                }
                // What the dialog shows as chosen: the name box's file in the listed folder.
                if (!d->Text4->text().isEmpty()) shown = QDir(d->currentFolder()).filePath(d->Text4->text());
                openable = d->Command2->isEnabled();
                // The name box shows the selected row, never anything else.
                const auto selected = d->File1->selectedItems();
                EXPECT_EQ(d->Text4->text(), selected.isEmpty() ? QString() : selected.front()->text());
                switch (close) {
                case Close::Cancel: QTest::mouseClick(d->Command3, Qt::LeftButton); break;
                case Close::Escape: QTest::keyClick(d->File1, Qt::Key_Escape); break;
                case Close::CloseBox: d->close(); break;
                case Close::Open: QTest::mouseClick(d->Command2, Qt::LeftButton); break;
                case Close::EnterInList: QTest::keyClick(d->File1, Qt::Key_Return); break;
                case Close::DoubleClick: break;
                }
                // A dialog that stays open (Open without a choice) is left by Cancel.
                if (d->isVisible()) QTest::mouseClick(d->Command3, Qt::LeftButton);
            });
            EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(',')).toStdString();
            unexpected.clear();
            const bool opens = close == Close::Open || close == Close::EnterInList || close == Close::DoubleClick;
            const QString expected = opens && openable ? shown : QString();
            EXPECT_EQ(QString::fromStdString(slot2()), expected);
            EXPECT_EQ(object().CurrentFrameLoaded[1], !expected.isEmpty());
            // Nothing of this command is left for the next one.
            EXPECT_FALSE(w->session().IsAutoLoadAccepted);
            EXPECT_TRUE(w->session().IsOpenCancelled);
            // The cases that choose something do choose what the user picked.
            if (before == Before::TypedFolder) { EXPECT_NE(shown, path("other", "sphere_90.bmp")); }
            if (close == Close::DoubleClick) { EXPECT_EQ(QFileInfo(shown).fileName(), QStringLiteral("sphere_135.bmp")); }
            if (before == Before::Preview || before == Before::TypedName)
                if (close == Close::Open || close == Close::EnterInList) { EXPECT_EQ(shown, path("sphere", "sphere_90.bmp")); }
        }
    }
}

// A file or a folder opens on a double click of the left button only: a double click of the right
// or the middle button on its name, through the dialog's window, leaves the dialog open on its
// folder with nothing loaded; the left button's double click on the file's name then opens it.
TEST_F(OpenDialogChoice, OnlyTheLeftButtonsDoubleClickOpensAFile)
{
    bool stayedOpen = true;
    QString folderAfter;
    runLoad([](QMessageBox*) { return false; }, [&](Form_Open* d) {
        d->Dir1_Change(folder("sphere"));
        const auto found = d->File1->findItems(QStringLiteral("sphere_135.bmp"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        ASSERT_GT(d->Dir1->count(), 0);
        QWindow* window = d->windowHandle();
        const auto onName = [window](QListWidget* list, QListWidgetItem* item) {
            return window->mapFromGlobal(list->viewport()->mapToGlobal(list->visualItemRect(item).center()));
        };
        const QPoint at = onName(d->File1, found.front());
        const QPoint onFolder = onName(d->Dir1, d->Dir1->item(0));
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            svtest::doubleClickAt(window, onFolder, button);
            svtest::doubleClickAt(window, at, button);
            QCoreApplication::processEvents();
            stayedOpen = stayedOpen && d->isVisible() && slot2().empty();
        }
        folderAfter = d->currentFolder();
        svtest::leftDoubleClickAt(window, at);
        if (d->isVisible()) QTest::mouseClick(d->Command3, Qt::LeftButton);
    });
    EXPECT_TRUE(stayedOpen) << "a double click of another button than the left opened the file";
    EXPECT_EQ(QDir(folderAfter), QDir(folder("sphere"))) << "a double click of another button opened a folder";
    EXPECT_EQ(QString::fromStdString(slot2()), path("sphere", "sphere_135.bmp"));
    EXPECT_TRUE(unexpected.isEmpty()) << unexpected.join(QLatin1Char(',')).toStdString();
}

// A new object's dialog chooses nothing by itself: the list taking the focus marks a row without
// choosing it, so there is no preview, no name and «Открыть» stays disabled until the user picks.
TEST_F(OpenDialogChoice, ANewObjectsDialogPreviewsNothingUntilTheUserPicks)
{
    w->menuitem_New_Click();
    ASSERT_EQ(w->session().CurrentObject, 2);
    runLoad(nullptr, [&](Form_Open* d) {
        d->Dir1_Change(folder("sphere"));
        d->File1->setFocus();
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(d->File1, &in);
        EXPECT_TRUE(d->Text4->text().isEmpty());
        EXPECT_FALSE(d->Command2->isEnabled());
        EXPECT_TRUE(d->framePath().isEmpty());
        EXPECT_FALSE(d->examination().readerRan);
        // Enter in the list opens nothing.
        QTest::keyClick(d->File1, Qt::Key_Return);
        EXPECT_TRUE(d->isVisible());
        // A pick previews and enables Open.
        QTest::keyClick(d->File1, Qt::Key_Down);
        EXPECT_FALSE(d->Text4->text().isEmpty());
        EXPECT_TRUE(d->examination().readerRan);
        EXPECT_TRUE(d->Command2->isEnabled());
        QTest::mouseClick(d->Command3, Qt::LeftButton);
    });
    EXPECT_FALSE(w->session().object(2).CurrentFrameLoaded[0]);
}

}  // namespace
