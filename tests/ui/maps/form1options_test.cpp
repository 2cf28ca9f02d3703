#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>

#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/DisplayModeMenus.h"
#include "ui/core/PictureBox.h"
#include "tests/ui/typed_entry.h"
#include "ui/maps/Form1Options.h"
#include "ui/result/FormChildResult.h"

namespace {

struct OptionsFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    int draws = 0;
    int writes = 0;

    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        modal::setNonBlocking(false);  // the settings dialog blocks as the user meets it
        w->redrawMainMap = [this] { ++draws; };
    }

    sv::DisplayOptions& options() { return w->session().options; }

    void setObject(int loadedSlots, int frameCount)
    {
        sv::ImageObject& o = w->session().current();
        o.FrameLoaded = {};
        o.CurrentFrameLoaded = {};
        for (int s = 0; s < loadedSlots; ++s) o.FrameLoaded[static_cast<std::size_t>(s)] = o.CurrentFrameLoaded[static_cast<std::size_t>(s)] = true;
        o.ObjectFrameCount = static_cast<std::int16_t>(frameCount);
        if (frameCount) o.table.reset(2, 2);
    }

    // The dialog as the settings command shows it, driven directly.
    std::unique_ptr<Form1Options> open()
    {
        auto d = std::make_unique<Form1Options>(*w);
        d->writeSettings = [this] { ++writes; };
        d->Form_Load();
        d->show();
        return d;
    }
};

TEST_F(OptionsFixture, LayoutFollowsTheFrameCount)
{
    struct Case {
        int frames;
        bool four;
        const char* label1;
    } cases[] = {
        {4, true, "Падение насыщенности в зависимости от уменьшения степени линейной поляризации"},
        {6, false, "Падение насыщенности в зависимости от уменьшения степени поляризации"},
        {0, false, "Падение насыщенности в зависимости от уменьшения степени поляризации"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        setObject(c.frames, c.frames);
        auto d = open();
        EXPECT_EQ(d->windowTitle(), "Параметры отображения");
        EXPECT_TRUE(d->isModal());
        EXPECT_EQ(d->parentWidget(), w.get());
        EXPECT_EQ(d->Check1->isVisible(), c.four);
        EXPECT_EQ(d->Label4->isVisible(), c.four);
        EXPECT_EQ(d->Option1->isVisible(), !c.four);
        EXPECT_EQ(d->Option2->isVisible(), !c.four);
        EXPECT_EQ(d->Label1->text(), c.label1);
        EXPECT_EQ(d->Frame1->x(), 3);
        EXPECT_EQ(d->Check1->pos(), d->Option1->pos());  // one place, one shown at a time
        EXPECT_EQ(d->Label4->y(), d->Check1->y() + d->Check1->height() + 1);
        EXPECT_FALSE(d->Command4->isEnabled());
        EXPECT_TRUE(d->Command1->isDefault());
        EXPECT_EQ(d->Picture3->size(), QSize(81, 81));
        EXPECT_EQ(d->Slider1->minimum(), 0);
        EXPECT_EQ(d->Slider1->maximum(), 99);
        EXPECT_EQ(d->Check1->accessibleName(),
                  "Отображать интенсивность на изображении азимута и степени линейной поляризации");
    }
}

TEST_F(OptionsFixture, SliderPositionAndRangeRoundTrip)
{
    EXPECT_EQ(Form1Options::sliderForSaturationRange(1.0f), 0);
    EXPECT_FLOAT_EQ(Form1Options::saturationRangeForSlider(99), 0.01f);
    // Every position comes back as itself (a truncating conversion lost 46 of them).
    for (int p = 0; p <= 99; ++p)
        EXPECT_EQ(Form1Options::sliderForSaturationRange(Form1Options::saturationRangeForSlider(p)), p) << p;
    // A range the slider cannot show stands at the nearest end.
    EXPECT_EQ(Form1Options::sliderForSaturationRange(1.5f), 0);
    EXPECT_EQ(Form1Options::sliderForSaturationRange(0.0f), 99);

    options().SaturationRange = 0.4f;
    auto d = open();
    EXPECT_EQ(d->Slider1->value(), 60);
}

// Whatever moves the slider puts its range in force at once, as a mouse release does: the wheel
// shows it, the map is not drawn until "&Предпросмотр" or "&OK", and "&OK" keeps it (a keyboard
// move used to change nothing, so that the slider showed one range while another was drawn, saved
// and written to the settings file).
TEST_F(OptionsFixture, EveryMoveOfTheSliderTakesItsValue)
{
    setObject(4, 4);
    auto d = open();
    const QImage& wheel = d->Picture3->surface();
    const auto wheelTurn = [&](int notches) {
        const QPoint at(d->Slider1->width() / 2, d->Slider1->height() / 2);
        QWheelEvent e(at, d->Slider1->mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(d->Slider1, &e);
    };
    const struct {
        const char* how;
        std::function<void()> move;
    } moves[] = {
        {"Right arrow", [&] { QTest::keyClick(d->Slider1, Qt::Key_Right); }},
        {"Page Up", [&] { QTest::keyClick(d->Slider1, Qt::Key_PageUp); }},
        {"End", [&] { QTest::keyClick(d->Slider1, Qt::Key_End); }},
        {"Left arrow", [&] { QTest::keyClick(d->Slider1, Qt::Key_Left); }},
        {"Home", [&] { QTest::keyClick(d->Slider1, Qt::Key_Home); }},
        {"wheel up", [&] { wheelTurn(1); }},
        {"wheel down", [&] { wheelTurn(-1); }},
        {"middle button", [&] {
             // The middle button sets the slider where it is pressed.
             QTest::mouseClick(d->Slider1, Qt::MiddleButton, {}, QPoint(d->Slider1->width() - 3, d->Slider1->height() / 2));
         }},
        {"a set value (as an accessibility client sets it)", [&] { d->Slider1->setValue(50); }},
    };
    int position = d->Slider1->value();
    for (const auto& m : moves) {
        SCOPED_TRACE(m.how);
        m.move();
        EXPECT_NE(d->Slider1->value(), position) << "the move moved nothing";
        position = d->Slider1->value();
        EXPECT_EQ(options().SaturationRange, Form1Options::saturationRangeForSlider(position));
    }
    EXPECT_EQ(wheel.pixelColor(60, 40), QColor(224, 0, 0));  // degree 0.5 saturates at range 0.5
    EXPECT_EQ(draws, 0);

    // Moved by the keyboard last, then "&OK": drawn and written in the range the slider shows.
    QTest::keyClick(d->Slider1, Qt::Key_Right);
    ASSERT_EQ(d->Slider1->value(), 55);
    QTest::keyClick(d->Slider1, Qt::Key_Return);
    EXPECT_FLOAT_EQ(options().SaturationRange, 0.45f);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(writes, 1);
    auto d2 = open();
    EXPECT_EQ(d2->Slider1->value(), 55);
    QTest::keyClick(d2->Slider1, Qt::Key_Left);
    QTest::keyClick(d2.get(), Qt::Key_Escape);  // "Отмена" puts the range back
    EXPECT_FLOAT_EQ(options().SaturationRange, 0.45f);

    // Showing a range is no move: one the slider cannot show exactly stays in force, and "&OK"
    // then finds nothing changed.
    options().SaturationRange = 0.333f;
    auto d3 = open();
    EXPECT_EQ(d3->Slider1->value(), 67);
    EXPECT_EQ(options().SaturationRange, 0.333f);
    d3->Command1->click();
    EXPECT_EQ(writes, 1);
}

TEST_F(OptionsFixture, OkWithNothingChangedNeitherDrawsNorWrites)
{
    setObject(4, 4);
    auto d = open();
    d->Command1->click();
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The composite item's caption still follows the choice.
    EXPECT_EQ(w->displayModeMenus()->menuitem_view_polarization->text(), "&Азимут и степень линейной поляризации");
}

TEST_F(OptionsFixture, OkAppliesTheChoicesDrawsAndWrites)
{
    setObject(4, 4);
    auto d = open();
    d->Check1->setChecked(true);
    d->Check2->setChecked(true);
    d->Command1->click();
    EXPECT_TRUE(options().ShowIntensityAsBrightness);
    EXPECT_TRUE(options().MarkOverRangePoints);
    EXPECT_TRUE(w->menuitem_view_overintens->isChecked());
    EXPECT_EQ(w->displayModeMenus()->menuitem_view_polarization->text(),
              "&Азимут, степень линейной поляризации и интенсивность");
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The count of clipped frames alone (not kept in the file) still counts as a change.
    auto d2 = open();
    d2->Command6->click();
    EXPECT_EQ(options().OverRangeMinFrames, 1);
    d2->Command1->click();
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(writes, 2);
}

TEST_F(OptionsFixture, OkWritesTheSettingsFile)
{
    setObject(4, 4);
    Form1Options d(*w);  // with the main window's own writer
    d.Form_Load();
    d.Slider1->setValue(50);
    d.Command3->click();
    d.Check2->setChecked(true);
    d.Command1->click();
    QFile f(w->settingsPath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    const QString range = QStringLiteral("Степень передачи насыщенностью эллиптичности = 0") +
                          QChar::fromLatin1(w->session().DecimalSeparator) + QStringLiteral("50\r\n");
    EXPECT_TRUE(text.contains(range)) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Закраска точек с предельными значениями = 1\r\n")));
}

TEST_F(OptionsFixture, OkWithoutFramesWritesButDrawsNothing)
{
    auto d = open();
    d->Check2->setChecked(true);
    d->Command1->click();
    EXPECT_TRUE(options().MarkOverRangePoints);
    EXPECT_EQ(draws, 0);
    EXPECT_EQ(writes, 1);
}

TEST_F(OptionsFixture, SixFrameOptionButtons)
{
    setObject(6, 6);
    QAction* composite = w->displayModeMenus()->menuitem_view_polarization;
    // Both flags on: the ellipticity button wins, and "&OK" turns the intensity flag off.
    options().ShowIntensityAsBrightness = true;
    options().ShowEllipticityAsBrightness = true;
    auto d = open();
    EXPECT_FALSE(d->Option1->isChecked());
    EXPECT_TRUE(d->Option2->isChecked());
    d->Command1->click();
    EXPECT_FALSE(options().ShowIntensityAsBrightness);
    EXPECT_TRUE(options().ShowEllipticityAsBrightness);
    EXPECT_EQ(composite->text(), "&Азимут, степень поляризации и эллиптичность");

    // Neither on: no button selected, both flags stay off and the caption stays.
    options().ShowEllipticityAsBrightness = false;
    composite->setText("caption");
    auto d2 = open();
    EXPECT_FALSE(d2->Option1->isChecked());
    EXPECT_FALSE(d2->Option2->isChecked());
    d2->Command1->click();
    EXPECT_FALSE(options().ShowIntensityAsBrightness);
    EXPECT_FALSE(options().ShowEllipticityAsBrightness);
    EXPECT_EQ(composite->text(), "caption");

    // The intensity button.
    auto d3 = open();
    d3->Option1->setChecked(true);
    d3->Command1->click();
    EXPECT_TRUE(options().ShowIntensityAsBrightness);
    EXPECT_FALSE(options().ShowEllipticityAsBrightness);
    EXPECT_EQ(composite->text(), "&Азимут, степень поляризации и интенсивность");
}

TEST_F(OptionsFixture, ClippedFrameCountFromArrowsAndText)
{
    setObject(4, 4);
    auto d = open();
    EXPECT_EQ(d->Text1->text(), "2");
    d->Command5->click();
    d->Command5->click();
    EXPECT_EQ(options().OverRangeMinFrames, 4);
    d->Command5->click();  // stops at the frame count
    EXPECT_EQ(options().OverRangeMinFrames, 4);
    EXPECT_EQ(d->Text1->text(), "4");
    for (int i = 0; i < 4; ++i) d->Command6->click();  // stops at 1
    EXPECT_EQ(options().OverRangeMinFrames, 1);
    EXPECT_EQ(d->Text1->text(), "1");

    // One digit 1..9 is taken as typed; anything else is refused: dark red, OK waiting, and the
    // count as it was when the entry began, typed key by key or pasted.
    typed_entry::typeKeys(d->Text1, "7");
    typed_entry::leave(d->Text1);
    EXPECT_EQ(options().OverRangeMinFrames, 7);
    for (const char* text : {"0", "", "a", "12"}) {
        for (const bool byKeys : {true, false}) {
            if (byKeys)
                typed_entry::typeKeys(d->Text1, QString::fromLatin1(text));
            else
                typed_entry::paste(d->Text1, QString::fromLatin1(text));
            EXPECT_EQ(options().OverRangeMinFrames, 7) << text << byKeys;
            EXPECT_FALSE(d->Command1->isEnabled()) << text;
            EXPECT_EQ(d->Text1->palette().color(QPalette::Text), QColor(100, 0, 0)) << text;
            typed_entry::leave(d->Text1);
        }
    }
    typed_entry::typeKeys(d->Text1, "3");
    EXPECT_EQ(options().OverRangeMinFrames, 3);
    EXPECT_TRUE(d->Command1->isEnabled());
}

TEST_F(OptionsFixture, UpArrowDoesNothingBeforeTheFirstComputation)
{
    auto d = open();
    d->Command5->click();
    EXPECT_EQ(options().OverRangeMinFrames, 2);
}

// "Отмена" after "&Предпросмотр" restores the options and draws the map again in them, unless the
// preview drew it in the options restored; nothing is written.
TEST_F(OptionsFixture, PreviewThenCancelRestoresAndDrawsThePreviewedMapAgain)
{
    setObject(4, 4);
    auto d = open();
    d->Slider1->setValue(50);
    d->Check1->setChecked(true);
    d->Command3->click();
    EXPECT_EQ(draws, 1);
    EXPECT_FLOAT_EQ(options().SaturationRange, 0.5f);
    EXPECT_TRUE(options().ShowIntensityAsBrightness);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    d->Command2->click();
    EXPECT_EQ(options().SaturationRange, 1.0f);
    EXPECT_FALSE(options().ShowIntensityAsBrightness);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(d->result(), QDialog::Rejected);

    // A preview in the options as they were, then Esc: the map already shows them.
    auto d2 = open();
    d2->Command3->click();
    EXPECT_EQ(draws, 3);
    QTest::keyClick(d2.get(), Qt::Key_Escape);
    EXPECT_EQ(draws, 3);
}

// The sample sphere's map through the settings command as a user meets it: a preview of intensity
// as brightness changes the map on the screen, and "Отмена" brings back the map as it was, the one
// a save draws with the restored options.
TEST(OptionsDialog, CancelAfterAPreviewShowsTheMapOfTheRestoredOptions)
{
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w = sv::testing::openQuietMainWindow(dir);
    sv::testing::loadSampleSphere(*w);
    modal::setNonBlocking(false);
    sv::Session& s = w->session();
    ASSERT_EQ(s.DisplayMode, 0);
    ASSERT_FALSE(s.options.ShowIntensityAsBrightness);
    FormChildResult* r = w->resultWindow(s.CurrentObject);
    const QImage before = r->mapImage();
    ASSERT_FALSE(before.isNull());
    QImage previewed;
    QTimer::singleShot(0, w.get(), [&] {
        Form1Options* d = w->displayModeMenus()->optionsDialog();
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->Check1, Qt::LeftButton, {}, QPoint(6, d->Check1->height() / 2));
        QTest::mouseClick(d->Command3, Qt::LeftButton);
        // The previewed map lands while the dialog is up.
        EXPECT_TRUE(sv::testing::mapsDrawn(*w));
        previewed = r->mapImage();
        QTest::mouseClick(d->Command2, Qt::LeftButton);
    });
    w->menuitem_options->trigger();
    EXPECT_TRUE(sv::testing::mapsDrawn(*w));
    EXPECT_NE(previewed, before) << "the preview shows intensity as brightness";
    EXPECT_FALSE(s.options.ShowIntensityAsBrightness);
    EXPECT_EQ(r->mapImage(), before);
    sv::testing::closeDialogs(*w);
}

TEST_F(OptionsFixture, CancelWithoutPreviewRestoresAndDrawsNothing)
{
    setObject(4, 4);
    auto d = open();
    // The middle button sets the slider where it is pressed.
    QTest::mouseClick(d->Slider1, Qt::MiddleButton, {}, QPoint(d->Slider1->width() - 3, d->Slider1->height() / 2));
    d->Command6->click();
    d->Check2->setChecked(true);
    ASSERT_NE(options().SaturationRange, 1.0f);
    d->Command2->click();
    EXPECT_EQ(options().SaturationRange, 1.0f);
    EXPECT_EQ(options().OverRangeMinFrames, 2);
    EXPECT_FALSE(options().MarkOverRangePoints);
    EXPECT_EQ(draws, 0);
}

TEST_F(OptionsFixture, PreviewNeedsFramesOneToFour)
{
    setObject(3, 0);
    auto d = open();
    d->Slider1->setValue(50);  // in force at once, as every move of the slider
    d->Check1->setChecked(true);
    d->Command3->click();
    EXPECT_EQ(draws, 0);
    EXPECT_FALSE(options().ShowIntensityAsBrightness);
}

TEST_F(OptionsFixture, CloseBoxKeepsTheLiveChangesAndEscapeIsCancel)
{
    setObject(4, 4);
    auto d = open();
    d->Slider1->setValue(30);
    d->Command3->click();
    d->Command6->click();
    d->close();
    // Neither restored nor drawn nor written: the previewed range and the count stay in force.
    EXPECT_FLOAT_EQ(options().SaturationRange, 0.7f);
    EXPECT_EQ(options().OverRangeMinFrames, 1);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(writes, 0);
    EXPECT_FALSE(d->isVisible());
    options().OverRangeMinFrames = 2;

    auto d2 = open();
    d2->Command5->click();
    QTest::keyClick(d2.get(), Qt::Key_Escape);
    EXPECT_EQ(options().OverRangeMinFrames, 2);
    EXPECT_FALSE(d2->isVisible());
}

TEST_F(OptionsFixture, SettingsCommandShowsTheDialogModalWithCurrentOptions)
{
    options().SaturationRange = 0.25f;
    options().MarkOverRangePoints = true;
    int slider = -1;
    bool marked = false;
    bool modal = false;
    QTimer::singleShot(0, w.get(), [&] {
        Form1Options* d = w->displayModeMenus()->optionsDialog();
        ASSERT_NE(d, nullptr);
        modal = QApplication::activeModalWidget() == d;
        slider = d->Slider1->value();
        marked = d->Check2->isChecked();
        d->Command2->click();
    });
    w->menuitem_options->trigger();
    EXPECT_TRUE(modal);
    EXPECT_EQ(slider, 75);
    EXPECT_TRUE(marked);
    EXPECT_EQ(w->displayModeMenus()->optionsDialog(), nullptr);
    EXPECT_EQ(w->findChildren<Form1Options*>().size(), 0);
}

TEST_F(OptionsFixture, PreviewWheelFollowsTheSlider)
{
    auto d = open();
    const QImage& wheel = d->Picture3->surface();
    ASSERT_EQ(wheel.size(), QSize(81, 81));
    const QColor ground = d->Picture3->backColor();
    EXPECT_EQ(wheel.pixelColor(40, 40), QColor(0, 224, 224));    // centre: full saturation, cyan
    EXPECT_EQ(wheel.pixelColor(80, 40), QColor(224, 224, 224));  // rim: degree 0
    EXPECT_EQ(wheel.pixelColor(60, 40), QColor(224, 112, 112));  // degree 0.5 at range 1
    EXPECT_EQ(wheel.pixelColor(0, 0), ground);
    EXPECT_EQ(wheel.pixelColor(2, 2), ground);  // outside the disc

    d->Slider1->setValue(50);
    EXPECT_EQ(wheel.pixelColor(60, 40), QColor(224, 0, 0));

    // The end pictures show a pale and a strongly coloured wheel.
    const QImage& pale = d->Picture1->surface();
    const QImage& strong = d->Picture2->surface();
    EXPECT_EQ(pale.pixelColor(28, 28), strong.pixelColor(28, 28));
    EXPECT_GT(strong.pixelColor(42, 28).hsvSaturation(), pale.pixelColor(42, 28).hsvSaturation());
}

TEST_F(OptionsFixture, PreviewWheelWithIntensityAsBrightness)
{
    options().ShowIntensityAsBrightness = true;
    auto d = open();
    EXPECT_EQ(d->Picture3->surface().pixelColor(40, 40), QColor(0, 235, 235));
    EXPECT_EQ(d->Picture3->surface().pixelColor(80, 40), QColor(235, 235, 235));
}

TEST_F(OptionsFixture, ArrowPictures)
{
    const QImage up = Form1Options::upArrowPicture().toImage();
    const QImage down = Form1Options::downArrowPicture().toImage();
    ASSERT_EQ(up.size(), QSize(5, 3));
    EXPECT_EQ(qAlpha(up.pixel(2, 0)), 255);
    EXPECT_EQ(qAlpha(up.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(up.pixel(0, 2)), 255);
    EXPECT_EQ(qAlpha(down.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(down.pixel(0, 2)), 0);
    EXPECT_EQ(qAlpha(down.pixel(2, 2)), 255);
}

}  // namespace
