/*
 * Checks how a picture of given pixels is fitted onto a given paper, with borders, with a cut or
 * stretched. Each table case runs twice: through OnCalculate for the six shown rows, and through
 * CopyInputsToWorkingValues and FitOntoPaper alone for the fields that the end of a calculation
 * clears. FitRecord fills the result fields with stale values first, so a field the fit forgets to
 * write shows up. The remaining tests take the aspect ratio, the turning of the paper, sides that
 * shrink to zero and resolutions beyond the int range one at a time.
 */
#include "calculator/FitOntoPaper.h"

#include "calculator/Calculate.h"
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

// No case expects a loss of 99, so finding this value again proves that the fit did not write the
// field.
constexpr double kUntouched = 99.0;  // m_dCalcLoss before the fit
// Says where the picture overhangs the paper: in height for 20 x 13.33 on 20 x 10, at the sides
// for 22.50 x 15 on 10 x 15.
constexpr bool kVertical = true;
constexpr bool kSideways = false;

// An option not named keeps the start-up setting (proportions kept, borders
// accepted, paper not turned).
struct FitCase : WorkedExample<FitCase> {
    int keepAspect = 1, acceptBorders = 1, maxSize = 0;
    bool clamped = false;      // m_bFitClamped right after the fit
    double loss = kUntouched;  // m_dCalcLoss; kUntouched when the fit must not write it
    bool vertical = false;     // m_bLossVertical, when the loss is written

    // The option setters return the case itself, so they chain with the setters of the base in a
    // table entry.
    FitCase& Stretched()
    {
        keepAspect = 0;
        return *this;
    }
    FitCase& NoBorders()
    {
        acceptBorders = 0;
        return *this;
    }
    FitCase& MaxSize()
    {
        maxSize = 1;
        return *this;
    }
    FitCase& Clamped()
    {
        clamped = true;
        return *this;
    }
    // The amount is the picture's side minus the paper's and can be negative, when rounding down
    // leaves the picture a little short. Naming it also makes the test check the direction.
    FitCase& Loss(double cm, bool lossVertical)
    {
        loss = cm;
        vertical = lossVertical;
        return *this;
    }
};

FitCase Example(const char* name)
{
    return FitCase::Named(name, kModePaperAndPixels);
}

// Turns a case into a record as it stands before the calculation, with leftovers planted in the
// fields the fit has to replace or leave alone.
CalculatorRecord FitRecord(const FitCase& c)
{
    CalculatorRecord r = StartedRecord();
    r.m_strMode = c.mode;
    r.m_nPixelsH = c.pixelsH;
    r.m_nPixelsV = c.pixelsV;
    r.m_dPaperH = c.paperH;
    r.m_dPaperV = c.paperV;
    r.m_bKeepAspect = c.keepAspect;
    r.m_bAcceptBorders = c.acceptBorders;
    r.m_bMaxSize = c.maxSize;
    r.m_nCcdType = c.ccd;
    r.m_nDpiH = r.m_nDpiV = 777;  // not an input of this mode
    // Texts of an earlier calculation that the fit must replace.
    r.m_strBorderH = r.m_strBorderV = r.m_strLossH = r.m_strLossV = "5.00";
    // Set after the defaults, since SetsTheCaseFieldsDuringTheFit compares the field with exactly
    // this value.
    r.m_dCalcLoss = kUntouched;
    return r;
}

class Fit : public ::testing::TestWithParam<FitCase> {};

TEST_P(Fit, ShowsTheWorkedResult)
{
    const FitCase& c = GetParam();
    CalculatorRecord r = FitRecord(c);
    // The form does not transfer, so the record's own fields are both input and result.
    RecordingForm form(r);
    OnCalculate(r, form);
    EXPECT_TRUE(r.m_bResultValid);
    EXPECT_FALSE(r.m_bFitClamped);  // cleared by the common ending
    EXPECT_EQ(RowsOf(r), c.rows);
}

// Calls the fit without OnCalculate, because m_bFitClamped no longer tells anything once the whole
// calculation has ended.
TEST_P(Fit, SetsTheCaseFieldsDuringTheFit)
{
    const FitCase& c = GetParam();
    // Both earlier values are tried. With only one, a fit that wrote that same value without a
    // loss would pass unnoticed.
    for (const bool earlierVertical : {false, true}) {
        CalculatorRecord r = FitRecord(c);
        r.m_bLossVertical = earlierVertical;
        // The working values have to be filled before the fit; OnCalculate is not there to do it.
        CopyInputsToWorkingValues(r);
        ASSERT_TRUE(FitOntoPaper(r));
        EXPECT_EQ(r.m_bFitClamped, c.clamped);
        // Cases without a cut must leave both loss fields as they were, so these are compared
        // exactly.
        if (c.loss == kUntouched) {
            EXPECT_EQ(r.m_dCalcLoss, kUntouched);
            EXPECT_EQ(r.m_bLossVertical, earlierVertical);
        } else {
            // A loss is a difference such as 13.33 - 10, which is not exact in a double, hence the
            // tolerance.
            EXPECT_NEAR(r.m_dCalcLoss, c.loss, 1e-9);
            EXPECT_EQ(r.m_bLossVertical, c.vertical);
        }
    }
}

// What this mode shows for a border or loss that does not exist, with two decimals.
const std::array<std::string, 2> kZero{"0.00", "0.00"};

INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Fit,
    ::testing::Values(
        // clang-format off
        Example("L1ExactFit").Pixels(3000, 2000).Paper(15, 10)
          .Shows({{"15.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"508", "508"}, kZero, kZero}),
        Example("L1Borders").Pixels(3000, 2000).Paper(20, 10)
          .Shows({{"20.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"508", "508"}, {"5.00", "10.00"}, kZero}),
        Example("L1Cut").Pixels(3000, 2000).Paper(20, 10).NoBorders().Loss(3.33, kVertical)
          .Shows({{"20.00", "10.00"}, {"20.00", "13.33"}, {"3000", "2000"}, {"381", "381"}, kZero, {"20.00", "3.33"}}),
        Example("L2Borders").Pixels(3000, 2000).Paper(10, 15)
          .Shows({{"10.00", "15.00"}, {"10.00", "6.66"}, {"3000", "2000"}, {"762", "763"}, {"10.00", "8.34"}, kZero}),
        Example("L2Cut").Pixels(3000, 2000).Paper(10, 15).NoBorders().Loss(12.5, kSideways)
          .Shows({{"10.00", "15.00"}, {"22.50", "15.00"}, {"3000", "2000"}, {"339", "339"}, kZero, {"12.50", "15.00"}}),
        Example("L1LimitedBorders").Pixels(3000, 1000).Paper(20, 10).Clamped()
          .Shows({{"20.00", "10.00"}, {"20.00", "6.66"}, {"3000", "1000"}, {"381", "381"}, {"20.00", "3.34"}, kZero}),
        Example("L1LimitedCut").Pixels(3000, 1000).Paper(20, 10).NoBorders().Clamped().Loss(10.0, kSideways)
          .Shows({{"20.00", "10.00"}, {"30.00", "10.00"}, {"3000", "1000"}, {"254", "254"}, kZero, {"10.00", "10.00"}}),
        Example("P1Borders").Pixels(1536, 2048).Paper(20, 10)
          .Shows({{"20.00", "10.00"}, {"7.50", "10.00"}, {"1536", "2048"}, {"520", "520"}, {"12.50", "10.00"}, kZero}),
        Example("P1Cut").Pixels(1536, 2048).Paper(20, 10).NoBorders().Loss(16.66, kVertical)
          .Shows({{"20.00", "10.00"}, {"20.00", "26.66"}, {"1536", "2048"}, {"195", "195"}, kZero, {"20.00", "16.66"}}),
        Example("P2Borders").Pixels(1536, 2048).Paper(10, 15)
          .Shows({{"10.00", "15.00"}, {"10.00", "13.33"}, {"1536", "2048"}, {"390", "390"}, {"10.00", "1.67"}, kZero}),
        Example("P2Cut").Pixels(1536, 2048).Paper(10, 15).NoBorders().Loss(1.25, kSideways)
          .Shows({{"10.00", "15.00"}, {"11.25", "15.00"}, {"1536", "2048"}, {"347", "347"}, kZero, {"1.25", "15.00"}}),
        Example("P2LimitedBorders").Pixels(1000, 3000).Paper(10, 20).Clamped()
          .Shows({{"10.00", "20.00"}, {"6.66", "20.00"}, {"1000", "3000"}, {"381", "381"}, {"3.34", "20.00"}, kZero}),
        Example("P2LimitedCut").Pixels(1000, 3000).Paper(10, 20).NoBorders().Clamped().Loss(10.0, kVertical)
          .Shows({{"10.00", "20.00"}, {"10.00", "30.00"}, {"1000", "3000"}, {"254", "254"}, kZero, {"10.00", "10.00"}}),
        Example("L1SquarePictureCut").Pixels(2000, 2000).Paper(15, 10).NoBorders().Loss(5.0, kVertical)
          .Shows({{"15.00", "10.00"}, {"15.00", "15.00"}, {"2000", "2000"}, {"339", "339"}, kZero, {"15.00", "5.00"}}),
        Example("Stretched").Pixels(3000, 2000).Paper(20, 10).Stretched()
          .Shows({{"20.00", "10.00"}, {"20.00", "10.00"}, {"3000", "2000"}, {"381", "508"}, kZero, kZero}),
        Example("StretchedWithoutBorders").Pixels(3000, 2000).Paper(20, 10).Stretched().NoBorders()
          .Shows({{"20.00", "10.00"}, {"20.00", "10.00"}, {"3000", "2000"}, {"381", "508"}, kZero, kZero}),
        Example("L1NegativeOverhang").Pixels(2048, 1536).Paper(13.33, 10).NoBorders().Loss(-0.01, kVertical)
          .Shows({{"13.33", "10.00"}, {"13.33", "9.99"}, {"2048", "1536"}, {"390", "391"}, kZero, {"13.33", "-0.01"}}),
        // An overhang just below zero shows -0.00, which is not a zero text.
        Example("L1MinusZeroLossStays").Pixels(3000, 2000).Paper(15.005, 10.004).NoBorders().Loss(-0.004, kVertical)
          .Shows({{"15.01", "10.00"}, {"15.01", "10.00"}, {"3000", "2000"}, {"508", "508"}, kZero, {"15.01", "-0.00"}}),
        // "maximale Bildgrösse" turns the paper to the picture's orientation.
        Example("MaxSizeTurnsPaper").Pixels(3000, 2000).Paper(10, 15).MaxSize()
          .Shows({{"15.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"508", "508"}, kZero, kZero}),
        Example("MaxSizeTurnsPaperForPortrait").Pixels(1536, 2048).Paper(20, 10).MaxSize()
          .Shows({{"10.00", "20.00"}, {"10.00", "13.33"}, {"1536", "2048"}, {"390", "390"}, {"10.00", "6.67"}, kZero}),
        Example("MaxSizeLeavesSquarePicture").Pixels(2000, 2000).Paper(10, 15).MaxSize()
          .Shows({{"10.00", "15.00"}, {"10.00", "10.00"}, {"2000", "2000"}, {"508", "508"}, {"10.00", "5.00"}, kZero}),
        Example("MaxSizeLeavesSquarePaper").Pixels(3000, 2000).Paper(10, 10).MaxSize()
          .Shows({{"10.00", "10.00"}, {"10.00", "6.66"}, {"3000", "2000"}, {"762", "763"}, {"10.00", "3.34"}, kZero}),
        Example("MaxSizeTurnsStretchedPaper").Pixels(3000, 2000).Paper(10, 15).Stretched().NoBorders().MaxSize()
          .Shows({{"15.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"508", "508"}, kZero, kZero}),
        // The ratio uses the sensor's counts, the resolution the effective ones.
        Example("Bayer").Pixels(3000, 2000).Paper(15, 10).Ccd(kCcdBayer)
          .Shows({{"15.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"393", "393"}, kZero, kZero}),
        Example("Foveon").Pixels(3000, 2000).Paper(15, 10).Ccd(kCcdFoveon)
          .Shows({{"15.00", "10.00"}, {"15.00", "10.00"}, {"3000", "2000"}, {"508", "508"}, kZero, kZero}),
        // 4.02 * 100 is 401.99999999999994 in double precision.
        Example("SquareOn402Borders").Pixels(2000, 2000).Paper(4.02, 4.02)
          .Shows({{"4.02", "4.02"}, {"4.02", "4.01"}, {"2000", "2000"}, {"1264", "1267"}, {"4.02", "0.01"}, kZero}),
        Example("SquareOn402Cut").Pixels(2000, 2000).Paper(4.02, 4.02).NoBorders().Loss(4.01 - 4.02, kSideways)
          .Shows({{"4.02", "4.02"}, {"4.01", "4.02"}, {"2000", "2000"}, {"1267", "1264"}, kZero, {"-0.01", "4.02"}}),
        Example("SquareOn402Stretched").Pixels(2000, 2000).Paper(4.02, 4.02).Stretched()
          .Shows({{"4.02", "4.02"}, {"4.02", "4.02"}, {"2000", "2000"}, {"1264", "1264"}, kZero, kZero})
        // clang-format on
        ),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

// The resolution follows from the reduced counts: 2323.791 / 15 * 2.54 = 393.5 and is shown as 393
// in the Bayer case, where the full 3000 would give 508.
TEST(FitNumbers, BayerUsesEffectiveCountsForTheResolution)
{
    CalculatorRecord r = StartedRecord();
    r.m_strMode = kModePaperAndPixels;
    r.m_nCcdType = kCcdBayer;
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    r.m_dPaperH = 15;
    r.m_dPaperV = 10;
    RecordingForm form(r);
    OnCalculate(r, form);
    // 3000 / 2000 is exact in a double, so no tolerance is needed here, unlike the effective
    // counts below.
    EXPECT_EQ(r.m_dAspectRatio, 1.5);
    EXPECT_NEAR(r.m_dPixelsH, 2323.791, 1e-9);
    EXPECT_NEAR(r.m_dPixelsV, 1549.194, 1e-9);
}

// The ratio is at least 1 whichever way the picture stands, so the fit has to pick multiplying or
// dividing by the picture's orientation.
TEST(FitNumbers, AspectRatioIsTheLongerSideOverTheShorter)
{
    const struct {
        int h, v;
        double ratio;
    } cases[] = {{3000, 2000, 1.5}, {2000, 3000, 1.5}, {2000, 2000, 1.0}, {1536, 2048, 2048.0 / 1536.0}};
    // The expected 2048.0 / 1536.0 is divided as doubles to match the fit to the last bit;
    // dividing the integers would give 1.
    for (const auto& c : cases) {
        CalculatorRecord r = StartedRecord();
        r.m_nPixelsH = c.h;
        r.m_nPixelsV = c.v;
        r.m_dPaperH = 20;
        r.m_dPaperV = 10;
        // The fit works on the values copied here, so the inputs must be set before this call.
        CopyInputsToWorkingValues(r);
        ASSERT_TRUE(FitOntoPaper(r));
        EXPECT_EQ(r.m_dAspectRatio, c.ratio) << c.h << " x " << c.v;
    }
}

// The paper is turned only when one of picture and paper is wide and the other tall. A square on
// either side has no orientation to match, so it leaves the paper as it is.
TEST(FitOrientation, TurnsOnlyAgainstThePicture)
{
    const struct {
        int h, v;
        double paperH, paperV;
        bool turned;
    } cases[] = {
        {3000, 2000, 10, 15, true},  {3000, 2000, 15, 10, false}, {2000, 3000, 15, 10, true},
        {2000, 3000, 10, 15, false}, {2000, 2000, 10, 15, false}, {3000, 2000, 10, 10, false},
    };
    for (const auto& c : cases) {
        // The start-up defaults are not needed: the pixel counts and paper sides are passed as
        // arguments, and the four working sizes are set below.
        CalculatorRecord r;
        r.m_dCalcImageH = r.m_dCalcPaperH = c.paperH;
        r.m_dCalcImageV = r.m_dCalcPaperV = c.paperV;
        EXPECT_EQ(MatchPaperOrientation(r, c.h, c.v, c.paperH, c.paperV), c.turned);
        // A turn swaps the two sides in the picture and paper sizes alike. If only one pair were
        // swapped, the picture would be fitted onto a paper of the other orientation.
        const double h = c.turned ? c.paperV : c.paperH;
        const double v = c.turned ? c.paperH : c.paperV;
        EXPECT_EQ(r.m_dCalcImageH, h);
        EXPECT_EQ(r.m_dCalcImageV, v);
        EXPECT_EQ(r.m_dCalcPaperH, h);
        EXPECT_EQ(r.m_dCalcPaperV, v);
    }
}

// A fitted side of 0 would divide by zero; its resolution shows 0.
TEST(FitLimits, ZeroImageSideGivesResolutionZero)
{
    // The zero comes from taking the side down to the hundredth. In NarrowPicture the height is
    // 100 / 20000 = 0.005 cm, which becomes 0, while the width still gives 20000 / 100 * 2.54 =
    // 508. In TinyPaperCut the width 0.004 * 1.5 = 0.006 becomes 0, but the height keeps the
    // paper's 0.004 and gives 2000 / 0.004 * 2.54 = 1270000.
    const struct {
        const char* name;
        int h, v;
        double paperH, paperV;
        int keepAspect, acceptBorders;
        ResultRows rows;
    } cases[] = {
        {"NarrowPicture",
         20000,
         1,
         100,
         100,
         1,
         1,
         {{"100.00", "100.00"},
          {"100.00", "0.00"},
          {"20000", "1"},
          {"508", "0"},
          {"100.00", "100.00"},
          {"0.00", "0.00"}}},
        {"NarrowPortrait",
         1,
         20000,
         100,
         100,
         1,
         1,
         {{"100.00", "100.00"},
          {"0.00", "100.00"},
          {"1", "20000"},
          {"0", "508"},
          {"100.00", "100.00"},
          {"0.00", "0.00"}}},
        {"TinyPaperCut",
         3000,
         2000,
         0.004,
         0.004,
         1,
         0,
         {{"0.00", "0.00"}, {"0.00", "0.00"}, {"3000", "2000"}, {"0", "1270000"}, {"0.00", "0.00"}, {"0.00", "0.00"}}},
    };
    for (const auto& c : cases) {
        CalculatorRecord r = StartedRecord();
        r.m_strMode = kModePaperAndPixels;
        r.m_bMaxSize = 0;
        r.m_nPixelsH = c.h;
        r.m_nPixelsV = c.v;
        r.m_dPaperH = c.paperH;
        r.m_dPaperV = c.paperV;
        r.m_bKeepAspect = c.keepAspect;
        r.m_bAcceptBorders = c.acceptBorders;
        RecordingForm form(r);
        OnCalculate(r, form);
        // A side of zero is still a result: the calculation must finish and not be rejected.
        EXPECT_TRUE(r.m_bResultValid) << c.name;
        EXPECT_EQ(RowsOf(r), c.rows) << c.name;
    }
}

// Inputs that failed their range check and are used as stored.
TEST(FitLimits, ResolutionBeyond32BitsSaturates)
{
    // On 1e-300 cm the resolution is about 7.6e303, finite as a double but far beyond an int, and
    // it stops at the limit matching the sign of the pixel count. On infinite paper the division
    // gives 0, which needs no limit.
    const struct {
        int h, v;
        double paper;
        const char* resolutionH;
        const char* resolutionV;
    } cases[] = {
        {3000, 2000, 1e-300, "2147483647", "2147483647"},
        {-3000, 2000, 1e-300, "-2147483648", "2147483647"},
        {3000, 2000, std::numeric_limits<double>::infinity(), "0", "0"},
    };
    for (const auto& c : cases) {
        CalculatorRecord r = StartedRecord();
        r.m_strMode = kModePaperAndPixels;
        // Stretched, the picture takes the paper's sides as they are. With the proportions kept, a
        // computed side of this size would be taken down to 0 and show resolution 0 instead of the
        // limit.
        r.m_bKeepAspect = 0;
        r.m_nPixelsH = c.h;
        r.m_nPixelsV = c.v;
        r.m_dPaperH = r.m_dPaperV = c.paper;
        RecordingForm form(r);
        OnCalculate(r, form);
        EXPECT_EQ(r.m_strResolutionH, c.resolutionH) << c.h << " on " << c.paper;
        EXPECT_EQ(r.m_strResolutionV, c.resolutionV) << c.h << " on " << c.paper;
    }
}

}  // namespace
}  // namespace pixmetra::test
