// The network window: its state after loading, the result-type and range switches with the
// captions, pictures and settings that follow them, the non-negativity box, the fields, the help
// window and "Отмена".
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include "engine/app/session.h"
#include "engine/app/training_start.h"
#include "engine/network/project_writer.h"
#include "tests/ui/typed_entry.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeurHelp1.h"
#include "ui/network/FormNeuro.h"

namespace {

struct FormNeuroTest : ::testing::Test {
    sv::Session s;
    void SetUp() override { modal::setNonBlocking(true); }
    void TearDown() override { modal::setNonBlocking(false); }
};

TEST_F(FormNeuroTest, LoadingArrangesTheWindowForDepth)
{
    s.current().CurrentFrameLoaded = {true, true, true, true, false, false};
    s.object(1).ObjectSelectionKind = 3;
    FormNeuro w(s);
    EXPECT_EQ(w.size(), QSize(764, 688));
    EXPECT_EQ(s.net.NetResultType, 1);
    EXPECT_EQ(s.net.NetDirectionRange, 1);
    EXPECT_EQ(s.net.NetActivationKind, 2);
    EXPECT_EQ(s.net.NetRegularizationType, 2);
    EXPECT_TRUE(w.Option[4]->isChecked());
    EXPECT_TRUE(w.Option[9]->isChecked());
    EXPECT_TRUE(w.Option[14]->isChecked());
    EXPECT_TRUE(w.Option[19]->isChecked());
    EXPECT_TRUE(w.Option[3]->isChecked());
    EXPECT_EQ(w.Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейросети с текущих изображений"));
    EXPECT_TRUE(w.Command2->isEnabled());
    EXPECT_FALSE(w.Text2->isVisibleTo(&w));  // the common azimuth step is hidden
    EXPECT_EQ(w.Image[12]->property("shows").toInt(), 13);
    EXPECT_EQ(w.Picture1->pixmap().size(), QSize(425, 96));
    EXPECT_EQ(w.Picture2->pixmap().size(), QSize(15, 33));
    // What the command line starts from before it loads a project: every setting a project holds.
    EXPECT_EQ(sv::writeProjectText(s.net, 1001.0, '.'), sv::writeProjectText(sv::freshNetworkWindowSettings(), 1001.0, '.'));

    // The first showing fills the fields in the short form and does not read them back; a step the
    // short form cannot show gets the decimals it needs, not "0.00".
    s.net.NetStepFeedback[2] = 0.0004;
    w.show();
    EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("0.02"));
    EXPECT_EQ(w.Text1[11]->text(), QStringLiteral("0.0004"));
    EXPECT_EQ(w.Text6->text(), QStringLiteral("6"));
    w.Form_Activate();
    EXPECT_EQ(w.Text1[3]->text(), QStringLiteral("0.020"));
    EXPECT_EQ(s.net.NetStepFeedback[2], 0.0004);  // a refill does not round the setting
}

TEST_F(FormNeuroTest, MissingFramesDisableTraining)
{
    s.current().CurrentFrameLoaded = {true, true, true, false, true, true};
    FormNeuro w(s);
    EXPECT_FALSE(w.Command2->isEnabled());
    EXPECT_EQ(w.Command2->text(), QStringLiteral("НАЧАТЬ ОБУЧЕНИЕ нейроподобной сети"));
}

TEST_F(FormNeuroTest, EveryResultTypeArrangesTheWindow)
{
    FormNeuro w(s);
    // In order: each type's activation follows the switch that the type before left selected.
    struct Case {
        int option, code, range, activation, image;
        bool ranges;
        const char* recognition;
    } cases[] = {
        {5, 2, 1, 2, 14, true, "Распознавание наклона обученной нейросетью"},
        {6, 3, 1, 4, 5, true, "Распознавание направления наклона обученной нейросетью"},
        {18, 4, 2, 1, 19, false, "Распознавание глубины от наклона по горизонтали обученной нейросетью"},
        {17, 5, 2, 1, 20, false, "Распознавание глубины от наклона по вертикали обученной нейросетью"},
        {23, 6, 2, 8, 8, false, "Распознавание направления наклона без знака по X обученной нейросетью"},
        {24, 9, 2, 8, 7, false, "Распознавание направления наклона без знака по Y обученной нейросетью"},
        {25, 10, 2, 8, 21, false, "Распознавание направления наклона без знака под углом 60° обученной нейросетью"},
        {26, 11, 2, 8, 22, false, "Распознавание направления наклона без знака под углом 120° обученной нейросетью"},
        {4, 1, 1, 2, 13, true, "Распознавание глубины обученной нейросетью"},
    };
    for (const Case& c : cases) {
        w.select(c.option);
        EXPECT_EQ(s.net.NetResultType, c.code) << c.option;
        EXPECT_EQ(s.net.NetDirectionRange, c.range) << "option " << c.option;
        EXPECT_EQ(s.net.NetActivationKind, c.activation) << c.option;
        EXPECT_EQ(w.Image[12]->property("shows").toInt(), c.image) << c.option;
        EXPECT_EQ(w.Option[9]->isEnabled(), c.ranges) << c.option;
        EXPECT_EQ(w.Check2->isEnabled(), c.code == 4 || c.code == 5) << c.option;
        EXPECT_EQ(w.Command4->text(), QString::fromUtf8(c.recognition)) << c.option;
    }
    // Signs: reached only from a project; they leave the activation and the button alone.
    w.select(21);
    EXPECT_EQ(s.net.NetResultType, 7);
    EXPECT_EQ(s.net.NetActivationKind, 2);
    EXPECT_EQ(w.Image[12]->property("shows").toInt(), 17);
    EXPECT_EQ(w.Command4->text(), QStringLiteral("Распознавание глубины обученной нейросетью"));
    // Type 2 shows "По наклону" while the stored target stays depth.
    w.select(5);
    EXPECT_TRUE(w.Option[20]->isChecked());
    EXPECT_EQ(s.net.NetRegularizationType, 2);
}

TEST_F(FormNeuroTest, RangeCaptionsUnderDirections)
{
    FormNeuro w(s);
    w.select(8);  // under depth: range, notation and pictures only
    EXPECT_EQ(s.net.NetDirectionRange, 0);
    EXPECT_EQ(w.Label1->text(), QStringLiteral("[0; 2·π)"));
    EXPECT_TRUE(w.Option[12]->text().startsWith(QStringLiteral("Cинусоидно-возрастающая:  (sin")));
    EXPECT_EQ(w.Image[12]->property("shows").toInt(), 13);

    w.select(10);
    w.select(6);
    EXPECT_EQ(w.Option[12]->text(), QStringLiteral("Cинусоидная:  sin(Сумма/2)"));
    EXPECT_EQ(w.Option[12]->text().at(0), QLatin1Char('C'));  // Latin C
    w.select(10);
    EXPECT_EQ(w.Option[12]->text(), QStringLiteral("Cинусоидная:  sin(Сумма/2)·п"));
    w.select(8);
    EXPECT_EQ(w.Option[12]->text(), QStringLiteral("Cинусоидная:  sin(Сумма/2-п/2)·п + п"));
    EXPECT_EQ(w.Option[14]->text(), QStringLiteral("Кусочнолинейная:  (Сумма)  в диапазоне от 0 до 2п"));
    EXPECT_EQ(s.net.NetActivationKind, 4);
    EXPECT_EQ(w.Image[12]->property("shows").toInt(), 4);
    // The legend reads 2, 1, 0 now: its top row is red.
    EXPECT_EQ(w.Picture2->pixmap().toImage().pixelColor(3, 1), QColor(255, 25, 35));
}

// The folded direction types train in (−π/2; π/2], but their activation plot follows the range
// the user chose before, as the captions of the switches do.
TEST_F(FormNeuroTest, FoldedDirectionsPlotTheChosenRange)
{
    FormNeuro w(s);
    const auto plotUnder = [&](int range, int type) {
        w.select(6);
        w.select(range);
        w.select(type);
        w.select(16);
        return w.Picture1->pixmap().toImage();
    };
    for (int type : {23, 24, 25, 26}) {
        const QImage zero = plotUnder(8, type);
        EXPECT_EQ(s.net.NetDirectionRange, 0) << type;
        EXPECT_EQ(s.net.NetActivationKind, 7) << type;
        EXPECT_FALSE(w.Label[21]->isVisibleTo(&w)) << type;  // π/2 belongs to (−π/2; π/2] only
        const QImage one = plotUnder(9, type);
        EXPECT_EQ(s.net.NetDirectionRange, 1) << type;
        EXPECT_TRUE(w.Label[21]->isVisibleTo(&w)) << type;
        EXPECT_NE(zero, one) << type;
    }
}

// The window is as large as its layout: nothing of its lower row is cut off, and the plot keeps
// its size. The s axis's caption stays legible where a direction member's curve dips below the
// axis under it.
TEST_F(FormNeuroTest, TheWindowHoldsItsPicturesAndTheCurvePassesUnderTheCaption)
{
    FormNeuro w(s);
    w.show();
    EXPECT_EQ(w.size(), QSize(764, 688));
    EXPECT_EQ(w.Picture1->size(), QSize(425, 96));
    for (QWidget* child : {static_cast<QWidget*>(w.Label[28]), static_cast<QWidget*>(w.Image[12]),
                           static_cast<QWidget*>(w.Picture2), static_cast<QWidget*>(w.Picture1)})
        EXPECT_TRUE(w.rect().contains(child->geometry())) << child->objectName().toStdString();

    w.select(6);   // slope direction
    w.select(9);   // (−π/2; π/2]: the curve swings to −π/2, below the axis
    w.select(13);  // piecewise sinusoid
    QLabel* caption = w.Label[17];
    EXPECT_EQ(caption->geometry().right(), 256 + 153 - 1);
    const QImage plot = w.Picture1->pixmap().toImage();
    const QImage shown = w.Picture1->grab().toImage();
    const QColor curve(144, 0, 0);
    int under = 0, over = 0;
    const QRect r = caption->geometry();
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            under += plot.pixelColor(x, y) == curve;
            over += shown.pixelColor(x, y) == curve;
        }
    EXPECT_GT(under, 0) << "the curve passes where the caption stands";
    EXPECT_EQ(over, 0) << "and does not show through its text";
}

TEST_F(FormNeuroTest, NonNegativeBoxChangesCaptionsPictureAndSigmoid)
{
    FormNeuro w(s);
    w.select(17);
    ASSERT_TRUE(w.Check2->isEnabled());
    w.Check2->click();
    EXPECT_FALSE(s.net.NetNonNegative);
    EXPECT_TRUE(w.Option[17]->text().endsWith(QStringLiteral("·sgn(Наклон по y)")));
    EXPECT_TRUE(w.Option[18]->text().endsWith(QStringLiteral("·sgn(Наклон по x)")));
    EXPECT_EQ(s.net.NetActivationKind, 8);
    EXPECT_EQ(w.Image[12]->property("shows").toInt(), 16);
    w.Check2->click();
    EXPECT_TRUE(s.net.NetNonNegative);
    EXPECT_EQ(s.net.NetActivationKind, 2);
    EXPECT_EQ(w.Option[17]->text(), QStringLiteral("Глубина как функ. от цилиндрич. наклона по вертикали               Z = (1 — cos(Наклон по y))"));
}

TEST_F(FormNeuroTest, FieldsAndSwitchesStoreTheUsersChoices)
{
    FormNeuro w(s);
    w.show();
    w.Text1[0]->setText(QStringLiteral("0,004"));
    EXPECT_EQ(s.net.NetStepIntensity[0], static_cast<double>(0.004f));
    typed_entry::leave(w.Text1[0]);
    w.Text1[0]->setText(QStringLiteral("1e-3"));
    EXPECT_EQ(s.net.NetStepIntensity[0], static_cast<double>(0.004f));
    EXPECT_EQ(w.Text1[0]->palette().color(QPalette::Text), QColor(100, 0, 0));
    w.Text3->setText(QStringLiteral("1e-3"));
    EXPECT_EQ(s.net.NetStepBias, 0.001);
    w.Text6->setText(QStringLiteral("0°30'"));
    EXPECT_EQ(s.net.NetTemperature, 0.5f);
    w.Option[20]->click();
    EXPECT_EQ(s.net.NetRegularizationType, 1);
    w.Check1->click();
    EXPECT_TRUE(s.net.NetEightConnected);
    w.Check1->click();
    EXPECT_FALSE(s.net.NetEightConnected);
}

TEST_F(FormNeuroTest, HelpIsOneWindowAndCancelCloses)
{
    auto* w = new FormNeuro(s);
    w->show();
    w->Command5->click();
    FormNeurHelp1* help = w->help();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_EQ(help->windowTitle(), QStringLiteral("Справка о работе модуля распознавания"));
    EXPECT_TRUE(FormNeurHelp1::helpText().startsWith(QStringLiteral("\tОбучение нейросети:\r\n")));
    EXPECT_EQ(FormNeurHelp1::helpText().count(QStringLiteral("\r\n")), 19);
    help->Command1->click();
    EXPECT_FALSE(help->isVisible());
    w->Command5->click();
    EXPECT_EQ(w->help(), help);

    // During a run "Отмена" only lowers the temperature.
    s.net.NetTrainingRunning = true;
    w->Command1->click();
    EXPECT_EQ(s.net.NetTemperature, 0.05f);
    EXPECT_TRUE(w->isVisible());
    s.net.NetTrainingRunning = false;
    s.net.NetFieldsUnfilled = false;
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_FALSE(w->isVisible());
    EXPECT_TRUE(s.net.NetFieldsUnfilled);
    delete w;
}

TEST_F(FormNeuroTest, AProjectInForceIsShownNotReset)
{
    s.net.ProjectPath = "/tmp/some.txp";
    s.net.NetResultType = 3;
    s.net.NetDirectionRange = 0;
    s.net.NetActivationKind = 7;
    s.net.NetRegularizationType = 1;
    s.net.NetEightConnected = true;
    FormNeuro w(s);
    EXPECT_EQ(s.net.NetResultType, 3);
    EXPECT_EQ(s.net.NetDirectionRange, 0);
    EXPECT_EQ(s.net.NetActivationKind, 7);
    EXPECT_EQ(s.net.NetRegularizationType, 1);
    EXPECT_TRUE(w.Option[6]->isChecked());
    EXPECT_TRUE(w.Option[8]->isChecked());
    EXPECT_TRUE(w.Option[16]->isChecked());
    EXPECT_TRUE(w.Check1->isChecked());
}

}  // namespace
