// The print check's fit: the form's own fit with the paper turned, and the
// border or cut it leaves as a share with its sides.
#include "calculator/PrintFit.h"

#include "calculator/CalculatorRecord.h"

#include <gtest/gtest.h>

#include <string>

namespace pixmetra::test {
namespace {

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

TEST(PrintFitTest, SharesAndSidesOfTheFormsFit)
{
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
        EXPECT_EQ(fit.cut, c.cut);
    }
}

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
        EXPECT_EQ(checks[i].preset, &PaperPresets()[i]);
        EXPECT_FALSE(checks[i].borders.cut);
        EXPECT_TRUE(checks[i].cut.cut);
    }
    // 4000 px over 45.8 cm is 222 dpi, over 60.9 cm 166: the 30 x 45 print is the largest at 200.
    const PaperPreset* largest = LargestReaching(checks, 200, false);
    ASSERT_NE(largest, nullptr);
    EXPECT_STREQ(largest->name, "foto-30x45");
    for (const PresetCheck& check : checks) {
        if (check.borders.LowestDpi() >= 200) {
            EXPECT_LE(check.borders.PrintedArea(), FitPrint(4000, 3000, 30.5, 45.8, kCcdNone, false).PrintedArea())
                << check.preset->name;
        }
    }
    EXPECT_EQ(LargestReaching(checks, 1000, true), nullptr);
    EXPECT_EQ(LargestReaching(CheckPresets(300, 200, kCcdNone), 200, false), nullptr);
}

TEST(PrintFitTest, OnlyTheNamedPapers)
{
    const std::vector<PresetCheck> checks =
        CheckPresets(4000, 3000, kCcdNone, {FindPaperPreset("A4"), FindPaperPreset("foto-10x15")});
    ASSERT_EQ(checks.size(), 2u);
    EXPECT_STREQ(checks[0].preset->name, "A4");
    EXPECT_STREQ(checks[1].preset->name, "foto-10x15");
    EXPECT_STREQ(LargestReaching(checks, 300, false)->name, "A4");
}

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
