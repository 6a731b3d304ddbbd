/*
 * Centres the sheet on the page and decides whether the printer can reach all of it.
 * PlaceSheetOnPage checks the centred rectangle against the printable area and returns either a
 * refusal text with the three sizes or a placement. Only a placement on a larger page goes on to
 * CropMarks, which builds the marks around the sheet and passes each through ClipMark. All lengths
 * are millimetres from the page's top-left corner.
 */
#include "print/PagePlacement.h"

#include "calculator/NumberText.h"

#include <algorithm>

namespace pixmetra {
namespace {

// Lets inner exceed outer by the rounding of page sizes: 150.0 fits within 149.9, but not within
// 149.7.
bool FitsWithin(double inner, double outer)
{
    return inner <= outer + kPageRoundingMm;
}

// A mark from (x1, y1) to (x2, y2), cut back to the printable area; nothing
// when too little of it is left.
std::optional<MmLine> ClipMark(MmLine mark, const MmRect& area)
{
    const double left = std::max(std::min(mark.x1, mark.x2), area.left);
    const double right = std::min(std::max(mark.x1, mark.x2), area.Right());
    const double top = std::max(std::min(mark.y1, mark.y2), area.top);
    const double bottom = std::min(std::max(mark.y1, mark.y2), area.Bottom());
    // Equal values must pass here, because a horizontal mark has top equal to bottom and a
    // vertical one left equal to right.
    if (left > right || top > bottom)
        return std::nullopt;
    // The larger extent is the mark's length. With the sheet's left edge at 30, a mark runs from
    // 23 to 28; a printable area starting at 24.5 leaves 3.5 mm, which is kept, one starting at
    // 27.5 leaves 0.5 mm, which is dropped.
    if (std::max(right - left, bottom - top) < kCropMarkShortestMm)
        return std::nullopt;
    return MmLine{left, top, right, bottom};
}

// Two marks per corner, each in line with a sheet edge and starting 2 mm outside it, so that no
// mark touches the picture.
std::vector<MmLine> CropMarks(const MmRect& sheet, const MmRect& area)
{
    const double near = kCropMarkGapMm;
    const double far = kCropMarkGapMm + kCropMarkLengthMm;
    std::vector<MmLine> marks;
    for (const double y : {sheet.top, sheet.Bottom()}) {
        marks.push_back({sheet.left - far, y, sheet.left - near, y});
        marks.push_back({sheet.Right() + near, y, sheet.Right() + far, y});
    }
    for (const double x : {sheet.left, sheet.Right()}) {
        marks.push_back({x, sheet.top - far, x, sheet.top - near});
        marks.push_back({x, sheet.Bottom() + near, x, sheet.Bottom() + far});
    }
    std::vector<MmLine> kept;
    for (const MmLine& mark : marks) {
        if (const std::optional<MmLine> clipped = ClipMark(mark, area))
            kept.push_back(*clipped);
    }
    return kept;
}

}  // namespace

std::string CentimetreSize(double widthMm, double heightMm)
{
    return FormatHundredths(widthMm / kMillimetresPerCentimetre) + " x " +
           FormatHundredths(heightMm / kMillimetresPerCentimetre) + " cm";
}

PageFit PlaceSheetOnPage(const SheetLayout& sheet, const PrinterPage& page, bool cropMarks)
{
    const MmRect& area = page.printable;
    const MmRect placed{(page.width - sheet.width) / 2.0, (page.height - sheet.height) / 2.0, sheet.width,
                        sheet.height};
    // The sheet must lie inside the printable area where it stands, in the
    // middle of the page.
    const bool fits = FitsWithin(sheet.width, area.width) && FitsWithin(sheet.height, area.height) &&
                      placed.left + kPageRoundingMm >= area.left && placed.top + kPageRoundingMm >= area.top &&
                      placed.Right() <= area.Right() + kPageRoundingMm &&
                      placed.Bottom() <= area.Bottom() + kPageRoundingMm;
    // Size alone does not decide, as the sheet stays centred: 200 mm on a 210 mm page starts at 5,
    // so a printable area from 10 to 210 is wide enough and still refuses it.
    if (!fits) {
        return PageFit{std::nullopt, "Das geplante Papier (" + CentimetreSize(sheet.width, sheet.height) +
                                         ") passt nicht in den bedruckbaren Bereich der Seite (" +
                                         CentimetreSize(area.width, area.height) + " auf einer Seite von " +
                                         CentimetreSize(page.width, page.height) +
                                         "). Wählen Sie eine grössere Seite oder den randlosen Druck des Druckers."};
    }
    PagePlacement placement{placed, {}};
    // One longer side is enough. Marks that would fall off the page on the other side are dropped
    // by the clipping.
    const bool larger = !FitsWithin(page.width, sheet.width) || !FitsWithin(page.height, sheet.height);
    if (cropMarks && larger)
        placement.cropMarks = CropMarks(placed, area);
    return PageFit{placement, ""};
}

}  // namespace pixmetra
