// The sheet on the printer's page: at its exact size in the middle of the
// page, with crop marks outside its corners when the page is larger, or a
// refusal when it does not fit the page's printable area.
#pragma once

#include "print/SheetLayout.h"

#include <optional>
#include <string>
#include <vector>

namespace pixmetra {

// Printers and Qt's page sizes count in whole points; half a point is the
// most a page made for the sheet can come out smaller.
inline constexpr double kPageRoundingMm = 0.2;
inline constexpr double kCropMarkLengthMm = 5.0;
inline constexpr double kCropMarkGapMm = 2.0;  // between a mark and the sheet's corner
inline constexpr double kCropMarkWidthMm = 0.1;
// Shorter than this, a mark cut back to the printable area would not guide a cut.
inline constexpr double kCropMarkShortestMm = 1.0;

struct MmLine {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
};

struct PrinterPage {
    double width = 0.0;  // mm
    double height = 0.0;
    MmRect printable;  // inside the printer's margins, from the page's corner
};

struct PagePlacement {
    MmRect sheet;  // on the page
    std::vector<MmLine> cropMarks;
};

struct PageFit {
    std::optional<PagePlacement> placement;
    std::string refusal;  // German, for the user; empty when it fits
};

PageFit PlaceSheetOnPage(const SheetLayout& sheet, const PrinterPage& page, bool cropMarks);

// "15.00 x 10.00 cm"
std::string CentimetreSize(double widthMm, double heightMm);

}  // namespace pixmetra
