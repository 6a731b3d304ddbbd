// Crop marks for a sheet of several prints: at every print's corners, on
// the lines of its edges, out into the gaps, never onto a print and never
// outside the printable area.
#pragma once

#include "print/PagePlacement.h"
#include "print/SheetLayout.h"

#include <vector>

namespace pixmetra {

inline constexpr double kSheetMarkLengthMm = 5.0;
// Kept free next to every print, so that a cut a little off does not show a mark.
inline constexpr double kSheetMarkClearanceMm = 0.5;
inline constexpr double kSheetMarkShortestMm = 0.5;

// Each mark once, though two prints' corners may share its line.
std::vector<MmLine> SheetCropMarks(const std::vector<MmRect>& prints, const MmRect& printable);

}  // namespace pixmetra
