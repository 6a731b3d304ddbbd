// Several prints on as few sheets as possible: each print may be turned by
// 90 degrees, and every sheet can be cut apart with a paper trimmer, each
// cut straight across the whole piece it divides. Lengths in millimetres,
// from the sheet's top-left corner.
#pragma once

#include "print/PagePlacement.h"
#include "print/SheetLayout.h"

#include <cstddef>
#include <string>
#include <vector>

namespace pixmetra {

inline constexpr double kSheetMarginMm = 5.0;
inline constexpr double kSheetGapMm = 2.0;
// Far beyond any order cut apart by hand; keeps the layout within a second
// and a few MiB however many copies are asked for.
inline constexpr long long kMostSheetPrints = 100000;
// A paper roll holds some tens of metres; 2000 prints of 10 x 15 are two
// hundred. Packing one length grows with the square of its prints.
inline constexpr long long kMostRollPrints = 2000;

struct SheetPaper {
    double width = 0.0;   // mm
    double height = 0.0;  // ignored for a roll
    bool roll = false;    // the width of a roll; each sheet as long as its prints need
};

struct SheetSpacing {
    double margin = kSheetMarginMm;  // around the sheet's edge, left free
    double gap = kSheetGapMm;        // between two prints, where the cuts and marks go
};

struct OrderedPrint {
    std::string name;    // what a refusal names: the picture and its paper
    double width = 0.0;  // mm, the print as planned
    double height = 0.0;
    int copies = 1;  // none when not positive
};

struct PlacedPrint {
    std::size_t print = 0;  // index into the order
    int copy = 0;           // 0 for the first copy
    MmRect rect;            // on the sheet, turned when `turned`
    bool turned = false;    // width and height exchanged
};

struct PackedSheet {
    double width = 0.0;
    double height = 0.0;  // a roll's sheet: as long as its prints with the margins
    std::vector<PlacedPrint> prints;
    std::vector<MmLine> cropMarks;

    // Square millimetres no print covers.
    double UnusedArea() const;
};

struct SheetPlan {
    std::vector<PackedSheet> sheets;
    std::vector<std::size_t> tooLarge;  // prints that fit no sheet even turned, in order
    std::vector<std::string> refusals;  // one German sentence for each, naming it
    std::string refusal;                // the whole order, when it has more prints than those limits; no sheets then

    double UnusedArea() const;
    // The share of all sheets' paper no print covers, 0 to 100.
    double UnusedPercent() const;
};

SheetPlan PackSheets(const SheetPaper& paper, const SheetSpacing& spacing, const std::vector<OrderedPrint>& order);

}  // namespace pixmetra
