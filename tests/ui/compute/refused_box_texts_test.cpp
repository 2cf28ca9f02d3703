// Every text box that is read at each change of its text, against a refused text (no number, a
// number too large to store, one outside the box's range, and texts the parser would read as another
// number than they show: letters and exponents it skips, two separators or a number too small to
// hold that it would take as 0), typed key by key and pasted at once: the value in force afterwards
// is the one it had before the user began that text, and «ОК» / «Далее» waits until the box holds an
// accepted text again.
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QTest>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "engine/app/session.h"
#include "tests/ui/patience.h"
#include "tests/ui/typed_entry.h"
#include "ui/analysis/FormAnaliz2.h"
#include "ui/compute/FormIntensity.h"
#include "ui/core/modal.h"
#include "ui/network/FormNeuro.h"
#include "ui/pixelinfo/FormPolarAngle.h"
#include "ui/result/FormSelection.h"

namespace {

// One box of one window, open with a value typed into the box and the entry ended.
struct OpenBox {
    std::shared_ptr<QWidget> window;
    QLineEdit* box = nullptr;
    std::function<double()> value;            // the value in force
    QPushButton* ok = nullptr;                // «ОК» / «Далее», where the window has one
    std::function<bool()> refused = [] { return false; };  // where the window tells it otherwise
};

struct BoxCase {
    const char* name;
    std::function<OpenBox(sv::Session&)> open;
    QString start;  // typed first, then the entry ends
    // The refused texts; none where the box takes no such text as refused (a degree box whose
    // neighbours hold digits, a box where a text without a number reads 0, a box without a range).
    std::optional<QString> noNumber, tooLarge, outside;
    // Texts the parser would read as another number than they show.
    std::vector<QString> another = {};
};

const QString k4e38 = QStringLiteral("4") + QString(38, QLatin1Char('0'));

// The shape question is asked of a rectangle on object 1's map, and holds while it stands.
void rectangleAsked(sv::Session& s)
{
    sv::ImageObject& o = s.object(1);
    o.ObjectSelectionKind = sv::SelectionRectangle;
    o.ObjectPointX = o.ObjectPointY = 3;
    o.ObjectCornerX = o.ObjectCornerY = 9;
}

std::vector<BoxCase> boxCases()
{
    const auto intensity = [](int which) {
        return [which](sv::Session& s) {
            auto f = std::make_shared<FormIntensity>(s.current(), ',');
            f->show();
            f->Option3->click();
            QLineEdit* boxes[] = {f->Text1, f->Text2, f->Text3};
            sv::ImageObject& o = s.current();
            float* weights[] = {&o.BrightnessWeightRed, &o.BrightnessWeightGreen, &o.BrightnessWeightBlue};
            float* w = weights[which];
            return OpenBox{f, boxes[which], [w] { return double(*w); }, f->Command1};
        };
    };
    const auto selection = [](bool slope) {
        return [slope](sv::Session& s) {
            rectangleAsked(s);
            auto f = std::make_shared<FormSelection>(s, 1);
            f->show();
            sv::ImageObject& o = s.object(1);
            return OpenBox{f, slope ? f->Text1 : f->Text2,
                           [&o, slope] { return double(slope ? o.ObjectPlaneSlope : o.ObjectSlopeDirection); }, f->Command1};
        };
    };
    const auto polar = [](int which) {
        return [which](sv::Session& s) {
            s.current().ObjectPolarizerAngle = 0.3;  // opens on the typed angle
            auto f = std::make_shared<FormPolarAngle>(s, s.CurrentObject);
            f->showWarning = [](const QString&) {};
            f->show();
            QLineEdit* boxes[] = {f->Text1, f->Text2, f->Text3, f->Text4, f->Text5};
            FormPolarAngle* d = f.get();
            return OpenBox{f, boxes[which], [d] { return d->EditedAngle; }, f->Command1};
        };
    };
    const auto neuro = [](int which) {
        return [which](sv::Session& s) {
            auto f = std::make_shared<FormNeuro>(s);
            f->show();
            // The window marks a refused field dark red.
            const auto marked = [](QLineEdit* e) {
                return [e] { return e->palette().color(QPalette::Text) == QColor(100, 0, 0); };
            };
            if (which == 0) return OpenBox{f, f->Text1[0], [&s] { return s.net.NetStepIntensity[0]; }, nullptr, marked(f->Text1[0])};
            if (which == 2) return OpenBox{f, f->Text2, [&s] { return s.net.NetStepAzimuthCommon; }, nullptr, marked(f->Text2)};
            if (which == 3) return OpenBox{f, f->Text3, [&s] { return s.net.NetStepBias; }, nullptr, marked(f->Text3)};
            if (which == 5) return OpenBox{f, f->Text5, [&s] { return s.net.NetStepInitialSum; }, nullptr, marked(f->Text5)};
            return OpenBox{f, f->Text6, [&s] { return double(s.net.NetTemperature); }, nullptr, marked(f->Text6)};
        };
    };
    const auto gradation = [](sv::Session& s) {
        auto f = std::make_shared<FormAnaliz2>();
        f->session = [&s]() -> sv::Session& { return s; };
        FormAnaliz2* g = f.get();
        return OpenBox{f, f->Combo1->lineEdit(), [g] { return double(g->additionInForce()); }, nullptr,
                       [g] { return g->additionRefused(); }};
    };
    const std::optional<QString> none;
    const QString nines = QString(400, QLatin1Char('9'));
    // Not 0, but below what a single holds: the parser would take it as 0.
    const QString tiny = QStringLiteral("0,") + QString(50, QLatin1Char('0')) + QStringLiteral("1");
    const QString tinyDouble = QStringLiteral("0,") + QString(400, QLatin1Char('0')) + QStringLiteral("1");
    return {
        {"grey rule К", intensity(0), "2", "abc", k4e38, "4000000", {"1e-6", "6e5", "1,000.5", "--5", "0,5x", "1 5"}},
        {"grey rule З", intensity(1), "0,5", "", k4e38, "0,0000001", {"1e-6", "0,5.1"}},
        {"grey rule С", intensity(2), "-3", "-", nines, "1000000,5", {"6e5", "1.000,5"}},
        {"slope", selection(true), "30", "x", k4e38, "20000", {"30.5.1", "1e39", "3O", "30°-5'", tiny}},
        {"slope direction", selection(false), "60", "", k4e38, "-10001", {"1e2", "45.5.5", "45°30°"}},
        {"polarizer, radians", polar(0), "0,5", "", nines, "200", {"1e39", "1,000.5", "0,5x", "5-3", tinyDouble}},
        {"polarizer, degrees", polar(1), "30", "x", k4e38, "20000", {"1e-6", "30.5.1", "45°30°", tiny}},
        {"polarizer, whole degrees", polar(2), "30", none, k4e38, "20000", {"4e1", "30.5.1", "1 0", "--3"}},
        {"polarizer, minutes", polar(3), "30", none, k4e38, "999999", {"3e1", "30,5,5", "-5"}},
        {"polarizer, seconds", polar(4), "30", none, k4e38, QStringLiteral("9") + QString(9, QLatin1Char('0')), {"3e1", "1.2.3", tiny}},
        {"gradation addition", gradation, "12", none, k4e38, "2000000000", {"1.5e9", "1,000.5", "12abc", "1e-400"}},
        {"network, ring step", neuro(0), "0,004", "abc", k4e38, none, {"1e-3", "3.5.1", "1°-30'", tiny}},
        {"network, azimuth step", neuro(2), "0,004", "x", k4e38, none, {"1e-3", "0,5,5"}},
        {"network, bias step", neuro(3), "0.5", none, "1e39", none, {"abc", "1,000.5", "2 5", "1e-400", "1e-50"}},
        {"network, initial sum step", neuro(5), "0.5", none, "1e39", none, {"x", "1.5,2", "1e-400"}},
        {"network, temperature", neuro(6), "3", "x", k4e38, none, {"3.5.1", "1e-3", "3,5,1", tiny}},
    };
}

struct RefusedBoxTexts : ::testing::Test {
    void SetUp() override { modal::setNonBlocking(true); }
    void TearDown() override { modal::setNonBlocking(false); }
};

TEST_F(RefusedBoxTexts, KeepTheValueOfBeforeTheTextAndHoldTheWindow)
{
    for (const BoxCase& c : boxCases()) {
        std::vector<std::pair<std::string, std::optional<QString>>> texts = {
            {"no number", c.noNumber}, {"too large", c.tooLarge}, {"outside the range", c.outside}};
        for (const QString& another : c.another) texts.emplace_back("read as another number: " + another.left(12).toStdString(), another);
        for (const auto& [kind, text] : texts) {
            if (!text) continue;
            for (const bool byKeys : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", " + kind + (byKeys ? ", typed" : ", pasted"));
                sv::Session s;
                s.setDecimalSeparator(',');
                const OpenBox b = c.open(s);
                typed_entry::typeKeys(b.box, c.start);
                typed_entry::leave(b.box);
                const double before = b.value();
                if (b.ok) {
                    ASSERT_TRUE(b.ok->isEnabled());
                }
                if (byKeys)
                    typed_entry::typeKeys(b.box, *text);
                else
                    typed_entry::paste(b.box, *text);
                EXPECT_EQ(b.box->text(), *text);
                EXPECT_EQ(b.value(), before);
                if (b.ok) {
                    EXPECT_FALSE(b.ok->isEnabled());
                    b.ok->click();
                    EXPECT_TRUE(b.window->isVisible()) << "a refused text holds the window";
                } else {
                    EXPECT_TRUE(b.refused());
                }
                // The entry ended, the value stays; an accepted text is taken again.
                typed_entry::leave(b.box);
                EXPECT_EQ(b.value(), before);
                typed_entry::typeKeys(b.box, c.start);
                EXPECT_EQ(b.value(), before);
                if (b.ok) {
                    EXPECT_TRUE(b.ok->isEnabled());
                }
            }
        }
    }
}

// The parser's own examples are taken with the value it gives them by the boxes that read degrees
// (the slope, the polarizer's decimal degrees) and by the weights' boxes that read through it, typed
// key by key: «ОК» / «Далее» takes them.
TEST_F(RefusedBoxTexts, TheParsersExamplesKeepTheirValue)
{
    const struct {
        const char* text;
        double degrees;
    } examples[] = {
        {"12°30'15\"", 12.0f + 30.0f / 60.0f + 15.0f / 60.0f / 60.0f},
        {"12°30", 12.5}, {"30'", 0.5}, {"45\"", 0.0125f}, {"2'30\"", 2.0f / 60.0f + 30.0f / 60.0f / 60.0f},
        {"-5°30'", -5.5}, {"5-3", 53.0}, {"1,5", 1.5}, {"1.5", 1.5}, {"7.", 7.0},
    };
    const std::vector<BoxCase> cases = boxCases();
    const auto named = [&](const char* name) {
        return *std::find_if(cases.begin(), cases.end(), [&](const BoxCase& c) { return std::string(c.name) == name; });
    };
    const struct {
        const char* box;
        double perDegree;  // the value in force per degree the text gives
    } boxes[] = {{"slope", 1.0}, {"polarizer, degrees", 3.14159265 / 180.0}, {"grey rule К", 1.0}};
    for (const auto& box : boxes) {
        const BoxCase c = named(box.box);
        for (const auto& e : examples) {
            SCOPED_TRACE(std::string(box.box) + ", " + e.text);
            sv::Session s;
            s.setDecimalSeparator(',');
            const OpenBox b = c.open(s);
            typed_entry::typeKeys(b.box, c.start);
            typed_entry::leave(b.box);
            typed_entry::typeKeys(b.box, QString::fromUtf8(e.text));
            EXPECT_NEAR(b.value(), e.degrees * box.perDegree, 1e-6 * std::fabs(e.degrees * box.perDegree));
            if (b.ok) {
                EXPECT_TRUE(b.ok->isEnabled());
            }
        }
    }
}

// An entry ends however the focus leaves the box: for another control, for another window made
// active, for a popup or the menu bar. A text refused after the user came back puts back what the
// box showed when he left it, not the value of before the text he had typed before leaving.
TEST_F(RefusedBoxTexts, AnEntryEndsHoweverTheFocusLeavesTheBox)
{
    struct Second {
        const char* box;
        QString text;  // an accepted text other than the case's start
    };
    const std::vector<Second> seconds = {
        {"grey rule К", "3"}, {"slope", "45"}, {"polarizer, degrees", "45"}, {"gradation addition", "20"}};
    struct Way {
        const char* name;
        std::function<void(QLineEdit*)> leave;
    };
    const auto reason = [](Qt::FocusReason why) {
        return [why](QLineEdit* box) {
            QFocusEvent out(QEvent::FocusOut, why);
            QApplication::sendEvent(box, &out);
        };
    };
    const std::vector<Way> ways = {
        {"another window made active",
         [](QLineEdit* box) {
             QWidget other;
             other.resize(80, 40);
             other.show();
             other.activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(&other, svtest::kPatienceMs));
             other.close();
             box->window()->activateWindow();
             ASSERT_TRUE(QTest::qWaitForWindowActive(box->window(), svtest::kPatienceMs));
             box->setFocus(Qt::ActiveWindowFocusReason);
         }},
        {"a popup", reason(Qt::PopupFocusReason)},
        {"the menu bar", reason(Qt::MenuBarFocusReason)},
        {"another control", reason(Qt::TabFocusReason)},
    };
    for (const BoxCase& c : boxCases())
        for (const Second& second : seconds) {
            if (std::string(c.name) != second.box) continue;
            for (const Way& way : ways) {
                SCOPED_TRACE(std::string(c.name) + ", " + way.name);
                sv::Session s;
                s.setDecimalSeparator(',');
                const OpenBox b = c.open(s);
                b.window->show();
                b.window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(b.window.get(), svtest::kPatienceMs));
                b.box->setFocus(Qt::OtherFocusReason);
                typed_entry::typeKeys(b.box, c.start);
                typed_entry::leave(b.box);
                const double first = b.value();
                typed_entry::typeKeys(b.box, second.text);
                const double shown = b.value();
                ASSERT_NE(shown, first);
                way.leave(b.box);
                typed_entry::typeKeys(b.box, *c.outside);
                EXPECT_EQ(b.value(), shown) << "the value the box showed when the user came back";
            }
        }
}

// The weights' boxes are read by «Функция» only: a refused К holds «Далее» while «Функция» is
// chosen, and no other rule; that rule goes on with the weights of before the refused text.
TEST_F(RefusedBoxTexts, ARefusedWeightHoldsOnlyTheRuleThatReadsIt)
{
    struct Choice {
        const char* name;
        QRadioButton* FormIntensity::*option;
        std::int16_t rule;
        std::array<float, 3> weights;  // after «Далее»; held: the weights of before the refused text
        bool held;
    };
    const Choice choices[] = {
        {"mean", &FormIntensity::Option1, 4, {2.0f, 0.587f, 0.114f}, false},
        {"maximum", &FormIntensity::Option2, 5, {2.0f, 0.587f, 0.114f}, false},
        {"red", &FormIntensity::Option4, 6, {1, 0, 0}, false},
        {"green", &FormIntensity::Option5, 6, {0, 1, 0}, false},
        {"blue", &FormIntensity::Option6, 6, {0, 0, 1}, false},
        {"the weighted sum", &FormIntensity::Option3, 6, {2.0f, 0.587f, 0.114f}, true},
    };
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.name);
        sv::Session s;
        auto f = std::make_unique<FormIntensity>(s.current(), ',');
        f->show();
        f->Option3->click();
        typed_entry::typeKeys(f->Text1, "2");
        typed_entry::leave(f->Text1);
        typed_entry::typeKeys(f->Text1, "4000000");
        EXPECT_FALSE(f->Command1->isEnabled());
        (f.get()->*c.option)->click();
        EXPECT_EQ(f->Command1->isEnabled(), !c.held);
        f->Command1->click();
        EXPECT_EQ(f->isVisible(), c.held);
        const sv::ImageObject& o = s.current();
        if (!c.held) {
            EXPECT_EQ(o.ObjectBrightnessRule, c.rule);
            if (c.rule == 6) {
                EXPECT_EQ(o.BrightnessWeightRed, c.weights[0]);
                EXPECT_EQ(o.BrightnessWeightGreen, c.weights[1]);
                EXPECT_EQ(o.BrightnessWeightBlue, c.weights[2]);
            }
        }
        // Under any rule, the weight in force is never the refused text's.
        if (c.rule != 6 || c.held) { EXPECT_EQ(o.BrightnessWeightRed, 2.0f); }
        // Back to «Функция» from another rule: the refused box holds «Далее» again.
        if (!c.held) {
            f->show();
            f->Option3->click();
            EXPECT_FALSE(f->Command1->isEnabled());
            EXPECT_EQ(o.BrightnessWeightRed, 2.0f);
        }
    }
}

// The shape question reads its angles for the plane only: a refused slope holds «ОК» while the plane
// is chosen and not while a cylinder is, which closes with the slope of before the refused text.
TEST_F(RefusedBoxTexts, ARefusedSlopeHoldsOnlyThePlane)
{
    for (QRadioButton* FormSelection::*cylinder : {&FormSelection::Option1, &FormSelection::Option2}) {
        sv::Session s;
        s.setDecimalSeparator(',');
        rectangleAsked(s);
        auto f = std::make_unique<FormSelection>(s, 1);
        f->show();
        typed_entry::typeKeys(f->Text1, "30");
        typed_entry::leave(f->Text1);
        typed_entry::typeKeys(f->Text1, k4e38);
        EXPECT_FALSE(f->Command1->isEnabled());
        (f.get()->*cylinder)->click();
        EXPECT_TRUE(f->Command1->isEnabled());
        f->Option3->click();
        EXPECT_FALSE(f->Command1->isEnabled());
        (f.get()->*cylinder)->click();
        f->Command1->click();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(s.object(1).ObjectPlaneSlope, 30.0f);
    }
}

// The polarizer's degree, minute and second boxes are read together, so a text in one can refuse
// the angle with the others' texts. Once the joined text is an angle again, whichever box the user
// mended, every box of the join is released and «ОК» takes the angle; until then the angle is the
// one the boxes showed when the first refused text began.
TEST_F(RefusedBoxTexts, JoinedBoxesAreReleasedTogetherWhenTheirAngleIsAccepted)
{
    struct Step {
        QLineEdit* FormPolarAngle::*box;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        double degrees;  // the angle «ОК» takes
    } cases[] = {
        // Minutes refused, degrees typed while they are, minutes mended.
        {"minutes too many", {{&FormPolarAngle::Text4, "999999"}, {&FormPolarAngle::Text3, "46"}, {&FormPolarAngle::Text4, "30"}}, 46.5},
        // Two boxes accepted alone but not together, mended in the first of them.
        {"beyond the range together",
         {{&FormPolarAngle::Text3, "9990"}, {&FormPolarAngle::Text4, "999"}, {&FormPolarAngle::Text3, "45"}}, 45 + 999 / 60.0},
        // A letter in one box, the others typed while it stands, then mended.
        {"a letter", {{&FormPolarAngle::Text5, "1e1"}, {&FormPolarAngle::Text3, "10"}, {&FormPolarAngle::Text5, "10"}},
         10 + 10 / 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sv::Session s;
        s.setDecimalSeparator(',');
        s.current().ObjectPolarizerAngle = 0.3;
        FormPolarAngle f(s, s.CurrentObject);
        f.showWarning = [](const QString&) {};
        f.show();
        std::vector<Step> steps = {{&FormPolarAngle::Text4, "0"}, {&FormPolarAngle::Text5, "0"}};
        steps.insert(steps.end(), c.steps.begin(), c.steps.end());
        // While the joined text is refused, «ОК» waits and the angle stays the one in force when the
        // first refused text began, whichever box is typed into meanwhile.
        std::optional<double> held;
        for (const Step& step : steps) {
            const double before = f.EditedAngle;
            QLineEdit* box = f.*(step.box);
            box->setFocus();
            typed_entry::typeKeys(box, QString::fromUtf8(step.text));
            typed_entry::leave(box);
            if (f.Command1->isEnabled()) {
                held.reset();
                continue;
            }
            if (!held) held = before;
            EXPECT_EQ(f.EditedAngle, *held) << step.text;
        }
        for (QLineEdit* box : {f.Text3, f.Text4, f.Text5})
            EXPECT_NE(box->palette().color(QPalette::Base), QColor(255, 192, 192)) << box->objectName().toStdString();
        ASSERT_TRUE(f.Command1->isEnabled());
        f.Command1->click();
        EXPECT_FALSE(f.isVisible());
        EXPECT_NEAR(s.current().ObjectPolarizerAngle.inForce().value_or(sv::kPolarizerAngleNotSet), c.degrees / 180 * 3.14159265, 1e-6);
    }
}

// A button can put a value in force that a box does not show: a refused text in that box then puts
// back what the box showed when the text began, not the button's value.
TEST_F(RefusedBoxTexts, ARefusedTextRestoresWhatItsBoxShowedNotWhatAButtonSet)
{
    struct Case {
        const char* name;
        QRadioButton* FormIntensity::*button;  // pressed before the refused text
        const char* typedBefore;               // accepted in К first, or nothing
        float red;                             // К after «Функция:»
    } cases[] = {
        {"green", &FormIntensity::Option5, nullptr, 0.299f},
        {"blue", &FormIntensity::Option6, nullptr, 0.299f},
        {"red", &FormIntensity::Option4, nullptr, 0.299f},
        {"green after К typed", &FormIntensity::Option5, "2", 2.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sv::Session s;
        auto f = std::make_unique<FormIntensity>(s.current(), ',');
        f->show();
        if (c.typedBefore) {
            typed_entry::typeKeys(f->Text1, QString::fromLatin1(c.typedBefore));
            typed_entry::leave(f->Text1);
        }
        (f.get()->*c.button)->click();
        typed_entry::typeKeys(f->Text1, QStringLiteral("x"));
        f->Option3->click();
        EXPECT_FALSE(f->Command1->isEnabled());
        QTest::keyClick(f.get(), Qt::Key_Escape);
        EXPECT_FALSE(f->isVisible());
        const sv::ImageObject& o = s.current();
        EXPECT_EQ(o.ObjectBrightnessRule, 6);
        EXPECT_EQ(o.BrightnessWeightRed, c.red);
        EXPECT_EQ(o.BrightnessWeightGreen, 0.587f);
        EXPECT_EQ(o.BrightnessWeightBlue, 0.114f);
    }
    // The object's weights were set before the dialog opened: the boxes still show their own
    // values, and a refused text puts back the box's, not the object's.
    sv::Session s;
    s.current().BrightnessWeightRed = 1.0f;
    FormIntensity f(s.current(), ',');
    f.show();
    typed_entry::typeKeys(f.Text1, QStringLiteral("1e-6"));
    EXPECT_EQ(s.current().BrightnessWeightRed, 0.299f);
    f.Option3->click();
    EXPECT_EQ(s.current().BrightnessWeightRed, 0.299f);
}

}  // namespace
