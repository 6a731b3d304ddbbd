// The printed sheet: the planned paper at its exact size with the picture
// at the result's image size, centred as the preview places it. Lengths in
// millimetres, from the sheet's top-left corner.
#pragma once

#include "calculator/CalculatorRecord.h"
#include "calculator/Plan.h"

#include <optional>

namespace pixmetra {

inline constexpr double kMillimetresPerCentimetre = 10.0;
inline constexpr double kMillimetresPerInch = 25.4;

struct MmRect {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;

    double Right() const { return left + width; }
    double Bottom() const { return top + height; }
};

// A part of the picture as fractions of its width and height.
struct PicturePart {
    double left = 0.0;
    double top = 0.0;
    double width = 1.0;
    double height = 1.0;
};

struct SheetLayout {
    double width = 0.0;  // the paper as the result shows it, turned or not
    double height = 0.0;
    MmRect picture;    // the whole picture; beyond the sheet where it is cut
    MmRect printed;    // the part of the sheet the picture covers
    PicturePart part;  // the part of the picture that lands on the sheet
};

// The sheet of the last successful calculation. Nothing when the record's
// paper or image has a side that is not positive.
std::optional<SheetLayout> LayoutSheet(const CalculatorRecord& record);
std::optional<SheetLayout> LayoutSheet(const Plan& plan);
// Paper and image in cm, the paper as turned.
std::optional<SheetLayout> LayoutSheet(double paperH, double paperV, double imageH, double imageV);

}  // namespace pixmetra
