#include "calculator/Plan.h"

#include "calculator/Conversions.h"
#include "calculator/NumberText.h"

#include <utility>

namespace pixmetra {
namespace {

constexpr const char* kZeroHundredths = "0.00";

// The resolution an image side gives; a side of 0 gives 0 instead of a
// division by zero.
int ResolutionDpi(double pixels, double imageCm)
{
    if (imageCm == 0.0)
        return 0;
    return TruncToInt(pixels / imageCm * kCmPerInch + kRoundingAddend);
}

bool IsMissing(const PlanInputs& in, ModeInput input)
{
    switch (input) {
    case ModeInput::Paper: return in.paperH == 0.0 || in.paperV == 0.0;
    case ModeInput::Pixels: return in.pixelsH == 0 || in.pixelsV == 0;
    case ModeInput::Dpi: return in.dpiH == 0 || in.dpiV == 0;
    }
    return false;
}

std::optional<ModeInput> FirstMissing(const PlanInputs& in)
{
    for (const ModeInput input : ModeNeeds(in.mode)) {
        if (IsMissing(in, input))
            return input;
    }
    return std::nullopt;
}

// How the picture meets the paper, and so which paper side the image takes
// in the first fit. Square pictures count as landscape.
enum class FitCase {
    LandscapeOnWidePaper,  // paper wider than tall: the image takes the paper's height
    LandscapeOnTallPaper,  // paper taller than wide or square: the image takes the paper's width
    PortraitOnWidePaper,   // paper wider than tall or square: the image takes the paper's height
    PortraitOnTallPaper,   // paper taller than wide: the image takes the paper's width
};

// The first fit: the image keeps the picture's proportions and takes one
// paper side. Where the other side comes out beyond the paper, the image
// is limited by that side instead and the plan is marked clamped.
FitCase FitWithinPaper(Plan& p, bool landscape)
{
    const double aspect = p.aspectRatio;
    // Still equal to the paper: the case tests compare the paper's sides.
    double& imageH = p.imageH;
    double& imageV = p.imageV;

    if (landscape) {
        if (imageH > imageV) {
            imageH = FloorToHundredths(imageV * aspect);
            if (imageH > p.paperH) {
                imageH = p.paperH;
                imageV = FloorToHundredths(p.paperH / aspect);
                p.clamped = true;
            }
            return FitCase::LandscapeOnWidePaper;
        }
        imageV = FloorToHundredths(imageH / aspect);
        return FitCase::LandscapeOnTallPaper;
    }
    if (imageH >= imageV) {
        imageH = FloorToHundredths(imageV / aspect);
        return FitCase::PortraitOnWidePaper;
    }
    imageV = FloorToHundredths(imageH * aspect);
    if (imageV > p.paperV) {
        imageV = p.paperV;
        imageH = FloorToHundredths(p.paperV / aspect);
        p.clamped = true;
    }
    return FitCase::PortraitOnTallPaper;
}

// Borders accepted: the first fit is the image. The uncovered paper is one
// strip, the full width by the uncovered height or the uncovered width by
// the image height.
void LeaveWhiteBorder(Plan& p, FitCase fit)
{
    const bool clamped = p.clamped;
    const bool spansWidth = (fit == FitCase::LandscapeOnWidePaper && clamped) || fit == FitCase::LandscapeOnTallPaper ||
                            (fit == FitCase::PortraitOnTallPaper && !clamped);
    if (spansWidth) {
        p.borderH = p.imageH;
        p.borderV = p.paperV - p.imageV;
    } else {
        p.borderH = p.paperH - p.imageH;
        p.borderV = p.imageV;
    }
    p.lossH = 0.0;
    p.lossV = 0.0;
}

// Borders not accepted: the side the first fit left short of the paper
// becomes the paper's side, the other follows from the proportions and
// reaches beyond the paper. That overhang, both ends together, is cut off.
void CutToCoverPaper(Plan& p, FitCase fit)
{
    const bool clamped = p.clamped;
    const double aspect = p.aspectRatio;
    const double paperH = p.paperH;
    const double paperV = p.paperV;
    double& imageH = p.imageH;
    double& imageV = p.imageV;

    switch (fit) {
    case FitCase::LandscapeOnWidePaper:
        if (!clamped) {
            imageH = paperH;
            imageV = FloorToHundredths(imageH / aspect);
        } else {
            imageH = FloorToHundredths(aspect * paperV);
            imageV = paperV;
        }
        break;
    case FitCase::LandscapeOnTallPaper:
        imageV = paperV;
        imageH = FloorToHundredths(imageV * aspect);
        break;
    case FitCase::PortraitOnWidePaper:
        imageH = paperH;
        imageV = FloorToHundredths(imageH * aspect);
        break;
    case FitCase::PortraitOnTallPaper:
        if (!clamped) {
            imageV = paperV;
            imageH = FloorToHundredths(imageV / aspect);
        } else {
            imageV = FloorToHundredths(paperH * aspect);
            imageH = paperH;
        }
        break;
    }
    PlanCut cut;
    cut.topAndBottom = (fit == FitCase::LandscapeOnWidePaper && !clamped) || fit == FitCase::PortraitOnWidePaper ||
                       (fit == FitCase::PortraitOnTallPaper && clamped);
    if (cut.topAndBottom) {
        cut.lengthCm = imageV - paperV;
        p.lossH = paperH;
        p.lossV = cut.lengthCm;
    } else {
        cut.lengthCm = imageH - paperH;
        p.lossH = cut.lengthCm;
        p.lossV = paperV;
    }
    p.cut = cut;
    p.borderH = 0.0;
    p.borderV = 0.0;
}

// A pair with one figure shown as zero counts as none at all.
void ClearPairWithZero(double& first, double& second)
{
    if (ShowsAsZeroHundredths(first) || ShowsAsZeroHundredths(second)) {
        first = 0.0;
        second = 0.0;
    }
}

Plan FitOntoPaper(const PlanInputs& in)
{
    Plan p;
    p.mode = in.mode;
    p.hasStrips = true;
    p.pixelsH = in.pixelsH;
    p.pixelsV = in.pixelsV;
    p.paperH = in.paperH;
    p.paperV = in.paperV;
    if (in.maxSize && PaperNeedsTurning(in.pixelsH, in.pixelsV, in.paperH, in.paperV))
        std::swap(p.paperH, p.paperV);
    p.imageH = p.paperH;
    p.imageV = p.paperV;

    const bool landscape = in.pixelsH >= in.pixelsV;
    const double pixelsH = in.pixelsH;
    const double pixelsV = in.pixelsV;
    p.aspectRatio = in.pixelsH > in.pixelsV ? pixelsH / pixelsV : pixelsV / pixelsH;

    if (in.keepAspect) {
        const FitCase fit = FitWithinPaper(p, landscape);
        if (in.acceptBorders) {
            LeaveWhiteBorder(p, fit);
        } else {
            CutToCoverPaper(p, fit);
        }
        ClearPairWithZero(p.borderH, p.borderV);
        ClearPairWithZero(p.lossH, p.lossV);
    }

    p.effectivePixelsH = EffectivePixels(in.ccdType, in.pixelsH);
    p.effectivePixelsV = EffectivePixels(in.ccdType, in.pixelsV);
    p.dpiH = ResolutionDpi(p.effectivePixelsH, p.imageH);
    p.dpiV = ResolutionDpi(p.effectivePixelsV, p.imageV);
    // Stretched over the paper, the image has neither border nor loss.
    if (!in.keepAspect) {
        p.borderH = p.borderV = p.lossH = p.lossV = 0.0;
    }
    return p;
}

Plan RequiredPixelsPlan(const PlanInputs& in)
{
    Plan p;
    p.mode = in.mode;
    p.paperH = p.imageH = in.paperH;
    p.paperV = p.imageV = in.paperV;
    p.dpiH = in.dpiH;
    p.dpiV = in.dpiV;
    p.pixelsH = RequiredPixels(in.ccdType, in.paperH * kInchesPerCm * in.dpiH);
    p.pixelsV = RequiredPixels(in.ccdType, in.paperV * kInchesPerCm * in.dpiV);
    p.effectivePixelsH = in.pixelsH;
    p.effectivePixelsV = in.pixelsV;
    return p;
}

Plan PaperSizePlan(const PlanInputs& in)
{
    Plan p;
    p.mode = in.mode;
    p.pixelsH = in.pixelsH;
    p.pixelsV = in.pixelsV;
    p.dpiH = in.dpiH;
    p.dpiV = in.dpiV;
    p.effectivePixelsH = EffectivePixels(in.ccdType, in.pixelsH);
    p.effectivePixelsV = EffectivePixels(in.ccdType, in.pixelsV);
    p.paperH = p.imageH = PrintLengthCm(p.effectivePixelsH, in.dpiH);
    p.paperV = p.imageV = PrintLengthCm(p.effectivePixelsV, in.dpiV);
    return p;
}

}  // namespace

std::array<ModeInput, 2> ModeNeeds(CalcMode mode)
{
    switch (mode) {
    case CalcMode::PaperAndPixels: return {ModeInput::Paper, ModeInput::Pixels};
    case CalcMode::PixelsAndDpi: return {ModeInput::Pixels, ModeInput::Dpi};
    case CalcMode::DpiAndPaper:
    case CalcMode::None: break;
    }
    return {ModeInput::Paper, ModeInput::Dpi};
}

bool PaperNeedsTurning(int pixelsH, int pixelsV, double paperH, double paperV)
{
    return (pixelsH > pixelsV && paperH < paperV) || (pixelsH < pixelsV && paperH > paperV);
}

bool ShowsAsZeroHundredths(double value)
{
    return FormatHundredths(value) == kZeroHundredths;
}

PlanResult ComputePlan(const PlanInputs& in)
{
    PlanResult result;
    if (const std::optional<ModeInput> missing = FirstMissing(in)) {
        result.missing = *missing;
        return result;
    }
    switch (in.mode) {
    case CalcMode::PaperAndPixels: result.plan = FitOntoPaper(in); break;
    case CalcMode::PixelsAndDpi: result.plan = PaperSizePlan(in); break;
    case CalcMode::DpiAndPaper: result.plan = RequiredPixelsPlan(in); break;
    case CalcMode::None: break;
    }
    return result;
}

}  // namespace pixmetra
