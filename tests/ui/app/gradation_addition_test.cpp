// The addition box of the gradation window: its list holds only what the analysis offers, and an
// addition with which the object's intensities would not all be finite is refused with a message,
// the object and its table left as they were.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <cstring>
#include <ostream>
#include <gtest/gtest.h>

#include "tests/ui/live_widgets.h"
#include "tests/ui/app/object_bound_fixture.h"
#include "tests/ui/patience.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/app/commands/gradation_run.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << text.toStdString(); }

namespace {

QStringList itemsOf(const QComboBox* c)
{
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
}

struct GradationAddition : ObjectBoundWindows {
    // One object of 12 x 9 grey frames, a rectangle over all of it, its analysis on view.
    FormAnaliz2* analysed()
    {
        computeCurrent(12, 9, 4, 3, 5, 3);
        sv::ImageObject& o = w->session().current();
        o.ObjectSelectionKind = sv::SelectionRectangle;
        o.ObjectPointX = o.ObjectPointY = 1;
        o.ObjectCornerX = o.ObjectWidth;
        o.ObjectCornerY = o.ObjectHeight;
        w->Timer2->stop();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        FormAnaliz2* f = gradationWindow(*w);
        EXPECT_TRUE(svtest::eventually([&] { return f->isVisible(); }));
        return f;
    }
    // «Добавить ко всем градациям яркости» with `units`; returns the text of the message it
    // showed (closed then), empty when none.
    QString press(FormAnaliz2* f, const QString& units)
    {
        f->Combo1->setEditText(units);
        QTest::mouseClick(f->Command2, Qt::LeftButton);
        QString said;
        for (QWidget* top : svtest::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(top); box && box->isVisible()) {
                said = box->text();
                box->reject();
            }
        waitIdle();
        return said;
    }
    // The intensity readout under map pixel (x, y).
    QString intensityAt(int x, int y)
    {
        activate(1);
        hover(1, x, y);
        return panel().Label16->text();
    }
};

// Enter in the box, after letters, a comma number or a lone sign, leaves the list as the analysis
// made it: at most the one suggested item.
TEST_F(GradationAddition, EnterAddsNothingToTheList)
{
    FormAnaliz2* f = analysed();
    const QStringList offered = itemsOf(f->Combo1);
    ASSERT_EQ(offered.size(), 1) << "the suggested half of the largest level";
    for (const char* typed : {"abc", "12,5", "xyz", "-", "7"}) {
        f->Combo1->lineEdit()->selectAll();
        QTest::keyClicks(f->Combo1->lineEdit(), QString::fromUtf8(typed));
        QTest::keyClick(f->Combo1->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(itemsOf(f->Combo1), offered) << typed;
        EXPECT_EQ(f->Combo1->currentText(), QString::fromUtf8(typed));
    }
}

// 38 nines, the 3 followed by 38 zeros of the gradation window, the ends of the additions' range and
// a large addition pressed twice: each press whose addition, or whose sum with the object's own, is
// outside the range (0, or a magnitude from 10^-6 to 1.5·10^9) is refused with the range named, the addition and the table
// stay, and no readout shows «Inf» or «NaN».
TEST_F(GradationAddition, AnAdditionOutsideTheAcceptedRangeIsRefused)
{
    FormAnaliz2* f = analysed();
    sv::ImageObject& o = w->session().object(1);
    struct Press {
        QString typed;
        bool refused;
        float addition;  // the object's addition afterwards
    } presses[] = {
        {QStringLiteral("3") + QString(38, QLatin1Char('0')), true, 0.0f},
        {QString(38, QLatin1Char('9')), true, 0.0f},
        // Numbers past the single-precision range are too large as well, not 0.
        {QString(40, QLatin1Char('9')), true, 0.0f},
        {QString(400, QLatin1Char('9')), true, 0.0f},
        {QStringLiteral("4") + QString(38, QLatin1Char('0')), true, 0.0f},
        {QStringLiteral("-4") + QString(38, QLatin1Char('0')), true, 0.0f},
        {QStringLiteral("1500000000,5"), true, 0.0f},
        {QStringLiteral("-1500000001"), true, 0.0f},
        {QStringLiteral("0,0000001"), true, 0.0f},
        // A text without digits reads 0, and a 0 adds nothing.
        {QStringLiteral(""), false, 0.0f},
        // A text the parser would read as another number (1.59, 0, 16, 0) is refused as no number.
        {QStringLiteral("1.5e9"), true, 0.0f},
        {QStringLiteral("1.2.3"), true, 0.0f},
        {QStringLiteral("1e-6"), true, 0.0f},
        {QStringLiteral("1,000.5"), true, 0.0f},
        {QStringLiteral("1000000000"), false, 1e9f},
        {QStringLiteral("1000000000"), true, 1e9f},
        {QStringLiteral("-1000000000"), false, 0.0f},
        {QStringLiteral("-1500000000"), false, -1.5e9f},
        {QStringLiteral("1500000000"), false, 0.0f},
        {QStringLiteral("12,5"), false, 12.5f},
    };
    for (const Press& p : presses) {
        const sv::PixelParameters before = o.table;
        const float additionBefore = o.ObjectBrightnessAddition;
        const QString said = press(f, p.typed);
        EXPECT_EQ(said.isEmpty(), !p.refused) << p.typed.toStdString();
        EXPECT_FLOAT_EQ(o.ObjectBrightnessAddition, p.addition) << p.typed.toStdString();
        if (p.refused) {
            const QString range = QStringLiteral("0 или по модулю от 0") + QChar::fromLatin1(w->session().DecimalSeparator) +
                                  QStringLiteral("000001 до 1500000000");
            EXPECT_TRUE(said.contains(range)) << said.toStdString();
            EXPECT_TRUE(said.contains(QStringLiteral("объекта № 1"))) << said.toStdString();
            const bool number = !p.typed.contains(QLatin1Char('e')) && p.typed.count(QLatin1Char('.')) + p.typed.count(QLatin1Char(',')) < 2;
            EXPECT_EQ(said.contains(QStringLiteral("не читается как число")), !number) << said.toStdString();
            // A text of hundreds of digits is quoted by its ends: the message box stays readable.
            EXPECT_LT(said.size(), 300) << said.toStdString();
            EXPECT_EQ(said.contains(QStringLiteral("вместе с прежней добавкой")), additionBefore != 0.0f)
                << said.toStdString();
            // No refill for a refused addition: the table keeps every bit (NaN included).
            ASSERT_EQ(o.table.planes.size(), before.planes.size());
            for (std::size_t k = 0; k < before.planes.size(); ++k)
                EXPECT_TRUE(o.table.planes[k].size() == before.planes[k].size() &&
                            std::memcmp(o.table.planes[k].data(), before.planes[k].data(),
                                        before.planes[k].size() * sizeof(float)) == 0)
                    << "plane " << k + 1;
        }
        for (const QPoint at : {QPoint(1, 1), QPoint(5, 3), QPoint(12, 9)}) {
            const QString shown = intensityAt(at.x(), at.y());
            EXPECT_TRUE(shown.startsWith(QStringLiteral("Интенсивность = "))) << shown.toStdString();
            EXPECT_FALSE(shown.contains(QStringLiteral("Inf")) || shown.contains(QStringLiteral("NaN")))
                << shown.toStdString();
        }
    }
}

}  // namespace

namespace {

// The addition's mark beside the chart stands at 529 − 2·add, far above the window for an addition of
// ten digits: there its label goes, not to a place wrapped round the whole numbers (the largest
// addition put it 1.29·10^9 pixels below the window's top).
TEST_F(GradationAddition, TheAdditionsLabelOfTheLargestAdditionsStaysAboveTheChart)
{
    FormAnaliz2* f = analysed();
    QLabel* label = f->findChild<QLabel*>(QStringLiteral("Label17"));
    ASSERT_TRUE(label);
    const struct {
        const char* typed;
        int top;  // the label's top afterwards
    } presses[] = {{"100", 323}, {"1073741986", -1073741824}, {"326258014", -1073741824}};
    for (const auto& p : presses) {
        // Taken, whether or not the sum is kept as another number (said then).
        const QString said = press(f, QString::fromLatin1(p.typed));
        ASSERT_FALSE(said.contains(QStringLiteral("не изменена"))) << p.typed << " " << said.toStdString();
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        waitIdle();
        EXPECT_EQ(label->y(), p.top) << p.typed;
        EXPECT_FALSE(label->isHidden()) << p.typed;
    }
}

}  // namespace

namespace {

// An addition taken back by its negative leaves 0 (0.1 then −0.1 was refused as leaving a sum out
// of range, 100.1 then −100.1 left −0.0000015), and a sum the object keeps as another number says
// so with the addition in force; one it keeps as asked is said nothing of.
TEST_F(GradationAddition, AnAdditionTakenBackLeavesZeroAndAnotherNumberKeptIsSaid)
{
    FormAnaliz2* f = analysed();
    sv::ImageObject& o = w->session().object(1);
    const QChar sep = QChar::fromLatin1(w->session().DecimalSeparator);
    const auto n = [&](const char* t) { return QString::fromLatin1(t).replace(QLatin1Char('.'), sep); };
    const struct {
        const char* typed;
        float addition;       // the object's addition afterwards
        const char* inForce;  // the value in force the message names, nullptr for no message
    } presses[] = {
        {"0.1", 0.1f, nullptr},          {"-0.1", 0.0f, nullptr},     {"100.1", 100.1f, nullptr},
        {"-100.1", 0.0f, nullptr},       {"0.1", 0.1f, nullptr},      {"0.2", 0.3f, nullptr},
        {"-0.3", 0.0f, nullptr},         {"12.3456", 12.3456f, nullptr}, {"-12.3456", 0.0f, nullptr},
        {"16777217", 16777216.0f, "16777216"}, {"-16777217", 0.0f, nullptr},
        {"1000000", 1e6f, nullptr},      {"0.04", 1000000.0625f, "1000000.063"}, {"-0.04", 1e6f, nullptr},
        {"-1000000", 0.0f, nullptr},
    };
    for (const auto& p : presses) {
        const QString said = press(f, n(p.typed));
        EXPECT_EQ(o.ObjectBrightnessAddition, p.addition) << p.typed;
        if (!p.inForce) {
            EXPECT_TRUE(said.isEmpty()) << p.typed << ": " << said.toStdString();
            continue;
        }
        EXPECT_TRUE(said.contains(QStringLiteral("Действует добавка %1.").arg(n(p.inForce)))) << said.toStdString();
        EXPECT_TRUE(said.contains(QStringLiteral("объекта № 1"))) << said.toStdString();
        EXPECT_FALSE(said.contains(QStringLiteral("не изменена"))) << said.toStdString();
    }
    // Every addition was taken back in the end.
    EXPECT_EQ(o.ObjectBrightnessAddition, 0.0f);
}

}  // namespace
