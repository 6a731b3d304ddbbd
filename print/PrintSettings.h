// How a planned sheet is printed, apart from the sheet itself: the page it
// goes on, crop marks and the print resolution. The window's print commands
// and pixmetra-print fill it; the sheet's placement, the painter and the PDF
// writer read it.
#pragma once

#include <optional>

namespace pixmetra {

struct PageSizeCm {
    double width = 0.0;
    double height = 0.0;
};

// PDF readers show a page of at most 14400 units of 1/72 inch on a side.
inline constexpr double kLargestPageCm = 508.0;

inline constexpr int kLowestPrintResolution = 72;
inline constexpr int kHighestPrintResolution = 2400;

struct PrintSettings {
    // The page the sheet is printed on, turned like the sheet; none: a page
    // of exactly the sheet's size.
    std::optional<PageSizeCm> page;
    // At the corners of the paper when the page is larger than it.
    bool cropMarks = true;
    // Dots per inch; none: the PDF's own or the printer's.
    std::optional<int> resolution;
};

}  // namespace pixmetra
