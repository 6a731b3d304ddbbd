/*
 * Plans a whole sheet of prints in millimetres with PackSheets, turns it into pixels with
 * PlanLabSheet and checks the result at two resolutions. Sheet size, print sizes and margins are
 * each worked out again from the paper presets in centimetres. The prints and crop marks of the
 * raster keep the order and number of those in the plan, so both can be read by the same index.
 */
#include "lab/LabSheet.h"

#include "calculator/PaperPresets.h"
#include "lab/LabRaster.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace pixmetra::test {
namespace {

// Right and bottom edges are exclusive, so rectangles that merely touch do not overlap: one from 0
// with width 10 and one starting at 10 give 10 < 10, which is false.
bool Overlap(const PixelRect& a, const PixelRect& b)
{
    return a.left < b.left + b.width && b.left < a.left + a.width && a.top < b.top + b.height &&
           b.top < a.top + a.height;
}

TEST(LabSheet, PrintsAtTheirPlacesInTheSheetsPixels)
{
    const PaperPreset* a4 = FindPaperPreset("A4");
    const PaperPreset* print = FindPaperPreset("foto-9x13");
    const SheetPlan plan =
        PackSheets(SheetPaper{210.0, 297.0, false}, SheetSpacing{}, {OrderedPrint{"foto-9x13", 89.0, 127.0, 4}});
    ASSERT_EQ(plan.sheets.size(), 1u);
    for (const int dpi : {300, 240}) {
        const LabSheetRaster raster = PlanLabSheet(plan.sheets[0], dpi);
        EXPECT_EQ(raster.width, LabPixelsPerSide(a4->widthCm, dpi));
        EXPECT_EQ(raster.height, LabPixelsPerSide(a4->heightCm, dpi));
        ASSERT_EQ(raster.prints.size(), 4u);
        const int shortSide = LabPixelsPerSide(print->widthCm, dpi);
        const int longSide = LabPixelsPerSide(print->heightCm, dpi);
        for (std::size_t i = 0; i < raster.prints.size(); ++i) {
            const PixelRect& r = raster.prints[i];
            // A turned print lies on its side, so its width is compared with the long side of the
            // paper.
            const bool turned = plan.sheets[0].prints[i].turned;
            // Edges rounded apart may give a pixel more or less than the single print.
            EXPECT_LE(std::abs(r.width - (turned ? longSide : shortSide)), 1) << dpi;
            EXPECT_LE(std::abs(r.height - (turned ? shortSide : longSide)), 1) << dpi;
            // 5 mm margin: 59 pixels at 300 dpi.
            EXPECT_GE(r.left, dpi == 300 ? 59 : 47);
            EXPECT_LE(r.left + r.width, raster.width);
            for (std::size_t j = i + 1; j < raster.prints.size(); ++j)
                EXPECT_FALSE(Overlap(r, raster.prints[j])) << i << " " << j;
        }
        ASSERT_EQ(raster.cropMarks.size(), plan.sheets[0].cropMarks.size());
        for (const PixelRect& mark : raster.cropMarks) {
            EXPECT_GE(mark.width, 1);
            EXPECT_GE(mark.height, 1);
            for (const PixelRect& r : raster.prints)
                EXPECT_FALSE(Overlap(mark, r));
        }
    }
    // A resolution of zero must give an empty raster.
    EXPECT_EQ(PlanLabSheet(plan.sheets[0], 0).width, 0);
}

}  // namespace
}  // namespace pixmetra::test
