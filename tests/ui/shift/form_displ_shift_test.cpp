#include <gtest/gtest.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <memory>
#include <set>

#include "tests/ui/patience.h"
#include "engine/compute/sample_model.h"
#include "engine/shift/strip_pixels.h"
#include "engine/shift/shift_state.h"
#include "ui/core/PictureBox.h"
#include "ui/shift/FormDisplShift.h"
#include "ui/shift/StripBox.h"

namespace {

// An object of grey frames cut from one textured rendering, frame 3 displaced by (2, -1).
sv::ImageObject texturedObject(int w, int h, int frames)
{
    const int margin = 4;
    const int bw = w + 2 * margin, bh = h + 2 * margin;
    std::array<std::vector<std::uint16_t>, 6> big;
    for (int k = 0; k < frames; ++k) {
        auto& v = big[static_cast<std::size_t>(k)];
        v.resize(static_cast<std::size_t>(bw) * bh);
        for (int y = 0; y < bh; ++y)
            for (int x = 0; x < bw; ++x)
                v[static_cast<std::size_t>(y) * bw + x] = static_cast<std::uint16_t>(((x * 7) ^ (y * 13)) % 200 + 20 + 5 * k);
    }
    const std::array<int, 6> dx{0, 0, 2, 0, 0, 0}, dy{0, 0, -1, 0, 0, 0};
    const auto cut = sv::cutShiftedFrames(big, bw, w, h, margin, dx, dy);
    sv::ImageObject o;
    o.ObjectWidth = w;
    o.ObjectHeight = h;
    o.ObjectFrameCount = static_cast<std::int16_t>(frames);
    o.frames.reset(w, h, sv::FrameFormat::TG);
    o.frames.tgaImageType = 3;
    o.frames.bitsPerPixel = 8;
    for (int k = 1; k <= frames; ++k) {
        auto& px = o.frames.slot8(k);
        px.assign(static_cast<std::size_t>(w) * h * 3, 0);
        for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) px[3 * i] = static_cast<std::uint8_t>(cut[static_cast<std::size_t>(k - 1)][i]);
        o.FrameLoaded[static_cast<std::size_t>(k - 1)] = true;
    }
    return o;
}

// The window prepared as the computation prepares it, and shown.
std::unique_ptr<FormDisplShift> opened(sv::ImageObject& o, const sv::AlignmentCheck& check, sv::ShiftToolState& state)
{
    auto f = std::make_unique<FormDisplShift>(o, check, state);
    f->prepare();
    f->show();
    return f;
}

template <typename T>
T* child(QWidget& w, const char* name)
{
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(c, nullptr) << name;
    return c;
}

TEST(FormDisplShift, OptionsNudgesStripClickAndConfirm)
{
    sv::ImageObject o = texturedObject(80, 60, 4);
    o.ReferenceFrame = 2;
    sv::AlignmentCheck check;
    check.choice.referenceFrame = 2;
    check.choice.lowContrast[2] = true;  // frame 3
    check.choice.meanBrightness[2] = 120;
    check.choice.lowContrast[3] = true;  // frame 4, drawn last, of another range
    check.choice.meanBrightness[3] = 125;
    for (std::size_t i = 0; i < 80 * 60; ++i) o.frames.pixels8[3][3 * i] = static_cast<std::uint8_t>(124 + i % 3);
    sv::ShiftToolState state;
    FormDisplShift f(o, check, state);
    f.prepare();
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f, svtest::kPatienceMs));

    // Reference 2: options read 45°, 0°, 90°, 135°; options 5 and 6 hidden for four frames.
    const char* captions[] = {"45°", "0°", "90°", "135°"};
    for (int k = 1; k <= 4; ++k) {
        auto* opt = child<QRadioButton>(f, QStringLiteral("Option1_%1").arg(k).toLatin1().constData());
        EXPECT_EQ(opt->text(), QString::fromUtf8(captions[k - 1])) << k;
    }
    EXPECT_FALSE(child<QRadioButton>(f, "Option1_5")->isVisible());
    EXPECT_FALSE(child<QLabel>(f, "Label25")->isVisible());
    EXPECT_TRUE(child<QRadioButton>(f, "Option1_1")->isChecked());
    EXPECT_FALSE(child<QPushButton>(f, "Command1")->isVisible()) << "no nudges for the reference frame";
    EXPECT_FALSE(child<QPushButton>(f, "Command5")->isVisible());

    // Option 3 holds frame 3 (90°), the weak one: its strip shows, with the contrast button.
    child<QRadioButton>(f, "Option1_3")->click();
    f.TimerDShift->stop();  // the blink is driven by hand below
    EXPECT_EQ(state.ChosenStrip, 3);
    EXPECT_EQ(state.ChosenFrame, 3);
    QWidget* viewport = child<QWidget>(f, "Picture2_3");
    QWidget* reference = child<QWidget>(f, "Picture1");
    EXPECT_TRUE(viewport->isVisible());
    EXPECT_FALSE(child<QWidget>(f, "Picture2_2")->isVisible());
    EXPECT_TRUE(child<QPushButton>(f, "Command5")->isVisible());
    EXPECT_EQ(state.MapC(0, 0), -1.0f);

    // Nudge frame 3 into line: it was cut displaced by (2, -1).
    auto* up = child<QPushButton>(f, "Command1");
    auto* down = child<QPushButton>(f, "Command2");
    auto* plus = child<QPushButton>(f, "Command3");
    auto* minus = child<QPushButton>(f, "Command4");
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(o.shiftY(3), -1);
    EXPECT_EQ(child<QLineEdit>(f, "Text2")->text(), QStringLiteral("-1"));
    EXPECT_EQ(child<QLineEdit>(f, "Text41_3")->text(), QStringLiteral("-1"));
    EXPECT_EQ(viewport->y(), reference->y() + 1);
    QTest::mouseClick(minus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(o.shiftX(3), 2);
    EXPECT_EQ(child<QLineEdit>(f, "Text1")->text(), QStringLiteral("-2"));
    EXPECT_EQ(child<QLineEdit>(f, "Text40_3")->text(), QStringLiteral("-2"));
    EXPECT_EQ(child<QLabel>(f, "Label2")->text(), QStringLiteral("Сдвиг кадра на (-2; -1)"));
    EXPECT_EQ(viewport->x(), reference->x() - 2);
    QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    QTest::mouseClick(plus, Qt::LeftButton);
    QTest::mouseClick(minus, Qt::LeftButton);
    EXPECT_EQ(o.shiftX(3), 2);
    EXPECT_EQ(o.shiftY(3), -1);

    EXPECT_EQ(child<PictureBox>(f, "Picture4")->size(), QSize(66, 66));

    // A click on the reference strip picks the fragment around the clicked pixel; the squares
    // cover that fragment's pixels in every strip.
    StripBox* strip1 = child<StripBox>(f, "Picture3_1");
    QTest::mouseClick(strip1, Qt::RightButton, {}, QPoint(50, 40));
    EXPECT_EQ(state.FragmentLeft, 35.0f);
    EXPECT_EQ(state.FragmentRight, 66.0f);
    EXPECT_EQ(state.FragmentTop, 25.0f);
    EXPECT_EQ(state.FragmentBottom, 56.0f);
    EXPECT_EQ(strip1->squareLeft(), 34);
    StripBox* strip3 = child<StripBox>(f, "Picture3_3");
    EXPECT_EQ(strip3->squareLeft(), 34 + 2);
    EXPECT_EQ(strip3->squareTop(), 24 - 1);
    // On screen the two squares coincide.
    EXPECT_EQ(strip3->mapToGlobal(QPoint(strip3->squareLeft(), strip3->squareTop())),
              strip1->mapToGlobal(QPoint(strip1->squareLeft(), strip1->squareTop())));

    // The contrast button steps its caption; the frame data stays.
    auto* stretch = child<QPushButton>(f, "Command5");
    const auto before = o.frames.pixels8[2];
    QTest::mouseClick(stretch, Qt::LeftButton);
    EXPECT_EQ(state.FrameContrastMode[2], 1);
    EXPECT_EQ(stretch->accessibleName(), QStringLiteral("Квадратично усилить контраст (временно для сравнения смещений)"));
    EXPECT_TRUE(strip3->look().stretched);
    // Frame 3 stretches by its own range, not by the one of frame 4 drawn after it.
    const sv::BrightnessRange own = sv::scanBrightnessRange(o, 3, 120);
    EXPECT_EQ(state.StretchLow, 124);
    EXPECT_EQ(state.StretchHigh, 126);
    EXPECT_FLOAT_EQ(strip3->look().stretch.b, 254.0f / static_cast<float>(own.high - own.low));
    EXPECT_EQ(o.frames.pixels8[2], before);

    // Back to the reference option: nudges and the contrast button go, the chosen frame stays.
    child<QRadioButton>(f, "Option1_1")->click();
    EXPECT_FALSE(up->isVisible());
    EXPECT_FALSE(stretch->isVisible());
    EXPECT_EQ(state.ChosenFrame, 3);

    QTest::mouseClick(child<QPushButton>(f, "Command6"), Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(o.shiftX(3), 2);
    EXPECT_EQ(o.shiftY(3), -1);
    EXPECT_EQ(o.shiftX(2), 0) << "the reference frame stays at 0";
}

// The push buttons of the window that wear the default frame, by name.
std::string framed(QWidget& w)
{
    QStringList names;
    for (QPushButton* b : w.findChildren<QPushButton*>())
        if (b->isDefault()) names << b->objectName();
    return names.join(QStringLiteral(", ")).toStdString();
}

// Return presses the focused button, and the default frame says which: a nudge that has the focus,
// whether a click pressed it or Tab reached it, wears the frame alone, and Return nudges again
// while the window stays; once the focus is back on a frame option, «Подтвердить смещение и
// продолжить» wears it again, and Return confirms.
TEST(FormDisplShift, TheDefaultFrameStandsOnTheButtonReturnPresses)
{
    const struct {
        const char* button;
        int dx, dy;  // what one press does to frame 3's shift
        bool byClick;
    } cases[] = {
        {"Command3", -1, 0, true},   // «+1»
        {"Command3", -1, 0, false},
        {"Command1", 0, 1, true},    // «▲»
        {"Command1", 0, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.byClick ? ", clicked" : ", reached by Tab"));
        sv::ImageObject o = texturedObject(80, 60, 4);
        sv::AlignmentCheck check;
        sv::ShiftToolState state;
        auto window = opened(o, check, state);
        FormDisplShift& f = *window;
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, svtest::kPatienceMs));
        auto* option = child<QRadioButton>(f, "Option1_3");
        QTest::mouseClick(option, Qt::LeftButton);
        f.TimerDShift->stop();
        ASSERT_TRUE(option->hasFocus());
        EXPECT_EQ(framed(f), "Command6");

        auto* nudge = child<QPushButton>(f, c.button);
        if (c.byClick) {
            QTest::mouseClick(nudge, Qt::LeftButton);
        } else {
            for (int i = 0; i < 80 && !nudge->hasFocus(); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        ASSERT_TRUE(nudge->hasFocus());
        EXPECT_EQ(framed(f), c.button) << "the frame is not on the focused button";
        const int x = o.shiftX(3), y = o.shiftY(3);
        QTest::keyClick(nudge, Qt::Key_Return);
        EXPECT_EQ(o.shiftX(3), x + c.dx);
        EXPECT_EQ(o.shiftY(3), y + c.dy);
        EXPECT_TRUE(f.isVisible()) << "Return confirmed while the frame stood on the nudge";
        EXPECT_EQ(framed(f), c.button);

        QTest::mouseClick(option, Qt::LeftButton);
        f.TimerDShift->stop();
        ASSERT_TRUE(option->hasFocus());
        EXPECT_EQ(framed(f), "Command6") << "the frame did not come back";
        QTest::keyClick(option, Qt::Key_Return);
        EXPECT_FALSE(f.isVisible()) << "Return did not confirm with the frame on «Подтвердить смещение и продолжить»";
        EXPECT_EQ(o.shiftX(3), x + c.dx);
        EXPECT_EQ(o.shiftY(3), y + c.dy);
    }
}

TEST(FormDisplShift, BlinkShowsTheReferenceForOneTickAndIgnoresClicksThen)
{
    sv::ImageObject o = texturedObject(200, 180, 6);
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    auto window = opened(o, check, state);
    FormDisplShift& f = *window;
    EXPECT_TRUE(child<QRadioButton>(f, "Option1_6")->isVisible());
    EXPECT_TRUE(child<QLabel>(f, "Label25")->isVisible());
    EXPECT_TRUE(child<QScrollBar>(f, "HScroll1")->isVisible()) << "an image wider than 169 scrolls";
    EXPECT_EQ(child<QScrollBar>(f, "VScroll1")->maximum(), 11);
    child<QScrollBar>(f, "HScroll1")->setValue(25);
    for (int k = 1; k <= 6; ++k)
        EXPECT_EQ(child<StripBox>(f, QStringLiteral("Picture3_%1").arg(k).toLatin1().constData())->x(), -25) << k;

    child<QRadioButton>(f, "Option1_5")->click();
    f.TimerDShift->stop();
    QWidget* vp = child<QWidget>(f, "Picture2_5");
    EXPECT_TRUE(vp->isVisible());
    for (int tick = 1; tick <= 5; ++tick) f.TimerDShift_Timer();
    EXPECT_EQ(f.phases().BlinkPhase, 5);
    EXPECT_TRUE(vp->isVisible());
    f.TimerDShift_Timer();
    EXPECT_EQ(f.phases().BlinkPhase, 6);
    EXPECT_FALSE(vp->isVisible()) << "the flash shows the reference frame";
    EXPECT_FALSE(f.TimerCursor->isActive());
    const float left = state.FragmentLeft;
    f.Picture3_MouseDown(1, Qt::LeftButton, 10, 10);
    EXPECT_EQ(state.FragmentLeft, left) << "a click during the flash is ignored";
    f.TimerDShift_Timer();
    EXPECT_EQ(f.phases().BlinkPhase, 1);
    EXPECT_TRUE(vp->isVisible());
    EXPECT_TRUE(f.TimerCursor->isActive());

    // Choosing the reference pauses the blink.
    child<QRadioButton>(f, "Option1_1")->click();
    f.TimerDShift_Timer();
    EXPECT_EQ(f.phases().BlinkPhase, 1);
}

// The window's animations go on from one opening to the next (their keeper outlives the window),
// while the last click belongs to one opening: the same point clicked in a new opening picks its
// fragment again.
TEST(FormDisplShift, ASecondOpeningKeepsThePhasesAndForgetsTheLastClick)
{
    sv::ImageObject o = texturedObject(80, 60, 4);
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    ShiftWindowPhases kept;
    kept.BlinkPhase = 4;
    kept.CursorPhase = 3;
    kept.BorderPhase = -7;
    auto open = [&] {
        auto f = std::make_unique<FormDisplShift>(o, check, state);
        f->keepPhasesIn(kept);
        f->prepare();
        f->show();
        f->TimerDShift->stop();
        f->TimerSquare->stop();  // the pointer's timer stays active: its tick works only then
        return f;
    };
    float clickedLeft = 0;
    {
        auto first = open();
        first->TimerCursor_Timer();
        first->TimerSquare_Timer();
        first->Picture3_MouseDown(1, Qt::LeftButton, 10, 10);
        clickedLeft = state.FragmentLeft;
    }
    auto second = open();
    EXPECT_EQ(&second->phases(), &kept);
    EXPECT_EQ(kept.BlinkPhase, 4);
    EXPECT_EQ(kept.CursorPhase, 4);
    EXPECT_EQ(kept.BorderPhase, -5);
    ASSERT_NE(state.FragmentLeft, clickedLeft) << "the new opening starts with the centred fragment";
    second->Picture3_MouseDown(1, Qt::LeftButton, 10, 10);
    EXPECT_EQ(state.FragmentLeft, clickedLeft) << "the same point clicked again in a new opening picks its fragment";
}

TEST(FormDisplShift, NudgesAreUnboundedAndClearTheSums)
{
    sv::ImageObject o = texturedObject(60, 60, 4);
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    auto window = opened(o, check, state);
    FormDisplShift& f = *window;
    child<QRadioButton>(f, "Option1_2")->click();
    f.TimerDShift->stop();
    for (int i = 0; i < 6; ++i) f.Command1_Click();
    EXPECT_EQ(o.shiftY(2), 6) << "nothing bounds a nudge";
    EXPECT_EQ(child<QLabel>(f, "Label2")->text(), QStringLiteral("Сдвиг кадра на (0; 6)"));
    EXPECT_EQ(child<QWidget>(f, "Picture2_2")->y(), child<QWidget>(f, "Picture1")->y() - 6);
    state.SumA = 5;
    f.Command3_Click();
    EXPECT_EQ(state.SumA, 0) << "every nudge clears the statistics sums";
    EXPECT_EQ(o.shiftX(2), -1);
    EXPECT_EQ(child<QLineEdit>(f, "Text1")->text(), QStringLiteral("1"));
}

TEST(FormDisplShift, SixteenBitFramesOfOneBrightnessShowWithoutAGain)
{
    sv::ImageObject o;
    o.ObjectWidth = o.ObjectHeight = 40;
    o.ObjectFrameCount = 4;
    o.ObjectMinBrightness = o.ObjectMaxBrightness = 1000;
    o.frames.reset(40, 40, sv::FrameFormat::ST);
    o.frames.bitsPerPixel = 16;
    for (int k = 1; k <= 4; ++k) o.frames.slot16(k).assign(1600, 1000);
    sv::AlignmentCheck check;
    check.choice.lowContrast[1] = true;
    sv::ShiftToolState state;
    auto window = opened(o, check, state);
    EXPECT_EQ(o.ObjectBrightnessGain, 0.0f);
    EXPECT_EQ(state.StretchLow, 1000);
    EXPECT_EQ(state.StretchHigh, 1000);
    EXPECT_EQ(child<QLabel>(*window, "Label16")->text(), QStringLiteral("0"));
    // The weak frame is not offered a stretch of an empty range.
    child<QRadioButton>(*window, "Option1_2")->click();
    EXPECT_FALSE(child<QPushButton>(*window, "Command5")->isVisible());
}

TEST(FormDisplShift, NudgesFillTheStatisticsMapsAndCaptions)
{
    // Frame 3 is displaced by (2, -1): the user chooses it and nudges it there.
    sv::ImageObject o = texturedObject(80, 60, 4);
    sv::AlignmentCheck check;
    sv::ShiftToolState state;
    auto window = opened(o, check, state);
    FormDisplShift& f = *window;
    child<QRadioButton>(f, "Option1_3")->click();
    f.TimerDShift->stop();
    ASSERT_EQ(state.ChosenFrame, 3);
    f.Command4_Click();  // (1, 0)
    f.Command4_Click();  // (2, 0)
    f.Command2_Click();  // (2, -1)
    auto* A = child<PictureBox>(f, "Picture11");
    auto* B = child<PictureBox>(f, "Picture12");
    auto* C = child<PictureBox>(f, "Picture13");
    const QColor green(0, 240, 0), white(255, 255, 255);
    const sv::MapPoint at = sv::statisticsCellPoint(19, 19, 2, -1);
    for (PictureBox* map : {A, B, C}) {
        EXPECT_TRUE(map->isVisible());
        EXPECT_EQ(map->surface().pixelColor(at.x, at.y), green) << map->objectName().toStdString();
    }
    // The other visited shifts are grey up to white at the highest value; the map's extremes differ.
    std::set<int> levels;
    for (auto [a, b] : {std::pair{1, 0}, std::pair{2, 0}, std::pair{2, -1}}) {
        const sv::MapPoint p = sv::statisticsCellPoint(19, 19, a, b);
        const QColor c = A->surface().pixelColor(p.x, p.y);
        if (c != green) { EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << a << "," << b; }
        levels.insert(c.red());
    }
    EXPECT_EQ(levels.count(255), 1u) << "the highest visited value is white";
    EXPECT_EQ(levels.size(), 3u);
    const QString label18 = child<QLabel>(f, "Label18")->text();
    EXPECT_TRUE(label18.startsWith(QStringLiteral("Сумма разностей интенсивностей "))) << label18.toStdString();
    EXPECT_TRUE(label18.endsWith(QStringLiteral(",   а минимум в просмотренном при (-2; -1)"))) << label18.toStdString();
    EXPECT_TRUE(child<QLabel>(f, "Label20")->text().endsWith(QStringLiteral("при (-2; -1)")));
    // The clamped border rows leave a small degree excess at the true shift.
    const QString label19 = child<QLabel>(f, "Label19")->text();
    EXPECT_TRUE(label19.startsWith(QStringLiteral("Ошибка: сумма превышений 1-цы степенью линейной поляризации ")));
    EXPECT_GE(f.width(), child<QLabel>(f, "Label18")->geometry().right() + 20) << "the window widens to its captions";
    // Away and back: the combination comes from the caches, with its own degree excess.
    f.Command1_Click();
    f.Command2_Click();
    EXPECT_EQ(state.StatisticsCached, -1);
    EXPECT_EQ(child<QLabel>(f, "Label19")->text(), label19);
    EXPECT_EQ(A->surface().pixelColor(at.x, at.y), green);
    // Another frame empties the degree-excess map, whose cells come back as they are visited.
    child<QRadioButton>(f, "Option1_2")->click();
    EXPECT_EQ(C->surface().pixelColor(at.x, at.y), white);
}

}  // namespace
