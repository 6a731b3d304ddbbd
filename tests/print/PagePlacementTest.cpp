#include "print/PagePlacement.h"

#include <gtest/gtest.h>

namespace pixmetra::test {
namespace {

SheetLayout Sheet(double width, double height)
{
    SheetLayout sheet;
    sheet.width = width;
    sheet.height = height;
    sheet.picture = sheet.printed = MmRect{0, 0, width, height};
    return sheet;
}

PrinterPage Page(double width, double height, double margin)
{
    return PrinterPage{width, height, MmRect{margin, margin, width - 2 * margin, height - 2 * margin}};
}

TEST(PlaceSheetOnPage, PageOfTheSheetsSizeHasNoMarks)
{
    const PageFit fit = PlaceSheetOnPage(Sheet(100, 150), Page(100, 150, 0), true);
    ASSERT_TRUE(fit.placement);
    EXPECT_TRUE(fit.refusal.empty());
    EXPECT_DOUBLE_EQ(fit.placement->sheet.left, 0.0);
    EXPECT_DOUBLE_EQ(fit.placement->sheet.top, 0.0);
    EXPECT_TRUE(fit.placement->cropMarks.empty());
}

TEST(PlaceSheetOnPage, PageRoundedToWholePointsStillTakesTheSheet)
{
    // 100 x 150 mm as whole points: 283 x 425 pt.
    const double pt = 25.4 / 72;
    const PageFit fit = PlaceSheetOnPage(Sheet(100, 150), Page(283 * pt, 425 * pt, 0), true);
    ASSERT_TRUE(fit.placement);
    EXPECT_TRUE(fit.placement->cropMarks.empty());
    EXPECT_NEAR(fit.placement->sheet.left, (283 * pt - 100) / 2, 1e-12);
}

TEST(PlaceSheetOnPage, TenByFifteenOnA4StandsInTheMiddleWithEightMarks)
{
    const PageFit fit = PlaceSheetOnPage(Sheet(100, 150), Page(210, 297, 5), true);
    ASSERT_TRUE(fit.placement);
    const PagePlacement& p = *fit.placement;
    EXPECT_DOUBLE_EQ(p.sheet.left, 55.0);
    EXPECT_DOUBLE_EQ(p.sheet.top, 73.5);
    EXPECT_DOUBLE_EQ(p.sheet.width, 100.0);
    EXPECT_DOUBLE_EQ(p.sheet.height, 150.0);
    ASSERT_EQ(p.cropMarks.size(), 8u);
    // Each mark lies outside the sheet, on the line of one of its edges.
    for (const MmLine& m : p.cropMarks) {
        const bool horizontal = m.y1 == m.y2;
        if (horizontal) {
            EXPECT_TRUE(m.y1 == 73.5 || m.y1 == 223.5);
            EXPECT_TRUE(m.x2 <= 55.0 - kCropMarkGapMm || m.x1 >= 155.0 + kCropMarkGapMm);
        } else {
            EXPECT_TRUE(m.x1 == 55.0 || m.x1 == 155.0);
            EXPECT_TRUE(m.y2 <= 73.5 - kCropMarkGapMm || m.y1 >= 223.5 + kCropMarkGapMm);
        }
        EXPECT_NEAR(std::max(m.x2 - m.x1, m.y2 - m.y1), kCropMarkLengthMm, 1e-9);
    }
}

TEST(PlaceSheetOnPage, MarksWithoutRoomAreLeftOutOrCut)
{
    // 200 x 290 on A4 with 3 mm margins: 5 mm each side left and right,
    // 3.5 mm top and bottom, so the marks above and below lose their room.
    const PageFit fit = PlaceSheetOnPage(Sheet(200, 290), Page(210, 297, 3), true);
    ASSERT_TRUE(fit.placement);
    for (const MmLine& m : fit.placement->cropMarks) {
        EXPECT_GE(std::min(m.x1, m.x2), 3.0);
        EXPECT_GE(std::min(m.y1, m.y2), 3.0);
        EXPECT_LE(std::max(m.x1, m.x2), 207.0);
        EXPECT_LE(std::max(m.y1, m.y2), 294.0);
    }
    // Left and right of the sheet: 5 - 2 = 3 mm to the page, 3 to the margin,
    // so nothing; above and below 3.5 - 2 - 3 < 1 mm, nothing either.
    EXPECT_TRUE(fit.placement->cropMarks.empty());
}

TEST(PlaceSheetOnPage, MarksCanBeTurnedOff)
{
    const PageFit fit = PlaceSheetOnPage(Sheet(100, 150), Page(210, 297, 5), false);
    ASSERT_TRUE(fit.placement);
    EXPECT_TRUE(fit.placement->cropMarks.empty());
}

TEST(PlaceSheetOnPage, TooLargeForThePrintableAreaIsRefusedInGerman)
{
    const PageFit fit = PlaceSheetOnPage(Sheet(210, 297), Page(210, 297, 4.2), true);
    EXPECT_FALSE(fit.placement);
    EXPECT_EQ(fit.refusal,
              "Das geplante Papier (21.00 x 29.70 cm) passt nicht in den bedruckbaren Bereich der Seite "
              "(20.16 x 28.86 cm auf einer Seite von 21.00 x 29.70 cm). Wählen Sie eine grössere Seite oder den "
              "randlosen Druck des Druckers.");
}

TEST(PlaceSheetOnPage, TurnedPageIsRefused)
{
    // A wide sheet does not go onto an upright page of the same size.
    const PageFit fit = PlaceSheetOnPage(Sheet(150, 100), Page(100, 150, 0), true);
    EXPECT_FALSE(fit.placement);
}

TEST(PlaceSheetOnPage, LopsidedMarginsCount)
{
    // Wide enough, but the middle of the page lies in a margin of 30 mm on
    // the left.
    PrinterPage page = Page(210, 297, 0);
    page.printable = MmRect{30, 0, 180, 297};
    EXPECT_FALSE(PlaceSheetOnPage(Sheet(170, 100), page, true).placement);
    EXPECT_TRUE(PlaceSheetOnPage(Sheet(140, 100), page, true).placement);
}

}  // namespace
}  // namespace pixmetra::test
