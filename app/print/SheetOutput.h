// One printed page: the sheet placed on the printer's page, the picture
// decoded for it, and where the picture's pixels go.
#pragma once

#include "picture/decode/PrintDecode.h"
#include "print/PagePlacement.h"
#include "print/PictureTurn.h"

#include <QTransform>

namespace pixmetra {

struct SheetPage {
    PrinterPage page;
    PagePlacement placement;
    SheetLayout sheet;

    // Where the picture's printed part lies on the page, in mm.
    MmRect PictureOnPage() const
    {
        return MmRect{placement.sheet.left + sheet.printed.left, placement.sheet.top + sheet.printed.top,
                      sheet.printed.width, sheet.printed.height};
    }
};

// Maps the stored pixels (0..width, 0..height) of a picture with this
// orientation onto the rectangle, upright; any unit.
QTransform UprightOnto(const PictureTurn& turn, int width, int height, double left, double top, double rectWidth,
                       double rectHeight);

}  // namespace pixmetra
