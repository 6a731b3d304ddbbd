// The print check's fit: the form's own fit with the paper turned, and the
// border or cut it leaves as a share with its sides.
#include "calculator/PrintFit.h"

#include "calculator/CalculatorRecord.h"
#include "calculator/Texts.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

// Checks how FitPrint lays a picture on paper, with borders or cut to fill, and what is built on
// that fit: CheckPresets makes both fits for each paper, and LargestReaching picks from those
// checks by resolution. VariableLengthPaper works the other way round and derives the paper from
// the picture, which FitPrint must then fill without a remainder. CutOfPlan reads the same kind of
// cut from a plan of ComputePlan. Sizes are in centimetres, and percentages are mostly compared as
// the text a user reads.
struct FitCase {
    const char* name;
    int pixelsH;
    int pixelsV;
    double paperH;
    double paperV;
    bool cut;
    double turnedPaperH;  // the paper as the fit turned it
    int dpiH;
    int dpiV;
    const char* borderPercent;
    const char* cutPercent;
    FitSides sides;
};

// Border and cut are shares of different wholes. For 3000 x 2000 on 20 x 10 cm, the bordered
// picture is 15 x 10, and 5 of the paper's 20 cm stay empty: 25 percent. Cut to fill, the picture
// is 20 x 13.33, and 3.33 of its own 13.33 cm go: again 25 percent, but on the other two sides.
TEST(PrintFitTest, SharesAndSidesOfTheFormsFit)
{
    // The portrait rows show the resolution rounded to the nearest whole dpi: 1536 / 10 * 2.54 =
    // 390.1 gives 390 with borders, and 2048 / 15 * 2.54 = 346.8 gives 347 when cut. Without
    // pixels there is no fit, and even the paper comes back as 0.
    const FitCase cases[] = {
        {"exact fit", 3000, 2000, 15, 10, false, 15, 508, 508, "0.0", "0.0", FitSides::None},
        {"exact fit cut", 3000, 2000, 15, 10, true, 15, 508, 508, "0.0", "0.0", FitSides::None},
        {"wide paper, bordered", 3000, 2000, 20, 10, false, 20, 508, 508, "25.0", "0.0", FitSides::LeftRight},
        {"wide paper, cut", 3000, 2000, 20, 10, true, 20, 381, 381, "0.0", "25.0", FitSides::TopBottom},
        {"upright paper turned", 3000, 2000, 10, 15, false, 15, 508, 508, "0.0", "0.0", FitSides::None},
        {"portrait on tall paper", 1536, 2048, 10, 15, false, 10, 390, 390, "11.1", "0.0", FitSides::TopBottom},
        {"portrait on tall paper, cut", 1536, 2048, 10, 15, true, 10, 347, 347, "0.0", "11.1", FitSides::LeftRight},
        {"no pixels", 0, 2000, 10, 15, false, 0, 0, 0, "0.0", "0.0", FitSides::None},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintFit fit = FitPrint(c.pixelsH, c.pixelsV, c.paperH, c.paperV, kCcdNone, c.cut);
        EXPECT_EQ(fit.paperH, c.turnedPaperH);
        EXPECT_EQ(fit.dpiH, c.dpiH);
        EXPECT_EQ(fit.dpiV, c.dpiV);
        EXPECT_EQ(PercentText(fit.borderPercent), c.borderPercent);
        EXPECT_EQ(PercentText(fit.cutPercent), c.cutPercent);
        EXPECT_EQ(fit.sides, c.sides);
        // The flag repeats which fit was asked for, not whether anything was lost: the exact fit
        // that was cut has it set with a share of 0.0.
        EXPECT_EQ(fit.cut, c.cut);
    }
}

// The same picture and paper as the exact fit above. Foveon keeps its full 508 dpi, while Bayer
// drops to 393, about 77 percent of it.
TEST(PrintFitTest, BayerCountsTheEffectivePixels)
{
    EXPECT_EQ(FitPrint(3000, 2000, 15, 10, kCcdBayer, false).dpiH, 393);
    EXPECT_EQ(FitPrint(3000, 2000, 15, 10, kCcdFoveon, false).dpiH, 508);
}

TEST(PrintFitTest, EveryPresetInOrderAndTheLargestThatReaches)
{
    const std::vector<PresetCheck> checks = CheckPresets(4000, 3000, kCcdNone);
    ASSERT_EQ(checks.size(), PaperPresets().size());
    for (std::size_t i = 0; i < checks.size(); ++i) {
        // Compares addresses, not contents: a check points into the preset table itself, so the
        // table has to outlive the checks and keep its entries in place.
        EXPECT_EQ(checks[i].preset, &PaperPresets()[i]);
        EXPECT_FALSE(checks[i].borders.cut);
        EXPECT_TRUE(checks[i].cut.cut);
    }
    // 4000 px over 45.8 cm is 222 dpi, over 60.9 cm 166: the 30 x 45 print is the largest at 200.
    const PaperPreset* largest = LargestReaching(checks, 200, false);
    ASSERT_NE(largest, nullptr);
    EXPECT_STREQ(largest->name, "foto-30x45");
    // Tests the choice a second way, without relying on LargestReaching: no preset that reaches
    // 200 dpi with borders may print a larger area than the 30.5 x 45.8 paper. Equal areas are
    // allowed.
    for (const PresetCheck& check : checks) {
        if (check.borders.LowestDpi() >= 200) {
            EXPECT_LE(check.borders.PrintedArea(), FitPrint(4000, 3000, 30.5, 45.8, kCcdNone, false).PrintedArea())
                << check.preset->name;
        }
    }
    // Cut, only the passport papers get 1000 dpi (3000 px over 5.08 cm is 1500), and 3000 none.
    const PaperPreset* passport = LargestReaching(checks, 1000, true);
    ASSERT_NE(passport, nullptr);
    EXPECT_STREQ(passport->name, "2x2in");
    EXPECT_EQ(LargestReaching(checks, 3000, true), nullptr);
    // At 200 dpi a picture of 300 x 200 pixels covers only 3.81 x 2.54 cm, so no preset reaches it
    // and the answer is null.
    EXPECT_EQ(LargestReaching(CheckPresets(300, 200, kCcdNone), 200, false), nullptr);
}

// With a list of papers, the checks follow the order of that list. A4 wins at 300 dpi because 3000
// pixels over its 21 cm are still 363 dpi, and it prints the larger area.
TEST(PrintFitTest, OnlyTheNamedPapers)
{
    const std::vector<PresetCheck> checks =
        CheckPresets(4000, 3000, kCcdNone, {FindPaperPreset("A4"), FindPaperPreset("foto-10x15")});
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_STREQ(checks[0].preset->name, "A4");
    EXPECT_STREQ(checks[1].preset->name, "foto-10x15");
    EXPECT_STREQ(LargestReaching(checks, 300, false)->name, "A4");
}

TEST(PrintFitTest, TheLabsTrimComesOffEverySide)
{
    // The trim is taken off at both ends of a side: 10.2 - 2 * 0.15 = 9.9. A trim of 0 must return
    // the side exactly as it was.
    EXPECT_DOUBLE_EQ(TrimmedSide(10.2, 0.15), 9.9);
    EXPECT_EQ(TrimmedSide(10.2, 0.0), 10.2);
    const std::vector<PresetCheck> trimmed = CheckPresets(3000, 2000, kCcdNone, {FindPaperPreset("foto-10x15")}, 0.2);
    ASSERT_EQ(trimmed.size(), 1u);
    // The trim comes off before the fit, so the result must equal a fit on paper of 9.8 x 14.8 cm,
    // turned and all.
    const PrintFit direct = FitPrint(3000, 2000, 10.2 - 0.4, 15.2 - 0.4, kCcdNone, false);
    EXPECT_EQ(trimmed[0].borders.paperH, direct.paperH);
    EXPECT_EQ(trimmed[0].borders.paperV, direct.paperV);
    EXPECT_EQ(trimmed[0].borders.dpiH, direct.dpiH);
}

struct VariableCase {
    const char* name;
    // The fixed side of the paper; the longer one follows from the picture's proportions, as in 10
    // * 5000 / 1600 = 31.25.
    double shortCm;
    int pixelsH;
    int pixelsV;
    double paperH;
    double paperV;
};

TEST(PrintFitTest, AVariableLengthPrintNeedsNoBorderAndCutsNothing)
{
    const VariableCase cases[] = {
        {"landscape 3:2", 10, 3000, 2000, 15, 10},
        {"portrait 4:3, 13.5999... taken down", 10.2, 3000, 4000, 10.2, 13.59},
        {"square", 20.3, 2000, 2000, 20.3, 20.3},
        {"panorama, long side taken down", 10, 5000, 1600, 31.25, 10},
        {"no pixels", 10, 0, 2000, 0, 0},
    };
    for (const VariableCase& c : cases) {
        SCOPED_TRACE(c.name);
        const PaperSides paper = VariableLengthPaper(c.shortCm, c.pixelsH, c.pixelsV);
        EXPECT_DOUBLE_EQ(paper.h, c.paperH);
        EXPECT_DOUBLE_EQ(paper.v, c.paperV);
        // The 0 x 0 paper is the whole answer for a picture without pixels, so there is nothing to
        // fit on it.
        if (c.pixelsH == 0)
            continue;
        // Taking 13.5999... down to 13.59 leaves the paper slightly off the picture's proportions.
        // That difference must still read as 0.0, both with borders and cut.
        const PrintFit bordered = FitPrint(c.pixelsH, c.pixelsV, paper.h, paper.v, kCcdNone, false);
        EXPECT_EQ(PercentText(bordered.borderPercent), "0.0");
        EXPECT_EQ(PercentText(FitPrint(c.pixelsH, c.pixelsV, paper.h, paper.v, kCcdNone, true).cutPercent), "0.0");
    }
}

TEST(PrintFitTest, OnlyAFitThatFillsThePaperHasACut)
{
    PlanInputs in;
    in.mode = CalcMode::PixelsAndDpi;
    in.pixelsH = 1600;
    in.pixelsV = 1000;
    in.dpiH = in.dpiV = 300;
    in.paperH = 20;
    in.paperV = 10;
    in.maxSize = in.keepAspect = in.acceptBorders = true;
    // The paper is filled in already but plays no part in this mode; it is there for the switch to
    // paper and pixels below.
    EXPECT_FALSE(CutOfPlan(*ComputePlan(in).plan).has_value());
    in.mode = CalcMode::PaperAndPixels;
    EXPECT_FALSE(CutOfPlan(*ComputePlan(in).plan).has_value()) << "borders accepted";
    in.acceptBorders = false;
    // 20 x 12.5 cm of picture on 20 x 10 cm of paper.
    const Plan plan = *ComputePlan(in).plan;
    ASSERT_EQ(plan.imageV, 12.5);
    const std::optional<RecordCut> cut = CutOfPlan(plan);
    ASSERT_TRUE(cut.has_value());
    // The picture is 20 * 1000 / 1600 = 12.5 cm high on 10 cm of paper, so 2.5 of 12.5 cm are
    // lost: 20 percent of the picture, not of the paper.
    EXPECT_DOUBLE_EQ(cut->percent, 20.0);
    EXPECT_EQ(cut->sides, FitSides::TopBottom);
    in.keepAspect = false;
    EXPECT_FALSE(CutOfPlan(*ComputePlan(in).plan).has_value()) << "stretched, nothing is cut";
}

// The codes are fixed words for scripts, separate from the German wording, so a change to one must
// not reach the other. EXPECT_STREQ compares the characters; EXPECT_EQ on C strings would compare
// pointers.
TEST(PrintFitTest, SidesForPeopleAndForScripts)
{
    EXPECT_STREQ(FitSidesText(FitSides::LeftRight), "links und rechts");
    EXPECT_STREQ(FitSidesText(FitSides::TopBottom), "oben und unten");
    EXPECT_STREQ(FitSidesText(FitSides::None), "");
    EXPECT_STREQ(FitSidesCode(FitSides::LeftRight), "left_right");
    EXPECT_STREQ(FitSidesCode(FitSides::TopBottom), "top_bottom");
    EXPECT_STREQ(FitSidesCode(FitSides::None), "none");
}

}  // namespace
}  // namespace pixmetra::test
