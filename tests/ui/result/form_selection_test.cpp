#include "tests/ui/typed_entry.h"
#include "ui/result/FormSelection.h"

#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>
#include <QPointer>
#include <QPushButton>
#include <functional>

namespace {

struct ShapeDialog : ::testing::Test {
    sv::Session session;
    void SetUp() override
    {
        session.resetToStartup();
        session.CurrentObject = 3;
        auto& o = session.current();
        o.ObjectPointX = 10;
        o.ObjectPointY = 20;
        o.ObjectCornerX = 49;
        o.ObjectCornerY = 59;
        o.ObjectSelectionKind = sv::SelectionRectangle;
    }
};

TEST_F(ShapeDialog, OpensWithThePlaneAndTheSelectionSize)
{
    FormSelection f(session, session.CurrentObject);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Уточнение формы объекта № %1").arg(session.CurrentObject));
    auto* label7 = f.findChild<QLabel*>("Label7");
    ASSERT_NE(label7, nullptr);
    EXPECT_EQ(label7->text(), QStringLiteral("Размеры выделения 40x40"));
    EXPECT_TRUE(f.findChild<QRadioButton*>("Option3")->isChecked());
    EXPECT_EQ(f.findChild<QLineEdit*>("Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(f.findChild<QRadioButton*>("Option1")->text(), QStringLiteral("вертикально расположенного цилиндра"));
    EXPECT_EQ(f.line5().x2, 64.0f);
}

// The values go to the object whose selection opened the dialog, whichever object is current.
TEST_F(ShapeDialog, TypedSlopeAndDirectionAreStoredInTheDialogsObject)
{
    FormSelection f(session, 3);
    session.CurrentObject = 1;
    auto own = [&]() -> sv::ImageObject& { return session.object(3); };
    auto* text1 = f.findChild<QLineEdit*>("Text1");
    auto* text2 = f.findChild<QLineEdit*>("Text2");
    text1->clear();
    QTest::keyClicks(text1, "45");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 45.0f);
    EXPECT_NEAR(f.line1().x1, 15.0, 0.1);
    EXPECT_NEAR(f.line1().y2, 41.0, 0.1);
    text1->setText("270");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 89.99f);
    typed_entry::leave(text1);
    // A text without digits turns dark red and keeps the value.
    text1->setText("");
    EXPECT_EQ(text1->palette().color(QPalette::Text), QColor(100, 0, 0));
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 89.99f);
    text1->setText("-200");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, -20.0f);
    EXPECT_NE(text1->palette().color(QPalette::Text), QColor(100, 0, 0));
    // Degrees and minutes, and the other decimal separator.
    text1->setText("12°30'");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 12.5f);
    text1->setText("2,5");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 2.5f);
    // Ten typed digits are beyond the angles typed (10000° at most): refused, the slope of before.
    typed_entry::leave(text1);
    text1->setText("4300000045");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 2.5f);
    EXPECT_EQ(text1->palette().color(QPalette::Text), QColor(100, 0, 0));
    text1->setText("10000");
    EXPECT_FLOAT_EQ(own().ObjectPlaneSlope, 100.0f);  // 10000 − 55·180

    text2->setText("450");
    EXPECT_FLOAT_EQ(own().ObjectSlopeDirection, 90.0f);
    EXPECT_EQ(f.line5().x2, 32.0f);
    EXPECT_EQ(f.line5().y2, 0.0f);
    text2->setText("-90");
    EXPECT_FLOAT_EQ(own().ObjectSlopeDirection, 270.0f);
    EXPECT_EQ(f.line5().y2, 64.0f);
    // The current object keeps its values.
    EXPECT_FLOAT_EQ(session.object(1).ObjectPlaneSlope, 0.0f);
    EXPECT_FLOAT_EQ(session.object(1).ObjectSlopeDirection, 0.0f);
}

// A number too large to store turns the box dark red and keeps the value, as a text without
// digits does; it is not read as 0.
TEST_F(ShapeDialog, ANumberTooLargeToStoreKeepsTheSlopeAndDirection)
{
    FormSelection f(session, 3);
    auto* text1 = f.findChild<QLineEdit*>("Text1");
    auto* text2 = f.findChild<QLineEdit*>("Text2");
    text1->setText("30");
    text2->setText("60");
    typed_entry::leave(text1);
    typed_entry::leave(text2);
    const QString tooLarge[] = {QStringLiteral("4") + QString(38, QLatin1Char('0')), QString(400, QLatin1Char('9')),
                                QStringLiteral("-4") + QString(38, QLatin1Char('0'))};
    for (QLineEdit* box : {text1, text2})
        for (const QString& typed : tooLarge) {
            SCOPED_TRACE(box->objectName().toStdString() + " " + typed.left(8).toStdString());
            box->setText(typed);
            EXPECT_EQ(box->palette().color(QPalette::Text), QColor(100, 0, 0));
            EXPECT_FLOAT_EQ(session.object(3).ObjectPlaneSlope, 30.0f);
            EXPECT_FLOAT_EQ(session.object(3).ObjectSlopeDirection, 60.0f);
        }
}

TEST_F(ShapeDialog, CylindersGreyThePictogramsAndSetTheKind)
{
    FormSelection f(session, session.CurrentObject);
    auto* option1 = f.findChild<QRadioButton*>("Option1");
    auto* option2 = f.findChild<QRadioButton*>("Option2");
    auto* option3 = f.findChild<QRadioButton*>("Option3");
    QTest::mouseClick(option1, Qt::LeftButton);
    EXPECT_EQ(session.current().ObjectSelectionKind, sv::SelectionVerticalCylinder);
    EXPECT_FALSE(f.findChild<QLineEdit*>("Text1")->isEnabled());
    EXPECT_NE(f.pictogramColour(), QColor(Qt::black));
    QTest::mouseClick(option2, Qt::LeftButton);
    EXPECT_EQ(session.current().ObjectSelectionKind, sv::SelectionHorizontalCylinder);
    QTest::mouseClick(option3, Qt::LeftButton);
    EXPECT_EQ(session.current().ObjectSelectionKind, sv::SelectionRectangle);
    EXPECT_TRUE(f.findChild<QLineEdit*>("Text2")->isEnabled());
    EXPECT_EQ(f.pictogramColour(), QColor(Qt::black));
}

// The question is of the rectangle it was asked about, a plane or a cylinder as the question
// itself sets it. Once that rectangle is no longer the selection, replaced where the question did
// not see it go (a project, a computation's chosen point), an answer changes nothing: the question
// goes unanswered, and the next rectangle asks again.
TEST_F(ShapeDialog, AnAnswerAfterItsRectangleWasReplacedChangesNothing)
{
    sv::ImageObject& o = session.object(3);
    const struct {
        const char* name;
        std::function<void()> replace;
    } cases[] = {
        {"moved", [&] { o.ObjectPointX = 11, o.ObjectCornerX = 50; }},
        {"another corner", [&] { o.ObjectCornerY = 60; }},
        {"a sphere", [&] { o.ObjectSelectionKind = sv::SelectionEllipse; }},
        {"a point", [&] { o.ObjectSelectionKind = sv::SelectionPoint, o.ObjectCornerX = 10, o.ObjectCornerY = 20; }},
        {"the whole image", [&] { o.ObjectSelectionKind = sv::SelectionWholeImage; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        o.ObjectAskShape = true;
        o.ObjectPlaneSlope = 5.0f;
        QPointer<FormSelection> f = new FormSelection(session, 3);
        f->setAttribute(Qt::WA_DeleteOnClose);
        f->show();
        ASSERT_TRUE(f->selectionStands());
        c.replace();
        const sv::SelectionGeometry replaced = o;
        EXPECT_FALSE(f->selectionStands());
        f->Option1->click();
        if (f) f->Text1->setText(QStringLiteral("30"));
        if (f) f->Command1->click();
        EXPECT_TRUE(!f || !f->isVisible());
        EXPECT_EQ(o.ObjectSelectionKind, replaced.ObjectSelectionKind);
        EXPECT_EQ(o.ObjectCornerX, replaced.ObjectCornerX);
        EXPECT_FLOAT_EQ(o.ObjectPlaneSlope, 5.0f);
        EXPECT_TRUE(o.ObjectAskShape);
        delete f;
    }
    // Asked again when its object comes back to the front after its rectangle went, it is gone.
    SetUp();
    o.ObjectAskShape = true;
    QPointer<FormSelection> back = new FormSelection(session, 3);
    back->setAttribute(Qt::WA_DeleteOnClose);
    back->ask();
    ASSERT_TRUE(back->isVisible());
    back->hide();
    o.ObjectCornerX = 30;
    back->ask();
    EXPECT_TRUE(back.isNull() || !back->isVisible());
    EXPECT_TRUE(o.ObjectAskShape);
    delete back;

    // Its own answers keep it: a cylinder and the plane again, then «ОК».
    SetUp();
    o.ObjectAskShape = true;
    FormSelection f(session, 3);
    f.show();
    f.Option2->click();
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionHorizontalCylinder);
    EXPECT_TRUE(f.selectionStands());
    f.Option3->click();
    f.Text1->setText(QStringLiteral("30"));
    EXPECT_FLOAT_EQ(o.ObjectPlaneSlope, 30.0f);
    f.Command1->click();
    EXPECT_EQ(o.ObjectSelectionKind, sv::SelectionRectangle);
    EXPECT_FALSE(o.ObjectAskShape);
}

}  // namespace
