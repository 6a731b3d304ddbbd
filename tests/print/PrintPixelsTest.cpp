/*
 * Checks how many pixels a print is planned with, and which part of the picture they come from.
 * The plan is bounded both by the picture's own pixels and by the dots the printer places on the
 * sheet; the last test covers the choice of a reduced decoding size in eighths.
 */
#include "print/PrintPixels.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

SheetLayout Covering(double width, double height)
{
    SheetLayout sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.picture = sheet.printed = MmRect{0, 0, width, height};
    return sheet;
}

TEST(PlanRaster, KeepsThePicturesPixelsWhenThePrinterHasMore)
{
    // 3000 x 2000 on 150 x 100 mm is 508 dpi; a 1200-dpi printer gets all.
    const RasterPlan plan = PlanRaster(Covering(150, 100), 3000, 2000, 1200, 1200);
    EXPECT_EQ(plan.source.width, 3000);
    EXPECT_EQ(plan.source.height, 2000);
    EXPECT_EQ(plan.width, 3000);
    EXPECT_EQ(plan.height, 2000);
}

TEST(PlanRaster, TakesNoMoreThanThePrinterPlaces)
{
    // 6000 x 4000 on 300 x 200 mm at 300 dpi: 3543.3 x 2362.2 dots.
    const RasterPlan plan = PlanRaster(Covering(300, 200), 6000, 4000, 300, 300);
    EXPECT_EQ(plan.width, 3544);
    EXPECT_EQ(plan.height, 2363);
    // Exactly 1000 dots is 1000 pixels, not 1001.
    const RasterPlan exact = PlanRaster(Covering(254, 254), 4000, 4000, 100, 100);
    EXPECT_EQ(exact.width, 1000);
}

TEST(PlanRaster, CutPictureGivesOnlyItsMiddle)
{
    SheetLayout sheet = Covering(200, 100);
    sheet.picture = MmRect{0, -16.65, 200, 133.3};
    // The part is in fractions of the picture: 100 / 133.3 of 2000 rows is 1500.4, planned as
    // 1500. The printer could place about 4724 dots there, so the picture sets the limit.
    sheet.part = PicturePart{0, 16.65 / 133.3, 1, 100 / 133.3};
    const RasterPlan plan = PlanRaster(sheet, 3000, 2000, 1200, 1200);
    EXPECT_EQ(plan.source.left, 0);
    EXPECT_EQ(plan.source.top, 250);  // 2000 x 0.1249
    EXPECT_EQ(plan.source.height, 1500);
    EXPECT_EQ(plan.height, 1500);
}

struct ScaleCase {
    int extent, needed, scale;
};

TEST(SmallestDctScale, SmallestEighthThatStillGivesEnough)
{
    // Five eighths of 6000 is 3750, so needing 3751 takes six. One eighth of 7 is below 1 pixel,
    // hence 2.
    for (const ScaleCase& c :
         {ScaleCase{6000, 3544, 5}, ScaleCase{6000, 3750, 5}, ScaleCase{6000, 3751, 6}, ScaleCase{6000, 700, 1},
          ScaleCase{6000, 6000, 8}, ScaleCase{6000, 5999, 8}, ScaleCase{8, 1, 1}, ScaleCase{7, 1, 2}}) {
        EXPECT_EQ(SmallestDctScale(c.extent, c.needed), c.scale) << c.extent << " -> " << c.needed;
    }
}

}  // namespace
}  // namespace pixmetra::test
