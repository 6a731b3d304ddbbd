// The printed sheet against the preview: for each layout of the preview the
// picture on the sheet has the same proportions, offsets and cut halves as
// the preview's picture on its paper, scaled from pixels to millimetres.
#include "print/SheetLayout.h"

#include "calculator/Calculate.h"
#include "calculator/FitOntoPaper.h"
#include "preview/PreviewGeometry.h"
#include "res/ControlIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

namespace pixmetra::test {
namespace {

using namespace res;

class LastPlacements : public PreviewHost {
public:
    std::map<int, Rect> last;
    void MoveControl(int id, const Rect& r) override { last[id] = r; }
    void ShowPicture(int, int) override {}
};

enum class Case { Border, Stretched, Cut, Exact };

struct SheetCase {
    const char* name;
    int pixelsH, pixelsV;
    double paperH, paperV;  // cm
    int keepAspect, acceptBorders;
    Case kind;
};

CalculatorRecord Calculated(const SheetCase& c)
{
    CalculatorRecord r;
    ApplyStartupDefaults(r);
    r.m_bMaxSize = 0;
    r.m_bKeepAspect = c.keepAspect;
    r.m_bAcceptBorders = c.acceptBorders;
    r.m_nPixelsH = c.pixelsH;
    r.m_nPixelsV = c.pixelsV;
    r.m_dPaperH = c.paperH;
    r.m_dPaperV = c.paperV;
    r.m_strImagePath = "photo.jpg";
    CopyInputsToWorkingValues(r);
    EXPECT_TRUE(FitOntoPaper(r));
    return r;
}

// Where the preview shows the paper that prints: the paper rectangle with
// borders, the picture itself where it covers the paper, and between the
// marker lines where the paper cuts it.
Rect PreviewSheet(const std::map<int, Rect>& at, Case kind, bool lossVertical)
{
    const Rect& picture = at.at(IDC_PICTURE);
    switch (kind) {
    case Case::Border: return at.at(IDC_PREVIEW_PAPER);
    case Case::Stretched:
    case Case::Exact: return picture;
    case Case::Cut: break;
    }
    const Rect& first = at.at(IDC_MARKER_1);
    const Rect& second = at.at(IDC_MARKER_2);
    if (lossVertical)
        return Rect{picture.left, first.bottom, picture.right, second.top};
    return Rect{first.right, picture.top, second.left, picture.bottom};
}

class SheetAgainstPreview : public ::testing::TestWithParam<SheetCase> {};

TEST_P(SheetAgainstPreview, SameProportionsOffsetsAndCuts)
{
    const SheetCase& c = GetParam();
    CalculatorRecord r = Calculated(c);
    PreviewState preview;
    ApplyPreviewBox(preview);
    LastPlacements host;
    ResultLayout(r, preview, host);
    const std::optional<SheetLayout> sheet = LayoutSheet(r);
    ASSERT_TRUE(sheet);

    EXPECT_DOUBLE_EQ(sheet->width, r.m_dCalcPaperH * 10);
    EXPECT_DOUBLE_EQ(sheet->height, r.m_dCalcPaperV * 10);
    EXPECT_DOUBLE_EQ(sheet->picture.width, r.m_dCalcImageH * 10);
    EXPECT_DOUBLE_EQ(sheet->picture.height, r.m_dCalcImageV * 10);

    const Rect paper = PreviewSheet(host.last, c.kind, r.m_bLossVertical);
    const Rect& picture = host.last.at(IDC_PICTURE);
    // The preview truncates every extent to whole pixels, and each cut half
    // too, so the paper between its lines may be two pixels longer.
    // Measured against that paper, a picture k times its size errs k times.
    const double tolH = 2.5 / paper.Width() * std::max(1.0, sheet->picture.width / sheet->width);
    const double tolV = 2.5 / paper.Height() * std::max(1.0, sheet->picture.height / sheet->height);
    EXPECT_NEAR(double(paper.Width()) / paper.Height(), sheet->width / sheet->height,
                2.0 * (tolH + tolV) * sheet->width / sheet->height);
    EXPECT_NEAR(double(picture.left - paper.left) / paper.Width(), sheet->picture.left / sheet->width, tolH);
    EXPECT_NEAR(double(picture.top - paper.top) / paper.Height(), sheet->picture.top / sheet->height, tolV);
    EXPECT_NEAR(double(picture.Width()) / paper.Width(), sheet->picture.width / sheet->width, tolH);
    EXPECT_NEAR(double(picture.Height()) / paper.Height(), sheet->picture.height / sheet->height, tolV);

    // The part that prints: the paper's share of the picture, and the cut
    // halves at the edges where the preview's lines are.
    EXPECT_NEAR(sheet->part.left, double(paper.left - picture.left) / picture.Width() * (c.kind == Case::Cut),
                1.5 / picture.Width());
    EXPECT_NEAR(sheet->part.top, double(paper.top - picture.top) / picture.Height() * (c.kind == Case::Cut),
                1.5 / picture.Height());
    if (c.kind == Case::Border || c.kind == Case::Stretched) {
        EXPECT_DOUBLE_EQ(sheet->part.width, 1.0);
        EXPECT_DOUBLE_EQ(sheet->part.height, 1.0);
    }
    if (c.kind == Case::Cut) {
        const bool vertical = r.m_bLossVertical;
        const double cutMm = r.m_dCalcLoss * 10;
        const double half = vertical ? -sheet->picture.top : -sheet->picture.left;
        EXPECT_NEAR(half, cutMm / 2, 1e-9);
        const double far = vertical ? sheet->picture.Bottom() - sheet->height : sheet->picture.Right() - sheet->width;
        EXPECT_NEAR(far, half, 1e-9);
        EXPECT_NEAR(vertical ? sheet->part.width : sheet->part.height, 1.0, 1e-12);
    }
    // Nothing prints outside the sheet.
    EXPECT_GE(sheet->printed.left, 0.0);
    EXPECT_GE(sheet->printed.top, 0.0);
    EXPECT_LE(sheet->printed.Right(), sheet->width + 1e-9);
    EXPECT_LE(sheet->printed.Bottom(), sheet->height + 1e-9);
}

INSTANTIATE_TEST_SUITE_P(PreviewRows, SheetAgainstPreview,
                         ::testing::Values(SheetCase{"BorderLandscapeOnWide", 3000, 2000, 20, 10, 1, 1, Case::Border},
                                           SheetCase{"BorderLandscapeOnTall", 3000, 2000, 10, 15, 1, 1, Case::Border},
                                           SheetCase{"BorderPortraitOnWide", 1536, 2048, 20, 10, 1, 1, Case::Border},
                                           SheetCase{"BorderPortraitOnTall", 1536, 2048, 10, 15, 1, 1, Case::Border},
                                           SheetCase{"Stretched", 3000, 2000, 20, 10, 0, 1, Case::Stretched},
                                           SheetCase{"CutTopAndBottom", 3000, 2000, 20, 10, 1, 0, Case::Cut},
                                           SheetCase{"CutLeftAndRight", 3000, 2000, 10, 15, 1, 0, Case::Cut},
                                           SheetCase{"CutPortrait", 1536, 2048, 20, 10, 1, 0, Case::Cut},
                                           SheetCase{"CutSmallPictureKeepsSize", 300, 200, 20, 10, 1, 0, Case::Cut},
                                           SheetCase{"ExactFit", 3000, 2000, 15, 10, 1, 1, Case::Exact},
                                           SheetCase{"ExactSquare", 2000, 2000, 10, 10, 1, 1, Case::Exact},
                                           SheetCase{"NegativeLossStillCuts", 2048, 1536, 13.33, 10, 1, 0, Case::Cut}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LayoutSheet, CutSheetShowsTheMiddleOfThePicture)
{
    // 3000 x 2000 on 20 x 10 cut: the image is 200 x 133.3 mm, 16.65 mm off
    // at top and bottom.
    CalculatorRecord r = Calculated({"", 3000, 2000, 20, 10, 1, 0, Case::Cut});
    const SheetLayout sheet = *LayoutSheet(r);
    EXPECT_DOUBLE_EQ(sheet.picture.left, 0.0);
    EXPECT_NEAR(sheet.picture.top, -16.65, 1e-9);
    EXPECT_NEAR(sheet.printed.top, 0.0, 1e-12);
    EXPECT_NEAR(sheet.printed.height, 100.0, 1e-9);
    EXPECT_NEAR(sheet.part.top, 16.65 / 133.3, 1e-12);
    EXPECT_NEAR(sheet.part.height, 100.0 / 133.3, 1e-12);
}

TEST(LayoutSheet, TurnedPaperIsTheSheet)
{
    // "maximale Bildgrösse" turns 10 x 15 to 15 x 10 for a wide picture.
    CalculatorRecord r;
    ApplyStartupDefaults(r);
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    r.m_dPaperH = 10;
    r.m_dPaperV = 15;
    CopyInputsToWorkingValues(r);
    ASSERT_TRUE(FitOntoPaper(r));
    const SheetLayout sheet = *LayoutSheet(r);
    EXPECT_DOUBLE_EQ(sheet.width, 150.0);
    EXPECT_DOUBLE_EQ(sheet.height, 100.0);
}

TEST(LayoutSheet, PixelsAndDpiPrintsThePictureAsThePaper)
{
    CalculatorRecord r;
    ApplyStartupDefaults(r);
    r.m_strMode = "Pixel und DPI";
    r.m_nPixelsH = 3000;
    r.m_nPixelsV = 2000;
    r.m_nDpiH = 300;
    r.m_nDpiV = 300;
    CopyInputsToWorkingValues(r);
    ASSERT_TRUE(ComputePaperSize(r));
    const SheetLayout sheet = *LayoutSheet(r);
    EXPECT_NEAR(sheet.width, 254.0, 1e-9);
    EXPECT_NEAR(sheet.height, 169.3, 1e-9);
    EXPECT_DOUBLE_EQ(sheet.printed.width, sheet.width);
    EXPECT_DOUBLE_EQ(sheet.printed.height, sheet.height);
}

TEST(LayoutSheet, NothingWithoutAPaper)
{
    CalculatorRecord r;
    EXPECT_FALSE(LayoutSheet(r));
    r.m_dCalcPaperH = 10;
    r.m_dCalcPaperV = 15;
    r.m_dCalcImageH = 10;
    r.m_dCalcImageV = -1;
    EXPECT_FALSE(LayoutSheet(r));
}

}  // namespace
}  // namespace pixmetra::test
