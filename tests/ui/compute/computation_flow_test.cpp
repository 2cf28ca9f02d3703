#include <gtest/gtest.h>

#include <QAction>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <array>
#include <cstring>
#include <functional>
#include <memory>

#include "tests/ui/live_widgets.h"
#include "engine/compute/object_fill.h"
#include "tests/ui/object_frames.h"
#include "tests/ui/patience.h"
#include "tests/ui/sample_sphere.h"
#include "ui/app/MDIForm1.h"
#include "ui/app/commands/ComputationStart.h"
#include "ui/compute/FormCorrection.h"
#include "ui/compute/FormIntensity.h"
#include "ui/result/FormChildResult.h"
#include "ui/shift/FormDisplShift.h"

namespace {

TEST(FormIntensity, FirstCallShowsTheLocaleWeightsAndTheMean)
{
    for (char sep : {',', '.'}) {
        sv::ImageObject o;
        FormIntensity f(o, sep);
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Преобразование изображения в градации серого"));
        const QString s(QLatin1Char{sep});
        EXPECT_EQ(f.Text1->text(), QStringLiteral("0") + s + QStringLiteral("299"));
        EXPECT_EQ(f.Text2->text(), QStringLiteral("0") + s + QStringLiteral("587"));
        EXPECT_EQ(f.Text3->text(), QStringLiteral("0") + s + QStringLiteral("114"));
        EXPECT_EQ(o.BrightnessWeightRed, 0.299f);
        EXPECT_EQ(o.BrightnessWeightBlue, 0.114f);
        EXPECT_TRUE(f.Option1->isChecked());
        EXPECT_EQ(f.Option1->text(), QStringLiteral("Среднее арифметическое: Яркость = (К + З + С)/3"));
        EXPECT_EQ(f.findChild<QPushButton*>(QStringLiteral("Command1"))->text(), QStringLiteral("Далее"));
        f.show();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_EQ(o.ObjectBrightnessRule, 4);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
}

TEST(FormIntensity, ChoicesStoreTheRuleAtOnceAndOnAccept)
{
    struct Case {
        const char* option;
        std::int16_t onClick, onAccept;
        float r, g, b;
    } cases[] = {
        {"Option2", 5, 5, 0.299f, 0.587f, 0.114f}, {"Option4", 7, 6, 1, 0, 0},
        {"Option5", 6, 6, 0, 1, 0},                {"Option6", 6, 6, 0, 0, 1},
        {"Option3", 6, 6, 0.299f, 0.587f, 0.114f},
    };
    for (const Case& c : cases) {
        sv::ImageObject o;
        FormIntensity f(o, ',');
        f.show();
        auto* option = f.findChild<QRadioButton*>(QLatin1String(c.option));
        option->click();
        EXPECT_EQ(o.ObjectBrightnessRule, c.onClick) << c.option;
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_EQ(o.ObjectBrightnessRule, c.onAccept) << c.option;
        EXPECT_EQ(o.BrightnessWeightRed, c.r) << c.option;
        EXPECT_EQ(o.BrightnessWeightGreen, c.g) << c.option;
        EXPECT_EQ(o.BrightnessWeightBlue, c.b) << c.option;
    }
}

// The weighted sum in force opens the dialog with the keyboard in the red weight: weights typed as
// soon as it shows, Tab between them, and Return store them. Under another rule the weights are not
// asked for: digits typed reach no box and Return keeps that rule.
TEST(FormIntensity, WeightsTypedAsItShowsGoToTheirBoxes)
{
    const struct {
        const char* what;
        std::int16_t rule;
        bool weightsAsked;
    } cases[] = {{"weighted sum", 6, true}, {"mean", 4, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        sv::ImageObject o;
        o.ObjectBrightnessRule = c.rule;
        o.BrightnessWeightRed = 0.299f, o.BrightnessWeightGreen = 0.587f, o.BrightnessWeightBlue = 0.114f;
        FormIntensity f(o, ',');
        f.show();
        f.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f, svtest::kPatienceMs));
        QWindow* typedInto = f.windowHandle();
        for (const char key : std::string("0,2\t0,3\t0,5\r")) QTest::keyClick(typedInto, key);
        EXPECT_FALSE(f.isVisible()) << "Return answers the dialog";
        EXPECT_EQ(o.ObjectBrightnessRule, c.rule);
        if (!c.weightsAsked) continue;
        EXPECT_EQ(o.BrightnessWeightRed, 0.2f);
        EXPECT_EQ(o.BrightnessWeightGreen, 0.3f);
        EXPECT_EQ(o.BrightnessWeightBlue, 0.5f);
    }
}

// A box without digits is refused: its colour, the weights' range said under the formula, its weight
// as it was. «Далее» waits while any box is refused, whichever box changed last.
TEST(FormIntensity, WeightBoxesWithoutDigitsRefuseAndHoldTheWindowWhileAnyIsRefused)
{
    sv::ImageObject o;
    FormIntensity f(o, ',');
    f.show();
    QCoreApplication::processEvents();
    const QSize shown = f.size();
    f.Option3->click();
    f.Text1->clear();
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_EQ(f.Text1->palette().color(QPalette::Text), QColor(100, 80, 0));
    EXPECT_TRUE(f.RangeLabel->isVisible());
    EXPECT_EQ(f.RangeLabel->text(), QStringLiteral("Коэффициенты принимаются равными\n0 или по модулю от 0,000001 до 600000"));
    EXPECT_EQ(o.BrightnessWeightRed, 0.299f) << "the weight keeps its value";
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    f.Text3->setText(QStringLiteral("0.2"));
    EXPECT_FALSE(f.Command1->isEnabled()) << "the first box is still refused";
    EXPECT_EQ(o.BrightnessWeightBlue, 0.2f);
    // Typing changes a weight even under another option.
    f.Option2->click();
    f.Text2->setText(QStringLiteral("0,5"));
    EXPECT_EQ(o.BrightnessWeightGreen, 0.5f);
    f.Option3->click();
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    f.Text1->setText(QStringLiteral("0,25"));
    EXPECT_TRUE(f.Command1->isEnabled());
    EXPECT_FALSE(f.RangeLabel->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(f.size(), shown) << "the range's lines give their room back";
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(o.ObjectBrightnessRule, 6);
    EXPECT_EQ(o.BrightnessWeightRed, 0.25f);
    EXPECT_EQ(o.BrightnessWeightGreen, 0.5f);
    EXPECT_EQ(o.BrightnessWeightBlue, 0.2f);
}

TEST(FormIntensity, AnInvalidLastBoxHoldsTheWindow)
{
    sv::ImageObject o;
    FormIntensity f(o, '.');
    f.show();
    f.Option3->click();
    f.Text3->setText(QStringLiteral("abc"));
    QTest::mouseClick(f.Command1, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    EXPECT_FALSE(f.Command1->isEnabled());
    EXPECT_EQ(o.BrightnessWeightBlue, 0.114f);
}

// A weight outside the accepted range (0, or a magnitude from 10^-6 to 6·10^5) is refused as a box
// without digits is: the box in its colour, "Далее" disabled, the weight as it was. Each weight
// is judged alone, whatever the addition.
TEST(FormIntensity, WeightsOutsideTheAcceptedRangeAreRefused)
{
    const QColor refused(100, 80, 0);
    struct Case {
        const char* what;
        float addition;
        QLineEdit* FormIntensity::*box;
        QString text;
        bool accepted;
    } cases[] = {
        {"К = 3·10^38", 0, &FormIntensity::Text1, QStringLiteral("3") + QString(38, QLatin1Char('0')), false},
        {"З = -3·10^38", 0, &FormIntensity::Text2, QStringLiteral("-3") + QString(38, QLatin1Char('0')), false},
        {"С of 38 nines", 0, &FormIntensity::Text3, QString(38, QLatin1Char('9')), false},
        {"the largest weight", 0, &FormIntensity::Text1, QStringLiteral("600000"), true},
        {"just above it", 0, &FormIntensity::Text1, QStringLiteral("600000,01"), false},
        {"10^6", 0, &FormIntensity::Text1, QStringLiteral("1000000"), false},
        {"the smallest weight", 0, &FormIntensity::Text2, QStringLiteral("-0,000001"), true},
        {"just below it", 0, &FormIntensity::Text2, QStringLiteral("0,0000009"), false},
        {"10^-30", 0, &FormIntensity::Text1, QStringLiteral("0,") + QString(29, QLatin1Char('0')) + QStringLiteral("1"), false},
        {"the largest weight beside the largest addition", 1.5e9f, &FormIntensity::Text1, QStringLiteral("600000"), true},
        {"an ordinary weight beside a large addition", 1.5e9f, &FormIntensity::Text1, QStringLiteral("2,5"), true},
        // Numbers too large to store at all, refused as the large ones above rather than read as 0.
        {"З = 4·10^38", 0, &FormIntensity::Text2, QStringLiteral("4") + QString(38, QLatin1Char('0')), false},
        {"З = -4·10^38", 0, &FormIntensity::Text2, QStringLiteral("-4") + QString(38, QLatin1Char('0')), false},
        {"З of 400 nines", 0, &FormIntensity::Text2, QString(400, QLatin1Char('9')), false},
        {"К beyond the range as a sum of degrees and minutes", 0, &FormIntensity::Text1,
         QStringLiteral("3") + QString(38, QLatin1Char('0')) + QStringLiteral("°9") + QString(37, QLatin1Char('0')) +
             QStringLiteral("'"),
         false},
        // A text whose part does not convert, which the parser would read as 0: refused, not 0.
        {"С of 1.2.3", 0, &FormIntensity::Text3, QStringLiteral("1.2.3"), false},
    };
    for (const Case& c : cases) {
        sv::ImageObject o;
        o.ObjectBrightnessAddition = c.addition;
        FormIntensity f(o, ',');
        f.show();
        f.Option3->click();
        const std::array<float, 3> before{o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
        QLineEdit* box = f.*c.box;
        box->setText(c.text);
        EXPECT_EQ(f.Command1->isEnabled(), c.accepted) << c.what;
        EXPECT_EQ(box->palette().color(QPalette::Text) == refused, !c.accepted) << c.what;
        const std::array<float, 3> after{o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue};
        if (!c.accepted) {
            EXPECT_EQ(after, before) << c.what;
            // "Далее" cannot be pressed until a box is read again.
            QTest::mouseClick(f.Command1, Qt::LeftButton);
            EXPECT_TRUE(f.isVisible()) << c.what;
            EXPECT_EQ((std::array<float, 3>{o.BrightnessWeightRed, o.BrightnessWeightGreen, o.BrightnessWeightBlue}),
                      before)
                << c.what;
        } else {
            EXPECT_NE(after, before) << c.what;
        }
    }
}

// The proposed weights are written with the system's separator whether or not the object has
// weights of its own (those stay until «Функция:» takes the boxes).
TEST(FormIntensity, WeightsAlreadySetKeepTheProposedTextsInTheSystemsForm)
{
    for (char sep : {',', '.'}) {
        for (const float red : {0.0f, 1.0f}) {
            SCOPED_TRACE(std::string("separator ") + sep + ", red weight " + std::to_string(red));
            sv::ImageObject o;
            o.BrightnessWeightRed = red;
            FormIntensity f(o, sep);
            const QString s(QLatin1Char{sep});
            EXPECT_EQ(f.Text1->text(), QStringLiteral("0") + s + QStringLiteral("299"));
            EXPECT_EQ(f.Text2->text(), QStringLiteral("0") + s + QStringLiteral("587"));
            EXPECT_EQ(f.Text3->text(), QStringLiteral("0") + s + QStringLiteral("114"));
            EXPECT_EQ(o.BrightnessWeightRed, red == 0.0f ? 0.299f : red);
            f.show();
            f.Option3->click();
            EXPECT_EQ(o.BrightnessWeightRed, 0.299f);
            EXPECT_EQ(o.BrightnessWeightGreen, 0.587f);
            EXPECT_TRUE(f.Command1->isEnabled());
        }
    }
}

// The dialog opens with the option of the rule in force selected: for an object without a rule
// the mean, which is then in force, so that a dialog left without «Далее» (Esc, the close box)
// keeps what it showed. The rules the options show are selected as they are.
TEST(FormIntensity, OpensWithTheRuleInForceSelected)
{
    const struct {
        std::int16_t rule;
        const char* option;
        std::int16_t inForce;
    } rows[] = {{0, "Option1", 4}, {4, "Option1", 4}, {5, "Option2", 5}, {7, "Option4", 7}};
    for (const auto& row : rows) {
        for (const bool escape : {true, false}) {
            SCOPED_TRACE("rule " + std::to_string(row.rule) + (escape ? ", Esc" : ", the close box"));
            sv::ImageObject o;
            o.ObjectBrightnessRule = row.rule;
            FormIntensity f(o, ',');
            f.show();
            EXPECT_TRUE(f.findChild<QRadioButton*>(QLatin1String(row.option))->isChecked());
            EXPECT_EQ(o.ObjectBrightnessRule, row.inForce);
            if (escape) QTest::keyClick(&f, Qt::Key_Escape);
            else f.close();
            EXPECT_FALSE(f.isVisible());
            EXPECT_EQ(o.ObjectBrightnessRule, row.inForce);
        }
    }
}

TEST(FormCorrection, TextsByFrameCountAndAnswers)
{
    {
        FormCorrection f(150, 100, 100, 3.27f, 4, ',');
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Коррекция кривой воспроизведения"));
        EXPECT_TRUE(f.Text1->toPlainText().contains(QStringLiteral("мнимыми результатами, что составляет 1,5%")));
        EXPECT_EQ(f.Label4->text(), QStringLiteral("Добавить к исходной яркости 3,3 единиц?"));
        f.show();
        const QString t = f.Text1->toPlainText();
        EXPECT_TRUE(t.startsWith(QStringLiteral("      На изображении насчитывается 150 точек с ошибочной степенью "
                                                "линейной поляризации — свыше 1, что составляет 1,5% от общего числа точек.\n")))
            << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("можно добавить ко всем исходным значениям интенсивности 3,3 единиц интенсивности. "
                                              "Эта добавка корректна, если")));
        EXPECT_TRUE(t.endsWith(QStringLiteral("но не затронет азимут.")));
        for (const char* name : {"Picture1", "Picture2", "Command1", "Command2"})
            EXPECT_NE(f.findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        EXPECT_EQ(f.DialogAnswer(), 6);
    }
    {
        FormCorrection f(7, 10, 10, 1.0f, 6, '.');
        f.show();
        EXPECT_TRUE(f.Text1->toPlainText().contains(QStringLiteral("7 точек с ошибочной степенью поляризации — свыше 1, что составляет 7.0%")));
        EXPECT_TRUE(f.Text1->toPlainText().contains(QStringLiteral("значения степени поляризации не превышающие 1")));
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_EQ(f.DialogAnswer(), 0);
        EXPECT_FALSE(f.isVisible());
    }
    {
        FormCorrection f(1, 3, 3, 2.0f, 5, '.');
        f.show();
        EXPECT_TRUE(f.Text1->toPlainText().contains(QStringLiteral("мнимыми результатами")));
        f.close();
        EXPECT_EQ(f.DialogAnswer(), 0);
    }
    EXPECT_EQ(FormCorrection::oneDecimal(0.15, ','), QStringLiteral("0,2"));
    EXPECT_EQ(FormCorrection::oneDecimal(0.049, '.'), QStringLiteral("0.0"));
}

TEST(FormDisplShift, ConfirmLeavesTheShiftsItWasGiven)
{
    sv::ImageObject o;
    o.FrameShiftX[1] = 2;
    sv::AlignmentCheck check;
    FormDisplShift f(o, check);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Сравнение и коррекция смещений кадров на целое число пикселей"));
    f.show();
    auto* b = f.findChild<QPushButton*>(QStringLiteral("Command6"));
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->text(), QStringLiteral("Подтвердить смещение и продолжить"));
    QTest::mouseClick(b, Qt::LeftButton);
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(o.shiftX(2), 2);
}

// The main window with object 1 loaded from four (or six) generated frames.
struct FlowFixture : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<MDIForm1> w;
    int redraws = 0;
    bool drawMaps = false;  // whether the main drawing really draws, or is only counted
    std::function<void()> drawMap;
    void SetUp() override
    {
        w = sv::testing::openQuietMainWindow(dir);
        drawMap = w->redrawMainMap;
        w->redrawMainMap = [this] {
            ++redraws;
            if (drawMaps && drawMap) drawMap();
        };
    }
    void TearDown() override
    {
        for (QWidget* t : svtest::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(t)) d->close();
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // 24-bit frames: colour or grey; the pixel (5, 3) has a degree above 1.
    sv::ImageObject& load(int frames, bool colour, bool overOne = true)
    {
        return svtest::putFrames(w->session().current(), frames, [&](int k, int x, int y) {
            std::uint8_t v = static_cast<std::uint8_t>(60 + 10 * k + 3 * x + 5 * y);
            if (overOne && x == 5 && y == 3) v = (k == 1 || k == 2 || k == 5) ? 200 : 0;
            return std::array<std::uint8_t, 3>{v, colour ? static_cast<std::uint8_t>(v / 2) : v, v};
        });
    }
    // Grey frames with no degree above 1 but at the pixel (x, y), whose intensities (0°, 45°, 90°,
    // 135°) are given.
    sv::ImageObject& loadWithPixel(int x, int y, std::array<std::uint8_t, 4> at)
    {
        sv::ImageObject& o = load(4, false, false);
        for (int k = 1; k <= 4; ++k) {
            const std::size_t i = static_cast<std::size_t>((y - 1) * o.ObjectWidth + (x - 1)) * 3;
            auto& p = o.frames.slot8(k);
            p[i] = p[i + 1] = p[i + 2] = at[static_cast<std::size_t>(k - 1)];
        }
        return o;
    }
    ComputationStart& cs() { return ComputationStart::of(*w); }
    // Waits until the computation shows a dialog of the given name or ends.
    QDialog* waitFor(const char* name)
    {
        EXPECT_TRUE(svtest::eventually([&] { return cs().waitingDialog() || !cs().running(); }));
        QDialog* d = cs().waitingDialog();
        if (!d || d->objectName() != QLatin1String(name)) return nullptr;
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(d->isModal());
        return d;
    }
    void waitForEnd()
    {
        EXPECT_TRUE(svtest::eventually([&] { return !cs().running() && !w->mapDrawing().anyUnderWay(); }));
    }
};

TEST_F(FlowFixture, FirstComputationAsksTheRuleShowsTheToolAndOffersTheOffset)
{
    sv::ImageObject& o = load(4, true);
    o.ObjectMaxDeficitX = 2;  // left from an earlier computation
    w->computationStart();
    EXPECT_TRUE(cs().running());
    auto* rule = qobject_cast<FormIntensity*>(waitFor("FormIntensity"));
    ASSERT_NE(rule, nullptr);
    EXPECT_TRUE(o.table.empty()) << "the question comes before the pass";
    rule->Option2->click();
    QTest::mouseClick(rule->Command1, Qt::LeftButton);

    auto* tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift"));
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(tool->parentWidget(), w.get());
    EXPECT_TRUE(o.ObjectShiftChecked);
    o.FrameShiftX[2] = 1;  // the user's alignment
    QTest::mouseClick(tool->Command6, Qt::LeftButton);

    auto* offer = qobject_cast<FormCorrection*>(waitFor("FormCorrection"));
    ASSERT_NE(offer, nullptr);
    const float deficit = w->session().MaxBrightnessDeficit;
    EXPECT_GE(deficit, 1.0f);
    EXPECT_EQ(cs().passCount, 1);
    QTest::mouseClick(offer->Command2, Qt::LeftButton);
    waitForEnd();
    EXPECT_EQ(cs().passCount, 2);
    EXPECT_EQ(o.ObjectBrightnessAddition, deficit);
    EXPECT_EQ(o.ObjectFrameCount, 4);

    // The table is the engine's fill with the rule, the shifts and the addition.
    sv::ImageObject copy = o;
    float d = deficit;
    sv::fillObjectTable(copy, d);
    for (int k = 0; k < sv::kPlaneCount; ++k)
        EXPECT_EQ(std::memcmp(copy.table.planes[k].data(), o.table.planes[k].data(), o.table.planes[k].size() * 4), 0) << k;
    EXPECT_EQ(o.shiftX(3), 1);

    // The main window after the computation.
    EXPECT_EQ(o.ObjectPointX, 5);
    EXPECT_EQ(o.ObjectPointY, 3);
    EXPECT_EQ(o.ObjectCornerX, 5);
    EXPECT_FALSE(w->Command3->isHidden());
    EXPECT_TRUE(w->menuitem_SaveAs->isEnabled());
    EXPECT_TRUE(w->menuitem_New->isEnabled());
    EXPECT_TRUE(w->Command4->isEnabled());
    EXPECT_FALSE(w->menuitem_Open->isEnabled());
    EXPECT_FALSE(w->menuitem_SaveAsPPMI->isEnabled());
    EXPECT_GE(redraws, 1);
    QMdiSubWindow* sub = w->subWindowFor(w->resultWindow(1, false));
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->isVisible());
    EXPECT_TRUE(QFileInfo::exists(w->settingsPath()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A second computation of the object: no question, no tool, the user's shifts kept.
    w->computationStart();
    auto* again = qobject_cast<FormCorrection*>(waitFor("FormCorrection"));
    ASSERT_NE(again, nullptr) << "only the offer is shown again";
    EXPECT_EQ(o.ObjectBrightnessAddition, 0.0f);
    again->close();
    waitForEnd();
    EXPECT_EQ(o.ObjectBrightnessAddition, 0.0f);
    EXPECT_EQ(o.shiftX(3), 1);
}

// The computation's grey-rule dialog left without «Далее» computes the object with the rule the
// dialog showed selected, the mean, not with the red component an object without a rule reads.
TEST_F(FlowFixture, TheRuleDialogLeftWithoutItsButtonComputesWithTheRuleItShowed)
{
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Esc" : "the close box");
        sv::ImageObject& o = load(4, true);
        o.ObjectBrightnessRule = 0;
        o.ObjectShiftChecked = true;  // aligned already: no frame-shift window
        w->computationStart();
        auto* rule = qobject_cast<FormIntensity*>(waitFor("FormIntensity"));
        ASSERT_NE(rule, nullptr);
        EXPECT_TRUE(rule->Option1->isChecked());
        if (escape) QTest::keyClick(rule, Qt::Key_Escape);
        else rule->close();
        if (auto* offer = qobject_cast<FormCorrection*>(waitFor("FormCorrection"))) QTest::mouseClick(offer->Command1, Qt::LeftButton);
        waitForEnd();
        ASSERT_TRUE(o.computed());
        EXPECT_EQ(o.ObjectBrightnessRule, 4);
        sv::ImageObject mean = o;
        mean.ObjectBrightnessRule = 4;
        float deficit = 0.0f;
        sv::fillObjectTable(mean, deficit);
        sv::ImageObject red = mean;
        red.ObjectBrightnessRule = 0;
        sv::fillObjectTable(red, deficit);
        const int k = sv::PlaneMeanIntensity;
        const std::size_t bytes = o.table.planes[k].size() * 4;
        EXPECT_EQ(std::memcmp(mean.table.planes[k].data(), o.table.planes[k].data(), bytes), 0);
        ASSERT_NE(std::memcmp(red.table.planes[k].data(), o.table.planes[k].data(), bytes), 0) << "the rules differ here";
    }
}

// The frame-shift window waits for «Подтвердить смещение и продолжить»: Return and keypad Enter
// give it where the window opens, the focus on its frame options and on no button of its own.
TEST_F(FlowFixture, TheFrameShiftWindowConfirmsOnReturnWhereItOpens)
{
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    } keys[] = {{Qt::Key_Return, Qt::NoModifier, "Return"}, {Qt::Key_Enter, Qt::KeypadModifier, "keypad Enter"}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        sv::ImageObject& o = load(4, false, false);
        o.ObjectShiftChecked = false;
        const int passes = cs().passCount;
        w->computationStart();
        QPointer<FormDisplShift> tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift"));
        ASSERT_NE(tool, nullptr);
        EXPECT_TRUE(tool->Command6->isDefault());
        QWidget* focus = tool->focusWidget();
        EXPECT_EQ(qobject_cast<QPushButton*>(focus), nullptr) << "a button has the focus: the key is that button's";
        QTest::keyClick(focus ? focus : tool.data(), k.key, k.modifiers);
        waitForEnd();
        EXPECT_TRUE(tool.isNull() || !tool->isVisible());
        EXPECT_EQ(cs().passCount, passes + 1) << "the computation went on";
        EXPECT_TRUE(o.computed());
    }
}

TEST_F(FlowFixture, RefusedOfferFillsOnceAndKeepsNoAddition)
{
    sv::ImageObject& o = load(6, false);
    auto* composite = w->findChild<QAction*>(QStringLiteral("menuitem_view_polarization"));
    ASSERT_NE(composite, nullptr);
    w->session().options.ShowIntensityAsBrightness = true;
    w->session().options.ShowEllipticityAsBrightness = true;
    w->computationStart();
    EXPECT_EQ(composite->text(), QStringLiteral("&Азимут, Степень поляризации и Эллиптичность"));
    auto* tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift"));
    ASSERT_NE(tool, nullptr) << "grey frames ask no rule";
    tool->close();
    auto* offer = qobject_cast<FormCorrection*>(waitFor("FormCorrection"));
    ASSERT_NE(offer, nullptr);
    QTest::mouseClick(offer->Command1, Qt::LeftButton);
    waitForEnd();
    EXPECT_EQ(cs().passCount, 1);
    EXPECT_EQ(o.ObjectFrameCount, 6);
    EXPECT_EQ(o.ObjectBrightnessAddition, 0.0f);
    EXPECT_EQ(o.ObjectPointX, 5) << "the point is placed at the largest deficit all the same";
}

TEST_F(FlowFixture, NoDeficitNoDialogAfterTheToolAndTheWholeImageSelected)
{
    sv::ImageObject& o = load(4, false, false);
    auto* composite = w->findChild<QAction*>(QStringLiteral("menuitem_view_polarization"));
    ASSERT_NE(composite, nullptr);
    w->computationStart();
    EXPECT_EQ(composite->text(), QStringLiteral("&Азимут и Степень линейной поляризации"));
    auto* tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift"));
    ASSERT_NE(tool, nullptr);
    QTest::mouseClick(tool->Command6, Qt::LeftButton);
    EXPECT_EQ(waitFor("FormCorrection"), nullptr);
    waitForEnd();
    EXPECT_EQ(cs().passCount, 1);
    EXPECT_EQ(o.ObjectPointX, 1);
    EXPECT_EQ(o.ObjectPointY, 1);
    EXPECT_EQ(o.ObjectCornerX, 12);
    EXPECT_EQ(o.ObjectCornerY, 9);
    EXPECT_EQ(o.ObjectBrightnessRange, 1);
    EXPECT_FALSE(o.table.empty());
    // The selection's coordinates and the panel say what was chosen: the whole image, and its
    // first pixel's values.
    EXPECT_EQ(w->resultWindow(1, false)->Text1->text(), QStringLiteral("1 ; 1  —  12 ; 9"));
    EXPECT_EQ(w->Label10->text(), QStringLiteral("X:  1"));
    EXPECT_EQ(w->Label11->text(), QStringLiteral("Y:  1"));
    EXPECT_TRUE(w->Label16->text().startsWith(QStringLiteral("Интенсивность = ")));
}

// The map opens with the worst pixel chosen: as soon as the computation has drawn the map, its
// selection frame stands on that pixel, whether the offer was refused or, for a deficit below 1,
// never made.
TEST_F(FlowFixture, TheMapOpensWithItsFrameOnTheWorstPixel)
{
    struct Case {
        const char* what;
        int x, y;
        std::array<std::uint8_t, 4> at;
        int zoom;
        bool offered;
    } cases[] = {
        {"offer refused", 5, 3, {200, 200, 0, 0}, 4, true},
        {"deficit below 1", 9, 7, {3, 3, 0, 0}, 3, false},
        {"deficit below 1 at zoom 1", 9, 7, {3, 3, 0, 0}, 1, false},
    };
    drawMaps = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case is an object's first computation: a later one keeps the selection it finds.
        if (w->session().current().computed()) w->menuitem_New_Click();
        sv::ImageObject& o = loadWithPixel(c.x, c.y, c.at);
        o.ObjectZoom = c.zoom;
        w->computationStart();
        if (auto* tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift")))
            QTest::mouseClick(tool->Command6, Qt::LeftButton);
        auto* offer = qobject_cast<FormCorrection*>(waitFor("FormCorrection"));
        ASSERT_EQ(offer != nullptr, c.offered);
        if (offer) QTest::mouseClick(offer->Command1, Qt::LeftButton);
        waitForEnd();
        const float deficit = w->session().MaxBrightnessDeficit;
        EXPECT_GT(deficit, 0.0f);
        EXPECT_EQ(deficit >= 1.0f, c.offered) << deficit;
        ASSERT_EQ(o.ObjectMaxDeficitX, c.x);
        ASSERT_EQ(o.ObjectMaxDeficitY, c.y);
        EXPECT_EQ(o.ObjectPointX, c.x);
        EXPECT_EQ(o.ObjectPointY, c.y);

        FormChildResult* res = w->resultWindow(w->session().CurrentObject, false);
        ASSERT_NE(res, nullptr);
        ASSERT_FALSE(res->mapImage().isNull()) << "the map is drawn";
        // A zoom x zoom square on the pixel; at zoom 1, where that would not show, the 3 x 3
        // square around it.
        const int z = c.zoom;
        const sv::MapRect square = z > 1 ? sv::MapRect{(c.x - 1) * z, (c.y - 1) * z, z, z} : sv::MapRect{c.x - 2, c.y - 2, 3, 3};
        EXPECT_TRUE(res->Shape()[0].visible);
        EXPECT_EQ(res->Shape()[0].rect, square);
        // What the map shows: the pixels that change with the markers' colour are the frame's.
        w->Timer2->stop();
        auto grabWith = [&](const QColor& colour) {
            res->setMarkerColours(colour, colour, colour, 1);
            return res->Picture11->grab().toImage().convertToFormat(QImage::Format_RGB32);
        };
        const QImage a = grabWith(QColor(255, 0, 255)), b = grabWith(QColor(0, 255, 255));
        ASSERT_EQ(a.size(), b.size());
        QRect changed;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y)) changed |= QRect(x, y, 1, 1);
        EXPECT_EQ(changed, QRect(square.left, square.top, square.width, square.height));
    }
}

TEST_F(FlowFixture, BrightnessUpdateRefillsWithTheCorrectionAndTheShifts)
{
    sv::ImageObject& o = load(4, false, false);
    w->computationStart();
    auto* tool = qobject_cast<FormDisplShift*>(waitFor("FormDisplShift"));
    ASSERT_NE(tool, nullptr);
    o.FrameShiftY[1] = -1;
    tool->close();
    waitForEnd();
    o.gradation.GradationCorrection.fill(2.0f);
    const int before = redraws;
    cs().ОбновлениеЯркости();
    waitForEnd();
    EXPECT_EQ(redraws, before + 1);
    EXPECT_EQ(o.table.at(4, 4, sv::PlaneI45), o.frames.channel(2, 4, 3, 0) + 2.0f);
}

TEST_F(FlowFixture, InputWaitsWhileAPassRunsAndTheWindowCanGoMeanwhile)
{
    sv::ImageObject& o = load(4, false);
    // A larger object, so that the pass is still running when the window goes.
    o.ObjectWidth = o.ObjectHeight = 600;
    o.frames.reset(600, 600, sv::FrameFormat::BM);
    o.frames.bitsPerPixel = 24;
    for (int k = 1; k <= 4; ++k) o.frames.slot8(k).assign(600u * 600u * 3u, static_cast<std::uint8_t>(40 * k));
    QPushButton other(QStringLiteral("x"));
    int clicks = 0;
    QObject::connect(&other, &QPushButton::clicked, [&] { ++clicks; });
    other.show();
    w->computationStart();
    ASSERT_TRUE(cs().running());
    // A pass over the frames has started and no event has been processed since: a click is held back.
    const QPointF at(other.rect().center());
    QMouseEvent press(QEvent::MouseButtonPress, at, other.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, other.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &press);
    QCoreApplication::sendEvent(&other, &release);
    EXPECT_EQ(clicks, 0);
    EXPECT_NE(QApplication::overrideCursor(), nullptr);
    // Closing the program while the pass runs waits for it and leaves nothing behind.
    w.reset();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    QCoreApplication::sendEvent(&other, &press);
    QCoreApplication::sendEvent(&other, &release);
    EXPECT_EQ(clicks, 1);
}

}  // namespace
