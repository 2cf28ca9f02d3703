#include <QAbstractButton>
#include <QApplication>
#include <algorithm>
#include <vector>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>

#include "tests/ui/live_widgets.h"
#include "engine/app/session.h"
#include "tests/ui/patience.h"
#include "tests/ui/program_font.h"
#include "engine/model/pixel_parameters.h"
#include "engine/pixelinfo/one_pixel.h"
#include "engine/pixelinfo/polar_angle.h"
#include "engine/pixelinfo/pixel_report.h"
#include "tests/ui/typed_entry.h"
#include "ui/core/label_fit.h"
#include "ui/core/modal.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/pixelinfo/FormPolarizInfo2.h"
#include "ui/pixelinfo/FormPolarizInfo6.h"
#include "ui/pixelinfo/PixelChain.h"
#include "ui/pixelinfo/pixel_windows.h"

namespace {

struct Dialog : ::testing::Test {
    sv::Session session;
    int warnings = 0;

    void SetUp() override { session.setDecimalSeparator('.'); }
    std::unique_ptr<FormPolarAngle> open()
    {
        auto d = std::make_unique<FormPolarAngle>(session, session.CurrentObject);
        d->showWarning = [this](const QString&) { ++warnings; };
        d->show();
        return d;
    }
    static void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    static QStringList boxes(FormPolarAngle& d)
    {
        return {d.Text1->text(), d.Text2->text(), d.Text3->text(), d.Text4->text(), d.Text5->text()};
    }
};

TEST_F(Dialog, UnsetAngleIsStoredAtOnceAndTheCloseBoxKeepsIt)
{
    auto d = open();
    EXPECT_EQ(session.current().ObjectPolarizerAngle.inForce(), 0.7853981625);
    EXPECT_TRUE(d->Option1->isChecked());
    EXPECT_FALSE(d->Text1->isEnabled());
    // The question names its object, as the object's windows do.
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Задание угла поляризатора объекта № %1").arg(session.CurrentObject));
    // A variant button takes effect at once; closing keeps it.
    d->Option4->click();
    EXPECT_TRUE(session.options.ComputeWithout90Frame);
    d->close();
    EXPECT_EQ(session.current().ObjectPolarizerAngle.inForce(), 0.7853981625);
    EXPECT_TRUE(session.options.ComputeWithout90Frame);
}

// The two variants' formulas stand either side of the etched divider at x = 189: the widest piece,
// the left Δ's radicand, ends before it in the program's face rather than under the right-hand Δ.
TEST_F(Dialog, FormulasKeepToTheirColumns)
{
    auto d = open();
    const QStringList left = {"Label9", "Label19", "Label10", "Label11", "Label38", "Label37", "Label12", "Label21",
                              "Label22", "Label23", "Label24", "Label32", "Label26", "Label25", "Label20"};
    const QStringList right = {"Label13", "Label17", "Label18", "Label14", "Label15", "Label16", "Label27",
                               "Label28", "Label29", "Label30", "Label34", "Label31", "Label33", "Label35"};
    for (const QStringList* column : {&left, &right})
        for (const QString& name : *column) {
            const QLabel* l = d->findChild<QLabel*>(name);
            ASSERT_TRUE(l) << name.toStdString();
            const QRect text = labelTextRect(l);
            if (column == &left) EXPECT_LT(text.right(), 189) << name.toStdString() << " «" << l->text().toStdString() << "»";
            else EXPECT_GT(text.left(), 190) << name.toStdString() << " «" << l->text().toStdString() << "»";
            EXPECT_LE(text.right(), d->width() - 1) << name.toStdString();
        }
}

// Typing into each box rewrites the others from the folded angle; OK stores it.
TEST_F(Dialog, TypedAnglesUpdateEveryBox)
{
    struct Case {
        const char* box;
        const char* typed;
        QStringList shown;  // Text1 … Text5 afterwards
        double stored;
        int warnings;
    } cases[] = {
        {"Text1", "2", {"2", "-65.408", "-65", "24", "30"}, 2 - 3.14159265, 0},
        {"Text2", "100", {"-1.3962634", "100", "-80", "0", "0"}, 100.0 / 180 * 3.14159265 - 3.14159265, 0},
        {"Text2", "45.5", {"0.79412480875", "45.5", "45", "30", "0"}, 45.5 / 180 * 3.14159265, 0},
        // Whole degrees show the decimal the program's π gives them, not a double's binary noise.
        {"Text2", "1", {"0.0174532925", "1", "1", "0", "0"}, 0.0174532925, 0},
        {"Text2", "135", {"-0.7853981625", "135", "-45", "0", "0"}, -0.7853981625, 0},
        {"Text2", "270", {"1.570796325", "270", "90", "0", "0"}, 1.570796325, 0},
        {"Text2", "180", {"0.0000", "180", "0", "0", "0"}, 0, 0},
        {"Text2", "45°30'", {"0.79412480875", "45°30'", "45", "30", "0"}, 45.5 / 180 * 3.14159265, 0},
        {"Text1", "0", {"0", "0", "0", "0", "0"}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        warnings = 0;
        session.current().ObjectPolarizerAngle = 0.3;  // opens on the typed-angle button
        auto d = open();
        ASSERT_TRUE(d->Option2->isChecked());
        type(d->findChild<QLineEdit*>(QString::fromLatin1(c.box)), QString::fromUtf8(c.typed));
        EXPECT_EQ(boxes(*d), c.shown);
        EXPECT_EQ(warnings, c.warnings);
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        EXPECT_NEAR(session.current().ObjectPolarizerAngle.inForce().value_or(sv::kPolarizerAngleNotSet), c.stored, 1e-9);
    }
}

// The radian box shows the angle in force in a text that reads back as it: retyping what it shows
// keeps the angle. 90° is the fold's bound, which four decimals showed as 1.5708 and which, retyped,
// folded to −90°; the preset that an unset angle takes is kept by «Задайте другой угол:» alike.
TEST_F(Dialog, RetypingTheRadianBoxKeepsTheAngle)
{
    const struct {
        const char* box;
        const char* typed;
        const char* degrees;  // Text2 afterwards, retyped or not
    } cases[] = {
        {"Text2", "90", "90"}, {"Text2", "-90", "-90"}, {"Text2", "45.5", "45.500"}, {"Text3", "89", "89.189"},  // with the minutes and seconds of 0.3 rad
        {"Text2", "0.001", "0.001"}, {"Text1", "2", "-65.408"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " " + c.typed);
        session.current().ObjectPolarizerAngle = 0.3;
        auto d = open();
        type(d->findChild<QLineEdit*>(QString::fromLatin1(c.box)), QString::fromUtf8(c.typed));
        const double angle = d->EditedAngle;
        const QString shown = d->Text1->text();
        type(d->Text2, QStringLiteral("1"));  // another angle between
        type(d->Text1, shown);
        EXPECT_EQ(d->EditedAngle, angle) << shown.toStdString();
        EXPECT_EQ(d->Text2->text(), QString::fromUtf8(c.degrees)) << shown.toStdString();
        QTest::mouseClick(d->Command1, Qt::LeftButton);
        EXPECT_EQ(session.current().ObjectPolarizerAngle.inForce(), angle);
    }
    // 90° is the fold's bound itself.
    session.current().ObjectPolarizerAngle = 0.3;
    auto d = open();
    type(d->Text2, QStringLiteral("90"));
    EXPECT_EQ(d->Text1->text(), QStringLiteral("1.570796325"));
    EXPECT_EQ(d->Text1->cursorPosition(), 0) << "the text's beginning in view in the narrow box";
    d->close();
    // An unset angle takes the preset; choosing «Задайте другой угол:» reads the radian box, and
    // keeps the preset.
    session.current().ObjectPolarizerAngle = sv::kPolarizerAngleNotSet;
    auto e = open();
    e->Option2->click();
    EXPECT_EQ(e->EditedAngle, sv::kPolarizerPreset);
    EXPECT_EQ(e->Text2->text(), QStringLiteral("45"));
}

TEST_F(Dialog, DegreeMinuteSecondBoxesAndTheDial)
{
    session.current().ObjectPolarizerAngle = 0.3;
    auto d = open();
    type(d->Text3, "30");
    type(d->Text4, "15");
    type(d->Text5, "0");
    EXPECT_EQ(d->Text2->text(), QStringLiteral("30.25"));
    EXPECT_EQ(d->Text1->text(), QStringLiteral("0.527962098125"));
    // The dial rises to the right for a positive angle.
    EXPECT_LT(d->dial.white[0], d->dial.white[2]);
    EXPECT_GT(d->dial.white[1], d->dial.white[3]);
    // Minutes above 60 carry into the degrees once the user leaves the box, so the boxes show the
    // stored angle; while typing, the box keeps what was typed.
    type(d->Text3, "45");
    type(d->Text4, "90");
    EXPECT_EQ(d->Text2->text(), QStringLiteral("46.5"));
    EXPECT_EQ(d->Text4->text(), QStringLiteral("90"));
    typed_entry::leave(d->Text4);
    EXPECT_EQ(d->Text2->text(), QStringLiteral("46.5"));
    EXPECT_EQ(d->Text3->text(), QStringLiteral("46"));
    EXPECT_EQ(d->Text4->text(), QStringLiteral("30"));
    // Nothing recognised: the box turns pink and the angle stays.
    type(d->Text3, "x");
    type(d->Text4, "y");
    const double before = d->EditedAngle;
    type(d->Text5, "z");
    EXPECT_EQ(d->Text5->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_EQ(d->EditedAngle, before);
    // The boxes are read together: digits in one box do not make letters in another an angle.
    type(d->Text5, "5");
    EXPECT_EQ(d->Text5->palette().color(QPalette::Base), QColor(255, 192, 192));
    EXPECT_EQ(d->EditedAngle, before);
    // Once the joined text is an angle, every box of it is released.
    type(d->Text3, "0");
    type(d->Text4, "0");
    for (QLineEdit* box : {d->Text3, d->Text4, d->Text5})
        EXPECT_NE(box->palette().color(QPalette::Base), QColor(255, 192, 192)) << box->objectName().toStdString();
    EXPECT_NEAR(d->EditedAngle, 5.0 / 3600 / 180 * 3.14159265, 1e-9);
    // An emptied radian box changes nothing.
    const double kept = d->EditedAngle;
    type(d->Text1, "");
    EXPECT_EQ(d->EditedAngle, kept);
}

// Negative angles are shown in the degree, minute and second boxes as they are: the sign before the
// degrees, the magnitude broken down (−10.99972° is −10° 59' 59", not a degree further out), and a
// box edited moves the angle by that box's unit only, keeping its sign.
TEST_F(Dialog, NegativeAnglesShowInTheDegreeBoxesAsTheyAre)
{
    session.current().ObjectPolarizerAngle = 0.3;
    auto d = open();
    const auto degreesOf = [&] { return d->EditedAngle / 3.14159265 * 180; };
    type(d->Text2, "-10.99972");
    EXPECT_EQ(boxes(*d).mid(2), (QStringList{"-10", "59", "59"}));
    type(d->Text5, "58");
    EXPECT_NEAR(degreesOf(), -(10 + 59 / 60.0 + 58 / 3600.0), 1e-5);
    EXPECT_EQ(d->Text2->text(), QStringLiteral("-10.999"));
    type(d->Text2, "-45.99999");
    EXPECT_EQ(boxes(*d).mid(2), (QStringList{"-46", "0", "0"}));
    type(d->Text2, "-0.5");
    EXPECT_EQ(boxes(*d).mid(2), (QStringList{"-0", "30", "0"}));
    type(d->Text4, "15");
    EXPECT_NEAR(degreesOf(), -0.25, 1e-6);
    // The radian box's angle too: −0.5 rad is −28° 38' 52".
    type(d->Text1, "-0.5");
    EXPECT_EQ(boxes(*d).mid(1), (QStringList{"-28.648", "-28", "38", "52"}));
    type(d->Text4, "37");
    EXPECT_NEAR(degreesOf(), -(28 + 37 / 60.0 + 52 / 3600.0), 1e-5);
}

// A number too large to store is refused as a text without digits is: the box turns pink and the
// angle stays (it is not read as 0).
TEST_F(Dialog, ANumberTooLargeToStoreLeavesTheAngle)
{
    session.current().ObjectPolarizerAngle = 0.3;
    auto d = open();
    type(d->Text2, "30");
    typed_entry::leave(d->Text2);
    const double before = d->EditedAngle;
    const QString tooLarge[] = {QStringLiteral("4") + QString(38, QLatin1Char('0')), QString(400, QLatin1Char('9')),
                                QStringLiteral("-4") + QString(38, QLatin1Char('0'))};
    for (QLineEdit* box : {d->Text2, d->Text3})
        for (const QString& typed : tooLarge) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + typed.left(8).toStdString());
            box->setText(typed);
            EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 192, 192));
            EXPECT_EQ(d->EditedAngle, before);
        }
}

TEST_F(Dialog, PresetsReopenOnTheirButtons)
{
    session.current().ObjectPolarizerAngle = 0.3;
    {
        auto d = open();
        type(d->Text2, "45");
        QTest::mouseClick(d->Command1, Qt::LeftButton);
    }
    EXPECT_EQ(session.current().ObjectPolarizerAngle.inForce(), 0.7853981625);
    {
        auto d = open();
        EXPECT_TRUE(d->Option1->isChecked());
        EXPECT_FALSE(d->Text2->isEnabled());
        EXPECT_EQ(boxes(*d), (QStringList{"0.7853981625", "45", "45", "0", "0"}));
        d->Option3->click();
        d->Option5->click();
        QTest::mouseClick(d->Command1, Qt::LeftButton);
    }
    EXPECT_EQ(session.current().ObjectPolarizerAngle.inForce(), -0.7853981625);
    EXPECT_FALSE(session.options.ComputeWithout90Frame);
    auto d = open();
    EXPECT_TRUE(d->Option3->isChecked());
    EXPECT_TRUE(d->Option5->isChecked());
    // A stored 0.7854 is not the preset: it opens on the typed-angle button.
    session.current().ObjectPolarizerAngle = 0.7854;
    auto e = open();
    EXPECT_TRUE(e->Option2->isChecked());
}

// An angle typed before opens the dialog on its boxes with the keyboard in the first of them: a
// number typed as soon as it shows replaces the radian box's, Tab carries one into the degree box,
// and Return stores it. A preset in force keeps the boxes closed: digits typed change nothing.
TEST_F(Dialog, AnAngleTypedAsItShowsGoesToTheBoxes)
{
    const struct {
        const char* what;
        double before;
        std::vector<QString> keys;  // texts typed; "\t" a Tab
        double stored;
    } cases[] = {
        {"radians", 0.3, {"1.2"}, 1.2},
        {"degrees after Tab", 0.3, {"\t", "30"}, 30 * 3.14159265358979323846 / 180},
        {"negative degrees after Tab", -0.2, {"\t", "-60"}, -60 * 3.14159265358979323846 / 180},
        {"preset", sv::kPolarizerPreset, {"0.5", "\t", "30"}, sv::kPolarizerPreset},
        {"minus the preset", -sv::kPolarizerPreset, {"0.5"}, -sv::kPolarizerPreset},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        session.current().ObjectPolarizerAngle = c.before;
        auto d = open();
        d->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get(), svtest::kPatienceMs));
        QWindow* typedInto = d->windowHandle();
        for (const QString& k : c.keys) {
            if (k == QStringLiteral("\t")) QTest::keyClick(typedInto, Qt::Key_Tab);
            else for (const QChar ch : k) QTest::keyClick(typedInto, ch.toLatin1());
        }
        QTest::keyClick(typedInto, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible()) << "Return answers the dialog";
        ASSERT_TRUE(session.current().ObjectPolarizerAngle.inForce());
        EXPECT_NEAR(*session.current().ObjectPolarizerAngle.inForce(), c.stored, 1e-8);
    }
}

// A click on «Задайте другой угол:» with 0 in the radian box shows one warning: the focus that the
// warning box takes from the button is no move within the dialog, so the button's check does not
// run again; a move to another control of the dialog still runs it.
TEST_F(Dialog, ZeroAngleWarnsOnceForOneClickOnTheTypedAngleButton)
{
    modal::setNonBlocking(true);
    session.current().ObjectPolarizerAngle = 0.0;  // opens on the typed-angle button, the radian box at 0
    FormPolarAngle d(session, session.CurrentObject);
    d.show();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, svtest::kPatienceMs));
    ASSERT_TRUE(d.Option2->isChecked());
    ASSERT_EQ(d.Text1->text(), QStringLiteral("0.0000"));
    const auto warningsShown = [&] {
        QList<QMessageBox*> shown;
        for (QMessageBox* box : d.findChildren<QMessageBox*>())
            if (box->isVisible() && box->windowTitle() == QStringLiteral("Внимание!")) shown << box;
        return shown;
    };
    ASSERT_TRUE(warningsShown().isEmpty());
    QTest::mouseClick(d.Option2, Qt::LeftButton, {}, QPoint(6, d.Option2->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(warningsShown().size(), 1);
    for (QMessageBox* box : svtest::live(warningsShown())) box->close();
    QApplication::setActiveWindow(&d);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d, svtest::kPatienceMs));
    ASSERT_EQ(QApplication::focusWidget(), d.Option2);
    // Tab leaves the button for the radian box: its check runs once more.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), d.Option2);
    EXPECT_EQ(warningsShown().size(), 1);
    for (QMessageBox* box : svtest::live(warningsShown())) box->close();
    modal::setNonBlocking(false);
}

sv::PixelReport reportOf(std::vector<float> I)
{
    sv::PixelLine line;
    line.intensities = std::move(I);
    return *sv::pixelReport(sv::onePixelObject(line, sv::kFullScale8), sv::PixelReportOptions{});
}

TEST(EllipsometricWindow, NotSetThenSetThroughItsButton)
{
    sv::Session session;
    session.setDecimalSeparator('.');
    FormPolarizInfo6 w(&session);
    const auto text = [&](const char* n) { return w.findChild<QLabel*>(QString::fromLatin1(n))->text(); };
    w.render(reportOf({100, 150, 100, 50}), 1);
    w.show();
    EXPECT_EQ(text("Label1"), QStringLiteral("Эллипсометрические параметры пикселя (1 ; 1)"));
    EXPECT_EQ(text("Label16"), QStringLiteral("Угол поляризатора не задан"));
    EXPECT_EQ(text("Label21"), QStringLiteral("= ?"));
    EXPECT_TRUE(w.findChild<QLabel*>(QStringLiteral("Label39"))->isVisible());
    EXPECT_EQ(w.Command3->text(), QStringLiteral("Задать угол поляризатора"));

    // The dialog stores the preset on opening; OK keeps it, and both columns are worked out.
    w.runAngleDialog = [](FormPolarAngle& d) { QTest::mouseClick(d.Command1, Qt::LeftButton); };
    QTest::mouseClick(w.Command3, Qt::LeftButton);
    EXPECT_EQ(text("Label16"), QStringLiteral("Угол поляризатора = 0.785рад. = 45.000°"));
    EXPECT_EQ(text("Label21"), QStringLiteral("= 0.785 рад. = 45.000°"));
    EXPECT_EQ(text("Label22"), QStringLiteral("= 0.785 рад. = 45.000°"));
    EXPECT_EQ(text("Label91"), QStringLiteral("= ±1.047 рад. = ±60.000°"));
    EXPECT_EQ(text("Label4"), QStringLiteral("= 0.500"));
    EXPECT_FALSE(w.findChild<QLabel*>(QStringLiteral("Label39"))->isVisible());
    EXPECT_EQ(w.Command3->text(), QStringLiteral("Изменить угол поляризатора"));
}

// A four-frame object of two pixels: (1 ; 1) an ordinary state, (2 ; 1) one outside the
// Poincaré ball (degree of linear polarization √2).
sv::ImageObject twoPixelObject()
{
    sv::ImageObject o;
    o.ObjectWidth = 2;
    o.ObjectHeight = 1;
    o.ObjectFrameCount = 4;
    o.table.reset(2, 1);
    const float I[2][4] = {{120, 106, 92, 100}, {200, 200, 0, 0}};
    for (int x = 1; x <= 2; ++x) {
        o.table.at(x, 1, sv::PlaneI0) = I[x - 1][0];
        o.table.at(x, 1, sv::PlaneI45) = I[x - 1][1];
        o.table.at(x, 1, sv::PlaneI90) = I[x - 1][2];
        o.table.at(x, 1, sv::PlaneI135) = I[x - 1][3];
    }
    o.table.at(2, 1, sv::PlaneStatus) = 11;
    o.ObjectPointY = 1;
    return o;
}

// A left click as the window system delivers it: at a point of the window, to whatever control
// lies there.
void clickAt(QWidget* window, QPoint p)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, p);
    QCoreApplication::processEvents();
}
QPoint centreOf(const QWidget* w) { return w->mapTo(w->window(), w->rect().center()); }

// Every button of every window of the chain takes a press at its middle, for an ordinary pixel and
// for one outside the ball: "next" leads round the chain (through 2B for the second), "hide" and
// the hide box hide.
TEST(PixelWindowButtons, EveryButtonAnswersARealPressInEachCase)
{
    PixelChain chain;
    registerPixelWindows(chain);
    sv::ImageObject o = twoPixelObject();
    using S = PixelChain::Step;
    const std::vector<S> ordinary = {S::Window1, S::Window2, S::Window3, S::Window4, S::Window5, S::Window6, S::Window1};
    const std::vector<S> outside = {S::Window1, S::Window2, S::Window2B, S::Window3, S::Window4, S::Window5, S::Window6,
                                    S::Window1};
    for (int x = 1; x <= 2; ++x) {
        SCOPED_TRACE(x);
        o.ObjectPointX = x;
        ASSERT_TRUE(chain.setPixel(o, sv::PixelReportOptions{}));
        const std::vector<S>& path = x == 2 ? outside : ordinary;
        chain.open(std::nullopt, false);
        for (std::size_t i = 0; i + 1 < path.size(); ++i) {
            ASSERT_EQ(chain.visibleStep(), path[i]);
            QWidget* w = chain.window(path[i]);
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w, svtest::kPatienceMs));
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
                if (b->isVisible()) {
                    EXPECT_EQ(w->childAt(w->mapFromGlobal(b->mapToGlobal(b->rect().center()))), b)
                        << path[i] << " " << b->objectName().toStdString() << " «" << b->text().toStdString() << "»";
                }
            // Hide, show again, then step on.
            clickAt(w, centreOf(w->findChild<QPushButton*>(QStringLiteral("Command2"))));
            EXPECT_FALSE(w->isVisible()) << path[i];
            w->show();
            clickAt(w, centreOf(w->findChild<QWidget*>(path[i] == S::Window5 ? QStringLiteral("Picture5")
                                                                               : QStringLiteral("Picture3"))));
            EXPECT_FALSE(w->isVisible()) << path[i];
            w->show();
            clickAt(w, centreOf(w->findChild<QPushButton*>(QStringLiteral("Command1"))));
            EXPECT_FALSE(w->isVisible()) << path[i];
        }
        EXPECT_EQ(chain.visibleStep(), path.back());
        chain.hideAll();
    }
}

// A background point of a window: no control lies there.
QPoint backgroundPoint(QWidget* w)
{
    for (int y = 30; y < w->height() - 30; y += 7)
        for (int x = 30; x < w->width() - 30; x += 7)
            if (!w->childAt(QPoint(x, y))) return QPoint(x, y);
    return QPoint(-1, -1);
}

// Windows 2 and 2B: a click on the background hides the window, a press that moves drags it.
TEST(EllipseWindowChain, BackgroundClickHidesAndAPressThatMovesDrags)
{
    PixelChain chain;
    registerPixelWindows(chain);
    sv::ImageObject o = twoPixelObject();
    o.ObjectPointX = 2;
    ASSERT_TRUE(chain.setPixel(o, sv::PixelReportOptions{}));
    for (PixelChain::Step step : {PixelChain::Window2, PixelChain::Window2B}) {
        SCOPED_TRACE(step);
        chain.open(std::nullopt, false);
        chain.stepFrom(PixelChain::Window1);
        if (step == PixelChain::Window2B) chain.stepFrom(PixelChain::Window2);
        ASSERT_EQ(chain.visibleStep(), step);
        QWidget* w = chain.window(step);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w, svtest::kPatienceMs));
        const QPoint p = backgroundPoint(w);
        ASSERT_GE(p.x(), 0);
        const QPoint before = w->pos();
        QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, p);
        QTest::mouseMove(w->windowHandle(), p + QPoint(40, 25));
        QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, p);  // the window came along with the pointer
        EXPECT_TRUE(w->isVisible());
        EXPECT_EQ(w->pos(), before + QPoint(40, 25));
        clickAt(w, p);
        EXPECT_FALSE(w->isVisible());
        // A right click does neither.
        w->show();
        QTest::mouseClick(w->windowHandle(), Qt::RightButton, {}, p);
        EXPECT_TRUE(w->isVisible());
        chain.hideAll();
    }
}

// Window 2B's diagram names its origin with one "0" (Label57, at the axis); the ±2ε is drawn in
// the sector, and window 2's limiting-angle note reads "tg(ε)" without a gap.
TEST(EllipseWindowChain, OutsideTheBallLabelsOfTheDiagramAndTheNote)
{
    sv::testing::ProgramFont font;
    PixelChain chain;
    registerPixelWindows(chain);
    sv::ImageObject o = twoPixelObject();
    o.ObjectPointX = 2;
    ASSERT_TRUE(chain.setPixel(o, sv::PixelReportOptions{}));
    chain.open(std::nullopt, false);
    chain.stepFrom(PixelChain::Window1);
    QWidget* two = chain.window(PixelChain::Window2);
    QWidget* twoB = chain.window(PixelChain::Window2B);
    const QWidget* p4 = twoB->findChild<QWidget*>(QStringLiteral("Picture4"));
    EXPECT_FALSE(p4->findChild<QLabel*>(QStringLiteral("Label62")));
    const QLabel* origin = p4->findChild<QLabel*>(QStringLiteral("Label57"));
    ASSERT_TRUE(origin);
    EXPECT_EQ(origin->text(), QStringLiteral("0"));
    EXPECT_EQ(origin->pos(), QPoint(8, 59));
    for (const QLabel* l : p4->findChildren<QLabel*>()) EXPECT_FALSE(l->text().contains(QChar(0x03B5))) << l->objectName().toStdString();
    // Window 2 keeps its ±2ε label and its own "0".
    EXPECT_EQ(two->findChild<QLabel*>(QStringLiteral("Label57"))->text(), QStringLiteral("±2ε"));
    EXPECT_TRUE(two->findChild<QLabel*>(QStringLiteral("Label62")));

    const QLabel* sentence = two->findChild<QLabel*>(QStringLiteral("Label58"));
    const QLabel* epsilon = two->findChild<QLabel*>(QStringLiteral("Label60"));
    const QLabel* close = two->findChild<QLabel*>(QStringLiteral("Label61"));
    ASSERT_TRUE(sentence->isVisible());
    const int end = sentence->x() + std::min(sentence->width(), sentence->fontMetrics().horizontalAdvance(sentence->text()));
    EXPECT_EQ(epsilon->x(), end);
    EXPECT_EQ(close->x(), epsilon->x() + epsilon->fontMetrics().horizontalAdvance(epsilon->text()));
    chain.hideAll();
}

// Window 2 leads to 2B for a state outside the Poincaré ball and to window 3 otherwise.
TEST(EllipseWindowChain, NextStepFollowsTheCase)
{
    PixelChain chain;
    registerPixelWindows(chain);
    sv::ImageObject o = twoPixelObject();
    for (int x = 1; x <= 2; ++x) {
        o.ObjectPointX = x;
        ASSERT_TRUE(chain.setPixel(o, sv::PixelReportOptions{}));
        chain.open(std::nullopt, false);
        chain.stepFrom(PixelChain::Window1);
        ASSERT_EQ(chain.visibleStep(), PixelChain::Window2);
        QWidget* two = chain.window(PixelChain::Window2);
        EXPECT_EQ(two->findChild<QPushButton*>(QStringLiteral("Command1"))->text(),
                  x == 2 ? QStringLiteral("К окну параметров 2Б") : QStringLiteral("К 3 окну параметров"));
        QTest::mouseClick(two->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
        EXPECT_EQ(chain.visibleStep(), x == 2 ? PixelChain::Window2B : PixelChain::Window3);
        if (x == 2) {
            QWidget* twoB = chain.window(PixelChain::Window2B);
            EXPECT_TRUE(twoB->findChild<QWidget*>(QStringLiteral("Picture4"))->isVisible());
            EXPECT_EQ(chain.window(PixelChain::Window3)->findChild<QLabel*>(QStringLiteral("Label22"))->text(),
                      QStringLiteral("M — неизвестна"));
            QTest::mouseClick(twoB->findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
            EXPECT_EQ(chain.visibleStep(), PixelChain::Window3);
        }
        chain.hideAll();
    }
}

}  // namespace
