// The open dialog over a temporary folder of generated frame files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <fstream>

#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/patience.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

// Checks what a user sees and what the caller gets back when a frame file is picked, by calling
// the dialog's handlers or sending it keys and clicks. Each test gets a fresh folder of small
// generated files and a fresh session. The dialog reads its start folder and the object's state
// from that session and reports through it too, mainly in IsOpenCancelled and IsAutoLoadAccepted.
// Message boxes and yes/no questions are replaced by callbacks that record them, so no test waits
// on a modal box. Session fields that shape a showing are therefore set before dialog() is called.
struct Message {
    QMessageBox::Icon icon;
    QString title, text;
};

class FormOpenTest : public ::testing::Test {
protected:
    // The set covers the cases the tests tell apart: four 24-bit siblings of 6 x 4, one bitmap a
    // pixel wider, a .bmp whose content is no bitmap, an 8-bit one, a Targa and a camera file.
    // Tests compare whole listings and a count of nine, so a file added here changes their
    // expected values.
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = temp.path();
        QDir().mkpath(root + QStringLiteral("/sub"));
        write("cube_0.bmp", makeBmp24(6, 4));
        write("cube_45.bmp", makeBmp24(6, 4));
        write("cube_90.bmp", makeBmp24(6, 4));
        write("cube_135.bmp", makeBmp24(6, 4));
        write("other_size_45.bmp", makeBmp24(7, 4));
        write("fake.bmp", Bytes(60, 'x'));
        write("pal.bmp", makeBmp8(5, 3));
        write("grey.tga", makeTga(TgaLayout{3, 6, 4}));
        write("cam.f1", makeSt6(6, 4));
        session.resetToStartup();
        // Set after the reset, so that the reset cannot replace it.
        session.ImageFolder = root.toStdString();
    }

    // The name is resolved against root, so "sub/cyl_0.bmp" works too once the folder sub exists.
    void write(const std::string& name, const Bytes& b) { writeBytes(QDir(root).filePath(QString::fromStdString(name)).toStdString(), b); }
    // The callbacks capture the fixture, which outlives the dialogs because tests hold them as
    // locals. They are installed before the dialog is handed out, hence before it can be shown and
    // ask anything.
    std::unique_ptr<Form_Open> dialog()
    {
        auto d = std::make_unique<Form_Open>(session);
        d->showMessage = [this](QMessageBox::Icon icon, const QString& title, const QString& text) {
            messages.push_back({icon, title, text});
        };
        d->askYesNo = [this](const QString& title, const QString& text) {
            questions.push_back({QMessageBox::Question, title, text});
            // Read when the question is put, not when the dialog is built, so a test may change it
            // between two showings.
            return answer;
        };
        return d;
    }
    static QStringList items(QListWidget* l)
    {
        QStringList out;
        for (int i = 0; i < l->count(); ++i) out << l->item(i)->text();
        return out;
    }
    // Selects by exact name among the rows now listed, so the pattern and folder must already show
    // the file. A failed assertion here leaves only this helper: the test goes on with nothing
    // newly selected.
    static void select(Form_Open& d, const QString& name)
    {
        const auto found = d.File1->findItems(name, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << name.toStdString();
        d.File1->setCurrentItem(found.front());
    }
    // Writes the state of an object whose slot 1 holds cube_0.bmp, 6 x 4 at 24 bits, without
    // loading anything. Slot 2 is made the active one, the slot for which cube_45.bmp is the
    // sibling. Tests call this before building the dialog and change ObjectActiveFrame afterwards
    // if they need another slot.
    void makeFirstFrameLoaded()
    {
        session.current().FirstLoadedFrame = 1;
        session.current().FirstFrameFolder = root.toStdString();
        session.current().FirstFrameFileName = "cube_0.bmp";
        session.current().CurrentFrameLoaded[0] = true;
        auto& o = session.current();
        o.ObjectWidth = 6;
        o.ObjectHeight = 4;
        o.ObjectBitsPerPixel = 24;
        o.FrameLoaded[0] = true;
        o.ObjectActiveFrame = 2;
    }

    // Deleted with its contents at the end of the test. As gtest builds a new fixture for each
    // test, a file removed or added by one is not seen by the next.
    QTemporaryDir temp;
    QString root;
    sv::Session session;
    // Kept apart so that a test can require a question and no message, or the reverse.
    std::vector<Message> messages, questions;
    bool answer = false;
};

}  // namespace

TEST_F(FormOpenTest, ControlsAndTexts)
{
    auto d = dialog();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Выбор изображения для загрузки объекта № 1"));
    // The dialog names the object in front when it opened, whatever comes to the front later.
    session.ObjectCount = 2;
    session.CurrentObject = 2;
    EXPECT_EQ(dialog()->windowTitle(), QStringLiteral("Выбор изображения для загрузки объекта № 2"));
    session.CurrentObject = 1;
    // findChild goes by objectName, so this fails if a control loses its object name even though
    // the member pointer still works.
    for (const char* name : {"Text5", "Command4", "Text4", "File1", "Dir1", "Drive1", "ComboPattern", "Command1", "Command2",
                             "Command3", "Shape1", "Label5", "Image11", "Picture2", "Label2", "Label1", "Check1", "Text7",
                             "Picture1", "Label4"})
        EXPECT_NE(d->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    EXPECT_EQ(d->Command1->text(), QStringLiteral("Предпросмотр"));
    EXPECT_EQ(d->Command2->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(d->Command3->text(), QStringLiteral("Отмена"));
    EXPECT_EQ(d->Check1->text(), QStringLiteral("Отобразить графический файл"));
    EXPECT_EQ(d->ComboPattern->itemText(2), QStringLiteral("*.F* (изображение ST-6 Image)"));
    // With no file chosen yet there is nothing to open or preview.
    EXPECT_FALSE(d->Command2->isEnabled());
    EXPECT_FALSE(d->Command1->isEnabled());
    EXPECT_TRUE(d->Check1->isChecked());
    // Drives: the roots and the home folder.
    EXPECT_NE(d->Drive1->findText(QDir::homePath()), -1);
    EXPECT_NE(d->Drive1->findText(QStringLiteral("/")), -1);
}

TEST_F(FormOpenTest, BrowsesPatternsAndFolders)
{
    auto d = dialog();
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root));
    // fake.bmp is listed although it is no bitmap: the list goes by name, and content is examined
    // on selection. The order is by character, so 135 comes before 45.
    EXPECT_EQ(items(d->File1), (QStringList{"cube_0.bmp", "cube_135.bmp", "cube_45.bmp", "cube_90.bmp", "fake.bmp",
                                            "other_size_45.bmp", "pal.bmp"}));
    d->ComboPattern->setCurrentIndex(1);
    EXPECT_EQ(items(d->File1), QStringList{"grey.tga"});
    // The choice is kept in the session, not just in the combo box.
    EXPECT_EQ(session.FilePatternIndex, 1);
    d->ComboPattern->setCurrentIndex(2);
    EXPECT_EQ(items(d->File1), QStringList{"cam.f1"});
    d->ComboPattern->setCurrentIndex(3);
    // All nine files of SetUp; the folder sub is not counted among them.
    EXPECT_EQ(d->File1->count(), 9);

    EXPECT_TRUE(items(d->Dir1).contains(QStringLiteral("sub")));
    d->Dir1_Change(root + QStringLiteral("/sub"));
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root + QStringLiteral("/sub")));
    EXPECT_EQ(d->File1->count(), 0);
    QTest::keyClick(d->File1, Qt::Key_Backspace);  // one level up
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root));
    d->Command4_Click();  // back to where the dialog was before
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root + QStringLiteral("/sub")));

    d->Text5->setText(root + QStringLiteral("/no_such_folder"));
    d->Text5_Enter();
    // Checked before indexing, and it also proves that the browsing above raised no message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Невозможно открыть путь"));
    EXPECT_EQ(messages[0].text, QStringLiteral("Файловый путь не доступен или не существует"));
    d->Text5->setText(root);
    // The refused path must not leave the box unusable: a good one typed next is followed.
    d->Text5_Enter();
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root));
}

TEST_F(FormOpenTest, PreviewDescribesTheFileAndChangesNoObject)
{
    auto d = dialog();
    select(*d, QStringLiteral("cube_0.bmp"));
    EXPECT_EQ(d->Text4->text(), QStringLiteral("cube_0.bmp"));
    // 134 bytes are 54 of headers and 4 rows of 20: 6 pixels of 3 bytes make 18, padded to a
    // multiple of 4.
    EXPECT_TRUE(d->Text7->toPlainText().startsWith(QStringLiteral("BMP формат - растр Windows\nРазмер файла 134 байт")));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("6 x 4   16 млн.цветов. Масштаб 1:1"));
    EXPECT_TRUE(d->Command2->isEnabled());
    EXPECT_TRUE(d->Command1->isEnabled());
    // isHidden and not isVisible, because this dialog is not shown, and isVisible is false for any
    // child of a window that is not on screen.
    ASSERT_FALSE(d->Picture2->isHidden());
    const QImage img = d->Picture2->pixmap().toImage();
    EXPECT_EQ(img.size(), QSize(6, 4));
    // testColour counts from 1 and QImage from 0, so (2, 3) is pixel (1, 2). The mask drops the
    // alpha byte. An off-centre pixel of a 6 x 4 picture also catches rows taken upside down.
    const Rgb c = testColour(2, 3);
    EXPECT_EQ(img.pixel(1, 2) & 0xFFFFFF, (static_cast<unsigned>(c.r) << 16) | (c.g << 8) | c.b);
    EXPECT_TRUE(d->Picture1->isHidden());
    EXPECT_FALSE(session.IsOpenCancelled);
    EXPECT_EQ(session.current().ObjectWidth, 0);  // examining is not loading
    EXPECT_EQ(session.current().FirstLoadedFrame, 0);

    // The 8-bit file brings up Picture1, which stayed hidden for the 24-bit one.
    select(*d, QStringLiteral("pal.bmp"));
    EXPECT_FALSE(d->Picture1->isHidden());
    EXPECT_EQ(d->Label1->text(), QStringLiteral("5 x 3   256 цветов. Масштаб 1:1"));

    select(*d, QStringLiteral("fake.bmp"));
    // A single message, so the two good files before it raised none. The quoted "xx" are the first
    // two of the 60 bytes written.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, QStringLiteral("Неизвестный формат файла"));
    EXPECT_EQ(messages[0].text,
              QStringLiteral("Файл fake.bmp не является растровым изображением формата bmp.\nПервые два символа формата - xx"));
    EXPECT_FALSE(d->Command2->isEnabled());
}

TEST_F(FormOpenTest, SizeLineTurnsRedForAFrameThatDoesNotFit)
{
    makeFirstFrameLoaded();
    session.current().ObjectActiveFrame = 5;  // no sibling question for this slot
    auto d = dialog();
    // 7 x 4 against the object's 6 x 4: one pixel of width is enough to refuse it.
    select(*d, QStringLiteral("other_size_45.bmp"));
    EXPECT_FALSE(d->Command2->isEnabled());
    EXPECT_EQ(d->Label1->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A fitting file must enable Open again, so the refusal belongs to the file and does not stick
    // to the dialog.
    select(*d, QStringLiteral("cube_45.bmp"));
    EXPECT_TRUE(d->Command2->isEnabled());
    // The list must show Targa files before select can find grey.tga.
    d->ComboPattern->setCurrentIndex(1);
    select(*d, QStringLiteral("grey.tga"));  // same size, but 8 bits for a 24-bit object
    EXPECT_FALSE(d->Command2->isEnabled());
}

TEST_F(FormOpenTest, OpenHandsOverTheSelectedFile)
{
    auto d = dialog();
    select(*d, QStringLiteral("cube_90.bmp"));
    d->Command2_Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->framePath(), QDir(root).filePath(QStringLiteral("cube_90.bmp")));
    EXPECT_EQ(d->frameFileName(), QStringLiteral("cube_90.bmp"));
    EXPECT_FALSE(session.IsOpenCancelled);
    EXPECT_EQ(d->memory().LastOpenFileName, "cube_90.bmp");
}

TEST_F(FormOpenTest, OpenOfAVanishedFileKeepsTheDialogOpen)
{
    auto d = dialog();
    select(*d, QStringLiteral("cube_90.bmp"));
    // Removed after the selection, so the dialog still shows the file as chosen and only a check
    // made at Open can notice.
    QFile::remove(QDir(root).filePath(QStringLiteral("cube_90.bmp")));
    d->Command2_Click();
    EXPECT_NE(d->result(), QDialog::Accepted);
    EXPECT_TRUE(session.IsOpenCancelled);
    EXPECT_FALSE(d->Command1->isEnabled());
}

// Moving to a folder without the chosen file leaves nothing of it behind: no name, no preview,
// no Open that silently does nothing; choosing a file there works as usual.
TEST_F(FormOpenTest, AnotherFolderDropsTheChosenFile)
{
    QDir(root).mkpath(QStringLiteral("sub"));
    write("sub/cyl_0.bmp", makeBmp24(6, 4));
    auto d = dialog();
    d->Check1->setChecked(true);
    select(*d, QStringLiteral("cube_90.bmp"));
    ASSERT_TRUE(d->Command2->isEnabled());
    ASSERT_EQ(d->Text4->text(), QStringLiteral("cube_90.bmp"));
    // Typed in the platform's own separators, as a user would, while the expected paths below use
    // Qt's forward slashes.
    d->Text5->setText(QDir::toNativeSeparators(QDir(root).filePath(QStringLiteral("sub"))));
    d->Text5_Enter();
    EXPECT_EQ(items(d->File1), QStringList{QStringLiteral("cyl_0.bmp")});
    EXPECT_TRUE(d->Text4->text().isEmpty());
    EXPECT_FALSE(d->Command1->isEnabled());
    EXPECT_FALSE(d->Command2->isEnabled());
    EXPECT_TRUE(d->Text7->toPlainText().isEmpty());
    // The path handed over must be built from the new folder, not from the one the dialog opened
    // in.
    select(*d, QStringLiteral("cyl_0.bmp"));
    EXPECT_TRUE(d->Command2->isEnabled());
    d->Command2_Click();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    EXPECT_EQ(d->framePath(), QDir(root).filePath(QStringLiteral("sub/cyl_0.bmp")));
}

// Ctrl and a click on the chosen row unselect it: nothing is shown as chosen any more, as Open
// would hand over nothing; a click chooses it again.
TEST_F(FormOpenTest, AnUnselectedRowIsChosenNoMore)
{
    auto d = dialog();
    d->show();
    // The row's rectangle is used for real clicks, so the window has to be laid out and on screen
    // first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), svtest::kPatienceMs));
    d->Check1->setChecked(true);
    const auto found = d->File1->findItems(QStringLiteral("cube_90.bmp"), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty());
    const QPoint row = d->File1->visualItemRect(found.front()).center();
    // visualItemRect is in viewport coordinates, so the clicks go to the viewport and not to the
    // list itself.
    QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, {}, row);
    ASSERT_EQ(d->Text4->text(), QStringLiteral("cube_90.bmp"));
    ASSERT_TRUE(d->Command2->isEnabled());
    ASSERT_FALSE(d->Text7->toPlainText().isEmpty());

    QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, Qt::ControlModifier, row);
    EXPECT_TRUE(d->File1->selectedItems().isEmpty());
    EXPECT_TRUE(d->Text4->text().isEmpty());
    EXPECT_FALSE(d->Command2->isEnabled());
    EXPECT_FALSE(d->Command1->isEnabled());
    EXPECT_TRUE(d->Text7->toPlainText().isEmpty());
    EXPECT_FALSE(d->Picture2->isVisible());
    EXPECT_TRUE(d->framePath().isEmpty());
    EXPECT_TRUE(session.IsOpenCancelled);

    QTest::mouseClick(d->File1->viewport(), Qt::LeftButton, {}, row);
    EXPECT_EQ(d->Text4->text(), QStringLiteral("cube_90.bmp"));
    EXPECT_TRUE(d->Command2->isEnabled());
    d->Command2_Click();
    EXPECT_EQ(d->framePath(), QDir(root).filePath(QStringLiteral("cube_90.bmp")));
}

// The folder of the settings may be gone since: the dialog opens in the program's folder, as at
// a first start, not in the user's home.
TEST_F(FormOpenTest, AFolderThatNoLongerExistsOpensTheProgramsFolder)
{
    session.ImageFolder = (root + QStringLiteral("/gone")).toStdString();
    session.ProgramFolder = (root + QStringLiteral("/sub")).toStdString();
    auto d = dialog();
    EXPECT_EQ(d->currentFolder(), QDir::cleanPath(root + QStringLiteral("/sub")));
    // Once the folder of the settings exists, it wins over ProgramFolder, which is still set to
    // sub.
    session.ImageFolder = root.toStdString();
    EXPECT_EQ(dialog()->currentFolder(), QDir::cleanPath(root));
}

// An offer is taken up only by the showing that made it: Cancel, Esc and the close box clear one
// left from before, on an empty slot as on a loaded one, and hand over no previewed file.
TEST_F(FormOpenTest, CancelEscAndTheCloseBoxClearAnAcceptedProposal)
{
    // Six rounds, two slot states by three ways out, each with a new dialog over the same session.
    // IsAutoLoadAccepted is set to true again in each round, since the round before has cleared
    // it.
    for (const bool loaded : {false, true}) {
        for (int way = 0; way < 3; ++way) {
            SCOPED_TRACE((loaded ? "loaded slot, way " : "empty slot, way ") + std::to_string(way));
            session.current().FrameLoaded[0] = loaded;
            session.IsAutoLoadAccepted = true;
            auto d = dialog();
            d->show();
            select(*d, QStringLiteral("cube_90.bmp"));
            // Shows that a path was there to be cleared, otherwise the last check of the round
            // would prove nothing.
            ASSERT_FALSE(d->framePath().isEmpty());
            if (way == 0) d->Command3_Click();
            if (way == 1) QTest::keyClick(d.get(), Qt::Key_Escape);
            if (way == 2) d->close();
            EXPECT_NE(d->result(), QDialog::Accepted);
            EXPECT_TRUE(session.IsOpenCancelled);
            EXPECT_FALSE(session.IsAutoLoadAccepted);
            EXPECT_TRUE(d->framePath().isEmpty());
        }
    }
}

TEST_F(FormOpenTest, SiblingOfferOncePerShowing)
{
    makeFirstFrameLoaded();
    answer = false;
    auto d = dialog();
    d->show();
    // The question comes after the dialog is shown, from the event loop, so it is waited for.
    ASSERT_TRUE(svtest::eventually([&] { return questions.size() == std::size_t{1}; }));
    EXPECT_EQ(questions[0].title, QStringLiteral("Загрузить файл объекта № 1?"));
    EXPECT_EQ(questions[0].text, QStringLiteral("Загрузить файл изображения при угловом положении линейного анализатора 45° "
                                                "относительно горизонтали\n\"cube_45.bmp\"\n?"));
    EXPECT_TRUE(d->isVisible());  // No leaves the dialog open
    EXPECT_EQ(d->Label5->text(), QStringLiteral("45°"));
    // The line runs 34 pixels right and 34 up, as y grows downwards: 45°, the same angle as
    // Label5.
    EXPECT_EQ(d->Shape1->line1(), QLine(499, 89, 533, 55));
    // Activation comes back (a message box closing, focus returning): no second question.
    d->hide();
    d->show();
    d->activateWindow();
    // Gives a wrongly repeated question the chance to arrive before the count is checked.
    QApplication::processEvents();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_TRUE(d->siblingSearchDone());

    // A new showing asks again; Yes chooses the file at once.
    answer = true;
    // No file is selected by hand here, so the path below can only come from the accepted offer.
    auto d2 = dialog();
    d2->show();
    ASSERT_TRUE(svtest::eventually([&] { return d2->result() == int(QDialog::Accepted); }));
    EXPECT_EQ(d2->framePath(), QDir(root).filePath(QStringLiteral("cube_45.bmp")));
    EXPECT_TRUE(session.IsAutoLoadAccepted);
    EXPECT_FALSE(session.IsOpenCancelled);
}

TEST_F(FormOpenTest, NoOfferForCompensatorSlotsOrBeforeTheFirstFrame)
{
    {
        auto d = dialog();
        d->show();
        QApplication::processEvents();
        // A second pass handles what the first one may have queued.
        QApplication::processEvents();
        EXPECT_TRUE(questions.empty());
        EXPECT_EQ(d->Label5->text(), QStringLiteral("0°"));
    }
    makeFirstFrameLoaded();
    // Slot 6 has the angle 135° like a plain slot but is drawn with the compensator.
    session.current().ObjectActiveFrame = 6;
    auto d = dialog();
    d->show();
    // An empty list of questions means something only once the search is over.
    ASSERT_TRUE(svtest::eventually([&] { return d->siblingSearchDone(); }));
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(d->Label5->text(), QStringLiteral("135°"));
    EXPECT_TRUE(d->Shape1->compensator());
}

TEST_F(FormOpenTest, TargaAndCameraFilesAndSilentSuffixes)
{
    // The same camera content as cam.f1 under another suffix, so a difference in treatment can
    // come only from the name. It is written before the dialog is built and reads the folder.
    write("x.fit", makeSt6(6, 4));
    auto d = dialog();
    d->ComboPattern->setCurrentIndex(1);
    select(*d, QStringLiteral("grey.tga"));
    EXPECT_TRUE(d->Text7->toPlainText().contains(QStringLiteral("Изображение в градациях серого.")));
    EXPECT_EQ(d->Label1->text(), QStringLiteral("6 x 4     Масштаб 1:1"));
    EXPECT_FALSE(d->Picture1->isHidden());  // the grey ramp
    EXPECT_TRUE(d->Command2->isEnabled());

    d->ComboPattern->setCurrentIndex(2);
    // The pattern *.F* takes both names, whatever the case of the letter.
    EXPECT_EQ(items(d->File1), (QStringList{"cam.f1", "x.fit"}));
    select(*d, QStringLiteral("cam.f1"));
    EXPECT_TRUE(d->Text7->toPlainText().startsWith(QStringLiteral("Тип файла - ST-6 Image - формат ПЗС матрицы ST-6")));
    EXPECT_TRUE(d->Picture1->isHidden());
    EXPECT_FALSE(d->Picture2->isHidden());
    EXPECT_TRUE(d->Command2->isEnabled());
    select(*d, QStringLiteral("x.fit"));  // not a camera suffix: cleared without a message
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(d->Text4->text().isEmpty());
    EXPECT_TRUE(d->Text7->toPlainText().isEmpty());
    EXPECT_FALSE(d->Command2->isEnabled());
}

TEST_F(FormOpenTest, PreviewOnlyWhenWanted)
{
    auto d = dialog();
    // click() acts as the user does and emits clicked, which setChecked would not.
    d->Check1->click();  // untick
    EXPECT_FALSE(d->Check1->isChecked());
    select(*d, QStringLiteral("cube_45.bmp"));
    EXPECT_TRUE(d->Picture2->isHidden());
    EXPECT_FALSE(d->Label2->isHidden());
    EXPECT_EQ(d->Label1->text(), QStringLiteral("6 x 4   16 млн.цветов"));  // no scale text
    d->Check1->click();  // tick again: previewed at once
    EXPECT_FALSE(d->Picture2->isHidden());
    EXPECT_EQ(d->Label1->text(), QStringLiteral("6 x 4   16 млн.цветов. Масштаб 1:1"));
}

// Sizes are checked by differences. From 424 to 524 the height grows by 100, and so do Text7's y
// (304 to 404) and the list's height (227 to 327). Sideways only the width beyond 705 counts: 905
// gives 200, added to bases of the wide layout. Command2's base there is 558, not its narrow
// position 560, so it lands at 758.
TEST_F(FormOpenTest, LayoutFollowsTheWindowSize)
{
    auto d = dialog();
    d->show();
    d->resize(700, 424);
    EXPECT_EQ(d->Text7->y(), 304);
    EXPECT_EQ(d->ComboPattern->y(), 280);
    EXPECT_EQ(d->File1->height(), 227);
    EXPECT_EQ(d->Command2->x(), 560);  // 705 pixels or less: nothing moves sideways
    d->resize(905, 524);
    EXPECT_EQ(d->Text7->y(), 404);
    EXPECT_EQ(d->Drive1->y(), 380);
    EXPECT_EQ(d->File1->height(), 327);
    EXPECT_EQ(d->Command2->x(), 200 + 558);
    EXPECT_EQ(d->Text5->width(), 200 + 521);
    // The folder list keeps 2 pixels from the file list's right edge, so it must be placed after
    // File1 has its new width.
    EXPECT_EQ(d->Dir1->x(), d->File1->x() + d->File1->width() + 2);
}
