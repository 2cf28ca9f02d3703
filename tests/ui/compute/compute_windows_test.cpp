/*
 * Checks the approximation question dialog and the S3 indicator's drawing. The dialog tests build
 * a fresh window, look its controls up by object name or press its buttons, then read the answer
 * the dialog keeps after it closes. The indicator test needs no window: it renders into an image
 * and compares single pixels.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "ui/compute/FormApproximation.h"
#include "ui/core/S3Indicator.h"

namespace {

TEST(FormApproximation, ControlsAndCaptions)
{
    FormApproximation f;
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Аппроксимация поляризационных параметров"));
    auto* c2 = f.findChild<QPushButton*>(QStringLiteral("Command2"));
    auto* c1 = f.findChild<QPushButton*>(QStringLiteral("Command1"));
    // Stops here if a button was not found, since the next lines dereference both pointers.
    ASSERT_TRUE(c2 && c1);
    EXPECT_EQ(c2->text(), QStringLiteral("Аппроксимировать"));
    EXPECT_EQ(c1->text(), QStringLiteral("Отмена"));
    for (const char* name : {"Picture1", "Picture3", "Picture4"})
        EXPECT_NE(f.findChild<QWidget*>(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("Степень линейной поляризации"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Label3"))->text(), QStringLiteral(" Яркость"));
    EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("Label5"))->text(), QStringLiteral("Азимут"));
    const QString t3 = f.findChild<QPlainTextEdit*>(QStringLiteral("Text3"))->toPlainText();
    // Six pieces after the split mean exactly five line breaks in the text.
    EXPECT_EQ(t3.split(QLatin1Char('\n')).size(), 6);
    EXPECT_TRUE(t3.startsWith(QStringLiteral("Пример искажения азимута поляризации в \n")));
    EXPECT_EQ(f.findChild<QPlainTextEdit*>(QStringLiteral("Text1"))->toPlainText().split(QLatin1Char('\n')).size(), 3);
    EXPECT_EQ(f.DialogAnswer(), FormApproximation::kRefuse);
}

// The notice's lines are broken by hand and do not wrap: each shows whole, with nothing to scroll to.
TEST(FormApproximation, NoticeLinesShowWhole)
{
    FormApproximation f;
    f.show();
    // Scroll bar ranges follow from the laid-out viewport, so the window is shown and its pending
    // events handled before they are read.
    QCoreApplication::processEvents();
    for (const char* name : {"Text1", "Text2", "Text3", "Text4"}) {
        auto* t = f.findChild<QPlainTextEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(t) << name;
        EXPECT_EQ(t->horizontalScrollBar()->maximum(), 0) << name << " scrolls to show its lines";
    }
}

TEST(FormApproximation, AnswersSixOnAcceptAndZeroOtherwise)
{
    {
        FormApproximation f;
        f.show();
        // The click is delivered synchronously, so the answer and result can be read at once
        // without an event loop.
        QTest::mouseClick(f.Command2, Qt::LeftButton);
        EXPECT_EQ(f.DialogAnswer(), 6);
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    {
        FormApproximation f;
        f.show();
        QTest::mouseClick(f.Command1, Qt::LeftButton);
        EXPECT_EQ(f.DialogAnswer(), 0);
        EXPECT_EQ(f.result(), QDialog::Rejected);
    }
    {
        FormApproximation f;
        f.show();
        // Closing without pressing either button must count as a refusal too.
        f.close();
        EXPECT_EQ(f.DialogAnswer(), 0);
    }
}

TEST(S3IndicatorPainting, DrawsTheHalfDiscOverTheBox)
{
    const QImage img = sv::ui::renderS3Indicator(0.0, 1.0f, QSize(90, 96), Qt::black);
    EXPECT_EQ(img.pixelColor(48, 40), QColor(254, 6, 6));
    EXPECT_EQ(img.pixelColor(48, 58), QColor(254, 6, 6));
    // Row 39 is still black while row 40 is red, which pins the upper edge in column 48 to the
    // pixel.
    EXPECT_EQ(img.pixelColor(48, 39), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(5, 5), QColor(191, 191, 191));
    EXPECT_EQ(img.pixelColor(5, 93), QColor(191, 191, 191));
    EXPECT_EQ(img.pixelColor(4, 49), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(49, 49), QColor(Qt::black));
    // A second azimuth repaints the same columns completely.
    QImage again = img;
    // The azimuth is π/4, or 45°. Painting detaches the copy, so img keeps the drawing for azimuth
    // 0 to compare against.
    sv::ui::paintS3Indicator(again, 0.7853981625, 1.0f);
    EXPECT_NE(again.pixelColor(48, 40), img.pixelColor(48, 40));
    EXPECT_EQ(again.pixelColor(60, 10), img.pixelColor(60, 10));
}

}  // namespace
