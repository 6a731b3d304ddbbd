// The plan from typed inputs: the numbers of a worked example, and the
// first input that is 0 as the reason there is none.
#include "calculator/Plan.h"

#include "calculator/PlanTexts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pixmetra::test {
namespace {

// Runs ComputePlan on typed inputs and checks the plan and the texts FormatPlan makes of it, then
// walks a table of inputs with zeros in them. Fit fills the inputs for paper and pixels with all
// three options on, so a test switches off what it does not want before it computes. The result is
// tested before its plan is read, because the plan is optional and stays empty when a needed input
// is 0.
PlanInputs Fit(int pixelsH, int pixelsV, double paperH, double paperV)
{
    PlanInputs in;
    in.mode = CalcMode::PaperAndPixels;
    in.pixelsH = pixelsH;
    in.pixelsV = pixelsV;
    in.paperH = paperH;
    in.paperV = paperV;
    in.maxSize = in.keepAspect = in.acceptBorders = true;
    return in;
}

// The picture is wider than high, so the 10 x 20 paper becomes 20 x 10. Filling its width gives
// 3000 / 20 * 2.54 = 381 dpi and a height of 20 / 1.5 = 13.33 cm, 3.33 cm more than the paper has.
TEST(ComputePlan, TurnsThePaperAndCutsToFillIt)
{
    PlanInputs in = Fit(3000, 2000, 10, 20);
    in.acceptBorders = false;
    const PlanResult result = ComputePlan(in);
    ASSERT_TRUE(result);
    const Plan& plan = *result.plan;
    EXPECT_EQ(plan.paperH, 20.0) << "turned to the picture";
    EXPECT_EQ(plan.paperV, 10.0);
    EXPECT_EQ(plan.imageH, 20.0);
    EXPECT_EQ(plan.imageV, 13.33);
    EXPECT_EQ(plan.dpiH, 381);
    EXPECT_EQ(plan.dpiV, 381);
    EXPECT_EQ(plan.aspectRatio, 1.5);
    EXPECT_FALSE(plan.clamped);
    ASSERT_TRUE(plan.cut.has_value());
    EXPECT_TRUE(plan.cut->topAndBottom);
    const PlanTexts texts = FormatPlan(plan);
    // The loss reads as one strip: the full 20 cm of width by the 3.33 cm of height, top and
    // bottom taken together.
    EXPECT_EQ(texts.loss.h, "20.00");
    EXPECT_EQ(texts.loss.v, "3.33");
    EXPECT_EQ(texts.border.h, "0.00");
    EXPECT_EQ(texts.border.v, "0.00");
}

// At 20 cm of width the picture is 6.666... cm high. That is taken down to 6.66, not rounded up,
// and the border of 3.34 completes the 10 cm of paper.
TEST(ComputePlan, ClampedFitWithBordersHasNoCut)
{
    const PlanResult result = ComputePlan(Fit(3000, 1000, 20, 10));
    ASSERT_TRUE(result);
    EXPECT_TRUE(result.plan->clamped);
    EXPECT_FALSE(result.plan->cut.has_value());
    const PlanTexts texts = FormatPlan(*result.plan);
    EXPECT_EQ(texts.image.h, "20.00");
    EXPECT_EQ(texts.image.v, "6.66");
    EXPECT_EQ(texts.border.h, "20.00");
    EXPECT_EQ(texts.border.v, "3.34");
}

// A plan without strips shows a bare 0 for border and loss, while a fit with nothing left over
// shows 0.00.
TEST(ComputePlan, DirectModesShowNoStrips)
{
    PlanInputs in;
    in.mode = CalcMode::PixelsAndDpi;
    in.pixelsH = 3000;
    in.pixelsV = 2000;
    in.dpiH = in.dpiV = 300;
    const PlanResult result = ComputePlan(in);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result.plan->hasStrips);
    const PlanTexts texts = FormatPlan(*result.plan);
    EXPECT_EQ(texts.paper.h, "25.40");
    EXPECT_EQ(texts.paper.v, "16.93");
    EXPECT_EQ(texts.border.h, "0");
    EXPECT_EQ(texts.loss.v, "0");
}

struct MissingCase {
    // Becomes part of the test's name, where gtest takes only letters, digits and underscores.
    const char* name;
    CalcMode mode;
    double paperH, paperV;
    int pixelsH, pixelsV;
    int dpiH, dpiV;
    std::optional<ModeInput> missing;  // nothing: a plan
};

class PlanMissingTest : public ::testing::TestWithParam<MissingCase> {};

TEST_P(PlanMissingTest, NamesTheFirstInputThatIsZero)
{
    const MissingCase& c = GetParam();
    PlanInputs in;
    in.mode = c.mode;
    in.paperH = c.paperH;
    in.paperV = c.paperV;
    in.pixelsH = c.pixelsH;
    in.pixelsV = c.pixelsV;
    in.dpiH = c.dpiH;
    in.dpiV = c.dpiV;
    const PlanResult result = ComputePlan(in);
    EXPECT_EQ(result.plan.has_value(), !c.missing.has_value());
    // The missing input is compared only where no plan is expected; beside a plan its value is
    // left open.
    if (c.missing) {
        EXPECT_EQ(result.missing, *c.missing);
    }
}

// Rows with two kinds of input at 0 fix the order of the answer: paper before pixels, pixels
// before dpi, paper before dpi. One side at 0 is enough. The rows with std::nullopt leave at 0
// just the input their mode works out itself.
INSTANTIATE_TEST_SUITE_P(
    Table, PlanMissingTest,
    ::testing::Values(
        MissingCase{"FitPaperBeforePixels", CalcMode::PaperAndPixels, 10, 0, 0, 2000, 0, 0, ModeInput::Paper},
        MissingCase{"FitPixels", CalcMode::PaperAndPixels, 10, 15, 3000, 0, 300, 300, ModeInput::Pixels},
        MissingCase{"FitNeedsNoDpi", CalcMode::PaperAndPixels, 10, 15, 3000, 2000, 0, 0, std::nullopt},
        MissingCase{"PaperSizePixelsBeforeDpi", CalcMode::PixelsAndDpi, 0, 0, 0, 2000, 0, 0, ModeInput::Pixels},
        MissingCase{"PaperSizeDpi", CalcMode::PixelsAndDpi, 0, 0, 3000, 2000, 300, 0, ModeInput::Dpi},
        MissingCase{"PaperSizeNeedsNoPaper", CalcMode::PixelsAndDpi, 0, 0, 3000, 2000, 300, 300, std::nullopt},
        MissingCase{"PixelsPaperBeforeDpi", CalcMode::DpiAndPaper, 0, 10, 0, 0, 0, 300, ModeInput::Paper},
        MissingCase{"PixelsDpi", CalcMode::DpiAndPaper, 10, 10, 0, 0, 0, 300, ModeInput::Dpi},
        MissingCase{"PixelsNeedNoPixels", CalcMode::DpiAndPaper, 10, 10, 0, 0, 300, 300, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pixmetra::test
