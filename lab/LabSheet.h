// A finished print sheet as one lab file, for a lab's large-format print:
// the sheet's pixels at the chosen resolution and each print's place in them.
#pragma once

#include "print/PrintPixels.h"
#include "sheet/SheetPacking.h"

#include <vector>

namespace pixmetra {

struct LabSheetRaster {
    int width = 0;  // round(cm / 2.54 x dpi) of the sheet's sides, as a lab file of that paper
    int height = 0;
    std::vector<PixelRect> prints;     // in the order of the sheet's prints; edges rounded, so no two overlap
    std::vector<PixelRect> cropMarks;  // one pixel wide at least, so that a mark shows
};

LabSheetRaster PlanLabSheet(const PackedSheet& sheet, int dpi);

}  // namespace pixmetra
