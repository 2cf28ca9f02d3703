// The source-frame window in the main window: tile placement, linked panning, zoom by click,
// readout, the active slot, the six-frame switch and the synthesis of a missing frame.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "engine/core/text_file.h"
#include "engine/app/frame_load.h"
#include "tests/engine/frames/frame_builders.h"
#include "tests/ui/frames/frame_load_fixture.h"
#include "tests/ui/patience.h"
#include "tests/ui/progress_pacing.h"
#include "ui/app/MDIForm1.h"
#include "ui/core/PictureBox.h"
#include "ui/core/background_work.h"
#include "ui/core/modal.h"
#include "ui/compute/FormIntensity.h"
#include "ui/frames/FormChild.h"
#include "ui/app/commands/FrameLoadCommand.h"
#include "ui/core/label_fit.h"

using namespace svtest;

namespace {

struct SourceFramesTest : FrameLoadFixture {
    QStringList messages;
    QString saveAs;
    QString dialogFolder;  // the folder the save dialog opened in
    bool answer = true;
    bool finished = false;

    void SetUp() override
    {
        FrameLoadFixture::SetUp();
        FormChild* f = src();
        f->askYesNo = [this](const QString&, const QString&) { return answer; };
        f->chooseSaveFile = [this](const QString&, const QString& folder, const QString&) {
            dialogFolder = folder;
            return saveAs;
        };
        f->message = [this](const QString& t, bool) { messages << t; };
        f->synthesisFinished = [this] { finished = true; };
    }

    // Every frame these tests open loads without a warning.
    void open(const QString& path)
    {
        FrameLoadFixture::open(path);
        ASSERT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    }
    // Loads the frames of slots 1..3 (the 135° frame left out) from one builder.
    void loadThree(const std::string& stem, const std::string& ext, const std::function<Bytes(int)>& frame)
    {
        const char* angles[3] = {"0", "45", "90"};
        for (int k = 0; k < 3; ++k) open(file(stem + "_" + angles[k] + ext, frame(k)));
    }
    sv::ImageObject& o() { return w->session().current(); }
    void synthesise(int index)
    {
        finished = false;
        src()->Command3_Click(index);
        if (!src()->synthesisRunning() && !finished) return;
        QElapsedTimer t;
        t.start();
        while (!finished && t.elapsed() < svtest::kPatienceMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(finished);
    }
};

Bytes bmp8Frame(int k)
{
    Bytes b = makeBmp8(40, 30);
    // Grey palette so that the synthesis needs no rule; frames differ by slot.
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(40 + 20 * k + i % 7);
    return b;
}

// A tall grey frame: its rows take long enough for the pointer to step.
Bytes tallFrame(int k)
{
    Bytes b = makeBmp8(200, 600);
    for (int i = 0; i < 256; ++i) b[54 + 4 * i] = b[55 + 4 * i] = b[56 + 4 * i] = static_cast<std::uint8_t>(i);
    for (std::size_t i = 1078; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(40 + 20 * k + i % 7);
    return b;
}

}  // namespace

// The frame read and the synthesis step through the progress pictures by bands of rows, in
// increasing order, and leave the default pointer.
TEST_F(SourceFramesTest, AFrameReadAndASynthesisStepThroughTheProgressPictures)
{
    {
        ProgressPacing pacing;
        loadThree("tall", ".bmp", tallFrame);
        const std::vector<int> shown = pacing.shown();
        ASSERT_GE(shown.size(), 4u);
        EXPECT_LE(shown.front(), 2);
        EXPECT_GE(*std::max_element(shown.begin(), shown.end()), 7);
        EXPECT_FALSE(pacing.sawWaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    ProgressPacing pacing;
    saveAs = QDir(dir.path()).filePath(QStringLiteral("tall_135.bmp"));
    synthesise(3);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    std::vector<int> shown = pacing.shown();
    ASSERT_GE(shown.size(), 4u);
    EXPECT_LE(shown.front(), 2);
    EXPECT_GE(shown.back(), 8);
    for (std::size_t i = 1; i < shown.size(); ++i) EXPECT_GT(shown[i], shown[i - 1]);
    EXPECT_FALSE(pacing.sawWaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SourceFramesTest, SmallTilesAreCentred)
{
    open(file("s_0.bmp", makeBmp24(40, 30)));
    const int z = o().ObjectZoom;
    ASSERT_GE(z, 1);
    const QRect r = src()->Picture4[0]->geometry();
    EXPECT_EQ(r.width(), 40 * z);
    EXPECT_EQ(r.left(), 8 + (169 - 40 * z) / 2);
    EXPECT_EQ(r.top(), 2 + (169 - 30 * z) / 2);
    EXPECT_TRUE(src()->HScroll1[0]->isHidden());
    EXPECT_TRUE(src()->VScroll1[0]->isHidden());
}

TEST_F(SourceFramesTest, LargeTilesPanTogetherFromAnyBar)
{
    for (int k = 0; k < 2; ++k) open(file("big_" + std::to_string(45 * k) + ".f1", makeSt6(400, 300)));
    FormChild* f = src();
    ASSERT_FALSE(f->HScroll1[0]->isHidden());
    ASSERT_FALSE(f->HScroll1[1]->isHidden());
    EXPECT_EQ(f->Picture4[1]->geometry(), QRect(200, 2, 169, 169));
    const QImage before = f->Picture5[0]->surface().copy();
    f->HScroll1[1]->setValue(60);
    f->VScroll1[0]->setValue(33);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(f->HScroll1[i]->value(), 60) << i;
        EXPECT_EQ(f->VScroll1[i]->value(), 33) << i;
    }
    EXPECT_NE(f->Picture5[0]->surface(), before);
    // Tile 1 shows the same frame region as tile 0 (both frames are the same file contents).
    EXPECT_EQ(f->Picture5[0]->surface(), f->Picture5[1]->surface());
}

TEST_F(SourceFramesTest, ZoomByClick)
{
    const struct {
        int w, h, zoom;
        Qt::MouseButton button;
        Qt::KeyboardModifiers mods;
        int expectZoom;
        FormChild::TileCursor cursor;
    } cases[] = {
        {100, 60, 2, Qt::LeftButton, Qt::NoModifier, 3, FormChild::TileCursor::ZoomIn},
        {100, 60, 2, Qt::LeftButton, Qt::AltModifier, 3, FormChild::TileCursor::ZoomIn},
        {100, 60, 2, Qt::LeftButton, Qt::ControlModifier, 1, FormChild::TileCursor::ZoomIn},
        {100, 60, 2, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, 1, FormChild::TileCursor::ZoomIn},
        {100, 60, 2, Qt::RightButton, Qt::NoModifier, 1, FormChild::TileCursor::ZoomIn},
        {100, 60, 1, Qt::RightButton, Qt::NoModifier, 1, FormChild::TileCursor::ZoomIn},
        {100, 60, 1, Qt::LeftButton, Qt::ControlModifier, 1, FormChild::TileCursor::ZoomIn},
        {1000, 600, 1, Qt::LeftButton, Qt::NoModifier, 1, FormChild::TileCursor::ZoomOut},
    };
    int n = 0;
    for (const auto& c : cases) {
        SetUp();
        open(file("z" + std::to_string(n++) + "_0.f1", makeSt6(c.w, c.h)));
        o().ObjectZoom = c.zoom;
        src()->Picture5_MouseDown(0, c.button, c.mods);
        EXPECT_EQ(o().ObjectZoom, c.expectZoom) << n;
        EXPECT_EQ(src()->tileCursor(0), c.cursor) << n;
        EXPECT_EQ(w->Check1->isEnabled(), c.expectZoom >= 3) << n;
    }
}

TEST_F(SourceFramesTest, ZoomKeepsTheImagePointAtTheTopLeft)
{
    open(file("p_0.f1", makeSt6(300, 200)));
    open(file("p_45.f1", makeSt6(300, 200)));
    o().ObjectZoom = 2;
    ПрорисовкаЗагруженногоКадра(*w, 0);
    ПрорисовкаЗагруженногоКадра(*w, 1);
    src()->HScroll1[0]->setValue(101);
    src()->Picture5_MouseDown(0, Qt::LeftButton, Qt::NoModifier);
    ASSERT_EQ(o().ObjectZoom, 3);
    EXPECT_EQ(src()->HScroll1[0]->value(), 152);  // 151.5 to even
    EXPECT_EQ(src()->HScroll1[1]->value(), 152);
    EXPECT_EQ(src()->HScroll1[0]->singleStep(), 3);
    EXPECT_EQ(w->Combo1->currentIndex(), 2);
}

TEST_F(SourceFramesTest, ReadoutShowsTheImagePixelClamped)
{
    open(file("r_0.f1", makeSt6(50, 40)));
    const int z = o().ObjectZoom;
    const struct {
        QPoint at;
        QString x, y;
    } cases[] = {{{0, 0}, "Х:  1", "Y:  1"},
                 {{3 * z + z - 1, z}, "Х:  4", "Y:  2"},
                 {{10000, 10000}, "Х:  50", "Y:  40"},
                 {{-5, -5}, "Х:  1", "Y:  1"}};
    for (const auto& c : cases) {
        src()->Picture5_MouseMove(0, c.at);
        EXPECT_EQ(w->Label10->text(), c.x);
        EXPECT_EQ(w->Label11->text(), c.y);
    }
}

TEST_F(SourceFramesTest, ActiveSlotHandlers)
{
    FormChild* f = src();
    auto& active = o().ObjectActiveFrame;
    const QString prompt = w->menuitem_Open->text();
    // The angle label of tile 4 in a four-frame object: second row, cross hatch, slot 5, the
    // prompt stays.
    f->Label1_Click(4);
    EXPECT_EQ(active, 5);
    EXPECT_EQ(f->Shape3->fillStyle(), 7);
    EXPECT_EQ(f->Shape3->geometry().topLeft(), QPoint(199, f->Label2[1]->y() + f->Label2[1]->height()));
    EXPECT_EQ(w->menuitem_Open->text(), prompt);

    const struct {
        QPoint at;
        int slot;  // 0: unchanged
    } clicks[] = {{{195, 10}, 0}, {{200, 300}, 2}, {{400, 10}, 3}, {{700, 300}, 4}, {{800, 10}, 0}};
    for (const auto& c : clicks) {
        active = 1;
        f->Form_MouseDown(c.at);
        EXPECT_EQ(active, c.slot ? c.slot : 1) << c.at.x();
    }
    f->Picture4_Click(2);
    EXPECT_EQ(active, 3);
    EXPECT_EQ(f->Shape3->fillStyle(), 3);
    EXPECT_EQ(w->menuitem_Open->text(), QStringLiteral("Загрузить изображение для 90°..."));

    const struct {
        bool six;
        int from, key, to;
    } keys[] = {{false, 4, Qt::Key_Right, 4}, {false, 1, Qt::Key_Down, 1}, {false, 3, Qt::Key_Left, 2},
                {false, 1, Qt::Key_Left, 1},  {true, 1, Qt::Key_Down, 5},   {true, 6, Qt::Key_Up, 4},
                {true, 5, Qt::Key_Right, 6},  {true, 6, Qt::Key_Right, 6},  {true, 4, Qt::Key_Down, 6}};
    for (const auto& k : keys) {
        o().ObjectFrameCount = k.six ? 6 : 4;
        active = static_cast<std::int16_t>(k.from);
        f->Picture4_KeyDown(0, k.key, Qt::NoModifier);
        EXPECT_EQ(active, k.to) << k.from << " key " << k.key;
    }
    o().ObjectFrameCount = 6;
    f->VScroll1_GotFocus(5);
    EXPECT_EQ(active, 6);
    EXPECT_EQ(w->menuitem_Open->text(), QStringLiteral("Загрузить изображение для 135° с компенсатором..."));
}

TEST_F(SourceFramesTest, SixFrameSwitch)
{
    FormChild* f = src();
    const int h = f->height();
    f->Command1_Click();
    EXPECT_TRUE(f->Command1->isHidden());
    EXPECT_FALSE(f->Picture4[4]->isHidden());
    EXPECT_FALSE(f->Label3->isHidden());
    EXPECT_EQ(o().ObjectFrameCount, 6);
    EXPECT_EQ(f->Picture4[5]->x(), 584);
    EXPECT_EQ(f->Command2->geometry(), QRect(400, 288, 169, 65));
    // The file names sit under their two-line captions, as far below them as in the top row.
    for (int i : {4, 5}) {
        EXPECT_EQ(f->Label14[i]->y() - f->Label1[i]->geometry().bottom(), f->Label14[1]->y() - f->Label1[1]->geometry().bottom());
        EXPECT_LE(labelTextRect(f->Label1[i]).bottom(), f->Label1[i]->geometry().bottom());
        EXPECT_GT(labelTextRect(f->Label1[i]).height(), QFontMetrics(f->Label1[i]->font()).height());  // two lines
    }
    EXPECT_EQ(f->height(), f->Label2[5]->y() + f->Label2[5]->height() + 30);
    EXPECT_GT(f->height(), h);
}

TEST_F(SourceFramesTest, SynthesisedBitmapFillsTheSlotAndLoadsAgain)
{
    loadThree("sph", ".bmp", bmp8Frame);
    FormChild* f = src();
    ASSERT_FALSE(f->Command3[3]->isHidden());
    saveAs = QDir(dir.path()).filePath(QStringLiteral("sph_135.bmp"));
    synthesise(3);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(f->Command3[3]->isHidden());
    EXPECT_FALSE(f->tileImage(3).isNull());
    EXPECT_EQ(f->Label14[3]->text(), QStringLiteral("sph_135.bmp"));
    EXPECT_TRUE(w->session().current().CurrentFrameLoaded[3]);
    EXPECT_EQ(o().ObjectSynthesizedFrame, 4);
    EXPECT_EQ(starts, 1);
    // The next save dialog opens in the folder of this file.
    EXPECT_EQ(QString::fromStdString(w->session().FramePath), QDir(dir.path()).path() + QLatin1Char('/'));
    EXPECT_EQ(w->session().FrameFileName, "sph_135.bmp");
    // 135° = 0° + 90° − 45°: 40 + 80 − 60 = 60 more than the pattern.
    EXPECT_EQ(o().frames.channel(4, 1, 30, 0), 60 + 1078 % 7);

    // The saved file loads into another object as a frame of its own.
    sv::Session s2;
    s2.resetToStartup();
    s2.current().ObjectActiveFrame = 4;
    const auto out = sv::loadFrameIntoActiveSlot(s2, s2.CurrentObject, std::filesystem::u8path(saveAs.toStdString()), false, {});
    ASSERT_TRUE(out.loaded) << out.error;
    EXPECT_EQ(s2.current().frames.pixels8[3][0], o().frames.pixels8[3][0]);
}

// A bitmap saved under a bare name gets ".bmp", so that the open dialog lists it; the tile names
// the file as chosen, the object and the next dialog the file written.
TEST_F(SourceFramesTest, SynthesisedBitmapUnderABareNameGetsItsExtension)
{
    loadThree("sph", ".bmp", bmp8Frame);
    saveAs = QDir(dir.path()).filePath(QStringLiteral("sph_135"));
    synthesise(3);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    const QString written = saveAs + QStringLiteral(".bmp");
    EXPECT_TRUE(QFileInfo::exists(written));
    EXPECT_FALSE(QFileInfo::exists(saveAs));
    EXPECT_EQ(src()->Label14[3]->text(), QStringLiteral("sph_135"));
    EXPECT_EQ(QString::fromStdString(o().ObjectFramePaths[3][0]), written);
    EXPECT_EQ(QString::fromStdString(w->session().FramePath), written);
    EXPECT_TRUE(o().CurrentFrameLoaded[3]);
    // The written file is the synthesised frame.
    sv::Session s2;
    s2.resetToStartup();
    s2.current().ObjectActiveFrame = 4;
    const auto out = sv::loadFrameIntoActiveSlot(s2, s2.CurrentObject, std::filesystem::u8path(written.toStdString()), false, {});
    ASSERT_TRUE(out.loaded) << out.error;
    EXPECT_EQ(s2.current().frames.pixels8[3], o().frames.pixels8[3]);
}

TEST_F(SourceFramesTest, AFrameLoadWaitsForTheSynthesisOfItsObject)
{
    loadThree("sph", ".bmp", bmp8Frame);
    const QString other = file("other_45.bmp", bmp8Frame(3));
    // The synthesis is held at its first step until the test lets it go on.
    std::atomic<bool> release{false};
    BackgroundWork::onStart = [&](BackgroundWork& work) {
        work.progress().onShown = [&](float) {
            while (!release) QThread::msleep(1);
        };
    };
    saveAs = QDir(dir.path()).filePath(QStringLiteral("sph_135.bmp"));
    src()->Command3_Click(3);
    BackgroundWork::onStart = nullptr;
    ASSERT_TRUE(src()->synthesisRunning());
    EXPECT_TRUE(BackgroundWork::busy(&o()));

    // A frame load into the object is refused with the reason and changes nothing.
    const std::vector<std::uint8_t> before = o().frames.pixels8[1];
    o().ObjectActiveFrame = 2;
    const sv::FrameLoadOutcome refused = FrameLoadCommand::of(*w).loadChosenFile(other);
    EXPECT_FALSE(refused.loaded);
    EXPECT_NE(refused.error.find("синтез кадра"), std::string::npos) << refused.error;
    EXPECT_EQ(o().frames.pixels8[1], before);
    EXPECT_EQ(src()->Label14[1]->text(), QStringLiteral("sph_45.bmp"));
    EXPECT_TRUE(messages.isEmpty());

    release = true;
    ASSERT_TRUE(svtest::eventually([&] { return !BackgroundWork::busy(&o()); }));
    EXPECT_FALSE(src()->synthesisRunning());
    EXPECT_TRUE(o().CurrentFrameLoaded[3]);
    // Once the synthesis is over the object takes loads again.
    o().ObjectActiveFrame = 2;
    EXPECT_TRUE(FrameLoadCommand::of(*w).loadChosenFile(other).loaded);
    EXPECT_NE(o().frames.pixels8[1], before);
}

TEST_F(SourceFramesTest, SynthesisedSt6GetsItsSuffixAndWidensTheRange)
{
    loadThree("pl", ".f1", [](int k) { return makeSt6(20, 10, {}, [k](int x, int y) { return static_cast<std::uint16_t>(1000 * (k + 1) + x + y); }); });
    saveAs = QDir(dir.path()).filePath(QStringLiteral("pl_135"));
    synthesise(3);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(QFileInfo::exists(saveAs + QStringLiteral(".f0")));
    // The tile names the file as it was chosen; the object and the next dialog keep the written one.
    EXPECT_EQ(src()->Label14[3]->text(), QStringLiteral("pl_135"));
    EXPECT_EQ(QString::fromStdString(o().ObjectFramePaths[3][0]), saveAs + QStringLiteral(".f0"));
    EXPECT_EQ(QString::fromStdString(w->session().FramePath), saveAs + QStringLiteral(".f0"));
    EXPECT_EQ(o().frames.value16(4, 1, 1), 1000 + 3000 - 2000 + 2);
}

TEST_F(SourceFramesTest, NoCancelAndTargaChangeNothingVisible)
{
    loadThree("sph", ".bmp", bmp8Frame);
    FormChild* f = src();
    answer = false;
    o().ObjectActiveFrame = 1;
    synthesise(3);
    EXPECT_FALSE(f->Command3[3]->isHidden());
    EXPECT_EQ(o().ObjectActiveFrame, 1);
    EXPECT_EQ(o().ObjectSynthesizedFrame, 0);
    answer = true;
    saveAs.clear();  // cancel
    synthesise(3);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(f->Command3[3]->isHidden());
    // What was settled before the dialog stays: the slot and the marker of the missing frame.
    EXPECT_EQ(o().ObjectActiveFrame, 4);
    EXPECT_EQ(o().ObjectSynthesizedFrame, 4);
    EXPECT_FALSE(o().frames.hasSlot(4));
    o().frames.format = sv::FrameFormat::TG;
    saveAs = QDir(dir.path()).filePath(QStringLiteral("t.tga"));
    synthesise(3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("TGA")));
    EXPECT_FALSE(QFileInfo::exists(saveAs));
}

// The save dialog opens in the folder of the frame path: the file loaded or written last, or, when
// there is none, the folder of the open dialog, which the frame path then keeps with its separator
// (so that it is not taken for a file in its parent later).
TEST_F(SourceFramesTest, SaveDialogOpensInTheFramePath)
{
    loadThree("sph", ".bmp", bmp8Frame);
    sv::Session& s = w->session();
    EXPECT_EQ(QString::fromStdString(s.FramePath), QDir(dir.path()).filePath(QStringLiteral("sph_90.bmp")));
    saveAs.clear();
    synthesise(3);
    EXPECT_EQ(QDir(dialogFolder), QDir(dir.path()));

    const QString elsewhere = QDir(dir.path()).filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(elsewhere);
    s.FramePath = (elsewhere + QLatin1Char('/')).toStdString();
    synthesise(3);
    EXPECT_EQ(QDir(dialogFolder), QDir(elsewhere));

    const QString opened = QDir(dir.path()).filePath(QStringLiteral("opened"));
    QDir().mkpath(opened);
    s.FramePath.clear();
    FrameLoadCommand::of(*w).openDialogMemory().LastOpenDirectory = opened.toStdString();
    synthesise(3);
    EXPECT_EQ(QDir(dialogFolder), QDir(opened));
    EXPECT_EQ(QString::fromStdString(s.FramePath), opened + QLatin1Char('/'));
    synthesise(3);
    EXPECT_EQ(QDir(dialogFolder), QDir(opened));
}

TEST_F(SourceFramesTest, FailedWriteKeepsTheOldFileAndTheSlot)
{
    loadThree("sph", ".bmp", bmp8Frame);
    FormChild* f = src();
    // A folder that is a file cannot take the frame.
    const QString notAFolder = file("plain.txt", {'x'});
    saveAs = notAFolder + QStringLiteral("/sph_135.bmp");
    synthesise(3);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("При записи файла ") + saveAs);
    EXPECT_EQ(lines[1], QStringLiteral("выявилась ошибка № 75"));
    EXPECT_EQ(lines[3], QStringLiteral("Кадр для 135° объекта № 1 не загружен, его можно синтезировать снова."));
    // Nothing was written, so the button stays for another try; the chosen file stays the path.
    EXPECT_FALSE(f->Command3[3]->isHidden());
    EXPECT_EQ(QString::fromStdString(w->session().FramePath), saveAs);
    EXPECT_FALSE(o().frames.hasSlot(4));
    EXPECT_FALSE(w->session().current().CurrentFrameLoaded[3]);
    EXPECT_EQ(starts, 0);
}

// A name given other than through the dialog (the dialog refuses it itself) that is a frame of the
// object, by any path to it, is refused in words: nothing is written, the frame keeps its bytes,
// and the slot and its button stay for another try.
TEST_F(SourceFramesTest, ASynthesisNeverWritesOverAFrameOfItsObject)
{
    loadThree("sph", ".bmp", bmp8Frame);
    FormChild* f = src();
    const QString frame0 = QDir(dir.path()).filePath(QStringLiteral("sph_0.bmp"));
    const QString linked = QDir(dir.path()).filePath(QStringLiteral("linked.bmp"));
    ASSERT_TRUE(QFile::link(frame0, linked));
    QFile frameFile(frame0);
    ASSERT_TRUE(frameFile.open(QIODevice::ReadOnly));
    const QByteArray before = frameFile.readAll();
    frameFile.close();
    for (const QString& name : {frame0, QDir(dir.path()).filePath(QStringLiteral("sph_0")),
                                dir.path() + QStringLiteral("/./sph_0.bmp"), linked}) {
        SCOPED_TRACE(name.toStdString());
        messages.clear();
        saveAs = name;
        synthesise(3);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("кадр для 0° объекта № 1"))) << messages[0].toStdString();
        EXPECT_FALSE(f->synthesisRunning());
        EXPECT_FALSE(f->Command3[3]->isHidden());
        EXPECT_FALSE(o().CurrentFrameLoaded[3]);
        ASSERT_TRUE(frameFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(frameFile.readAll(), before);
        frameFile.close();
    }
    EXPECT_EQ(starts, 0);
}

namespace {

// A 24-bit frame of 20 × 10 whose pixels are all coloured, other in every slot.
Bytes colourFrame(int k)
{
    return makeBmp24(20, 10, false, [k](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(60 + 10 * k + x), static_cast<std::uint8_t>(40 + 5 * k + y),
                   static_cast<std::uint8_t>(90 - 10 * k)};
    });
}

}  // namespace

// The rule dialog the synthesis shows for colour frames, answered with «Функция» and the weights
// given, as a user would answer it the moment it shows.
struct WeightsAnswer : QObject {
    QStringList weights;
    int asked = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* d = qobject_cast<FormIntensity*>(watched);
        if (!d || e->type() != QEvent::Show) return false;
        ++asked;
        d->Option3->click();
        d->Text1->setText(weights.value(0));
        d->Text2->setText(weights.value(1));
        d->Text3->setText(weights.value(2));
        d->Command1->click();
        return false;
    }
};

// Weights chosen for a synthesis that add up to 0 would write a frame that reads back as 0: the
// synthesis is refused with the reason, nothing is written, the button stays, and the next try asks
// for the rule again instead of keeping the refused one; weights 1, 1, 1 then make the frame, which
// reads back as the levels it was made from.
TEST_F(SourceFramesTest, ARuleRefusedForASynthesisIsAskedAgain)
{
    loadThree("col", ".bmp", colourFrame);
    WeightsAnswer answerRule;
    qApp->installEventFilter(&answerRule);
    answerRule.weights = {QStringLiteral("1"), QStringLiteral("-1"), QStringLiteral("0")};
    saveAs = QDir(dir.path()).filePath(QStringLiteral("col_135.bmp"));
    synthesise(3);
    ASSERT_EQ(answerRule.asked, 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("в сумме дают 0"))) << messages[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(saveAs));
    EXPECT_FALSE(src()->Command3[3]->isHidden());
    EXPECT_FALSE(o().CurrentFrameLoaded[3]);
    EXPECT_EQ(o().ObjectBrightnessRule, 0);
    EXPECT_EQ(starts, 0);

    messages.clear();
    answerRule.weights = {QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    synthesise(3);
    qApp->removeEventFilter(&answerRule);
    EXPECT_EQ(answerRule.asked, 2);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(o().CurrentFrameLoaded[3]);
    EXPECT_EQ(o().ObjectBrightnessRule, 6);
    EXPECT_EQ(starts, 1);
    // 135° = 0° + 90° − 45° in levels R + G + B is 195 + x + y, written in steps of 3: at (3, 3) the
    // grey pixel 67, which the rule reads back as 201.
    EXPECT_EQ(o().frames.channel(4, 3, 3, 0), 67);
}

// The rule dialog of the synthesis left without «Далее», by Esc or by the close box, after a click
// on «Красная составляющая» (stored at once) or none: the synthesis is declined. Nothing is written
// or told, the button stays, and the object keeps the rule and weights it had, so that the next try
// asks again; a frame made by red instead would be read by the rule the computation asks for.
namespace {

struct LeaveRuleDialog : QObject {
    bool byEscape = true;
    bool clickRed = false;
    int asked = 0;
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* d = qobject_cast<FormIntensity*>(watched);
        if (!d || e->type() != QEvent::Show) return false;
        ++asked;
        if (clickRed) d->Option4->click();
        if (byEscape) QTest::keyClick(d, Qt::Key_Escape);
        else d->close();
        return false;
    }
};

}  // namespace

TEST_F(SourceFramesTest, ARuleDialogLeftWithoutAChoiceDeclinesTheSynthesis)
{
    loadThree("col", ".bmp", colourFrame);
    saveAs = QDir(dir.path()).filePath(QStringLiteral("col_135.bmp"));
    const float weights[3] = {o().BrightnessWeightRed, o().BrightnessWeightGreen, o().BrightnessWeightBlue};
    LeaveRuleDialog leave;
    qApp->installEventFilter(&leave);
    int tries = 0;
    for (const bool byEscape : {true, false})
        for (const bool clickRed : {false, true}) {
            SCOPED_TRACE(std::string(byEscape ? "Esc" : "close box") + (clickRed ? ", red clicked" : ""));
            leave.byEscape = byEscape;
            leave.clickRed = clickRed;
            synthesise(3);
            EXPECT_EQ(leave.asked, ++tries);
            EXPECT_FALSE(src()->synthesisRunning());
            EXPECT_FALSE(QFileInfo::exists(saveAs));
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(src()->Command3[3]->isHidden());
            EXPECT_FALSE(o().CurrentFrameLoaded[3]);
            EXPECT_EQ(o().ObjectBrightnessRule, 0);
            EXPECT_EQ(o().BrightnessWeightRed, weights[0]);
            EXPECT_EQ(o().BrightnessWeightGreen, weights[1]);
            EXPECT_EQ(o().BrightnessWeightBlue, weights[2]);
            EXPECT_EQ(starts, 0);
        }
    qApp->removeEventFilter(&leave);
}

TEST_F(SourceFramesTest, ReadOnlyFolderKeepsTheOldFile)
{
    loadThree("sph", ".bmp", bmp8Frame);
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("ro"));
    QDir().mkpath(folder);
    saveAs = folder + QStringLiteral("/old.bmp");
    {
        QFile old(saveAs);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old");
    }
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    if (sv::isFolderWritable(std::filesystem::u8path(folder.toStdString()))) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this user writes into read-only folders";
    }
    messages.clear();
    synthesise(3);
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(messages.size(), 1);
    QFile old(saveAs);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old"));
    EXPECT_FALSE(o().frames.hasSlot(4));
}
