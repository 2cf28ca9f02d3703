#include <gtest/gtest.h>

#include <cfloat>
#include <optional>
#include <string>

#include "engine/core/number_parsers.h"

namespace sv {
namespace {

struct CollectCase {
    const char* value;
    char separator;
    const char* numberText;
};

TEST(NumberAfterEquals, CollectsTheLeadingNumberInTheSystemsNotation)
{
    const CollectCase cases[] = {
        {"0.50", ',', "0,50"},
        {"0,50", ',', "0,50"},
        {"0,50", '.', "0.50"},
        {"0.50", '.', "0.50"},
        {"1", ',', "1"},
        {"12 and the rest", ',', "12"},
        {"12\tx", '.', "12"},
        {"5.", ',', "5 "},       // a trailing separator is refused
        {"1.5.6", ',', "1,5 6"},  // only the first separator is taken
        {"1,5,6", '.', "1.5 6"},
        {"5.,5", ',', "5  5"},    // neither separator sits between two digits
        {"-0.25", ',', "-0,25"},
        {"3-4", ',', "3-4"},      // a minus sign is kept wherever it stands
        {"= 7", ',', "7"},
        {"   =7", '.', "7"},
        {"==5", '.', ""},         // only one leading "=" is skipped
        {"12°", '.', "12"},       // a UTF-8 character ends the number
        {"0,5Степень", '.', "0.5"},
        {"1 000", '.', "1"},
        {"", ',', ""},
        {"abc 5", ',', ""},
        {"=", ',', ""},
        // A leading separator before a digit is read as "0," (left as a blank it would give 5).
        {".5", ',', "0,5"},
        {",5", '.', "0.5"},
        {"-.5", ',', "-0,5"},
        {".", ',', " "},
    };
    for (const CollectCase& c : cases) {
        EXPECT_EQ(ЗагрузкаЧислаПослеРавно(c.value, c.separator), c.numberText)
            << "value \"" << c.value << "\", separator '" << c.separator << "'";
    }
}

struct ValueCase {
    std::string value;
    std::optional<double> number;
};

TEST(NumberAfterEquals, ConvertsWithEitherSeparatorOnEitherSystem)
{
    const ValueCase cases[] = {
        {"0.50", 0.5},
        {"0,50", 0.5},
        {"1", 1.0},
        {"0.9", 0.9},
        {"0,9", 0.9},
        {"12 and the rest", 12.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"-0.25", -0.25},
        {"= 7", 7.0},
        {"1e5", 1.0},  // no exponents: "e" ends the number
        {"1.5.6", std::nullopt},
        {"3-4", std::nullopt},
        {"-", std::nullopt},
        {"--5", std::nullopt},
        {"", std::nullopt},
        {"abc", std::nullopt},
        {"1" + std::string(400, '0'), std::nullopt},  // beyond the range of a double
    };
    for (char separator : {',', '.'}) {
        for (const ValueCase& c : cases) {
            EXPECT_EQ(numberAfterEquals(c.value, separator), c.number)
                << "value \"" << c.value << "\", separator '" << separator << "'";
        }
    }
}

struct ConversionCase {
    const char* text;
    char separator;
    std::optional<float> number;
};

TEST(SystemConversion, ReadsSingleFloatsExactly)
{
    const ConversionCase cases[] = {
        {"0.1", '.', 0.1f},
        {"0,1", ',', 0.1f},
        {"0.3", '.', 0.3f},
        {"0.30000001192092896", '.', 0.3f},
        {"16777217", '.', 16777216.0f},  // halfway between two floats: the even one
        {"16777219", '.', 16777220.0f},
        {" 5", ',', 5.0f},
        {"5 ", ',', 5.0f},
        {",5", ',', 0.5f},
        {"5,", ',', 5.0f},
        {"-0,25", ',', -0.25f},
        {"0.1", ',', std::nullopt},  // only the system's separator
        {"1,2,3", ',', std::nullopt},
        {",", ',', std::nullopt},
        {"1 6", ',', std::nullopt},
        {"+1", ',', std::nullopt},
        {"1000000000000000000000000000000000000000", '.', std::nullopt},  // 1e39 > largest float
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(systemTextToFloat(c.text, c.separator), c.number) << "text \"" << c.text << "\"";
    }
    EXPECT_EQ(floatAfterEquals("0,37", '.'), 0.37f);
}

struct AngleCase {
    const char* text;
    float degrees;
    const char* d;
    const char* m;
    const char* s;
    bool converted;
};

TEST(DegreeParser, ReadsDegreesMinutesAndSecondsInSinglePrecision)
{
    // Expected values are the floats the single-precision sum D + M/60 + S/60/60 gives.
    const AngleCase cases[] = {
        {"12°30'15\"", 12.504167f, "12", "30", "15", true},
        {"12°30", 12.5f, "12", "30", "", true},
        {"30'", 0.5f, "", "30", "", true},
        {"45\"", 0.0125f, "", "", "45", true},
        {"2'30\"", 0.041666668f, "", "2", "30", true},
        {"12°30\"", 12.008333f, "12", "", "30", true},
        {"-5°30'", -5.5f, "5", "30", "", true},
        {"5-3", 53.0f, "53", "", "", true},
        {"7.", 7.0f, "7", "", "", true},
        {".5", 0.5f, "$5", "", "", true},
        {"", 0.0f, "", "", "", true},
        {"abc", 0.0f, "", "", "", true},
        {"-", 0.0f, "", "", "", true},
        {"1.2.3", 0.0f, "1$2$3", "", "", false},
        {"1,5°2.5,", 1.5416666f, "1$5", "2$5", "", true},
        // Typographic quotes, and the Windows-1251 bytes of the signs arriving undecoded.
        {"12’30”", 0.20833334f, "", "12", "30", true},
        {"12\xB0" "30\x92" "15\x94", 12.504167f, "12", "30", "15", true},
    };
    for (char separator : {',', '.'}) {
        for (const AngleCase& c : cases) {
            const auto withSeparator = [&](std::string t) {
                for (char& ch : t)
                    if (ch == '$') ch = separator;
                return t;
            };
            const ParsedAngle r = ПреобразованиеСимволовСГрадусамиВЧисло(c.text, separator);
            SCOPED_TRACE(std::string("text \"") + c.text + "\", separator '" + separator + "'");
            EXPECT_EQ(r.ParsedDegrees, c.degrees);
            EXPECT_EQ(r.DegreesText, withSeparator(c.d));
            EXPECT_EQ(r.MinutesText, withSeparator(c.m));
            EXPECT_EQ(r.SecondsText, withSeparator(c.s));
            EXPECT_EQ(r.converted, c.converted);
        }
    }
    EXPECT_EQ(ПреобразованиеСимволовСГрадусамиВЧисло("1,5", '.').ParsedDegrees, 1.5f);
    EXPECT_EQ(ПреобразованиеСимволовСГрадусамиВЧисло("1.5", ',').ParsedDegrees, 1.5f);
}

// A number beyond the range of its type is told from a text that is no number: the readers refuse
// it as a value too large. One too small to hold is 0. The degree parser passes it on, also where
// the parts fit but their sum does not.
TEST(SystemConversion, TellsANumberTooLargeFromNoNumber)
{
    const std::string four38 = "4" + std::string(38, '0'), nines400(400, '9');
    struct Case {
        std::string text;
        bool singleTooLarge, doubleTooLarge;
        std::optional<float> single;
    } cases[] = {
        {four38, true, false, std::nullopt},
        {"-" + four38, true, false, std::nullopt},
        {"340282356779733661637539395458142568448", true, false, std::nullopt},  // rounds past the largest single
        {"340282346638528859811704183484516925440", false, false, FLT_MAX},
        {nines400, true, true, std::nullopt},
        {"-" + nines400 + ".5", true, true, std::nullopt},
        {"0." + std::string(60, '0') + "1", false, false, 0.0f},
        {"0." + std::string(400, '0') + "1", false, false, 0.0f},
        {"1.2.3", false, false, std::nullopt},
        {"abc", false, false, std::nullopt},
        {"", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 50));
        const Converted<float> f = convertFloat(c.text, '.');
        EXPECT_EQ(f.tooLarge, c.singleTooLarge);
        EXPECT_EQ(f.value, c.single);
        EXPECT_EQ(convertDouble(c.text, '.').tooLarge, c.doubleTooLarge);
        const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(c.text, '.');
        EXPECT_EQ(a.tooLarge, c.singleTooLarge);
        if (a.tooLarge) EXPECT_EQ(a.ParsedDegrees, 0.0f);
    }
    // Parts that fit, a sum that does not.
    const ParsedAngle sum = ПреобразованиеСимволовСГрадусамиВЧисло("340000000000000000000000000000000000000°"
                                                                     "90000000000000000000000000000000000000'", '.');
    EXPECT_TRUE(sum.tooLarge);
    EXPECT_FALSE(sum.converted);
    EXPECT_EQ(sum.ParsedDegrees, 0.0f);
    EXPECT_FALSE(ПреобразованиеСимволовСГрадусамиВЧисло("1.2.3", '.').tooLarge);
}

struct SeparatorCase {
    const char* formatted;
    char decimal;
    char other;
};

TEST(DecimalSeparator, ComesFromTheSystemsFormattingOfATenth)
{
    const SeparatorCase cases[] = {
        {"0,1", ',', '.'},
        {"0.1", '.', ','},
        {"0'1", '\'', ','},       // any other separator still has "," as the other one
        {"0\xC2\xB7" "1", '.', ','},  // a non-ASCII separator cannot be written to the files
        {"\xD9\xA0\xD9\xAB\xD9\xA1", '.', ','},
        {"0", '.', ','},
        {"", '.', ','},
        {"01", '.', ','},
    };
    for (const SeparatorCase& c : cases) {
        const DecimalSeparators s = decimalSeparatorsFromFormatted(c.formatted);
        EXPECT_EQ(s.DecimalSeparator, c.decimal) << c.formatted;
        EXPECT_EQ(s.OtherDecimalSeparator, c.other) << c.formatted;
    }
}

}  // namespace
}  // namespace sv
