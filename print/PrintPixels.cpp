#include "print/PrintPixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace pixmetra {
namespace {

// A value a hair above a whole number comes from the arithmetic, not from
// a need for one more pixel.
constexpr double kPixelSlack = 1e-6;

// The pixels [start, start + length) of an extent, for fractions of it.
void PartPixels(double start, double length, int extent, int& first, int& count)
{
    first = std::clamp(int(std::lround(start * extent)), 0, extent - 1);
    const int end = std::clamp(int(std::lround((start + length) * extent)), first + 1, extent);
    count = end - first;
}

int PrinterPixels(double lengthMm, double dpi, int available)
{
    const double dots = std::ceil(lengthMm / kMillimetresPerInch * dpi - kPixelSlack);
    if (!(dots < double(available)))
        return available;
    return std::max(1, int(dots));
}

}  // namespace

RasterPlan PlanRaster(const SheetLayout& sheet, int pictureWidth, int pictureHeight, double dpiX, double dpiY)
{
    RasterPlan plan;
    PartPixels(sheet.part.left, sheet.part.width, pictureWidth, plan.source.left, plan.source.width);
    PartPixels(sheet.part.top, sheet.part.height, pictureHeight, plan.source.top, plan.source.height);
    plan.width = PrinterPixels(sheet.printed.width, dpiX, plan.source.width);
    plan.height = PrinterPixels(sheet.printed.height, dpiY, plan.source.height);
    return plan;
}

int SmallestDctScale(int extent, int needed)
{
    for (int n = 1; n < kDctScaleDenominator; ++n) {
        // The decoder rounds a scaled extent up; count it down to be sure.
        if (std::int64_t(extent) * n / kDctScaleDenominator >= needed)
            return n;
    }
    return kDctScaleDenominator;
}

}  // namespace pixmetra
