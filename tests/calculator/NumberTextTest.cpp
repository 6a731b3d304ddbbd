/*
 * Pins down which typed texts are read as numbers and how numbers are written back as text.
 * Parsing and formatting each have tables of cases, and two of the formatters are also compared
 * with snprintf on random values. The German locale test then runs both directions under a decimal
 * comma, because neither may depend on the locale of the process. Parsed values are compared
 * exactly, so a parse must yield the same double as the compiler's literal.
 */
#include "calculator/NumberText.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace pixmetra::test {
namespace {

struct IntegerCase {
    const char* name;
    std::string text;
    bool ok;
    int value;
};

// GoogleTest prints a parameter through this operator; without it a failure would show the raw
// bytes of the struct.
std::ostream& operator<<(std::ostream& out, const IntegerCase& c)
{
    return out << c.name;
}

class IntegerParse : public ::testing::TestWithParam<IntegerCase> {};

TEST_P(IntegerParse, ReadsOrRefuses)
{
    const IntegerCase& c = GetParam();
    const ParsedInteger parsed = ParseIntegerField(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << "text \"" << c.text << "\"";
    // After a refusal the value is left open, so the 0 in the refused cases is only a filler.
    if (c.ok) {
        EXPECT_EQ(parsed.value, c.value) << "text \"" << c.text << "\"";
    }
}

const std::string k31 = "0000000000000000000000000000300";  // exactly 31 characters

// Reading stops after 31 characters. "300" with 27 blanks and an x puts the x at place 31, so it
// is refused; with 28 blanks the junk starts at place 32 and is ignored. A bare zero is read, but
// "-0" and "+0" are refused. Values beyond int are held at its limits, so 2147483648 reads as
// INT_MAX and is not an error.
INSTANTIATE_TEST_SUITE_P(
    Texts, IntegerParse,
    ::testing::Values(IntegerCase{"Plain", "300", true, 300}, IntegerCase{"BlanksAround", " 300 ", true, 300},
                      IntegerCase{"TabsAround", "\t300\t", true, 300},
                      IntegerCase{"MixedBlanks", " \t 300\t ", true, 300}, IntegerCase{"PlusSign", "+300", true, 300},
                      IntegerCase{"MinusSign", "-5", true, -5}, IntegerCase{"Zero", "0", true, 0},
                      IntegerCase{"Zeros", "000", true, 0}, IntegerCase{"LeadingZeros", "0042", true, 42},
                      IntegerCase{"TrailingLetter", "300x", false, 0}, IntegerCase{"Letters", "abc", false, 0},
                      IntegerCase{"MinusZero", "-0", false, 0}, IntegerCase{"PlusZero", "+0", false, 0},
                      IntegerCase{"Empty", "", false, 0}, IntegerCase{"OnlyBlanks", "   ", false, 0},
                      IntegerCase{"LoneMinus", "-", false, 0}, IntegerCase{"LonePlus", "+", false, 0},
                      IntegerCase{"BlankAfterSign", "- 5", false, 0}, IntegerCase{"InnerBlank", "3 00", false, 0},
                      IntegerCase{"DecimalPoint", "12.5", false, 0}, IntegerCase{"Exponent", "1e3", false, 0},
                      IntegerCase{"TwoSigns", "+-3", false, 0}, IntegerCase{"Newline", "300\n", false, 0},
                      IntegerCase{"Exactly31Chars", k31, true, 300},
                      IntegerCase{"Junk32ndCharIgnored", k31 + "x", true, 300},
                      IntegerCase{"Digit32ndCharIgnored", k31 + "7", true, 300},
                      IntegerCase{"BlanksThenJunkBeyond31", "300" + std::string(28, ' ') + "abc", true, 300},
                      IntegerCase{"JunkAt31stChar", "300" + std::string(27, ' ') + "x", false, 0},
                      IntegerCase{"LetterAs31stChar", "5" + std::string(29, ' ') + "\xC3\xA4", false, 0},
                      IntegerCase{"LetterAs32ndCharIgnored", "5" + std::string(30, ' ') + "\xC3\xA4", true, 5},
                      IntegerCase{"IntMax", "2147483647", true, INT_MAX},
                      IntegerCase{"IntMin", "-2147483648", true, INT_MIN},
                      IntegerCase{"JustAboveIntMax", "2147483648", true, INT_MAX},
                      IntegerCase{"SaturatesHigh", "99999999999", true, INT_MAX},
                      IntegerCase{"SaturatesLow", "-99999999999", true, INT_MIN},
                      IntegerCase{"SaturatesVeryLong", "9999999999999999999999999999999", true, INT_MAX}),
    [](const ::testing::TestParamInfo<IntegerCase>& info) { return std::string(info.param.name); });

struct RealCase {
    const char* name;
    std::string text;
    bool ok;
    double value;
};

std::ostream& operator<<(std::ostream& out, const RealCase& c)
{
    return out << c.name;
}

class RealParse : public ::testing::TestWithParam<RealCase> {};

TEST_P(RealParse, ReadsOrRefuses)
{
    const RealCase& c = GetParam();
    const ParsedReal parsed = ParseRealField(c.text);
    EXPECT_EQ(parsed.ok, c.ok) << "text \"" << c.text << "\"";
    if (c.ok) {
        EXPECT_EQ(parsed.value, c.value) << "text \"" << c.text << "\"";
    }
}

// In these cases a result of zero is taken only where the number starts with the digit 0: "0.",
// "0.0" and "0e5" are read, while ".0", "-0.0" and "1e-400", which underflows to zero, are
// refused. D and d introduce an exponent just as E and e do. "inf" and "0x10", which strtod would
// take, are refused.
INSTANTIATE_TEST_SUITE_P(
    Texts, RealParse,
    ::testing::Values(RealCase{"Decimal", "12.5", true, 12.5}, RealCase{"Integer", "20", true, 20.0},
                      RealCase{"A4Height", "29.7", true, 29.7}, RealCase{"BlanksAround", " 12.5\t", true, 12.5},
                      RealCase{"Signed", "+12.5", true, 12.5}, RealCase{"Negative", "-12.5", true, -12.5},
                      RealCase{"Comma", "12,5", false, 0}, RealCase{"LeadingPoint", ".5", true, 0.5},
                      RealCase{"SignedLeadingPoint", "-.5", true, -0.5}, RealCase{"TrailingPoint", "5.", true, 5.0},
                      RealCase{"PointZero", ".0", false, 0}, RealCase{"LonePoint", ".", false, 0},
                      RealCase{"TwoPoints", "1.2.3", false, 0}, RealCase{"Zero", "0", true, 0.0},
                      RealCase{"ZeroPointZero", "0.0", true, 0.0}, RealCase{"ZeroPoint", "0.", true, 0.0},
                      RealCase{"MinusZero", "-0", false, 0}, RealCase{"MinusZeroPointZero", "-0.0", false, 0},
                      RealCase{"Empty", "", false, 0}, RealCase{"LoneMinus", "-", false, 0},
                      RealCase{"Letters", "abc", false, 0}, RealCase{"ExponentLowerE", "1e3", true, 1000.0},
                      RealCase{"ExponentUpperE", "1E3", true, 1000.0}, RealCase{"ExponentLowerD", "1d3", true, 1000.0},
                      RealCase{"ExponentUpperD", "1D3", true, 1000.0}, RealCase{"ExponentSigned", "25e-1", true, 2.5},
                      RealCase{"ExponentPlus", "2.5e+1", true, 25.0},
                      RealCase{"ExponentAfterPoint", "5.e1", true, 50.0},
                      RealCase{"ExponentWithoutDigits", "1e", false, 0},
                      RealCase{"ExponentSignWithoutDigits", "1e+", false, 0},
                      RealCase{"ExponentWithoutMantissa", "e3", false, 0}, RealCase{"OtherLetter", "1x3", false, 0},
                      RealCase{"Infinity", "inf", false, 0}, RealCase{"Hex", "0x10", false, 0},
                      RealCase{"ZeroByUnderflow", "1e-400", false, 0}, RealCase{"ZeroWithExponent", "0e5", true, 0.0},
                      RealCase{"BeyondLimitIgnored", "12.5" + std::string(27, ' ') + "x", true, 12.5},
                      // 1e followed by 29 zeros fills the 31 characters; the final 1 would make it 10.
                      RealCase{"ExponentDigitBeyondLimitIgnored", "1e" + std::string(29, '0') + "1", true, 1.0}),
    [](const ::testing::TestParamInfo<RealCase>& info) { return std::string(info.param.name); });

// Unlike an underflow to zero, an overflow counts as read, so a caller that sees ok can still hold
// an infinite value. isinf accepts both signs, hence the second check.
TEST(RealParseRange, OverflowReadsAsInfinity)
{
    const ParsedReal parsed = ParseRealField("1e999");
    ASSERT_TRUE(parsed.ok);
    EXPECT_TRUE(std::isinf(parsed.value));
    EXPECT_GT(parsed.value, 0.0);
}

struct FormatCase {
    const char* name;
    double value;
    const char* general15;
    const char* hundredths;
};

std::ostream& operator<<(std::ostream& out, const FormatCase& c)
{
    return out << c.name;
}

class Formats : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Formats, WriteLikePrintf)
{
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatGeneral15(c.value), c.general15);
    EXPECT_EQ(FormatHundredths(c.value), c.hundredths);
}

// 0.125 and 0.375 are exact in binary, so they are true ties and go to the even digit, 0.12 and
// 0.38. 2.675 is stored slightly below its decimal value, so it is no tie and gives 2.67. Negative
// zero keeps its sign, as does a small negative value that rounds to zero. Fifteen digits hide the
// binary remainder of 0.1 + 0.2.
INSTANTIATE_TEST_SUITE_P(
    Values, Formats,
    ::testing::Values(
        FormatCase{"Zero", 0.0, "0", "0.00"}, FormatCase{"Whole", 21.0, "21", "21.00"},
        FormatCase{"Half", 20.5, "20.5", "20.50"}, FormatCase{"A4", 29.7, "29.7", "29.70"},
        FormatCase{"Limit", 10000.0, "10000", "10000.00"}, FormatCase{"Negative", -0.01, "-0.01", "-0.01"},
        FormatCase{"NegativeZero", -0.0, "-0", "-0.00"}, FormatCase{"TinyNegative", -0.001, "-0.001", "-0.00"},
        FormatCase{"FloorResult", 1333 * 0.01, "13.33", "13.33"}, FormatCase{"FifteenDigits", 0.1 + 0.2, "0.3", "0.30"},
        FormatCase{"Large", 1e20, "1e+20", "100000000000000000000.00"}, FormatCase{"Small", 1e-5, "1e-05", "0.00"},
        FormatCase{"ExactTieDown", 0.125, "0.125", "0.12"}, FormatCase{"ExactTieUp", 0.375, "0.375", "0.38"},
        FormatCase{"BinaryBelowTie", 2.675, "2.675", "2.67"}),
    [](const ::testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

// INT_MIN has no positive counterpart in int, so writing its digits after a plain negation would
// overflow.
TEST(FormatInteger, WritesDecimal)
{
    EXPECT_EQ(FormatInteger(0), "0");
    EXPECT_EQ(FormatInteger(2362), "2362");
    EXPECT_EQ(FormatInteger(-5), "-5");
    EXPECT_EQ(FormatInteger(INT_MAX), "2147483647");
    EXPECT_EQ(FormatInteger(INT_MIN), "-2147483648");
}

// The own formatting must agree with the C runtime in the C locale on any
// value, not only on the chosen ones above.
TEST(Formats, AgreeWithPrintfOnRandomValues)
{
    // The fixed seed gives the same values on each run of the same build, so a mismatch can be
    // repeated.
    std::mt19937_64 random(20240611);
    std::uniform_real_distribution<double> centimetres(-200.0, 10000.0);
    std::uniform_int_distribution<int> hundredths(-100000, 1000000);
    char buffer[512];
    for (int k = 0; k < 20000; ++k) {
        // Half of the values sit on or next to a multiple of 0.01, where the
        // rounding of "%.2lf" is most delicate.
        const double value = (k % 2 == 0) ? centimetres(random) : hundredths(random) * 0.01 + 0.005;
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        // ASSERT ends the loop at the first mismatch, where EXPECT could report thousands.
        ASSERT_EQ(FormatHundredths(value), buffer) << "value " << value;
        std::snprintf(buffer, sizeof buffer, "%.*g", 15, value);
        ASSERT_EQ(FormatGeneral15(value), buffer) << "value " << value;
    }
}

// Qt sets the C locale from the environment; on a German desktop printf and
// strtod would switch to the comma.
class GermanLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed setlocale leaves the locale as it was, so the test is skipped rather than
        // passed without having met a comma.
        if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed (locale-gen de_DE.UTF-8)";
        }
    }
    // The locale belongs to the whole process. Left German, it would make snprintf write a comma
    // in the random comparison and fail it if it ran later. GoogleTest calls TearDown after a skip
    // in SetUp as well.
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_F(GermanLocale, StillUsesThePoint)
{
    // Proves that the C runtime really writes the comma here; otherwise the checks below would
    // pass without showing anything.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 0.5);
    ASSERT_STREQ(buffer, "0,5") << "the locale did not take effect";

    const ParsedReal parsed = ParseRealField("12.5");
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.value, 12.5);
    EXPECT_FALSE(ParseRealField("12,5").ok);
    EXPECT_EQ(ParseRealField("1d3").value, 1000.0);

    EXPECT_EQ(FormatGeneral15(20.0), "20");
    EXPECT_EQ(FormatGeneral15(12.5), "12.5");
    EXPECT_EQ(FormatHundredths(20.0), "20.00");
    EXPECT_EQ(FormatHundredths(12.5), "12.50");
    // The number must come without a group separator, which German writes as a point.
    EXPECT_EQ(FormatInteger(20000), "20000");
}

// The value is rounded to two decimals before zeros are dropped: 299.9994 becomes 300.00 and then
// 300. Only zeros after the point go, so 100 keeps its own. Unlike FormatHundredths, this one
// drops the sign of a value that rounds to zero, so -0.004 gives 0.
TEST(UpToHundredths, RoundsAndDropsTrailingZeros)
{
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {300.0, "300"}, {299.72, "299.72"}, {299.9994, "300"},      {72.009, "72.01"}, {72.5, "72.5"}, {100.0, "100"},
        {0.004, "0"},   {-0.004, "0"},      {1000000.0, "1000000"}, {2.054, "2.05"},   {10.1, "10.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatUpToHundredths(c.value), c.text) << c.value;
}

}  // namespace
}  // namespace pixmetra::test
