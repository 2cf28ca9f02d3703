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
        {"1e5", 100000.0},  // an exponent written after the digits is part of the number
        {"3E-2 'шаг", 0.03},
        {"2abc", std::nullopt},  // a letter run into the digits: no number, not 2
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

// A value ends at a blank, a tab, an apostrophe or the end of its text, and its number must be all
// of it: a letter or any other character run straight into the number (a Russian layout's «ю» for
// ".", a letter O for 0, a ":" that begins no entry after a blank) makes the value no number rather
// than the digits before it; a remark after a blank, a tab or an apostrophe still reads. The
// refusal quotes the value as written: not the remark after it, and not the next entry of the line.
TEST(NumberAfterEquals, TheNumberIsTheWholeValueOrNoNumber)
{
    const struct {
        const char* text;
        std::optional<double> number;
        const char* asWritten;
    } cases[] = {
        // Remarks the program's files and the user's notes put after a value.
        {"0.959931 радиан", 0.959931, "0.959931"},
        {"0.010 'шаг для параметра Смещение", 0.01, "0.010"},
        {"0.010'шаг", 0.01, "0.010"},
        {"2 , т. е. сигмоидная", 2.0, "2"},
        {"1 - шар", 1.0, "1"},
        {"0.002 :ШагИнтен(2) = 0.002", 0.002, "0.002"},
        {"12\tединиц", 12.0, "12"},
        {"= 7 x", 7.0, "7"},
        {"5.", 5.0, "5."},
        {"5. 'kc", 5.0, "5."},
        {"1,5", 1.5, "1,5"},
        {".5", 0.5, ".5"},
        {"-.5", -0.5, "-.5"},
        {"1E-05", 0.00001, "1E-05"},
        {"1,5E+2 ед.", 150.0, "1,5E+2"},
        // Run straight into the number: no number.
        {"0ю02", std::nullopt, "0ю02"},
        {"1ю5 'шаг", std::nullopt, "1ю5"},
        {"1O", std::nullopt, "1O"},
        {"0ю5", std::nullopt, "0ю5"},
        {"2abc", std::nullopt, "2abc"},
        {"12°", std::nullopt, "12°"},
        {"2(угол наклона)", std::nullopt, "2(угол"},
        {"1-шар", std::nullopt, "1-шар"},
        {"0.002:ШагИнтен(2) = 0.002", std::nullopt, "0.002:ШагИнтен(2)"},
        {"5.x", std::nullopt, "5.x"},
        {"3E", std::nullopt, "3E"},
        {"3e5x", std::nullopt, "3e5x"},
        // Two separators, wherever they stand.
        {"..5", std::nullopt, "..5"},
        {"5..", std::nullopt, "5.."},
        {"5.,", std::nullopt, "5.,"},
        // No number at all: an entry left empty before the next one of its line is that entry up to
        // its blank, a colon typed for "=" is itself.
        {"abc 'x", std::nullopt, "abc"},
        {"+2", std::nullopt, "+2"},
        {":ШагИнтен(2) = 0.002", std::nullopt, ":ШагИнтен(2)"},
        {": 2.0", std::nullopt, ":"},
        {"= : 2.0", std::nullopt, ":"},
        {"", std::nullopt, ""},
    };
    for (char separator : {'.', ','}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("value \"") + c.text + "\", separator '" + separator + "'");
            const Converted<double> read = convertedAfterEquals(c.text, separator);
            EXPECT_EQ(read.value, c.number);
            EXPECT_FALSE(read.tooLarge || read.tooSmall);
            // An empty value is a whole value of no number: what it means is its reader's to say.
            EXPECT_EQ(numberIsTheWholeValue(c.text), c.number.has_value() || c.text[0] == '\0');
            EXPECT_EQ(numberAfterEquals(c.text, separator), c.number);
            EXPECT_EQ(valueAsWritten(c.text), c.asWritten);
        }
    }
    // The settings' single: a glued value is no more a number there.
    EXPECT_EQ(floatAfterEquals("0,5", '.'), 0.5f);
    EXPECT_EQ(floatAfterEquals("0ю5", '.'), std::nullopt);
    EXPECT_EQ(floatAfterEquals("1e39", '.'), std::nullopt);  // beyond the largest single
    EXPECT_EQ(floatAfterEquals("1e-50", '.'), std::nullopt);  // a single would hold it as 0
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
// it as a value too large, or as one too small to hold, which would read as 0 though the text is not
// 0 (a text of zeros alone is 0). The degree parser passes either on, also where the parts fit but
// their sum does not.
TEST(SystemConversion, TellsANumberTooLargeOrTooSmallFromNoNumber)
{
    const std::string four38 = "4" + std::string(38, '0'), nines400(400, '9');
    const std::string tiny60 = "0." + std::string(60, '0') + "1", tiny400 = "0." + std::string(400, '0') + "1";
    struct Case {
        std::string text;
        bool singleTooLarge, doubleTooLarge;
        std::optional<float> single;
        bool singleTooSmall = false, doubleTooSmall = false;
    } cases[] = {
        {four38, true, false, std::nullopt},
        {"-" + four38, true, false, std::nullopt},
        {"340282356779733661637539395458142568448", true, false, std::nullopt},  // rounds past the largest single
        {"340282346638528859811704183484516925440", false, false, FLT_MAX},
        {nines400, true, true, std::nullopt},
        {"-" + nines400 + ".5", true, true, std::nullopt},
        {tiny60, false, false, std::nullopt, true, false},
        {"-" + tiny60, false, false, std::nullopt, true, false},
        {tiny400, false, false, std::nullopt, true, true},
        {"0." + std::string(400, '0'), false, false, 0.0f},
        // Below the normal singles, a single still holds it, less exactly.
        {"0." + std::string(39, '0') + "1", false, false, 1e-40f},
        {"1.2.3", false, false, std::nullopt},
        {"abc", false, false, std::nullopt},
        {"", false, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 50));
        const Converted<float> f = convertFloat(c.text, '.');
        EXPECT_EQ(f.tooLarge, c.singleTooLarge);
        EXPECT_EQ(f.tooSmall, c.singleTooSmall);
        EXPECT_EQ(f.value, c.single);
        const Converted<double> d = convertDouble(c.text, '.');
        EXPECT_EQ(d.tooLarge, c.doubleTooLarge);
        EXPECT_EQ(d.tooSmall, c.doubleTooSmall);
        const ParsedAngle a = ПреобразованиеСимволовСГрадусамиВЧисло(c.text, '.');
        EXPECT_EQ(a.tooLarge, c.singleTooLarge);
        if (a.tooLarge || c.singleTooSmall) {
            EXPECT_FALSE(a.converted);
            EXPECT_EQ(a.ParsedDegrees, 0.0f);
        }
    }
    // Parts that fit, a sum that does not.
    const ParsedAngle sum = ПреобразованиеСимволовСГрадусамиВЧисло("340000000000000000000000000000000000000°"
                                                                     "90000000000000000000000000000000000000'", '.');
    EXPECT_TRUE(sum.tooLarge);
    EXPECT_FALSE(sum.converted);
    EXPECT_EQ(sum.ParsedDegrees, 0.0f);
    EXPECT_FALSE(ПреобразованиеСимволовСГрадусамиВЧисло("1.2.3", '.').tooLarge);
}

// The command line's numbers: C notation only, whatever the system's separator, and a number beyond
// a double's range either way refused as such (1e-400 would read as 0, a number not given).
TEST(CNumber, ReadsCNotationAndTellsOverflowFromUnderflow)
{
    struct Case {
        std::string text;
        std::optional<double> value;
        bool tooLarge = false, tooSmall = false;
    } cases[] = {
        {"1e-6", 1e-6},
        {"6E5", 6e5},
        {"-1.5", -1.5},
        {"+2", 2.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1.5e+9", 1.5e9},
        {"0e-400", 0.0},
        {"4.9e-324", 4.9e-324},  // the smallest double there is
        {"1e-400", std::nullopt, false, true},
        {"-1e-400", std::nullopt, false, true},
        {"0.000001e-400", std::nullopt, false, true},
        {"0." + std::string(400, '0') + "1", std::nullopt, false, true},
        {"1e400", std::nullopt, true, false},
        {"-1e309", std::nullopt, true, false},
        {std::string(400, '9'), std::nullopt, true, false},
        {"1000e-310", 1e-307},
        {"", std::nullopt},
        {"-", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1e+", std::nullopt},
        {"1,5", std::nullopt},
        {" 1", std::nullopt},
        {"1 ", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"nan", std::nullopt},
        {"1.2.3", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        const Converted<double> r = convertCNumber(c.text);
        EXPECT_EQ(r.value, c.value);
        EXPECT_EQ(r.tooLarge, c.tooLarge);
        EXPECT_EQ(r.tooSmall, c.tooSmall);
    }
}

// The boxes read a typed number with the degree parser, which skips what it does not know: a text
// passes only when every character is read as it is meant, so that the number is the one it shows.
// The parser's own examples of degrees, minutes and seconds pass, a minus sign after a digit among
// them; letters (an exponent among them), a minus sign before a part's digits, a blank inside a
// number, a second separator, and marks repeated, out of order or followed by more do not.
TEST(DegreeParser, TellsATextReadAsWrittenFromOneReadAsAnotherNumber)
{
    struct Case {
        const char* text;
        bool asWritten;
    } cases[] = {
        {"12°30'15\"", true}, {"12°30", true}, {"30'", true}, {"45\"", true}, {"2'30\"", true},
        {"-5°30'", true}, {"1,5", true}, {"1.5", true}, {"7.", true}, {"", true}, {"-", true},
        {"12’30”", true}, {"12\xB0" "30\x92" "15\x94", true}, {".5", true}, {"-,5", true},
        {" 12 ", true}, {"- 5", true}, {"+5", true}, {"12 ° 30 ' 15 \"", true}, {"0,299", true},
        // Parts left out, as the polarizer dialog joins its three boxes.
        {"°30'0\"", true}, {"45°'\"", true}, {"-10°59'59\"", true},
        // A minus sign after a digit, which the parser skips.
        {"5-3", true}, {"5-", true}, {"-5-3", true}, {"12°30-", true},
        {"1e-6", false}, {"6e5", false}, {"1.5e9", false}, {"1e39", false}, {"abc", false}, {"x", false},
        {"12а", false}, {"--5", false}, {"10°-5'0\"", false}, {"5 -3", false}, {"5- 3", false},
        {"1 000", false}, {"1, 5", false}, {"1,000.5", false}, {"30.5.1", false}, {"1.2.3", false},
        {"12°30°", false}, {"30'12°", false}, {"12'30'", false}, {"45\"5", false}, {"12°30'15\"1", false},
        {"1/2", false}, {"50%", false}, {"(5)", false},
    };
    for (char separator : {',', '.'})
        for (const Case& c : cases) EXPECT_EQ(degreeTextReadsAsWritten(c.text, separator), c.asWritten) << c.text << " " << separator;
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
