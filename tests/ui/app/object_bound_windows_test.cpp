// Two computed objects of different sizes, one of four frames and one of six: every window and
// dialog shows and changes the object it names, whichever object is made current between steps.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "ui/analysis/FormAnaliz.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/IndicatorPanel.h"
#include "ui/app/commands/analysis_menu.h"
#include "ui/app/commands/gradation_run.h"
#include "ui/core/PictureBox.h"
#include "ui/frames/FormChild.h"
#include "ui/result/FormChildResult.h"
#include "ui/result/FormSelection.h"

namespace {

TEST_F(ObjectBoundWindows, EveryWindowShowsAndChangesTheObjectItNames)
{
    sv::Session& s = w->session();
    // Object 1: four frames, 12 x 9; object 2: six frames, 20 x 14. Each computation chooses its
    // worst pixel: the selection's coordinates name it and the panel shows its values, not those
    // of a pixel read out before.
    computeCurrent(12, 9, 4, 3, 5, 3);
    hover(1, 2, 2);
    EXPECT_EQ(panel().Label10->text(), QStringLiteral("X:  2"));
    w->setNewObjectEnabled(true);
    w->menuitem_New_Click();
    ASSERT_EQ(s.CurrentObject, 2);
    computeCurrent(20, 14, 6, 2, 9, 7);
    ASSERT_EQ(s.object(2).ObjectFrameCount, 6);
    for (auto [n, text] : {std::pair{1, "5 ; 3"}, std::pair{2, "9 ; 7"}})
        EXPECT_EQ(result(n)->Text1->text(), QString::fromLatin1(text)) << n;
    EXPECT_EQ(panel().Label10->text(), QStringLiteral("X:  9"));
    EXPECT_EQ(panel().Label11->text(), QStringLiteral("Y:  7"));
    EXPECT_TRUE(panel().Label16->text().startsWith(QStringLiteral("Интенсивность = ")));

    // A source tile writes only its coordinates: the values of the pixel read out before go.
    FormChild* src1 = w->sourceWindow(1, false);
    ASSERT_NE(src1, nullptr);
    w->mdi()->setActiveSubWindow(w->subWindowFor(src1));
    QTest::mouseMove(src1->Picture5[0], QPoint(4, 4));
    EXPECT_TRUE(panel().Label10->text().endsWith(QStringLiteral(":  2")));
    EXPECT_EQ(panel().Label16->text(), QStringLiteral("Интенсивность:"));
    EXPECT_EQ(panel().Label1->text(), QStringLiteral("Степень поляризации:"));

    // The horizontal profile of each object: the axis is the drawn object's width.
    activate(2);
    trigger("menu_Analiz_gorizon");
    activate(1);
    trigger("menu_Analiz_gorizon");
    FormAnaliz* graph = formAnaliz(*w, false);
    ASSERT_NE(graph, nullptr);
    hover(1, 4, 4);
    EXPECT_EQ(graph->Label2->text(), QStringLiteral("12"));
    activate(2);
    hover(2, 15, 10);
    EXPECT_EQ(graph->Label1->text(), QStringLiteral("10"));
    EXPECT_EQ(graph->Label2->text(), QStringLiteral("20"));
    EXPECT_EQ(graph->Label3->text(), QStringLiteral("1  Расстояние"));

    // A rectangle on object 2 asks for its shape; the answer, given while object 1 is current,
    // goes to object 2.
    FormChildResult* r2 = result(2);
    QTest::mouseClick(r2->Option3, Qt::LeftButton);
    const int z = r2->zoom();
    auto at = [z](int x, int y) { return QPoint((x - 1) * z + z / 2, (y - 1) * z + z / 2); };
    QTest::mousePress(r2->Picture11, Qt::LeftButton, {}, at(3, 2));
    QTest::mouseMove(r2->Picture11, at(10, 8));
    QTest::mouseRelease(r2->Picture11, Qt::LeftButton, {}, at(10, 8));
    QPointer<FormSelection> shape = w->findChild<FormSelection*>();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->windowTitle(), QStringLiteral("Уточнение формы объекта № 2"));
    EXPECT_EQ(shape->Label7->text(), QStringLiteral("Размеры выделения 8x7"));
    const auto kindOf1 = s.object(1).ObjectSelectionKind;
    QTest::mouseClick(shape->Option1, Qt::LeftButton);
    shape->Text2->setText(QStringLiteral("30"));
    // The question is not modal: over object 1's windows it would seem to ask about object 1, so
    // it steps aside while object 1 is in front; what was answered stays object 2's, and the
    // question comes back with object 2, to be finished there.
    activate(1);
    ASSERT_EQ(s.CurrentObject, 1);
    ASSERT_FALSE(shape.isNull());
    EXPECT_FALSE(shape->isVisible());
    EXPECT_EQ(s.object(2).ObjectSelectionKind, sv::SelectionVerticalCylinder);
    EXPECT_FLOAT_EQ(s.object(2).ObjectSlopeDirection, 30.0f);
    EXPECT_EQ(s.object(1).ObjectSelectionKind, kindOf1);
    EXPECT_FLOAT_EQ(s.object(1).ObjectSlopeDirection, 0.0f);
    activate(2);
    ASSERT_FALSE(shape.isNull());
    EXPECT_TRUE(shape->isVisible());
    QTest::mouseClick(shape->Command1, Qt::LeftButton);
    EXPECT_FALSE(s.object(2).ObjectAskShape);
    EXPECT_TRUE(svtest::eventually([&] { return shape.isNull(); }));

    // The gradation analysis of object 2's selection names object 2; its addition, pressed
    // while object 1 is current, goes to object 2 and object 2 is analysed again.
    activate(2);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    waitIdle();
    FormAnaliz2* gradation = gradationWindow(*w);
    ASSERT_TRUE(svtest::eventually([&] { return gradation->isVisible(); }));
    EXPECT_EQ(gradation->windowTitle().section(QStringLiteral(": "), 0, 0), QStringLiteral("График яркости и интенсивности объекта № 2"));
    auto degrees = [&](int n) { return s.object(n).table.planes[sv::PlaneDolp - 1]; };
    const auto degrees1 = degrees(1), degrees2 = degrees(2);
    activate(1);
    gradation->Combo1->setEditText(QStringLiteral("2"));
    QTest::mouseClick(gradation->Command2, Qt::LeftButton);
    waitIdle();
    EXPECT_FLOAT_EQ(s.object(2).ObjectBrightnessAddition, 2.0f);
    EXPECT_FLOAT_EQ(s.object(1).ObjectBrightnessAddition, 0.0f);
    EXPECT_NE(degrees(2), degrees2) << "object 2 is refilled with its addition";
    EXPECT_EQ(degrees(1), degrees1);
    EXPECT_EQ(gradation->windowTitle().section(QStringLiteral(": "), 0, 0), QStringLiteral("График яркости и интенсивности объекта № 2"));

    // The intensity graph's brightness labels are those of the object whose profile is drawn.
    activate(2);
    QTest::mouseClick(graph->Option1, Qt::LeftButton);
    hover(2, 6, 6);
    EXPECT_EQ(graph->Label9->text(), QStringLiteral("257"));
    EXPECT_EQ(graph->Label10->text(), QStringLiteral("2"));
    activate(1);
    hover(1, 6, 6);
    EXPECT_EQ(graph->Label9->text(), QStringLiteral("255"));
    EXPECT_EQ(graph->Label8->text(), QStringLiteral("128"));
    EXPECT_EQ(graph->Label10->text(), QStringLiteral("0"));
    EXPECT_EQ(graph->Label2->text(), QStringLiteral("12"));
}

}  // namespace
