// Which pixels of the picture a print needs: the part that lands on the
// sheet, and how many pixels to print it with (never more than the picture
// has, never more than the printer can place).
#pragma once

#include "print/SheetLayout.h"

namespace pixmetra {

struct PixelRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

struct RasterPlan {
    PixelRect source;  // in the upright picture
    int width = 0;     // pixels the printed part gets
    int height = 0;
};

RasterPlan PlanRaster(const SheetLayout& sheet, int pictureWidth, int pictureHeight, double dpiX, double dpiY);

// The JPEG decoder's scales are n/8. The smallest n for which an extent of
// `extent` pixels still gives at least `needed`.
inline constexpr int kDctScaleDenominator = 8;
int SmallestDctScale(int extent, int needed);

}  // namespace pixmetra
