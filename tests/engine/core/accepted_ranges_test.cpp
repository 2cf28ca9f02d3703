// The one range of grey weights, brightness additions and pixel-line intensities, and the range of
// typed angles, at and beside their ends, with the texts that name them.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "engine/core/accepted_ranges.h"
#include "engine/core/number_parsers.h"

namespace sv {
namespace {

// Weights are 0 or a magnitude from 10^-6 to 6·10^5, additions 0 or a magnitude from 10^-6 to
// 1.5·10^9, the intensities of a pixel line 0 or a magnitude from 10^-6 to 5·10^8, judged on the
// number a text gives before it is made a single: 600000.01 and 0.00000099999999, which a single
// would round onto the ends, are outside.
TEST(AcceptedRanges, WeightsAdditionsAndIntensitiesAreZeroOrAMagnitudeWithinTheirEnds)
{
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double v;
        bool weight, addition, intensity;
    } cases[] = {
        {0.0, true, true, true}, {-0.0, true, true, true}, {1e-6, true, true, true}, {-1e-6, true, true, true},
        // The single nearest 10^-6 lies just below it, and is what a typed 10^-6 becomes.
        {static_cast<double>(1e-6f), true, true, true},
        {std::nextafter(static_cast<double>(1e-6f), 0.0), false, false, false},
        {0.00000099999999, false, false, false}, {9e-7, false, false, false}, {-9e-7, false, false, false},
        {1e-30, false, false, false}, {0x1p-43, false, false, false}, {0.299, true, true, true},
        {6e5, true, true, true}, {-6e5, true, true, true}, {600000.01, false, true, true}, {1e6, false, true, true},
        {5e8, false, true, true}, {-5e8, false, true, true}, {500000000.1, false, true, false},
        {1.5e9, false, true, false}, {-1.5e9, false, true, false}, {1500000000.01, false, false, false},
        {2e9, false, false, false}, {3e38, false, false, false}, {inf, false, false, false},
        {-inf, false, false, false}, {nan, false, false, false}, {0x1p-17, true, true, true},
        {0x1p19, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(weightAccepted(c.v), c.weight) << c.v;
        EXPECT_EQ(additionAccepted(c.v), c.addition) << c.v;
        EXPECT_EQ(intensityAccepted(c.v), c.intensity) << c.v;
    }
    EXPECT_TRUE(weightsAccepted(0x1p-13, 0x1p-15, 0x1p-17));
    EXPECT_TRUE(weightsAccepted(0x1p19, 0x1p17, 0x1p15));
    EXPECT_FALSE(weightsAccepted(1.0, 1e-30, 0.0));
    EXPECT_FALSE(weightsAccepted(0x1p100, 0x1p-50, 0.0));
    EXPECT_EQ(weightRangeText(','), "0 или по модулю от 0,000001 до 600000");
    EXPECT_EQ(additionRangeText('.'), "0 или по модулю от 0.000001 до 1500000000");
    EXPECT_EQ(weightRangeCli(), "0 or a magnitude from 0.000001 to 600000");
    EXPECT_EQ(additionRangeCli(), "0 or a magnitude from 0.000001 to 1500000000");
    EXPECT_EQ(intensityRangeCli(), "0 or a magnitude from 0.000001 to 500000000");
}

// Every deficit accepted weights can give is an addition the range takes: at most (1 + √3) times the
// largest grey level 255·3·6·10^5, and a step of the search (0.2 of a unit of at most 3·6·10^5).
TEST(AcceptedRanges, TheAdditionsHoldEveryDeficitOfTheWeights)
{
    const double largestGrey = 255.0 * 3.0 * kLargestWeight;
    const double largestDeficit = (1.0 + std::sqrt(3.0)) * largestGrey + 0.2 * 3.0 * kLargestWeight;
    EXPECT_LT(largestDeficit, 1.26e9);
    EXPECT_TRUE(additionAccepted(largestDeficit));
    EXPECT_TRUE(additionAccepted(static_cast<float>(largestDeficit)));
    EXPECT_LE(largestGrey, kLargestIntensity);
    // An intensity with the largest addition is still a whole number of type int.
    EXPECT_LT(largestGrey + kLargestAddition, 2147483647.0);
}

// Additions add up: the typed one and the sum must both lie within the range, the sum as the
// object keeps it, in single precision.
TEST(AcceptedRanges, AnAdditionAddedToAnotherIsJudgedWithTheSum)
{
    EXPECT_EQ(additionAfterAdding(0.0f, 12.5), 12.5f);
    EXPECT_EQ(additionAfterAdding(1e9f, -1e9), 0.0f);
    EXPECT_EQ(additionAfterAdding(1e9f, 5e8), 1.5e9f);
    EXPECT_FALSE(additionAfterAdding(1e9f, 1e9));
    EXPECT_FALSE(additionAfterAdding(0.0f, 2e9));
    EXPECT_FALSE(additionAfterAdding(0.0f, 1e-7));
    // Additions that all but cancel leave a sum below the smallest magnitude: refused, not kept.
    const float almost = 0.3f - 0.1f;
    EXPECT_FALSE(additionAfterAdding(almost, -0.2));
}

// The sum is formed in double from the number as typed: an addition that would not move the single
// the object keeps is refused as such, and a sum that leaves the range is refused even where the
// single it rounds to would lie within it.
TEST(AcceptedRanges, AnAdditionTooSmallToMoveTheSumIsRefusedByName)
{
    const struct {
        float current;
        double typed;
        AdditionRefusal refusal;
        float stored;  // when taken
    } cases[] = {
        {1e6f, 1e-6, AdditionRefusal::NoChange, 0},       // below the single's step at 10^6 (1/16)
        {1e6f, 0.03, AdditionRefusal::NoChange, 0},
        {1e6f, 0.0625, AdditionRefusal::None, 1000000.0625f},
        {1e9f, 5.0, AdditionRefusal::NoChange, 0},        // step 64 at 10^9
        {1e9f, 31.0, AdditionRefusal::NoChange, 0},
        {1e9f, 40.0, AdditionRefusal::None, 1000000064.0f},
        {1e9f, -5.0, AdditionRefusal::NoChange, 0},
        {1.5e9f, 1.0, AdditionRefusal::SumOutOfRange, 0},  // 1 500 000 001: beyond the range
        {1.5e9f, -1.0, AdditionRefusal::NoChange, 0},      // step 128 at 1.5·10^9
        {1.5e9f, -100.0, AdditionRefusal::None, 1499999872.0f},
        {0.0f, 1.5e9, AdditionRefusal::None, 1.5e9f},
        {0.0f, 2e9, AdditionRefusal::TypedOutOfRange, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + " + " + std::to_string(c.typed));
        const AdditionSum sum = addedAddition(c.current, ExactDecimal{}, ExactDecimal::shortestOf(c.typed));
        EXPECT_EQ(sum.refusal, c.refusal);
        EXPECT_EQ(additionAfterAdding(c.current, c.typed).has_value(), c.refusal == AdditionRefusal::None);
        if (c.refusal == AdditionRefusal::None) { EXPECT_EQ(sum.value, c.stored); }
    }
    // The typed text is read in double: 1000000005 is not the single 10^9 it would round to.
    EXPECT_EQ(acceptedTypedValue("1000000005", '.', additionAccepted), 1000000005.0);
    EXPECT_EQ(acceptedTypedValue("", '.', additionAccepted, true), 0.0);
    EXPECT_FALSE(acceptedTypedValue("2000000000", '.', additionAccepted));
}

// Additions typed one after another, as the gradation window adds them: the object keeps the
// nearest single and the sum asked for beside it. `said` is whether the last one was kept as
// another number than the sum asked for (at the decimals a project writes it with).
struct Added {
    float value = 0.0f;
    ExactDecimal asTyped;
    bool said = false;
};
Added addAll(std::initializer_list<const char*> typed)
{
    Added a;
    for (const char* t : typed) {
        const std::optional<ExactDecimal> d = acceptedTypedDecimal(t, '.', additionAccepted);
        EXPECT_TRUE(d) << t;
        if (!d) return a;
        const AdditionSum s = addedAddition(a.value, a.asTyped, *d);
        EXPECT_EQ(s.refusal, AdditionRefusal::None) << t;
        if (s.refusal != AdditionRefusal::None) return a;
        a = {s.value, s.asTyped, s.keptAsAnother};
    }
    return a;
}

// An addition taken back by its negative leaves 0, whatever the single made of it: the sum is
// formed from what was typed, not from the single's rounding of it (0.1 then −0.1 left 1.5·10^-9,
// refused as out of range; 100.1 then −100.1 left −0.0000015).
TEST(AcceptedRanges, AnAdditionTakenBackLeavesZero)
{
    const std::initializer_list<const char*> sequences[] = {
        {"0.1", "-0.1"}, {"-0.1", "0.1"}, {"0.3", "-0.3"}, {"2.7", "-2.7"}, {"12.3456", "-12.3456"},
        {"100.1", "-100.1"}, {"-100.1", "100.1"}, {"0.0000015", "-0.0000015"}, {"1499999999.9", "-1499999999.9"},
        {"0.1", "0.2", "-0.3"}, {"0.1", "0.2", "0.3", "-0.6"}, {"0.7", "-0.2", "-0.5"},
        // Numbers the single cannot hold: the sum asked for still comes back to 0.
        {"16777217", "-16777217"}, {"999999999", "-999999999"}, {"0.123456789", "-0.123456789"},
        {"1000.0001234", "2000.0002468", "-3000.0003702"},
        {"1000000", "0.04", "-1000000.04"},
        // The negative of the value in force as the program names it takes it back as well.
        {"16777217", "-16777216"}, {"1000000.04", "-1000000.063"}, {"1000000.04", "-1000000.06"},
        // So does every digit the single holds: the exact value in force (0.1 then this left
        // −1.5·10^-9, refused as out of range; 1000000.04 then −1000000.0625 left −0.0225).
        {"0.1", "-0.100000001490116119384765625"}, {"1000000.04", "-1000000.0625"},
        {"100.1", "-100.09999847412109375000"}, {"-0.0000015", "0.00000150000005305628292262554168701171875"},
    };
    for (const auto& seq : sequences) {
        std::string trace;
        for (const char* t : seq) trace += std::string(t) + " ";
        SCOPED_TRACE(trace);
        const Added a = addAll(seq);
        EXPECT_EQ(a.value, 0.0f);
        EXPECT_FALSE(std::signbit(a.value));
        EXPECT_TRUE(a.asTyped.isZero());
    }
    // Only a whole taking back is one: the rest is an ordinary sum, exact where the single holds it.
    EXPECT_EQ(addAll({"1000000", "0.04", "-0.04"}).value, 1e6f);
    EXPECT_EQ(addAll({"1000000000", "-999999990"}).value, 10.0f);
    EXPECT_EQ(addAll({"1000000000", "-999999999.9"}).value, 0.1f);  // doubles would leave 0.10000002
    EXPECT_EQ(addAll({"0.3", "-0.1"}).value, 0.2f);
    // A record that no longer reads as the addition in force (set by a project or the offer) is
    // left behind: the addition stands for its own shortest text.
    const AdditionSum s = addedAddition(0.1f, ExactDecimal::fromC("16777217").value(), ExactDecimal::fromC("-0.1").value());
    EXPECT_EQ(s.refusal, AdditionRefusal::None);
    EXPECT_EQ(s.value, 0.0f);
}

// A sum the single holds only as another number is kept as that number and said, with the value
// in force as a project writes it; a sum it holds at those decimals is kept silently.
TEST(AcceptedRanges, ASumKeptAsAnotherNumberIsSaid)
{
    const struct {
        std::initializer_list<const char*> typed;
        float value;
        bool said;
        const char* inForce;  // additionInForceText
    } cases[] = {
        {{"16777217"}, 16777216.0f, true, "16777216"},
        {{"1000000000", "100"}, 1000000128.0f, true, "1000000128"},
        {{"1000000000", "33"}, 1000000064.0f, true, "1000000064"},
        {{"1000000", "0.04"}, 1000000.0625f, true, "1000000,063"},
        {{"999999999"}, 1e9f, true, "1000000000"},
        {{"0.1"}, 0.1f, false, "0,1"},
        {{"12.3456"}, 12.3456f, false, "12,3456"},
        {{"0.0000015"}, 0.0000015f, false, "0,0000015"},
        {{"-100.1"}, -100.1f, false, "-100,1"},
        {{"1000000", "0.0625"}, 1000000.0625f, false, "1000000,063"},
        {{"0.123456789"}, 0.123456789f, false, "0,12345679"},  // the project writes 0.12345679 too
        {{"16777216", "2"}, 16777218.0f, false, "16777218"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(*c.typed.begin());
        const Added a = addAll(c.typed);
        EXPECT_EQ(a.value, c.value);
        EXPECT_EQ(a.said, c.said);
        EXPECT_EQ(additionInForceText(a.value, ','), c.inForce);
        // The text named reads back as the value in force.
        EXPECT_EQ(systemTextToFloat(c.inForce, ','), a.value);
    }
    // The words, the gradation window's and the command line's alike: the sum asked for and the
    // addition in force, named twice.
    EXPECT_EQ(keptAdditionText(3, "16777217", 16777216.0f, ','),
              "Сумма добавок к яркости объекта № 3 равна 16777217; с одинарной точностью она хранится как 16777216. "
              "Действует добавка 16777216.");
    EXPECT_EQ(keptAdditionText(1, "1000000.1", 1000000.125f, '.'),
              "Сумма добавок к яркости объекта № 1 равна 1000000.1; с одинарной точностью она хранится как "
              "1000000.125. Действует добавка 1000000.125.");
}

// The typed number as written, exactly: either separator, a leading minus sign, degree marks (a
// value of minutes stands for its shortest decimal), and a text without digits as 0 where asked.
TEST(AcceptedRanges, TypedDecimalsAsWritten)
{
    EXPECT_EQ(acceptedTypedDecimal("0,1", ',', additionAccepted), ExactDecimal::fromC("0.1"));
    EXPECT_EQ(acceptedTypedDecimal("0.1", ',', additionAccepted), ExactDecimal::fromC("0.1"));
    EXPECT_EQ(acceptedTypedDecimal("-12.3456", '.', additionAccepted), ExactDecimal::fromC("-12.3456"));
    EXPECT_EQ(acceptedTypedDecimal("1000000005", '.', additionAccepted), ExactDecimal::fromC("1000000005"));
    EXPECT_EQ(acceptedTypedDecimal("2°30'", '.', additionAccepted), ExactDecimal::fromC("2.5"));
    EXPECT_EQ(acceptedTypedDecimal("", '.', additionAccepted, true), ExactDecimal{});
    EXPECT_FALSE(acceptedTypedDecimal("", '.', additionAccepted));
    EXPECT_FALSE(acceptedTypedDecimal("1e-6", '.', additionAccepted));
    EXPECT_FALSE(acceptedTypedDecimal("2000000000", '.', additionAccepted));
    // A number typed with minutes and taken back by its negative leaves 0 as well.
    const ExactDecimal third = acceptedTypedDecimal("0°0'1\"", '.', additionAccepted).value();
    const AdditionSum s = addedAddition(third.nearestSingle(), third, -third);
    EXPECT_EQ(s.refusal, AdditionRefusal::None);
    EXPECT_EQ(s.value, 0.0f);
}

TEST(AcceptedRanges, TypedAnglesUpToTenThousandDegrees)
{
    EXPECT_TRUE(angleDegreesAccepted(10000.0));
    EXPECT_TRUE(angleDegreesAccepted(-10000.0));
    EXPECT_FALSE(angleDegreesAccepted(10000.001));
    EXPECT_FALSE(angleDegreesAccepted(4e37));
    EXPECT_FALSE(angleDegreesAccepted(std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(angleRadiansAccepted(174.53));
    EXPECT_FALSE(angleRadiansAccepted(174.54));
    EXPECT_FALSE(angleRadiansAccepted(1e39));
    EXPECT_FALSE(angleRadiansAccepted(std::numeric_limits<double>::infinity()));
    EXPECT_EQ(angleRangeText(','), "по модулю до 10000° (174,532925 рад.)");
    // The bound the texts name is the one kept: it is accepted, and the next decimal beyond it is not.
    EXPECT_EQ(angleRadiansRangeCli(), "a magnitude up to 174.532925");
    EXPECT_TRUE(angleRadiansAccepted(174.532925));
    EXPECT_TRUE(angleRadiansAccepted(-174.532925));
    EXPECT_FALSE(angleRadiansAccepted(174.5329251));
}

// A box computes only with the number its text shows: a text the parser would read as another
// number (it skips a letter, a blank inside the number), one whose part does not convert (a second
// separator, a number too large, or one not 0 but too small to hold, which would read as 0) and a
// number outside the box's range are refused alike, in every range.
TEST(AcceptedRanges, ABoxTakesOnlyTheNumberItsTextShows)
{
    const std::string tiny = "0," + std::string(60, '0') + "1";
    struct Case {
        std::string text;
        bool (*range)(double);
        std::optional<float> value;
    } cases[] = {
        {"0,299", weightAccepted, 0.299f},
        {"0.000001", weightAccepted, 1e-6f},
        {"600000", weightAccepted, 6e5f},
        {"-3", weightAccepted, -3.0f},
        {"12°30'", weightAccepted, 12.5f},
        {"1e-6", weightAccepted, std::nullopt},     // read as 16 by the parser
        {"6e5", weightAccepted, std::nullopt},      // 65
        {"1,000.5", weightAccepted, std::nullopt},  // two separators: 0 by the parser
        {"1 000", weightAccepted, std::nullopt},
        {"5-3", weightAccepted, 53.0f},             // the parser's own reading
        {"--5", weightAccepted, std::nullopt},
        {"0,5x", weightAccepted, std::nullopt},
        {tiny, weightAccepted, std::nullopt},
        {"1500000000", additionAccepted, 1.5e9f},
        {"1.5e9", additionAccepted, std::nullopt},  // 1.59
        {"-12,5", additionAccepted, -12.5f},
        {"30", angleDegreesAccepted, 30.0f},
        {"-10°59'59\"", angleDegreesAccepted, -(10.0f + 59.0f / 60.0f + 59.0f / 60.0f / 60.0f)},
        {"°30'0\"", angleDegreesAccepted, 0.5f},
        {"30.5.1", angleDegreesAccepted, std::nullopt},
        {"1e39", angleDegreesAccepted, std::nullopt},  // 139
        {tiny, angleDegreesAccepted, std::nullopt},     // would read as 0
        {"0," + std::string(30, '0') + "1", angleDegreesAccepted, 1e-31f},
        {"0", angleDegreesAccepted, 0.0f},
        {"", angleDegreesAccepted, std::nullopt},
        {"-", angleDegreesAccepted, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(acceptedTypedNumber(c.text, ',', c.range), c.value) << c.text.substr(0, 40);
    // Where a text without digits reads 0 (nothing to add), letters are still refused.
    EXPECT_EQ(acceptedTypedNumber("", ',', additionAccepted, true), 0.0f);
    EXPECT_EQ(acceptedTypedNumber("-", ',', additionAccepted, true), 0.0f);
    EXPECT_EQ(acceptedTypedNumber("abc", ',', additionAccepted, true), std::nullopt);
    EXPECT_EQ(acceptedTypedNumber("1e-400", ',', additionAccepted, true), std::nullopt);
}

// The parser's own examples keep the value it gives them wherever a box reads degrees, on a system
// of either separator; its examples of a failed conversion and the texts it would read as another
// number (a letter or exponent skipped, a second separator) stay refused. A text without digits,
// which the parser reads as 0, is the box's to judge (the gradation addition takes it as 0).
TEST(AcceptedRanges, TheParsersExamplesKeepTheirValueInADegreeBox)
{
    const struct {
        const char* text;
        float degrees;
    } examples[] = {
        {"12°30'15\"", 12.0f + 30.0f / 60.0f + 15.0f / 60.0f / 60.0f},  // 12.504167
        {"12°30", 12.5f},
        {"30'", 0.5f},
        {"45\"", 0.0125f},
        {"2'30\"", 2.0f / 60.0f + 30.0f / 60.0f / 60.0f},  // 0.041667
        {"-5°30'", -5.5f},
        {"5-3", 53.0f},  // a minus sign after a digit is skipped
        {"1,5", 1.5f},
        {"1.5", 1.5f},
        {"7.", 7.0f},  // a trailing separator is skipped
    };
    const char* const refused[] = {"1.2.3", "1e-6", "1,000.5", "30.5.1", "12°30°", "12a", "1e39", "10°-5'"};
    for (const char separator : {',', '.'}) {
        for (const auto& e : examples) {
            SCOPED_TRACE(std::string(e.text) + " with " + separator);
            EXPECT_EQ(acceptedTypedNumber(e.text, separator, angleDegreesAccepted), e.degrees);
            EXPECT_EQ(ПреобразованиеСимволовСГрадусамиВЧисло(e.text, separator).ParsedDegrees, e.degrees);
            EXPECT_TRUE(typedTextIsANumber(e.text, separator));
        }
        for (const char* text : refused) {
            SCOPED_TRACE(std::string(text) + " with " + separator);
            EXPECT_EQ(acceptedTypedNumber(text, separator, angleDegreesAccepted), std::nullopt);
            EXPECT_FALSE(typedTextIsANumber(text, separator));
        }
        EXPECT_EQ(acceptedTypedNumber("", separator, angleDegreesAccepted), std::nullopt);
        EXPECT_EQ(acceptedTypedNumber("", separator, additionAccepted, true), 0.0f);
    }
}

}  // namespace
}  // namespace sv
