#include "lab/LabRaster.h"

#include "calculator/Calculate.h"
#include "calculator/CalculatorRecord.h"
#include "calculator/Conversions.h"
#include "calculator/FitOntoPaper.h"
#include "calculator/Modes.h"

#include <algorithm>
#include <cmath>

namespace pixmetra {
namespace {

// A length on the paper, mm, as a pixel edge of the file.
int PixelEdge(double mm, double paperMm, int pixels)
{
    return std::clamp(int(std::lround(mm / paperMm * pixels)), 0, pixels);
}

}  // namespace

int LabPixelsPerSide(double cm, int dpi)
{
    const double pixels = cm / kCmPerInch * dpi + kRoundingAddend;
    if (!(pixels >= 0.0 && pixels < kMostLabPixels + 1.0))
        return 0;
    return int(pixels);
}

std::optional<LabRaster> PlanLabRaster(int pictureWidth, int pictureHeight, double paperWidthCm, double paperHeightCm,
                                       LabFit fit, int dpi, int ccdType)
{
    if (pictureWidth <= 0 || pictureHeight <= 0 || !(paperWidthCm > 0.0) || !(paperHeightCm > 0.0) || dpi <= 0)
        return std::nullopt;
    CalculatorRecord record;
    ApplyStartupDefaults(record);
    record.m_nCcdType = ccdType;
    record.m_bKeepAspect = fit == LabFit::Stretched ? 0 : 1;
    record.m_bAcceptBorders = fit == LabFit::Cut ? 0 : 1;
    // The file stands as the picture does, so the lab prints it on the right paper.
    record.m_bMaxSize = 1;
    record.m_nPixelsH = pictureWidth;
    record.m_nPixelsV = pictureHeight;
    record.m_dPaperH = paperWidthCm;
    record.m_dPaperV = paperHeightCm;
    record.m_strMode = ModeOf(CalcMode::PaperAndPixels).text;
    CopyInputsToWorkingValues(record);
    if (!FitOntoPaper(record))
        return std::nullopt;
    const std::optional<SheetLayout> sheet = LayoutSheet(record);
    if (!sheet)
        return std::nullopt;

    LabRaster raster;
    raster.sheet = *sheet;
    raster.width = LabPixelsPerSide(record.m_dCalcPaperH, dpi);
    raster.height = LabPixelsPerSide(record.m_dCalcPaperV, dpi);
    if (raster.width <= 0 || raster.height <= 0)
        return std::nullopt;
    const MmRect& printed = sheet->printed;
    const int left = PixelEdge(printed.left, sheet->width, raster.width);
    const int top = PixelEdge(printed.top, sheet->height, raster.height);
    const int right = std::max(left + 1, PixelEdge(printed.Right(), sheet->width, raster.width));
    const int bottom = std::max(top + 1, PixelEdge(printed.Bottom(), sheet->height, raster.height));
    raster.target = PixelRect{left, top, std::min(right, raster.width) - left, std::min(bottom, raster.height) - top};
    raster.source = PlanRaster(*sheet, pictureWidth, pictureHeight, dpi, dpi).source;
    raster.dpiH = record.m_nCalcDpiH;
    raster.dpiV = record.m_nCalcDpiV;
    raster.enlarged = raster.source.width < raster.target.width || raster.source.height < raster.target.height;
    raster.rating = raster.enlarged ? PrintQuality::Weak : RateResolution(std::min(raster.dpiH, raster.dpiV));
    return raster;
}

}  // namespace pixmetra
