/*
 * Plans a lab file's pixels by letting the calculator fit the picture to the paper and the print
 * layout place it, then turning that placement from millimetres into pixels. PlanLabRaster gives
 * nothing as soon as a step refuses, so a returned raster has positive sides.
 */
#include "lab/LabRaster.h"

#include "calculator/Conversions.h"
#include "calculator/Plan.h"

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

// A length on the paper, mm, as a pixel edge of the file.
int PixelEdge(double mm, double paperMm, int pixels)
{
    // Scaled as a share of the paper, so an edge at the paper's end lands exactly on the file's
    // last edge: 51 mm of 102 mm in 1205 pixels is 602.5, rounded to 603.
    return std::clamp(int(std::lround(mm / paperMm * pixels)), 0, pixels);
}

}  // namespace

int LabPixelsPerSide(double cm, int dpi)
{
    const double pixels = cm / kCmPerInch * dpi + kRoundingAddend;
    // Tested before the conversion, as a double outside int's range must not be cast. The negated
    // form also turns NaN away.
    if (!(pixels >= 0.0 && pixels < kMostLabPixels + 1.0))
        return 0;
    return int(pixels);
}

PlanInputs FitInputs(int pictureWidth, int pictureHeight, double paperWidthCm, double paperHeightCm, LabFit fit,
                     bool turnToPicture, int ccdType)
{
    PlanInputs inputs;
    inputs.mode = CalcMode::PaperAndPixels;
    inputs.ccdType = ccdType;
    inputs.keepAspect = fit != LabFit::Stretched;
    inputs.acceptBorders = fit != LabFit::Cut;
    inputs.maxSize = turnToPicture;
    inputs.pixelsH = pictureWidth;
    inputs.pixelsV = pictureHeight;
    inputs.paperH = paperWidthCm;
    inputs.paperV = paperHeightCm;
    return inputs;
}

std::optional<LabRaster> PlanLabRaster(int pictureWidth, int pictureHeight, double paperWidthCm, double paperHeightCm,
                                       LabFit fit, int dpi, int ccdType)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(paperWidthCm > 0.0) || !(paperHeightCm > 0.0) || dpi <= 0)
        return std::nullopt;
    // The file stands as the picture does, so the lab prints it on the right paper.
    const PlanInputs inputs = FitInputs(pictureWidth, pictureHeight, paperWidthCm, paperHeightCm, fit, true, ccdType);
    const PlanResult planned = ComputePlan(inputs);
    if (!planned)
        return std::nullopt;
    const Plan& plan = *planned.plan;
    const std::optional<SheetLayout> sheet = LayoutSheet(plan);
    if (!sheet)
        return std::nullopt;

    LabRaster raster;
    raster.sheet = *sheet;
    // The sides come from the plan and not from the arguments, because the plan may have turned
    // the paper to the picture.
    raster.width = LabPixelsPerSide(plan.paperH, dpi);
    raster.height = LabPixelsPerSide(plan.paperV, dpi);
    if (raster.width <= 0 || raster.height <= 0)
        return std::nullopt;
    const MmRect& printed = sheet->printed;
    const int left = PixelEdge(printed.left, sheet->width, raster.width);
    const int top = PixelEdge(printed.top, sheet->height, raster.height);
    // A very thin picture whose edges round to the same pixel still gets one: left 600 and right
    // 600 become 600 and 601.
    const int right = std::max(left + 1, PixelEdge(printed.Right(), sheet->width, raster.width));
    const int bottom = std::max(top + 1, PixelEdge(printed.Bottom(), sheet->height, raster.height));
    raster.target = PixelRect{left, top, std::min(right, raster.width) - left, std::min(bottom, raster.height) - top};
    raster.source = PlanRaster(*sheet, pictureWidth, pictureHeight, dpi, dpi).source;
    raster.dpiH = plan.dpiH;
    raster.dpiV = plan.dpiV;
    // One side short of pixels is enough, and then the rating is Weak whatever the resolution.
    // Otherwise the lower of the two resolutions decides.
    raster.enlarged = raster.source.width < raster.target.width || raster.source.height < raster.target.height;
    raster.rating = raster.enlarged ? PrintQuality::Weak : RateResolution(std::min(raster.dpiH, raster.dpiV));
    return raster;
}

}  // namespace pixmetra
