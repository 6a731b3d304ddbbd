/*
 * Turns a packed sheet's prints and crop marks from millimetres into pixel rectangles at one
 * resolution. The file's sides are set first, because every edge is clamped to them.
 */
#include "lab/LabSheet.h"

#include "lab/LabRaster.h"

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

// A length from the sheet's edge, mm, as a pixel edge.
int Edge(double mm, double dpi, int pixels)
{
    // Each edge is rounded from the sheet's edge, not from a print's width, so prints meeting at
    // 100 mm both get 1181 at 300 dpi and leave no gap.
    return std::clamp(int(std::lround(mm / kMillimetresPerInch * dpi)), 0, pixels);
}

PixelRect Pixels(double left, double top, double right, double bottom, int dpi, const LabSheetRaster& raster, int least)
{
    const int x = Edge(left, dpi, raster.width);
    const int y = Edge(top, dpi, raster.height);
    const int r = std::max(Edge(right, dpi, raster.width), std::min(x + least, raster.width));
    const int b = std::max(Edge(bottom, dpi, raster.height), std::min(y + least, raster.height));
    return PixelRect{x, y, r - x, b - y};
}

}  // namespace

LabSheetRaster PlanLabSheet(const PackedSheet& sheet, int dpi)
{
    LabSheetRaster raster;
    // The raster stays 0 x 0 without prints or marks.
    if (dpi <= 0)
        return raster;
    raster.width = LabPixelsPerSide(sheet.width / kMillimetresPerCentimetre, dpi);
    raster.height = LabPixelsPerSide(sheet.height / kMillimetresPerCentimetre, dpi);
    for (const PlacedPrint& print : sheet.prints) {
        const MmRect& r = print.rect;
        raster.prints.push_back(Pixels(r.left, r.top, r.Right(), r.Bottom(), dpi, raster, 0));
    }
    // A mark has no thickness, so both sides of an upright one at 10 mm round to 118 at 300 dpi;
    // the least of 1 makes it 118 to 119. Marks must run rightwards or downwards.
    for (const MmLine& mark : sheet.cropMarks)
        raster.cropMarks.push_back(Pixels(mark.x1, mark.y1, mark.x2, mark.y2, dpi, raster, 1));
    return raster;
}

}  // namespace pixmetra
