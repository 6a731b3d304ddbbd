/*
 * Checks the two modes that compute each axis straight from its own inputs: pixel counts from
 * paper and dpi, and print lengths from pixels and dpi. The table cases go through OnCalculate
 * with a form that only logs, and compare the six result rows as text. The number tests call the
 * conversion helpers directly, where a text would hide the last bits of a double. Together they
 * fix two different roundings: pixel counts go to the nearest whole number, lengths are taken down
 * to the hundredth. The limit tests show how values outside the int range end at its borders.
 */
#include "calculator/Calculate.h"
#include "calculator/Conversions.h"
#include "calculator/Texts.h"
#include "tests/calculator/ResultRows.h"
#include "tests/calculator/WorkedExample.h"
#include "tests/form/FakeForm.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace pixmetra::test {
namespace {

using test::RecordingForm;
using test::ResultRows;
using test::RowsOf;
using test::StartedRecord;

// Adds nothing to the shared builder: these modes need only the inputs and the expected rows.
struct DirectCase : WorkedExample<DirectCase> {};

DirectCase DpiAndPaper(const char* name)
{
    // The mode is fixed here so that a table entry names just its inputs. 13 cm at 200 dpi need 13
    // / 2.54 * 200 = 1023.6 pixels, shown as 1024.
    return DirectCase::Named(name, kModeDpiAndPaper);
}
DirectCase PixelsAndDpi(const char* name)
{
    // Each length is pixels / dpi * 2.54: at 300 dpi, 3000 pixels give 25.40 cm and 2000 give
    // 16.933, shown as 16.93.
    return DirectCase::Named(name, kModePixelsAndDpi);
}

class DirectMode : public ::testing::TestWithParam<DirectCase> {};

TEST_P(DirectMode, ShowsTheWorkedResult)
{
    const DirectCase& c = GetParam();
    // The start-up values come first, so a setting the case does not carry has a defined value.
    CalculatorRecord r = StartedRecord();
    r.m_strMode = c.mode;
    r.m_dPaperH = c.paperH;
    r.m_dPaperV = c.paperV;
    r.m_nDpiH = c.dpiH;
    r.m_nDpiV = c.dpiV;
    r.m_nPixelsH = c.pixelsH;
    r.m_nPixelsV = c.pixelsV;
    r.m_nCcdType = c.ccd;
    // Built without transfer: UpdateData leaves the record alone, and the inputs set above survive
    // the calculation.
    RecordingForm form(r);
    OnCalculate(r, form);
    EXPECT_TRUE(r.m_bResultValid);
    EXPECT_EQ(RowsOf(r), c.rows);
}

// Expected in the border and loss rows, which have no meaning in these modes: a plain 0, unlike
// the 0.00 of the paper-and-pixels mode.
const std::array<std::string, 2> kNone{"0", "0"};

// Inputs the mode does not use are set to values that would show if used.
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, DirectMode,
    ::testing::Values(
        // clang-format off
        DpiAndPaper("A4LikeNone").Paper(20, 30).Dpi(300, 300).Pixels(7, 7)
          .Shows({{"20.00", "30.00"}, {"20.00", "30.00"}, {"2362", "3543"}, {"300", "300"}, kNone, kNone}),
        DpiAndPaper("A4LikeBayer").Paper(20, 30).Dpi(300, 300).Pixels(7, 7).Ccd(kCcdBayer)
          .Shows({{"20.00", "30.00"}, {"20.00", "30.00"}, {"3050", "4574"}, {"300", "300"}, kNone, kNone}),
        DpiAndPaper("A4LikeFoveon").Paper(20, 30).Dpi(300, 300).Pixels(7, 7).Ccd(kCcdFoveon)
          .Shows({{"20.00", "30.00"}, {"20.00", "30.00"}, {"2362", "3543"}, {"300", "300"}, kNone, kNone}),
        DpiAndPaper("A4LikeUnset").Paper(20, 30).Dpi(300, 300).Pixels(7, 7).Ccd(kCcdUnset)
          .Shows({{"20.00", "30.00"}, {"20.00", "30.00"}, {"2362", "3543"}, {"300", "300"}, kNone, kNone}),
        DpiAndPaper("A4").Paper(21, 29.7).Dpi(300, 300)
          .Shows({{"21.00", "29.70"}, {"21.00", "29.70"}, {"2480", "3508"}, {"300", "300"}, kNone, kNone}),
        DpiAndPaper("OwnResolutionPerAxis").Paper(13, 18).Dpi(200, 300)
          .Shows({{"13.00", "18.00"}, {"13.00", "18.00"}, {"1024", "2126"}, {"200", "300"}, kNone, kNone}),
        DpiAndPaper("RoundsUpTo1000").Paper(10, 10).Dpi(254, 254)
          .Shows({{"10.00", "10.00"}, {"10.00", "10.00"}, {"1000", "1000"}, {"254", "254"}, kNone, kNone}),
        DpiAndPaper("RoundsUpTo1000Bayer").Paper(10, 10).Dpi(254, 254).Ccd(kCcdBayer)
          .Shows({{"10.00", "10.00"}, {"10.00", "10.00"}, {"1291", "1291"}, {"254", "254"}, kNone, kNone}),
        PixelsAndDpi("ThreeByTwoNone").Paper(9, 9).Dpi(300, 300).Pixels(3000, 2000)
          .Shows({{"25.40", "16.93"}, {"25.40", "16.93"}, {"3000", "2000"}, {"300", "300"}, kNone, kNone}),
        PixelsAndDpi("ThreeByTwoBayer").Paper(9, 9).Dpi(300, 300).Pixels(3000, 2000).Ccd(kCcdBayer)
          .Shows({{"19.67", "13.11"}, {"19.67", "13.11"}, {"3000", "2000"}, {"300", "300"}, kNone, kNone}),
        PixelsAndDpi("ThreeByTwoFoveon").Paper(9, 9).Dpi(300, 300).Pixels(3000, 2000).Ccd(kCcdFoveon)
          .Shows({{"25.40", "16.93"}, {"25.40", "16.93"}, {"3000", "2000"}, {"300", "300"}, kNone, kNone}),
        PixelsAndDpi("OwnResolutionPerAxisPixels").Dpi(300, 200).Pixels(3000, 2000)
          .Shows({{"25.40", "25.40"}, {"25.40", "25.40"}, {"3000", "2000"}, {"300", "200"}, kNone, kNone}),
        PixelsAndDpi("TakenDownNotRounded").Dpi(300, 300).Pixels(1000, 1000)
          .Shows({{"8.46", "8.46"}, {"8.46", "8.46"}, {"1000", "1000"}, {"300", "300"}, kNone, kNone}),
        PixelsAndDpi("TwoMegapixels").Dpi(200, 200).Pixels(2048, 1536)
          .Shows({{"26.00", "19.50"}, {"26.00", "19.50"}, {"2048", "1536"}, {"200", "200"}, kNone, kNone}),
        PixelsAndDpi("DoublePrecisionFloor1550").Dpi(100, 100).Pixels(1550, 1550)
          .Shows({{"39.36", "39.36"}, {"39.36", "39.36"}, {"1550", "1550"}, {"100", "100"}, kNone, kNone}),
        PixelsAndDpi("BayerWholeHundreds3050").Dpi(300, 300).Pixels(3050, 3050).Ccd(kCcdBayer)
          .Shows({{"20.09", "20.09"}, {"20.09", "20.09"}, {"3050", "3050"}, {"300", "300"}, kNone, kNone}),
        PixelsAndDpi("BayerBelowAHundred").Dpi(99, 99).Pixels(99, 99).Ccd(kCcdBayer)
          .Shows({{"2.54", "2.54"}, {"2.54", "2.54"}, {"99", "99"}, {"99", "99"}, kNone, kNone}),
        // A value that failed its range check on reading is used as stored.
        PixelsAndDpi("NegativePassesTheZeroCheck").Dpi(-5, 300).Pixels(3000, 2000)
          .Shows({{"-1524.00", "16.93"}, {"-1524.00", "16.93"}, {"3000", "2000"}, {"-5", "300"}, kNone, kNone})
        // clang-format on
        ),
    [](const ::testing::TestParamInfo<DirectCase>& info) { return std::string(info.param.name); });

TEST(DirectModeNumbers, ArithmeticRunsInDoublePrecisionInTheWrittenOrder)
{
    // 20 cm at 300 dpi before rounding, and with the Bayer surcharge.
    EXPECT_EQ(RequiredPixels(kCcdNone, 20 * kInchesPerCm * 300), 2362);
    // The Bayer factor, about 1.291, applies before rounding: 2362.2047 * 1.291 = 3049.6 gives
    // 3050, while starting from the rounded 2362 would give 3049.
    EXPECT_EQ(RequiredPixels(kCcdBayer, 20 * kInchesPerCm * 300), 3050);
    // The product falls just short of 1000, so plain truncation would show 999. Adding 0.5 first
    // gives the 1000 that the RoundsUpTo1000 case expects.
    EXPECT_EQ(10 * kInchesPerCm * 254, 999.9999999999999);
    EXPECT_EQ(RequiredPixels(kCcdNone, 999.9999999999999), 1000);
    EXPECT_EQ(RequiredPixels(kCcdNone, 2.4999), 2);
    EXPECT_EQ(RequiredPixels(kCcdNone, -2.6), -2);  // truncated toward zero after adding 0.5

    // On paper this is 3937, but the double lies just below it and is taken down to 3936. Another
    // order of the factors could move the last bit and change the shown length.
    EXPECT_EQ(1550.0 / 100.0 * 2.54 * 100.0, 3936.9999999999995);
    EXPECT_EQ(PrintLengthCm(1550, 100), 3936 * 0.01);
    EXPECT_EQ(PrintLengthCm(1000, 300), 846 * 0.01);
    EXPECT_EQ(FloorToHundredths(4.02), 401 * 0.01);
    // Lengths go down toward minus infinity, unlike TruncToInt: -0.001 cm is -0.1 hundredths,
    // which becomes -1 and not 0.
    EXPECT_EQ(FloorToHundredths(-0.001), -0.01);

    // Bayer takes off 22.5403 for each whole hundred: 3000 has 30 of them, so 676.209 goes and
    // 2323.791 remains.
    EXPECT_NEAR(EffectivePixels(kCcdBayer, 3000), 2323.791, 1e-9);
    // Still 30 whole hundreds, so the odd 50 pixels count in full.
    EXPECT_NEAR(EffectivePixels(kCcdBayer, 3050), 2373.791, 1e-9);
    EXPECT_NEAR(EffectivePixels(kCcdBayer, 2000), 1549.194, 1e-9);
    // Without a whole hundred nothing is taken off; the first step comes at exactly 100.
    EXPECT_EQ(EffectivePixels(kCcdBayer, 99), 99.0);
    EXPECT_EQ(EffectivePixels(kCcdBayer, 100), 100 - 22.5403);
    EXPECT_EQ(EffectivePixels(kCcdBayer, -150), -150 + 22.5403);  // quotient truncated toward zero
    for (int type : {kCcdUnset, kCcdNone, kCcdFoveon})
        EXPECT_EQ(EffectivePixels(type, 3050), 3050.0) << type;
}

// The Bayer deduction may reach m_dPixelsH and m_dPixelsV but not the shown counts, or a picture
// of 3000 pixels would be listed with about 2323.
TEST(DirectModeNumbers, EffectivePixelsFeedTheLengthsOnly)
{
    CalculatorRecord r = StartedRecord();
    r.m_strMode = kModePixelsAndDpi;
    r.m_nCcdType = kCcdBayer;
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    r.m_nDpiH = r.m_nDpiV = 300;
    RecordingForm form(r);
    OnCalculate(r, form);
    EXPECT_NEAR(r.m_dPixelsH, 2323.791, 1e-9);
    EXPECT_NEAR(r.m_dPixelsV, 1549.194, 1e-9);
    EXPECT_EQ(r.m_nCalcPixelsH, 3000);
    EXPECT_EQ(r.m_nCalcPixelsV, 2000);
    EXPECT_EQ(r.m_dDpiH, 300.0);
    // Nothing is fitted in this mode, so the paper is exactly as long as the picture.
    EXPECT_EQ(r.m_dCalcPaperH, r.m_dCalcImageH);
}

// Values beyond 32 bits, reachable only through fields that failed their
// range check, must neither wrap nor reach an undefined conversion.
TEST(DirectModeLimits, RequiredPixelsSaturates)
{
    EXPECT_EQ(RequiredPixels(kCcdNone, 1e10), INT_MAX);
    EXPECT_EQ(RequiredPixels(kCcdNone, -1e10), INT_MIN);
    // 2e9 fits an int by itself and passes the limit only after the Bayer factor, at about 2.58e9,
    // so the limit has to be applied after the factor.
    EXPECT_EQ(RequiredPixels(kCcdBayer, 2e9), INT_MAX);
    // The two sides of the upper border: 2147483646.6 + 0.5 truncates to INT_MAX, while
    // 2147483647.6 + 0.5 is already outside and is held there.
    EXPECT_EQ(RequiredPixels(kCcdNone, 2147483646.6), INT_MAX);
    EXPECT_EQ(RequiredPixels(kCcdNone, 2147483647.6), INT_MAX);
    EXPECT_EQ(RequiredPixels(kCcdNone, -2147483648.9), INT_MIN);
    EXPECT_EQ(RequiredPixels(kCcdNone, std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(RequiredPixels(kCcdBayer, -std::numeric_limits<double>::infinity()), INT_MIN);
    // NaN compares false with both limits, so a range check alone would not settle it; the
    // expected result is 0.
    EXPECT_EQ(RequiredPixels(kCcdNone, std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RequiredPixels(kCcdBayer, std::numeric_limits<double>::quiet_NaN()), 0);

    // A fraction above INT_MAX still truncates into range; the first value outside is
    // 2147483648.0. The lower side works alike, with -2147483649.0 as the first one out.
    EXPECT_EQ(TruncToInt(2147483647.9), INT_MAX);
    EXPECT_EQ(TruncToInt(2147483648.0), INT_MAX);
    EXPECT_EQ(TruncToInt(-2147483648.9), INT_MIN);
    EXPECT_EQ(TruncToInt(-2147483649.0), INT_MIN);
    EXPECT_EQ(TruncToInt(-0.9), 0);
    EXPECT_EQ(TruncToInt(-std::numeric_limits<double>::quiet_NaN()), 0);
}

// The same limits seen through the whole calculation: 1e9 cm at 1000 dpi need about 3.9e11 pixels.
// The last case stays in range and must not be held back: 5000 / 2.54 * 1000 * 1.291 = 2541338.6,
// shown as 2541339.
TEST(DirectModeLimits, HugePaperShowsTheSaturatedPixelCount)
{
    const struct {
        double paper;
        int ccd;
        const char* format;
    } cases[] = {
        {1e9, kCcdNone, "2147483647"},
        {-1e9, kCcdNone, "-2147483648"},
        {std::numeric_limits<double>::infinity(), kCcdBayer, "2147483647"},
        {5000, kCcdBayer, "2541339"},
    };
    for (const auto& c : cases) {
        CalculatorRecord r = StartedRecord();
        r.m_strMode = kModeDpiAndPaper;
        r.m_nCcdType = c.ccd;
        r.m_dPaperH = r.m_dPaperV = c.paper;
        r.m_nDpiH = r.m_nDpiV = 1000;
        RecordingForm form(r);
        OnCalculate(r, form);
        EXPECT_EQ(r.m_strFormatH, c.format) << c.paper;
        EXPECT_EQ(r.m_strFormatV, c.format) << c.paper;
    }
}

}  // namespace
}  // namespace pixmetra::test
