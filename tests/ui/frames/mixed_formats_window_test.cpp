// A frame of another kind than the object's frames (a grey Targa among 8-bit bitmaps) is refused in
// words naming both kinds on every route of the window: chosen by hand in the open dialog (which
// says so before Open), handed over by the dialog, accepted from the dialog's offer with the file
// type «*.*», and named by a project; the object keeps only frames of its own kind.
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <vector>
#include <gtest/gtest.h>

#include "engine/network/project_writer.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "ui/app/commands/ProjectCommands.h"
#include "ui/frames/Form_Open.h"

using namespace svtest;

namespace {

constexpr int kAllFiles = 3;  // «*.*» among the dialog's file types

struct MixedFormats : FrameLoadFixture {
    QString bmp[4], tga[4];  // s_0.bmp …, s_0.tga … of 40 × 30
    QStringList offers;      // the questions of the dialog's offer
    bool answer = true;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        const char* angles[] = {"0", "45", "90", "135"};
        TgaLayout grey;
        grey.type = 3;
        grey.width = 40;
        grey.height = 30;
        for (int k = 0; k < 4; ++k) {
            bmp[k] = file(std::string("s_") + angles[k] + ".bmp", makeBmp8(40, 30));
            tga[k] = file(std::string("g_") + angles[k] + ".tga", makeTga(grey));
        }
        w->session().FilePatternIndex = kAllFiles;
    }
    // The load command with the real dialog: the offer answered, then `inDialog` acting in it.
    void loadThroughDialog(int slot, const std::function<void(Form_Open&)>& inDialog)
    {
        w->session().current().ObjectActiveFrame = static_cast<std::int16_t>(slot);
        FrameLoadCommand::of(*w).chooseFile = [&] {
            Form_Open d(w->session(), w.get(), &FrameLoadCommand::of(*w).openDialogMemory());
            d.askYesNo = [this](const QString&, const QString& text) {
                offers << text;
                return answer;
            };
            d.showMessage = [this](QMessageBox::Icon, const QString&, const QString& text) { warnings << text; };
            d.Form_Activate();
            if (d.result() != QDialog::Accepted) inDialog(d);
            return d.result() == QDialog::Accepted ? d.framePath() : QString();
        };
        w->menuitem_Open_Click();
        FrameLoadCommand::of(*w).chooseFile = [this] { return chosen; };
    }
    sv::ImageObject& o() { return w->session().current(); }
};

const char* const kRefusal = "не может быть загружен: формат кадра - Targa в оттенках серого, а формат кадров объекта - "
                             "8-разрядный bmp с палитрой.";

}  // namespace

// By hand: the dialog describes the grey Targa, says why it cannot be opened and keeps Open off;
// the same file handed over anyway (the dialog opened before a slot filled) is refused by the load.
TEST_F(MixedFormats, ChosenByHandTheDialogSaysWhyAndTheLoadRefuses)
{
    open(bmp[0]);
    open(bmp[1]);
    ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    answer = false;  // the offer of s_90.bmp is declined
    bool seen = false;
    loadThroughDialog(3, [&](Form_Open& d) {
        d.Dir1_Change(dir.path());
        const auto found = d.File1->findItems(QStringLiteral("g_90.tga"), Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty());
        d.File1->setCurrentItem(found.front());
        EXPECT_FALSE(d.Command2->isEnabled());
        EXPECT_TRUE(d.Label4->text().contains(QStringLiteral("Файл g_90.tga ") + QString::fromUtf8(kRefusal)))
            << d.Label4->text().toStdString();
        d.Command2_Click();  // Open is off: nothing is handed over
        EXPECT_NE(d.result(), QDialog::Accepted);
        // A bitmap of the set's kind is opened.
        d.File1->setCurrentItem(d.File1->findItems(QStringLiteral("s_90.bmp"), Qt::MatchExactly).front());
        EXPECT_TRUE(d.Command2->isEnabled());
        seen = true;
    });
    EXPECT_TRUE(seen);
    EXPECT_FALSE(o().frames.hasSlot(3));

    open(tga[2]);  // what the dialog hands over when its check was made before the slot filled
    ASSERT_EQ(warnings.size(), 1) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(warnings[0], QStringLiteral("Файл g_90.tga ") + QString::fromUtf8(kRefusal) +
                               QStringLiteral(" Кадры объекта читаются в одном формате: сохраните кадр в формате остальных."));
    EXPECT_FALSE(o().frames.hasSlot(3));
    EXPECT_TRUE(src()->Label14[2]->text().isEmpty());
    EXPECT_EQ(starts, 0);
}

// Through the offer: the grey Targa beside the bitmaps' first frame is a file the slot refuses, so
// it is not offered at all; the dialog stays for a choice and the slot stays empty.
TEST_F(MixedFormats, AFileOfAnotherKindIsNotOffered)
{
    QFile::remove(bmp[2]);  // only the Targa is left for 90°
    open(bmp[0]);
    open(bmp[1]);
    ASSERT_TRUE(warnings.isEmpty());
    loadThroughDialog(3, [](Form_Open&) {});
    EXPECT_TRUE(offers.isEmpty()) << offers.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(o().frames.hasSlot(3));
    EXPECT_FALSE(o().CurrentFrameLoaded[2]);
}

// A project naming the grey Targa as the 90° frame of a bitmap object: the frame is refused in the
// open's messages and the object holds its three bitmaps only.
TEST_F(MixedFormats, AProjectsFrameOfAnotherKindIsRefused)
{
    sv::NetworkSettings net;
    net.ReferenceObjectCount = 1;
    sv::ReferenceObject& r = net.reference(1);
    r.ObjectWidth = 40;
    r.ObjectHeight = 30;
    shapeAsWholePlane(r);
    for (int k = 0; k < 4; ++k) r.ObjectFramePaths[static_cast<std::size_t>(k)] = (k == 2 ? tga[k] : bmp[k]).toStdString();
    const QString project = QDir(dir.path()).filePath(QStringLiteral("mixed.txp"));
    ASSERT_TRUE(sv::saveProject(std::filesystem::u8path(project.toStdString()), net, 1001.0, ',').ok());
    std::vector<sv::ProjectMessage> messages;
    ProjectCommands::of(*w).report = [&](const sv::ProjectMessage& m) { messages.push_back(m); };
    ProjectCommands::of(*w).openProject(project);
    bool refused = false;
    for (const auto& m : messages) refused |= m.text.find(std::string("Файл g_90.tga ") + kRefusal) != std::string::npos;
    EXPECT_TRUE(refused);
    const sv::ImageObject& one = w->session().object(1);
    EXPECT_TRUE(one.frames.hasSlot(1));
    EXPECT_TRUE(one.frames.hasSlot(2));
    EXPECT_FALSE(one.frames.hasSlot(3));
    EXPECT_TRUE(one.frames.hasSlot(4));
    EXPECT_EQ(sv::frameKindOf(one.frames), sv::FrameKind::PaletteBitmap);
}
